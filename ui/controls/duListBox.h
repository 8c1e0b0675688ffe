// The list of text items (element "listbox"), also the list inside a combo box's drop-down.
//
// The class declares its own virtual operations right after the overrides, in the order hosts call
// them through the vtable (include/tesselui/ListControls.h). The rows' heights, tops, hot and
// selected items are a rows::RowModel; hovering repaints only the rows it changed, painting draws
// only the rows that meet the clip, so neither slows down with the number of items.
#pragma once

#include <string>
#include <vector>

#include "controls/ControlSupport.h"
#include "controls/RowModel.h"
#include "controls/ScrollSupport.h"
#include "core/AttributeTable.h"

class duScroll;

namespace lists {

// The longest item text kept (longer texts are cut): an item is one line of a list, and a text of
// millions of characters would only cost time in every measure and paint.
constexpr size_t kMaxItemTextChars = 4096;

// One item of a list box.
struct ListItem {
    INT32 iconX = 0;
    INT32 iconY = 0;
    INT32 iconWidth = 0;
    INT32 iconHeight = 0;
    std::wstring icon;
    std::wstring text;
    INT32 disabled = 0;
};

// A text as an item keeps it: null is empty, the length is limited.
std::wstring ItemText(LPCWSTR text);

}  // namespace lists

// The list box (element "listbox"): items of one height painted with `itemstyle`, scrolled by the
// bar named by `vertscrollbar`. See ListControls.h for what a host sees.
class duListBox : public duPluginBase {
    DU_DECLARE_CLASS(duListBox)

public:
    using BaseClass = duPluginBase;

    // The hover highlight fades in by kFadeStep every kFadeMs when `fade` is set.
    static constexpr UINT kFadeMs = 30;
    static constexpr int kFadeStep = 10;

    duListBox() = default;

    // The base layout, then the bar follows the new height.
    void Resize(const RECT* parentRect) override;
    void OnMouseLeave(POINT pt) override;
    // Selects the hot item when it is not the selected one and sends DUM_LBSELCHANGED.
    void OnMouseLDown(POINT pt) override;
    void OnMouseRDown(POINT pt) override;
    void OnMouseHover(POINT pt) override;
    // The item under the pointer becomes hot; only the rows that change are repainted.
    void OnMouseMove(POINT pt) override;
    void OnMouseDbClick(POINT pt) override;
    // Handed to the scroll bar while it is shown.
    void OnMouseWheel(UINT keys, int delta, POINT pt) override;
    // Up and Down move the current item.
    void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
    // The fade's step.
    void OnTimer(UINT timerId) override;
    // The bar moved the items: the item now under the pointer is hot.
    void OnVScroll(int code, int position) override;
    void OnCreate() override;
    void OnInit() override;
    void DrawObject(HDC hdc) override;

    virtual void UpdateScrollBar();
    virtual int GetCurSel();
    virtual void SetCurSel(int index);
    virtual int GetCount() { return rows_.Count(); }
    virtual BOOL InsertItem(int index, LPCWSTR text, LPCWSTR icon);
    virtual BOOL DeleteItem(int index);
    virtual void DeleteAll();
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
    virtual BOOL IsItemDisabled(int index);
    virtual BOOL SetItemDisabled(int index, BOOL disabled);
    virtual duScroll* GetScrollBar();
    virtual void SetScrollBarName(LPCWSTR name);

    // --- added after the operations above ---
    virtual int GetItemHeight() { return rows_.geometry.UniformHeight(); }
    virtual void SetItemHeight(int height);
    virtual LPCWSTR GetItemStyle() { return itemStyle_; }
    virtual void SetItemStyle(LPCWSTR name) { controls::CopyText(itemStyle_, kTextFieldChars, name); }
    virtual int GetHotItem() { return rows_.selection.Hot(); }
    virtual int GetTopIndex();
    virtual BOOL EnsureVisible(int index);

    // --- library-internal operations ---

    // The combo box's drop-down: the hot item is the current one (GetCurSel, SetCurSel, the keys).
    void SetHotTracking(bool on) { hotTracking_ = on; }
    bool IsHotTracking() const { return hotTracking_; }

    // The run-time state, for the drop-down and for tests.
    int Offset() const { return offset_; }
    bool IsBarShown() const { return barShown_; }
    bool IsFading() const { return fading_; }
    int FadeAlpha() const { return fadeAlpha_; }
    UINT TimerId() const { return timerId_; }
    int Selected() const { return rows_.selection.First(); }
    // The items' rectangle in control coordinates (the control less a shown bar).
    RECT ItemArea();
    // Counts of what DrawObject painted: rows painted in all, and the rows of the last paint.
    int RowsPainted() const { return rowsPainted_; }
    rows::RowSpan LastPaintedRows() const { return lastPainted_; }
    void ResetPaintCounts() {
        rowsPainted_ = 0;
        lastPainted_ = rows::RowSpan{};
    }

    static AttributeList Attributes();

protected:
    ~duListBox() = default;

private:
    bool IsItem(int index) const { return rows_.IsRow(index); }
    // The item at a window point, -1 for none (outside the items' span or on the bar).
    int ItemAt(POINT client);
    RECT ItemRect(int index);
    // Repaints one item's row (nothing for -1).
    void RedrawItem(int index);
    // The pointer (or the keyboard in the drop-down) made `index` hot: the hover highlight starts.
    void MakeHot(int index);
    // Starts the hover highlight of the hot item: the fade from 0, or at once at full strength.
    void StartHighlight();
    void StopFade();
    // Moves the current item by `step` for Up and Down, skipping disabled items.
    void Step(int step);
    // Sets the offset as the bar says; true when it changed.
    bool TakeOffset(int offset);
    // The items moved under a pointer that did not: the item now under it becomes hot (without a
    // redraw of its own; the scroll redraws the list).
    void FollowPointer();

    // The attributes, in the table's order.
    controls::ScrollBarAttributes bars_;
    INT32 itemHeight_ = 0;
    wchar_t itemStyle_[kTextFieldChars] = {};
    INT32 itemIconX_ = 0;
    INT32 itemIconY_ = 0;
    INT32 itemIconWidth_ = 0;
    INT32 itemIconHeight_ = 0;
    INT32 fade_ = 0;

    std::vector<lists::ListItem> items_;
    rows::RowModel rows_;
    int offset_ = 0;
    bool barShown_ = false;
    bool hotTracking_ = false;
    bool fading_ = false;
    int fadeAlpha_ = 255;
    UINT timerId_ = 0;
    bool timerRunning_ = false;
    int rowsPainted_ = 0;
    rows::RowSpan lastPainted_;
};
