// The embedded window and the remote scroll control as a host calls them: every getter and setter at
// its vtable slot, checked against the values of a skin, and each other operation called once. A
// slot that moved calls another operation and fails here.
#include <tesselui/EmbedControls.h>

#include <gtest/gtest.h>

#include "host_fixture.h"

namespace {

const wchar_t kEmbedConfig[] =
    L"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n"
    L"<directui version=\"1.0\">\n"
    L" <theme name=\"t\"/>\n"
    L" <ducontrol>\n"
    L"  <duwindow name=\"main\" width=\"400\" height=\"300\">\n"
    L"   <hwndobj name=\"video\" left=\"10\" top=\"20\" width=\"200\" height=\"100\"/>\n"
    L"   <remotectrl name=\"remote\" left=\"220\" top=\"20\" width=\"100\" height=\"100\" vertscrollbar=\"vbar\""
    L"    horzscrollbar=\"hbar\" hwndobj=\"video\">\n"
    L"    <scrollbar name=\"vbar\" horzanchor=\"0\" left=\"-16\" width=\"16\" vertanchor=\"2\"/>\n"
    L"    <scrollbar name=\"hbar\" vert=\"false\" vertanchor=\"0\" top=\"-12\" height=\"12\" horzanchor=\"2\"/>\n"
    L"   </remotectrl>\n"
    L"  </duwindow>\n"
    L" </ducontrol>\n"
    L"</directui>\n";

class HostEmbedTest : public hosttest::AttachedSkinTest {
protected:
    HostEmbedTest() : AttachedSkinTest(kEmbedConfig) {}
};

TEST_F(HostEmbedTest, HwndObjSlots) {
    auto* h = Control<duHwndObj>(L"video", L"duHwndObj");
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->GetAttachedWindow(), nullptr);
    EXPECT_EQ(h->AttachWindow(nullptr), 0);

    HWND child = CreateWindowExW(0, L"STATIC", L"", WS_CHILD, 0, 0, 5, 5, hwnd_, nullptr, nullptr, nullptr);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(h->AttachWindow(child), 1);
    EXPECT_EQ(h->GetAttachedWindow(), child);
    RECT placed{};
    GetWindowRect(child, &placed);
    MapWindowPoints(nullptr, hwnd_, reinterpret_cast<POINT*>(&placed), 2);
    EXPECT_EQ(placed.left, 10);
    EXPECT_EQ(placed.top, 20);
    EXPECT_EQ(placed.right, 210);
    EXPECT_EQ(placed.bottom, 120);
    EXPECT_EQ(h->DetachWindow(), child);
    EXPECT_EQ(h->GetAttachedWindow(), nullptr);
    DestroyWindow(child);
}

TEST_F(HostEmbedTest, RemoteCtrlSlots) {
    auto* r = Control<duRemoteCtrl>(L"remote", L"duRemoteCtrl");
    ASSERT_NE(r, nullptr);
    EXPECT_STREQ(r->GetHorzScrollBar(), L"hbar");
    EXPECT_STREQ(r->GetVertScrollBar(), L"vbar");
    EXPECT_STREQ(r->GetHwndObj(), L"video");
    EXPECT_EQ(r->GetContentWidth(), 0);
    EXPECT_EQ(r->GetContentHeight(), 0);

    r->SetContentSize(501, 502);
    EXPECT_EQ(r->GetContentWidth(), 501);
    EXPECT_EQ(r->GetContentHeight(), 502);

    r->SetHorzScrollBar(L"h2");
    r->SetVertScrollBar(L"v2");
    r->SetHwndObj(L"w2");
    EXPECT_STREQ(r->GetHorzScrollBar(), L"h2");
    EXPECT_STREQ(r->GetVertScrollBar(), L"v2");
    EXPECT_STREQ(r->GetHwndObj(), L"w2");
}

}  // namespace
