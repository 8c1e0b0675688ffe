/*
 * Plays pictures in two ways. The strip control runs a thread that advances an atomic index and
 * posts a message for each step; the hook turns that message into a repaint on the window's
 * thread, and painting cuts the indexed slice out of the strip. The other control needs no thread:
 * its timer tick sets the delay for the current frame, repaints and moves the index on. Both look
 * their picture up by name at each use, and without one they draw nothing.
 */
#include "controls/duAnimation.h"

#include <algorithm>

#include "core/Drawing.h"
#include "core/LibraryServices.h"
#include "core/duResource.h"

using namespace controls;

// ---- duAnimation

duAnimation::~duAnimation() {
    // The thread holds a raw pointer to this object, so it must have ended before the members go.
    Stop();
    RemoveHook(this);
}

AttributeList duAnimation::Attributes() {
    static const AttributeDef rows[] = {
        DU_ATTRIBUTE(duAnimation, L"frame", DUPT_INT, frame_, "GetFrame", "SetFrame", L"number of frames in the strip"),
        DU_ATTRIBUTE(duAnimation, L"animation", DUPT_STRING, animation_, "GetAnimation", "SetAnimation",
                     L"image name of a horizontal strip of equal frames"),
        DU_ATTRIBUTE(duAnimation, L"time", DUPT_INT, time_, "GetTime", "SetTime", L"milliseconds per full cycle"),
    };
    return rows;
}

void duAnimation::OnCreate() {
    BindAttributes(Attributes());
}

void duAnimation::OnInit() {
    AddHook(this);
}

void duAnimation::Start() {
    if (!ImageOf(this, animation_)) return;
    Stop();
    // Without frames there is no frame duration and nothing to show.
    if (frame_ <= 0) return;
    stopEvent_.reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!stopEvent_) return;
    // Whole milliseconds per frame, raised to the minimum: 1000 ms over 8 frames gives 125, while
    // 50 ms over 10 gives 5 and becomes 10. The thread reads these values without a lock, so they
    // are set before it is created.
    period_ = std::max<DWORD>(time_ > 0 ? static_cast<DWORD>(time_ / frame_) : 0, kMinFramePeriodMs);
    frames_ = frame_;
    target_ = GetHwnd();
    worker_.reset(CreateThread(nullptr, 0, &duAnimation::FrameThread, this, 0, &workerId_));
    if (!worker_) {
        stopEvent_.reset();
        workerId_ = 0;
    }
}

DWORD WINAPI duAnimation::FrameThread(void* self) {
    // The thread touches only the frame index and the stop event, and talks to the window thread by
    // posted messages. Waiting on the stop event itself lets Stop end it at once.
    auto* animation = static_cast<duAnimation*>(self);
    while (WaitForSingleObject(animation->stopEvent_.get(), animation->period_) == WAIT_TIMEOUT) {
        animation->index_.store((animation->index_.load() + 1) % animation->frames_);
        PostMessageW(animation->target_, WM_DUANIMATION_FRAME, reinterpret_cast<WPARAM>(animation), 0);
    }
    return 0;
}

void duAnimation::Stop() {
    if (worker_) {
        // Signal, join, then close: the thread waits on this event's handle, so the event is
        // released only after the thread has ended. The wait cannot deadlock with the window's
        // thread, because frame messages are posted, not sent.
        SetEvent(stopEvent_.get());
        WaitForSingleObject(worker_.get(), INFINITE);
        worker_.reset();
        workerId_ = 0;
    }
    stopEvent_.reset();
    index_.store(0);
    if (HWND hwnd = GetHwnd(); hwnd && IsWindow(hwnd)) InvalidateRect(hwnd, nullptr, FALSE);
}

LRESULT duAnimation::OnHookMessage(HWND, UINT message, WPARAM wParam, LPARAM) {
    // Several animations can share one window, so the pointer in WPARAM tells whose frame moved
    // on.
    if (message != WM_DUANIMATION_FRAME || wParam != reinterpret_cast<WPARAM>(this)) return 0;
    if (Plugin_IsVisible(this)) Redraw(this, TRUE);
    return 1;
}

void duAnimation::DrawObject(HDC hdc) {
    duImage* strip = ImageOf(this, animation_);
    if (!strip || frame_ <= 0) return;
    // Integer division leaves surplus pixels at the right end unused: a strip 403 wide with 8
    // frames gives 50 per frame, and index 3 takes 150 to 200.
    const int frameWidth = strip->GetWidth() / frame_;
    const int height = strip->GetHeight();
    if (frameWidth <= 0 || height <= 0) return;
    // The frame count may have changed since the thread moved the index on.
    const int index = index_.load() % frame_;
    const RECT source{frameWidth * index, 0, frameWidth * (index + 1), height};
    const RECT target{0, 0, frameWidth, height};
    DuBlendImage(hdc, strip, target, source, GetAlpha());
}

// ---- duGifCtrl

AttributeList duGifCtrl::Attributes() {
    static const AttributeDef rows[] = {
        DU_ATTRIBUTE(duGifCtrl, L"gif", DUPT_STRING, gif_, nullptr, nullptr, L"image name of a picture with frames"),
    };
    return rows;
}

void duGifCtrl::OnCreate() {
    BindAttributes(Attributes());
}

void duGifCtrl::OnInit() {
    timerId_ = TakeTimerId();
    Start();
}

void duGifCtrl::Start() {
    controls::KillTimer(this, timerId_);
    duImage* picture = ImageOf(this, gif_);
    if (!picture || picture->GetFrameCount() < 2) return;
    frame_ = 0;
    controls::SetTimer(this, timerId_, static_cast<UINT>(picture->GetFrameDelay(0)));
}

void duGifCtrl::Stop() {
    controls::KillTimer(this, timerId_);
    frame_ = 0;
    Redraw(this, TRUE);
}

void duGifCtrl::OnTimer(UINT timerId) {
    if (timerId != timerId_ || !Plugin_IsVisible(this)) return;
    duImage* picture = ImageOf(this, gif_);
    const int frames = picture ? picture->GetFrameCount() : 0;
    // The timer is set anew on each tick because every frame can have its own delay.
    controls::KillTimer(this, timerId_);
    if (frames < 2) return;
    frame_ %= frames;
    controls::SetTimer(this, timerId_, static_cast<UINT>(picture->GetFrameDelay(frame_)));
    Redraw(this, TRUE);
    if (!IsValidPlugin(this)) return;
    // The index moves on after the repaint, so the delay set above belongs to the frame just
    // drawn. With 3 frames, 2 wraps to 0.
    frame_ = (frame_ + 1) % frames;
}

void duGifCtrl::OnMouseLDown(POINT) {
    SetState(DU_STATE_PRESS);
}

void duGifCtrl::OnMouseLUp(POINT) {
    if (GetState() != DU_STATE_PRESS) return;
    SetState(DU_STATE_NORMAL);
    controls::Notify(this, DUM_GIFCLICK);
}

void duGifCtrl::DrawObject(HDC hdc) {
    duImage* picture = ImageOf(this, gif_);
    if (!picture || picture->GetFrameCount() < 1) return;
    DrawFrame(hdc, picture, frame_ % picture->GetFrameCount(), 0, 0, GetAlpha());
}
