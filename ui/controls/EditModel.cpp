#include "controls/EditModel.h"

#include <algorithm>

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

// Pixels set by the white fill that the text left untouched.
constexpr DWORD kUntouchedWhite = 0xFFFFFFFF;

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
    Measure();
    Layout(control);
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

std::wstring EditModel::DisplayedText() const {
    return attributes_.password ? std::wstring(text_.size(), kPasswordChar) : text_;
}

int EditModel::Width(int from, int to) const {
    const int last = static_cast<int>(extents_.size()) - 1;
    return extents_[Clamp(to, 0, last)] - extents_[Clamp(from, 0, last)];
}

// ---- text and selection

void EditModel::SetLimit(int limit) {
    // 0 and -1 mean "no limit of one's own"; read as unsigned, -1 is above the largest limit too.
    if (limit == 0 || static_cast<unsigned>(limit) > static_cast<unsigned>(kMaxLimit))
        limit_ = kMaxLimit;
    else
        limit_ = limit;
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

bool EditModel::ReplaceSel(LPCWSTR text, bool canUndo, bool notify, bool honourLimit) {
    const std::wstring inserted = text ? text : L"";
    const int s = SelectionStart(), e = SelectionEnd();
    if (s == e && inserted.empty()) return true;

    int count = static_cast<int>(inserted.size());
    const int length = Length();
    if (honourLimit && length - (e - s) + count > limit_) count = std::max(0, limit_ - (length - (e - s)));

    std::wstring removed;
    try {
        removed = text_.substr(s, e - s);
        text_.replace(s, e - s, inserted, 0, count);
    } catch (const std::bad_alloc&) {
        return true;  // the buffer cannot grow: nothing changes and nobody is told
    }
    Measure();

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

    caret_ = anchor_ = std::min(s + count, Length());
    modified_ = true;
    RepaintHidingCaret();
    ScrollIntoView();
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
                while (length < most && chars[length]) ++length;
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

bool EditModel::OnChar(wchar_t code, bool ctrl) {
    const bool readOnly = attributes_.readOnly != 0;
    switch (code) {
        case kCtrlC:
            Copy();
            return true;
        case kBackspace:
            if (readOnly || ctrl) return true;
            if (!HasSelection() && caret_ > 0) caret_ -= 1;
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
    if (code < 32 || code == kDeleteChar || readOnly) return true;
    if (attributes_.number && !(code >= L'0' && code <= L'9') && code != L'-') return true;
    const wchar_t typed[2] = {code, 0};
    return ReplaceSel(typed, true, true, true);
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
            MoveCaret(ctrl ? PreviousWordStart(caret_) : caret_ - 1, shift);
            return true;
        case VK_RIGHT:
            MoveCaret(ctrl ? NextWordStart(caret_) : caret_ + 1, shift);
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
                anchor_ = caret_ - 1;
            } else if (ctrl) {
                anchor_ = Length();
            } else {
                if (caret_ >= Length()) return true;
                anchor_ = caret_ + 1;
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
            if (wParam == kNoChar) return 1;
            if (wParam >= 0x10000 && wParam <= 0x10FFFF) {
                // Outside the basic plane: the two UTF-16 halves, one after the other.
                const WPARAM value = wParam - 0x10000;
                if (!OnChar(static_cast<wchar_t>(0xD800 + (value >> 10)), ctrl)) {
                    *alive = false;
                    return 0;
                }
                *alive = OnChar(static_cast<wchar_t>(0xDC00 + (value & 0x3FF)), ctrl);
                return 0;
            }
            if (wParam < 0x10000) *alive = OnChar(static_cast<wchar_t>(wParam), ctrl);
            return 0;
        case WM_SYSCHAR:
            // Alt+Backspace undoes too, when there is something to undo.
            if (wParam == kBackspace && !undo_.empty() && !attributes_.readOnly) *alive = UndoLast();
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
            if (!attributes_.readOnly) *alive = UndoLast();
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
    if (after == extents_.end()) return below;
    return (target - extents_[below] <= *after - target) ? below : below + 1;
}

void EditModel::ScrollIntoView() {
    const int old = firstVisible_;
    const int third = (area_.right - area_.left) / 3;
    const int length = Length();
    firstVisible_ = Clamp(firstVisible_, 0, length);
    if (PosFromChar(caret_).x < area_.left) {
        while (firstVisible_ > 0 && PosFromChar(caret_).x < area_.left + third)
            --firstVisible_;
    } else if (PosFromChar(caret_).x > area_.right) {
        while (firstVisible_ < length && PosFromChar(caret_).x > area_.right - third &&
               PosFromChar(length).x > area_.right)
            ++firstVisible_;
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
    const POINT at = PosFromChar(caret_);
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

    SIZE extent{};
    if (!GetTextExtentPoint32W(measureDc_.get(), shown.c_str() + first, last - first, &extent) || extent.cx <= 0 ||
        extent.cy <= 0)
        return;
    void* bits = nullptr;
    drawing::UniqueBitmap image(drawing::CreateDib32(extent.cx, extent.cy, &bits));
    drawing::MemoryDC dc(hdc);
    if (!image || !dc.get()) return;
    auto* pixels = static_cast<DWORD*>(bits);
    const size_t count = static_cast<size_t>(extent.cx) * extent.cy;
    {
        drawing::SelectIn selectImage(dc.get(), image.get());
        drawing::SelectIn selectFont(dc.get(), font_);
        COLORREF background = RGB(255, 255, 255), color = attributes_.textColor;
        if (selected) {
            background = attributes_.selectColor & 0xFFFFFF;
            color = 0xFFFFFF - background;
        }
        const DWORD fill = 0xFF000000 | (GetRValue(background) << 16) | (GetGValue(background) << 8) |
                           GetBValue(background);
        std::fill(pixels, pixels + count, fill);
        SetBkMode(dc.get(), TRANSPARENT);
        SetTextColor(dc.get(), color);
        TextOutW(dc.get(), 0, 0, shown.c_str() + first, last - first);
        GdiFlush();
        for (size_t i = 0; i < count; ++i) {
            if (!selected && pixels[i] == kUntouchedWhite)
                pixels[i] = 0;  // the paper around the letters goes
            else
                pixels[i] |= 0xFF000000;
        }
        BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
        AlphaBlend(hdc, x, area_.top, extent.cx, extent.cy, dc.get(), 0, 0, extent.cx, extent.cy, blend);
    }
}

}  // namespace editing
