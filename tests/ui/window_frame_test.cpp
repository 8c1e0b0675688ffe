// The root duWindow as the window's frame: hit codes of the resize margin, moving by the caption,
// sizing from the margin, cursors, size limits, layout and shape on resize, activation.
#include <gtest/gtest.h>

#include "core/duWindow.h"
#include "window_fixture.h"

namespace {

using wintest::Window;

// The window lies at the screen origin, so client and screen coordinates agree.
LPARAM ScreenPoint(int x, int y) {
    return MAKELPARAM(x, y);
}

// Each point is checked twice: as the answer to WM_NCHITTEST and as the code the root keeps in
// HitCode afterwards.
TEST(WindowFrameTest, ResizeMarginHitCodes) {
    Window window(L"<duwindow name=\"main\" width=\"200\" height=\"100\" bordersize=\"5\"/>");
    ASSERT_TRUE(window.attached);
    struct Case {
        int x, y;
        LRESULT code;
    };
    // With a width of 200 and a border of 5 the right margin starts at x = 195, so (194,94) is
    // still client and (195,94) is HTRIGHT. At the other corner (5,5) is the first client point.
    const Case cases[] = {
        {2, 2, HTTOPLEFT},   {100, 2, HTTOP},       {197, 2, HTTOPRIGHT}, {2, 50, HTLEFT},
        {197, 50, HTRIGHT},  {2, 97, HTBOTTOMLEFT}, {100, 97, HTBOTTOM},  {197, 97, HTBOTTOMRIGHT},
        {100, 50, HTCLIENT}, {5, 5, HTCLIENT},      {194, 94, HTCLIENT},  {195, 94, HTRIGHT},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(window.Send(WM_NCHITTEST, 0, ScreenPoint(c.x, c.y)), c.code) << c.x << "," << c.y;
        // The lookup returns a plain duPlugin, and these static casts are unchecked, so the name
        // must be that of the root duWindow.
        EXPECT_EQ(static_cast<duWindow*>(static_cast<duPluginBase*>(window[L"main"]))->HitCode(),
                  static_cast<UINT>(c.code));
    }

    // Without a bordersize there is no margin: the points near the first corner and on the last
    // pixel, (199,99), both count as client.
    Window fixed(L"<duwindow name=\"main\" width=\"200\" height=\"100\"/>");
    ASSERT_TRUE(fixed.attached);
    EXPECT_EQ(fixed.Send(WM_NCHITTEST, 0, ScreenPoint(2, 2)), HTCLIENT);
    EXPECT_EQ(fixed.Send(WM_NCHITTEST, 0, ScreenPoint(199, 99)), HTCLIENT);
}

TEST(WindowFrameTest, PressingTheCaptionMovesTheWindowUnlessMaximised) {
    Window window(
        L"<duwindow name=\"main\" width=\"200\" height=\"100\" captionheight=\"30\" bordersize=\"4\">"
        L" <probe name=\"close\" left=\"170\" top=\"0\" width=\"30\" height=\"20\"/>"
        L"</duwindow>");
    ASSERT_TRUE(window.attached);
    // Mouse sends the message and nothing is pumped before the log is read, so the move command
    // has to reach the host within this call. The host swallows it, which keeps the system's modal
    // move loop from blocking the test.
    window.Mouse(WM_LBUTTONDOWN, 50, 10, MK_LBUTTON);
    auto moves = window.host.Received(WM_SYSCOMMAND);
    ASSERT_EQ(moves.size(), 1u);
    // This is SC_MOVE (0xF010) with 9 in the low four bits, so a comparison with plain SC_MOVE
    // would fail.
    EXPECT_EQ(moves[0].wParam, 0xF019u);
    EXPECT_EQ(moves[0].lParam, ScreenPoint(50, 10));

    // Received searches everything kept so far, so without this the command of the first press
    // would be found again.
    window.host.messages.clear();
    window.Mouse(WM_LBUTTONDOWN, 50, 40, MK_LBUTTON);   // below the caption
    window.Mouse(WM_LBUTTONDOWN, 180, 10, MK_LBUTTON);  // a plugin in the caption takes the press
    EXPECT_TRUE(window.host.Received(WM_SYSCOMMAND).empty());

    // ShowWindow maximises directly, without a WM_SYSCOMMAND that the host would swallow. The
    // press below repeats the point of the first one, so the maximised state is what stops the
    // move.
    ShowWindow(window.hwnd(), SW_SHOWMAXIMIZED);
    ASSERT_TRUE(IsZoomed(window.hwnd()));
    window.host.messages.clear();
    window.Mouse(WM_LBUTTONDOWN, 50, 10, MK_LBUTTON);
    EXPECT_TRUE(window.host.Received(WM_SYSCOMMAND).empty());
}

TEST(WindowFrameTest, PressingTheMarginSizesTheWindow) {
    Window window(L"<duwindow name=\"main\" width=\"200\" height=\"100\" bordersize=\"5\"/>");
    ASSERT_TRUE(window.attached);
    struct Case {
        WPARAM hit;
        WPARAM command;  // 0: the library starts nothing
    };
    // The command is 0xF000 plus the hit code less 9: HTLEFT is 10 and gives 0xF001, HTBOTTOMRIGHT
    // is 17 and gives 0xF008. HTCLIENT is 1, outside the range 10 to 17, and gives no command.
    const Case cases[] = {
        {HTLEFT, 0xF001},   {HTRIGHT, 0xF002},      {HTTOP, 0xF003},         {HTTOPLEFT, 0xF004}, {HTTOPRIGHT, 0xF005},
        {HTBOTTOM, 0xF006}, {HTBOTTOMLEFT, 0xF007}, {HTBOTTOMRIGHT, 0xF008}, {HTCLIENT, 0},
    };
    for (const Case& c : cases) {
        window.host.messages.clear();
        // The hit code in wParam chooses the direction, not the point: (3,4) stays the same for
        // all cases and only has to come back in the command's lParam.
        window.Send(WM_NCLBUTTONDOWN, c.hit, ScreenPoint(3, 4));
        const auto commands = window.host.Received(WM_SYSCOMMAND);
        if (!c.command) {
            EXPECT_TRUE(commands.empty()) << c.hit;
            continue;
        }
        // An assertion rather than an expectation, because the next lines index the first element.
        ASSERT_EQ(commands.size(), 1u) << c.hit;
        EXPECT_EQ(commands[0].wParam, c.command);
        EXPECT_EQ(commands[0].lParam, ScreenPoint(3, 4));
        // The library started the sizing: the press itself goes no further.
        EXPECT_TRUE(window.host.Received(WM_NCLBUTTONDOWN).empty());
    }
}

TEST(WindowFrameTest, MarginCursors) {
    Window window(L"<duwindow name=\"main\" width=\"200\" height=\"100\" bordersize=\"5\"/>");
    ASSERT_TRUE(window.attached);
    struct Case {
        WORD hit;
        LPCWSTR cursor;
    };
    const Case cases[] = {
        {HTTOP, IDC_SIZENS},          {HTBOTTOM, IDC_SIZENS},    {HTTOPRIGHT, IDC_SIZENESW},
        {HTBOTTOMLEFT, IDC_SIZENESW}, {HTTOPLEFT, IDC_SIZENWSE}, {HTBOTTOMRIGHT, IDC_SIZENWSE},
        {HTLEFT, IDC_SIZEWE},         {HTRIGHT, IDC_SIZEWE},
    };
    for (const Case& c : cases) {
        // Clears the cursor first, so a shape left by the case before cannot pass for this one;
        // HTTOP and HTBOTTOM, for example, follow each other with the same shape.
        SetCursor(nullptr);
        EXPECT_EQ(window.Send(WM_SETCURSOR, reinterpret_cast<WPARAM>(window.hwnd()), MAKELPARAM(c.hit, WM_MOUSEMOVE)),
                  0);
        // System cursors are shared, so loading one again gives the same handle; the handles can
        // be compared and need no freeing.
        EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, c.cursor)) << c.hit;
    }
}

TEST(WindowFrameTest, SizeLimitsAreCutToTheWorkArea) {
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    // The expected limits come from the machine's own work area. The first case keeps its maximum
    // uncut only where that area is at least 400 by 300.
    const LONG workWidth = work.right - work.left, workHeight = work.bottom - work.top;
    struct Case {
        const wchar_t* limits;
        POINT minTrack, maxTrack;
    };
    const Case cases[] = {
        {L"minwidth=\"100\" minheight=\"50\" maxwidth=\"400\" maxheight=\"300\"", {100, 50}, {400, 300}},
        {L"minwidth=\"100\" minheight=\"50\" maxwidth=\"90000\" maxheight=\"90000\"",
         {100, 50},
         {workWidth, workHeight}},
        // A skin without maximum leaves the work area as the limit.
        {L"minwidth=\"120\"", {120, 0}, {workWidth, workHeight}},
    };
    for (const Case& c : cases) {
        Window window(std::wstring(L"<duwindow name=\"main\" ") + c.limits + L"/>");
        ASSERT_TRUE(window.attached);
        // Starts zeroed, so the minimum height of 0 in the last case also holds if nothing writes
        // that field.
        MINMAXINFO info{};
        window.Send(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
        EXPECT_EQ(info.ptMinTrackSize.x, c.minTrack.x) << wintest::Narrow(c.limits);
        EXPECT_EQ(info.ptMinTrackSize.y, c.minTrack.y);
        EXPECT_EQ(info.ptMaxTrackSize.x, c.maxTrack.x);
        EXPECT_EQ(info.ptMaxTrackSize.y, c.maxTrack.y);
        EXPECT_EQ(info.ptMaxSize.x, c.maxTrack.x);
        EXPECT_EQ(info.ptMaxSize.y, c.maxTrack.y);
    }
}

TEST(WindowFrameTest, ResizingLaysOutTheTreeAndShapesTheWindow) {
    const std::wstring theme =
        L"<theme><dsrgn><rgn name=\"round\" type=\"roundrect\" roundx=\"40\" roundy=\"40\"/>"
        L"</dsrgn></theme>";
    Window window(
        L"<duwindow name=\"main\" width=\"200\" height=\"100\" rgn=\"round\">"
        L" <probe name=\"bar\" left=\"10\" right=\"10\" top=\"0\" height=\"20\" horzanchor=\"2\"/>"
        L"</duwindow>",
        theme);
    ASSERT_TRUE(window.attached);
    // The bar keeps 10 pixels on both sides: at the new width of 260 its right edge lies at 260 -
    // 10 = 250, while its height stays 20.
    SetWindowPos(window.hwnd(), nullptr, 0, 0, 260, 150, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    RECT root{}, bar{};
    window[L"main"]->GetRect(&root);
    window[L"bar"]->GetRect(&bar);
    EXPECT_EQ(skintest::RectText(root), "(0,0)-(260,150)");
    EXPECT_EQ(skintest::RectText(bar), "(10,0)-(250,20)");

    // GetWindowRgn copies into a region that must already exist. The copy belongs to the test,
    // which deletes it below; the window keeps its own.
    HRGN shape = CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(GetWindowRgn(window.hwnd(), shape), ERROR);
    EXPECT_FALSE(PtInRegion(shape, 0, 0));  // a rounded corner
    EXPECT_TRUE(PtInRegion(shape, 130, 75));
    // x = 250 lies beyond the old width of 200, so a region left from before the resize would fail
    // here.
    EXPECT_TRUE(PtInRegion(shape, 250, 75));  // the region follows the new size
    DeleteObject(shape);

    // A move alone lays nothing out again.
    const RECT moved{1, 2, 3, 4};
    // A rectangle the layout would not produce serves as a marker: a new layout pass would put the
    // bar back to (10,0)-(250,20).
    window[L"bar"]->SetRect(&moved);
    SetWindowPos(window.hwnd(), nullptr, 10, 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    window[L"bar"]->GetRect(&bar);
    EXPECT_EQ(skintest::RectText(bar), "(1,2)-(3,4)");
}

TEST(WindowFrameTest, ActivationSetsTheRootStateAndPlainAnswers) {
    Window window(L"<duwindow name=\"main\" width=\"200\" height=\"100\"/>");
    ASSERT_TRUE(window.attached);
    duPlugin* root = window[L"main"];
    window.Send(WM_NCACTIVATE, TRUE);
    EXPECT_EQ(root->GetState(), 31u);
    window.Send(WM_NCACTIVATE, FALSE);
    EXPECT_EQ(root->GetState(), 0x3D00u);
    // The root reacts to activation without consuming the message, so both the TRUE and the FALSE
    // one arrive at the host.
    EXPECT_EQ(window.host.Received(WM_NCACTIVATE).size(), 2u);  // the host still hears of it

    EXPECT_EQ(window.Send(WM_GETDLGCODE), DLGC_WANTALLKEYS);
    // A nonzero answer tells the system that the background is done, so it does not erase it
    // before painting.
    EXPECT_EQ(window.Send(WM_ERASEBKGND), 1);

    // The two messages are sent by hand, so the flag is tested without entering a real sizing
    // loop.
    window.Send(WM_ENTERSIZEMOVE);
    EXPECT_TRUE(window.context()->inSizeMove());
    window.Send(WM_EXITSIZEMOVE);
    EXPECT_FALSE(window.context()->inSizeMove());
}

}  // namespace
