// TesselUI: the scroll bar, the scrolled view and the scrolled container, as a host sees them.
//
// As for the buttons (ButtonControls.h): cast a duPlugin* of the class that GetClassName names and
// call the class's own operations, which follow duPlugin's in the vtable in the order below.
#pragma once

#include <tesselui/TesselUI.h>

// "duScroll" (element "scrollbar"): a range of `maxpos` of which `page` is visible, at `pos`. Its
// moves go to its parent control's OnVScroll/OnHScroll; a wheel step also reaches the host
// (DUM_VSCROLL or DUM_HSCROLL with the scroll code and the new position).
class duScroll : public duPlugin {
public:
    // Places the arrows, the page areas and the thumb for the current values.
    virtual void Relayout() = 0;
    // The setters of the range, position, page and arrow length ignore negative values and lay the
    // bar out again; none of them clamps the position, redraws or notifies.
    virtual int GetMaxPos() = 0;
    virtual void SetMaxPos(int value) = 0;
    virtual int GetPos() = 0;
    virtual void SetPos(int value) = 0;
    virtual int GetPage() = 0;
    virtual void SetPage(int value) = 0;
    virtual int GetArrowHeight() = 0;
    virtual void SetArrowHeight(int value) = 0;
    virtual BOOL IsVert() = 0;
    virtual void SetVert(BOOL value) = 0;
    virtual int GetStep() = 0;
    // Ignores negative values.
    virtual void SetStep(int value) = 0;
    virtual LPCWSTR GetUpStyle() = 0;
    virtual void SetUpStyle(LPCWSTR name) = 0;
    virtual LPCWSTR GetDownStyle() = 0;
    virtual void SetDownStyle(LPCWSTR name) = 0;
    virtual LPCWSTR GetThumbStyle() = 0;
    virtual void SetThumbStyle(LPCWSTR name) = 0;

protected:
    ~duScroll() = default;
};

// "duScrollView" (element "scrollview"): content larger than the control, moved by the scroll bars
// it names. The base shows a picture; the list, the tree and the report view derive from it.
class duScrollView : public duPlugin {
public:
    virtual LPCWSTR GetHorzScrollBar() = 0;
    virtual LPCWSTR GetVertScrollBar() = 0;
    // Shows or hides the bars for the content size and gives them their ranges. A bar that is not
    // named, or names no scroll bar, is never shown.
    virtual void UpdateScrollBars() = 0;
    // Draws the content with (0, 0) at the content's top-left corner.
    virtual void DrawContent(HDC hdc) = 0;
    virtual void GetContentSize(LPSIZE size) = 0;
    // The mouse over the view, in content coordinates.
    virtual void OnContentMouseLDown(POINT pt) = 0;
    virtual void OnContentMouseLUp(POINT pt) = 0;
    virtual void OnContentMouseRDown(POINT pt) = 0;
    virtual void OnContentMouseRUp(POINT pt) = 0;
    virtual void OnContentMouseHover(POINT pt) = 0;
    virtual void OnContentMouseMove(POINT pt) = 0;
    virtual void OnContentMouseDbClick(POINT pt) = 0;
    // Non-zero when it set a cursor for the content point.
    virtual BOOL OnContentSetCursor(int x, int y) = 0;
    virtual void SetHorzScrollBar(LPCWSTR name) = 0;
    virtual void SetVertScrollBar(LPCWSTR name) = 0;

protected:
    ~duScrollView() = default;
};

// "duScrollContainer" (element "scrollcontainer"): moves its child control `view` under its scroll
// bars. Sends DUM_SCROLLCONTAINERSIZE (width, height) after every resize.
class duScrollContainer : public duPlugin {
public:
    virtual void UpdateScrollBars() = 0;
    // The size of the `view` control.
    virtual void GetContentSize(LPSIZE size) = 0;
    virtual LPCWSTR GetHorzScrollBar() = 0;
    virtual void SetHorzScrollBar(LPCWSTR name) = 0;
    virtual LPCWSTR GetVertScrollBar() = 0;
    virtual void SetVertScrollBar(LPCWSTR name) = 0;
    virtual LPCWSTR GetView() = 0;
    virtual void SetView(LPCWSTR name) = 0;

protected:
    ~duScrollContainer() = default;
};
