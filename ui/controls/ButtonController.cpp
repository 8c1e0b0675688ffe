/*
 * Turns mouse events into draw states of one control. Each handler that changes the state sets it
 * first and paints afterwards, so the paint code finds the new state in place. Hover changes go
 * through the show_ hook, while a press and a click's release redraw at once. OnMouseLUpToggles
 * only reads the state, so a control must ask it before changing that state itself.
 */
#include "controls/ButtonController.h"

#include "core/LibraryServices.h"

using namespace controls;

void ButtonController::RedrawNow(duPluginBase& control, UINT, UINT) {
    Redraw(&control, TRUE);
}

void ButtonController::OnMouseIn(LPCWSTR toolTip) {
    if (toolTip && *toolTip) ShowToolTip(&control_, toolTip);
    const bool checked = IsCheckedState(control_.GetState());
    control_.SetState(checked ? DU_STATE_CHECKEDOVER : DU_STATE_OVER);
    show_(control_, checked ? DU_STATE_CHECKED : DU_STATE_NORMAL, control_.GetState());
}

void ButtonController::OnMouseLeave(bool hideToolTip) {
    if (hideToolTip) HideToolTip(&control_);
    const UINT previous = control_.GetState();
    control_.SetState(IsCheckedState(previous) ? DU_STATE_CHECKED : DU_STATE_NORMAL);
    show_(control_, previous, control_.GetState());
}

void ButtonController::OnMouseLDown() {
    control_.SetState(IsCheckedState(control_.GetState()) ? DU_STATE_CHECKEDPRESS : DU_STATE_PRESS);
    Redraw(&control_, TRUE);
}

bool ButtonController::OnMouseLUpClicks() {
    // Read before the state becomes over, which would wipe out the press that tells a click from a
    // stray release.
    const UINT previous = control_.GetState();
    control_.SetState(DU_STATE_OVER);
    Redraw(&control_, TRUE);
    // The redraw runs the control's and the host's code: the control may be gone.
    return previous == DU_STATE_PRESS && IsValidPlugin(&control_);
}

ButtonController::Toggle ButtonController::OnMouseLUpToggles() const {
    switch (control_.GetState()) {
        case DU_STATE_PRESS:
            return Toggle::kCheck;
        case DU_STATE_CHECKEDPRESS:
            return Toggle::kUncheck;
        default:
            return Toggle::kNone;
    }
}
