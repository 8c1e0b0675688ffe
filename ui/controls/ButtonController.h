// Hover, press and release of a clickable control, kept in one place.
#pragma once

#include "controls/ControlSupport.h"

// The mouse states of a clickable control (push button, check box, radio, link, tab). The control
// forwards its mouse events here; the controller sets the draw state, keeping the checked variants
// while the control is checked, shows and hides the control's tool tip, and paints each change
// through the control's hook (an immediate redraw unless the control fades). A release answers what
// it means: a click, or for a control that toggles, which way the checked state flips.
class ButtonController {
public:
    // How the control shows a change from one state to the next.
    using ShowChange = void (*)(duPluginBase& control, UINT from, UINT to);
    // What a release means to a control that toggles: nothing, or the checked state flipping on
    // (from a press) or off (from a checked press).
    enum class Toggle { kNone, kCheck, kUncheck };

    explicit ButtonController(duPluginBase& control, ShowChange show = nullptr)
        : control_(control), show_(show ? show : &RedrawNow) {}
    ButtonController(const ButtonController&) = delete;
    ButtonController& operator=(const ButtonController&) = delete;

    // Mouse in: the tool tip when `toolTip` has text, then over (or checked-over), shown as a change
    // from normal (or checked).
    void OnMouseIn(LPCWSTR toolTip);
    // Mouse out: the tool tip hidden when asked, then normal (or checked), shown as a change from
    // the state the control had.
    void OnMouseLeave(bool hideToolTip);
    // Left button down: press (or checked-press), redrawn at once.
    void OnMouseLDown();
    // Left button up for a control that clicks: over, redrawn at once. True when the release ends a
    // press on the control and the control is still alive after the redraw: a click.
    bool OnMouseLUpClicks();
    // Left button up for a control that toggles (check box, radio, tab): a release that ends a press
    // flips the checked state, any other release answers kNone. The state is left as it is: the
    // control decides what it shows, and may refuse the flip (a selected tab stays selected, a host
    // may refuse a tab).
    Toggle OnMouseLUpToggles() const;

    // A press state, checked or not: the release that follows it is a click.
    static bool IsPressState(UINT state) { return state == DU_STATE_PRESS || state == DU_STATE_CHECKEDPRESS; }

private:
    static void RedrawNow(duPluginBase& control, UINT from, UINT to);

    duPluginBase& control_;
    ShowChange show_;
};
