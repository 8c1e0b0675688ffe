// The scroll bar, the scrolled view and the scrolled container as a host calls them: every getter
// and setter at its vtable slot, checked against the values of a skin, and each other operation
// called once. A slot that moved calls another operation and fails here.
#include <tesselui/ScrollControls.h>

#include <gtest/gtest.h>

#include <string>

#include "host_fixture.h"

namespace {

// Every attribute has a value of its own, so that a getter read through a neighbouring slot shows.
const wchar_t kScrollConfig[] =
    L"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n"
    L"<directui version=\"1.0\">\n"
    L" <theme name=\"t\"/>\n"
    L" <ducontrol>\n"
    L"  <duwindow name=\"main\" width=\"400\" height=\"300\">\n"
    L"   <scrollbar name=\"bar\" width=\"200\" height=\"16\" maxpos=\"61\" pos=\"62\" page=\"63\""
    L"    arrowheight=\"64\" upstyle=\"ustyle\" downstyle=\"dstyle\" thumbstyle=\"tstyle\" vert=\"false\""
    L"    step=\"65\" minthumbsize=\"66\"/>\n"
    L"   <scrollview name=\"view\" top=\"20\" width=\"100\" height=\"100\" vertscrollbar=\"vbar\""
    L"    horzscrollbar=\"hbar\" image=\"noimage\">\n"
    L"    <scrollbar name=\"vbar\" horzanchor=\"0\" left=\"-16\" width=\"16\" vertanchor=\"2\"/>\n"
    L"    <scrollbar name=\"hbar\" vert=\"false\" vertanchor=\"0\" top=\"-12\" height=\"12\" horzanchor=\"2\"/>\n"
    L"   </scrollview>\n"
    L"   <scrollcontainer name=\"box\" left=\"200\" top=\"20\" width=\"100\" height=\"100\""
    L"    vertscrollbar=\"vbar2\" horzscrollbar=\"hbar2\" view=\"inner\">\n"
    L"    <static name=\"inner\" width=\"500\" height=\"400\"/>\n"
    L"    <scrollbar name=\"vbar2\" horzanchor=\"0\" left=\"-16\" width=\"16\" vertanchor=\"2\"/>\n"
    L"    <scrollbar name=\"hbar2\" vert=\"false\" vertanchor=\"0\" top=\"-12\" height=\"12\" horzanchor=\"2\"/>\n"
    L"   </scrollcontainer>\n"
    L"  </duwindow>\n"
    L" </ducontrol>\n"
    L"</directui>\n";

// Hands the skin to the shared fixture. Each test gets a fresh fixture object, so the values that
// one test sets do not reach the next.
class HostScrollTest : public hosttest::AttachedSkinTest {
protected:
    HostScrollTest() : AttachedSkinTest(kScrollConfig) {}
};

// Reads the bar's attributes, replaces them all, then tries to replace the numbers with negative
// ones. The position lies one above the maximum in both rounds (62 over 61, then 162 over 161),
// and the getters must return it unchanged: neither loading nor setting pulls it back to the
// maximum.
TEST_F(HostScrollTest, ScrollBarSlots) {
    auto* b = Control<duScroll>(L"bar", L"duScroll");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetMaxPos(), 61);
    EXPECT_EQ(b->GetPos(), 62);
    EXPECT_EQ(b->GetPage(), 63);
    EXPECT_EQ(b->GetArrowHeight(), 64);
    EXPECT_FALSE(b->IsVert());
    EXPECT_EQ(b->GetStep(), 65);
    EXPECT_STREQ(b->GetUpStyle(), L"ustyle");
    EXPECT_STREQ(b->GetDownStyle(), L"dstyle");
    EXPECT_STREQ(b->GetThumbStyle(), L"tstyle");

    // The new numbers are the old ones plus 100, so a setter that did nothing, or that wrote to
    // another field, shows in the readback.
    b->SetMaxPos(161);
    b->SetPos(162);
    b->SetPage(163);
    b->SetArrowHeight(164);
    // The skin says vert="false", so the setter has to turn the value over to pass.
    b->SetVert(TRUE);
    b->SetStep(165);
    b->SetUpStyle(L"u2");
    b->SetDownStyle(L"d2");
    b->SetThumbStyle(L"t2");
    // Called between the setters and the getters, so the checks below also show that laying the
    // bar out again leaves the stored values alone.
    b->Relayout();
    EXPECT_EQ(b->GetMaxPos(), 161);
    EXPECT_EQ(b->GetPos(), 162);
    EXPECT_EQ(b->GetPage(), 163);
    EXPECT_EQ(b->GetArrowHeight(), 164);
    EXPECT_TRUE(b->IsVert());
    EXPECT_EQ(b->GetStep(), 165);
    EXPECT_STREQ(b->GetUpStyle(), L"u2");
    EXPECT_STREQ(b->GetDownStyle(), L"d2");
    EXPECT_STREQ(b->GetThumbStyle(), L"t2");

    // Negative values leave every number as it was.
    b->SetMaxPos(-1);
    // The values expected afterwards are those of the second round, 161 and not the skin's 61: a
    // refused value keeps the latest one and does not bring back the skin's.
    b->SetPos(-1);
    b->SetPage(-1);
    b->SetArrowHeight(-1);
    b->SetStep(-1);
    EXPECT_EQ(b->GetMaxPos(), 161);
    EXPECT_EQ(b->GetPos(), 162);
    EXPECT_EQ(b->GetPage(), 163);
    EXPECT_EQ(b->GetArrowHeight(), 164);
    EXPECT_EQ(b->GetStep(), 165);
}

TEST_F(HostScrollTest, ScrollViewSlots) {
    auto* v = Control<duScrollView>(L"view", L"duScrollView");
    ASSERT_NE(v, nullptr);
    EXPECT_STREQ(v->GetVertScrollBar(), L"vbar");
    EXPECT_STREQ(v->GetHorzScrollBar(), L"hbar");

    // Without its picture the content is empty.
    SIZE size{-1, -1};
    // The size starts at -1 by -1, so the zeros below must have been written by this call.
    v->GetContentSize(&size);
    EXPECT_EQ(size.cx, 0);
    EXPECT_EQ(size.cy, 0);
    v->UpdateScrollBars();
    // Content of 0 by 0 fits in the view of 100 by 100, so the update leaves the vertical bar
    // hidden.
    EXPECT_FALSE(GetPluginByName(hwnd_, L"vbar")->IsVisible());

    // A memory device context is enough here: the call only has to return, and no pixel is read.
    HDC dc = CreateCompatibleDC(nullptr);
    v->DrawContent(dc);
    DeleteDC(dc);
    const POINT pt{5, 5};
    // The mouse operations return nothing that is checked. With no content under the point, each
    // must simply come back.
    v->OnContentMouseLDown(pt);
    v->OnContentMouseLUp(pt);
    v->OnContentMouseRDown(pt);
    v->OnContentMouseRUp(pt);
    v->OnContentMouseHover(pt);
    v->OnContentMouseMove(pt);
    v->OnContentMouseDbClick(pt);
    EXPECT_FALSE(v->OnContentSetCursor(5, 5));

    // The skin has no control called h2 or v2. The view keeps the name it is given and returns it,
    // whether or not such a bar exists.
    v->SetHorzScrollBar(L"h2");
    v->SetVertScrollBar(L"v2");
    EXPECT_STREQ(v->GetHorzScrollBar(), L"h2");
    EXPECT_STREQ(v->GetVertScrollBar(), L"v2");
}

// The container takes its content size from the child named by its view attribute, here the static
// control of 500 by 400.
TEST_F(HostScrollTest, ScrollContainerSlots) {
    auto* c = Control<duScrollContainer>(L"box", L"duScrollContainer");
    ASSERT_NE(c, nullptr);
    EXPECT_STREQ(c->GetVertScrollBar(), L"vbar2");
    EXPECT_STREQ(c->GetHorzScrollBar(), L"hbar2");
    EXPECT_STREQ(c->GetView(), L"inner");
    SIZE size{};
    c->GetContentSize(&size);
    EXPECT_EQ(size.cx, 500);
    EXPECT_EQ(size.cy, 400);
    c->UpdateScrollBars();
    // The content exceeds the box of 100 by 100 in both directions (500 over 100 and 400 over
    // 100), so both bars must show after the update.
    EXPECT_TRUE(GetPluginByName(hwnd_, L"vbar2")->IsVisible());
    EXPECT_TRUE(GetPluginByName(hwnd_, L"hbar2")->IsVisible());

    c->SetVertScrollBar(L"v3");
    c->SetHorzScrollBar(L"h3");
    // The new names are set last because no control answers to them; the size and bar checks above
    // need the real ones.
    c->SetView(L"x3");
    EXPECT_STREQ(c->GetVertScrollBar(), L"v3");
    EXPECT_STREQ(c->GetHorzScrollBar(), L"h3");
    EXPECT_STREQ(c->GetView(), L"x3");
}

}  // namespace
