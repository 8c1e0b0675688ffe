/*
 * Turns a skin's shape description into a GDI region for a window of a given size. Loading only
 * stores the corner sizes, the type and a style name; CreateRgn picks the shape by type when it is
 * called. For a style it finds the picture through the resource manager, gathers the opaque pixels
 * into a cached region and fits that region's rectangles to the requested size. The caller owns
 * the region it receives, while the cached one stays with the object.
 */
#include "duRgn.h"

#include <algorithm>
#include <vector>

#include "SkinAttributes.h"
#include "duResManager.h"
#include "duStyle.h"

using skin::CopyText;
using skin::EqualsIgnoringCase;

BOOL duRgn::LoadFromXml(TiXmlElement* element) {
    if (!element) return FALSE;
    roundX_ = skin::ReadInt(element, "roundx");
    roundY_ = skin::ReadInt(element, "roundy");
    SetValue(skin::ReadText(element, "type").c_str());
    SetStyle(skin::ReadText(element, "style").c_str());
    return TRUE;
}

void duRgn::SetValue(LPCWSTR type) {
    CopyText(type_, type);
}

void duRgn::SetStyle(LPCWSTR style) {
    CopyText(style_, style);
    // The cached shape belongs to the previous style's picture.
    alphaRgn_.reset();
    alphaRgnSource_ = nullptr;
}

HRGN duRgn::CreateRgn(int width, int height) {
    if (EqualsIgnoringCase(type_, L"roundrect")) {
        // The far corner is one past the size because GDI leaves the right and bottom edges out of
        // a rounded region; the plain size would trim a column and a row.
        return CreateRoundRectRgn(0, 0, width + 1, height + 1, roundX_, roundY_);
    }
    if (EqualsIgnoringCase(type_, L"halfroundrect")) {
        // Rounded top corners, square bottom corners.
        drawing::UniqueRgn shape(CreateRoundRectRgn(0, 0, width + 1, height + 1, roundX_, roundY_));
        // The rounding values are the full width and height of the corner ellipse, so a curve
        // takes only half of them and these rectangles cover the bottom corners completely.
        drawing::UniqueRgn left(CreateRectRgn(0, height + 1 - roundY_, roundX_, height + 1));
        drawing::UniqueRgn right(CreateRectRgn(width + 1 - roundX_, height + 1 - roundY_, width + 1, height + 1));
        if (!shape || !left || !right) return nullptr;
        CombineRgn(shape.get(), shape.get(), left.get(), RGN_OR);
        int kind = CombineRgn(shape.get(), shape.get(), right.get(), RGN_OR);
        if (kind == NULLREGION || kind == ERROR) return nullptr;
        return shape.release();
    }
    if (EqualsIgnoringCase(type_, L"style")) return CreateStyleRgn(width, height);
    return nullptr;
}

namespace {

// One edge of a stretching paint mode: edges inside the fixed head stay, edges inside the fixed
// tail move with the far side, edges in between scale (factor in single precision, truncated).
LONG FitEdge(LONG x, int head, int tail, int sourceSize, int targetSize) {
    // With head 10, tail 10, source 100 and target 200 the factor is 180 / 80 = 2.25, so edge 50
    // becomes 10 + 90 = 100. The two comparisons leave a middle at least two pixels wide, so the
    // divisor cannot be 0.
    if (head < x && x < sourceSize - tail) {
        float factor = static_cast<float>(targetSize - tail - head) / static_cast<float>(sourceSize - tail - head);
        return head + static_cast<LONG>(static_cast<float>(x - head) * factor);
    }
    // With the same numbers edge 95 becomes 195 and keeps its distance of 5 from the far side.
    if (x >= sourceSize - tail) return x + targetSize - sourceSize;
    return x;
}

// Multiplies in 64 bits before dividing, so the product cannot overflow: edge 3 of 10 on a target
// of 25 gives 75 / 10 = 7. Rectangles that share an edge still touch after scaling.
LONG ScaleEdge(LONG x, int sourceSize, int targetSize) {
    return static_cast<LONG>(static_cast<long long>(x) * targetSize / sourceSize);
}

// Fitting to a small window can collapse or invert a rectangle, so those without area are dropped
// first; this changes the caller's vector.
HRGN RegionFromRects(std::vector<RECT>& rects) {
    rects.erase(std::remove_if(rects.begin(), rects.end(),
                               [](const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }),
                rects.end());
    std::vector<BYTE> buffer(sizeof(RGNDATAHEADER) + rects.size() * sizeof(RECT));
    auto* data = reinterpret_cast<RGNDATA*>(buffer.data());
    data->rdh.dwSize = sizeof(RGNDATAHEADER);
    data->rdh.iType = RDH_RECTANGLES;
    data->rdh.nCount = static_cast<DWORD>(rects.size());
    data->rdh.nRgnSize = static_cast<DWORD>(rects.size() * sizeof(RECT));
    SetRectEmpty(&data->rdh.rcBound);
    for (const RECT& r : rects)
        UnionRect(&data->rdh.rcBound, &data->rdh.rcBound, &r);
    if (!rects.empty()) std::copy(rects.begin(), rects.end(), reinterpret_cast<RECT*>(data->Buffer));
    return ExtCreateRegion(nullptr, static_cast<DWORD>(buffer.size()), data);
}

// The opaque pixels (alpha not 0) of a premultiplied 32-bit picture, one rectangle per run.
HRGN OpaqueRegion(const DWORD* pixels, int width, int height) {
    std::vector<RECT> rects;
    for (int y = 0; y < height; ++y) {
        const DWORD* row = pixels + static_cast<size_t>(y) * width;
        // Alphas 0, 255, 255, 0, 128 in one row give the runs 1 to 3 and 4 to 5, with the right
        // edge excluded.
        for (int x = 0; x < width;) {
            while (x < width && (row[x] >> 24) == 0)
                ++x;
            int start = x;
            while (x < width && (row[x] >> 24) != 0)
                ++x;
            if (x > start) rects.push_back(RECT{start, y, x, y + 1});
        }
    }
    return RegionFromRects(rects);
}

}  // namespace

HRGN duRgn::CreateStyleRgn(int width, int height) {
    duResManager* manager = GetResManager();
    auto* group = manager ? static_cast<duStyleGroup*>(manager->GetResObj(style_, DURES_STYLE)) : nullptr;
    if (!group) return nullptr;
    duImageStyle* item = nullptr;
    for (int i = 0; i < group->GetItemCount() && !item; ++i) {
        duStyleBase* candidate = group->GetItem(i);
        if (candidate->GetType() == DUSTYLE_IMAGE && (candidate->GetState() & DU_STATE_NORMAL)) {
            item = static_cast<duImageStyle*>(candidate);
        }
    }
    if (!item) return nullptr;
    auto* image = static_cast<duImage*>(manager->GetResObj(item->GetPicFile(), DURES_IMAGE));
    // Read through the drawing code's view: handing the pixels out would stop the picture's copies
    // from being kept.
    const DWORD* pixels = image ? image->DrawingPixels() : nullptr;
    if (!pixels) return nullptr;

    // The pixel address tells which picture the cached region was made from. The window size plays
    // no part, so a resize reuses the region.
    if (!alphaRgn_ || alphaRgnSource_ != pixels) {
        pictureWidth_ = image->GetWidth();
        pictureHeight_ = image->GetHeight();
        // Finishes GDI drawing still queued for the bitmap before its memory is read directly.
        GdiFlush();
        alphaRgn_.reset(OpaqueRegion(pixels, pictureWidth_, pictureHeight_));
        alphaRgnSource_ = pixels;
        if (!alphaRgn_) return nullptr;
    }

    LPCWSTR mode = item->GetPaintMode();
    const bool horizontal = EqualsIgnoringCase(mode, L"stretchhorz") || EqualsIgnoringCase(mode, L"stretchpartall");
    const bool vertical = EqualsIgnoringCase(mode, L"stretchvert") || EqualsIgnoringCase(mode, L"stretchpartall");
    const bool stretch = EqualsIgnoringCase(mode, L"stretch");
    if (EqualsIgnoringCase(mode, L"normal")) {
        // CombineRgn needs an existing target region, hence the empty one. The caller gets a copy
        // because the cached region stays owned here.
        HRGN copy = CreateRectRgn(0, 0, 0, 0);
        if (copy) CombineRgn(copy, alphaRgn_.get(), nullptr, RGN_COPY);
        return copy;
    }
    if (!horizontal && !vertical && !stretch) return nullptr;

    DWORD size = GetRegionData(alphaRgn_.get(), 0, nullptr);
    if (size == 0) return nullptr;
    std::vector<BYTE> buffer(size);
    auto* data = reinterpret_cast<RGNDATA*>(buffer.data());
    if (GetRegionData(alphaRgn_.get(), size, data) == 0) return nullptr;
    const RECT* first = reinterpret_cast<const RECT*>(data->Buffer);
    std::vector<RECT> rects(first, first + data->rdh.nCount);
    const int sw = pictureWidth_, sh = pictureHeight_;
    for (RECT& r : rects) {
        if (stretch) {
            r = RECT{ScaleEdge(r.left, sw, width), ScaleEdge(r.top, sh, height), ScaleEdge(r.right, sw, width),
                     ScaleEdge(r.bottom, sh, height)};
            continue;
        }
        if (horizontal) {
            r.left = FitEdge(r.left, item->GetLeftPart(), item->GetRightPart(), sw, width);
            r.right = FitEdge(r.right, item->GetLeftPart(), item->GetRightPart(), sw, width);
        }
        if (vertical) {
            r.top = FitEdge(r.top, item->GetTopPart(), item->GetBottomPart(), sh, height);
            r.bottom = FitEdge(r.bottom, item->GetTopPart(), item->GetBottomPart(), sh, height);
        }
    }
    return RegionFromRects(rects);
}
