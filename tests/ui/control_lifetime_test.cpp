// Every control of a window at once: driven, painted, then the window destroyed. Nothing may stay
// behind: no GDI object, no frame thread, no message or timer tick for the dead window.
#include <gtest/gtest.h>

#include <string>

#include "control_fixture.h"
#include "controls/duAnimation.h"
#include "controls/duButton.h"

namespace {

using controltest::Canvas;
using controltest::ControlTheme;

const wchar_t kEverything[] =
    L"<duwindow name=\"main\" width=\"400\" height=\"300\">"
    L" <button name=\"button\" style=\"states\" fade=\"true\" tooltip=\"tip\" icon=\"pic\" iconwidth=\"8\""
    L"  iconheight=\"8\" status_icon=\"pic\" status_iconwidth=\"4\" status_iconheight=\"4\" graydisable=\"true\""
    L"  text=\"Button\" left=\"0\" top=\"0\" width=\"60\" height=\"20\"/>"
    L" <checkbox name=\"check\" style=\"states\" fade=\"true\" text=\"Check\" left=\"70\" top=\"0\" width=\"60\""
    L"  height=\"20\"/>"
    L" <radio name=\"radio1\" style=\"states\" groupid=\"1\" checked=\"true\" left=\"140\" top=\"0\" width=\"20\""
    L"  height=\"20\"/>"
    L" <radio name=\"radio2\" style=\"states\" groupid=\"1\" left=\"170\" top=\"0\" width=\"20\" height=\"20\"/>"
    L" <link name=\"link\" style=\"states\" text=\"link\" left=\"200\" top=\"0\" width=\"40\" height=\"20\"/>"
    L" <static name=\"static\" style=\"states\" showtooltip=\"true\" text=\"Static\" left=\"250\" top=\"0\""
    L"  width=\"60\" height=\"20\"/>"
    L" <staticex name=\"staticex\" font=\"f\" text=\"Two&#10;lines\" left=\"320\" top=\"0\" width=\"60\" "
    L"height=\"40\"/>"
    L" <layout name=\"layout\" style=\"states\" type=\"1\" alwayshot=\"true\" left=\"0\" top=\"50\" width=\"200\""
    L"  height=\"40\"><button name=\"inner\" style=\"states\" autosize=\"true\" text=\"Inner\" height=\"20\"/></layout>"
    L" <gridlayout name=\"grid\" grid=\"true\" maxcount=\"2\" itemwidth=\"20\" itemheight=\"20\" left=\"210\""
    L"  top=\"50\" width=\"100\" height=\"40\"><duwindow/><duwindow/></gridlayout>"
    L" <animation name=\"anim\" animation=\"pic\" frame=\"2\" time=\"40\" left=\"0\" top=\"100\" width=\"20\""
    L"  height=\"20\"/>"
    L" <gifctrl name=\"gif\" gif=\"pic\" left=\"30\" top=\"100\" width=\"20\" height=\"20\"/>"
    L" <ledtimer name=\"clock\" imagefont=\"pic\" text=\"12:34\" left=\"60\" top=\"100\" width=\"60\" height=\"20\"/>"
    L" <pie name=\"pie\" percent=\"40\" left=\"130\" top=\"100\" width=\"40\" height=\"40\"/>"
    L"</duwindow>";

// Creates the window, drives every control, paints, and destroys the window again. Returns the id
// of the animation's frame thread as it ran.
DWORD ExerciseWindow(duWindowManager* style) {
    skintest::HostWindow host(400, 300);
    if (!WindowManager_Attach(style, host.hwnd(), L"main")) return 0;
    const HWND hwnd = host.hwnd();
    auto move = [hwnd](int x, int y) { SendMessageW(hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(x, y)); };
    auto click = [hwnd, move](int x, int y) {
        move(x, y);
        SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        SendMessageW(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    };
    // Hover and click everything along the top row and the layouts.
    for (int x = 5; x < 400; x += 10) {
        move(x, 10);
        move(x, 60);
    }
    for (int x : {10, 80, 175, 150, 210, 260})
        click(x, 10);
    // Leave the button in the middle of a fade and the animation running.
    move(10, 10);
    auto* button = static_cast<duButton*>(GetPluginByName(hwnd, L"button"));
    SendMessageW(hwnd, WM_TIMER, button->TimerId(), 0);
    auto* anim = static_cast<duAnimation*>(GetPluginByName(hwnd, L"anim"));
    anim->Start();
    Sleep(100);
    MSG msg;
    while (PeekMessageW(&msg, hwnd, 0, 0, PM_REMOVE))
        DispatchMessageW(&msg);
    Canvas canvas(400, 300);
    SendMessageW(hwnd, WM_PAINT, reinterpret_cast<WPARAM>(canvas.dc()), 0);
    Plugin_SetDisable(button, TRUE);
    Plugin_Redraw(button, TRUE);
    const DWORD thread = anim->WorkerThreadId();
    host.Destroy();
    // Nothing of the window may still be queued or arrive later.
    Sleep(100);
    EXPECT_FALSE(PeekMessageW(&msg, hwnd, 0, 0, PM_REMOVE)) << "message " << msg.message << " for the dead window";
    return thread;
}

TEST(ControlLifetimeTest, DestroyedWindowLeavesNothingBehind) {
    const std::string picture = controltest::SolidPng(24, 8, 0xFF336699);
    skintest::MemorySkin skin(
        skintest::SkinConfig(kEverything, ControlTheme(L"", L"<image name=\"pic\" value=\"p.png\"/>")),
        {{"p.png", picture}});
    ASSERT_TRUE(skin.style());
    // A first round lets the system set up what it keeps for the process (fonts, caches).
    ASSERT_NE(ExerciseWindow(skin.style()), 0u);
    const DWORD gdiBefore = controltest::CountGdiObjects();
    ASSERT_NE(gdiBefore, 0u) << "the process's GDI objects cannot be counted here";
    {
        // The counter must see objects come and go, or the comparison below proves nothing.
        HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
        ASSERT_EQ(controltest::CountGdiObjects(), gdiBefore + 1);
        DeleteObject(brush);
        ASSERT_EQ(controltest::CountGdiObjects(), gdiBefore);
    }
    const DWORD thread = ExerciseWindow(skin.style());
    ASSERT_NE(thread, 0u);
    EXPECT_EQ(controltest::CountGdiObjects(), gdiBefore);
    HANDLE handle = OpenThread(SYNCHRONIZE, FALSE, thread);
    if (handle) {
        EXPECT_EQ(WaitForSingleObject(handle, 0), WAIT_OBJECT_0);
        CloseHandle(handle);
    }
}

}  // namespace
