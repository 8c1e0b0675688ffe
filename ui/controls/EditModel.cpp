#include "controls/EditModel.h"

#include <algorithm>

#include "core/DrawingCache.h"

namespace editing {

namespace {

// The characters of the clipboard and undo shortcuts as WM_CHAR gives them.
constexpr wchar_t kCtrlC = 3;
constexpr wchar_t kBackspace = 8;
constexpr wchar_t kCtrlV = 22;
constexpr wchar_t kCtrlX = 24;
constexpr wchar_t kCtrlZ = 26;
constexpr wchar_t kDeleteChar = 127;
// WM_UNICHAR asks with this code whether the window takes the message.
constexpr WPARAM kNoChar = 0xFFFF;

int Clamp(int value, int lowest, int highest) {
    return value < lowest ? lowest : (value > highest ? highest : value);
}

bool IsHighSurrogate(wchar_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}

bool IsLowSurrogate(wchar_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

}  // namespace

EditModel::EditModel(EditHost& host, const EditAttributes& attributes)
    : host_(host), attributes_(attributes), measureDc_(nullptr) {
    SetFont(nullptr, SIZE{});
}

// ---- font and geometry

void EditModel::SetFont(HFONT font, SIZE control) {
    font_ = font ? font : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    TEXTMETRICW metrics{};
    SIZE quoteStars{};
    if (measureDc_.get()) {
        SelectObject(measureDc_.get(), font_);
        GetTextMetricsW(measureDc_.get(), &metrics);
        GetTextExtentPoint32W(measureDc_.get(), L"'**'", 4, &quoteStars);
    }
    lineHeight_ = metrics.tmHeight;
    averageCharWidth_ = metrics.tmAveCharWidth;
    quoteStarsWidth_ = quoteStars.cx;
    outlineFont_ = (metrics.tmPitchAndFamily & (TMPF_TRUETYPE | TMPF_VECTOR)) != 0;
    if (outlineFont_) {
        // Half a character of air on each side, unless the control is too narrow to show even a
        // short text between them.
        const int margin = averageCharWidth_ / 2;
        if (control.cx >= quoteStarsWidth_ + 2 * margin) leftMargin_ = rightMargin_ = margin;
    } else {
        leftMargin_ = rightMargin_ = 0;
    }
    Layout(control);
    Remeasure();
}

void EditModel::Layout(SIZE control) {
    area_.left = leftMargin_ + attributes_.leftBorder;
    area_.top = attributes_.topBorder;
    area_.right = std::max<int>(control.cx - rightMargin_, leftMargin_ + averageCharWidth_) - attributes_.rightBorder;
    area_.bottom = attributes_.topBorder + std::min<int>(lineHeight_, control.cy);
}

void EditModel::Measure() {
    const std::wstring shown = DisplayedText();
    extents_.assign(shown.size() + 1, 0);
    if (shown.empty() || !measureDc_.get()) return;
    SelectObject(measureDc_.get(), font_);
    SIZE total{};
    int fitted = 0;
    if (!GetTextExtentExPointW(measureDc_.get(), shown.c_str(), static_cast<int>(shown.size()), 0, &fitted,
                               extents_.data() + 1, &total)) {
        // Without partial extents every character counts as an average one.
        for (size_t i = 1; i < extents_.size(); ++i)
            extents_[i] = static_cast<int>(i) * averageCharWidth_;
    }
}

void EditModel::TextReplaced(int at, int removed, int inserted) {
    // Widths add up character by character (the text is drawn without kerning), so only the new
    // characters are measured and the ones after them move by the difference: typing costs the same
    // in a long text as in a short one.
    const int oldLength = static_cast<int>(extents_.size()) - 1;
    if (at < 0 || removed < 0 || at + removed > oldLength || !measureDc_.get()) {
        Measure();
        return;
    }
    std::vector<int> added(static_cast<size_t>(inserted) + 1, 0);
    if (inserted > 0) {
        const std::wstring shown =
            attributes_.password ? std::wstring(inserted, kPasswordChar) : text_.substr(at, inserted);
        SelectObject(measureDc_.get(), font_);
        SIZE total{};
        int fitted = 0;
        if (!GetTextExtentExPointW(measureDc_.get(), shown.c_str(), inserted, 0, &fitted, added.data() + 1, &total)) {
            for (int i = 1; i <= inserted; ++i)
                added[i] = i * averageCharWidth_;
        }
    }
    const int base = extents_[at];
    const int shift = added[inserted] - (extents_[at + removed] - base);
    for (size_t i = static_cast<size_t>(at) + removed + 1; i < extents_.size(); ++i)
        extents_[i] += shift;
    extents_.erase(extents_.begin() + at + 1, extents_.begin() + at + removed + 1);
    for (int& width : added)
        width += base;
    extents_.insert(extents_.begin() + at + 1, added.begin() + 1, added.end());
}

std::wstring EditModel::DisplayedText() const {
    return attributes_.password ? std::wstring(text_.size(), kPasswordChar) : text_;
}

int EditModel::Width(int from, int to) const {
    const int last = static_cast<int>(extents_.size()) - 1;
    return extents_[Clamp(to, 0, last)] - extents_[Clamp(from, 0, last)];
}

// ---- text and selection

void EditModel::SetLimit(int limit) {
    // No limit of one's own (0, -1 or any other number below 1) is the largest limit: a negative
    // limit would otherwise block every insertion.
    limit_ = (limit <= 0 || limit > MaxLimit()) ? MaxLimit() : limit;
}

void EditModel::SetSel(int start, int end) {
    const int length = Length();
    if (start == -1) {
        anchor_ = caret_;
    } else {
        anchor_ = Clamp(start, 0, length);
        caret_ = Clamp(end, 0, length);
    }
    PlaceCaret();
    Repaint();
}

void EditModel::MoveCaret(int index, bool extend) {
    caret_ = Clamp(index, 0, Length());
    if (!extend) anchor_ = caret_;
    ScrollIntoView();
    PlaceCaret();
    Repaint();
}

int EditModel::UnitStart(const std::wstring& text, int index) {
    const int length = static_cast<int>(text.size());
    if (index <= 0) return 0;
    if (index >= length) return length;
    if (IsLowSurrogate(text[index]) && IsHighSurrogate(text[index - 1])) return index - 1;
    if (text[index] == L'\n' && text[index - 1] == L'\r')
        return (index >= 2 && text[index - 2] == L'\r') ? index - 2 : index - 1;
    // Between the two carriage returns of CR CR LF.
    if (text[index] == L'\r' && text[index - 1] == L'\r' && index + 1 < length && text[index + 1] == L'\n')
        return index - 1;
    return index;
}

int EditModel::PreviousUnit(int index) const {
    const int i = Clamp(index, 0, Length());
    if (i == 0) return 0;
    return UnitStart(text_, i - 1);
}

int EditModel::NextUnit(int index) const {
    const int length = Length();
    int i = UnitStart(text_, Clamp(index, 0, length));
    if (i >= length) return length;
    if (text_.compare(i, 3, L"\r\r\n") == 0) return i + 3;
    if (text_.compare(i, 2, L"\r\n") == 0) return i + 2;
    if (IsHighSurrogate(text_[i]) && i + 1 < length && IsLowSurrogate(text_[i + 1])) return i + 2;
    return i + 1;
}

bool EditModel::ReplaceSel(LPCWSTR text, bool canUndo, bool notify, bool honourLimit) {
    const std::wstring inserted = text ? text : L"";
    const int s = SelectionStart(), e = SelectionEnd();
    if (s == e && inserted.empty()) return true;

    int count = static_cast<int>(inserted.size());
    const int length = Length();
    if (honourLimit && length - (e - s) + count > limit_) {
        count = std::max(0, limit_ - (length - (e - s)));
        // What fits ends on a unit boundary: no half of a surrogate pair or of a line break.
        count = UnitStart(inserted, count);
    }

    std::wstring removed;
    try {
        removed = text_.substr(s, e - s);
        text_.replace(s, e - s, inserted, 0, count);
    } catch (const std::bad_alloc&) {
        return true;  // the buffer cannot grow: nothing changes and nobody is told
    }
    TextReplaced(s, e - s, count);

    if (!canUndo) {
        undo_ = UndoRecord{};
    } else {
        const int removedCount = e - s;
        if (removedCount > 0) {
            if (s == undo_.position && undo_.inserted == 0 && !undo_.removed.empty()) {
                undo_.removed += removed;  // forward delete goes on
            } else if (e == undo_.position && undo_.inserted == 0) {
                undo_.removed.insert(0, removed);  // backspace goes on
                undo_.position = s;
            } else {
                undo_.removed = removed;
                undo_.position = s;
                undo_.inserted = 0;
            }
        }
        if (count > 0) {
            if (s == undo_.position || s == undo_.position + undo_.inserted) {
                undo_.inserted += count;
            } else {
                undo_.position = s;
                undo_.inserted = count;
                undo_.removed.clear();
            }
        }
    }

    // A replacement may join a carriage return and a line feed around the caret: it goes before them.
    caret_ = anchor_ = UnitStart(text_, std::min(s + count, Length()));
    modified_ = true;
    // Scrolled first, then painted once: a frame at the old scroll position would be replaced at once.
    const bool redraw = redraw_;
    redraw_ = false;
    ScrollIntoView();
    redraw_ = redraw;
    RepaintHidingCaret();
    PlaceCaret();
    return notify ? host_.TextChanged() : true;
}

bool EditModel::SetText(LPCWSTR text) {
    redraw_ = false;
    anchor_ = 0;
    caret_ = Length();
    const bool replaced = ReplaceSel(text, false, false, false);
    (void)replaced;  // no notification was asked for: the model is still there
    modified_ = false;
    firstVisible_ = 0;
    anchor_ = caret_ = 0;
    if (!host_.TextChanged()) return false;
    ScrollIntoView();
    PlaceCaret();
    redraw_ = true;
    RepaintHidingCaret();
    return true;
}

bool EditModel::UndoLast() {
    if (undo_.empty()) return true;
    const UndoRecord record = undo_;
    anchor_ = Clamp(record.position, 0, Length());
    caret_ = Clamp(record.position + record.inserted, 0, Length());
    undo_ = UndoRecord{};
    undo_.position = anchor_;
    if (!ReplaceSel(record.removed.c_str(), true, true, false)) return false;
    anchor_ = Clamp(record.position, 0, Length());
    caret_ = Clamp(record.position + static_cast<int>(record.removed.size()), 0, Length());
    if (!host_.TextChanged()) return false;
    ScrollIntoView();
    PlaceCaret();
    Repaint();
    return true;
}

bool EditModel::Remove(bool canUndo) {
    return ReplaceSel(L"", canUndo, true, true);
}

// ---- clipboard

bool EditModel::Copy() {
    if (attributes_.password || !HasSelection()) return false;
    const int s = SelectionStart(), e = SelectionEnd();
    const size_t bytes = (static_cast<size_t>(e - s) + 1) * sizeof(wchar_t);
    if (!OpenClipboard(host_.ClipboardOwner())) return false;
    bool done = false;
    if (EmptyClipboard()) {
        win32::unique_hglobal block(GlobalAlloc(GMEM_MOVEABLE, bytes));
        if (block) {
            {
                win32::global_lock lock(block.get());
                if (auto* chars = reinterpret_cast<wchar_t*>(lock.bytes())) {
                    std::copy(text_.begin() + s, text_.begin() + e, chars);
                    chars[e - s] = 0;
                }
            }
            // The clipboard owns the block once it took it.
            if (SetClipboardData(CF_UNICODETEXT, block.get())) {
                (void)block.release();
                done = true;
            }
        }
    }
    CloseClipboard();
    return done;
}

bool EditModel::Cut() {
    if (attributes_.password) return true;
    if (!Copy()) return true;
    return Remove(true);
}

bool EditModel::Paste() {
    std::wstring pasted;
    bool hasText = false;
    if (OpenClipboard(host_.ClipboardOwner())) {
        if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
            win32::global_lock lock(data);
            if (const auto* chars = reinterpret_cast<const wchar_t*>(lock.bytes())) {
                // The text ends at its terminator or at the block's end, whichever comes first.
                const size_t most = GlobalSize(data) / sizeof(wchar_t);
                size_t length = 0;
                while (length < most && chars[length])
                    ++length;
                pasted.assign(chars, length);
                hasText = true;
            }
        }
        CloseClipboard();
    }
    // In password mode even an empty clipboard takes the (hidden) selection away.
    if (!hasText && !attributes_.password) return true;
    return ReplaceSel(pasted.c_str(), true, true, true);
}

bool EditModel::Clear() {
    return Remove(true);
}

// ---- keyboard

bool EditModel::TypeUnit(const wchar_t* unit, int count) {
    if (attributes_.readOnly) return true;
    if (attributes_.number && !(count == 1 && ((unit[0] >= L'0' && unit[0] <= L'9') || unit[0] == L'-'))) return true;
    const std::wstring typed(unit, count);
    return ReplaceSel(typed.c_str(), true, true, true);
}

bool EditModel::OnChar(wchar_t code, bool ctrl) {
    // A character outside the basic plane comes as two messages: the first half waits for the second.
    if (IsHighSurrogate(code)) {
        pendingHigh_ = code;
        return true;
    }
    const wchar_t high = pendingHigh_;
    pendingHigh_ = 0;
    if (IsLowSurrogate(code)) {
        if (!high) return true;  // half a character is no character
        const wchar_t pair[2] = {high, code};
        return TypeUnit(pair, 2);
    }
    return HandleChar(code, ctrl);
}

bool EditModel::HandleChar(wchar_t code, bool ctrl) {
    const bool readOnly = attributes_.readOnly != 0;
    switch (code) {
        case kCtrlC:
            Copy();
            return true;
        case kBackspace:
            if (readOnly || ctrl) return true;
            if (!HasSelection()) caret_ = PreviousUnit(caret_);
            return Remove(true);
        case kCtrlV:
            return readOnly ? true : Paste();
        case kCtrlX:
            return readOnly ? true : Cut();
        case kCtrlZ:
            return readOnly ? true : UndoLast();
        default:
            break;
    }
    if (code < 32 || code == kDeleteChar) return true;
    return TypeUnit(&code, 1);
}

bool EditModel::OnKeyDown(UINT key, bool shift, bool ctrl, bool alt) {
    if (alt) return true;
    const bool readOnly = attributes_.readOnly != 0;
    switch (key) {
        case VK_END:
            MoveCaret(Length(), shift);
            return true;
        case VK_HOME:
            MoveCaret(0, shift);
            return true;
        case VK_LEFT:
            MoveCaret(ctrl ? PreviousWordStart(caret_) : PreviousUnit(caret_), shift);
            return true;
        case VK_RIGHT:
            MoveCaret(ctrl ? NextWordStart(caret_) : NextUnit(caret_), shift);
            return true;
        case VK_INSERT:
            if (shift) return readOnly ? true : Paste();
            if (ctrl) Copy();
            return true;
        case VK_DELETE:
            if (readOnly || (shift && ctrl)) return true;
            if (HasSelection()) return shift ? Cut() : Remove(true);
            if (shift) {
                if (caret_ == 0) return true;
                anchor_ = PreviousUnit(caret_);
            } else if (ctrl) {
                anchor_ = Length();
            } else {
                if (caret_ >= Length()) return true;
                anchor_ = NextUnit(caret_);
            }
            return Remove(true);
        default:
            return true;
    }
}

LRESULT EditModel::OnFocusedMessage(UINT message, WPARAM wParam, LPARAM, bool* handled, bool* alive) {
    *handled = true;
    *alive = true;
    const bool ctrl = GetKeyState(VK_CONTROL) < 0;
    switch (message) {
        case WM_CHAR:
            *alive = OnChar(static_cast<wchar_t>(wParam), ctrl);
            return 0;
        case WM_UNICHAR:
            // The window takes the message: answered with 1 when asked.
            if (wParam == kNoChar) return 1;
            if (wParam >= 0x10000 && wParam <= 0x10FFFF) {
                // Outside the basic plane: both UTF-16 halves typed as one unit.
                const WPARAM value = wParam - 0x10000;
                const wchar_t pair[2] = {static_cast<wchar_t>(0xD800 + (value >> 10)),
                                         static_cast<wchar_t>(0xDC00 + (value & 0x3FF))};
                pendingHigh_ = 0;
                *alive = TypeUnit(pair, 2);
                return 0;
            }
            if (wParam < 0x10000) *alive = OnChar(static_cast<wchar_t>(wParam), ctrl);
            return 0;
        case WM_SYSCHAR:
            // Alt+Backspace undoes too, when there is something to undo.
            if (wParam == kBackspace && HasUndo() && !undo_.empty() && !attributes_.readOnly) *alive = UndoLast();
            return 0;
        case WM_COPY:
            Copy();
            return 0;
        case WM_CUT:
            if (!attributes_.readOnly) *alive = Cut();
            return 0;
        case WM_PASTE:
            if (!attributes_.readOnly) *alive = Paste();
            return 0;
        case WM_CLEAR:
            if (!attributes_.readOnly) *alive = Clear();
            return 0;
        case WM_UNDO:
            if (HasUndo() && !attributes_.readOnly) *alive = UndoLast();
            return 0;
        default:
            *handled = false;
            return 0;
    }
}

int EditModel::PreviousWordStart(int index) const {
    int i = Clamp(index, 0, Length()) - 1;
    while (i >= 0 && text_[i] == L' ')
        --i;
    while (i >= 0 && text_[i] != L' ')
        --i;
    return i + 1;
}

int EditModel::NextWordStart(int index) const {
    const int length = Length();
    int i = Clamp(index, 0, length);
    while (i < length && text_[i] != L' ')
        ++i;
    while (i < length && text_[i] == L' ')
        ++i;
    return i;
}

// ---- positions

POINT EditModel::PosFromChar(int index) const {
    return POINT{area_.left + Width(firstVisible_, index), area_.top};
}

int EditModel::CharFromPos(int x) const {
    if (x == area_.left) return firstVisible_;
    // The boundary whose x is nearest, counted from the first visible character; ties go to the
    // lower one.
    const int target = extents_[firstVisible_] + (x - area_.left);
    const auto after = std::upper_bound(extents_.begin(), extents_.end(), target);
    if (after == extents_.begin()) return 0;
    const int below = static_cast<int>(after - extents_.begin()) - 1;
    if (after == extents_.end()) return UnitStart(text_, below);
    // A point inside a unit goes to one of its ends, never between its halves.
    const int lower = UnitStart(text_, below);
    const int upper = NextUnit(lower);
    return (target - extents_[lower] <= extents_[std::min(upper, Length())] - target) ? lower : upper;
}

void EditModel::ScrollIntoView() {
    const int old = firstVisible_;
    const int third = (area_.right - area_.left) / 3;
    const int length = Length();
    firstVisible_ = Clamp(firstVisible_, 0, length);
    // One unit at a time: the first visible character is never the second half of one.
    firstVisible_ = UnitStart(text_, firstVisible_);
    if (PosFromChar(caret_).x < area_.left) {
        while (firstVisible_ > 0 && PosFromChar(caret_).x < area_.left + third)
            firstVisible_ = PreviousUnit(firstVisible_);
    } else if (PosFromChar(caret_).x > area_.right) {
        while (firstVisible_ < length && PosFromChar(caret_).x > area_.right - third &&
               PosFromChar(length).x > area_.right)
            firstVisible_ = NextUnit(firstVisible_);
    }
    if (firstVisible_ != old) Repaint();
}

void EditModel::DisplayChanged() {
    Measure();
    ScrollIntoView();
    PlaceCaret();
    Repaint();
}

// ---- focus and caret

void EditModel::GainFocus() {
    focused_ = true;
    host_.CreateCaret(lineHeight_);
    PlaceCaret();
    host_.ShowCaret();
}

void EditModel::LoseFocus() {
    focused_ = false;
    host_.DestroyCaret();
    Repaint();  // the selection is no longer shown
}

void EditModel::PlaceCaret() {
    if (!focused_) return;
    const POINT at = CaretPoint();
    host_.PlaceCaret(at.x, at.y);
}

void EditModel::Repaint() {
    if (redraw_) host_.Repaint();
}

void EditModel::RepaintHidingCaret() {
    if (!redraw_) return;
    if (focused_) host_.HideCaret();
    host_.Repaint();
    if (focused_) host_.ShowCaret();
}

// ---- painting

void EditModel::DrawTextRuns(HDC hdc) const {
    if (!hdc) return;
    const int saved = SaveDC(hdc);
    IntersectClipRect(hdc, area_.left, area_.top, area_.right, area_.bottom);
    const std::wstring shown = DisplayedText();
    const int length = Length();
    int x = PosFromChar(0).x;
    if (focused_ && HasSelection()) {
        const int s = SelectionStart(), e = SelectionEnd();
        DrawRun(hdc, shown, 0, s, x, false);
        x += Width(0, s);
        DrawRun(hdc, shown, s, e, x, true);
        x += Width(s, e);
        DrawRun(hdc, shown, e, length, x, false);
    } else {
        DrawRun(hdc, shown, 0, length, x, false);
    }
    RestoreDC(hdc, saved);
}

void EditModel::DrawRun(HDC hdc, const std::wstring& shown, int from, int to, int x, bool selected) const {
    // Only the characters that can reach the text area are drawn: those before the first visible
    // one lie left of it, and the first one past its right edge is the last one that shows.
    int first = std::max(from, firstVisible_);
    int last = first;
    while (last < to && PosFromChar(last).x < area_.right)
        ++last;
    if (first >= last) return;
    x += Width(from, first);
    const SIZE size{Width(first, last), lineHeight_};
    if (selected) {
        const COLORREF background = attributes_.selectColor & 0xFFFFFF;
        DrawTextRun(hdc, font_, shown.c_str() + first, last - first, x, area_.top, size, 0xFFFFFF - background, true,
                    background);
    } else {
        DrawTextRun(hdc, font_, shown.c_str() + first, last - first, x, area_.top, size, attributes_.textColor, false,
                    0);
    }
}

// Far larger than any text area: a run wider or taller than this is not drawn.
constexpr int kLargestRun = 16384;

void DrawTextRun(HDC hdc, HFONT font, const wchar_t* text, int count, int x, int y, SIZE size, COLORREF color,
                 bool opaque, COLORREF background) {
    if (!hdc || !text || count <= 0 || size.cx <= 0 || size.cy <= 0 || size.cx > kLargestRun || size.cy > kLargestRun)
        return;
    // A plain run is drawn twice, on white and on black paper: where the two differ the paper shows
    // through, which gives each pixel's coverage, and the run on black is the premultiplied colour.
    // Blended over white or black the result is what GDI draws there, and any colour (white
    // included) works.
    const int rows = opaque ? size.cy : 2 * size.cy;
    drawing::ScratchSurface scratch(size.cx, rows);
    drawing::Surface32* surface = scratch.get();
    if (!surface) return;
    HDC dc = surface->dc();
    const size_t stride = static_cast<size_t>(surface->stride());
    DWORD* pixels = surface->bits();
    auto fill = [&](int top, COLORREF paper) {
        const DWORD value = (GetRValue(paper) << 16) | (GetGValue(paper) << 8) | GetBValue(paper);
        for (int row = top; row < top + size.cy; ++row)
            std::fill(pixels + row * stride, pixels + row * stride + size.cx, value);
    };
    if (opaque) {
        fill(0, background & 0xFFFFFF);
    } else {
        fill(0, RGB(255, 255, 255));
        fill(size.cy, RGB(0, 0, 0));
    }
    {
        drawing::SelectIn selectFont(dc, font);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, color & 0xFFFFFF);
        // Each copy is clipped to its own band, so that no stroke of one reaches the other.
        const RECT bands[2] = {{0, 0, size.cx, size.cy}, {0, size.cy, size.cx, 2 * size.cy}};
        for (int band = 0; band < (opaque ? 1 : 2); ++band)
            ExtTextOutW(dc, 0, bands[band].top, ETO_CLIPPED, &bands[band], text, count, nullptr);
        GdiFlush();
    }
    for (int row = 0; row < size.cy; ++row) {
        DWORD* line = pixels + row * stride;
        const DWORD* onBlack = pixels + (row + size.cy) * stride;
        for (int column = 0; column < size.cx; ++column) {
            DWORD& pixel = line[column];
            if (opaque) {
                pixel |= 0xFF000000;
                continue;
            }
            const DWORD white = pixel, black = onBlack[column];
            DWORD alpha = 0;
            for (int shift = 0; shift <= 16; shift += 8) {
                const int through =
                    static_cast<int>((white >> shift) & 0xFF) - static_cast<int>((black >> shift) & 0xFF);
                alpha = std::max<DWORD>(alpha, static_cast<DWORD>(255 - std::clamp(through, 0, 255)));
            }
            DWORD out = alpha << 24;
            for (int shift = 0; shift <= 16; shift += 8)
                out |= std::min((black >> shift) & 0xFF, alpha) << shift;
            pixel = out;
        }
    }
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    AlphaBlend(hdc, x, y, size.cx, size.cy, dc, 0, 0, size.cx, size.cy, blend);
}

}  // namespace editing
