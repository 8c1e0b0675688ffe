// The control classes as a host calls them: every getter and setter of a class at its vtable slot,
// checked against the values of a skin. A slot that moved calls another operation and fails here.
#include <tesselui/ButtonControls.h>
#include <tesselui/ContainerControls.h>

#include <gtest/gtest.h>

#include <string>

#include "host_fixture.h"

namespace {

// Every attribute has a value of its own, so that a getter read through a neighbouring slot shows.
const wchar_t kControlsConfig[] =
    L"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n"
    L"<directui version=\"1.0\">\n"
    L" <theme name=\"t\"/>\n"
    L" <ducontrol>\n"
    L"  <duwindow name=\"main\" width=\"400\" height=\"300\">\n"
    L"   <button name=\"button\" width=\"80\" height=\"20\" autosize=\"true\" fixleft=\"3\" fixright=\"4\""
    L"    icon=\"bicon\" iconx=\"5\" icony=\"6\" iconwidth=\"7\" iconheight=\"8\" fade=\"true\" fadeinspeed=\"9\""
    L"    fadeoutspeed=\"10\" tooltip=\"btip\" status_icon=\"badge\" status_iconx=\"11\" status_icony=\"12\""
    L"    status_iconwidth=\"13\" status_iconheight=\"14\" graydisable=\"true\"/>\n"
    L"   <checkbox name=\"check\" top=\"20\" width=\"80\" height=\"20\" autosize=\"true\" fixleft=\"21\""
    L"    fixright=\"22\" icon=\"cicon\" iconx=\"23\" icony=\"24\" iconwidth=\"25\" iconheight=\"26\" fade=\"true\""
    L"    fadeinspeed=\"27\" fadeoutspeed=\"28\" checked=\"true\" tooltip=\"ctip\"/>\n"
    L"   <radio name=\"radio\" top=\"40\" width=\"80\" height=\"20\" icon=\"ricon\" iconx=\"31\" icony=\"32\""
    L"    iconwidth=\"33\" iconheight=\"34\" groupid=\"35\" checked=\"true\" tooltip=\"rtip\"/>\n"
    L"   <link name=\"link\" top=\"60\" width=\"80\" height=\"20\" url=\"lumora://somewhere\"/>\n"
    L"   <static name=\"static\" top=\"80\" width=\"80\" height=\"20\" showtooltip=\"true\"/>\n"
    L"   <staticex name=\"staticex\" top=\"100\" width=\"200\" height=\"60\" font=\"nofont\" linespace=\"2\""
    L"    textcolor=\"RGB(1,2,3)\" text=\"ab&#10;cd\"/>\n"
    L"   <layout name=\"layout\" top=\"160\" width=\"300\" height=\"20\" type=\"1\" startx=\"41\" starty=\"42\""
    L"    xspace=\"43\" yspace=\"44\" alwayshot=\"true\">\n"
    L"    <static name=\"cell1\" width=\"10\" height=\"10\"/>\n"
    L"    <static name=\"cell2\" width=\"10\" height=\"10\"/>\n"
    L"   </layout>\n"
    L"   <gridlayout name=\"grid\" top=\"180\" width=\"300\" height=\"40\" grid=\"true\" startx=\"51\" starty=\"52\""
    L"    xspace=\"53\" yspace=\"54\" maxcount=\"55\" itemwidth=\"56\" itemheight=\"57\"/>\n"
    L"   <animation name=\"animation\" top=\"220\" width=\"20\" height=\"20\" frame=\"4\" animation=\"strip\""
    L"    time=\"400\"/>\n"
    L"   <gifctrl name=\"gif\" top=\"240\" width=\"20\" height=\"20\" gif=\"nogif\"/>\n"
    L"   <ledtimer name=\"clock\" top=\"260\" width=\"80\" height=\"20\" imagefont=\"digits\"/>\n"
    L"   <pie name=\"pie\" left=\"300\" width=\"40\" height=\"40\" percent=\"25.5\" colorall=\"RGB(1,2,3)\""
    L"    colorpercent=\"RGB(4,5,6)\"/>\n"
    L"  </duwindow>\n"
    L" </ducontrol>\n"
    L"</directui>\n";

// Loads the skin above for each test, so every test starts from the skin's values whatever another
// one set. The usual course is to fetch a control, read its attributes as loaded, set new values
// and read those back. Where a value has a visible effect, as in the text and layout controls, the
// test also checks what the control works out from it.
class HostControlsTest : public hosttest::AttachedSkinTest {
protected:
    HostControlsTest() : AttachedSkinTest(kControlsConfig) {}
};

TEST_F(HostControlsTest, ButtonSlots) {
    // The lookup takes the name from the skin and the class name the control should report. The
    // assertion after it ends the test on a null result, before the pointer is used.
    auto* b = Control<duButton>(L"button", L"duButton");
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->IsAutoSize());
    EXPECT_EQ(b->GetFixLeft(), 3);
    EXPECT_EQ(b->GetFixRight(), 4);
    EXPECT_EQ(b->GetIconX(), 5);
    EXPECT_EQ(b->GetIconY(), 6);
    EXPECT_EQ(b->GetIconWidth(), 7);
    EXPECT_EQ(b->GetIconHeight(), 8);
    EXPECT_STREQ(b->GetIcon(), L"bicon");
    EXPECT_TRUE(b->IsFade());
    EXPECT_EQ(b->GetFadeInSpeed(), 9);
    EXPECT_EQ(b->GetFadeOutSpeed(), 10);
    EXPECT_STREQ(b->GetToolTip(), L"btip");
    EXPECT_EQ(b->GetStatusIconX(), 11);
    EXPECT_EQ(b->GetStatusIconY(), 12);
    EXPECT_EQ(b->GetStatusIconWidth(), 13);
    EXPECT_EQ(b->GetStatusIconHeight(), 14);
    EXPECT_STREQ(b->GetStatusIcon(), L"badge");
    EXPECT_TRUE(b->IsGrayDisable());

    // The switches are turned over and each number becomes the skin's plus 100, so no value read
    // below can be left over from loading. All setters run before the first getter, so one that
    // wrote over another's value is noticed.
    b->SetAutoSize(FALSE);
    b->SetFixLeft(103);
    b->SetFixRight(104);
    b->SetIconX(105);
    b->SetIconY(106);
    b->SetIconWidth(107);
    b->SetIconHeight(108);
    b->SetIcon(L"icon2");
    b->SetFade(FALSE);
    b->SetFadeInSpeed(109);
    b->SetFadeOutSpeed(110);
    b->SetToolTip(L"tip2");
    b->SetStatusIconX(111);
    b->SetStatusIconY(112);
    b->SetStatusIconWidth(113);
    b->SetStatusIconHeight(114);
    b->SetStatusIcon(L"badge2");
    b->SetGrayDisable(FALSE);
    EXPECT_FALSE(b->IsAutoSize());
    EXPECT_EQ(b->GetFixLeft(), 103);
    EXPECT_EQ(b->GetFixRight(), 104);
    EXPECT_EQ(b->GetIconX(), 105);
    EXPECT_EQ(b->GetIconY(), 106);
    EXPECT_EQ(b->GetIconWidth(), 107);
    EXPECT_EQ(b->GetIconHeight(), 108);
    EXPECT_STREQ(b->GetIcon(), L"icon2");
    EXPECT_FALSE(b->IsFade());
    EXPECT_EQ(b->GetFadeInSpeed(), 109);
    EXPECT_EQ(b->GetFadeOutSpeed(), 110);
    EXPECT_STREQ(b->GetToolTip(), L"tip2");
    EXPECT_EQ(b->GetStatusIconX(), 111);
    EXPECT_EQ(b->GetStatusIconY(), 112);
    EXPECT_EQ(b->GetStatusIconWidth(), 113);
    EXPECT_EQ(b->GetStatusIconHeight(), 114);
    EXPECT_STREQ(b->GetStatusIcon(), L"badge2");
    EXPECT_FALSE(b->IsGrayDisable());
    // Null clears the icon, and the getter then returns an empty string, not null: EXPECT_STREQ
    // treats the two as different. The link's target further down handles null the other way and
    // keeps its value.
    b->SetIcon(nullptr);
    EXPECT_STREQ(b->GetIcon(), L"");
}

TEST_F(HostControlsTest, CheckBoxSlotsStartWithTheCheckState) {
    auto* c = Control<duCheckBox>(L"check", L"duCheckBox");
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->IsChecked());
    // The check mark is also the control's state: checked="true" in the skin gives the checked
    // state right after loading. The cast makes both sides unsigned for the comparison.
    EXPECT_EQ(c->GetState(), static_cast<UINT>(DU_STATE_CHECKED));
    EXPECT_TRUE(c->IsAutoSize());
    EXPECT_EQ(c->GetFixLeft(), 21);
    EXPECT_EQ(c->GetFixRight(), 22);
    EXPECT_EQ(c->GetIconX(), 23);
    EXPECT_EQ(c->GetIconY(), 24);
    EXPECT_EQ(c->GetIconWidth(), 25);
    EXPECT_EQ(c->GetIconHeight(), 26);
    EXPECT_STREQ(c->GetIcon(), L"cicon");
    EXPECT_TRUE(c->IsFade());
    EXPECT_EQ(c->GetFadeInSpeed(), 27);
    EXPECT_EQ(c->GetFadeOutSpeed(), 28);
    EXPECT_STREQ(c->GetToolTip(), L"ctip");

    c->SetChecked(FALSE);
    EXPECT_FALSE(c->IsChecked());
    // Clearing the check mark takes the state back to normal at once, without a mouse event or a
    // repaint in between.
    EXPECT_EQ(c->GetState(), static_cast<UINT>(DU_STATE_NORMAL));
    // The rest repeats the button's pattern with numbers of its own, 21 to 28 in the skin and 121
    // to 128 here.
    c->SetAutoSize(FALSE);
    c->SetFixLeft(121);
    c->SetFixRight(122);
    c->SetIconX(123);
    c->SetIconY(124);
    c->SetIconWidth(125);
    c->SetIconHeight(126);
    c->SetIcon(L"cicon2");
    c->SetFade(FALSE);
    c->SetFadeInSpeed(127);
    c->SetFadeOutSpeed(128);
    c->SetToolTip(L"ctip2");
    EXPECT_FALSE(c->IsAutoSize());
    EXPECT_EQ(c->GetFixLeft(), 121);
    EXPECT_EQ(c->GetFixRight(), 122);
    EXPECT_EQ(c->GetIconX(), 123);
    EXPECT_EQ(c->GetIconY(), 124);
    EXPECT_EQ(c->GetIconWidth(), 125);
    EXPECT_EQ(c->GetIconHeight(), 126);
    EXPECT_STREQ(c->GetIcon(), L"cicon2");
    EXPECT_FALSE(c->IsFade());
    EXPECT_EQ(c->GetFadeInSpeed(), 127);
    EXPECT_EQ(c->GetFadeOutSpeed(), 128);
    EXPECT_STREQ(c->GetToolTip(), L"ctip2");
}

TEST_F(HostControlsTest, RadioAndLinkSlots) {
    auto* r = Control<duRadio>(L"radio", L"duRadio");
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(r->IsChecked());
    // The group is read but not set in this test; its value comes from the skin alone.
    EXPECT_EQ(r->GetGroupId(), 35);
    EXPECT_EQ(r->GetIconX(), 31);
    EXPECT_EQ(r->GetIconY(), 32);
    EXPECT_EQ(r->GetIconWidth(), 33);
    EXPECT_EQ(r->GetIconHeight(), 34);
    EXPECT_STREQ(r->GetIcon(), L"ricon");
    EXPECT_STREQ(r->GetToolTip(), L"rtip");
    // This radio is the only one in group 35, and it can still be unchecked: the group does not
    // insist on a checked member.
    r->SetChecked(FALSE);
    EXPECT_FALSE(r->IsChecked());
    r->SetIconX(131);
    r->SetIconY(132);
    r->SetIconWidth(133);
    r->SetIconHeight(134);
    r->SetIcon(L"ricon2");
    r->SetToolTip(L"rtip2");
    EXPECT_EQ(r->GetIconX(), 131);
    EXPECT_EQ(r->GetIconY(), 132);
    EXPECT_EQ(r->GetIconWidth(), 133);
    EXPECT_EQ(r->GetIconHeight(), 134);
    EXPECT_STREQ(r->GetIcon(), L"ricon2");
    EXPECT_STREQ(r->GetToolTip(), L"rtip2");

    auto* l = Control<duLink>(L"link", L"duLink");
    ASSERT_NE(l, nullptr);
    EXPECT_STREQ(l->GetUrl(), L"lumora://somewhere");
    l->SetUrl(nullptr);  // null keeps the target
    EXPECT_STREQ(l->GetUrl(), L"lumora://somewhere");
    // An empty string does replace the target, unlike null. It has to come before Open below,
    // which would otherwise try to open the skin's address on the machine running the test.
    l->SetUrl(L"");
    EXPECT_STREQ(l->GetUrl(), L"");
    l->Open();  // an empty target opens nothing
}

TEST_F(HostControlsTest, TextControlSlots) {
    auto* s = Control<duStatic>(L"static", L"duStatic");
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->IsShowToolTip());
    s->SetShowToolTip(FALSE);
    EXPECT_FALSE(s->IsShowToolTip());

    auto* x = Control<duStaticEx>(L"staticex", L"duStaticEx");
    ASSERT_NE(x, nullptr);
    // The theme of this skin defines no fonts, so this name matches nothing. The control still
    // reports it, and the measurements below still give a size.
    EXPECT_STREQ(x->GetFont(), L"nofont");
    EXPECT_EQ(x->GetTextColor(), RGB(1, 2, 3));
    EXPECT_EQ(x->GetLineSpace(), 2);
    // Breaks the text into lines and returns their total height. It has to run before the line
    // calls below, which read its result. The text "ab&#10;cd" reaches the control with a real
    // line feed, hence two lines.
    const int height = x->LayoutLines();
    ASSERT_EQ(x->GetLineCount(), 2);
    // Lines are counted from 1, and a line keeps the line feed that ended it. The last one has
    // none, and asking beyond it gives null.
    EXPECT_STREQ(x->GetLineText(1), L"ab\n");
    EXPECT_STREQ(x->GetLineText(2), L"cd");
    EXPECT_EQ(x->GetLineText(3), nullptr);
    SIZE extent{};
    x->GetLineExtent(2, &extent);
    EXPECT_GT(extent.cx, 0);
    EXPECT_EQ(extent.cy, height + 2);  // two pitches of (line space + line height)
    // Another name without a font behind it. The lines are not laid out again after this, so these
    // are plain checks of what was stored.
    x->SetFont(L"f2");
    x->SetTextColor(RGB(7, 8, 9));
    x->SetLineSpace(5);
    EXPECT_STREQ(x->GetFont(), L"f2");
    EXPECT_EQ(x->GetTextColor(), RGB(7, 8, 9));
    EXPECT_EQ(x->GetLineSpace(), 5);
}

TEST_F(HostControlsTest, LayoutSlots) {
    auto* l = Control<duLayout>(L"layout", L"duLayout");
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->GetLayoutType(), 1);
    EXPECT_EQ(l->GetStartX(), 41);
    EXPECT_EQ(l->GetStartY(), 42);
    EXPECT_EQ(l->GetXSpace(), 43);
    EXPECT_EQ(l->GetYSpace(), 44);
    EXPECT_TRUE(l->IsAlwaysHot());
    // The same type as in the skin, because the positions checked below depend on it: type 1
    // places the children side by side.
    l->SetLayoutType(1);
    // The start and the gap have no getter check after this. They are proved by the cells'
    // positions instead, so they get small numbers that are easy to add up.
    l->SetStartX(10);
    l->SetStartY(142);
    l->SetXSpace(5);
    l->SetYSpace(144);
    l->SetAlwaysHot(FALSE);
    EXPECT_EQ(l->GetStartY(), 142);
    EXPECT_EQ(l->GetYSpace(), 144);
    EXPECT_FALSE(l->IsAlwaysHot());
    // The setters' effect on the children is read after this call, which places them with the new
    // values.
    EXPECT_TRUE(l->Arrange());
    RECT first{}, second{};
    // The cells are fetched through the library's free functions, by window and name, not through
    // a control class.
    Plugin_GetRect(GetPluginByName(hwnd_, L"cell1"), &first);
    Plugin_GetRect(GetPluginByName(hwnd_, L"cell2"), &second);
    EXPECT_EQ(first.left, 10);
    // 10 for the start, 10 for the width of the first cell and 5 for the gap.
    EXPECT_EQ(second.left, 25);  // 10 wide, 5 apart

    auto* g = Control<duGridLayout>(L"grid", L"duGridLayout");
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(g->IsGrid());
    EXPECT_EQ(g->GetStartX(), 51);
    EXPECT_EQ(g->GetStartY(), 52);
    EXPECT_EQ(g->GetXSpace(), 53);
    EXPECT_EQ(g->GetYSpace(), 54);
    EXPECT_EQ(g->GetMaxCount(), 55);
    EXPECT_EQ(g->GetItemWidth(), 56);
    EXPECT_EQ(g->GetItemHeight(), 57);
    // As with the button, the numbers are the skin's plus 100 and are read back after all of them
    // are set.
    g->SetGrid(FALSE);
    g->SetStartX(151);
    g->SetStartY(152);
    g->SetXSpace(153);
    g->SetYSpace(154);
    g->SetMaxCount(155);
    g->SetItemWidth(156);
    g->SetItemHeight(157);
    EXPECT_FALSE(g->IsGrid());
    EXPECT_EQ(g->GetStartX(), 151);
    EXPECT_EQ(g->GetStartY(), 152);
    EXPECT_EQ(g->GetXSpace(), 153);
    EXPECT_EQ(g->GetYSpace(), 154);
    EXPECT_EQ(g->GetMaxCount(), 155);
    EXPECT_EQ(g->GetItemWidth(), 156);
    EXPECT_EQ(g->GetItemHeight(), 157);
    // The grid has no children, so even a limit of 0 would not be below their number; -1 is what
    // makes Arrange refuse.
    g->SetMaxCount(-1);
    EXPECT_FALSE(g->Arrange());  // fewer than its (no) children: nothing arranged
}

TEST_F(HostControlsTest, AnimationClockAndPieSlots) {
    auto* a = Control<duAnimation>(L"animation", L"duAnimation");
    ASSERT_NE(a, nullptr);
    EXPECT_STREQ(a->GetAnimation(), L"strip");
    EXPECT_EQ(a->GetFrame(), 4);
    EXPECT_EQ(a->GetTime(), 400);
    // A picture name that the skin does not have either, so the Start call below has nothing to
    // play.
    a->SetAnimation(L"strip2");
    a->SetFrame(6);
    a->SetTime(600);
    EXPECT_STREQ(a->GetAnimation(), L"strip2");
    EXPECT_EQ(a->GetFrame(), 6);
    EXPECT_EQ(a->GetTime(), 600);
    a->Start();  // the skin has no such picture: nothing starts
    a->Stop();

    auto* gif = Control<duGifCtrl>(L"gif", L"duGifCtrl");
    ASSERT_NE(gif, nullptr);
    // The skin has no picture called "nogif", and there is no result to compare. The test is that
    // both calls return normally.
    gif->Start();
    gif->Stop();

    // For this class the test stops at the lookup: the control exists under this name and reports
    // this class.
    EXPECT_NE(Control<duLEDTimer>(L"clock", L"duLEDTimer"), nullptr);

    auto* p = Control<duPie>(L"pie", L"duPie");
    ASSERT_NE(p, nullptr);
    // The fraction matters: a percentage read from the skin as a whole number would give 25.
    EXPECT_FLOAT_EQ(p->GetPercent(), 25.5f);
    // The three components differ, so a red and blue mix-up when the skin's text is parsed would
    // be seen. The grey values set below could not show that.
    EXPECT_EQ(p->GetColorAll(), RGB(1, 2, 3));
    EXPECT_EQ(p->GetColorPercent(), RGB(4, 5, 6));
    // The new value is again different from the skin's, and both colours change as well, to values
    // that differ from each other, so the reads below cannot confuse the two.
    p->SetPercent(75.0f);
    p->SetColorAll(RGB(9, 9, 9));
    p->SetColorPercent(RGB(8, 8, 8));
    EXPECT_FLOAT_EQ(p->GetPercent(), 75.0f);
    EXPECT_EQ(p->GetColorAll(), RGB(9, 9, 9));
    EXPECT_EQ(p->GetColorPercent(), RGB(8, 8, 8));
}

}  // namespace
