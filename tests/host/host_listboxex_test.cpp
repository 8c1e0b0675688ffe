// The list of child rows as a host calls it: every operation at its vtable slot, the getters against
// a skin's values, the setters read back, each other operation called once. A slot that moved calls
// another operation and fails here.
#include <tesselui/ListControls.h>

#include <gtest/gtest.h>

#include "host_fixture.h"

namespace {

// Five rows of 30 pixels in a list 100 high: its bar `vbar` shows with a range of 150; `vbar2` is a
// second bar the list can be told to use.
const wchar_t kListConfig[] =
    L"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n"
    L"<directui version=\"1.0\">\n"
    L" <theme name=\"t\"/>\n"
    L" <ducontrol>\n"
    L"  <duwindow name=\"main\" width=\"400\" height=\"300\">\n"
    L"   <listboxex name=\"list\" left=\"10\" top=\"20\" width=\"200\" height=\"100\" itemstyle=\"istyle\""
    L"    vertscrollbar=\"vbar\">\n"
    L"    <static name=\"r0\" height=\"30\"/><static name=\"r1\" height=\"30\"/><static name=\"r2\" height=\"30\"/>\n"
    L"    <static name=\"r3\" height=\"30\"/><static name=\"r4\" height=\"30\"/>\n"
    L"    <scrollbar name=\"vbar\" horzanchor=\"0\" left=\"-16\" width=\"16\" vertanchor=\"2\"/>\n"
    L"    <scrollbar name=\"vbar2\" horzanchor=\"0\" left=\"-20\" width=\"20\" vertanchor=\"2\"/>\n"
    L"   </listboxex>\n"
    L"  </duwindow>\n"
    L" </ducontrol>\n"
    L"</directui>\n";

class HostListBoxExTest : public hosttest::AttachedSkinTest {
protected:
    HostListBoxExTest() : AttachedSkinTest(kListConfig) {}

    RECT RectOf(const wchar_t* name) {
        RECT r{};
        Plugin_GetRect(Named(name), &r);
        return r;
    }
};

TEST_F(HostListBoxExTest, ListBoxExSlots) {
    auto* l = Control<duListBoxEx>(L"list", L"duListBoxEx");
    ASSERT_NE(l, nullptr);
    duPlugin* r0 = Named(L"r0");
    duPlugin* r1 = Named(L"r1");
    duPlugin* r2 = Named(L"r2");
    duPlugin* r4 = Named(L"r4");

    EXPECT_STREQ(l->GetItemStyle(), L"istyle");
    l->SetItemStyle(L"other");
    EXPECT_STREQ(l->GetItemStyle(), L"other");

    duScroll* bar = l->GetScrollBar();
    EXPECT_EQ(static_cast<duPlugin*>(bar), Named(L"vbar"));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetMaxPos(), 150);
    EXPECT_EQ(bar->GetPage(), 100);

    EXPECT_EQ(l->GetHotItem(), nullptr);
    EXPECT_EQ(l->GetSelItem(), nullptr);
    EXPECT_EQ(l->GetPressedItem(), nullptr);
    l->SetHotItem(r0);
    l->SetSelItem(r1);
    l->SetPressedItem(r2);
    EXPECT_EQ(l->GetHotItem(), r0);
    EXPECT_EQ(l->GetSelItem(), r1);
    EXPECT_EQ(l->GetPressedItem(), r2);

    // A taller first row pushes the others down once the rows are laid out again.
    r0->SetPosHeight(60);
    l->RelayoutItems();
    EXPECT_EQ(RectOf(L"r1").top, 20 + 60);
    EXPECT_EQ(bar->GetMaxPos(), 180);

    // Brought into view at the bottom: 180 - 100.
    EXPECT_TRUE(l->EnsureVisible(r4));
    EXPECT_EQ(bar->GetPos(), 80);
    EXPECT_EQ(RectOf(L"r4").bottom, 120);
    EXPECT_FALSE(l->EnsureVisible(nullptr));

    // Another bar, 20 wide, once the rows are laid out again.
    l->SetScrollBarName(L"vbar2");
    l->RelayoutItems();
    EXPECT_EQ(static_cast<duPlugin*>(l->GetScrollBar()), Named(L"vbar2"));
    EXPECT_EQ(RectOf(L"r0").right, 10 + 180);
    l->SetScrollBarName(nullptr);
    EXPECT_EQ(l->GetScrollBar(), nullptr);
}

}  // namespace
