/*
 * Paints two kinds of text control. duStatic leaves the painting to its style and decides on mouse
 * enter whether a tool tip is due. duStaticEx breaks its text into lines once and keeps them in
 * lines_: the first paint or a direct LayoutLines call fills that list, SetText and a change of
 * size empty it, and the line queries and DrawObject read it. Until a layout has run, the line
 * count is therefore 0.
 */
#include "controls/duStatic.h"

#include "core/Drawing.h"
#include "core/DrawingHandles.h"
#include "core/duResource.h"
#include "core/duStyle.h"

using namespace controls;

// ---- duStatic

AttributeList duStatic::Attributes() {
    static const AttributeDef rows[] = {
        DU_ATTRIBUTE(duStatic, L"showtooltip", DUPT_BOOL, showToolTip_, "IsShowToolTip", "SetShowToolTip",
                     L"show the text as the tool tip; else only when it does not fit the style's text item"),
    };
    return rows;
}

void duStatic::OnCreate() {
    BindAttributes(Attributes());
}

// Only the first text item of the style decides; later ones are not measured. A style without a
// text item answers false, which OnMouseIn takes as a reason to show the tip.
bool duStatic::TextFits() {
    duStyleGroup* group = StyleGroupOf(this);
    if (!group) return false;
    for (int i = 0; i < group->GetItemCount(); ++i) {
        duStyleBase* item = group->GetItem(i);
        if (!item || item->GetType() != DUSTYLE_TEXT) continue;
        SIZE size{};
        static_cast<duTextStyle*>(item)->MeasureText(GetText(), &size);
        const RECT area = item->Place(LocalRect(this));
        // The text fits when its block is no larger than the item's rectangle.
        return size.cx <= area.right - area.left && size.cy <= area.bottom - area.top;
    }
    return false;
}

void duStatic::OnMouseIn(POINT) {
    if (!*GetText()) return;
    if (showToolTip_) {
        ShowToolTip(this, GetText());
        return;
    }
    // TextFits is also false without a style, so the style is tested first; otherwise a control
    // with no style would show its text as a tip on every enter.
    if (StyleGroupOf(this) && !TextFits()) ShowToolTip(this, GetText());
}

void duStatic::OnMouseLeave(POINT) {
    HideToolTip(this);
}

void duStatic::DrawObject(HDC hdc) {
    DrawPluginDefault(this, hdc);
}

// ---- duStaticEx

namespace {

// Single-line size of `count` characters of `text` in the font selected into `dc`.
SIZE MeasureRun(HDC dc, const wchar_t* text, int count) {
    RECT measured{};
    // DT_CALCRECT computes the rectangle and paints nothing; DT_SINGLELINE keeps a line feed in
    // the run from adding a second line to the height.
    DrawTextW(dc, text, count, &measured, DT_CALCRECT | DT_SINGLELINE);
    return SIZE{measured.right - measured.left, measured.bottom - measured.top};
}

}  // namespace

AttributeList duStaticEx::Attributes() {
    static const AttributeDef rows[] = {
        DU_ATTRIBUTE(duStaticEx, L"font", DUPT_FONT, font_, "GetFont", "SetFont", L"font name of the text"),
        DU_ATTRIBUTE(duStaticEx, L"linespace", DUPT_INT, lineSpace_, "GetLineSpace", "SetLineSpace",
                     L"pixels between two lines"),
        DU_ATTRIBUTE(duStaticEx, L"textcolor", DUPT_COLOR, textColor_, "GetTextColor", "SetTextColor",
                     L"colour of the text"),
        DU_ATTRIBUTE(duStaticEx, L"autosize", DUPT_BOOL, autoSize_, nullptr, nullptr,
                     L"kept; the layout does not use it"),
    };
    return rows;
}

void duStaticEx::OnCreate() {
    BindAttributes(Attributes());
}

void duStaticEx::SetText(LPCWSTR text) {
    lines_.clear();
    BaseClass::SetText(text);
}

void duStaticEx::Resize(const RECT* parentRect) {
    const RECT before = LocalRect(this);
    BaseClass::Resize(parentRect);
    const RECT after = LocalRect(this);
    if (before.right != after.right || before.bottom != after.bottom) lines_.clear();
}

HFONT duStaticEx::Font() {
    duFont* font = FontOf(this, font_);
    // Without the named font, layout and drawing both use the default GUI font.
    HFONT handle = font ? font->GetHFont() : nullptr;
    return handle ? handle : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

// Grows a run one character at a time and breaks before the character that overflows, not at word
// boundaries. With characters 10 wide and 16 high, a width of 50 and a line space of 4, "abcdefg"
// gives "abcde" at top 0 and "fg" at top 20, so the result is 36.
int duStaticEx::LayoutLines() {
    const std::wstring text = GetText();
    const RECT local = LocalRect(this);
    const int width = local.right, height = local.bottom;
    if (text.empty() || width <= 0 || height <= 0) return 0;
    if (!lines_.empty()) return lines_.back().top + lines_.back().height;

    drawing::ScreenDC screen;
    if (!screen.get()) return 0;
    drawing::SelectIn selectFont(screen.get(), Font());

    const int length = static_cast<int>(text.size());
    int start = 0;
    int top = 0;
    for (int i = 0; i < length; ++i) {
        const int count = i - start + 1;
        const SIZE size = MeasureRun(screen.get(), text.c_str() + start, count);
        // Tested before the width, so a line feed stays with the line it ends even when the run
        // including it measures too wide.
        if (text[i] == L'\n') {
            lines_.push_back({top, static_cast<int>(size.cy), text.substr(start, count)});
            top += lineSpace_ + size.cy;
            start = i + 1;
        } else if (size.cx > width) {
            if (count == 1) {
                // A character wider than the whole control still makes progress: it is a line of
                // its own, cut at the right edge when drawn.
                lines_.push_back({top, static_cast<int>(size.cy), text.substr(start, 1)});
                top += lineSpace_ + size.cy;
                start = i + 1;
            } else {
                // Stepping back cannot loop forever: on the second visit the run is one character
                // long, and the branch above consumes it if it is still too wide.
                lines_.push_back({top, static_cast<int>(size.cy), text.substr(start, count - 1)});
                top += lineSpace_ + size.cy;
                start = i;
                --i;  // the character starts the next line and is measured again there
            }
        }
    }
    // Text that ends in a line feed leaves nothing here, so no empty last line is added.
    if (start < length) {
        const SIZE size = MeasureRun(screen.get(), text.c_str() + start, length - start);
        lines_.push_back({top, static_cast<int>(size.cy), text.substr(start)});
    }
    return lines_.empty() ? 0 : lines_.back().top + lines_.back().height;
}

LPCWSTR duStaticEx::GetLineText(int index) {
    if (index < 1 || index > GetLineCount()) return nullptr;
    // The pointer leads into lines_ and is dead once SetText or a change of size clears them.
    return lines_[index - 1].text.c_str();
}

void duStaticEx::GetLineExtent(int index, SIZE* size) {
    if (!size || index < 1 || index > GetLineCount()) return;
    const std::wstring& text = lines_[index - 1].text;
    if (text.empty()) return;
    SIZE measured{};
    DuMeasureText(Font(), text.c_str(), true, &measured);
    size->cx = measured.cx;
    size->cy = index * (lineSpace_ + measured.cy);
}

void duStaticEx::DrawObject(HDC hdc) {
    const RECT local = LocalRect(this);
    if (duStyleGroup* group = StyleGroupOf(this)) group->Draw(hdc, &local, kAllStates, nullptr, GetAlpha());
    if (!*GetText()) return;
    if (lines_.empty()) LayoutLines();
    const HFONT font = Font();
    for (const Line& line : lines_) {
        // The line feed that ends a line is part of its text but not drawn.
        std::wstring shown = line.text;
        while (!shown.empty() && (shown.back() == L'\n' || shown.back() == L'\r'))
            shown.pop_back();
        const RECT area{0, line.top, local.right, line.top + line.height};
        DuDrawText32(hdc, shown.c_str(), area, font, textColor_, DT_SINGLELINE);
    }
}
