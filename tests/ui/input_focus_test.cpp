// Keyboard focus, keys and the wheel, plugin timers, and the notification's answer going back to the
// control that sent it.
#include <gtest/gtest.h>

#include "window_fixture.h"

namespace {

using wintest::Log;
using wintest::Window;
using Lines = std::vector<std::string>;

const wchar_t kPlugins[] =
    L"<duwindow name=\"main\" width=\"300\" height=\"200\">"
    L" <probe name=\"a\" left=\"10\" top=\"10\" width=\"50\" height=\"30\"/>"
    L" <probe name=\"b\" left=\"70\" top=\"10\" width=\"50\" height=\"30\"/>"
    L"</duwindow>";

TEST(InputFocusTest, SetFocusPluginMovesTheFocusAndRefusesWhatCannotHaveIt) {
    Window window(kPlugins);
    ASSERT_TRUE(window.attached);
    const HWND hwnd = window.hwnd();
    duPlugin* a = window[L"a"];
    duPlugin* b = window[L"b"];
    EXPECT_EQ(GetFocusPlugin(hwnd), nullptr);

    SetFocusPlugin(hwnd, a);
    EXPECT_EQ(Log(), (Lines{"notify 12 a 0 0", "setfocus a null", "redraw a"}));
    EXPECT_EQ(GetFocusPlugin(hwnd), a);
    EXPECT_EQ(a->GetState(), DU_STATE_FOCUS);  // a focused normal plugin draws as focused

    Log().clear();
    SetFocusPlugin(hwnd, a);        // already the focus
    SetFocusPlugin(hwnd, nullptr);  //
    Plugin_SetDisable(b, TRUE);
    SetFocusPlugin(hwnd, b);  // disabled
    Plugin_SetDisable(b, FALSE);
    EXPECT_TRUE(Log().empty());
    EXPECT_EQ(GetFocusPlugin(hwnd), a);

    SetFocusPlugin(hwnd, b);
    EXPECT_EQ(Log(),
              (Lines{"notify 11 a 0 0", "killfocus a b", "redraw a", "notify 12 b 0 0", "setfocus b a", "redraw b"}));
    EXPECT_FALSE(a->IsFocus());
    EXPECT_TRUE(b->IsFocus());

    // A child edit window taking the focus gives the library's focus to the root.
    window.Send(WM_COMMAND, MAKEWPARAM(100, 0x0100), 0);
    EXPECT_EQ(GetFocusPlugin(hwnd), window[L"main"]);
    EXPECT_FALSE(b->IsFocus());
}

TEST(InputFocusTest, APluginThatDiesOfItsSetFocusLeavesTheFocusWithTheRoot) {
    Window window(kPlugins);
    ASSERT_TRUE(window.attached);
    window.host.answer = [](duPlugin* plugin, const DUNOTIFY& notify) -> LRESULT {
        if (notify.code == DUM_SETFOCUS) Plugin_Delete(plugin);
        return 0;
    };
    SetFocusPlugin(window.hwnd(), window[L"a"]);
    EXPECT_EQ(Log(), (Lines{"notify 12 a 0 0"}));  // no handler call after the notification
    EXPECT_EQ(GetFocusPlugin(window.hwnd()), window[L"main"]);
}

TEST(InputFocusTest, KeysAndTheWheelGoToTheFocusPlugin) {
    Window window(kPlugins);
    ASSERT_TRUE(window.attached);
    window.Send(WM_KEYDOWN, VK_RETURN, MAKELPARAM(1, 0x1C));  // no focus yet: nobody
    EXPECT_TRUE(Log().empty());

    SetFocusPlugin(window.hwnd(), window[L"b"]);
    Log().clear();
    window.Send(WM_KEYDOWN, VK_RETURN, MAKELPARAM(3, 0x1C));
    window.Send(WM_KEYUP, VK_RETURN, MAKELPARAM(1, 0xC01C));
    // The wheel goes to the focus plugin, not the one under the mouse, with the screen position.
    window.Send(WM_MOUSEWHEEL, MAKEWPARAM(MK_CONTROL, static_cast<WORD>(-120)), MAKELPARAM(25, 30));
    EXPECT_EQ(Log(), (Lines{"keydown b 13 3 28", "keyup b 13 1 49180", "in a 25,30", "notify 3 a 25 30", "move a 25,30",
                            "wheel b 8 -120 25,30"}));
    EXPECT_EQ(window.host.Received(WM_KEYDOWN).size(), 2u);

    Plugin_SetDisable(window[L"b"], TRUE);
    Log().clear();
    window.Send(WM_KEYDOWN, VK_RETURN, MAKELPARAM(1, 0x1C));
    EXPECT_TRUE(Log().empty());
}

TEST(InputFocusTest, PluginTimers) {
    Window window(kPlugins);
    ASSERT_TRUE(window.attached);
    duPlugin* a = window[L"a"];
    const UINT id = TakeTimerId();
    EXPECT_GE(id, 3840u);
    EXPECT_TRUE(controls::SetTimer(a, id, 60000));
    EXPECT_FALSE(controls::SetTimer(window[L"b"], id, 10));  // the id is taken in this window

    window.Send(WM_TIMER, id);
    EXPECT_EQ(Log(), (Lines{"timer a " + std::to_string(id)}));
    EXPECT_TRUE(window.host.Received(WM_TIMER).empty());  // the library's own timer
    window.Send(WM_TIMER, 7);                             // the host's own timer
    ASSERT_EQ(window.host.Received(WM_TIMER).size(), 1u);
    EXPECT_EQ(window.host.Received(WM_TIMER)[0].wParam, 7u);

    EXPECT_TRUE(controls::KillTimer(a, id));
    EXPECT_FALSE(controls::KillTimer(a, id));
    Log().clear();
    window.Send(WM_TIMER, id);
    EXPECT_TRUE(Log().empty());

    // A real timer reaches the plugin through the message queue.
    const UINT fast = TakeTimerId();
    int ticks = 0;
    wintest::AsProbe(a)->onTimer = [&ticks](wintest::ProbePlugin* self, UINT timer) {
        if (++ticks == 2) controls::KillTimer(self, timer);
    };
    ASSERT_TRUE(controls::SetTimer(a, fast, 10));
    EXPECT_TRUE(wintest::PumpUntil([&ticks] { return ticks >= 2; }));
    Sleep(40);
    wintest::DrainQueue();
    EXPECT_EQ(ticks, 2);

    // Deleting the plugin stops its timers: nothing fires for it afterwards.
    const UINT orphan = TakeTimerId();
    ASSERT_TRUE(controls::SetTimer(a, orphan, 10));
    Plugin_Delete(a);
    Log().clear();
    Sleep(40);
    wintest::DrainQueue();
    EXPECT_TRUE(Log().empty());
    EXPECT_FALSE(controls::KillTimer(window[L"b"], orphan));
    EXPECT_TRUE(controls::SetTimer(window[L"b"], orphan, 60000));  // the id is free again
}

TEST(InputFocusTest, TheHostsAnswerGoesBackToTheSender) {
    Window window(kPlugins);
    ASSERT_TRUE(window.attached);
    window.host.answer = [](duPlugin*, const DUNOTIFY& notify) -> LRESULT {
        return notify.code == DUM_BTNCLICK ? notify.param1 + notify.param2 : 0;
    };
    EXPECT_EQ(controls::Notify(window[L"a"], DUM_BTNCLICK, 40, 2), 42);
    EXPECT_EQ(Log(), (Lines{"notify 13 a 40 2"}));
    const auto sent = window.host.Received(WM_DIRECTUI_NOTIFY);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(reinterpret_cast<duPlugin*>(sent[0].wParam), window[L"a"]);

    // No message for a plugin that is not live.
    alignas(void*) unsigned char junk[512];
    memset(junk, 0xCC, sizeof junk);
    EXPECT_EQ(controls::Notify(reinterpret_cast<duPlugin*>(junk), DUM_BTNCLICK, 1, 2), 0);
    EXPECT_EQ(window.host.Received(WM_DIRECTUI_NOTIFY).size(), 1u);
}

}  // namespace
