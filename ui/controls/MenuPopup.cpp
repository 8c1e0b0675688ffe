#include "controls/MenuPopup.h"

#include <algorithm>
#include <cwchar>
#include <memory>
#include <vector>

#include "controls/PopupWindow.h"
#include "controls/duMenu.h"
#include "core/AttachedWindows.h"
#include "core/LibraryServices.h"
#include "core/PluginHost.h"
#include "core/PopupMenuHooks.h"
#include "core/duWindowManager.h"

namespace menupopup {

namespace {

// One level of an open menu; the popup window owns it (freed when the window is destroyed).
struct PopupRecord : popup::PopupClient {
    bool OnCreate(HWND hwnd) override;
    void OnDestroy(HWND hwnd) override;

    HWND owner = nullptr;
    duWindowManager* manager = nullptr;
    wchar_t windowName[kMaxNameChars + 1] = {};
    wchar_t menuName[kMaxNameChars + 1] = {};
    bool hasExclude = false;
    RECT exclude = {};
    duMenuItem* parentItem = nullptr;
    duMenu* parentMenu = nullptr;

    HWND parentPopup = nullptr;
    HWND childPopup = nullptr;
    duMenu* menu = nullptr;  // checked against the registry before each use
    // The item the keyboard made hot, whose sub-menu the pointer may still open once; only compared.
    duMenuItem* keyboardHot = nullptr;
};

// Copies at most kMaxNameChars characters and always ends the text.
void CopyName(wchar_t (&field)[kMaxNameChars + 1], LPCWSTR text) {
    const size_t length = text ? std::min<size_t>(wcslen(text), kMaxNameChars) : 0;
    if (length) wmemcpy(field, text, length);
    field[length] = L'\0';
}

PopupRecord* RecordOf(HWND hwnd) {
    return static_cast<PopupRecord*>(popup::ClientOf(hwnd, kWindowClass));
}

// The levels that no other level opened: the top of each open menu.
std::vector<HWND> TopLevels() {
    std::vector<HWND> tops;
    for (HWND hwnd : popup::PopupsOfClass(kWindowClass)) {
        if (PopupRecord* record = RecordOf(hwnd); record && !RecordOf(record->parentPopup)) tops.push_back(hwnd);
    }
    return tops;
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
    PluginHost* host = AttachedWindows::Find(popup);
    return host ? AsMenu(host->FindByName(name)) : nullptr;
}

// Attaches the skin window to the new popup and tells the owner about the menu and its items.
void BuildMenu(PopupRecord* record) {
    const HWND hwnd = record->Window();
    if (!duWindowManagerImpl::IsLive(record->manager) || !record->manager->Attach(hwnd, record->windowName)) return;
    PluginHost* host = AttachedWindows::Find(hwnd);
    if (!host) return;
    // The owner keeps the keyboard focus; the popup is never activated.
    host->SetTakesFocusOnPress(false);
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
    if (PluginHost* now = AttachedWindows::Find(hwnd)) {
        if (duPlugin* root = now->Root()) now->Redraw(root, false);
    }
}

bool PopupRecord::OnCreate(HWND) {
    BuildMenu(this);
    return true;
}

void PopupRecord::OnDestroy(HWND hwnd) {
    // Deeper levels close first.
    if (RecordOf(childPopup)) DestroyWindow(childPopup);
    childPopup = nullptr;
    if (PopupRecord* parent = RecordOf(parentPopup)) {
        if (parent->childPopup == hwnd) parent->childPopup = nullptr;
    }
    if (IsValidPlugin(parentItem) && menu && parentItem->GetChildMenu() == menu) {
        parentItem->SetChildMenu(nullptr);
        controls::Redraw(parentItem, FALSE);
    }
    if (duMenu* live = LiveMenu(this)) live->SetPopupWindow(nullptr);
}

// Makes, builds, sizes and places one level; null when the window cannot be made or has no menu.
HWND OpenPopup(std::unique_ptr<PopupRecord> record, POINT anchor, UINT flags, bool topLevel) {
    const HWND owner = record->owner;
    PopupRecord* raw = record.get();
    popup::PopupPlace place;
    place.parent = owner;
    const HWND hwnd = popup::CreatePopup(kWindowClass, std::move(record), place);
    if (!hwnd) return nullptr;
    if (RecordOf(hwnd) != raw || !FindMenu(hwnd, raw->menuName)) {
        DestroyWindow(hwnd);
        return nullptr;
    }
    if (topLevel) {
        // One menu is open at a time: a new top level closes the others.
        for (HWND other : TopLevels()) {
            if (other != hwnd) CloseMenu(other);
        }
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
    for (PopupRecord* open : ChainOf(level->Window())) {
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
    record->hasExclude = GetWindowRect(level->Window(), &record->exclude) != FALSE;
    record->parentItem = item;
    record->parentMenu = menu;
    record->parentPopup = level->Window();
    RECT itemRect{};
    item->GetRect(&itemRect);
    POINT anchor{itemRect.right, itemRect.top};
    ClientToScreen(level->Window(), &anchor);
    const HWND parentHwnd = level->Window();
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
    std::vector<PopupRecord*> chain = ChainOf(from->Window());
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

void OnPointerMoved(HWND top, POINT screen) {
    std::vector<PopupRecord*> chain = ChainOf(top);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        duMenu* menu = LiveMenu(*it);
        if (!menu) continue;
        RECT area{};
        menu->GetRect(&area);
        POINT local = screen;
        ScreenToClient((*it)->Window(), &local);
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
    const HWND hwnd = level->Window();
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
        if (key == VK_ESCAPE || chain.size() > 1) DestroyWindow(level->Window());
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
    if (popup::IsNonClientButton(message)) {
        CloseMenu(top);
        return false;
    }
    if (message == WM_MOUSEMOVE) {
        OnPointerMoved(top, popup::ScreenPointOf(msg));
        return true;
    }
    if (popup::IsClientButton(message)) {
        const POINT screen = popup::ScreenPointOf(msg);
        std::vector<PopupRecord*> chain = ChainOf(top);
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            RECT window{};
            if (!GetWindowRect((*it)->Window(), &window) || !PtInRect(&window, screen)) continue;
            POINT local = screen;
            ScreenToClient((*it)->Window(), &local);
            msg.hwnd = (*it)->Window();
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
    if (!RecordOf(top)) return;
    ShowWindow(top, SW_SHOWNOACTIVATE);
    popup::RunLoop([top] { return RecordOf(top) != nullptr; }, [top](MSG& msg) { return Filter(top, msg); });
    if (RecordOf(top)) DestroyWindow(top);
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
    popup::RegisterPopupClass(kWindowClass);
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
    const std::vector<HWND> tops = TopLevels();
    for (HWND top : tops)
        CloseMenu(top);
    return tops.empty() ? 0 : 1;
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
    const std::vector<HWND> tops = TopLevels();
    return tops.empty() ? nullptr : tops.front();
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
    if (!chain.empty()) DestroyWindow(chain.front()->Window());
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
