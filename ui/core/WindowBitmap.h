// The bitmap a window is painted into: a 32-bit top-down DIB of the client area with premultiplied
// alpha, and putting it (or another surface of its size) on screen for a layered window.
#pragma once

#include "DrawingHandles.h"

class WindowBitmap {
public:
    explicit WindowBitmap(HWND hwnd) : hwnd_(hwnd) {}
    ~WindowBitmap() { Release(); }
    WindowBitmap(const WindowBitmap&) = delete;
    WindowBitmap& operator=(const WindowBitmap&) = delete;

    // The bitmap at the given size, cleared to transparent black (reused when the size is the same);
    // false for an empty size or when it cannot be made.
    bool Prepare(int width, int height);

    explicit operator bool() const { return static_cast<bool>(bitmap_); }
    HBITMAP get() const { return bitmap_.get(); }
    // A memory device context that holds the bitmap (null before the first Prepare); kept with the
    // bitmap so that painting does not make one each time.
    HDC dc() const { return dc_.get(); }
    // Null before the first Prepare.
    DWORD* bits() const { return bits_; }
    SIZE size() const { return size_; }

    // True when the window has the layered style. Asked before every redraw, so the answer is kept
    // until StyleChanged: the window's context calls it for every WM_STYLECHANGED and before every
    // full paint (which heals a change whose message someone else swallowed).
    bool IsLayered() const;
    void StyleChanged() { layered_ = -1; }
    // Puts `source` (a surface of the bitmap's size) on screen through UpdateLayeredWindow; only
    // `dirty` (null: everything) needs to travel.
    bool UpdateLayered(HDC source, const RECT* dirty) const;
    // The same with the window bitmap itself.
    bool ShowLayered(const RECT* dirty) const;

private:
    void Release();

    HWND hwnd_;
    drawing::UniqueBitmap bitmap_;
    win32::unique_hdc dc_;
    HGDIOBJ previous_ = nullptr;  // what dc_ held before the bitmap, put back before the bitmap goes
    DWORD* bits_ = nullptr;
    SIZE size_ = {};
    mutable int layered_ = -1;  // the kept answer of IsLayered (-1: ask the window)
};
