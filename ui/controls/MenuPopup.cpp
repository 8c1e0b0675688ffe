#include "controls/MenuPopup.h"

#include <algorithm>
#include <cwchar>
#include <memory>
#include <vector>

#include "controls/duMenu.h"
#include "core/LibraryServices.h"
#include "core/PopupMenuHooks.h"
#include "core/WindowContext.h"
#include "core/duWindowManager.h"

namespace menupopup {

namespace {

// One level of an open menu; the popup window owns it (freed when the window is destroyed).
struct PopupRecord {
    HWND owner = nullptr;
    duWindowManager* manager = nullptr;
    wchar_t windowName[kMaxNameChars + 1] = {};
    wchar_t menuName[kMaxNameChars + 1] = {};
    bool hasExclude = false;
    RECT exclude = {};
    duMenuItem* parentItem = nullptr;
    duMenu* parentMenu = nullptr;

    HWND hwnd = nullptr;
    HWND parentPopup = nullptr;
    HWND childPopup = nullptr;
    duMenu* menu = nullptr;  // checked against the registry before each use
    // The item the keyboard made hot, whose sub-menu the pointer may still open once; only compared.
    duMenuItem* keyboardHot = nullptr;
    // Until the window takes the record at its creation, the caller's owner of it.
    std::unique_ptr<PopupRecord>* holder = nullptr;
};

HWND g_topPopup = nullptr;

HMODULE ThisModule() {
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&RegisterWindowClass), &module);
    return module;
}

// Copies at most kMaxNameChars characters and always ends the text.
void CopyName(wchar_t (&field)[kMaxNameChars + 1], LPCWSTR text) {
    const size_t length = text ? std::min<size_t>(wcslen(text), kMaxNameChars) : 0;
    if (length) wmemcpy(field, text, length);
    field[length] = L'\0';
}

PopupRecord* RecordOf(HWND hwnd) {
    if (!hwnd || !IsWindow(hwnd)) return nullptr;
    wchar_t className[64] = {};
    if (!GetClassNameW(hwnd, className, 64) || wcscmp(className, kWindowClass) != 0) return nullptr;
    auto* record = reinterpret_cast<PopupRecord*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    return record && record->hwnd == hwnd ? record : nullptr;
}

duMenu* LiveMenu(PopupRecord* record) {
    return record && IsValidPlugin(record->menu) ? record->menu : nullptr;
}

// The levels from the top of the menu that `popup` belongs to down to the deepest open one.
std::vector<PopupRecord*> ChainOf(HWND popup) {
    std::vector<PopupRecord*> chain;
    PopupRecord* record = RecordOf(popup);
    for (int guard = 0; record && record->parentPopup && guard < 1000; ++guard) {
        PopupRecord* parent = RecordOf(record->parentPopup);
        if (!parent) break;
        record = parent;
    }
    for (int guard = 0; record && guard < 1000; ++guard) {
        chain.push_back(record);
        record = RecordOf(record->childPopup);
    }
    return chain;
}

// The notification of a menu goes straight to its owner, without the skin's script.
LRESULT SendToOwner(HWND owner, duPlugin* plugin, UINT code) {
    if (!owner || !IsWindow(owner) || !IsValidPlugin(plugin)) return 0;
    DUNOTIFY notify{code, 0, 0};
    return SendMessageW(owner, WM_DIRECTUI_NOTIFY, reinterpret_cast<WPARAM>(plugin), reinterpret_cast<LPARAM>(&notify));
}

duMenu* AsMenu(duPlugin* plugin) {
    if (!IsValidPlugin(plugin) || wcscmp(plugin->GetClassName(), L"duMenu") != 0) return nullptr;
    return static_cast<duMenu*>(plugin);
}

duMenu* FindMenu(HWND popup, LPCWSTR name) {
    duWindowContext* context = duWindowContext::FromWindow(popup);
    return context ? AsMenu(context->FindByName(name)) : nullptr;
}

// Attaches the skin window to the new popup and tells the owner about the menu and its items.
void BuildMenu(PopupRecord* record) {
    const HWND hwnd = record->hwnd;
    if (!duWindowManagerImpl::IsLive(record->manager) || !record->manager->Attach(hwnd, record->windowName)) return;
    duWindowContext* context = duWindowContext::FromWindow(hwnd);
    if (!context) return;
    // The owner keeps the keyboard focus; the popup is never activated.
    context->input().SetTakesFocusOnPress(false);
    duMenu* menu = FindMenu(hwnd, record->menuName);
    if (!menu) return;
    menu->SetPopupWindow(hwnd);
    menu->SetOwner(record->owner);
    menu->SetParentMenu(IsValidPlugin(record->parentMenu) ? record->parentMenu : nullptr);
    record->menu = menu;
    if (IsValidPlugin(record->parentItem)) record->parentItem->SetChildMenu(menu);
    SendToOwner(record->owner, menu, DUM_MENUINIT);
    if (!IsValidPlugin(menu) || RecordOf(hwnd) != record) return;
    for (duMenuItem* item : menu->Items()) {
        // The host may delete items (or the whole menu) while it answers.
        if (!IsValidPlugin(item)) continue;
        SendToOwner(record->owner, item, DUM_MENUITEMINIT);
        if (!IsValidPlugin(menu) || RecordOf(hwnd) != record) return;
    }
    if (duWindowContext* now = duWindowContext::FromWindow(hwnd)) {
        if (duPlugin* root = now->root()) now->Redraw(root, false);
    }
}

LRESULT CALLBACK PopupProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_NCCREATE: {
            auto* record = static_cast<PopupRecord*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
            if (!record || !record->holder) return FALSE;
            record->holder->release();  // the window owns the record from now on
            record->holder = nullptr;
            record->hwnd = hwnd;
            SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(record));
            break;
        }
        case WM_CREATE:
            if (PopupRecord* record = RecordOf(hwnd)) BuildMenu(record);
            return 0;
        case WM_MOUSEACTIVATE:
            return MA_NOACTIVATE;
        case WM_DESTROY:
            if (PopupRecord* record = RecordOf(hwnd)) {
                // Deeper levels close first.
                if (RecordOf(record->childPopup)) DestroyWindow(record->childPopup);
                record->childPopup = nullptr;
                if (PopupRecord* parent = RecordOf(record->parentPopup)) {
                    if (parent->childPopup == hwnd) parent->childPopup = nullptr;
                }
                if (IsValidPlugin(record->parentItem) && record->menu &&
                    record->parentItem->GetChildMenu() == record->menu) {
                    record->parentItem->SetChildMenu(nullptr);
                    controls::Redraw(record->parentItem, FALSE);
                }
                if (duMenu* menu = LiveMenu(record)) menu->SetPopupWindow(nullptr);
            }
            if (g_topPopup == hwnd) g_topPopup = nullptr;
            break;
        case WM_NCDESTROY: {
            auto* record = reinterpret_cast<PopupRecord*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
            SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
            if (record && record->hwnd == hwnd) delete record;
            break;
        }
        default:
            break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// Makes, builds, sizes and places one level; null when the window cannot be made or has no menu.
HWND OpenPopup(std::unique_ptr<PopupRecord> record, POINT anchor, UINT flags, bool topLevel) {
    RegisterWindowClass();
    const HWND owner = record->owner;
    record->holder = &record;
    PopupRecord* raw = record.get();
    const HWND hwnd = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, kWindowClass, L"", WS_POPUP, 0, 0, 0, 0, owner,
                                      nullptr, ThisModule(), raw);
    if (!hwnd) return nullptr;
    if (RecordOf(hwnd) != raw || !FindMenu(hwnd, raw->menuName)) {
        DestroyWindow(hwnd);
        return nullptr;
    }
    if (topLevel) {
        if (g_topPopup && g_topPopup != hwnd && RecordOf(g_topPopup)) CloseMenu(g_topPopup);
        g_topPopup = hwnd;
    }
    const LRESULT size = SendToOwner(owner, FindMenu(hwnd, raw->menuName), DUM_MENUSIZE);
    if (RecordOf(hwnd) != raw) return nullptr;
    if (size) {
        const int width = std::max(0, static_cast<int>(static_cast<short>(LOWORD(size))));
        const int height = std::max(0, static_cast<int>(static_cast<short>(HIWORD(size))));
        SetWindowPos(hwnd, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    RECT window{};
    GetWindowRect(hwnd, &window);
    MONITORINFO monitor{sizeof monitor};
    GetMonitorInfoW(MonitorFromPoint(anchor, MONITOR_DEFAULTTONEAREST), &monitor);
    const POINT at = PlacePopup(anchor, SIZE{window.right - window.left, window.bottom - window.top},
                                monitor.rcMonitor, raw->hasExclude ? &raw->exclude : nullptr, flags);
    SetWindowPos(hwnd, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return RecordOf(hwnd) == raw ? hwnd : nullptr;
}

// Opens the sub-menu of `item` (of the level `level`) beside it. Refused when that menu is already
// open in the chain (a menu naming itself, or an ancestor, as its sub-menu).
void OpenChild(PopupRecord* level, duMenuItem* item) {
    for (PopupRecord* open : ChainOf(level->hwnd)) {
        if (wcsncmp(open->windowName, item->GetWindowName(), kMaxNameChars) == 0 &&
            wcsncmp(open->menuName, item->GetChildMenuName(), kMaxNameChars) == 0)
            return;
    }
    if (RecordOf(level->childPopup)) DestroyWindow(level->childPopup);
    duMenu* menu = LiveMenu(level);
    if (!menu || !IsValidPlugin(item)) return;
    auto record = std::make_unique<PopupRecord>();
    record->owner = menu->GetOwner();
    record->manager = level->manager;
    CopyName(record->windowName, item->GetWindowName());
    CopyName(record->menuName, item->GetChildMenuName());
    record->hasExclude = GetWindowRect(level->hwnd, &record->exclude) != FALSE;
    record->parentItem = item;
    record->parentMenu = menu;
    record->parentPopup = level->hwnd;
    RECT itemRect{};
    item->GetRect(&itemRect);
    POINT anchor{itemRect.right, itemRect.top};
    ClientToScreen(level->hwnd, &anchor);
    const HWND parentHwnd = level->hwnd;
    const HWND child = OpenPopup(std::move(record), anchor, 0, false);
    if (!child) return;
    PopupRecord* parent = RecordOf(parentHwnd);
    if (!parent) {
        DestroyWindow(child);
        return;
    }
    parent->childPopup = child;
    ShowWindow(child, SW_SHOWNOACTIVATE);
}

// The hot items of the levels from the deepest open one up to `from` return to normal, except an
// item whose sub-menu is open.
void ClearHot(PopupRecord* from) {
    std::vector<PopupRecord*> chain = ChainOf(from->hwnd);
    auto start = std::find(chain.begin(), chain.end(), from);
    for (auto it = chain.end(); it != start;) {
        --it;
        duMenu* menu = LiveMenu(*it);
        if (!menu) continue;
        for (duMenuItem* item : menu->Items()) {
            if (!item->IsVisible() || item->GetState() != DU_STATE_OVER || item->HasOpenChildMenu()) continue;
            item->SetState(DU_STATE_NORMAL);
            item->SetPressed(false);
            controls::Redraw(item, FALSE);
            break;
        }
    }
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
    POINT pt{static_cast<short>(LOWORD(msg.lParam)), static_cast<short>(HIWORD(msg.lParam))};
    if (msg.hwnd) ClientToScreen(msg.hwnd, &pt);
    return pt;
}

void OnPointerMoved(HWND top, POINT screen) {
    std::vector<PopupRecord*> chain = ChainOf(top);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        duMenu* menu = LiveMenu(*it);
        if (!menu) continue;
        RECT area{};
        menu->GetRect(&area);
        POINT local = screen;
        ScreenToClient((*it)->hwnd, &local);
        if (!PtInRect(&area, local)) continue;
        if (duMenuItem* item = menu->ItemFromPoint(local)) {
            MakeHot(item, true);
            return;
        }
        break;
    }
    if (!chain.empty()) ClearHot(chain.front());
}

// The usable items of a level for the keyboard: visible and enabled.
std::vector<duMenuItem*> KeyboardItems(duMenu* menu) {
    std::vector<duMenuItem*> items;
    for (duMenuItem* item : menu->Items()) {
        if (item->IsVisible() && !item->IsDisable()) items.push_back(item);
    }
    return items;
}

void OpenFromKeyboard(PopupRecord* level, duMenuItem* item) {
    const HWND hwnd = level->hwnd;
    level->keyboardHot = nullptr;
    OpenChild(level, item);
    PopupRecord* parent = RecordOf(hwnd);
    PopupRecord* child = parent ? RecordOf(parent->childPopup) : nullptr;
    duMenu* menu = LiveMenu(child);
    if (!menu) return;
    std::vector<duMenuItem*> items = KeyboardItems(menu);
    if (!items.empty()) MakeHot(items.front(), false);
}

// Esc closes the deepest level, Left a sub-menu level, Up and Down move the hot item, Right and
// Enter open the hot item's sub-menu, Enter chooses an item without one. True when the key was
// taken.
bool OnMenuKey(HWND top, UINT key) {
    if (key != VK_ESCAPE && key != VK_LEFT && key != VK_RIGHT && key != VK_UP && key != VK_DOWN && key != VK_RETURN)
        return false;
    std::vector<PopupRecord*> chain = ChainOf(top);
    if (chain.empty()) return true;
    PopupRecord* level = chain.back();
    if (key == VK_ESCAPE || key == VK_LEFT) {
        if (key == VK_ESCAPE || chain.size() > 1) DestroyWindow(level->hwnd);
        return true;
    }
    duMenu* menu = LiveMenu(level);
    if (!menu) return true;
    duMenuItem* hot = menu->GetHotItem();
    if (key == VK_UP || key == VK_DOWN) {
        std::vector<duMenuItem*> items = KeyboardItems(menu);
        if (items.empty()) return true;
        const auto count = static_cast<int>(items.size());
        const int at = static_cast<int>(std::find(items.begin(), items.end(), hot) - items.begin());
        int next = 0;
        if (at >= count) next = key == VK_DOWN ? 0 : count - 1;
        else next = key == VK_DOWN ? (at + 1) % count : (at + count - 1) % count;
        MakeHot(items[next], false);
        return true;
    }
    if (!hot || hot->IsDisable()) return true;
    if (hot->HasChildMenu()) {
        OpenFromKeyboard(level, hot);
    } else if (key == VK_RETURN) {
        hot->Choose();
    }
    return true;
}

// What the loop does with one message before it is dispatched; false when it is not dispatched.
bool Filter(HWND top, MSG& msg) {
    const UINT message = msg.message;
    if (message == WM_NCMOUSEMOVE) return false;
    if (IsNonClientButton(message)) {
        CloseMenu(top);
        return false;
    }
    if (message == WM_MOUSEMOVE) {
        OnPointerMoved(top, ScreenPointOf(msg));
        return true;
    }
    if (IsClientButton(message)) {
        const POINT screen = ScreenPointOf(msg);
        std::vector<PopupRecord*> chain = ChainOf(top);
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            RECT window{};
            if (!GetWindowRect((*it)->hwnd, &window) || !PtInRect(&window, screen)) continue;
            POINT local = screen;
            ScreenToClient((*it)->hwnd, &local);
            msg.hwnd = (*it)->hwnd;
            msg.lParam = MAKELPARAM(local.x, local.y);
            return true;
        }
        CloseMenu(top);
        return false;
    }
    if (message == WM_MOUSELEAVE) {
        if (PopupRecord* record = RecordOf(msg.hwnd)) ClearHot(record);
        return true;
    }
    if (message == WM_KEYDOWN) return !OnMenuKey(top, static_cast<UINT>(msg.wParam));
    return true;
}

// Runs until the menu of `top` has closed; the quit message is posted again when it ended the loop.
void RunLoop(HWND top) {
    const HWND active = GetActiveWindow();
    if (!RecordOf(top)) return;
    ShowWindow(top, SW_SHOWNOACTIVATE);
    MSG msg{};
    bool quit = false;
    while (RecordOf(top) && GetActiveWindow() == active) {
        const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got == 0) {
            quit = true;
            break;
        }
        if (got == -1) break;
        if (!Filter(top, msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    if (RecordOf(top)) DestroyWindow(top);
    if (quit) PostQuitMessage(static_cast<int>(msg.wParam));
}

int TrackHook(HWND owner, duWindowManager* manager, LPCWSTR windowName, LPCWSTR menuName, int x, int y, UINT flags) {
    return TrackMenu(owner, manager, windowName, menuName, x, y, flags);
}

int EndHook() {
    return End();
}

const PopupMenuHooks kHooks = {&RegisterWindowClass, &TrackHook, &EndHook};

}  // namespace

void RegisterWindowClass() {
    WNDCLASSEXW wc{sizeof wc};
    wc.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
    wc.lpfnWndProc = &PopupProc;
    wc.hInstance = ThisModule();
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = kWindowClass;
    RegisterClassExW(&wc);  // fails harmlessly when already registered
}

int TrackMenu(HWND owner, duWindowManager* manager, LPCWSTR windowName, LPCWSTR menuName, int x, int y,
                   UINT flags) {
    if (!owner || !IsWindow(owner) || !duWindowManagerImpl::IsLive(manager)) return 0;
    if (!windowName || !*windowName || !menuName || !*menuName) return 0;
    auto record = std::make_unique<PopupRecord>();
    record->owner = owner;
    record->manager = manager;
    CopyName(record->windowName, windowName);
    CopyName(record->menuName, menuName);
    const HWND top = OpenPopup(std::move(record), POINT{x, y}, flags, true);
    if (!top) return 0;
    RunLoop(top);
    return 1;
}

int End() {
    if (!RecordOf(g_topPopup)) return 0;
    CloseMenu(g_topPopup);
    return 1;
}

POINT PlacePopup(POINT anchor, SIZE size, const RECT& monitor, const RECT* exclude, UINT flags) {
    // One axis of the first placement: inside the monitor where it can be, flipped to the other
    // side of the anchor rather than cut.
    auto axis = [](long pos, long extent, long low, long high, bool pin) {
        long at = pos;
        if (at + extent > high) {
            if (pin) {
                at = high - extent;
            } else {
                at = pos - extent;
                if (at < low || pos >= high) at = high - extent;
            }
        }
        if (at < low) {
            if (pin) {
                at = low;
            } else {
                at += extent;
                if (at >= high || at < low) at = low;
            }
        }
        return at;
    };
    const long w = size.cx, h = size.cy;
    POINT at{axis(anchor.x, w, monitor.left, monitor.right, (flags & kPinRight) != 0),
             axis(anchor.y, h, monitor.top, monitor.bottom, (flags & kPinBottom) != 0)};
    RECT avoid{anchor.x, anchor.y, anchor.x, anchor.y};
    if (exclude && !IntersectRect(&avoid, exclude, &monitor)) avoid = RECT{anchor.x, anchor.y, anchor.x, anchor.y};
    auto overlaps = [&](POINT p) {
        RECT r{p.x, p.y, p.x + w, p.y + h}, common{};
        return IntersectRect(&common, &r, &avoid) != FALSE;
    };
    if (!overlaps(at)) return at;
    const POINT left{avoid.left - w, at.y}, right{avoid.right, at.y};
    const POINT above{at.x, avoid.top - h}, below{at.x, avoid.bottom};
    const bool leftFits = left.x >= monitor.left, rightFits = right.x + w <= monitor.right;
    const bool aboveFits = above.y >= monitor.top, belowFits = below.y + h <= monitor.bottom;
    struct Candidate {
        POINT p;
        bool fits;
    };
    Candidate horizontal[2] = {{right, rightFits}, {left, leftFits}};
    if (flags & kPreferLeft) std::swap(horizontal[0], horizontal[1]);
    Candidate vertical[2] = {{below, belowFits}, {above, aboveFits}};
    if (flags & kPreferAbove) std::swap(vertical[0], vertical[1]);
    const bool verticalFirst = (flags & kVerticalFirst) != 0;
    const Candidate order[4] = {verticalFirst ? vertical[0] : horizontal[0], verticalFirst ? vertical[1] : horizontal[1],
                                verticalFirst ? horizontal[0] : vertical[0], verticalFirst ? horizontal[1] : vertical[1]};
    for (const Candidate& c : order) {
        if (c.fits && !overlaps(c.p)) return c.p;
    }
    return at;
}

HWND TopPopup() {
    return RecordOf(g_topPopup) ? g_topPopup : nullptr;
}

HWND ChildPopup(HWND popup) {
    PopupRecord* record = RecordOf(popup);
    return record && RecordOf(record->childPopup) ? record->childPopup : nullptr;
}

bool IsPopupWindow(HWND hwnd) {
    return RecordOf(hwnd) != nullptr;
}

void CloseMenu(HWND popup) {
    std::vector<PopupRecord*> chain = ChainOf(popup);
    if (!chain.empty()) DestroyWindow(chain.front()->hwnd);
}

void MakeHot(duMenuItem* item, bool openChild) {
    if (!IsValidPlugin(item)) return;
    duMenu* menu = item->OwnerMenu();
    if (!menu) return;
    PopupRecord* level = RecordOf(menu->GetPopupWindow());
    const bool wantsChild = openChild && item->HasChildMenu() && level;
    if (item->GetState() == DU_STATE_OVER) {
        // Made hot by the keyboard: the pointer's first move onto it opens its sub-menu. Any other
        // hot item stays as it is, so a sub-menu that did not open, or that the keyboard closed, is
        // not made again on every move.
        if (wantsChild && level->keyboardHot == item && !item->HasOpenChildMenu()) {
            level->keyboardHot = nullptr;
            OpenChild(level, item);
        }
        return;
    }
    duMenuItem* previous = menu->GetHotItem();
    if (previous && previous != item) {
        previous->SetState(DU_STATE_NORMAL);
        previous->SetPressed(false);
        if (previous->HasOpenChildMenu()) previous->SetChildMenu(nullptr);
        if (level && RecordOf(level->childPopup)) DestroyWindow(level->childPopup);
        if (!IsValidPlugin(item) || !IsValidPlugin(previous)) return;
        controls::Redraw(previous, FALSE);
    } else if (level && RecordOf(level->childPopup)) {
        DestroyWindow(level->childPopup);
    }
    if (!IsValidPlugin(item)) return;
    item->SetState(DU_STATE_OVER);
    controls::Redraw(item, FALSE);
    level = RecordOf(menu->GetPopupWindow());
    if (level) level->keyboardHot = openChild ? nullptr : item;
    if (wantsChild && level && IsValidPlugin(item)) OpenChild(level, item);
}

const PopupMenuHooks* Hooks() {
    return &kHooks;
}

}  // namespace menupopup
