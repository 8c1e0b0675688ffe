// The column header driven through real window messages: the geometry of columns and separators,
// hover and press states, sorting on clicks (the other columns keep their marks), the check box of
// the first column, the separator drag under capture with the resize cursor, its painting (cells in
// their states, icons, sort marks, separators, check box frames, the scroll offset), bad indexes and
// widths, and a skin script calling the header from its sort event.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "control_fixture.h"
#include "controls/duHeaderCtrl.h"

namespace {

using controltest::Canvas;
using controltest::ColorAt;
using controltest::ControlTheme;
using controltest::ControlWindow;
using controltest::FillItem;
using controltest::PngBytes;
using controltest::SolidPng;

constexpr COLORREF kSortDown = RGB(10, 20, 30);  // direction 0: `checked`
constexpr COLORREF kSortUp = RGB(40, 50, 60);    // direction 1: `normal`
constexpr COLORREF kSeparator = RGB(0x11, 0x22, 0x33);
constexpr COLORREF kIcon = RGB(0x44, 0x55, 0x66);
constexpr COLORREF kUncheckedFrame = RGB(0x70, 0, 0);
constexpr COLORREF kCheckedFrame = RGB(0, 0x70, 0);
constexpr COLORREF kThirdFrame = RGB(0, 0, 0x70);

DWORD Argb(COLORREF c) {
    return 0xFF000000u | (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
}

std::wstring HeaderTheme() {
    return ControlTheme(
        L"<style name=\"sortmark\">" + FillItem(L"normal", kSortUp) + FillItem(L"checked", kSortDown) + L"</style>",
        L"<image name=\"sep\" value=\"sep.png\"/><image name=\"ico\" value=\"ico.png\"/>"
        L"<image name=\"box\" value=\"box.png\"/>");
}

std::vector<TestZipEntry> HeaderFiles() {
    return {{"sep.png", SolidPng(2, 4, Argb(kSeparator))},
            {"ico.png", SolidPng(4, 4, Argb(kIcon))},
            {"box.png", PngBytes(36, 12, [](int x, int) {
                 return Argb(x < 12 ? kUncheckedFrame : x < 24 ? kCheckedFrame : kThirdFrame);
             })}};
}

// A header at (10, 10), 300 x 24, with `borderwidth` 1 and `sepwidth` 2; the columns come from the
// test. The check box is 12 x 12 at (4, 6) from the border: window x 15 to 27, y 16 to 28.
std::wstring HeaderWindow(const std::wstring& extra = L"showcheckbox=\"true\"") {
    return L"<duwindow name=\"main\" width=\"400\" height=\"200\">"
           L" <headerctrl name=\"head\" left=\"10\" top=\"10\" width=\"300\" height=\"24\" borderwidth=\"1\""
           L"  sepwidth=\"2\" sepimage=\"sep\" itemstyle=\"states\" itemiconx=\"2\" itemicony=\"2\""
           L"  itemiconwidth=\"8\" itemiconheight=\"8\" sortstyle=\"sortmark\" sortx=\"80\" sorty=\"2\""
           L"  sortwidth=\"10\" sortheight=\"10\" checkboxx=\"4\" checkboxy=\"6\" checkboxwidth=\"12\""
           L"  checkboxheight=\"12\" checkboximage=\"box\" " +
           extra +
           L"/>"
           L" <static name=\"other\" left=\"10\" top=\"100\" width=\"50\" height=\"20\"/>"
           L"</duwindow>";
}

// Window x of a content x of the header (scroll offset 0).
constexpr int kLeft = 10;
constexpr int kMidY = 20;

class HeaderTest : public ::testing::Test {
protected:
    ControlWindow w{HeaderWindow(), HeaderTheme(), HeaderFiles(), 400, 200};
    duHeaderCtrl* head = static_cast<duHeaderCtrl*>(AsPluginBase(w[L"head"]));

    void SetUp() override {
        ASSERT_TRUE(w.attached());
        ASSERT_NE(head, nullptr);
        // Widths 100, 50, 70: columns at 1, 103 and 155; separators after them at 101, 153, 225.
        ASSERT_TRUE(head->InsertColumn(-1, L"", FALSE, 100, nullptr));
        ASSERT_TRUE(head->InsertColumn(1, L"", TRUE, 50, L"ico"));
        ASSERT_TRUE(head->InsertColumn(2, L"", FALSE, 70, nullptr));
    }

    std::vector<std::pair<INT_PTR, INT_PTR>> Sorts() const {
        std::vector<std::pair<INT_PTR, INT_PTR>> out;
        for (const auto& n : w.Sent(DUM_HEADERSORT))
            out.emplace_back(n.param1, n.param2);
        return out;
    }
};

TEST_F(HeaderTest, ColumnsAndSeparatorsFollowEachOther) {
    EXPECT_EQ(head->GetColumnCount(), 3);
    EXPECT_EQ(head->GetTotalWidth(), 228);
    const RECT first = head->ColumnRect(0), separator = head->SeparatorRect(0);
    EXPECT_EQ(first.left, 1);
    EXPECT_EQ(first.right, 101);
    EXPECT_EQ(separator.left, 101);
    EXPECT_EQ(separator.right, 103);
    EXPECT_EQ(head->ColumnRect(2).left, 155);
    EXPECT_EQ(head->SeparatorRect(2).right, 227);

    // What the pointer finds along the header (window x = 10 + content x).
    struct Case {
        int x;
        int column, separator;
    };
    const Case cases[] = {{0, -1, -1},  {1, 0, -1},   {100, 0, -1}, {101, -1, 0}, {102, -1, 0},
                          {103, 1, -1}, {152, 1, -1}, {153, -1, 1}, {226, -1, 2}, {227, -1, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        w.Move(kLeft + c.x, kMidY);
        EXPECT_EQ(head->HotColumn(), c.column);
        EXPECT_EQ(head->SeparatorColumn(), c.separator);
    }
    // Without columns there is no width at all, not two borders.
    while (head->GetColumnCount() > 0)
        ASSERT_TRUE(head->DeleteColumn(0));
    EXPECT_EQ(head->GetTotalWidth(), 0);
}

TEST_F(HeaderTest, ClicksSortTheColumnOneWayThenTheOther) {
    for (int i = 0; i < 3; ++i)
        w.Click(kLeft + 50, kMidY);
    w.Click(kLeft + 120, kMidY);
    const std::vector<std::pair<INT_PTR, INT_PTR>> expected = {{0, 0}, {0, 1}, {0, 0}, {1, 0}};
    EXPECT_EQ(Sorts(), expected);
    // The other columns keep their marks.
    EXPECT_EQ(head->GetColumnSort(0), 0);
    EXPECT_EQ(head->GetColumnSort(1), 0);
    EXPECT_EQ(head->GetColumnSort(2), -1);

    // A press on one column and a release on another is no click; nor is a release after leaving.
    w.ClearNotifications();
    w.Move(kLeft + 50, kMidY);
    w.Down(kLeft + 50, kMidY);
    EXPECT_EQ(head->ColumnState(0), static_cast<UINT>(DU_STATE_PRESS));
    w.Move(kLeft + 180, kMidY);
    EXPECT_EQ(head->ColumnState(0), static_cast<UINT>(DU_STATE_NORMAL));
    EXPECT_EQ(head->ColumnState(2), static_cast<UINT>(DU_STATE_OVER));
    w.Up(kLeft + 180, kMidY);
    w.Down(kLeft + 50, kMidY);
    w.Move(kLeft + 20, 110);  // onto the static: the header hears it leave
    EXPECT_EQ(head->HotColumn(), -1);
    EXPECT_EQ(head->PressedColumn(), -1);
    w.Move(kLeft + 50, kMidY);
    w.Up(kLeft + 50, kMidY);
    EXPECT_TRUE(w.Sent(DUM_HEADERSORT).empty());

    // Marks set by the host, taken away, and bad directions.
    EXPECT_TRUE(head->SetColumnSort(2, 1));
    EXPECT_EQ(head->GetColumnSort(2), 1);
    EXPECT_TRUE(head->SetColumnSort(0, -1));
    EXPECT_EQ(head->GetColumnSort(0), -1);
    EXPECT_FALSE(head->SetColumnSort(1, 2));
    EXPECT_EQ(head->GetColumnSort(1), 0);
    EXPECT_TRUE(w.Sent(DUM_HEADERSORT).empty());
}

TEST_F(HeaderTest, TheCheckBoxFlipsAndNotifiesInsteadOfSorting) {
    EXPECT_EQ(head->GetCheckState(), 1);
    w.Click(20, 20);
    ASSERT_EQ(w.Sent(DUM_HEADERCKCLICK).size(), 1u);
    EXPECT_EQ(w.Sent(DUM_HEADERCKCLICK)[0].param1, 2);
    EXPECT_EQ(w.Sent(DUM_HEADERCKCLICK)[0].plugin, static_cast<duPlugin*>(head));
    EXPECT_EQ(head->GetCheckState(), 2);
    w.Click(20, 20);
    ASSERT_EQ(w.Sent(DUM_HEADERCKCLICK).size(), 2u);
    EXPECT_EQ(w.Sent(DUM_HEADERCKCLICK)[1].param1, 1);
    // The third state, set by the host, becomes checked on a click.
    head->SetCheckState(3);
    w.Click(20, 20);
    EXPECT_EQ(w.Sent(DUM_HEADERCKCLICK).back().param1, 2);
    EXPECT_TRUE(w.Sent(DUM_HEADERSORT).empty());
    // Beside the box the first column sorts.
    w.Click(kLeft + 50, kMidY);
    EXPECT_EQ(w.Sent(DUM_HEADERSORT).size(), 1u);
    // Only 1 to 3 are states.
    head->SetCheckState(0);
    head->SetCheckState(4);
    EXPECT_EQ(head->GetCheckState(), 2);
}

TEST(HeaderCheckBoxTest, WithoutShowCheckBoxTheBoxIsNeitherDrawnNorClicked) {
    ControlWindow w{HeaderWindow(L""), HeaderTheme(), HeaderFiles(), 400, 200};
    ASSERT_TRUE(w.attached());
    auto* head = static_cast<duHeaderCtrl*>(AsPluginBase(w[L"head"]));
    ASSERT_TRUE(head->InsertColumn(-1, L"", FALSE, 100, nullptr));
    w.Click(20, 20);
    EXPECT_TRUE(w.Sent(DUM_HEADERCKCLICK).empty());
    EXPECT_EQ(head->GetCheckState(), 1);
    EXPECT_EQ(w.Sent(DUM_HEADERSORT).size(), 1u);
    Canvas canvas(400, 200);
    w.PaintInto(canvas);
    EXPECT_EQ(ColorAt(canvas, 20, 20), controltest::kOver);
}

TEST_F(HeaderTest, SeparatorDragResizesUnderCaptureWithTheResizeCursor) {
    // The cursor over a separator, and the arrow over a column.
    auto cursorAt = [&](int x, int y) {
        w.Move(x, y);
        POINT screen{x, y};
        ClientToScreen(w.hwnd(), &screen);
        EXPECT_TRUE(SetCursorPos(screen.x, screen.y));
        SetCursor(nullptr);
        SendMessageW(w.hwnd(), WM_SETCURSOR, reinterpret_cast<WPARAM>(w.hwnd()), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        return GetCursor();
    };
    const HCURSOR sizing = LoadCursorW(nullptr, IDC_SIZEWE);
    EXPECT_EQ(cursorAt(kLeft + 102, kMidY), sizing);
    EXPECT_NE(cursorAt(kLeft + 50, kMidY), sizing);

    w.Move(kLeft + 102, kMidY);
    w.Down(kLeft + 102, kMidY);
    EXPECT_TRUE(head->IsDragging());
    EXPECT_EQ(w.context()->capture(), static_cast<duPlugin*>(head));
    // The mouse stays with the header outside it.
    w.Move(kLeft + 132, 150);
    EXPECT_EQ(head->GetColumnWidth(0), 130);
    EXPECT_EQ(head->ColumnRect(1).left, 133);
    EXPECT_EQ(head->GetTotalWidth(), 258);
    EXPECT_EQ(cursorAt(kLeft + 60, 150), sizing);
    // Past the column's start the width stops at 0.
    w.Move(0, 150);
    EXPECT_EQ(head->GetColumnWidth(0), 0);
    w.Move(kLeft + 62, kMidY);
    EXPECT_EQ(head->GetColumnWidth(0), 60);
    w.Up(kLeft + 62, kMidY);
    EXPECT_FALSE(head->IsDragging());
    EXPECT_EQ(w.context()->capture(), nullptr);
    // A drag is no click.
    EXPECT_TRUE(w.Sent(DUM_HEADERSORT).empty());
    w.Move(kLeft + 200, kMidY);
    EXPECT_EQ(head->GetColumnWidth(0), 60);
}

TEST_F(HeaderTest, ScrolledDragThatEmptiesTheRightEdgeGoesBackToTheStart) {
    // 228 wide in 300: widen the last column so that the header can scroll by 60.
    ASSERT_TRUE(head->SetColumnWidth(2, 130));
    ASSERT_EQ(head->GetTotalWidth(), 288);
    head->SetScrollOffset(20);
    // The separator after the first column is now at window x 10 + 101 - 20.
    w.Move(kLeft + 82, kMidY);
    w.Down(kLeft + 82, kMidY);
    ASSERT_TRUE(head->IsDragging());
    // Ten pixels narrower: 20 + 300 >= 278, so the offset goes to 0 and the width loses the 20.
    w.Move(kLeft + 72, kMidY);
    EXPECT_EQ(head->GetScrollOffset(), 0);
    EXPECT_EQ(head->GetColumnWidth(0), 70);
    // The separator is under the pointer again.
    EXPECT_EQ(head->SeparatorRect(0).left, 71);
    w.Move(kLeft + 73, kMidY);
    EXPECT_EQ(head->GetColumnWidth(0), 71);
    w.Up(kLeft + 73, kMidY);
}

TEST_F(HeaderTest, PaintsCellsInTheirStatesWithIconsMarksSeparatorsAndTheCheckBox) {
    Canvas canvas(400, 200);
    w.PaintInto(canvas);
    EXPECT_EQ(ColorAt(canvas, kLeft + 50, 30), controltest::kNormal);
    EXPECT_EQ(ColorAt(canvas, kLeft + 101, kMidY), kSeparator);
    EXPECT_EQ(ColorAt(canvas, kLeft + 102, kMidY), kSeparator);
    EXPECT_EQ(ColorAt(canvas, kLeft + 226, kMidY), kSeparator);
    // The icon of the second column at (2, 2) in its cell, 8 x 8.
    EXPECT_EQ(ColorAt(canvas, kLeft + 103 + 2, 10 + 2), kIcon);
    EXPECT_EQ(ColorAt(canvas, kLeft + 103 + 9, 10 + 9), kIcon);
    EXPECT_EQ(ColorAt(canvas, kLeft + 103 + 11, 10 + 11), controltest::kNormal);
    // The unchecked frame of the check box; no sort mark yet.
    EXPECT_EQ(ColorAt(canvas, 20, 20), kUncheckedFrame);
    EXPECT_EQ(ColorAt(canvas, kLeft + 1 + 85, 10 + 5), controltest::kNormal);

    // Hover and press.
    w.Move(kLeft + 120, kMidY);
    w.PaintInto(canvas);
    EXPECT_EQ(ColorAt(canvas, kLeft + 120, 30), controltest::kOver);
    EXPECT_EQ(ColorAt(canvas, kLeft + 50, 30), controltest::kNormal);
    w.Down(kLeft + 120, kMidY);
    w.PaintInto(canvas);
    EXPECT_EQ(ColorAt(canvas, kLeft + 120, 30), controltest::kPress);
    w.Up(kLeft + 120, kMidY);

    // The sort mark at (80, 2) of the first column: checked for direction 0, normal for 1.
    w.Click(kLeft + 50, kMidY);
    w.PaintInto(canvas);
    EXPECT_EQ(ColorAt(canvas, kLeft + 1 + 85, 10 + 5), kSortDown);
    w.Click(kLeft + 50, kMidY);
    w.PaintInto(canvas);
    EXPECT_EQ(ColorAt(canvas, kLeft + 1 + 85, 10 + 5), kSortUp);

    // The check box frames follow the state.
    w.Click(20, 20);
    w.PaintInto(canvas);
    EXPECT_EQ(ColorAt(canvas, 20, 20), kCheckedFrame);
    head->SetCheckState(3);
    w.PaintInto(canvas);
    EXPECT_EQ(ColorAt(canvas, 20, 20), kThirdFrame);

    // Scrolled by 50 the columns move left inside the header and stop at its edge.
    head->SetScrollOffset(50);
    w.PaintInto(canvas);
    EXPECT_EQ(ColorAt(canvas, kLeft + 101 - 50, kMidY), kSeparator);
    EXPECT_EQ(ColorAt(canvas, kLeft + 103 - 50 + 2, 12), kIcon);
    EXPECT_EQ(ColorAt(canvas, kLeft - 1, kMidY), RGB(0, 0, 0));
}

TEST_F(HeaderTest, BadIndexesAndWidthsChangeNothing) {
    EXPECT_EQ(head->GetColumnWidth(-1), 0);
    EXPECT_EQ(head->GetColumnWidth(3), 0);
    EXPECT_FALSE(head->SetColumnWidth(3, 10));
    EXPECT_FALSE(head->SetColumnWidth(-1, 10));
    EXPECT_EQ(head->GetColumnText(3), nullptr);
    EXPECT_FALSE(head->SetColumnText(-1, L"x"));
    EXPECT_EQ(head->GetColumnIcon(INT_MAX), nullptr);
    EXPECT_FALSE(head->SetColumnIcon(3, L"x"));
    EXPECT_FALSE(head->DeleteColumn(3));
    EXPECT_EQ(head->GetColumnSort(-1), -1);
    EXPECT_FALSE(head->SetColumnSort(3, 0));
    EXPECT_FALSE(head->InsertColumn(5, L"x", FALSE, 10, nullptr));
    EXPECT_FALSE(head->InsertColumn(-2, L"x", FALSE, 10, nullptr));
    EXPECT_EQ(head->GetColumnCount(), 3);
    EXPECT_EQ(head->GetTotalWidth(), 228);

    // Negative widths count as 0, huge ones are cut; the sum stays a width.
    EXPECT_TRUE(head->SetColumnWidth(0, -40));
    EXPECT_EQ(head->GetColumnWidth(0), 0);
    EXPECT_TRUE(head->InsertColumn(3, L"", FALSE, INT_MIN, nullptr));
    EXPECT_EQ(head->GetColumnWidth(3), 0);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(head->SetColumnWidth(i, INT_MAX));
    EXPECT_EQ(head->GetColumnWidth(0), duHeaderCtrl::kMaxColumnWidth);
    EXPECT_GT(head->GetTotalWidth(), 4 * duHeaderCtrl::kMaxColumnWidth);
    head->SetSepWidth(INT_MAX);
    EXPECT_EQ(head->GetSepWidth(), duHeaderCtrl::kMaxColumnWidth);
    EXPECT_GT(head->GetTotalWidth(), 8 * duHeaderCtrl::kMaxColumnWidth);
    head->SetSepWidth(-3);
    head->SetBorderWidth(-4);
    EXPECT_EQ(head->GetSepWidth(), 0);
    EXPECT_EQ(head->GetBorderWidth(), 0);
    head->SetScrollOffset(-5);
    EXPECT_EQ(head->GetScrollOffset(), 0);
    w.Move(kLeft + 100, kMidY);
    Canvas canvas(400, 200);
    w.PaintInto(canvas);

    // Texts are cut to 127 characters; null clears.
    const std::wstring longText(300, L'x');
    EXPECT_TRUE(head->SetColumnText(1, longText.c_str()));
    EXPECT_EQ(std::wstring(head->GetColumnText(1)), longText.substr(0, 127));
    EXPECT_TRUE(head->SetColumnIcon(1, nullptr));
    EXPECT_STREQ(head->GetColumnIcon(1), L"");

    // The number of columns is bounded.
    while (head->GetColumnCount() < duHeaderCtrl::kMaxColumns)
        ASSERT_TRUE(head->InsertColumn(-1, L"", FALSE, 1, nullptr));
    EXPECT_FALSE(head->InsertColumn(-1, L"", FALSE, 1, nullptr));
}

TEST(HeaderSkinTest, NegativeSkinWidthsAndAListNamingNothing) {
    // `listctrl` names nothing in one header and a static in the other: their drags change only their
    // own widths.
    ControlWindow w(
        L"<duwindow name=\"main\" width=\"400\" height=\"200\">"
        L" <headerctrl name=\"a\" left=\"0\" top=\"0\" width=\"300\" height=\"20\" sepwidth=\"-3\""
        L"  borderwidth=\"-4\" listctrl=\"nothing\"/>"
        L" <headerctrl name=\"b\" left=\"0\" top=\"40\" width=\"300\" height=\"20\" sepwidth=\"2\""
        L"  listctrl=\"other\"/>"
        L" <static name=\"other\" left=\"0\" top=\"100\" width=\"50\" height=\"20\"/>"
        L"</duwindow>",
        ControlTheme(), {}, 400, 200);
    ASSERT_TRUE(w.attached());
    auto* a = static_cast<duHeaderCtrl*>(AsPluginBase(w[L"a"]));
    auto* b = static_cast<duHeaderCtrl*>(AsPluginBase(w[L"b"]));
    EXPECT_EQ(a->GetSepWidth(), 0);
    EXPECT_EQ(a->GetBorderWidth(), 0);
    ASSERT_TRUE(a->InsertColumn(-1, L"", FALSE, 50, nullptr));
    EXPECT_EQ(a->GetTotalWidth(), 50);
    EXPECT_TRUE(a->SetColumnWidth(0, 70));

    ASSERT_TRUE(b->InsertColumn(-1, L"", FALSE, 50, nullptr));
    const RECT before = controltest::RectOf(w[L"other"]);
    w.Move(51, 50);
    w.Down(51, 50);
    w.Move(81, 50);
    w.Up(81, 50);
    EXPECT_EQ(b->GetColumnWidth(0), 80);
    const RECT after = controltest::RectOf(w[L"other"]);
    EXPECT_TRUE(EqualRect(&before, &after));
}

TEST(HeaderScriptTest, TheSortEventCallsTheHeaderFromTheScript) {
    skintest::TraceRecorder trace;
    ControlWindow w(
        L"<duwindow name=\"main\" width=\"400\" height=\"200\">"
        L" <headerctrl name=\"head\" left=\"0\" top=\"0\" width=\"300\" height=\"20\" sepwidth=\"2\"/>"
        L"</duwindow>",
        ControlTheme(),
        {{"DirectUI.js", Utf16Le(L"function main_head_HeaderSort(header, column, direction) {\r\n"
                                 L"  winManager.OutputDebug('sort ' + header.GetColumnText(column)"
                                 L" + ' ' + direction + ' of ' + header.GetColumnCount());\r\n"
                                 L"  header.SetColumnText(column, 'sorted');\r\n"
                                 L"}\r\n")}},
        400, 200);
    ASSERT_TRUE(w.attached());
    auto* head = static_cast<duHeaderCtrl*>(AsPluginBase(w[L"head"]));
    ASSERT_TRUE(head->InsertColumn(-1, L"Name", FALSE, 100, nullptr));
    ASSERT_TRUE(head->InsertColumn(-1, L"Size", FALSE, 50, nullptr));
    w.Click(120, 10);
    const std::vector<std::wstring> lines = trace.Messages();
    EXPECT_NE(std::find(lines.begin(), lines.end(), L"sort Size 0 of 2"), lines.end());
    EXPECT_STREQ(head->GetColumnText(1), L"sorted");
    EXPECT_EQ(w.Sent(DUM_HEADERSORT).size(), 1u);
}

// A host that deletes the header while it handles either notification.
TEST(HeaderDeleteTest, TheHostDeletesTheHeaderInsideTheNotification) {
    for (UINT code : {DUM_HEADERSORT, DUM_HEADERCKCLICK}) {
        SCOPED_TRACE(code);
        ControlWindow w{HeaderWindow(), HeaderTheme(), HeaderFiles(), 400, 200};
        ASSERT_TRUE(w.attached());
        auto* head = static_cast<duHeaderCtrl*>(AsPluginBase(w[L"head"]));
        ASSERT_TRUE(head->InsertColumn(-1, L"", FALSE, 100, nullptr));
        w.host().answer = [&](const skintest::Notification& n) -> LRESULT {
            if (n.code == code) Plugin_Delete(n.plugin);
            return 0;
        };
        w.Click(code == DUM_HEADERSORT ? 80 : 20, 20);
        EXPECT_FALSE(IsValidPlugin(head));
        w.Move(50, 20);
        Canvas canvas(400, 200);
        w.PaintInto(canvas);
    }
}

}  // namespace
