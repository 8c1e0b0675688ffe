// Clickable controls: the push button, the check box, the radio button and the hyperlink.
#pragma once

#include <string>

#include "controls/ControlSupport.h"

// The part that push buttons and check boxes share: automatic width, an icon drawn over the style,
// a tool tip, and the cross-fade between two states on mouse enter and leave.
class duFaceButtonBase : public duPluginBase {
public:
    typedef duPluginBase BaseClass;

    // With `autosize` the width follows the new text.
    void SetText(LPCWSTR text) override;
    // A tick of the fade timer: one fade step, or stops a timer that has no fade to run.
    void OnTimer(UINT timerId) override;
    // Every immediate redraw ends a running fade.
    void OnRedraw() override;

    virtual BOOL IsAutoSize() { return autoSize_; }
    virtual void SetAutoSize(BOOL value) { autoSize_ = value; }
    virtual int GetFixLeft() { return fixLeft_; }
    virtual void SetFixLeft(int value) { fixLeft_ = value; }
    virtual int GetFixRight() { return fixRight_; }
    virtual void SetFixRight(int value) { fixRight_ = value; }
    virtual int GetIconX() { return iconX_; }
    virtual void SetIconX(int value) { iconX_ = value; }
    virtual int GetIconY() { return iconY_; }
    virtual void SetIconY(int value) { iconY_ = value; }
    virtual int GetIconWidth() { return iconWidth_; }
    virtual void SetIconWidth(int value) { iconWidth_ = value; }
    virtual int GetIconHeight() { return iconHeight_; }
    virtual void SetIconHeight(int value) { iconHeight_ = value; }
    virtual LPCWSTR GetIcon() { return icon_; }
    // Copies at most 127 characters; null clears the name.
    virtual void SetIcon(LPCWSTR name) { controls::CopyText(icon_, kTextFieldChars, name); }
    virtual BOOL IsFade() { return fade_; }
    virtual void SetFade(BOOL value) { fade_ = value; }
    virtual int GetFadeInSpeed() { return fadeInSpeed_; }
    virtual void SetFadeInSpeed(int value) { fadeInSpeed_ = value; }
    virtual int GetFadeOutSpeed() { return fadeOutSpeed_; }
    virtual void SetFadeOutSpeed(int value) { fadeOutSpeed_ = value; }
    virtual LPCWSTR GetToolTip() { return toolTip_; }
    virtual void SetToolTip(LPCWSTR text) { controls::CopyText(toolTip_, kTextFieldChars, text); }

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

    // Binds `autosize` to `fadeoutspeed`, the first eleven attributes of both classes.
    void BindFaceAttributes();
    // Creation: speed defaults, the timer id, the width for `autosize`.
    void InitFace();
    // Moves from `from` to the current state: a fade with `fade`, else an immediate redraw.
    void ChangeStateVisibly(UINT from, UINT to);
    // Paints the style (fading or not, gray when `gray`), then the icon. Returns the icon's image.
    duImage* DrawFace(HDC hdc, bool gray);
    // The rectangle of the icon inside the control.
    RECT IconRectangle();

private:
    void StartFade(UINT from, UINT to);
    void FitWidthToText(LPCWSTR text);

    INT32 autoSize_ = 0;
    INT32 fixLeft_ = 0;
    INT32 fixRight_ = 0;
    wchar_t icon_[kTextFieldChars] = {};
    INT32 iconX_ = 0;
    INT32 iconY_ = 0;
    INT32 iconWidth_ = 0;
    INT32 iconHeight_ = 0;
    INT32 fade_ = 0;
    INT32 fadeInSpeed_ = 40;
    INT32 fadeOutSpeed_ = 30;

protected:
    wchar_t toolTip_[kTextFieldChars] = {};

private:
    INT32 fading_ = 0;
    UINT timerId_ = 0;
    UINT fadeInState_ = DU_STATE_NORMAL;
    UINT fadeOutState_ = DU_STATE_NORMAL;
    INT32 fadeInAlpha_ = 0;
    INT32 fadeOutAlpha_ = 0;
};

// The push button (element "button"): reports clicks and double clicks.
class duButton : public duFaceButtonBase {
    DU_DECLARE_CLASS(duButton)

public:
    typedef duFaceButtonBase BaseClass;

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

    virtual int GetStatusIconX() { return statusIconX_; }
    virtual void SetStatusIconX(int value) { statusIconX_ = value; }
    virtual int GetStatusIconY() { return statusIconY_; }
    virtual void SetStatusIconY(int value) { statusIconY_ = value; }
    virtual int GetStatusIconWidth() { return statusIconWidth_; }
    virtual void SetStatusIconWidth(int value) { statusIconWidth_ = value; }
    virtual int GetStatusIconHeight() { return statusIconHeight_; }
    virtual void SetStatusIconHeight(int value) { statusIconHeight_ = value; }
    virtual LPCWSTR GetStatusIcon() { return statusIcon_; }
    virtual void SetStatusIcon(LPCWSTR name) { controls::CopyText(statusIcon_, kTextFieldChars, name); }
    virtual BOOL IsGrayDisable() { return grayDisable_; }
    virtual void SetGrayDisable(BOOL value) { grayDisable_ = value; }

protected:
    ~duButton() = default;

private:
    wchar_t statusIcon_[kTextFieldChars] = {};
    INT32 statusIconX_ = 0;
    INT32 statusIconY_ = 0;
    INT32 statusIconWidth_ = 0;
    INT32 statusIconHeight_ = 0;
    INT32 grayDisable_ = 0;
};

// The check box (element "checkbox"): a click toggles its checked state (DUM_CKCLICK).
class duCheckBox : public duFaceButtonBase {
    DU_DECLARE_CLASS(duCheckBox)

public:
    typedef duFaceButtonBase BaseClass;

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
    typedef duPluginBase BaseClass;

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
    virtual int GetIconX() { return iconX_; }
    virtual void SetIconX(int value) { iconX_ = value; }
    virtual int GetIconY() { return iconY_; }
    virtual void SetIconY(int value) { iconY_ = value; }
    virtual int GetIconWidth() { return iconWidth_; }
    virtual void SetIconWidth(int value) { iconWidth_ = value; }
    virtual int GetIconHeight() { return iconHeight_; }
    virtual void SetIconHeight(int value) { iconHeight_ = value; }
    virtual LPCWSTR GetIcon() { return icon_; }
    virtual void SetIcon(LPCWSTR name) { controls::CopyText(icon_, kTextFieldChars, name); }
    virtual LPCWSTR GetToolTip() { return toolTip_; }
    virtual void SetToolTip(LPCWSTR text) { controls::CopyText(toolTip_, kTextFieldChars, text); }

protected:
    ~duRadio() = default;

private:
    wchar_t icon_[kTextFieldChars] = {};
    INT32 iconX_ = 0;
    INT32 iconY_ = 0;
    INT32 iconWidth_ = 0;
    INT32 iconHeight_ = 0;
    INT32 groupId_ = 0;
    INT32 checked_ = 0;
    wchar_t toolTip_[kTextFieldChars] = {};
};

// The hyperlink (element "link"): a click opens its `url` through the shell (DUM_LKCLICK).
class duLink : public duPluginBase {
    DU_DECLARE_CLASS(duLink)

public:
    typedef duPluginBase BaseClass;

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

protected:
    ~duLink() = default;

private:
    wchar_t url_[kUrlChars] = {};
};
