#include "controls/MultiLineModel.h"

#include <algorithm>

namespace editing {

namespace {

int Clamp(int value, int lowest, int highest) {
    return value < lowest ? lowest : (value > highest ? highest : value);
}

// The characters of the shortcuts as WM_CHAR gives them.
constexpr wchar_t kCtrlA = 1;
constexpr wchar_t kCtrlC = 3;
constexpr wchar_t kBackspace = 8;
constexpr wchar_t kTab = 9;
constexpr wchar_t kCtrlEnter = 10;
constexpr wchar_t kEnter = 13;
constexpr wchar_t kCtrlV = 22;
constexpr wchar_t kCtrlX = 24;
constexpr wchar_t kDeleteChar = 127;

// A tab is shown and measured as this many spaces.
constexpr int kTabSpaces = 4;

// The text area's insets from the control's edges; the right one leaves room for a scroll bar.
constexpr int kInsetLeft = 2;
constexpr int kInsetTop = 2;
constexpr int kInsetRight = 15;
constexpr int kInsetBottom = 2;

bool StartsBefore(const Line& line, int index) {
    return line.start < index;
}

}  // namespace

MultiLineModel::MultiLineModel(EditHost& host, const EditAttributes& attributes) : EditModel(host, attributes) {
    limit_ = kTextLimit;
    Remeasure();
}

void MultiLineModel::Layout(SIZE control) {
    if (areaFixed_ || control.cx <= 0 || control.cy <= 0) return;
    area_ = RECT{kInsetLeft, kInsetTop, control.cx - kInsetRight, control.cy - kInsetBottom};
    if (area_.right < area_.left) area_.right = area_.left;
    if (area_.bottom < area_.top) area_.bottom = area_.top;
    areaFixed_ = true;
    BreakAll();
    host_.ViewChanged();
}

void MultiLineModel::SetScrolling(bool vertical, bool horizontal) {
    vertical_ = vertical;
    horizontal_ = horizontal;
    wrap_ = !horizontal;
    BreakAll();
    host_.ViewChanged();
}

int MultiLineModel::VisibleLines() const {
    if (lineHeight_ <= 0) return 1;
    return std::max<int>(1, (area_.bottom - area_.top) / lineHeight_);
}

// ---- measuring and breaking

void MultiLineModel::Measure(int from, int to, std::vector<int>* out) const {
    from = Clamp(from, 0, Length());
    to = Clamp(to, from, Length());
    const int count = to - from;
    out->assign(static_cast<size_t>(count) + 1, 0);
    if (count == 0) return;
    std::wstring shown = text_.substr(from, count);
    std::replace(shown.begin(), shown.end(), L'\t', L' ');
    SIZE total{};
    int fitted = 0;
    HDC dc = MeasureDc();
    if (dc) SelectObject(dc, Font());
    if (!dc || !GetTextExtentExPointW(dc, shown.c_str(), count, 0, &fitted, out->data() + 1, &total)) {
        for (int i = 1; i <= count; ++i)
            (*out)[i] = i * averageCharWidth_;
    }
    // A tab was measured as one space: the other three follow it.
    int extra = 0;
    for (int i = 0; i < count; ++i) {
        if (text_[from + i] == L'\t') extra += (kTabSpaces - 1) * spaceWidth_;
        (*out)[i + 1] += extra;
    }
}

Line MultiLineModel::BreakLine(int start) const {
    const int length = Length();
    Line line;
    line.start = start;
    // The paragraph: up to the next line break, and how it ends.
    int paragraphEnd = length, breakLength = 0;
    LineEnd end = LineEnd::kText;
    const size_t feed = text_.find(L'\n', start);
    if (feed != std::wstring::npos) {
        const int at = static_cast<int>(feed);
        if (at - 1 >= start && text_[at - 1] == L'\r') {
            if (at - 2 >= start && text_[at - 2] == L'\r') {
                paragraphEnd = at - 2;
                breakLength = 3;
                end = LineEnd::kSoft;
            } else {
                paragraphEnd = at - 1;
                breakLength = 2;
                end = LineEnd::kHard;
            }
        } else {
            paragraphEnd = at;
            breakLength = 1;
            end = LineEnd::kFeed;
        }
    }
    const int remaining = paragraphEnd - start;
    const int available = area_.right - area_.left;
    std::vector<int> widths;

    auto whole = [&](int width) {
        line.net = remaining;
        line.total = remaining + breakLength;
        line.end = end;
        line.width = width;
        return line;
    };
    if (!wrap_ || available <= 0 || remaining == 0) {
        Measure(start, paragraphEnd, &widths);
        return whole(widths.back());
    }

    // Measure no more than can fit: a stretch as many characters long as the area is pixels wide,
    // doubled while all of it fits.
    int stretch = std::min(remaining, std::max(64, available));
    for (;;) {
        Measure(start, start + stretch, &widths);
        if (widths[stretch] > available || stretch == remaining) break;
        stretch = std::min(remaining, stretch * 2);
    }
    if (widths[stretch] <= available) return whole(widths[stretch]);

    // The most characters that fit, then back to the last word start (spaces are the only
    // separator); spaces at the edge hang past it on this line.
    const int fit = static_cast<int>(std::upper_bound(widths.begin(), widths.end(), available) - widths.begin()) - 1;
    int cut = fit;
    // What was looked at: everything up to the first character that did not fit.
    line.reach = start + fit + 1;
    if (text_[start + fit] == L' ') {
        while (cut < remaining && text_[start + cut] == L' ')
            ++cut;
        line.reach = std::max(line.reach, start + cut + 1);
    } else {
        while (cut > 0 && text_[start + cut - 1] != L' ')
            --cut;
    }
    if (cut == 0) {
        // Not even the first word fits: as many characters as fit, at least one unit.
        cut = UnitStart(text_, start + std::max(fit, 1)) - start;
        if (cut <= 0) cut = std::min(NextUnit(start), paragraphEnd) - start;
    }
    if (cut >= remaining) {
        Measure(start, paragraphEnd, &widths);
        return whole(widths.back());
    }
    line.net = line.total = cut;
    line.end = LineEnd::kWrap;
    if (cut <= stretch) {
        line.width = widths[cut];
    } else {
        Measure(start, start + cut, &widths);
        line.width = widths.back();
    }
    return line;
}

void MultiLineModel::BreakAll() {
    lines_.clear();
    int start = 0;
    for (;;) {
        const Line line = BreakLine(start);
        lines_.push_back(line);
        if (line.end == LineEnd::kText || line.total <= 0) break;
        start += line.total;
    }
    UpdateTextWidth();
    ClampView();
}

void MultiLineModel::UpdateTextWidth() {
    textWidth_ = 0;
    for (const Line& line : lines_)
        textWidth_ = std::max(textWidth_, line.width);
}

void MultiLineModel::ClampView() {
    // The last line at the bottom at most, as the scroll bar's range allows.
    firstLine_ = Clamp(firstLine_, 0, std::max(0, LineCount() - VisibleLines()));
    horzOffset_ = Clamp(horzOffset_, 0, std::max(0, textWidth_ - static_cast<int>(area_.right - area_.left)));
}

void MultiLineModel::Remeasure() {
    spaceWidth_ = averageCharWidth_;
    if (HDC dc = MeasureDc()) {
        SelectObject(dc, Font());
        SIZE space{};
        if (GetTextExtentPoint32W(dc, L" ", 1, &space)) spaceWidth_ = space.cx;
    }
    BreakAll();
    host_.ViewChanged();
}

void MultiLineModel::TextReplaced(int at, int removed, int inserted) {
    afterWrap_ = false;
    goalX_ = -1;
    const int delta = inserted - removed;
    if (lines_.empty() || at < 0 || removed < 0) {
        BreakAll();
        host_.ViewChanged();
        return;
    }
    // From the line that held the change, or an earlier wrapped line of the same paragraph whose
    // break was decided on text at or after the change (a word broken over several lines, a space or
    // a line break where the first character that did not fit was). A line break may take in the two
    // carriage returns before the change.
    int first =
        static_cast<int>(std::lower_bound(lines_.begin(), lines_.end(), at + 1, StartsBefore) - lines_.begin()) - 1;
    first = std::max(first, 0);
    const int decided = std::max(0, at - 2);
    for (int k = first; k > 0 && lines_[k - 1].end == LineEnd::kWrap; --k) {
        if (lines_[k - 1].reach > decided) first = k - 1;
    }

    const int changeEnd = at + inserted;    // in the new text
    const int oldChangeEnd = at + removed;  // in the old text
    std::vector<Line> fresh;
    size_t resume = lines_.size();
    int start = lines_[first].start;
    for (;;) {
        const Line line = BreakLine(start);
        fresh.push_back(line);
        if (line.end == LineEnd::kText || line.total <= 0) break;
        start += line.total;
        // Past the change, a line that starts where an old line started is that old line again, and
        // so is everything after it.
        if (start >= changeEnd && start - delta >= oldChangeEnd) {
            const auto old = std::lower_bound(lines_.begin() + first + 1, lines_.end(), start - delta, StartsBefore);
            if (old != lines_.end() && old->start == start - delta) {
                resume = static_cast<size_t>(old - lines_.begin());
                break;
            }
        }
    }
    for (size_t i = resume; i < lines_.size(); ++i) {
        lines_[i].start += delta;
        if (lines_[i].end == LineEnd::kWrap) lines_[i].reach += delta;
    }
    lines_.erase(lines_.begin() + first, lines_.begin() + resume);
    lines_.insert(lines_.begin() + first, fresh.begin(), fresh.end());
    UpdateTextWidth();
    ClampView();
    host_.ViewChanged();
}

// ---- positions

int MultiLineModel::LineOf(int index, bool afterWrap) const {
    if (lines_.empty()) return 0;
    int line =
        static_cast<int>(std::lower_bound(lines_.begin(), lines_.end(), index + 1, StartsBefore) - lines_.begin()) - 1;
    line = std::max(line, 0);
    if (afterWrap && line > 0 && lines_[line].start == index && lines_[line - 1].end == LineEnd::kWrap) --line;
    return line;
}

int MultiLineModel::XInLine(int line, int index) const {
    const Line& l = lines_[Clamp(line, 0, LineCount() - 1)];
    std::vector<int> widths;
    Measure(l.start, Clamp(index, l.start, l.start + l.net), &widths);
    return widths.back();
}

POINT MultiLineModel::PosFromChar(int index, bool afterWrap) const {
    index = Clamp(index, 0, Length());
    const int line = LineOf(index, afterWrap);
    return POINT{area_.left - horzOffset_ + XInLine(line, index), area_.top + (line - firstLine_) * lineHeight_};
}

int MultiLineModel::CharInLine(int line, int x, bool* afterWrap) const {
    const Line& l = lines_[Clamp(line, 0, LineCount() - 1)];
    *afterWrap = false;
    std::vector<int> widths;
    Measure(l.start, l.start + l.net, &widths);
    if (x >= widths.back()) {
        // Right of the line's end: the end, which for a wrapped line is shown on this line.
        *afterWrap = l.end == LineEnd::kWrap;
        return l.start + l.net;
    }
    if (x <= 0) return l.start;
    // The nearest boundary; ties go to the lower one, and a unit is never split.
    const auto after = std::upper_bound(widths.begin(), widths.end(), x);
    const int below = static_cast<int>(after - widths.begin()) - 1;
    const int lower = std::max(UnitStart(text_, l.start + below), l.start);
    const int upper = std::min(NextUnit(lower), l.start + l.net);
    return (x - widths[lower - l.start] <= widths[upper - l.start] - x) ? lower : upper;
}

int MultiLineModel::CharFromPoint(POINT local, bool* afterWrap) const {
    bool wrapEnd = false;
    int line = firstLine_;
    if (lineHeight_ > 0) {
        const int dy = local.y - area_.top;
        line += dy >= 0 ? dy / lineHeight_ : -((-dy + lineHeight_ - 1) / lineHeight_);
    }
    line = Clamp(line, 0, LineCount() - 1);
    const int index = CharInLine(line, local.x - area_.left + horzOffset_, &wrapEnd);
    if (afterWrap) *afterWrap = wrapEnd;
    return index;
}

int MultiLineModel::SetSel(int start, int end, bool afterWrap) {
    const int length = Length();
    caret_ = Clamp(end, 0, length);
    anchor_ = start == -1 ? caret_ : Clamp(start, 0, length);
    afterWrap_ = afterWrap;
    goalX_ = -1;
    return length;
}

// ---- scrolling

void MultiLineModel::ScrollIntoView() {
    const int oldLine = firstLine_, oldOffset = horzOffset_;
    const int line = LineOf(caret_, afterWrap_);
    if (vertical_) {
        const int visible = VisibleLines();
        if (line < firstLine_)
            firstLine_ = line;
        else if (line >= firstLine_ + visible)
            firstLine_ = line - visible + 1;
    }
    if (horizontal_) {
        const int width = area_.right - area_.left;
        const int step = std::max(1, averageCharWidth_);
        const int x = XInLine(line, caret_);
        if (x < horzOffset_) {
            // The caret lands about a third of the width from the left edge ...
            const int target = x - width / 3;
            horzOffset_ = target > 0 ? target / step * step : 0;
        } else if (x > horzOffset_ + width) {
            // ... or two thirds, in steps of an average character.
            const int target = x - 2 * width / 3;
            horzOffset_ = (target + step - 1) / step * step;
        }
        horzOffset_ = Clamp(horzOffset_, 0, std::max(0, textWidth_ - width));
    }
    if (firstLine_ != oldLine || horzOffset_ != oldOffset) {
        host_.ViewChanged();
        Repaint();
    }
}

bool MultiLineModel::ScrollToLine(int line) {
    const int next = Clamp(line, 0, std::max(0, LineCount() - VisibleLines()));
    if (next == firstLine_) return false;
    firstLine_ = next;
    PlaceCaret();
    Repaint();
    return true;
}

bool MultiLineModel::ScrollToOffset(int offset) {
    const int next = Clamp(offset, 0, std::max(0, textWidth_ - static_cast<int>(area_.right - area_.left)));
    if (next == horzOffset_) return false;
    horzOffset_ = next;
    PlaceCaret();
    Repaint();
    return true;
}

// ---- keyboard

void MultiLineModel::MoveCaretTo(int index, bool afterWrap, bool extend) {
    caret_ = Clamp(index, 0, Length());
    afterWrap_ = afterWrap;
    if (!extend) anchor_ = caret_;
    goalX_ = -1;
    ScrollIntoView();
    PlaceCaret();
    Repaint();
}

void MultiLineModel::MoveLines(int count, bool extend) {
    const int line = LineOf(caret_, afterWrap_);
    if (goalX_ < 0) goalX_ = XInLine(line, caret_);
    const int target = Clamp(line + count, 0, LineCount() - 1);
    if (target != line) caret_ = CharInLine(target, goalX_, &afterWrap_);
    if (!extend) anchor_ = caret_;
    // The goal column outlives the move: the next Up or Down keeps it.
    ScrollIntoView();
    PlaceCaret();
    Repaint();
}

bool MultiLineModel::HandleChar(wchar_t code, bool ctrl) {
    switch (code) {
        case kCtrlA:
            anchor_ = 0;
            caret_ = Length();
            afterWrap_ = false;
            ScrollIntoView();
            PlaceCaret();
            Repaint();
            return true;
        case kCtrlC:
            Copy();
            return true;
        case kBackspace:
            if (ctrl) return true;
            if (!HasSelection()) caret_ = PreviousUnit(caret_);
            return Remove(true);
        case kTab:
            return TypeUnit(&code, 1);
        case kEnter:
        case kCtrlEnter:
            return ReplaceSel(L"\r\n", true, true, true);
        case kCtrlV:
            return Paste();
        case kCtrlX:
            return Cut();
        default:
            break;
    }
    if (code < 32 || code == kDeleteChar) return true;
    return TypeUnit(&code, 1);
}

bool MultiLineModel::OnKeyDown(UINT key, bool shift, bool ctrl, bool alt) {
    if (alt) return true;
    const Line& line = lines_[LineOf(caret_, afterWrap_)];
    switch (key) {
        case VK_PRIOR:
            MoveLines(-VisibleLines(), shift);
            return true;
        case VK_NEXT:
            MoveLines(VisibleLines(), shift);
            return true;
        case VK_UP:
            MoveLines(-1, shift);
            return true;
        case VK_DOWN:
            MoveLines(1, shift);
            return true;
        case VK_END:
            // Ctrl+End goes to the end of the text without extending the selection.
            if (ctrl)
                MoveCaretTo(Length(), false, false);
            else
                MoveCaretTo(line.start + line.net, line.end == LineEnd::kWrap, shift);
            return true;
        case VK_HOME:
            if (ctrl)
                MoveCaretTo(0, false, false);
            else
                MoveCaretTo(line.start, false, shift);
            return true;
        case VK_LEFT:
            MoveCaretTo(ctrl ? PreviousWordStart(caret_) : PreviousUnit(caret_), false, shift);
            return true;
        case VK_RIGHT:
            MoveCaretTo(ctrl ? NextWordStart(caret_) : NextUnit(caret_), false, shift);
            return true;
        case VK_INSERT:
            if (shift) return Paste();
            if (ctrl) Copy();
            return true;
        case VK_DELETE: {
            if (shift && ctrl) return true;
            if (HasSelection()) return shift ? Cut() : Remove(true);
            int other = caret_;
            if (shift)
                other = PreviousUnit(caret_);
            else if (ctrl)
                other = line.start + line.net;
            else
                other = NextUnit(caret_);
            if (other == caret_) return true;
            anchor_ = other;
            return Remove(true);
        }
        default:
            return true;
    }
}

// ---- painting

void MultiLineModel::DrawTextRuns(HDC hdc) const {
    if (!hdc || text_.empty() || lineHeight_ <= 0) return;
    const int saved = SaveDC(hdc);
    IntersectClipRect(hdc, area_.left, area_.top, area_.right, area_.bottom);
    const int s = SelectionStart(), e = SelectionEnd();
    const bool showSelection = focused_ && s != e;
    const int left = area_.left - horzOffset_;
    std::vector<int> widths;
    std::wstring shown;

    for (int i = firstLine_; i < LineCount(); ++i) {
        const int y = area_.top + (i - firstLine_) * lineHeight_;
        if (y >= area_.bottom) break;
        const Line& line = lines_[i];
        if (line.net == 0) continue;
        Measure(line.start, line.start + line.net, &widths);
        const int lineEnd = line.start + line.net;

        // One run of the line: only the characters that reach into the text area, tabs as spaces.
        auto run = [&](int from, int to, bool selected) {
            from = std::max(from, line.start);
            to = std::min(to, lineEnd);
            if (from >= to) return;
            const int runStart = from;
            while (from < to && left + widths[from + 1 - line.start] <= area_.left)
                ++from;
            int last = from;
            while (last < to && left + widths[last - line.start] < area_.right)
                ++last;
            // Whole units only: never half of a surrogate pair at either end.
            from = std::max(runStart, UnitStart(text_, from));
            if (last < to && UnitStart(text_, last) != last) last = std::min(to, NextUnit(last));
            if (from >= last) return;
            shown.clear();
            for (int k = from; k < last; ++k) {
                if (text_[k] == L'\t')
                    shown.append(kTabSpaces, L' ');
                else
                    shown.push_back(text_[k]);
            }
            const int x = left + widths[from - line.start];
            const SIZE size{widths[last - line.start] - widths[from - line.start], lineHeight_};
            DrawTextRun(hdc, Font(), shown.c_str(), static_cast<int>(shown.size()), x, y, size, attributes_.textColor,
                        selected, attributes_.selectColor);
        };
        if (showSelection) {
            run(line.start, s, false);
            run(s, e, true);
            run(e, lineEnd, false);
        } else {
            run(line.start, lineEnd, false);
        }
    }
    RestoreDC(hdc, saved);
}

}  // namespace editing
