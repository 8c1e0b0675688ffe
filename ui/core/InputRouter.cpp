/*
 * Routes a window's mouse, keyboard and cursor messages to the hot, focused or capturing plugin.
 * OnMouseMoved keeps the hot plugin current by hit testing; a press goes to that plugin and can
 * then move the focus, which wheel and key messages follow. Plugin handlers and notifications run
 * foreign code that can destroy a plugin or detach the window. So the longer methods copy the
 * window and host into locals, then test the plugin with IsValidPlugin and the window with
 * AttachedWindows::IsAttached before they go on; the locals let that test run without reading a
 * member.
 */
#include "InputRouter.h"

#include "AttachedWindows.h"
#include "LibraryServices.h"
#include "PluginHost.h"
#include "PluginTable.h"
#include "PluginTree.h"
#include "ToolTip.h"
#include "duPluginBase.h"

namespace {

// How long the mouse rests before WM_MOUSEHOVER.
constexpr DWORD kHoverTime = 200;

// The signed coordinates packed in an LPARAM (windowsx.h would bring macros that clash with the
// plugin operations' names).
POINT PointOf(LPARAM lParam) {
    // The cast to short keeps the sign: a low word of 0xFFF6 becomes -10, left of the window,
    // where the plain word would give 65526.
    return POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
}

// Validity is tested first, so IsDisable is not called through a null or dead pointer.
bool Enabled(duPlugin* plugin) {
    return IsValidPlugin(plugin) && !plugin->IsDisable();
}

}  // namespace

InputRouter::InputRouter(HWND hwnd, PluginHost& host, PluginTable& plugins, ToolTip& toolTip)
    : hwnd_(hwnd), host_(host), plugins_(plugins), toolTip_(toolTip) {}

// --- services ---

void InputRouter::SetFocus(duPlugin* plugin) {
    if (!IsValidPlugin(plugin) || plugin->IsDisable() || plugin == focus_) return;
    // A plugin of another window never takes this one's focus.
    if (AttachedWindows::Find(plugin->GetHwnd()) != &host_) return;
    const HWND hwnd = hwnd_;
    PluginHost* const host = &host_;
    duPlugin* old = focus_;
    if (IsValidPlugin(old)) {
        old->SetFocus(FALSE);
        host->Notify(old, DUM_KILLFOCUS, 0, 0);
        // The notification may have destroyed the old plugin, so it is looked up again before its
        // own handler runs.
        if (IsValidPlugin(old)) {
            old->OnKillFocus(plugin);
            host->Redraw(old, true);
        }
        if (!AttachedWindows::IsAttached(hwnd, host)) return;
    }
    // The handlers of the old focus may have destroyed the new one; the root then takes the focus
    // record without any notification.
    if (!IsValidPlugin(plugin)) {
        focus_ = plugins_.root();
        return;
    }
    // Recorded before the plugin hears of it, so that its handlers see the new focus.
    focus_ = plugin;
    plugin->SetFocus(TRUE);
    host->Notify(plugin, DUM_SETFOCUS, 0, 0);
    if (IsValidPlugin(plugin)) {
        plugin->OnSetFocus(IsValidPlugin(old) ? old : nullptr);
        host->Redraw(plugin, true);
    }
    // The new plugin may have died in its own handlers. A valid focus set by a nested SetFocus is
    // kept; a dead or null one falls back to the root.
    if (AttachedWindows::IsAttached(hwnd, host) && !IsValidPlugin(focus_)) focus_ = plugins_.root();
}

duPlugin* InputRouter::SetCapture(duPlugin* plugin) {
    duPlugin* previous = capture_;
    ::SetCapture(hwnd_);
    // Recorded before the previous plugin hears of the change, so its handler already sees the new
    // holder. A plugin that captures again gets no call.
    capture_ = plugin;
    if (previous != plugin && IsValidPlugin(previous)) previous->OnCaptureChanged(plugin);
    return previous;
}

void InputRouter::ReleaseCapture(duPlugin* plugin) {
    // Cleared first, because the system sends WM_CAPTURECHANGED during ::ReleaseCapture and code
    // run by it then finds no capturing plugin. The GetCapture test leaves another window's
    // capture alone.
    capture_ = nullptr;
    if (GetCapture() == hwnd_) ::ReleaseCapture();
    if (IsValidPlugin(plugin)) plugin->OnCaptureChanged(nullptr);
}

void InputRouter::ReleaseHiddenInput() {
    const HWND hwnd = hwnd_;
    PluginHost* const host = &host_;
    // Remembers a plugin that was the focus, so that one which is also hot gets a single
    // OnMouseLeave.
    duPlugin* leftFocus = nullptr;
    if (duPlugin* focus = focus_; IsValidPlugin(focus) && !IsShownWithAncestors(focus)) {
        focus->SetFocus(FALSE);
        focus->OnMouseLeave(PointBeforeCorner(focus));
        leftFocus = focus;
        if (!AttachedWindows::IsAttached(hwnd, host)) return;
        // Written after the attachment test, since the handlers above may have detached the
        // window. No DUM_KILLFOCUS is sent on this path, and the focus stays empty instead of
        // going to the root.
        focus_ = nullptr;
    }
    if (duPlugin* hot = hot_; IsValidPlugin(hot) && !IsShownWithAncestors(hot)) {
        if (hot != leftFocus) hot->OnMouseLeave(PointBeforeCorner(hot));
        if (!AttachedWindows::IsAttached(hwnd, host)) return;
        hot_ = nullptr;
    }
    if (IsValidPlugin(capture_) && !IsShownWithAncestors(capture_)) ReleaseCapture(capture_);
}

// The capturing plugin is called here without a validity test, so the caller must pass one that is
// still alive.
void InputRouter::Forget(duPlugin* plugin) {
    if (capture_ == plugin) {
        if (GetCapture() == hwnd_) ::ReleaseCapture();
        capture_ = nullptr;
        plugin->OnCaptureChanged(nullptr);
    }
    if (focus_ == plugin) focus_ = nullptr;
    if (hot_ == plugin) hot_ = nullptr;
    hooks_.erase(plugin);
}

void InputRouter::DropCapture(bool releaseSystemCapture) {
    if (releaseSystemCapture && capture_ && GetCapture() == hwnd_) ::ReleaseCapture();
    capture_ = nullptr;
}

void InputRouter::Clear() {
    focus_ = hot_ = capture_ = nullptr;
    hooks_.clear();
}

// --- message handlers ---

bool InputRouter::HoldsCapture() const {
    return capture_ && GetCapture() == hwnd_;
}

duPlugin* InputRouter::HoverTarget() const {
    return HoldsCapture() ? capture_ : hot_;
}

void InputRouter::RequestMouseTracking() {
    // After a hover the leave watch is still on but the hover watch is not, so both are requested
    // again. If the request fails, both flags stay false and the next call retries.
    if (watchingLeave_ && watchingHover_) return;
    TRACKMOUSEEVENT track{sizeof track, TME_LEAVE | TME_HOVER, hwnd_, kHoverTime};
    watchingLeave_ = watchingHover_ = TrackMouseEvent(&track) != FALSE;
}

void InputRouter::OnCapturedMouse(UINT message, POINT pt) {
    duPlugin* plugin = capture_;
    if (!Enabled(plugin)) return;
    UINT code = 0;
    switch (message) {
        case WM_MOUSEMOVE:
            // A captured move sends no notification; the button messages below do, after the
            // plugin's own handler.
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
    if (IsValidPlugin(plugin)) host_.Notify(plugin, code, pt.x, pt.y);
}

bool InputRouter::RunHooks(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* answer) {
    *answer = 0;
    if (hooks_.empty()) return true;
    const HWND hwnd = hwnd_;
    PluginHost* const host = &host_;
    // A hook may remove hooks (or itself) while they run.
    const std::set<duPlugin*> hooks = hooks_;
    // The set is ordered by address, not by the order of AddHook, and that decides which hook
    // counts as first.
    for (duPlugin* plugin : hooks) {
        // The lookup in the live set skips a hook that an earlier one removed. A hook added during
        // the run is not in the copy and waits for the next message.
        if (Enabled(plugin) && hooks_.count(plugin)) {
            const LRESULT result = plugin->OnHookMessage(hwnd, message, wParam, lParam);
            // Answers of 0, 5 and 7 give 5; the later hooks still run.
            if (result != 0 && *answer == 0) *answer = result;
        }
        if (!AttachedWindows::IsAttached(hwnd, host)) return false;
    }
    return true;
}

void InputRouter::OnMouseMoved(UINT message, WPARAM wParam, LPARAM lParam, POINT pt) {
    const HWND hwnd = hwnd_;
    PluginHost* const host = &host_;
    toolTip_.Relay(message, wParam, lParam, pt);
    duPlugin* hit = plugins_.HitTest(pt);
    // A miss leaves the hot plugin as it was. On a move from A to B, A gets its leave handler and
    // notification, then B its entry handler and notification, then B the move.
    if (hit && hit != hot_) {
        duPlugin* old = hot_;
        // The new plugin is hot before the handlers run, so that what they do (hiding, disabling)
        // sees the window as it now is.
        hot_ = hit;
        if (Enabled(old)) {
            old->OnMouseLeave(pt);
            if (IsValidPlugin(old)) host->Notify(old, DUM_MOUSELEAVE, 0, 0);
            if (!AttachedWindows::IsAttached(hwnd, host)) return;
        }
        if (Enabled(hit)) {
            hit->OnMouseIn(pt);
            if (IsValidPlugin(hit)) host->Notify(hit, DUM_MOUSEIN, pt.x, pt.y);
            if (!AttachedWindows::IsAttached(hwnd, host)) return;
        }
    }
    // Read again, not taken from the hit, because the handlers above may have changed the hot
    // plugin.
    if (Enabled(hot_)) hot_->OnMouseMove(pt);
}

void InputRouter::OnMousePressed(UINT message, POINT pt) {
    const HWND hwnd = hwnd_;
    PluginHost* const host = &host_;
    // The system sends focus messages before this call returns, and their handlers may detach the
    // window, hence the test that follows.
    if (takesFocusOnPress_) ::SetFocus(hwnd);
    if (!AttachedWindows::IsAttached(hwnd, host)) return;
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
    if (IsValidPlugin(plugin)) host->Notify(plugin, code, pt.x, pt.y);
    if (!AttachedWindows::IsAttached(hwnd, host)) return;
    // The focus moves after the press was handled, and only if the plugin survived it. A press on
    // the root leaves the focus where it was.
    if (IsValidPlugin(plugin) && plugin != focus_ && plugin != plugins_.root()) SetFocus(plugin);
}

void InputRouter::OnMouseReleased(UINT message, POINT pt) {
    duPlugin* plugin = hot_;
    if (!Enabled(plugin)) return;
    if (message == WM_LBUTTONUP)
        plugin->OnMouseLUp(pt);
    else
        plugin->OnMouseRUp(pt);
    if (IsValidPlugin(plugin)) host_.Notify(plugin, message == WM_LBUTTONUP ? DUM_MOUSELUP : DUM_MOUSERUP, pt.x, pt.y);
}

void InputRouter::OnMouseHover(POINT pt) {
    watchingHover_ = false;  // a hover ends the watch for it; the next mouse message asks again
    // With a capture held, the hover goes to the capturing plugin even when another one is hot.
    duPlugin* plugin = HoverTarget();
    if (!Enabled(plugin)) return;
    plugin->OnMouseHover(pt);
    if (IsValidPlugin(plugin)) host_.Notify(plugin, DUM_MOUSEHOVER, pt.x, pt.y);
}

void InputRouter::OnMouseExited() {
    watchingLeave_ = watchingHover_ = false;  // a leave ends both watches
    const HWND hwnd = hwnd_;
    PluginHost* const host = &host_;
    // Taken before the handlers run, as they may release the capture. A leave during a capture
    // keeps the hot plugin.
    const bool captured = HoldsCapture();
    duPlugin* plugin = HoverTarget();
    if (Enabled(plugin)) {
        // The message has no position: the cursor's, in client coordinates.
        POINT at{};
        GetCursorPos(&at);
        ScreenToClient(hwnd, &at);
        plugin->OnMouseLeave(at);
        if (IsValidPlugin(plugin)) host->Notify(plugin, DUM_MOUSELEAVE, 0, 0);
    }
    // With the root hot, coming back to the plugin just left counts as a change, so it gets
    // OnMouseIn again.
    if (!captured && AttachedWindows::IsAttached(hwnd, host)) hot_ = plugins_.root();
}

void InputRouter::OnMouseWheel(WPARAM wParam, LPARAM lParam) {
    if (!Enabled(focus_)) return;
    // The wheel's position is on the screen.
    const POINT screen = PointOf(lParam);
    focus_->OnMouseWheel(GET_KEYSTATE_WPARAM(wParam), GET_WHEEL_DELTA_WPARAM(wParam), screen);
}

void InputRouter::OnKey(UINT message, WPARAM wParam, LPARAM lParam) {
    if (!Enabled(focus_)) return;
    // The low word is the repeat count, the high word the scan code and key state bits: 0x001E0001
    // gives repeat 1 and flags 0x001E.
    const UINT repeat = LOWORD(lParam), flags = HIWORD(lParam);
    if (message == WM_KEYDOWN)
        focus_->OnKeyDown(static_cast<UINT>(wParam), repeat, flags);
    else
        focus_->OnKeyUp(static_cast<UINT>(wParam), repeat, flags);
}

LRESULT InputRouter::OnSetCursor(LPARAM lParam) {
    // The low word is the hit-test code. It stays null except on a sizing edge or corner, and the
    // hot plugin then decides the cursor.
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
