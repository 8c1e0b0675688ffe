// Painting of attached windows: the full paint into the window bitmap, the partial redraw of one
// plugin's rectangle, layered windows put on screen with UpdateLayeredWindow, and the caret that
// the library draws itself on layered windows.
#include <windows.h>

#include <cstring>

#include "LibraryServices.h"
#include "PluginTree.h"
#include "WindowContext.h"

using drawing::MemoryDC;
using drawing::SelectIn;
using drawing::UniqueBitmap;

namespace {

// The caret of a layered window: opaque black.
constexpr DWORD kCaretPixel = 0xFF000000;

int Width(const RECT& r) {
    return r.right - r.left;
}
int Height(const RECT& r) {
    return r.bottom - r.top;
}

}  // namespace

void duWindowContext::PaintPlugins(HDC dc, const std::vector<duPlugin*>& plugins, POINT origin, const RECT& area) {
    const HWND hwnd = hwnd_;
    for (duPlugin* plugin : plugins) {
        if (!IsValidPlugin(plugin) || !IsShownWithAncestors(plugin)) continue;
        const RECT visible = VisibleRectOf(plugin);
        RECT clip{};
        if (!IntersectRect(&clip, &visible, &area)) continue;
        RECT rect{};
        plugin->GetRect(&rect);
        OffsetRect(&clip, -origin.x, -origin.y);
        // Clip first (in device coordinates while the origin is at 0, 0, and the DC without clip),
        // then move the origin to the plugin's corner: the plugin paints at (0, 0) and cannot reach
        // outside its visible part.
        IntersectClipRect(dc, clip.left, clip.top, clip.right, clip.bottom);
        SetViewportOrgEx(dc, rect.left - origin.x, rect.top - origin.y, nullptr);
        plugin->DrawObject(dc);
        SetViewportOrgEx(dc, 0, 0, nullptr);
        SelectClipRgn(dc, nullptr);
        if (!Alive(hwnd)) return;  // a plugin's painting took the window away
    }
}

bool duWindowContext::PrepareWindowBitmap(int width, int height) {
    if (width <= 0 || height <= 0) return false;
    if (windowBitmap_ && windowSize_.cx == width && windowSize_.cy == height) {
        // The same size: the bitmap is reused, cleared to transparent black as a new one would be.
        GdiFlush();
        std::memset(windowBits_, 0, static_cast<size_t>(width) * height * sizeof(DWORD));
        return true;
    }
    windowBitmap_.reset();
    windowBits_ = nullptr;
    windowSize_ = SIZE{};
    void* bits = nullptr;
    windowBitmap_.reset(drawing::CreateDib32(width, height, &bits));
    if (!windowBitmap_) return false;
    windowBits_ = static_cast<DWORD*>(bits);
    windowSize_ = SIZE{width, height};
    return true;
}

bool duWindowContext::UpdateLayered(HDC source, const RECT* dirty) {
    RECT window{};
    GetWindowRect(hwnd_, &window);
    POINT position{window.left, window.top};
    SIZE size = windowSize_;
    POINT origin{0, 0};
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    UPDATELAYEREDWINDOWINFO info{};
    info.cbSize = sizeof info;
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

void duWindowContext::FullPaint(HDC target) {
    RECT client{};
    GetClientRect(hwnd_, &client);
    if (!PrepareWindowBitmap(Width(client), Height(client))) return;
    const HWND hwnd = hwnd_;
    MemoryDC dc;
    if (!dc.get()) return;
    SelectIn select(dc.get(), windowBitmap_.get());
    PaintPlugins(dc.get(), zorder_.BottomUp(), POINT{0, 0}, client);
    if (!Alive(hwnd)) return;
    GdiFlush();
    if (IsLayered()) {
        // The new frame has no caret in it; the blink puts it back.
        ::KillTimer(hwnd_, caretTimerId_);
        UpdateLayered(dc.get(), nullptr);
        caretShown_ = false;
        if (caretBlinking_) ::SetTimer(hwnd_, caretTimerId_, GetCaretBlinkTime(), nullptr);
    } else if (target) {
        BitBlt(target, 0, 0, windowSize_.cx, windowSize_.cy, dc.get(), 0, 0, SRCCOPY);
    }
}

void duWindowContext::PrintClient(HDC target) {
    RECT client{};
    GetClientRect(hwnd_, &client);
    if (!target || IsRectEmpty(&client)) return;
    void* bits = nullptr;
    UniqueBitmap surface(drawing::CreateDib32(Width(client), Height(client), &bits));
    MemoryDC dc;
    if (!surface || !dc.get()) return;
    const HWND hwnd = hwnd_;
    SelectIn select(dc.get(), surface.get());
    PaintPlugins(dc.get(), zorder_.BottomUp(), POINT{0, 0}, client);
    if (!Alive(hwnd)) return;
    GdiFlush();
    BitBlt(target, 0, 0, Width(client), Height(client), dc.get(), 0, 0, SRCCOPY);
}

bool duWindowContext::RedrawPlugin(duPlugin* plugin) {
    // The visible rectangle lies within the root's, which is the client area.
    RECT area = VisibleRectOf(plugin);
    if (IsRectEmpty(&area)) return true;  // nothing of it can be seen
    const bool layered = IsLayered();
    if (layered) {
        // The layered frame is the window bitmap with the new rectangle in it.
        if (!windowBitmap_) return false;
        const RECT bitmap{0, 0, windowSize_.cx, windowSize_.cy};
        if (!IntersectRect(&area, &area, &bitmap)) return true;
    }

    // The temporary surface covers only the rectangle: every plugin that meets it is painted
    // through it, offset to its corner, into pixels that start transparent black.
    void* bits = nullptr;
    UniqueBitmap surface(drawing::CreateDib32(Width(area), Height(area), &bits));
    MemoryDC dc;
    if (!surface || !dc.get()) return false;
    const HWND hwnd = hwnd_;
    SelectIn select(dc.get(), surface.get());
    const duRedrawLayer layer(zorder_, plugin, area);
    PaintPlugins(dc.get(), layer.BottomUp(), POINT{area.left, area.top}, area);
    if (!Alive(hwnd)) return false;
    GdiFlush();

    if (layered) {
        // The rectangle of the window bitmap is replaced: clearing it and blending premultiplied
        // pixels onto the cleared part gives exactly the new pixels.
        const auto* source = static_cast<const DWORD*>(bits);
        for (int row = 0; row < Height(area); ++row) {
            std::memcpy(windowBits_ + static_cast<size_t>(area.top + row) * windowSize_.cx + area.left,
                        source + static_cast<size_t>(row) * Width(area), Width(area) * sizeof(DWORD));
        }
        MemoryDC windowDc;
        SelectIn selectWindow(windowDc.get(), windowBitmap_.get());
        const bool updated = UpdateLayered(windowDc.get(), &area);
        caretShown_ = false;
        return updated;
    }
    // The system caret would be painted over: it is hidden during the copy (only a caret of this
    // window can be, so a window without one spares the calls).
    const bool caret = systemCaret_;
    if (caret) ::HideCaret(hwnd_);
    if (HDC screen = GetDC(hwnd_)) {
        BitBlt(screen, area.left, area.top, Width(area), Height(area), dc.get(), 0, 0, SRCCOPY);
        ReleaseDC(hwnd_, screen);
    }
    if (caret) ::ShowCaret(hwnd_);
    return true;
}

// --- the caret ---

bool duWindowContext::CreateCaret(int height) {
    if (IsLayered()) {
        // A layered window cannot show the system caret: the library draws a 1-pixel-wide one.
        void* bits = nullptr;
        UniqueBitmap caret(drawing::CreateDib32(1, height, &bits));
        if (!caret) return false;
        for (int y = 0; y < height; ++y)
            static_cast<DWORD*>(bits)[y] = kCaretPixel;
        caretBitmap_ = std::move(caret);
        caretHeight_ = height;
        caretShown_ = false;
        return true;
    }
    systemCaret_ = ::CreateCaret(hwnd_, nullptr, 1, height) != FALSE;
    return systemCaret_;
}

bool duWindowContext::DestroyCaret() {
    if (caretBitmap_) {
        StopCaretBlink();
        caretBitmap_.reset();
        caretHeight_ = 0;
        return true;
    }
    if (!systemCaret_) return false;
    systemCaret_ = false;
    // The thread's caret may meanwhile belong to another window (a native edit): that one stays.
    GUITHREADINFO thread{};
    thread.cbSize = sizeof thread;
    if (GetGUIThreadInfo(GetCurrentThreadId(), &thread) && thread.hwndCaret != hwnd_) return true;
    return ::DestroyCaret() != FALSE;
}

bool duWindowContext::ShowCaret() {
    if (IsLayered()) {
        StartCaretBlink();
        return true;
    }
    return ::ShowCaret(hwnd_) != FALSE;
}

bool duWindowContext::HideCaret() {
    if (IsLayered()) {
        StopCaretBlink();
        return true;
    }
    return ::HideCaret(hwnd_) != FALSE;
}

bool duWindowContext::SetCaretPosition(int x, int y) {
    if (IsLayered() && caretBitmap_) {
        caretPos_ = POINT{x, y};
        caretShown_ = false;
        CaretBlinkStep();
        return true;
    }
    return SetCaretPos(x, y) != FALSE;
}

void duWindowContext::StartCaretBlink() {
    caretBlinking_ = true;
    ::SetTimer(hwnd_, caretTimerId_, GetCaretBlinkTime(), nullptr);
}

void duWindowContext::StopCaretBlink() {
    caretBlinking_ = false;
    ::KillTimer(hwnd_, caretTimerId_);
    // A caret drawn into the frame on screen goes with it: the window bitmap goes back.
    if (caretShown_ && windowBitmap_ && IsLayered()) {
        MemoryDC dc;
        SelectIn select(dc.get(), windowBitmap_.get());
        UpdateLayered(dc.get(), nullptr);
    }
    caretShown_ = false;
}

void duWindowContext::CaretBlinkStep() {
    if (!IsLayered()) {
        ::KillTimer(hwnd_, caretTimerId_);
        return;
    }
    if (inSizeMove_ || !windowBitmap_ || !caretBitmap_) return;
    const RECT frame{0, 0, windowSize_.cx, windowSize_.cy};
    const RECT wanted{caretPos_.x, caretPos_.y, caretPos_.x + 1, caretPos_.y + caretHeight_};
    RECT caret{};
    IntersectRect(&caret, &wanted, &frame);
    if (caretShown_) {
        MemoryDC dc;
        SelectIn select(dc.get(), windowBitmap_.get());
        UpdateLayered(dc.get(), IsRectEmpty(&caret) ? nullptr : &caret);
        caretShown_ = false;
        return;
    }
    // The window bitmap with the caret drawn in, kept for the next blink.
    if (!caretFrame_ || caretFrameSize_.cx != windowSize_.cx || caretFrameSize_.cy != windowSize_.cy) {
        void* bits = nullptr;
        caretFrame_.reset(drawing::CreateDib32(windowSize_.cx, windowSize_.cy, &bits));
        caretFrameBits_ = static_cast<DWORD*>(bits);
        caretFrameSize_ = caretFrame_ ? windowSize_ : SIZE{};
        if (!caretFrame_) return;
    }
    GdiFlush();
    std::memcpy(caretFrameBits_, windowBits_, static_cast<size_t>(windowSize_.cx) * windowSize_.cy * sizeof(DWORD));
    for (LONG y = caret.top; y < caret.bottom; ++y)
        caretFrameBits_[static_cast<size_t>(y) * windowSize_.cx + caret.left] = kCaretPixel;
    MemoryDC dc;
    SelectIn select(dc.get(), caretFrame_.get());
    // The screen shows the window bitmap: only the caret's pixels change.
    UpdateLayered(dc.get(), IsRectEmpty(&caret) ? nullptr : &caret);
    caretShown_ = true;
}
