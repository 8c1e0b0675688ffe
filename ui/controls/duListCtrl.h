// The list control (element "listctrl"): rows that are copies of a template control of the window,
// made children of the list and stacked one under the other below the column header it names. The
// row's n-th child is the header's column n and follows its width. Only the rows that show in the
// view are shown and laid out; the others stay hidden where they were until they come into view.
//
// Its own virtual operations come right after the scrolled view's, in the order hosts call them
// (include/tesselui/ColumnControls.h); a tree list derives from it and adds its own after them, so
// nothing here overrides an operation of a second base class.
#pragma once

#include <unordered_set>
#include <vector>

#include "controls/RowModel.h"
#include "controls/duScroll.h"

class duHeaderCtrl;

class duListCtrl : public duScrollView {
    DU_DECLARE_CLASS(duListCtrl)

public:
    using BaseClass = duScrollView;

    // How many suffixes InsertRow tries for a copy's name before it gives up (the names the clone
    // counter gives may be taken by controls of the skin or of another list).
    static constexpr int kMaxNameTries = 4096;

    duListCtrl() = default;

    // The control's own rectangle, its bars and other children; then the bars follow the size and
    // the rows in view are placed. Rows out of view are not laid out.
    void Resize(const RECT* parentRect) override;
    // Watches the window's mouse: the row under the pointer is hot, a press makes a row the
    // selected one, and a wheel notch over the list moves its vertical bar (unless the focus is
    // the list or one of its bars, which turn it themselves).
    LRESULT OnHookMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
    // A row deleted from outside (Plugin_Delete) leaves the list.
    void OnChildDelete(duPlugin* plugin) override;
    void OnCreate() override;
    // The bars, the hook for the rows in view, the header it follows, the message hook.
    void OnInit() override;
    // Width: the header's total width (0 without a header); height: the rows' heights.
    void GetContentSize(LPSIZE size) override;

    virtual duPlugin* InsertRow(int index, LPCWSTR templateName);
    virtual duPlugin* GetRow(int index);
    virtual int GetRowCount() { return static_cast<int>(rows_.size()); }
    virtual duPlugin* GetFirstVisibleRow();
    virtual BOOL SwapRows(int first, int second);
    virtual BOOL DeleteRow(int index);
    virtual void ScrollRowsTo(int y);
    virtual void SetHorzOffset(int x);
    virtual void OnColumnWidthChanged(int column, int width);
    virtual LPCWSTR GetHeaderCtrl() { return headerName_; }
    virtual void SetHeaderCtrl(LPCWSTR name);
    virtual duPlugin* GetHotRow();
    virtual duPlugin* GetSelRow();
    virtual int GetRowIndex(duPlugin* row);
    virtual void DeleteAllRows();
    virtual BOOL EnsureVisible(int index);

    // --- library-internal operations (none of them virtual: the tree list puts its own operations
    // right after the ones above) ---

    // A row's height; 0 takes it out of the view (a row collapsed away), and it is hidden. The bars
    // follow and the rows in view are placed again. False for a bad index or an unchanged height.
    bool SetRowHeight(int index, int height);
    int RowHeight(int index) const { return geometry_.Height(index); }
    // The row's top in content coordinates.
    long long RowTop(int index) const { return geometry_.Top(index); }
    // The rows the last layout showed, in no particular order.
    const std::vector<duPlugin*>& ShownRows() const { return shown_; }
    int HotIndex() const { return selection_.Hot(); }
    int SelectedIndex() const { return selection_.First(); }
    // The header named by `headerctrl`, or null.
    duHeaderCtrl* HeaderControl();

    static AttributeList Attributes();

protected:
    ~duListCtrl() = default;

private:
    // The offsets changed (the bars, ScrollTo): the rows now in view are placed.
    static void RowsScrolled(duScrollView& view, bool horizontal, bool vertical);
    // Shows and places the rows that meet the view, hides those that left it. A row that was shown
    // and keeps its rectangle is not laid out again unless `force` (its children changed).
    void LayoutRows(bool force);
    void PlaceRow(int index, bool wasShown, bool force, duHeaderCtrl* header);
    // The plain flag, with the windows of its subtree: no notification, no redraw. A hidden row is
    // parked out of the window's z-order layers.
    static void ShowRow(duPlugin* row);
    static void HideRow(duPlugin* row);
    // The row's width: the header's total width while it has columns, else the row's own.
    int RowWidth(duPlugin* row, duHeaderCtrl* header);
    // The row's children take the header's columns (the n-th child column n, at its left edge and
    // as wide as the column and its separator); `column` takes `width` instead of the header's.
    void ApplyColumns(duPlugin* row, duHeaderCtrl* header, int column, int width);
    // The control a template name stands for, or null: an empty or unknown name, the window itself,
    // or the list or one of its ancestors (a copy of which would hold the list).
    duPlugin* TemplateNamed(LPCWSTR name);
    duPlugin* CloneRow(duPlugin* source);
    // Rows are copies made after the skin was read, in layers above the list's own children: the
    // scroll bars move to a layer above the row's controls, so that the rows never cover them.
    void KeepBarsAbove(duPlugin* row);
    // The row leaves every record of the list (not the window).
    void ForgetRow(int index);
    // The first row in view (-1 for none).
    int FirstVisibleIndex() const;
    // The row of the list under a client point (-1 for none).
    int RowAtPoint(POINT client);
    // Moves the vertical offset by `delta` through the bar, before the bars are updated, so that the
    // rows in view keep their place when rows come or go above them.
    void ShiftVertically(long long delta);
    // Rows changed: the bars follow and the rows in view are placed again.
    void RowsChanged();

    wchar_t headerName_[kTextFieldChars] = {};

    std::vector<duPlugin*> rows_;
    std::unordered_set<duPlugin*> rowSet_;  // the same rows, to tell them from the list's other children
    rows::RowGeometry geometry_;
    rows::RowSelection selection_;  // the hot row and the selected row
    std::vector<duPlugin*> shown_;  // the rows the last layout showed
    int cloneCounter_ = 0;
};
