// The popup windows of the menus and the loop that runs while a menu is open.
//
// A popup window (class "dulibMenuClass") holds one level of a menu: a skin window attached to it
// whose `duMenu` names the level. All levels of a menu run in one loop, the loop of the call that
// opened the top level (Plugin_TrackPopupMenu): opening a sub-menu only makes its window, so the
// stack does not grow with the levels. The loop ends when the top level's window is gone, the active
// window changes or the quit message comes.
#pragma once

#include <windows.h>

struct PopupMenuHooks;
class duMenuItem;
class duWindowManager;

namespace menupopup {

constexpr const wchar_t* kWindowClass = L"dulibMenuClass";
// Longest window or menu name a popup keeps; longer names are cut.
constexpr int kMaxNameChars = 255;

// Flag bits of Plugin_TrackPopupMenu that change the placement.
enum : UINT {
    kPinRight = 0x4,         // too far right: against the monitor's right edge, not left of the anchor
    kPreferLeft = 0x8,       // beside the exclusion: left before right
    kPinBottom = 0x10,       // too low: against the monitor's bottom edge, not above the anchor
    kPreferAbove = 0x20,     // above the exclusion before below it
    kVerticalFirst = 0x40,   // try above/below the exclusion before left/right
};

// Registers the popup window class once per call (a class already registered is kept).
void RegisterWindowClass();

// Plugin_TrackPopupMenu: opens the menu `menuName` of skin window `windowName` at screen point
// (x, y), runs the loop and returns when every level has closed. 1 after a menu was shown; 0 for a
// bad argument, a window that cannot be made or a menu that is not found.
int TrackMenu(HWND owner, duWindowManager* manager, LPCWSTR windowName, LPCWSTR menuName, int x, int y,
                   UINT flags);
// Plugin_EndMenu: closes the current top level and every sub-menu; 1 when something was closed.
int End();

// Where a popup of `size` goes for the anchor point on `monitor`, kept off `exclude` (screen
// coordinates; null: nothing to avoid) where it can be.
POINT PlacePopup(POINT anchor, SIZE size, const RECT& monitor, const RECT* exclude, UINT flags);

// The current top-level popup window, null when no menu is open.
HWND TopPopup();
// The sub-menu window opened from the popup `popup`, null when none.
HWND ChildPopup(HWND popup);
// True for a live popup window of a menu.
bool IsPopupWindow(HWND hwnd);
// Closes every level of the menu that the popup `popup` belongs to (nothing for another window).
void CloseMenu(HWND popup);

// The pointer rests on `item`: it becomes the hot item of its menu (the previous hot item returns to
// normal and its sub-menu closes) and, with `openChild`, its sub-menu opens beside it.
void MakeHot(duMenuItem* item, bool openChild);

// The table the exports call through (set by RegisterControlClasses).
const PopupMenuHooks* Hooks();

}  // namespace menupopup
