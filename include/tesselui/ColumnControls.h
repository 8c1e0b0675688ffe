// TesselUI: the column header, the list control of cloned rows and the report view, as a host sees
// them.
//
// As for the buttons (ButtonControls.h): cast a duPlugin* of the class that GetClassName names and
// call the class's own operations, which follow the base class's in the vtable in the order below.
// Indexes count from 0; an operation given an index that names nothing changes nothing and answers
// 0 (or -1, or null).
#pragma once

#include <tesselui/ScrollControls.h>
#include <tesselui/TesselUI.h>

// "duHeaderCtrl" (element "headerctrl"): a row of column cells with separators. A click on a column
// sends DUM_HEADERSORT (column, direction: 0 on the first click, then flipping); a click on the first
// column's check box flips the header's check state and sends DUM_HEADERCKCLICK (1 or 2). A
// separator dragged with the mouse resizes the column before it, and the list control named by
// `listctrl` follows. Text setters copy at most 127 characters, null clears; setters only store.
class duHeaderCtrl : public duPlugin {
public:
    // Appends a column (`index` must be -1 or within [0, count]: 0 otherwise). Its width is `value`;
    // with `sizing` set, `value` is also kept as the column's sizing value.
    virtual BOOL InsertColumn(int index, LPCWSTR text, BOOL sizing, int value, LPCWSTR icon) = 0;
    virtual int GetColumnCount() = 0;
    // The widths, a separator after each column and `borderwidth` at both ends (0 without columns).
    virtual int GetTotalWidth() = 0;
    // How far the columns are scrolled to the left, in pixels.
    virtual int GetScrollOffset() = 0;
    virtual void SetScrollOffset(int offset) = 0;
    // 1 unchecked, 2 checked, 3 the third state.
    virtual int GetCheckState() = 0;
    virtual void SetCheckState(int state) = 0;
    virtual int GetColumnWidth(int index) = 0;
    // Values below 0 are taken as 0; the list control named by `listctrl` follows.
    virtual BOOL SetColumnWidth(int index, int width) = 0;
    virtual LPCWSTR GetColumnText(int index) = 0;
    virtual BOOL SetColumnText(int index, LPCWSTR text) = 0;
    virtual LPCWSTR GetColumnIcon(int index) = 0;
    virtual BOOL SetColumnIcon(int index, LPCWSTR icon) = 0;
    virtual int GetSepWidth() = 0;
    virtual void SetSepWidth(int width) = 0;
    virtual LPCWSTR GetSepImage() = 0;
    virtual void SetSepImage(LPCWSTR name) = 0;
    virtual LPCWSTR GetListCtrl() = 0;
    virtual void SetListCtrl(LPCWSTR name) = 0;
    virtual int GetBorderWidth() = 0;
    virtual void SetBorderWidth(int width) = 0;
    virtual LPCWSTR GetItemStyle() = 0;
    virtual void SetItemStyle(LPCWSTR name) = 0;
    virtual int GetItemIconX() = 0;
    virtual void SetItemIconX(int value) = 0;
    virtual int GetItemIconY() = 0;
    virtual void SetItemIconY(int value) = 0;
    virtual int GetItemIconWidth() = 0;
    virtual void SetItemIconWidth(int value) = 0;
    virtual int GetItemIconHeight() = 0;
    virtual void SetItemIconHeight(int value) = 0;
    virtual LPCWSTR GetSortStyle() = 0;
    virtual void SetSortStyle(LPCWSTR name) = 0;
    virtual int GetSortX() = 0;
    virtual void SetSortX(int value) = 0;
    virtual int GetSortY() = 0;
    virtual void SetSortY(int value) = 0;
    virtual int GetSortWidth() = 0;
    virtual void SetSortWidth(int value) = 0;
    virtual int GetSortHeight() = 0;
    virtual void SetSortHeight(int value) = 0;
    virtual LPCWSTR GetCheckBoxImage() = 0;
    virtual void SetCheckBoxImage(LPCWSTR name) = 0;
    virtual BOOL IsShowCheckBox() = 0;
    virtual void SetShowCheckBox(BOOL value) = 0;
    virtual int GetCheckBoxX() = 0;
    virtual void SetCheckBoxX(int value) = 0;
    virtual int GetCheckBoxY() = 0;
    virtual void SetCheckBoxY(int value) = 0;
    virtual int GetCheckBoxWidth() = 0;
    virtual void SetCheckBoxWidth(int value) = 0;
    virtual int GetCheckBoxHeight() = 0;
    virtual void SetCheckBoxHeight(int value) = 0;

    // --- added after the operations above ---
    virtual BOOL DeleteColumn(int index) = 0;
    // The column's sort mark: -1 when it was never sorted, else its direction (0 or 1).
    virtual int GetColumnSort(int index) = 0;
    // -1 takes the mark away; 0 or 1 sets it. No notification.
    virtual BOOL SetColumnSort(int index, int direction) = 0;

protected:
    ~duHeaderCtrl() = default;
};

// "duListCtrl" (element "listctrl"): rows that are copies of a template control of the window,
// stacked under the header named by `headerctrl`, whose column widths they follow (the row's n-th
// child is column n). Only the rows in view are shown and laid out. The rows are ordinary controls
// and notify for themselves; the list sends nothing of its own.
class duListCtrl : public duScrollView {
public:
    // Copies the control named `templateName` as a new row before `index` (-1 appends); the row, or
    // null for a bad index or a template that names no control.
    virtual duPlugin* InsertRow(int index, LPCWSTR templateName) = 0;
    virtual duPlugin* GetRow(int index) = 0;
    virtual int GetRowCount() = 0;
    // The row at the top of the view (null without rows).
    virtual duPlugin* GetFirstVisibleRow() = 0;
    // 1 when both indexes are rows and differ.
    virtual BOOL SwapRows(int first, int second) = 0;
    // Deletes the row's control.
    virtual BOOL DeleteRow(int index) = 0;
    // Scrolls the rows so that content offset `y` is at the top of the view.
    virtual void ScrollRowsTo(int y) = 0;
    // Moves the rows and the header `x` pixels to the left.
    virtual void SetHorzOffset(int x) = 0;
    // A column of the header changed its width: every row follows.
    virtual void OnColumnWidthChanged(int column, int width) = 0;

    // --- added after the operations above ---
    virtual LPCWSTR GetHeaderCtrl() = 0;
    virtual void SetHeaderCtrl(LPCWSTR name) = 0;
    // The row under the pointer and the row pressed last (null for none).
    virtual duPlugin* GetHotRow() = 0;
    virtual duPlugin* GetSelRow() = 0;
    // The index of a row of this list, or -1.
    virtual int GetRowIndex(duPlugin* row) = 0;
    virtual void DeleteAllRows() = 0;
    // Scrolls (bar included) as little as needed for the row to be in view, and redraws; 0 for a bad
    // index.
    virtual BOOL EnsureVisible(int index) = 0;

protected:
    ~duListCtrl() = default;
};

// "duReportView" (element "reportview"): a grid of text cells it draws itself, under a header band
// of `headerheight` that stays at the top and moves sideways with the columns. The pointer makes a
// row hot, a click selects it (with `multiselect`: Shift extends from the nearest selected row above,
// Ctrl toggles). With `sortable`, a click on a column's caption sorts the rows by that column's texts
// (numbers by value), the other way on the next click. It sends no notification of its own.
class duReportView : public duScrollView {
public:
    // Inserts a column before `index` (-1 appends) with an empty cell in every row; its index or -1.
    virtual int InsertColumn(int index, int width, LPCWSTR caption) = 0;
    virtual BOOL DeleteColumn(int index) = 0;
    // Inserts a row before `index` (-1 appends) with an empty cell in every column; a height of 0 or
    // less gives 20. Its index or -1.
    virtual int InsertRow(int index, int height) = 0;
    virtual int GetRowCount() = 0;
    // The cell's text (null for a bad row or column).
    virtual LPCWSTR GetCellText(int row, int column) = 0;
    virtual BOOL SetCellText(int row, int column, LPCWSTR text) = 0;
    // The header band in control coordinates.
    virtual void GetHeaderRect(LPRECT rect) = 0;

    // --- added after the operations above ---
    virtual BOOL DeleteRow(int index) = 0;
    virtual void DeleteAllRows() = 0;
    virtual int GetColumnCount() = 0;
    virtual int GetColumnWidth(int index) = 0;
    virtual BOOL SetColumnWidth(int index, int width) = 0;
    virtual LPCWSTR GetColumnText(int index) = 0;
    virtual BOOL SetColumnText(int index, LPCWSTR caption) = 0;
    virtual int GetRowHeight(int index) = 0;
    virtual BOOL SetRowHeight(int index, int height) = 0;
    // The style a row is painted with (`linestyle` when it was inserted).
    virtual LPCWSTR GetRowStyle(int index) = 0;
    virtual BOOL SetRowStyle(int index, LPCWSTR style) = 0;
    virtual BOOL IsRowSelected(int index) = 0;
    // Without `multiselect`, selecting a row clears the others. No redraw.
    virtual BOOL SetRowSelected(int index, BOOL selected) = 0;
    // The first selected row after `after` (-1: from the start), or -1.
    virtual int GetNextSelectedRow(int after) = 0;
    // The row under the pointer, or -1.
    virtual int GetHotRow() = 0;
    // Scrolls (bar included) as little as needed for the row to be in view, and redraws.
    virtual BOOL EnsureVisible(int index) = 0;
    // Orders the rows by the column's texts (numbers by value), ascending or descending; the
    // selection goes with its rows.
    virtual BOOL SortRows(int column, BOOL descending) = 0;
    virtual int GetHeaderHeight() = 0;
    virtual void SetHeaderHeight(int height) = 0;
    virtual LPCWSTR GetHeaderStyle() = 0;
    virtual void SetHeaderStyle(LPCWSTR name) = 0;
    virtual LPCWSTR GetLineStyle() = 0;
    virtual void SetLineStyle(LPCWSTR name) = 0;
    virtual BOOL IsMultiSelect() = 0;
    virtual void SetMultiSelect(BOOL value) = 0;
    virtual LPCWSTR GetCellStyle() = 0;
    virtual void SetCellStyle(LPCWSTR name) = 0;
    virtual BOOL IsSortable() = 0;
    virtual void SetSortable(BOOL value) = 0;

protected:
    ~duReportView() = default;
};
