// The list box and the combo box as a host calls them: every operation at its vtable slot, checked
// against the values of a skin, each setter read back and each other operation called once. A slot
// that moved calls another operation and fails here.
#include <tesselui/ListControls.h>

#include <gtest/gtest.h>

#include <string>

#include "host_fixture.h"

namespace {

// Every attribute has a value of its own, so that a getter read through a neighbouring slot shows.
const wchar_t kListConfig[] =
    L"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n"
    L"<directui version=\"1.0\">\n"
    L" <theme name=\"t\"/>\n"
    L" <ducontrol>\n"
    L"  <duwindow name=\"main\" width=\"400\" height=\"300\">\n"
    L"   <listbox name=\"list\" width=\"100\" height=\"50\" vertscrollbar=\"lbar\" itemheight=\"21\""
    L"    itemstyle=\"istyle\" itemiconx=\"31\" itemicony=\"32\" itemiconwidth=\"33\" itemiconheight=\"34\""
    L"    fade=\"true\">\n"
    L"    <scrollbar name=\"lbar\" horzanchor=\"0\" left=\"-16\" width=\"16\" vertanchor=\"2\"/>\n"
    L"   </listbox>\n"
    L"   <combobox name=\"combo\" top=\"100\" width=\"120\" height=\"24\" leftborder=\"41\" topborder=\"42\""
    L"    rightborder=\"43\" bottomborder=\"44\" readonly=\"true\" window=\"dwin\" windowheight=\"77\""
    L"    listbox=\"dlist\"/>\n"
    L"  </duwindow>\n"
    L"  <duwindow name=\"dwin\" width=\"120\" height=\"77\">\n"
    L"   <listbox name=\"dlist\" itemheight=\"20\" horzanchor=\"2\" vertanchor=\"2\"/>\n"
    L"  </duwindow>\n"
    L" </ducontrol>\n"
    L"</directui>\n";

// Each test loads and attaches its own copy of the skin, so items, names and selections changed in
// one do not reach the other. Only the window "main" is attached; "dwin" is merely named by the
// combo box. The list test follows indices, selection and scroll bar through inserts and deletes,
// and the combo test also checks that the edit text keeps up with the selection.
class HostListTest : public hosttest::AttachedSkinTest {
protected:
    HostListTest() : AttachedSkinTest(kListConfig) {}
};

TEST_F(HostListTest, ListBoxSlots) {
    auto* l = Control<duListBox>(L"list", L"duListBox");
    ASSERT_NE(l, nullptr);
    // Looked up separately by name, to compare with what the list returns and to watch its
    // visibility.
    duPlugin* bar = Named(L"lbar");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(l->GetItemHeight(), 21);
    EXPECT_STREQ(l->GetItemStyle(), L"istyle");
    EXPECT_EQ(static_cast<duPlugin*>(l->GetScrollBar()), bar);
    EXPECT_EQ(l->GetCount(), 0);
    // An empty list answers -1 for the selected, hot and top item alike.
    EXPECT_EQ(l->GetCurSel(), -1);
    EXPECT_EQ(l->GetHotItem(), -1);
    EXPECT_EQ(l->GetTopIndex(), -1);

    // Index -1 appends and 0 inserts in front, so "b" ends up at 1 behind "a". Index 5 is past the
    // end of a list of two and is refused, which leaves 2 + 3 = 5 items after the loop.
    EXPECT_TRUE(l->InsertItem(-1, L"b", L"ib"));
    EXPECT_TRUE(l->InsertItem(0, L"a", L"ia"));
    EXPECT_FALSE(l->InsertItem(5, L"x", L""));
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(l->InsertItem(-1, L"more", L""));
    EXPECT_EQ(l->GetCount(), 5);
    EXPECT_STREQ(l->GetItemText(0), L"a");
    EXPECT_STREQ(l->GetItemIcon(1), L"ib");
    // New items take the list's icon placement; a bad index gives it too.
    EXPECT_EQ(l->GetItemIconX(0), 31);
    EXPECT_EQ(l->GetItemIconY(0), 32);
    EXPECT_EQ(l->GetItemIconWidth(0), 33);
    EXPECT_EQ(l->GetItemIconHeight(0), 34);
    EXPECT_EQ(l->GetItemIconX(9), 31);
    EXPECT_EQ(l->GetItemIconHeight(-1), 34);
    // 5 items of 21 in 50 pixels: the bar shows.
    l->UpdateScrollBar();
    EXPECT_TRUE(bar->IsVisible());

    // From here item 0 has its own values, all different from the list's defaults of 31 to 34.
    EXPECT_TRUE(l->SetItemText(0, L"a2"));
    EXPECT_TRUE(l->SetItemIcon(0, L"ia2"));
    EXPECT_TRUE(l->SetItemIconX(0, 51));
    EXPECT_TRUE(l->SetItemIconY(0, 52));
    EXPECT_TRUE(l->SetItemIconWidth(0, 53));
    EXPECT_TRUE(l->SetItemIconHeight(0, 54));
    EXPECT_STREQ(l->GetItemText(0), L"a2");
    EXPECT_STREQ(l->GetItemIcon(0), L"ia2");
    EXPECT_EQ(l->GetItemIconX(0), 51);
    EXPECT_EQ(l->GetItemIconY(0), 52);
    EXPECT_EQ(l->GetItemIconWidth(0), 53);
    EXPECT_EQ(l->GetItemIconHeight(0), 54);
    EXPECT_FALSE(l->IsItemDisabled(1));
    EXPECT_TRUE(l->SetItemDisabled(1, TRUE));
    EXPECT_TRUE(l->IsItemDisabled(1));

    l->SetCurSel(2);
    EXPECT_EQ(l->GetCurSel(), 2);
    // Item 4 ends at 5 * 21 = 105, so the 50-pixel view scrolls to 55. That offset falls within
    // item 2, which covers 42 to 63, and so 2 is the top index.
    EXPECT_TRUE(l->EnsureVisible(4));
    EXPECT_EQ(l->GetTopIndex(), 2);
    // Valid indices run from 0 to 4; the count itself is already out of range.
    EXPECT_FALSE(l->EnsureVisible(5));

    // Removing an item before the selection moves the selection down with its item, from 2 to 1.
    // Four items remain, so index 4 is now refused.
    EXPECT_TRUE(l->DeleteItem(0));
    EXPECT_FALSE(l->DeleteItem(4));
    EXPECT_EQ(l->GetCount(), 4);
    EXPECT_EQ(l->GetCurSel(), 1);

    l->SetItemHeight(22);
    EXPECT_EQ(l->GetItemHeight(), 22);
    // A negative height is stored as 0. The items then take no room, and the bar hides without a
    // call to UpdateScrollBar.
    l->SetItemHeight(-3);
    EXPECT_EQ(l->GetItemHeight(), 0);
    EXPECT_FALSE(bar->IsVisible());
    l->SetItemStyle(L"s2");
    EXPECT_STREQ(l->GetItemStyle(), L"s2");
    // The bar is found by name: an unknown name gives null, and the old name finds the same bar
    // again.
    l->SetScrollBarName(L"nosuch");
    EXPECT_EQ(l->GetScrollBar(), nullptr);
    l->SetScrollBarName(L"lbar");
    EXPECT_EQ(static_cast<duPlugin*>(l->GetScrollBar()), bar);

    l->DeleteAll();
    EXPECT_EQ(l->GetCount(), 0);
    EXPECT_EQ(l->GetCurSel(), -1);
}

TEST_F(HostListTest, ComboBoxSlots) {
    auto* c = Control<duComboBox>(L"combo", L"duComboBox");
    ASSERT_NE(c, nullptr);
    // The edit's operations come first.
    EXPECT_EQ(c->GetLeftBorder(), 41);
    EXPECT_EQ(c->GetTopBorder(), 42);
    EXPECT_EQ(c->GetRightBorder(), 43);
    EXPECT_EQ(c->GetBottomBorder(), 44);
    EXPECT_TRUE(c->IsReadOnly());

    EXPECT_STREQ(c->GetWindowName(), L"dwin");
    EXPECT_STREQ(c->GetListBoxName(), L"dlist");
    EXPECT_EQ(c->GetWindowHeight(), 77);
    // The list has not been dropped down, so there is no window yet.
    EXPECT_EQ(c->GetDropDownWindow(), nullptr);
    EXPECT_FALSE(c->IsClosing());
    c->SetClosing(TRUE);
    EXPECT_TRUE(c->IsClosing());
    c->SetClosing(FALSE);
    EXPECT_FALSE(c->IsClosing());

    EXPECT_EQ(c->GetCount(), 0);
    // AddString returns the new count, not the index: the first item gives 1 although it sits at
    // 0.
    EXPECT_EQ(c->AddString(L"one", L"i1"), 1);
    EXPECT_EQ(c->AddString(L"three", L""), 2);
    // Inserting at 1 pushes "three" to index 2, where FindString finds it below.
    EXPECT_TRUE(c->InsertItem(1, L"two", L"i2"));
    EXPECT_FALSE(c->InsertItem(9, L"x", L""));
    EXPECT_EQ(c->GetCount(), 3);
    EXPECT_STREQ(c->GetItemText(1), L"two");
    EXPECT_STREQ(c->GetItemIcon(1), L"i2");
    EXPECT_EQ(c->FindString(L"three"), 2);
    EXPECT_EQ(c->FindString(L"four"), -1);
    // Unlike the list box, the combo box has no placement of its own to fall back on: an item
    // whose position was not set and an index out of range both give this value. The cast lets the
    // signed result be compared with the unsigned constant.
    EXPECT_EQ(static_cast<unsigned>(c->GetItemIconX(0)), 0xEFFFFFFFu);
    EXPECT_EQ(static_cast<unsigned>(c->GetItemIconHeight(7)), 0xEFFFFFFFu);

    EXPECT_TRUE(c->SetItemText(0, L"uno"));
    EXPECT_TRUE(c->SetItemIcon(0, L"j1"));
    EXPECT_TRUE(c->SetItemIconX(0, 61));
    EXPECT_TRUE(c->SetItemIconY(0, 62));
    EXPECT_TRUE(c->SetItemIconWidth(0, 63));
    EXPECT_TRUE(c->SetItemIconHeight(0, 64));
    EXPECT_STREQ(c->GetItemText(0), L"uno");
    EXPECT_STREQ(c->GetItemIcon(0), L"j1");
    EXPECT_EQ(c->GetItemIconX(0), 61);
    EXPECT_EQ(c->GetItemIconY(0), 62);
    EXPECT_EQ(c->GetItemIconWidth(0), 63);
    EXPECT_EQ(c->GetItemIconHeight(0), 64);
    // The data is pointer-sized.
    const INT_PTR data = static_cast<INT_PTR>(sizeof(void*) == 8 ? 0x123456789ALL : 0x12345678);
    // In a 64-bit build the value needs more than 32 bits, so an operation that cut it to an int
    // would fail the comparison.
    EXPECT_TRUE(c->SetItemData(2, data));
    EXPECT_EQ(c->GetItemData(2), data);
    // With three items, index 3 is out of range and gives 0, the same answer as an item whose data
    // is 0.
    EXPECT_EQ(c->GetItemData(3), 0);
    EXPECT_FALSE(c->IsItemDisabled(1));
    EXPECT_TRUE(c->SetItemDisabled(1, TRUE));
    EXPECT_TRUE(c->IsItemDisabled(1));

    EXPECT_EQ(c->GetCurSel(), -1);
    // Selecting by index also copies the item's text into the edit.
    c->SetCurSel(2);
    EXPECT_EQ(c->GetCurSel(), 2);
    EXPECT_STREQ(c->GetText(), L"three");
    // Finds the item by the text it was given above, selects it and returns its index.
    EXPECT_EQ(c->SelectString(L"uno"), 0);
    EXPECT_EQ(c->GetCurSel(), 0);
    EXPECT_STREQ(c->GetText(), L"uno");
    // Deleting the selected item clears the selection; it does not pass to the next item.
    EXPECT_TRUE(c->DeleteItem(0));
    EXPECT_EQ(c->GetCurSel(), -1);
    EXPECT_EQ(c->GetCount(), 2);
    // Clears the edit text as well as the items.
    c->ResetContent();
    EXPECT_EQ(c->GetCount(), 0);
    EXPECT_STREQ(c->GetText(), L"");

    // Neither name exists in the skin, so these read back stored text only.
    c->SetWindowName(L"w2");
    c->SetListBoxName(L"l2");
    c->SetWindowHeight(88);
    EXPECT_STREQ(c->GetWindowName(), L"w2");
    EXPECT_STREQ(c->GetListBoxName(), L"l2");
    EXPECT_EQ(c->GetWindowHeight(), 88);
}

}  // namespace
