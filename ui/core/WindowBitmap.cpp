/*
 * Keeps a 32-bit bitmap selected into a memory device context and pushes surfaces to a layered
 * window. Prepare must succeed before ShowLayered has anything to show. The device context
 * outlives a size change, while the bitmap, its bits and its size are replaced together.
 */
#include "WindowBitmap.h"

#include <cstring>

#include "DrawingDirect.h"
#include "DrawingHandles.h"

bool WindowBitmap::Prepare(int width, int height) {
    if (width <= 0 || height <= 0) return false;
    if (bitmap_ && size_.cx == width && size_.cy == height) {
        // The same size: the bitmap is reused, cleared to transparent black as a new one would be.
        GdiFlush();
        // GDI batches its drawing, hence the flush first: queued output could otherwise land on
        // the cleared pixels. At 200 x 100 this clears 80,000 bytes.
        std::memset(bits_, 0, static_cast<size_t>(width) * height * sizeof(DWORD));
        return true;
    }
    // The old bitmap goes first, so a failure below leaves the object empty with size 0.
    Release();
    void* bits = nullptr;
    drawing::UniqueBitmap bitmap(drawing::CreateDib32(width, height, &bits));
    if (!bitmap) return false;
    if (!dc_) dc_.reset(CreateCompatibleDC(nullptr));
    if (!dc_) return false;
    previous_ = SelectObject(dc_.get(), bitmap.get());
    bitmap_ = std::move(bitmap);
    bits_ = static_cast<DWORD*>(bits);
    size_ = SIZE{width, height};
    drawing::KnowSurface(dc_.get(), bitmap_.get(), bits_, width, height);
    return true;
}

void WindowBitmap::Release() {
    if (dc_) drawing::ForgetSurface(dc_.get());
    // GDI does not delete a bitmap that is still selected into a device context, so the former one
    // goes back in before the reset.
    if (dc_ && previous_) SelectObject(dc_.get(), previous_);
    previous_ = nullptr;
    bitmap_.reset();
    bits_ = nullptr;
    size_ = SIZE{};
}

bool WindowBitmap::IsLayered() const {
    if (layered_ < 0) layered_ = (GetWindowLongPtrW(hwnd_, GWL_EXSTYLE) & WS_EX_LAYERED) ? 1 : 0;
    return layered_ != 0;
}

bool WindowBitmap::UpdateLayered(HDC source, const RECT* dirty) const {
    RECT window{};
    GetWindowRect(hwnd_, &window);
    POINT position{window.left, window.top};
    SIZE size = size_;
    POINT origin{0, 0};
    // Constant alpha 255 leaves transparency to each pixel's own premultiplied alpha.
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    UPDATELAYEREDWINDOWINFO info{};
    info.cbSize = sizeof info;
    // The window's current position is passed back, so the update does not move it.
    info.pptDst = &position;
    info.psize = &size;
    info.hdcSrc = source;
    info.pptSrc = &origin;
    info.pblend = &blend;
    info.dwFlags = ULW_ALPHA;
    // Only the changed part needs to travel to the screen.
    info.prcDirty = dirty;
    return UpdateLayeredWindowIndirect(hwnd_, &info) != FALSE;
}

bool WindowBitmap::ShowLayered(const RECT* dirty) const {
    return bitmap_ && UpdateLayered(dc_.get(), dirty);
}
