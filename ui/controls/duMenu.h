// Popup menus and the menu bar: the menu (a column of items inside a popup window of its own), the
// menu item (optionally opening a sub-menu beside it) and the bar whose entries come from a native
// menu handle and open the native drop-down menus.
//
// Each class declares its own virtual operations in the order hosts call them through the vtable
// (right after duPlugin's). The popup windows, their loop and placement live in MenuPopup.
#pragma once

#include <string>
#include <vector>

#include "controls/ControlSupport.h"
#include "controls/PointerTracking.h"
#include "core/AttributeTable.h"

class duMenuItem;

// A popup menu (element "menu"): stacks its visible children from its top edge down at OnInit. It
// lives in a popup window made by Plugin_TrackPopupMenu (or by the item that opens it as a sub-menu)
// and draws nothing itself.
class duMenu : public duPluginBase {
    DU_DECLARE_CLASS(duMenu)

public:
    using BaseClass = duPluginBase;

    duMenu() = default;

    void OnCreate() override;
    void OnInit() override;
    void DrawObject(HDC) override {}

    // Each visible child goes right below the previous visible one (vertical anchor 0).
    virtual void LayoutItems();
    virtual HWND GetPopupWindow() { return popupWindow_; }
    virtual void SetPopupWindow(HWND hwnd) { popupWindow_ = hwnd; }
    virtual duMenu* GetParentMenu() { return parentMenu_; }
    virtual void SetParentMenu(duMenu* menu) { parentMenu_ = menu; }
    virtual HWND GetOwner() { return owner_; }
    virtual void SetOwner(HWND hwnd) { owner_ = hwnd; }
    // The first visible item whose rectangle contains the point (client coordinates of the popup).
    virtual duMenuItem* ItemFromPoint(POINT pt);
    // The open sub-menu of the first visible item that has one, or null.
    virtual duMenu* GetOpenChildMenu();
    // The first visible item in the `over` state, or null.
    virtual duMenuItem* GetHotItem();

    static AttributeList Attributes();

    // The menu items among the children, in child order (visible or not).
    std::vector<duMenuItem*> Items();

protected:
    ~duMenu() = default;

private:
    HWND popupWindow_ = nullptr;
    HWND owner_ = nullptr;
    duMenu* parentMenu_ = nullptr;
};

// An item of a popup menu (element "menuitem"). A click (press and release on the item) tells the
// menu's owner (DUM_MENUCLICK) and closes every level of the menu; an item whose `childmenu` names a
// menu opens that menu beside itself while it is hot instead. Disabled items are not clickable.
class duMenuItem : public duPluginBase {
    DU_DECLARE_CLASS(duMenuItem)

public:
    using BaseClass = duPluginBase;

    duMenuItem() = default;

    // An item with a sub-menu cannot be disabled.
    void SetDisable(BOOL disable) override;
    void OnMouseLDown(POINT pt) override;
    void OnMouseLUp(POINT pt) override;
    void OnCreate() override;
    void OnInit() override {}
    void DrawObject(HDC hdc) override;

    virtual LPCWSTR GetChildMenuName() { return childMenuName_; }
    virtual void SetChildMenuName(LPCWSTR name) { controls::CopyText(childMenuName_, kTextFieldChars, name); }
    virtual LPCWSTR GetIcon() { return icon_; }
    virtual void SetIcon(LPCWSTR name) { controls::CopyText(icon_, kTextFieldChars, name); }
    virtual int GetIconX() { return iconX_; }
    virtual void SetIconX(int value) { iconX_ = value; }
    virtual int GetIconY() { return iconY_; }
    virtual void SetIconY(int value) { iconY_ = value; }
    virtual int GetIconWidth() { return iconWidth_; }
    virtual void SetIconWidth(int value) { iconWidth_ = value; }
    virtual int GetIconHeight() { return iconHeight_; }
    virtual void SetIconHeight(int value) { iconHeight_ = value; }
    virtual BOOL HasChildMenu() { return childMenuName_[0] ? TRUE : FALSE; }
    // The open sub-menu, null while none is open.
    virtual duMenu* GetChildMenu() { return childMenu_; }
    virtual void SetChildMenu(duMenu* menu) { childMenu_ = menu; }
    virtual LPCWSTR GetWindowName() { return windowName_; }
    virtual void SetWindowName(LPCWSTR name) { controls::CopyText(windowName_, kTextFieldChars, name); }

    static AttributeList Attributes();

    bool IsPressed() const { return pressed_; }
    void SetPressed(bool pressed) { pressed_ = pressed; }
    // The sub-menu is open (a live menu is recorded).
    bool HasOpenChildMenu();
    // The menu this item belongs to (its parent when that is a menu), or null.
    duMenu* OwnerMenu();
    // The click: DUM_MENUCLICK to the owner, then every level closes. Nothing for a disabled item or
    // one whose sub-menu is open.
    void Choose();

protected:
    ~duMenuItem() = default;

private:
    wchar_t icon_[kTextFieldChars] = {};
    INT32 iconX_ = 0;
    INT32 iconY_ = 0;
    INT32 iconWidth_ = 0;
    INT32 iconHeight_ = 0;
    wchar_t childMenuName_[kTextFieldChars] = {};
    wchar_t arrow_[kTextFieldChars] = {};
    INT32 arrowRight_ = 0;
    wchar_t windowName_[kTextFieldChars] = {};

    duMenu* childMenu_ = nullptr;
    bool pressed_ = false;
};

// The menu bar (element "menubar"): one entry per item of a native menu, side by side from the left
// edge; a press on an entry opens the native drop-down menu under it, whose commands go to the host
// window. Moving the pointer to another entry while a drop-down is open switches drop-downs.
class duMenuBar : public duPluginBase {
    DU_DECLARE_CLASS(duMenuBar)

public:
    using BaseClass = duPluginBase;

    // One entry: its position in the native menu and its text.
    struct Entry {
        INT32 position = 0;
        std::wstring text;
    };

    duMenuBar() = default;

    void OnMouseLeave(POINT pt) override;
    void OnMouseLDown(POINT pt) override;
    void OnMouseMove(POINT pt) override;
    LRESULT OnHookMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnCreate() override;
    void OnInit() override;
    void DrawObject(HDC hdc) override;

    virtual LPCWSTR GetItemStyle() { return itemStyle_; }
    virtual void SetItemStyle(LPCWSTR name) { controls::CopyText(itemStyle_, kTextFieldChars, name); }
    virtual int GetItemFixWidth() { return itemFixWidth_; }
    virtual void SetItemFixWidth(int value) { itemFixWidth_ = value; }
    virtual HMENU GetMenu() { return menu_; }
    // Takes ownership of `menu` (the previous one is destroyed) and rebuilds the entries.
    virtual void SetMenu(HMENU menu);
    virtual int GetItemCount() { return static_cast<int>(entries_.size()); }
    virtual void RebuildItems();

    static AttributeList Attributes();

    // The entry rectangles in local coordinates, in entry order.
    std::vector<RECT> EntryRects();
    // The entry under a local point, -1 for none.
    int EntryAt(POINT local);
    int HotEntry() const { return parts_.Hot(); }
    // The draw state of an entry: over while hot, press while its drop-down is open.
    UINT EntryState(int index) const { return parts_.StateOf(index); }
    const std::vector<Entry>& Entries() const { return entries_; }
    bool IsTracking() const { return tracking_; }

protected:
    ~duMenuBar();

private:
    POINT LocalPoint(POINT pt);

    wchar_t itemStyle_[kTextFieldChars] = {};
    INT32 itemFixWidth_ = 0;

    HMENU menu_ = nullptr;
    std::vector<Entry> entries_;
    // The hot entry and the one whose drop-down is open, by index (-1, kNoPart, for none).
    controls::PartTracker parts_;
    bool tracking_ = false;
    bool switching_ = false;
    bool hooked_ = false;
};
