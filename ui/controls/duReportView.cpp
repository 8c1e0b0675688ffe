/*
 * Stores a table column by column, draws it under a fixed band of captions, and handles clicks,
 * hot tracking and sorting. Each column owns one text per row, while rowStyles_ and rows_ hold the
 * style number, height and selection of each row; inserting, deleting and sorting rows must change
 * all of them together. Layout is worked out in content coordinates, where the rows start below
 * the band's height, and converted to control coordinates for partial redraws. Mouse input goes
 * through HitAt to the selection or to SortRows and then redraws what changed.
 */
#include "controls/duReportView.h"

#include <algorithm>
#include <climits>
#include <cwchar>
#include <numeric>

#include "core/LibraryServices.h"
#include "core/duStyle.h"

using namespace controls;

namespace {

// A cell never hands more characters than this to its style, however large the cell.
constexpr long long kMaxDrawnChars = 4096;
// ... nor fewer than this, however small.
constexpr long long kMinDrawnChars = 64;
// Pixels of a line at the least, for the number of lines a cell could show.
constexpr long long kMinLinePixels = 4;

bool IsEmptyRect(const RECT& r) {
    return r.right <= r.left || r.bottom <= r.top;
}

// Positions are summed in long long and pass through here before they enter a RECT or SIZE, so the
// narrowing to LONG cannot overflow. Negative values become 0.
LONG ClampExtent(long long value) {
    return static_cast<LONG>(std::max(0LL, std::min<long long>(value, duReportView::kMaxExtent)));
}

int ClampWidth(int width) {
    return std::max(0, std::min(width, duReportView::kMaxColumnWidth));
}

bool IsBlank(wchar_t c) {
    return c == L' ' || c == L'\t';
}

// A decimal number with an optional sign, digits and an optional fraction, blanks around it: its
// value. Anything else (empty texts, exponents, hex, words) is no number.
bool ParseNumber(const std::wstring& text, double* value) {
    const size_t n = text.size();
    size_t i = 0;
    while (i < n && IsBlank(text[i]))
        ++i;
    const size_t start = i;
    if (i < n && (text[i] == L'+' || text[i] == L'-')) ++i;
    size_t digits = 0;
    while (i < n && text[i] >= L'0' && text[i] <= L'9') {
        ++i;
        ++digits;
    }
    if (i < n && text[i] == L'.') {
        ++i;
        while (i < n && text[i] >= L'0' && text[i] <= L'9') {
            ++i;
            ++digits;
        }
    }
    // Rejects an empty text, a lone sign and a lone point; `5.` and `.5` each have a digit and
    // pass.
    if (digits == 0) return false;
    while (i < n && IsBlank(text[i]))
        ++i;
    if (i != n) return false;
    // What was checked above is exactly what wcstod reads (it stops at the first blank after it); a
    // number too large for a double becomes infinity and still sorts after every finite one.
    *value = wcstod(text.c_str() + start, nullptr);
    return true;
}

int CompareTexts(const std::wstring& a, const std::wstring& b) {
    auto length = [](const std::wstring& s) { return static_cast<int>(std::min<size_t>(s.size(), INT_MAX)); };
    return CompareStringOrdinal(a.c_str(), length(a), b.c_str(), length(b), TRUE);
}

// The text a cell hands to its style: the whole text, or no more characters than a cell of that size
// could show (a text of a million characters would otherwise be measured and laid out in full on
// every paint). The cut never splits a surrogate pair.
LPCWSTR DrawnText(const std::wstring& text, const RECT& cell, std::wstring* scratch) {
    // A cell of 100 by 20 pixels allows (100 + 1) * (20 / 4) = 505 characters; one of 10 by 8
    // comes to 22 and is raised to 64. The result points into text or into scratch, so it holds
    // only until either changes: callers reuse one scratch and must draw before the next call.
    const long long width = std::max<long long>(0, cell.right - cell.left);
    const long long lines = std::max<long long>(1, (cell.bottom - cell.top) / kMinLinePixels);
    const long long limit = std::min(kMaxDrawnChars, std::max(kMinDrawnChars, (width + 1) * lines));
    if (static_cast<long long>(text.size()) <= limit) return text.c_str();
    size_t cut = static_cast<size_t>(limit);
    if (IS_HIGH_SURROGATE(text[cut - 1])) --cut;
    scratch->assign(text, 0, cut);
    return scratch->c_str();
}

}  // namespace

// ---- duReportView::StyleNames

uint32_t duReportView::StyleNames::Intern(LPCWSTR name) {
    // The name is cut before the lookup, so names that differ only past that length share one
    // number. Numbers are positions in names_ and entries are never removed, which keeps the
    // numbers held by rows valid for the life of the view.
    std::wstring key = skin::LimitText(name, kTextFieldChars - 1);
    const auto found = ids_.find(key);
    if (found != ids_.end()) return found->second;
    const auto id = static_cast<uint32_t>(names_.size());
    names_.push_back(key);
    ids_.emplace(std::move(key), id);
    return id;
}

// ---- duReportView

duReportView::duReportView() : rows_(kDefaultRowHeight) {}

AttributeList duReportView::Attributes() {
    static const AttributeDef rows[] = {
        DU_ATTRIBUTE(duReportView, L"headerheight", DUPT_INT, headerHeight_, "GetHeaderHeight", "SetHeaderHeight",
                     L"height of the band of column captions that stays at the top of the view"),
        DU_ATTRIBUTE(duReportView, L"headerstyle", DUPT_STYLE, headerStyle_, "GetHeaderStyle", "SetHeaderStyle",
                     L"style of each caption, with its text: `normal`, `checked` for the column sorted "
                     L"ascending, `checkedover` for the one sorted descending"),
        DU_ATTRIBUTE(duReportView, L"linestyle", DUPT_STYLE, lineStyle_, "GetLineStyle", "SetLineStyle",
                     L"style a new row gets, drawn in the row's state: `normal`, `over` while hot, `press` "
                     L"while selected"),
        DU_ATTRIBUTE(duReportView, L"multiselect", DUPT_BOOL, multiSelect_, "IsMultiSelect", "SetMultiSelect",
                     L"Shift and Ctrl clicks select several rows"),
        DU_ATTRIBUTE(duReportView, L"cellstyle", DUPT_STYLE, cellStyle_, "GetCellStyle", "SetCellStyle",
                     L"style of each cell, with the cell's text, in its row's state"),
        DU_ATTRIBUTE(duReportView, L"sortable", DUPT_BOOL, sortable_, "IsSortable", "SetSortable",
                     L"a click on a caption sorts the rows by that column, the other way on the next click"),
        DU_SCROLLVIEW_ATTRIBUTE_ROWS(duReportView),
    };
    return rows;
}

void duReportView::OnCreate() {
    BindAttributes(Attributes());
}

void duReportView::OnInit() {
    // The skin's values as the setters keep them; the base then sets the bars up once.
    headerHeight_ = std::max(0, std::min<int>(headerHeight_, rows::kMaxRowHeight));
    multiSelect_ = multiSelect_ ? TRUE : FALSE;
    rows_.selection.SetMultiple(multiSelect_ != FALSE);
    sortable_ = sortable_ ? TRUE : FALSE;
    BaseClass::OnInit();
}

// --- geometry

int duReportView::BandHeight() const {
    // Limited on each read as well as in the setter, since the attribute table binds the field
    // directly and a value could arrive without SetHeaderHeight.
    return std::max(0, std::min<int>(headerHeight_, rows::kMaxRowHeight));
}

LONG duReportView::ColumnsWidth() const {
    long long total = 0;
    for (const Column& column : columns_) {
        total += column.width;
        // Stopping here is enough because the result is cut to the same limit; 64 columns of the
        // greatest width already reach it.
        if (total >= kMaxExtent) break;
    }
    return ClampExtent(total);
}

LONG duReportView::RowRight() {
    return std::max(ColumnsWidth(), ViewContent().right);
}

void duReportView::GetContentSize(LPSIZE size) {
    if (!size) return;
    size->cx = ColumnsWidth();
    // HitAt, RowPart, EnsureVisible and DrawContent assume the same layout of band plus rows; a
    // change here alone would make clicks and painting disagree.
    size->cy = ClampExtent(BandHeight() + rows_.geometry.Total());
}

RECT duReportView::RowPart(int row) {
    if (!rows_.IsRow(row)) return RECT{0, 0, 0, 0};
    const RECT view = ViewRect();
    // Content y minus the scroll offset plus the view's top gives control y. With a band of 20, a
    // row top of 60, an offset of 50 and a view top of 10 this is 40, below the band's end at 30;
    // at an offset of 80 a row 20 high spans 10 to 30 and is wholly hidden.
    const long long top = BandHeight() + rows_.geometry.Top(row) - VertOffset() + view.top;
    const long long bottom = top + rows_.geometry.Height(row);
    RECT part{view.left, ClampExtent(top), view.right, ClampExtent(bottom)};
    const RECT rowsArea{view.left, std::min<LONG>(view.bottom, view.top + BandHeight()), view.right, view.bottom};
    if (!IntersectRect(&part, &part, &rowsArea)) return RECT{0, 0, 0, 0};
    return part;
}

duReportView::Hit duReportView::HitAt(POINT content) {
    Hit hit;
    const RECT view = ViewContent();
    if (!PtInRect(&view, content)) return hit;
    long long left = 0;
    for (size_t i = 0; i < columns_.size(); ++i) {
        const long long right = left + columns_[i].width;
        if (content.x >= left && content.x < right) {
            hit.column = static_cast<int>(i);
            break;
        }
        left = right;
    }
    const int band = BandHeight();
    // The band is measured from the top of the view because it does not scroll, the rows from the
    // top of the content because they do. Scrolled down by 100 with a band of 20, y 110 is in the
    // band, while y 130 looks up the row at 110.
    if (content.y - view.top < band) {
        hit.band = true;
        return hit;
    }
    hit.row = rows_.geometry.RowAt(static_cast<long long>(content.y) - band);
    return hit;
}

UINT duReportView::RowState(int row) const {
    // Hot is tested first, so a selected row under the pointer shows as hot. The test for 0 or
    // more keeps row -1 from matching when no row is hot.
    if (row >= 0 && row == rows_.selection.Hot()) return DU_STATE_OVER;
    if (rows_.selection.IsSelected(row)) return DU_STATE_PRESS;
    return DU_STATE_NORMAL;
}

rows::RowSelection& duReportView::Selection() {
    const bool multiple = multiSelect_ != FALSE;
    // The bound attribute can change without SetMultiSelect, so the mode is brought into line
    // before the selection is used.
    if (rows_.selection.IsMultiple() != multiple) rows_.selection.SetMultiple(multiple);
    return rows_.selection;
}

// --- painting

void duReportView::DrawContent(HDC hdc) {
    const RECT visible = VisibleContent(hdc);
    if (IsEmptyRect(visible)) return;
    const RECT view = ViewContent();
    const LONG band = BandHeight();
    const LONG bandTop = view.top;
    const LONG bandBottom = std::min(view.bottom, bandTop + band);

    if (visible.bottom > bandBottom && rows_.Count() > 0) {
        // The rows that meet the clip below the band, clipped there so that none shows through it.
        const RECT area{visible.left, std::max(visible.top, bandBottom), visible.right, visible.bottom};
        // The clip set for the rows has to be undone before the band is drawn, or it would cut the
        // band away.
        const int saved = SaveDC(hdc);
        IntersectClipRect(hdc, area.left, area.top, area.right, area.bottom);
        // Row geometry starts at 0 below the band, hence the subtraction: a clip top at content y
        // 120 with a band of 20 asks for rows from 100 on.
        const rows::RowSpan span =
            rows_.geometry.Visible(static_cast<long long>(area.top) - band, area.bottom - area.top);
        duStyleGroup* cellStyle = StyleGroupNamed(this, cellStyle_);
        const LONG rowRight = RowRight();
        // Rows mostly share a style: its group is looked up once per run of rows that have it.
        uint32_t lastStyle = UINT32_MAX;
        duStyleGroup* rowStyle = nullptr;
        std::wstring scratch;
        for (int row = span.first; row < span.end; ++row) {
            const RECT rect{0, ClampExtent(band + rows_.geometry.Top(row)), rowRight,
                            ClampExtent(band + rows_.geometry.Bottom(row))};
            // Rows past kMaxExtent get the same clamped top and bottom, so they end up empty and
            // are skipped.
            if (IsEmptyRect(rect)) continue;
            const UINT state = RowState(row);
            const uint32_t style = rowStyles_[static_cast<size_t>(row)];
            // UINT32_MAX stands for no style yet, which makes the first row do a lookup. A null
            // group is remembered too, and its rows are drawn without a background.
            if (style != lastStyle) {
                rowStyle = StyleGroupNamed(this, styleNames_.Text(style));
                lastStyle = style;
            }
            if (rowStyle) rowStyle->DrawNoText(hdc, &rect, state, L"", GetAlpha());
            if (cellStyle) {
                long long left = 0;
                for (const Column& column : columns_) {
                    const long long right = left + column.width;
                    if (left >= area.right) break;
                    if (right > area.left && column.width > 0) {
                        const RECT cell{ClampExtent(left), rect.top, ClampExtent(right), rect.bottom};
                        const std::wstring& text = column.cells[static_cast<size_t>(row)];
                        cellStyle->Draw(hdc, &cell, state, DrawnText(text, cell, &scratch), GetAlpha());
                    }
                    left = right;
                }
            }
            ++paintedRows_;
        }
        RestoreDC(hdc, saved);
    }
    if (band > 0 && visible.top < bandBottom) DrawBand(hdc, visible, bandTop, bandTop + band);
}

void duReportView::DrawBand(HDC hdc, const RECT& visible, LONG bandTop, LONG bandBottom) {
    duStyleGroup* group = StyleGroupNamed(this, headerStyle_);
    if (!group) return;
    std::wstring scratch;
    long long left = 0;
    for (size_t i = 0; i < columns_.size() && left < visible.right; ++i) {
        const long long right = left + columns_[i].width;
        if (right > visible.left && columns_[i].width > 0) {
            UINT state = DU_STATE_NORMAL;
            if (static_cast<int>(i) == sortColumn_) state = sortDescending_ ? DU_STATE_CHECKEDOVER : DU_STATE_CHECKED;
            const RECT cell{ClampExtent(left), bandTop, ClampExtent(right), bandBottom};
            group->Draw(hdc, &cell, state, DrawnText(columns_[i].caption, cell, &scratch), GetAlpha());
        }
        left = right;
    }
    // Past the last column the band goes on, without a caption.
    const LONG viewRight = ViewContent().right;
    if (left < viewRight) {
        const RECT rest{ClampExtent(left), bandTop, viewRight, bandBottom};
        group->DrawNoText(hdc, &rest, DU_STATE_NORMAL, L"", GetAlpha());
    }
}

void duReportView::RedrawRows(int first, int second) {
    RECT a = first >= 0 ? RowPart(first) : RECT{0, 0, 0, 0};
    RECT b = second >= 0 && second != first ? RowPart(second) : RECT{0, 0, 0, 0};
    // Edges that touch count as neighbours: rows at 40 to 60 and 60 to 80 become one redraw of 40
    // to 80.
    if (!IsEmptyRect(a) && !IsEmptyRect(b) && a.top <= b.bottom && b.top <= a.bottom) {
        // Neighbours: one redraw of both.
        UnionRect(&a, &a, &b);
        b = RECT{0, 0, 0, 0};
    }
    if (!IsEmptyRect(a)) RedrawPart(this, a);
    // The first redraw may end with the control destroyed, so it is checked before the second.
    if (!IsEmptyRect(b) && IsValidPlugin(this)) RedrawPart(this, b);
}

// --- the mouse

void duReportView::OnContentMouseMove(POINT pt) {
    const Hit hit = HitAt(pt);
    rows::RowSelection& selection = Selection();
    // Read before SetHot overwrites it, so that the row losing the highlight is repainted too.
    // Over the band hit.row is -1, which leaves no row hot.
    const int old = selection.Hot();
    if (selection.SetHot(hit.row)) RedrawRows(old, hit.row);
}

void duReportView::OnMouseLeave(POINT pt) {
    BaseClass::OnMouseLeave(pt);
    rows::RowSelection& selection = Selection();
    const int old = selection.Hot();
    if (selection.SetHot(-1)) RedrawRows(old, -1);
}

void duReportView::SelectByClick(int row) {
    rows::RowSelection& selection = Selection();
    const bool shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0;
    if (selection.IsMultiple() && shift) {
        // With row 2 selected, a Shift click on 5 adds rows 2 to 5 to the selection; with nothing
        // selected above, only the clicked row is added. Shift wins when Ctrl is held too.
        const int from = selection.NearestAbove(row);
        selection.AddRange(from < 0 ? row : from, row);
        selection.SetAnchor(row);
    } else if (selection.IsMultiple() && ctrl) {
        selection.Toggle(row);
        selection.SetAnchor(row);
    } else {
        selection.SelectOnly(row);
    }
}

void duReportView::OnContentMouseLDown(POINT pt) {
    const Hit hit = HitAt(pt);
    if (hit.band) {
        if (!sortable_ || hit.column < 0) return;
        // A column other than the sorted one starts ascending; the same one flips, so repeated
        // clicks alternate.
        const bool descending = hit.column == sortColumn_ ? !sortDescending_ : false;
        SortRows(hit.column, descending ? TRUE : FALSE);
        Redraw(this, FALSE);
        return;
    }
    if (hit.row < 0) return;
    Selection().SetHot(hit.row);
    SelectByClick(hit.row);
    Redraw(this, FALSE);
}

// --- columns

int duReportView::InsertColumn(int index, int width, LPCWSTR caption) {
    const int count = GetColumnCount();
    if (index == -1) index = count;
    if (index < 0 || index > count) return -1;
    Column column;
    column.width = ClampWidth(width);
    column.caption = caption ? caption : L"";
    // Every row has a cell in every column, the new one included.
    column.cells.resize(static_cast<size_t>(rows_.Count()));
    columns_.insert(columns_.begin() + index, std::move(column));
    // The sort mark follows its column: sorted by 2, an insertion at 1 makes it 3. With no sorted
    // column the -1 stays, as index is at least 0.
    if (sortColumn_ >= index) ++sortColumn_;
    UpdateScrollBars();
    return index;
}

BOOL duReportView::DeleteColumn(int index) {
    if (!IsColumn(index)) return FALSE;
    columns_.erase(columns_.begin() + index);
    // Deleting the sorted column clears the mark; deleting one before it moves the mark down by
    // one, as from 3 to 2.
    if (sortColumn_ == index)
        sortColumn_ = -1;
    else if (sortColumn_ > index)
        --sortColumn_;
    UpdateScrollBars();
    return TRUE;
}

int duReportView::GetColumnWidth(int index) {
    return IsColumn(index) ? columns_[static_cast<size_t>(index)].width : 0;
}

BOOL duReportView::SetColumnWidth(int index, int width) {
    if (!IsColumn(index)) return FALSE;
    columns_[static_cast<size_t>(index)].width = ClampWidth(width);
    UpdateScrollBars();
    return TRUE;
}

LPCWSTR duReportView::GetColumnText(int index) {
    // The pointer refers to the stored string and goes stale when the caption is set again or
    // columns are inserted or deleted.
    return IsColumn(index) ? columns_[static_cast<size_t>(index)].caption.c_str() : nullptr;
}

BOOL duReportView::SetColumnText(int index, LPCWSTR caption) {
    if (!IsColumn(index)) return FALSE;
    columns_[static_cast<size_t>(index)].caption = caption ? caption : L"";
    return TRUE;
}

// --- rows and cells

int duReportView::InsertRow(int index, int height) {
    const int count = rows_.Count();
    if (index == -1) index = count;
    if (index < 0 || index > count || count == INT_MAX) return -1;
    // Cells, style numbers and the row model each gain an entry at the same index, because
    // painting and sorting index them by row without a further check.
    for (Column& column : columns_)
        column.cells.emplace(column.cells.begin() + index);
    // The row keeps the style `linestyle` names now; the name looked up last is reused while it stays.
    if (!lineStyleKnown_ || std::wcscmp(styleNames_.Text(lineStyleId_), lineStyle_) != 0) {
        // Filling many rows then costs one string comparison per row instead of a map lookup with
        // a new key string.
        lineStyleId_ = styleNames_.Intern(lineStyle_);
        lineStyleKnown_ = true;
    }
    rowStyles_.insert(rowStyles_.begin() + index, lineStyleId_);
    rows_.Insert(index, height <= 0 ? kDefaultRowHeight : height);
    UpdateScrollBars();
    return index;
}

BOOL duReportView::DeleteRow(int index) {
    if (!rows_.IsRow(index)) return FALSE;
    for (Column& column : columns_)
        column.cells.erase(column.cells.begin() + index);
    rowStyles_.erase(rowStyles_.begin() + index);
    // The hot row and the selection move with their rows; the deleted row is neither any more.
    rows_.Erase(index);
    UpdateScrollBars();
    return TRUE;
}

// Swapping with an empty vector gives the memory back, where clear() would keep the capacity.
// Columns, captions and the sort mark stay.
void duReportView::DeleteAllRows() {
    for (Column& column : columns_)
        std::vector<std::wstring>().swap(column.cells);
    std::vector<uint32_t>().swap(rowStyles_);
    rows_.Clear();
    UpdateScrollBars();
}

LPCWSTR duReportView::GetCellText(int row, int column) {
    if (!rows_.IsRow(row) || !IsColumn(column)) return nullptr;
    // An empty cell gives an empty string, so null means only that the row or column does not
    // exist. The pointer lasts until the cell's text is set or rows or columns are inserted,
    // deleted or sorted.
    return columns_[static_cast<size_t>(column)].cells[static_cast<size_t>(row)].c_str();
}

BOOL duReportView::SetCellText(int row, int column, LPCWSTR text) {
    if (!rows_.IsRow(row) || !IsColumn(column)) return FALSE;
    columns_[static_cast<size_t>(column)].cells[static_cast<size_t>(row)] = text ? text : L"";
    return TRUE;
}

int duReportView::GetRowHeight(int index) {
    return rows_.IsRow(index) ? rows_.geometry.Height(index) : 0;
}

BOOL duReportView::SetRowHeight(int index, int height) {
    if (!rows_.IsRow(index)) return FALSE;
    if (rows_.geometry.SetHeight(index, height <= 0 ? kDefaultRowHeight : height)) UpdateScrollBars();
    return TRUE;
}

LPCWSTR duReportView::GetRowStyle(int index) {
    // Style names outlive their rows in styleNames_, so this pointer stays valid after the row is
    // restyled or deleted.
    return rows_.IsRow(index) ? styleNames_.Text(rowStyles_[static_cast<size_t>(index)]) : nullptr;
}

BOOL duReportView::SetRowStyle(int index, LPCWSTR style) {
    if (!rows_.IsRow(index)) return FALSE;
    rowStyles_[static_cast<size_t>(index)] = styleNames_.Intern(style);
    return TRUE;
}

// --- selection and view

BOOL duReportView::IsRowSelected(int index) {
    return rows_.IsRow(index) && Selection().IsSelected(index);
}

BOOL duReportView::SetRowSelected(int index, BOOL selected) {
    if (!rows_.IsRow(index)) return FALSE;
    Selection().SetSelected(index, selected != FALSE);
    return TRUE;
}

int duReportView::GetNextSelectedRow(int after) {
    // -1 starts the search at the first row; passing each result back in walks the selection.
    if (after < -1) return -1;
    return Selection().Next(after);
}

void duReportView::SetMultiSelect(BOOL value) {
    multiSelect_ = value ? TRUE : FALSE;
    // Applied at once because RowState reads rows_.selection directly, without the catching up
    // that Selection() does.
    rows_.selection.SetMultiple(multiSelect_ != FALSE);
}

void duReportView::SetHeaderHeight(int height) {
    headerHeight_ = std::max(0, std::min(height, rows::kMaxRowHeight));
    UpdateScrollBars();
}

void duReportView::GetHeaderRect(LPRECT rect) {
    if (!rect) return;
    const RECT view = ViewRect();
    *rect = RECT{view.left, view.top, view.right, std::min<LONG>(view.bottom, view.top + BandHeight())};
}

BOOL duReportView::EnsureVisible(int index) {
    if (!rows_.IsRow(index)) return FALSE;
    const int band = BandHeight();
    // Only the vertical offset moves: the row's x range is the one in view.
    const RECT content{HorzOffset(), ClampExtent(band + rows_.geometry.Top(index)), HorzOffset(),
                       ClampExtent(band + rows_.geometry.Bottom(index))};
    // Passing the band height keeps a row that is scrolled into view from stopping underneath the
    // captions.
    BaseClass::EnsureVisible(content, band);
    return TRUE;
}

BOOL duReportView::SortRows(int column, BOOL descending) {
    if (!IsColumn(column)) return FALSE;
    const int count = rows_.Count();
    // A reference, not a copy: the comparisons must be finished before the cells are moved below.
    const std::vector<std::wstring>& texts = columns_[static_cast<size_t>(column)].cells;
    // Each text is read once: numbers, then one stable sort of the row numbers.
    struct Key {
        double value = 0;
        bool number = false;
    };
    std::vector<Key> keys(static_cast<size_t>(count));
    for (size_t i = 0; i < keys.size(); ++i)
        keys[i].number = ParseNumber(texts[i], &keys[i].value);
    // Numbers come before other texts, so that the order is one order whatever the mix (comparing
    // numbers by value and the rest as text, pair by pair, would not be).
    auto less = [&](int a, int b) {
        const Key& ka = keys[static_cast<size_t>(a)];
        const Key& kb = keys[static_cast<size_t>(b)];
        if (ka.number != kb.number) return ka.number;
        // ParseNumber rejects words and so never yields NaN, which would break the consistent
        // order the sort relies on.
        if (ka.number) return ka.value < kb.value;
        return CompareTexts(texts[static_cast<size_t>(a)], texts[static_cast<size_t>(b)]) == CSTR_LESS_THAN;
    };
    std::vector<int> order(static_cast<size_t>(count));
    std::iota(order.begin(), order.end(), 0);
    // Ascending, the texts 10, 2, abc, -1 give the order 3, 1, 0, 2, that is -1, 2, 10, abc.
    // Descending swaps the arguments rather than reversing the result, so equal texts still keep
    // their order; abc then comes first.
    if (descending)
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return less(b, a); });
    else
        std::stable_sort(order.begin(), order.end(), less);

    // Row i becomes old row order[i]: cells, styles, heights and selection move together.
    for (Column& each : columns_) {
        // The order names each old row exactly once, so the strings can be moved out instead of
        // copied and no text is lost.
        std::vector<std::wstring> moved(static_cast<size_t>(count));
        for (size_t i = 0; i < moved.size(); ++i)
            moved[i] = std::move(each.cells[static_cast<size_t>(order[i])]);
        each.cells.swap(moved);
    }
    std::vector<uint32_t> styles(rowStyles_.size());
    for (size_t i = 0; i < styles.size(); ++i)
        styles[i] = rowStyles_[static_cast<size_t>(order[i])];
    rowStyles_.swap(styles);
    rows_.Reorder(order);
    // Records the last sort only: rows inserted later go where the caller puts them, and the mark
    // stays.
    sortColumn_ = column;
    sortDescending_ = descending != FALSE;
    return TRUE;
}
