// Display controls: the clock's glyph cells, its tick and drawing, and the percentage pie on pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <cwctype>
#include <string>

#include "control_fixture.h"
#include "controls/duLEDTimer.h"
#include "controls/duPie.h"

namespace {

using controltest::Canvas;
using controltest::ColorAt;
using controltest::ControlTheme;
using controltest::ControlWindow;

// CellOf follows the glyph order of the digit strip: 1 to 9 fill cells 0 to 8, then come 0, the
// colon and the dash. A character without a glyph falls back to cell 0, so L'x' and a space give
// the same cell as L'1'.
TEST(LEDTimerCellTest, CharactersMapToTheirCells) {
    const struct {
        wchar_t ch;
        int cell;
    } cases[] = {{L'1', 0}, {L'2', 1}, {L'3', 2}, {L'4', 3},  {L'5', 4},  {L'6', 5}, {L'7', 6},
                 {L'8', 7}, {L'9', 8}, {L'0', 9}, {L':', 10}, {L'-', 11}, {L'x', 0}, {L' ', 0}};
    // The cast makes a failure print the character itself; each one in the table is ASCII, so
    // narrowing loses nothing.
    for (const auto& c : cases)
        EXPECT_EQ(duLEDTimer::CellOf(c.ch), c.cell) << static_cast<char>(c.ch);

    SYSTEMTIME time{};
    time.wHour = 9;
    time.wMinute = 5;
    time.wSecond = 7;
    // Eight characters of HH:MM:SS and the terminator.
    wchar_t text[9];
    duLEDTimer::FormatTime(time, text);
    EXPECT_STREQ(text, L"09:05:07");
    std::vector<int> cells;
    for (const wchar_t* ch = text; *ch; ++ch)
        cells.push_back(duLEDTimer::CellOf(*ch));
    EXPECT_EQ(cells, (std::vector<int>{9, 8, 10, 9, 4, 10, 9, 6}));
}

// Cell i of the strip is 3 pixels wide in colour (20 i, 255 - 20 i, 100).
COLORREF CellColor(int cell) {
    // Each of the cells 0 to 11 gets its own colour, and the channels stay within a byte: cell 11
    // gives (220, 35, 100).
    return RGB(20 * cell, 255 - 20 * cell, 100);
}

class LEDTimerTest : public ::testing::Test {
protected:
    // Must stay declared before the clock pointer, whose initialiser looks the control up in this
    // window.
    ControlWindow w{
        L"<duwindow name=\"main\" width=\"300\" height=\"200\">"
        L" <ledtimer name=\"clock\" imagefont=\"digits\" text=\"0:5-\" left=\"0\" top=\"0\" width=\"40\""
        L"  height=\"5\"/></duwindow>",
        ControlTheme(L"", L"<image name=\"digits\" value=\"digits.png\"/>"),
        {{"digits.png", controltest::PngBytes(36, 5, [](int x, int) -> DWORD {
              // The 36 pixel columns make twelve cells; integer division puts columns 27 to 29 in
              // cell 9, the glyph of L'0'.
              const COLORREF c = CellColor(x / 3);
              // A COLORREF keeps red in its low byte while the bitmap pixel keeps blue there, so
              // the channels are repacked, with full alpha on top.
              return 0xFF000000u | (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
          })}}};
    duLEDTimer* clock = static_cast<duLEDTimer*>(w[L"clock"]);

    void SetUp() override {
        ASSERT_TRUE(w.attached());
        ASSERT_TRUE(clock);
    }
};

TEST_F(LEDTimerTest, DrawsEachCharacterFromItsCell) {
    Canvas canvas(40, 5);
    controltest::DrawAlone(clock, canvas);
    const int expectedCells[] = {9, 10, 4, 11};
    // Samples the middle column of each glyph, x = 1, 4, 7 and 10, so a shift by a whole cell
    // shows up as a wrong colour.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(ColorAt(canvas, 3 * i + 1, 2), CellColor(expectedCells[i])) << "character " << i;
    EXPECT_EQ(canvas.At(13, 2), 0u);  // nothing after the last character
}

TEST_F(LEDTimerTest, EachTickShowsTheLocalTime) {
    ASSERT_EQ(w.context()->timers().count(clock->TimerId()), 1u);
    // Read before the tick, so the displayed hour can only be the same or one later.
    SYSTEMTIME before{};
    GetLocalTime(&before);
    w.Tick(clock->TimerId());
    const std::wstring text = clock->GetText();
    ASSERT_EQ(text.size(), 8u);
    for (int i : {0, 1, 3, 4, 6, 7})
        EXPECT_TRUE(std::iswdigit(text[i])) << i;
    EXPECT_EQ(text[2], L':');
    EXPECT_EQ(text[5], L':');
    const int hour = std::stoi(text.substr(0, 2));
    // The hour may turn between the two readings; the modulo accepts 0 after 23.
    EXPECT_TRUE(hour == before.wHour || hour == (before.wHour + 1) % 24);

    // Hidden, the clock does not change its text.
    Plugin_SetVisible(clock, FALSE);
    // A text no tick could produce, so an update while hidden would be noticed.
    clock->SetText(L"--");
    w.Tick(clock->TimerId());
    EXPECT_STREQ(clock->GetText(), L"--");
}

// The pie's disc centre and radius in a 106x106 control: box (3, 3, 100, 100).
constexpr int kCentre = 53;
constexpr int kRadius = 50;

// Angle 0 points up, hence sine for x and a subtracted cosine for y, which grows downwards. At the
// default fraction a sample lies 30 pixels from the centre, clear of the smoothed rim: 90 degrees
// gives (83, 53).
COLORREF PieAt(const Canvas& canvas, double degreesFromTop, double fraction = 0.6) {
    const double rad = degreesFromTop * 3.14159265358979 / 180.0;
    const int x = kCentre + static_cast<int>(std::lround(std::sin(rad) * kRadius * fraction));
    const int y = kCentre - static_cast<int>(std::lround(std::cos(rad) * kRadius * fraction));
    return ColorAt(canvas, x, y);
}

TEST(PieTest, WedgeGrowsClockwiseFromTwelveOClock) {
    ControlWindow w(
        L"<duwindow name=\"main\" width=\"300\" height=\"200\">"
        L" <pie name=\"pie\" percent=\"25\" colorpercent=\"RGB(0,0,255)\" left=\"0\" top=\"0\""
        L"  width=\"106\" height=\"106\"/>"
        L" <pie name=\"plain\"/></duwindow>",
        ControlTheme());
    ASSERT_TRUE(w.attached());
    auto* pie = static_cast<duPie*>(w[L"pie"]);
    auto* plain = static_cast<duPie*>(w[L"plain"]);
    // The second pie sets no attributes, so these are the defaults.
    EXPECT_EQ(plain->GetPercent(), 0.0f);
    EXPECT_EQ(plain->GetColorAll(), RGB(255, 255, 255));
    EXPECT_EQ(plain->GetColorPercent(), RGB(255, 0, 0));
    EXPECT_EQ(pie->GetPercent(), 25.0f);

    const COLORREF wedge = RGB(0, 0, 255), disc = RGB(255, 255, 255);
    // Samples lie on both sides of the wedge's end, percent times 3.6 degrees: 25% ends at 90, so
    // 80 is wedge and 100 is disc. They keep at least 10 degrees away from an edge, where
    // smoothing could mix the colours.
    const struct {
        float percent;
        double angle;  // degrees clockwise from 12 o'clock
        COLORREF expected;
    } cases[] = {
        {25, 10, wedge}, {25, 45, wedge},  {25, 80, wedge}, {25, 100, disc},   {25, 180, disc},   {25, 350, disc},
        {0, 45, disc},   {50, 170, wedge}, {50, 190, disc}, {100, 270, wedge}, {100, 350, wedge},
    };
    Canvas canvas(106, 106);
    for (const auto& c : cases) {
        pie->SetPercent(c.percent);
        controltest::DrawAlone(pie, canvas);
        EXPECT_EQ(PieAt(canvas, c.angle), c.expected) << c.percent << "% at " << c.angle << " degrees";
    }

    // Outside the disc nothing is painted; its edge is smoothed.
    pie->SetPercent(25);
    controltest::DrawAlone(pie, canvas);
    EXPECT_EQ(canvas.At(1, 1), 0u);
    // The disc's right edge is at 53 + 50 = 103, so this point is just beyond it.
    EXPECT_EQ(canvas.At(104, 53), 0u);
    int partial = 0;
    for (int y = 0; y < 106; ++y) {
        for (int x = 0; x < 106; ++x) {
            const DWORD alpha = canvas.At(x, y) >> 24;
            // The comparison adds 1 for each partly transparent pixel, which only a smoothed edge
            // leaves.
            partial += alpha > 0 && alpha < 255;
        }
    }
    EXPECT_GT(partial, 0);
}

}  // namespace
