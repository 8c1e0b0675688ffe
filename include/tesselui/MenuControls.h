// TesselUI: popup menus and the menu bar, as a host sees them.
//
// As for the buttons (ButtonControls.h): cast a duPlugin* of the class that GetClassName names and
// call the class's own operations, which follow duPlugin's in the vtable in the order below. Hosts
// never create, copy or delete these objects. Do not include this header where the library's own
// control classes are declared.
//
// A popup menu is a skin window shown by Plugin_TrackPopupMenu in a popup window of its own; its
// notifications go straight to the owner window given there (no script event): DUM_MENUINIT (51)
// when a menu level was built, then DUM_MENUITEMINIT (48) for each of its items, DUM_MENUSIZE (50)
// before it is placed (a non-zero answer is the popup's size: width in the low 16 bits, height in the
// high 16 bits) and DUM_MENUCLICK (49) when an item was chosen; every level closes after it.
// Esc closes the deepest level, Up and Down move among the enabled items, Right or Enter open a
// sub-menu, Left closes one, Enter chooses an item.
#pragma once

#include <tesselui/TesselUI.h>

class duMenuItem;

// "duMenu" (element "menu"): the items of one menu level, stacked from the top down when the skin
// window is built.
class duMenu : public duPlugin {
public:
    // Stacks the visible children again, each right below the previous one.
    virtual void LayoutItems() = 0;
    // The popup window this level is shown in (null outside a popup).
    virtual HWND GetPopupWindow() = 0;
    virtual void SetPopupWindow(HWND hwnd) = 0;
    // The menu one level up (null at the top level).
    virtual duMenu* GetParentMenu() = 0;
    virtual void SetParentMenu(duMenu* menu) = 0;
    // The window that receives the menu's notifications.
    virtual HWND GetOwner() = 0;
    virtual void SetOwner(HWND hwnd) = 0;
    // The first visible item at a point in client coordinates of the popup, or null.
    virtual duMenuItem* ItemFromPoint(POINT pt) = 0;
    // The open sub-menu of this level, or null.
    virtual duMenu* GetOpenChildMenu() = 0;
    // The item under the pointer (draw state over), or null.
    virtual duMenuItem* GetHotItem() = 0;

protected:
    ~duMenu() = default;
};

// "duMenuItem" (element "menuitem"): an item of a menu; with a `childmenu` it opens that menu (of
// the skin window `window`) beside itself while the pointer rests on it. Text setters copy at most
// 127 characters, null clears. An item with a sub-menu ignores Plugin_SetDisable; a disabled item
// cannot be chosen.
class duMenuItem : public duPlugin {
public:
    virtual LPCWSTR GetChildMenuName() = 0;
    virtual void SetChildMenuName(LPCWSTR name) = 0;
    virtual LPCWSTR GetIcon() = 0;
    virtual void SetIcon(LPCWSTR name) = 0;
    virtual int GetIconX() = 0;
    virtual void SetIconX(int value) = 0;
    virtual int GetIconY() = 0;
    virtual void SetIconY(int value) = 0;
    virtual int GetIconWidth() = 0;
    virtual void SetIconWidth(int value) = 0;
    virtual int GetIconHeight() = 0;
    virtual void SetIconHeight(int value) = 0;
    virtual BOOL HasChildMenu() = 0;
    // The open sub-menu, null while it is closed.
    virtual duMenu* GetChildMenu() = 0;
    virtual void SetChildMenu(duMenu* menu) = 0;
    virtual LPCWSTR GetWindowName() = 0;
    virtual void SetWindowName(LPCWSTR name) = 0;

protected:
    ~duMenuItem() = default;
};

// "duMenuBar" (element "menubar"): one entry per item of a native menu; a press opens the native
// drop-down under the entry (its commands go to the host window), and moving the pointer to another
// entry meanwhile switches drop-downs.
class duMenuBar : public duPlugin {
public:
    virtual LPCWSTR GetItemStyle() = 0;
    virtual void SetItemStyle(LPCWSTR name) = 0;
    virtual int GetItemFixWidth() = 0;
    virtual void SetItemFixWidth(int value) = 0;
    virtual HMENU GetMenu() = 0;
    // The bar owns the menu from now on (the previous one is destroyed) and makes its entries anew.
    virtual void SetMenu(HMENU menu) = 0;
    virtual int GetItemCount() = 0;
    // Reads the entries again from the menu it holds.
    virtual void RebuildItems() = 0;

protected:
    ~duMenuBar() = default;
};
