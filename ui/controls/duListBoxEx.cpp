#include "controls/duListBoxEx.h"

#include <algorithm>
#include <climits>
#include <cwchar>

#include "controls/duScroll.h"
#include "core/Drawing.h"
#include "core/LibraryServices.h"
#include "core/PluginTree.h"
#include "core/duStyle.h"

using namespace controls;

namespace {

// Children of this element type are never rows (a list's scroll bar is one of its children).
bool IsScrollBarElement(duPlugin* child) {
    return _wcsicmp(child->GetType(), L"scrollbar") == 0;
}

int ClampToInt(long long value) {
    return static_cast<int>(std::max<long long>(INT_MIN, std::min<long long>(INT_MAX, value)));
}

// The signed point of a mouse message (windowsx.h would also turn GetFirstChild into a macro).
POINT PointOf(LPARAM lParam) {
    return POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
}

bool Meets(const RECT& a, const RECT& b) {
    RECT common{};
    return IntersectRect(&common, &a, &b) != FALSE;
}

}  // namespace

AttributeList duListBoxEx::Attributes() {
    static const AttributeDef rows[] = {
        DU_ATTRIBUTE(duListBoxEx, L"itemstyle", DUPT_STYLE, itemStyle_, "GetItemStyle", "SetItemStyle",
                     L"style painted under the rows: `normal` under each, `over` under the hot one (`press` while a "
                     L"row is pressed), `focus` under the selected one"),
        DU_GROUP_ATTRIBUTE(duListBoxEx, bars_, L"vertscrollbar", DUPT_STRING, vert, nullptr, "SetScrollBarName",
                           L"name of the vertical scroll bar (a child of the list)"),
    };
    return rows;
}

void duListBoxEx::OnCreate() {
    BindAttributes(Attributes());
}

void duListBoxEx::OnInit() {
    offset_ = 0;
    if (duScroll* bar = GetScrollBar()) bar->SetPos(0);
    RelayoutItems();
    if (IsValidPlugin(this)) AddHook(this);
}

duScroll* duListBoxEx::GetScrollBar() {
    duScroll* bar = bars_.Vert(this);
    // A bar tells only its parent of its moves: one elsewhere in the window could never scroll the list.
    return bar && bar->GetParent() == this ? bar : nullptr;
}

// ---- rows

bool duListBoxEx::IsRow(duPlugin* child) const {
    if (!child || !IsValidPlugin(child) || child->GetParent() != this || IsScrollBarElement(child)) return false;
    // The rows taken are rows; a child added since is one unless it is the bar.
    return RowOf(child) >= 0 || child != const_cast<duListBoxEx*>(this)->GetScrollBar();
}

bool duListBoxEx::IsShownRow(duPlugin* child) const {
    return IsRow(child) && child->IsVisible();
}

int duListBoxEx::RowOf(duPlugin* child) const {
    if (!child) return -1;
    const auto found = rowOf_.find(child);
    return found == rowOf_.end() ? -1 : found->second;
}

int duListBoxEx::ViewHeight() {
    return std::max(0L, LocalRect(this).bottom);
}

int duListBoxEx::MaxOffset() {
    if (!barShown_) return 0;
    const long long total = std::min<long long>(geometry_.Total(), INT_MAX);
    return std::max(0, static_cast<int>(total) - ViewHeight());
}

rows::RowSpan duListBoxEx::ShownRows() {
    return geometry_.Visible(offset_, ViewHeight());
}

void duListBoxEx::TakeRows() {
    items_.clear();
    rowOf_.clear();
    geometry_ = rows::RowGeometry();
    placed_ = rows::RowSpan{};
    duScroll* bar = GetScrollBar();
    for (duPlugin* child = GetFirstChild(); child; child = child->GetNextSibling()) {
        if (child == bar || IsScrollBarElement(child)) continue;
        const int row = static_cast<int>(items_.size());
        rowOf_.emplace(child, row);
        items_.push_back(child);
        // A hidden child takes no room; RowGeometry takes negative heights as 0 and cuts huge ones.
        geometry_.Insert(row, child->IsVisible() ? child->GetPosHeight() : 0);
    }
}

void duListBoxEx::UpdateBar() {
    const bool registered = IsValidPlugin(this);
    const RECT local = LocalRect(this);
    const int height = std::max(0L, local.bottom);
    const long long total = geometry_.Total();
    duScroll* bar = GetScrollBar();
    bool needed = bar && height < total;
    int offset = 0;
    if (bar) {
        bar->SetVisible(needed ? TRUE : FALSE);
        if (needed) {
            // The bar counts in ints: rows past 2^31 pixels cannot be scrolled to.
            const int range = static_cast<int>(std::min<long long>(total, INT_MAX));
            bar->SetMaxPos(range);
            bar->SetPage(height);
            const int limit = std::max(0, range - height);
            if (bar->GetPos() > limit) bar->SetPos(limit);
        } else {
            bar->SetPos(0);
        }
        controls::Relayout(bar);
        if (Gone(registered)) return;
        if (IsValidPlugin(bar)) {
            bar->Relayout();
            offset = needed ? bar->GetPos() : 0;
        } else {
            needed = false;  // deleted by whoever heard of its new size
        }
    }
    barShown_ = needed;
    offset_ = offset;
    rowWidth_ = std::max(0, static_cast<int>(local.right) - (needed ? static_cast<int>(LocalRect(bar).right) : 0));
}

void duListBoxEx::PlaceRow(int row, bool shows) {
    if (row < 0 || row >= static_cast<int>(items_.size())) return;
    duPlugin* child = items_[row];
    // A hidden row is placed when it shows again (OnChildShow).
    if (!IsShownRow(child)) return;
    child->SetPosHorzAnchor(3);
    child->SetPosVertAnchor(3);
    child->SetPosLeft(0);
    child->SetPosTop(ClampToInt(geometry_.Top(row)));
    child->SetPosWidth(rowWidth_);
    // The geometry keeps heights from 0 to rows::kMaxRowHeight: the child takes the same.
    const int height = geometry_.Height(row);
    if (child->GetPosHeight() != height) child->SetPosHeight(height);
    RECT list{};
    GetRect(&list);
    if (shows) {
        // The list's rectangle moved up by the offset, as wide as the rows.
        const RECT area{list.left, ClampToInt(static_cast<long long>(list.top) - offset_), list.left + rowWidth_,
                        ClampToInt(static_cast<long long>(list.bottom) - offset_)};
        child->Resize(&area);
    } else {
        RECT rect = geometry_.RowRect(row, rowWidth_, offset_);
        OffsetRect(&rect, list.left, list.top);
        child->SetRect(&rect);
    }
}

void duListBoxEx::PlaceAllRows() {
    const bool registered = IsValidPlugin(this);
    const rows::RowSpan now = ShownRows();
    placed_ = now;
    for (int row = 0; row < static_cast<int>(items_.size()); ++row) {
        PlaceRow(row, now.Contains(row));
        if (Gone(registered)) return;
    }
}

void duListBoxEx::PlaceShownRows(int extra) {
    const bool registered = IsValidPlugin(this);
    const rows::RowSpan before = placed_;
    const rows::RowSpan now = ShownRows();
    placed_ = now;
    // Rows that no longer show move out of sight with their own rectangle only; the rows in neither
    // span lie out of sight already, where they were put when they last left the view.
    for (int row = before.first; row < before.end; ++row) {
        if (now.Contains(row)) continue;
        PlaceRow(row, false);
        if (Gone(registered)) return;
    }
    for (int row = now.first; row < now.end; ++row) {
        PlaceRow(row, true);
        if (Gone(registered)) return;
    }
    if (extra >= 0 && !now.Contains(extra) && !before.Contains(extra)) PlaceRow(extra, false);
}

void duListBoxEx::RelayoutItems() {
    const bool registered = IsValidPlugin(this);
    if (layingOut_) return;
    layingOut_ = true;
    rowsStale_ = false;
    TakeRows();
    UpdateBar();
    if (Gone(registered)) return;
    PlaceAllRows();
    if (Gone(registered)) return;
    layingOut_ = false;
}

void duListBoxEx::RowChanged(duPlugin* child) {
    const bool registered = IsValidPlugin(this);
    const int row = RowOf(child);
    if (row < 0 || rowsStale_ || items_[row] != child) {
        // The bar, a child the rows do not know yet, or rows that wait to be taken again.
        RelayoutItems();
        return;
    }
    layingOut_ = true;
    geometry_.SetHeight(row, child->IsVisible() ? child->GetPosHeight() : 0);
    UpdateBar();
    if (Gone(registered)) return;
    // The child may have been laid out inside the list's rectangle without the offset: it is put
    // back in its place even where it does not show.
    PlaceShownRows(row);
    if (Gone(registered)) return;
    layingOut_ = false;
}

void duListBoxEx::Resize(const RECT* parentRect) {
    ResizeSelf(parentRect);
    // The scroll bars are laid out the usual way; the rows are placed by the list.
    duScroll* bar = GetScrollBar();
    for (duPlugin* child = GetFirstChild(); child; child = child->GetNextSibling()) {
        if (child == bar || IsScrollBarElement(child)) child->Resize(nullptr);
    }
    RelayoutItems();
}

void duListBoxEx::OnChildShow(duPlugin* child, BOOL visible) {
    if (layingOut_ || !child) return;
    if (!visible && (child == hot_ || child == pressed_)) {
        hot_ = nullptr;
        pressed_ = nullptr;
    }
    RowChanged(child);
}

void duListBoxEx::OnChildResize(duPlugin* child) {
    if (layingOut_ || !child) return;
    RowChanged(child);
}

void duListBoxEx::OnChildDelete(duPlugin* plugin) {
    if (plugin == hot_) hot_ = nullptr;
    if (plugin == pressed_) pressed_ = nullptr;
    if (plugin == selected_) selected_ = nullptr;
    if (plugin == releasing_) releasing_ = nullptr;
    const auto found = rowOf_.find(plugin);
    if (found != rowOf_.end()) {
        items_[static_cast<size_t>(found->second)] = nullptr;
        rowOf_.erase(found);
    }
    // The child is still linked while its deletion runs (and the list may be going with it): the rows
    // close up at the next message of the window, or when the host asks for a layout first.
    rowsStale_ = true;
}

// ---- scrolling

bool duListBoxEx::ScrollToOffset(int offset) {
    const bool registered = IsValidPlugin(this);
    offset = std::max(0, std::min(offset, MaxOffset()));
    duScroll* bar = GetScrollBar();
    if (bar && barShown_ && bar->GetPos() != offset) bar->SetPos(offset);
    if (offset == offset_) return false;
    offset_ = offset;
    layingOut_ = true;
    PlaceShownRows();
    if (Gone(registered)) return false;
    layingOut_ = false;
    // Another row now lies under a pointer that did not move.
    if (pointerKnown_) {
        const duPlugin* before = hot_;
        const POINT pt = pointer_;
        duPlugin* now = ChildAt(pt);
        if (now != before) {
            hot_ = now;
            pressed_ = nullptr;
        }
    }
    Redraw(this, FALSE);
    return !Gone(registered);
}

void duListBoxEx::OnVScroll(int code, int position) {
    int target = offset_;
    if (!ScrollTarget(code, position, &target)) return;
    (void)ScrollToOffset(target);
}

BOOL duListBoxEx::EnsureVisible(duPlugin* item) {
    if (rowsStale_) {
        RelayoutItems();
        if (!IsValidPlugin(this)) return FALSE;
    }
    if (!IsShownRow(item)) return FALSE;
    int row = RowOf(item);
    if (row < 0) {
        // A child added since the rows were last taken.
        RelayoutItems();
        if (!IsValidPlugin(this)) return FALSE;
        row = RowOf(item);
        if (row < 0) return FALSE;
    }
    const long long top = geometry_.Top(row), bottom = geometry_.Bottom(row);
    const long long view = ViewHeight();
    long long next = offset_;
    if (bottom - top > view || top < offset_)
        next = top;
    else if (bottom > offset_ + view)
        next = bottom - view;
    (void)ScrollToOffset(ClampToInt(next));
    return TRUE;
}

// ---- the references a host may set

void duListBoxEx::SetHotItem(duPlugin* item) {
    if (!item || IsRow(item)) hot_ = item;
}

void duListBoxEx::SetSelItem(duPlugin* item) {
    if (!item || IsRow(item)) selected_ = item;
}

void duListBoxEx::SetPressedItem(duPlugin* item) {
    if (!item || IsRow(item)) pressed_ = item;
}

// ---- input

bool duListBoxEx::Inside(POINT pt) {
    const RECT visible = VisibleRectOf(this);
    return PtInRect(&visible, pt) != FALSE;
}

duPlugin* duListBoxEx::ChildAt(POINT pt) {
    if (!Inside(pt)) return nullptr;
    RECT list{};
    GetRect(&list);
    const long long x = static_cast<long long>(pt.x) - list.left;
    if (x < 0 || x >= rowWidth_) return nullptr;
    const int row = geometry_.RowAt(static_cast<long long>(pt.y) - list.top + offset_);
    if (row < 0 || row >= static_cast<int>(items_.size())) return nullptr;
    duPlugin* child = items_[static_cast<size_t>(row)];
    return IsShownRow(child) ? child : nullptr;
}

void duListBoxEx::RedrawRow(duPlugin* child) {
    const int row = RowOf(child);
    if (row < 0 || !IsShownRow(child)) return;
    RedrawPart(this, geometry_.RowRect(row, rowWidth_, offset_));
}

void duListBoxEx::Track(POINT pt) {
    pointer_ = pt;
    pointerKnown_ = true;
    duPlugin* child = ChildAt(pt);
    if (child == hot_) return;
    duPlugin* oldHot = hot_;
    duPlugin* oldPressed = pressed_;
    hot_ = child;
    // A press that moves to another row (or out of the list) is given up.
    pressed_ = nullptr;
    RedrawRow(oldHot);
    if (oldPressed && oldPressed != oldHot) RedrawRow(oldPressed);
    RedrawRow(child);
}

void duListBoxEx::ForgetPointer() {
    duPlugin* oldHot = hot_;
    duPlugin* oldPressed = pressed_;
    hot_ = nullptr;
    pressed_ = nullptr;
    pointerKnown_ = false;
    RedrawRow(oldHot);
    if (oldPressed != oldHot) RedrawRow(oldPressed);
}

bool duListBoxEx::NotifyAbout(UINT code, duPlugin* child) {
    Notify(this, code, reinterpret_cast<INT_PTR>(child), 0);
    return IsValidPlugin(this);
}

bool duListBoxEx::Release(POINT pt) {
    Track(pt);
    duPlugin* child = pressed_;
    if (!IsShownRow(child)) {
        pressed_ = nullptr;
        return true;
    }
    // The selection changes after the host heard of it, so that its handler still sees the previous
    // one. The host may delete the child meanwhile: its deletion drops `releasing_`, which tells so
    // even when another plugin is made at the same address.
    duPlugin* previous = selected_;
    releasing_ = child;
    Notify(this, DUM_LBEXSELCHANGED, reinterpret_cast<INT_PTR>(previous), reinterpret_cast<INT_PTR>(child));
    if (!IsValidPlugin(this)) return false;
    const bool deleted = releasing_ != child;
    releasing_ = nullptr;
    if (pressed_ == child) pressed_ = nullptr;
    if (deleted || !IsShownRow(child)) return true;
    duPlugin* oldSelected = selected_;
    selected_ = child;
    if (oldSelected != child) RedrawRow(oldSelected);
    RedrawRow(child);
    return true;
}

LRESULT duListBoxEx::OnHookMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
    if (rowsStale_ && !layingOut_) {
        RelayoutItems();
        if (!IsValidPlugin(this)) return 0;
        Redraw(this, FALSE);
        if (!IsValidPlugin(this)) return 0;
    }
    // A child the host moved to another parent (Plugin_SetParent tells the list nothing) is no longer
    // one of its rows.
    for (duPlugin** reference : {&hot_, &pressed_, &selected_}) {
        if (*reference && !IsRow(*reference)) *reference = nullptr;
    }
    if (!IsShownWithAncestors(this)) {
        // A hidden list keeps no pointer state and is no longer active.
        active_ = false;
        rightDown_ = false;
        hot_ = nullptr;
        pressed_ = nullptr;
        pointerKnown_ = false;
        return 0;
    }
    switch (message) {
        case WM_MOUSEMOVE:
            Track(PointOf(lParam));
            break;
        case WM_LBUTTONDOWN: {
            const POINT pt = PointOf(lParam);
            Track(pt);
            active_ = Inside(pt);
            duPlugin* before = pressed_;
            pressed_ = IsShownRow(hot_) ? hot_ : nullptr;
            if (pressed_ != before) {
                RedrawRow(before);
                RedrawRow(pressed_);
            }
            break;
        }
        case WM_LBUTTONUP:
            (void)Release(PointOf(lParam));
            break;
        case WM_LBUTTONDBLCLK: {
            const POINT pt = PointOf(lParam);
            Track(pt);
            active_ = Inside(pt);
            if (IsShownRow(hot_)) (void)NotifyAbout(DUM_LBEXDBCLICK, hot_);
            break;
        }
        case WM_MOUSEHOVER:
            Track(PointOf(lParam));
            if (IsShownRow(hot_)) (void)NotifyAbout(DUM_LBEXHOVER, hot_);
            break;
        case WM_RBUTTONDOWN: {
            const POINT pt = PointOf(lParam);
            Track(pt);
            rightDown_ = Inside(pt);
            break;
        }
        case WM_RBUTTONUP: {
            const POINT pt = PointOf(lParam);
            Track(pt);
            const bool pressedInside = rightDown_;
            rightDown_ = false;
            if (pressedInside && Inside(pt)) (void)NotifyAbout(DUM_LBEXCONTENTMENU, IsShownRow(hot_) ? hot_ : nullptr);
            break;
        }
        case WM_MOUSEWHEEL:
            if (active_ && barShown_) {
                // The bar steps and tells the list (OnVScroll), then the host (DUM_VSCROLL).
                if (duScroll* bar = GetScrollBar())
                    bar->OnMouseWheel(GET_KEYSTATE_WPARAM(wParam), GET_WHEEL_DELTA_WPARAM(wParam), PointOf(lParam));
            }
            break;
        case WM_MOUSELEAVE:
            ForgetPointer();
            break;
        default:
            break;
    }
    return 0;
}

// ---- painting

void duListBoxEx::DrawObject(HDC hdc) {
    DrawPluginDefault(this, hdc);
    duStyleGroup* style = StyleGroupNamed(this, itemStyle_);
    if (!style) return;
    const RECT local = LocalRect(this);
    RECT clip{};
    const int kind = GetClipBox(hdc, &clip);
    if (kind == NULLREGION) return;
    if (kind == ERROR) clip = local;
    if (!IntersectRect(&clip, &clip, &local)) return;
    const int alpha = GetAlpha();
    // Only the rows that meet the clip: a hover repaints two rows, a list of 100,000 rows paints a page.
    const rows::RowSpan span = geometry_.Visible(static_cast<long long>(offset_) + clip.top, clip.bottom - clip.top);
    for (int row = span.first; row < span.end && row < static_cast<int>(items_.size()); ++row) {
        if (!IsShownRow(items_[static_cast<size_t>(row)])) continue;
        const RECT rect = geometry_.RowRect(row, rowWidth_, offset_);
        style->DrawNoText(hdc, &rect, DU_STATE_NORMAL, L"", alpha);
    }
    auto paintOver = [&](duPlugin* child, UINT state) {
        const int row = RowOf(child);
        if (row < 0 || !IsShownRow(child)) return;
        const RECT rect = geometry_.RowRect(row, rowWidth_, offset_);
        if (Meets(rect, clip)) style->DrawNoText(hdc, &rect, state, L"", alpha);
    };
    paintOver(hot_, pressed_ ? DU_STATE_PRESS : DU_STATE_OVER);
    paintOver(selected_, DU_STATE_FOCUS);
}
