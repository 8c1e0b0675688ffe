// The edit, the spin box and the multi-line edit as a host calls them: every operation at its vtable slot, checked
// against the values of a skin, and the text operations a host drives itself.
#include <tesselui/EditControls.h>

#include <gtest/gtest.h>

#include <string>

#include "host_fixture.h"

namespace {

// Every attribute has a value of its own, so that a getter read through a neighbouring slot shows.
const wchar_t kEditConfig[] =
    L"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n"
    L"<directui version=\"1.0\">\n"
    L" <theme name=\"t\"><dsfont><font name=\"f\" fontface=\"Tahoma\" height=\"13\" weight=\"400\"/>"
    L"<font name=\"g\" fontface=\"Tahoma\" height=\"20\" weight=\"700\"/></dsfont></theme>\n"
    L" <ducontrol>\n"
    L"  <duwindow name=\"main\" width=\"400\" height=\"300\">\n"
    L"   <edit name=\"edit\" width=\"200\" height=\"24\" text=\"hello world\" leftborder=\"1\" topborder=\"2\""
    L"    rightborder=\"3\" bottomborder=\"4\" font=\"f\" textcolor=\"RGB(1,2,3)\" selectcolor=\"RGB(4,5,6)\""
    L"    readonly=\"true\" password=\"false\" number=\"false\"/>\n"
    L"   <spin name=\"spin\" top=\"40\" width=\"100\" height=\"24\" value=\"5\" spinleft=\"16\" spinwidth=\"14\""
    L"    spintop=\"1\" spinbottom=\"2\" upstyle=\"u\" downstyle=\"d\" font=\"f\"/>\n"
    L"   <mledit name=\"notes\" top=\"80\" width=\"200\" height=\"100\" font=\"f\" text=\"one two\"/>\n"
    L"  </duwindow>\n"
    L" </ducontrol>\n"
    L"</directui>\n";

class HostEditTest : public hosttest::AttachedSkinTest {
protected:
    HostEditTest() : AttachedSkinTest(kEditConfig) {}
};

TEST_F(HostEditTest, EditAttributeSlots) {
    auto* e = Control<duEdit>(L"edit", L"duEdit");
    ASSERT_NE(e, nullptr);
    EXPECT_STREQ(e->GetText(), L"hello world");
    EXPECT_EQ(e->GetTextLength(), 11);
    EXPECT_EQ(e->GetLeftBorder(), 1);
    EXPECT_EQ(e->GetTopBorder(), 2);
    EXPECT_EQ(e->GetRightBorder(), 3);
    EXPECT_EQ(e->GetBottomBorder(), 4);
    EXPECT_STREQ(e->GetFont(), L"f");
    EXPECT_EQ(e->GetTextColor(), RGB(1, 2, 3));
    EXPECT_EQ(e->GetSelectColor(), RGB(4, 5, 6));
    EXPECT_TRUE(e->IsReadOnly());
    EXPECT_FALSE(e->IsPassword());
    EXPECT_FALSE(e->IsNumber());
    EXPECT_EQ(e->GetPasswordChar(), L'*');
    EXPECT_EQ(e->GetLimitText(), 30000);

    e->SetLeftBorder(11);
    e->SetTopBorder(12);
    e->SetRightBorder(13);
    e->SetBottomBorder(14);
    e->SetTextColor(RGB(7, 8, 9));
    e->SetSelectColor(RGB(10, 11, 12));
    e->SetReadOnly(FALSE);
    e->SetPassword(TRUE);
    e->SetNumber(TRUE);
    e->SetLimitText(0);
    EXPECT_EQ(e->GetLeftBorder(), 11);
    EXPECT_EQ(e->GetTopBorder(), 12);
    EXPECT_EQ(e->GetRightBorder(), 13);
    EXPECT_EQ(e->GetBottomBorder(), 14);
    EXPECT_EQ(e->GetTextColor(), RGB(7, 8, 9));
    EXPECT_EQ(e->GetSelectColor(), RGB(10, 11, 12));
    EXPECT_FALSE(e->IsReadOnly());
    EXPECT_TRUE(e->IsPassword());
    EXPECT_TRUE(e->IsNumber());
    EXPECT_EQ(e->GetLimitText(), 32766);

    e->SetFont(L"g");
    EXPECT_STREQ(e->GetFont(), L"g");
    e->SetFont(L"no such font");  // kept as the name, not applied
    EXPECT_STREQ(e->GetFont(), L"no such font");
    e->SetFont(nullptr);
    EXPECT_STREQ(e->GetFont(), L"");
}

TEST_F(HostEditTest, EditTextSlots) {
    auto* e = Control<duEdit>(L"edit", L"duEdit");
    ASSERT_NE(e, nullptr);
    e->SetReadOnly(FALSE);
    e->SetSel(6, 11);
    EXPECT_EQ(e->GetSel(), static_cast<DWORD>((11 << 16) | 6));
    e->SetSel(11, 6);  // the packed form puts the smaller index low
    EXPECT_EQ(e->GetSel(), static_cast<DWORD>((11 << 16) | 6));
    e->ReplaceSel(L"there", TRUE);
    EXPECT_STREQ(e->GetText(), L"hello there");
    e->SetSel(-1, 0);  // collapses to the caret
    EXPECT_EQ(e->GetSel(), static_cast<DWORD>((11 << 16) | 11));
    e->SetSel(0, 500);  // limited to the text
    EXPECT_EQ(e->GetSel(), static_cast<DWORD>((11 << 16) | 0));
    e->Clear();
    EXPECT_STREQ(e->GetText(), L"");

    e->SetText(L"abc");
    EXPECT_STREQ(e->GetText(), L"abc");
    EXPECT_EQ(e->GetSel(), 0u);
    POINT first{}, second{};
    e->PosFromChar(0, &first);
    e->PosFromChar(2, &second);
    EXPECT_GT(second.x, first.x);
    EXPECT_EQ(second.y, first.y);
    EXPECT_EQ(e->CharFromPos(second.x, second.y), 2);
    e->PosFromChar(1, nullptr);  // no point: nothing happens

    e->SetSel(0, 3);
    e->Copy();
    e->Cut();
    EXPECT_STREQ(e->GetText(), L"");
    e->Paste();
    e->Paste();
    EXPECT_STREQ(e->GetText(), L"abcabc");
}

TEST_F(HostEditTest, SpinSlots) {
    auto* s = Control<duSpin>(L"spin", L"duSpin");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetValue(), 5);
    EXPECT_STREQ(s->GetText(), L"5");
    EXPECT_TRUE(s->IsNumber());  // a spin box is always in number mode
    EXPECT_STREQ(s->GetFont(), L"f");
    s->SetValue(-12);
    EXPECT_EQ(s->GetValue(), -12);
    EXPECT_STREQ(s->GetText(), L"-12");
    EXPECT_EQ(s->GetSel(), 0u);
    // The edit's slots of a spin box are the edit's.
    s->SetSel(0, 3);
    s->ReplaceSel(L"77", FALSE);
    EXPECT_STREQ(s->GetText(), L"77");
    EXPECT_EQ(s->GetValue(), -12);
}

TEST_F(HostEditTest, MultiLineEditSlots) {
    // It reports the base class's name, and its own operations follow duPlugin's.
    auto* m = Control<duMLEdit>(L"notes", L"duPlugin");
    ASSERT_NE(m, nullptr);
    EXPECT_STREQ(m->GetText(), L"one two");
    EXPECT_EQ(m->SetSel(6, 2, FALSE), 7);
    int start = -1, end = -1;
    EXPECT_EQ(m->GetSel(&start, &end), static_cast<DWORD>((6 << 16) | 2));
    EXPECT_EQ(start, 2);
    EXPECT_EQ(end, 6);
    EXPECT_EQ(m->SetSel(-1, 100, TRUE), 7);  // limited to the text, collapsed to the caret
    EXPECT_EQ(m->GetSel(nullptr, &end), static_cast<DWORD>((7 << 16) | 7));
    EXPECT_EQ(end, 7);
    m->SetText(L"a\r\nb");
    EXPECT_STREQ(m->GetText(), L"a\r\nb");
    EXPECT_EQ(m->GetTextLength(), 4);
}

}  // namespace
