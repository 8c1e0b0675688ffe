// The drawing code's owners of GDI handles and COM pointers (the shared ones of common/win32) and the
// making of 32-bit DIB sections.
#pragma once

#include <windows.h>

#include <win32/Owners.h>

namespace drawing {

// The drawing code's names for the shared owners.
template <class Handle>
using UniqueGdi = win32::unique_gdi<Handle>;
using UniqueBitmap = win32::unique_hbitmap;
using UniqueFont = win32::unique_hfont;
using UniqueRgn = win32::unique_hrgn;
using MemoryDC = win32::memory_dc;
using ScreenDC = win32::screen_dc;
using SelectIn = win32::select_object;
template <class T>
using ComPtr = win32::com_ptr<T>;

// A zero-filled 32-bit top-down DIB section (blue, green, red, alpha); null on failure.
inline HBITMAP CreateDib32(int width, int height, void** bits) {
    *bits = nullptr;
    if (width <= 0 || height <= 0) return nullptr;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, bits, nullptr, 0);
    if (!bitmap) *bits = nullptr;
    return bitmap;
}

}  // namespace drawing
