/*
 * Creates popup windows that own a client object, and pumps messages for them in a nested loop.
 * CreatePopup hands the client over through the creation parameter; PopupProc stores it in the
 * window's user data at WM_NCCREATE, forwards messages to it and deletes it at WM_NCDESTROY.
 * ClientOf and PopupsOfClass find live popups again by class name and that stored pointer. RunLoop
 * knows no particular popup: its two callbacks tell it when to stop and which messages to change
 * or drop.
 */
#include "controls/PopupWindow.h"

#include <cwchar>
#include <vector>

namespace popup {

namespace {

HMODULE ThisModule() {
    HMODULE module = nullptr;
    // The module is looked up by the address of a function inside it, which also works when this
    // code sits in a DLL. The reference count stays unchanged, so no FreeLibrary is owed.
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&RegisterPopupClass), &module);
    return module;
}

// The creation parameter: the client and its owner until the window takes it.
struct Creation {
    PopupClient* client;
    std::unique_ptr<PopupClient>* holder;
};

// Null until WM_NCCREATE has stored the pointer and again once WM_NCDESTROY has cleared it.
PopupClient* StoredClient(HWND hwnd) {
    return reinterpret_cast<PopupClient*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

bool HasClass(HWND hwnd, LPCWSTR className) {
    // A class name must fit in 63 characters; a longer one is cut by the buffer and does not
    // match.
    wchar_t name[64] = {};
    return GetClassNameW(hwnd, name, 64) && wcscmp(name, className) == 0;
}

}  // namespace

LRESULT CALLBACK PopupProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_NCCREATE: {
            auto* creation = static_cast<Creation*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
            // Refusing before the release leaves the client with CreatePopup's unique_ptr, which
            // deletes it.
            if (!creation || !creation->client || !creation->holder) return FALSE;
            creation->holder->release();  // the window owns the client from now on
            creation->client->hwnd_ = hwnd;
            SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creation->client));
            break;
        }
        case WM_CREATE: {
            PopupClient* client = StoredClient(hwnd);
            // On -1 the system destroys the window and creation returns null. WM_NCDESTROY then
            // deletes the client, so a client that refuses must not delete itself.
            return client && client->OnCreate(hwnd) ? 0 : -1;
        }
        case WM_MOUSEACTIVATE:
            // The click is still delivered, but the popup does not become active; an activation
            // would make RunLoop end with kDeactivated.
            return MA_NOACTIVATE;
        case WM_DESTROY:
            if (PopupClient* client = StoredClient(hwnd)) client->OnDestroy(hwnd);
            break;
        case WM_NCDESTROY: {
            PopupClient* client = StoredClient(hwnd);
            // Cleared before the delete, so a lookup made while the client's destructor runs finds
            // nothing.
            SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
            if (client && client->hwnd_ == hwnd) delete client;
            break;
        }
        default:
            if (PopupClient* client = StoredClient(hwnd)) {
                LRESULT result = 0;
                // The client may be gone after this call, so nothing below touches it.
                if (client->OnMessage(hwnd, message, wParam, lParam, &result)) return result;
            }
            break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

void RegisterPopupClass(LPCWSTR className) {
    WNDCLASSEXW wc{sizeof wc};
    wc.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
    wc.lpfnWndProc = &PopupProc;
    wc.hInstance = ThisModule();
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = className;
    RegisterClassExW(&wc);  // fails harmlessly when already registered
}

HWND CreatePopup(LPCWSTR className, std::unique_ptr<PopupClient> client, const PopupPlace& place) {
    if (!className || !client) return nullptr;
    RegisterPopupClass(className);
    // Pointers into this stack frame are enough, since WM_NCCREATE arrives inside CreateWindowExW.
    // If creation fails before that message, `client` still owns the object and frees it on
    // return.
    Creation creation{client.get(), &client};
    const RECT& r = place.rect;
    // A child window's menu argument is its control id.
    const HMENU menu = (place.style & WS_CHILD) ? reinterpret_cast<HMENU>(static_cast<UINT_PTR>(place.id)) : nullptr;
    return CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, className, L"", place.style, r.left, r.top,
                           r.right - r.left, r.bottom - r.top, place.parent, menu, ThisModule(), &creation);
}

PopupClient* ClientOf(HWND hwnd, LPCWSTR className) {
    // The class is checked before the user data is read, because a window of another class may
    // keep anything there.
    if (!hwnd || !className || !IsWindow(hwnd) || !HasClass(hwnd, className)) return nullptr;
    PopupClient* client = StoredClient(hwnd);
    return client && client->Window() == hwnd ? client : nullptr;
}

namespace {

struct ClassSearch {
    LPCWSTR className;
    std::vector<HWND> found;
};

BOOL CALLBACK CollectPopup(HWND hwnd, LPARAM lParam) {
    auto* search = reinterpret_cast<ClassSearch*>(lParam);
    if (ClientOf(hwnd, search->className)) search->found.push_back(hwnd);
    return TRUE;
}

}  // namespace

std::vector<HWND> PopupsOfClass(LPCWSTR className) {
    ClassSearch search{className, {}};
    EnumThreadWindows(GetCurrentThreadId(), &CollectPopup, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

LoopEnd RunLoop(const std::function<bool()>& stillOpen, const std::function<bool(MSG&)>& filter) {
    const HWND active = GetActiveWindow();
    MSG msg{};
    while (stillOpen()) {
        // Asked once per round, before waiting for a message, so an activation change made while
        // the last message was handled ends the loop without taking another.
        if (GetActiveWindow() != active) return LoopEnd::kDeactivated;
        const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got == 0) {
            // GetMessageW has already consumed WM_QUIT; posting it again lets the loop outside
            // this one end too.
            PostQuitMessage(static_cast<int>(msg.wParam));
            return LoopEnd::kQuit;
        }
        if (got == -1) return LoopEnd::kFailed;
        // A dropped message still leads back to `stillOpen`, since the filter itself may have
        // closed the popup.
        if (filter && !filter(msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return LoopEnd::kClosed;
}

bool IsClientButton(UINT message) {
    switch (message) {
        case WM_LBUTTONDOWN: case WM_LBUTTONUP: case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN: case WM_RBUTTONUP: case WM_RBUTTONDBLCLK:
        case WM_MBUTTONDOWN: case WM_MBUTTONUP: case WM_MBUTTONDBLCLK:
        case WM_XBUTTONDOWN: case WM_XBUTTONUP: case WM_XBUTTONDBLCLK:
            return true;
        default:
            return false;
    }
}

// These messages carry screen coordinates in lParam, unlike the client ones above, so they do not
// suit ScreenPointOf, which converts from client coordinates.
bool IsNonClientButton(UINT message) {
    switch (message) {
        case WM_NCLBUTTONDOWN: case WM_NCLBUTTONUP: case WM_NCLBUTTONDBLCLK:
        case WM_NCRBUTTONDOWN: case WM_NCRBUTTONUP: case WM_NCRBUTTONDBLCLK:
        case WM_NCMBUTTONDOWN: case WM_NCMBUTTONUP: case WM_NCMBUTTONDBLCLK:
        case WM_NCXBUTTONDOWN: case WM_NCXBUTTONUP: case WM_NCXBUTTONDBLCLK:
            return true;
        default:
            return false;
    }
}

POINT ScreenPointOf(const MSG& msg) {
    // The casts to short keep the sign: with the mouse captured, a point left of the window can
    // have the low word 0xFFFB, which must read as -5 and not 65531.
    POINT pt{static_cast<short>(LOWORD(msg.lParam)), static_cast<short>(HIWORD(msg.lParam))};
    if (msg.hwnd) ClientToScreen(msg.hwnd, &pt);
    return pt;
}

}  // namespace popup
