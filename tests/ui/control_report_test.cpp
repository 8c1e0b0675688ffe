// The report view through real messages: the hot row under the pointer (and only the two rows that
// changed repainted), click, Shift and Ctrl selection, the header band and the cells on pixels, the
// wheel under a band that stays, sorting by a click on a caption, and the data operations at their
// edges: cells for a new column, deletions while scrolled, bad indexes, huge heights, counts and
// texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "control_fixture.h"
#include "controls/duReportView.h"

namespace {

using controltest::Canvas;
using controltest::ColorAt;
using controltest::ColorText;
using controltest::ControlTheme;
using controltest::ControlWindow;
using controltest::CountColor;
using controltest::HeldKeys;
using controltest::kNormal;
using controltest::kOver;
using controltest::kPress;

constexpr COLORREF kBand = RGB(90, 90, 90);
constexpr COLORREF kBandAscending = RGB(200, 200, 0);
constexpr COLORREF kBandDescending = RGB(0, 200, 200);
constexpr COLORREF kInk = RGB(255, 255, 255);

// The rows are drawn with "states" (one colour per state), the cells with white text only, the band
// in a grey of its own with a colour for each sort direction.
std::wstring ReportTheme() {
    auto fill = [](const wchar_t* state, COLORREF color) {
        return std::wstring(L"<rect state=\"") + state + L"\" fill=\"true\" fillcolor=\"" + ColorText(color) + L"\"/>";
    };
    return ControlTheme(
        L"<style name=\"band\">" + fill(L"normal", kBand) + fill(L"checked", kBandAscending) +
        fill(L"checkedover", kBandDescending) + L"<text state=\"all\" font=\"f\" textcolor=\"" + ColorText(kInk) +
        L"\"/></style><style name=\"cell\"><text state=\"all\" font=\"f\" textcolor=\"" + ColorText(kInk) +
        L"\"/></style><style name=\"wrapped\"><text state=\"all\" font=\"f\" textcolor=\"" + ColorText(kInk) +
        L"\" bsingleline=\"false\"/></style>");
}

// A 200 x 130 view at (10, 10) with a 20-pixel band; its vertical bar is 16 wide, so the view shows
// x 0..184 of the content. Rows of 20: row r lies at client y 30 + 20 r - offset.
std::wstring ReportWindow(const std::wstring& more = L"multiselect=\"true\" sortable=\"true\"") {
    return L"<duwindow name=\"main\" width=\"300\" height=\"200\">"
           L" <reportview name=\"report\" left=\"10\" top=\"10\" width=\"200\" height=\"130\" headerheight=\"20\""
           L"  headerstyle=\"band\" linestyle=\"states\" cellstyle=\"cell\" vertscrollbar=\"vbar\""
           L"  horzscrollbar=\"hbar\" " +
           more +
           L">"
           L"  <scrollbar name=\"vbar\" step=\"20\" horzanchor=\"0\" left=\"-16\" width=\"16\" vertanchor=\"2\"/>"
           L"  <scrollbar name=\"hbar\" vert=\"false\" step=\"20\" vertanchor=\"0\" top=\"-12\" height=\"12\""
           L"   horzanchor=\"2\"/>"
           L" </reportview>"
           L" <static name=\"elsewhere\" left=\"250\" top=\"150\" width=\"40\" height=\"40\"/>"
           L"</duwindow>";
}

COLORREF ScreenColor(HWND hwnd, int x, int y) {
    HDC dc = GetDC(hwnd);
    const COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(hwnd, dc);
    return c;
}

// Pixels of `area` that are not `background`: the ink of a text.
int InkIn(const Canvas& canvas, const RECT& area, COLORREF background) {
    return (area.right - area.left) * (area.bottom - area.top) - CountColor(canvas, background, area);
}

std::vector<int> SelectedRows(duReportView* view) {
    std::vector<int> rows;
    for (int row = view->GetNextSelectedRow(-1); row >= 0; row = view->GetNextSelectedRow(row))
        rows.push_back(row);
    return rows;
}

class ReportTest : public ::testing::Test {
protected:
    explicit ReportTest(const std::wstring& window = ReportWindow()) : w(window, ReportTheme(), {}, 300, 200) {}

    void SetUp() override {
        ASSERT_TRUE(w.attached());
        ASSERT_NE(rv, nullptr);
        ASSERT_NE(vbar, nullptr);
        EXPECT_STREQ(rv->GetClassName(), L"duReportView");
        Fill(20);
    }

    // Columns of 60, 50 and 40 captioned "A", "B", "C"; `rows` rows of cells "r<row>c<column>".
    void Fill(int rows) {
        const int widths[] = {60, 50, 40};
        const wchar_t* captions[] = {L"A", L"B", L"C"};
        for (int c = 0; c < 3; ++c)
            ASSERT_EQ(rv->InsertColumn(-1, widths[c], captions[c]), c);
        for (int r = 0; r < rows; ++r) {
            ASSERT_EQ(rv->InsertRow(-1, 0), r);
            for (int c = 0; c < 3; ++c)
                rv->SetCellText(r, c, (L"r" + std::to_wstring(r) + L"c" + std::to_wstring(c)).c_str());
        }
    }
    // The middle of row `row` on the client, at the view's offset now.
    int RowY(int row) const { return 40 + 20 * row - rv->VertOffset(); }
    // A point of a row's background: past the columns, inside the view.
    static constexpr int kBackgroundX = 180;

    ControlWindow w;
    duReportView* rv = dynamic_cast<duReportView*>(AsPluginBase(w[L"report"]));
    duScroll* vbar = dynamic_cast<duScroll*>(AsPluginBase(w[L"vbar"]));
    duScroll* hbar = dynamic_cast<duScroll*>(AsPluginBase(w[L"hbar"]));
};

TEST_F(ReportTest, HoverMakesOneRowHotAndRepaintsOnlyTheTwoRowsThatChanged) {
    ShowWindow(w.hwnd(), SW_SHOWNOACTIVATE);
    UpdateWindow(w.hwnd());
    auto screen = [&](int row) { return ScreenColor(w.hwnd(), kBackgroundX, RowY(row)); };
    for (int row = 0; row < 5; ++row)
        EXPECT_EQ(screen(row), kNormal) << row;

    w.Move(100, RowY(1));
    EXPECT_EQ(rv->GetHotRow(), 1);
    EXPECT_EQ(screen(1), kOver);
    EXPECT_EQ(screen(0), kNormal);

    // Row 3 is selected without a redraw: the screen shows it as it was until something paints it.
    rv->SetRowSelected(3, TRUE);
    const long long before = rv->PaintedRows();
    w.Move(100, RowY(2));
    EXPECT_EQ(rv->GetHotRow(), 2);
    EXPECT_EQ(rv->PaintedRows() - before, 2);
    EXPECT_EQ(screen(1), kNormal);
    EXPECT_EQ(screen(2), kOver);
    EXPECT_EQ(screen(3), kNormal);  // not repainted

    // A selected row is `over` while hot and selected again after.
    w.Move(100, RowY(3));
    EXPECT_EQ(screen(3), kOver);
    EXPECT_EQ(screen(2), kNormal);
    w.Move(100, RowY(4));
    EXPECT_EQ(screen(3), kPress);
    EXPECT_EQ(screen(4), kOver);
    // Moving inside the same row paints nothing.
    const long long still = rv->PaintedRows();
    w.Move(30, RowY(4) + 3);
    EXPECT_EQ(rv->PaintedRows(), still);

    // The band is no row.
    w.Move(100, 15);
    EXPECT_EQ(rv->GetHotRow(), -1);
    EXPECT_EQ(screen(4), kNormal);

    // Leaving the control restores the hot row.
    w.Move(100, RowY(0));
    EXPECT_EQ(rv->GetHotRow(), 0);
    EXPECT_EQ(screen(0), kOver);
    w.Move(270, 170);
    EXPECT_EQ(rv->GetHotRow(), -1);
    EXPECT_EQ(screen(0), kNormal);
}

TEST_F(ReportTest, ClicksSelectWithShiftRangesAndCtrlToggles) {
    struct Step {
        std::vector<int> keys;
        int row;
        std::vector<int> selected;
    };
    const std::vector<Step> multiple = {
        {{}, 1, {1}},
        {{VK_SHIFT}, 4, {1, 2, 3, 4}},
        {{VK_CONTROL}, 2, {1, 3, 4}},
        {{VK_CONTROL}, 2, {1, 2, 3, 4}},
        {{VK_CONTROL}, 1, {2, 3, 4}},  // Ctrl on a selected row deselects it
        {{}, 3, {3}},
        {{VK_SHIFT}, 0, {0, 3}},     // nothing selected above: only the row itself joins
        {{VK_SHIFT}, 4, {0, 3, 4}},  // from the nearest selected row above, the others kept
    };
    for (const Step& step : multiple) {
        HeldKeys held(step.keys);
        w.Click(100, RowY(step.row));
        EXPECT_EQ(SelectedRows(rv), step.selected) << "row " << step.row;
        EXPECT_EQ(rv->GetHotRow(), step.row);
    }
    // The clicked row is hot (`over`), the other selected ones are `press`.
    Canvas canvas(300, 200);
    w.PaintInto(canvas);
    EXPECT_EQ(ColorAt(canvas, kBackgroundX, RowY(4)), kOver);
    EXPECT_EQ(ColorAt(canvas, kBackgroundX, RowY(3)), kPress);
    EXPECT_EQ(ColorAt(canvas, kBackgroundX, RowY(1)), kNormal);

    // Turning multiple selection off keeps the first row; then every click selects one row.
    rv->SetMultiSelect(FALSE);
    EXPECT_EQ(SelectedRows(rv), (std::vector<int>{0}));
    const std::vector<Step> single = {
        {{VK_SHIFT}, 3, {3}},
        {{VK_CONTROL}, 1, {1}},
        {{VK_CONTROL}, 1, {1}},
        {{}, 2, {2}},
    };
    for (const Step& step : single) {
        HeldKeys held(step.keys);
        w.Click(100, RowY(step.row));
        EXPECT_EQ(SelectedRows(rv), step.selected) << "row " << step.row;
    }
    // A click below the last row, or on the band past the captions, changes nothing.
    while (rv->GetRowCount() > 3)
        rv->DeleteRow(3);
    w.Click(100, RowY(4));
    w.Click(kBackgroundX, 15);
    EXPECT_EQ(SelectedRows(rv), (std::vector<int>{2}));
    EXPECT_EQ(rv->SortColumn(), -1);
}

TEST_F(ReportTest, BandCaptionsAndCellsArePaintedAndTheBandStaysWhileTheRowsScroll) {
    rv->SetCellText(0, 1, L"");
    Canvas canvas(300, 200);
    w.PaintInto(canvas);
    // The band in its own colour over every column and past the last one, with the captions.
    EXPECT_EQ(ColorAt(canvas, 60, 27), kBand);
    EXPECT_EQ(ColorAt(canvas, 115, 27), kBand);
    EXPECT_EQ(ColorAt(canvas, kBackgroundX, 27), kBand);
    EXPECT_GT(InkIn(canvas, RECT{10, 10, 70, 30}, kBand), 0);
    EXPECT_EQ(InkIn(canvas, RECT{160, 10, 194, 30}, kBand), 0);
    // Rows in their style, cells with their texts; an empty cell shows no ink.
    EXPECT_EQ(ColorAt(canvas, kBackgroundX, RowY(0)), kNormal);
    EXPECT_GT(InkIn(canvas, RECT{10, 30, 70, 50}, kNormal), 0);
    EXPECT_EQ(InkIn(canvas, RECT{70, 30, 120, 50}, kNormal), 0);
    EXPECT_GT(InkIn(canvas, RECT{120, 30, 160, 50}, kNormal), 0);

    // The sorted column's caption shows its direction.
    struct Case {
        BOOL descending;
        COLORREF caption;
    };
    for (const Case& c : {Case{FALSE, kBandAscending}, Case{TRUE, kBandDescending}}) {
        ASSERT_TRUE(rv->SortRows(1, c.descending));
        w.PaintInto(canvas);
        EXPECT_EQ(ColorAt(canvas, 115, 27), c.caption);
        EXPECT_EQ(ColorAt(canvas, 60, 27), kBand);
    }
    ASSERT_TRUE(rv->SortRows(1, FALSE));

    // A click selects row 1 (and gives the view the focus the wheel goes to); the pointer then rests
    // on the band, where the wheel turns too (a wheel message moves the pointer as well), so no row is
    // hot. One notch is the bar's step of 20: row 1 moves up under the band, which stays where it was.
    w.Click(100, RowY(1));
    w.Move(100, 15);
    ASSERT_EQ(ColorAt(canvas, kBackgroundX, 40), kNormal);  // row 0 before the notch
    w.Wheel(100, 15, -120);
    EXPECT_EQ(rv->VertOffset(), 20);
    EXPECT_EQ(vbar->GetPos(), 20);
    w.PaintInto(canvas);
    EXPECT_EQ(ColorAt(canvas, kBackgroundX, 27), kBand);
    EXPECT_EQ(ColorAt(canvas, kBackgroundX, 40), kPress);
    EXPECT_EQ(ColorAt(canvas, kBackgroundX, 60), kNormal);
    // The mouse meets the rows where they now are.
    w.Move(100, 40);
    EXPECT_EQ(rv->GetHotRow(), 1);
    w.Move(100, 25);
    EXPECT_EQ(rv->GetHotRow(), -1);  // row 0 lies under the band
}

TEST_F(ReportTest, ContentSizeBarsAndRowHeights) {
    SIZE size{};
    rv->GetContentSize(&size);
    EXPECT_EQ(size.cx, 150);
    EXPECT_EQ(size.cy, 20 + 20 * 20);
    EXPECT_TRUE(rv->IsVertBarShown());
    EXPECT_FALSE(rv->IsHorzBarShown());
    EXPECT_EQ(vbar->GetMaxPos(), 420);
    EXPECT_EQ(vbar->GetPage(), 130);
    RECT band{};
    rv->GetHeaderRect(&band);
    EXPECT_EQ(skintest::RectText(band), "(0,0)-(184,20)");
    rv->GetHeaderRect(nullptr);

    // A wider grid than the view needs the horizontal bar; the band and the rows move sideways.
    EXPECT_EQ(rv->InsertColumn(-1, 100, L"D"), 3);
    EXPECT_TRUE(rv->IsHorzBarShown());
    EXPECT_EQ(hbar->GetMaxPos(), 250);
    ASSERT_TRUE(rv->ScrollTo(60, 0));
    EXPECT_EQ(hbar->GetPos(), 60);
    Canvas canvas(300, 200);
    w.PaintInto(canvas);
    EXPECT_EQ(ColorAt(canvas, 12, 27), kBand);
    EXPECT_GT(InkIn(canvas, RECT{10, 10, 60, 30}, kBand), 0);  // caption "B" now at the left
    ASSERT_TRUE(rv->ScrollTo(0, 0));

    // Heights of 0 or less are the default 20; others are kept, and the range follows.
    struct Case {
        int height, expected;
    };
    const Case cases[] = {{0, 20}, {-7, 20}, {35, 35}, {1, 1}, {INT_MAX, rows::kMaxRowHeight}};
    long long total = 20 + 20 * 20;
    for (const Case& c : cases) {
        const int row = rv->InsertRow(-1, c.height);
        ASSERT_GE(row, 0);
        EXPECT_EQ(rv->GetRowHeight(row), c.expected) << c.height;
        total += c.expected;
        rv->GetContentSize(&size);
        EXPECT_EQ(size.cy, total);
        EXPECT_EQ(vbar->GetMaxPos(), total);
    }
    EXPECT_TRUE(rv->SetRowHeight(0, 0));
    EXPECT_EQ(rv->GetRowHeight(0), 20);
    EXPECT_TRUE(rv->SetRowHeight(0, 44));
    EXPECT_EQ(rv->GetRowHeight(0), 44);
    // The header band counts too; bad values are cut.
    rv->SetHeaderHeight(-3);
    EXPECT_EQ(rv->GetHeaderHeight(), 0);
    rv->SetHeaderHeight(INT_MAX);
    EXPECT_EQ(rv->GetHeaderHeight(), rows::kMaxRowHeight);
    rv->GetHeaderRect(&band);
    EXPECT_EQ(band.bottom, 118);  // the view less the horizontal bar
}

TEST_F(ReportTest, EnsureVisibleScrollsAsLittleAsNeededBelowTheBand) {
    EXPECT_TRUE(rv->EnsureVisible(10));
    EXPECT_EQ(rv->VertOffset(), 20 + 11 * 20 - 130);  // row 10's bottom at the view's bottom
    EXPECT_EQ(vbar->GetPos(), rv->VertOffset());
    EXPECT_TRUE(rv->EnsureVisible(8));  // already in view below the band
    EXPECT_EQ(rv->VertOffset(), 110);
    EXPECT_TRUE(rv->EnsureVisible(2));
    EXPECT_EQ(rv->VertOffset(), 40);  // row 2's top right under the band
    EXPECT_TRUE(rv->EnsureVisible(19));
    EXPECT_EQ(rv->VertOffset(), 420 - 130);
    EXPECT_FALSE(rv->EnsureVisible(20));
    EXPECT_FALSE(rv->EnsureVisible(-1));
    EXPECT_EQ(rv->VertOffset(), 290);
}

class ReportSortTest : public ReportTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(w.attached());
        ASSERT_NE(rv, nullptr);
        const wchar_t* texts[] = {L"10", L"9", L"100", L"-2.5", L"abc", L"B", L"", L" 7 ", L"1e3"};
        ASSERT_EQ(rv->InsertColumn(-1, 60, L"value"), 0);
        ASSERT_EQ(rv->InsertColumn(-1, 60, L"name"), 1);
        for (int r = 0; r < 9; ++r) {
            ASSERT_EQ(rv->InsertRow(-1, 0), r);
            rv->SetCellText(r, 0, texts[r]);
            rv->SetCellText(r, 1, (L"r" + std::to_wstring(r)).c_str());
        }
    }
    std::wstring Names() {
        std::wstring names;
        for (int r = 0; r < rv->GetRowCount(); ++r)
            names += std::wstring(names.empty() ? L"" : L" ") + rv->GetCellText(r, 1);
        return names;
    }
};

TEST_F(ReportSortTest, AClickOnACaptionSortsNumbersByValueAndTheSelectionFollows) {
    // " 7 " and "100" are selected, "100" has a style of its own and a height of its own.
    rv->SetRowSelected(7, TRUE);
    rv->SetRowSelected(2, TRUE);
    rv->SetRowStyle(2, L"marked");
    rv->SetRowHeight(2, 30);

    w.Click(30, 20);  // the caption "value"
    EXPECT_EQ(rv->SortColumn(), 0);
    EXPECT_FALSE(rv->SortDescending());
    // Numbers by value, then the other texts in ordinal order ignoring case.
    EXPECT_EQ(Names(), L"r3 r7 r1 r0 r2 r6 r8 r4 r5");
    EXPECT_EQ(SelectedRows(rv), (std::vector<int>{1, 4}));
    EXPECT_STREQ(rv->GetRowStyle(4), L"marked");
    EXPECT_EQ(rv->GetRowHeight(4), 30);
    EXPECT_STREQ(rv->GetRowStyle(0), L"states");

    w.Click(30, 20);  // the other way
    EXPECT_TRUE(rv->SortDescending());
    EXPECT_EQ(Names(), L"r5 r4 r8 r6 r2 r0 r1 r7 r3");
    EXPECT_EQ(SelectedRows(rv), (std::vector<int>{4, 7}));

    // Another column starts ascending; equal texts keep their order.
    w.Click(100, 20);
    EXPECT_EQ(rv->SortColumn(), 1);
    EXPECT_FALSE(rv->SortDescending());
    EXPECT_EQ(Names(), L"r0 r1 r2 r3 r4 r5 r6 r7 r8");
    for (int r = 0; r < 9; ++r)
        rv->SetCellText(r, 0, L"same");
    ASSERT_TRUE(rv->SortRows(0, TRUE));
    EXPECT_EQ(Names(), L"r0 r1 r2 r3 r4 r5 r6 r7 r8");

    // Without `sortable` a caption is only a caption; SortRows still sorts for a host.
    rv->SetSortable(FALSE);
    w.Click(100, 20);
    EXPECT_EQ(rv->SortColumn(), 0);
    EXPECT_TRUE(rv->SortRows(1, TRUE));
    EXPECT_EQ(Names(), L"r8 r7 r6 r5 r4 r3 r2 r1 r0");
    EXPECT_FALSE(rv->SortRows(2, FALSE));
    EXPECT_FALSE(rv->SortRows(-1, FALSE));
}

TEST_F(ReportTest, ANewColumnGivesEveryRowACell) {
    // Inserted before the second column, once the rows exist: every row has an empty cell there and
    // the old cells moved one column on.
    EXPECT_EQ(rv->InsertColumn(1, 30, L"new"), 1);
    EXPECT_EQ(rv->GetColumnCount(), 4);
    for (int r = 0; r < rv->GetRowCount(); ++r) {
        ASSERT_NE(rv->GetCellText(r, 1), nullptr) << r;
        EXPECT_STREQ(rv->GetCellText(r, 1), L"") << r;
        EXPECT_EQ(std::wstring(rv->GetCellText(r, 2)), L"r" + std::to_wstring(r) + L"c1");
    }
    EXPECT_TRUE(rv->SetCellText(19, 1, L"x"));
    EXPECT_STREQ(rv->GetCellText(19, 1), L"x");
    // The new column paints, sorts and deletes like the others.
    EXPECT_TRUE(rv->SortRows(1, TRUE));
    EXPECT_STREQ(rv->GetCellText(0, 1), L"x");
    EXPECT_STREQ(rv->GetCellText(0, 0), L"r19c0");
    Canvas canvas(300, 200);
    w.PaintInto(canvas);
    EXPECT_GT(InkIn(canvas, RECT{70, 30, 100, 50}, kNormal), 0);
    EXPECT_STREQ(rv->GetColumnText(1), L"new");
    EXPECT_EQ(rv->GetColumnWidth(1), 30);
}

TEST_F(ReportTest, DeletingRowsAndColumnsKeepsHotRowSelectionAndBarsRight) {
    // Scrolled to the end, with the pointer over row 18 and rows 2, 17 and 19 selected.
    ASSERT_TRUE(rv->EnsureVisible(19));
    ASSERT_EQ(rv->VertOffset(), 290);
    w.Move(100, RowY(18));
    ASSERT_EQ(rv->GetHotRow(), 18);
    for (int row : {2, 17, 19})
        rv->SetRowSelected(row, TRUE);

    // A row above: everything moves up one with its row.
    EXPECT_TRUE(rv->DeleteRow(10));
    EXPECT_EQ(rv->GetRowCount(), 19);
    EXPECT_EQ(rv->GetHotRow(), 17);
    EXPECT_EQ(SelectedRows(rv), (std::vector<int>{2, 16, 18}));
    EXPECT_EQ(vbar->GetMaxPos(), 400);
    EXPECT_EQ(rv->VertOffset(), 400 - 130);
    EXPECT_EQ(vbar->GetPos(), rv->VertOffset());
    EXPECT_STREQ(rv->GetCellText(10, 0), L"r11c0");

    // The hot and the selected rows themselves: they are gone, not passed on to their neighbours.
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(rv->DeleteRow(15));
    EXPECT_EQ(rv->GetHotRow(), -1);
    EXPECT_EQ(SelectedRows(rv), (std::vector<int>{2}));
    EXPECT_EQ(vbar->GetMaxPos(), 20 + 15 * 20);
    EXPECT_EQ(rv->VertOffset(), 320 - 130);
    // The view paints the rows that are left, and the mouse finds them.
    Canvas canvas(300, 200);
    w.PaintInto(canvas);
    EXPECT_EQ(ColorAt(canvas, kBackgroundX, RowY(14)), kNormal);
    w.Move(100, RowY(14));
    EXPECT_EQ(rv->GetHotRow(), 14);

    // Sorting takes the hot row along with its row (r15, now after r0 and r11..r14); columns:
    // the sort mark follows its column or goes with it, and the grid narrows.
    ASSERT_TRUE(rv->SortRows(2, FALSE));
    EXPECT_EQ(rv->GetHotRow(), 5);
    EXPECT_TRUE(rv->DeleteColumn(0));
    EXPECT_EQ(rv->SortColumn(), 1);
    EXPECT_STREQ(rv->GetColumnText(0), L"B");
    EXPECT_TRUE(rv->DeleteColumn(1));
    EXPECT_EQ(rv->SortColumn(), -1);
    SIZE size{};
    rv->GetContentSize(&size);
    EXPECT_EQ(size.cx, 50);
    EXPECT_EQ(rv->GetHotRow(), 5);

    // Every row at once: no bar, no hot row, no selection; the columns stay, empty.
    rv->DeleteAllRows();
    EXPECT_EQ(rv->GetRowCount(), 0);
    EXPECT_EQ(rv->GetHotRow(), -1);
    EXPECT_EQ(rv->GetNextSelectedRow(-1), -1);
    EXPECT_FALSE(rv->IsVertBarShown());
    EXPECT_EQ(rv->VertOffset(), 0);
    EXPECT_EQ(rv->GetColumnCount(), 1);
    w.PaintInto(canvas);
    EXPECT_EQ(rv->InsertRow(-1, 0), 0);
    EXPECT_STREQ(rv->GetCellText(0, 0), L"");
}

TEST_F(ReportTest, BadIndexesAnswerNothingAndChangeNothing) {
    const int rows = rv->GetRowCount(), columns = rv->GetColumnCount();
    rv->SetRowSelected(1, TRUE);
    for (int bad : {-2, -1, rows, rows + 1, INT_MAX, INT_MIN}) {
        SCOPED_TRACE(bad);
        const int column = bad == rows ? columns : bad;  // one past the last column as well
        if (bad != -1) {
            EXPECT_EQ(rv->InsertRow(bad == rows ? rows + 1 : bad, 20), -1);
            EXPECT_EQ(rv->InsertColumn(bad == rows ? columns + 1 : bad, 20, L"x"), -1);
        }
        EXPECT_FALSE(rv->DeleteRow(bad));
        EXPECT_FALSE(rv->DeleteColumn(column));
        EXPECT_EQ(rv->GetCellText(bad, 0), nullptr);
        EXPECT_EQ(rv->GetCellText(0, column), nullptr);
        EXPECT_FALSE(rv->SetCellText(bad, 0, L"x"));
        EXPECT_FALSE(rv->SetCellText(0, column, L"x"));
        EXPECT_EQ(rv->GetColumnWidth(column), 0);
        EXPECT_FALSE(rv->SetColumnWidth(column, 10));
        EXPECT_EQ(rv->GetColumnText(column), nullptr);
        EXPECT_FALSE(rv->SetColumnText(column, L"x"));
        EXPECT_EQ(rv->GetRowHeight(bad), 0);
        EXPECT_FALSE(rv->SetRowHeight(bad, 10));
        EXPECT_EQ(rv->GetRowStyle(bad), nullptr);
        EXPECT_FALSE(rv->SetRowStyle(bad, L"x"));
        EXPECT_FALSE(rv->IsRowSelected(bad));
        EXPECT_FALSE(rv->SetRowSelected(bad, TRUE));
        EXPECT_FALSE(rv->EnsureVisible(bad));
        EXPECT_FALSE(rv->SortRows(column, FALSE));
    }
    EXPECT_EQ(rv->GetNextSelectedRow(-5), -1);
    EXPECT_EQ(rv->GetNextSelectedRow(rows), -1);
    EXPECT_EQ(rv->GetNextSelectedRow(-1), 1);
    EXPECT_EQ(rv->GetRowCount(), rows);
    EXPECT_EQ(rv->GetColumnCount(), columns);
    EXPECT_EQ(SelectedRows(rv), (std::vector<int>{1}));
    EXPECT_EQ(rv->VertOffset(), 0);
    EXPECT_EQ(rv->SortColumn(), -1);
    // Null texts are empty texts.
    EXPECT_TRUE(rv->SetCellText(0, 0, nullptr));
    EXPECT_STREQ(rv->GetCellText(0, 0), L"");
    EXPECT_TRUE(rv->SetColumnText(0, nullptr));
    EXPECT_STREQ(rv->GetColumnText(0), L"");
    EXPECT_TRUE(rv->SetRowStyle(0, nullptr));
    EXPECT_STREQ(rv->GetRowStyle(0), L"");
    EXPECT_EQ(rv->InsertColumn(-1, 10, nullptr), columns);
    EXPECT_STREQ(rv->GetColumnText(columns), L"");
}

TEST_F(ReportTest, HugeHeightsWidthsCountsAndTextsStayInRange) {
    // Rows far taller than any extent: the content stops at kMaxExtent and the last reachable rows
    // still paint and take the pointer.
    rv->DeleteAllRows();
    for (int r = 0; r < 3000; ++r)
        ASSERT_EQ(rv->InsertRow(-1, INT_MAX), r);
    EXPECT_EQ(rv->GetRowHeight(2999), rows::kMaxRowHeight);
    SIZE size{};
    rv->GetContentSize(&size);
    EXPECT_EQ(size.cy, duReportView::kMaxExtent);
    EXPECT_EQ(vbar->GetMaxPos(), duReportView::kMaxExtent);
    EXPECT_TRUE(rv->EnsureVisible(2999));
    EXPECT_EQ(rv->VertOffset(), duReportView::kMaxExtent - 130);
    Canvas canvas(300, 200);
    w.PaintInto(canvas);
    EXPECT_EQ(ColorAt(canvas, kBackgroundX, 100), kNormal);
    w.Move(100, 100);
    EXPECT_GE(rv->GetHotRow(), 0);

    // Widths: cut to kMaxColumnWidth each, the sum to kMaxExtent.
    EXPECT_TRUE(rv->SetColumnWidth(0, INT_MAX));
    EXPECT_EQ(rv->GetColumnWidth(0), duReportView::kMaxColumnWidth);
    EXPECT_TRUE(rv->SetColumnWidth(1, -5));
    EXPECT_EQ(rv->GetColumnWidth(1), 0);
    for (int c = 0; c < 100; ++c)
        ASSERT_GE(rv->InsertColumn(-1, INT_MAX, L"wide"), 0);
    rv->GetContentSize(&size);
    EXPECT_EQ(size.cx, duReportView::kMaxExtent);
    EXPECT_EQ(hbar->GetMaxPos(), duReportView::kMaxExtent);
    w.PaintInto(canvas);
}

TEST_F(ReportTest, AHugeCellTextIsDrawnClippedToItsCell) {
    // A million characters in one cell, next to an empty one: the paint ends, and the text stays in
    // its cell.
    // A surrogate pair where the cut for a 60 x 20 cell falls (305 characters).
    std::wstring huge(1000000, L'W');
    huge[304] = L'\xD83D';
    huge[305] = L'\xDE00';
    ASSERT_TRUE(rv->SetCellText(0, 0, huge.c_str()));
    ASSERT_TRUE(rv->SetCellText(0, 1, L""));
    EXPECT_EQ(wcslen(rv->GetCellText(0, 0)), huge.size());
    ASSERT_TRUE(rv->SetColumnText(0, huge.c_str()));
    Canvas canvas(300, 200);
    w.PaintInto(canvas);
    EXPECT_GT(InkIn(canvas, RECT{10, 30, 70, 50}, kNormal), 0);
    EXPECT_EQ(InkIn(canvas, RECT{70, 30, 120, 50}, kNormal), 0);
    EXPECT_GT(InkIn(canvas, RECT{10, 10, 70, 30}, kBand), 0);
    EXPECT_EQ(ColorAt(canvas, 115, 27), kBand);
    // Words wrapped over lines: the same, in every visible row.
    std::wstring words;
    while (words.size() < 1000000)
        words += L"word ";
    for (int r = 0; r < 6; ++r)
        ASSERT_TRUE(rv->SetCellText(r, 2, words.c_str()));
    rv->SetCellStyle(L"wrapped");
    w.PaintInto(canvas);
    EXPECT_GT(InkIn(canvas, RECT{120, 30, 160, 50}, kNormal), 0);
    EXPECT_EQ(InkIn(canvas, RECT{70, 30, 120, 50}, kNormal), 0);
    // Wider cells and sorting by such texts work the same.
    EXPECT_TRUE(rv->SetColumnWidth(0, duReportView::kMaxColumnWidth));
    w.PaintInto(canvas);
    EXPECT_TRUE(rv->SortRows(0, FALSE));
}

// A skin script reaches the view's own operations through automation.
TEST(ReportScriptTest, AScriptFillsTheView) {
    skintest::TraceRecorder trace;
    const std::wstring script =
        L"function main_ok_BtnClick(p) {\r\n"
        L"  var r = p.GetPluginByName('report');\r\n"
        L"  r.InsertColumn(-1, 60, 'Name');\r\n"
        L"  var row = r.InsertRow(-1, 0);\r\n"
        L"  r.SetCellText(row, 0, 'episode');\r\n"
        L"  winManager.OutputDebug('rows ' + r.GetRowCount() + ' ' + r.GetRowHeight(row) + ' ' + "
        L"r.GetCellText(row, 0));\r\n"
        L"}\r\n";
    ControlWindow w(
        L"<duwindow name=\"main\" width=\"300\" height=\"200\">"
        L" <button name=\"ok\" style=\"states\" left=\"220\" top=\"10\" width=\"60\" height=\"30\"/>"
        L" <reportview name=\"report\" left=\"10\" top=\"10\" width=\"200\" height=\"130\"/>"
        L"</duwindow>",
        ReportTheme(), {{"DirectUI.js", Utf16Le(script)}});
    ASSERT_TRUE(w.attached());
    w.Click(250, 25);
    const std::vector<std::wstring> lines = trace.Messages();
    EXPECT_NE(std::find(lines.begin(), lines.end(), L"rows 1 20 episode"), lines.end());
    auto* view = dynamic_cast<duReportView*>(AsPluginBase(w[L"report"]));
    ASSERT_NE(view, nullptr);
    EXPECT_STREQ(view->GetCellText(0, 0), L"episode");
}

}  // namespace
