/*
 * The single-line edit control and the spin control built on it, both thin layers that turn plugin
 * events into calls on a text model and a pointer tracker. The model holds text, selection, caret
 * and layout; the tracker holds the drag and its timer. Mouse points arrive in client coordinates
 * and are made local to the control before they are compared with the text area or the spin's
 * buttons. OnInit has to set up timer, hook and font before the first text goes in. Calls that
 * notify the host may end with the control deleted, so the spin checks that it still exists before
 * touching its members again.
 */
#include "controls/duEdit.h"

#include <cwchar>
#include <string>

#include "core/LibraryServices.h"
#include "core/PluginHost.h"
#include "core/duResource.h"
#include "core/duStyle.h"

using namespace controls;

namespace {

RECT RectOf(duPlugin* plugin) {
    RECT r{};
    plugin->GetRect(&r);
    return r;
}

POINT LocalPoint(duPlugin* plugin, POINT client) {
    const RECT r = RectOf(plugin);
    return POINT{client.x - r.left, client.y - r.top};
}

// The lower bound is tested first, so with an empty range (highest below lowest) a value under
// lowest still gives lowest.
LONG Clamp(LONG value, LONG lowest, LONG highest) {
    return value < lowest ? lowest : (value > highest ? highest : value);
}

bool KeyHeld(int key) {
    return GetKeyState(key) < 0;
}

}  // namespace

// ---- duEdit

duEdit::duEdit() : model_(link_, attributes_) {}

duEdit::~duEdit() {
    // Plugin_Delete and the window's end take the hook and the timers away themselves; the caret
    // is the window's, and it must not stay behind when the edit that showed it goes.
    if (model_.IsFocused() && Host() && Host()->IsAttached()) Host()->DestroyCaret();
}

AttributeList duEdit::Attributes() {
    static const AttributeDef rows[] = {DU_EDIT_ATTRIBUTE_ROWS(duEdit)};
    return rows;
}

void duEdit::OnCreate() {
    BindAttributes(Attributes());
}

void duEdit::OnInit() {
    SetCached(TRUE);
    // OnTimer compares incoming ids with the one taken here.
    pointer_.TakeTimer();
    AddHook(this);
    // Redrawing stays off until font, text, selection and scroll position are all set.
    model_.SetRedraw(false);
    ApplyFont();
    // The skin's text goes in as if typed, without undo, limit or notification.
    const std::wstring initial = BaseClass::GetText();
    if (!initial.empty()) (void)model_.ReplaceSel(initial.c_str(), false, false, false);
    model_.SetSel(0, 0);
    model_.ScrollIntoView();
    model_.SetRedraw(true);
}

SIZE duEdit::ControlSize() {
    const RECT local = LocalRect(this);
    return SIZE{local.right, local.bottom};
}

void duEdit::ApplyFont() {
    model_.SetFont(EditFont(this, attributes_.font), ControlSize());
}

void duEdit::SetText(LPCWSTR text) {
    (void)model_.SetText(text);
}

void duEdit::Resize(const RECT* parentRect) {
    BaseClass::Resize(parentRect);
    // The base must resize first, because ControlSize reads the control's new rectangle.
    model_.Layout(ControlSize());
}

int duEdit::CharFromPos(int x, int) {
    return model_.CharFromPos(x);
}

// Packs the end of the selection into the high word and the start into the low one: a selection
// from 2 to 5 gives 0x00050002.
DWORD duEdit::GetSel() {
    // Each index has 16 bits in the packed form, which holds exactly only up to 65535.
    return (static_cast<DWORD>(model_.SelectionEnd()) << 16) | (static_cast<DWORD>(model_.SelectionStart()) & 0xFFFF);
}

void duEdit::PosFromChar(int index, POINT* point) {
    if (point) *point = model_.PosFromChar(index);
}

void duEdit::ReplaceSel(LPCWSTR text, BOOL canUndo) {
    (void)model_.ReplaceSel(text, canUndo != FALSE, true, true);
}

void duEdit::SetPassword(BOOL value) {
    attributes_.password = value ? 1 : 0;
    model_.DisplayChanged();
}

// A null name only clears the stored one; the model's font is then brought up to date by
// RefreshFont at the next drawing. A name that yields no usable font is stored too, but the model
// is not changed here.
void duEdit::SetFont(LPCWSTR name) {
    if (!name) {
        attributes_.font[0] = 0;
        return;
    }
    CopyText(attributes_.font, kTextFieldChars, name);
    duFont* font = FontOf(this, attributes_.font);
    if (!font || !font->GetHFont()) return;
    model_.SetFont(font->GetHFont(), ControlSize());
    Redraw(this, FALSE);
}

bool duEdit::InTextArea(POINT client) {
    const RECT area = model_.TextArea();
    return PtInRect(&area, LocalPoint(this, client)) != FALSE;
}

// Brings a point into the text area so that a drag outside it still hits a character position. The
// right and bottom edges are exclusive, hence the -1: with an area from 4 to 104, a local x of 150
// becomes 103 and -20 becomes 4.
POINT duEdit::ClampedLocal(POINT client) {
    const RECT area = model_.TextArea();
    const POINT local = LocalPoint(this, client);
    return POINT{Clamp(local.x, area.left, area.right - 1), Clamp(local.y, area.top, area.bottom - 1)};
}

void duEdit::BeginDrag(POINT client) {
    pointer_.BeginDrag(*this);
    model_.MoveCaret(model_.CharFromPos(ClampedLocal(client).x), false);
    // A direction left over from an earlier drag would make OnTimer move the caret although the
    // pointer has not left the text.
    dragDirection_ = 0;
    FocusHostWindow(*this);
}

void duEdit::EndDrag() {
    pointer_.EndDrag(*this);
}

void duEdit::OnMouseLeave(POINT) {
    pointer_.EndDragIfDisabled(*this);
}

void duEdit::OnMouseLDown(POINT pt) {
    BeginDrag(pt);
}

void duEdit::OnMouseLUp(POINT) {
    EndDrag();
}

void duEdit::OnMouseMove(POINT pt) {
    if (!pointer_.IsDraggingCaptured()) return;
    const RECT area = model_.TextArea();
    const POINT local = LocalPoint(this, pt);
    // With a text area from 4 to 104, x = 3 gives -1, 50 gives 0 and 104 gives 1. While the
    // direction is not 0, OnTimer keeps moving the caret even if the mouse rests.
    dragDirection_ = local.x < area.left ? -1 : (local.x >= area.right ? 1 : 0);
    model_.MoveCaret(model_.CharFromPos(ClampedLocal(pt).x), true);
}

// Selects the word around the model's present caret; the point itself is not used. The walk back
// stops only at a space or at the start of the text: in "one two three" with the caret at 5, start
// becomes 4, and the selection runs on to what NextWordStart returns.
void duEdit::OnMouseDbClick(POINT pt) {
    pointer_.BeginDrag(*this);
    const int caret = model_.Caret();
    int start = caret;
    const std::wstring& text = model_.Text();
    while (start > 0 && text[start - 1] != L' ')
        --start;
    model_.SetSel(start, model_.NextWordStart(caret));
    model_.ScrollIntoView();
    dragDirection_ = 0;
    (void)pt;
}

void duEdit::OnCaptureChanged(duPlugin* plugin) {
    pointer_.CaptureChanged(*this, plugin);
}

// Autoscroll: each tick of the drag timer moves the caret one unit towards the side on which the
// pointer left the text area.
void duEdit::OnTimer(UINT id) {
    if (id != pointer_.TimerId() || !pointer_.IsDragging() || dragDirection_ == 0) return;
    const int caret = model_.Caret();
    model_.MoveCaret(dragDirection_ < 0 ? model_.PreviousUnit(caret) : model_.NextUnit(caret), true);
}

int duEdit::OnSetFocus(duPlugin*) {
    model_.GainFocus();
    return 0;
}

int duEdit::OnKillFocus(duPlugin*) {
    model_.LoseFocus();
    return 0;
}

void duEdit::OnKeyDown(UINT key, UINT, UINT flags) {
    // Alt counts when either the message's own flags or the keyboard state reports it.
    const bool alt = (flags & KF_ALTDOWN) != 0 || KeyHeld(VK_MENU);
    (void)model_.OnKeyDown(key, KeyHeld(VK_SHIFT), KeyHeld(VK_CONTROL), alt);
}

LRESULT duEdit::OnHookMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
    return RouteEditHookMessage(*this, pointer_, model_, message, wParam, lParam);
}

BOOL duEdit::OnSetCursor() {
    POINT client{};
    const bool overText = CursorPosition(this, &client) && InTextArea(client);
    ::SetCursor(LoadCursorW(nullptr, overText ? IDC_IBEAM : IDC_ARROW));
    return TRUE;
}

void duEdit::RefreshFont() {
    // The skin may have been replaced since the font was measured: its new font is taken up here.
    const HFONT current = EditFont(this, attributes_.font);
    // This runs at every drawing, so the model gets the font, and lays out anew, only when the
    // handle differs.
    if (current != model_.Font()) model_.SetFont(current, ControlSize());
}

void duEdit::DrawObject(HDC hdc) {
    RefreshFont();
    const RECT local = LocalRect(this);
    if (duStyleGroup* group = StyleGroupOf(this)) group->DrawNoText(hdc, &local, GetState(), L"", GetAlpha());
    model_.DrawTextRuns(hdc);
}

// ---- duSpin

AttributeList duSpin::Attributes() {
    static const AttributeDef rows[] = {
        DU_EDIT_ATTRIBUTE_ROWS(duSpin),
        DU_ATTRIBUTE(duSpin, L"value", DUPT_INT, value_, "GetValue", "SetValue",
                     L"the number shown at creation and stepped by the buttons"),
        DU_ATTRIBUTE(duSpin, L"spinleft", DUPT_INT, spinLeft_, nullptr, nullptr,
                     L"distance from the control's right edge to the buttons' left edge"),
        DU_ATTRIBUTE(duSpin, L"spinwidth", DUPT_INT, spinWidth_, nullptr, nullptr, L"width of the buttons"),
        DU_ATTRIBUTE(duSpin, L"spintop", DUPT_INT, spinTop_, nullptr, nullptr, L"top of the up button"),
        DU_ATTRIBUTE(duSpin, L"spinbottom", DUPT_INT, spinBottom_, nullptr, nullptr,
                     L"gap between the down button and the bottom edge"),
        DU_ATTRIBUTE(duSpin, L"upstyle", DUPT_STYLE, upStyle_, nullptr, nullptr,
                     L"style of the up button, in the button's state (normal, press)"),
        DU_ATTRIBUTE(duSpin, L"downstyle", DUPT_STYLE, downStyle_, nullptr, nullptr,
                     L"style of the down button, in the button's state"),
    };
    return rows;
}

void duSpin::OnCreate() {
    BindAttributes(Attributes());
}

void duSpin::OnInit() {
    attributes_.number = 1;
    // This goes past duEdit::SetText, which would write to the model, and stores the number as the
    // plugin's own text. duEdit::OnInit then reads that text and inserts it, so the order of these
    // two calls matters.
    BaseClass::BaseClass::SetText(std::to_wstring(value_).c_str());
    BaseClass::OnInit();
}

// The buttons share the height between spintop and spinbottom. For a control of 100 by 25 with
// spinleft 18, spinwidth 16 and both gaps 2, left is 82 and mid is 2 + 21 / 2 = 12: the up button
// spans 2 to 12, the down button 12 to 23 and so gets the odd pixel.
RECT duSpin::UpRect() {
    const SIZE size = ControlSize();
    const LONG left = size.cx - spinLeft_;
    const LONG mid = spinTop_ + (size.cy - spinBottom_ - spinTop_) / 2;
    return RECT{left, spinTop_, left + spinWidth_, mid};
}

RECT duSpin::DownRect() {
    const SIZE size = ControlSize();
    const LONG left = size.cx - spinLeft_;
    const LONG mid = spinTop_ + (size.cy - spinBottom_ - spinTop_) / 2;
    return RECT{left, mid, left + spinWidth_, size.cy - spinBottom_};
}

void duSpin::SetValue(int value) {
    value_ = value;
    const std::wstring text = std::to_wstring(value);
    duPlugin* self = this;
    // False means the spin is gone, so no member may be touched after it.
    if (!model_.SetText(text.c_str())) return;
    // The text once more, without undo: the edit keeps no record of the step.
    model_.SetSel(0, model_.Length());
    (void)model_.ReplaceSel(text.c_str(), false, false, false);
    model_.SetSel(0, 0);
    // The notification comes last, since its handler may delete the spin; Step checks for that
    // afterwards.
    controls::Notify(self, DUM_SPINCHANGE, value, 0);
}

bool duSpin::Step(int delta) {
    duPlugin* self = this;
    SetValue(value_ + delta);
    return IsValidPlugin(self);
}

// Bottom edges are exclusive, so a point exactly on the shared middle line belongs to the down
// button.
int duSpin::ButtonAt(POINT local) {
    const RECT up = UpRect(), down = DownRect();
    if (PtInRect(&up, local)) return kUpButton;
    if (PtInRect(&down, local)) return kDownButton;
    return PartTracker::kNoPart;
}

void duSpin::OnMouseLDown(POINT pt) {
    // In an editable spin the text area wins over a button that overlaps it; in a read-only one
    // only the buttons react.
    if (!attributes_.readOnly && InTextArea(pt)) {
        BaseClass::OnMouseLDown(pt);
        return;
    }
    const int button = ButtonAt(LocalPoint(this, pt));
    if (button == PartTracker::kNoPart) return;
    buttons_.Press(button);
    Redraw(this, FALSE);
}

void duSpin::OnMouseLUp(POINT pt) {
    // Only a release on the pressed button steps; elsewhere the button stays pressed.
    const int button = ButtonAt(LocalPoint(this, pt));
    if (buttons_.IsPressed(button)) {
        // The button is let go before the step, because the spin may not outlive the notification
        // that Step sends.
        buttons_.Release();
        if (!Step(button == kUpButton ? 1 : -1)) return;
    }
    BaseClass::OnMouseLUp(pt);
}

void duSpin::OnMouseLeave(POINT pt) {
    BaseClass::OnMouseLeave(pt);
    if (!IsValidPlugin(this)) return;
    // The buttons show only the press: the hot one alone changes nothing on the screen.
    const bool pressed = buttons_.Pressed() != PartTracker::kNoPart;
    // Clearing forgets the pressed button, so whether there was one had to be read before.
    buttons_.Clear();
    if (pressed) Redraw(this, FALSE);
}

void duSpin::OnMouseDbClick(POINT pt) {
    // A double-click in the text starts an ordinary drag here instead of the edit's word
    // selection.
    if (!attributes_.readOnly && InTextArea(pt)) BeginDrag(pt);
}

void duSpin::DrawObject(HDC hdc) {
    RefreshFont();
    const RECT local = LocalRect(this);
    const int alpha = GetAlpha();
    if (duStyleGroup* group = StyleGroupOf(this)) group->DrawNoText(hdc, &local, GetState(), L"", alpha);
    // The buttons are painted over the background and under the text; one whose style name finds
    // no group is left out.
    const RECT up = UpRect(), down = DownRect();
    if (duStyleGroup* style = StyleGroupNamed(this, upStyle_)) style->DrawNoText(hdc, &up, UpState(), L"", alpha);
    if (duStyleGroup* style = StyleGroupNamed(this, downStyle_)) style->DrawNoText(hdc, &down, DownState(), L"", alpha);
    model_.DrawTextRuns(hdc);
}
