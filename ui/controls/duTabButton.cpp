/*
 * Keeps a group of sibling tabs exclusive, each showing or hiding its own page control, and runs a
 * pager with two arrows and numbered buttons. A released tab first asks the host, then unselects
 * its siblings, then selects itself. The pager derives its buttons from the item total and the
 * page size, and both hit testing and painting use the same rectangle methods. Its current page is
 * not stored apart: it is the button whose state is checked. Host notifications can delete the
 * control, so validity is tested after them before any member is touched again.
 */
#include "controls/duTabButton.h"

#include <algorithm>
#include <cwchar>

#include "core/LibraryServices.h"
#include "core/SkinDocument.h"
#include "core/duStyle.h"

using namespace controls;

namespace {

// The sibling as a tab button, or null when it is something else.
duTabButton* AsTabButton(duPlugin* plugin) {
    // The static_cast below checks nothing itself, so both the element type and the class name
    // must match first.
    if (!IsValidPlugin(plugin) || !EqualsIgnoringCase(plugin->GetType(), L"tabbutton")) return nullptr;
    if (wcscmp(plugin->GetClassName(), L"duTabButton") != 0) return nullptr;
    return static_cast<duTabButton*>(plugin);
}

// Coordinates far outside any control are cut here (page buttons past the control's edge, skins
// with absurd sizes); such parts are never seen or hit, and no sum of them overflows.
constexpr long long kMaxCoordinate = 1 << 24;

// A 64-bit value cut to a range that every GDI call and rectangle takes.
int ClampExtent(long long value, long long low, long long high) {
    // The lower limit is applied first and the upper one last, so `low` must not exceed `high`.
    return static_cast<int>(std::min(std::max(value, low), high));
}

RECT MakeRect(long long left, long long top, long long right, long long bottom) {
    return RECT{ClampExtent(left, -kMaxCoordinate, kMaxCoordinate), ClampExtent(top, -kMaxCoordinate, kMaxCoordinate),
                ClampExtent(right, -kMaxCoordinate, kMaxCoordinate),
                ClampExtent(bottom, -kMaxCoordinate, kMaxCoordinate)};
}

}  // namespace

// ---- duTabButton

AttributeList duTabButton::Attributes() {
    static const AttributeDef rows[] = {
        DU_ATTRIBUTE(duTabButton, L"autosize", DUPT_BOOL, autoSize_, "IsAutoSize", "SetAutoSize",
                     L"at creation the width becomes `fixleft` + text width + `fixright`"),
        DU_ATTRIBUTE(duTabButton, L"fixleft", DUPT_INT, fixLeft_, "GetFixLeft", "SetFixLeft",
                     L"width added left of the text with `autosize`"),
        DU_ATTRIBUTE(duTabButton, L"fixright", DUPT_INT, fixRight_, "GetFixRight", "SetFixRight",
                     L"width added right of the text with `autosize`"),
        DU_ICON_ATTRIBUTES(duTabButton, icon_),
        DU_ATTRIBUTE(duTabButton, L"tabpage", DUPT_STRING, tabPage_, "GetTabPage", "SetTabPage",
                     L"name of the control (same window) shown while the tab is selected and hidden otherwise"),
        DU_ATTRIBUTE(duTabButton, L"selected", DUPT_BOOL, selected_, "IsSelected", nullptr,
                     L"the tab is selected at creation"),
        DU_ATTRIBUTE(duTabButton, L"fade", DUPT_BOOL, fade_, "IsFade", "SetFade",
                     L"cross-fade between the old and the new state on mouse enter and leave"),
        DU_ATTRIBUTE(duTabButton, L"fadeinspeed", DUPT_INT, fadeInSpeed_, "GetFadeInSpeed", "SetFadeInSpeed",
                     L"opacity the incoming state gains per 30 ms step; below 1 means 40"),
        DU_ATTRIBUTE(duTabButton, L"fadeoutspeed", DUPT_INT, fadeOutSpeed_, "GetFadeOutSpeed", "SetFadeOutSpeed",
                     L"opacity the outgoing state loses per step; below 1 means 30"),
        DU_ATTRIBUTE(duTabButton, L"tooltip", DUPT_STRING, toolTip_, "GetToolTip", "SetToolTip",
                     L"tool tip shown while the mouse is over the tab"),
    };
    return rows;
}

void duTabButton::OnCreate() {
    BindAttributes(Attributes());
}

void duTabButton::SetText(LPCWSTR text) {
    duPluginBase::SetText(text);
}

void duTabButton::OnInit() {
    InitFace();
    // The draw state follows the selection even when the page is missing.
    if (selected_) SetState(DU_STATE_CHECKED);
    // The page is set directly and in both directions: SetSelected returns early when the
    // selection is unchanged, so it would not hide the page of a tab that starts unselected.
    duPlugin* page = GetPluginByName(tabPage_);
    if (IsValidPlugin(page)) Plugin_SetVisible(page, selected_ ? TRUE : FALSE);
}

// Changes the selection and the page's visibility, but neither the draw state nor the host's
// knowledge of it; callers see to both. False means that this tab no longer exists and the caller
// must return at once.
bool duTabButton::SetSelected(bool selected) {
    if ((selected_ != 0) == selected) return true;
    selected_ = selected ? 1 : 0;
    duPlugin* page = GetPluginByName(tabPage_);
    if (IsValidPlugin(page)) Plugin_SetVisible(page, selected ? TRUE : FALSE);
    return IsValidPlugin(this);
}

void duTabButton::OnMouseIn(POINT) {
    Controller().OnMouseIn(toolTip_);
}

void duTabButton::OnMouseLeave(POINT) {
    Controller().OnMouseLeave(true);
}

void duTabButton::OnMouseLDown(POINT) {
    Controller().OnMouseLDown();
}

// Resets every tab under the same parent, this one included, so a caller must set its own
// selection and state afterwards. With `notify`, each selected tab reports DUM_TBBSELECTED with 0
// before its page is hidden. False tells the caller to stop, because the parent, a tab or this
// control is gone.
bool duTabButton::UnselectSiblings(bool notify) {
    duPlugin* parent = GetParent();
    if (!parent) {
        SetState(DU_STATE_NORMAL);
        return SetSelected(false);
    }
    if (!IsValidPlugin(parent)) return false;
    for (duPlugin* child = parent->GetFirstChild(); child;) {
        if (duTabButton* tab = AsTabButton(child)) {
            tab->SetState(DU_STATE_NORMAL);
            if (notify && tab->selected_) {
                // The host is told while selected_ is still set; SetSelected below clears it and
                // hides the page.
                controls::Notify(tab, DUM_TBBSELECTED, 0, 0);
                if (!IsValidPlugin(tab)) {
                    DuTrace(L"%s", kDeletedInNotifyMessage);
                    return false;
                }
                if (!IsValidPlugin(this)) return false;
            }
            if (!tab->SetSelected(false) || !IsValidPlugin(this)) return false;
            // A click ends the fade of every tab of the group.
            if (notify) tab->OnRedraw();
        }
        // The next sibling is read only after the notifications, since a handler may have changed
        // the list of children.
        child = child->GetNextSibling();
    }
    return true;
}

// With tab A selected and B released, the host gets B with 1 and may refuse, then A with 0; A's
// page is hidden, and last B's page is shown.
void duTabButton::OnMouseLUp(POINT) {
    switch (Controller().OnMouseLUpToggles()) {
        case ButtonController::Toggle::kNone:
            // A release on the selected tab changes nothing; one on another tab asks the host, as a
            // click does.
            if (selected_) return;
            break;
        case ButtonController::Toggle::kUncheck:
            // A selected tab stays selected: nothing to ask or to change, it only stops looking
            // pressed.
            SetState(DU_STATE_CHECKEDOVER);
            Redraw(this, TRUE);
            return;
        case ButtonController::Toggle::kCheck:
            break;
    }
    const LRESULT refused = controls::Notify(this, DUM_TBBSELECTED, 1, 0);
    // The host may have deleted this tab while it answered.
    if (!IsValidPlugin(this)) return;
    // A nonzero answer refuses the selection. Nothing has been changed yet, so only the pressed
    // look has to be taken back.
    if (refused) {
        if (GetState() == DU_STATE_PRESS) {
            SetState(DU_STATE_OVER);
            Redraw(this, TRUE);
        }
        return;
    }
    // The parent is tested again because the host ran in between. A tab without a parent is not
    // selected by a click, though Select does select it.
    if (!GetParent() || !IsValidPlugin(GetParent())) return;
    if (!UnselectSiblings(true)) return;
    if (!SetSelected(true)) return;
    // This has to follow UnselectSiblings, which set this tab to normal along with the others.
    SetState(DU_STATE_CHECKEDOVER);
    InvalidateWindow(this);
}

// Selects from code: the host is neither asked nor told, and the sibling tabs give up their
// selection silently. A tab that is already selected passes through unselected, so its page is
// hidden and shown again.
void duTabButton::Select() {
    if (!UnselectSiblings(false)) return;
    if (!SetSelected(true)) return;
    SetState(DU_STATE_CHECKEDOVER);
}

void duTabButton::DrawObject(HDC hdc) {
    DrawFace(hdc, false);
}

// ---- duPage

AttributeList duPage::Attributes() {
    static const AttributeDef rows[] = {
        DU_ATTRIBUTE(duPage, L"total", DUPT_INT, total_, "GetTotal", "SetTotal",
                     L"number of items to page through; below 0 counts as 0"),
        DU_ATTRIBUTE(duPage, L"page", DUPT_INT, pageSize_, "GetPageSize", "SetPageSize",
                     L"items per page; 0: no buttons and no width"),
        DU_ATTRIBUTE(duPage, L"arrowwidth", DUPT_INT, arrowWidth_, "GetArrowWidth", "SetArrowWidth",
                     L"width of each arrow"),
        DU_ATTRIBUTE(duPage, L"arrowheight", DUPT_INT, arrowHeight_, "GetArrowHeight", "SetArrowHeight",
                     L"height of each arrow, centred vertically"),
        DU_ATTRIBUTE(duPage, L"arrowbuttonspace", DUPT_INT, arrowButtonSpace_, "GetArrowButtonSpace",
                     "SetArrowButtonSpace", L"gap between an arrow and the nearest page button"),
        DU_ATTRIBUTE(duPage, L"buttonwidth", DUPT_INT, buttonWidth_, "GetButtonWidth", "SetButtonWidth",
                     L"width of a page button"),
        DU_ATTRIBUTE(duPage, L"buttonheight", DUPT_INT, buttonHeight_, "GetButtonHeight", "SetButtonHeight",
                     L"height of a page button, centred vertically"),
        DU_ATTRIBUTE(duPage, L"buttonspace", DUPT_INT, buttonSpace_, "GetButtonSpace", "SetButtonSpace",
                     L"gap between two page buttons"),
        DU_ATTRIBUTE(duPage, L"leftarrowstyle", DUPT_STYLE, leftArrowStyle_, "GetLeftArrowStyle", "SetLeftArrowStyle",
                     L"style group of the left arrow (its text items are not drawn)"),
        DU_ATTRIBUTE(duPage, L"rightarrowstyle", DUPT_STYLE, rightArrowStyle_, "GetRightArrowStyle",
                     "SetRightArrowStyle", L"style group of the right arrow (its text items are not drawn)"),
        DU_ATTRIBUTE(duPage, L"buttonstyle", DUPT_STYLE, buttonStyle_, "GetButtonStyle", "SetButtonStyle",
                     L"style group of a page button, drawn with the page number as its text"),
    };
    return rows;
}

void duPage::OnCreate() {
    BindAttributes(Attributes());
}

void duPage::OnInit() {
    // Keeps the same lower limit as SetTotal. The buttons must be built before the size is fitted,
    // because FitSize counts buttonStates_.
    if (total_ < 0) total_ = 0;
    RebuildButtons();
    FitSize();
}

// Rounds up: 95 items at 10 per page give 9 + 1 = 10 pages, 90 items give 9. The result is capped
// at kMaxPageButtons, so items beyond that have no button.
int duPage::GetPageCount() {
    if (total_ <= 0 || pageSize_ <= 0) return 0;
    // Without the usual (total + page - 1) / page, which overflows near INT_MAX.
    const int count = total_ / pageSize_ + (total_ % pageSize_ != 0 ? 1 : 0);
    return std::min(count, kMaxPageButtons);
}

// All buttons start normal, so the current page is lost and GetCurPage answers -1 until one is
// chosen. The hot index is dropped because it may lie outside the new range. No DUM_PAGECHANGED is
// sent.
void duPage::RebuildButtons() {
    buttonStates_.assign(static_cast<size_t>(GetPageCount()), DU_STATE_NORMAL);
    hotButton_ = -1;
}

// Makes the control exactly as wide as its parts. Arrows 20 wide with a gap of 5 and three buttons
// 30 wide with a space of 4 give 2 × 25 + 90 + 8 = 148. With no items but a positive page size,
// the arrows and their gaps remain, here 50.
void duPage::FitSize() {
    long long width = 0;
    if (pageSize_ > 0) {
        const long long n = static_cast<long long>(buttonStates_.size());
        width = 2 * (static_cast<long long>(arrowWidth_) + arrowButtonSpace_);
        if (n > 0) width += n * buttonWidth_ + (n - 1) * buttonSpace_;
    }
    SetPosHorzAnchor(0);
    // The sum is made in 64 bits and cut here, so large attributes do not overflow and negative
    // ones give a width of at least 0.
    SetPosWidth(ClampExtent(width, 0, kMaxExtent));
    SetPosVertAnchor(0);
    SetPosHeight(ClampExtent(std::max(arrowHeight_, buttonHeight_), 0, kMaxExtent));
    Relayout(this);
}

void duPage::SetTotal(int total) {
    total_ = total < 0 ? 0 : total;
    RebuildButtons();
    FitSize();
}

void duPage::SetPageSize(int size) {
    // A negative size is ignored altogether, unlike a negative total, which becomes 0.
    if (size < 0) return;
    pageSize_ = size;
    RebuildButtons();
    FitSize();
}

void duPage::SetArrowWidth(int value) {
    // This and the other measure setters only refit the size; the button states, and with them the
    // current page, stay.
    arrowWidth_ = value;
    FitSize();
}

void duPage::SetArrowHeight(int value) {
    arrowHeight_ = value;
    FitSize();
}

void duPage::SetArrowButtonSpace(int value) {
    arrowButtonSpace_ = value;
    FitSize();
}

void duPage::SetButtonWidth(int value) {
    buttonWidth_ = value;
    FitSize();
}

void duPage::SetButtonHeight(int value) {
    buttonHeight_ = value;
    FitSize();
}

void duPage::SetButtonSpace(int value) {
    buttonSpace_ = value;
    FitSize();
}

// An index out of range answers 0, so callers can pass hotButton_ without a test while it is -1.
UINT duPage::ButtonState(int index) const {
    return index >= 0 && index < ButtonCount() ? buttonStates_[static_cast<size_t>(index)] : 0;
}

// True only when the state really changed, which the mouse handlers use to decide on a redraw.
bool duPage::SetButtonState(int index, UINT state) {
    if (index < 0 || index >= ButtonCount()) return false;
    UINT& current = buttonStates_[static_cast<size_t>(index)];
    if (current == state) return false;
    current = state;
    return true;
}

RECT duPage::LeftArrowRect() {
    // Centred in the control: a height of 40 and an arrow of 16 give top 12 and bottom 28.
    const long long top = (static_cast<long long>(LocalRect(this).bottom) - arrowHeight_) / 2;
    return MakeRect(0, top, arrowWidth_, top + arrowHeight_);
}

RECT duPage::RightArrowRect() {
    const RECT local = LocalRect(this);
    const long long top = (static_cast<long long>(local.bottom) - arrowHeight_) / 2;
    // Placed from the control's right edge rather than after the last button, so it stays at that
    // edge whatever the width.
    return MakeRect(static_cast<long long>(local.right) - arrowWidth_, top, local.right, top + arrowHeight_);
}

// Arrow 20, gap 5, buttons 30 wide and a space of 4 put button 2 at 25 + 2 × 34 = 93, ending at
// 123. The index is not checked here.
RECT duPage::ButtonRect(int index) {
    const long long left = static_cast<long long>(arrowWidth_) + arrowButtonSpace_ +
                           static_cast<long long>(index) * (static_cast<long long>(buttonWidth_) + buttonSpace_);
    const long long top = (static_cast<long long>(LocalRect(this).bottom) - buttonHeight_) / 2;
    return MakeRect(left, top, left + buttonWidth_, top + buttonHeight_);
}

int duPage::ButtonAt(POINT local) {
    for (int i = 0; i < ButtonCount(); ++i) {
        const RECT r = ButtonRect(i);
        // PtInRect leaves out the right and bottom edges, so two buttons that touch never both
        // claim a point. Where buttons overlap, the lower index wins.
        if (PtInRect(&r, local)) return i;
    }
    return -1;
}

// Counts from 0, while the labels painted in DrawObject count from 1; -1 means that no page is
// chosen.
int duPage::GetCurPage() {
    for (int i = 0; i < ButtonCount(); ++i) {
        if (IsCheckedState(buttonStates_[static_cast<size_t>(i)])) return i;
    }
    return -1;
}

POINT duPage::LocalPoint(POINT pt) {
    RECT bounds{};
    GetRect(&bounds);
    return POINT{pt.x - bounds.left, pt.y - bounds.top};
}

// Takes hover and press off the hot button but keeps its check. A button pressed and then left for
// another part thus loses the press, and the later release does not turn the page.
bool duPage::ReleaseHotButton() {
    if (hotButton_ < 0) return false;
    const int hot = hotButton_;
    hotButton_ = -1;
    SetButtonState(hot, IsCheckedState(ButtonState(hot)) ? DU_STATE_CHECKED : DU_STATE_NORMAL);
    return true;
}

// False means that the pager is gone and the caller must return without touching a member.
// `previous` is -1 when no other page was checked.
bool duPage::ReportChange(int previous, int current) {
    controls::Notify(this, DUM_PAGECHANGED, previous, current);
    // The host may delete the pager while it handles the change.
    return IsValidPlugin(this);
}

int duPage::ArrowAt(POINT local) {
    const RECT left = LeftArrowRect(), right = RightArrowRect();
    if (PtInRect(&left, local)) return kLeftArrow;
    if (PtInRect(&right, local)) return kRightArrow;
    return PartTracker::kNoPart;
}

void duPage::OnMouseMove(POINT pt) {
    const POINT p = LocalPoint(pt);
    bool changed = false;
    if (const int arrow = ArrowAt(p); arrow != PartTracker::kNoPart) {
        changed |= ReleaseHotButton();
        changed |= arrows_.SetHotDroppingPress(arrow);
    } else if (const int index = ButtonAt(p); index >= 0) {
        changed |= arrows_.SetHotDroppingPress(PartTracker::kNoPart);
        // Moves inside the button that is already hot change nothing, so a pressed button keeps
        // its pressed state until the release.
        if (index != hotButton_) {
            ReleaseHotButton();
            hotButton_ = index;
            const UINT state = ButtonState(index);
            if (state == DU_STATE_NORMAL)
                SetButtonState(index, DU_STATE_OVER);
            else if (state == DU_STATE_CHECKED)
                SetButtonState(index, DU_STATE_CHECKEDOVER);
            changed = true;
        }
    }
    // Between the buttons nothing changes: the hot button (or arrow) stays hot until the pointer
    // leaves.
    if (changed) Redraw(this, TRUE);
}

void duPage::OnMouseLeave(POINT) {
    bool changed = ReleaseHotButton();
    changed |= arrows_.Clear();
    if (changed) Redraw(this, TRUE);
}

void duPage::OnMouseLDown(POINT pt) {
    bool changed = false;
    // Only an arrow that shows the hover takes the press.
    if (const int arrow = ArrowAt(LocalPoint(pt)); arrows_.IsHot(arrow)) changed |= arrows_.Press(arrow);
    // The press goes to the hot button, not to a fresh hit test, so it also counts in the space
    // beside a button that is still hot.
    const UINT hot = ButtonState(hotButton_);
    if (hot == DU_STATE_OVER)
        changed |= SetButtonState(hotButton_, DU_STATE_PRESS);
    else if (hot == DU_STATE_CHECKEDOVER)
        changed |= SetButtonState(hotButton_, DU_STATE_CHECKEDPRESS);
    if (changed) Redraw(this, TRUE);
}

void duPage::OnMouseLUp(POINT) {
    bool changed = false;
    if (int arrow = PartTracker::kNoPart; arrows_.Release(&arrow)) {
        // The arrow shows normal until the pointer moves again.
        arrows_.Clear();
        changed = true;
        // The page turns without a redraw of its own; the one at the end of this method covers
        // both the arrow and the buttons.
        if (arrow == kLeftArrow)
            PrevPage(FALSE);
        else
            NextPage(FALSE);
        if (!IsValidPlugin(this)) return;
    }
    // The host may have rebuilt the buttons meanwhile: ButtonState answers 0 for a stale index.
    const UINT hot = ButtonState(hotButton_);
    if (hot == DU_STATE_PRESS) {
        int previous = -1;
        // Every other checked button is cleared before the new one is checked, because GetCurPage
        // takes the first checked button it finds.
        for (int i = 0; i < ButtonCount(); ++i) {
            if (i != hotButton_ && IsCheckedState(ButtonState(i))) {
                SetButtonState(i, DU_STATE_NORMAL);
                previous = i;
            }
        }
        SetButtonState(hotButton_, DU_STATE_CHECKED);
        changed = true;
        // The states are already updated here, so a host that calls GetCurPage while handling the
        // change gets the new page.
        if (!ReportChange(previous, hotButton_)) return;
    } else if (hot == DU_STATE_CHECKEDPRESS) {
        // A click on the current page only drops the pressed look; the host is not told.
        changed |= SetButtonState(hotButton_, DU_STATE_CHECKED);
    }
    if (changed) Redraw(this, TRUE);
}

// Answers 0 only when the first page is already current. With no page chosen it goes to the last
// one: of five buttons, the host gets -1 and 4. From page 3 it gets 3 and 2. The answer 1 also
// covers an empty pager and one deleted by the host, so it does not prove that a page was turned.
int duPage::PrevPage(BOOL redraw) {
    if (buttonStates_.empty()) return 1;
    const int current = GetCurPage();
    if (current == 0) return 0;
    if (current > 0) {
        SetButtonState(current, DU_STATE_NORMAL);
        SetButtonState(current - 1, DU_STATE_CHECKED);
        if (!ReportChange(current, current - 1)) return 1;
    } else {
        const int last = ButtonCount() - 1;
        SetButtonState(last, DU_STATE_CHECKED);
        if (!ReportChange(-1, last)) return 1;
    }
    if (redraw) Redraw(this, TRUE);
    return 1;
}

int duPage::NextPage(BOOL redraw) {
    // Without this test an empty pager would compare -1 with -1 below and answer 0, as if it stood
    // on the last page.
    if (buttonStates_.empty()) return 1;
    const int current = GetCurPage();
    const int last = ButtonCount() - 1;
    if (current == last) return 0;
    if (current >= 0) {
        SetButtonState(current, DU_STATE_NORMAL);
        SetButtonState(current + 1, DU_STATE_CHECKED);
        if (!ReportChange(current, current + 1)) return 1;
    } else {
        // With no page chosen, stepping forward starts at the first page, where PrevPage starts at
        // the last.
        SetButtonState(0, DU_STATE_CHECKED);
        if (!ReportChange(-1, 0)) return 1;
    }
    if (redraw) Redraw(this, TRUE);
    return 1;
}

// An index out of range is ignored. Choosing the current page again still notifies the host, with
// -1 as the previous page. No redraw is requested here.
void duPage::SetCurPage(int index) {
    if (index < 0 || index >= ButtonCount()) return;
    int other = -1;
    for (int i = 0; i < ButtonCount() && other < 0; ++i) {
        if (i != index && IsCheckedState(ButtonState(i))) other = i;
    }
    if (other >= 0) SetButtonState(other, DU_STATE_NORMAL);
    SetButtonState(index, DU_STATE_CHECKED);
    // The result can be dropped because nothing after this call touches the control.
    ReportChange(other, index);
}

BOOL duPage::OnSetCursor() {
    POINT pt{};
    if (CursorPosition(this, &pt)) {
        const POINT p = LocalPoint(pt);
        const RECT left = LeftArrowRect(), right = RightArrowRect();
        // The control's own cursor appears only over an arrow or a button; in the gaps, or when
        // the pointer position is not available, the standard arrow is set.
        if (PtInRect(&left, p) || PtInRect(&right, p) || ButtonAt(p) >= 0) return BaseClass::OnSetCursor();
    }
    ::SetCursor(LoadCursorW(nullptr, IDC_ARROW));
    return TRUE;
}

void duPage::DrawObject(HDC hdc) {
    const RECT local = LocalRect(this);
    const int alpha = GetAlpha();
    // The control's own style goes first, so that the arrows and buttons are painted over it.
    if (duStyleGroup* own = StyleGroupOf(this)) own->DrawNoText(hdc, &local, GetState(), L"", alpha);

    const RECT left = LeftArrowRect();
    if (duStyleGroup* group = StyleGroupNamed(this, leftArrowStyle_))
        group->DrawNoText(hdc, &left, LeftArrowState(), L"", alpha);

    if (duStyleGroup* group = StyleGroupNamed(this, buttonStyle_)) {
        for (int i = 0; i < ButtonCount(); ++i) {
            RECT r = ButtonRect(i);
            // Buttons outside the control would be cut away anyway.
            if (r.left >= local.right || r.right <= local.left) continue;
            wchar_t label[16];
            swprintf(label, 16, L"%d", i + 1);
            group->Draw(hdc, &r, ButtonState(i), label, alpha);
        }
    }

    const RECT right = RightArrowRect();
    if (duStyleGroup* group = StyleGroupNamed(this, rightArrowStyle_))
        group->DrawNoText(hdc, &right, RightArrowState(), L"", alpha);
}
