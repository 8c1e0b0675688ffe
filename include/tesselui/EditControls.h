// TesselUI: the single-line edit, the spin box and the multi-line edit, as a host sees them.
//
// As for the buttons (ButtonControls.h): cast a duPlugin* of the class that GetClassName names and
// call the class's own operations, which follow duPlugin's in the vtable in the order below.
#pragma once

#include <tesselui/TesselUI.h>

// "duEdit" (element "edit"): a one-line text box with its own caret, selection, clipboard and
// one-step undo. Every replacement of its text (typing, deleting, cut, paste, undo, ReplaceSel,
// SetText) sends DUM_EDITCHANGE (0, 0). GetText gives the edit's own text.
class duEdit : public duPlugin {
public:
    // The character boundary nearest to x (control coordinates; y is not used).
    virtual int CharFromPos(int x, int y) = 0;
    virtual int GetLimitText() = 0;
    virtual WCHAR GetPasswordChar() = 0;
    // The selection as (end << 16) | start, start being the smaller index (16 bits each; texts are
    // shorter than 32767 characters).
    virtual DWORD GetSel() = 0;
    // The left edge of the character at `index` and the top of the text, in control coordinates.
    virtual void PosFromChar(int index, POINT* point) = 0;
    // The most characters typing and pasting may reach: 0 or -1 (or more than 32766) give 32766.
    virtual void SetLimitText(int limit) = 0;
    // Replaces the selection by `text` within the limit; with `canUndo` Ctrl+Z takes it back.
    virtual void ReplaceSel(LPCWSTR text, BOOL canUndo) = 0;
    virtual BOOL IsReadOnly() = 0;
    virtual BOOL IsPassword() = 0;
    virtual BOOL IsNumber() = 0;
    // Anchor and caret, each limited to the text; start -1 collapses the selection to the caret.
    virtual void SetSel(int start, int end) = 0;
    // The clipboard: in password mode Copy and Cut do nothing.
    virtual void Paste() = 0;
    virtual void Copy() = 0;
    virtual void Clear() = 0;
    virtual void Cut() = 0;
    virtual void SetReadOnly(BOOL value) = 0;
    virtual void SetPassword(BOOL value) = 0;
    virtual void SetNumber(BOOL value) = 0;
    // Font name; SetFont applies a font that exists and redraws (null clears the name only).
    virtual LPCWSTR GetFont() = 0;
    virtual void SetFont(LPCWSTR name) = 0;
    // These store the value only: the text area is not laid out again.
    virtual COLORREF GetTextColor() = 0;
    virtual void SetTextColor(COLORREF color) = 0;
    virtual COLORREF GetSelectColor() = 0;
    virtual void SetSelectColor(COLORREF color) = 0;
    virtual int GetLeftBorder() = 0;
    virtual void SetLeftBorder(int value) = 0;
    virtual int GetTopBorder() = 0;
    virtual void SetTopBorder(int value) = 0;
    virtual int GetRightBorder() = 0;
    virtual void SetRightBorder(int value) = 0;
    virtual int GetBottomBorder() = 0;
    virtual void SetBottomBorder(int value) = 0;

protected:
    ~duEdit() = default;
};

// "duSpin" (element "spin"): a number edit with an up and a down button. A click on a button, and
// SetValue, send DUM_SPINCHANGE with the new value; typing changes the text, not the value.
class duSpin : public duEdit {
public:
    virtual int GetValue() = 0;
    // Shows `value` as the text and sends DUM_EDITCHANGE, then DUM_SPINCHANGE (value, 0).
    virtual void SetValue(int value) = 0;

protected:
    ~duSpin() = default;
};

// "mledit" (the multi-line edit; its GetClassName gives "duPlugin"): a text box of many lines that
// wraps words when it has no horizontal scroll bar and drives the scroll bars named by
// `vertscrollbar` and `horzscrollbar`. Enter sends WM_USER (0, 0) to the parent of the host window,
// then breaks the line with CR LF. It sends no notification of its own; GetText gives its text.
class duMLEdit : public duPlugin {
public:
    // Anchor = start and caret = end, each limited to the text (start -1 collapses the selection
    // to the caret); `afterWrap` shows a caret at the end of a wrapped line on that line rather than
    // at the start of the next. No redraw. Returns the text's length.
    virtual int SetSel(int start, int end, BOOL afterWrap) = 0;
    // The selection, start being the smaller index, into `start` and `end` (either may be null),
    // exact at any length. The result packs them as (end << 16) | start, 16 bits each: it is
    // exact only while both are at most 65535.
    virtual DWORD GetSel(int* start, int* end) = 0;

protected:
    ~duMLEdit() = default;
};
