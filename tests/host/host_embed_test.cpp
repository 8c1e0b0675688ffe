// The embedded window and the remote scroll control as a host calls them: every getter and setter at
// its vtable slot, checked against the values of a skin, and each other operation called once. A
// slot that moved calls another operation and fails here.
#include <tesselui/EmbedControls.h>

#include <gtest/gtest.h>

#include <string>

#include "StandInServer.h"
#include "host_fixture.h"

namespace {

// The tests attach this skin and call three of its plugins through their class pointers: a host
// for a foreign window, a remote scroll control that refers to its bars and its window by name,
// and a Flash control. Each test gets a newly loaded skin, while one server object lives for the
// whole suite and keeps its state and call log between tests. The server has to be registered
// before the first skin is attached and stay so until the last window is destroyed.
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
    L"   <flash name=\"movie\" left=\"10\" top=\"150\" width=\"200\" height=\"100\" url=\"player.swf\"/>\n"
    L"  </duwindow>\n"
    L" </ducontrol>\n"
    L"</directui>\n";

// The Flash control is made from the test stand-in, registered before the skin is attached.
class HostEmbedTest : public hosttest::AttachedSkinTest {
protected:
    HostEmbedTest() : AttachedSkinTest(kEmbedConfig) {}

    // Googletest runs this once, before the first SetUp. The registration result is only stored,
    // so a failure stops the Flash test and not the other two.
    static void SetUpTestSuite() {
        OleInitialize(nullptr);
        server_ = new standin::Server();
        registered_ = server_->Register();
    }
    // Runs after the last TearDown has destroyed its window and released its style, and undoes the
    // setup in reverse order.
    static void TearDownTestSuite() {
        server_->Unregister();
        delete server_;
        server_ = nullptr;
        OleUninitialize();
    }

    // Static because the suite functions are static and a new fixture object is made for each
    // test.
    static standin::Server* server_;
    static bool registered_;
};
standin::Server* HostEmbedTest::server_ = nullptr;
bool HostEmbedTest::registered_ = false;

TEST_F(HostEmbedTest, HwndObjSlots) {
    auto* h = Control<duHwndObj>(L"video", L"duHwndObj");
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->GetAttachedWindow(), nullptr);
    EXPECT_EQ(h->AttachWindow(nullptr), 0);

    // The child starts as 5 x 5 at the origin, so the rectangle read below can only come from
    // AttachWindow.
    HWND child = CreateWindowExW(0, L"STATIC", L"", WS_CHILD, 0, 0, 5, 5, hwnd_, nullptr, nullptr, nullptr);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(h->AttachWindow(child), 1);
    EXPECT_EQ(h->GetAttachedWindow(), child);
    RECT placed{};
    GetWindowRect(child, &placed);
    // GetWindowRect gives screen coordinates. The count of 2 maps both corners of the RECT, which
    // leads to right 10 + 200 = 210 and bottom 20 + 100 = 120.
    MapWindowPoints(nullptr, hwnd_, reinterpret_cast<POINT*>(&placed), 2);
    EXPECT_EQ(placed.left, 10);
    EXPECT_EQ(placed.top, 20);
    EXPECT_EQ(placed.right, 210);
    EXPECT_EQ(placed.bottom, 120);
    // Detaching returns the handle and leaves the window to the caller, so the test destroys it
    // itself.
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

    // Two different numbers, so that width and height read the wrong way round would show.
    r->SetContentSize(501, 502);
    EXPECT_EQ(r->GetContentWidth(), 501);
    EXPECT_EQ(r->GetContentHeight(), 502);

    // No plugin in the skin has these names. The getters return the stored text whether or not it
    // matches a plugin.
    r->SetHorzScrollBar(L"h2");
    r->SetVertScrollBar(L"v2");
    r->SetHwndObj(L"w2");
    EXPECT_STREQ(r->GetHorzScrollBar(), L"h2");
    EXPECT_STREQ(r->GetVertScrollBar(), L"v2");
    EXPECT_STREQ(r->GetHwndObj(), L"w2");
}

TEST_F(HostEmbedTest, FlashSlots) {
    ASSERT_TRUE(registered_);
    auto* f = Control<duFlash>(L"movie", L"duFlash");
    ASSERT_NE(f, nullptr);
    EXPECT_STREQ(f->GetUrl(), L"player.swf");
    ASSERT_NE(f->GetFlash(), nullptr);
    EXPECT_NE(f->GetControlContainer(), nullptr);
    // The control's window is the one the inherited operations give.
    HWND window = f->GetAttachedWindow();
    // Fatal, because the parent check and the final detach both need a real handle.
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(GetParent(window), hwnd_);

    f->SetUrl(L"other.swf");
    EXPECT_STREQ(f->GetUrl(), L"other.swf");
    EXPECT_EQ(f->LoadMedia(L"clip.flv"), 1);
    EXPECT_STREQ(f->GetMediaFile(), L"clip.flv");
    EXPECT_EQ(f->Stop(), 1);
    // The player state is read from the server, so the text set here must come back as kPaused.
    server_->SetState(L"PAUSED");
    EXPECT_EQ(f->GetPlayerState(), duFlash::kPaused);
    f->Pause();
    EXPECT_EQ(f->GetAllowFullScreen(), 1);
    f->SetAllowFullScreen(FALSE);
    EXPECT_EQ(f->GetAllowFullScreen(), 0);
    // The server outlives this test, so the forced state is removed again.
    server_->SetState(nullptr);

    // The log shows that the calls reached the control and were not just remembered by the plugin.
    // Only their presence is checked, not their order.
    const std::wstring log = server_->Log();
    for (const wchar_t* call : {L"put_Movie other.swf", L"jwStop", L"put_AllowFullScreen false"})
        EXPECT_NE(log.find(call), std::wstring::npos) << call;
    EXPECT_EQ(f->DetachWindow(), window);
}

}  // namespace
