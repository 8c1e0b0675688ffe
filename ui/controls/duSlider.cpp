#include "controls/duSlider.h"

#include <cmath>

#include "core/Drawing.h"
#include "core/LibraryServices.h"
#include "core/duStyle.h"

using namespace controls;

namespace {

RECT RectOf(duPlugin* plugin) {
    RECT r{};
    plugin->GetRect(&r);
    return r;
}

// A point of the window in the control's own coordinates.
POINT LocalPoint(duPlugin* plugin, POINT pt) {
    const RECT r = RectOf(plugin);
    return POINT{pt.x - r.left, pt.y - r.top};
}

LONG Clamp(LONG value, LONG lowest, LONG highest) {
    return value < lowest ? lowest : (value > highest ? highest : value);
}

// The edges of a rectangle along one axis: left and right, or top and bottom when `vertical`.
LONG NearOf(const RECT& r, bool vertical) {
    return vertical ? r.top : r.left;
}
LONG FarOf(const RECT& r, bool vertical) {
    return vertical ? r.bottom : r.right;
}

// The layout values of a plugin along one axis, read and written together.
struct AxisLayout {
    int anchor;
    int nearPos;  // left or top
    int farPos;   // right or bottom
    int size;     // width or height

    static AxisLayout Of(duPlugin* plugin, bool vertical) {
        if (vertical)
            return {plugin->GetPosVertAnchor(), plugin->GetPosTop(), plugin->GetPosBottom(), plugin->GetPosHeight()};
        return {plugin->GetPosHorzAnchor(), plugin->GetPosLeft(), plugin->GetPosRight(), plugin->GetPosWidth()};
    }
    void StoreInto(duPlugin* plugin, bool vertical) const {
        if (vertical) {
            plugin->SetPosVertAnchor(anchor);
            plugin->SetPosTop(nearPos);
            plugin->SetPosBottom(farPos);
            plugin->SetPosHeight(size);
        } else {
            plugin->SetPosHorzAnchor(anchor);
            plugin->SetPosLeft(nearPos);
            plugin->SetPosRight(farPos);
            plugin->SetPosWidth(size);
        }
    }
};

// Rewrites the layout values of `plugin` along one axis so that the next layout puts it at
// [nearEdge, farEdge) inside its parent, in the same anchor mode where that mode can say so:
// - 0 (fixed size): the offset keeps the parent edge it counts from (a centred plugin gets an
//   explicit offset from the near edge), the size becomes the new size;
// - 1 (percentage): a whole per cent cannot hold every pixel size, so it becomes mode 0;
// - 2 (stretched): both margins keep the parent edge they count from, so the plugin still stretches;
// - 3 (offset from the near edge): offset and size (also for a mode 0 plugin that starts before
//   its parent's near edge);
// - any other mode, which layout leaves alone: the rectangle itself is set.
void PlaceAlong(duPlugin* plugin, bool vertical, LONG nearEdge, LONG farEdge) {
    duPlugin* parent = plugin->GetParent();
    if (!parent) return;
    const RECT parentRect = RectOf(parent);
    const LONG parentNear = NearOf(parentRect, vertical), parentFar = FarOf(parentRect, vertical);
    AxisLayout layout = AxisLayout::Of(plugin, vertical);
    // An offset counted from the far edge is negative: keep that form while it can hold the edge.
    const auto nearOffset = [&] {
        const bool fromFar = layout.nearPos != kCenteredPos && layout.nearPos < 0;
        if (fromFar && nearEdge - parentFar < 0) return static_cast<int>(nearEdge - parentFar);
        return static_cast<int>(nearEdge - parentNear);
    };
    switch (layout.anchor) {
        case 1:
            layout.anchor = 0;
            [[fallthrough]];
        case 0:
            layout.nearPos = nearOffset();
            layout.size = static_cast<int>(farEdge - nearEdge);
            // A plugin that starts before its parent's near edge (a centred one wider than the
            // parent) has no offset form in mode 0: mode 3 takes the offset as it stands.
            if (nearEdge < parentNear) {
                layout.anchor = 3;
                layout.nearPos = static_cast<int>(nearEdge - parentNear);
            }
            break;
        case 2: {
            layout.nearPos = nearOffset();
            // A far margin of R >= 0 counts from the parent's far edge, R < 0 from its near edge.
            const int fromFar = static_cast<int>(parentFar - farEdge);
            const int fromNear = static_cast<int>(parentNear - farEdge);
            if (layout.farPos >= 0)
                layout.farPos = fromFar >= 0 ? fromFar : fromNear;
            else
                layout.farPos = fromNear < 0 ? fromNear : fromFar;
            break;
        }
        case 3:
            layout.nearPos = static_cast<int>(nearEdge - parentNear);
            layout.size = static_cast<int>(farEdge - nearEdge);
            break;
        default: {
            RECT r = RectOf(plugin);
            (vertical ? r.top : r.left) = nearEdge;
            (vertical ? r.bottom : r.right) = farEdge;
            plugin->SetRect(&r);
            return;
        }
    }
    layout.StoreInto(plugin, vertical);
}

}  // namespace

// ---- duSlider

AttributeList duSlider::Attributes() {
    static const AttributeDef rows[] = {
        DU_ATTRIBUTE(duSlider, L"maxpos", DUPT_INT, maxPos_, "GetMaxPos", "SetMaxPos",
                     L"largest position, at the far end of the track"),
        DU_ATTRIBUTE(duSlider, L"pos", DUPT_INT, pos_, "GetPos", "SetPos",
                     L"position of the thumb, from 0 to `maxpos`"),
        DU_ATTRIBUTE(duSlider, L"thumbwidth", DUPT_INT, thumbWidth_, "GetThumbWidth", "SetThumbWidth",
                     L"width of the thumb; the slider shows no thumb and no fore part until it is positive"),
        DU_ATTRIBUTE(duSlider, L"thumbheight", DUPT_INT, thumbHeight_, "GetThumbHeight", "SetThumbHeight",
                     L"height of the thumb; likewise"),
        DU_ATTRIBUTE(duSlider, L"thumbstyle", DUPT_STYLE, thumbStyle_, "GetThumbStyle", "SetThumbStyle",
                     L"style of the thumb, in the thumb's own state (normal, over, press)"),
        DU_ATTRIBUTE(duSlider, L"forestyle", DUPT_STYLE, foreStyle_, "GetForeStyle", "SetForeStyle",
                     L"style of the filled part from the track's start to the thumb"),
        DU_ATTRIBUTE(duSlider, L"vert", DUPT_BOOL, vert_, "IsVert", "SetVert", L"vertical track, from the top down"),
    };
    return rows;
}

void duSlider::OnCreate() {
    BindAttributes(Attributes());
}

void duSlider::OnInit() {
    Layout();
}

void duSlider::Resize(const RECT* parentRect) {
    BaseClass::Resize(parentRect);
    Layout();
}

int duSlider::ClampedPos(int pos) const {
    const int highest = maxPos_ > 0 ? maxPos_ : 0;
    return pos < 0 ? 0 : (pos > highest ? highest : pos);
}

void duSlider::Layout() {
    const RECT local = LocalRect(this);
    const LONG length = vert_ ? local.bottom : local.right;
    trackLength_ = length > 0 ? static_cast<double>(length) : 0.0;
    pos_ = ClampedPos(pos_);
    thumbPixel_ = maxPos_ > 0 ? trackLength_ * pos_ / maxPos_ : 0.0;
    PlaceRects();
}

void duSlider::PlaceRects() {
    foreRect_ = RECT{};
    thumbRect_ = RECT{};
    if (thumbWidth_ <= 0 || thumbHeight_ <= 0) return;
    const RECT local = LocalRect(this);
    const LONG width = local.right, height = local.bottom;
    const LONG along = static_cast<LONG>(thumbPixel_);
    if (vert_) {
        foreRect_ = RECT{0, 0, width, along};
        // Centred on the fore part's end, but kept inside the control (a thumb longer than the
        // control sits at its start).
        const LONG top = Clamp(along - thumbHeight_ / 2, 0, height - thumbHeight_ > 0 ? height - thumbHeight_ : 0);
        const LONG left = (width - thumbWidth_) / 2;
        thumbRect_ = RECT{left, top, left + thumbWidth_, top + thumbHeight_};
    } else {
        foreRect_ = RECT{0, 0, along, height};
        const LONG left = Clamp(along - thumbWidth_ / 2, 0, width - thumbWidth_ > 0 ? width - thumbWidth_ : 0);
        const LONG top = (height - thumbHeight_) / 2;
        thumbRect_ = RECT{left, top, left + thumbWidth_, top + thumbHeight_};
    }
}

int duSlider::GetPos() {
    if (trackLength_ <= 0.0 || maxPos_ <= 0) return 0;
    return static_cast<int>(std::floor(thumbPixel_ / trackLength_ * maxPos_ + 0.5));
}

void duSlider::SetPos(int pos) {
    pos_ = ClampedPos(pos);
    thumbPixel_ = maxPos_ > 0 ? trackLength_ * pos_ / maxPos_ : 0.0;
    PlaceRects();
}

void duSlider::SetMaxPos(int value) {
    if (value < 0) return;
    maxPos_ = value;
    Layout();
}

void duSlider::SetThumbWidth(int value) {
    thumbWidth_ = value;
    Layout();
}

void duSlider::SetThumbHeight(int value) {
    thumbHeight_ = value;
    Layout();
}

void duSlider::SetVert(BOOL value) {
    vert_ = value ? 1 : 0;
    Layout();
}

bool duSlider::FollowPointer(POINT pt) {
    if (trackLength_ <= 0.0) return false;
    const POINT local = LocalPoint(this, pt);
    // Every press and every move of a drag is reported, also when the thumb stays where it was: a
    // host that seeks on each report sees the pointer's place every time.
    thumbPixel_ = Clamp(vert_ ? local.y : local.x, 0, static_cast<LONG>(trackLength_));
    PlaceRects();
    pos_ = GetPos();
    return true;
}

bool duSlider::ShowMove() {
    Redraw(this, FALSE);
    if (!IsValidPlugin(this)) return false;
    controls::Notify(this, DUM_SLIDERCHANGED, pos_, maxPos_);
    return IsValidPlugin(this);
}

void duSlider::OnMouseLDown(POINT pt) {
    if (PtInRect(&thumbRect_, LocalPoint(this, pt))) {
        thumb_.Press(kThumb);
        drag_.Begin(*this, pt);
    }
    if (FollowPointer(pt))
        ShowMove();
    else
        Redraw(this, FALSE);
}

void duSlider::OnMouseMove(POINT pt) {
    if (drag_.IsDragging()) {
        if (FollowPointer(pt)) ShowMove();
        return;
    }
    const bool overThumb = PtInRect(&thumbRect_, LocalPoint(this, pt)) != FALSE;
    if (thumb_.SetHot(overThumb ? kThumb : PartTracker::kNoPart)) Redraw(this, FALSE);
}

void duSlider::OnMouseLUp(POINT) {
    if (drag_.IsDragging()) EndDrag();
}

void duSlider::EndDrag() {
    // The thumb shows normal until the pointer moves again.
    thumb_.Clear();
    drag_.End(*this);
    if (IsValidPlugin(this)) Redraw(this, FALSE);
}

void duSlider::OnMouseLeave(POINT) {
    // A drag goes on outside the slider; a slider disabled during it ends it.
    if (drag_.IsDragging() && !drag_.EndIfDisabled(*this)) return;
    if (IsValidPlugin(this) && thumb_.Clear()) Redraw(this, FALSE);
}

void duSlider::OnCaptureChanged(duPlugin* plugin) {
    if (drag_.CaptureChanged(*this, plugin) && thumb_.Clear()) Redraw(this, FALSE);
}

void duSlider::DrawObject(HDC hdc) {
    const RECT local = LocalRect(this);
    const int alpha = GetAlpha();
    if (duStyleGroup* group = StyleGroupOf(this)) group->Draw(hdc, &local, GetState(), GetText(), alpha);
    if (IsRectEmpty(&thumbRect_)) return;  // no thumb size: nothing is laid out
    if (duStyleGroup* fore = StyleGroupNamed(this, foreStyle_); fore && !IsRectEmpty(&foreRect_))
        fore->DrawNoText(hdc, &foreRect_, GetState(), L"", alpha);
    if (duStyleGroup* thumb = StyleGroupNamed(this, thumbStyle_))
        thumb->DrawNoText(hdc, &thumbRect_, ThumbState(), L"", alpha);
}

// ---- duProgress

AttributeList duProgress::Attributes() {
    static const AttributeDef rows[] = {
        DU_ATTRIBUTE(duProgress, L"progresspos", DUPT_FLOAT, progressPos_, "GetProgressPos", "SetProgressPos",
                     L"per cent shown, 0 to 100; above 100 fills the bar, below 0 empties it"),
        DU_ATTRIBUTE(duProgress, L"leftborder", DUPT_INT, leftBorder_, "GetLeftBorder", "SetLeftBorder",
                     L"gap between the control's left edge and the bar"),
        DU_ATTRIBUTE(duProgress, L"rightborder", DUPT_INT, rightBorder_, "GetRightBorder", "SetRightBorder",
                     L"gap between the full bar and the control's right edge"),
        DU_ATTRIBUTE(duProgress, L"topborder", DUPT_INT, topBorder_, "GetTopBorder", "SetTopBorder",
                     L"gap above the bar"),
        DU_ATTRIBUTE(duProgress, L"bottomborder", DUPT_INT, bottomBorder_, "GetBottomBorder", "SetBottomBorder",
                     L"gap below the bar"),
        DU_ATTRIBUTE(duProgress, L"progressstyle", DUPT_STYLE, progressStyle_, "GetProgressStyle", "SetProgressStyle",
                     L"style of the bar, drawn in the normal state"),
    };
    return rows;
}

void duProgress::OnCreate() {
    BindAttributes(Attributes());
}

RECT duProgress::BarRect() {
    const RECT local = LocalRect(this);
    const RECT inner{leftBorder_, topBorder_, local.right - rightBorder_, local.bottom - bottomBorder_};
    const float percent = progressPos_;
    // `!(percent >= 0)` also turns a NaN away.
    if (inner.right <= inner.left || inner.bottom <= inner.top || !(percent >= 0.0f)) return RECT{};
    if (percent > 100.0f) return inner;
    const double width = static_cast<double>(inner.right) - inner.left;
    LONG right = inner.left + static_cast<LONG>(width * percent / 100.0);
    // Any progress above nothing shows at least one pixel.
    if (percent > 0.0f && right < inner.left + 1) right = inner.left + 1;
    if (right <= inner.left) return RECT{};
    return RECT{inner.left, inner.top, right, inner.bottom};
}

void duProgress::DrawObject(HDC hdc) {
    const RECT local = LocalRect(this);
    const int alpha = GetAlpha();
    // The bar shows the progress only: mouse states do not change its look.
    if (duStyleGroup* group = StyleGroupOf(this)) group->Draw(hdc, &local, DU_STATE_NORMAL, GetText(), alpha);
    const RECT bar = BarRect();
    if (IsRectEmpty(&bar)) return;
    if (duStyleGroup* style = StyleGroupNamed(this, progressStyle_))
        style->DrawNoText(hdc, &bar, DU_STATE_NORMAL, L"", alpha);
}

// ---- duSplitter

AttributeList duSplitter::Attributes() {
    static const AttributeDef rows[] = {
        DU_ATTRIBUTE(duSplitter, L"firstminpixel", DUPT_INT, firstMinPixel_, "GetFirstMinPixel", "SetFirstMinPixel",
                     L"smallest size the control before the splitter may be given"),
        DU_ATTRIBUTE(duSplitter, L"secondminpixel", DUPT_INT, secondMinPixel_, "GetSecondMinPixel", "SetSecondMinPixel",
                     L"smallest size the control after the splitter may be given"),
        DU_ATTRIBUTE(duSplitter, L"firstpluginname", DUPT_STRING, firstName_, "GetFirstPluginName",
                     "SetFirstPluginName", L"name of the control before (left of or above) the splitter"),
        DU_ATTRIBUTE(duSplitter, L"secondpluginname", DUPT_STRING, secondName_, "GetSecondPluginName",
                     "SetSecondPluginName", L"name of the control after (right of or below) the splitter"),
        DU_ATTRIBUTE(duSplitter, L"vert", DUPT_BOOL, vert_, "IsVert", "SetVert",
                     L"the splitter moves up and down (a bar between controls above and below)"),
        DU_ATTRIBUTE(duSplitter, L"dockfirst", DUPT_BOOL, dockFirst_, "IsDockFirst", "SetDockFirst",
                     L"stored for hosts; the splitter itself does not use it"),
    };
    return rows;
}

void duSplitter::OnCreate() {
    BindAttributes(Attributes());
}

bool duSplitter::NearEdgeRange(bool vertical, duPlugin** first, duPlugin** second, int* lowest, int* highest) {
    duPlugin* before = firstName_[0] ? GetPluginByName(firstName_) : nullptr;
    duPlugin* after = secondName_[0] ? GetPluginByName(secondName_) : nullptr;
    if (!before || !after || before == this || after == this || before == after) return false;
    const RECT own = RectOf(this), firstRect = RectOf(before), secondRect = RectOf(after);
    const LONG size = FarOf(own, vertical) - NearOf(own, vertical);
    const LONG firstMin = firstMinPixel_ > 0 ? firstMinPixel_ : 0;
    const LONG secondMin = secondMinPixel_ > 0 ? secondMinPixel_ : 0;
    const LONG low = NearOf(firstRect, vertical) + firstMin;
    const LONG high = FarOf(secondRect, vertical) - secondMin - size;
    if (low > high) return false;
    *first = before;
    *second = after;
    *lowest = static_cast<int>(low);
    *highest = static_cast<int>(high);
    return true;
}

BOOL duSplitter::ApplyVertical(int top) {
    return Apply(true, top);
}

BOOL duSplitter::ApplyHorizontal(int left) {
    return Apply(false, left);
}

BOOL duSplitter::Apply(bool vertical, int nearEdge) {
    duPlugin* first = nullptr;
    duPlugin* second = nullptr;
    int lowest = 0, highest = 0;
    if (!NearEdgeRange(vertical, &first, &second, &lowest, &highest)) return FALSE;
    const RECT own = RectOf(this);
    const LONG oldNear = NearOf(own, vertical);
    const LONG size = FarOf(own, vertical) - oldNear;
    const LONG newNear = Clamp(nearEdge, lowest, highest);
    if (newNear == oldNear) return FALSE;
    const LONG firstNear = NearOf(RectOf(first), vertical);
    const LONG secondFar = FarOf(RectOf(second), vertical);

    PlaceAlong(first, vertical, firstNear, newNear);
    PlaceAlong(this, vertical, newNear, newNear + size);
    PlaceAlong(second, vertical, newNear + size, secondFar);
    // A parent told of a child's new size may rearrange (or remove) its children: each control is
    // checked before it is laid out.
    for (duPlugin* plugin : {first, static_cast<duPlugin*>(this), second}) {
        if (IsValidPlugin(plugin)) controls::Relayout(plugin);
    }
    if (!IsValidPlugin(this)) return TRUE;
    InvalidateWindow(this);
    controls::Notify(this, DUM_SPLITTERMOVED, 0, 0);
    // Nothing of the splitter or its neighbours is touched after the host had its say.
    return TRUE;
}

void duSplitter::ShowState() {
    SetState(bar_.StateOf(kBar));
    Redraw(this, FALSE);
}

void duSplitter::OnMouseMove(POINT pt) {
    if (!drag_.IsDragging()) {
        if (bar_.SetHot(kBar)) ShowState();
        return;
    }
    const bool vertical = vert_ != 0;
    duPlugin* first = nullptr;
    duPlugin* second = nullptr;
    int lowest = 0, highest = 0;
    // A neighbour gone during the drag: the tracked place stays where it was.
    if (!NearEdgeRange(vertical, &first, &second, &lowest, &highest)) return;
    const RECT own = RectOf(this);
    const POINT start = drag_.StartPoint();
    const LONG delta = vertical ? pt.y - start.y : pt.x - start.x;
    const LONG nearEdge = Clamp(NearOf(own, vertical) + delta, lowest, highest);
    trackRect_ = own;
    if (vertical)
        OffsetRect(&trackRect_, 0, nearEdge - own.top);
    else
        OffsetRect(&trackRect_, nearEdge - own.left, 0);
}

void duSplitter::OnMouseLDown(POINT pt) {
    duPlugin* first = nullptr;
    duPlugin* second = nullptr;
    int lowest = 0, highest = 0;
    // Without both neighbours there is nothing to move.
    if (!NearEdgeRange(vert_ != 0, &first, &second, &lowest, &highest)) return;
    trackRect_ = RectOf(this);
    bar_.Press(kBar);
    drag_.Begin(*this, pt);
    ShowState();
}

void duSplitter::OnMouseLUp(POINT) {
    if (!drag_.IsDragging()) return;
    const bool vertical = vert_ != 0;
    const LONG nearEdge = NearOf(trackRect_, vertical);
    EndDrag();
    if (IsValidPlugin(this)) Apply(vertical, nearEdge);
}

void duSplitter::EndDrag() {
    // The bar shows normal until the pointer moves again.
    bar_.Clear();
    SetState(bar_.StateOf(kBar));
    drag_.End(*this);
    if (IsValidPlugin(this)) Redraw(this, FALSE);
}

void duSplitter::OnMouseLeave(POINT) {
    // A drag goes on outside the splitter; a splitter disabled during it ends it without a move.
    if (drag_.IsDragging() && !drag_.EndIfDisabled(*this)) return;
    if (IsValidPlugin(this) && bar_.Clear()) ShowState();
}

void duSplitter::OnCaptureChanged(duPlugin* plugin) {
    if (!drag_.CaptureChanged(*this, plugin)) return;
    bar_.Clear();
    ShowState();
}

void duSplitter::DrawObject(HDC hdc) {
    DrawPluginDefault(this, hdc);
}
