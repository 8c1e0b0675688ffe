// TesselUI: the text list, the list of child controls and the drop-down combo box, as a host sees
// them.
//
// As for the buttons (ButtonControls.h): cast a duPlugin* of the class that GetClassName names and
// call the class's own operations, which follow the base class's in the vtable in the order below.
// Indexes count from 0; an operation given an index that names no item changes nothing and answers
// 0 (or -1, or the default it names). Item setters do not redraw: call Plugin_Redraw to show them.
#pragma once

#include <tesselui/EditControls.h>
#include <tesselui/ScrollControls.h>
#include <tesselui/TesselUI.h>

// "duListBox" (element "listbox"): items of one height, each a text with an optional icon, painted
// with `itemstyle`; the vertical scroll bar named by `vertscrollbar` scrolls them. A click on an item
// other than the selected one selects it and sends DUM_LBSELCHANGED (previous index or -1, new
// index); a hover pause sends DUM_LBHOVER, a right press DUM_LBRBUTTONDOWN and a double click
// DUM_LBLBUTTONDBCLICK (each with the hot index). Up and Down move the selection without a
// notification.
class duListBox : public duPlugin {
public:
    // Shows or hides the scroll bar for the items' total height and takes the offset from it.
    virtual void UpdateScrollBar() = 0;
    // The selected item (in a combo box's drop-down: the item under the pointer); -1 for none.
    virtual int GetCurSel() = 0;
    // Selects the item; an index outside the items is ignored. No redraw, no notification.
    virtual void SetCurSel(int index) = 0;
    virtual int GetCount() = 0;
    // Inserts before `index` (-1 appends); 0 when `index` lies past the last item. The new item's
    // icon placement is the list's `itemiconx`, `itemicony`, `itemiconwidth`, `itemiconheight`.
    virtual BOOL InsertItem(int index, LPCWSTR text, LPCWSTR icon) = 0;
    virtual BOOL DeleteItem(int index) = 0;
    virtual void DeleteAll() = 0;
    // The item's text (null for a bad index); null sets an empty text.
    virtual LPCWSTR GetItemText(int index) = 0;
    virtual BOOL SetItemText(int index, LPCWSTR text) = 0;
    // The name of the item's icon picture.
    virtual LPCWSTR GetItemIcon(int index) = 0;
    virtual BOOL SetItemIcon(int index, LPCWSTR icon) = 0;
    // The icon's place inside the item; for a bad index the getters give the list's attribute.
    virtual int GetItemIconX(int index) = 0;
    virtual BOOL SetItemIconX(int index, int value) = 0;
    virtual int GetItemIconY(int index) = 0;
    virtual BOOL SetItemIconY(int index, int value) = 0;
    virtual int GetItemIconWidth(int index) = 0;
    virtual BOOL SetItemIconWidth(int index, int value) = 0;
    virtual int GetItemIconHeight(int index) = 0;
    virtual BOOL SetItemIconHeight(int index, int value) = 0;
    // A disabled item can be neither hovered nor selected.
    virtual BOOL IsItemDisabled(int index) = 0;
    virtual BOOL SetItemDisabled(int index, BOOL disabled) = 0;
    // The scroll bar named by `vertscrollbar` (null when it names none).
    virtual duScroll* GetScrollBar() = 0;
    // At most 127 characters; null clears.
    virtual void SetScrollBarName(LPCWSTR name) = 0;

    // --- added after the operations above ---
    virtual int GetItemHeight() = 0;
    // Values below 0 are taken as 0; the scroll bar follows.
    virtual void SetItemHeight(int height) = 0;
    virtual LPCWSTR GetItemStyle() = 0;
    virtual void SetItemStyle(LPCWSTR name) = 0;
    // The item under the pointer, -1 for none.
    virtual int GetHotItem() = 0;
    // The first item in view (-1 without items).
    virtual int GetTopIndex() = 0;
    // Scrolls (bar included) as little as needed for the item to be in view, and redraws; 0 for a bad
    // index.
    virtual BOOL EnsureVisible(int index) = 0;

protected:
    ~duListBox() = default;
};

// "duListBoxEx" (element "listboxex"): its child controls (except scroll bars) stacked from the top
// as items, each painted over `itemstyle` (`normal`; the hot child `over`, or `press` while a child is
// pressed; the selected child `focus`). A press and release on a child selects it and sends
// DUM_LBEXSELCHANGED (previous child, new child: the plugins); a double click sends DUM_LBEXDBCLICK,
// a hover pause DUM_LBEXHOVER (the hot child) and a right click inside DUM_LBEXCONTENTMENU (the hot
// child or null). The children are the host's: it shows, hides, clones and deletes them.
class duListBoxEx : public duPlugin {
public:
    virtual LPCWSTR GetItemStyle() = 0;
    virtual void SetItemStyle(LPCWSTR name) = 0;
    virtual duScroll* GetScrollBar() = 0;
    // The hot, selected and pressed children: plain fields, no redraw.
    virtual duPlugin* GetHotItem() = 0;
    virtual duPlugin* GetSelItem() = 0;
    virtual duPlugin* GetPressedItem() = 0;
    virtual void SetHotItem(duPlugin* item) = 0;
    virtual void SetSelItem(duPlugin* item) = 0;
    virtual void SetPressedItem(duPlugin* item) = 0;
    // Stacks the visible children again and gives the scroll bar its range.
    virtual void RelayoutItems() = 0;
    virtual void SetScrollBarName(LPCWSTR name) = 0;

    // --- added after the operations above ---
    // Scrolls (bar included) as little as needed for the child to be in view, and redraws; 0 for a
    // control that is not one of its visible items.
    virtual BOOL EnsureVisible(duPlugin* item) = 0;

protected:
    ~duListBoxEx() = default;
};

// "duComboBox" (element "combobox"): an edit with items. A press outside the text area (anywhere on
// a read-only combo) opens the drop-down: a top-most window of class "DUCOMBOXLISTBOXWND" holding the
// skin window named by `window`, whose list box named by `listbox` shows the items. Picking an item
// there sets the text and the current selection, closes the drop-down and sends
// DUM_COMBOSELCHANGE (new index, 0). A click elsewhere, or another window becoming active, closes it
// without a change. Up and Down step the selection without a notification.
class duComboBox : public duEdit {
public:
    // While the drop-down is open: set to close it.
    virtual BOOL IsClosing() = 0;
    virtual void SetClosing(BOOL closing) = 0;
    virtual int GetCount() = 0;
    virtual BOOL InsertItem(int index, LPCWSTR text, LPCWSTR icon) = 0;
    // Deleting the current item makes the selection -1; deleting one before it moves the selection
    // with its item.
    virtual BOOL DeleteItem(int index) = 0;
    // No items, an empty text, selection -1.
    virtual void ResetContent() = 0;
    virtual LPCWSTR GetItemText(int index) = 0;
    virtual BOOL SetItemText(int index, LPCWSTR text) = 0;
    virtual LPCWSTR GetItemIcon(int index) = 0;
    virtual BOOL SetItemIcon(int index, LPCWSTR icon) = 0;
    // The icon's place in the drop-down's list; 0xEFFFFFFF (also for a bad index) means the list's own.
    virtual int GetItemIconX(int index) = 0;
    virtual BOOL SetItemIconX(int index, int value) = 0;
    virtual int GetItemIconY(int index) = 0;
    virtual BOOL SetItemIconY(int index, int value) = 0;
    virtual int GetItemIconWidth(int index) = 0;
    virtual BOOL SetItemIconWidth(int index, int value) = 0;
    virtual int GetItemIconHeight(int index) = 0;
    virtual BOOL SetItemIconHeight(int index, int value) = 0;
    // -1 for none.
    virtual int GetCurSel() = 0;
    // -1 clears the text, another item shows its text; an index below -1, past the last item or equal
    // to the current one changes nothing. No notification.
    virtual void SetCurSel(int index) = 0;
    // A value of the host's own per item (pointer-sized; 0 for a bad index).
    virtual INT_PTR GetItemData(int index) = 0;
    virtual BOOL SetItemData(int index, INT_PTR data) = 0;
    // Appends; the new count, or -1.
    virtual int AddString(LPCWSTR text, LPCWSTR icon) = 0;
    // The first item whose text equals `text` exactly, or -1.
    virtual int FindString(LPCWSTR text) = 0;
    // FindString, then SetCurSel; the index or -1.
    virtual int SelectString(LPCWSTR text) = 0;
    virtual BOOL IsItemDisabled(int index) = 0;
    virtual BOOL SetItemDisabled(int index, BOOL disabled) = 0;

    // --- added after the operations above ---
    // The skin window shown in the drop-down, its list box and the drop-down's greatest height.
    virtual LPCWSTR GetWindowName() = 0;
    virtual void SetWindowName(LPCWSTR name) = 0;
    virtual LPCWSTR GetListBoxName() = 0;
    virtual void SetListBoxName(LPCWSTR name) = 0;
    virtual int GetWindowHeight() = 0;
    virtual void SetWindowHeight(int height) = 0;
    // The drop-down window while it is open, null otherwise.
    virtual HWND GetDropDownWindow() = 0;

protected:
    ~duComboBox() = default;
};
