// The message procedure of attached windows: input dispatch to the plugins (hit testing, hover,
// capture, focus, keyboard, timers, cursor), window management (hit codes, size limits, layout on
// resize, shape, activation) and painting, then the host's own procedure.
#include <windows.h>
#include <commctrl.h>

#include <cwchar>

#include "LibraryServices.h"
#include "PluginTree.h"
#include "WindowContext.h"
#include "duResManager.h"
#include "duRgn.h"
#include "WindowSkin.h"
#include "duWindow.h"

namespace {

// WM_MOUSEFIRST..WM_MOUSEHWHEEL: the messages that carry a mouse position.
constexpr UINT kFirstMouseMessage = 0x0200;
constexpr UINT kLastMouseMessage = 0x020D;
// How long the mouse rests before WM_MOUSEHOVER.
constexpr DWORD kHoverTime = 200;
// The class of the library's popup menus, which must not take the focus from their owner.
const wchar_t kMenuClassName[] = L"dulibMenuClass";
// The WM_COMMAND code of a child edit window that got the focus (EN_SETFOCUS).
constexpr WORD kEditSetFocus = 0x0100;
// WM_NCACTIVATE: the root's raw state in an active and in an inactive window.
constexpr UINT kActiveRootState = 31;
constexpr UINT kInactiveRootState = 0x3D00;

// The signed coordinates packed in an LPARAM (windowsx.h would bring macros that clash with the
// plugin operations' names).
POINT PointOf(LPARAM lParam) {
    return POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
}

bool IsMouseMessage(UINT message) {
    return message >= kFirstMouseMessage && message <= kLastMouseMessage;
}

// Input that a disabled window does not hand to its plugins.
bool IsInputMessage(UINT message) {
    return IsMouseMessage(message) || message == WM_MOUSEHOVER || message == WM_MOUSELEAVE || message == WM_KEYDOWN ||
           message == WM_KEYUP || message == WM_SETCURSOR;
}

bool Enabled(duPlugin* plugin) {
    return IsValidPlugin(plugin) && !plugin->IsDisable();
}

bool IsMenuWindow(HWND hwnd) {
    wchar_t name[64] = {};
    GetClassNameW(hwnd, name, 64);
    return wcscmp(name, kMenuClassName) == 0;
}

}  // namespace

LRESULT duWindowContext::CallHostProc(UINT message, WPARAM wParam, LPARAM lParam) {
    return hostProc_ ? CallWindowProcW(hostProc_, hwnd_, message, wParam, lParam)
                     : DefWindowProcW(hwnd_, message, wParam, lParam);
}

bool duWindowContext::LibraryHoldsCapture() const {
    return capture_ && GetCapture() == hwnd_;
}

duPlugin* duWindowContext::HoverTarget() const {
    return LibraryHoldsCapture() ? capture_ : hot_;
}

void duWindowContext::RequestMouseTracking() {
    TRACKMOUSEEVENT track{sizeof track, TME_LEAVE | TME_HOVER, hwnd_, kHoverTime};
    TrackMouseEvent(&track);
}

void duWindowContext::RelayToToolTip(UINT message, WPARAM wParam, LPARAM lParam, POINT pt) {
    if (!toolTip_) return;
    MSG msg{hwnd_, message, wParam, lParam, 0, pt};
    SendMessageW(toolTip_, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&msg));
}

void duWindowContext::RouteToCapture(UINT message, POINT pt) {
    duPlugin* plugin = capture_;
    if (!Enabled(plugin)) return;
    UINT code = 0;
    switch (message) {
        case WM_MOUSEMOVE:
            plugin->OnMouseMove(pt);
            return;
        case WM_LBUTTONDOWN:
            plugin->OnMouseLDown(pt);
            code = DUM_MOUSELDOWN;
            break;
        case WM_LBUTTONUP:
            plugin->OnMouseLUp(pt);
            code = DUM_MOUSELUP;
            break;
        case WM_LBUTTONDBLCLK:
            plugin->OnMouseDbClick(pt);
            code = DUM_MOUSEDBCLICK;
            break;
        case WM_RBUTTONDOWN:
            plugin->OnMouseRDown(pt);
            code = DUM_MOUSERDOWN;
            break;
        case WM_RBUTTONUP:
            plugin->OnMouseRUp(pt);
            code = DUM_MOUSERUP;
            break;
        default:
            return;
    }
    if (IsValidPlugin(plugin)) Notify(plugin, code, pt.x, pt.y);
}

void duWindowContext::TrackHot(UINT message, WPARAM wParam, LPARAM lParam, POINT pt) {
    const HWND hwnd = hwnd_;
    RelayToToolTip(message, wParam, lParam, pt);
    duPlugin* hit = HitTest(pt);
    if (hit && hit != hot_) {
        duPlugin* old = hot_;
        // The new plugin is hot before the handlers run, so that what they do (hiding, disabling)
        // sees the window as it now is.
        hot_ = hit;
        if (Enabled(old)) {
            old->OnMouseLeave(pt);
            if (IsValidPlugin(old)) Notify(old, DUM_MOUSELEAVE, 0, 0);
            if (!Alive(hwnd)) return;
        }
        if (Enabled(hit)) {
            hit->OnMouseIn(pt);
            if (IsValidPlugin(hit)) Notify(hit, DUM_MOUSEIN, pt.x, pt.y);
            if (!Alive(hwnd)) return;
        }
    }
    if (Enabled(hot_)) hot_->OnMouseMove(pt);
}

void duWindowContext::ButtonDown(UINT message, POINT pt) {
    const HWND hwnd = hwnd_;
    if (!IsMenuWindow(hwnd)) ::SetFocus(hwnd);
    if (!Alive(hwnd)) return;
    duPlugin* plugin = hot_;
    if (!Enabled(plugin)) return;
    UINT code = DUM_MOUSELDOWN;
    if (message == WM_LBUTTONDOWN) {
        plugin->OnMouseLDown(pt);
    } else if (message == WM_LBUTTONDBLCLK) {
        plugin->OnMouseDbClick(pt);
        code = DUM_MOUSEDBCLICK;
    } else {
        plugin->OnMouseRDown(pt);
        code = DUM_MOUSERDOWN;
    }
    if (IsValidPlugin(plugin)) Notify(plugin, code, pt.x, pt.y);
    if (!Alive(hwnd)) return;
    if (IsValidPlugin(plugin) && plugin != focus_ && plugin != root_) SetFocusPlugin(plugin);
}

LRESULT duWindowContext::OnSetCursor(LPARAM lParam) {
    LPCWSTR sizing = nullptr;
    switch (LOWORD(lParam)) {
        case HTTOP:
        case HTBOTTOM:
            sizing = IDC_SIZENS;
            break;
        case HTTOPRIGHT:
        case HTBOTTOMLEFT:
            sizing = IDC_SIZENESW;
            break;
        case HTTOPLEFT:
        case HTBOTTOMRIGHT:
            sizing = IDC_SIZENWSE;
            break;
        case HTLEFT:
        case HTRIGHT:
            sizing = IDC_SIZEWE;
            break;
        default:
            break;
    }
    if (sizing) {
        ::SetCursor(LoadCursorW(nullptr, sizing));
        return 0;
    }
    if (!IsValidPlugin(hot_)) return 0;
    if (hot_->IsDisable()) {
        ::SetCursor(LoadCursorW(nullptr, IDC_ARROW));
        return 1;
    }
    return hot_->OnSetCursor();
}

void duWindowContext::OnGetMinMaxInfo(MINMAXINFO* info) {
    duWindow* window = rootWindow();
    if (!info || !window) return;
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    const int workWidth = work.right - work.left;
    const int workHeight = work.bottom - work.top;
    info->ptMinTrackSize.x = window->MinWidth();
    info->ptMinTrackSize.y = window->MinHeight();
    // A limit the skin does not set (0) leaves the work area as the limit: a maximum of 0 would
    // make the window collapse when maximised or sized by the system.
    const int maxWidth = window->MaxWidth() > 0 && window->MaxWidth() < workWidth ? window->MaxWidth() : workWidth;
    const int maxHeight =
        window->MaxHeight() > 0 && window->MaxHeight() < workHeight ? window->MaxHeight() : workHeight;
    info->ptMaxSize.x = info->ptMaxTrackSize.x = maxWidth;
    info->ptMaxSize.y = info->ptMaxTrackSize.y = maxHeight;
}

void duWindowContext::OnWindowPosChanged(const WINDOWPOS* pos) {
    // A new frame changes the client area without a new window size (attaching removes the caption
    // and the sizing frame): the tree follows the client area then as well.
    if (!pos || ((pos->flags & SWP_NOSIZE) && !(pos->flags & SWP_FRAMECHANGED)) || !IsValidPlugin(root_)) return;
    const HWND hwnd = hwnd_;
    RECT client{};
    GetClientRect(hwnd, &client);
    const RECT rootRect{0, 0, client.right, client.bottom};
    root_->SetRect(&rootRect);
    root_->Resize(nullptr);
    if (!Alive(hwnd) || !IsValidPlugin(root_)) return;
    if (IsLayered()) {
        FullPaint(nullptr);
        return;
    }
    duWindow* window = rootWindow();
    if (!window || !*window->RegionName()) return;
    duResManager* resources = skin_->SkinResources();
    auto* region = resources ? static_cast<duRgn*>(resources->GetResObj(window->RegionName(), DURES_RGN)) : nullptr;
    if (!region) return;
    RECT rect{};
    root_->GetRect(&rect);
    if (HRGN shape = region->CreateRgn(rect.right - rect.left, rect.bottom - rect.top)) {
        // The window owns the region from here.
        if (!SetWindowRgn(hwnd, shape, TRUE)) DeleteObject(shape);
    }
}

void duWindowContext::OnTimer(UINT id) {
    if (id == caretTimerId_) {
        CaretBlinkStep();
        return;
    }
    auto found = timers_.find(id);
    if (found == timers_.end()) return;
    duPlugin* plugin = found->second;
    if (!IsValidPlugin(plugin)) {
        ::KillTimer(hwnd_, id);
        timers_.erase(found);
        return;
    }
    plugin->OnTimer(id);
}

LRESULT duWindowContext::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    const HWND hwnd = hwnd_;
    // A disabled window (a modal dialog of the host is up) keeps painting and living, but its
    // plugins get no input; the host's procedure still sees everything.
    if (IsInputMessage(message) && GetActiveWindow() != hwnd && !IsWindowEnabled(hwnd))
        return CallHostProc(message, wParam, lParam);

    POINT pt{};
    const bool mouse = IsMouseMessage(message);
    if (mouse) {
        // The wheel's position is on the screen.
        pt = PointOf(lParam);
        if (message == WM_MOUSEWHEEL) ScreenToClient(hwnd, &pt);
        RequestMouseTracking();
        if (LibraryHoldsCapture()) {
            RouteToCapture(message, pt);
            return Alive(hwnd) ? CallHostProc(message, wParam, lParam) : DefWindowProcW(hwnd, message, wParam, lParam);
        }
    }

    // Message hooks see every message first; what they answer is not used.
    if (!hooks_.empty()) {
        const std::set<duPlugin*> hooks = hooks_;
        for (duPlugin* plugin : hooks) {
            if (Enabled(plugin) && hooks_.count(plugin)) plugin->OnHookMessage(hwnd, message, wParam, lParam);
            if (!Alive(hwnd)) return DefWindowProcW(hwnd, message, wParam, lParam);
        }
    }

    if (mouse) {
        TrackHot(message, wParam, lParam, pt);
        if (!Alive(hwnd)) return DefWindowProcW(hwnd, message, wParam, lParam);
    }

    switch (message) {
        case WM_PAINT: {
            if (wParam) {
                FullPaint(reinterpret_cast<HDC>(wParam));
            } else {
                PAINTSTRUCT paint{};
                if (HDC dc = BeginPaint(hwnd, &paint)) {
                    FullPaint(dc);
                    EndPaint(hwnd, &paint);
                }
            }
            return 0;
        }
        case WM_PRINTCLIENT:
            // The window's look drawn into someone else's device context (PrintWindow, tools).
            PrintClient(reinterpret_cast<HDC>(wParam));
            return 0;
        case WM_ERASEBKGND:
            return 1;
        case WM_SETCURSOR:
            return OnSetCursor(lParam);
        case WM_GETMINMAXINFO:
            OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(lParam));
            break;
        case WM_WINDOWPOSCHANGED:
            OnWindowPosChanged(reinterpret_cast<const WINDOWPOS*>(lParam));
            break;
        case WM_NCDESTROY: {
            const LRESULT result = CallHostProc(message, wParam, lParam);
            subclassed_ = false;
            RemoveContextProperty();
            // The manager holds the context: this destroys it, and with it the window's plugins.
            skin_->WindowDestroyed(hwnd);
            return result;
        }
        case WM_NCHITTEST: {
            duWindow* window = rootWindow();
            if (!window) break;
            POINT at = PointOf(lParam);
            ScreenToClient(hwnd, &at);
            return window->NcHitTest(at);
        }
        case WM_NCACTIVATE:
            if (IsValidPlugin(root_)) root_->SetState(wParam ? kActiveRootState : kInactiveRootState);
            InvalidateRect(hwnd, nullptr, FALSE);
            break;
        case WM_GETDLGCODE:
            return DLGC_WANTALLKEYS;
        case WM_NCLBUTTONDOWN:
            if (wParam >= HTLEFT && wParam <= HTBOTTOMRIGHT) {
                // The window has no sizing frame of its own: its resize margin starts the sizing.
                SendMessageW(hwnd, WM_SYSCOMMAND, SC_SIZE + (wParam - (HTLEFT - WMSZ_LEFT)), lParam);
                return 0;
            }
            break;
        case WM_KEYDOWN:
        case WM_KEYUP:
            if (Enabled(focus_)) {
                const UINT repeat = LOWORD(lParam), flags = HIWORD(lParam);
                if (message == WM_KEYDOWN)
                    focus_->OnKeyDown(static_cast<UINT>(wParam), repeat, flags);
                else
                    focus_->OnKeyUp(static_cast<UINT>(wParam), repeat, flags);
            }
            break;
        case WM_COMMAND:
            if (HIWORD(wParam) == kEditSetFocus) SetFocusPlugin(root_);
            break;
        case WM_TIMER:
            if (wParam == caretTimerId_ || timers_.count(static_cast<UINT>(wParam))) {
                OnTimer(static_cast<UINT>(wParam));
                return 0;
            }
            break;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN:
            ButtonDown(message, pt);
            break;
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
            if (duPlugin* plugin = hot_; Enabled(plugin)) {
                if (message == WM_LBUTTONUP)
                    plugin->OnMouseLUp(pt);
                else
                    plugin->OnMouseRUp(pt);
                if (IsValidPlugin(plugin))
                    Notify(plugin, message == WM_LBUTTONUP ? DUM_MOUSELUP : DUM_MOUSERUP, pt.x, pt.y);
            }
            break;
        case WM_MOUSEWHEEL:
            if (Enabled(focus_)) {
                const POINT screen = PointOf(lParam);
                focus_->OnMouseWheel(GET_KEYSTATE_WPARAM(wParam), GET_WHEEL_DELTA_WPARAM(wParam), screen);
            }
            break;
        case WM_ENTERSIZEMOVE:
            inSizeMove_ = true;
            break;
        case WM_EXITSIZEMOVE:
            inSizeMove_ = false;
            break;
        case WM_MOUSEHOVER:
            if (duPlugin* plugin = HoverTarget(); Enabled(plugin)) {
                const POINT at = PointOf(lParam);
                plugin->OnMouseHover(at);
                if (IsValidPlugin(plugin)) Notify(plugin, DUM_MOUSEHOVER, at.x, at.y);
            }
            break;
        case WM_MOUSELEAVE: {
            const bool captured = LibraryHoldsCapture();
            duPlugin* plugin = HoverTarget();
            if (Enabled(plugin)) {
                // The message has no position: the cursor's, in client coordinates.
                POINT at{};
                GetCursorPos(&at);
                ScreenToClient(hwnd, &at);
                plugin->OnMouseLeave(at);
                if (IsValidPlugin(plugin)) Notify(plugin, DUM_MOUSELEAVE, 0, 0);
            }
            if (!captured && Alive(hwnd)) hot_ = root_;
            break;
        }
        default:
            break;
    }

    if (Alive(hwnd)) return CallHostProc(message, wParam, lParam);
    return DefWindowProcW(hwnd, message, wParam, lParam);
}
