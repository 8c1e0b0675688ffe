// The list of child rows (element "listboxex"): its child controls, stacked from the top, are its
// items; a vertical scroll bar named by `vertscrollbar` moves them.
//
// The rows are the children whose element type is not `scrollbar`, in sibling order. Their heights
// and tops live in a row geometry (rows::RowGeometry), so that the row under the pointer is a binary
// search and the rows in view are a range: a wheel step lays out only the rows that show before or
// after it, a hover that moves from one row to the next repaints those two rows, and painting walks
// only the rows that meet the clip. A hidden child is a row of no height.
//
// Input comes through the window's message hook while the list is visible (the children themselves
// get the mouse as usual). The hot, pressed and selected children are plain references that a
// child's deletion drops; every use after a notification asks again, since the host may delete the
// child or the list in its handler.
#pragma once

#include <unordered_map>
#include <vector>

#include "controls/ControlSupport.h"
#include "controls/RowModel.h"
#include "controls/ScrollSupport.h"
#include "core/AttributeTable.h"
#include "core/LibraryServices.h"

class duScroll;

class duListBoxEx : public duPluginBase {
    DU_DECLARE_CLASS(duListBoxEx)

public:
    using BaseClass = duPluginBase;

    duListBoxEx() = default;

    // Its own rectangle, its scroll bars, then the rows (RelayoutItems).
    void Resize(const RECT* parentRect) override;
    // A row shown, hidden or resized: the rows after it move and the bar follows.
    void OnChildShow(duPlugin* child, BOOL visible) override;
    void OnChildResize(duPlugin* child) override;
    // Code 0 goes to the top, codes 1 to 7 to the position (within the range); the rows that show
    // are laid out, then the list redraws. Other codes move nothing.
    void OnVScroll(int code, int position) override;
    // The mouse of the whole window, while the list is visible.
    LRESULT OnHookMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
    // Drops the hot, pressed or selected reference to the child; the rows close up at the next
    // message of the window.
    void OnChildDelete(duPlugin* plugin) override;
    void OnCreate() override;
    // Scroll position 0, the rows laid out, and the list becomes a message hook.
    void OnInit() override;
    // Its style; `itemstyle` over each row that meets the clip (`normal`), over the hot row (`over`, or
    // `press` while a row is pressed) and over the selected row (`focus`). The rows paint themselves
    // on top.
    void DrawObject(HDC hdc) override;

    virtual LPCWSTR GetItemStyle() { return itemStyle_; }
    virtual void SetItemStyle(LPCWSTR name) { controls::CopyText(itemStyle_, kTextFieldChars, name); }
    // The scroll bar named by `vertscrollbar` when it is one of the list's own children; null when
    // the name is empty, names nothing, names another kind of control or a bar elsewhere.
    virtual duScroll* GetScrollBar();
    virtual duPlugin* GetHotItem() { return hot_; }
    virtual duPlugin* GetSelItem() { return selected_; }
    virtual duPlugin* GetPressedItem() { return pressed_; }
    // Null or one of the list's rows; anything else is ignored. No redraw.
    virtual void SetHotItem(duPlugin* item);
    virtual void SetSelItem(duPlugin* item);
    virtual void SetPressedItem(duPlugin* item);
    // Takes the rows from the children again, stacks the visible ones, gives the scroll bar its
    // range and lays out the rows that show.
    virtual void RelayoutItems();
    // At most 127 characters, null clears; RelayoutItems shows or hides the new bar.
    virtual void SetScrollBarName(LPCWSTR name) { controls::CopyText(bars_.vert, kTextFieldChars, name); }
    // Scrolls (bar included) as little as needed for the row to be in view, its top winning when it
    // is taller than the list, and redraws when it moved. FALSE when `item` is not one of the visible
    // rows.
    virtual BOOL EnsureVisible(duPlugin* item);

    // --- the run-time state, for tests ---
    int Offset() const { return offset_; }
    bool IsBarShown() const { return barShown_; }
    bool IsActive() const { return active_; }
    // The width of the rows: the list's width, less the bar's while it shows.
    int RowWidth() const { return rowWidth_; }
    int RowCount() const { return geometry_.Count(); }

    static AttributeList Attributes();

protected:
    ~duListBoxEx() = default;

private:
    // A live child of this list that is one of its rows (not a scroll bar); shown: and visible.
    bool IsRow(duPlugin* child) const;
    bool IsShownRow(duPlugin* child) const;
    // The row of a child, -1 for none.
    int RowOf(duPlugin* child) const;
    int ViewHeight();
    // The largest offset the rows allow (0 without a shown bar).
    int MaxOffset();
    // The rows from the children: items_, rowOf_ and the geometry.
    void TakeRows();
    // Shows or hides the bar for the rows' total height and takes the offset from it.
    void UpdateBar();
    // Places one row: in full (its attributes, then Resize of it and everything inside it) when it
    // shows, or only its own rectangle when it does not (its children, out of sight behind it, wait
    // until it comes into view).
    void PlaceRow(int row, bool shows);
    // Every row placed (after the rows were taken again or the list moved).
    void PlaceAllRows();
    // Only the rows that showed at the last placement or show now, and `extra` (-1 for none).
    void PlaceShownRows(int extra = -1);
    // The rows that meet the view at the current offset.
    rows::RowSpan ShownRows();
    // One row's height followed its child (shown, hidden, resized).
    void RowChanged(duPlugin* child);
    // Moves to `offset` (within the range), the bar included: the rows that show are laid out, the hot
    // row follows the pointer, the list redraws. False when nothing moved or the list went away.
    bool ScrollToOffset(int offset);
    // The row child under a window point, null for none.
    duPlugin* ChildAt(POINT pt);
    bool Inside(POINT pt);
    // The pointer is at `pt`: the hot child follows (a change drops the pressed one) and the rows
    // that changed are repainted.
    void Track(POINT pt);
    // Repaints the row of a child (nothing for a child that is not a shown row).
    void RedrawRow(duPlugin* child);
    // The release of the left button and the notifications: each answers whether the list is still
    // alive afterwards.
    bool Release(POINT pt);
    bool NotifyAbout(UINT code, duPlugin* child);
    // Hot and pressed go (the pointer left, the list was hidden); their rows are repainted.
    void ForgetPointer();

    // Whether the list was deleted by a call that may run the host's code: a list not yet in the
    // registry (it is being read from the skin) has nothing that could delete it.
    bool Gone(bool registered) const { return registered && !IsValidPlugin(this); }

    // The attributes, in the table's order.
    wchar_t itemStyle_[kTextFieldChars] = {};
    controls::ScrollBarAttributes bars_;  // only the vertical bar is read

    // The rows: items_[i] is the child of row i (null once it was deleted), rowOf_ the way back.
    std::vector<duPlugin*> items_;
    std::unordered_map<duPlugin*, int> rowOf_;
    rows::RowGeometry geometry_;
    rows::RowSpan placed_;  // the rows placed in full at the last placement

    int offset_ = 0;
    int rowWidth_ = 0;
    bool barShown_ = false;
    duPlugin* hot_ = nullptr;
    duPlugin* pressed_ = nullptr;
    duPlugin* selected_ = nullptr;
    duPlugin* releasing_ = nullptr;  // the child being selected while the host hears of it
    bool rightDown_ = false;
    bool active_ = false;
    POINT pointer_{};  // the last mouse position the hook saw, window coordinates
    bool pointerKnown_ = false;
    bool layingOut_ = false;  // the list is placing its rows: their resizes are its own
    bool rowsStale_ = false;  // a row's child was deleted: the rows are taken again at the next message
};
