// The drop-down combo box: an edit whose items show in a popup window that holds a list box of the
// skin.
//
// The class declares its own virtual operations right after the edit's, in the order hosts call them
// through the vtable (include/tesselui/ListControls.h).
#pragma once

#include <vector>

#include "controls/duEdit.h"
#include "controls/duListBox.h"

// The combo box (element "combobox"): an edit with items that a press outside its text area (or
// anywhere on a read-only combo) shows in a drop-down window of class kDropDownClass. See
// ListControls.h for what a host sees.
class duComboBox : public duEdit {
    DU_DECLARE_CLASS(duComboBox)

public:
    using BaseClass = duEdit;

    static constexpr const wchar_t* kDropDownClass = L"DUCOMBOXLISTBOXWND";
    // The control id of the drop-down window (a child of the desktop).
    static constexpr UINT kDropDownId = 1001;
    // An item's icon placement that leaves the drop-down list's own default in force.
    static constexpr int kDefaultIconPlace = static_cast<int>(0xEFFFFFFF);
    // The unroll: at most kUnrollSteps steps of a fifth of the height (and a pixel), one every
    // kUnrollMs; after kUnrollLimitMs the rest shows at once. A drop-down at most kUnrollMinHeight
    // high shows at once.
    static constexpr int kUnrollSteps = 6;
    static constexpr UINT kUnrollMs = 40;
    static constexpr ULONGLONG kUnrollLimitMs = 200;
    static constexpr int kUnrollMinHeight = 6;

    // One item of a combo box.
    struct Item : lists::ListItem {
        INT_PTR data = 0;
        Item() { iconX = iconY = iconWidth = iconHeight = kDefaultIconPlace; }
    };

    duComboBox() = default;

    // A press in the text area of an editable combo is the edit's; elsewhere the drop-down opens and
    // runs its loop until it closes.
    void OnMouseLDown(POINT pt) override;
    void OnMouseDbClick(POINT pt) override;
    // A read-only combo shows no caret.
    int OnSetFocus(duPlugin* previous) override;
    // Up and Down step the selection; other keys are the edit's.
    void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
    BOOL OnSetCursor() override;
    void OnCreate() override;
    void OnInit() override;

    virtual BOOL IsClosing() { return closing_ ? TRUE : FALSE; }
    virtual void SetClosing(BOOL closing) { closing_ = closing != FALSE; }
    virtual int GetCount() { return static_cast<int>(items_.size()); }
    virtual BOOL InsertItem(int index, LPCWSTR text, LPCWSTR icon);
    virtual BOOL DeleteItem(int index);
    virtual void ResetContent();
    virtual LPCWSTR GetItemText(int index);
    virtual BOOL SetItemText(int index, LPCWSTR text);
    virtual LPCWSTR GetItemIcon(int index);
    virtual BOOL SetItemIcon(int index, LPCWSTR icon);
    virtual int GetItemIconX(int index);
    virtual BOOL SetItemIconX(int index, int value);
    virtual int GetItemIconY(int index);
    virtual BOOL SetItemIconY(int index, int value);
    virtual int GetItemIconWidth(int index);
    virtual BOOL SetItemIconWidth(int index, int value);
    virtual int GetItemIconHeight(int index);
    virtual BOOL SetItemIconHeight(int index, int value);
    virtual int GetCurSel() { return curSel_; }
    virtual void SetCurSel(int index);
    virtual INT_PTR GetItemData(int index);
    virtual BOOL SetItemData(int index, INT_PTR data);
    virtual int AddString(LPCWSTR text, LPCWSTR icon);
    virtual int FindString(LPCWSTR text);
    virtual int SelectString(LPCWSTR text);
    virtual BOOL IsItemDisabled(int index);
    virtual BOOL SetItemDisabled(int index, BOOL disabled);

    // --- added after the operations above ---
    virtual LPCWSTR GetWindowName() { return windowName_; }
    virtual void SetWindowName(LPCWSTR name) { controls::CopyText(windowName_, kTextFieldChars, name); }
    virtual LPCWSTR GetListBoxName() { return listBoxName_; }
    virtual void SetListBoxName(LPCWSTR name) { controls::CopyText(listBoxName_, kTextFieldChars, name); }
    virtual int GetWindowHeight() { return windowHeight_; }
    virtual void SetWindowHeight(int height) { windowHeight_ = height; }
    virtual HWND GetDropDownWindow() { return dropDown_; }

    // --- library-internal operations ---

    const Item* ItemAt(int index) const { return IsItem(index) ? &items_[static_cast<size_t>(index)] : nullptr; }
    // The drop-down picked `index`: the text and the selection follow, the drop-down closes and the
    // host hears DUM_COMBOSELCHANGE. False when the combo is gone afterwards.
    [[nodiscard]] bool Pick(int index);
    // The height the drop-down opens with (see the skin reference).
    int DropDownHeight();
    // The list box of the open drop-down, or null.
    duListBox* DropDownList();

    static AttributeList Attributes();

protected:
    ~duComboBox() = default;

private:
    bool IsItem(int index) const { return index >= 0 && index < static_cast<int>(items_.size()); }
    Item* MutableItem(int index) { return IsItem(index) ? &items_[static_cast<size_t>(index)] : nullptr; }
    // The items changed under an open drop-down, whose copy no longer matches: it closes.
    void ItemsChanged();
    // Makes and shows the drop-down and runs its loop; false when the combo is gone afterwards.
    [[nodiscard]] bool RunDropDown();
    // Shows text and selection of item `index` (-1: none); false when the combo is gone afterwards.
    [[nodiscard]] bool ShowItem(int index);

    // The attributes after the edit's, in the table's order.
    wchar_t windowName_[kTextFieldChars] = {};
    INT32 windowHeight_ = 0;
    wchar_t listBoxName_[kTextFieldChars] = {};

    std::vector<Item> items_;
    int curSel_ = -1;
    HWND dropDown_ = nullptr;
    bool closing_ = false;
};
