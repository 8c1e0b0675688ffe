// Popup windows that run a loop of their own while they are open: the levels of a menu and the
// drop-down list of a combo box.
//
// A popup is a top-most tool window that never takes the activation, so its owner keeps looking
// active and keeps the keyboard focus. What the popup shows is its client, an object of the opener's
// own class that the window owns from its first message (WM_NCCREATE) to its last (WM_NCDESTROY);
// until then the opener owns it. The loop runs on the opener's stack until the popup closes, another
// window becomes active or the quit message comes, which it posts again.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <vector>

namespace popup {

// What a popup window holds.
class PopupClient {
public:
    virtual ~PopupClient() = default;

    // WM_CREATE: builds what the popup shows. False refuses the window (its creation fails).
    virtual bool OnCreate(HWND hwnd) = 0;
    // Any other message the window receives; true (with `result`) answers it, false lets the default
    // window procedure answer. The window may be destroyed inside: the client then is gone as well.
    virtual bool OnMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) { return false; }
    // WM_DESTROY, while the client still lives.
    virtual void OnDestroy(HWND hwnd) {}

    // The window, once it exists.
    HWND Window() const { return hwnd_; }

private:
    friend LRESULT CALLBACK PopupProc(HWND, UINT, WPARAM, LPARAM);
    HWND hwnd_ = nullptr;
};

// Registers the window class of that name once per call (a class already registered is kept): double
// clicks, a redraw on every resize, the arrow cursor and the window colour as background.
void RegisterPopupClass(LPCWSTR className);

// Where and how the window is made.
struct PopupPlace {
    DWORD style = WS_POPUP;  // WS_POPUP (owned by `parent`) or WS_CHILD (of the desktop)
    HWND parent = nullptr;
    UINT id = 0;  // the control id of a WS_CHILD window
    RECT rect{};  // screen coordinates
};

// Makes a popup of the registered class with its client (deleted here when the window cannot be
// made). The window is not shown yet. Null on failure.
HWND CreatePopup(LPCWSTR className, std::unique_ptr<PopupClient> client, const PopupPlace& place);

// The client of a live popup of that class, or null (another window, a window of another class, a
// window being made or gone).
PopupClient* ClientOf(HWND hwnd, LPCWSTR className);

// Every live popup of that class made by this thread, in the window manager's order.
std::vector<HWND> PopupsOfClass(LPCWSTR className);

// How a popup loop ended.
enum class LoopEnd { kClosed, kDeactivated, kQuit, kFailed };

// Runs the thread's messages while `stillOpen()` holds and the window that was active when the loop
// began stays active. Each message first goes to `filter`, which may change it (re-target a mouse
// message) and answers false to drop it; the rest are translated and dispatched. `stillOpen` is
// asked again after every dispatch: a handler may have closed the popup or deleted whatever it
// belongs to. A quit message ends the loop and is posted again with its code.
LoopEnd RunLoop(const std::function<bool()>& stillOpen, const std::function<bool(MSG&)>& filter);

// Message kinds the filters look at.
bool IsClientButton(UINT message);
bool IsNonClientButton(UINT message);
// A mouse message's point in screen coordinates (the message's window's client point converted).
POINT ScreenPointOf(const MSG& msg);

}  // namespace popup
