#include "WindowContext.h"

#include <map>

#include "AttachedWindows.h"
#include "LibraryServices.h"
#include "PluginTree.h"
#include "WindowSkin.h"
#include "duResManager.h"
#include "duRgn.h"
#include "duWindow.h"

namespace {

const wchar_t kContextProperty[] = L"SYSPLUGIN";

// Windows that outlived their skin while another procedure had been put above ours: ours stays in
// their chain and passes every message to the procedure the window had before attaching.
std::map<HWND, WNDPROC>& OrphanedWindows() {
    static std::map<HWND, WNDPROC> windows;
    return windows;
}

// WM_MOUSEFIRST..WM_MOUSEHWHEEL: the messages that carry a mouse position.
constexpr UINT kFirstMouseMessage = 0x0200;
constexpr UINT kLastMouseMessage = 0x020D;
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

}  // namespace

// --- lifetime and attaching ---

duWindowContext::duWindowContext(WindowSkin* skin, HWND hwnd)
    : skin_(skin),
      hwnd_(hwnd),
      table_(hwnd, *this,
             [this](duPlugin* plugin) {
                 router_.Forget(plugin);
                 // Timers go at once: a later plugin at the same address must not receive them.
                 timers_.Forget(plugin);
             }),
      toolTip_(hwnd),
      router_(hwnd, *this, table_, toolTip_),
      timers_(hwnd),
      bitmap_(hwnd),
      caret_(hwnd, bitmap_),
      painter_(hwnd, *this, table_.zorder(), bitmap_, caret_),
      notifier_(hwnd, *this, *skin, table_) {}

duWindowContext::~duWindowContext() {
    Detach();
    DestroyAllPlugins();
}

duWindowContext* duWindowContext::FromWindow(HWND hwnd) {
    // Only window contexts enter the table.
    return static_cast<duWindowContext*>(AttachedWindows::Find(hwnd));
}

duWindowContext* duWindowContext::OfPlugin(duPlugin* plugin) {
    return IsValidPlugin(plugin) ? FromWindow(plugin->GetHwnd()) : nullptr;
}

duWindow* duWindowContext::rootWindow() const {
    duPluginBase* root = table_.root();
    return IsValidPlugin(root) ? dynamic_cast<duWindow*>(root) : nullptr;
}

void duWindowContext::SetContextProperty() {
    if (!SetPropW(hwnd_, kContextProperty, this)) return;
    AttachedWindows::Add(hwnd_, this);
    propertySet_ = true;
}

void duWindowContext::RemoveContextProperty() {
    if (!propertySet_) return;
    propertySet_ = false;
    AttachedWindows::Remove(hwnd_, this);
    // The window handle may meanwhile name another window (this one was destroyed without telling
    // the library): only a window that still carries this context loses the property.
    if (GetPropW(hwnd_, kContextProperty) == this) RemovePropW(hwnd_, kContextProperty);
}

bool duWindowContext::Attach(TiXmlElement* windowElement) {
    if (!windowElement || !IsWindow(hwnd_)) return false;
    // The property comes first: plugins reading their element already see an attached window.
    SetContextProperty();
    if (!propertySet_) return false;
    if (!table_.Load(windowElement)) {
        RemoveContextProperty();
        DestroyAllPlugins();
        return false;
    }
    return TakeOverWindow();
}

bool duWindowContext::TakeOverWindow() {
    // The library paints the whole window itself: no caption or sizing frame, no edges; double
    // clicks reach the plugins and a resize repaints everything.
    SetClassLongPtrW(hwnd_, GCL_STYLE,
                     static_cast<LONG_PTR>(GetClassLongPtrW(hwnd_, GCL_STYLE) | CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS));
    const LONG_PTR style = GetWindowLongPtrW(hwnd_, GWL_STYLE);
    SetWindowLongPtrW(hwnd_, GWL_STYLE,
                      (style & ~static_cast<LONG_PTR>(WS_CAPTION | WS_THICKFRAME)) | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
    const LONG_PTR exStyle = GetWindowLongPtrW(hwnd_, GWL_EXSTYLE);
    SetWindowLongPtrW(
        hwnd_, GWL_EXSTYLE,
        exStyle & ~static_cast<LONG_PTR>(WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE | WS_EX_STATICEDGE));

    enabled_ = IsWindowEnabled(hwnd_) != FALSE;
    SetLastError(0);
    const LONG_PTR previous =
        SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&duWindowContext::WindowProc));
    if (previous == 0 && GetLastError() != 0) {
        RemoveContextProperty();
        DestroyAllPlugins();
        return false;
    }
    hostProc_ = reinterpret_cast<WNDPROC>(previous);
    subclassed_ = true;
    // The styles changed above before the window's messages came here.
    bitmap_.StyleChanged();
    const HWND hwnd = hwnd_;
    ::SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED | SWP_NOOWNERZORDER);
    if (!Alive(hwnd)) return false;

    if (duWindow* window = rootWindow()) {
        const int width = window->GetPosWidth();
        const int height = window->GetPosHeight();
        if (width > 0 && height > 0) {
            // Centring uses the work area's size only, as a window on the primary monitor.
            RECT work{};
            SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
            const int x = window->InitialX() == -1 ? (work.right - work.left - width) / 2 : window->InitialX();
            const int y = window->InitialY() == -1 ? (work.bottom - work.top - height) / 2 : window->InitialY();
            ::SetWindowPos(hwnd, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
            if (!Alive(hwnd)) return false;
        }
    }
    if (IsLayered()) painter_.FullPaint(nullptr);
    toolTip_.Create();
    return true;
}

void duWindowContext::Detach() {
    const bool ours = propertySet_ && GetPropW(hwnd_, kContextProperty) == this;
    const bool windowLives = ours && IsWindow(hwnd_);
    if (windowLives) caret_.Detach();
    timers_.Clear(windowLives);
    router_.DropCapture(windowLives);
    toolTip_.Destroy();
    painter_.ForgetScreenDC();
    RemoveContextProperty();
    if (!subclassed_) return;
    subclassed_ = false;
    if (!ours || !IsWindow(hwnd_)) return;
    if (GetWindowLongPtrW(hwnd_, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&duWindowContext::WindowProc))
        SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(hostProc_));
    else
        OrphanedWindows()[hwnd_] = hostProc_;
}

void duWindowContext::DestroyAllPlugins() {
    // The records go before the plugins: nothing reaches a plugin being destroyed.
    router_.Clear();
    timers_.Clear(false);
    table_.DestroyAll();
}

// --- the door ---

duResManager* duWindowContext::Resources() const {
    return skin_->SkinResources();
}

duWindowManager* duWindowContext::Skin() const {
    return skin_->SkinObject();
}

bool duWindowContext::Redraw(duPlugin* plugin, bool reset) {
    // The plugin is looked up before anything of it is read: a stale pointer is refused, not read.
    if (OfPlugin(plugin) != this) return false;
    if (reset) {
        const HWND hwnd = hwnd_;
        plugin->OnRedraw();
        if (!IsValidPlugin(plugin) || !Alive(hwnd)) return false;
    }
    return painter_.RedrawPlugin(plugin);
}

bool duWindowContext::RedrawPart(duPlugin* plugin, const RECT& part) {
    if (OfPlugin(plugin) != this) return false;
    return painter_.RedrawPlugin(plugin, &part);
}

void duWindowContext::Relayout(duPlugin* plugin, const RECT* parentRect) {
    if (OfPlugin(plugin) != this) return;
    RECT before{}, after{};
    plugin->GetRect(&before);
    plugin->Resize(parentRect);
    if (!IsValidPlugin(plugin)) return;
    plugin->GetRect(&after);
    duPlugin* parent = plugin->GetParent();
    if (!EqualRect(&before, &after) && IsValidPlugin(parent)) parent->OnChildResize(plugin);
}

bool duWindowContext::DeletePlugin(duPlugin* plugin) {
    if (OfPlugin(plugin) != this) return false;
    return table_.Delete(plugin);
}

duPlugin* duWindowContext::ClonePlugin(duPlugin* plugin, duPlugin* parent, duPlugin* after, int index) {
    if (!IsValidPlugin(plugin) || OfPlugin(parent) != this) return nullptr;
    return table_.Clone(plugin, parent, after, index);
}

void duWindowContext::SetParked(duPlugin* plugin, bool parked) {
    if (OfPlugin(plugin) != this) return;
    table_.SetParked(plugin, parked);
}

// --- the window procedure ---

LRESULT CALLBACK duWindowContext::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (duWindowContext* context = FromWindow(hwnd)) return context->HandleMessage(message, wParam, lParam);
    auto orphan = OrphanedWindows().find(hwnd);
    if (orphan != OrphanedWindows().end()) {
        const WNDPROC proc = orphan->second;
        if (message == WM_NCDESTROY) OrphanedWindows().erase(orphan);
        return CallWindowProcW(proc, hwnd, message, wParam, lParam);
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

LRESULT duWindowContext::CallHostProc(UINT message, WPARAM wParam, LPARAM lParam) {
    return hostProc_ ? CallWindowProcW(hostProc_, hwnd_, message, wParam, lParam)
                     : DefWindowProcW(hwnd_, message, wParam, lParam);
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
    // The layered style is asked again here as well: a host that swallows WM_STYLECHANGED still
    // moves, sizes or shows its window.
    bitmap_.StyleChanged();
    // A new frame changes the client area without a new window size (attaching removes the caption
    // and the sizing frame): the tree follows the client area then as well.
    duPluginBase* root = table_.root();
    if (!pos || ((pos->flags & SWP_NOSIZE) && !(pos->flags & SWP_FRAMECHANGED)) || !IsValidPlugin(root)) return;
    const HWND hwnd = hwnd_;
    RECT client{};
    GetClientRect(hwnd, &client);
    const RECT rootRect{0, 0, client.right, client.bottom};
    root->SetRect(&rootRect);
    root->Resize(nullptr);
    if (!Alive(hwnd) || !IsValidPlugin(root)) return;
    if (IsLayered()) {
        painter_.FullPaint(nullptr);
        return;
    }
    duWindow* window = rootWindow();
    if (!window || !*window->RegionName()) return;
    duResManager* resources = skin_->SkinResources();
    auto* region = resources ? static_cast<duRgn*>(resources->GetResObj(window->RegionName(), DURES_RGN)) : nullptr;
    if (!region) return;
    RECT rect{};
    root->GetRect(&rect);
    win32::unique_hrgn shape(region->CreateRgn(rect.right - rect.left, rect.bottom - rect.top));
    // The window owns the region once it took it.
    if (shape && SetWindowRgn(hwnd, shape.get(), TRUE)) (void)shape.release();
}

LRESULT duWindowContext::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    const HWND hwnd = hwnd_;
    // Whatever a hook or the host does with it, the window bitmap asks for the style again.
    if (message == WM_STYLECHANGED) bitmap_.StyleChanged();
    // A disabled window (a modal dialog of the host is up) keeps painting and living, but its
    // plugins get no input; the host's procedure still sees everything.
    if (message == WM_ENABLE) enabled_ = wParam != 0;
    if (message == WM_STYLECHANGED && wParam == static_cast<WPARAM>(GWL_STYLE))
        enabled_ = (reinterpret_cast<const STYLESTRUCT*>(lParam)->styleNew & WS_DISABLED) == 0;
    if (IsInputMessage(message) && !enabled_ && GetActiveWindow() != hwnd) return CallHostProc(message, wParam, lParam);

    POINT pt{};
    const bool mouse = IsMouseMessage(message);
    if (mouse) {
        // The wheel's position is on the screen.
        pt = PointOf(lParam);
        if (message == WM_MOUSEWHEEL) ScreenToClient(hwnd, &pt);
        router_.RequestMouseTracking();
        if (router_.HoldsCapture()) {
            router_.OnCapturedMouse(message, pt);
            return Alive(hwnd) ? CallHostProc(message, wParam, lParam) : DefWindowProcW(hwnd, message, wParam, lParam);
        }
    }

    // Message hooks see every message first. What a hook answers (something other than 0) is the
    // message's answer, unless the library answers the message itself (painting, cursors, hit tests);
    // the library and the host's procedure still see the message.
    LRESULT hookAnswer = 0;
    if (!router_.RunHooks(message, wParam, lParam, &hookAnswer)) {
        const LRESULT result = DefWindowProcW(hwnd, message, wParam, lParam);
        return hookAnswer ? hookAnswer : result;
    }

    if (mouse) {
        router_.OnMouseMoved(message, wParam, lParam, pt);
        if (!Alive(hwnd)) return DefWindowProcW(hwnd, message, wParam, lParam);
    }

    switch (message) {
        case WM_PAINT: {
            if (wParam) {
                painter_.FullPaint(reinterpret_cast<HDC>(wParam));
            } else {
                PAINTSTRUCT paint{};
                if (HDC dc = BeginPaint(hwnd, &paint)) {
                    painter_.FullPaint(dc);
                    EndPaint(hwnd, &paint);
                }
            }
            return 0;
        }
        case WM_PRINTCLIENT:
            // The window's look drawn into someone else's device context (PrintWindow, tools).
            painter_.PrintClient(reinterpret_cast<HDC>(wParam));
            return 0;
        case WM_ERASEBKGND:
            return 1;
        case WM_SETCURSOR:
            return router_.OnSetCursor(lParam);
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
            // The skin holds the context: this destroys it, and with it the window's plugins.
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
            if (duPluginBase* root = table_.root(); IsValidPlugin(root))
                root->SetState(wParam ? kActiveRootState : kInactiveRootState);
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
            router_.OnKey(message, wParam, lParam);
            break;
        case WM_COMMAND:
            if (HIWORD(wParam) == kEditSetFocus) router_.SetFocus(table_.root());
            break;
        case WM_TIMER: {
            const UINT id = static_cast<UINT>(wParam);
            if (id == caret_.timerId()) {
                caret_.BlinkStep();
                return 0;
            }
            if (timers_.Dispatch(id)) return 0;
            break;
        }
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN:
            router_.OnMousePressed(message, pt);
            break;
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
            router_.OnMouseReleased(message, pt);
            break;
        case WM_MOUSEWHEEL:
            router_.OnMouseWheel(wParam, lParam);
            break;
        case WM_ENTERSIZEMOVE:
            inSizeMove_ = true;
            caret_.SetSizing(true);
            break;
        case WM_EXITSIZEMOVE:
            inSizeMove_ = false;
            caret_.SetSizing(false);
            break;
        case WM_MOUSEHOVER:
            router_.OnMouseHover(PointOf(lParam));
            break;
        case WM_MOUSELEAVE:
            router_.OnMouseExited();
            break;
        default:
            break;
    }

    const LRESULT result =
        Alive(hwnd) ? CallHostProc(message, wParam, lParam) : DefWindowProcW(hwnd, message, wParam, lParam);
    return hookAnswer ? hookAnswer : result;
}
