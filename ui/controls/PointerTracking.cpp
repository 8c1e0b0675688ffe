/*
 * Turns raw mouse events into small pieces of state. One tracker reduces moves, presses and
 * releases to a hot and a pressed part number; the other ties a drag to the mouse capture and a
 * repeat timer. A drag opened by Begin finishes through End or, when the capture goes elsewhere,
 * through CaptureChanged; whichever comes first clears the drag flag, so the ending is reported
 * once. A repeat needs a timer id taken beforehand.
 */
#include "controls/PointerTracking.h"

#include "core/LibraryServices.h"

namespace controls {

// ---- PartTracker

bool PartTracker::SetHot(int part) {
    if (part == hot_) return false;
    hot_ = part;
    return true;
}

bool PartTracker::SetHotDroppingPress(int part) {
    const bool dropped = pressed_ != kNoPart && pressed_ != part;
    if (dropped) pressed_ = kNoPart;
    // SetHot stands first so that it runs even when a press was dropped. With part 2 hot and
    // pressed, moving to 3 leaves 3 hot and nothing pressed, and answers true.
    return SetHot(part) || dropped;
}

bool PartTracker::Press(int part) {
    const bool changed = part != pressed_ || part != hot_;
    pressed_ = part;
    hot_ = part;
    return changed;
}

bool PartTracker::Release(int* released) {
    const int was = pressed_;
    if (released) *released = was;
    pressed_ = kNoPart;
    return was != kNoPart && was == hot_;
}

bool PartTracker::Clear() {
    const bool changed = hot_ != kNoPart || pressed_ != kNoPart;
    hot_ = pressed_ = kNoPart;
    return changed;
}

UINT PartTracker::StateOf(int part, UINT pressedAway) const {
    // Tested first, because `hot_` and `pressed_` hold kNoPart themselves when empty and would
    // match it.
    if (part == kNoPart) return DU_STATE_NORMAL;
    if (part == pressed_) return part == hot_ ? DU_STATE_PRESS : pressedAway;
    return part == hot_ ? DU_STATE_OVER : DU_STATE_NORMAL;
}

// ---- DragTracker

void DragTracker::TakeTimer() {
    timerId_ = TakeTimerId();
}

void DragTracker::Begin(duPluginBase& plugin, POINT start, int startValue, UINT repeatMs) {
    start_ = start;
    startValue_ = startValue;
    dragging_ = true;
    holdsCapture_ = true;
    SetCapture(&plugin);
    StartRepeat(plugin, repeatMs);
}

void DragTracker::StartRepeat(duPluginBase& plugin, UINT repeatMs) {
    // The old timer goes first, so a period of 0 ends with none running.
    StopRepeat(plugin);
    // A control that took no timer id (a drag without a repeat) runs no timer.
    if (repeatMs == 0 || timerId_ == 0) return;
    repeating_ = SetTimer(&plugin, timerId_, repeatMs) != FALSE;
}

void DragTracker::StopRepeat(duPluginBase& plugin) {
    if (!repeating_) return;
    repeating_ = false;
    KillTimer(&plugin, timerId_);
}

bool DragTracker::End(duPluginBase& plugin) {
    if (!dragging_) return false;
    // Cleared first: releasing the capture calls CaptureChanged, which then has nothing to end.
    dragging_ = false;
    StopRepeat(plugin);
    if (holdsCapture_) {
        holdsCapture_ = false;
        ReleaseCapture(&plugin);
    }
    return true;
}

bool DragTracker::EndIfDisabled(duPluginBase& plugin) {
    // An enabled control keeps its drag when the pointer leaves it.
    return dragging_ && plugin.IsDisable() && End(plugin);
}

bool DragTracker::CaptureChanged(duPluginBase& plugin, duPlugin* capturing) {
    if (capturing == &plugin) return false;
    holdsCapture_ = false;
    // A repeat started without a drag keeps running here.
    if (!dragging_) return false;
    dragging_ = false;
    StopRepeat(plugin);
    return true;
}

}  // namespace controls
