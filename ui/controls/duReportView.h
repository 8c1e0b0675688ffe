// The report view: a grid of text cells it draws itself, under a band of column captions.
//
// The class declares its own virtual operations right after the overrides, in the order hosts call
// them through the vtable (include/tesselui/ColumnControls.h).
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

#include "controls/RowModel.h"
#include "controls/duScroll.h"

// The report view (element "reportview"). The header band (`headerheight` high) stays at the top of
// the view and moves sideways with the columns; the rows scroll beneath it, so a row's content y is
// the band's height plus its top. The pointer makes a row hot, a press selects (with `multiselect`:
// Shift extends from the nearest selected row above, Ctrl toggles); with `sortable` a press on a
// caption sorts the rows by that column. No notification of its own.
//
// Changes of the data (rows, cells, columns, heights, styles, selection, sorting) keep the scroll
// bars right but never redraw: a host fills or changes many rows and redraws once. The mouse and
// EnsureVisible redraw what they change.
class duReportView : public duScrollView {
    DU_DECLARE_CLASS(duReportView)

public:
    using BaseClass = duScrollView;

    // The height of a row inserted with none (0 or less), and of the rows of a new view.
    static constexpr int kDefaultRowHeight = 20;
    // The largest content extent along either axis (67,108,864 pixels, 3 million rows of 20): huge rows,
    // columns or counts are cut to it, so that the scroll bars' integer arithmetic never overflows and
    // the drawing origin stays within what GDI takes (2^27). Rows below it cannot be scrolled to.
    static constexpr int kMaxExtent = 1 << 26;
    // The widest column and the tallest header band kept.
    static constexpr int kMaxColumnWidth = 1 << 20;

    duReportView();

    // The hot row goes back to its own state.
    void OnMouseLeave(POINT pt) override;
    void OnCreate() override;
    void OnInit() override;
    // The rows that meet the clip, then the header band over them.
    void DrawContent(HDC hdc) override;
    // The column widths across; the header band and the rows down.
    void GetContentSize(LPSIZE size) override;
    // A press on a row selects; a press on a caption sorts (with `sortable`).
    void OnContentMouseLDown(POINT pt) override;
    // The row under the pointer becomes hot; only the two rows that changed are repainted.
    void OnContentMouseMove(POINT pt) override;

    virtual int InsertColumn(int index, int width, LPCWSTR caption);
    virtual BOOL DeleteColumn(int index);
    virtual int InsertRow(int index, int height);
    virtual int GetRowCount() { return rows_.Count(); }
    virtual LPCWSTR GetCellText(int row, int column);
    virtual BOOL SetCellText(int row, int column, LPCWSTR text);
    virtual void GetHeaderRect(LPRECT rect);
    virtual BOOL DeleteRow(int index);
    virtual void DeleteAllRows();
    virtual int GetColumnCount() { return static_cast<int>(columns_.size()); }
    virtual int GetColumnWidth(int index);
    // Negative widths are taken as 0, widths above kMaxColumnWidth as that.
    virtual BOOL SetColumnWidth(int index, int width);
    virtual LPCWSTR GetColumnText(int index);
    virtual BOOL SetColumnText(int index, LPCWSTR caption);
    virtual int GetRowHeight(int index);
    // A height of 0 or less gives kDefaultRowHeight, as at insertion.
    virtual BOOL SetRowHeight(int index, int height);
    virtual LPCWSTR GetRowStyle(int index);
    // At most 127 characters; null clears.
    virtual BOOL SetRowStyle(int index, LPCWSTR style);
    virtual BOOL IsRowSelected(int index);
    virtual BOOL SetRowSelected(int index, BOOL selected);
    virtual int GetNextSelectedRow(int after);
    virtual int GetHotRow() { return rows_.selection.Hot(); }
    virtual BOOL EnsureVisible(int index);
    // Numbers (decimal, such as 42, -3.5 or +.5, spaces around allowed) by value, before every other
    // text; other texts in ordinal order ignoring case. Equal texts keep their order. The column's
    // caption shows the direction.
    virtual BOOL SortRows(int column, BOOL descending);
    virtual int GetHeaderHeight() { return headerHeight_; }
    // Negative heights are taken as 0, heights above rows::kMaxRowHeight as that.
    virtual void SetHeaderHeight(int height);
    virtual LPCWSTR GetHeaderStyle() { return headerStyle_; }
    virtual void SetHeaderStyle(LPCWSTR name) { controls::CopyText(headerStyle_, kTextFieldChars, name); }
    virtual LPCWSTR GetLineStyle() { return lineStyle_; }
    virtual void SetLineStyle(LPCWSTR name) { controls::CopyText(lineStyle_, kTextFieldChars, name); }
    virtual BOOL IsMultiSelect() { return multiSelect_; }
    // Turning it off keeps only the first selected row.
    virtual void SetMultiSelect(BOOL value);
    virtual LPCWSTR GetCellStyle() { return cellStyle_; }
    virtual void SetCellStyle(LPCWSTR name) { controls::CopyText(cellStyle_, kTextFieldChars, name); }
    virtual BOOL IsSortable() { return sortable_; }
    virtual void SetSortable(BOOL value) { sortable_ = value ? TRUE : FALSE; }

    // --- library-internal ---

    // The column the rows were last sorted by (-1 for none) and its direction.
    int SortColumn() const { return sortColumn_; }
    bool SortDescending() const { return sortDescending_; }
    // The draw state of a row: `over` while hot, `press` while selected, `normal` otherwise.
    UINT RowState(int row) const;
    // The row's rectangle in control coordinates, cut to the part of the view under the header
    // band (empty when it does not show there).
    RECT RowPart(int row);
    // The rows drawn since the view was made: what a partial redraw costs, for tests.
    long long PaintedRows() const { return paintedRows_; }

    static AttributeList Attributes();

protected:
    ~duReportView() = default;

private:
    struct Column {
        INT32 width = 0;
        std::wstring caption;
        std::vector<std::wstring> cells;  // one per row
    };

    // The row styles: each distinct name is kept once and rows hold its number, so that 100,000
    // rows of the same style cost one name.
    class StyleNames {
    public:
        uint32_t Intern(LPCWSTR name);
        LPCWSTR Text(uint32_t id) const { return id < names_.size() ? names_[id].c_str() : L""; }

    private:
        std::deque<std::wstring> names_;  // stable addresses: GetRowStyle hands them out
        std::unordered_map<std::wstring, uint32_t> ids_;
    };

    // What lies under a content point.
    struct Hit {
        int row = -1;     // a row, or -1
        int column = -1;  // the column (-1 beyond the last one)
        bool band = false;
    };
    Hit HitAt(POINT content);

    bool IsColumn(int index) const { return index >= 0 && index < static_cast<int>(columns_.size()); }
    // The band's height as drawn and hit (the attribute limited to [0, rows::kMaxRowHeight]).
    int BandHeight() const;
    // The sum of the column widths, limited to kMaxExtent.
    LONG ColumnsWidth() const;
    // How far a row's background reaches: the columns or the view, whichever is wider.
    LONG RowRight();
    // The selection with `multiselect` as the attribute says now.
    rows::RowSelection& Selection();
    // Repaints the parts of the view that show these rows (-1: none); adjacent rows in one redraw.
    void RedrawRows(int first, int second);
    // A press on a row, with the keys held as they are now.
    void SelectByClick(int row);
    void DrawBand(HDC hdc, const RECT& visible, LONG bandTop, LONG bandBottom);

    // The attributes, in the table's order.
    INT32 headerHeight_ = 0;
    wchar_t headerStyle_[kTextFieldChars] = {};
    wchar_t lineStyle_[kTextFieldChars] = {};
    INT32 multiSelect_ = FALSE;
    wchar_t cellStyle_[kTextFieldChars] = {};
    INT32 sortable_ = FALSE;

    std::vector<Column> columns_;
    rows::RowModel rows_;
    std::vector<uint32_t> rowStyles_;  // per row, a number of styleNames_
    StyleNames styleNames_;
    uint32_t lineStyleId_ = 0;  // the number of `linestyle` as last looked up, while lineStyleKnown_
    bool lineStyleKnown_ = false;
    int sortColumn_ = -1;
    bool sortDescending_ = false;
    long long paintedRows_ = 0;
};
