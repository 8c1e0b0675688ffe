// The column header (element "headerctrl"): a row of column cells with a separator after each, which
// sorts on a click, resizes a column when its separator is dragged, carries a check box in its first
// column, and moves sideways with the list control it serves.
//
// Its own virtual operations come in the order hosts call them (include/tesselui/ColumnControls.h),
// right after duPlugin's.
#pragma once

#include <string>
#include <vector>

#include "controls/ControlSupport.h"
#include "controls/PointerTracking.h"
#include "controls/ScrollSupport.h"
#include "core/AttributeTable.h"

class duListCtrl;

class duHeaderCtrl : public duPluginBase, public controls::HorizontalFollower {
    DU_DECLARE_CLASS(duHeaderCtrl)

public:
    using BaseClass = duPluginBase;

    // Widest column kept: wider values are cut to it, so that the sum of the columns stays exact and
    // inside a rectangle's coordinates.
    static constexpr int kMaxColumnWidth = 1 << 20;
    // Most columns a header holds; InsertColumn refuses more.
    static constexpr int kMaxColumns = 4096;
    // A width kept within [0, kMaxColumnWidth].
    static int ClampWidth(long long width) {
        return static_cast<int>(width < 0 ? 0 : width > kMaxColumnWidth ? kMaxColumnWidth : width);
    }
    // Check states.
    static constexpr int kUnchecked = 1;
    static constexpr int kChecked = 2;
    static constexpr int kThirdState = 3;

    duHeaderCtrl() = default;

    void OnMouseLeave(POINT pt) override;
    // On a separator: a drag of its column's width starts, with the mouse held. On the first column's
    // check box (with `showcheckbox`): the check state flips and DUM_HEADERCKCLICK is sent. On another
    // part of a column: the column is pressed.
    void OnMouseLDown(POINT pt) override;
    // Ends a drag; a release on the pressed column sorts it (DUM_HEADERSORT: column, direction).
    void OnMouseLUp(POINT pt) override;
    void OnMouseMove(POINT pt) override;
    // A drag ends when the capture goes elsewhere.
    void OnCaptureChanged(duPlugin* capturing) override;
    // The horizontal resize cursor over a separator and during a drag.
    BOOL OnSetCursor() override;
    void OnCreate() override;
    // Negative widths of the skin count as 0.
    void OnInit() override;
    void DrawObject(HDC hdc) override;

    virtual BOOL InsertColumn(int index, LPCWSTR text, BOOL sizing, int value, LPCWSTR icon);
    virtual int GetColumnCount() { return static_cast<int>(columns_.size()); }
    virtual int GetTotalWidth();
    virtual int GetScrollOffset() { return offset_; }
    // Negative offsets count as 0.
    virtual void SetScrollOffset(int offset) { offset_ = offset < 0 ? 0 : offset; }
    virtual int GetCheckState() { return checkState_; }
    // Only 1, 2 and 3 are taken.
    virtual void SetCheckState(int state);
    virtual int GetColumnWidth(int index);
    virtual BOOL SetColumnWidth(int index, int width);
    virtual LPCWSTR GetColumnText(int index);
    virtual BOOL SetColumnText(int index, LPCWSTR text);
    virtual LPCWSTR GetColumnIcon(int index);
    virtual BOOL SetColumnIcon(int index, LPCWSTR icon);
    virtual int GetSepWidth() { return sepWidth_; }
    // Widths below 0 count as 0, above kMaxColumnWidth as that (here and for the border).
    virtual void SetSepWidth(int width) { sepWidth_ = ClampWidth(width); }
    virtual LPCWSTR GetSepImage() { return sepImage_; }
    virtual void SetSepImage(LPCWSTR name) { controls::CopyText(sepImage_, kTextFieldChars, name); }
    virtual LPCWSTR GetListCtrl() { return listCtrl_; }
    virtual void SetListCtrl(LPCWSTR name) { controls::CopyText(listCtrl_, kTextFieldChars, name); }
    virtual int GetBorderWidth() { return borderWidth_; }
    virtual void SetBorderWidth(int width) { borderWidth_ = ClampWidth(width); }
    virtual LPCWSTR GetItemStyle() { return itemStyle_; }
    virtual void SetItemStyle(LPCWSTR name) { controls::CopyText(itemStyle_, kTextFieldChars, name); }
    virtual int GetItemIconX() { return itemIconX_; }
    virtual void SetItemIconX(int value) { itemIconX_ = value; }
    virtual int GetItemIconY() { return itemIconY_; }
    virtual void SetItemIconY(int value) { itemIconY_ = value; }
    virtual int GetItemIconWidth() { return itemIconWidth_; }
    virtual void SetItemIconWidth(int value) { itemIconWidth_ = value; }
    virtual int GetItemIconHeight() { return itemIconHeight_; }
    virtual void SetItemIconHeight(int value) { itemIconHeight_ = value; }
    virtual LPCWSTR GetSortStyle() { return sortStyle_; }
    virtual void SetSortStyle(LPCWSTR name) { controls::CopyText(sortStyle_, kTextFieldChars, name); }
    virtual int GetSortX() { return sortX_; }
    virtual void SetSortX(int value) { sortX_ = value; }
    virtual int GetSortY() { return sortY_; }
    virtual void SetSortY(int value) { sortY_ = value; }
    virtual int GetSortWidth() { return sortWidth_; }
    virtual void SetSortWidth(int value) { sortWidth_ = value; }
    virtual int GetSortHeight() { return sortHeight_; }
    virtual void SetSortHeight(int value) { sortHeight_ = value; }
    virtual LPCWSTR GetCheckBoxImage() { return checkBoxImage_; }
    virtual void SetCheckBoxImage(LPCWSTR name) { controls::CopyText(checkBoxImage_, kTextFieldChars, name); }
    virtual BOOL IsShowCheckBox() { return showCheckBox_ ? TRUE : FALSE; }
    virtual void SetShowCheckBox(BOOL value) { showCheckBox_ = value ? 1 : 0; }
    virtual int GetCheckBoxX() { return checkBoxX_; }
    virtual void SetCheckBoxX(int value) { checkBoxX_ = value; }
    virtual int GetCheckBoxY() { return checkBoxY_; }
    virtual void SetCheckBoxY(int value) { checkBoxY_ = value; }
    virtual int GetCheckBoxWidth() { return checkBoxWidth_; }
    virtual void SetCheckBoxWidth(int value) { checkBoxWidth_ = value; }
    virtual int GetCheckBoxHeight() { return checkBoxHeight_; }
    virtual void SetCheckBoxHeight(int value) { checkBoxHeight_ = value; }
    virtual BOOL DeleteColumn(int index);
    virtual int GetColumnSort(int index);
    virtual BOOL SetColumnSort(int index, int direction);

    // The list control's horizontal offset: the columns follow it and the header redraws. Declared
    // after every operation above on purpose: this override of the follower's operation takes an
    // entry at the end of the class's table (nothing derives from the header).
    void FollowHorizontalOffset(int offset) override;

    // --- library-internal operations ---

    // Where a column and the separator after it lie, in control coordinates (the scroll offset
    // applied); empty for an index that names no column.
    RECT ColumnRect(int index);
    RECT SeparatorRect(int index);
    // The first column's check box in control coordinates.
    RECT CheckBoxRect();
    // The draw state of a column: `press` while pressed and under the pointer, `over` while under
    // the pointer, `normal` otherwise.
    UINT ColumnState(int index) const;
    int HotColumn() const { return tracker_.Hot(); }
    int PressedColumn() const { return tracker_.Pressed(); }
    // The column whose separator is under the pointer (-1 for none) and the one being dragged.
    int SeparatorColumn() const { return separator_; }
    bool IsDragging() const { return drag_.IsDragging(); }

    static AttributeList Attributes();

protected:
    ~duHeaderCtrl() = default;

private:
    struct Column {
        INT32 sizing = 0;
        INT32 sizingValue = 0;
        INT32 width = 0;
        bool sorted = false;
        INT32 direction = 0;
        std::wstring text;
        std::wstring icon;
    };

    // What lies under a point: a column, the separator after a column, or nothing (-1 each).
    struct Hit {
        int column = -1;
        int separator = -1;
    };

    bool IsColumn(int index) const { return index >= 0 && static_cast<size_t>(index) < columns_.size(); }
    // The content x of a column's left edge: `borderwidth`, then width + `sepwidth` per column.
    long long ColumnLeft(int index) const;
    long long TotalWidth() const;
    // A window point as content coordinates of the header (x moved by the scroll offset).
    POINT ToContent(POINT pt);
    Hit HitAt(POINT content);
    // The list control named by `listctrl`, or null when it names nothing or another kind.
    duListCtrl* ListControl();
    // Tells the list control that a column's width changed (nothing without one). False when this
    // header is gone afterwards.
    bool TellList(int column, int width);
    void Drag(POINT content);

    // The attributes, in the table's order.
    INT32 borderWidth_ = 0;
    wchar_t itemStyle_[kTextFieldChars] = {};
    INT32 itemIconX_ = 0;
    INT32 itemIconY_ = 0;
    INT32 itemIconWidth_ = 0;
    INT32 itemIconHeight_ = 0;
    wchar_t sortStyle_[kTextFieldChars] = {};
    INT32 sortX_ = 0;
    INT32 sortY_ = 0;
    INT32 sortWidth_ = 0;
    INT32 sortHeight_ = 0;
    wchar_t sepImage_[kTextFieldChars] = {};
    INT32 sepWidth_ = 0;
    INT32 showCheckBox_ = 0;
    INT32 checkBoxX_ = 0;
    INT32 checkBoxY_ = 0;
    INT32 checkBoxWidth_ = 0;
    INT32 checkBoxHeight_ = 0;
    wchar_t checkBoxImage_[kTextFieldChars] = {};
    wchar_t listCtrl_[kTextFieldChars] = {};

    std::vector<Column> columns_;
    int offset_ = 0;
    int checkState_ = kUnchecked;
    controls::PartTracker tracker_;  // parts are column indexes
    controls::DragTracker drag_;     // start value: the dragged column's width
    int separator_ = -1;
    int dragColumn_ = -1;
};
