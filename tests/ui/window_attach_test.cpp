// Attaching a host window to a skin window: what the window looks like afterwards (styles, class,
// procedure, place, tool tip), the id counter, windows kept apart from each other, refusals, and
// what dies with the window.
#include <gtest/gtest.h>

#include "window_fixture.h"

namespace {

using wintest::Log;
using wintest::TestHost;
using wintest::Window;

// Probe a covers x 10 to 60 and y 10 to 40, and b starts at x 70, so the point (20,20) used by the
// mouse tests lies in a alone.
const wchar_t kProbes[] =
    L"<duwindow name=\"main\" width=\"220\" height=\"120\" x=\"5\" y=\"7\">"
    L" <probe name=\"a\" left=\"10\" top=\"10\" width=\"50\" height=\"30\"/>"
    L" <probe name=\"b\" left=\"70\" top=\"10\" width=\"50\" height=\"30\"/>"
    L"</duwindow>";

// The host starts with a caption, a sizing frame and edge styles so that their removal can be
// seen.
TEST(WindowAttachTest, TheWindowIsPreparedForSkinnedPainting) {
    Window window(kProbes, L"<theme/>", L"main", WS_OVERLAPPEDWINDOW, WS_EX_CLIENTEDGE | WS_EX_WINDOWEDGE);
    ASSERT_TRUE(window.attached);
    const HWND hwnd = window.hwnd();

    const LONG_PTR style = GetWindowLongPtrW(hwnd, GWL_STYLE);
    // WS_CAPTION consists of two bits, WS_BORDER and WS_DLGFRAME; comparing the masked value with
    // 0 demands that both are gone.
    EXPECT_EQ(style & WS_CAPTION, 0);
    EXPECT_EQ(style & WS_THICKFRAME, 0);
    EXPECT_EQ(style & (WS_CLIPSIBLINGS | WS_CLIPCHILDREN), WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
    EXPECT_EQ(GetWindowLongPtrW(hwnd, GWL_EXSTYLE) & (WS_EX_CLIENTEDGE | WS_EX_WINDOWEDGE), 0);
    const ULONG_PTR classStyle = GetClassLongPtrW(hwnd, GCL_STYLE);
    // Class styles belong to the window class, so this change also affects other windows of the
    // same class.
    EXPECT_EQ(classStyle & (CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS),
              static_cast<ULONG_PTR>(CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS));
    EXPECT_EQ(GetWindowLongPtrW(hwnd, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(&duWindowContext::WindowProc));
    // The window property holds the pointer to the context, and its absence is what the refusal
    // test uses to show that nothing was attached.
    EXPECT_EQ(GetPropW(hwnd, L"SYSPLUGIN"), window.context());

    // Placed at the skin's x and y with its size; the root fills the client area.
    RECT placed{};
    GetWindowRect(hwnd, &placed);
    EXPECT_EQ(skintest::RectText(placed), "(5,7)-(225,127)");
    RECT root{};
    window[L"main"]->GetRect(&root);
    EXPECT_EQ(skintest::RectText(root), "(0,0)-(220,120)");

    // A topmost tool tip owned by the window.
    const HWND tip = window.context()->toolTip();
    ASSERT_TRUE(IsWindow(tip));
    wchar_t className[64] = {};
    GetClassNameW(tip, className, 64);
    EXPECT_STREQ(className, L"tooltips_class32");
    // Windows destroys owned windows together with their owner, so the tool tip cannot outlive the
    // host.
    EXPECT_EQ(GetWindow(tip, GW_OWNER), hwnd);
    EXPECT_NE(GetWindowLongPtrW(tip, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
}

TEST(WindowAttachTest, MinusOneCentresOnTheWorkArea) {
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    struct Case {
        const wchar_t* position;
        LONG x, y;
    };
    // Each axis is centred on its own: -1 for x leaves an explicit y of 3 alone, and a missing y
    // means 0. In a work area of 1920 by 1040 the first case expects (1920 - 198) / 2 = 861 and
    // (1040 - 80) / 2 = 480.
    const Case cases[] = {
        {L"x=\"-1\" y=\"-1\"", (work.right - work.left - 198) / 2, (work.bottom - work.top - 80) / 2},
        {L"x=\"-1\" y=\"3\"", (work.right - work.left - 198) / 2, 3},
        {L"x=\"12\"", 12, 0},
    };
    for (const Case& c : cases) {
        Window window(std::wstring(L"<duwindow name=\"main\" width=\"198\" height=\"80\" ") + c.position + L"/>");
        ASSERT_TRUE(window.attached);
        RECT placed{};
        GetWindowRect(window.hwnd(), &placed);
        EXPECT_EQ(placed.left, c.x) << wintest::Narrow(c.position);
        EXPECT_EQ(placed.top, c.y) << wintest::Narrow(c.position);
        EXPECT_EQ(placed.right - placed.left, 198);
    }
    // Without a size the window keeps its place and size, and the tree fills its client area.
    Window unsized(
        L"<duwindow name=\"main\" x=\"-1\" y=\"-1\"><probe name=\"a\" left=\"-50\" width=\"50\" "
        L"height=\"10\"/></duwindow>",
        L"<theme/>", L"main", WS_OVERLAPPEDWINDOW);
    ASSERT_TRUE(unsized.attached);
    RECT kept{}, client{}, root{}, a{};
    GetWindowRect(unsized.hwnd(), &kept);
    // The -1 positions have no effect here: without a size in the skin, the window stays where the
    // host was created.
    EXPECT_EQ(skintest::RectText(kept), "(0,0)-(300,200)");
    // The client area is read after attaching, because removing the caption and frame changes its
    // size.
    GetClientRect(unsized.hwnd(), &client);
    unsized[L"main"]->GetRect(&root);
    EXPECT_TRUE(EqualRect(&root, &client)) << skintest::RectText(root) << " " << skintest::RectText(client);
    unsized[L"a"]->GetRect(&a);
    // Left -50 counts from the right edge and width 50 leads back to it, so the probe touches the
    // right edge just when it was laid out against the real client width.
    EXPECT_EQ(a.right, client.right);
}

TEST(WindowAttachTest, PluginsAreInitialisedAndTheHostHearsEverythingAfterTheLibrary) {
    // The log is shared between tests, so entries of earlier windows have to go before this one
    // attaches.
    Log().clear();
    skintest::MemorySkin skin(skintest::SkinConfig(kProbes));
    TestHost host;
    ASSERT_TRUE(WindowManager_Attach(skin.style(), host.hwnd(), L"main"));
    // OnInit in name-registration order: topmost first, later siblings first.
    EXPECT_EQ(Log(), (std::vector<std::string>{"init b", "init a"}));

    // The init entries are dropped here so that the log's length, compared below, counts the click
    // alone.
    Log().clear();
    host.messages.clear();
    SendMessageW(host.hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 20));
    // No mouse move came first, so the press has to produce the enter and move steps itself before
    // the button goes down; focus and the redraw follow. The point is in client coordinates: 20,20
    // is reported as such although a starts at 10,10.
    const std::vector<std::string> expected = {"in a 20,20",      "notify 3 a 20 20", "move a 20,20",
                                               "ldown a 20,20",   "notify 5 a 20 20", "notify 12 a 0 0",
                                               "setfocus a null", "redraw a"};
    EXPECT_EQ(Log(), expected);
    const std::vector<wintest::HostMessage> down = host.Received(WM_LBUTTONDOWN);
    ASSERT_EQ(down.size(), 1u);
    // Each host message records how long the log was on arrival. A value of 8, the full sequence,
    // proves that the host's own procedure ran last; a smaller one would mean it saw the press too
    // early.
    EXPECT_EQ(down[0].logged, expected.size());  // after every plugin call and notification
    EXPECT_EQ(down[0].lParam, MAKELPARAM(20, 20));
    // Messages the library does not handle reach the host unchanged.
    SendMessageW(host.hwnd(), WM_USER + 5, 1, 2);
    ASSERT_EQ(host.Received(WM_USER + 5).size(), 1u);
    EXPECT_EQ(host.Received(WM_USER + 5)[0].lParam, 2);
}

// Both windows contain a plugin named "a", so a lookup that ignored the window would return the
// wrong one instead of failing.
TEST(WindowAttachTest, TwoWindowsOfOneSkinKeepTheirPluginsApart) {
    skintest::MemorySkin skin(
        skintest::SkinConfig(std::wstring(kProbes) +
                             L"<duwindow name=\"other\" width=\"200\" height=\"100\">"
                             L"<probe name=\"a\" left=\"0\" top=\"0\" width=\"200\" height=\"100\"/>"
                             L"<probe name=\"only2\"/></duwindow>"));
    TestHost first, second;
    ASSERT_TRUE(WindowManager_Attach(skin.style(), first.hwnd(), L"main"));
    ASSERT_TRUE(WindowManager_Attach(skin.style(), second.hwnd(), L"other"));
    EXPECT_EQ(skin.style()->GetWindowCount(), 2);

    duPlugin* firstA = GetPluginByName(first.hwnd(), L"a");
    duPlugin* secondA = GetPluginByName(second.hwnd(), L"a");
    ASSERT_NE(firstA, nullptr);
    ASSERT_NE(secondA, nullptr);
    EXPECT_NE(firstA, secondA);
    // "only2" exists just in the second window. It must not be found from the first, neither by
    // window handle nor by starting at one of its plugins.
    EXPECT_EQ(GetPluginByName(first.hwnd(), L"only2"), nullptr);
    EXPECT_EQ(firstA->GetPluginByName(L"only2"), nullptr);
    EXPECT_EQ(GetPluginByName(first.hwnd(), L"other"), nullptr);

    // The focus of one window is never a plugin of the other.
    SetFocusPlugin(second.hwnd(), firstA);
    EXPECT_EQ(GetFocusPlugin(second.hwnd()), nullptr);
    EXPECT_FALSE(firstA->IsFocus());

    // Mouse input of the second window reaches only its own plugins and its own host.
    Log().clear();
    // In the second window a fills the whole 200 by 100 area, so this point hits it, while the
    // same point in the first window would hit the other a.
    SendMessageW(second.hwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(20, 20));
    EXPECT_EQ(Log(), (std::vector<std::string>{"in a 20,20", "notify 3 a 20 20", "move a 20,20"}));
    EXPECT_EQ(second.Received(WM_DIRECTUI_NOTIFY).size(), 1u);
    EXPECT_TRUE(first.Received(WM_DIRECTUI_NOTIFY).empty());
    // The notification carries the plugin pointer in wParam, which tells the two plugins apart
    // where their equal names cannot.
    EXPECT_EQ(reinterpret_cast<duPlugin*>(second.Received(WM_DIRECTUI_NOTIFY)[0].wParam), secondA);

    // Each window has its own caret timer id, drawn from the counter that starts at 3840.
    const UINT firstId = duWindowContext::FromWindow(first.hwnd())->caretTimerId();
    const UINT secondId = duWindowContext::FromWindow(second.hwnd())->caretTimerId();
    // The comparison is not an exact 3840, because windows attached earlier in the same process
    // have already drawn ids from the counter.
    EXPECT_GE(firstId, 3840u);
    EXPECT_GT(secondId, firstId);
    // TakeTimerId draws from the same counter, so an id for a plugin's timer does not collide with
    // a caret timer.
    EXPECT_GT(TakeTimerId(), secondId);
}

TEST(WindowAttachTest, RefusalsLeaveTheWindowAsItWas) {
    skintest::MemorySkin skin(skintest::SkinConfig(kProbes));
    TestHost host(300, 200, WS_OVERLAPPEDWINDOW);
    const HWND hwnd = host.hwnd();
    // The procedure and style are saved before the attempts, since these are what a successful
    // attach replaces.
    const LONG_PTR proc = GetWindowLongPtrW(hwnd, GWLP_WNDPROC);
    const LONG_PTR style = GetWindowLongPtrW(hwnd, GWL_STYLE);

    EXPECT_FALSE(WindowManager_Attach(skin.style(), hwnd, L"Main"));  // names compare exactly
    EXPECT_FALSE(WindowManager_Attach(skin.style(), hwnd, L""));
    EXPECT_FALSE(WindowManager_Attach(skin.style(), hwnd, nullptr));
    EXPECT_FALSE(WindowManager_Attach(nullptr, hwnd, L"main"));
    EXPECT_FALSE(WindowManager_Attach(skin.style(), reinterpret_cast<HWND>(0x12345), L"main"));
    EXPECT_EQ(GetWindowLongPtrW(hwnd, GWLP_WNDPROC), proc);
    EXPECT_EQ(GetWindowLongPtrW(hwnd, GWL_STYLE), style);
    EXPECT_EQ(GetPropW(hwnd, L"SYSPLUGIN"), nullptr);
    EXPECT_EQ(skin.style()->GetWindowCount(), 0);

    // A window is attached once; the second attempt changes nothing.
    ASSERT_TRUE(WindowManager_Attach(skin.style(), hwnd, L"main"));
    duPlugin* a = GetPluginByName(hwnd, L"a");
    EXPECT_FALSE(WindowManager_Attach(skin.style(), hwnd, L"main"));
    // The same plugin pointer as before shows that the refused attempt did not rebuild the plugin
    // tree.
    EXPECT_EQ(GetPluginByName(hwnd, L"a"), a);
    EXPECT_EQ(skin.style()->GetWindowCount(), 1);
}

TEST(WindowAttachTest, DestroyingTheWindowTakesItsToolTipTimersAndPlugins) {
    skintest::MemorySkin skin(skintest::SkinConfig(kProbes));
    TestHost host;
    ASSERT_TRUE(WindowManager_Attach(skin.style(), host.hwnd(), L"main"));
    duPlugin* a = GetPluginByName(host.hwnd(), L"a");
    const HWND tip = duWindowContext::FromWindow(host.hwnd())->toolTip();
    const UINT id = TakeTimerId();
    // Ten seconds is far longer than the test runs, so the timer is still pending when the window
    // is destroyed.
    ASSERT_TRUE(controls::SetTimer(a, id, 10000));
    // The handle is copied because the checks after Destroy still need its value to ask about a
    // window that is gone.
    const HWND hwnd = host.hwnd();

    host.Destroy();
    EXPECT_FALSE(IsWindow(tip));
    EXPECT_FALSE(Plugin_IsValid(a));
    EXPECT_EQ(duWindowContext::FromWindow(hwnd), nullptr);
    EXPECT_EQ(skin.style()->GetWindowCount(), 0);
    // Calls with the dead handle answer with a null plugin and -1 instead of failing in some other
    // way.
    EXPECT_EQ(GetFocusPlugin(hwnd), nullptr);
    EXPECT_EQ(SetMaxTipWidth(hwnd, 100), -1);
}

TEST(WindowAttachTest, ReleasingTheSkinFirstStopsTheLibrarysTimersAndToolTip) {
    // The skin is held by pointer so that it can be released while the host window is still alive,
    // the reverse of the order in the test above.
    auto skin = std::make_unique<skintest::MemorySkin>(skintest::SkinConfig(kProbes));
    TestHost host;
    ASSERT_TRUE(WindowManager_Attach(skin->style(), host.hwnd(), L"main"));
    duPlugin* a = GetPluginByName(host.hwnd(), L"a");
    const HWND tip = duWindowContext::FromWindow(host.hwnd())->toolTip();
    const UINT id = TakeTimerId();
    ASSERT_TRUE(controls::SetTimer(a, id, 1));

    skin.reset();
    EXPECT_FALSE(IsWindow(tip));
    host.messages.clear();
    // Win32 raises timer intervals below 10 ms to 10, so 20 ms gives a surviving timer time to
    // expire. Draining the queue is needed as well, since WM_TIMER arrives when messages are
    // fetched.
    Sleep(20);
    wintest::DrainQueue();
    EXPECT_TRUE(host.Received(WM_TIMER).empty());  // the plugin's timer went with its plugin
}

}  // namespace
