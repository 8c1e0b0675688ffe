/*
 * Decodes an image resource into a 32-bit DIB section and blends it onto a device context.
 * LoadFromResource lets GDI+ read a memory copy of the resource, then copies the pixels out with
 * their colours not yet multiplied by alpha. A picture with an alpha channel therefore needs one
 * Premultiply call between loading and Draw. A second call would darken it again: colour 128 at
 * alpha 128 becomes 64, then 32.
 */
#include "AlphaImage.h"

#include <objidl.h>
#include <gdiplus.h>

#include <cstring>

namespace bugreport {
namespace {

// GDI+ for the duration of one decode: the decoded pixels are copied into a DIB section, so
// nothing of GDI+ is needed afterwards.
class GdiplusSession {
public:
    GdiplusSession() {
        Gdiplus::GdiplusStartupInput input;
        ok_ = Gdiplus::GdiplusStartup(&token_, &input, nullptr) == Gdiplus::Ok;
    }
    ~GdiplusSession() {
        if (ok_) Gdiplus::GdiplusShutdown(token_);
    }
    GdiplusSession(const GdiplusSession&) = delete;
    GdiplusSession& operator=(const GdiplusSession&) = delete;
    bool ok() const { return ok_; }

private:
    ULONG_PTR token_ = 0;
    bool ok_ = false;
};

// A stream over a copy of the resource's bytes; the stream frees the copy.
win32::com_ptr<IStream> StreamOverCopy(const void* data, DWORD size) {
    // CreateStreamOnHGlobal requires a movable block, and such a block has to be locked before its
    // bytes can be written.
    win32::unique_hglobal memory(GlobalAlloc(GMEM_MOVEABLE, size));
    if (!memory) return nullptr;
    {
        const win32::global_lock lock(memory.get());
        if (!lock.bytes()) return nullptr;
        std::memcpy(lock.bytes(), data, size);
    }
    win32::com_ptr<IStream> stream;
    // TRUE makes the stream the owner. When the call fails, memory still holds the block and frees
    // it.
    if (FAILED(CreateStreamOnHGlobal(memory.get(), TRUE, stream.put()))) return nullptr;
    // The stream frees the block from now on.
    (void)memory.release();
    return stream;
}

}  // namespace

bool AlphaImage::LoadFromResource(HMODULE module, UINT id, const wchar_t* type) {
    // Emptied first and filled only after the last step that can fail, so a failed load does not
    // leave the previous picture behind.
    bitmap_.reset();
    bits_ = nullptr;
    width_ = height_ = 0;
    hasAlpha_ = false;

    HRSRC resource = FindResourceW(module, MAKEINTRESOURCEW(id), type);
    if (!resource) return false;
    const DWORD size = SizeofResource(module, resource);
    HGLOBAL loaded = ::LoadResource(module, resource);
    const void* data = loaded ? LockResource(loaded) : nullptr;
    if (!data || size == 0) return false;
    auto stream = StreamOverCopy(data, size);
    if (!stream) return false;

    // Declared before picture so that it is destroyed after it: GDI+ objects must be gone before
    // GdiplusShutdown. The stream also has to outlive picture, which may read from it for as long
    // as it exists.
    GdiplusSession gdiplus;
    if (!gdiplus.ok()) return false;
    Gdiplus::Bitmap picture(stream.get());
    if (picture.GetLastStatus() != Gdiplus::Ok) return false;
    const int width = static_cast<int>(picture.GetWidth());
    const int height = static_cast<int>(picture.GetHeight());
    if (width <= 0 || height <= 0) return false;

    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down, like GDI+'s rows
    info.bmiHeader.biPlanes = 1;
    // At 32 bits a row is exactly width * 4 bytes without padding, which the row copy and
    // Premultiply rely on.
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    win32::unique_hbitmap bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!bitmap || !bits) return false;

    // Straight (not premultiplied) BGRA, whatever the file's own format.
    Gdiplus::Rect rect(0, 0, width, height);
    Gdiplus::BitmapData locked = {};
    if (picture.LockBits(&rect, Gdiplus::ImageLockModeRead, PixelFormat32bppARGB, &locked) != Gdiplus::Ok) return false;
    for (int y = 0; y < height; ++y) {
        // Copied row by row because Stride can exceed width * 4, or be negative for rows stored
        // bottom-up; hence the signed offset.
        std::memcpy(static_cast<BYTE*>(bits) + static_cast<size_t>(y) * width * 4,
                    static_cast<const BYTE*>(locked.Scan0) + static_cast<ptrdiff_t>(y) * locked.Stride,
                    static_cast<size_t>(width) * 4);
    }
    picture.UnlockBits(&locked);
    GdiFlush();

    bitmap_ = std::move(bitmap);
    bits_ = static_cast<BYTE*>(bits);
    width_ = width;
    height_ = height;
    // Asked of the picture itself, since the locked buffer is ARGB for every source format.
    hasAlpha_ = Gdiplus::IsAlphaPixelFormat(picture.GetPixelFormat()) != FALSE;
    return true;
}

void AlphaImage::Premultiply() {
    if (!bits_ || !hasAlpha_) return;
    // GDI may still have batched drawing for this bitmap, which must finish before its memory is
    // touched directly.
    GdiFlush();
    const size_t count = static_cast<size_t>(width_) * height_;
    for (size_t i = 0; i < count; ++i) {
        BYTE* pixel = bits_ + i * 4;
        const unsigned alpha = pixel[3];
        // Byte 3, the alpha, stays as it is. Colour 200 at alpha 128 gives 25600 / 255, stored as
        // 100.
        for (int c = 0; c < 3; ++c)
            pixel[c] = static_cast<BYTE>(pixel[c] * alpha / 255);
    }
}

void AlphaImage::Draw(HDC dc, int x, int y) const {
    if (!bitmap_ || !dc) return;
    const win32::memory_dc memory(dc);
    if (!memory) return;
    const win32::select_object select(memory.get(), bitmap_.get());
    // Without AC_SRC_ALPHA the fourth byte is ignored and the picture is drawn opaque.
    BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, static_cast<BYTE>(hasAlpha_ ? AC_SRC_ALPHA : 0)};
    AlphaBlend(dc, x, y, width_, height_, memory.get(), 0, 0, width_, height_, blend);
}

}  // namespace bugreport
