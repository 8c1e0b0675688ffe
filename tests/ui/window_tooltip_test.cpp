// The window's tool tip: shown and hidden for a plugin, one tool at a time, and its width limit.
#include <gtest/gtest.h>

#include "window_fixture.h"

#include <commctrl.h>

namespace {

using wintest::Window;

const wchar_t kPlugins[] =
    L"<duwindow name=\"main\" width=\"200\" height=\"100\">"
    L" <probe name=\"a\" left=\"10\" top=\"10\" width=\"50\" height=\"30\"/>"
    L"</duwindow>";

int ToolCount(HWND tip) {
    return static_cast<int>(SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0));
}

// The text of the tool tip's only tool.
std::wstring ToolText(HWND tip) {
    wchar_t text[80] = {};
    TOOLINFOW tool{};
    // The V2 size leaves out the last field of the structure, which older versions of the common
    // controls do not accept.
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    if (!SendMessageW(tip, TTM_ENUMTOOLSW, 0, reinterpret_cast<LPARAM>(&tool))) return L"<none>";
    // The enumeration has filled in the window and id that TTM_GETTEXTW uses to find the tool;
    // only the buffer is still needed. Its 80 characters match the count passed below.
    tool.lpszText = text;
    SendMessageW(tip, TTM_GETTEXTW, 80, reinterpret_cast<LPARAM>(&tool));
    return text;
}

TEST(WindowToolTipTest, ShowAndHideOneTool) {
    Window window(kPlugins);
    ASSERT_TRUE(window.attached);
    duPlugin* a = window[L"a"];
    const HWND tip = window.context()->toolTip();
    ASSERT_NE(tip, nullptr);

    // Empty and null texts are refused, and neither leaves a tool behind.
    EXPECT_FALSE(controls::ShowToolTip(a, L""));
    EXPECT_FALSE(controls::ShowToolTip(a, nullptr));
    EXPECT_EQ(ToolCount(tip), 0);

    // The space after the second escape is needed: a hex escape runs on while hex digits follow,
    // and the f of "first" is one.
    ASSERT_TRUE(controls::ShowToolTip(a, L"\x4E0B\x8F7D first"));
    EXPECT_EQ(ToolCount(tip), 1);
    EXPECT_EQ(ToolText(tip), L"\x4E0B\x8F7D first");
    // Covering the client area, for the window itself.
    TOOLINFOW tool{};
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    ASSERT_TRUE(SendMessageW(tip, TTM_ENUMTOOLSW, 0, reinterpret_cast<LPARAM>(&tool)));
    EXPECT_EQ(tool.hwnd, window.hwnd());
    EXPECT_EQ(tool.uId, 1u);
    EXPECT_EQ(skintest::RectText(tool.rect), "(0,0)-(200,100)");

    // A second text replaces the first.
    ASSERT_TRUE(controls::ShowToolTip(a, L"second"));
    EXPECT_EQ(ToolCount(tip), 1);
    EXPECT_EQ(ToolText(tip), L"second");

    EXPECT_TRUE(controls::HideToolTip(a));
    EXPECT_EQ(ToolCount(tip), 0);
    // With the tool already gone, hiding again reports false.
    EXPECT_FALSE(controls::HideToolTip(a));
}

TEST(WindowToolTipTest, AChildOfTheDesktopGetsATrackingToolAtTheCursor) {
    skintest::MemorySkin skin(skintest::SkinConfig(kPlugins));
    // The host is built by hand because Window has no way to pass a parent.
    wintest::TestHost host(200, 100, WS_CHILD, 0, GetDesktopWindow());
    ASSERT_NE(host.hwnd(), nullptr);
    ASSERT_TRUE(WindowManager_Attach(skin.style(), host.hwnd(), L"main"));
    duPlugin* a = GetPluginByName(host.hwnd(), L"a");
    const HWND tip = duWindowContext::FromWindow(host.hwnd())->toolTip();
    // The cursor is placed before the tip is shown, since the expected position derives from it:
    // 40 + 15 = 55 across and 50 + 15 = 65 down.
    SetCursorPos(40, 50);
    ASSERT_TRUE(controls::ShowToolTip(a, L"tracked"));
    TOOLINFOW tool{};
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    ASSERT_TRUE(SendMessageW(tip, TTM_ENUMTOOLSW, 0, reinterpret_cast<LPARAM>(&tool)));
    // Only these three flags are compared; others may be set as well.
    EXPECT_EQ(tool.uFlags & (TTF_IDISHWND | TTF_TRACK | TTF_ABSOLUTE),
              static_cast<UINT>(TTF_IDISHWND | TTF_TRACK | TTF_ABSOLUTE));
    EXPECT_EQ(tool.uId, 0u);
    EXPECT_EQ(ToolText(tip), L"tracked");
    EXPECT_TRUE(IsWindowVisible(tip));  // activated at once
    RECT shown{};
    GetWindowRect(tip, &shown);
    // The cursor plus 15 (the tool tip's frame may sit a pixel off its tracking point).
    EXPECT_NEAR(shown.left, 55, 2);
    EXPECT_NEAR(shown.top, 65, 2);
    EXPECT_TRUE(controls::HideToolTip(a));
    EXPECT_EQ(ToolCount(tip), 0);
    EXPECT_FALSE(IsWindowVisible(tip));
}

TEST(WindowToolTipTest, MaxTipWidthReturnsThePreviousWidth) {
    Window window(kPlugins);
    ASSERT_TRUE(window.attached);
    // Each call returns the width set before it, so the order matters: -1, then 240, and the
    // control itself finally reports 120.
    EXPECT_EQ(SetMaxTipWidth(window.hwnd(), 240), -1);  // the tool tip's default: no limit
    EXPECT_EQ(SetMaxTipWidth(window.hwnd(), 120), 240);
    EXPECT_EQ(SendMessageW(window.context()->toolTip(), TTM_GETMAXTIPWIDTH, 0, 0), 120);

    // A window with no skin attached and a null handle both give -1, the same value as an attached
    // window without a limit.
    wintest::TestHost plain;
    EXPECT_EQ(SetMaxTipWidth(plain.hwnd(), 100), -1);
    EXPECT_EQ(SetMaxTipWidth(nullptr, 100), -1);
}

}  // namespace
