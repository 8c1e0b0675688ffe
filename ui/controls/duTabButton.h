// Controls that switch between pieces of content: the tab button and the pager.
//
// Each class declares its own virtual operations in the order hosts call them through the vtable
// (right after duPlugin's); the shared parts are plain members or a base that adds no slots.
#pragma once

#include <vector>

#include "controls/PointerTracking.h"
#include "controls/duButton.h"

// A tab (element "tabbutton"): one of a group of sibling tabs of which one is selected. The selected
// tab shows the plugin named by its `tabpage`, the others hide theirs. A click on a tab that is not
// selected asks the host (DUM_TBBSELECTED with 1; a non-zero answer refuses), tells the tab that
// loses the selection (DUM_TBBSELECTED with 0) and swaps the pages. Autosize, icon, tool tip and the
// cross-fade on hover are those of the push button, and so are its mouse states (its controller,
// which shows the checked variants while the tab is selected; duFaceButtonBase adds no virtual
// operation, so IsSelected and Select come first among the tab's own).
class duTabButton : public duFaceButtonBase {
    DU_DECLARE_CLASS(duTabButton)

public:
    using BaseClass = duFaceButtonBase;

    // The debugger line written when the host deletes a tab that is told it lost the selection.
    static constexpr const wchar_t* kDeletedInNotifyMessage = L"error: delete tabbutton in DUM_TBBSELECTED notify\n";

    duTabButton() = default;

    // With `autosize` the width is measured once, at creation: a new text keeps the width.
    void SetText(LPCWSTR text) override;
    void OnMouseIn(POINT pt) override;
    void OnMouseLeave(POINT pt) override;
    void OnMouseLDown(POINT pt) override;
    // A release that ends a press on a tab that is not selected (a click) asks the host and, when it
    // agrees, selects the tab; on the selected tab it only ends the pressed look. Any other release
    // changes nothing.
    void OnMouseLUp(POINT pt) override;
    void OnCreate() override;
    // Speed defaults, timer id, autosize; then the page is shown (selected) or hidden.
    void OnInit() override;
    void DrawObject(HDC hdc) override;

    virtual BOOL IsSelected() { return selected_ ? TRUE : FALSE; }
    // Selects this tab among its sibling tabs (pages shown and hidden), state checked-over; no
    // notification, no redraw.
    virtual void Select();
    DU_FACE_ACCESSORS
    virtual LPCWSTR GetTabPage() { return tabPage_; }
    virtual void SetTabPage(LPCWSTR name) { controls::CopyText(tabPage_, kTextFieldChars, name); }

    static AttributeList Attributes();

protected:
    ~duTabButton() = default;

private:
    // Stores the selection and shows (selected) or hides the page when it changed. False when this
    // tab is gone afterwards (the page's show notification runs host code).
    bool SetSelected(bool selected);
    // Unselects every sibling tab (this one included) on the way to selecting this one; with
    // `notify` each tab that loses the selection hears DUM_TBBSELECTED (0). False when the change
    // must stop (a tab or this one went away).
    bool UnselectSiblings(bool notify);

    wchar_t tabPage_[kTextFieldChars] = {};
    INT32 selected_ = 0;
};

// The pager (element "page"): a left arrow, one numbered button per page of `total` items in pages
// of `page` items, and a right arrow. It sizes itself to its buttons and reports a change of the
// selected page (DUM_PAGECHANGED: previous index or -1, new index).
class duPage : public duPluginBase {
    DU_DECLARE_CLASS(duPage)

public:
    using BaseClass = duPluginBase;

    // Most page buttons a pager makes, whatever `total` and `page` say: a bounded list to build,
    // paint and hit-test.
    static constexpr int kMaxPageButtons = 1000;
    // Largest width or height the pager gives itself; beyond it buttons lie outside the control.
    static constexpr int kMaxExtent = 32767;

    duPage() = default;

    void OnMouseMove(POINT pt) override;
    void OnMouseLeave(POINT pt) override;
    void OnMouseLDown(POINT pt) override;
    // A release on a pressed arrow turns the page; on a pressed button it selects that page.
    void OnMouseLUp(POINT pt) override;
    // The control's cursor over an arrow or a page button, the arrow elsewhere.
    BOOL OnSetCursor() override;
    void OnCreate() override;
    // Builds the page buttons and sizes the control.
    void OnInit() override;
    void DrawObject(HDC hdc) override;

    // ceil(total / page), at most kMaxPageButtons; 0 when either is 0 or less.
    virtual int GetPageCount();
    // Index of the first selected page button, -1 when none.
    virtual int GetCurPage();
    // Selects the page `index` (another selected page becomes normal) and reports it; nothing for
    // an index outside the pages. No redraw.
    virtual void SetCurPage(int index);
    virtual int GetTotal() { return total_; }
    // A negative total counts as 0. Rebuilds the buttons (nothing selected) and re-sizes.
    virtual void SetTotal(int total);
    virtual int GetPageSize() { return pageSize_; }
    // Negative sizes are ignored. Rebuilds the buttons (nothing selected) and re-sizes.
    virtual void SetPageSize(int size);
    // The geometry setters re-size the control.
    virtual int GetArrowWidth() { return arrowWidth_; }
    virtual void SetArrowWidth(int value);
    virtual int GetArrowHeight() { return arrowHeight_; }
    virtual void SetArrowHeight(int value);
    virtual int GetArrowButtonSpace() { return arrowButtonSpace_; }
    virtual void SetArrowButtonSpace(int value);
    virtual int GetButtonWidth() { return buttonWidth_; }
    virtual void SetButtonWidth(int value);
    virtual int GetButtonHeight() { return buttonHeight_; }
    virtual void SetButtonHeight(int value);
    virtual int GetButtonSpace() { return buttonSpace_; }
    virtual void SetButtonSpace(int value);
    virtual LPCWSTR GetLeftArrowStyle() { return leftArrowStyle_; }
    virtual void SetLeftArrowStyle(LPCWSTR name) { controls::CopyText(leftArrowStyle_, kTextFieldChars, name); }
    virtual LPCWSTR GetRightArrowStyle() { return rightArrowStyle_; }
    virtual void SetRightArrowStyle(LPCWSTR name) { controls::CopyText(rightArrowStyle_, kTextFieldChars, name); }
    virtual LPCWSTR GetButtonStyle() { return buttonStyle_; }
    virtual void SetButtonStyle(LPCWSTR name) { controls::CopyText(buttonStyle_, kTextFieldChars, name); }
    // One page back (from none: the last page), reported; 0 on the first page, else 1. Redraws
    // when `redraw` is non-zero.
    virtual int PrevPage(BOOL redraw);
    // One page on (from none: the first page), reported; 0 on the last page, else 1.
    virtual int NextPage(BOOL redraw);

    static AttributeList Attributes();

    // The run-time state, for painting and tests.
    UINT LeftArrowState() const { return arrows_.StateOf(kLeftArrow); }
    UINT RightArrowState() const { return arrows_.StateOf(kRightArrow); }
    int HotButton() const { return hotButton_; }
    int ButtonCount() const { return static_cast<int>(buttonStates_.size()); }
    // The draw state of a page button; 0 for an index outside the list.
    UINT ButtonState(int index) const;
    // Where things are inside the control (local coordinates).
    RECT LeftArrowRect();
    RECT RightArrowRect();
    RECT ButtonRect(int index);
    // The page button at a local point, -1 for none.
    int ButtonAt(POINT local);

protected:
    ~duPage() = default;

private:
    // The arrows as the part tracker numbers them.
    enum Arrow { kLeftArrow = 0, kRightArrow = 1 };

    // The arrow at a local point, PartTracker::kNoPart for none.
    int ArrowAt(POINT local);
    // One button per page, all normal; the hot button is forgotten.
    void RebuildButtons();
    // The width and height the buttons need, set with anchors 0, then the layout runs again.
    void FitSize();
    // A point of the window made local to the control.
    POINT LocalPoint(POINT pt);
    // The hot button back to checked (selected) or normal; true when there was one.
    bool ReleaseHotButton();
    // Sets a button's state; true when it changed.
    bool SetButtonState(int index, UINT state);
    // Sends DUM_PAGECHANGED; false when the host deleted the pager meanwhile.
    bool ReportChange(int previous, int current);

    INT32 total_ = 0;
    INT32 pageSize_ = 0;
    INT32 arrowWidth_ = 0;
    INT32 arrowHeight_ = 0;
    INT32 arrowButtonSpace_ = 0;
    INT32 buttonWidth_ = 0;
    INT32 buttonHeight_ = 0;
    INT32 buttonSpace_ = 0;
    wchar_t leftArrowStyle_[kTextFieldChars] = {};
    wchar_t rightArrowStyle_[kTextFieldChars] = {};
    wchar_t buttonStyle_[kTextFieldChars] = {};

    // The hot and the pressed arrow; a press lasts while the pointer stays on the arrow or goes
    // between the buttons, and a click leaves the arrow normal until the pointer moves again.
    controls::PartTracker arrows_;
    // Each page button's state: its selection (checked) with its hover and press.
    std::vector<UINT> buttonStates_;
    int hotButton_ = -1;
};
