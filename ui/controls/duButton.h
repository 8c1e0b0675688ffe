// Clickable controls: the push button, the check box, the radio button and the hyperlink.
//
// Each class declares its own virtual operations in the order hosts call them through the vtable
// (right after duPlugin's); the shared parts are plain members, so they add no slots.
#pragma once

#include "controls/ButtonController.h"
#include "controls/IconAttributes.h"
#include "core/AttributeTable.h"

// The part that push buttons and check boxes share: automatic width, an icon drawn over the style,
// a tool tip, and the cross-fade between two states on mouse enter and leave.
class duFaceButtonBase : public duPluginBase {
public:
    using BaseClass = duPluginBase;

    // With `autosize` the width follows the new text.
    void SetText(LPCWSTR text) override;
    // A tick of the fade timer: one fade step, or stops a timer that has no fade to run.
    void OnTimer(UINT timerId) override;
    // Every immediate redraw ends a running fade.
    void OnRedraw() override;

    // The fade's progress, for painting and tests.
    bool IsFading() const { return fading_ != 0; }
    UINT FadeInState() const { return fadeInState_; }
    UINT FadeOutState() const { return fadeOutState_; }
    int FadeInAlpha() const { return fadeInAlpha_; }
    int FadeOutAlpha() const { return fadeOutAlpha_; }
    UINT TimerId() const { return timerId_; }

protected:
    duFaceButtonBase() = default;
    ~duFaceButtonBase() = default;

    // Creation: speed defaults, the timer id, the width for `autosize`.
    void InitFace();
    // Moves from `from` to the current state: a fade with `fade`, else an immediate redraw.
    void ChangeStateVisibly(UINT from, UINT to);
    // The mouse states, shown through ChangeStateVisibly.
    ButtonController& Controller() { return controller_; }
    // Paints the style (fading or not, gray when `gray`), then the icon. Returns the icon's image.
    duImage* DrawFace(HDC hdc, bool gray);

    // The attributes `autosize` to `tooltip`, in the order of the accessors below.
    INT32 autoSize_ = 0;
    INT32 fixLeft_ = 0;
    INT32 fixRight_ = 0;
    IconAttributes icon_;
    INT32 fade_ = 0;
    INT32 fadeInSpeed_ = 40;
    INT32 fadeOutSpeed_ = 30;
    wchar_t toolTip_[kTextFieldChars] = {};

private:
    void StartFade(UINT from, UINT to);
    void FitWidthToText(LPCWSTR text);

    ButtonController controller_{*this, [](duPluginBase& control, UINT from, UINT to) {
                                     static_cast<duFaceButtonBase&>(control).ChangeStateVisibly(from, to);
                                 }};
    INT32 fading_ = 0;
    UINT timerId_ = 0;
    UINT fadeInState_ = DU_STATE_NORMAL;
    UINT fadeOutState_ = DU_STATE_NORMAL;
    INT32 fadeInAlpha_ = 0;
    INT32 fadeOutAlpha_ = 0;
};

// The twelve accessor pairs that push buttons and check boxes share, `autosize` to `tooltip`
// (text setters copy at most 127 characters; null clears the field).
// clang-format off
#define DU_FACE_ACCESSORS                                                                         \
    virtual BOOL IsAutoSize() { return autoSize_; }                                               \
    virtual void SetAutoSize(BOOL value) { autoSize_ = value; }                                   \
    virtual int GetFixLeft() { return fixLeft_; }                                                 \
    virtual void SetFixLeft(int value) { fixLeft_ = value; }                                      \
    virtual int GetFixRight() { return fixRight_; }                                               \
    virtual void SetFixRight(int value) { fixRight_ = value; }                                    \
    DU_ICON_ACCESSORS(icon_)                                                                      \
    virtual BOOL IsFade() { return fade_; }                                                       \
    virtual void SetFade(BOOL value) { fade_ = value; }                                           \
    virtual int GetFadeInSpeed() { return fadeInSpeed_; }                                         \
    virtual void SetFadeInSpeed(int value) { fadeInSpeed_ = value; }                              \
    virtual int GetFadeOutSpeed() { return fadeOutSpeed_; }                                       \
    virtual void SetFadeOutSpeed(int value) { fadeOutSpeed_ = value; }                            \
    virtual LPCWSTR GetToolTip() { return toolTip_; }                                             \
    virtual void SetToolTip(LPCWSTR text) { controls::CopyText(toolTip_, kTextFieldChars, text); }
// clang-format on

// The push button (element "button"): reports clicks and double clicks.
class duButton : public duFaceButtonBase {
    DU_DECLARE_CLASS(duButton)

public:
    using BaseClass = duFaceButtonBase;

    duButton() = default;

    void OnMouseIn(POINT pt) override;
    void OnMouseLeave(POINT pt) override;
    void OnMouseLDown(POINT pt) override;
    // A release after a press on the button is a click (DUM_BTNCLICK).
    void OnMouseLUp(POINT pt) override;
    void OnMouseDbClick(POINT pt) override;
    void OnCreate() override;
    void OnInit() override;
    void DrawObject(HDC hdc) override;

    DU_FACE_ACCESSORS
    virtual int GetStatusIconX() { return badge_.x; }
    virtual void SetStatusIconX(int value) { badge_.x = value; }
    virtual int GetStatusIconY() { return badge_.y; }
    virtual void SetStatusIconY(int value) { badge_.y = value; }
    virtual int GetStatusIconWidth() { return badge_.width; }
    virtual void SetStatusIconWidth(int value) { badge_.width = value; }
    virtual int GetStatusIconHeight() { return badge_.height; }
    virtual void SetStatusIconHeight(int value) { badge_.height = value; }
    virtual LPCWSTR GetStatusIcon() { return badge_.icon; }
    virtual void SetStatusIcon(LPCWSTR name) { controls::CopyText(badge_.icon, kTextFieldChars, name); }
    virtual BOOL IsGrayDisable() { return grayDisable_; }
    virtual void SetGrayDisable(BOOL value) { grayDisable_ = value; }

    static AttributeList Attributes();

protected:
    ~duButton() = default;

private:
    IconAttributes badge_;
    INT32 grayDisable_ = 0;
};

// The check box (element "checkbox"): a click toggles its checked state (DUM_CKCLICK).
class duCheckBox : public duFaceButtonBase {
    DU_DECLARE_CLASS(duCheckBox)

public:
    using BaseClass = duFaceButtonBase;

    duCheckBox() = default;

    void OnMouseIn(POINT pt) override;
    void OnMouseLeave(POINT pt) override;
    void OnMouseLDown(POINT pt) override;
    void OnMouseLUp(POINT pt) override;
    void OnCreate() override;
    void OnInit() override;
    void DrawObject(HDC hdc) override;

    virtual BOOL IsChecked() { return checked_; }
    // Stores the flag and sets the state to checked or normal; no redraw, no notification.
    virtual void SetChecked(BOOL checked);
    DU_FACE_ACCESSORS

    static AttributeList Attributes();

protected:
    ~duCheckBox() = default;

private:
    INT32 checked_ = 0;
};

// The radio button (element "radio"): checking one unchecks the radios of its group among its
// siblings (DUM_RADIOCLICK).
class duRadio : public duPluginBase {
    DU_DECLARE_CLASS(duRadio)

public:
    using BaseClass = duPluginBase;

    duRadio() = default;

    void OnMouseIn(POINT pt) override;
    void OnMouseLeave(POINT pt) override;
    void OnMouseLDown(POINT pt) override;
    void OnMouseLUp(POINT pt) override;
    void OnCreate() override;
    void OnInit() override;
    void DrawObject(HDC hdc) override;

    virtual BOOL IsChecked() { return controls::IsCheckedState(GetState()) ? TRUE : FALSE; }
    // Unchecks every radio of the group among the siblings (redrawing those that were checked), then
    // checks this one when `checked` is non-zero. Does nothing for a radio without a parent.
    virtual void SetChecked(BOOL checked);
    virtual int GetGroupId() { return groupId_; }
    DU_ICON_ACCESSORS(icon_)
    virtual LPCWSTR GetToolTip() { return toolTip_; }
    virtual void SetToolTip(LPCWSTR text) { controls::CopyText(toolTip_, kTextFieldChars, text); }

    static AttributeList Attributes();

protected:
    ~duRadio() = default;

private:
    ButtonController controller_{*this};
    IconAttributes icon_;
    INT32 groupId_ = 0;
    INT32 checked_ = 0;
    wchar_t toolTip_[kTextFieldChars] = {};
};

// The hyperlink (element "link"): a click opens its `url` through the shell (DUM_LKCLICK).
class duLink : public duPluginBase {
    DU_DECLARE_CLASS(duLink)

public:
    using BaseClass = duPluginBase;

    // The link's target holds at most 1023 characters.
    static constexpr size_t kUrlChars = 1024;

    duLink() = default;

    void OnMouseIn(POINT pt) override;
    void OnMouseLeave(POINT pt) override;
    void OnMouseLDown(POINT pt) override;
    void OnMouseLUp(POINT pt) override;
    void OnCreate() override;
    void OnInit() override {}
    void DrawObject(HDC hdc) override;

    virtual LPCWSTR GetUrl() { return url_; }
    // Copies at most 1023 characters; null leaves the target as it is.
    virtual void SetUrl(LPCWSTR url);
    // Asks the shell to open the target (verb "open", normal window); nothing for an empty target.
    virtual void Open();

    static AttributeList Attributes();

protected:
    ~duLink() = default;

private:
    ButtonController controller_{*this};
    wchar_t url_[kUrlChars] = {};
};
