#include "Caret.h"

#include <cstring>

#include "LibraryServices.h"
#include "WindowBitmap.h"

namespace {

// The caret of a layered window: opaque black.
constexpr DWORD kCaretPixel = 0xFF000000;

}  // namespace

Caret::Caret(HWND hwnd, const WindowBitmap& frame) : hwnd_(hwnd), frame_(frame), timerId_(TakeTimerId()) {}

bool Caret::Create(int height) {
    if (frame_.IsLayered()) {
        // A layered window cannot show the system caret: the library draws a 1-pixel-wide one.
        void* bits = nullptr;
        drawing::UniqueBitmap caret(drawing::CreateDib32(1, height, &bits));
        if (!caret) return false;
        for (int y = 0; y < height; ++y)
            static_cast<DWORD*>(bits)[y] = kCaretPixel;
        bitmap_ = std::move(caret);
        height_ = height;
        shown_ = false;
        return true;
    }
    systemCaret_ = ::CreateCaret(hwnd_, nullptr, 1, height) != FALSE;
    return systemCaret_;
}

bool Caret::Destroy() {
    if (bitmap_) {
        StopBlink();
        bitmap_.reset();
        height_ = 0;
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

bool Caret::Show() {
    if (frame_.IsLayered()) {
        StartBlink();
        return true;
    }
    return ::ShowCaret(hwnd_) != FALSE;
}

bool Caret::Hide() {
    if (frame_.IsLayered()) {
        StopBlink();
        return true;
    }
    return ::HideCaret(hwnd_) != FALSE;
}

bool Caret::SetPosition(int x, int y) {
    if (frame_.IsLayered() && bitmap_) {
        position_ = POINT{x, y};
        shown_ = false;
        BlinkStep();
        return true;
    }
    return SetCaretPos(x, y) != FALSE;
}

void Caret::FrameReplaced() {
    ::KillTimer(hwnd_, timerId_);
    shown_ = false;
    if (blinking_) ::SetTimer(hwnd_, timerId_, GetCaretBlinkTime(), nullptr);
}

void Caret::Detach() {
    ::KillTimer(hwnd_, timerId_);
    if (systemCaret_) Destroy();
}

void Caret::StartBlink() {
    blinking_ = true;
    ::SetTimer(hwnd_, timerId_, GetCaretBlinkTime(), nullptr);
}

void Caret::StopBlink() {
    blinking_ = false;
    ::KillTimer(hwnd_, timerId_);
    // A caret drawn into the frame on screen goes with it: the window bitmap goes back.
    if (shown_ && frame_ && frame_.IsLayered()) frame_.ShowLayered(nullptr);
    shown_ = false;
}

void Caret::BlinkStep() {
    if (!frame_.IsLayered()) {
        ::KillTimer(hwnd_, timerId_);
        return;
    }
    if (sizing_ || !frame_ || !bitmap_) return;
    const SIZE size = frame_.size();
    const RECT whole{0, 0, size.cx, size.cy};
    const RECT wanted{position_.x, position_.y, position_.x + 1, position_.y + height_};
    RECT caret{};
    IntersectRect(&caret, &wanted, &whole);
    if (shown_) {
        frame_.ShowLayered(IsRectEmpty(&caret) ? nullptr : &caret);
        shown_ = false;
        return;
    }
    // The window bitmap with the caret drawn in, kept for the next blink.
    if (!caretFrame_ || frameSize_.cx != size.cx || frameSize_.cy != size.cy) {
        void* bits = nullptr;
        caretFrame_.reset(drawing::CreateDib32(size.cx, size.cy, &bits));
        frameBits_ = static_cast<DWORD*>(bits);
        frameSize_ = caretFrame_ ? size : SIZE{};
        if (!caretFrame_) return;
    }
    GdiFlush();
    std::memcpy(frameBits_, frame_.bits(), static_cast<size_t>(size.cx) * size.cy * sizeof(DWORD));
    for (LONG y = caret.top; y < caret.bottom; ++y)
        frameBits_[static_cast<size_t>(y) * size.cx + caret.left] = kCaretPixel;
    drawing::MemoryDC dc;
    drawing::SelectIn select(dc.get(), caretFrame_.get());
    // The screen shows the window bitmap: only the caret's pixels change.
    frame_.UpdateLayered(dc.get(), IsRectEmpty(&caret) ? nullptr : &caret);
    shown_ = true;
}
