// Popup menus and the menu bar as a host calls them: every getter and setter at its vtable slot,
// checked against the values of a skin, the other operations once, and the two exports. A slot that
// moved calls another operation and fails here.
#include <tesselui/MenuControls.h>

#include <gtest/gtest.h>

#include <string>

#include "host_fixture.h"

namespace {

// Every attribute has a value of its own, so that a getter read through a neighbouring slot shows.
const wchar_t kMenuConfig[] =
    L"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n"
    L"<directui version=\"1.0\">\n"
    L" <theme name=\"t\"/>\n"
    L" <ducontrol>\n"
    L"  <duwindow name=\"main\" width=\"400\" height=\"300\">\n"
    L"   <menu name=\"m\" left=\"10\" top=\"10\" width=\"100\" height=\"60\">\n"
    L"    <menuitem name=\"a\" width=\"100\" height=\"20\" icon=\"ic\" iconx=\"3\" icony=\"4\" iconwidth=\"5\""
    L"     iconheight=\"6\" childmenu=\"sm\" arrow=\"ar\" arrowright=\"7\" window=\"sub\"/>\n"
    L"    <menuitem name=\"b\" width=\"100\" height=\"20\"/>\n"
    L"   </menu>\n"
    L"   <menubar name=\"bar\" top=\"200\" width=\"400\" height=\"20\" itemstyle=\"istyle\" itemfixwidth=\"9\"/>\n"
    L"  </duwindow>\n"
    L"  <duwindow name=\"popup\" width=\"100\" height=\"20\">\n"
    L"   <menu name=\"pm\" width=\"100\" height=\"20\"><menuitem name=\"p\" width=\"100\" height=\"20\"/></menu>\n"
    L"  </duwindow>\n"
    L" </ducontrol>\n"
    L"</directui>\n";

// Each test works on a newly attached skin. Two of them use the menu and the menu bar placed
// directly in "main", so the accessors can be checked without any popup on screen. The third shows
// the menu from the separate window "popup", which runs a modal loop and needs a timer to end it.
class HostMenuTest : public hosttest::AttachedSkinTest {
protected:
    HostMenuTest() : AttachedSkinTest(kMenuConfig) {}
};

TEST_F(HostMenuTest, MenuSlots) {
    auto* m = Control<duMenu>(L"m", L"duMenu");
    auto* a = Control<duMenuItem>(L"a", L"duMenuItem");
    auto* b = Control<duMenuItem>(L"b", L"duMenuItem");
    ASSERT_TRUE(m && a && b);
    // The items need their rectangles before a point can be tested. Stacked from y = 10 at 20
    // pixels each, "b" covers 30 to 50 and so contains 35, while 200 lies below the menu's end at
    // 70.
    m->LayoutItems();
    EXPECT_EQ(m->ItemFromPoint(POINT{50, 35}), b);
    EXPECT_EQ(m->ItemFromPoint(POINT{50, 200}), nullptr);
    EXPECT_EQ(m->GetHotItem(), nullptr);
    EXPECT_EQ(m->GetOpenChildMenu(), nullptr);
    EXPECT_EQ(m->GetPopupWindow(), nullptr);
    EXPECT_EQ(m->GetParentMenu(), nullptr);
    EXPECT_EQ(m->GetOwner(), nullptr);
    // Any valid handle and menu will do for reading back, so the menu even becomes its own parent.
    m->SetPopupWindow(hwnd_);
    m->SetParentMenu(m);
    m->SetOwner(hwnd_);
    EXPECT_EQ(m->GetPopupWindow(), hwnd_);
    EXPECT_EQ(m->GetParentMenu(), m);
    EXPECT_EQ(m->GetOwner(), hwnd_);
    // Removes the self-reference, so that the parent chain does not loop during the rest of the
    // test.
    m->SetParentMenu(nullptr);

    EXPECT_STREQ(a->GetChildMenuName(), L"sm");
    EXPECT_STREQ(a->GetIcon(), L"ic");
    EXPECT_EQ(a->GetIconX(), 3);
    EXPECT_EQ(a->GetIconY(), 4);
    EXPECT_EQ(a->GetIconWidth(), 5);
    EXPECT_EQ(a->GetIconHeight(), 6);
    // The name alone decides this: the skin has no menu "sm", and GetChildMenu is still null
    // below.
    EXPECT_TRUE(a->HasChildMenu());
    EXPECT_FALSE(b->HasChildMenu());
    EXPECT_EQ(a->GetChildMenu(), nullptr);
    EXPECT_STREQ(a->GetWindowName(), L"sub");

    // Each number is ten more than the skin's, so a setter that wrote to a neighbouring field
    // would show.
    a->SetChildMenuName(L"sm2");
    a->SetIcon(L"ic2");
    a->SetIconX(13);
    a->SetIconY(14);
    a->SetIconWidth(15);
    a->SetIconHeight(16);
    // Set on the item, but the menu that holds the item reports it as its open child too.
    a->SetChildMenu(m);
    a->SetWindowName(L"sub2");
    EXPECT_STREQ(a->GetChildMenuName(), L"sm2");
    EXPECT_STREQ(a->GetIcon(), L"ic2");
    EXPECT_EQ(a->GetIconX(), 13);
    EXPECT_EQ(a->GetIconY(), 14);
    EXPECT_EQ(a->GetIconWidth(), 15);
    EXPECT_EQ(a->GetIconHeight(), 16);
    EXPECT_EQ(a->GetChildMenu(), m);
    EXPECT_EQ(m->GetOpenChildMenu(), m);
    EXPECT_STREQ(a->GetWindowName(), L"sub2");
    a->SetChildMenu(nullptr);
    // Text setters keep 127 characters; null clears.
    const std::wstring longName(200, L'n');
    // 200 characters go in and the first 127 come back.
    a->SetWindowName(longName.c_str());
    EXPECT_EQ(std::wstring(a->GetWindowName()), std::wstring(127, L'n'));
    // With the name gone, the item no longer counts as having a submenu.
    a->SetChildMenuName(nullptr);
    EXPECT_FALSE(a->HasChildMenu());

    // The menu has no hot item set directly; it reports the item that is in the over state.
    a->SetState(DU_STATE_OVER);
    EXPECT_EQ(m->GetHotItem(), a);
}

TEST_F(HostMenuTest, MenuBarSlots) {
    auto* bar = Control<duMenuBar>(L"bar", L"duMenuBar");
    ASSERT_TRUE(bar);
    EXPECT_STREQ(bar->GetItemStyle(), L"istyle");
    EXPECT_EQ(bar->GetItemFixWidth(), 9);
    EXPECT_EQ(bar->GetMenu(), nullptr);
    // Without a menu handle the bar has no items, whatever its style and width attributes say.
    EXPECT_EQ(bar->GetItemCount(), 0);
    bar->SetItemStyle(L"istyle2");
    bar->SetItemFixWidth(19);
    EXPECT_STREQ(bar->GetItemStyle(), L"istyle2");
    EXPECT_EQ(bar->GetItemFixWidth(), 19);

    HMENU menu = CreateMenu();
    AppendMenuW(menu, MF_STRING, 1, L"One");
    AppendMenuW(menu, MF_STRING, 2, L"Two");
    bar->SetMenu(menu);
    EXPECT_EQ(bar->GetMenu(), menu);
    EXPECT_EQ(bar->GetItemCount(), 2);
    // The handle is changed behind the bar's back, so RebuildItems is called to read it again and
    // pick up the third item.
    AppendMenuW(menu, MF_STRING, 3, L"Three");
    bar->RebuildItems();
    EXPECT_EQ(bar->GetItemCount(), 3);
}

// The exports: a menu shown and ended from a timer inside its own loop, and refused arguments.
VOID CALLBACK EndFromTimer(HWND, UINT, UINT_PTR id, DWORD) {
    // The timer repeats every 20 ms. Stopping it first prevents a second call, which could find no
    // menu open and fail the check below.
    KillTimer(nullptr, id);
    EXPECT_EQ(Plugin_EndMenu(), 1);
}

TEST_F(HostMenuTest, TrackAndEndMenu) {
    // With no menu showing there is nothing to end, and the result is 0.
    EXPECT_EQ(Plugin_EndMenu(), 0);
    // Both refusals must return without entering the menu loop, as no timer is running yet to end
    // it. The first names a menu that the window lacks, the second has no owner window.
    EXPECT_EQ(Plugin_TrackPopupMenu(hwnd_, style_, L"popup", L"nosuch", 10, 10, 0), 0);
    EXPECT_EQ(Plugin_TrackPopupMenu(nullptr, style_, L"popup", L"pm", 10, 10, 0), 0);
    // Set beforehand because the call below returns only when the menu has ended. With a null
    // window the system ignores the id 0 and returns a new one, which is needed to stop the timer.
    const UINT_PTR timer = SetTimer(nullptr, 0, 20, &EndFromTimer);
    EXPECT_EQ(Plugin_TrackPopupMenu(hwnd_, style_, L"popup", L"pm", 10, 10, 0), 1);
    // Covers the case where the menu ended before the timer fired; stopping it a second time
    // merely fails.
    KillTimer(nullptr, timer);
    // The popup's window must be gone by the time the tracking call has returned.
    EXPECT_EQ(FindWindowW(L"dulibMenuClass", nullptr), nullptr);
}

}  // namespace
