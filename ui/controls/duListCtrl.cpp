#include "controls/duListCtrl.h"

#include <algorithm>
#include <climits>
#include <string>

#include "controls/duHeaderCtrl.h"
#include "core/LibraryServices.h"
#include "core/PluginHost.h"
#include "core/PluginTree.h"

using namespace controls;

namespace {

// Row positions far outside the view are cut here; such rows are hidden anyway.
constexpr long long kMaxCoordinate = 1 << 30;

LONG Cut(long long value) {
    return static_cast<LONG>(std::min(std::max(value, -kMaxCoordinate), kMaxCoordinate));
}

// A point packed into a message's lParam (signed, as the window gives it).
POINT PointOf(LPARAM lParam) {
    return POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
}

// The n-th child of a plugin (null past the last).
duPlugin* ChildAt(duPlugin* parent, int index) {
    if (index < 0) return nullptr;
    duPlugin* child = parent->GetFirstChild();
    for (; child && index > 0; --index)
        child = child->GetNextSibling();
    return child;
}

}  // namespace

AttributeList duListCtrl::Attributes() {
    // The list's own attribute, then the scrolled view's, which it reads the same way.
    static const std::vector<AttributeDef> rows = [] {
        std::vector<AttributeDef> all = {
            DU_ATTRIBUTE(duListCtrl, L"headerctrl", DUPT_STRING, headerName_, "GetHeaderCtrl", "SetHeaderCtrl",
                         L"name of the column header the rows follow (its columns and its horizontal offset)"),
        };
        for (const AttributeDef& row : duScrollView::Attributes())
            all.push_back(row);
        return all;
    }();
    return AttributeList(rows.data(), rows.size());
}

void duListCtrl::OnCreate() {
    BindAttributes(Attributes());
}

void duListCtrl::OnInit() {
    BaseClass::OnInit();
    SetScrolledHook(&duListCtrl::RowsScrolled);
    duHeaderCtrl* header = HeaderControl();
    SetHeader(header);
    if (header) header->FollowHorizontalOffset(HorzOffset());
    AddHook(this);
}

duHeaderCtrl* duListCtrl::HeaderControl() {
    if (!*headerName_) return nullptr;
    duPlugin* found = GetPluginByName(headerName_);
    if (!found || !IsValidPlugin(found)) return nullptr;
    return dynamic_cast<duHeaderCtrl*>(AsPluginBase(found));
}

void duListCtrl::SetHeaderCtrl(LPCWSTR name) {
    CopyText(headerName_, kTextFieldChars, name);
    duHeaderCtrl* header = HeaderControl();
    SetHeader(header);
    if (header) {
        header->FollowHorizontalOffset(HorzOffset());
        for (duPlugin* row : rows_) {
            if (header->GetColumnCount() > 0) row->SetPosWidth(header->GetTotalWidth());
            ApplyColumns(row, header, -1, 0);
        }
    }
    UpdateScrollBars();
    if (IsValidPlugin(this)) LayoutRows(true);
}

void duListCtrl::GetContentSize(LPSIZE size) {
    if (!size) return;
    duHeaderCtrl* header = HeaderControl();
    size->cx = header ? header->GetTotalWidth() : 0;
    size->cy = static_cast<LONG>(std::min<long long>(geometry_.Total(), INT_MAX));
}

void duListCtrl::Resize(const RECT* parentRect) {
    // The base would lay out every child, every row included; here only the list itself, its bars
    // and its other children are, and the rows in view below.
    ResizeSelf(parentRect);
    for (duPlugin* child = GetFirstChild(); child; child = child->GetNextSibling()) {
        if (!rowSet_.count(child)) child->Resize(nullptr);
    }
    UpdateScrollBars();
    if (IsValidPlugin(this)) LayoutRows(false);
}

// ---- the rows in view

void duListCtrl::RowsScrolled(duScrollView& view, bool, bool) {
    static_cast<duListCtrl&>(view).LayoutRows(false);
}

void duListCtrl::ShowRow(duPlugin* row) {
    if (row->IsVisible()) return;
    SetParked(row, false);
    row->SetVisible(TRUE);
    // Native windows inside the row (embedded controls) follow the flag.
    for (duPlugin* p : CollectSubtree(row))
        AsPluginBase(p)->SyncOwnWindowVisibility();
}

void duListCtrl::HideRow(duPlugin* row) {
    row->SetVisible(FALSE);
    for (duPlugin* p : CollectSubtree(row))
        AsPluginBase(p)->SyncOwnWindowVisibility();
    // A row out of view leaves the window's z-order layers: painting and hit testing, which walk
    // them, cost the same with ten thousand rows as with a hundred.
    SetParked(row, true);
}

void duListCtrl::KeepBarsAbove(duPlugin* row) {
    // Layers compare as unsigned numbers (-1 is the top one).
    UINT highest = 0;
    for (duPlugin* p : CollectSubtree(row))
        highest = std::max(highest, static_cast<UINT>(p->GetZorder()));
    if (highest == UINT_MAX) return;
    for (duScroll* bar : {HorzBar(), VertBar()}) {
        if (!bar || static_cast<UINT>(bar->GetZorder()) > highest) continue;
        // Out of the layers and back: the bar joins the layer of its new z-order.
        SetParked(bar, true);
        bar->SetZorder(static_cast<int>(highest + 1));
        SetParked(bar, false);
    }
}

int duListCtrl::RowWidth(duPlugin* row, duHeaderCtrl* header) {
    if (header && header->GetColumnCount() > 0) return header->GetTotalWidth();
    return std::max(0, row->GetPosWidth());
}

void duListCtrl::PlaceRow(int index, bool wasShown, bool force, duHeaderCtrl* header) {
    duPlugin* row = rows_[static_cast<size_t>(index)];
    RECT list{};
    GetRect(&list);
    const RECT view = ViewRect();
    const long long top = geometry_.Top(index) - VertOffset() + view.top;
    const int left = -HorzOffset();
    const int width = RowWidth(row, header);
    const int height = geometry_.Height(index);
    const RECT target{Cut(static_cast<long long>(list.left) + left), Cut(list.top + top),
                      Cut(static_cast<long long>(list.left) + left + width), Cut(list.top + top + height)};
    RECT now{};
    row->GetRect(&now);
    // A row that stayed in view where it was is laid out already.
    if (wasShown && !force && EqualRect(&now, &target)) return;
    row->SetPosHorzAnchor(3);
    row->SetPosLeft(left);
    row->SetPosWidth(width);
    row->SetPosVertAnchor(3);
    row->SetPosTop(Cut(top));
    row->SetPosHeight(height);
    row->Resize(nullptr);
}

void duListCtrl::LayoutRows(bool force) {
    if (!IsValidPlugin(this)) return;
    const RECT view = ViewRect();
    const rows::RowSpan span = geometry_.Visible(VertOffset(), view.bottom - view.top);
    std::vector<duPlugin*> next;
    for (int i = span.first; i < span.end; ++i) {
        if (geometry_.Height(i) > 0) next.push_back(rows_[static_cast<size_t>(i)]);
    }
    std::vector<duPlugin*> nextSorted = next;
    std::sort(nextSorted.begin(), nextSorted.end());
    std::vector<duPlugin*> shownSorted = shown_;
    std::sort(shownSorted.begin(), shownSorted.end());

    // Only the rows that left the view are hidden: the cost follows the rows in view, not the list.
    bool hid = false;
    for (duPlugin* row : shown_) {
        if (!std::binary_search(nextSorted.begin(), nextSorted.end(), row)) {
            HideRow(row);
            hid = true;
        }
    }
    duHeaderCtrl* header = HeaderControl();
    for (int i = span.first; i < span.end; ++i) {
        if (geometry_.Height(i) <= 0) continue;
        duPlugin* row = rows_[static_cast<size_t>(i)];
        const bool wasShown = row->IsVisible() && std::binary_search(shownSorted.begin(), shownSorted.end(), row);
        PlaceRow(i, wasShown, force, header);
        ShowRow(row);
    }
    shown_.swap(next);
    // The pointer or the focus may have been on a row that went out of view.
    if (hid) {
        if (PluginHost* host = AttachedHostOf(this)) host->ReleaseHiddenInput();
    }
}

int duListCtrl::FirstVisibleIndex() const {
    if (rows_.empty()) return -1;
    const long long offset = VertOffset();
    const rows::RowSpan span = geometry_.Visible(offset, 1);
    for (int i = span.first; i < span.end; ++i) {
        if (geometry_.Height(i) > 0) return i;
    }
    return -1;
}

void duListCtrl::ShiftVertically(long long delta) {
    duScroll* bar = VertBar();
    if (!bar || !IsVertBarShown() || delta == 0) return;
    const long long next = std::max<long long>(0, std::min<long long>(INT_MAX, VertOffset() + delta));
    bar->SetPos(static_cast<int>(next));
}

void duListCtrl::RowsChanged() {
    UpdateScrollBars();
    if (IsValidPlugin(this)) LayoutRows(false);
}

// ---- rows

duPlugin* duListCtrl::TemplateNamed(LPCWSTR name) {
    if (!name || !*name) return nullptr;
    duPlugin* found = GetPluginByName(name);
    if (!found || !IsValidPlugin(found) || !AsPluginBase(found)->Element()) return nullptr;
    if (PluginHost* host = AttachedHostOf(this); host && found == host->Root()) return nullptr;
    for (duPlugin* p = this; p; p = p->GetParent()) {
        if (p == found) return nullptr;
    }
    return found;
}

duPlugin* duListCtrl::CloneRow(duPlugin* source) {
    const std::wstring name = source->GetName();
    for (int tries = 0; tries < kMaxNameTries; ++tries) {
        if (cloneCounter_ == INT_MAX) cloneCounter_ = 0;
        const int index = cloneCounter_ + 1;
        if (!name.empty()) {
            // A name field would cut the number off: no copy could have a name of its own.
            const std::wstring copyName = name + std::to_wstring(index);
            if (copyName.size() >= kTextFieldChars) return nullptr;
            cloneCounter_ = index;
            if (GetPluginByName(copyName.c_str())) continue;
        }
        cloneCounter_ = index;
        duPlugin* row = ClonePlugin(source, this, nullptr, index);
        // The copies' OnInit may have run host code that deleted the list or the copy.
        if (!IsValidPlugin(this) || !row || !IsValidPlugin(row)) return nullptr;
        return row;
    }
    return nullptr;
}

duPlugin* duListCtrl::InsertRow(int index, LPCWSTR templateName) {
    const int count = GetRowCount();
    if (index == -1) index = count;
    if (index < 0 || index > count) return nullptr;
    duPlugin* source = TemplateNamed(templateName);
    if (!source) return nullptr;
    duPlugin* row = CloneRow(source);
    if (!row) return nullptr;
    KeepBarsAbove(row);

    // The copy was laid out inside the list as its element says: that is its size.
    RECT r{};
    row->GetRect(&r);
    const int width = std::max(0L, r.right - r.left);
    const int height = std::max(0L, r.bottom - r.top);
    HideRow(row);
    row->SetPosHorzAnchor(3);
    row->SetPosWidth(width);
    row->SetPosVertAnchor(3);
    row->SetPosHeight(height);

    const int first = FirstVisibleIndex();
    rows_.insert(rows_.begin() + index, row);
    rowSet_.insert(row);
    geometry_.Insert(index, height);
    selection_.Inserted(index);
    if (duHeaderCtrl* header = HeaderControl(); header && header->GetColumnCount() > 0) {
        row->SetPosWidth(header->GetTotalWidth());
        ApplyColumns(row, header, -1, 0);
    }
    // A row that comes before the first row in view pushes the content down: the view follows, so
    // that it shows what it showed. A list at its top stays at its top.
    if (first >= 0 && index <= first && VertOffset() > 0) ShiftVertically(geometry_.Height(index));
    RowsChanged();
    return IsValidPlugin(row) ? row : nullptr;
}

duPlugin* duListCtrl::GetRow(int index) {
    return index >= 0 && index < GetRowCount() ? rows_[static_cast<size_t>(index)] : nullptr;
}

duPlugin* duListCtrl::GetFirstVisibleRow() {
    return GetRow(FirstVisibleIndex());
}

int duListCtrl::GetRowIndex(duPlugin* row) {
    if (!row || !rowSet_.count(row)) return -1;
    const auto it = std::find(rows_.begin(), rows_.end(), row);
    return it == rows_.end() ? -1 : static_cast<int>(it - rows_.begin());
}

duPlugin* duListCtrl::GetHotRow() {
    return GetRow(selection_.Hot());
}

duPlugin* duListCtrl::GetSelRow() {
    return GetRow(selection_.First());
}

BOOL duListCtrl::SwapRows(int first, int second) {
    const int count = GetRowCount();
    if (first < 0 || second < 0 || first >= count || second >= count || first == second) return FALSE;
    std::swap(rows_[static_cast<size_t>(first)], rows_[static_cast<size_t>(second)]);
    geometry_.Swap(first, second);
    selection_.Swapped(first, second);
    LayoutRows(false);
    return TRUE;
}

void duListCtrl::ForgetRow(int index) {
    duPlugin* row = rows_[static_cast<size_t>(index)];
    rows_.erase(rows_.begin() + index);
    rowSet_.erase(row);
    geometry_.Erase(index);
    selection_.Erased(index);
    shown_.erase(std::remove(shown_.begin(), shown_.end(), row), shown_.end());
}

BOOL duListCtrl::DeleteRow(int index) {
    if (index < 0 || index >= GetRowCount()) return FALSE;
    duPlugin* row = rows_[static_cast<size_t>(index)];
    const int first = FirstVisibleIndex();
    const int height = geometry_.Height(index);
    ForgetRow(index);
    // Rows above the view going away leave the content in view where it is.
    if (first >= 0 && index < first) ShiftVertically(-static_cast<long long>(height));
    DeletePlugin(row);
    if (!IsValidPlugin(this)) return TRUE;
    RowsChanged();
    return TRUE;
}

void duListCtrl::DeleteAllRows() {
    std::vector<duPlugin*> doomed;
    doomed.swap(rows_);
    rowSet_.clear();
    geometry_.Clear();
    selection_.Reset();
    shown_.clear();
    // The last rows first: they are the newest plugins of the window's lists.
    for (auto it = doomed.rbegin(); it != doomed.rend(); ++it) {
        if (IsValidPlugin(*it)) DeletePlugin(*it);
        if (!IsValidPlugin(this)) return;
    }
    RowsChanged();
}

void duListCtrl::OnChildDelete(duPlugin* plugin) {
    if (!rowSet_.count(plugin)) return;
    // Rows are children in the reverse order of their making; the newest are most often deleted
    // first (a whole list going away), so the search starts at the end.
    const auto it = std::find(rows_.rbegin(), rows_.rend(), plugin);
    if (it == rows_.rend()) return;
    const int index = static_cast<int>(rows_.rend() - it) - 1;
    const int first = FirstVisibleIndex();
    const int height = geometry_.Height(index);
    ForgetRow(index);
    if (first >= 0 && index < first) ShiftVertically(-static_cast<long long>(height));
    RowsChanged();
}

bool duListCtrl::SetRowHeight(int index, int height) {
    if (index < 0 || index >= GetRowCount()) return false;
    const int first = FirstVisibleIndex();
    const int before = geometry_.Height(index);
    if (!geometry_.SetHeight(index, height)) return false;
    if (first >= 0 && index < first) ShiftVertically(static_cast<long long>(geometry_.Height(index)) - before);
    RowsChanged();
    return true;
}

// ---- scrolling and columns

void duListCtrl::ScrollRowsTo(int y) {
    ScrollTo(HorzOffset(), y);
}

void duListCtrl::SetHorzOffset(int x) {
    ScrollTo(x, VertOffset());
    if (!IsValidPlugin(this)) return;
    if (duHeaderCtrl* header = HeaderControl()) header->FollowHorizontalOffset(HorzOffset());
}

BOOL duListCtrl::EnsureVisible(int index) {
    if (index < 0 || index >= GetRowCount()) return FALSE;
    // Only the vertical offset moves: the row's horizontal span is the one in view.
    const RECT content{HorzOffset(), Cut(geometry_.Top(index)), HorzOffset(), Cut(geometry_.Bottom(index))};
    duScrollView::EnsureVisible(content);
    return TRUE;
}

void duListCtrl::ApplyColumns(duPlugin* row, duHeaderCtrl* header, int column, int width) {
    width = duHeaderCtrl::ClampWidth(width);
    const int count = header ? header->GetColumnCount() : 0;
    if (count == 0) {
        // Without columns only the child of that column takes the width.
        if (duPlugin* child = ChildAt(row, column)) child->SetPosWidth(width);
        return;
    }
    const int separator = header->GetSepWidth();
    long long left = header->GetBorderWidth();
    // A row with fewer children than columns: the columns past its last child have nothing to place.
    int i = 0;
    for (duPlugin* child = row->GetFirstChild(); child && i < count; child = child->GetNextSibling(), ++i) {
        const int own = i == column ? width : header->GetColumnWidth(i);
        child->SetPosHorzAnchor(3);
        child->SetPosLeft(Cut(left));
        child->SetPosWidth(Cut(static_cast<long long>(own) + separator));
        left += static_cast<long long>(own) + separator;
    }
}

void duListCtrl::OnColumnWidthChanged(int column, int width) {
    if (column < 0) return;
    duHeaderCtrl* header = HeaderControl();
    const bool columns = header && header->GetColumnCount() > 0;
    for (duPlugin* row : rows_) {
        // Field writes only: rows out of view take their new layout when they come into view.
        if (columns) row->SetPosWidth(header->GetTotalWidth());
        ApplyColumns(row, header, column, width);
    }
    UpdateScrollBars();
    if (!IsValidPlugin(this)) return;
    LayoutRows(true);
    Redraw(this, FALSE);
}

// ---- the window's mouse

int duListCtrl::RowAtPoint(POINT client) {
    if (!IsShownWithAncestors(this)) return -1;
    const RECT visible = VisibleRectOf(this);
    if (!PtInRect(&visible, client)) return -1;
    RECT r{};
    GetRect(&r);
    RECT view = ViewRect();
    OffsetRect(&view, r.left, r.top);
    if (!PtInRect(&view, client)) return -1;
    const int row = geometry_.RowAt(static_cast<long long>(client.y) - view.top + VertOffset());
    if (row < 0) return -1;
    RECT rowRect{};
    rows_[static_cast<size_t>(row)]->GetRect(&rowRect);
    return PtInRect(&rowRect, client) ? row : -1;
}

LRESULT duListCtrl::OnHookMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_MOUSEMOVE:
            selection_.SetHot(RowAtPoint(PointOf(lParam)));
            break;
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN: {
            const int row = RowAtPoint(PointOf(lParam));
            if (row >= 0) selection_.SelectOnly(row);
            break;
        }
        case WM_MOUSELEAVE:
            selection_.SetHot(-1);
            break;
        case WM_MOUSEWHEEL: {
            if (!IsVertBarShown() || !IsShownWithAncestors(this)) break;
            const POINT screen = PointOf(lParam);
            POINT client = screen;
            ScreenToClient(hwnd, &client);
            const RECT visible = VisibleRectOf(this);
            if (!PtInRect(&visible, client)) break;
            duScroll* bar = VertBar();
            if (!bar) break;
            // The focused list hands the wheel to its bar itself, and a focused bar turns itself.
            PluginHost* host = AttachedHostOf(this);
            duPlugin* focus = host ? host->Focus() : nullptr;
            if (focus == this || focus == bar || (focus && focus == HorzBar())) break;
            bar->OnMouseWheel(GET_KEYSTATE_WPARAM(wParam), GET_WHEEL_DELTA_WPARAM(wParam), screen);
            break;
        }
        default:
            break;
    }
    return 0;
}
