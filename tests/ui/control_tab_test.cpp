// The tab button and the pager driven through real window messages: selecting tabs and swapping
// their pages, the host refusing, the cross-fade, Select; the pager's buttons, arrows, wrap rules,
// SetCurPage, labels, size, cursor; and hosts that delete or rebuild a control in its notification.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "control_fixture.h"
#include "controls/duTabButton.h"
#include "core/duResManager.h"
#include "core/duResource.h"
#include "core/duStyle.h"

namespace {

using controltest::Canvas;
using controltest::ColorAt;
using controltest::ColorText;
using controltest::ControlTheme;
using controltest::ControlWindow;
using controltest::RectOf;
using skintest::CursorFile;
using skintest::Notification;

// ---- tab buttons

constexpr COLORREF kPage1 = RGB(10, 20, 30);
constexpr COLORREF kPage2 = RGB(40, 50, 60);
constexpr COLORREF kPage3 = RGB(70, 80, 90);

std::wstring PageStyle(const wchar_t* name, COLORREF color) {
    return std::wstring(L"<style name=\"") + name + L"\"><rect state=\"all\" fill=\"true\" fillcolor=\"" +
           ColorText(color) + L"\"/></style>";
}

std::wstring TabTheme() {
    return ControlTheme(PageStyle(L"page1", kPage1) + PageStyle(L"page2", kPage2) + PageStyle(L"page3", kPage3));
}

// Three tabs in the bar "bar" (y 0..30), the first selected; their pages fill y 40..200. "t4" (in a
// bar of its own) names no page.
const wchar_t kTabs[] =
    L"<duwindow name=\"main\" width=\"300\" height=\"200\">"
    L" <duwindow name=\"bar\" left=\"0\" top=\"0\" width=\"300\" height=\"30\">"
    L"  <tabbutton name=\"t1\" style=\"states\" tabpage=\"p1\" selected=\"true\" left=\"0\" top=\"0\" width=\"60\""
    L"   height=\"30\"/>"
    L"  <tabbutton name=\"t2\" style=\"states\" tabpage=\"p2\" fade=\"true\" tooltip=\"second\" left=\"70\" top=\"0\""
    L"   width=\"60\" height=\"30\"/>"
    L"  <static name=\"gap\" left=\"135\" top=\"0\" width=\"2\" height=\"30\"/>"
    L"  <tabbutton name=\"t3\" style=\"states\" tabpage=\"p3\" left=\"140\" top=\"0\" width=\"60\" height=\"30\"/>"
    L" </duwindow>"
    L" <static name=\"p1\" style=\"page1\" left=\"0\" top=\"40\" width=\"300\" height=\"160\"/>"
    L" <static name=\"p2\" style=\"page2\" left=\"0\" top=\"40\" width=\"300\" height=\"160\"/>"
    L" <static name=\"p3\" style=\"page3\" left=\"0\" top=\"40\" width=\"300\" height=\"160\"/>"
    L" <duwindow name=\"bar2\" left=\"220\" top=\"0\" width=\"80\" height=\"30\">"
    L"  <tabbutton name=\"t4\" style=\"states\" tabpage=\"nosuchpage\" selected=\"true\" fade=\"true\" left=\"0\""
    L"   top=\"0\" width=\"30\" height=\"30\"/>"
    L"  <tabbutton name=\"t5\" style=\"states\" tabpage=\"nosuchpage\" left=\"40\" top=\"0\" width=\"30\""
    L"   height=\"30\"/>"
    L" </duwindow>"
    L"</duwindow>";

class TabTest : public ::testing::Test {
protected:
    ControlWindow w{kTabs, TabTheme()};
    duTabButton* t1 = Tab(L"t1");
    duTabButton* t2 = Tab(L"t2");
    duTabButton* t3 = Tab(L"t3");

    void SetUp() override {
        ASSERT_TRUE(w.attached());
        ASSERT_TRUE(t1 && t2 && t3);
    }

    duTabButton* Tab(const wchar_t* name) { return static_cast<duTabButton*>(w[name]); }

    // Which tab is selected, which page can be seen, and the page's colour on the window.
    void ExpectSelected(duTabButton* selected, COLORREF pageColor) {
        const std::vector<std::pair<duTabButton*, const wchar_t*>> tabs = {{t1, L"p1"}, {t2, L"p2"}, {t3, L"p3"}};
        for (const auto& [tab, page] : tabs) {
            const bool expected = tab == selected;
            EXPECT_EQ(tab->IsSelected() != FALSE, expected) << tab->GetName();
            EXPECT_EQ(Plugin_IsVisible(w[page]) != FALSE, expected) << tab->GetName();
        }
        Canvas canvas(300, 200);
        w.PaintInto(canvas);
        EXPECT_EQ(ColorAt(canvas, 150, 120), pageColor);
    }

    // The DUM_TBBSELECTED notifications as (tab, param1) pairs.
    std::vector<std::pair<duPlugin*, INT_PTR>> Selections() const {
        std::vector<std::pair<duPlugin*, INT_PTR>> out;
        for (const Notification& n : w.Sent(DUM_TBBSELECTED)) {
            EXPECT_EQ(n.param2, 0);
            out.emplace_back(n.plugin, n.param1);
        }
        return out;
    }
};

TEST_F(TabTest, TheSelectedTabShowsItsPageAtCreation) {
    EXPECT_STREQ(t1->GetClassName(), L"duTabButton");
    EXPECT_EQ(t1->GetState(), DU_STATE_CHECKED);
    EXPECT_EQ(t2->GetState(), DU_STATE_NORMAL);
    ExpectSelected(t1, kPage1);
    // The pages of the tabs that are not selected were hidden, and the host heard of it.
    std::vector<std::wstring> hidden;
    for (const Notification& n : w.Sent(DUM_SHOWCONTROL)) {
        EXPECT_EQ(n.param1, 0);
        hidden.push_back(n.plugin->GetName());
    }
    std::sort(hidden.begin(), hidden.end());
    EXPECT_EQ(hidden, (std::vector<std::wstring>{L"p2", L"p3"}));
    Canvas canvas(300, 200);
    w.PaintInto(canvas);
    EXPECT_EQ(ColorAt(canvas, 5, 5), controltest::kChecked);
    EXPECT_EQ(ColorAt(canvas, 145, 5), controltest::kNormal);
    // A selected tab whose page is missing still shows the selection.
    EXPECT_TRUE(Tab(L"t4")->IsSelected());
    EXPECT_EQ(Tab(L"t4")->GetState(), DU_STATE_CHECKED);
}

TEST_F(TabTest, ClickingTheThirdTabSwapsThePages) {
    w.ClearNotifications();
    w.Move(100, 15);  // over the second tab, which fades
    w.Move(150, 15);
    EXPECT_TRUE(t2->IsFading());
    EXPECT_EQ(t3->GetState(), DU_STATE_OVER);
    w.Down(150, 15);
    EXPECT_EQ(t3->GetState(), DU_STATE_PRESS);
    w.Up(150, 15);
    // The clicked tab is asked first, then the tab losing the selection is told.
    EXPECT_EQ(Selections(), (std::vector<std::pair<duPlugin*, INT_PTR>>{{t3, 1}, {t1, 0}}));
    EXPECT_EQ(t3->GetState(), DU_STATE_CHECKEDOVER);
    EXPECT_EQ(t1->GetState(), DU_STATE_NORMAL);
    EXPECT_EQ(t2->GetState(), DU_STATE_NORMAL);
    // The selection change ends the fades of the group.
    EXPECT_FALSE(t2->IsFading());
    EXPECT_EQ(w.context()->timers().count(t2->TimerId()), 0u);
    ExpectSelected(t3, kPage3);
    // The pages' show notifications tell the host which page went and which came.
    const auto shows = w.Sent(DUM_SHOWCONTROL);
    ASSERT_EQ(shows.size(), 2u);
    EXPECT_EQ(shows[0].plugin, w[L"p1"]);
    EXPECT_EQ(shows[0].param1, 0);
    EXPECT_EQ(shows[1].plugin, w[L"p3"]);
    EXPECT_EQ(shows[1].param1, 1);

    // Clicking the selected tab sends nothing, and the tab does not stay pressed.
    w.ClearNotifications();
    w.Click(150, 15);
    EXPECT_TRUE(Selections().empty());
    EXPECT_EQ(t3->GetState(), DU_STATE_CHECKEDOVER);
    ExpectSelected(t3, kPage3);

    // Back to the first tab.
    w.Click(10, 15);
    EXPECT_EQ(Selections(), (std::vector<std::pair<duPlugin*, INT_PTR>>{{t1, 1}, {t3, 0}}));
    ExpectSelected(t1, kPage1);
}

TEST_F(TabTest, TheHostRefusesTheSelection) {
    w.host().answer = [](const Notification& n) -> LRESULT { return n.code == DUM_TBBSELECTED ? 1 : 0; };
    w.Click(150, 15);
    EXPECT_EQ(Selections(), (std::vector<std::pair<duPlugin*, INT_PTR>>{{t3, 1}}));
    EXPECT_EQ(t3->GetState(), DU_STATE_OVER);
    EXPECT_EQ(t1->GetState(), DU_STATE_CHECKED);
    ExpectSelected(t1, kPage1);
}

// A release is a click only when the press was on the tab too: a press on the page that ends on a
// tab selects nothing (as for the check box).
TEST_F(TabTest, SelectSwapsThePagesWithoutNotifying) {
    t2->Select();
    EXPECT_EQ(t2->GetState(), DU_STATE_CHECKEDOVER);
    EXPECT_EQ(t1->GetState(), DU_STATE_NORMAL);
    EXPECT_EQ(t3->GetState(), DU_STATE_NORMAL);
    ExpectSelected(t2, kPage2);
    EXPECT_TRUE(Selections().empty());
    // Selecting the selected tab again keeps it so.
    t2->Select();
    ExpectSelected(t2, kPage2);
    // Tabs of another parent are not part of the group.
    EXPECT_TRUE(Tab(L"t4")->IsSelected());
}

TEST_F(TabTest, ATabWithoutItsPageStillChangesTheSelection) {
    duTabButton* t4 = Tab(L"t4");
    duTabButton* t5 = Tab(L"t5");
    w.Click(265, 15);
    EXPECT_TRUE(t5->IsSelected());
    EXPECT_FALSE(t4->IsSelected());
    EXPECT_EQ(Selections(), (std::vector<std::pair<duPlugin*, INT_PTR>>{{t5, 1}, {t4, 0}}));
    // The first group is untouched.
    ExpectSelected(t1, kPage1);
}

TEST_F(TabTest, HoverPressAndTheToolTip) {
    HWND tip = w.context()->toolTip();
    ASSERT_TRUE(tip);
    w.Move(10, 15);
    EXPECT_EQ(t1->GetState(), DU_STATE_CHECKEDOVER);
    w.Move(100, 15);
    EXPECT_EQ(t1->GetState(), DU_STATE_CHECKED);
    EXPECT_EQ(t2->GetState(), DU_STATE_OVER);
    EXPECT_EQ(SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), 1);
    w.Move(136, 15);  // onto another control: the tab is left
    EXPECT_EQ(t2->GetState(), DU_STATE_NORMAL);
    EXPECT_EQ(SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), 0);
    // A press on the selected tab shows the checked press; the release sends nothing.
    w.Move(10, 15);
    w.Down(10, 15);
    EXPECT_EQ(t1->GetState(), DU_STATE_CHECKEDPRESS);
    Canvas canvas(300, 200);
    w.PaintInto(canvas);
    EXPECT_EQ(ColorAt(canvas, 5, 5), controltest::kCheckedPress);
    w.Up(10, 15);
    EXPECT_EQ(t1->GetState(), DU_STATE_CHECKEDOVER);
    EXPECT_TRUE(Selections().empty());
}

// The fade of each tab on enter and leave: from and to, selected or not.
TEST_F(TabTest, FadesBetweenTheHoverStates) {
    struct Case {
        const wchar_t* tab;
        POINT inside;
        UINT enterFrom, enterTo;
    };
    const Case cases[] = {
        {L"t2", {100, 15}, DU_STATE_NORMAL, DU_STATE_OVER},
        {L"t4", {230, 15}, DU_STATE_CHECKED, DU_STATE_CHECKEDOVER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.tab)));
        duTabButton* tab = Tab(c.tab);
        w.Move(c.inside.x, c.inside.y);
        ASSERT_TRUE(tab->IsFading());
        EXPECT_EQ(tab->GetState(), c.enterTo);
        EXPECT_EQ(tab->FadeOutState(), c.enterFrom);
        EXPECT_EQ(tab->FadeInState(), c.enterTo);
        EXPECT_EQ(w.context()->timers().count(tab->TimerId()), 1u);
        for (int i = 0; i < 20 && tab->IsFading(); ++i)
            w.Tick(tab->TimerId());
        EXPECT_FALSE(tab->IsFading());
        EXPECT_EQ(tab->FadeInAlpha(), 255);
        EXPECT_EQ(tab->FadeOutAlpha(), 0);
        EXPECT_EQ(w.context()->timers().count(tab->TimerId()), 0u);

        w.Move(136, 15);  // leave
        ASSERT_TRUE(tab->IsFading());
        EXPECT_EQ(tab->GetState(), c.enterFrom);
        EXPECT_EQ(tab->FadeOutState(), c.enterTo);
        EXPECT_EQ(tab->FadeInState(), c.enterFrom);
        // A press ends a fade at once.
        w.Move(c.inside.x, c.inside.y);
        w.Down(c.inside.x, c.inside.y);
        EXPECT_FALSE(tab->IsFading());
        EXPECT_EQ(w.context()->timers().count(tab->TimerId()), 0u);
        w.Up(c.inside.x, c.inside.y);
        w.Move(136, 15);
        for (int i = 0; i < 20 && tab->IsFading(); ++i)
            w.Tick(tab->TimerId());
    }
}

TEST_F(TabTest, FadeBlendsOnThePixels) {
    Canvas canvas(60, 30);
    w.Move(100, 15);
    controltest::DrawAlone(t2, canvas);
    EXPECT_EQ(ColorAt(canvas, 5, 5), controltest::kNormal);
    w.Tick(t2->TimerId());
    controltest::DrawAlone(t2, canvas);
    const COLORREF between = ColorAt(canvas, 5, 5);
    EXPECT_GT(GetRValue(between), 0);
    EXPECT_LT(GetRValue(between), 255);
    EXPECT_GT(GetBValue(between), 0);
    for (int i = 0; i < 20 && t2->IsFading(); ++i)
        w.Tick(t2->TimerId());
    controltest::DrawAlone(t2, canvas);
    EXPECT_EQ(ColorAt(canvas, 5, 5), controltest::kOver);
}

// Deleting tabs (or their bar) while the host handles DUM_TBBSELECTED.
TEST(TabDeleteTest, TheHostDeletesTabsInsideTheNotification) {
    struct Case {
        const char* name;
        // Which plugin the host deletes when it hears (tab, param1); null for none.
        std::function<duPlugin*(ControlWindow&, const Notification&)> victim;
        bool traced;           // the library reports a tab deleted while losing the selection
        size_t notifications;  // DUM_TBBSELECTED sent in all
    };
    const Case cases[] = {
        {"the clicked tab in its own question",
         [](ControlWindow&, const Notification& n) { return n.param1 == 1 ? n.plugin : nullptr; }, false, 1},
        {"the old tab when told it lost the selection",
         [](ControlWindow&, const Notification& n) { return n.param1 == 0 ? n.plugin : nullptr; }, true, 2},
        {"the clicked tab while the old one is told",
         [](ControlWindow& w, const Notification& n) { return n.param1 == 0 ? w[L"t3"] : nullptr; }, false, 2},
        {"the whole bar while the old tab is told",
         [](ControlWindow& w, const Notification& n) { return n.param1 == 0 ? w[L"bar"] : nullptr; }, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ControlWindow w(kTabs, TabTheme());
        ASSERT_TRUE(w.attached());
        duPlugin* t3 = w[L"t3"];
        w.host().answer = [&](const Notification& n) -> LRESULT {
            if (n.code != DUM_TBBSELECTED) return 0;
            if (duPlugin* victim = c.victim(w, n)) Plugin_Delete(victim);
            return 0;
        };
        skintest::TraceRecorder trace;
        w.Click(150, 15);
        w.Move(150, 16);
        w.Move(250, 150);
        const std::wstring message = duTabButton::kDeletedInNotifyMessage;
        bool traced = false;
        for (const std::wstring& line : trace.Messages())
            traced |= line == message;
        EXPECT_EQ(traced, c.traced);
        // Nothing after the deletion: the click's change stopped there.
        EXPECT_EQ(w.Sent(DUM_TBBSELECTED).size(), c.notifications);
        if (Plugin_IsValid(t3)) {
            EXPECT_FALSE(static_cast<duTabButton*>(t3)->IsSelected());
        }
        EXPECT_FALSE(Plugin_IsVisible(w[L"p3"]));
        // A tab deleted in its own question leaves the old selection as it was.
        if (c.notifications == 1) {
            EXPECT_TRUE(static_cast<duTabButton*>(w[L"t1"])->IsSelected());
            EXPECT_TRUE(Plugin_IsVisible(w[L"p1"]));
        }
        Canvas canvas(300, 200);
        w.PaintInto(canvas);
    }
}

TEST(TabAttributeTest, DefaultsSkinValuesAndAutoSize) {
    ControlWindow w(
        L"<duwindow name=\"main\" width=\"300\" height=\"200\">"
        L" <tabbutton name=\"plain\"/>"
        L" <tabbutton name=\"set\" style=\"states\" autosize=\"true\" fixleft=\"5\" fixright=\"7\" text=\"Hello\""
        L"  fadeinspeed=\"0\" fadeoutspeed=\"12\" iconx=\"-1\" icon=\"pic\" tabpage=\"somewhere\" tooltip=\"tip\""
        L"  top=\"40\" height=\"20\"/>"
        L"</duwindow>",
        ControlTheme());
    ASSERT_TRUE(w.attached());
    auto* plain = static_cast<duTabButton*>(w[L"plain"]);
    auto* set = static_cast<duTabButton*>(w[L"set"]);
    EXPECT_FALSE(plain->IsSelected());
    EXPECT_EQ(plain->GetFadeInSpeed(), 40);
    EXPECT_EQ(plain->GetFadeOutSpeed(), 30);
    EXPECT_STREQ(plain->GetTabPage(), L"");
    EXPECT_EQ(set->GetFadeInSpeed(), 40);  // 0 in the skin becomes the default
    EXPECT_EQ(set->GetFadeOutSpeed(), 12);
    EXPECT_EQ(set->GetIconX(), -1);
    EXPECT_STREQ(set->GetIcon(), L"pic");
    EXPECT_STREQ(set->GetTabPage(), L"somewhere");
    EXPECT_STREQ(set->GetToolTip(), L"tip");
    EXPECT_NE(plain->TimerId(), set->TimerId());

    // The width is measured from the text once, at creation.
    auto* group = static_cast<duStyleGroup*>(w.style()->GetResManager()->GetResObj(L"states", DURES_STYLE));
    ASSERT_TRUE(group);
    SIZE size{};
    group->MeasureText(DU_STATE_NORMAL, L"Hello", &size);
    ASSERT_GT(size.cx, 0);
    EXPECT_EQ(set->GetPosWidth(), 5 + size.cx + 7);
    EXPECT_EQ(RectOf(set).right - RectOf(set).left, 5 + size.cx + 7);
    set->SetText(L"A much longer title");
    EXPECT_EQ(set->GetPosWidth(), 5 + size.cx + 7);

    // Text setters keep 127 characters; null clears.
    set->SetTabPage(std::wstring(300, L'x').c_str());
    EXPECT_EQ(std::wstring(set->GetTabPage()).size(), 127u);
    set->SetTabPage(nullptr);
    EXPECT_STREQ(set->GetTabPage(), L"");
}

// The tab paints its style for its state, then its icon over it.
TEST(TabPictureTest, IconOverTheStyle) {
    ControlWindow w(
        L"<duwindow name=\"main\" width=\"300\" height=\"200\">"
        L" <tabbutton name=\"t\" style=\"states\" selected=\"true\" icon=\"green\" iconx=\"-1\" icony=\"-1\""
        L"  iconwidth=\"10\" iconheight=\"10\" left=\"0\" top=\"0\" width=\"80\" height=\"30\"/>"
        L"</duwindow>",
        ControlTheme(L"", L"<image name=\"green\" value=\"green.png\"/>"),
        {{"green.png", controltest::SolidPng(4, 4, 0xFF00C000)}});
    ASSERT_TRUE(w.attached());
    Canvas canvas(80, 30);
    controltest::DrawAlone(w[L"t"], canvas);
    EXPECT_EQ(ColorAt(canvas, 40, 15), RGB(0, 0xC0, 0));  // centred: (35,10)-(45,20)
    EXPECT_EQ(ColorAt(canvas, 35, 10), RGB(0, 0xC0, 0));
    EXPECT_EQ(ColorAt(canvas, 34, 15), controltest::kChecked);
    EXPECT_EQ(ColorAt(canvas, 45, 15), controltest::kChecked);
}

// ---- the pager

// 95 items in pages of 10 at (10,10): arrows 10 x 20, 5 px to the buttons, buttons 20 x 16 with 2
// px between them: width 2 * (10 + 5) + 10 * 20 + 9 * 2 = 248, height 20. Button i spans window x
// 25 + 22 i .. 45 + 22 i, y 12..28; the left arrow x 10..20, the right arrow x 248..258.
const wchar_t kPager[] =
    L"<duwindow name=\"main\" width=\"300\" height=\"200\">"
    L" <page name=\"pg\" cursor=\"hand\" total=\"95\" page=\"10\" arrowwidth=\"10\" arrowheight=\"20\""
    L"  arrowbuttonspace=\"5\" buttonwidth=\"20\" buttonheight=\"16\" buttonspace=\"2\" leftarrowstyle=\"states\""
    L"  rightarrowstyle=\"states\" buttonstyle=\"states\" left=\"10\" top=\"10\"/>"
    L"</duwindow>";

std::wstring PagerTheme() {
    std::wstring theme = ControlTheme();
    const std::wstring open = L"<theme name=\"t\">";
    theme.insert(open.size(), L"<dscursor><cursor name=\"hand\" value=\"hand.cur\"/></dscursor>");
    return theme;
}

constexpr POINT kLeftArrow{15, 20};
constexpr POINT kRightArrow{253, 20};
POINT ButtonPoint(int index) {
    return POINT{25 + 22 * index + 2, 14};  // near the corner: the number is drawn in the middle
}

// DUM_PAGECHANGED notifications as (previous, new) pairs.
using PageChanges = std::vector<std::pair<INT_PTR, INT_PTR>>;

class PagerTest : public ::testing::Test {
protected:
    ControlWindow w{kPager, PagerTheme(), {{"hand.cur", CursorFile()}}};
    duPage* pager = static_cast<duPage*>(w[L"pg"]);

    void SetUp() override {
        ASSERT_TRUE(w.attached());
        ASSERT_TRUE(pager);
    }

    void Click(POINT p) { w.Click(p.x, p.y); }

    PageChanges Changes() const {
        PageChanges out;
        for (const Notification& n : w.Sent(DUM_PAGECHANGED)) {
            EXPECT_EQ(n.plugin, pager);
            out.emplace_back(n.param1, n.param2);
        }
        return out;
    }

    COLORREF PaintedAt(POINT p) {
        Canvas canvas(300, 200);
        w.PaintInto(canvas);
        return ColorAt(canvas, p.x, p.y);
    }
};

TEST_F(PagerTest, SizesItselfToItsButtons) {
    EXPECT_STREQ(pager->GetClassName(), L"duPage");
    EXPECT_EQ(pager->GetPageCount(), 10);
    EXPECT_EQ(pager->ButtonCount(), 10);
    EXPECT_EQ(pager->GetCurPage(), -1);
    const RECT r = RectOf(pager);
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.top, 10);
    EXPECT_EQ(r.right - r.left, 248);
    EXPECT_EQ(r.bottom - r.top, 20);
    EXPECT_EQ(PaintedAt(ButtonPoint(0)), controltest::kNormal);
    EXPECT_EQ(PaintedAt(ButtonPoint(9)), controltest::kNormal);
    EXPECT_EQ(PaintedAt(kLeftArrow), controltest::kNormal);
    EXPECT_EQ(PaintedAt(kRightArrow), controltest::kNormal);
    EXPECT_EQ(PaintedAt(POINT{22, 20}), RGB(0, 0, 0));  // between the arrow and the first button
}

// Counts and sizes for totals and page sizes, including the ones the pager clamps.
TEST_F(PagerTest, CountAndWidthFollowTotalAndPageSize) {
    struct Case {
        int pageSize;
        int total;
        int storedTotal;
        int count;
        int width;
    };
    const int arrows = 2 * (10 + 5);
    const Case cases[] = {
        {10, 95, 95, 10, 248},
        {10, 100, 100, 10, 248},
        {10, 101, 101, 11, 270},
        {10, 1, 1, 1, arrows + 20},
        {10, 0, 0, 0, arrows},
        {0, 95, 95, 0, 0},
        {10, -5, 0, 0, arrows},  // a negative total counts as none
        {1, INT_MAX, INT_MAX, duPage::kMaxPageButtons, arrows + 1000 * 20 + 999 * 2},
        {7, INT_MAX, INT_MAX, duPage::kMaxPageButtons, arrows + 1000 * 20 + 999 * 2},
        {INT_MAX, INT_MAX, INT_MAX, 1, arrows + 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "page " << c.pageSize << ", total " << c.total);
        pager->SetCurPage(0);
        pager->SetPageSize(c.pageSize);
        pager->SetTotal(c.total);
        EXPECT_EQ(pager->GetPageSize(), c.pageSize);
        EXPECT_EQ(pager->GetTotal(), c.storedTotal);
        EXPECT_EQ(pager->GetPageCount(), c.count);
        EXPECT_EQ(pager->ButtonCount(), c.count);
        EXPECT_EQ(pager->GetCurPage(), -1);  // a new list has no selection
        EXPECT_EQ(pager->GetPosWidth(), c.width);
        EXPECT_EQ(RectOf(pager).right - RectOf(pager).left, c.width);
        EXPECT_EQ(RectOf(pager).bottom - RectOf(pager).top, 20);
    }
    // A negative page size is ignored.
    pager->SetPageSize(-3);
    EXPECT_EQ(pager->GetPageSize(), INT_MAX);
}

// Geometry values that would overflow a width give a bounded control that still paints and hits.
TEST_F(PagerTest, HugeGeometryIsClamped) {
    struct Case {
        const char* name;
        void (duPage::*set)(int);
        int value;
        int width;
        int height;
    };
    const Case cases[] = {
        {"button width", &duPage::SetButtonWidth, INT_MAX, duPage::kMaxExtent, 20},
        {"button space", &duPage::SetButtonSpace, INT_MAX, duPage::kMaxExtent, 20},
        {"arrow width", &duPage::SetArrowWidth, INT_MAX, duPage::kMaxExtent, 20},
        {"arrow space", &duPage::SetArrowButtonSpace, INT_MIN, 0, 20},
        {"button height", &duPage::SetButtonHeight, INT_MAX, 248, duPage::kMaxExtent},
        {"arrow height", &duPage::SetArrowHeight, INT_MIN, 248, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ControlWindow fresh{kPager, PagerTheme(), {{"hand.cur", CursorFile()}}};
        ASSERT_TRUE(fresh.attached());
        auto* p = static_cast<duPage*>(fresh[L"pg"]);
        (p->*c.set)(c.value);
        EXPECT_EQ(p->GetPosWidth(), c.width);
        EXPECT_EQ(p->GetPosHeight(), c.height);
        Canvas canvas(300, 200);
        fresh.PaintInto(canvas);
        fresh.Click(100, 20);
        fresh.Click(20, 12);
        fresh.Move(290, 190);
        EXPECT_LE(fresh.Sent(DUM_PAGECHANGED).size(), 2u);
    }
}

// Each button carries its page number, drawn by the button style as a push button draws its text.
TEST_F(PagerTest, ButtonsAreLabelledOneToTen) {
    auto* group = static_cast<duStyleGroup*>(w.style()->GetResManager()->GetResObj(L"states", DURES_STYLE));
    ASSERT_TRUE(group);
    Canvas painted(248, 20);
    controltest::DrawAlone(pager, painted);
    auto matches = [&](int index, const wchar_t* label) {
        Canvas reference(20, 16);
        RECT r{0, 0, 20, 16};
        group->Draw(reference.dc(), &r, DU_STATE_NORMAL, label, 255);
        const RECT at = pager->ButtonRect(index);
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 20; ++x) {
                if (painted.At(at.left + x, at.top + y) != reference.At(x, y)) return false;
            }
        }
        return true;
    };
    for (int i = 0; i < 10; ++i) {
        const std::wstring label = std::to_wstring(i + 1);
        EXPECT_TRUE(matches(i, label.c_str())) << "button " << i;
    }
    // The comparison sees a wrong number.
    EXPECT_FALSE(matches(9, L"1"));
    EXPECT_FALSE(matches(0, L"2"));
}

TEST_F(PagerTest, ClickingAButtonSelectsItsPage) {
    w.Move(ButtonPoint(2).x, ButtonPoint(2).y);
    EXPECT_EQ(pager->HotButton(), 2);
    EXPECT_EQ(pager->ButtonState(2), DU_STATE_OVER);
    EXPECT_EQ(PaintedAt(ButtonPoint(2)), controltest::kOver);
    w.Down(ButtonPoint(2).x, ButtonPoint(2).y);
    EXPECT_EQ(pager->ButtonState(2), DU_STATE_PRESS);
    w.Up(ButtonPoint(2).x, ButtonPoint(2).y);
    EXPECT_EQ(pager->ButtonState(2), DU_STATE_CHECKED);
    EXPECT_EQ(pager->GetCurPage(), 2);
    EXPECT_EQ(Changes(), (PageChanges{{-1, 2}}));
    EXPECT_EQ(PaintedAt(ButtonPoint(2)), controltest::kChecked);

    Click(ButtonPoint(4));
    EXPECT_EQ(Changes(), (PageChanges{{-1, 2}, {2, 4}}));
    EXPECT_EQ(pager->ButtonState(2), DU_STATE_NORMAL);
    EXPECT_EQ(pager->GetCurPage(), 4);

    // Clicking the selected page sends nothing, whether it was hot already or hovered anew.
    w.ClearNotifications();
    Click(ButtonPoint(4));
    EXPECT_EQ(pager->ButtonState(4), DU_STATE_CHECKED);
    w.Move(ButtonPoint(6).x, ButtonPoint(6).y);
    w.Move(ButtonPoint(4).x, ButtonPoint(4).y);
    EXPECT_EQ(pager->ButtonState(4), DU_STATE_CHECKEDOVER);
    EXPECT_EQ(pager->ButtonState(6), DU_STATE_NORMAL);
    w.Down(ButtonPoint(4).x, ButtonPoint(4).y);
    EXPECT_EQ(pager->ButtonState(4), DU_STATE_CHECKEDPRESS);
    w.Up(ButtonPoint(4).x, ButtonPoint(4).y);
    EXPECT_EQ(pager->ButtonState(4), DU_STATE_CHECKED);
    EXPECT_EQ(pager->GetCurPage(), 4);
    EXPECT_TRUE(Changes().empty());
}

TEST_F(PagerTest, HoverMovesBetweenArrowsAndButtons) {
    w.Move(kLeftArrow.x, kLeftArrow.y);
    EXPECT_EQ(pager->LeftArrowState(), DU_STATE_OVER);
    EXPECT_EQ(PaintedAt(kLeftArrow), controltest::kOver);
    w.Move(ButtonPoint(1).x, ButtonPoint(1).y);
    EXPECT_EQ(pager->LeftArrowState(), DU_STATE_NORMAL);
    EXPECT_EQ(pager->HotButton(), 1);
    w.Move(ButtonPoint(1).x + 19, ButtonPoint(1).y);  // between two buttons: the hot one stays
    EXPECT_EQ(pager->HotButton(), 1);
    EXPECT_EQ(pager->ButtonState(1), DU_STATE_OVER);
    w.Move(kRightArrow.x, kRightArrow.y);
    EXPECT_EQ(pager->HotButton(), -1);
    EXPECT_EQ(pager->ButtonState(1), DU_STATE_NORMAL);
    EXPECT_EQ(pager->RightArrowState(), DU_STATE_OVER);
    w.Move(kLeftArrow.x, kLeftArrow.y);
    EXPECT_EQ(pager->RightArrowState(), DU_STATE_NORMAL);
    EXPECT_EQ(pager->LeftArrowState(), DU_STATE_OVER);
    w.Move(ButtonPoint(3).x, ButtonPoint(3).y);
    w.Move(290, 190);  // leaving resets everything
    EXPECT_EQ(pager->HotButton(), -1);
    EXPECT_EQ(pager->ButtonState(3), DU_STATE_NORMAL);
    EXPECT_EQ(pager->LeftArrowState(), DU_STATE_NORMAL);
    EXPECT_EQ(pager->RightArrowState(), DU_STATE_NORMAL);
}

TEST_F(PagerTest, ArrowsTurnThePages) {
    Click(kRightArrow);  // from no selection: the first page
    EXPECT_EQ(pager->GetCurPage(), 0);
    Click(kRightArrow);
    EXPECT_EQ(pager->GetCurPage(), 1);
    Click(kLeftArrow);
    Click(kLeftArrow);  // on the first page: nothing
    EXPECT_EQ(pager->GetCurPage(), 0);
    EXPECT_EQ(Changes(), (PageChanges{{-1, 0}, {0, 1}, {1, 0}}));
    EXPECT_EQ(pager->LeftArrowState(), DU_STATE_NORMAL);  // released
    EXPECT_EQ(PaintedAt(ButtonPoint(0)), controltest::kChecked);

    pager->SetTotal(95);  // a new list: no selection
    w.ClearNotifications();
    Click(kLeftArrow);  // from no selection: the last page
    EXPECT_EQ(Changes(), (PageChanges{{-1, 9}}));
    EXPECT_EQ(PaintedAt(ButtonPoint(9)), controltest::kChecked);
}

// A press on an arrow lasts while the pointer stays on it or goes between the buttons; sliding
// onto the other arrow or a button lets it go, and coming back does not take it up again.
TEST_F(PagerTest, AnArrowPressEndsWhenThePointerSlidesOff) {
    struct Case {
        const char* what;
        POINT slide;  // where the pointer goes while the left arrow is held
        bool turns;   // the release there still turns the page
    };
    const Case cases[] = {
        {"between the arrow and the first button", {22, 20}, true},
        {"onto the right arrow", kRightArrow, false},
        {"onto a button", ButtonPoint(0), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pager->SetCurPage(5);
        w.ClearNotifications();
        w.Move(kLeftArrow.x, kLeftArrow.y);
        w.Down(kLeftArrow.x, kLeftArrow.y);
        EXPECT_EQ(pager->LeftArrowState(), DU_STATE_PRESS);
        w.Move(c.slide.x, c.slide.y);
        w.Up(c.slide.x, c.slide.y);
        EXPECT_EQ(Changes(), c.turns ? (PageChanges{{5, 4}}) : PageChanges{});
        if (c.turns) continue;
        w.Move(kLeftArrow.x, kLeftArrow.y);
        EXPECT_EQ(pager->LeftArrowState(), DU_STATE_OVER);
        w.Up(kLeftArrow.x, kLeftArrow.y);
        EXPECT_TRUE(Changes().empty());
    }
}

TEST_F(PagerTest, PrevAndNextPageRules) {
    struct Case {
        int start;  // -1: no selection
        bool next;
        int result;
        PageChanges sent;
        int current;
    };
    const Case cases[] = {
        {-1, true, 1, {{-1, 0}}, 0}, {-1, false, 1, {{-1, 9}}, 9}, {0, false, 0, {}, 0},
        {9, true, 0, {}, 9},         {4, true, 1, {{4, 5}}, 5},    {4, false, 1, {{4, 3}}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.start << (c.next ? " next" : " prev"));
        pager->SetTotal(95);
        if (c.start >= 0) pager->SetCurPage(c.start);
        w.ClearNotifications();
        const int result = c.next ? pager->NextPage(TRUE) : pager->PrevPage(TRUE);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(Changes(), c.sent);
        EXPECT_EQ(pager->GetCurPage(), c.current);
        for (int i = 0; i < pager->ButtonCount(); ++i)
            EXPECT_EQ(pager->ButtonState(i), i == c.current ? DU_STATE_CHECKED : DU_STATE_NORMAL) << i;
    }
    // Without buttons both answer 1 and do nothing.
    pager->SetTotal(0);
    w.ClearNotifications();
    EXPECT_EQ(pager->NextPage(TRUE), 1);
    EXPECT_EQ(pager->PrevPage(FALSE), 1);
    EXPECT_TRUE(Changes().empty());
}

TEST_F(PagerTest, SetCurPageRules) {
    struct Step {
        int index;
        PageChanges sent;
        int current;
    };
    const Step steps[] = {
        {-1, {}, -1},      {10, {}, -1},       // outside the pages: nothing
        {3, {{-1, 3}}, 3}, {3, {{-1, 3}}, 3},  // the selected page again is reported again
        {6, {{3, 6}}, 6},  {0, {{6, 0}}, 0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << "index " << s.index);
        w.ClearNotifications();
        pager->SetCurPage(s.index);
        EXPECT_EQ(Changes(), s.sent);
        EXPECT_EQ(pager->GetCurPage(), s.current);
    }
    EXPECT_EQ(pager->ButtonState(3), DU_STATE_NORMAL);
    EXPECT_EQ(pager->ButtonState(6), DU_STATE_NORMAL);
}

TEST_F(PagerTest, CursorOverButtonsAndArrows) {
    auto* hand = static_cast<duCursor*>(w.style()->GetResManager()->GetResObj(L"hand", DURES_CURSOR));
    ASSERT_TRUE(hand && hand->GetHCursor());
    const HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
    struct Case {
        const char* where;
        POINT at;
        bool hand;
    };
    const Case cases[] = {
        {"left arrow", kLeftArrow, true},
        {"first button", ButtonPoint(0), true},
        {"last button", ButtonPoint(9), true},
        {"right arrow", kRightArrow, true},
        {"between arrow and button", {22, 20}, false},
        {"below a button", {30, 29}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        w.Move(c.at.x, c.at.y);
        POINT screen = c.at;
        ClientToScreen(w.hwnd(), &screen);
        ASSERT_TRUE(SetCursorPos(screen.x, screen.y));
        SetCursor(c.hand ? arrow : hand->GetHCursor());
        EXPECT_EQ(SendMessageW(w.hwnd(), WM_SETCURSOR, reinterpret_cast<WPARAM>(w.hwnd()),
                               MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)),
                  1);
        EXPECT_EQ(GetCursor(), c.hand ? hand->GetHCursor() : arrow);
    }
}

// A host that deletes the pager, or gives it new pages, while it handles DUM_PAGECHANGED.
TEST(PagerDeleteTest, TheHostChangesThePagerInsideTheNotification) {
    struct Case {
        const char* name;
        std::function<void(ControlWindow&, duPage*)> act;
    };
    auto click = [](ControlWindow& w, POINT p) { w.Click(p.x, p.y); };
    const Case cases[] = {
        {"click on a button", [&](ControlWindow& w, duPage*) { click(w, ButtonPoint(3)); }},
        {"click on the right arrow", [&](ControlWindow& w, duPage*) { click(w, kRightArrow); }},
        {"click on the left arrow", [&](ControlWindow& w, duPage*) { click(w, kLeftArrow); }},
        {"NextPage", [](ControlWindow&, duPage* p) { p->NextPage(TRUE); }},
        {"PrevPage", [](ControlWindow&, duPage* p) { p->PrevPage(TRUE); }},
        {"SetCurPage", [](ControlWindow&, duPage* p) { p->SetCurPage(2); }},
    };
    for (bool remove : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << (remove ? ", deleted" : ", emptied"));
            ControlWindow w{kPager, PagerTheme(), {{"hand.cur", CursorFile()}}};
            ASSERT_TRUE(w.attached());
            auto* pager = static_cast<duPage*>(w[L"pg"]);
            w.host().answer = [&](const Notification& n) -> LRESULT {
                if (n.code != DUM_PAGECHANGED) return 0;
                if (remove)
                    Plugin_Delete(n.plugin);
                else
                    static_cast<duPage*>(n.plugin)->SetTotal(0);
                return 0;
            };
            c.act(w, pager);
            EXPECT_EQ(w.Sent(DUM_PAGECHANGED).size(), 1u);
            EXPECT_EQ(Plugin_IsValid(pager) != FALSE, !remove);
            if (!remove) {
                EXPECT_EQ(pager->ButtonCount(), 0);
                EXPECT_EQ(pager->HotButton(), -1);
            }
            w.Move(290, 190);
            Canvas canvas(300, 200);
            w.PaintInto(canvas);
        }
    }
}

TEST(PagerAttributeTest, DefaultsAndSkinValues) {
    ControlWindow w(
        L"<duwindow name=\"main\" width=\"300\" height=\"200\">"
        L" <page name=\"plain\"/>"
        L" <page name=\"negative\" total=\"-40\" page=\"10\" arrowwidth=\"7\" buttonwidth=\"9\"/>"
        L"</duwindow>",
        ControlTheme());
    ASSERT_TRUE(w.attached());
    auto* plain = static_cast<duPage*>(w[L"plain"]);
    EXPECT_EQ(plain->GetTotal(), 0);
    EXPECT_EQ(plain->GetPageSize(), 0);
    EXPECT_EQ(plain->GetPageCount(), 0);
    EXPECT_EQ(plain->GetPosWidth(), 0);
    EXPECT_STREQ(plain->GetButtonStyle(), L"");
    // Nothing to select, nothing to draw, and the arrow cursor.
    plain->SetCurPage(0);
    EXPECT_EQ(plain->GetCurPage(), -1);
    Canvas canvas(300, 200);
    w.PaintInto(canvas);

    auto* negative = static_cast<duPage*>(w[L"negative"]);
    EXPECT_EQ(negative->GetTotal(), 0);
    EXPECT_EQ(negative->GetPageCount(), 0);
    EXPECT_EQ(negative->GetPosWidth(), 14);

    negative->SetButtonStyle(std::wstring(300, L'x').c_str());
    EXPECT_EQ(std::wstring(negative->GetButtonStyle()).size(), 127u);
    negative->SetButtonStyle(nullptr);
    EXPECT_STREQ(negative->GetButtonStyle(), L"");
}

}  // namespace
