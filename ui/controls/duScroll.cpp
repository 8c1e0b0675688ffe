/*
 * Turns mouse input on a scroll bar into a position, and applies that position as an offset to
 * drawn content or to one child control. UpdateBars derives which bars show, with their range,
 * page and position, from the content size, and the owners copy the outcome into their offsets.
 * Control then runs the other way: a click, held press, drag or wheel notch moves the bar, lays
 * its parts out and calls the parent's OnVScroll or OnHScroll, where ApplyScroll stores the new
 * offset. Those calls may delete the bar, so IsValidPlugin is tested before members are touched
 * again.
 */
#include "controls/duScroll.h"

#include <algorithm>
#include <cmath>

#include <windowsx.h>

#include "core/Drawing.h"
#include "core/LibraryServices.h"
#include "core/duResManager.h"
#include "core/duResource.h"
#include "core/duStyle.h"

using namespace controls;

namespace {

constexpr RECT kEmpty{0, 0, 0, 0};

// An inverted rectangle counts as empty too, which covers a view or part squeezed below zero size.
bool IsEmptyRect(const RECT& r) {
    return r.right <= r.left || r.bottom <= r.top;
}

// Draws the style group `name` of the plugin's skin over `rect` in `state`, without text.
void DrawNamedStyle(duPlugin* plugin, HDC hdc, LPCWSTR name, const RECT& rect, UINT state) {
    // An unset style name or an empty part draws nothing. The thumb relies on this: Relayout
    // empties it when there is nothing to scroll.
    if (!name || !*name || IsEmptyRect(rect)) return;
    duResManager* resources = ResManagerOfPlugin(plugin);
    auto* group = resources ? static_cast<duStyleGroup*>(resources->GetResObj(name, DURES_STYLE)) : nullptr;
    if (group) group->DrawNoText(hdc, &rect, state, L"", plugin->GetAlpha());
}

// What UpdateScrollBars decided, shared by the view and the container.
struct BarsResult {
    bool horzShown = false;
    bool vertShown = false;
    int horzOffset = 0;
    int vertOffset = 0;
};

// Shows or hides the two bars for a content of `content` in a control of `control`'s size. A
// missing bar is never needed: the other one is decided as if it were never shown.
BarsResult UpdateBars(duPlugin* control, duScroll* horz, duScroll* vert, SIZE content) {
    const RECT local = LocalRect(control);
    const LONG width = local.right, height = local.bottom;
    const LONG vertWidth = vert ? LocalRect(vert).right : 0;
    const LONG horzHeight = horz ? LocalRect(horz).bottom : 0;

    // The first pass judges each axis alone, against the full control size. The bars' own
    // thickness is considered in the second pass.
    bool needVert = vert && height < content.cy;
    bool needHorz = horz && width < content.cx;
    // A shown bar takes room from the other axis and can make the second bar necessary. In a 200 x
    // 100 control with 190 x 300 content and a vertical bar 16 wide, the width fits at first (200
    // >= 190), but 200 < 190 + 16 brings in the horizontal bar as well.
    if (needVert && !needHorz)
        needHorz = horz && width < content.cx + vertWidth;
    else if (needHorz && !needVert)
        needVert = vert && height < content.cy + horzHeight;

    BarsResult result;
    result.vertShown = needVert;
    result.horzShown = needHorz;
    if (vert) {
        vert->SetVisible(needVert ? TRUE : FALSE);
        if (needVert) {
            // The page is what remains visible beside the other bar: a height of 100 with a
            // horizontal bar 16 high gives a page of 84. A negative remainder becomes 0, since
            // SetPage ignores negative values and would keep the old page.
            const int page = height - (needHorz ? horzHeight : 0);
            vert->SetMaxPos(content.cy);
            vert->SetPage(page > 0 ? page : 0);
            // SetPos does not clamp, so a position left over from larger content is pulled back
            // here. Range 300 with page 84 allows at most 216. The range and page must be set
            // before this test.
            const int limit = std::max(0, static_cast<int>(content.cy) - vert->GetPage());
            if (vert->GetPos() > limit) vert->SetPos(limit);
            vert->SetPosBottom(0);
        } else {
            // A hidden bar goes back to the start, in step with the zero offset returned for it.
            // When it shows again, the content begins at its edge.
            vert->SetPos(0);
        }
        // Two different functions: the free one lays out the control within its parent, and the
        // member then places the arrows and thumb inside the bar's resulting size.
        Relayout(vert);
        vert->Relayout();
        result.vertOffset = needVert ? vert->GetPos() : 0;
    }
    if (horz) {
        horz->SetVisible(needHorz ? TRUE : FALSE);
        if (needHorz) {
            // Mirrors the vertical case, with needVert already final, so both pages are computed
            // from the same decision.
            const int page = width - (needVert ? vertWidth : 0);
            horz->SetMaxPos(content.cx);
            horz->SetPage(page > 0 ? page : 0);
            const int limit = std::max(0, static_cast<int>(content.cx) - horz->GetPage());
            if (horz->GetPos() > limit) horz->SetPos(limit);
            horz->SetPosRight(needVert ? vertWidth : 0);
        } else {
            horz->SetPos(0);
        }
        Relayout(horz);
        horz->Relayout();
        result.horzOffset = needHorz ? horz->GetPos() : 0;
    }
    return result;
}

// A part of the bar as the part tracker numbers it: kNone is its "no part".
int TrackedPart(int part) {
    return part == duScroll::kNone ? PartTracker::kNoPart : part;
}

// Whether a window point lies on a shown bar.
bool OnShownBar(duScroll* bar, bool shown, POINT pt) {
    // The rectangle alone is not enough: the caller's `shown` flag keeps the area of a hidden bar
    // from counting as covered.
    if (!bar || !shown) return false;
    RECT r{};
    bar->GetRect(&r);
    return PtInRect(&r, pt) != FALSE;
}

}  // namespace

// ---- duScroll

AttributeList duScroll::Attributes() {
    static const AttributeDef rows[] = {
        DU_ATTRIBUTE(duScroll, L"maxpos", DUPT_INT, maxPos_, "GetMaxPos", "SetMaxPos", L"size of the scrolled range"),
        DU_ATTRIBUTE(duScroll, L"pos", DUPT_INT, pos_, "GetPos", "SetPos", L"position, from 0 to `maxpos` - `page`"),
        DU_ATTRIBUTE(duScroll, L"page", DUPT_INT, page_, "GetPage", "SetPage", L"size of the visible part"),
        DU_ATTRIBUTE(duScroll, L"arrowheight", DUPT_INT, arrowHeight_, "GetArrowHeight", "SetArrowHeight",
                     L"length of each arrow button along the bar"),
        DU_ATTRIBUTE(duScroll, L"upstyle", DUPT_STYLE, upStyle_, "GetUpStyle", "SetUpStyle",
                     L"style of the up (left) arrow, drawn in the arrow's state"),
        DU_ATTRIBUTE(duScroll, L"downstyle", DUPT_STYLE, downStyle_, "GetDownStyle", "SetDownStyle",
                     L"style of the down (right) arrow"),
        DU_ATTRIBUTE(duScroll, L"thumbstyle", DUPT_STYLE, thumbStyle_, "GetThumbStyle", "SetThumbStyle",
                     L"style of the thumb"),
        DU_ATTRIBUTE(duScroll, L"vert", DUPT_BOOL, vert_, "IsVert", "SetVert",
                     L"vertical bar (the default); false gives a horizontal one"),
        DU_ATTRIBUTE(duScroll, L"step", DUPT_INT, step_, "GetStep", "SetStep",
                     L"amount of one arrow click or wheel notch"),
        DU_ATTRIBUTE(duScroll, L"minthumbsize", DUPT_INT, minThumbSize_, nullptr, nullptr,
                     L"smallest thumb length in pixels; 0 or less means 10"),
    };
    return rows;
}

void duScroll::OnCreate() {
    BindAttributes(Attributes());
}

void duScroll::OnInit() {
    previousPos_ = pos_;
    // The default applies before the first layout, so that the thumb is never laid out thinner.
    if (minThumbSize_ <= 0) minThumbSize_ = kDefaultMinThumb;
    // Taken before any press can start a repeat; OnTimer compares incoming ids with this timer's.
    drag_.TakeTimer();
    Relayout();
}

void duScroll::Resize(const RECT* parentRect) {
    BaseClass::Resize(parentRect);
    Relayout();
}

// Divides the bar into arrows, page areas and thumb. With length 200, arrows of 16, range 500,
// page 100 and position 200, the track is 168 and the thumb 33.6 long. Its top is 16 + trunc(200 /
// 400 * 134.4) = 83 and its bottom 83 + 34 = 117, which leaves 16 to 83 and 117 to 184 as page
// areas.
void duScroll::Relayout() {
    const RECT local = LocalRect(this);
    const LONG length = vert_ ? local.bottom : local.right;
    // Builds a rectangle from a span along the axis and the whole width across it.
    auto span = [&](LONG from, LONG to) {
        // An end before the start gives a zero-length part instead of an inverted one, for
        // instance a page area when the arrows leave no track.
        if (to < from) to = from;
        return vert_ ? RECT{0, from, local.right, to} : RECT{from, 0, to, local.bottom};
    };
    for (RECT& part : parts_)
        part = local;
    parts_[kNone] = kEmpty;
    const LONG arrow = arrowHeight_;
    parts_[kUpArrow] = span(0, arrow);
    parts_[kDownArrow] = span(length - arrow, length);

    // Without a range, or with everything visible, there is no thumb; this test comes before any
    // division by the range or the track.
    if (maxPos_ <= 0 || page_ >= maxPos_) {
        parts_[kPageUp] = parts_[kPageDown] = parts_[kThumb] = kEmpty;
        return;
    }
    const double track = static_cast<double>(length) - 2.0 * arrow;
    const double thumb = static_cast<double>(page_) / maxPos_ * track;
    const LONG downTop = length - arrow;
    LONG top = arrow + static_cast<LONG>(std::trunc(static_cast<double>(pos_) / (maxPos_ - page_) * (track - thumb)));
    LONG bottom = top + static_cast<LONG>(std::ceil(thumb));
    // A tiny page would give a thumb too small to grab, so it is lengthened downwards from its
    // computed top.
    if (bottom < top + minThumbSize_) bottom = top + minThumbSize_;
    // The lengthened thumb may run into the down arrow and is then moved back. With length 200,
    // arrows of 16, page 10 of 1000 and position 990, the thumb starts at 182 and would end at
    // 192; it becomes 174 to 184 with a minimum of 10.
    if (bottom > downTop) {
        bottom = downTop;
        top = downTop - minThumbSize_;
    }
    parts_[kThumb] = span(top, bottom);
    parts_[kPageUp] = span(arrow, top);
    parts_[kPageDown] = span(bottom, downTop);
}

void duScroll::SetMaxPos(int value) {
    if (value < 0) return;
    maxPos_ = value;
    Relayout();
}

void duScroll::SetPos(int value) {
    if (value < 0) return;
    pos_ = value;
    Relayout();
}

void duScroll::SetPage(int value) {
    if (value < 0) return;
    page_ = value;
    Relayout();
}

void duScroll::SetArrowHeight(int value) {
    if (value < 0) return;
    arrowHeight_ = value;
    Relayout();
}

void duScroll::SetVert(BOOL value) {
    vert_ = value;
    Relayout();
}

void duScroll::SetStep(int value) {
    if (value < 0) return;
    step_ = value;
}

// Mouse points arrive in window coordinates, while parts_ is relative to the bar's own corner.
POINT duScroll::ToLocal(POINT pt) {
    RECT r{};
    GetRect(&r);
    return POINT{pt.x - r.left, pt.y - r.top};
}

// The first match wins, so on a bar too short for both arrows an arrow takes precedence over
// whatever overlaps it. PtInRect leaves out the right and bottom edges, so adjoining parts do not
// share a point.
int duScroll::PartAt(POINT local) const {
    // The arrows first: with an empty thumb the other parts are empty too.
    for (int part : {kUpArrow, kDownArrow, kThumb, kPageUp, kPageDown}) {
        if (PtInRect(&parts_[part], local)) return part;
    }
    return kNone;
}

// Measures the track in thumb lengths, using the exact length and not the one widened to the
// minimum. With arrows of 16 and a thumb of 33.6, a point at 150 lies at 134 / 33.6 = 3.98, so on
// page 3. StepPart uses the index as the place where paging stops.
int duScroll::PageIndexAt(POINT local) {
    if (!Scrollable()) return 0;
    const RECT bounds = LocalRect(this);
    const double track = static_cast<double>(vert_ ? bounds.bottom : bounds.right) - 2.0 * arrowHeight_;
    const double thumb = static_cast<double>(page_) / maxPos_ * track;
    // A zero page (or a track no longer than the arrows) gives a thumb of no length: every point is
    // on the first page rather than a division by zero.
    if (thumb <= 0) return 0;
    const double index = (Along(local) - arrowHeight_) / thumb;
    return index > 0 ? static_cast<int>(index) : 0;
}

// The parent's handler may delete this bar, so the validity test comes after the call. On false
// the caller must return without touching any member.
bool duScroll::TellParent(int code) {
    duPlugin* parent = GetParent();
    if (parent && IsValidPlugin(parent)) {
        if (vert_)
            parent->OnVScroll(code, pos_);
        else
            parent->OnHScroll(code, pos_);
    }
    return IsValidPlugin(this);
}

// The position and layout are updated before the parent is told, so its handler finds the bar in
// its new state. The parent is told even when the position stays the same, as at either end of the
// range.
bool duScroll::StepPart(int part) {
    if (!Scrollable()) return true;
    const int range = maxPos_ - page_;
    int next = pos_;
    int code = 0;
    switch (part) {
        case kUpArrow:
            next = std::max(pos_ - step_, 0);
            code = kLineUp;
            break;
        case kPageUp:
            // Paging up stops at the page under the pointer, so a held press does not run past it.
            // From position 200 with page 100 and the pointer on page 1, the first step gives 100
            // and further repeats stay there.
            next = std::max(pos_ - page_, page_ * hotPage_);
            code = kPageUpCode;
            break;
        case kPageDown:
            // A zero page moves nothing (the page index formula would jump to the start).
            next = page_ > 0 ? std::min({range, page_ * hotPage_, pos_ + page_}) : pos_;
            code = kPageDownCode;
            break;
        case kDownArrow:
            next = std::min(range, pos_ + step_);
            code = kLineDown;
            break;
        default:
            return true;
    }
    previousPos_ = pos_;
    pos_ = next;
    Relayout();
    return TellParent(code);
}

void duScroll::OnMouseMove(POINT pt) {
    const POINT local = ToLocal(pt);
    // During a drag the pointer may be anywhere, so this comes before the bounds test below.
    if (drag_.IsDragging()) {
        Drag(local);
        return;
    }
    const RECT bounds = LocalRect(this);
    if (!PtInRect(&bounds, local)) return;
    // Kept current on each move inside the bar, so a repeating page area heads for where the
    // pointer is now and not for where it was pressed.
    hotPage_ = PageIndexAt(local);
    // Onto another part: a held arrow or page area is let go and stops repeating.
    if (!tracker_.SetHotDroppingPress(TrackedPart(PartAt(local)))) return;
    drag_.StopRepeat(*this);
    Redraw(this, FALSE);
}

void duScroll::OnMouseLDown(POINT pt) {
    // With everything visible there is no press at all, not even on the arrows, and a second press
    // during a drag is ignored.
    if (drag_.IsDragging() || !Scrollable()) return;
    const POINT local = ToLocal(pt);
    hotPage_ = PageIndexAt(local);
    const int part = PartAt(local);
    if (part == kNone) return;
    tracker_.Press(part);
    if (part == kThumb) {
        // The pointer's offset inside the thumb stays as the thumb follows it.
        const LONG thumbStart = vert_ ? parts_[kThumb].top : parts_[kThumb].left;
        drag_.Begin(*this, local, static_cast<int>(Along(local) - thumbStart));
        Redraw(this, FALSE);
        return;
    }
    // The repeat starts before the first step because StepPart calls the parent, after which drag_
    // may be gone with the bar.
    drag_.StartRepeat(*this, kRepeatMs);
    if (!StepPart(part)) return;
    Redraw(this, FALSE);
}

void duScroll::OnTimer(UINT timerId) {
    if (timerId != drag_.TimerId()) return;
    const int part = tracker_.Pressed();
    // The thumb follows the pointer instead of the timer, and a tick that arrives with no part
    // pressed does nothing.
    if (part == kThumb || part == PartTracker::kNoPart) return;
    if (!StepPart(part)) return;
    Redraw(this, FALSE);
}

void duScroll::OnMouseLUp(POINT) {
    if (drag_.IsDragging()) {
        drag_.End(*this);
        // Ending the drag can run other code, so the bar's existence is checked before the tracker
        // is used.
        if (!IsValidPlugin(this)) return;
        // The thumb shows normal until the pointer moves again.
        tracker_.Clear();
        Redraw(this, FALSE);
        return;
    }
    drag_.StopRepeat(*this);
    // The part under the pointer stays hot; a held arrow shows `over` again.
    tracker_.Release();
    Redraw(this, FALSE);
}

void duScroll::OnCaptureChanged(duPlugin* capturing) {
    if (!drag_.CaptureChanged(*this, capturing)) return;
    tracker_.Clear();
    Redraw(this, FALSE);
}

void duScroll::OnMouseLeave(POINT) {
    drag_.StopRepeat(*this);
    // A thumb drag goes on outside the bar; a bar disabled during it ends it.
    if (drag_.IsDragging() && !drag_.EndIfDisabled(*this)) return;
    // The validity test has to stay first: tracker_ is a member of the bar that may have been
    // deleted while the drag was ended.
    if (IsValidPlugin(this) && tracker_.Clear()) Redraw(this, FALSE);
}

// Inverts the position formula of Relayout, with the same track and unwidened thumb. For range
// 400, arrows of 16 and a free travel of 134.4, a thumb grabbed 7 pixels in and a pointer at 90
// give 400 * (90 - 7 - 16) / 134.4 = 199.4, stored as 199.
void duScroll::Drag(POINT local) {
    if (!Scrollable()) return;
    const RECT bounds = LocalRect(this);
    const double track = static_cast<double>(vert_ ? bounds.bottom : bounds.right) - 2.0 * arrowHeight_;
    const double thumb = static_cast<double>(page_) / maxPos_ * track;
    // A bar no longer than its arrows (or a thumb that fills the track) has no travel to divide by.
    if (track - thumb <= 0) return;
    const int range = maxPos_ - page_;
    const double travel = static_cast<double>(Along(local) - drag_.StartValue() - arrowHeight_);
    const double wanted = range * travel / (track - thumb);
    previousPos_ = pos_;
    // Clamped before the cast, so a pointer far beyond the bar gives 0 or the full range.
    pos_ = wanted <= 0 ? 0 : wanted >= range ? range : static_cast<int>(wanted);
    Relayout();
    if (!TellParent(kThumbTrack)) return;
    Redraw(this, FALSE);
}

void duScroll::OnMouseWheel(UINT, int delta, POINT) {
    if (!Scrollable()) return;
    const int range = maxPos_ - page_;
    // The integer division counts whole notches: a delta of 240 with step 20 moves 40, and a delta
    // below WHEEL_DELTA moves 0. The sign is handled by the branches below.
    const int amount = step_ * std::abs(delta / WHEEL_DELTA);
    int code = 0;
    previousPos_ = pos_;
    if (delta < 1) {
        pos_ = std::min(pos_ + amount, range);
        code = kWheelDown;
    } else {
        pos_ = std::max(pos_ - amount, 0);
        code = kWheelUp;
    }
    Relayout();
    if (!TellParent(code)) return;
    // Comes last because the host may act on the message in any way; no member is used after it.
    Notify(this, vert_ ? DUM_VSCROLL : DUM_HSCROLL, code, pos_);
}

// The bar's own style goes first and fills the whole bar, with arrows and thumb drawn over it. The
// page areas have no style of their own, so the background shows there.
void duScroll::DrawObject(HDC hdc) {
    const RECT local = LocalRect(this);
    DrawNamedStyle(this, hdc, GetStyle(), local, GetState());
    DrawNamedStyle(this, hdc, upStyle_, parts_[kUpArrow], UpState());
    DrawNamedStyle(this, hdc, downStyle_, parts_[kDownArrow], DownState());
    DrawNamedStyle(this, hdc, thumbStyle_, parts_[kThumb], ThumbState());
}

// ---- duScrollView

AttributeList duScrollView::Attributes() {
    static const AttributeDef rows[] = {DU_SCROLLVIEW_ATTRIBUTE_ROWS(duScrollView)};
    return rows;
}

void duScrollView::OnCreate() {
    BindAttributes(Attributes());
}

void duScrollView::OnInit() {
    UpdateScrollBars();
    SetCached(TRUE);
}

void duScrollView::Resize(const RECT* parentRect) {
    BaseClass::Resize(parentRect);
    UpdateScrollBars();
}

duScroll* duScrollView::HorzBar() {
    return bars_.Horz(this);
}

duScroll* duScrollView::VertBar() {
    return bars_.Vert(this);
}

// GetContentSize is virtual, so a subclass changes the ranges by overriding it and calling this
// again when its content changes. Nothing is redrawn here; listeners are told only if an offset
// really moved.
void duScrollView::UpdateScrollBars() {
    SIZE content{};
    GetContentSize(&content);
    const BarsResult result = UpdateBars(this, HorzBar(), VertBar(), content);
    horzShown_ = result.horzShown;
    vertShown_ = result.vertShown;
    // Compared before the members are overwritten, and all members are stored before the listeners
    // run, so those read a consistent state.
    const bool horizontal = horzOffset_ != result.horzOffset, vertical = vertOffset_ != result.vertOffset;
    horzOffset_ = result.horzOffset;
    vertOffset_ = result.vertOffset;
    if (horizontal || vertical) OffsetsChanged(horizontal, vertical);
}

void duScrollView::OffsetsChanged(bool horizontal, bool vertical) {
    if (horizontal && header_ && IsValidPlugin(header_)) {
        // A header that is not a HorizontalFollower is skipped silently.
        if (auto* follower = dynamic_cast<HorizontalFollower*>(AsPluginBase(header_)))
            follower->FollowHorizontalOffset(horzOffset_);
    }
    // The follower has run by now, so the view itself is checked again before the hook gets a
    // reference to it.
    if (scrolled_ && IsValidPlugin(this)) scrolled_(*this, horizontal, vertical);
}

// Moves the content from code instead of from a bar. SetPos on a bar does not call back to its
// parent, so the offsets are stored and announced here. With range 300 and page 84, a wanted
// offset of 500 becomes 216 and a negative one becomes 0.
bool duScrollView::ScrollTo(int x, int y) {
    // The offsets an axis allows: up to the bar's range less its page while the bar shows.
    auto limited = [](duScroll* bar, bool shown, int wanted) {
        if (!bar || !shown) return 0;
        const int limit = std::max(0, bar->GetMaxPos() - bar->GetPage());
        return std::max(0, std::min(wanted, limit));
    };
    duScroll* horz = HorzBar();
    duScroll* vert = VertBar();
    const int nextX = limited(horz, horzShown_, x), nextY = limited(vert, vertShown_, y);
    const bool horizontal = nextX != horzOffset_, vertical = nextY != vertOffset_;
    if (!horizontal && !vertical) return false;
    if (horizontal && horz) horz->SetPos(nextX);
    if (vertical && vert) vert->SetPos(nextY);
    horzOffset_ = nextX;
    vertOffset_ = nextY;
    OffsetsChanged(horizontal, vertical);
    if (IsValidPlugin(this)) Redraw(this, FALSE);
    return true;
}

bool duScrollView::EnsureVisible(const RECT& content, int topInset) {
    const RECT view = ViewRect();
    // One axis: the smallest move that brings [low, high) into [offset + inset, offset + extent).
    auto axis = [](int offset, int extent, int inset, LONG low, LONG high) {
        const int room = extent - inset;
        if (room <= 0) return offset;
        // With offset 50, extent 100 and inset 20, the free span is 70 to 150. A row from 60 to 80
        // starts too early and gives offset 40, which puts its top right below the band.
        if (high - low > room || low < offset + inset) return static_cast<int>(low) - inset;
        // In the same span a row from 160 to 180 ends too late and gives 180 - 100 = 80, just
        // enough to show its last pixel. ScrollTo then limits the result to the bars' range.
        if (high > offset + extent) return static_cast<int>(high) - extent;
        return offset;
    };
    const int x = axis(horzOffset_, view.right - view.left, 0, content.left, content.right);
    const int y = axis(vertOffset_, view.bottom - view.top, topInset, content.top, content.bottom);
    return ScrollTo(x, y);
}

RECT duScrollView::ViewContent() {
    RECT view = ViewRect();
    OffsetRect(&view, horzOffset_, vertOffset_);
    return view;
}

RECT duScrollView::VisibleContent(HDC hdc) {
    RECT view = ViewContent();
    RECT clip{};
    // DrawObject has moved the origin to the content's corner: the clip box is in content coordinates.
    const int kind = hdc ? GetClipBox(hdc, &clip) : ERROR;
    if (kind == NULLREGION) return RECT{0, 0, 0, 0};
    if (kind != ERROR && !IntersectRect(&view, &view, &clip)) view = RECT{0, 0, 0, 0};
    return view;
}

void duScrollView::GetContentSize(LPSIZE size) {
    if (!size) return;
    duImage* image = ImageOf(this, image_);
    size->cx = image ? image->GetWidth() : 0;
    size->cy = image ? image->GetHeight() : 0;
}

void duScrollView::DrawContent(HDC hdc) {
    if (duImage* image = ImageOf(this, image_)) DrawFrame(hdc, image, 0, 0, 0, GetAlpha());
}

// Depends on the shown flags, so it is right only after UpdateScrollBars has run for the current
// size. When the bars are larger than the control, the result has zero size instead of being
// inverted.
RECT duScrollView::ViewRect() {
    RECT view = LocalRect(this);
    if (vertShown_) {
        if (duScroll* bar = VertBar()) view.right -= LocalRect(bar).right;
    }
    if (horzShown_) {
        if (duScroll* bar = HorzBar()) view.bottom -= LocalRect(bar).bottom;
    }
    if (view.right < view.left) view.right = view.left;
    if (view.bottom < view.top) view.bottom = view.top;
    return view;
}

// For a view at x 100 scrolled by 30, the window point x 110 becomes content x 40.
POINT duScrollView::ToContent(POINT pt) {
    RECT r{};
    GetRect(&r);
    return POINT{pt.x + horzOffset_ - r.left, pt.y + vertOffset_ - r.top};
}

void duScrollView::DrawObject(HDC hdc) {
    const RECT local = LocalRect(this);
    // Drawn before the clip and the origin shift, so the background stays in place while the
    // content scrolls.
    if (duStyleGroup* group = StyleGroupOf(this)) group->DrawNoText(hdc, &local, GetState(), L"", GetAlpha());
    const RECT view = ViewRect();
    if (IsEmptyRect(view)) return;
    const int saved = SaveDC(hdc);
    // The clip has to be set before the origin moves: its coordinates are taken with the current
    // origin, and the resulting region then stays fixed on the device.
    IntersectClipRect(hdc, view.left, view.top, view.right, view.bottom);
    POINT origin{};
    // Content point (horzOffset_, vertOffset_) now falls on the view's top-left corner, so
    // DrawContent can paint from (0, 0) without knowing the offsets.
    OffsetViewportOrgEx(hdc, -horzOffset_, -vertOffset_, &origin);
    DrawContent(hdc);
    SetViewportOrgEx(hdc, origin.x, origin.y, nullptr);
    // Removes the clip as well, so whatever is painted next on this device context is not cut to
    // the view.
    RestoreDC(hdc, saved);
}

void duScrollView::OnMouseLDown(POINT pt) {
    OnContentMouseLDown(ToContent(pt));
}
void duScrollView::OnMouseLUp(POINT pt) {
    OnContentMouseLUp(ToContent(pt));
}
void duScrollView::OnMouseRDown(POINT pt) {
    OnContentMouseRDown(ToContent(pt));
}
void duScrollView::OnMouseRUp(POINT pt) {
    OnContentMouseRUp(ToContent(pt));
}
void duScrollView::OnMouseHover(POINT pt) {
    OnContentMouseHover(ToContent(pt));
}
void duScrollView::OnMouseMove(POINT pt) {
    OnContentMouseMove(ToContent(pt));
}
void duScrollView::OnMouseDbClick(POINT pt) {
    OnContentMouseDbClick(ToContent(pt));
}

// The bar does the moving: it changes its own position and calls back through OnVScroll, where
// ApplyScroll updates the offset. That keeps bar and content in step.
void duScrollView::OnMouseWheel(UINT keys, int delta, POINT pt) {
    if (!vertShown_) return;
    if (duScroll* bar = VertBar()) bar->OnMouseWheel(keys, delta, pt);
}

BOOL duScrollView::OnSetCursor() {
    POINT pt{};
    // GetCursorPos gives screen coordinates, which must become window coordinates before ToContent
    // can apply. If either call fails, the base class picks the cursor.
    if (GetCursorPos(&pt) && ScreenToClient(GetHwnd(), &pt)) {
        const POINT content = ToContent(pt);
        if (OnContentSetCursor(content.x, content.y)) return TRUE;
    }
    return BaseClass::OnSetCursor();
}

// Runs when a bar has already moved itself, so only the offset is taken over and the bar is not
// set again. A report that leaves the offset as it was, such as a repeat at the end of the range,
// ends here without a redraw.
void duScrollView::ApplyScroll(bool horizontal, int code, int position) {
    int& offset = horizontal ? horzOffset_ : vertOffset_;
    int next = offset;
    if (!ScrollTarget(code, position, &next) || next == offset) return;
    offset = next;
    OffsetsChanged(horizontal, !horizontal);
    if (IsValidPlugin(this)) Redraw(this, FALSE);
}

void duScrollView::OnVScroll(int code, int position) {
    ApplyScroll(false, code, position);
}

void duScrollView::OnHScroll(int code, int position) {
    ApplyScroll(true, code, position);
}

// ---- duScrollContainer

AttributeList duScrollContainer::Attributes() {
    static const AttributeDef rows[] = {
        DU_SCROLLBAR_ATTRIBUTES(duScrollContainer, bars_, "GetVertScrollBar", "SetVertScrollBar",
                                L"name of the vertical scroll bar (a child of the container)", "GetHorzScrollBar",
                                "SetHorzScrollBar", L"name of the horizontal scroll bar"),
        DU_ATTRIBUTE(duScrollContainer, L"view", DUPT_STRING, viewName_, "GetView", "SetView",
                     L"name of the child control that is scrolled"),
    };
    return rows;
}

void duScrollContainer::OnCreate() {
    BindAttributes(Attributes());
}

// Looked up by name at each use and not kept, so no pointer is left over when the child is deleted
// or SetView names another one.
duPlugin* duScrollContainer::ViewControl() {
    if (!*viewName_) return nullptr;
    duPlugin* view = GetPluginByName(viewName_);
    return view && IsValidPlugin(view) ? view : nullptr;
}

void duScrollContainer::OnInit() {
    if (duPlugin* view = ViewControl()) {
        // The view keeps its own size and is placed by the offsets alone.
        view->SetPosHorzAnchor(3);
        view->SetPosVertAnchor(3);
        view->SetPosLeft(0);
        view->SetPosTop(0);
        // The view must have its size before UpdateScrollBars, because GetContentSize reads it
        // from the laid-out rectangle.
        controls::Relayout(view);
    }
    UpdateScrollBars();
    AddHook(this);
}

void duScrollContainer::DrawObject(HDC hdc) {
    DrawPluginDefault(this, hdc);
}

void duScrollContainer::GetContentSize(LPSIZE size) {
    if (!size) return;
    size->cx = size->cy = 0;
    if (duPlugin* view = ViewControl()) {
        const RECT r = LocalRect(view);
        size->cx = r.right;
        size->cy = r.bottom;
    }
}

void duScrollContainer::UpdateScrollBars() {
    SIZE content{};
    GetContentSize(&content);
    const BarsResult result = UpdateBars(this, HorzBar(), VertBar(), content);
    horzShown_ = result.horzShown;
    vertShown_ = result.vertShown;
    horzOffset_ = result.horzOffset;
    vertOffset_ = result.vertOffset;
    if (duPlugin* view = ViewControl()) {
        // The child is placed at minus the offsets: scrolled down by 40, its top lies 40 pixels
        // above the container's.
        view->SetPosLeft(-horzOffset_);
        view->SetPosTop(-vertOffset_);
        controls::Relayout(view);
    }
}

void duScrollContainer::Resize(const RECT* parentRect) {
    BaseClass::Resize(parentRect);
    const RECT local = LocalRect(this);
    // The ranges and offsets stay those of the last UpdateScrollBars call. The message gives the
    // host the new size, so it can resize the view and have the bars updated.
    Notify(this, DUM_SCROLLCONTAINERSIZE, local.right, local.bottom);
}

LRESULT duScrollContainer::OnHookMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_LBUTTONDOWN) {
        const POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        RECT r{};
        GetRect(&r);
        // Set anew by each left press that the hook sees, so a press elsewhere in the window or on
        // one of the shown bars makes the container inactive.
        active_ = PtInRect(&r, pt) && !OnShownBar(VertBar(), vertShown_, pt) && !OnShownBar(HorzBar(), horzShown_, pt);
    } else if (message == WM_MOUSEWHEEL && active_ && vertShown_) {
        if (duScroll* bar = VertBar()) {
            // Wheel messages carry screen coordinates, unlike the button messages above, so this
            // point is not comparable with GetRect. The bar's wheel handler does not use it.
            const POINT screen{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            bar->OnMouseWheel(GET_KEYSTATE_WPARAM(wParam), GET_WHEEL_DELTA_WPARAM(wParam), screen);
        }
    }
    return 0;
}

// `offset` refers to horzOffset_ or vertOffset_ itself, so ScrollTarget writes straight into the
// member and the placement below already reads the new value.
void duScrollContainer::ApplyScroll(int& offset, int code, int position) {
    if (!ScrollTarget(code, position, &offset)) return;
    if (duPlugin* view = ViewControl()) {
        view->SetPosLeft(-horzOffset_);
        view->SetPosTop(-vertOffset_);
        RECT area{};
        GetRect(&area);
        LayoutShownChildren(view, area);
        // Laying out the children can run other code, so the container is checked before it is
        // redrawn.
        if (!IsValidPlugin(this)) return;
    }
    Redraw(this, FALSE);
}

void duScrollContainer::OnVScroll(int code, int position) {
    ApplyScroll(vertOffset_, code, position);
}

void duScrollContainer::OnHScroll(int code, int position) {
    ApplyScroll(horzOffset_, code, position);
}
