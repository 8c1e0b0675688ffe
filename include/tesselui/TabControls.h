// TesselUI: the tab button and the pager, as a host sees them.
//
// As for the buttons (ButtonControls.h): cast a duPlugin* of the class that GetClassName names and
// call the class's own operations, which follow duPlugin's in the vtable in the order below. Hosts
// never create, copy or delete these objects. Do not include this header where the library's own
// control classes are declared.
#pragma once

#include <tesselui/TesselUI.h>

// "duTabButton" (element "tabbutton"): one of a group of sibling tabs, one of them selected; the
// selected tab shows the control its `tabpage` names, the others hide theirs. A click on a tab that
// is not selected sends DUM_TBBSELECTED (param1 1): answer non-zero to refuse. The tab that loses
// the selection then hears DUM_TBBSELECTED (param1 0). Text setters copy at most 127 characters,
// null clears; setters only store the value.
class duTabButton : public duPlugin {
public:
    virtual BOOL IsSelected() = 0;
    // Selects this tab among its sibling tabs and swaps the pages; no notification, no redraw.
    virtual void Select() = 0;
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
    virtual LPCWSTR GetTabPage() = 0;
    virtual void SetTabPage(LPCWSTR name) = 0;

protected:
    ~duTabButton() = default;
};

// "duPage" (element "page"): a left arrow, a numbered button per page and a right arrow; it sizes
// itself to fit them. A change of the selected page sends DUM_PAGECHANGED (param1 the previous
// index or -1, param2 the new index). Page indexes count from 0.
class duPage : public duPlugin {
public:
    // ceil(total / page size), at most 1000; 0 when either is 0.
    virtual int GetPageCount() = 0;
    // The selected page, -1 when none.
    virtual int GetCurPage() = 0;
    // Selects a page and reports it (also when it was selected already); no redraw. Nothing for an
    // index outside the pages.
    virtual void SetCurPage(int index) = 0;
    virtual int GetTotal() = 0;
    // A negative total counts as 0. The buttons are made anew: no page is selected afterwards.
    virtual void SetTotal(int total) = 0;
    virtual int GetPageSize() = 0;
    // Negative sizes are ignored. The buttons are made anew: no page is selected afterwards.
    virtual void SetPageSize(int size) = 0;
    // The geometry setters re-size the control.
    virtual int GetArrowWidth() = 0;
    virtual void SetArrowWidth(int value) = 0;
    virtual int GetArrowHeight() = 0;
    virtual void SetArrowHeight(int value) = 0;
    virtual int GetArrowButtonSpace() = 0;
    virtual void SetArrowButtonSpace(int value) = 0;
    virtual int GetButtonWidth() = 0;
    virtual void SetButtonWidth(int value) = 0;
    virtual int GetButtonHeight() = 0;
    virtual void SetButtonHeight(int value) = 0;
    virtual int GetButtonSpace() = 0;
    virtual void SetButtonSpace(int value) = 0;
    virtual LPCWSTR GetLeftArrowStyle() = 0;
    virtual void SetLeftArrowStyle(LPCWSTR name) = 0;
    virtual LPCWSTR GetRightArrowStyle() = 0;
    virtual void SetRightArrowStyle(LPCWSTR name) = 0;
    virtual LPCWSTR GetButtonStyle() = 0;
    virtual void SetButtonStyle(LPCWSTR name) = 0;
    // One page back (from no selection: the last page) and reported; 0 on the first page (nothing
    // happens), else 1. Redraws when `redraw` is non-zero.
    virtual int PrevPage(BOOL redraw) = 0;
    // One page on (from no selection: the first page) and reported; 0 on the last page, else 1.
    virtual int NextPage(BOOL redraw) = 0;

protected:
    ~duPage() = default;
};
