// The editing model the text boxes share: the text buffer, the selection and the caret, the one-step
// undo record, the clipboard, the keyboard (character and key messages), horizontal scrolling, the
// measuring of the text with the control's font and the drawing of the text in runs.
//
// The model knows nothing of plugins or windows: it reaches the control that owns it through
// EditHost (repaint, caret, notification, clipboard owner), so that it can be driven alone in tests.
// EditModel is the single-line edit; the multi-line edit's model (MultiLineModel) derives from it and
// replaces the layout, the keys and the drawing, keeping the buffer, the replacement, the clipboard
// and the caret.
//
// A surrogate pair and a line break (CR LF, CR CR LF) are one unit: the caret never stops inside one,
// deleting takes the whole unit, and the limit never cuts one in half.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "core/DrawingHandles.h"

namespace editing {

// What the model asks of the control that owns it. Coordinates are the control's own (0, 0 is its
// top-left corner).
class EditHost {
public:
    // Paints the control again now.
    virtual void Repaint() = 0;
    // Tells the host that the text was replaced. False when the control is gone afterwards (the host
    // may delete it while it handles the notification): the model then touches nothing more.
    [[nodiscard]] virtual bool TextChanged() = 0;
    // The window's caret: created while the control has the focus.
    virtual void CreateCaret(int height) = 0;
    virtual void DestroyCaret() = 0;
    virtual void ShowCaret() = 0;
    virtual void HideCaret() = 0;
    virtual void PlaceCaret(int x, int y) = 0;
    // The window that owns what the model puts on the clipboard (may be null).
    virtual HWND ClipboardOwner() = 0;
    // The visible part of the text moved or the text's extent changed (a multi-line edit's scroll
    // bars follow it).
    virtual void ViewChanged() {}

protected:
    ~EditHost() = default;
};

// The attributes of an edit as the skin gives them (bound in this order by the controls).
struct EditAttributes {
    INT32 leftBorder = 0;
    INT32 topBorder = 0;
    INT32 rightBorder = 0;
    INT32 bottomBorder = 0;  // stored; a single line does not use it
    wchar_t font[128] = {};
    COLORREF textColor = RGB(0, 0, 0);
    COLORREF selectColor = GetSysColor(COLOR_HIGHLIGHT);
    INT32 readOnly = 0;
    INT32 password = 0;
    INT32 number = 0;
};

// The undo record: at `position`, `inserted` characters were typed since, and `removed` was taken
// out there. Undo swaps the two.
struct UndoRecord {
    int position = 0;
    int inserted = 0;
    std::wstring removed;

    bool empty() const { return inserted == 0 && removed.empty(); }
};

class EditModel {
public:
    // The default limit of typing and pasting, and the largest limit there is.
    static constexpr int kDefaultLimit = 30000;
    static constexpr int kMaxLimit = 32766;
    static constexpr wchar_t kPasswordChar = L'*';

    EditModel(EditHost& host, const EditAttributes& attributes);
    virtual ~EditModel() = default;
    EditModel(const EditModel&) = delete;
    EditModel& operator=(const EditModel&) = delete;

    // ---- font and geometry

    // Takes the font (not owned; null: the default GUI font) and measures it: line height, average
    // character width, margins. Then the text area is laid out for the control's size.
    void SetFont(HFONT font, SIZE control);
    // Lays the text area out again for the control's size (after a resize or a border change).
    virtual void Layout(SIZE control);
    HFONT Font() const { return font_; }
    RECT TextArea() const { return area_; }
    int LineHeight() const { return lineHeight_; }
    int AverageCharWidth() const { return averageCharWidth_; }
    int LeftMargin() const { return leftMargin_; }
    int RightMargin() const { return rightMargin_; }

    // ---- text and selection

    const std::wstring& Text() const { return text_; }
    int Length() const { return static_cast<int>(text_.size()); }
    // What is shown: the text, or as many password characters in password mode.
    std::wstring DisplayedText() const;
    int Anchor() const { return anchor_; }
    int Caret() const { return caret_; }
    int SelectionStart() const { return anchor_ < caret_ ? anchor_ : caret_; }
    int SelectionEnd() const { return anchor_ < caret_ ? caret_ : anchor_; }
    bool HasSelection() const { return anchor_ != caret_; }
    int FirstVisible() const { return firstVisible_; }
    int TextWidth() const { return extents_.empty() ? 0 : extents_.back(); }
    bool IsModified() const { return modified_; }
    const UndoRecord& Undo() const { return undo_; }

    int Limit() const { return limit_; }
    // 0 or less (and anything above the largest limit) give the largest limit.
    void SetLimit(int limit);

    // Anchor and caret, each limited to the text; start -1 collapses the selection to the caret.
    void SetSel(int start, int end);
    // Moves the caret (keeping the anchor with `extend`), scrolls it into view and repaints.
    void MoveCaret(int index, bool extend);

    // The unit boundaries before and after `index` (see the top of this file).
    int PreviousUnit(int index) const;
    int NextUnit(int index) const;
    // The nearest unit boundary at or before `index` in `text`.
    static int UnitStart(const std::wstring& text, int index);

    // Replaces the selection by `text` (null: nothing). `canUndo` keeps an undo record, `notify`
    // tells the host, `honourLimit` inserts only what fits under the limit. False when the control
    // went away during the notification.
    [[nodiscard]] bool ReplaceSel(LPCWSTR text, bool canUndo, bool notify, bool honourLimit);
    // Replaces the whole text without undo or limit, leaves the caret at 0 and tells the host.
    [[nodiscard]] bool SetText(LPCWSTR text);
    // Swaps the text the undo record holds back in, selects it and tells the host (twice: once for
    // the replacement, once for the undo). Nothing when the record is empty.
    [[nodiscard]] bool UndoLast();

    // ---- clipboard (copy and cut are refused in password mode)

    bool Copy();
    [[nodiscard]] bool Cut();
    [[nodiscard]] bool Paste();
    [[nodiscard]] bool Clear();

    // ---- keyboard

    // A character message (WM_CHAR): typing, Backspace and the control characters of the clipboard
    // and undo. `ctrl` is the state of the Ctrl key. A surrogate half waits for its partner, and the
    // pair is typed as one unit.
    [[nodiscard]] bool OnChar(wchar_t code, bool ctrl);
    // A key press (WM_KEYDOWN): caret movement, selection, Insert and Delete.
    [[nodiscard]] virtual bool OnKeyDown(UINT key, bool shift, bool ctrl, bool alt);
    // The window messages an edit answers while it has the focus (character messages, the Unicode
    // character message, the clipboard messages); `handled` tells whether the message was one of
    // them. The result is the message's answer.
    LRESULT OnFocusedMessage(UINT message, WPARAM wParam, LPARAM lParam, bool* handled, bool* alive);

    // Start of the previous and the next word from `index` (the space is the only separator).
    int PreviousWordStart(int index) const;
    int NextWordStart(int index) const;

    // ---- positions

    // Left edge of the character at `index` (control coordinates), the top of the text area as y.
    POINT PosFromChar(int index) const;
    // The character boundary nearest to x.
    int CharFromPos(int x) const;
    // Scrolls the text so that the caret is inside the text area; repaints when it moved.
    virtual void ScrollIntoView();
    // The displayed text changed its look (password mode on or off): measure it again, keep the caret
    // in view and repaint.
    void DisplayChanged();
    // Back to the first character (no repaint).
    void ScrollHome() { firstVisible_ = 0; }

    // ---- focus and caret

    void GainFocus();
    void LoseFocus();
    bool IsFocused() const { return focused_; }
    // Puts the window's caret where the caret is (while focused).
    void PlaceCaret();
    // Repaints with the caret hidden (a caret drawn over the old frame would be left behind).
    void RepaintHidingCaret();
    // While off, changes do not repaint (a repaint follows when it is turned back on).
    void SetRedraw(bool on) { redraw_ = on; }

    // ---- painting

    // Draws the text over what is already there: clipped to the text area, the selection (while
    // focused) as a run of its own in `selectcolor` with the text in the complementary colour.
    virtual void DrawTextRuns(HDC hdc) const;

protected:
    // A character of the basic plane (what OnChar does once the surrogate pairs are put together).
    [[nodiscard]] virtual bool HandleChar(wchar_t code, bool ctrl);
    // The text from `at` on lost `removed` characters and got `inserted` new ones: measure again.
    virtual void TextReplaced(int at, int removed, int inserted);
    // Where the caret shows, in control coordinates.
    virtual POINT CaretPoint() const { return PosFromChar(caret_); }
    // The font changed: everything is measured again.
    virtual void Remeasure() { Measure(); }
    // The largest limit there is.
    virtual int MaxLimit() const { return kMaxLimit; }
    // Whether the undo commands (Ctrl+Z, Alt+Backspace, WM_UNDO) undo.
    virtual bool HasUndo() const { return true; }
    // Types one unit (a character or a surrogate pair) as the modes allow.
    [[nodiscard]] virtual bool TypeUnit(const wchar_t* unit, int count);

    void Repaint();
    [[nodiscard]] bool Remove(bool canUndo);
    // The selection's anchor and caret, without repaint or scrolling.
    void PutSelection(int anchor, int caret) {
        anchor_ = anchor;
        caret_ = caret;
    }
    HDC MeasureDc() const { return measureDc_.get(); }

    EditHost& host_;
    const EditAttributes& attributes_;
    std::wstring text_;
    int limit_ = kDefaultLimit;
    int anchor_ = 0;
    int caret_ = 0;
    bool focused_ = false;
    int lineHeight_ = 0;
    int averageCharWidth_ = 0;
    RECT area_ = {};

private:
    // The width of the displayed characters from `from` to `to` (negative when `to` < `from`).
    int Width(int from, int to) const;
    // Measures every prefix of the displayed text again.
    void Measure();
    // One run of the displayed text with its left edge at x.
    void DrawRun(HDC hdc, const std::wstring& shown, int from, int to, int x, bool selected) const;

    int firstVisible_ = 0;
    // extents_[i]: pixel width of the first i displayed characters; extents_[0] is 0.
    std::vector<int> extents_{0};
    HFONT font_ = nullptr;
    drawing::MemoryDC measureDc_;
    int leftMargin_ = 0;
    int rightMargin_ = 0;
    bool outlineFont_ = false;
    int quoteStarsWidth_ = 0;  // width of "'**'", for the narrow-control margin rule
    bool modified_ = false;
    bool redraw_ = true;
    UndoRecord undo_;
    // The first half of a surrogate pair that came as a character message of its own.
    wchar_t pendingHigh_ = 0;
};

// Draws `count` characters of `text` with `font` as one run whose top-left corner is at (x, y) and
// whose size is `size`, over what `hdc` already holds. A plain run is transparent: its alpha is the
// letters' coverage, so a text of any colour (white included) keeps its smooth edges and its weight.
// An opaque run fills its block with `background` first. Nothing is drawn when no surface can be
// made for the block.
void DrawTextRun(HDC hdc, HFONT font, const wchar_t* text, int count, int x, int y, SIZE size, COLORREF color,
                 bool opaque, COLORREF background);

}  // namespace editing
