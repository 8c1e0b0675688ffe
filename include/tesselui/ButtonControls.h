// TesselUI: the push button, check box, radio button, hyperlink and the two text controls, as a host
// sees them.
//
// A host that knows a plugin's class (GetClassName) may cast the duPlugin* to that class and call the
// class's own operations. They follow duPlugin's operations in the vtable in the order below, which
// is part of the binary interface and never changes. Hosts never create, copy or delete these
// objects. Do not include this header where the library's own control classes are declared.
#pragma once

#include <tesselui/TesselUI.h>

// "duButton" (element "button"). Text setters copy at most 127 characters, null clears; setters
// only store the value: call Plugin_Redraw to show it.
class duButton : public duPlugin {
public:
    virtual BOOL IsAutoSize() = 0;
    virtual void SetAutoSize(BOOL value) = 0;
    virtual int GetFixLeft() = 0;
    virtual void SetFixLeft(int value) = 0;
    virtual int GetFixRight() = 0;
    virtual void SetFixRight(int value) = 0;
    virtual int GetIconX() = 0;
    virtual void SetIconX(int value) = 0;
    virtual int GetIconY() = 0;
    virtual void SetIconY(int value) = 0;
    virtual int GetIconWidth() = 0;
    virtual void SetIconWidth(int value) = 0;
    virtual int GetIconHeight() = 0;
    virtual void SetIconHeight(int value) = 0;
    virtual LPCWSTR GetIcon() = 0;
    virtual void SetIcon(LPCWSTR name) = 0;
    virtual BOOL IsFade() = 0;
    virtual void SetFade(BOOL value) = 0;
    virtual int GetFadeInSpeed() = 0;
    virtual void SetFadeInSpeed(int value) = 0;
    virtual int GetFadeOutSpeed() = 0;
    virtual void SetFadeOutSpeed(int value) = 0;
    virtual LPCWSTR GetToolTip() = 0;
    virtual void SetToolTip(LPCWSTR text) = 0;
    virtual int GetStatusIconX() = 0;
    virtual void SetStatusIconX(int value) = 0;
    virtual int GetStatusIconY() = 0;
    virtual void SetStatusIconY(int value) = 0;
    virtual int GetStatusIconWidth() = 0;
    virtual void SetStatusIconWidth(int value) = 0;
    virtual int GetStatusIconHeight() = 0;
    virtual void SetStatusIconHeight(int value) = 0;
    virtual LPCWSTR GetStatusIcon() = 0;
    virtual void SetStatusIcon(LPCWSTR name) = 0;
    virtual BOOL IsGrayDisable() = 0;
    virtual void SetGrayDisable(BOOL value) = 0;

protected:
    ~duButton() = default;
};

// "duCheckBox" (element "checkbox").
class duCheckBox : public duPlugin {
public:
    virtual BOOL IsChecked() = 0;
    // Stores the flag and the matching state (checked or normal); no redraw, no notification.
    virtual void SetChecked(BOOL checked) = 0;
    virtual BOOL IsAutoSize() = 0;
    virtual void SetAutoSize(BOOL value) = 0;
    virtual int GetFixLeft() = 0;
    virtual void SetFixLeft(int value) = 0;
    virtual int GetFixRight() = 0;
    virtual void SetFixRight(int value) = 0;
    virtual int GetIconX() = 0;
    virtual void SetIconX(int value) = 0;
    virtual int GetIconY() = 0;
    virtual void SetIconY(int value) = 0;
    virtual int GetIconWidth() = 0;
    virtual void SetIconWidth(int value) = 0;
    virtual int GetIconHeight() = 0;
    virtual void SetIconHeight(int value) = 0;
    virtual LPCWSTR GetIcon() = 0;
    virtual void SetIcon(LPCWSTR name) = 0;
    virtual BOOL IsFade() = 0;
    virtual void SetFade(BOOL value) = 0;
    virtual int GetFadeInSpeed() = 0;
    virtual void SetFadeInSpeed(int value) = 0;
    virtual int GetFadeOutSpeed() = 0;
    virtual void SetFadeOutSpeed(int value) = 0;
    virtual LPCWSTR GetToolTip() = 0;
    virtual void SetToolTip(LPCWSTR text) = 0;

protected:
    ~duCheckBox() = default;
};

// "duRadio" (element "radio").
class duRadio : public duPlugin {
public:
    virtual BOOL IsChecked() = 0;
    // Unchecks the radios of the same group among the siblings, then checks this one when asked.
    virtual void SetChecked(BOOL checked) = 0;
    virtual int GetGroupId() = 0;
    virtual int GetIconX() = 0;
    virtual void SetIconX(int value) = 0;
    virtual int GetIconY() = 0;
    virtual void SetIconY(int value) = 0;
    virtual int GetIconWidth() = 0;
    virtual void SetIconWidth(int value) = 0;
    virtual int GetIconHeight() = 0;
    virtual void SetIconHeight(int value) = 0;
    virtual LPCWSTR GetIcon() = 0;
    virtual void SetIcon(LPCWSTR name) = 0;
    virtual LPCWSTR GetToolTip() = 0;
    virtual void SetToolTip(LPCWSTR text) = 0;

protected:
    ~duRadio() = default;
};

// "duLink" (element "link").
class duLink : public duPlugin {
public:
    virtual LPCWSTR GetUrl() = 0;
    // Copies at most 1023 characters; null leaves the target as it is.
    virtual void SetUrl(LPCWSTR url) = 0;
    // Opens the target through the shell, without a notification.
    virtual void Open() = 0;

protected:
    ~duLink() = default;
};

// "duStatic" (element "static").
class duStatic : public duPlugin {
public:
    virtual BOOL IsShowToolTip() = 0;
    virtual void SetShowToolTip(BOOL value) = 0;

protected:
    ~duStatic() = default;
};

// "duStaticEx" (element "staticex"): text broken into lines at line feeds and at the control's width.
class duStaticEx : public duPlugin {
public:
    virtual LPCWSTR GetFont() = 0;
    virtual void SetFont(LPCWSTR name) = 0;
    virtual COLORREF GetTextColor() = 0;
    virtual void SetTextColor(COLORREF color) = 0;
    virtual int GetLineSpace() = 0;
    virtual void SetLineSpace(int value) = 0;
    // Lays the text out unless that was done already; the total text height.
    virtual int LayoutLines() = 0;
    virtual int GetLineCount() = 0;
    // The text of line `index`, counted from 1; null outside 1..GetLineCount().
    virtual LPCWSTR GetLineText(int index) = 0;
    // The single-line width of line `index` and `index` times the line pitch.
    virtual void GetLineExtent(int index, SIZE* size) = 0;

protected:
    ~duStaticEx() = default;
};
