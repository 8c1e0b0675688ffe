// The multi-line edit's model: the shared editing model (buffer, replacement, clipboard, caret) with
// the text broken into display lines, words wrapped to the text area when there is no horizontal
// scrolling, a first visible line and a horizontal pixel offset, and the keys of a multi-line box.
//
// Lines are rebuilt only around a change: from the line before the changed one to the first line
// that starts where an old line started (the lines after it are the old ones, moved), so typing in
// a long text costs what typing in a short one does.
#pragma once

#include <vector>

#include "controls/EditModel.h"

namespace editing {

// How a display line ends.
enum class LineEnd {
    kText,  // the end of the text
    kWrap,  // broken to fit the text area; no characters end it
    kHard,  // CR LF
    kSoft,  // CR CR LF
    kFeed,  // LF alone
};

struct Line {
    int start = 0;  // index of the first character
    int net = 0;    // characters without the line break
    int total = 0;  // characters with the line break
    LineEnd end = LineEnd::kText;
    int width = 0;  // pixels, every tab as wide as four spaces
    // For a wrapped line: the end of the text its break was decided on (the characters measured up
    // to the first one that did not fit, and the spaces after it). A change before it may move the
    // break; a change after it cannot.
    int reach = 0;
};

class MultiLineModel : public EditModel {
public:
    // The most characters the text may hold.
    static constexpr int kTextLimit = 65534;

    MultiLineModel(EditHost& host, const EditAttributes& attributes);

    // The text area is the control less 2 pixels on the left, top and bottom and 15 on the right,
    // fixed when it is first laid out with a size that is not empty.
    void Layout(SIZE control) override;
    // Word wrapping (on while there is no horizontal scrolling) and the directions in which the
    // view follows the caret. Each breaks the lines again.
    void SetScrolling(bool vertical, bool horizontal);
    bool WordWrap() const { return wrap_; }

    const std::vector<Line>& Lines() const { return lines_; }
    int LineCount() const { return static_cast<int>(lines_.size()); }
    // The widest line's width.
    int TextWidth() const { return textWidth_; }
    int FirstVisibleLine() const { return firstLine_; }
    int HorzOffset() const { return horzOffset_; }
    // How many whole lines the text area shows (at least 1).
    int VisibleLines() const;
    bool AfterWrap() const { return afterWrap_; }

    // Anchor and caret (each limited to the text; start -1 keeps the anchor at the caret) and the
    // after-wrap flag; no repaint. Returns the text's length.
    int SetSel(int start, int end, bool afterWrap);
    // The line the caret at `index` shows on: at the boundary between a wrapped line and the next,
    // `afterWrap` chooses the end of the upper line.
    int LineOf(int index, bool afterWrap) const;
    // The caret's top-left corner for `index` (control coordinates).
    POINT PosFromChar(int index, bool afterWrap) const;
    // The character boundary nearest to a point of the control; `afterWrap` tells whether it is the
    // end of a wrapped line.
    int CharFromPoint(POINT local, bool* afterWrap) const;

    // From the scroll bars: the first visible line and the horizontal offset, kept in range. True
    // when the view moved.
    bool ScrollToLine(int line);
    bool ScrollToOffset(int offset);

    // Moves the caret (keeping the anchor with `extend`) with the after-wrap flag, scrolls it into
    // view and repaints.
    void MoveCaretTo(int index, bool afterWrap, bool extend);
    // One line up or down (Up, Down, Page Up and Page Down) keeping the caret's x position.
    void MoveLines(int count, bool extend);

    [[nodiscard]] bool OnKeyDown(UINT key, bool shift, bool ctrl, bool alt) override;
    void ScrollIntoView() override;
    // The visible lines, each as up to three runs (before, inside and after the selection, which is
    // shown only while focused), clipped to the text area.
    void DrawTextRuns(HDC hdc) const override;

    // Prefix widths of the characters from `from` to `to`: out[i] is the width of the first i, every
    // tab as wide as four spaces.
    void Measure(int from, int to, std::vector<int>* out) const;

protected:
    [[nodiscard]] bool HandleChar(wchar_t code, bool ctrl) override;
    void TextReplaced(int at, int removed, int inserted) override;
    POINT CaretPoint() const override { return PosFromChar(caret_, afterWrap_); }
    void Remeasure() override;
    int MaxLimit() const override { return kTextLimit; }
    bool HasUndo() const override { return false; }

private:
    // The line that starts at `start`, broken to fit when wrapping.
    Line BreakLine(int start) const;
    // Breaks the whole text again.
    void BreakAll();
    void UpdateTextWidth();
    // The character boundary of `line` nearest to x pixels from the line's left edge.
    int CharInLine(int line, int x, bool* afterWrap) const;
    // The x of `index` from its line's left edge.
    int XInLine(int line, int index) const;
    // Keeps the first visible line and the offset in range.
    void ClampView();

    std::vector<Line> lines_;
    int textWidth_ = 0;
    int firstLine_ = 0;
    int horzOffset_ = 0;
    bool afterWrap_ = false;
    bool wrap_ = true;
    bool vertical_ = false;
    bool horizontal_ = false;
    bool areaFixed_ = false;
    int spaceWidth_ = 0;
    // The x the caret keeps over a run of Up and Down presses; -1 when there is none.
    int goalX_ = -1;
};

}  // namespace editing
