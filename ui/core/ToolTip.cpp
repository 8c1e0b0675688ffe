/*
 * Shows one tip at a time for the owner window, through a system tool tip control that Create
 * makes and OwnedPopup holds. Show registers the text as a tool and Hide removes it; toolId_ and
 * trackingTool_ carry between them which tool is registered. Until Create succeeds, and again
 * after Destroy, the other calls do nothing and report it through their results.
 */
#include "ToolTip.h"

#include <commctrl.h>

#include "LibraryServices.h"

namespace {

// Tool ids of the tool tip: a tracking tool for child windows of the desktop, a client-area tool
// otherwise.
constexpr INT_PTR kTrackingToolId = 0;
constexpr INT_PTR kClientToolId = 1;
// Where a tracking tool tip appears, from the cursor.
constexpr int kToolTipOffset = 15;

}  // namespace

void OwnedPopup::reset(HWND popup, HWND owner) {
    // Compared with the old owner_, so this must run before both fields are overwritten.
    if (popup_ && IsWindow(popup_) && GetWindow(popup_, GW_OWNER) == owner_) DestroyWindow(popup_);
    popup_ = popup;
    owner_ = owner;
}

void ToolTip::Create() {
    HWND tip = CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                               CW_USEDEFAULT, owner_, nullptr, LibraryModule(), nullptr);
    // A second call destroys the earlier tip window; a failed creation stores null, which the
    // other methods test for.
    window_.reset(tip, owner_);
    if (tip) ::SetWindowPos(tip, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void ToolTip::Destroy() {
    window_.reset();
    // The tool went with its window, so a later Hide has nothing to delete.
    toolId_ = -1;
}

bool ToolTip::Show(LPCWSTR text) {
    const HWND tip = window_.get();
    if (!tip || !text || !*text) return false;
    Hide();  // one tool at a time: a new text replaces the shown one
    TOOLINFOW tool{};
    // The structure size without the version 6 field, which older common controls accept too.
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.hwnd = owner_;
    tool.lpszText = const_cast<LPWSTR>(text);
    const LONG_PTR style = GetWindowLongPtrW(owner_, GWL_STYLE);
    if ((style & WS_CHILD) && GetParent(owner_) == GetDesktopWindow()) {
        tool.uFlags = TTF_IDISHWND | TTF_TRACK | TTF_ABSOLUTE;
        tool.uId = kTrackingToolId;
        if (!SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool))) return false;
        // Set only once the control took the tool, so a failed add leaves -1 and Hide deletes
        // nothing.
        toolId_ = kTrackingToolId;
        trackingTool_ = true;
        POINT cursor{};
        GetCursorPos(&cursor);
        // Placed before activation, so the tip appears at its spot at once: a cursor at (200, 100)
        // gives (215, 115).
        SendMessageW(tip, TTM_TRACKPOSITION, 0, MAKELPARAM(cursor.x + kToolTipOffset, cursor.y + kToolTipOffset));
        SendMessageW(tip, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&tool));
    } else {
        tool.uId = kClientToolId;
        GetClientRect(owner_, &tool.rect);
        if (!SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool))) return false;
        toolId_ = kClientToolId;
        trackingTool_ = false;
        SendMessageW(tip, TTM_POPUP, 0, 0);
    }
    return true;
}

bool ToolTip::Hide() {
    const HWND tip = window_.get();
    if (!tip || toolId_ < 0) return false;
    TOOLINFOW tool{};
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.hwnd = owner_;
    // The control finds a tool by window and id together, so both must match what Show registered.
    tool.uId = static_cast<UINT_PTR>(toolId_);
    // Tracking is switched off while the tool still exists; deleting it comes after.
    if (trackingTool_) SendMessageW(tip, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&tool));
    SendMessageW(tip, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    toolId_ = -1;
    trackingTool_ = false;
    return true;
}

int ToolTip::SetMaxWidth(int width) {
    if (!window_) return -1;
    return static_cast<int>(SendMessageW(window_.get(), TTM_SETMAXTIPWIDTH, 0, width));
}

void ToolTip::Relay(UINT message, WPARAM wParam, LPARAM lParam, POINT pt) {
    if (!window_) return;
    // The control reads the message during the send, so a local MSG is enough; its time is left 0.
    MSG msg{owner_, message, wParam, lParam, 0, pt};
    SendMessageW(window_.get(), TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&msg));
}
