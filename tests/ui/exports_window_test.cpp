// Every export and every window service given a pointer that is no live plugin (never one, or one
// whose window is gone) does nothing and answers 0, -1 or null; a live window around them is left
// exactly as it was.
#include <gtest/gtest.h>

#include <cstring>

#include "window_fixture.h"

namespace {

using wintest::Log;
using wintest::Window;

const wchar_t kPlugins[] =
    L"<duwindow name=\"main\" width=\"200\" height=\"100\">"
    L" <probe name=\"a\" left=\"10\" top=\"10\" width=\"50\" height=\"30\"/>"
    L"</duwindow>";

// Calls everything that takes a plugin with `bad`, and with `bad` beside the live `good`.
void CallEverything(duPlugin* bad, duPlugin* good, HWND hwnd) {
    RECT rect{1, 2, 3, 4};
    HDC dc = CreateCompatibleDC(nullptr);
    SetFocusPlugin(hwnd, bad);
    DrawByStyle(bad, L"s", dc, &rect, DU_STATE_NORMAL, L"t", 255);
    EXPECT_EQ(Plugin_SetParent(bad, good, nullptr), nullptr);
    EXPECT_EQ(Plugin_SetParent(good, bad, nullptr), nullptr);
    EXPECT_FALSE(Plugin_IsValid(bad));
    EXPECT_FALSE(Plugin_IsVisible(bad));
    EXPECT_FALSE(Plugin_GetVisibleRect(bad, &rect));
    EXPECT_FALSE(Plugin_Redraw(bad, TRUE));
    Plugin_GetRect(bad, &rect);
    EXPECT_EQ(skintest::RectText(rect), "(0,0)-(0,0)");
    Plugin_SetVisible(bad, FALSE);
    Plugin_Resize(bad, &rect);
    EXPECT_EQ(Plugin_Delete(bad), 0);
    EXPECT_EQ(Plugin_Clone(bad, good, nullptr, 1), nullptr);
    EXPECT_EQ(Plugin_Clone(good, bad, nullptr, 1), nullptr);
    if (bad) {  // a null sibling to follow is no sibling: that copy would be made
        EXPECT_EQ(Plugin_Clone(good, good->GetParent(), bad, 1), nullptr);
    }
    EXPECT_FALSE(Plugin_SetDisable(bad, TRUE));
    EXPECT_EQ(Plugin_GetParam64(bad), 0u);
    Plugin_SetParam64(bad, 5);
    EXPECT_EQ(Plugin_SetTabOrder(bad, 3), 0);
    EXPECT_EQ(Plugin_GetTabOrder(bad), 0);
    DeleteDC(dc);

    EXPECT_FALSE(controls::SetTimer(bad, TakeTimerId(), 10));
    EXPECT_FALSE(controls::KillTimer(bad, 1));
    EXPECT_EQ(controls::SetCapture(bad), nullptr);
    EXPECT_FALSE(controls::ReleaseCapture(bad));
    EXPECT_FALSE(controls::AddHook(bad));
    EXPECT_EQ(controls::RemoveHook(bad), 0);
    EXPECT_FALSE(controls::ShowToolTip(bad, L"tip"));
    EXPECT_FALSE(controls::HideToolTip(bad));
    EXPECT_FALSE(controls::CreateCaret(bad, 10));
    EXPECT_FALSE(controls::DestroyCaret(bad));
    EXPECT_FALSE(controls::ShowCaret(bad));
    EXPECT_FALSE(controls::HideCaret(bad));
    EXPECT_FALSE(controls::SetCaretPosition(bad, 1, 1));
    EXPECT_EQ(controls::Notify(bad, DUM_BTNCLICK, 1, 2), 0);
}

TEST(ExportsWindowTest, PointersThatAreNoLivePluginsDoNothing) {
    Window window(kPlugins);
    ASSERT_TRUE(window.attached);
    duPlugin* a = window[L"a"];
    RECT before{};
    a->GetRect(&before);

    // Bytes that crash whoever reads them as an object.
    alignas(void*) unsigned char junk[512];
    std::memset(junk, 0xCC, sizeof junk);
    CallEverything(reinterpret_cast<duPlugin*>(junk), a, window.hwnd());
    CallEverything(nullptr, a, window.hwnd());

    // The live window saw none of it.
    EXPECT_TRUE(Log().empty());
    EXPECT_TRUE(window.host.Received(WM_DIRECTUI_NOTIFY).empty());
    EXPECT_EQ(GetFocusPlugin(window.hwnd()), nullptr);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(a->GetParent(), window[L"main"]);
    EXPECT_TRUE(a->IsVisible());
    EXPECT_FALSE(a->IsDisable());
    RECT after{};
    a->GetRect(&after);
    EXPECT_TRUE(EqualRect(&before, &after));
}

TEST(ExportsWindowTest, PluginsOfADestroyedWindowAreRefused) {
    skintest::MemorySkin skin(skintest::SkinConfig(kPlugins));
    wintest::TestHost host;
    ASSERT_TRUE(WindowManager_Attach(skin.style(), host.hwnd(), L"main"));
    duPlugin* a = GetPluginByName(host.hwnd(), L"a");
    const HWND gone = host.hwnd();
    host.Destroy();

    Window window(kPlugins);
    ASSERT_TRUE(window.attached);
    CallEverything(a, window[L"a"], window.hwnd());
    EXPECT_TRUE(Log().empty());

    // Window queries of a window that is not attached.
    EXPECT_EQ(GetPluginByName(gone, L"a"), nullptr);
    EXPECT_EQ(GetFocusPlugin(gone), nullptr);
    SetFocusPlugin(gone, window[L"a"]);
    EXPECT_EQ(SetMaxTipWidth(gone, 10), -1);
    wintest::TestHost plain;
    EXPECT_EQ(GetPluginByName(plain.hwnd(), L"a"), nullptr);  // never attached
    EXPECT_EQ(GetFocusPlugin(plain.hwnd()), nullptr);
}

TEST(ExportsWindowTest, StyleHandlesThatAreNoLiveSkinsAreRefused) {
    alignas(void*) unsigned char junk[512];
    std::memset(junk, 0xCC, sizeof junk);
    auto* bogus = reinterpret_cast<duWindowManager*>(junk);
    wintest::TestHost host;
    EXPECT_FALSE(WindowManager_Attach(bogus, host.hwnd(), L"main"));
    EXPECT_FALSE(ReleaseStyle(bogus));
    EXPECT_EQ(Plugin_TrackPopupMenu(host.hwnd(), bogus, L"w", L"m", 0, 0, 0), 0);
    EXPECT_EQ(Plugin_EndMenu(), 0);
}

}  // namespace
