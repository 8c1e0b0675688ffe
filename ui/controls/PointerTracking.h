// The pointer as controls with parts follow it: which part is hot and which is held (a scroll bar's
// arrows and thumb, a spin box's buttons, a header's columns, a combo's button, a tree's expand
// boxes), and a drag that holds the mouse capture and may repeat on a timer.
#pragma once

#include "controls/ControlSupport.h"

namespace controls {

// The hot and the pressed part of a control, parts being numbers the control chooses (kNoPart for
// none). Each change answers whether anything changed, so the control redraws only then; the draw
// state of a part follows from the two.
class PartTracker {
public:
    static constexpr int kNoPart = -1;

    int Hot() const { return hot_; }
    int Pressed() const { return pressed_; }
    bool IsHot(int part) const { return part != kNoPart && hot_ == part; }
    bool IsPressed(int part) const { return part != kNoPart && pressed_ == part; }

    // The pointer is over `part` (kNoPart: over none). True when the hot part changed.
    bool SetHot(int part);
    // The same for a control where a press lasts only while the pointer stays on its part (a scroll
    // bar's arrow stops repeating, a pager's arrow no longer turns the page): a press on any other
    // part ends without a click. True when anything changed.
    bool SetHotDroppingPress(int part);
    // A press on `part`: it becomes the pressed one (and the hot one). True when either changed.
    bool Press(int part);
    // The release: the pressed part, if any, is let go. True when the release ends a press on the part
    // that is still hot (a click); `released` gets the part that was pressed.
    bool Release(int* released = nullptr);
    // Nothing hot, nothing pressed (the pointer left). True when anything changed.
    bool Clear();

    // `press` for the pressed part while it is hot (or `pressedAway` while the pointer is elsewhere),
    // `over` for the hot part, `normal` otherwise.
    UINT StateOf(int part, UINT pressedAway = DU_STATE_PRESS) const;

private:
    int hot_ = kNoPart;
    int pressed_ = kNoPart;
};

// A drag that holds the mouse capture from a press until the release, with an optional repeat timer
// (a scroll bar's arrows repeat every 100 ms, an edit's drag scrolls). It remembers where the drag
// started and a value of the control's at that moment (a column's width, a thumb's position).
class DragTracker {
public:
    // At creation (OnInit): the control's timer id from the library-wide counter.
    void TakeTimer();
    UINT TimerId() const { return timerId_; }

    bool IsDragging() const { return dragging_; }
    // Dragging with the capture still held.
    bool HoldsCapture() const { return dragging_ && holdsCapture_; }
    POINT StartPoint() const { return start_; }
    int StartValue() const { return startValue_; }
    // The repeat timer runs (with a drag or alone).
    bool IsRepeating() const { return repeating_; }

    // Takes the capture; with `repeatMs` above 0 (and a timer taken) the timer (re)starts with that
    // period.
    void Begin(duPluginBase& plugin, POINT start, int startValue = 0, UINT repeatMs = 0);
    // Stops the timer and releases the capture if the control holds it. False when no drag ran.
    bool End(duPluginBase& plugin);
    // (Re)starts the repeat alone, without a drag or the capture: a scroll bar's held arrow repeats
    // while the pointer stays on it, and the control stops it when the pointer leaves.
    void StartRepeat(duPluginBase& plugin, UINT repeatMs);
    // Stops only the repeat (the pointer left the part that repeats); a drag goes on.
    void StopRepeat(duPluginBase& plugin);
    // Another plugin took the mouse, or the window dropped it: the drag ends where it is. True when
    // a drag ended here.
    bool CaptureChanged(duPluginBase& plugin, duPlugin* capturing);
    // A control disabled during its drag never hears the release (the window routes no mouse to a
    // disabled control) and would keep the window's mouse captured for good. The library tells the
    // hot control of its disable through OnMouseLeave, which calls this: for a disabled control the
    // drag ends as with End. True when a drag ended here.
    bool EndIfDisabled(duPluginBase& plugin);

private:
    UINT timerId_ = 0;
    bool dragging_ = false;
    bool holdsCapture_ = false;
    bool repeating_ = false;
    POINT start_{};
    int startValue_ = 0;
};

}  // namespace controls
