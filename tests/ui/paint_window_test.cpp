// Painting of attached windows, on pixels: the full paint in layer order with every plugin clipped
// to its visible part, hover and partial redraws that repaint only their rectangle, layered windows
// with per-pixel alpha, and the caret a layered window draws itself.
#include <gtest/gtest.h>

#include <functional>

#include "window_fixture.h"

namespace {

using wintest::Log;
using wintest::ScreenPixel;
using wintest::Surface;
using wintest::Window;

// Premultiplied BGRA as the window bitmap holds it, and 0xRRGGBB as the screen shows it.
constexpr DWORD kBlue = 0xFF0000FF, kGreen = 0xFF00FF00, kRed = 0xFFFF0000, kYellow = 0xFFFFFF00;
constexpr DWORD kScreenBlue = 0x0000FF, kScreenGreen = 0x00FF00, kScreenRed = 0xFF0000, kScreenYellow = 0xFFFF00;

const std::wstring kTheme =
    L"<theme><dsstyle>"
    L" <style name=\"bg\"><rect state=\"all\" bfill=\"true\" fillcolor=\"RGB(0,0,255)\"/></style>"
    L" <style name=\"box\"><rect state=\"normal\" bfill=\"true\" fillcolor=\"RGB(0,255,0)\"/>"
    L"                    <rect state=\"over\" bfill=\"true\" fillcolor=\"RGB(255,0,0)\"/></style>"
    L" <style name=\"lid\"><rect state=\"all\" bfill=\"true\" fillcolor=\"RGB(255,255,0)\"/></style>"
    L"</dsstyle></theme>";

// a and b side by side; lid over the right end of a (a later sibling in the same layer); hidden is
// not shown; parent holds a child that sticks out of it; top (zorder -1, written first) covers the
// left end of a.
const wchar_t kPlugins[] =
    L"<duwindow name=\"main\" style=\"bg\" width=\"300\" height=\"200\">"
    L" <probe name=\"top\" style=\"lid\" zorder=\"-1\" left=\"5\" top=\"15\" width=\"10\" height=\"10\"/>"
    L" <probe name=\"a\" style=\"box\" left=\"10\" top=\"10\" width=\"50\" height=\"30\"/>"
    L" <probe name=\"b\" style=\"box\" left=\"70\" top=\"10\" width=\"50\" height=\"30\"/>"
    L" <probe name=\"lid\" style=\"lid\" left=\"50\" top=\"20\" width=\"5\" height=\"5\"/>"
    L" <probe name=\"hidden\" style=\"lid\" visible=\"false\" left=\"150\" top=\"10\" width=\"20\" height=\"20\"/>"
    L" <probe name=\"parent\" style=\"box\" left=\"200\" top=\"100\" width=\"50\" height=\"50\">"
    L"  <probe name=\"child\" style=\"lid\" left=\"40\" top=\"0\" width=\"40\" height=\"20\"/>"
    L" </probe>"
    L"</duwindow>";

TEST(PaintWindowTest, FullPaintDrawsEveryVisiblePluginInLayerOrderClippedToItsVisiblePart) {
    Window window(kPlugins, kTheme);
    ASSERT_TRUE(window.attached);
    Surface surface(300, 200);
    EXPECT_EQ(window.Send(WM_PAINT, reinterpret_cast<WPARAM>(surface.dc())), 0);
    struct Case {
        int x, y;
        DWORD pixel;
    };
    const Case cases[] = {
        {2, 2, kBlue},        // the root
        {30, 30, kGreen},     // a
        {52, 22, kYellow},    // lid over a
        {8, 18, kYellow},     // top over a, although written before it
        {12, 18, kYellow},    //
        {100, 30, kGreen},    // b
        {160, 20, kBlue},     // hidden: not painted
        {245, 105, kYellow},  // the child inside its parent
        {255, 105, kBlue},    // the part of the child outside its parent is clipped away
        {299, 199, kBlue},    //
    };
    for (const Case& c : cases)
        EXPECT_EQ(surface.At(c.x, c.y), c.pixel) << c.x << "," << c.y;
    // Each plugin painted once, with its origin at its corner and its visible part as clip.
    wintest::ProbePlugin* child = window.probe(L"child");
    EXPECT_EQ(child->paints, 1);
    EXPECT_EQ(skintest::RectText(child->lastClip), "(0,0)-(10,20)");
    EXPECT_EQ(window.probe(L"hidden")->paints, 0);
    // The window bitmap keeps the frame.
    ASSERT_NE(window.context()->windowBits(), nullptr);
    EXPECT_EQ(window.context()->windowBits()[30 * 300 + 30], kGreen);
}

TEST(PaintWindowTest, HoverRepaintsTheHotPluginOnScreen) {
    Window window(kPlugins, kTheme);
    ASSERT_TRUE(window.attached);
    window.host.Show();
    UpdateWindow(window.hwnd());
    EXPECT_EQ(ScreenPixel(window.hwnd(), 30, 30), kScreenGreen);
    EXPECT_EQ(ScreenPixel(window.hwnd(), 100, 30), kScreenGreen);

    window.Mouse(WM_MOUSEMOVE, 30, 30);  // the probe turns "over" and redraws itself
    EXPECT_EQ(ScreenPixel(window.hwnd(), 30, 30), kScreenRed);
    EXPECT_EQ(ScreenPixel(window.hwnd(), 52, 22), kScreenYellow);  // the lid stays on top
    EXPECT_EQ(ScreenPixel(window.hwnd(), 100, 30), kScreenGreen);

    window.Mouse(WM_MOUSEMOVE, 100, 30);
    EXPECT_EQ(ScreenPixel(window.hwnd(), 30, 30), kScreenGreen);
    EXPECT_EQ(ScreenPixel(window.hwnd(), 100, 30), kScreenRed);
}

TEST(PaintWindowTest, ARedrawRepaintsOnlyThePluginsRectangle) {
    Window window(kPlugins, kTheme);
    ASSERT_TRUE(window.attached);
    window.host.Show();
    UpdateWindow(window.hwnd());
    for (const wchar_t* name : {L"a", L"b", L"lid", L"top", L"parent"})
        window.probe(name)->paints = 0;

    // Both change state, only a is redrawn.
    window[L"a"]->SetState(DU_STATE_OVER);
    window[L"b"]->SetState(DU_STATE_OVER);
    EXPECT_TRUE(Plugin_Redraw(window[L"a"], FALSE));
    EXPECT_EQ(ScreenPixel(window.hwnd(), 30, 30), kScreenRed);
    EXPECT_EQ(ScreenPixel(window.hwnd(), 100, 30), kScreenGreen);
    EXPECT_EQ(ScreenPixel(window.hwnd(), 52, 22), kScreenYellow);  // what lies over a is painted again
    EXPECT_EQ(ScreenPixel(window.hwnd(), 8, 18), kScreenYellow);
    EXPECT_EQ(window.probe(L"a")->paints, 1);
    EXPECT_EQ(window.probe(L"lid")->paints, 1);
    EXPECT_EQ(window.probe(L"top")->paints, 1);
    EXPECT_EQ(window.probe(L"b")->paints, 0);
    EXPECT_EQ(window.probe(L"parent")->paints, 0);

    // With the reset flag the plugin hears of it first.
    Log().clear();
    EXPECT_TRUE(Plugin_Redraw(window[L"b"], TRUE));
    EXPECT_EQ(Log(), (std::vector<std::string>{"redraw b"}));
    EXPECT_EQ(ScreenPixel(window.hwnd(), 100, 30), kScreenRed);

    // Hiding a plugin and redrawing it shows what lies below.
    window[L"b"]->SetVisible(FALSE);
    EXPECT_TRUE(Plugin_Redraw(window[L"b"], FALSE));
    EXPECT_EQ(ScreenPixel(window.hwnd(), 100, 30), kScreenBlue);
    EXPECT_FALSE(Plugin_Redraw(nullptr, FALSE));
}

TEST(PaintWindowTest, ARedrawOfAPartRepaintsOnlyThatPartAndWhatLiesOverIt) {
    Window window(kPlugins, kTheme);
    ASSERT_TRUE(window.attached);
    window.host.Show();
    UpdateWindow(window.hwnd());
    duWindowContext* context = duWindowContext::FromWindow(window.hwnd());
    ASSERT_NE(context, nullptr);
    for (const wchar_t* name : {L"a", L"b", L"lid", L"top"})
        window.probe(name)->paints = 0;

    // a spans x 10..60: only its right half (a's x 25..50) is repainted in its new state; the lid over
    // it is painted again, the top plugin over a's left end and b are not touched.
    window[L"a"]->SetState(DU_STATE_OVER);
    EXPECT_TRUE(context->RedrawPart(window[L"a"], RECT{25, 0, 50, 30}));
    EXPECT_EQ(ScreenPixel(window.hwnd(), 45, 30), kScreenRed);
    EXPECT_EQ(ScreenPixel(window.hwnd(), 30, 30), kScreenGreen);
    EXPECT_EQ(ScreenPixel(window.hwnd(), 52, 22), kScreenYellow);
    EXPECT_EQ(window.probe(L"a")->paints, 1);
    EXPECT_EQ(window.probe(L"lid")->paints, 1);
    EXPECT_EQ(window.probe(L"top")->paints, 0);
    EXPECT_EQ(window.probe(L"b")->paints, 0);

    // A part outside the plugin, or of a plugin that is gone, paints nothing.
    EXPECT_TRUE(context->RedrawPart(window[L"a"], RECT{100, 100, 120, 120}));
    EXPECT_EQ(window.probe(L"a")->paints, 1);
    EXPECT_FALSE(context->RedrawPart(nullptr, RECT{0, 0, 10, 10}));
}

// A partial redraw finds the plugins over its rectangle from a table of their places, which must
// follow every way a plugin can come into the rectangle after the table was made.
TEST(PaintWindowTest, ARedrawPaintsWhatHasComeIntoItsRectangleSinceTheLastOne) {
    struct Case {
        const char* what;
        std::function<void(Window&)> change;
        DWORD screen;  // at (30, 25), inside a
    };
    const RECT overA = {20, 15, 40, 35};
    const Case cases[] = {
        {"moved there", [&](Window& w) { w[L"b"]->SetRect(&overA); }, kScreenGreen},
        {"shown there",
         [&](Window& w) {
             w[L"hidden"]->SetRect(&overA);
             w[L"hidden"]->SetVisible(TRUE);
         },
         kScreenYellow},
        {"hidden there", [&](Window& w) { w[L"a"]->SetVisible(FALSE); }, kScreenBlue},
    };
    for (const Case& c : cases) {
        Window window(kPlugins, kTheme);
        ASSERT_TRUE(window.attached);
        window.host.Show();
        UpdateWindow(window.hwnd());
        window[L"a"]->SetState(DU_STATE_OVER);
        EXPECT_TRUE(Plugin_Redraw(window[L"a"], FALSE));  // the table is made here
        EXPECT_EQ(ScreenPixel(window.hwnd(), 30, 25), kScreenRed) << c.what;
        c.change(window);
        EXPECT_TRUE(Plugin_Redraw(window[L"a"], FALSE));
        EXPECT_EQ(ScreenPixel(window.hwnd(), 30, 25), c.screen) << c.what;
    }
}

// A plugin may leave the device context clipped more narrowly than the painter set it; the next
// plugin, although it shows the very same part, must not inherit that clip.
TEST(PaintWindowTest, APluginsPaintingCannotNarrowTheClipOfTheNextPlugin) {
    const wchar_t plugins[] =
        L"<duwindow name=\"main\" style=\"bg\" width=\"300\" height=\"200\">"
        L" <probe name=\"under\" style=\"box\" left=\"10\" top=\"10\" width=\"50\" height=\"30\"/>"
        L" <probe name=\"cover\" style=\"lid\" left=\"10\" top=\"10\" width=\"50\" height=\"30\"/>"
        L"</duwindow>";
    Window window(plugins, kTheme);
    ASSERT_TRUE(window.attached);
    window.probe(L"under")->onDraw = [](wintest::ProbePlugin*, HDC dc) { IntersectClipRect(dc, 0, 0, 5, 5); };
    window.host.Show();
    UpdateWindow(window.hwnd());
    EXPECT_EQ(skintest::RectText(window.probe(L"cover")->lastClip), "(0,0)-(50,30)");
    EXPECT_EQ(ScreenPixel(window.hwnd(), 40, 30), kScreenYellow);

    window[L"under"]->SetState(DU_STATE_OVER);
    EXPECT_TRUE(Plugin_Redraw(window[L"under"], FALSE));
    EXPECT_EQ(skintest::RectText(window.probe(L"cover")->lastClip), "(0,0)-(50,30)");
    EXPECT_EQ(ScreenPixel(window.hwnd(), 40, 30), kScreenYellow);
    EXPECT_EQ(ScreenPixel(window.hwnd(), 12, 12), kScreenYellow);
}

// Between a resize and the full paint that follows it, the window bitmap still has the old size: a
// redraw inside it paints there, one outside it paints a surface of its own, and both reach the
// screen.
TEST(PaintWindowTest, ARedrawBeforeTheFullPaintOfAResizedWindowReachesTheScreen) {
    const wchar_t plugins[] =
        L"<duwindow name=\"main\" style=\"bg\" width=\"300\" height=\"200\">"
        L" <probe name=\"a\" style=\"box\" left=\"10\" top=\"10\" width=\"50\" height=\"30\"/>"
        L" <probe name=\"far\" style=\"box\" left=\"320\" top=\"150\" width=\"50\" height=\"30\"/>"
        L" <probe name=\"edge\" style=\"box\" left=\"280\" top=\"10\" width=\"40\" height=\"30\"/>"
        L"</duwindow>";
    Window window(plugins, kTheme);
    ASSERT_TRUE(window.attached);
    window.host.Show();
    UpdateWindow(window.hwnd());
    ASSERT_TRUE(SetWindowPos(window.hwnd(), nullptr, 0, 0, 400, 200, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE));
    for (const wchar_t* name : {L"a", L"far", L"edge"}) {
        window[name]->SetState(DU_STATE_OVER);
        EXPECT_TRUE(Plugin_Redraw(window[name], FALSE));
    }
    EXPECT_EQ(ScreenPixel(window.hwnd(), 30, 25), kScreenRed);    // inside the old bitmap
    EXPECT_EQ(ScreenPixel(window.hwnd(), 340, 160), kScreenRed);  // beyond it
    EXPECT_EQ(ScreenPixel(window.hwnd(), 290, 20), kScreenRed);   // across its edge
    EXPECT_EQ(ScreenPixel(window.hwnd(), 310, 20), kScreenRed);
    // The full paint makes the bitmap anew at the new size.
    UpdateWindow(window.hwnd());
    EXPECT_EQ(ScreenPixel(window.hwnd(), 340, 160), kScreenRed);
    EXPECT_EQ(ScreenPixel(window.hwnd(), 390, 100), kScreenBlue);
}

TEST(PaintWindowTest, PrintClientPaintsIntoAnyDeviceContext) {
    Window window(kPlugins, kTheme);
    ASSERT_TRUE(window.attached);
    Surface surface(300, 200);
    window.Send(WM_PRINTCLIENT, reinterpret_cast<WPARAM>(surface.dc()), PRF_CLIENT);
    EXPECT_EQ(surface.At(30, 30), kGreen);
    EXPECT_EQ(surface.At(2, 2), kBlue);
    EXPECT_EQ(window.context()->windowBits(), nullptr);  // the window bitmap is not involved
}

const std::wstring kLayeredTheme =
    L"<theme><dsstyle>"
    L" <style name=\"glass\"><rect state=\"all\" bfill=\"true\" fillcolor=\"RGB(0,0,255)\"/></style>"
    L" <style name=\"box\"><rect state=\"normal\" bfill=\"true\" fillcolor=\"RGB(0,255,0)\"/>"
    L"                    <rect state=\"over\" bfill=\"true\" fillcolor=\"RGB(255,0,0)\"/></style>"
    L"</dsstyle></theme>";

const wchar_t kLayered[] =
    L"<duwindow name=\"main\" style=\"glass\" alpha=\"128\" layered=\"true\" width=\"200\" height=\"100\">"
    L" <probe name=\"a\" style=\"box\" left=\"10\" top=\"10\" width=\"50\" height=\"30\"/>"
    L" <probe name=\"b\" style=\"box\" left=\"100\" top=\"10\" width=\"50\" height=\"30\"/>"
    L"</duwindow>";

// A premultiplied pixel's alpha and blue within rounding.
void ExpectTranslucentBlue(DWORD pixel) {
    EXPECT_NEAR(static_cast<int>(pixel >> 24), 128, 1) << std::hex << pixel;
    EXPECT_NEAR(static_cast<int>(pixel & 0xFF), 128, 1) << std::hex << pixel;
    EXPECT_EQ(pixel & 0x00FFFF00, 0u) << std::hex << pixel;
}

TEST(PaintWindowTest, ALayeredWindowKeepsPerPixelAlpha) {
    Window window(kLayered, kLayeredTheme);
    ASSERT_TRUE(window.attached);
    window.host.Show();
    EXPECT_NE(GetWindowLongPtrW(window.hwnd(), GWL_EXSTYLE) & WS_EX_LAYERED, 0);
    // Painted at attach: the translucent root and opaque plugins.
    const DWORD* bits = window.context()->windowBits();
    ASSERT_NE(bits, nullptr);
    ExpectTranslucentBlue(bits[5 * 200 + 5]);
    EXPECT_EQ(bits[20 * 200 + 20], kGreen);

    // A partial redraw changes the window bitmap inside the plugin's rectangle only.
    window[L"a"]->SetState(DU_STATE_OVER);
    window[L"b"]->SetState(DU_STATE_OVER);
    EXPECT_TRUE(Plugin_Redraw(window[L"a"], FALSE));
    EXPECT_EQ(bits[20 * 200 + 20], kRed);
    EXPECT_EQ(bits[20 * 200 + 120], kGreen);
    ExpectTranslucentBlue(bits[5 * 200 + 5]);

    // A resize paints the whole window again at its new size.
    SetWindowPos(window.hwnd(), nullptr, 0, 0, 240, 120, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_EQ(window.context()->windowBitmapSize().cx, 240);
    bits = window.context()->windowBits();
    EXPECT_EQ(bits[20 * 240 + 120], kRed);
    ExpectTranslucentBlue(bits[110 * 240 + 230]);
}

// The layered style can come and go after the window was attached; a redraw follows it at once.
TEST(PaintWindowTest, ARedrawFollowsTheLayeredStyleComingAndGoing) {
    Window window(kLayered, kLayeredTheme);
    ASSERT_TRUE(window.attached);
    window.host.Show();
    window[L"a"]->SetState(DU_STATE_OVER);
    EXPECT_TRUE(Plugin_Redraw(window[L"a"], FALSE));  // through UpdateLayeredWindow

    SetWindowLongPtrW(window.hwnd(), GWL_EXSTYLE, GetWindowLongPtrW(window.hwnd(), GWL_EXSTYLE) & ~WS_EX_LAYERED);
    window[L"a"]->SetState(DU_STATE_NORMAL);
    EXPECT_TRUE(Plugin_Redraw(window[L"a"], FALSE));  // copied to the window's device context
    EXPECT_EQ(ScreenPixel(window.hwnd(), 20, 20), kScreenGreen);

    SetWindowLongPtrW(window.hwnd(), GWL_EXSTYLE, GetWindowLongPtrW(window.hwnd(), GWL_EXSTYLE) | WS_EX_LAYERED);
    window[L"a"]->SetState(DU_STATE_OVER);
    EXPECT_TRUE(Plugin_Redraw(window[L"a"], FALSE));
    EXPECT_EQ(window.context()->windowBits()[20 * 200 + 20], kRed);
}

// A procedure subclassed over the library's that keeps WM_STYLECHANGED to itself.
LRESULT CALLBACK SwallowStyleChanges(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    const auto next = reinterpret_cast<WNDPROC>(GetPropW(hwnd, L"test.next"));
    if (message == WM_STYLECHANGED) return 0;
    return CallWindowProcW(next, hwnd, message, wParam, lParam);
}

// Even when the style change never reaches the library, a redraw finds out: the window refuses the
// layered update once the style has gone (and a move, a resize or a frame change asks again).
TEST(PaintWindowTest, ARedrawFollowsTheLayeredStyleWhoseMessageWasSwallowed) {
    Window window(kLayered, kLayeredTheme);
    ASSERT_TRUE(window.attached);
    window.host.Show();
    const HWND hwnd = window.hwnd();
    SetPropW(hwnd, L"test.next",
             reinterpret_cast<HANDLE>(
                 SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SwallowStyleChanges))));
    SetWindowLongPtrW(hwnd, GWL_EXSTYLE, GetWindowLongPtrW(hwnd, GWL_EXSTYLE) & ~WS_EX_LAYERED);
    window[L"a"]->SetState(DU_STATE_OVER);
    EXPECT_TRUE(Plugin_Redraw(window[L"a"], FALSE));
    EXPECT_EQ(ScreenPixel(hwnd, 20, 20), kScreenRed);
    SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(RemovePropW(hwnd, L"test.next")));
}

// The root window turns layered while the skin loads, after its plugins; a plugin that redraws
// itself before that must not leave the window taken for an ordinary one (it would never show).
TEST(PaintWindowTest, ARedrawWhileTheSkinLoadsLeavesALayeredWindowLayered) {
    wintest::ProbeInitHook() = [](wintest::ProbePlugin* probe) { Plugin_Redraw(probe, FALSE); };
    Window window(kLayered, kLayeredTheme);
    wintest::ProbeInitHook() = nullptr;
    ASSERT_TRUE(window.attached);
    const DWORD* bits = window.context()->windowBits();
    ASSERT_NE(bits, nullptr);  // painted at attach, as a layered window
    EXPECT_EQ(bits[20 * 200 + 20], kGreen);
    window[L"a"]->SetState(DU_STATE_OVER);
    EXPECT_TRUE(Plugin_Redraw(window[L"a"], FALSE));
    EXPECT_EQ(window.context()->windowBits()[20 * 200 + 20], kRed);
}

TEST(PaintWindowTest, ALayeredWindowDrawsAndBlinksItsOwnCaret) {
    Window window(kLayered, kLayeredTheme);
    ASSERT_TRUE(window.attached);
    duWindowContext* context = window.context();
    duPlugin* a = window[L"a"];
    ASSERT_TRUE(controls::CreateCaret(a, 12));
    EXPECT_TRUE(context->hasCaretBitmap());
    ASSERT_TRUE(controls::SetCaretPosition(a, 30, 15));
    EXPECT_TRUE(context->caretShown());
    const DWORD* frame = context->caretFrameBits();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame[15 * 200 + 30], 0xFF000000u);  // opaque black, one pixel wide, 12 tall
    EXPECT_EQ(frame[26 * 200 + 30], 0xFF000000u);
    EXPECT_EQ(frame[27 * 200 + 30], kGreen);
    EXPECT_EQ(frame[15 * 200 + 31], kGreen);
    EXPECT_EQ(context->windowBits()[15 * 200 + 30], kGreen);  // the window bitmap stays clean

    // Each tick of the caret timer toggles it.
    ASSERT_TRUE(controls::ShowCaret(a));
    window.Send(WM_TIMER, context->caretTimerId());
    EXPECT_FALSE(context->caretShown());
    window.Send(WM_TIMER, context->caretTimerId());
    EXPECT_TRUE(context->caretShown());
    EXPECT_TRUE(window.host.Received(WM_TIMER).empty());

    // No blinking while the window is being moved or sized.
    window.Send(WM_ENTERSIZEMOVE);
    window.Send(WM_TIMER, context->caretTimerId());
    EXPECT_TRUE(context->caretShown());
    window.Send(WM_EXITSIZEMOVE);

    // Hiding takes the drawn caret off the screen; destroying frees it.
    ASSERT_TRUE(controls::HideCaret(a));
    EXPECT_FALSE(context->caretShown());
    ASSERT_TRUE(controls::DestroyCaret(a));
    EXPECT_FALSE(context->hasCaretBitmap());
    window.Send(WM_TIMER, context->caretTimerId());
    EXPECT_FALSE(context->caretShown());
}

TEST(PaintWindowTest, AnOrdinaryWindowUsesTheSystemCaret) {
    Window window(kPlugins, kTheme);
    ASSERT_TRUE(window.attached);
    duPlugin* a = window[L"a"];
    ASSERT_TRUE(controls::CreateCaret(a, 14));
    ASSERT_TRUE(controls::SetCaretPosition(a, 7, 9));
    POINT at{};
    GetCaretPos(&at);
    EXPECT_EQ(at.x, 7);
    EXPECT_EQ(at.y, 9);
    GUITHREADINFO thread{sizeof thread};
    GetGUIThreadInfo(GetCurrentThreadId(), &thread);
    EXPECT_EQ(thread.hwndCaret, window.hwnd());
    EXPECT_FALSE(window.context()->hasCaretBitmap());
    EXPECT_TRUE(controls::DestroyCaret(a));
    GetGUIThreadInfo(GetCurrentThreadId(), &thread);
    EXPECT_EQ(thread.hwndCaret, nullptr);
}

}  // namespace
