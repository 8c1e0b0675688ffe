// The caret of an attached window: the system caret, or on a layered window (which cannot show it)
// one the library draws into the frame on screen and blinks with a window timer.
#pragma once

#include "DrawingHandles.h"

class WindowBitmap;

class Caret {
public:
    // `frame` is the window bitmap that a layered caret is drawn over.
    Caret(HWND hwnd, const WindowBitmap& frame);
    Caret(const Caret&) = delete;
    Caret& operator=(const Caret&) = delete;

    // The window timer id of the layered caret's blinking.
    UINT timerId() const { return timerId_; }

    bool Create(int height);
    bool Destroy();
    bool Show();
    bool Hide();
    bool SetPosition(int x, int y);

    // One blink of a layered caret (WM_TIMER of timerId()).
    void BlinkStep();
    // A new layered frame without the caret went on screen: the blink puts the caret back.
    void FrameReplaced();
    // A part of the layered frame was replaced: the caret is no longer drawn.
    void AreaReplaced() { shown_ = false; }
    // True while the window holds a system caret of the library's.
    bool IsSystemCaret() const { return systemCaret_; }
    // While the window is moved or sized, a layered caret does not blink.
    void SetSizing(bool sizing) { sizing_ = sizing; }
    // The window leaves the library: the blink stops and a system caret goes.
    void Detach();

    // A layered caret: its position, whether it is drawn now, and the last frame put on screen with it.
    POINT position() const { return position_; }
    bool shown() const { return shown_; }
    bool hasBitmap() const { return static_cast<bool>(bitmap_); }
    const DWORD* frameBits() const { return frameBits_; }

private:
    void StartBlink();
    void StopBlink();

    HWND hwnd_;
    const WindowBitmap& frame_;
    UINT timerId_;
    drawing::UniqueBitmap bitmap_;
    int height_ = 0;
    POINT position_ = {};
    bool shown_ = false;
    bool blinking_ = false;
    bool systemCaret_ = false;
    bool sizing_ = false;
    // The last layered frame with the caret drawn in; kept for the next blink.
    drawing::UniqueBitmap caretFrame_;
    DWORD* frameBits_ = nullptr;
    SIZE frameSize_ = {};
};
