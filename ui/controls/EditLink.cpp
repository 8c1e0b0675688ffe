/*
 * Carries an edit model's requests to the window and the window's mouse and key messages back to
 * the edit. EditLink answers the model by calling the window services for its plugin. EditPointer
 * keeps the drag and the hover state, and RouteEditHookMessage shares out the messages that the
 * edit's hook sees.
 */
#include "controls/EditLink.h"

#include "controls/ControlSupport.h"
#include "core/LibraryServices.h"
#include "core/duResource.h"

namespace controls {

void EditLink::Repaint() {
    Redraw(&plugin_, FALSE);
}

bool EditLink::TextChanged() {
    // The host may delete the control during Notify, and this link may go with it, so afterwards
    // only the local pointer is used, and only to ask whether the plugin still lives.
    duPlugin* plugin = &plugin_;
    if (changeCode_) Notify(plugin, changeCode_, 0, 0);
    return IsValidPlugin(plugin);
}

void EditLink::CreateCaret(int height) {
    // The qualifier is needed: inside the class the plain name finds this member, not the window
    // service.
    controls::CreateCaret(&plugin_, height);
}

void EditLink::DestroyCaret() {
    controls::DestroyCaret(&plugin_);
}

void EditLink::ShowCaret() {
    controls::ShowCaret(&plugin_);
}

void EditLink::HideCaret() {
    controls::HideCaret(&plugin_);
}

void EditLink::PlaceCaret(int x, int y) {
    // The model places the caret inside the control; the window's caret is in client coordinates.
    RECT r{};
    plugin_.GetRect(&r);
    SetCaretPosition(&plugin_, r.left + x, r.top + y);
}

HWND EditLink::ClipboardOwner() {
    return HostWindowOf(&plugin_);
}

namespace {

// A drag past the text area moves the caret one step per tick.
constexpr UINT kDragScrollMs = 100;

}  // namespace

void EditPointer::BeginDrag(duPluginBase& plugin) {
    drag_.Begin(plugin, POINT{}, 0, kDragScrollMs);
}

void EditPointer::TrackHover(duPluginBase& plugin, LPARAM lParam) {
    // The casts to short keep the sign: a pointer 10 pixels left of the client area arrives as
    // 65526 and must become -10.
    const POINT client{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    RECT r{};
    plugin.GetRect(&r);
    const bool inside = PtInRect(&r, client) != FALSE;
    // Repaints only when the pointer crosses the edge, not on each move.
    if (inside == hovered_) return;
    hovered_ = inside;
    plugin.SetState(inside ? DU_STATE_OVER : DU_STATE_NORMAL);
    Redraw(&plugin, FALSE);
}

LRESULT RouteEditHookMessage(duPluginBase& plugin, EditPointer& pointer, editing::EditModel& model, UINT message,
                             WPARAM wParam, LPARAM lParam) {
    if (message == WM_MOUSEMOVE) {
        pointer.TrackHover(plugin, lParam);
        return 0;
    }
    if (!plugin.IsFocus() || !model.IsFocused()) return 0;
    bool handled = false, alive = true;
    // The model's call may end the edit's life, so nothing touches the plugin or the model after
    // it.
    return model.OnFocusedMessage(message, wParam, lParam, &handled, &alive);
}

HFONT EditFont(duPlugin* plugin, LPCWSTR name) {
    duFont* font = FontOf(plugin, name);
    return font && font->GetHFont() ? font->GetHFont() : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

void FocusHostWindow(duPluginBase& plugin) {
    if (plugin.IsFocus()) return;
    if (HWND hwnd = HostWindowOf(&plugin)) ::SetFocus(hwnd);
}

}  // namespace controls
