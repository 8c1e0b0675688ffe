// The tab button and the pager as a host calls them: every getter and setter at its vtable slot,
// checked against the values of a skin, and the other operations once. A slot that moved calls
// another operation and fails here.
#include <tesselui/TabControls.h>

#include <gtest/gtest.h>

#include <string>

#include "host_fixture.h"

namespace {

// Every attribute has a value of its own, so that a getter read through a neighbouring slot shows.
const wchar_t kTabConfig[] =
    L"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n"
    L"<directui version=\"1.0\">\n"
    L" <theme name=\"t\"/>\n"
    L" <ducontrol>\n"
    L"  <duwindow name=\"main\" width=\"400\" height=\"300\">\n"
    L"   <duwindow name=\"bar\" width=\"400\" height=\"20\">\n"
    L"    <tabbutton name=\"tab\" width=\"80\" height=\"20\" autosize=\"true\" fixleft=\"3\" fixright=\"4\""
    L"     icon=\"ticon\" iconx=\"5\" icony=\"6\" iconwidth=\"7\" iconheight=\"8\" tabpage=\"page1\" selected=\"true\""
    L"     fade=\"true\" fadeinspeed=\"9\" fadeoutspeed=\"10\" tooltip=\"ttip\"/>\n"
    L"    <tabbutton name=\"other\" left=\"100\" width=\"80\" height=\"20\" tabpage=\"page2\"/>\n"
    L"   </duwindow>\n"
    L"   <duwindow name=\"page1\" top=\"30\" width=\"400\" height=\"100\"/>\n"
    L"   <duwindow name=\"page2\" top=\"30\" width=\"400\" height=\"100\"/>\n"
    L"   <page name=\"pager\" top=\"200\" total=\"95\" page=\"10\" arrowwidth=\"11\" arrowheight=\"12\""
    L"    arrowbuttonspace=\"13\" buttonwidth=\"14\" buttonheight=\"15\" buttonspace=\"16\" leftarrowstyle=\"lstyle\""
    L"    rightarrowstyle=\"rstyle\" buttonstyle=\"bstyle\"/>\n"
    L"  </duwindow>\n"
    L" </ducontrol>\n"
    L"</directui>\n";

// Builds the skin anew for each test, so the tab selection and the pager settings start from the
// attributes above.
class HostTabTest : public hosttest::AttachedSkinTest {
protected:
    HostTabTest() : AttachedSkinTest(kTabConfig) {}
};

// Checks the selection and the pages tied to it first, while both tabs still name pages that
// exist, and only then overwrites the attributes.
TEST_F(HostTabTest, TabButtonSlots) {
    auto* t = Control<duTabButton>(L"tab", L"duTabButton");
    auto* other = Control<duTabButton>(L"other", L"duTabButton");
    // Both pointers are used below, so the test stops here if either lookup failed.
    ASSERT_TRUE(t && other);
    EXPECT_TRUE(t->IsSelected());
    EXPECT_FALSE(other->IsSelected());
    // Loading a tab with selected="true" is enough to settle the pages: its own page shows and the
    // page of the unselected tab is hidden. Both pages lie at the same place, top 30.
    EXPECT_TRUE(Plugin_IsVisible(Named(L"page1")));
    EXPECT_FALSE(Plugin_IsVisible(Named(L"page2")));
    EXPECT_TRUE(t->IsAutoSize());
    EXPECT_EQ(t->GetFixLeft(), 3);
    EXPECT_EQ(t->GetFixRight(), 4);
    EXPECT_EQ(t->GetIconX(), 5);
    EXPECT_EQ(t->GetIconY(), 6);
    EXPECT_EQ(t->GetIconWidth(), 7);
    EXPECT_EQ(t->GetIconHeight(), 8);
    EXPECT_STREQ(t->GetIcon(), L"ticon");
    EXPECT_TRUE(t->IsFade());
    EXPECT_EQ(t->GetFadeInSpeed(), 9);
    EXPECT_EQ(t->GetFadeOutSpeed(), 10);
    EXPECT_STREQ(t->GetToolTip(), L"ttip");
    EXPECT_STREQ(t->GetTabPage(), L"page1");

    // The two tabs share one parent. Selecting one must clear the other and swap the visible
    // pages, without any call on the first tab.
    other->Select();
    EXPECT_TRUE(other->IsSelected());
    EXPECT_FALSE(t->IsSelected());
    EXPECT_FALSE(Plugin_IsVisible(Named(L"page1")));
    EXPECT_TRUE(Plugin_IsVisible(Named(L"page2")));

    // The numbers are the skin's plus 100 and the two flags are turned over, so no readback can
    // pass on a value left from loading.
    t->SetAutoSize(FALSE);
    t->SetFixLeft(103);
    t->SetFixRight(104);
    t->SetIconX(105);
    t->SetIconY(106);
    t->SetIconWidth(107);
    t->SetIconHeight(108);
    t->SetIcon(L"ticon2");
    t->SetFade(FALSE);
    t->SetFadeInSpeed(109);
    t->SetFadeOutSpeed(110);
    t->SetToolTip(L"ttip2");
    // No control is called page3; the tab keeps the name all the same.
    t->SetTabPage(L"page3");
    EXPECT_FALSE(t->IsAutoSize());
    EXPECT_EQ(t->GetFixLeft(), 103);
    EXPECT_EQ(t->GetFixRight(), 104);
    EXPECT_EQ(t->GetIconX(), 105);
    EXPECT_EQ(t->GetIconY(), 106);
    EXPECT_EQ(t->GetIconWidth(), 107);
    EXPECT_EQ(t->GetIconHeight(), 108);
    EXPECT_STREQ(t->GetIcon(), L"ticon2");
    EXPECT_FALSE(t->IsFade());
    EXPECT_EQ(t->GetFadeInSpeed(), 109);
    EXPECT_EQ(t->GetFadeOutSpeed(), 110);
    EXPECT_STREQ(t->GetToolTip(), L"ttip2");
    EXPECT_STREQ(t->GetTabPage(), L"page3");
    // A null name is accepted and clears the page; the getter then returns an empty string, not
    // null.
    t->SetTabPage(nullptr);
    EXPECT_STREQ(t->GetTabPage(), L"");
}

// Follows the pager through two sets of values. Its width is not given in the skin but follows
// from the number of pages and the sizes of the parts.
TEST_F(HostTabTest, PagerSlots) {
    auto* p = Control<duPage>(L"pager", L"duPage");
    ASSERT_NE(p, nullptr);
    // 95 items at 10 a page make 9 full pages and one of 5, so the count rounds up to 10.
    EXPECT_EQ(p->GetPageCount(), 10);
    // -1 means that no page is selected, which is the state after loading.
    EXPECT_EQ(p->GetCurPage(), -1);
    EXPECT_EQ(p->GetTotal(), 95);
    EXPECT_EQ(p->GetPageSize(), 10);
    EXPECT_EQ(p->GetArrowWidth(), 11);
    EXPECT_EQ(p->GetArrowHeight(), 12);
    EXPECT_EQ(p->GetArrowButtonSpace(), 13);
    EXPECT_EQ(p->GetButtonWidth(), 14);
    EXPECT_EQ(p->GetButtonHeight(), 15);
    EXPECT_EQ(p->GetButtonSpace(), 16);
    EXPECT_STREQ(p->GetLeftArrowStyle(), L"lstyle");
    EXPECT_STREQ(p->GetRightArrowStyle(), L"rstyle");
    EXPECT_STREQ(p->GetButtonStyle(), L"bstyle");
    RECT r{};
    Plugin_GetRect(p, &r);
    // Two arrows with their spaces take 2 * 24 = 48, ten buttons 140 and the nine gaps between
    // them 144, so the pager is 332 wide.
    EXPECT_EQ(r.right - r.left, 2 * (11 + 13) + 10 * 14 + 9 * 16);
    // The height is that of the buttons, 15, which here exceeds the arrows' 12.
    EXPECT_EQ(r.bottom - r.top, 15);

    p->SetCurPage(4);
    EXPECT_EQ(p->GetCurPage(), 4);
    // The step functions return 1 when the page moved and 0 when it could not, as the last check
    // of this test shows.
    EXPECT_EQ(p->NextPage(FALSE), 1);
    EXPECT_EQ(p->GetCurPage(), 5);
    EXPECT_EQ(p->PrevPage(TRUE), 1);
    EXPECT_EQ(p->GetCurPage(), 4);

    // 41 items at 20 a page give 3 pages, the last holding one item. After both changes the
    // selection is back at -1, although page 4 was current before.
    p->SetPageSize(20);
    p->SetTotal(41);
    EXPECT_EQ(p->GetPageSize(), 20);
    EXPECT_EQ(p->GetTotal(), 41);
    EXPECT_EQ(p->GetPageCount(), 3);
    EXPECT_EQ(p->GetCurPage(), -1);
    p->SetArrowWidth(21);
    p->SetArrowHeight(22);
    p->SetArrowButtonSpace(23);
    p->SetButtonWidth(24);
    p->SetButtonHeight(25);
    p->SetButtonSpace(26);
    p->SetLeftArrowStyle(L"l2");
    p->SetRightArrowStyle(L"r2");
    p->SetButtonStyle(L"b2");
    EXPECT_EQ(p->GetArrowWidth(), 21);
    EXPECT_EQ(p->GetArrowHeight(), 22);
    EXPECT_EQ(p->GetArrowButtonSpace(), 23);
    EXPECT_EQ(p->GetButtonWidth(), 24);
    EXPECT_EQ(p->GetButtonHeight(), 25);
    EXPECT_EQ(p->GetButtonSpace(), 26);
    EXPECT_STREQ(p->GetLeftArrowStyle(), L"l2");
    EXPECT_STREQ(p->GetRightArrowStyle(), L"r2");
    EXPECT_STREQ(p->GetButtonStyle(), L"b2");
    // The rectangle has followed the setters without a further call: 2 * 44 + 3 * 24 + 2 * 26 =
    // 212 wide, now with three buttons and two gaps.
    Plugin_GetRect(p, &r);
    EXPECT_EQ(r.right - r.left, 2 * (21 + 23) + 3 * 24 + 2 * 26);
    EXPECT_EQ(r.bottom - r.top, 25);
    EXPECT_EQ(p->PrevPage(FALSE), 1);  // from no selection: the last page
    // Pages count from 0, so the last of three is page 2.
    EXPECT_EQ(p->GetCurPage(), 2);
    EXPECT_EQ(p->NextPage(FALSE), 0);  // the last page has no next
}

}  // namespace
