#include "controls/duMLEdit.h"

#include "controls/duScroll.h"
#include "core/LibraryServices.h"
#include "core/PluginHost.h"
#include "core/duResource.h"
#include "core/duStyle.h"

using namespace controls;

namespace {

// Where the window's caret waits while its line is out of view.
constexpr int kCaretAway = -32000;

LONG Clamp(LONG value, LONG lowest, LONG highest) {
    return value < lowest ? lowest : (value > highest ? highest : value);
}

bool KeyHeld(int key) {
    return GetKeyState(key) < 0;
}

// A scroll bar takes the edit's ranges while it is shown and enabled.
bool Usable(duScroll* bar) {
    return bar && Plugin_IsVisible(bar) && !bar->IsDisable();
}

}  // namespace

duMLEdit::duMLEdit() : model_(link_, attributes_) {}

duMLEdit::~duMLEdit() {
    // The caret is the window's: it must not stay behind when the edit that showed it goes.
    if (model_.IsFocused() && Host() && Host()->IsAttached()) Host()->DestroyCaret();
}

AttributeList duMLEdit::Attributes() {
    static const AttributeDef rows[] = {
        DU_SCROLLBAR_ATTRIBUTES(duMLEdit, bars_, nullptr, nullptr,
                                L"name of the vertical scroll bar; with a shown one the view follows the caret up and down",
                                nullptr, nullptr,
                                L"name of the horizontal scroll bar; with a shown one lines are not wrapped"),
        DU_GROUP_ATTRIBUTE(duMLEdit, attributes_, L"font", DUPT_FONT, font, nullptr, nullptr,
                           L"font of the text; the system's default GUI font when it is missing"),
        DU_GROUP_ATTRIBUTE(duMLEdit, attributes_, L"textcolor", DUPT_COLOR, textColor, nullptr, nullptr,
                           L"colour of the text, selected or not"),
        DU_GROUP_ATTRIBUTE(duMLEdit, attributes_, L"selectcolor", DUPT_COLOR, selectColor, nullptr, nullptr,
                           L"background of the selected text; the default is the system's highlight colour"),
    };
    return rows;
}

void duMLEdit::OnCreate() {
    BindAttributes(Attributes());
}

void duMLEdit::OnInit() {
    SetCached(TRUE);
    pointer_.TakeTimer();
    model_.SetRedraw(false);
    // A shown vertical bar lets the view follow the caret up and down; a shown horizontal one lets
    // it follow sideways, and lines then keep their length.
    const bool vertical = VertBar() && Plugin_IsVisible(VertBar());
    const bool horizontal = HorzBar() && Plugin_IsVisible(HorzBar());
    ApplyFont();
    model_.SetScrolling(vertical, horizontal);
    const std::wstring initial = BaseClass::GetText();
    if (!initial.empty()) (void)model_.ReplaceSel(initial.c_str(), false, false, false);
    model_.SetSel(0, 0, false);
    model_.ScrollIntoView();
    AddHook(this);
    model_.SetRedraw(true);
    initialised_ = true;
    UpdateScrollBars();
}

SIZE duMLEdit::ControlSize() {
    const RECT local = LocalRect(this);
    return SIZE{local.right, local.bottom};
}

void duMLEdit::ApplyFont() {
    model_.SetFont(EditFont(this, attributes_.font), ControlSize());
}

void duMLEdit::RefreshFont() {
    // The skin may have been replaced since the font was measured: its new font is taken up here.
    const HFONT current = EditFont(this, attributes_.font);
    if (current != model_.Font()) model_.SetFont(current, ControlSize());
}

duScroll* duMLEdit::VertBar() {
    return bars_.Vert(this);
}

duScroll* duMLEdit::HorzBar() {
    return bars_.Horz(this);
}

void duMLEdit::UpdateScrollBars() {
    if (!initialised_) return;
    duScroll* vert = VertBar();
    if (Usable(vert)) {
        vert->SetMaxPos(model_.LineCount());
        vert->SetPage(model_.VisibleLines());
        vert->SetPos(model_.FirstVisibleLine());
    }
    duScroll* horz = HorzBar();
    if (Usable(horz)) {
        const RECT area = model_.TextArea();
        horz->SetMaxPos(model_.TextWidth());
        horz->SetPage(area.right - area.left);
        horz->SetPos(model_.HorzOffset());
    }
}

void duMLEdit::SetText(LPCWSTR text) {
    model_.SetSel(0, model_.Length(), false);
    (void)model_.ReplaceSel(text, false, false, false);
    UpdateScrollBars();
    Redraw(this, FALSE);
}

void duMLEdit::Resize(const RECT* parentRect) {
    BaseClass::Resize(parentRect);
    model_.Layout(ControlSize());
}

int duMLEdit::SetSel(int start, int end, BOOL afterWrap) {
    return model_.SetSel(start, end, afterWrap != FALSE);
}

DWORD duMLEdit::GetSel(int* start, int* end) {
    const int s = model_.SelectionStart(), e = model_.SelectionEnd();
    if (start) *start = s;
    if (end) *end = e;
    // Each index has 16 bits in the packed form, which holds exactly only up to 65535; the two
    // out-parameters are exact at any length.
    return (static_cast<DWORD>(e) << 16) | (static_cast<DWORD>(s) & 0xFFFF);
}

// ---- mouse

POINT duMLEdit::Local(POINT client) {
    RECT r{};
    GetRect(&r);
    return POINT{client.x - r.left, client.y - r.top};
}

POINT duMLEdit::ClampedLocal(POINT client) {
    const RECT area = model_.TextArea();
    const POINT local = Local(client);
    return POINT{Clamp(local.x, area.left, area.right - 1), Clamp(local.y, area.top, area.bottom - 1)};
}

void duMLEdit::OnMouseLeave(POINT) {
    pointer_.EndDragIfDisabled(*this);
}

void duMLEdit::OnMouseLDown(POINT pt) {
    pointer_.BeginDrag(*this);
    bool afterWrap = false;
    const int index = model_.CharFromPoint(ClampedLocal(pt), &afterWrap);
    model_.MoveCaretTo(index, afterWrap, false);
    dragX_ = dragY_ = 0;
    Redraw(this, FALSE);
    FocusHostWindow(*this);
}

void duMLEdit::OnMouseLUp(POINT) {
    pointer_.EndDrag(*this);
    Redraw(this, FALSE);
}

void duMLEdit::OnMouseMove(POINT pt) {
    if (!pointer_.IsDraggingCaptured()) return;
    const RECT area = model_.TextArea();
    const POINT local = Local(pt);
    dragX_ = local.x < area.left ? -1 : (local.x >= area.right ? 1 : 0);
    dragY_ = local.y < area.top ? -1 : (local.y >= area.bottom ? 1 : 0);
    bool afterWrap = false;
    const int index = model_.CharFromPoint(ClampedLocal(pt), &afterWrap);
    model_.MoveCaretTo(index, afterWrap, true);
}

void duMLEdit::OnCaptureChanged(duPlugin* plugin) {
    pointer_.CaptureChanged(*this, plugin);
}

void duMLEdit::OnTimer(UINT id) {
    if (id != pointer_.TimerId() || !pointer_.IsDragging()) return;
    // Sideways one unit per tick; above or below the text area one line per tick, so that a drag
    // reaches text scrolled out of view.
    if (dragX_ != 0) {
        const int caret = model_.Caret();
        model_.MoveCaretTo(dragX_ < 0 ? model_.PreviousUnit(caret) : model_.NextUnit(caret), false, true);
    }
    if (dragY_ != 0) model_.MoveLines(dragY_, true);
}

void duMLEdit::OnMouseWheel(UINT keys, int delta, POINT pt) {
    if (duScroll* bar = VertBar()) bar->OnMouseWheel(keys, delta, pt);
}

void duMLEdit::OnVScroll(int code, int position) {
    int line = 0;
    if (ScrollTarget(code, position, &line)) (void)model_.ScrollToLine(line);
}

void duMLEdit::OnHScroll(int code, int position) {
    int offset = 0;
    if (ScrollTarget(code, position, &offset)) (void)model_.ScrollToOffset(offset);
}

BOOL duMLEdit::OnSetCursor() {
    POINT client{};
    bool overText = false;
    if (CursorPosition(this, &client)) {
        const RECT area = model_.TextArea();
        overText = PtInRect(&area, Local(client)) != FALSE;
    }
    ::SetCursor(LoadCursorW(nullptr, overText ? IDC_IBEAM : IDC_ARROW));
    return TRUE;
}

// ---- keyboard and focus

int duMLEdit::OnSetFocus(duPlugin*) {
    model_.GainFocus();
    return 0;
}

int duMLEdit::OnKillFocus(duPlugin*) {
    model_.LoseFocus();
    return 0;
}

void duMLEdit::OnKeyDown(UINT key, UINT, UINT flags) {
    const bool alt = (flags & KF_ALTDOWN) != 0 || KeyHeld(VK_MENU);
    if (alt) return;
    if (key == VK_RETURN) {
        duPlugin* self = this;
        HWND hwnd = HostWindowOf(this);
        if (HWND parent = hwnd ? ::GetParent(hwnd) : nullptr) SendMessageW(parent, WM_USER, 0, 0);
        if (!IsValidPlugin(self)) return;
    }
    (void)model_.OnKeyDown(key, KeyHeld(VK_SHIFT), KeyHeld(VK_CONTROL), false);
}

LRESULT duMLEdit::OnHookMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
    return RouteEditHookMessage(*this, pointer_, model_, message, wParam, lParam);
}

// ---- painting

void duMLEdit::DrawObject(HDC hdc) {
    RefreshFont();
    const RECT local = LocalRect(this);
    if (duStyleGroup* group = StyleGroupOf(this)) group->DrawNoText(hdc, &local, GetState(), L"", GetAlpha());
    model_.DrawTextRuns(hdc);
}

void duMLEdit::Link::PlaceCaret(int x, int y) {
    const RECT area = edit_.model_.TextArea();
    // Spaces at the end of a wrapped line hang past the text area: the caret waits at its edge.
    if (edit_.model_.WordWrap() && x > area.right) x = area.right;
    if (y < area.top || y >= area.bottom || x < area.left - 1 || x > area.right) x = y = kCaretAway;
    EditLink::PlaceCaret(x, y);
}
