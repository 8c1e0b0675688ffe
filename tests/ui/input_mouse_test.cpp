// Mouse input through real window messages: hot tracking, buttons and the focus they give, hover and
// leave, hit order of layers, disabled plugins, capture, message hooks, and a disabled window.
#include <gtest/gtest.h>

#include "window_fixture.h"

namespace {

using wintest::Log;
using wintest::Window;
using Lines = std::vector<std::string>;

// a and b side by side, c overlapping the right half of b in the same layer, top with zorder -1
// written first but lying over everything at the left.
const wchar_t kPlugins[] =
    L"<duwindow name=\"main\" width=\"300\" height=\"200\">"
    L" <probe name=\"top\" zorder=\"-1\" left=\"0\" top=\"150\" width=\"40\" height=\"40\"/>"
    L" <probe name=\"a\" left=\"10\" top=\"10\" width=\"50\" height=\"30\"/>"
    L" <probe name=\"b\" left=\"70\" top=\"10\" width=\"50\" height=\"30\"/>"
    L" <probe name=\"c\" left=\"100\" top=\"10\" width=\"50\" height=\"30\"/>"
    L" <probe name=\"under\" left=\"0\" top=\"140\" width=\"100\" height=\"50\"/>"
    L" <probe name=\"parent\" left=\"200\" top=\"100\" width=\"50\" height=\"50\">"
    L"  <probe name=\"sticking\" left=\"40\" top=\"0\" width=\"40\" height=\"20\"/>"
    L" </probe>"
    L"</duwindow>";

TEST(InputMouseTest, MovingBetweenPluginsLeavesOneThenEntersTheNext) {
    Window window(kPlugins);
    ASSERT_TRUE(window.attached);
    window.Mouse(WM_MOUSEMOVE, 20, 20);
    EXPECT_EQ(Log(), (Lines{"in a 20,20", "notify 3 a 20 20", "move a 20,20"}));
    Log().clear();
    window.Mouse(WM_MOUSEMOVE, 25, 21);
    EXPECT_EQ(Log(), (Lines{"move a 25,21"}));
    Log().clear();
    window.Mouse(WM_MOUSEMOVE, 80, 20);
    EXPECT_EQ(Log(), (Lines{"leave a 80,20", "notify 4 a 0 0", "in b 80,20", "notify 3 b 80 20", "move b 80,20"}));
    EXPECT_EQ(window[L"a"]->GetState(), DU_STATE_NORMAL);
    EXPECT_EQ(window[L"b"]->GetState(), DU_STATE_OVER);

    // Onto the root, which has no handlers of its own but is notified.
    Log().clear();
    window.Mouse(WM_MOUSEMOVE, 65, 20);
    EXPECT_EQ(Log(), (Lines{"leave b 65,20", "notify 4 b 0 0", "notify 3 main 65 20"}));

    // Outside every plugin the hot plugin stays and still gets the move.
    window.Mouse(WM_MOUSEMOVE, 20, 20);
    Log().clear();
    window.Mouse(WM_MOUSEMOVE, -5, 400);
    EXPECT_EQ(Log(), (Lines{"move a -5,400"}));
}

TEST(InputMouseTest, TheTopmostPluginAtThePointIsHit) {
    Window window(kPlugins);
    ASSERT_TRUE(window.attached);
    struct Case {
        int x, y;
        const char* hit;
    };
    const Case cases[] = {
        {110, 20, "c"},          // same layer, later in breadth-first order
        {90, 20, "b"},           //
        {10, 160, "top"},        // zorder -1 is the topmost layer
        {60, 160, "under"},      //
        {210, 110, "parent"},    //
        {245, 105, "sticking"},  // inside the parent
        {255, 105, "main"},      // the part of the child outside its parent is not hit
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(wintest::Narrow(window.context()->HitTest(POINT{c.x, c.y})->GetName()).c_str(), c.hit)
            << c.x << "," << c.y;
    }
    // A hidden plugin, or one under a hidden parent, is not hit.
    window[L"c"]->SetVisible(FALSE);
    window[L"parent"]->SetVisible(FALSE);
    EXPECT_EQ(window.context()->HitTest(POINT{110, 20}), window[L"b"]);
    EXPECT_EQ(window.context()->HitTest(POINT{245, 105}), window[L"main"]);
}

// A press takes the keyboard focus of the system to the window, unless the window is a popup that
// leaves it with its owner; the plugins hear of the press either way.
TEST(InputMouseTest, APressTakesTheSystemFocusUnlessTheWindowLeavesItWithItsOwner) {
    Window window(kPlugins);
    ASSERT_TRUE(window.attached);
    window.context()->input().SetTakesFocusOnPress(false);
    ::SetFocus(nullptr);
    window.Mouse(WM_LBUTTONDOWN, 20, 20, MK_LBUTTON);
    window.Mouse(WM_LBUTTONUP, 20, 20);
    EXPECT_EQ(GetFocus(), nullptr);
    EXPECT_EQ(GetFocusPlugin(window.hwnd()), window[L"a"]);

    window.context()->input().SetTakesFocusOnPress(true);
    window.Mouse(WM_LBUTTONDOWN, 80, 20, MK_LBUTTON);
    window.Mouse(WM_LBUTTONUP, 80, 20);
    EXPECT_EQ(GetFocus(), window.hwnd());
    EXPECT_EQ(GetFocusPlugin(window.hwnd()), window[L"b"]);
}

TEST(InputMouseTest, ButtonsCallTheHotPluginNotifyAndMoveTheFocus) {
    Window window(kPlugins);
    ASSERT_TRUE(window.attached);
    window.Mouse(WM_LBUTTONDOWN, 20, 20, MK_LBUTTON);
    window.Mouse(WM_LBUTTONUP, 20, 20);
    EXPECT_EQ(GetFocusPlugin(window.hwnd()), window[L"a"]);
    EXPECT_TRUE(window[L"a"]->IsFocus());

    Log().clear();
    window.Mouse(WM_RBUTTONDOWN, 80, 20, MK_RBUTTON);
    EXPECT_EQ(Log(), (Lines{"leave a 80,20", "notify 4 a 0 0", "in b 80,20", "notify 3 b 80 20", "move b 80,20",
                            "rdown b 80,20", "notify 7 b 80 20", "notify 11 a 0 0", "killfocus a b", "redraw a",
                            "notify 12 b 0 0", "setfocus b a", "redraw b"}));
    EXPECT_FALSE(window[L"a"]->IsFocus());
    EXPECT_TRUE(window[L"b"]->IsFocus());

    Log().clear();
    window.Mouse(WM_RBUTTONUP, 80, 21);
    window.Mouse(WM_LBUTTONDBLCLK, 80, 22, MK_LBUTTON);
    window.Mouse(WM_LBUTTONUP, 80, 23);
    EXPECT_EQ(Log(), (Lines{"move b 80,21", "rup b 80,21", "notify 8 b 80 21", "move b 80,22", "dbclick b 80,22",
                            "notify 10 b 80 22", "move b 80,23", "lup b 80,23", "notify 6 b 80 23"}));

    // Pressing the root does not take the focus from b.
    window.Mouse(WM_LBUTTONDOWN, 180, 80, MK_LBUTTON);
    EXPECT_EQ(GetFocusPlugin(window.hwnd()), window[L"b"]);
}

TEST(InputMouseTest, HoverAndLeaveOfTheWindow) {
    Window window(kPlugins);
    ASSERT_TRUE(window.attached);
    window.Mouse(WM_MOUSEMOVE, 20, 20);
    Log().clear();
    window.Send(WM_MOUSEHOVER, 0, MAKELPARAM(25, 15));
    EXPECT_EQ(Log(), (Lines{"hover a 25,15", "notify 9 a 25 15"}));

    Log().clear();
    window.Send(WM_MOUSELEAVE);
    ASSERT_EQ(Log().size(), 2u);
    EXPECT_EQ(Log()[0].rfind("leave a ", 0), 0u);
    EXPECT_EQ(Log()[1], "notify 4 a 0 0");
    EXPECT_EQ(window.context()->hot(), window[L"main"]);  // the root is hot once the mouse left
}

// The library asks the system to watch for a hover and a leave only when it is not watching already
// (each request is a round trip to the server): after a reported hover and after a leave it must
// ask again, or the next hover would never come.
TEST(InputMouseTest, TheSystemReportsAHoverAgainAfterEachHoverAndALeaveOnceTheMouseGoes) {
    Window window(kPlugins);
    ASSERT_TRUE(window.attached);
    window.host.Show();
    auto logged = [](const std::string& start) {
        for (const std::string& line : Log()) {
            if (line.rfind(start, 0) == 0) return true;
        }
        return false;
    };
    auto restAt = [&](int x, int y) {
        POINT screen{x, y};
        ClientToScreen(window.hwnd(), &screen);
        SetCursorPos(screen.x, screen.y);
        window.Mouse(WM_MOUSEMOVE, x, y);
    };
    restAt(20, 20);
    EXPECT_TRUE(wintest::PumpUntil([&] { return logged("hover a"); }, 5000));
    Log().clear();
    restAt(80, 20);
    EXPECT_TRUE(wintest::PumpUntil([&] { return logged("hover b"); }, 5000));
    // Gone from the window: the leave comes, and coming back watches again.
    Log().clear();
    RECT frame{};
    GetWindowRect(window.hwnd(), &frame);
    SetCursorPos(frame.right + 50, frame.bottom + 50);
    EXPECT_TRUE(wintest::PumpUntil([&] { return logged("notify 4 b"); }, 5000));
    Log().clear();
    restAt(20, 20);
    EXPECT_TRUE(wintest::PumpUntil([&] { return logged("hover a"); }, 5000));
}

TEST(InputMouseTest, ADisabledPluginGetsNoMouseCallsAndTheArrow) {
    Window window(kPlugins);
    ASSERT_TRUE(window.attached);
    Plugin_SetDisable(window[L"a"], TRUE);
    window.Mouse(WM_MOUSEMOVE, 20, 20);
    window.Mouse(WM_LBUTTONDOWN, 20, 20, MK_LBUTTON);
    window.Mouse(WM_LBUTTONUP, 20, 20);
    window.Send(WM_MOUSEHOVER, 0, MAKELPARAM(20, 20));
    EXPECT_EQ(window.context()->hot(), window[L"a"]);
    for (const std::string& line : Log())
        EXPECT_EQ(line.find(" a"), std::string::npos) << line;
    EXPECT_EQ(GetFocusPlugin(window.hwnd()), nullptr);

    SetCursor(nullptr);
    EXPECT_EQ(window.Send(WM_SETCURSOR, reinterpret_cast<WPARAM>(window.hwnd()), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)),
              1);
    EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_ARROW));

    // Enabled again, the plugin answers the cursor question itself.
    Plugin_SetDisable(window[L"a"], FALSE);
    Log().clear();
    EXPECT_EQ(window.Send(WM_SETCURSOR, reinterpret_cast<WPARAM>(window.hwnd()), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)),
              1);
    EXPECT_EQ(Log(), (Lines{"setcursor a"}));
}

TEST(InputMouseTest, ACapturingPluginGetsEveryMouseMessage) {
    Window window(kPlugins);
    ASSERT_TRUE(window.attached);
    duPlugin* a = window[L"a"];
    duPlugin* b = window[L"b"];
    window.Mouse(WM_MOUSEMOVE, 20, 20);
    EXPECT_EQ(controls::SetCapture(a), nullptr);
    EXPECT_EQ(GetCapture(), window.hwnd());

    Log().clear();
    window.Mouse(WM_MOUSEMOVE, 80, 20);
    window.Mouse(WM_LBUTTONDOWN, 80, 20, MK_LBUTTON);
    window.Mouse(WM_LBUTTONUP, 85, 20);
    window.Mouse(WM_RBUTTONDOWN, 85, 21, MK_RBUTTON);
    window.Mouse(WM_RBUTTONUP, 85, 22);
    window.Mouse(WM_LBUTTONDBLCLK, 85, 23, MK_LBUTTON);
    window.Send(WM_MOUSEHOVER, 0, MAKELPARAM(86, 24));
    EXPECT_EQ(Log(), (Lines{"move a 80,20", "ldown a 80,20", "notify 5 a 80 20", "lup a 85,20", "notify 6 a 85 20",
                            "rdown a 85,21", "notify 7 a 85 21", "rup a 85,22", "notify 8 a 85 22", "dbclick a 85,23",
                            "notify 10 a 85 23", "hover a 86,24", "notify 9 a 86 24"}));
    EXPECT_EQ(window.context()->hot(), a);  // no hot tracking and no focus change under capture
    EXPECT_EQ(GetFocusPlugin(window.hwnd()), nullptr);
    EXPECT_EQ(window.host.Received(WM_LBUTTONDOWN).size(), 1u);  // the host still gets the messages

    // The window losing the system capture ends the routing.
    Log().clear();
    EXPECT_EQ(controls::SetCapture(b), a);
    EXPECT_EQ(Log(), (Lines{"capturechanged a b"}));
    EXPECT_TRUE(controls::ReleaseCapture(b));
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(window.context()->capture(), nullptr);
    EXPECT_EQ(Log(), (Lines{"capturechanged a b", "capturechanged b null"}));
    Log().clear();
    window.Mouse(WM_MOUSEMOVE, 82, 20);
    EXPECT_EQ(Log(), (Lines{"leave a 82,20", "notify 4 a 0 0", "in b 82,20", "notify 3 b 82 20", "move b 82,20"}));

    // A disabled capturing plugin is not called.
    controls::SetCapture(a);
    Plugin_SetDisable(a, TRUE);
    Log().clear();
    window.Mouse(WM_LBUTTONDOWN, 20, 20, MK_LBUTTON);
    EXPECT_TRUE(Log().empty());
    controls::ReleaseCapture(a);
}

TEST(InputMouseTest, LeavingUnderCaptureKeepsTheHotPlugin) {
    Window window(kPlugins);
    ASSERT_TRUE(window.attached);
    window.Mouse(WM_MOUSEMOVE, 80, 20);
    controls::SetCapture(window[L"a"]);
    Log().clear();
    window.Send(WM_MOUSELEAVE);
    ASSERT_EQ(Log().size(), 2u);
    EXPECT_EQ(Log()[0].rfind("leave a ", 0), 0u);
    EXPECT_EQ(window.context()->hot(), window[L"b"]);
    controls::ReleaseCapture(window[L"a"]);
}

TEST(InputMouseTest, HooksSeeEveryMessageFirst) {
    Window window(kPlugins);
    ASSERT_TRUE(window.attached);
    duPlugin* c = window[L"c"];
    SetFocusPlugin(window.hwnd(), window[L"a"]);
    EXPECT_TRUE(controls::AddHook(c));
    EXPECT_FALSE(controls::AddHook(c));
    Log().clear();
    window.Send(WM_KEYDOWN, 'K', MAKELPARAM(1, 0x25));
    window.Mouse(WM_LBUTTONDOWN, 20, 20, MK_LBUTTON);
    ASSERT_GE(Log().size(), 3u);
    EXPECT_EQ(Log()[0], "hook c 256");
    EXPECT_EQ(Log()[1], "keydown a 75 1 37");
    EXPECT_EQ(Log()[2], "hook c 513");

    Plugin_SetDisable(c, TRUE);
    Log().clear();
    window.Send(WM_KEYDOWN, 'K', MAKELPARAM(1, 0x25));
    EXPECT_EQ(Log(), (Lines{"keydown a 75 1 37"}));
    Plugin_SetDisable(c, FALSE);
    EXPECT_EQ(controls::RemoveHook(c), 1);
    EXPECT_EQ(controls::RemoveHook(c), 0);
    Log().clear();
    window.Send(WM_KEYDOWN, 'K', MAKELPARAM(1, 0x25));
    EXPECT_EQ(Log(), (Lines{"keydown a 75 1 37"}));
}

TEST(InputMouseTest, ADisabledWindowKeepsItsPluginsOutOfInputButLivesOn) {
    Window window(kPlugins);
    ASSERT_TRUE(window.attached);
    duPlugin* a = window[L"a"];
    EnableWindow(window.hwnd(), FALSE);
    window.Mouse(WM_MOUSEMOVE, 20, 20);
    window.Mouse(WM_LBUTTONDOWN, 20, 20, MK_LBUTTON);
    window.Send(WM_KEYDOWN, 'K');
    EXPECT_TRUE(Log().empty());
    EXPECT_EQ(window.host.Received(WM_MOUSEMOVE).size(), 1u);  // the host's procedure still sees it
    EXPECT_EQ(window.host.Received(WM_LBUTTONDOWN).size(), 1u);

    wintest::Surface surface(300, 200);
    window.Send(WM_PAINT, reinterpret_cast<WPARAM>(surface.dc()));
    EXPECT_GT(wintest::AsProbe(a)->paints, 0);

    window.host.Destroy();  // destroyed while disabled: the plugins go with it
    EXPECT_FALSE(Plugin_IsValid(a));
}

}  // namespace
