// Text controls: the tool tip rule of duStatic and the line layout and painting of duStaticEx.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <string>

#include "control_fixture.h"
#include "controls/duStatic.h"
#include "core/Drawing.h"
#include "core/duResManager.h"
#include "core/duResource.h"

namespace {

using controltest::Canvas;
using controltest::ControlTheme;
using controltest::ControlWindow;

// Styles for the tool tip rule: a text item 40 pixels wide with an offset, and one covering the
// whole control.
const wchar_t kTipStyles[] =
    L"<style name=\"narrow\"><text font=\"f\" left=\"10\" width=\"40\"/></style>"
    L"<style name=\"whole\"><text font=\"f\"/></style>"
    L"<style name=\"notext\"><rect fill=\"true\"/></style>";

// The attributes are spliced into a `static` element; `shows` says whether one tool is expected
// while the pointer is over it.
struct TipCase {
    const wchar_t* attributes;
    bool shows;
};

TEST(StaticTest, ToolTipOnlyWhenAskedOrWhenTheTextDoesNotFit) {
    const TipCase cases[] = {
        {L"showtooltip=\"true\" style=\"whole\" text=\"x\"", true},  // asked for
        {L"showtooltip=\"true\" text=\"\"", false},                  // nothing to show
        {L"style=\"whole\" text=\"fits\"", false},
        {L"style=\"narrow\" text=\"a\"", false},  // short text in an item placed at an offset
        {L"style=\"narrow\" text=\"a text much longer than forty pixels\"", true},
        {L"style=\"notext\" text=\"no text item to compare with\"", true},
        {L"text=\"no style at all\"", false},
    };
    for (const TipCase& c : cases) {
        // Each case builds its own window, so a tool registered by one case cannot be counted in
        // the next. The control is fixed at 200 x 30 in a 300 x 200 window, which puts (5,5) on it
        // and (250,150) off it but still inside the window.
        ControlWindow w(std::wstring(L"<duwindow name=\"main\" width=\"300\" height=\"200\"><static name=\"s\" ") +
                            c.attributes + L" left=\"0\" top=\"0\" width=\"200\" height=\"30\"/></duwindow>",
                        ControlTheme(kTipStyles));
        ASSERT_TRUE(w.attached());
        HWND tip = w.context()->toolTip();
        ASSERT_TRUE(tip);
        w.Move(5, 5);
        // The rule is observed through the number of tools registered with the tip window: one
        // while the pointer is on a control that should show its tip, none once it has left.
        EXPECT_EQ(SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), c.shows ? 1 : 0) << c.attributes;
        w.Move(250, 150);
        EXPECT_EQ(SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), 0) << c.attributes;
    }
}

class StaticExTest : public ::testing::Test {
protected:
    // Must stay declared before the two pointers below: members are initialised in declaration
    // order, and both look their control up in this window. The line space of 3 on "wide" is the 3
    // in the height sums of the tests.
    ControlWindow w{
        L"<duwindow name=\"main\" width=\"300\" height=\"200\">"
        L" <staticex name=\"wide\" font=\"f\" linespace=\"3\" textcolor=\"RGB(0,0,255)\""
        L"  left=\"0\" top=\"0\" width=\"280\" height=\"100\"/>"
        L" <staticex name=\"narrow\" font=\"f\" left=\"0\" top=\"100\" width=\"60\" height=\"100\"/>"
        L"</duwindow>",
        ControlTheme()};
    duStaticEx* wide = static_cast<duStaticEx*>(w[L"wide"]);
    duStaticEx* narrow = static_cast<duStaticEx*>(w[L"narrow"]);

    void SetUp() override {
        ASSERT_TRUE(w.attached());
        // The casts above check nothing, so a control missing from the skin is caught here before
        // a test body dereferences it.
        ASSERT_TRUE(wide && narrow);
    }

    // Single-line width of a text in the font "f".
    int WidthOf(const std::wstring& text) {
        auto* font = static_cast<duFont*>(w.style()->GetResManager()->GetResObj(L"f", DURES_FONT));
        SIZE size{};
        DuMeasureText(font ? font->GetHFont() : nullptr, text.c_str(), true, &size);
        return size.cx;
    }
};

TEST_F(StaticExTest, LineFeedsEndLines) {
    wide->SetText(L"ab\ncd");
    const int total = wide->LayoutLines();
    ASSERT_EQ(wide->GetLineCount(), 2);
    EXPECT_STREQ(wide->GetLineText(1), L"ab\n");
    EXPECT_STREQ(wide->GetLineText(2), L"cd");
    EXPECT_EQ(wide->GetLineText(0), nullptr);
    EXPECT_EQ(wide->GetLineText(3), nullptr);

    SIZE first{}, second{};
    wide->GetLineExtent(1, &first);
    wide->GetLineExtent(2, &second);
    ASSERT_GT(first.cy, 0);
    // A line's extent includes the line space of 3, so taking it off leaves the bare text height.
    // Extents add up from the top while the total leaves out one space: with a text height of 16,
    // the first is 19, the second 38 and the total 19 + 16 = 35.
    const int lineHeight = first.cy - 3;
    EXPECT_EQ(second.cy, 2 * (3 + lineHeight));
    EXPECT_EQ(second.cx, WidthOf(L"cd"));
    // The second line starts one pitch down; the total ends with its height.
    EXPECT_EQ(total, (3 + lineHeight) + lineHeight);
    EXPECT_EQ(wide->LayoutLines(), total);  // already laid out: the same answer

    // The -1 values act as a marker: line numbers run from 1 to the count, so asking for 0 or 3
    // must leave the output alone, and a null output must be tolerated.
    SIZE untouched{-1, -1};
    wide->GetLineExtent(0, &untouched);
    wide->GetLineExtent(3, &untouched);
    wide->GetLineExtent(1, nullptr);
    EXPECT_EQ(untouched.cx, -1);
}

TEST_F(StaticExTest, LongTextBreaksAtTheWidthWithoutLosingCharacters) {
    const std::wstring text = L"The quick brown fox jumps over the lazy dog again and again";
    narrow->SetText(text.c_str());
    narrow->LayoutLines();
    const int count = narrow->GetLineCount();
    ASSERT_GT(count, 2);
    std::wstring joined;
    for (int i = 1; i <= count; ++i) {
        const std::wstring line = narrow->GetLineText(i);
        // Appended before the checks so that `joined.size()` is the index in `text` of the
        // character that opens the next line. If the first line held 9 characters, `text[9]` would
        // be the one that did not fit.
        joined += line;
        EXPECT_LE(WidthOf(line), 60) << "line " << i << " [" << std::string(line.begin(), line.end()) << "]";
        // Each full line is as long as fits: one more character would pass the width.
        if (i < count) {
            EXPECT_GT(WidthOf(line + text[joined.size()]), 60) << "line " << i;
        }
    }
    EXPECT_EQ(joined, text);
}

TEST_F(StaticExTest, CharacterWiderThanTheControlStillAdvances) {
    // At 2 pixels no letter fits, so the layout has to put one character on each line anyway;
    // three letters give three lines.
    narrow->SetPosWidth(2);
    Plugin_Resize(narrow, nullptr);
    narrow->SetText(L"WMW");
    narrow->LayoutLines();
    ASSERT_EQ(narrow->GetLineCount(), 3);
    EXPECT_STREQ(narrow->GetLineText(2), L"M");
}

TEST_F(StaticExTest, NewTextOrNewSizeDropsTheLines) {
    wide->SetText(L"one\ntwo");
    wide->LayoutLines();
    ASSERT_EQ(wide->GetLineCount(), 2);
    Plugin_Resize(wide, nullptr);  // same size: the lines stay
    EXPECT_EQ(wide->GetLineCount(), 2);
    // The new width takes effect on the lines through the resize call that follows, which drops
    // them and leaves the count at 0 until the next layout.
    wide->SetPosWidth(200);
    Plugin_Resize(wide, nullptr);
    EXPECT_EQ(wide->GetLineCount(), 0);
    wide->LayoutLines();
    wide->SetText(L"three");
    EXPECT_EQ(wide->GetLineCount(), 0);
    // Empty text or no size: nothing to lay out.
    wide->SetText(L"");
    EXPECT_EQ(wide->LayoutLines(), 0);
}

TEST_F(StaticExTest, PaintDrawsEachLineInTheTextColour) {
    wide->SetText(L"HHHH\nHHHH");
    Canvas canvas(280, 100);
    controltest::DrawAlone(wide, canvas);
    ASSERT_EQ(wide->GetLineCount(), 2);  // the paint laid the lines out
    SIZE second{};
    wide->GetLineExtent(2, &second);
    // The second extent covers both lines with their spaces, so half of it is the distance from
    // one line's top to the next.
    const int pitch = second.cy / 2;
    // Counts clearly blue pixels in rows `top` up to but not including `bottom`, within the first
    // 100 columns. The thresholds are loose so that softened glyph edges can count as well as pure
    // RGB(0,0,255).
    auto bluePixels = [&](int top, int bottom) {
        int count = 0;
        for (int y = top; y < bottom; ++y) {
            for (int x = 0; x < 100; ++x) {
                const COLORREF c = controltest::ColorAt(canvas, x, y);
                count += GetBValue(c) > 100 && GetRValue(c) < 60 && GetGValue(c) < 60;
            }
        }
        return count;
    };
    // The first line's band stops 3 rows short of the pitch to leave out the line space; the last
    // check below shows that nothing is drawn under the second line.
    EXPECT_GT(bluePixels(0, pitch - 3), 0);
    EXPECT_GT(bluePixels(pitch, 2 * pitch), 0);
    EXPECT_EQ(bluePixels(2 * pitch, 100), 0);
}

}  // namespace
