/*
 * Implements the clickable controls. Mouse events go to a ButtonController, whose answer on
 * release decides whether a click is reported or a check changes. Push buttons and check boxes
 * share a base: the controller hands their state changes to ChangeStateVisibly, which redraws at
 * once or starts a timer-driven cross-fade that DrawFace paints. The radio and the link paint
 * without a fade. OnCreate binds the skin attributes, and the initialization in OnInit builds on
 * their values. A host may delete a control while handling its notification, so later steps check
 * that the control is still valid.
 */
#include "controls/duButton.h"

#include <shellapi.h>

#include "core/Drawing.h"
#include "core/LibraryServices.h"
#include "core/SkinDocument.h"
#include "core/duResource.h"
#include "core/duStyle.h"

using namespace controls;

namespace {

// Opacity steps of a fade when the skin gives none (or none that would ever finish the fade).
constexpr INT32 kDefaultFadeInSpeed = 40;
constexpr INT32 kDefaultFadeOutSpeed = 30;
// Period of the fade timer.
constexpr UINT kFadeTickMs = 30;

}  // namespace

// ---- duFaceButtonBase

// The rows of `autosize` to `fadeoutspeed`, the first eleven attributes of push buttons and check
// boxes.
#define DU_FACE_ATTRIBUTES(cls)                                                                           \
    DU_ATTRIBUTE(cls, L"autosize", DUPT_BOOL, autoSize_, "IsAutoSize", "SetAutoSize",                     \
                 L"width follows the text: `fixleft` + text width + `fixright`"),                         \
        DU_ATTRIBUTE(cls, L"fixleft", DUPT_INT, fixLeft_, "GetFixLeft", "SetFixLeft",                     \
                     L"width added left of the text with `autosize`"),                                    \
        DU_ATTRIBUTE(cls, L"fixright", DUPT_INT, fixRight_, "GetFixRight", "SetFixRight",                 \
                     L"width added right of the text with `autosize`"),                                   \
        DU_ICON_ATTRIBUTES(cls, icon_),                                                                   \
        DU_ATTRIBUTE(cls, L"fade", DUPT_BOOL, fade_, "IsFade", "SetFade",                                 \
                     L"cross-fade between the old and the new state on mouse enter and leave"),           \
        DU_ATTRIBUTE(cls, L"fadeinspeed", DUPT_INT, fadeInSpeed_, "GetFadeInSpeed", "SetFadeInSpeed",     \
                     L"opacity the incoming state gains per 30 ms step; below 1 means 40"),               \
        DU_ATTRIBUTE(cls, L"fadeoutspeed", DUPT_INT, fadeOutSpeed_, "GetFadeOutSpeed", "SetFadeOutSpeed", \
                     L"opacity the outgoing state loses per step; below 1 means 30")

// Separate from the face rows because the check box lists `checked` between them and the tool tip.
#define DU_TOOLTIP_ATTRIBUTE(cls)                                                    \
    DU_ATTRIBUTE(cls, L"tooltip", DUPT_STRING, toolTip_, "GetToolTip", "SetToolTip", \
                 L"tool tip shown while the mouse is over the control")

// Has to run after the attributes are bound, as it corrects their speeds and measures the text
// with their margins. The speed setters do not repeat this check, which is why OnTimer has its own
// lower limit of 1.
void duFaceButtonBase::InitFace() {
    // A step of 0 (or less) would never finish a fade and keep its timer running for good.
    if (fadeInSpeed_ < 1) fadeInSpeed_ = kDefaultFadeInSpeed;
    if (fadeOutSpeed_ < 1) fadeOutSpeed_ = kDefaultFadeOutSpeed;
    timerId_ = TakeTimerId();
    if (autoSize_) FitWidthToText(GetText());
}

// The width is fitted before the base class stores the text, so the new text is passed along
// instead of being read back with GetText.
void duFaceButtonBase::SetText(LPCWSTR text) {
    if (autoSize_) FitWidthToText(text);
    BaseClass::SetText(text);
}

// Measures in the style of the current state: `fixleft` 8, a text 60 wide and `fixright` 12 make
// the control 80 wide. Null counts as empty text and leaves just the two margins. Without a style
// group there is nothing to measure with, and the width stays.
void duFaceButtonBase::FitWidthToText(LPCWSTR text) {
    duStyleGroup* group = StyleGroupOf(this);
    if (!group) return;
    SIZE size{};
    group->MeasureText(GetState(), text ? text : L"", &size);
    SetPosWidth(fixLeft_ + size.cx + fixRight_);
    Relayout(this);
}

void duFaceButtonBase::ChangeStateVisibly(UINT from, UINT to) {
    if (fade_)
        StartFade(from, to);
    else
        Redraw(this, TRUE);
}

// Sets the fade up without painting; its first step shows with the first tick. The outgoing state
// starts at the control's own alpha, the incoming one at 0. A fade already running is replaced,
// and killing its timer gives the new one a full first period.
void duFaceButtonBase::StartFade(UINT from, UINT to) {
    fadeInState_ = to;
    fadeOutState_ = from;
    fading_ = 1;
    fadeInAlpha_ = 0;
    fadeOutAlpha_ = GetAlpha();
    controls::KillTimer(this, timerId_);
    controls::SetTimer(this, timerId_, kFadeTickMs);
}

void duFaceButtonBase::OnTimer(UINT timerId) {
    // A tick that arrives after OnRedraw ended the fade, or after `fade` was switched off, only
    // removes its timer.
    if (!fade_ || !fading_) {
        controls::KillTimer(this, timerId);
        return;
    }
    if (timerId != timerId_) return;
    // Both values are clamped to the exact ends tested below. With steps of 40 and 30 and a
    // control alpha of 255, the incoming state is full on the 7th tick (240 + 40 becomes 255) and
    // the outgoing one gone on the 9th (15 - 30 becomes 0), so the fade takes about 270 ms.
    fadeInAlpha_ += fadeInSpeed_ > 0 ? fadeInSpeed_ : 1;
    if (fadeInAlpha_ > 254) fadeInAlpha_ = 255;
    fadeOutAlpha_ -= fadeOutSpeed_ > 0 ? fadeOutSpeed_ : 1;
    if (fadeOutAlpha_ < 1) fadeOutAlpha_ = 0;
    // Without the reset flag: OnRedraw would end the fade.
    Redraw(this, FALSE);
    if (!IsValidPlugin(this)) return;
    if (fadeInAlpha_ == 255 && fadeOutAlpha_ == 0) {
        controls::KillTimer(this, timerId_);
        fading_ = 0;
    }
}

// From here on DrawFace paints the current state at the control's alpha instead of the two fading
// ones.
void duFaceButtonBase::OnRedraw() {
    fading_ = 0;
    controls::KillTimer(this, timerId_);
}

duImage* duFaceButtonBase::DrawFace(HDC hdc, bool gray) {
    const RECT local = LocalRect(this);
    const UINT state = GetState();
    if (duStyleGroup* group = StyleGroupOf(this)) {
        // Gray painting takes precedence over a fade. The two fading passes leave out the text,
        // which is then drawn once at the control's own alpha, so it does not dim while the states
        // cross.
        if (fading_ && !gray) {
            group->DrawNoText(hdc, &local, fadeOutState_, GetText(), fadeOutAlpha_);
            group->DrawNoText(hdc, &local, fadeInState_, GetText(), fadeInAlpha_);
            group->DrawTextOnly(hdc, &local, fadeInState_, GetText(), GetAlpha());
        } else if (gray) {
            group->DrawGray(hdc, &local, state, GetText(), GetAlpha());
        } else {
            group->Draw(hdc, &local, state, GetText(), GetAlpha());
        }
    }
    duImage* icon = icon_.Image(this);
    if (icon) DrawPicture(hdc, icon, icon_.IconRectIn(local), GetAlpha(), gray);
    return icon;
}

// ---- duButton

AttributeList duButton::Attributes() {
    static const AttributeDef rows[] = {
        DU_FACE_ATTRIBUTES(duButton),
        DU_TOOLTIP_ATTRIBUTE(duButton),
        DU_GROUP_ATTRIBUTE(duButton, badge_, L"status_icon", DUPT_IMAGE, icon, "GetStatusIcon", "SetStatusIcon",
                           L"second picture (a badge), drawn after the icon"),
        DU_GROUP_ATTRIBUTE(duButton, badge_, L"status_iconx", DUPT_INT, x, "GetStatusIconX", "SetStatusIconX",
                           L"left edge of the badge; -1 puts it against the right edge"),
        DU_GROUP_ATTRIBUTE(duButton, badge_, L"status_icony", DUPT_INT, y, "GetStatusIconY", "SetStatusIconY",
                           L"top edge of the badge; -1 puts it against the bottom edge"),
        DU_GROUP_ATTRIBUTE(duButton, badge_, L"status_iconwidth", DUPT_INT, width, "GetStatusIconWidth",
                           "SetStatusIconWidth", L"drawn width of the badge"),
        DU_GROUP_ATTRIBUTE(duButton, badge_, L"status_iconheight", DUPT_INT, height, "GetStatusIconHeight",
                           "SetStatusIconHeight", L"drawn height of the badge"),
        DU_ATTRIBUTE(duButton, L"graydisable", DUPT_BOOL, grayDisable_, "IsGrayDisable", "SetGrayDisable",
                     L"in the disable state, draw the style, icon and badge in grey"),
    };
    return rows;
}

void duButton::OnCreate() {
    BindAttributes(Attributes());
}

void duButton::OnInit() {
    InitFace();
}

void duButton::OnMouseIn(POINT) {
    Controller().OnMouseIn(toolTip_);
}

void duButton::OnMouseLeave(POINT) {
    Controller().OnMouseLeave(true);
}

void duButton::OnMouseLDown(POINT) {
    Controller().OnMouseLDown();
}

void duButton::OnMouseLUp(POINT) {
    // The notification stays last, because the host may delete the button while handling it.
    if (Controller().OnMouseLUpClicks()) controls::Notify(this, DUM_BTNCLICK);
}

void duButton::OnMouseDbClick(POINT) {
    controls::Notify(this, DUM_BTNDBCLICK);
}

void duButton::DrawObject(HDC hdc) {
    const bool gray = grayDisable_ && GetState() == DU_STATE_DISABLE;
    // The badge is only looked up when the icon exists.
    if (!DrawFace(hdc, gray)) return;
    duImage* badge = badge_.Image(this);
    if (!badge) return;
    DrawPicture(hdc, badge, badge_.BadgeRectIn(LocalRect(this)), GetAlpha(), gray);
}

// ---- duCheckBox

AttributeList duCheckBox::Attributes() {
    static const AttributeDef rows[] = {
        DU_FACE_ATTRIBUTES(duCheckBox),
        DU_ATTRIBUTE(duCheckBox, L"checked", DUPT_BOOL, checked_, "IsChecked", "SetChecked", L"initial check state"),
        DU_TOOLTIP_ATTRIBUTE(duCheckBox),
    };
    return rows;
}

void duCheckBox::OnCreate() {
    BindAttributes(Attributes());
}

void duCheckBox::OnInit() {
    InitFace();
    SetState(checked_ ? DU_STATE_CHECKED : DU_STATE_NORMAL);
}

void duCheckBox::SetChecked(BOOL checked) {
    checked_ = checked ? 1 : 0;
    SetState(checked ? DU_STATE_CHECKED : DU_STATE_NORMAL);
}

void duCheckBox::OnMouseIn(POINT) {
    Controller().OnMouseIn(toolTip_);
}

void duCheckBox::OnMouseLeave(POINT) {
    Controller().OnMouseLeave(true);
}

void duCheckBox::OnMouseLDown(POINT) {
    Controller().OnMouseLDown();
}

void duCheckBox::OnMouseLUp(POINT) {
    using Toggle = ButtonController::Toggle;
    const Toggle toggle = Controller().OnMouseLUpToggles();
    // Any release other than a click keeps the check; the box shows plain checked or normal.
    const bool checked = toggle == Toggle::kNone ? IsCheckedState(GetState()) : toggle == Toggle::kCheck;
    // The old state has to be read before this call overwrites it. The host then hears 1 or 0 with
    // the flag already updated, and the repaint comes last, so a change the host makes in its
    // handler shows too.
    SetChecked(checked);
    if (toggle != Toggle::kNone) {
        controls::Notify(this, DUM_CKCLICK, checked ? 1 : 0);
        if (!IsValidPlugin(this)) return;  // the host deleted the box while handling the click
    }
    Redraw(this, TRUE);
}

void duCheckBox::DrawObject(HDC hdc) {
    DrawFace(hdc, false);
}

// ---- duRadio

AttributeList duRadio::Attributes() {
    static const AttributeDef rows[] = {
        DU_ICON_ATTRIBUTES(duRadio, icon_),
        DU_ATTRIBUTE(duRadio, L"groupid", DUPT_INT, groupId_, "GetGroupId", nullptr, L"radio group among the siblings"),
        DU_ATTRIBUTE(duRadio, L"checked", DUPT_BOOL, checked_, nullptr, nullptr, L"checked at creation"),
        DU_TOOLTIP_ATTRIBUTE(duRadio),
    };
    return rows;
}

void duRadio::OnCreate() {
    BindAttributes(Attributes());
}

void duRadio::OnInit() {
    // A radio without `checked` leaves the group alone, so it does not clear a choice made by
    // another. If two of a group have it, the one initialized later wins.
    if (checked_) SetChecked(TRUE);
}

// The loop covers this radio too, so it gets its final state only afterwards. The `checked_` field
// matters just at creation; from then on the state itself tells whether the radio is checked.
void duRadio::SetChecked(BOOL checked) {
    duPlugin* parent = GetParent();
    if (!parent) return;
    for (duPlugin* sibling = parent->GetFirstChild(); sibling; sibling = sibling->GetNextSibling()) {
        // Element types compare ignoring case, as the factory reads them.
        if (!EqualsIgnoringCase(sibling->GetType(), L"radio")) continue;
        // The type name is the only ground for this cast, so an element of type "radio" has to be
        // a duRadio.
        auto* radio = static_cast<duRadio*>(sibling);
        if (radio->GetGroupId() != groupId_) continue;
        // Read before it is overwritten, since it decides about the repaint: with three radios and
        // the second checked, only the second is redrawn here.
        const UINT state = radio->GetState();
        radio->SetState(DU_STATE_NORMAL);
        if (IsCheckedState(state)) Redraw(radio, TRUE);
    }
    SetState(checked ? DU_STATE_CHECKED : DU_STATE_NORMAL);
}

void duRadio::OnMouseIn(POINT) {
    controller_.OnMouseIn(toolTip_);
}

void duRadio::OnMouseLeave(POINT) {
    controller_.OnMouseLeave(true);
}

void duRadio::OnMouseLDown(POINT) {
    controller_.OnMouseLDown();
}

void duRadio::OnMouseLUp(POINT) {
    // Only an unchecked, pressed radio becomes checked; a release on a checked one changes nothing.
    if (controller_.OnMouseLUpToggles() != ButtonController::Toggle::kCheck) return;
    // SetChecked does not repaint a radio that was unchecked before, hence the redraw that
    // follows.
    SetChecked(TRUE);
    Redraw(this, TRUE);
    // The host hears of the click once the group shows its new state.
    if (IsValidPlugin(this)) controls::Notify(this, DUM_RADIOCLICK, 1);
}

void duRadio::DrawObject(HDC hdc) {
    const RECT local = LocalRect(this);
    if (duStyleGroup* group = StyleGroupOf(this)) group->Draw(hdc, &local, GetState(), GetText(), GetAlpha());
    if (duImage* icon = icon_.Image(this)) DrawPicture(hdc, icon, icon_.IconRectIn(local), GetAlpha());
}

// ---- duLink

AttributeList duLink::Attributes() {
    static const AttributeDef rows[] = {
        DU_ATTRIBUTE(duLink, L"url", DUPT_STRING, url_, "GetUrl", "SetUrl",
                     L"target opened with the shell's \"open\" verb on a click (at most 1023 characters)"),
    };
    return rows;
}

void duLink::OnCreate() {
    BindAttributes(Attributes());
}

void duLink::SetUrl(LPCWSTR url) {
    // Null is held back here because CopyText would clear the field for it.
    if (url) CopyText(url_, kUrlChars, url);
}

void duLink::Open() {
    // An empty target names nothing to open; the shell would guess one.
    if (!url_[0]) return;
    ShellExecuteW(nullptr, L"open", url_, nullptr, nullptr, SW_SHOWNORMAL);
}

void duLink::OnMouseIn(POINT) {
    controller_.OnMouseIn(nullptr);
}

void duLink::OnMouseLeave(POINT) {
    controller_.OnMouseLeave(false);
}

void duLink::OnMouseLDown(POINT) {
    controller_.OnMouseLDown();
}

void duLink::OnMouseLUp(POINT) {
    if (!controller_.OnMouseLUpClicks()) return;
    // The target is opened before the host is told, so the link's members are not needed once the
    // host may have deleted it.
    Open();
    controls::Notify(this, DUM_LKCLICK);
}

void duLink::DrawObject(HDC hdc) {
    DrawPluginDefault(this, hdc);
}
