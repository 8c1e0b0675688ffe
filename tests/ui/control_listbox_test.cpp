// The list box driven through real window messages: hover and click with their notifications and
// pixels, a hover repainting only the two rows it changed, the keys, the wheel and the scroll bar's
// range, the fade of the highlight, items that are disabled or carry icons, long lists painting only
// the rows in view, and bad input (heights, indexes, texts, a bar name that names nothing or another
// control). A skin script calls the list through automation.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <climits>
#include <string>
#include <utility>
#include <vector>

#include "control_fixture.h"
#include "controls/duListBox.h"
#include "controls/duScroll.h"

namespace {

using controltest::Canvas;
using controltest::ColorAt;
using controltest::ControlTheme;
using controltest::ControlWindow;
using controltest::kDisable;
using controltest::kNormal;
using controltest::kOver;
using controltest::kPress;
using skintest::Notification;

constexpr COLORREF kBackground = RGB(20, 30, 40);
constexpr COLORREF kIcon = RGB(10, 200, 30);

// The items paint each state in the fixture's colours; the list's own style is one colour.
std::wstring ListTheme() {
    using controltest::FillItem;
    return ControlTheme(L"<style name=\"items\">" + FillItem(L"normal", kNormal) + FillItem(L"over", kOver) +
                            FillItem(L"press", kPress) + FillItem(L"disable", kDisable) +
                            L"</style><style name=\"back\">" + FillItem(L"all", kBackground) + L"</style>",
                        L"<image name=\"ic\" value=\"ic.png\"/>");
}

std::vector<TestZipEntry> ListFiles() {
    return {{"ic.png", controltest::SolidPng(4, 4, 0xFF0AC81E)}};
}

// "list": items 20 high in 120 x 100 at (10, 10), its bar 16 wide at the right with a step of 7;
// "bare": a list whose bar name names the button "ok"; "nobar": a list without a bar.
std::wstring ListWindowXml(const std::wstring& listAttributes) {
    return L"<duwindow name=\"main\" width=\"300\" height=\"200\">"
           L" <listbox name=\"list\" style=\"back\" itemstyle=\"items\" left=\"10\" top=\"10\""
           L"  width=\"120\" height=\"100\" vertscrollbar=\"bar\" itemiconx=\"2\" itemicony=\"3\""
           L"  itemiconwidth=\"4\" itemiconheight=\"4\" " +
           listAttributes +
           L">"
           L"  <scrollbar name=\"bar\" horzanchor=\"0\" left=\"-16\" width=\"16\" vertanchor=\"2\" step=\"7\"/>"
           L" </listbox>"
           L" <listbox name=\"bare\" itemstyle=\"items\" itemheight=\"20\" left=\"150\" top=\"10\" width=\"100\""
           L"  height=\"40\" vertscrollbar=\"ok\"/>"
           L" <listbox name=\"nobar\" itemstyle=\"items\" itemheight=\"20\" left=\"150\" top=\"60\" width=\"100\""
           L"  height=\"40\"/>"
           L" <button name=\"ok\" style=\"states\" left=\"150\" top=\"150\" width=\"40\" height=\"20\"/>"
           L"</duwindow>";
}

// The control fixture on the list window, with its lists and the bar looked up.
class ListWindow : public ControlWindow {
public:
    // `listAttributes` go to "list" (its item height among them).
    explicit ListWindow(const std::wstring& listAttributes = L"itemheight=\"20\"",
                        std::vector<TestZipEntry> files = ListFiles())
        : ControlWindow(ListWindowXml(listAttributes), ListTheme(), std::move(files)) {}

    duListBox* List(const wchar_t* name = L"list") {
        duPlugin* plugin = (*this)[name];
        return plugin && wcscmp(plugin->GetClassName(), L"duListBox") == 0 ? static_cast<duListBox*>(plugin) : nullptr;
    }
    duScroll* Bar() { return static_cast<duScroll*>(AsPluginBase((*this)[L"bar"])); }
};

void Fill(duListBox* list, int count, const wchar_t* prefix = L"item") {
    for (int i = 0; i < count; ++i)
        ASSERT_TRUE(list->InsertItem(-1, (prefix + std::to_wstring(i)).c_str(), L""));
}

// The window point in the middle of item `index` of "list" (unscrolled, left of the bar).
POINT ItemPoint(int index) {
    return POINT{50, 10 + 20 * index + 10};
}

// The colour painted at the middle of item `index` (window coordinates, left of the bar).
COLORREF ItemColor(ListWindow& w, int index) {
    Canvas canvas(300, 200);
    w.PaintInto(canvas);
    const POINT at = ItemPoint(index);
    return ColorAt(canvas, at.x, at.y);
}

std::vector<std::pair<INT_PTR, INT_PTR>> Selections(const ListWindow& w) {
    std::vector<std::pair<INT_PTR, INT_PTR>> out;
    for (const Notification& n : w.Sent(DUM_LBSELCHANGED))
        out.emplace_back(n.param1, n.param2);
    return out;
}

class ListBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(w.attached());
        list = w.List();
        ASSERT_NE(list, nullptr);
        Fill(list, 4);
        // The pointer rests away from the window unless a test puts it there.
        SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 5, GetSystemMetrics(SM_CYSCREEN) - 5);
    }

    ListWindow w;
    duListBox* list = nullptr;
};

TEST_F(ListBoxTest, HoverThenClickSelectsAndNotifiesAndTheSelectedItemSendsNothing) {
    EXPECT_EQ(ItemColor(w, 1), kNormal);
    const POINT one = ItemPoint(1), three = ItemPoint(3);
    w.Move(one.x, one.y);
    EXPECT_EQ(list->GetHotItem(), 1);
    EXPECT_EQ(ItemColor(w, 1), kOver);
    EXPECT_TRUE(w.Sent(DUM_LBSELCHANGED).empty());

    w.Click(one.x, one.y);
    EXPECT_EQ(list->GetCurSel(), 1);
    EXPECT_EQ(ItemColor(w, 1), kPress);
    w.Click(three.x, three.y);
    EXPECT_EQ(list->GetCurSel(), 3);
    EXPECT_EQ(ItemColor(w, 1), kNormal);
    EXPECT_EQ(ItemColor(w, 3), kPress);
    // The selected item again: nothing changes, nothing is sent.
    w.Click(three.x, three.y);
    const std::vector<std::pair<INT_PTR, INT_PTR>> expected = {{-1, 1}, {1, 3}};
    EXPECT_EQ(Selections(w), expected);

    // Below the last item, and on the bar's strip, no item is hot and a click selects nothing.
    w.Click(50, 10 + 95);
    EXPECT_EQ(list->GetHotItem(), -1);
    list->InsertItem(-1, L"five", L"");
    list->InsertItem(-1, L"six", L"");
    ASSERT_TRUE(list->IsBarShown());
    w.Click(10 + 110, 15);
    EXPECT_EQ(list->GetHotItem(), -1);
    EXPECT_EQ(Selections(w), expected);

    // Leaving the list clears the hot item.
    w.Move(one.x, one.y);
    w.Move(200, 190);
    EXPECT_EQ(list->GetHotItem(), -1);
    EXPECT_EQ(ItemColor(w, 1), kNormal);
}

TEST_F(ListBoxTest, ADisabledItemIsNeitherHotNorSelectable) {
    ASSERT_TRUE(list->SetItemDisabled(2, TRUE));
    EXPECT_EQ(ItemColor(w, 2), kDisable);
    const POINT two = ItemPoint(2);
    w.Click(two.x, two.y);
    EXPECT_EQ(list->GetHotItem(), -1);
    EXPECT_EQ(list->GetCurSel(), -1);
    EXPECT_TRUE(w.Sent(DUM_LBSELCHANGED).empty());
    list->SetCurSel(2);
    EXPECT_EQ(list->GetCurSel(), -1);

    // Disabling the hot item makes it cold.
    const POINT one = ItemPoint(1);
    w.Move(one.x, one.y);
    ASSERT_EQ(list->GetHotItem(), 1);
    list->SetItemDisabled(1, TRUE);
    EXPECT_EQ(list->GetHotItem(), -1);
}

TEST_F(ListBoxTest, RightPressDoubleClickAndHoverPauseNameTheHotItem) {
    const POINT two = ItemPoint(2);
    w.RightClick(two.x, two.y);
    w.DoubleClick(two.x, two.y);
    SendMessageW(w.hwnd(), WM_MOUSEHOVER, 0, MAKELPARAM(two.x, two.y));
    for (UINT code : {DUM_LBRBUTTONDOWN, DUM_LBLBUTTONDBCLICK, DUM_LBHOVER}) {
        const std::vector<Notification> sent = w.Sent(code);
        ASSERT_EQ(sent.size(), 1u) << code;
        EXPECT_EQ(sent[0].plugin, list) << code;
        EXPECT_EQ(sent[0].param1, 2) << code;
        EXPECT_EQ(sent[0].param2, 0) << code;
    }
    // Without a hot item none of them is sent.
    w.ClearNotifications();
    w.Move(50, 10 + 95);
    w.RightClick(50, 10 + 95);
    w.DoubleClick(50, 10 + 95);
    SendMessageW(w.hwnd(), WM_MOUSEHOVER, 0, MAKELPARAM(50, 10 + 95));
    EXPECT_TRUE(w.Sent(DUM_LBRBUTTONDOWN).empty());
    EXPECT_TRUE(w.Sent(DUM_LBLBUTTONDBCLICK).empty());
    EXPECT_TRUE(w.Sent(DUM_LBHOVER).empty());
}

TEST_F(ListBoxTest, AHoverFromOneItemToTheNextRepaintsOnlyThoseTwo) {
    ShowWindow(w.hwnd(), SW_SHOWNOACTIVATE);
    UpdateWindow(w.hwnd());
    Fill(list, 20);
    w.Move(ItemPoint(1).x, ItemPoint(1).y);
    list->ResetPaintCounts();
    w.Move(ItemPoint(2).x, ItemPoint(2).y);
    // Two partial redraws of one row each: the row left and the row entered.
    EXPECT_EQ(list->RowsPainted(), 2);
    EXPECT_EQ(list->LastPaintedRows().first, 2);
    EXPECT_EQ(list->LastPaintedRows().end, 3);
    // And what reached the window shows it.
    HDC dc = GetDC(w.hwnd());
    EXPECT_EQ(GetPixel(dc, ItemPoint(2).x, ItemPoint(2).y), kOver);
    EXPECT_EQ(GetPixel(dc, ItemPoint(1).x, ItemPoint(1).y), kNormal);
    ReleaseDC(w.hwnd(), dc);
    // A move inside the same item paints nothing.
    list->ResetPaintCounts();
    w.Move(ItemPoint(2).x + 5, ItemPoint(2).y + 3);
    EXPECT_EQ(list->RowsPainted(), 0);
}

TEST_F(ListBoxTest, AFullPaintOfALongListPaintsOnlyTheRowsInView) {
    Fill(list, 100000, L"row");
    list->ResetPaintCounts();
    Canvas canvas(300, 200);
    w.PaintInto(canvas);
    // 100 pixels of 20-pixel rows.
    EXPECT_EQ(list->RowsPainted(), 5);
    SetFocusPlugin(w.hwnd(), list);
    w.Wheel(50, 50, -WHEEL_DELTA);
    EXPECT_EQ(list->Offset(), 7);
    list->ResetPaintCounts();
    w.PaintInto(canvas);
    // Scrolled by 7 pixels, a sixth row shows in part.
    EXPECT_EQ(list->RowsPainted(), 6);
    EXPECT_EQ(list->GetTopIndex(), 0);
}

TEST_F(ListBoxTest, TheScrollBarShowsForMoreItemsThanFitAndHidesAgain) {
    duScroll* bar = w.Bar();
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->IsVisible());
    Fill(list, 6);  // 10 items of 20 in 100 pixels
    EXPECT_TRUE(list->IsBarShown());
    EXPECT_TRUE(bar->IsVisible());
    EXPECT_EQ(bar->GetMaxPos(), 200);
    EXPECT_EQ(bar->GetPage(), 100);
    // The items leave the bar's strip.
    EXPECT_EQ(list->ItemArea().right, 104);

    // Scrolled to the end, then items go: the offset follows the shorter list.
    SetFocusPlugin(w.hwnd(), list);
    for (int i = 0; i < 20; ++i)
        w.Wheel(50, 50, -WHEEL_DELTA);
    EXPECT_EQ(list->Offset(), 100);
    EXPECT_EQ(bar->GetPos(), 100);
    EXPECT_EQ(list->GetTopIndex(), 5);
    list->DeleteItem(9);
    EXPECT_EQ(list->Offset(), 80);
    for (int i = 0; i < 5; ++i)
        list->DeleteItem(0);
    EXPECT_FALSE(list->IsBarShown());
    EXPECT_FALSE(bar->IsVisible());
    EXPECT_EQ(list->Offset(), 0);
    EXPECT_EQ(list->GetCount(), 4);

    // DeleteAll hides it as well.
    Fill(list, 10);
    EXPECT_TRUE(bar->IsVisible());
    list->DeleteAll();
    EXPECT_FALSE(bar->IsVisible());
    EXPECT_EQ(list->GetCount(), 0);
    EXPECT_EQ(list->GetTopIndex(), -1);
}

TEST_F(ListBoxTest, TheWheelAndTheBarScrollThePaintedItems) {
    Fill(list, 6);
    SetFocusPlugin(w.hwnd(), list);
    w.Wheel(50, 50, -2 * WHEEL_DELTA);
    EXPECT_EQ(list->Offset(), 14);
    EXPECT_EQ(w.Bar()->GetPos(), 14);
    w.Wheel(50, 50, WHEEL_DELTA);
    EXPECT_EQ(list->Offset(), 7);
    // The bar's own moves: code 0 to the start, 1..7 to the position, others nothing.
    list->OnVScroll(3, 40);
    EXPECT_EQ(list->Offset(), 40);
    list->OnVScroll(99, 60);
    EXPECT_EQ(list->Offset(), 40);
    list->OnVScroll(0, 60);
    EXPECT_EQ(list->Offset(), 0);
    list->OnVScroll(5, 20);
    // Item 1 is painted at the top now, and hovering there finds it.
    Canvas canvas(300, 200);
    list->SetCurSel(1);
    w.PaintInto(canvas);
    EXPECT_EQ(ColorAt(canvas, 50, 15), kPress);
    w.Move(50, 15);
    EXPECT_EQ(list->GetHotItem(), 1);

    // The wheel needs a shown bar.
    list->DeleteAll();
    Fill(list, 2);
    w.Wheel(50, 50, -WHEEL_DELTA);
    EXPECT_EQ(list->Offset(), 0);
}

// The wheel moves the items under a pointer that stays: a click without a move selects the item under
// the pointer, not the one that was there before.
TEST_F(ListBoxTest, AfterTheWheelTheItemUnderThePointerIsHot) {
    Fill(list, 6);
    const POINT two = ItemPoint(2);
    POINT screen = two;
    ClientToScreen(w.hwnd(), &screen);
    SetCursorPos(screen.x, screen.y);
    w.Move(two.x, two.y);
    ASSERT_EQ(list->GetHotItem(), 2);
    SetFocusPlugin(w.hwnd(), list);
    w.Wheel(two.x, two.y, -3 * WHEEL_DELTA);  // 21 pixels
    EXPECT_EQ(list->GetHotItem(), 3);
    w.Down(two.x, two.y);
    w.Up(two.x, two.y);
    EXPECT_EQ(list->GetCurSel(), 3);
    EXPECT_EQ(Selections(w), (std::vector<std::pair<INT_PTR, INT_PTR>>{{-1, 3}}));
}

TEST_F(ListBoxTest, UpAndDownMoveTheSelectionWithoutNotifying) {
    Fill(list, 6);  // 10 items, the bar shown
    ASSERT_TRUE(list->SetItemDisabled(3, TRUE));
    SetFocusPlugin(w.hwnd(), list);
    struct Step {
        UINT key;
        int expected;
        int offset;
    };
    const Step steps[] = {
        {VK_DOWN, 0, 0},   // from none to the first
        {VK_UP, 0, 0},     // the first stays
        {VK_DOWN, 1, 20},  // the bar takes the item's top
        {VK_DOWN, 2, 40},
        {VK_DOWN, 4, 80},  // over the disabled one
        {VK_UP, 2, 40},
        {VK_DOWN, 4, 80},
        {VK_DOWN, 5, 100},
        {VK_DOWN, 6, 100},  // kept within the range
    };
    for (const Step& step : steps) {
        w.Key(step.key);
        EXPECT_EQ(list->GetCurSel(), step.expected) << step.expected;
        EXPECT_EQ(list->Offset(), step.offset) << step.expected;
    }
    for (int i = 0; i < 5; ++i)
        w.Key(VK_DOWN);
    EXPECT_EQ(list->GetCurSel(), 9);
    w.Key(VK_DOWN);  // the last stays selected
    EXPECT_EQ(list->GetCurSel(), 9);
    EXPECT_EQ(ItemColor(w, 9 - list->Offset() / 20), kPress);
    EXPECT_TRUE(w.Sent(DUM_LBSELCHANGED).empty());
}

// A bar name that names nothing, or names a control that is no scroll bar: the keys move the
// selection, nothing scrolls and the other control is left alone.
TEST_F(ListBoxTest, KeysWithoutAScrollBarTouchNoBar) {
    duPlugin* ok = w[L"ok"];
    RECT okBefore{};
    ok->GetRect(&okBefore);
    for (const wchar_t* name : {L"bare", L"nobar"}) {
        SCOPED_TRACE(testing::Message() << (name[0] == L'b' ? "bar names a button" : "no bar"));
        duListBox* other = w.List(name);
        ASSERT_NE(other, nullptr);
        Fill(other, 10);
        EXPECT_EQ(other->GetScrollBar(), nullptr);
        EXPECT_FALSE(other->IsBarShown());
        SetFocusPlugin(w.hwnd(), other);
        for (int i = 0; i < 6; ++i)
            w.Key(VK_DOWN);
        EXPECT_EQ(other->GetCurSel(), 5);
        EXPECT_EQ(other->Offset(), 0);
        w.Wheel(160, 20, -WHEEL_DELTA);
        EXPECT_EQ(other->Offset(), 0);
        EXPECT_TRUE(other->EnsureVisible(9));
        EXPECT_EQ(other->Offset(), 0);
    }
    RECT okAfter{};
    ok->GetRect(&okAfter);
    EXPECT_TRUE(EqualRect(&okBefore, &okAfter));
    EXPECT_TRUE(ok->IsVisible());
}

TEST_F(ListBoxTest, EnsureVisibleScrollsAsLittleAsNeeded) {
    Fill(list, 16);  // 20 items
    struct Case {
        int index;
        int offset;
    };
    const Case cases[] = {{7, 60}, {5, 60}, {2, 40}, {19, 300}, {0, 0}};
    for (const Case& c : cases) {
        EXPECT_TRUE(list->EnsureVisible(c.index));
        EXPECT_EQ(list->Offset(), c.offset) << c.index;
        EXPECT_EQ(w.Bar()->GetPos(), c.offset) << c.index;
    }
    EXPECT_FALSE(list->EnsureVisible(20));
    EXPECT_FALSE(list->EnsureVisible(-1));
}

TEST(ListBoxFade, TheHighlightFadesInTickByTick) {
    ListWindow w(L"itemheight=\"20\" fade=\"true\"");
    ASSERT_TRUE(w.attached());
    duListBox* list = w.List();
    Fill(list, 4);
    const POINT one = ItemPoint(1);
    w.Move(one.x, one.y);
    EXPECT_TRUE(list->IsFading());
    EXPECT_EQ(list->FadeAlpha(), 0);
    // At 0 only the over state's text would show: the list's own background is seen through.
    EXPECT_EQ(ItemColor(w, 1), kBackground);
    for (int tick = 1; tick <= 12; ++tick)
        w.Tick(list->TimerId());
    EXPECT_EQ(list->FadeAlpha(), 120);
    const COLORREF half = ItemColor(w, 1);
    EXPECT_NE(half, kBackground);
    EXPECT_NE(half, kOver);
    for (int tick = 0; tick < 20; ++tick)
        w.Tick(list->TimerId());
    EXPECT_EQ(list->FadeAlpha(), 255);
    EXPECT_FALSE(list->IsFading());
    EXPECT_EQ(ItemColor(w, 1), kOver);
    // The stopped timer no longer reaches the list.
    EXPECT_FALSE(KillTimer(w.hwnd(), list->TimerId()));

    // The next item starts from 0 again; the selected item has no fade.
    w.Move(ItemPoint(2).x, ItemPoint(2).y);
    EXPECT_EQ(list->FadeAlpha(), 0);
    w.Click(ItemPoint(2).x, ItemPoint(2).y);
    EXPECT_FALSE(list->IsFading());
    EXPECT_EQ(ItemColor(w, 2), kPress);
}

TEST_F(ListBoxTest, ItemsFollowInsertsAndDeletes) {
    // Items "item0".."item3"; item 2 selected, item 1 hot.
    list->SetCurSel(2);
    w.Move(ItemPoint(1).x, ItemPoint(1).y);
    ASSERT_TRUE(list->InsertItem(0, L"first", L"ic"));
    EXPECT_EQ(list->GetCurSel(), 3);
    EXPECT_EQ(list->GetHotItem(), 2);
    EXPECT_STREQ(list->GetItemText(0), L"first");
    EXPECT_STREQ(list->GetItemIcon(0), L"ic");
    EXPECT_STREQ(list->GetItemText(3), L"item2");
    // New items take the list's icon placement.
    EXPECT_EQ(list->GetItemIconX(0), 2);
    EXPECT_EQ(list->GetItemIconY(0), 3);
    EXPECT_EQ(list->GetItemIconWidth(0), 4);
    EXPECT_EQ(list->GetItemIconHeight(0), 4);
    // The icon is drawn at its place inside the item.
    Canvas canvas(300, 200);
    w.PaintInto(canvas);
    EXPECT_EQ(ColorAt(canvas, 10 + 2 + 1, 10 + 3 + 1), kIcon);
    EXPECT_EQ(ColorAt(canvas, 10 + 2 + 5, 10 + 3 + 1), kNormal);
    // A missing picture draws no icon.
    list->SetItemIcon(0, L"nosuchimage");
    w.PaintInto(canvas);
    EXPECT_EQ(ColorAt(canvas, 10 + 2 + 1, 10 + 3 + 1), kNormal);

    // Deleting the hot and the selected items drops them; deleting above moves them.
    EXPECT_TRUE(list->DeleteItem(2));
    EXPECT_EQ(list->GetHotItem(), -1);
    EXPECT_EQ(list->GetCurSel(), 2);
    EXPECT_TRUE(list->DeleteItem(2));
    EXPECT_EQ(list->GetCurSel(), -1);
    EXPECT_EQ(list->GetCount(), 3);
    EXPECT_STREQ(list->GetItemText(2), L"item3");
}

TEST_F(ListBoxTest, BadIndexesChangeNothing) {
    EXPECT_FALSE(list->InsertItem(5, L"x", L""));
    EXPECT_FALSE(list->InsertItem(-2, L"x", L""));
    EXPECT_EQ(list->GetCount(), 4);
    EXPECT_TRUE(list->InsertItem(4, nullptr, nullptr));
    EXPECT_STREQ(list->GetItemText(4), L"");
    EXPECT_STREQ(list->GetItemIcon(4), L"");
    for (int bad : {-1, 5, INT_MAX, INT_MIN}) {
        EXPECT_FALSE(list->DeleteItem(bad)) << bad;
        EXPECT_EQ(list->GetItemText(bad), nullptr) << bad;
        EXPECT_EQ(list->GetItemIcon(bad), nullptr) << bad;
        EXPECT_FALSE(list->SetItemText(bad, L"x")) << bad;
        EXPECT_FALSE(list->SetItemIcon(bad, L"x")) << bad;
        EXPECT_FALSE(list->SetItemIconX(bad, 1)) << bad;
        EXPECT_FALSE(list->IsItemDisabled(bad)) << bad;
        EXPECT_FALSE(list->SetItemDisabled(bad, TRUE)) << bad;
        // The getters of a bad index give the list's attributes.
        EXPECT_EQ(list->GetItemIconX(bad), 2) << bad;
        EXPECT_EQ(list->GetItemIconY(bad), 3) << bad;
        EXPECT_EQ(list->GetItemIconWidth(bad), 4) << bad;
        EXPECT_EQ(list->GetItemIconHeight(bad), 4) << bad;
        list->SetCurSel(bad);
        EXPECT_EQ(list->GetCurSel(), -1) << bad;
    }
    EXPECT_EQ(list->GetCount(), 5);
    // A null text sets an empty one.
    EXPECT_TRUE(list->SetItemText(0, nullptr));
    EXPECT_STREQ(list->GetItemText(0), L"");
}

TEST(ListBoxBadInput, HeightsAndTextsOfAnySizeGiveAClearResult) {
    struct Case {
        const char* what;
        const wchar_t* attributes;
        int height;
        bool barShown;
    };
    const Case cases[] = {
        {"negative item height", L"itemheight=\"-20\"", 0, false},
        {"huge item height", L"itemheight=\"2147483647\"", rows::kMaxRowHeight, true},
        {"no item height", L"itemheight=\"\"", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ListWindow w(c.attributes);
        ASSERT_TRUE(w.attached());
        duListBox* list = w.List();
        ASSERT_NE(list, nullptr);
        Fill(list, 3000);
        EXPECT_EQ(list->GetItemHeight(), c.height);
        EXPECT_EQ(list->IsBarShown(), c.barShown);
        // The bar's range stops at what it can hold.
        if (c.barShown) {
            EXPECT_EQ(w.Bar()->GetMaxPos(), INT_MAX);
        }
        Canvas canvas(300, 200);
        w.PaintInto(canvas);
        const POINT at = ItemPoint(0);
        w.Click(at.x, at.y);
        SetFocusPlugin(w.hwnd(), list);
        w.Key(VK_DOWN);
        w.Key(VK_DOWN);
        w.Wheel(50, 50, -WHEEL_DELTA * 100);
        EXPECT_TRUE(list->EnsureVisible(2999));
        w.PaintInto(canvas);
    }

    ListWindow w;
    duListBox* list = w.List();
    // A text of a million characters is kept up to the limit and painted in no time.
    const std::wstring huge(1000000, L'x');
    ASSERT_TRUE(list->InsertItem(-1, huge.c_str(), huge.c_str()));
    EXPECT_EQ(wcslen(list->GetItemText(0)), lists::kMaxItemTextChars);
    EXPECT_EQ(wcslen(list->GetItemIcon(0)), static_cast<size_t>(kTextFieldChars - 1));
    ASSERT_TRUE(list->SetItemText(0, huge.c_str()));
    EXPECT_EQ(wcslen(list->GetItemText(0)), lists::kMaxItemTextChars);
    Canvas canvas(300, 200);
    w.PaintInto(canvas);
    // Setting the height later: negative counts as 0, the bar follows.
    Fill(list, 9);
    EXPECT_TRUE(list->IsBarShown());
    list->SetItemHeight(-5);
    EXPECT_EQ(list->GetItemHeight(), 0);
    EXPECT_FALSE(list->IsBarShown());
    list->SetItemHeight(20);
    EXPECT_TRUE(list->IsBarShown());
    // Icon places far outside the item draw nothing and break nothing.
    list->SetItemIcon(1, L"ic");
    list->SetItemIconX(1, INT_MAX);
    list->SetItemIconWidth(1, INT_MAX);
    list->SetItemIconY(1, INT_MIN);
    w.PaintInto(canvas);
}

// A skin script hears the list's event and calls the list back through automation.
TEST(ListBoxScript, AScriptCallsTheListFromItsSelectionEvent) {
    skintest::TraceRecorder trace;
    std::vector<TestZipEntry> files = ListFiles();
    files.push_back({"DirectUI.js",
                     Utf16Le(L"function main_list_LbSelChanged(plugin, previous, next) {\r\n"
                             L"  winManager.OutputDebug('sel ' + previous + ' ' + next + ' ' + plugin.GetItemText(next)"
                             L" + ' of ' + plugin.GetCount());\r\n"
                             L"  plugin.SetItemText(next, 'seen');\r\n"
                             L"}\r\n")});
    ListWindow w(L"itemheight=\"20\"", files);
    ASSERT_TRUE(w.attached());
    duListBox* list = w.List();
    Fill(list, 4);
    w.Click(ItemPoint(2).x, ItemPoint(2).y);
    const std::vector<std::wstring> lines = trace.Messages();
    EXPECT_NE(std::find(lines.begin(), lines.end(), L"sel -1 2 item2 of 4"), lines.end());
    EXPECT_STREQ(list->GetItemText(2), L"seen");
    EXPECT_EQ(w.Sent(DUM_LBSELCHANGED).size(), 1u);
}

}  // namespace
