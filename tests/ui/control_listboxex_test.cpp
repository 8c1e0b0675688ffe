// The list of child rows driven through real window messages: rows stacked under each other and
// narrower by a shown bar, press and release selecting a row, double click, hover pause and right
// click naming the hot row, the wheel while the list is active, the states of `itemstyle` on pixels,
// rows deleted while they are hot, pressed or selected (also by the host inside a notification),
// skins with bad heights and bad bar names, thousands of rows, rows above 4 GB, and a skin script.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <functional>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "control_fixture.h"
#include "controls/duListBoxEx.h"
#include "controls/duScroll.h"
#include "controls/duStatic.h"
#include "core/PluginFactory.h"

namespace {

using controltest::Canvas;
using controltest::ColorAt;
using controltest::ControlTheme;
using controltest::ControlWindow;
using controltest::RectOf;
using skintest::Notification;

// The control fixture with the window's hover and leave messages and the list.
class ListWindow : public ControlWindow {
public:
    using ControlWindow::ControlWindow;

    void Hover(int x, int y) { SendMessageW(hwnd(), WM_MOUSEHOVER, 0, MAKELPARAM(x, y)); }
    void Leave() { SendMessageW(hwnd(), WM_MOUSELEAVE, 0, 0); }

    duListBoxEx* list(const wchar_t* name = L"list") const {
        duPlugin* plugin = (*this)[name];
        return plugin ? dynamic_cast<duListBoxEx*>(AsPluginBase(plugin)) : nullptr;
    }
};

// A 200 x 100 list at (10, 20) of five rows of 30 pixels (150 in all) and a 16-pixel bar: the rows
// are 184 wide; row i lies at y = 20 + 30 i while the list is not scrolled.
std::wstring ListSkin(const std::wstring& listAttributes = L"vertscrollbar=\"vbar\"", const std::wstring& rows = L"",
                      const std::wstring& outside = L"") {
    std::wstring xml =
        L"<duwindow name=\"main\" width=\"300\" height=\"300\">"
        L" <listboxex name=\"list\" itemstyle=\"states\" left=\"10\" top=\"20\" width=\"200\""
        L"  height=\"100\" " +
        listAttributes + L">";
    if (rows.empty()) {
        for (int i = 0; i < 5; ++i)
            xml += L"<static name=\"r" + std::to_wstring(i) + L"\" height=\"30\"/>";
    } else {
        xml += rows;
    }
    xml +=
        L"  <scrollbar name=\"vbar\" step=\"10\" horzanchor=\"0\" left=\"-16\" width=\"16\" vertanchor=\"2\"/>"
        L" </listboxex>"
        L" <static name=\"elsewhere\" style=\"states\" left=\"240\" top=\"240\" width=\"40\" height=\"40\"/>" +
        outside + L"</duwindow>";
    return xml;
}

constexpr int kRowX = 100;
// The middle of row i while the list is scrolled by `offset`.
int RowY(int row, int offset = 0) {
    return 20 + 30 * row + 15 - offset;
}

class ListBoxExTest : public ::testing::Test {
protected:
    ListWindow w{ListSkin(), ControlTheme(), {}, 300, 300};
    duListBoxEx* list = w.list();
    duPlugin* r[5] = {w[L"r0"], w[L"r1"], w[L"r2"], w[L"r3"], w[L"r4"]};
    duScroll* vbar = static_cast<duScroll*>(AsPluginBase(w[L"vbar"]));

    void SetUp() override {
        ASSERT_TRUE(w.attached());
        ASSERT_NE(list, nullptr);
        for (duPlugin* row : r)
            ASSERT_NE(row, nullptr);
    }

    std::vector<Notification> Sent(UINT code) const { return w.Sent(code); }
};

TEST_F(ListBoxExTest, RowsStackFromTheTopNarrowerByTheShownBar) {
    EXPECT_EQ(list->RowCount(), 5);
    EXPECT_TRUE(list->IsBarShown());
    EXPECT_TRUE(vbar->IsVisible());
    EXPECT_EQ(list->GetScrollBar(), vbar);
    EXPECT_EQ(vbar->GetMaxPos(), 150);
    EXPECT_EQ(vbar->GetPage(), 100);
    EXPECT_EQ(list->RowWidth(), 184);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const RECT rect = RectOf(r[i]);
        EXPECT_EQ(rect.left, 10);
        EXPECT_EQ(rect.right, 194);
        EXPECT_EQ(rect.top, 20 + 30 * i);
        EXPECT_EQ(rect.bottom, 50 + 30 * i);
        EXPECT_EQ(r[i]->GetPosHorzAnchor(), 3);
        EXPECT_EQ(r[i]->GetPosVertAnchor(), 3);
    }
}

// Bars that are not needed, not named, or named wrongly: the rows take the whole width and nothing
// scrolls.
TEST(ListBoxExLayoutTest, WithoutAShownBarTheRowsTakeTheWholeWidth) {
    const std::wstring shortRows = L"<static name=\"r0\" height=\"30\"/><static name=\"r1\" height=\"60\"/>";
    struct Case {
        const char* what;
        std::wstring attributes;
        std::wstring rows;
        bool barNamed;  // GetScrollBar finds the bar
    };
    const Case cases[] = {
        {"rows that fit", L"vertscrollbar=\"vbar\"", shortRows, true},
        {"no bar named", L"", L"", false},
        {"a name that names nothing", L"vertscrollbar=\"nothing\"", L"", false},
        {"a name of a row", L"vertscrollbar=\"r0\"", L"", false},
        {"a bar outside the list", L"vertscrollbar=\"outside\"", L"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ListWindow w(ListSkin(c.attributes, c.rows,
                              L"<scrollbar name=\"outside\" left=\"250\" top=\"0\" width=\"16\" height=\"100\"/>"),
                     ControlTheme(), {}, 300, 300);
        ASSERT_TRUE(w.attached());
        duListBoxEx* list = w.list();
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->GetScrollBar() != nullptr, c.barNamed);
        EXPECT_FALSE(list->IsBarShown());
        EXPECT_EQ(list->RowWidth(), 200);
        EXPECT_EQ(RectOf(w[L"r0"]).right, 210);
        EXPECT_EQ(RectOf(w[L"r1"]).top, 50);
        // A row named as the bar stays a row.
        EXPECT_EQ(list->RowCount(), c.rows.empty() ? 5 : 2);
        // Nothing scrolls: not the wheel of an active list, not a scroll code.
        w.Click(kRowX, RowY(0));
        w.Wheel(kRowX, RowY(0), -360);
        list->OnVScroll(duScroll::kThumbTrack, 40);
        EXPECT_EQ(list->Offset(), 0);
        EXPECT_EQ(RectOf(w[L"r0"]).top, 20);
    }
}

TEST_F(ListBoxExTest, HidingOrResizingARowMovesTheRowsAfterItAndTheBarFollows) {
    Plugin_SetVisible(r[1], FALSE);
    EXPECT_EQ(RectOf(r[2]).top, 50);
    EXPECT_EQ(RectOf(r[4]).top, 110);
    EXPECT_EQ(vbar->GetMaxPos(), 120);
    EXPECT_TRUE(list->IsBarShown());

    // 90 pixels of rows fit: the bar goes and the rows widen.
    Plugin_SetVisible(r[3], FALSE);
    EXPECT_FALSE(list->IsBarShown());
    EXPECT_FALSE(vbar->IsVisible());
    EXPECT_EQ(RectOf(r[0]).right, 210);
    EXPECT_EQ(RectOf(r[4]).top, 80);

    Plugin_SetVisible(r[1], TRUE);
    EXPECT_TRUE(list->IsBarShown());
    EXPECT_EQ(RectOf(r[1]).top, 50);
    EXPECT_EQ(RectOf(r[1]).right, 194);
    EXPECT_EQ(RectOf(r[4]).top, 110);

    // A taller row, laid out by the host inside the list without the offset: it goes back to its
    // place and the rows after it move down.
    list->OnVScroll(duScroll::kThumbTrack, 20);
    r[0]->SetPosHeight(60);
    Plugin_Resize(r[0], nullptr);
    EXPECT_EQ(vbar->GetMaxPos(), 60 + 30 + 30 + 30);
    EXPECT_EQ(RectOf(r[0]).top, 20 - 20);
    EXPECT_EQ(RectOf(r[0]).bottom, 80 - 20);
    EXPECT_EQ(RectOf(r[1]).top, 80 - 20);
}

TEST_F(ListBoxExTest, PressAndReleaseOnARowSelectsItAndTellsThePreviousOne) {
    w.Click(kRowX, RowY(1));
    auto sent = Sent(DUM_LBEXSELCHANGED);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].plugin, static_cast<duPlugin*>(list));
    EXPECT_EQ(sent[0].param1, 0);
    EXPECT_EQ(sent[0].param2, reinterpret_cast<INT_PTR>(r[1]));
    EXPECT_EQ(list->GetSelItem(), r[1]);
    EXPECT_EQ(list->GetPressedItem(), nullptr);

    w.Click(kRowX, RowY(3) - 10);  // the part of row 3 in view
    sent = Sent(DUM_LBEXSELCHANGED);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].param1, reinterpret_cast<INT_PTR>(r[1]));
    EXPECT_EQ(sent[1].param2, reinterpret_cast<INT_PTR>(r[3]));
    EXPECT_EQ(list->GetSelItem(), r[3]);

    // A press given up by moving to another row, a press on the bar, a release alone: nothing.
    w.ClearNotifications();
    w.Move(kRowX, RowY(0));
    w.Down(kRowX, RowY(0));
    EXPECT_EQ(list->GetPressedItem(), r[0]);
    w.Move(kRowX, RowY(2));
    EXPECT_EQ(list->GetPressedItem(), nullptr);
    w.Up(kRowX, RowY(2));
    w.Click(202, RowY(1));
    w.Up(kRowX, RowY(1));
    EXPECT_TRUE(Sent(DUM_LBEXSELCHANGED).empty());
    EXPECT_EQ(list->GetSelItem(), r[3]);
}

TEST_F(ListBoxExTest, DoubleClickHoverAndRightClickNameTheRowUnderThePointer) {
    w.Move(kRowX, RowY(2));
    w.DoubleClick(kRowX, RowY(2));
    w.Hover(kRowX, RowY(0));
    w.RightClick(kRowX, RowY(1));
    // On the bar the list has no hot row: the right click names none, the hover is not told.
    w.Hover(202, RowY(1));
    w.RightClick(202, RowY(1));
    const std::vector<std::pair<UINT, duPlugin*>> expected = {
        {DUM_LBEXDBCLICK, r[2]}, {DUM_LBEXHOVER, r[0]}, {DUM_LBEXCONTENTMENU, r[1]}, {DUM_LBEXCONTENTMENU, nullptr}};
    std::vector<std::pair<UINT, duPlugin*>> got;
    for (const Notification& n : w.host().notifications) {
        if (n.plugin != list) continue;
        EXPECT_EQ(n.param2, 0);
        got.emplace_back(n.code, reinterpret_cast<duPlugin*>(n.param1));
    }
    EXPECT_EQ(got, expected);

    // A right button pressed on one side of the list's edge and released on the other is no click.
    w.ClearNotifications();
    SendMessageW(w.hwnd(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(260, 260));
    SendMessageW(w.hwnd(), WM_RBUTTONUP, 0, MAKELPARAM(kRowX, RowY(1)));
    SendMessageW(w.hwnd(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(kRowX, RowY(1)));
    SendMessageW(w.hwnd(), WM_RBUTTONUP, 0, MAKELPARAM(260, 260));
    EXPECT_TRUE(Sent(DUM_LBEXCONTENTMENU).empty());
}

TEST_F(ListBoxExTest, TheWheelScrollsWhileTheListIsActive) {
    w.Wheel(kRowX, RowY(0), -120);
    EXPECT_EQ(list->Offset(), 0);

    // Row 0 at y = 45 under the pointer; one notch of 10 brings row 1 there.
    w.Click(kRowX, 45);
    EXPECT_TRUE(list->IsActive());
    EXPECT_EQ(list->GetHotItem(), r[0]);
    w.Wheel(kRowX, 45, -120);
    EXPECT_EQ(list->Offset(), 10);
    EXPECT_EQ(vbar->GetPos(), 10);
    EXPECT_EQ(RectOf(r[0]).top, 10);
    EXPECT_EQ(RectOf(r[3]).top, 100);
    EXPECT_EQ(list->GetHotItem(), r[1]);
    ASSERT_FALSE(Sent(DUM_VSCROLL).empty());
    EXPECT_EQ(Sent(DUM_VSCROLL).back().param2, 10);

    // It stops at the end (150 - 100).
    w.Wheel(kRowX, 45, -1200);
    EXPECT_EQ(list->Offset(), 50);
    EXPECT_EQ(RectOf(r[4]).top, 20 + 120 - 50);

    // A press elsewhere ends it; a hidden list is no longer active either.
    w.Click(260, 260);
    EXPECT_FALSE(list->IsActive());
    w.Wheel(kRowX, 45, 120);
    EXPECT_EQ(list->Offset(), 50);
    w.Click(kRowX, 45);
    Plugin_SetVisible(list, FALSE);
    w.Wheel(kRowX, 45, 120);
    EXPECT_FALSE(list->IsActive());
    EXPECT_EQ(list->Offset(), 50);
}

TEST_F(ListBoxExTest, ScrollCodesAreKeptWithinTheRange) {
    struct Case {
        const char* what;
        int code, position, offset;
    };
    const Case cases[] = {
        {"a thumb move", duScroll::kThumbTrack, 30, 30},
        {"not a scroll code", 42, 10, 30},
        {"past the end: the last page", duScroll::kPageDownCode, 1000, 50},
        {"before the start: the first", duScroll::kLineUp, -5, 0},
        {"a line down", duScroll::kLineDown, 20, 20},
        {"the start, whatever the position", duScroll::kToStart, 77, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        list->OnVScroll(c.code, c.position);
        EXPECT_EQ(list->Offset(), c.offset);
        EXPECT_EQ(vbar->GetPos(), c.offset);
        EXPECT_EQ(RectOf(r[1]).top, 50 - c.offset);  // in view at every offset
    }
}

TEST_F(ListBoxExTest, EnsureVisibleScrollsAsLittleAsNeeded) {
    EXPECT_TRUE(list->EnsureVisible(r[4]));
    EXPECT_EQ(list->Offset(), 50);
    EXPECT_EQ(vbar->GetPos(), 50);
    EXPECT_EQ(RectOf(r[4]).bottom, 120);
    EXPECT_TRUE(list->EnsureVisible(r[3]));  // already in view
    EXPECT_EQ(list->Offset(), 50);
    EXPECT_TRUE(list->EnsureVisible(r[0]));
    EXPECT_EQ(list->Offset(), 0);

    // A row the host cloned in and has not laid out yet is taken first.
    duPlugin* clone = Plugin_Clone(r[0], list, r[4], 7);
    ASSERT_NE(clone, nullptr);
    EXPECT_TRUE(list->EnsureVisible(clone));
    EXPECT_EQ(list->RowCount(), 6);
    EXPECT_EQ(list->Offset(), 180 - 100);
    EXPECT_EQ(RectOf(clone).top, 20 + 150 - 80);
    Plugin_Delete(clone);
    list->RelayoutItems();
    EXPECT_EQ(list->Offset(), 50);

    // A row taller than the list: its top wins.
    r[2]->SetPosHeight(150);
    list->RelayoutItems();
    EXPECT_TRUE(list->EnsureVisible(r[2]));
    EXPECT_EQ(list->Offset(), 60);

    Plugin_SetVisible(r[1], FALSE);
    for (duPlugin* notARow : {static_cast<duPlugin*>(nullptr), r[1], w[L"elsewhere"], static_cast<duPlugin*>(vbar),
                              static_cast<duPlugin*>(list)})
        EXPECT_FALSE(list->EnsureVisible(notARow));
}

TEST_F(ListBoxExTest, SettersTakeOnlyTheListsOwnRows) {
    list->SetSelItem(r[2]);
    list->SetHotItem(r[1]);
    list->SetPressedItem(r[0]);
    for (duPlugin* foreign : {w[L"elsewhere"], static_cast<duPlugin*>(vbar), static_cast<duPlugin*>(list),
                              reinterpret_cast<duPlugin*>(static_cast<INT_PTR>(0x1234))}) {
        list->SetSelItem(foreign);
        list->SetHotItem(foreign);
        list->SetPressedItem(foreign);
    }
    EXPECT_EQ(list->GetSelItem(), r[2]);
    EXPECT_EQ(list->GetHotItem(), r[1]);
    EXPECT_EQ(list->GetPressedItem(), r[0]);
    list->SetSelItem(nullptr);
    EXPECT_EQ(list->GetSelItem(), nullptr);
}

TEST_F(ListBoxExTest, MouseLeavingTheWindowForgetsTheHotAndPressedRow) {
    w.Move(kRowX, RowY(1));
    w.Down(kRowX, RowY(1));
    EXPECT_EQ(list->GetPressedItem(), r[1]);
    w.Leave();
    EXPECT_EQ(list->GetHotItem(), nullptr);
    EXPECT_EQ(list->GetPressedItem(), nullptr);
    w.Up(kRowX, RowY(1));
    EXPECT_TRUE(Sent(DUM_LBEXSELCHANGED).empty());
}

TEST_F(ListBoxExTest, ItemStyleStatesArePaintedUnderTheRows) {
    using controltest::kFocus;
    using controltest::kNormal;
    using controltest::kOver;
    using controltest::kPress;
    Canvas canvas(300, 300);
    auto colors = [&] {
        w.PaintInto(canvas);
        std::vector<COLORREF> out;
        for (int i = 0; i < 3; ++i)
            out.push_back(ColorAt(canvas, kRowX, RowY(i)));
        return out;
    };
    EXPECT_EQ(colors(), (std::vector<COLORREF>{kNormal, kNormal, kNormal}));
    // The part of row 3 in view is painted, the bar's strip and the space below the list are not.
    w.PaintInto(canvas);
    EXPECT_EQ(ColorAt(canvas, kRowX, 115), kNormal);
    EXPECT_NE(ColorAt(canvas, 202, 60), kNormal);
    EXPECT_NE(ColorAt(canvas, kRowX, 125), kNormal);

    w.Move(kRowX, RowY(1));
    EXPECT_EQ(colors(), (std::vector<COLORREF>{kNormal, kOver, kNormal}));
    w.Down(kRowX, RowY(1));
    EXPECT_EQ(colors(), (std::vector<COLORREF>{kNormal, kPress, kNormal}));
    w.Up(kRowX, RowY(1));
    EXPECT_EQ(colors(), (std::vector<COLORREF>{kNormal, kFocus, kNormal}));
    w.Move(kRowX, RowY(2));
    EXPECT_EQ(colors(), (std::vector<COLORREF>{kNormal, kFocus, kOver}));

    // Scrolled by 20 the rows are painted where they now are.
    list->OnVScroll(duScroll::kThumbTrack, 20);
    w.PaintInto(canvas);
    EXPECT_EQ(ColorAt(canvas, kRowX, RowY(1, 20)), kFocus);
    EXPECT_EQ(ColorAt(canvas, kRowX, RowY(0, 20) + 5), kNormal);
}

// Rows that count their layouts and paints.
class CountingRow final : public duStatic {
public:
    static duPluginBase* Create() { return new CountingRow(); }
    void* DeleteThis(unsigned int flags) override {
        this->~CountingRow();
        if (flags & 1) ::operator delete(this);
        return this;
    }
    LPCWSTR GetClassName() override { return L"CountingRow"; }
    void Resize(const RECT* parentRect) override {
        ++resizes;
        duStatic::Resize(parentRect);
    }
    void DrawObject(HDC hdc) override {
        ++paints;
        duStatic::DrawObject(hdc);
    }

    int resizes = 0;
    int paints = 0;

private:
    ~CountingRow() = default;
};

class CountingRows {
public:
    CountingRows() { registered_ = RegisterPluginClass(L"countingrow", &CountingRow::Create); }
    ~CountingRows() {
        if (registered_) UnregisterPluginClass(L"countingrow");
    }
    CountingRows(const CountingRows&) = delete;
    CountingRows& operator=(const CountingRows&) = delete;
    bool registered() const { return registered_; }

private:
    bool registered_ = false;
};

std::vector<CountingRow*> RowsOf(duListBoxEx* list) {
    std::vector<CountingRow*> out;
    for (duPlugin* child = list->GetFirstChild(); child; child = child->GetNextSibling()) {
        if (auto* row = dynamic_cast<CountingRow*>(AsPluginBase(child))) out.push_back(row);
    }
    return out;
}

TEST(ListBoxExRowsTest, AHoverRepaintsOnlyTheTwoRowsItMovesBetween) {
    CountingRows registration;
    ASSERT_TRUE(registration.registered());
    std::wstring rows;
    for (int i = 0; i < 5; ++i)
        rows += L"<countingrow height=\"20\"/>";
    ListWindow w(ListSkin(L"vertscrollbar=\"vbar\"", rows), ControlTheme(), {}, 300, 300);
    ASSERT_TRUE(w.attached());
    const std::vector<CountingRow*> row = RowsOf(w.list());
    ASSERT_EQ(row.size(), 5u);
    w.Move(kRowX, 25);  // row 0
    for (CountingRow* each : row)
        each->paints = 0;
    w.Move(kRowX, 45);  // row 1
    EXPECT_EQ(row[0]->paints, 1);
    EXPECT_EQ(row[1]->paints, 1);
    for (int i = 2; i < 5; ++i)
        EXPECT_EQ(row[i]->paints, 0) << i;
    // A move inside the hot row repaints nothing.
    w.Move(kRowX, 50);
    EXPECT_EQ(row[1]->paints, 1);
}

// 2,000 rows of 20 pixels in a list of 100: a wheel step lays out and paints the rows in view
// before and after it, and no other.
TEST(ListBoxExRowsTest, AWheelStepLaysOutOnlyTheRowsInView) {
    CountingRows registration;
    ASSERT_TRUE(registration.registered());
    constexpr int kRows = 2000;
    std::wstring rows;
    for (int i = 0; i < kRows; ++i)
        rows += L"<countingrow height=\"20\"/>";
    ListWindow w(ListSkin(L"vertscrollbar=\"vbar\"", rows), ControlTheme(), {}, 300, 300);
    ASSERT_TRUE(w.attached());
    duListBoxEx* list = w.list();
    const std::vector<CountingRow*> row = RowsOf(list);
    ASSERT_EQ(row.size(), static_cast<size_t>(kRows));
    EXPECT_EQ(static_cast<duScroll*>(list->GetScrollBar())->GetMaxPos(), 20 * kRows);
    w.Click(kRowX, 30);
    for (CountingRow* each : row)
        each->resizes = each->paints = 0;

    w.Wheel(kRowX, 30, -120);  // 10 pixels: rows 0 to 5 meet the view
    ASSERT_EQ(list->Offset(), 10);
    for (int i = 0; i < kRows; ++i) {
        const bool inView = i <= 5;
        ASSERT_EQ(row[i]->resizes, inView ? 1 : 0) << i;
        ASSERT_EQ(row[i]->paints, inView ? 1 : 0) << i;
    }
    EXPECT_EQ(RectOf(row[5]).top, 20 + 100 - 10);

    // Far down, the rows there are laid out where they belong.
    list->OnVScroll(duScroll::kThumbTrack, 20 * 1500 + 5);
    EXPECT_EQ(RectOf(row[1500]).top, 20 - 5);
    EXPECT_EQ(RectOf(row[1504]).top, 20 + 80 - 5);
    EXPECT_EQ(RectOf(row[1505]).top, 20 + 100 - 5);
    w.Move(kRowX, 30);
    EXPECT_EQ(list->GetHotItem(), row[1500]);
    // The rows that were in view before moved out of it.
    EXPECT_LT(RectOf(row[5]).bottom, 20);
}

// Rows with heights a skin should not have: a negative one takes no room and is never hot, a huge
// one is cut to rows::kMaxRowHeight; the bar's range follows.
TEST(ListBoxExRowsTest, BadRowHeightsGiveRowsOfNoRoomOrOfTheLargestHeight) {
    const std::wstring rows =
        L"<static name=\"a\" height=\"30\"/><static name=\"negative\" height=\"-50\"/>"
        L"<static name=\"b\" height=\"30\"/><static name=\"huge\" height=\"1073741824\"/>"
        L"<static name=\"c\" height=\"30\"/>";
    ListWindow w(ListSkin(L"vertscrollbar=\"vbar\"", rows), ControlTheme(), {}, 300, 300);
    ASSERT_TRUE(w.attached());
    duListBoxEx* list = w.list();
    EXPECT_EQ(RectOf(w[L"negative"]).top, RectOf(w[L"negative"]).bottom);
    EXPECT_EQ(RectOf(w[L"b"]).top, 50);
    EXPECT_EQ(w[L"huge"]->GetPosHeight(), rows::kMaxRowHeight);
    EXPECT_EQ(list->GetScrollBar()->GetMaxPos(), 90 + rows::kMaxRowHeight);
    w.Move(kRowX, 55);
    EXPECT_EQ(list->GetHotItem(), w[L"b"]);
    EXPECT_TRUE(list->EnsureVisible(w[L"c"]));
    EXPECT_EQ(list->Offset(), 90 + rows::kMaxRowHeight - 100);
    EXPECT_EQ(RectOf(w[L"c"]).bottom, 120);
    w.Click(kRowX, 110);
    EXPECT_EQ(list->GetSelItem(), w[L"c"]);
}

// Rows taller than a scroll bar can count (2,100 rows of the largest height, 2^31 pixels and more):
// the bar's range stops at the largest int, and what lies past it cannot be scrolled to.
TEST(ListBoxExRowsTest, RowsPastTheLargestOffsetAreOutOfReach) {
    constexpr int kRows = 2100;
    std::wstring rows;
    for (int i = 0; i < kRows; ++i)
        rows += L"<static name=\"t" + std::to_wstring(i) + L"\" height=\"1048576\"/>";
    ListWindow w(ListSkin(L"vertscrollbar=\"vbar\"", rows), ControlTheme(), {}, 300, 300);
    ASSERT_TRUE(w.attached());
    duListBoxEx* list = w.list();
    EXPECT_EQ(list->GetScrollBar()->GetMaxPos(), INT_MAX);
    EXPECT_TRUE(list->EnsureVisible(w[L"t2099"]));
    EXPECT_EQ(list->Offset(), INT_MAX - 100);
    // The row at that offset (row 2047 starts at 2^31 - 2^20) is laid out where it shows.
    const RECT last = RectOf(w[L"t2047"]);
    EXPECT_EQ(last.top, 20 - (INT_MAX - 100 - 2047 * 1048576));
    w.Move(kRowX, 60);
    EXPECT_EQ(list->GetHotItem(), w[L"t2047"]);
    w.Click(kRowX, 60);
    w.Wheel(kRowX, 60, 120);
    EXPECT_EQ(list->Offset(), INT_MAX - 110);
}

// A row deleted by the host while it is hot, pressed or selected: the list forgets it and the rows
// after it close up at the next message.
TEST(ListBoxExDeleteTest, ARowDeletedWhileHotPressedOrSelectedIsForgotten) {
    enum Role { kHot, kPressed, kSelected };
    for (Role role : {kHot, kPressed, kSelected}) {
        SCOPED_TRACE(role);
        ListWindow w(ListSkin(), ControlTheme(), {}, 300, 300);
        ASSERT_TRUE(w.attached());
        duListBoxEx* list = w.list();
        duPlugin* doomed = w[L"r1"];
        duPlugin* after = w[L"r2"];
        w.Move(kRowX, RowY(1));
        if (role != kHot) w.Down(kRowX, RowY(1));
        if (role == kSelected) {
            w.Up(kRowX, RowY(1));
            w.Move(kRowX, RowY(0));
        }
        Plugin_Delete(doomed);
        EXPECT_NE(list->GetHotItem(), doomed);
        EXPECT_EQ(list->GetPressedItem(), nullptr);
        EXPECT_EQ(list->GetSelItem(), nullptr);
        Canvas canvas(300, 300);
        w.PaintInto(canvas);

        w.ClearNotifications();
        w.Move(kRowX, RowY(1));
        EXPECT_EQ(list->RowCount(), 4);
        EXPECT_EQ(RectOf(after).top, 50);
        EXPECT_EQ(list->GetHotItem(), after);
        EXPECT_EQ(w.list()->GetScrollBar()->GetMaxPos(), 120);
        w.Up(kRowX, RowY(1));
        EXPECT_TRUE(w.Sent(DUM_LBEXSELCHANGED).empty());
        w.Click(kRowX, RowY(1));
        EXPECT_EQ(list->GetSelItem(), after);
    }
}

// Plugin_SetParent tells the old parent nothing: a selected row moved elsewhere stops being the
// list's at its next message, and the rows close up when the host lays them out.
TEST(ListBoxExDeleteTest, ARowMovedToAnotherParentIsNoLongerTheLists) {
    ListWindow w(ListSkin(), ControlTheme(), {}, 300, 300);
    ASSERT_TRUE(w.attached());
    duListBoxEx* list = w.list();
    duPlugin* moved = w[L"r1"];
    w.Click(kRowX, RowY(1));
    ASSERT_EQ(list->GetSelItem(), moved);
    Plugin_SetParent(moved, w[L"elsewhere"], nullptr);
    w.Move(kRowX, RowY(1));
    EXPECT_EQ(list->GetSelItem(), nullptr);
    EXPECT_EQ(list->GetHotItem(), nullptr);  // its place is empty until the next layout
    list->RelayoutItems();
    EXPECT_EQ(list->RowCount(), 4);
    w.Move(kRowX, RowY(1));
    EXPECT_EQ(list->GetHotItem(), w[L"r2"]);
}

// The host deletes the row or the list while it handles a notification about them.
TEST(ListBoxExDeleteTest, AHostDeletingInsideANotificationIsSurvived) {
    struct Case {
        const char* what;
        UINT code;
        bool deleteList;
        std::function<void(ListWindow&)> act;
    };
    const Case cases[] = {
        {"the new row, on the selection", DUM_LBEXSELCHANGED, false, [](ListWindow& w) { w.Click(kRowX, RowY(1)); }},
        {"the list, on the selection", DUM_LBEXSELCHANGED, true, [](ListWindow& w) { w.Click(kRowX, RowY(1)); }},
        {"the row, on a double click", DUM_LBEXDBCLICK, false,
         [](ListWindow& w) {
             w.Move(kRowX, RowY(1));
             w.DoubleClick(kRowX, RowY(1));
         }},
        {"the list, on a hover", DUM_LBEXHOVER, true,
         [](ListWindow& w) {
             w.Move(kRowX, RowY(1));
             w.Hover(kRowX, RowY(1));
         }},
        {"the row, on a right click", DUM_LBEXCONTENTMENU, false, [](ListWindow& w) { w.RightClick(kRowX, RowY(1)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ListWindow w(ListSkin(), ControlTheme(), {}, 300, 300);
        ASSERT_TRUE(w.attached());
        duListBoxEx* list = w.list();
        duPlugin* row = w[L"r1"];
        w.host().answer = [&](const Notification& n) -> LRESULT {
            if (n.code == c.code) Plugin_Delete(c.deleteList ? static_cast<duPlugin*>(list) : row);
            return 0;
        };
        c.act(w);
        ASSERT_EQ(w.Sent(c.code).size(), 1u);
        EXPECT_FALSE(Plugin_IsValid(c.deleteList ? static_cast<duPlugin*>(list) : row));
        w.host().answer = nullptr;
        // The window goes on: more input, a paint. Without row 1, row 2 lies where row 1 was.
        w.Click(kRowX, RowY(1));
        w.Wheel(kRowX, RowY(1), -120);
        w.RightClick(kRowX, RowY(1));
        Canvas canvas(300, 300);
        w.PaintInto(canvas);
        if (!c.deleteList) {
            EXPECT_EQ(list->RowCount(), 4);
            EXPECT_EQ(list->GetSelItem(), w[L"r2"]);
        }
    }
}

// Rows placed at the top of the address space (above 4 GB on the 64-bit target).
class HighRow final : public duStatic {
public:
    static duPluginBase* Create() {
        void* page = VirtualAlloc(nullptr, sizeof(HighRow), MEM_RESERVE | MEM_COMMIT | MEM_TOP_DOWN, PAGE_READWRITE);
        return page ? new (page) HighRow() : nullptr;
    }
    void* DeleteThis(unsigned int) override {
        void* self = this;
        this->~HighRow();
        VirtualFree(self, 0, MEM_RELEASE);
        return self;
    }

private:
    ~HighRow() = default;
};

TEST(ListBoxExPointerTest, RowsAboveFourGigabytesReachTheHostWhole) {
    ASSERT_TRUE(RegisterPluginClass(L"highrow", &HighRow::Create));
    struct Unregister {
        ~Unregister() { UnregisterPluginClass(L"highrow"); }
    } unregister;
    std::wstring rows;
    for (int i = 0; i < 3; ++i)
        rows += L"<highrow name=\"h" + std::to_wstring(i) + L"\" height=\"30\"/>";
    ListWindow w(ListSkin(L"vertscrollbar=\"vbar\"", rows), ControlTheme(), {}, 300, 300);
    ASSERT_TRUE(w.attached());
    duPlugin* h[3] = {w[L"h0"], w[L"h1"], w[L"h2"]};
    for (duPlugin* row : h) {
        ASSERT_NE(row, nullptr);
        if (sizeof(void*) == 8) {
            ASSERT_GT(reinterpret_cast<UINT_PTR>(row), UINT_PTR{0xFFFFFFFF});
        }
    }
    auto whole = [](duPlugin* p) { return reinterpret_cast<INT_PTR>(p); };

    w.Click(kRowX, RowY(0));
    w.Click(kRowX, RowY(1));
    w.DoubleClick(kRowX, RowY(1));
    w.Hover(kRowX, RowY(2));
    w.RightClick(kRowX, RowY(2));
    struct Expected {
        UINT code;
        INT_PTR param1, param2;
    };
    const Expected expected[] = {{DUM_LBEXSELCHANGED, 0, whole(h[0])},
                                 {DUM_LBEXSELCHANGED, whole(h[0]), whole(h[1])},
                                 {DUM_LBEXDBCLICK, whole(h[1]), 0},
                                 {DUM_LBEXHOVER, whole(h[2]), 0},
                                 {DUM_LBEXCONTENTMENU, whole(h[2]), 0}};
    std::vector<Notification> got;
    for (const Notification& n : w.host().notifications) {
        if (n.code >= DUM_LBEXSELCHANGED && n.code <= DUM_LBEXCONTENTMENU) got.push_back(n);
    }
    ASSERT_EQ(got.size(), std::size(expected));
    for (size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i].code, expected[i].code);
        EXPECT_EQ(got[i].param1, expected[i].param1);
        EXPECT_EQ(got[i].param2, expected[i].param2);
    }
    EXPECT_EQ(w.list()->GetSelItem(), h[1]);
}

// The skin's script hears the selection with the rows as objects and calls the list back.
TEST(ListBoxExScriptTest, AScriptCallsTheListWithTheRowItWasTold) {
    skintest::TraceRecorder trace;
    const std::wstring script =
        L"function main_list_LbExSelChanged(list, previous, row) {\r\n"
        L"  var shown = list.EnsureVisible(row);\r\n"
        L"  winManager.OutputDebug('picked ' + row.GetName() + ' after ' + (previous ? previous.GetName() : 'none')"
        L" + ' hot ' + list.GetHotItem().GetName() + ' shown ' + shown);\r\n"
        L"}\r\n";
    ListWindow w(ListSkin(), ControlTheme(), {{"DirectUI.js", Utf16Le(script)}}, 300, 300);
    ASSERT_TRUE(w.attached());
    w.Click(kRowX, 115);  // the top of row 3, which the script then brings whole into view
    const std::vector<std::wstring> lines = trace.Messages();
    EXPECT_NE(std::find(lines.begin(), lines.end(), L"picked r3 after none hot r3 shown true"), lines.end());
    EXPECT_EQ(w.list()->Offset(), 20);
    EXPECT_EQ(w.list()->GetSelItem(), w[L"r3"]);
}

}  // namespace
