#include "DrawingCache.h"

namespace drawing {

namespace {

// Requests above this many pixels get a private surface, so one large text block does not keep
// megabytes alive for the rest of the process.
constexpr long long kMaxKeptPixels = 512LL * 1024;

std::mutex& ScratchMutex() {
    static std::mutex mutex;
    return mutex;
}

Surface32& SharedScratch() {
    static Surface32 surface;
    return surface;
}

// The 1x1 premultiplied colour that solid fills are stretched from, guarded by its own lock.
std::mutex& PixelMutex() {
    static std::mutex mutex;
    return mutex;
}
Surface32& SharedPixel() {
    static Surface32 surface;
    return surface;
}

BYTE Premultiply(BYTE channel, int alpha) {
    return static_cast<BYTE>((channel * alpha + 127) / 255);
}

}  // namespace

Surface32::~Surface32() {
    Release();
}

void Surface32::Release() {
    if (dc_ && previous_) SelectObject(dc_.get(), previous_);
    dc_.reset();
    previous_ = nullptr;
    bitmap_.reset();
    bits_ = nullptr;
    width_ = height_ = 0;
}

bool Surface32::Reserve(int width, int height) {
    if (width <= 0 || height <= 0) return false;
    if (dc_ && width <= width_ && height <= height_) return true;
    const int newWidth = width > width_ ? width : width_;
    const int newHeight = height > height_ ? height : height_;
    Release();
    void* bits = nullptr;
    UniqueBitmap bitmap(CreateDib32(newWidth, newHeight, &bits));
    win32::unique_hdc dc(bitmap ? CreateCompatibleDC(nullptr) : nullptr);
    if (!dc) return false;
    previous_ = SelectObject(dc.get(), bitmap.get());
    dc_ = std::move(dc);
    bitmap_ = std::move(bitmap);
    bits_ = static_cast<DWORD*>(bits);
    width_ = newWidth;
    height_ = newHeight;
    return true;
}

ScratchSurface::ScratchSurface(int width, int height) {
    if (width <= 0 || height <= 0) return;
    const bool keep = static_cast<long long>(width) * height <= kMaxKeptPixels;
    if (keep) {
        lock_ = std::unique_lock<std::mutex>(ScratchMutex(), std::try_to_lock);
        if (lock_.owns_lock()) {
            if (SharedScratch().Reserve(width, height)) surface_ = &SharedScratch();
            return;
        }
    }
    own_ = std::make_unique<Surface32>();
    if (own_->Reserve(width, height)) surface_ = own_.get();
}

bool IsDib32(HDC hdc) {
    HGDIOBJ bitmap = GetCurrentObject(hdc, OBJ_BITMAP);
    DIBSECTION section = {};
    if (!bitmap || GetObjectW(bitmap, sizeof(section), &section) != sizeof(section)) return false;
    return section.dsBm.bmBitsPixel == 32 && section.dsBm.bmBits;
}

bool FillSolidAlpha(HDC hdc, const RECT& rect, COLORREF color, int alpha) {
    if (!hdc || rect.right <= rect.left || rect.bottom <= rect.top) return false;
    if (GetMapMode(hdc) != MM_TEXT || GetGraphicsMode(hdc) != GM_COMPATIBLE || !IsDib32(hdc)) return false;
    alpha = alpha < 0 ? 0 : (alpha > 255 ? 255 : alpha);

    // Only the part inside the clip box is touched, so a large fill clipped to a small update
    // area costs no more than the small area.
    RECT clip = {};
    const int clipKind = GetClipBox(hdc, &clip);
    if (clipKind == ERROR) return false;
    RECT target = {};
    if (clipKind == NULLREGION || !IntersectRect(&target, &rect, &clip)) return true;
    if (alpha == 0) return true;  // source-over with a fully transparent colour leaves every pixel

    std::unique_lock<std::mutex> lock(PixelMutex(), std::try_to_lock);
    Surface32 own;
    Surface32& pixel = lock.owns_lock() ? SharedPixel() : own;
    if (!pixel.Reserve(1, 1)) return false;
    GdiFlush();
    pixel.bits()[0] = (DWORD(alpha) << 24) | (DWORD(Premultiply(GetRValue(color), alpha)) << 16) |
                      (DWORD(Premultiply(GetGValue(color), alpha)) << 8) | Premultiply(GetBValue(color), alpha);
    const BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    return AlphaBlend(hdc, target.left, target.top, target.right - target.left, target.bottom - target.top,
                      pixel.dc(), 0, 0, 1, 1, blend) != FALSE;
}

}  // namespace drawing
