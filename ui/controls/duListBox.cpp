/*
 * Keeps a scrolling list of text and icon items, with their content in `items_` and their
 * geometry, hot row and selection in `rows_`. Both use the same indexes, so inserting and deleting
 * must change the two together. `offset_` is the scrolled distance in pixels; hit testing and
 * painting both depend on it, and UpdateScrollBar brings it in line with the bar after the content
 * or size changes. Mouse and key handlers move the hot or selected row and repaint as little as
 * they can, while a timer raises the opacity of the hot row's highlight.
 */
#include "controls/duListBox.h"

#include <algorithm>
#include <climits>
#include <cwchar>

#include "controls/duScroll.h"
#include "core/LibraryServices.h"
#include "core/PluginHost.h"
#include "core/duStyle.h"

using namespace controls;

namespace lists {

std::wstring ItemText(LPCWSTR text) {
    return skin::LimitText(text, kMaxItemTextChars);
}

}  // namespace lists

namespace {

// An image name as the items keep it: at most as long as a name field of the skin.
std::wstring IconName(LPCWSTR name) {
    return skin::LimitText(name, kTextFieldChars - 1);
}

bool IsEmptyRect(const RECT& r) {
    return r.right <= r.left || r.bottom <= r.top;
}

// A coordinate plus an offset a host gave, held within what GDI takes.
LONG Moved(LONG at, long long by) {
    // The sum is made in 64 bits, so an extreme offset cannot wrap round before it is limited to
    // 134217728 either way.
    constexpr long long kLimit = 1LL << 27;
    return static_cast<LONG>(std::max(-kLimit, std::min(kLimit, at + by)));
}

// A length in pixels that a scroll bar can hold.
int BarLength(long long length) {
    // Negative lengths become 0 and lengths beyond the range of int become INT_MAX.
    return static_cast<int>(std::max(0LL, std::min<long long>(length, INT_MAX)));
}

}  // namespace

AttributeList duListBox::Attributes() {
    static const AttributeDef rows[] = {
        DU_GROUP_ATTRIBUTE(duListBox, bars_, L"vertscrollbar", DUPT_STRING, vert, nullptr, "SetScrollBarName",
                           L"name of the vertical scroll bar (a child of the list); `GetScrollBar` gives the bar"),
        DU_ATTRIBUTE(duListBox, L"itemheight", DUPT_INT, itemHeight_, "GetItemHeight", "SetItemHeight",
                     L"height of every item in pixels; values below 0 count as 0"),
        DU_ATTRIBUTE(duListBox, L"itemstyle", DUPT_STYLE, itemStyle_, "GetItemStyle", "SetItemStyle",
                     L"style of each item: `normal`, `over` (the hot item), `press` (the selected one), "
                     L"`disable`; the item's text is its text"),
        DU_ATTRIBUTE(duListBox, L"itemiconx", DUPT_INT, itemIconX_, nullptr, nullptr,
                     L"left edge of a new item's icon inside the item"),
        DU_ATTRIBUTE(duListBox, L"itemicony", DUPT_INT, itemIconY_, nullptr, nullptr,
                     L"top edge of a new item's icon inside the item"),
        DU_ATTRIBUTE(duListBox, L"itemiconwidth", DUPT_INT, itemIconWidth_, nullptr, nullptr,
                     L"width a new item's icon is stretched to"),
        DU_ATTRIBUTE(duListBox, L"itemiconheight", DUPT_INT, itemIconHeight_, nullptr, nullptr,
                     L"height a new item's icon is stretched to"),
        DU_ATTRIBUTE(duListBox, L"fade", DUPT_BOOL, fade_, nullptr, nullptr,
                     L"the hover highlight fades in (10 steps of opacity every 30 ms) instead of showing at once"),
    };
    return rows;
}

void duListBox::OnCreate() {
    BindAttributes(Attributes());
}

void duListBox::OnInit() {
    // The height is read back after it is set, so that the field holds the value the geometry
    // really uses. This must come before UpdateScrollBar, which needs the total height.
    rows_.geometry.SetUniformHeight(itemHeight_);
    itemHeight_ = rows_.geometry.UniformHeight();
    timerId_ = TakeTimerId();
    UpdateScrollBar();
}

void duListBox::Resize(const RECT* parentRect) {
    BaseClass::Resize(parentRect);
    UpdateScrollBar();
}

// ---- geometry and scrolling

RECT duListBox::ItemArea() {
    // The bar takes width from the items only while it is shown. A bar wider than the list leaves
    // an empty area, not an inverted one.
    RECT area = LocalRect(this);
    if (barShown_) {
        if (duScroll* bar = bars_.Vert(this)) area.right -= LocalRect(bar).right;
    }
    if (area.right < area.left) area.right = area.left;
    return area;
}

RECT duListBox::ItemRect(int index) {
    return rows_.geometry.RowRect(index, ItemArea().right, offset_);
}

// Turns a client point into a row by way of the list's own coordinates. With the list's top at
// 100, an offset of 40 and rows 20 high, client y 125 is local 25 and content 65, which is row 3.
// Points on the bar or outside the list give -1.
int duListBox::ItemAt(POINT client) {
    RECT r{};
    GetRect(&r);
    const POINT local{client.x - r.left, client.y - r.top};
    const RECT area = ItemArea();
    if (!PtInRect(&area, local)) return -1;
    return rows_.geometry.RowAt(static_cast<long long>(local.y) + offset_);
}

void duListBox::UpdateScrollBar() {
    duScroll* bar = bars_.Vert(this);
    if (!bar) {
        // Without a bar nothing scrolls.
        barShown_ = false;
        offset_ = 0;
        return;
    }
    // The total is 64 bits wide because many rows can exceed an int; the bar gets it limited by
    // BarLength.
    const long long total = rows_.geometry.Total();
    const int view = std::max(0, static_cast<int>(LocalRect(this).bottom));
    const bool show = view < total;
    // The bar is laid out again only when it comes or goes: filling a list touches no layout.
    if (show != (bar->IsVisible() != FALSE)) {
        bar->SetVisible(show ? TRUE : FALSE);
        controls::Relayout(bar);
    }
    if (show) {
        const int maxPos = BarLength(total);
        bar->SetMaxPos(maxPos);
        bar->SetPage(view);
        // The last position shows the end of the list at the bottom of the view. With a total of
        // 500 and a view of 200 it is 300, so a bar left at 350 after deletions moves back to 300.
        const int limit = std::max(0, maxPos - view);
        if (bar->GetPos() > limit) bar->SetPos(limit);
    } else {
        bar->SetPos(0);
    }
    // The offset is read from the bar after its position has been limited, so the two agree from
    // here on.
    offset_ = show ? bar->GetPos() : 0;
    barShown_ = show;
}

// Limits the wanted offset to the scrollable range and tells whether it changed. It does not move
// the bar; a caller that needs that does it itself. While no bar is shown the only valid offset is
// 0.
bool duListBox::TakeOffset(int offset) {
    const int view = std::max(0, static_cast<int>(LocalRect(this).bottom));
    const int limit = barShown_ ? std::max(0, BarLength(rows_.geometry.Total()) - view) : 0;
    offset = std::max(0, std::min(offset, limit));
    if (offset == offset_) return false;
    offset_ = offset;
    return true;
}

void duListBox::OnVScroll(int code, int position) {
    int next = offset_;
    if (!ScrollTarget(code, position, &next) || !TakeOffset(next)) return;
    // Scrolling moves other rows under a pointer that stays still and so sends no mouse move; the
    // hot row is worked out again before the repaint.
    FollowPointer();
    Redraw(this, FALSE);
}

void duListBox::FollowPointer() {
    // Only while the pointer is over the list: the window's hot plugin is the list then.
    PluginHost* host = Host();
    POINT pt{};
    if (!host || !host->IsAttached() || host->Hot() != this || !CursorPosition(this, &pt)) return;
    const int item = ItemAt(pt);
    const int hot = IsItem(item) && !items_[static_cast<size_t>(item)].disabled ? item : -1;
    // No single row is redrawn here, unlike in MakeHot: both callers repaint the whole list
    // afterwards.
    if (!rows_.selection.SetHot(hot)) return;
    if (IsItem(hot) && !rows_.selection.IsSelected(hot))
        StartHighlight();
    else
        StopFade();
}

void duListBox::OnMouseWheel(UINT keys, int delta, POINT pt) {
    if (!barShown_) return;
    if (duScroll* bar = bars_.Vert(this)) bar->OnMouseWheel(keys, delta, pt);
}

int duListBox::GetTopIndex() {
    // The top item may be partly scrolled out of view; an empty list gives -1.
    return rows_.Count() ? rows_.geometry.RowAt(offset_) : -1;
}

BOOL duListBox::EnsureVisible(int index) {
    if (!IsItem(index)) return FALSE;
    const long long top = rows_.geometry.Top(index), bottom = rows_.geometry.Bottom(index);
    const long long view = std::max(0, static_cast<int>(LocalRect(this).bottom));
    // Scrolls no further than needed. With a view of 100 at offset 0, an item from 120 to 140
    // gives offset 40, which puts it at the bottom. An item taller than the view shows its top.
    long long wanted = offset_;
    if (top < wanted || bottom - top > view)
        wanted = top;
    else if (bottom > wanted + view)
        wanted = bottom - view;
    duScroll* bar = barShown_ ? bars_.Vert(this) : nullptr;
    // The offset is stored before the bar moves, so a scroll notice for that same position finds
    // nothing to change. Without a shown bar the list is only repainted.
    if (bar && TakeOffset(BarLength(wanted))) {
        bar->SetPos(offset_);
        // In a drop-down the current item is the one scrolled to, wherever the pointer is.
        if (!hotTracking_) FollowPointer();
    }
    Redraw(this, FALSE);
    return TRUE;
}

// ---- hover and selection

void duListBox::RedrawItem(int index) {
    if (!IsItem(index)) return;
    RECT part = ItemRect(index);
    const RECT local = LocalRect(this);
    // A row scrolled out of view has no part in common with the list and causes no repaint.
    if (!IntersectRect(&part, &part, &local)) return;
    RedrawPart(this, part);
}

void duListBox::StopFade() {
    // The opacity is left as it is: at the end of a fade OnTimer comes here with 255, and the hot
    // row goes on being drawn at that value.
    fading_ = false;
    if (timerRunning_) {
        timerRunning_ = false;
        controls::KillTimer(this, timerId_);
    }
}

void duListBox::StartHighlight() {
    StopFade();
    if (!fade_) {
        fadeAlpha_ = 255;
        return;
    }
    // The row starts with its text alone, and each tick adds to the highlight. The result of
    // SetTimer is kept so that StopFade stops only a timer that was started.
    fading_ = true;
    fadeAlpha_ = 0;
    timerRunning_ = controls::SetTimer(this, timerId_, kFadeMs) != FALSE;
}

void duListBox::MakeHot(int index) {
    // The old row is read before SetHot replaces it, since both rows need a repaint. A selected
    // row starts no fade because it is painted in its pressed look even while hot.
    const int old = rows_.selection.Hot();
    if (!rows_.selection.SetHot(index)) return;
    if (IsItem(index) && !rows_.selection.IsSelected(index))
        StartHighlight();
    else
        StopFade();
    RedrawItem(old);
    RedrawItem(index);
}

void duListBox::OnMouseMove(POINT pt) {
    const int item = ItemAt(pt);
    // Moving within the hot row must not restart its fade.
    if (item == rows_.selection.Hot()) return;
    // A disabled item is never hot: the pointer over it leaves no item hot.
    MakeHot(IsItem(item) && !items_[static_cast<size_t>(item)].disabled ? item : -1);
}

void duListBox::OnMouseLeave(POINT) {
    MakeHot(-1);
}

void duListBox::OnTimer(UINT timerId) {
    if (timerId != timerId_) return;
    const int hot = rows_.selection.Hot();
    // A tick can find that the row has lost its highlight, for example after a deletion; the timer
    // then stops itself.
    if (!fading_ || !IsItem(hot)) {
        StopFade();
        return;
    }
    fadeAlpha_ = std::min(255, fadeAlpha_ + kFadeStep);
    if (fadeAlpha_ >= 255) StopFade();
    RedrawItem(hot);
}

void duListBox::OnMouseLDown(POINT) {
    // The click acts on the hot row and not on its own point, so it relies on an earlier mouse
    // move. Clicking the selected row again changes nothing and sends no notice.
    const int hot = rows_.selection.Hot();
    const int previous = Selected();
    if (!IsItem(hot) || items_[static_cast<size_t>(hot)].disabled || hot == previous) return;
    rows_.selection.SelectOnly(hot);
    StopFade();
    RedrawItem(previous);
    RedrawItem(hot);
    // Sent last, when selection and repaints are complete, so the receiver sees the new state and
    // nothing here uses the list after it returns.
    Notify(this, DUM_LBSELCHANGED, previous, hot);
}

void duListBox::OnMouseRDown(POINT) {
    const int hot = rows_.selection.Hot();
    if (IsItem(hot)) Notify(this, DUM_LBRBUTTONDOWN, hot, 0);
}

void duListBox::OnMouseDbClick(POINT) {
    const int hot = rows_.selection.Hot();
    if (IsItem(hot)) Notify(this, DUM_LBLBUTTONDBCLICK, hot, 0);
}

void duListBox::OnMouseHover(POINT) {
    const int hot = rows_.selection.Hot();
    if (IsItem(hot)) Notify(this, DUM_LBHOVER, hot, 0);
}

// With hot tracking the highlighted row is the current one, so moving the pointer changes it
// without a click.
int duListBox::GetCurSel() {
    return hotTracking_ ? rows_.selection.Hot() : Selected();
}

void duListBox::SetCurSel(int index) {
    // An invalid or disabled index leaves the current item as it was. A valid one is stored
    // without a repaint or a notice; Step does its own repainting.
    if (!IsItem(index) || items_[static_cast<size_t>(index)].disabled) return;
    if (hotTracking_)
        (void)rows_.selection.SetHot(index);
    else
        rows_.selection.SelectOnly(index);
}

void duListBox::Step(int step) {
    const int current = GetCurSel();
    // From no current item both keys start at the first item.
    const int direction = IsItem(current) ? step : 1;
    // Disabled items are skipped: from item 2 with item 3 disabled, a step down lands on 4. If no
    // enabled item is left that way, `next` runs out of range and nothing changes.
    int next = IsItem(current) ? current + step : 0;
    while (IsItem(next) && items_[static_cast<size_t>(next)].disabled)
        next += direction;
    if (!IsItem(next) || next == current) return;

    // Both values are kept from before the move, to decide below what has to be repainted.
    const int oldHot = rows_.selection.Hot();
    const int oldOffset = offset_;
    SetCurSel(next);
    // The bar takes the item's top as its position; a list without a shown bar does not scroll.
    if (barShown_) {
        if (duScroll* bar = bars_.Vert(this))
            bar->SetPos(BarLength(rows_.geometry.Top(next)));
    }
    // Limits the position just given to the bar and copies it to the offset. With ten rows of 20
    // and a view of 100, item 7 asks for 140 and gets 100.
    UpdateScrollBar();
    // With hot tracking the new item is the hot one and gets the highlight. Otherwise the hover is
    // cleared, so that the keyboard's selection is the only marked row.
    if (hotTracking_) {
        StartHighlight();
    } else {
        StopFade();
        (void)rows_.selection.SetHot(-1);
    }
    // After a scroll every visible row has moved, so the whole list is repainted; otherwise at
    // most three rows are.
    if (offset_ != oldOffset) {
        Redraw(this, FALSE);
        return;
    }
    RedrawItem(current);
    if (oldHot != current) RedrawItem(oldHot);
    RedrawItem(next);
}

void duListBox::OnKeyDown(UINT key, UINT, UINT) {
    if (key == VK_UP) Step(-1);
    if (key == VK_DOWN) Step(1);
}

// ---- items

BOOL duListBox::InsertItem(int index, LPCWSTR text, LPCWSTR icon) {
    const int count = rows_.Count();
    if (index == -1) index = count;
    // An index equal to the count appends, as -1 does. The last test keeps the count from
    // overflowing.
    if (index < 0 || index > count || count == INT_MAX) return FALSE;
    lists::ListItem item;
    // The icon's place and size are copied from the list's current values, so each item can change
    // its own later.
    item.iconX = itemIconX_;
    item.iconY = itemIconY_;
    item.iconWidth = itemIconWidth_;
    item.iconHeight = itemIconHeight_;
    item.icon = IconName(icon);
    item.text = lists::ItemText(text);
    items_.insert(items_.begin() + index, std::move(item));
    rows_.Insert(index, rows_.geometry.UniformHeight());
    UpdateScrollBar();
    return TRUE;
}

BOOL duListBox::DeleteItem(int index) {
    if (!IsItem(index)) return FALSE;
    // Tested before the erase, because afterwards the same index stands for the next item.
    if (index == rows_.selection.Hot()) StopFade();
    items_.erase(items_.begin() + index);
    rows_.Erase(index);
    UpdateScrollBar();
    return TRUE;
}

void duListBox::DeleteAll() {
    StopFade();
    items_.clear();
    rows_.Clear();
    UpdateScrollBar();
}

LPCWSTR duListBox::GetItemText(int index) {
    // The pointer leads into the item's own string, so it must not be kept across a change of the
    // text or an insertion or deletion. A null result means a bad index; an item without text
    // gives an empty string.
    return IsItem(index) ? items_[static_cast<size_t>(index)].text.c_str() : nullptr;
}

BOOL duListBox::SetItemText(int index, LPCWSTR text) {
    if (!IsItem(index)) return FALSE;
    items_[static_cast<size_t>(index)].text = lists::ItemText(text);
    return TRUE;
}

LPCWSTR duListBox::GetItemIcon(int index) {
    return IsItem(index) ? items_[static_cast<size_t>(index)].icon.c_str() : nullptr;
}

BOOL duListBox::SetItemIcon(int index, LPCWSTR icon) {
    if (!IsItem(index)) return FALSE;
    items_[static_cast<size_t>(index)].icon = IconName(icon);
    return TRUE;
}

// Makes a getter and a setter for one icon value. For a bad index the getter returns the list's
// value for new items and the setter returns FALSE.
#define DU_LIST_ICON_FIELD(Name, field, fallback)                   \
    int duListBox::GetItemIcon##Name(int index) {                   \
        return IsItem(index) ? items_[static_cast<size_t>(index)].field : fallback; \
    }                                                               \
    BOOL duListBox::SetItemIcon##Name(int index, int value) {       \
        if (!IsItem(index)) return FALSE;                           \
        items_[static_cast<size_t>(index)].field = value;           \
        return TRUE;                                                \
    }
DU_LIST_ICON_FIELD(X, iconX, itemIconX_)
DU_LIST_ICON_FIELD(Y, iconY, itemIconY_)
DU_LIST_ICON_FIELD(Width, iconWidth, itemIconWidth_)
DU_LIST_ICON_FIELD(Height, iconHeight, itemIconHeight_)
#undef DU_LIST_ICON_FIELD

BOOL duListBox::IsItemDisabled(int index) {
    return IsItem(index) && items_[static_cast<size_t>(index)].disabled ? TRUE : FALSE;
}

BOOL duListBox::SetItemDisabled(int index, BOOL disabled) {
    if (!IsItem(index)) return FALSE;
    items_[static_cast<size_t>(index)].disabled = disabled ? 1 : 0;
    // A disabled row must not stay hot, so the highlight ends at once. A selected row stays
    // selected, although painting shows it as disabled.
    if (disabled && index == rows_.selection.Hot()) {
        StopFade();
        (void)rows_.selection.SetHot(-1);
    }
    return TRUE;
}

duScroll* duListBox::GetScrollBar() {
    return bars_.Vert(this);
}

void duListBox::SetScrollBarName(LPCWSTR name) {
    CopyText(bars_.vert, kTextFieldChars, name);
}

void duListBox::SetItemHeight(int height) {
    // The scroll bar comes last, because its range depends on the new row heights.
    rows_.geometry.SetUniformHeight(height);
    itemHeight_ = rows_.geometry.UniformHeight();
    UpdateScrollBar();
}

// ---- painting

void duListBox::DrawObject(HDC hdc) {
    const RECT local = LocalRect(this);
    const int alpha = GetAlpha();
    if (duStyleGroup* group = StyleGroupOf(this)) group->Draw(hdc, &local, GetState(), GetText(), alpha);

    // Only the rows that meet the clip are painted: a hover repaints one row, a scroll the view.
    RECT area = ItemArea();
    RECT clip{};
    const int kind = GetClipBox(hdc, &clip);
    // If the clip box cannot be had, the whole item area is painted; an empty clip paints no rows.
    if (kind == NULLREGION || (kind != ERROR && !IntersectRect(&area, &area, &clip))) return;
    if (IsEmptyRect(area)) return;
    // The clipped area is moved by the offset into content coordinates. With offset 40, rows of 20
    // and a clip from 30 to 70, that is 70 to 110: rows 3 to 5, with the span's end at 6.
    const rows::RowSpan span =
        rows_.geometry.Visible(static_cast<long long>(offset_) + area.top, area.bottom - area.top);
    lastPainted_ = span;
    rowsPainted_ += span.end - span.first;
    if (span.Empty()) return;

    duStyleGroup* style = StyleGroupNamed(this, itemStyle_);
    // Taken afresh because `area` has been cut to the clip; with the cut width a partial repaint
    // would draw narrower rows.
    const LONG width = ItemArea().right;
    const int hot = rows_.selection.Hot();
    // The fade is scaled by the list's own opacity: 128 in a list at 200 gives 100.
    const int fadeAlpha = fadeAlpha_ * alpha / 255;
    for (int row = span.first; row < span.end; ++row) {
        const lists::ListItem& item = items_[static_cast<size_t>(row)];
        const RECT r = rows_.geometry.RowRect(row, width, offset_);
        const bool selected = rows_.selection.IsSelected(row);
        if (style) {
            const LPCWSTR text = item.text.c_str();
            // The order decides the look: disabled wins over selected, and selected over hot.
            if (item.disabled) {
                style->Draw(hdc, &r, DU_STATE_DISABLE, text, alpha);
            } else if (row == hot && !selected) {
                // The highlight fades in under a text that shows at once.
                style->DrawNoText(hdc, &r, DU_STATE_OVER, text, fadeAlpha);
                style->DrawTextOnly(hdc, &r, DU_STATE_OVER, text, alpha);
            } else {
                style->Draw(hdc, &r, selected ? DU_STATE_PRESS : DU_STATE_NORMAL, text, alpha);
            }
        }
        // Drawn after the style so that the icon lies on top, and also when there is no item
        // style. A name without an image is skipped.
        if (!item.icon.empty()) {
            if (duImage* image = ImageOf(this, item.icon.c_str())) {
                const LONG left = Moved(r.left, item.iconX), top = Moved(r.top, item.iconY);
                // The right and bottom edges start from the limited left and top, and each sum is
                // limited again, so extreme values set on an item stay in range.
                const RECT target{left, top, Moved(left, item.iconWidth), Moved(top, item.iconHeight)};
                DrawPicture(hdc, image, target, alpha);
            }
        }
    }
}
