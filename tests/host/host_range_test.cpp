// The slider, the progress bar and the splitter as a host calls them: every getter and setter at its
// vtable slot, checked against the values of a skin, and the splitter's two moves.
#include <tesselui/RangeControls.h>

#include <gtest/gtest.h>

#include <string>

#include "host_fixture.h"

namespace {

// Every attribute has a value of its own, so that a getter read through a neighbouring slot shows.
const wchar_t kRangeConfig[] =
    L"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n"
    L"<directui version=\"1.0\">\n"
    L" <theme name=\"t\"/>\n"
    L" <ducontrol>\n"
    L"  <duwindow name=\"main\" width=\"400\" height=\"300\">\n"
    L"   <slider name=\"slider\" width=\"20\" height=\"200\" maxpos=\"400\" pos=\"50\" thumbwidth=\"11\""
    L"    thumbheight=\"12\" thumbstyle=\"ts\" forestyle=\"fs\" vert=\"true\"/>\n"
    L"   <progress name=\"progress\" left=\"30\" width=\"100\" height=\"20\" progresspos=\"12.5\" leftborder=\"1\""
    L"    rightborder=\"2\" topborder=\"3\" bottomborder=\"4\" progressstyle=\"ps\"/>\n"
    L"   <static name=\"n1\" left=\"0\" top=\"220\" width=\"100\" height=\"40\"/>\n"
    L"   <splitter name=\"splitter\" left=\"100\" top=\"220\" width=\"4\" height=\"40\" firstminpixel=\"5\""
    L"    secondminpixel=\"6\" firstpluginname=\"n1\" secondpluginname=\"n2\" vert=\"false\" dockfirst=\"true\"/>\n"
    L"   <static name=\"n2\" horzanchor=\"2\" left=\"104\" right=\"0\" top=\"220\" height=\"40\"/>\n"
    L"  </duwindow>\n"
    L" </ducontrol>\n"
    L"</directui>\n";

class HostRangeTest : public hosttest::AttachedSkinTest {
protected:
    HostRangeTest() : AttachedSkinTest(kRangeConfig) {}
};

TEST_F(HostRangeTest, SliderSlots) {
    auto* s = Control<duSlider>(L"slider", L"duSlider");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetPos(), 50);
    EXPECT_EQ(s->GetMaxPos(), 400);
    EXPECT_EQ(s->GetThumbWidth(), 11);
    EXPECT_EQ(s->GetThumbHeight(), 12);
    EXPECT_TRUE(s->IsVert());
    EXPECT_STREQ(s->GetThumbStyle(), L"ts");
    EXPECT_STREQ(s->GetForeStyle(), L"fs");

    s->SetMaxPos(800);
    s->SetPos(60);
    s->SetThumbWidth(21);
    s->SetThumbHeight(22);
    s->SetThumbStyle(L"ts2");
    s->SetForeStyle(L"fs2");
    EXPECT_EQ(s->GetMaxPos(), 800);
    EXPECT_EQ(s->GetPos(), 60);
    EXPECT_EQ(s->GetThumbWidth(), 21);
    EXPECT_EQ(s->GetThumbHeight(), 22);
    EXPECT_STREQ(s->GetThumbStyle(), L"ts2");
    EXPECT_STREQ(s->GetForeStyle(), L"fs2");
    s->SetVert(FALSE);  // the 20-pixel width is now the track
    EXPECT_FALSE(s->IsVert());
    EXPECT_EQ(s->GetPos(), 60);
    s->SetPos(900);  // past the maximum: the maximum
    EXPECT_EQ(s->GetPos(), 800);
    s->SetThumbStyle(nullptr);
    EXPECT_STREQ(s->GetThumbStyle(), L"");
}

TEST_F(HostRangeTest, ProgressSlots) {
    auto* p = Control<duProgress>(L"progress", L"duProgress");
    ASSERT_NE(p, nullptr);
    EXPECT_FLOAT_EQ(p->GetProgressPos(), 12.5f);
    EXPECT_EQ(p->GetLeftBorder(), 1);
    EXPECT_EQ(p->GetRightBorder(), 2);
    EXPECT_EQ(p->GetTopBorder(), 3);
    EXPECT_EQ(p->GetBottomBorder(), 4);
    EXPECT_STREQ(p->GetProgressStyle(), L"ps");

    p->SetProgressPos(87.25f);
    p->SetLeftBorder(11);
    p->SetRightBorder(12);
    p->SetTopBorder(13);
    p->SetBottomBorder(14);
    p->SetProgressStyle(L"ps2");
    EXPECT_FLOAT_EQ(p->GetProgressPos(), 87.25f);
    EXPECT_EQ(p->GetLeftBorder(), 11);
    EXPECT_EQ(p->GetRightBorder(), 12);
    EXPECT_EQ(p->GetTopBorder(), 13);
    EXPECT_EQ(p->GetBottomBorder(), 14);
    EXPECT_STREQ(p->GetProgressStyle(), L"ps2");
}

TEST_F(HostRangeTest, SplitterSlotsAndMoves) {
    auto* s = Control<duSplitter>(L"splitter", L"duSplitter");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetFirstMinPixel(), 5);
    EXPECT_EQ(s->GetSecondMinPixel(), 6);
    EXPECT_STREQ(s->GetFirstPluginName(), L"n1");
    EXPECT_STREQ(s->GetSecondPluginName(), L"n2");
    EXPECT_FALSE(s->IsVert());
    EXPECT_TRUE(s->IsDockFirst());

    // Along x there is room; along y the three share one row, so nothing can move.
    EXPECT_TRUE(s->ApplyHorizontal(150));
    RECT r{};
    Plugin_GetRect(s, &r);
    EXPECT_EQ(r.left, 150);
    Plugin_GetRect(GetPluginByName(hwnd_, L"n2"), &r);
    EXPECT_EQ(r.left, 154);
    EXPECT_FALSE(s->ApplyVertical(230));

    s->SetFirstMinPixel(15);
    s->SetSecondMinPixel(16);
    s->SetFirstPluginName(L"a");
    s->SetSecondPluginName(L"b");
    s->SetVert(TRUE);
    s->SetDockFirst(FALSE);
    EXPECT_EQ(s->GetFirstMinPixel(), 15);
    EXPECT_EQ(s->GetSecondMinPixel(), 16);
    EXPECT_STREQ(s->GetFirstPluginName(), L"a");
    EXPECT_STREQ(s->GetSecondPluginName(), L"b");
    EXPECT_TRUE(s->IsVert());
    EXPECT_FALSE(s->IsDockFirst());
    EXPECT_FALSE(s->ApplyHorizontal(120));  // no neighbours of those names
}

}  // namespace
