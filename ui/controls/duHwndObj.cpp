#include "controls/duHwndObj.h"

#include "core/PluginTree.h"

using namespace controls;

namespace {

// True when the keyboard focus is in `window` or one of its descendants (an edit inside a hosted
// container, say).
bool HoldsFocus(HWND window) {
    HWND focus = GetFocus();
    return focus && (focus == window || IsChild(window, focus));
}

}  // namespace

BOOL duHwndObjBase::IsFocus() {
    if (HWND window = LiveWindow()) return HoldsFocus(window) ? TRUE : FALSE;
    return BaseClass::IsFocus();
}

BOOL duHwndObjBase::IsDisable() {
    if (HWND window = LiveWindow()) {
        if (!IsWindowEnabled(window)) return TRUE;
    }
    return BaseClass::IsDisable();
}

void duHwndObjBase::SetFocus(BOOL focus) {
    if (HWND window = LiveWindow()) {
        if (focus) {
            ::SetFocus(window);
        } else if (HWND host = OwnerWindow(); host && HoldsFocus(window)) {
            // Only a focus the hosted window still holds goes back to the host window.
            ::SetFocus(host);
        }
    }
    BaseClass::SetFocus(focus);
}

void duHwndObjBase::SetDisable(BOOL disable) {
    if (HWND window = LiveWindow()) EnableWindow(window, disable ? FALSE : TRUE);
    BaseClass::SetDisable(disable);
}

void duHwndObjBase::Resize(const RECT* parentRect) {
    BaseClass::Resize(parentRect);
    if (LiveWindow()) PlaceWindow(SWP_NOREDRAW);
}

int duHwndObjBase::AttachWindow(HWND window) {
    if (!window || !IsWindow(window)) return 0;
    hosted_ = window;
    PlaceWindow(0);
    SyncHostedWindow();
    return 1;
}

HWND duHwndObjBase::DetachWindow() {
    HWND window = hosted_;
    hosted_ = nullptr;
    return window;
}

void duHwndObjBase::SyncHostedWindow() {
    HWND window = LiveWindow();
    if (!window) return;
    const bool shown = IsShownWithAncestors(this);
    if (shown != ((GetWindowLongW(window, GWL_STYLE) & WS_VISIBLE) != 0)) ShowWindow(window, shown ? SW_SHOWNA : SW_HIDE);
}

void duHwndObjBase::PlaceWindow(UINT extraFlags) {
    HWND window = LiveWindow();
    if (!window) return;
    RECT rect{};
    GetRect(&rect);
    // The control's rectangle is in the host window's client coordinates; the window is placed in
    // those of its own parent (the screen for a top-level window).
    if (HWND host = OwnerWindow()) {
        HWND parent = (GetWindowLongW(window, GWL_STYLE) & WS_CHILD) ? ::GetParent(window) : nullptr;
        if (parent != host) MapWindowPoints(host, parent, reinterpret_cast<POINT*>(&rect), 2);
    }
    SetWindowPos(window, nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                 SWP_NOZORDER | SWP_NOACTIVATE | extraFlags);
}

HWND duHwndObjBase::OwnerWindow() {
    // While the skin is read into a window the host is not yet attached; the window is known already.
    if (HWND host = HostWindowOf(this)) return host;
    return GetHwnd();
}
