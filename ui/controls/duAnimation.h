// Moving pictures: the filmstrip animation driven by its own frame thread, and the animated picture
// driven by a window timer.
#pragma once

#include <atomic>

#include <win32/Owners.h>

#include "controls/ControlSupport.h"
#include "core/AttributeTable.h"

// Posted by an animation's frame thread to its window, with the animation in WPARAM: the frame
// index moved on and the control wants a repaint.
constexpr UINT WM_DUANIMATION_FRAME = WM_USER + 393;  // 0x0589

// A horizontal strip of `frame` equal pictures (element "animation") shown one after the other,
// `time` milliseconds per full cycle, between Start and Stop.
class duAnimation : public duPluginBase {
    DU_DECLARE_CLASS(duAnimation)

public:
    using BaseClass = duPluginBase;

    // Shortest frame period the thread runs at, so a tiny `time` cannot flood the window's queue.
    static constexpr DWORD kMinFramePeriodMs = 10;

    duAnimation() = default;

    // The frame message for this control (while visible) repaints it on the window's thread.
    LRESULT OnHookMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnCreate() override;
    // Registers for the window's messages; the animation runs once Start is called.
    void OnInit() override;
    void DrawObject(HDC hdc) override;

    // Restarts the frame thread; nothing when the `animation` picture is missing or `frame` is not
    // above 0.
    virtual void Start();
    // Ends the frame thread and waits for it, goes back to frame 0 and repaints the window.
    virtual void Stop();
    virtual LPCWSTR GetAnimation() { return animation_; }
    virtual void SetAnimation(LPCWSTR name) { controls::CopyText(animation_, kTextFieldChars, name); }
    virtual int GetFrame() { return frame_; }
    virtual void SetFrame(int count) { frame_ = count; }
    virtual int GetTime() { return time_; }
    virtual void SetTime(int milliseconds) { time_ = milliseconds; }

    int FrameIndex() const { return index_.load(); }
    bool IsRunning() const { return static_cast<bool>(worker_); }
    // The system id of the running frame thread, 0 when none runs.
    DWORD WorkerThreadId() const { return workerId_; }

    static AttributeList Attributes();

protected:
    // Stops the thread before the control goes.
    ~duAnimation();

private:
    static DWORD WINAPI FrameThread(void* self);

    INT32 frame_ = 0;
    wchar_t animation_[kTextFieldChars] = {};
    INT32 time_ = 1000;
    std::atomic<int> index_{0};
    // What the running thread works with; fixed between Start and Stop.
    DWORD period_ = 0;
    int frames_ = 0;
    HWND target_ = nullptr;
    win32::unique_handle stopEvent_;  // manual-reset; set to end the thread
    win32::unique_handle worker_;
    DWORD workerId_ = 0;
};

// An animated picture (element "gifctrl") played at its own frame delays; reports clicks.
class duGifCtrl : public duPluginBase {
    DU_DECLARE_CLASS(duGifCtrl)

public:
    using BaseClass = duPluginBase;

    duGifCtrl() = default;

    void OnMouseLDown(POINT pt) override;
    // A release after a press on the picture is a click (DUM_GIFCLICK).
    void OnMouseLUp(POINT pt) override;
    // Shows the next frame and waits for the delay of the frame it shows.
    void OnTimer(UINT timerId) override;
    void OnCreate() override;
    // Takes the timer id and starts playing.
    void OnInit() override;
    void DrawObject(HDC hdc) override;

    // Plays from frame 0 when the picture has two frames or more.
    virtual void Start();
    // Stops playing and shows frame 0.
    virtual void Stop();

    int CurrentFrame() const { return frame_; }
    UINT TimerId() const { return timerId_; }

    static AttributeList Attributes();

protected:
    ~duGifCtrl() = default;

private:
    wchar_t gif_[kTextFieldChars] = {};
    UINT timerId_ = 0;
    int frame_ = 0;
};
