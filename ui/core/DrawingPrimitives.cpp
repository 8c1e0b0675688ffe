#include "DrawingPrimitives.h"

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "DrawingCache.h"
#include "DrawingDirect.h"
#include "DrawingHandles.h"
#include "SkinAttributes.h"
#include "duResource.h"

namespace {

using drawing::MemoryDC;
using drawing::SelectIn;

// Texts of 0x40000000 characters or more are refused by the measuring code.
constexpr size_t kMaxTextLength = 0x40000000;

int ClampAlpha(int alpha) {
    return alpha < 0 ? 0 : (alpha > 255 ? 255 : alpha);
}

// One picture selected into a memory DC for a series of blends onto the same target.
class ImageBlender {
public:
    ImageBlender(HDC target, duImage* image, int alpha)
        : target_(target),
          source_(target),
          select_(source_.get(), image ? image->DrawingBitmap() : nullptr),
          ready_(target && image && image->DrawingBitmap() && source_.get() && alpha > 0) {
        blend_.BlendOp = AC_SRC_OVER;
        blend_.BlendFlags = 0;
        blend_.SourceConstantAlpha = static_cast<BYTE>(ClampAlpha(alpha));
        blend_.AlphaFormat = AC_SRC_ALPHA;
    }

    bool ready() const { return ready_; }

    // Copies the source block (sx, sy, sw, sh) onto (x, y, w, h); blocks of no size are skipped.
    bool Blend(int x, int y, int w, int h, int sx, int sy, int sw, int sh) const {
        if (!ready_ || w <= 0 || h <= 0 || sw <= 0 || sh <= 0) return false;
        return AlphaBlend(target_, x, y, w, h, source_.get(), sx, sy, sw, sh, blend_) != FALSE;
    }

private:
    HDC target_;
    MemoryDC source_;
    SelectIn select_;
    bool ready_;
    BLENDFUNCTION blend_;
};

// Three bands along one axis: the fixed `head` and `tail` parts unscaled, the middle stretched;
// when the target is too short the tail (and then the middle) give way. `blend` receives the
// target start and length and the source start and length of each band along the axis.
template <class BlendBand>
void DrawBands(int target, int targetLength, int source, int sourceLength, int head, int tail, BlendBand blend) {
    if (head < 0 || tail < 0) return;
    int targetEnd = target + targetLength;
    int sourceEnd = source + sourceLength;
    if (head < targetLength && head + tail <= targetLength) {
        blend(target, head, source, head);
        blend(target + head, targetLength - head - tail, source + head, sourceLength - head - tail);
        blend(targetEnd - tail, tail, sourceEnd - tail, tail);
    } else if (head < targetLength) {
        blend(target, head, source, head);
        blend(target + head, targetLength - head, source + head, sourceLength - head - tail);
    } else {
        blend(target, targetLength, source, targetLength);
    }
}

// Draws `text` transparently over the top-left width x height pixels of a scratch canvas, and lets
// GDI finish before the pixels are read.
void DrawTextOnCanvas(HDC canvasDC, LPCWSTR text, int width, int height, HFONT font, COLORREF color, UINT flags) {
    SelectIn selectFont(canvasDC, font);
    SetBkMode(canvasDC, TRANSPARENT);
    ::SetTextColor(canvasDC, color);
    RECT textRect = {0, 0, width, height};
    DrawTextW(canvasDC, text, -1, &textRect, flags);
    GdiFlush();
}

// Draws the text block onto a copy of the pixels beneath it and puts the block back, so the text is
// composed over the real background and the background's alpha stays as it was. GDI text would
// otherwise clear the alpha bytes it touches. `block` and `visible` (the part of the block inside
// the clip box) are in logical coordinates; the copies go through BitBlt, which honours the
// viewport origin and the clip region and keeps all 32 bits of each pixel.
void DrawTextOverBackground(HDC hdc, LPCWSTR text, const RECT& block, const RECT& visible, HFONT font, COLORREF color,
                            UINT flags) {
    const int width = block.right - block.left;
    const int height = block.bottom - block.top;
    // The canvas is the shared scratch surface (or a private one when it is busy); only its
    // top-left width x height pixels are used, and every one of them is written below.
    drawing::ScratchSurface scratch(width, height);
    drawing::Surface32* canvas = scratch.get();
    if (!canvas) return;
    HDC canvasDC = canvas->dc();
    const size_t stride = static_cast<size_t>(canvas->stride());
    BitBlt(canvasDC, 0, 0, width, height, hdc, block.left, block.top, SRCCOPY);
    GdiFlush();

    // Only what lies inside the clip box is background; the rest becomes 0.
    DWORD* pixels = canvas->bits();
    const RECT inside = {visible.left - block.left, visible.top - block.top, visible.right - block.left,
                         visible.bottom - block.top};
    std::vector<BYTE> alpha(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        DWORD* row = pixels + static_cast<size_t>(y) * stride;
        BYTE* alphaRow = alpha.data() + static_cast<size_t>(y) * width;
        for (int x = 0; x < width; ++x) {
            DWORD& pixel = row[x];
            if (x < inside.left || x >= inside.right || y < inside.top || y >= inside.bottom) pixel = 0;
            alphaRow[x] = static_cast<BYTE>(pixel >> 24);
        }
    }

    DrawTextOnCanvas(canvasDC, text, width, height, font, color, flags);
    // The text takes the colour channels; the alpha of the background stays.
    for (int y = 0; y < height; ++y) {
        DWORD* row = pixels + static_cast<size_t>(y) * stride;
        const BYTE* alphaRow = alpha.data() + static_cast<size_t>(y) * width;
        for (int x = 0; x < width; ++x)
            row[x] = (row[x] & 0x00FFFFFF) | (DWORD{alphaRow[x]} << 24);
    }

    BitBlt(hdc, block.left, block.top, width, height, canvasDC, 0, 0, SRCCOPY);
}

// The paint modes by index, in the order ModeIndex knows them.
constexpr LPCWSTR kModeNames[] = {L"normal", L"stretch", L"tile", L"stretchvert", L"stretchhorz", L"stretchpartall"};
constexpr int kNormalMode = 0;
constexpr int kTileMode = 2;

// Index of a paint mode (ignoring case) in kModeNames; -1 for other texts.
int ModeIndex(LPCWSTR mode) {
    for (int i = 0; i < static_cast<int>(std::size(kModeNames)); ++i)
        if (skin::EqualsIgnoringCase(mode, kModeNames[i])) return i;
    return -1;
}

// Calls `piece(x, y, w, h, sx, sy, sw, sh)` for every block the paint mode draws, in drawing order:
// the target block and the source block it is scaled from. False for a mode that draws nothing.
template <class Piece>
bool ForEachPiece(LPCWSTR mode, const RECT& d, const RECT& s, const DuPaintParts& parts, Piece piece) {
    const int dw = d.right - d.left, dh = d.bottom - d.top;
    const int sw = s.right - s.left, sh = s.bottom - s.top;
    using skin::EqualsIgnoringCase;

    if (EqualsIgnoringCase(mode, L"normal")) {
        if (sw >= dw && sh >= dh) {
            piece(d.left, d.top, dw, dh, s.left, s.top, dw, dh);
        } else {
            // The whole block, unscaled; it may reach beyond the target (painting is clipped).
            piece(d.left, d.top, sw, sh, s.left, s.top, sw, sh);
        }
    } else if (EqualsIgnoringCase(mode, L"stretch")) {
        piece(d.left, d.top, dw, dh, s.left, s.top, sw, sh);
    } else if (EqualsIgnoringCase(mode, L"tile")) {
        if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) return true;
        for (int column = 0; column <= dw / sw; ++column) {
            int x = d.left + column * sw;
            int w = std::min<int>(sw, d.right - x);
            for (int row = 0; row <= dh / sh; ++row) {
                int y = d.top + row * sh;
                int h = std::min<int>(sh, d.bottom - y);
                piece(x, y, w, h, s.left, s.top, w, h);
            }
        }
    } else if (EqualsIgnoringCase(mode, L"stretchvert")) {
        DrawBands(d.top, dh, s.top, sh, parts.top, parts.bottom,
                  [&](int y, int h, int sy, int shBand) { piece(d.left, y, dw, h, s.left, sy, sw, shBand); });
    } else if (EqualsIgnoringCase(mode, L"stretchhorz")) {
        DrawBands(d.left, dw, s.left, sw, parts.left, parts.right,
                  [&](int x, int w, int sx, int swBand) { piece(x, d.top, w, dh, sx, s.top, swBand, sh); });
    } else if (EqualsIgnoringCase(mode, L"stretchpartall")) {
        const int l = parts.left, r = parts.right, t = parts.top, b = parts.bottom;
        if (l < 0 || r < 0 || t < 0 || b < 0) return true;
        // Corners unscaled.
        piece(d.left, d.top, l, t, s.left, s.top, l, t);
        piece(d.right - r, d.top, r, t, s.right - r, s.top, r, t);
        piece(d.left, d.bottom - b, l, b, s.left, s.bottom - b, l, b);
        piece(d.right - r, d.bottom - b, r, b, s.right - r, s.bottom - b, r, b);
        // Edges scaled along their length.
        piece(d.left + l, d.top, dw - l - r, t, s.left + l, s.top, sw - l - r, t);
        piece(d.left + l, d.bottom - b, dw - l - r, b, s.left + l, s.bottom - b, sw - l - r, b);
        piece(d.left, d.top + t, l, dh - t - b, s.left, s.top + t, l, sh - t - b);
        piece(d.right - r, d.top + t, r, dh - t - b, s.right - r, s.top + t, r, sh - t - b);
        // Centre scaled both ways.
        piece(d.left + l, d.top + t, dw - l - r, dh - t - b, s.left + l, s.top + t, sw - l - r, sh - t - b);
    } else {
        return false;
    }
    return true;
}

// Scaled blocks above this many pixels (half a megabyte, an eighth of the picture cache's budget)
// are not kept: they are blended by GDI each time, as before. A larger block would push most others
// out of the cache each time it is made.
constexpr long long kMaxKeptScaledPixels = 1LL << 17;

// Draws the blocks of one picture straight into the target's pixels. Unscaled blocks are blended
// from the picture itself; a scaled block is scaled once by GDI's own AlphaBlend onto transparent
// black (which leaves exactly the scaled source pixels) and kept in the picture cache, then blended
// like an unscaled one, so the pixels are those of a direct scaled AlphaBlend.
class DirectImageBlender {
public:
    DirectImageBlender(const drawing::DirectTarget& target, HDC hdc, duImage* image, int alpha)
        : target_(target),
          hdc_(hdc),
          image_(image),
          pixels_(image->DrawingPixels()),
          width_(image->GetWidth()),
          height_(image->GetHeight()),
          alpha_(ClampAlpha(alpha)) {}

    // Draws a whole item of a stretching or tiling mode from one kept block: the item composed onto
    // transparent black at its size, blended at once. Exact when the item's blocks do not overlap
    // and stay inside the target (each target pixel then gets at most one blend either way); false
    // (nothing drawn) when that does not hold or the item is too large to keep.
    bool BlendWhole(LPCWSTR mode, const RECT& d, const RECT& s, const DuPaintParts& parts) {
        const int w = d.right - d.left, h = d.bottom - d.top;
        if (!pixels_ || alpha_ <= 0 || w <= 0 || h <= 0 || static_cast<long long>(w) * h > kMaxKeptScaledPixels ||
            !image_->KeepsCopies())
            return false;
        // The key is the item's geometry and the mode's text as given: whether the item can be kept
        // whole follows from it, so a kept item is drawn without asking again.
        const size_t modeLength = std::min<size_t>(wcslen(mode), kMaxModeKey);
        char key[1 + sizeof(unsigned long long) + 10 * sizeof(int) + kMaxModeKey * sizeof(wchar_t)];
        key[0] = 'W';
        const unsigned long long id = image_->ContentId();
        const int numbers[10] = {w,        h,          s.left,    s.top,       s.right,
                                 s.bottom, parts.left, parts.top, parts.right, parts.bottom};
        std::memcpy(key + 1, &id, sizeof(id));
        std::memcpy(key + 1 + sizeof(id), numbers, sizeof(numbers));
        std::memcpy(key + 1 + sizeof(id) + sizeof(numbers), mode, modeLength * sizeof(wchar_t));
        const std::string_view name(key, 1 + sizeof(id) + sizeof(numbers) + modeLength * sizeof(wchar_t));
        std::shared_ptr<const drawing::PixelBlock> whole = drawing::PictureCache().Find(name);
        if (!whole) {
            if (modeLength == kMaxModeKey || !CanKeepWhole(mode, d, s, parts)) return false;
            whole = ComposeWhole(mode, w, h, s, parts, name);
            if (!whole) return false;
        }
        RECT visible = {};
        if (drawing::VisiblePart(target_, d, &visible)) drawing::BlendBlock(target_, d.left, d.top, *whole, alpha_);
        return true;
    }

    // What AlphaBlend would answer: false for blocks of no size and for a source block outside the
    // picture (GDI refuses those and draws nothing).
    bool Blend(int x, int y, int w, int h, int sx, int sy, int sw, int sh) {
        if (!pixels_ || alpha_ <= 0 || w <= 0 || h <= 0 || sw <= 0 || sh <= 0) return false;
        if (sx < 0 || sy < 0 || sw > width_ - sx || sh > height_ - sy) return false;
        if (w == sw && h == sh) {
            drawing::BlendPixels(target_, x, y, w, h, pixels_ + static_cast<size_t>(sy) * width_ + sx, width_, alpha_);
            return true;
        }
        RECT visible = {};
        if (!drawing::VisiblePart(target_, RECT{x, y, x + w, y + h}, &visible)) return true;
        std::shared_ptr<const drawing::PixelBlock> scaled;
        if (static_cast<long long>(w) * h <= kMaxKeptScaledPixels && image_->KeepsCopies())
            scaled = Scaled(w, h, sx, sy, sw, sh);
        if (!scaled) {
            // Too large to keep (or no memory for it): GDI blends it, as the GDI way does.
            if (!fallback_) fallback_ = std::make_unique<ImageBlender>(hdc_, image_, alpha_);
            const bool drawn = fallback_->Blend(x, y, w, h, sx, sy, sw, sh);
            GdiFlush();
            return drawn;
        }
        drawing::BlendBlock(target_, x, y, *scaled, alpha_);
        return true;
    }

private:
    // Longest mode text that goes into a key (the longest mode has 14 characters).
    static constexpr size_t kMaxModeKey = 16;

    // True when the item's drawn blocks stay inside the target and none overlaps another.
    static bool CanKeepWhole(LPCWSTR mode, const RECT& d, const RECT& s, const DuPaintParts& parts) {
        const int kind = ModeIndex(mode);
        if (kind == kNormalMode || kind < 0) return false;
        if (kind == kTileMode) return true;  // tiles lie side by side, cut at the target's edge
        // The stretching modes give at most nine blocks: check them against each other.
        RECT blocks[9];
        int count = 0;
        bool apart = true;
        ForEachPiece(mode, d, s, parts, [&](int x, int y, int pw, int ph, int, int, int sw, int sh) {
            if (pw <= 0 || ph <= 0 || sw <= 0 || sh <= 0) return;  // not drawn either way
            const RECT block = {x, y, x + pw, y + ph};
            if (count == 9 || block.left < d.left || block.top < d.top || block.right > d.right ||
                block.bottom > d.bottom) {
                apart = false;
                return;
            }
            for (int i = 0; i < count; ++i) {
                const RECT& other = blocks[i];
                if (block.left < other.right && other.left < block.right && block.top < other.bottom &&
                    other.top < block.bottom) {
                    apart = false;
                }
            }
            blocks[count++] = block;
        });
        return apart;
    }

    // The item composed by GDI onto transparent black at its size, kept under `name`.
    std::shared_ptr<const drawing::PixelBlock> ComposeWhole(LPCWSTR mode, int w, int h, const RECT& s,
                                                            const DuPaintParts& parts, std::string_view name) {
        return KeepDrawn(w, h, name, [&](ImageBlender& blender) {
            ForEachPiece(mode, RECT{0, 0, w, h}, s, parts,
                         [&](int x, int y, int pw, int ph, int sx, int sy, int sw, int sh) {
                             blender.Blend(x, y, pw, ph, sx, sy, sw, sh);
                         });
            return true;
        });
    }

    std::shared_ptr<const drawing::PixelBlock> Scaled(int w, int h, int sx, int sy, int sw, int sh) {
        char key[1 + sizeof(unsigned long long) + 6 * sizeof(int)];
        key[0] = 'S';
        const unsigned long long id = image_->ContentId();
        const int numbers[6] = {sx, sy, sw, sh, w, h};
        std::memcpy(key + 1, &id, sizeof(id));
        std::memcpy(key + 1 + sizeof(id), numbers, sizeof(numbers));
        const std::string_view name(key, sizeof(key));
        if (auto found = drawing::PictureCache().Find(name)) return found;
        return KeepDrawn(w, h, name, [&](ImageBlender& blender) { return blender.Blend(0, 0, w, h, sx, sy, sw, sh); });
    }

    // What `draw` blends from the picture (at full alpha) onto a w x h surface of transparent black,
    // kept in the picture cache under `name`; null when the surface cannot be made or `draw` fails.
    template <class Draw>
    std::shared_ptr<const drawing::PixelBlock> KeepDrawn(int w, int h, std::string_view name, Draw draw) {
        void* bits = nullptr;
        drawing::UniqueBitmap surface(drawing::CreateDib32(w, h, &bits));
        MemoryDC dc;
        if (!surface || !dc.get()) return nullptr;
        {
            SelectIn select(dc.get(), surface.get());
            ImageBlender blender(dc.get(), image_, 255);
            if (!draw(blender)) return nullptr;
            GdiFlush();
        }
        drawing::PixelBlock block;
        block.width = w;
        block.height = h;
        const auto* from = static_cast<const DWORD*>(bits);
        block.pixels.assign(from, from + static_cast<size_t>(w) * h);
        block.Classify();
        return drawing::PictureCache().Insert(std::string(name), std::move(block), image_->ContentId());
    }

    const drawing::DirectTarget& target_;
    HDC hdc_;
    duImage* image_;
    const DWORD* pixels_;
    int width_;
    int height_;
    int alpha_;
    std::unique_ptr<ImageBlender> fallback_;
};

}  // namespace

bool DuBlendImage(HDC hdc, duImage* image, const RECT& target, const RECT& source, int alpha) {
    const int w = target.right - target.left, h = target.bottom - target.top;
    const int sw = source.right - source.left, sh = source.bottom - source.top;
    drawing::DirectTarget direct;
    if (image && alpha > 0 && drawing::OpenDirectTarget(hdc, &direct)) {
        DirectImageBlender blender(direct, hdc, image, alpha);
        return blender.Blend(target.left, target.top, w, h, source.left, source.top, sw, sh);
    }
    ImageBlender blender(hdc, image, alpha);
    return blender.Blend(target.left, target.top, w, h, source.left, source.top, sw, sh);
}

void DuDrawImageMode(HDC hdc, duImage* image, const RECT& target, const RECT& source, LPCWSTR mode,
                     const DuPaintParts& parts, int alpha) {
    if (!mode || !hdc || !image || alpha <= 0 || !image->DrawingBitmap()) return;
    drawing::DirectTarget direct;
    if (drawing::OpenDirectTarget(hdc, &direct)) {
        DirectImageBlender blender(direct, hdc, image, alpha);
        if (blender.BlendWhole(mode, target, source, parts)) return;
        ForEachPiece(mode, target, source, parts, [&](int x, int y, int w, int h, int sx, int sy, int sw, int sh) {
            blender.Blend(x, y, w, h, sx, sy, sw, sh);
        });
        return;
    }
    ImageBlender blender(hdc, image, alpha);
    if (!blender.ready()) return;
    ForEachPiece(mode, target, source, parts, [&](int x, int y, int w, int h, int sx, int sy, int sw, int sh) {
        blender.Blend(x, y, w, h, sx, sy, sw, sh);
    });
}

namespace {

// Rendered texts larger than this many pixels are not kept.
constexpr long long kMaxKeptTextPixels = 64LL * 1024;

// What a text's pixels depend on besides its characters and its background: the font's whole
// description (two handles of one description draw alike), the DC's character spacing, the colour,
// the DrawText flags and the block's size. False when the font cannot be read.
bool AppendTextKey(std::string& key, HDC hdc, HFONT font, COLORREF color, UINT flags, int width, int height) {
    LOGFONTW description = {};
    if (GetObjectW(font, sizeof(description), &description) != sizeof(description)) return false;
    drawing::AppendKey(key, description);
    drawing::AppendKey(key, hdc ? GetTextCharacterExtra(hdc) : 0);
    drawing::AppendKey(key, color);
    drawing::AppendKey(key, flags);
    drawing::AppendKey(key, width);
    drawing::AppendKey(key, height);
    return true;
}

void AppendText(std::string& key, LPCWSTR text, size_t length) {
    drawing::AppendKey(key, length);
    key.append(reinterpret_cast<const char*>(text), length * sizeof(wchar_t));
}

// The size DrawText measures for `text` on `hdc` (single line, or broken at words within `width`),
// kept in the text cache under the font's description, the flags and the text.
bool MeasureCached(HDC hdc, LPCWSTR text, size_t length, HFONT font, bool singleLine, int width, SIZE* size) {
    std::string key(1, 'M');
    if (!AppendTextKey(key, hdc, font, 0, singleLine ? DT_SINGLELINE : DT_WORDBREAK, singleLine ? 0 : width, 0))
        return false;
    AppendText(key, text, length);
    if (auto found = drawing::TextCache().Find(key)) {
        *size = SIZE{found->width, found->height};
        return true;
    }
    RECT measured = {0, 0, singleLine ? 0 : width, 0};
    {
        SelectIn selectFont(hdc, font);
        DrawTextW(hdc, text, -1, &measured, DT_CALCRECT | (singleLine ? DT_SINGLELINE : DT_WORDBREAK));
    }
    drawing::PixelBlock block;
    block.width = measured.right - measured.left;
    block.height = measured.bottom - measured.top;
    *size = SIZE{block.width, block.height};
    drawing::TextCache().Insert(std::move(key), std::move(block));
    return true;
}

// Renders `text` the way DrawTextOverBackground does onto a copy of `background` (width x height,
// transparent black outside the visible part) and leaves the result in `block`.
bool RenderTextBlock(const DWORD* background, int width, int height, LPCWSTR text, HFONT font, COLORREF color,
                     UINT flags, drawing::PixelBlock* block) {
    drawing::ScratchSurface scratch(width, height);
    drawing::Surface32* canvas = scratch.get();
    if (!canvas) return false;
    HDC canvasDC = canvas->dc();
    const size_t stride = static_cast<size_t>(canvas->stride());
    DWORD* pixels = canvas->bits();
    GdiFlush();
    for (int y = 0; y < height; ++y)
        std::memcpy(pixels + y * stride, background + static_cast<size_t>(y) * width, width * sizeof(DWORD));
    DrawTextOnCanvas(canvasDC, text, width, height, font, color, flags);
    // The text takes the colour channels; the alpha of the background stays.
    block->width = width;
    block->height = height;
    block->pixels.resize(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        const DWORD* row = pixels + y * stride;
        const DWORD* under = background + static_cast<size_t>(y) * width;
        DWORD* out = block->pixels.data() + static_cast<size_t>(y) * width;
        for (int x = 0; x < width; ++x)
            out[x] = (row[x] & 0x00FFFFFF) | (under[x] & 0xFF000000);
    }
    return true;
}

// Draws a text block straight into a 32-bit target. The result of the GDI way depends only on the
// pixels beneath the block's visible part, so a rendered block is kept under its text, font, colour,
// flags and those pixels, and drawn again by copying it when all of them are the same. Text is drawn
// pixel by pixel (each pixel's result depends on the glyph and the pixel beneath it alone), so over a
// background of one colour the block is rendered over that colour everywhere and kept once for every
// clip: a label cut by the edge of a scrolled view still comes from the cache.
// False when the block cannot be kept (a font GDI does not know): the caller then draws the GDI way.
bool DrawTextDirect(const drawing::DirectTarget& target, HDC hdc, LPCWSTR text, size_t length, const RECT& block,
                    HFONT font, COLORREF color, UINT flags) {
    const int width = block.right - block.left, height = block.bottom - block.top;
    RECT visible = {};
    if (!drawing::VisiblePart(target, block, &visible)) return true;
    const int left = block.left + target.offset.x, top = block.top + target.offset.y;
    const DWORD first = target.bits[static_cast<size_t>(visible.top) * target.stride + visible.left];
    bool uniform = true;
    for (int row = visible.top; row < visible.bottom && uniform; ++row) {
        const DWORD* pixels = target.bits + static_cast<size_t>(row) * target.stride;
        for (int x = visible.left; x < visible.right; ++x) {
            if (pixels[x] != first) {
                uniform = false;
                break;
            }
        }
    }
    std::string key(1, uniform ? 'U' : 'T');
    if (!AppendTextKey(key, hdc, font, color, flags, width, height)) return false;
    AppendText(key, text, length);
    const size_t backgroundAt = key.size();
    if (uniform) {
        drawing::AppendKey(key, first);
    } else {
        // The background as the GDI way sees it: the target's pixels where the block shows,
        // transparent black elsewhere.
        key.resize(backgroundAt + static_cast<size_t>(width) * height * sizeof(DWORD), '\0');
        auto* background = reinterpret_cast<DWORD*>(&key[backgroundAt]);
        for (int row = visible.top; row < visible.bottom; ++row) {
            std::memcpy(background + static_cast<size_t>(row - top) * width + (visible.left - left),
                        target.bits + static_cast<size_t>(row) * target.stride + visible.left,
                        (visible.right - visible.left) * sizeof(DWORD));
        }
    }
    std::shared_ptr<const drawing::PixelBlock> rendered = drawing::TextCache().Find(key);
    if (!rendered) {
        // The background lives in the key, which moves on insertion: render from a copy.
        std::vector<DWORD> under(static_cast<size_t>(width) * height, first);
        if (!uniform) std::memcpy(under.data(), &key[backgroundAt], under.size() * sizeof(DWORD));
        drawing::PixelBlock fresh;
        if (!RenderTextBlock(under.data(), width, height, text, font, color, flags, &fresh)) return false;
        rendered = drawing::TextCache().Insert(std::move(key), std::move(fresh));
    }
    drawing::CopyPixels(target, block.left, block.top, width, height, rendered->pixels.data(), width);
    return true;
}

}  // namespace

void DuDrawText32(HDC hdc, LPCWSTR text, const RECT& rect, HFONT font, COLORREF color, UINT format) {
    if (!hdc || !text || !*text) return;
    if (!font) font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    const bool singleLine = (format & DT_SINGLELINE) != 0;

    RECT clip = {};
    RECT visible = {};
    if (GetClipBox(hdc, &clip) == ERROR || !IntersectRect(&visible, &rect, &clip)) return;
    drawing::DirectTarget direct;
    const size_t length = wcslen(text);
    const bool fast = length < kMaxTextLength && drawing::OpenDirectTarget(hdc, &direct);

    // Measure the text block and cut it to the rectangle.
    const int rectWidth = rect.right - rect.left, rectHeight = rect.bottom - rect.top;
    RECT measured = {};
    SIZE size = {};
    if (fast && MeasureCached(hdc, text, length, font, singleLine, rectWidth, &size)) {
        measured = RECT{0, 0, size.cx, size.cy};
    } else {
        SelectIn selectFont(hdc, font);
        if (singleLine) {
            DrawTextW(hdc, text, -1, &measured, DT_CALCRECT | DT_SINGLELINE);
        } else {
            measured = rect;
            DrawTextW(hdc, text, -1, &measured, DT_CALCRECT | DT_WORDBREAK);
        }
    }
    const int width = std::min<int>(measured.right - measured.left, rectWidth);
    const int height = std::min<int>(measured.bottom - measured.top, rectHeight);
    if (width <= 0 || height <= 0) return;

    RECT block = {};
    if (format & DT_CENTER) {
        block.left = rect.left + (rectWidth - width) / 2;
    } else if (format & DT_RIGHT) {
        block.left = rect.right - width;
    } else {
        block.left = rect.left;
    }
    if (format & DT_VCENTER) {
        block.top = rect.top + (rectHeight - height) / 2;
    } else if (format & DT_BOTTOM) {
        block.top = rect.bottom - height;
    } else {
        block.top = rect.top;
    }
    block.right = block.left + width;
    block.bottom = block.top + height;
    const UINT drawFlags = singleLine ? DT_SINGLELINE : (DT_WORDBREAK | (format & (DT_CENTER | DT_RIGHT)));

    if (fast && static_cast<long long>(width) * height <= kMaxKeptTextPixels &&
        DrawTextDirect(direct, hdc, text, length, block, font, color, drawFlags)) {
        return;
    }
    if (drawing::IsDib32(hdc)) {
        RECT visibleBlock = {};
        if (IntersectRect(&visibleBlock, &block, &clip)) {
            DrawTextOverBackground(hdc, text, block, visibleBlock, font, color, drawFlags);
        }
        return;
    }
    // Not a 32-bit DIB (a window or printer DC): there is no alpha to keep.
    SelectIn selectFont(hdc, font);
    int oldMode = SetBkMode(hdc, TRANSPARENT);
    COLORREF oldColor = ::SetTextColor(hdc, color);
    DrawTextW(hdc, text, -1, &block, drawFlags);
    ::SetTextColor(hdc, oldColor);
    SetBkMode(hdc, oldMode);
}

bool DuMeasureText(HFONT font, LPCWSTR text, bool singleLine, SIZE* size) {
    if (!size) return false;
    size->cx = size->cy = 0;
    const size_t length = text ? wcslen(text) : 0;
    if (!text || length >= kMaxTextLength) return false;
    if (!font) font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    // Layout measures the same labels again and again: sizes are kept under the font's description,
    // the line mode and the text.
    std::string key(1, 'S');
    const bool keyed = AppendTextKey(key, nullptr, font, 0, singleLine ? DT_SINGLELINE : DT_WORDBREAK, 0, 0);
    if (keyed) {
        AppendText(key, text, length);
        if (auto found = drawing::TextCache().Find(key)) {
            *size = SIZE{found->width, found->height};
            return true;
        }
    }
    drawing::ScreenDC screen;
    if (!screen.get()) return false;
    SelectIn selectFont(screen.get(), font);
    RECT measured = {};
    DrawTextW(screen.get(), text, -1, &measured, DT_CALCRECT | (singleLine ? DT_SINGLELINE : DT_WORDBREAK));
    size->cx = measured.right - measured.left;
    size->cy = measured.bottom - measured.top;
    if (keyed) {
        drawing::PixelBlock block;
        block.width = size->cx;
        block.height = size->cy;
        drawing::TextCache().Insert(std::move(key), std::move(block));
    }
    return true;
}
