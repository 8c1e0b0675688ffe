/*
 * Draws a row of resizable column headings and turns mouse input into resizing, sorting and check
 * box clicks. Only widths are stored; positions are summed from them whenever they are needed. Two
 * coordinate systems meet here: content coordinates count from the start of the columns and serve
 * hit tests and drags, while local ones have offset_ taken off and serve painting. Width changes
 * go to the list named by listCtrl_, and clicks go to the host. Either may delete the header
 * during the call, so its validity is checked before any member is used again.
 */
#include "controls/duHeaderCtrl.h"

#include <algorithm>
#include <cwchar>

#include "controls/duListCtrl.h"
#include "core/DrawingPrimitives.h"
#include "core/LibraryServices.h"
#include "core/duResource.h"
#include "core/duStyle.h"

using namespace controls;

namespace {

// Coordinates far outside any control are cut here (columns scrolled far away, absurd widths); such
// parts are never seen or hit, and no sum of them overflows a rectangle.
constexpr long long kMaxCoordinate = 1 << 30;

// Takes long long so that callers can add widths and offsets without overflow first: 3,000,000,000
// comes out as 1,073,741,824.
LONG Cut(long long value) {
    return static_cast<LONG>(std::min(std::max(value, -kMaxCoordinate), kMaxCoordinate));
}

// A part that lies wholly beyond the limit gets two equal edges and so becomes an empty rectangle.
RECT MakeRect(long long left, long long top, long long right, long long bottom) {
    return RECT{Cut(left), Cut(top), Cut(right), Cut(bottom)};
}

// A text field of a column: at most 127 characters, null clears.
std::wstring FieldText(LPCWSTR text) {
    if (!text) return std::wstring();
    // The bounded length also keeps a text without an end mark from being read past the field
    // size.
    return std::wstring(text, wcsnlen(text, kTextFieldChars - 1));
}

}  // namespace

AttributeList duHeaderCtrl::Attributes() {
    static const AttributeDef rows[] = {
        DU_ATTRIBUTE(duHeaderCtrl, L"borderwidth", DUPT_INT, borderWidth_, "GetBorderWidth", "SetBorderWidth",
                     L"space before the first and after the last column; below 0 counts as 0"),
        DU_ATTRIBUTE(duHeaderCtrl, L"itemstyle", DUPT_STYLE, itemStyle_, "GetItemStyle", "SetItemStyle",
                     L"style of each column cell, drawn with the column's text in its state (normal, over, press)"),
        DU_ATTRIBUTE(duHeaderCtrl, L"itemiconx", DUPT_INT, itemIconX_, "GetItemIconX", "SetItemIconX",
                     L"left edge of a column's icon inside its cell; -1 centres it"),
        DU_ATTRIBUTE(duHeaderCtrl, L"itemicony", DUPT_INT, itemIconY_, "GetItemIconY", "SetItemIconY",
                     L"top edge of a column's icon; -1 centres it"),
        DU_ATTRIBUTE(duHeaderCtrl, L"itemiconwidth", DUPT_INT, itemIconWidth_, "GetItemIconWidth", "SetItemIconWidth",
                     L"width a column's icon is stretched to"),
        DU_ATTRIBUTE(duHeaderCtrl, L"itemiconheight", DUPT_INT, itemIconHeight_, "GetItemIconHeight",
                     "SetItemIconHeight", L"height a column's icon is stretched to"),
        DU_ATTRIBUTE(duHeaderCtrl, L"sortstyle", DUPT_STYLE, sortStyle_, "GetSortStyle", "SetSortStyle",
                     L"style of the sort mark of a sorted column: `checked` for direction 0, `normal` for 1"),
        DU_ATTRIBUTE(duHeaderCtrl, L"sortx", DUPT_INT, sortX_, "GetSortX", "SetSortX",
                     L"left edge of the sort mark inside the cell; -1 centres it"),
        DU_ATTRIBUTE(duHeaderCtrl, L"sorty", DUPT_INT, sortY_, "GetSortY", "SetSortY",
                     L"top edge of the sort mark; -1 centres it"),
        DU_ATTRIBUTE(duHeaderCtrl, L"sortwidth", DUPT_INT, sortWidth_, "GetSortWidth", "SetSortWidth",
                     L"width of the sort mark"),
        DU_ATTRIBUTE(duHeaderCtrl, L"sortheight", DUPT_INT, sortHeight_, "GetSortHeight", "SetSortHeight",
                     L"height of the sort mark"),
        DU_ATTRIBUTE(duHeaderCtrl, L"sepimage", DUPT_IMAGE, sepImage_, "GetSepImage", "SetSepImage",
                     L"picture of the separator after each column, stretched to `sepwidth` by the height"),
        DU_ATTRIBUTE(duHeaderCtrl, L"sepwidth", DUPT_INT, sepWidth_, "GetSepWidth", "SetSepWidth",
                     L"width of a separator, the part that is dragged to resize; below 0 counts as 0"),
        DU_ATTRIBUTE(duHeaderCtrl, L"showcheckbox", DUPT_BOOL, showCheckBox_, "IsShowCheckBox", "SetShowCheckBox",
                     L"a check box in the first column, drawn and clicked"),
        DU_ATTRIBUTE(duHeaderCtrl, L"checkboxx", DUPT_INT, checkBoxX_, "GetCheckBoxX", "SetCheckBoxX",
                     L"left edge of the check box, counted from `borderwidth`"),
        DU_ATTRIBUTE(duHeaderCtrl, L"checkboxy", DUPT_INT, checkBoxY_, "GetCheckBoxY", "SetCheckBoxY",
                     L"top edge of the check box"),
        DU_ATTRIBUTE(duHeaderCtrl, L"checkboxwidth", DUPT_INT, checkBoxWidth_, "GetCheckBoxWidth", "SetCheckBoxWidth",
                     L"width of the check box and of each frame of `checkboximage`"),
        DU_ATTRIBUTE(duHeaderCtrl, L"checkboxheight", DUPT_INT, checkBoxHeight_, "GetCheckBoxHeight",
                     "SetCheckBoxHeight", L"height of the check box"),
        DU_ATTRIBUTE(duHeaderCtrl, L"checkboximage", DUPT_IMAGE, checkBoxImage_, "GetCheckBoxImage", "SetCheckBoxImage",
                     L"three frames side by side (unchecked, checked, third state), each `checkboxwidth` wide"),
        DU_ATTRIBUTE(duHeaderCtrl, L"listctrl", DUPT_STRING, listCtrl_, "GetListCtrl", "SetListCtrl",
                     L"name of the list control whose rows follow the column widths"),
    };
    return rows;
}

void duHeaderCtrl::OnCreate() {
    BindAttributes(Attributes());
}

void duHeaderCtrl::OnInit() {
    // Passing the two values through their setters again applies the limit at 0 to whatever the
    // attributes supplied.
    SetSepWidth(sepWidth_);
    SetBorderWidth(borderWidth_);
    drag_.TakeTimer();
}

// ---- geometry

long long duHeaderCtrl::ColumnLeft(int index) const {
    // The result is in content coordinates. With a border of 2, widths 100 and 50 and separators
    // of 4, column 1 starts at 2 + 100 + 4 = 106. An index equal to the column count gives the end
    // of the last separator, here 160, which TotalWidth relies on.
    long long left = borderWidth_;
    const int end = std::min(index, static_cast<int>(columns_.size()));
    for (int i = 0; i < end; ++i)
        left += static_cast<long long>(columns_[static_cast<size_t>(i)].width) + sepWidth_;
    return left;
}

long long duHeaderCtrl::TotalWidth() const {
    // A header without columns has no width, not even that of its two borders. For the columns
    // above the total is 160 + 2 = 162.
    if (columns_.empty()) return 0;
    return ColumnLeft(static_cast<int>(columns_.size())) + borderWidth_;
}

int duHeaderCtrl::GetTotalWidth() {
    return static_cast<int>(std::min<long long>(TotalWidth(), kMaxCoordinate));
}

RECT duHeaderCtrl::ColumnRect(int index) {
    if (!IsColumn(index)) return RECT{};
    // Taking off the offset turns content into local coordinates: scrolled by 30, the column at
    // 106 with width 50 covers 76 to 126.
    const long long left = ColumnLeft(index) - offset_;
    return MakeRect(left, 0, left + columns_[static_cast<size_t>(index)].width, LocalRect(this).bottom);
}

RECT duHeaderCtrl::SeparatorRect(int index) {
    if (!IsColumn(index)) return RECT{};
    const long long left = ColumnLeft(index) + columns_[static_cast<size_t>(index)].width - offset_;
    return MakeRect(left, 0, left + sepWidth_, LocalRect(this).bottom);
}

RECT duHeaderCtrl::CheckBoxRect() {
    // The box scrolls with the columns, so the result is local and must be compared with a local
    // point, not a content one.
    const long long left = static_cast<long long>(borderWidth_) + checkBoxX_ - offset_;
    return MakeRect(left, checkBoxY_, left + checkBoxWidth_, static_cast<long long>(checkBoxY_) + checkBoxHeight_);
}

// Only x is scrolled. With the control at x 10 and an offset of 30, the window's x 100 becomes 100
// - 10 + 30 = 120.
POINT duHeaderCtrl::ToContent(POINT pt) {
    RECT r{};
    GetRect(&r);
    return POINT{Cut(static_cast<long long>(pt.x) - r.left + offset_), pt.y - r.top};
}

// Finds a column, a separator or neither, never both. Ranges leave out their right end: with a
// border of 2, a first width of 100 and separators of 4, x 101 is column 0, 102 to 105 its
// separator and 106 column 1. A column of width 0 cannot be hit, but its separator can, so it can
// be dragged open again.
duHeaderCtrl::Hit duHeaderCtrl::HitAt(POINT content) {
    Hit hit;
    if (content.y < 0 || content.y >= LocalRect(this).bottom) return hit;
    long long left = borderWidth_;
    for (size_t i = 0; i < columns_.size(); ++i) {
        const long long right = left + columns_[i].width;
        // Since each column starts where the separator before it ends, this happens only in the
        // border before the first column.
        if (content.x < left) break;
        if (content.x < right) {
            hit.column = static_cast<int>(i);
            break;
        }
        if (content.x < right + sepWidth_) {
            hit.separator = static_cast<int>(i);
            break;
        }
        left = right + sepWidth_;
    }
    return hit;
}

UINT duHeaderCtrl::ColumnState(int index) const {
    // A column pressed and left keeps looking normal until the pointer comes back.
    return tracker_.StateOf(index, DU_STATE_NORMAL);
}

// ---- operations

BOOL duHeaderCtrl::InsertColumn(int index, LPCWSTR text, BOOL sizing, int value, LPCWSTR icon) {
    const int count = static_cast<int>(columns_.size());
    // Accepts -1 or any position from 0 to the column count.
    if (index != -1 && (index < 0 || index > count)) return FALSE;
    if (count >= kMaxColumns) return FALSE;
    Column column;
    column.sizing = sizing ? 1 : 0;
    if (sizing) column.sizingValue = value;
    column.width = ClampWidth(value);
    column.text = FieldText(text);
    column.icon = FieldText(icon);
    // Copied first because `column` is moved from before the list is told.
    const int width = column.width;
    // Always at the end: the index only has to be one a column could take.
    columns_.push_back(std::move(column));
    // `count` was taken before the insertion, so it is the new column's index. Nothing may follow
    // that touches a member, as the list's reaction could end this object.
    TellList(count, width);
    return TRUE;
}

BOOL duHeaderCtrl::DeleteColumn(int index) {
    if (!IsColumn(index)) return FALSE;
    columns_.erase(columns_.begin() + index);
    // The parts are column indexes: after a removal none of them is trusted.
    tracker_.Clear();
    separator_ = -1;
    if (drag_.IsDragging()) drag_.End(*this);
    dragColumn_ = -1;
    // The list hears the width of the column that has moved into the gap, or 0 when the last one
    // went. Removing column 1 of three reports index 1 with the width of the former column 2.
    TellList(index, IsColumn(index) ? columns_[static_cast<size_t>(index)].width : 0);
    return TRUE;
}

// A value outside the three states is ignored, and the host is not notified.
void duHeaderCtrl::SetCheckState(int state) {
    if (state >= kUnchecked && state <= kThirdState) checkState_ = state;
}

int duHeaderCtrl::GetColumnWidth(int index) {
    return IsColumn(index) ? columns_[static_cast<size_t>(index)].width : 0;
}

BOOL duHeaderCtrl::SetColumnWidth(int index, int width) {
    if (!IsColumn(index)) return FALSE;
    columns_[static_cast<size_t>(index)].width = ClampWidth(width);
    TellList(index, ClampWidth(width));
    return TRUE;
}

// The pointer leads into the column's own string, so it holds only until that text changes or
// columns are added or removed.
LPCWSTR duHeaderCtrl::GetColumnText(int index) {
    return IsColumn(index) ? columns_[static_cast<size_t>(index)].text.c_str() : nullptr;
}

BOOL duHeaderCtrl::SetColumnText(int index, LPCWSTR text) {
    if (!IsColumn(index)) return FALSE;
    columns_[static_cast<size_t>(index)].text = FieldText(text);
    return TRUE;
}

LPCWSTR duHeaderCtrl::GetColumnIcon(int index) {
    return IsColumn(index) ? columns_[static_cast<size_t>(index)].icon.c_str() : nullptr;
}

BOOL duHeaderCtrl::SetColumnIcon(int index, LPCWSTR icon) {
    if (!IsColumn(index)) return FALSE;
    columns_[static_cast<size_t>(index)].icon = FieldText(icon);
    return TRUE;
}

// -1 stands both for a column that is not sorted and for an index that does not exist.
int duHeaderCtrl::GetColumnSort(int index) {
    if (!IsColumn(index)) return -1;
    const Column& column = columns_[static_cast<size_t>(index)];
    return column.sorted ? column.direction : -1;
}

// Direction -1 removes the mark. The other columns keep theirs, so a caller that wants a single
// sorted column has to clear the rest itself.
BOOL duHeaderCtrl::SetColumnSort(int index, int direction) {
    if (!IsColumn(index) || direction < -1 || direction > 1) return FALSE;
    Column& column = columns_[static_cast<size_t>(index)];
    column.sorted = direction >= 0;
    column.direction = direction >= 0 ? direction : 0;
    return TRUE;
}

void duHeaderCtrl::FollowHorizontalOffset(int offset) {
    if (offset < 0) offset = 0;
    // Stopping here when nothing changes saves a redraw and ends a round trip between header and
    // list.
    if (offset == offset_) return;
    offset_ = offset;
    Redraw(this, FALSE);
}

// The list is looked up by name on every use instead of being kept, so no pointer outlives it.
// Null means no name, no such plugin or one of another type.
duListCtrl* duHeaderCtrl::ListControl() {
    if (!*listCtrl_) return nullptr;
    duPlugin* found = GetPluginByName(listCtrl_);
    if (!found || !IsValidPlugin(found)) return nullptr;
    return dynamic_cast<duListCtrl*>(AsPluginBase(found));
}

// Returns whether this header still exists. After false the caller must return without touching a
// member; having no list counts as true.
bool duHeaderCtrl::TellList(int column, int width) {
    duListCtrl* list = ListControl();
    if (!list) return true;
    list->OnColumnWidthChanged(column, width);
    return IsValidPlugin(this);
}

// ---- the mouse

void duHeaderCtrl::OnMouseMove(POINT pt) {
    const POINT content = ToContent(pt);
    // Hover is not followed during a drag, so columns passed on the way do not light up.
    if (drag_.IsDragging()) {
        Drag(content);
        return;
    }
    const Hit hit = HitAt(content);
    separator_ = hit.separator;
    if (tracker_.SetHot(hit.column)) Redraw(this, FALSE);
}

void duHeaderCtrl::Drag(POINT content) {
    if (!IsColumn(dragColumn_)) {
        drag_.End(*this);
        return;
    }
    const int column = dragColumn_;
    // Always counted from the start of the drag, so rounding or limits never add up. Pressed at
    // content x 104 with width 100 and now at 134, the column becomes 100 + 134 - 104 = 130.
    int width = ClampWidth(static_cast<long long>(drag_.StartValue()) + content.x - drag_.StartPoint().x);
    if (width == columns_[static_cast<size_t>(column)].width) return;
    columns_[static_cast<size_t>(column)].width = width;
    // Scrolled so far that the columns no longer reach the right edge: the columns go back to the
    // start, and the column loses what they move by, so that its separator stays under the pointer.
    bool backToStart = false;
    // With offset 50, a control 200 wide and a total of 240, 50 + 200 reaches the end: width 130
    // becomes 80 and the offset 0. The next move agrees without new start values, since the same
    // pointer is then at content x 84 and 100 + 84 - 104 is again 80.
    if (offset_ > 0 && offset_ + static_cast<long long>(LocalRect(this).right) >= TotalWidth()) {
        width = std::max(0, width - offset_);
        columns_[static_cast<size_t>(column)].width = width;
        offset_ = 0;
        backToStart = true;
    }
    if (backToStart) {
        if (duListCtrl* list = ListControl()) {
            // offset_ is already 0 here, so a call back into FollowHorizontalOffset with 0 returns
            // at once.
            list->SetHorzOffset(0);
            if (!IsValidPlugin(this)) return;
        }
    }
    if (!TellList(column, width)) return;
    Redraw(this, FALSE);
}

void duHeaderCtrl::OnMouseLDown(POINT pt) {
    const POINT content = ToContent(pt);
    const Hit hit = HitAt(content);
    // Separators come first and start a drag. The hover is cleared so that no column looks active
    // meanwhile, and the width stored with the start point is what Drag counts from.
    if (hit.separator >= 0) {
        separator_ = dragColumn_ = hit.separator;
        const bool changed = tracker_.Clear();
        drag_.Begin(*this, content, columns_[static_cast<size_t>(hit.separator)].width);
        if (changed) Redraw(this, FALSE);
        return;
    }
    if (hit.column < 0) return;
    if (hit.column == 0 && showCheckBox_) {
        RECT r{};
        GetRect(&r);
        // Local rather than content coordinates, because CheckBoxRect has already taken the offset
        // off.
        const POINT local{pt.x - r.left, pt.y - r.top};
        const RECT box = CheckBoxRect();
        if (PtInRect(&box, local)) {
            // The column becomes hot but not pressed, so releasing the button does not also sort
            // by it.
            tracker_.SetHot(hit.column);
            // The third state goes to checked, like unchecked; a click never leads into it.
            checkState_ = checkState_ == kChecked ? kUnchecked : kChecked;
            controls::Notify(this, DUM_HEADERCKCLICK, checkState_, 0);
            // The host may delete the header while it handles the click.
            if (!IsValidPlugin(this)) return;
            Redraw(this, FALSE);
            return;
        }
    }
    if (tracker_.Press(hit.column)) Redraw(this, FALSE);
}

void duHeaderCtrl::OnMouseLUp(POINT pt) {
    if (drag_.IsDragging()) {
        // The end of a resize returns here, so it never counts as a click that sorts.
        drag_.End(*this);
        dragColumn_ = -1;
        return;
    }
    // The tracker must know the part under the pointer now, before Release judges whether this was
    // a click.
    tracker_.SetHot(HitAt(ToContent(pt)).column);
    int released = PartTracker::kNoPart;
    const bool click = tracker_.Release(&released);
    if (click && IsColumn(released)) {
        Column& column = columns_[static_cast<size_t>(released)];
        // The first click sorts with direction 0, and later ones alternate: 0, 1, 0. A column
        // keeps its direction while others are clicked.
        if (column.sorted) {
            column.direction ^= 1;
        } else {
            column.sorted = true;
            column.direction = 0;
        }
        controls::Notify(this, DUM_HEADERSORT, released, column.direction);
        // The host may also have changed the columns, so the `column` reference must not be used
        // after the notification.
        if (!IsValidPlugin(this)) return;
    }
    // A press that ended elsewhere is no click, but its pressed look still has to go.
    if (released != PartTracker::kNoPart) Redraw(this, FALSE);
}

void duHeaderCtrl::OnMouseLeave(POINT) {
    if (drag_.IsDragging()) return;
    separator_ = -1;
    if (tracker_.Clear()) Redraw(this, FALSE);
}

void duHeaderCtrl::OnCaptureChanged(duPlugin* capturing) {
    // dragColumn_ is valid only during a drag, so it is dropped as soon as the capture change ends
    // one.
    if (drag_.CaptureChanged(*this, capturing)) dragColumn_ = -1;
}

BOOL duHeaderCtrl::OnSetCursor() {
    POINT pt{};
    // During a drag the resize cursor stays even when the pointer is off the separator, as happens
    // once the width reaches its limit.
    if (drag_.IsDragging() || (CursorPosition(this, &pt) && HitAt(ToContent(pt)).separator >= 0)) {
        ::SetCursor(LoadCursorW(nullptr, IDC_SIZEWE));
        return TRUE;
    }
    return BaseClass::OnSetCursor();
}

// ---- painting

void duHeaderCtrl::DrawObject(HDC hdc) {
    const RECT local = LocalRect(this);
    const int alpha = GetAlpha();
    if (duStyleGroup* own = StyleGroupOf(this)) own->DrawNoText(hdc, &local, GetState(), L"", alpha);
    RECT clip = local;
    const int kind = GetClipBox(hdc, &clip);
    if (kind == NULLREGION) return;
    // When the clip box cannot be read, everything is painted rather than nothing.
    if (kind == ERROR) clip = local;

    // Styles and pictures shared by all columns are looked up once per paint; a missing one just
    // leaves its part out.
    duStyleGroup* item = StyleGroupNamed(this, itemStyle_);
    duStyleGroup* sort = StyleGroupNamed(this, sortStyle_);
    duImage* separator = sepWidth_ > 0 ? ImageOf(this, sepImage_) : nullptr;
    duImage* checkBox = showCheckBox_ ? ImageOf(this, checkBoxImage_) : nullptr;
    long long left = static_cast<long long>(borderWidth_) - offset_;
    // Columns run from left to right, so the first one past the clip ends the loop. Those before
    // the clip are skipped, but their widths still move `left` on.
    for (size_t i = 0; i < columns_.size() && left < clip.right; ++i) {
        const Column& column = columns_[i];
        const long long right = left + column.width;
        const long long end = right + sepWidth_;
        if (end > clip.left) {
            const RECT cell = MakeRect(left, 0, right, local.bottom);
            if (item) item->Draw(hdc, &cell, ColumnState(static_cast<int>(i)), column.text.c_str(), alpha);
            if (duImage* icon = ImageOf(this, column.icon.c_str())) {
                RECT target = IconRect(itemIconX_, itemIconY_, itemIconWidth_, itemIconHeight_, cell);
                // IconRect places the icon relative to the cell, so it is moved by the cell's left
                // edge; the top needs no shift because cells start at 0.
                OffsetRect(&target, cell.left, 0);
                DrawPicture(hdc, icon, target, alpha);
            }
            if (column.sorted && sort) {
                RECT mark = IconRect(sortX_, sortY_, sortWidth_, sortHeight_, cell);
                OffsetRect(&mark, cell.left, 0);
                sort->DrawNoText(hdc, &mark, column.direction == 0 ? DU_STATE_CHECKED : DU_STATE_NORMAL, L"", alpha);
            }
            if (i == 0 && checkBox && checkBoxWidth_ > 0) {
                // Frame 0 unchecked, 1 checked, 2 the third state.
                const long long frameLeft = static_cast<long long>(checkState_ - 1) * checkBoxWidth_;
                // A frame that the picture does not hold in full is left out: with boxes 16 wide,
                // state 3 needs the pixels 32 to 48, so a picture 32 wide shows nothing for it.
                if (frameLeft + checkBoxWidth_ <= checkBox->GetWidth()) {
                    const RECT source{static_cast<LONG>(frameLeft), 0, static_cast<LONG>(frameLeft + checkBoxWidth_),
                                      checkBox->GetHeight()};
                    const RECT target = CheckBoxRect();
                    if (target.right > target.left && target.bottom > target.top)
                        DuBlendImage(hdc, checkBox, target, source, alpha);
                }
            }
            // Drawn after the cell's contents, so the separator covers an icon or mark that
            // reaches over the right edge.
            if (separator) DrawPicture(hdc, separator, MakeRect(right, 0, end, local.bottom), alpha);
        }
        left = end;
    }
}
