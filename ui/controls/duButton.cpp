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

void duFaceButtonBase::BindFaceAttributes() {
    BindAttribute(DUPT_BOOL, L"autosize", &autoSize_);
    BindAttribute(DUPT_INT, L"fixleft", &fixLeft_);
    BindAttribute(DUPT_INT, L"fixright", &fixRight_);
    BindAttribute(DUPT_IMAGE, L"icon", icon_, kTextFieldChars);
    BindAttribute(DUPT_INT, L"iconx", &iconX_);
    BindAttribute(DUPT_INT, L"icony", &iconY_);
    BindAttribute(DUPT_INT, L"iconwidth", &iconWidth_);
    BindAttribute(DUPT_INT, L"iconheight", &iconHeight_);
    BindAttribute(DUPT_BOOL, L"fade", &fade_);
    BindAttribute(DUPT_INT, L"fadeinspeed", &fadeInSpeed_);
    BindAttribute(DUPT_INT, L"fadeoutspeed", &fadeOutSpeed_);
}

void duFaceButtonBase::InitFace() {
    // A step of 0 (or less) would never finish a fade and keep its timer running for good.
    if (fadeInSpeed_ < 1) fadeInSpeed_ = kDefaultFadeInSpeed;
    if (fadeOutSpeed_ < 1) fadeOutSpeed_ = kDefaultFadeOutSpeed;
    timerId_ = TakeTimerId();
    if (autoSize_) FitWidthToText(GetText());
}

void duFaceButtonBase::SetText(LPCWSTR text) {
    if (autoSize_) FitWidthToText(text);
    BaseClass::SetText(text);
}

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
    if (!fade_ || !fading_) {
        controls::KillTimer(this, timerId);
        return;
    }
    if (timerId != timerId_) return;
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

void duFaceButtonBase::OnRedraw() {
    fading_ = 0;
    controls::KillTimer(this, timerId_);
}

RECT duFaceButtonBase::IconRectangle() {
    return IconRect(iconX_, iconY_, iconWidth_, iconHeight_, LocalRect(this));
}

duImage* duFaceButtonBase::DrawFace(HDC hdc, bool gray) {
    const RECT local = LocalRect(this);
    const UINT state = GetState();
    if (duStyleGroup* group = StyleGroupOf(this)) {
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
    duImage* icon = ImageOf(this, icon_);
    if (icon) DrawPicture(hdc, icon, IconRectangle(), GetAlpha(), gray);
    return icon;
}

// ---- duButton

void duButton::OnCreate() {
    BindFaceAttributes();
    BindAttribute(DUPT_STRING, L"tooltip", toolTip_, kTextFieldChars);
    BindAttribute(DUPT_IMAGE, L"status_icon", statusIcon_, kTextFieldChars);
    BindAttribute(DUPT_INT, L"status_iconx", &statusIconX_);
    BindAttribute(DUPT_INT, L"status_icony", &statusIconY_);
    BindAttribute(DUPT_INT, L"status_iconwidth", &statusIconWidth_);
    BindAttribute(DUPT_INT, L"status_iconheight", &statusIconHeight_);
    BindAttribute(DUPT_BOOL, L"graydisable", &grayDisable_);
}

void duButton::OnInit() {
    InitFace();
}

void duButton::OnMouseIn(POINT) {
    if (toolTip_[0]) ShowToolTip(this, toolTip_);
    SetState(DU_STATE_OVER);
    ChangeStateVisibly(DU_STATE_NORMAL, DU_STATE_OVER);
}

void duButton::OnMouseLeave(POINT) {
    HideToolTip(this);
    const UINT previous = GetState();
    SetState(DU_STATE_NORMAL);
    ChangeStateVisibly(previous, DU_STATE_NORMAL);
}

void duButton::OnMouseLDown(POINT) {
    SetState(DU_STATE_PRESS);
    Redraw(this, TRUE);
}

void duButton::OnMouseLUp(POINT) {
    const UINT previous = GetState();
    SetState(DU_STATE_OVER);
    Redraw(this, TRUE);
    if (previous == DU_STATE_PRESS && IsValidPlugin(this)) controls::Notify(this, DUM_BTNCLICK);
}

void duButton::OnMouseDbClick(POINT) {
    controls::Notify(this, DUM_BTNDBCLICK);
}

void duButton::DrawObject(HDC hdc) {
    const bool gray = grayDisable_ && GetState() == DU_STATE_DISABLE;
    // The badge is only looked up when the icon exists.
    if (!DrawFace(hdc, gray)) return;
    duImage* badge = ImageOf(this, statusIcon_);
    if (!badge) return;
    DrawPicture(hdc, badge, BadgeRect(statusIconX_, statusIconY_, statusIconWidth_, statusIconHeight_, LocalRect(this)),
                GetAlpha(), gray);
}

// ---- duCheckBox

void duCheckBox::OnCreate() {
    BindFaceAttributes();
    BindAttribute(DUPT_BOOL, L"checked", &checked_);
    BindAttribute(DUPT_STRING, L"tooltip", toolTip_, kTextFieldChars);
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
    if (toolTip_[0]) ShowToolTip(this, toolTip_);
    if (IsCheckedState(GetState())) {
        SetState(DU_STATE_CHECKEDOVER);
        ChangeStateVisibly(DU_STATE_CHECKED, DU_STATE_CHECKEDOVER);
    } else {
        SetState(DU_STATE_OVER);
        ChangeStateVisibly(DU_STATE_NORMAL, DU_STATE_OVER);
    }
}

void duCheckBox::OnMouseLeave(POINT) {
    HideToolTip(this);
    const UINT previous = GetState();
    const UINT next = IsCheckedState(previous) ? DU_STATE_CHECKED : DU_STATE_NORMAL;
    SetState(next);
    ChangeStateVisibly(previous, next);
}

void duCheckBox::OnMouseLDown(POINT) {
    SetState(IsCheckedState(GetState()) ? DU_STATE_CHECKEDPRESS : DU_STATE_PRESS);
    Redraw(this, TRUE);
}

void duCheckBox::OnMouseLUp(POINT) {
    const UINT previous = GetState();
    const bool clicked = previous == DU_STATE_PRESS || previous == DU_STATE_CHECKEDPRESS;
    // A click from press checks, from checked-press unchecks; any other release keeps the check.
    const bool checked = previous == DU_STATE_PRESS || (!clicked && IsCheckedState(previous));
    SetChecked(checked);
    if (clicked) {
        controls::Notify(this, DUM_CKCLICK, checked ? 1 : 0);
        if (!IsValidPlugin(this)) return;  // the host deleted the box while handling the click
    }
    Redraw(this, TRUE);
}

void duCheckBox::DrawObject(HDC hdc) {
    DrawFace(hdc, false);
}

// ---- duRadio

void duRadio::OnCreate() {
    BindAttribute(DUPT_IMAGE, L"icon", icon_, kTextFieldChars);
    BindAttribute(DUPT_INT, L"iconx", &iconX_);
    BindAttribute(DUPT_INT, L"icony", &iconY_);
    BindAttribute(DUPT_INT, L"iconwidth", &iconWidth_);
    BindAttribute(DUPT_INT, L"iconheight", &iconHeight_);
    BindAttribute(DUPT_INT, L"groupid", &groupId_);
    BindAttribute(DUPT_BOOL, L"checked", &checked_);
    BindAttribute(DUPT_STRING, L"tooltip", toolTip_, kTextFieldChars);
}

void duRadio::OnInit() {
    if (checked_) SetChecked(TRUE);
}

void duRadio::SetChecked(BOOL checked) {
    duPlugin* parent = GetParent();
    if (!parent) return;
    for (duPlugin* sibling = parent->GetFirstChild(); sibling; sibling = sibling->GetNextSibling()) {
        // Element types compare ignoring case, as the factory reads them.
        if (!EqualsIgnoringCase(sibling->GetType(), L"radio")) continue;
        auto* radio = static_cast<duRadio*>(sibling);
        if (radio->GetGroupId() != groupId_) continue;
        const UINT state = radio->GetState();
        radio->SetState(DU_STATE_NORMAL);
        if (IsCheckedState(state)) Redraw(radio, TRUE);
    }
    SetState(checked ? DU_STATE_CHECKED : DU_STATE_NORMAL);
}

void duRadio::OnMouseIn(POINT) {
    if (toolTip_[0]) ShowToolTip(this, toolTip_);
    SetState(IsCheckedState(GetState()) ? DU_STATE_CHECKEDOVER : DU_STATE_OVER);
    Redraw(this, TRUE);
}

void duRadio::OnMouseLeave(POINT) {
    HideToolTip(this);
    SetState(IsCheckedState(GetState()) ? DU_STATE_CHECKED : DU_STATE_NORMAL);
    Redraw(this, TRUE);
}

void duRadio::OnMouseLDown(POINT) {
    SetState(IsCheckedState(GetState()) ? DU_STATE_CHECKEDPRESS : DU_STATE_PRESS);
    Redraw(this, TRUE);
}

void duRadio::OnMouseLUp(POINT) {
    // Only an unchecked, pressed radio becomes checked; a release on a checked one changes nothing.
    if (GetState() != DU_STATE_PRESS) return;
    SetChecked(TRUE);
    Redraw(this, TRUE);
    // The host hears of the click once the group shows its new state.
    if (IsValidPlugin(this)) controls::Notify(this, DUM_RADIOCLICK, 1);
}

void duRadio::DrawObject(HDC hdc) {
    const RECT local = LocalRect(this);
    if (duStyleGroup* group = StyleGroupOf(this)) group->Draw(hdc, &local, GetState(), GetText(), GetAlpha());
    if (duImage* icon = ImageOf(this, icon_))
        DrawPicture(hdc, icon, IconRect(iconX_, iconY_, iconWidth_, iconHeight_, local), GetAlpha());
}

// ---- duLink

void duLink::OnCreate() {
    BindAttribute(DUPT_STRING, L"url", url_, kUrlChars);
}

void duLink::SetUrl(LPCWSTR url) {
    if (url) CopyText(url_, kUrlChars, url);
}

void duLink::Open() {
    // An empty target names nothing to open; the shell would guess one.
    if (!url_[0]) return;
    ShellExecuteW(nullptr, L"open", url_, nullptr, nullptr, SW_SHOWNORMAL);
}

void duLink::OnMouseIn(POINT) {
    SetState(DU_STATE_OVER);
    Redraw(this, TRUE);
}

void duLink::OnMouseLeave(POINT) {
    SetState(DU_STATE_NORMAL);
    Redraw(this, TRUE);
}

void duLink::OnMouseLDown(POINT) {
    SetState(DU_STATE_PRESS);
    Redraw(this, TRUE);
}

void duLink::OnMouseLUp(POINT) {
    const UINT previous = GetState();
    SetState(DU_STATE_OVER);
    Redraw(this, TRUE);
    if (previous != DU_STATE_PRESS || !IsValidPlugin(this)) return;
    Open();
    controls::Notify(this, DUM_LKCLICK);
}

void duLink::DrawObject(HDC hdc) {
    DrawPluginDefault(this, hdc);
}
