// The embedded window and the remote scroll control driven through real window messages: a native
// window placed on the control, moved with it, hidden with an ancestor, given the focus and the
// enabling; the remote control's bars sized from the hosted window, their positions kept in range
// and reported to the host.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "control_fixture.h"
#include "controls/duHwndObj.h"
#include "controls/duRemoteCtrl.h"
#include "controls/duScroll.h"

namespace {

using controltest::Canvas;
using controltest::ColorAt;
using controltest::ControlTheme;
using controltest::ControlWindow;
using controltest::RectOf;

// The window's rectangle in the client coordinates of `host`.
RECT RectIn(HWND window, HWND host) {
    RECT r{};
    GetWindowRect(window, &r);
    MapWindowPoints(nullptr, host, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

bool SameRect(const RECT& a, const RECT& b) {
    return EqualRect(&a, &b) != FALSE;
}

// A native child window of the host, destroyed with the test.
struct ChildWindow {
    ChildWindow(HWND parent, const wchar_t* cls = L"STATIC", int width = 5, int height = 5)
        : hwnd(CreateWindowExW(0, cls, L"", WS_CHILD, 0, 0, width, height, parent, nullptr, nullptr, nullptr)) {}
    ~ChildWindow() {
        if (IsWindow(hwnd)) DestroyWindow(hwnd);
    }
    bool Shown() const { return (GetWindowLongW(hwnd, GWL_STYLE) & WS_VISIBLE) != 0; }
    HWND hwnd;
};

duHwndObj* HwndObj(duPlugin* p) {
    return dynamic_cast<duHwndObj*>(AsPluginBase(p));
}

const wchar_t kHwndWindow[] =
    L"<duwindow name=\"main\" width=\"300\" height=\"200\">"
    L" <hwndobj name=\"video\" horzanchor=\"2\" left=\"10\" right=\"90\" top=\"20\" height=\"100\"/>"
    L" <layout name=\"box\" left=\"0\" top=\"150\" width=\"100\" height=\"50\" visible=\"false\">"
    L"  <hwndobj name=\"inner\" left=\"5\" top=\"5\" width=\"40\" height=\"30\"/>"
    L" </layout>"
    L"</duwindow>";

TEST(HwndObj, WindowFollowsTheControlsRectangle) {
    ControlWindow w(kHwndWindow, ControlTheme());
    ASSERT_TRUE(w.attached());
    duHwndObj* video = HwndObj(w[L"video"]);
    ASSERT_NE(video, nullptr);
    ChildWindow child(w.hwnd());

    EXPECT_EQ(video->AttachWindow(child.hwnd), 1);
    EXPECT_EQ(video->GetAttachedWindow(), child.hwnd);
    EXPECT_TRUE(SameRect(RectIn(child.hwnd, w.hwnd()), RECT{10, 20, 210, 120}));
    EXPECT_TRUE(child.Shown());

    // The host window grows: the stretched control and its window follow.
    SetWindowPos(w.hwnd(), nullptr, 0, 0, 400, 200, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_TRUE(SameRect(RectOf(video), RECT{10, 20, 310, 120}));
    EXPECT_TRUE(SameRect(RectIn(child.hwnd, w.hwnd()), RECT{10, 20, 310, 120}));

    // Detaching leaves the window where and as it is; later layouts no longer move it.
    EXPECT_EQ(video->DetachWindow(), child.hwnd);
    EXPECT_EQ(video->GetAttachedWindow(), nullptr);
    SetWindowPos(w.hwnd(), nullptr, 0, 0, 300, 200, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_TRUE(IsWindow(child.hwnd));
    EXPECT_TRUE(child.Shown());
    EXPECT_TRUE(SameRect(RectIn(child.hwnd, w.hwnd()), RECT{10, 20, 310, 120}));
}

TEST(HwndObj, NotAWindowChangesNothing) {
    ControlWindow w(kHwndWindow, ControlTheme());
    ASSERT_TRUE(w.attached());
    duHwndObj* video = HwndObj(w[L"video"]);
    ChildWindow child(w.hwnd());
    ASSERT_EQ(video->AttachWindow(child.hwnd), 1);

    ChildWindow gone(w.hwnd());
    HWND stale = gone.hwnd;
    DestroyWindow(stale);
    for (HWND bad : {static_cast<HWND>(nullptr), stale}) {
        EXPECT_EQ(video->AttachWindow(bad), 0);
        EXPECT_EQ(video->GetAttachedWindow(), child.hwnd);
    }
}

TEST(HwndObj, WindowIsShownOnlyWithItsAncestors) {
    ControlWindow w(kHwndWindow, ControlTheme());
    ASSERT_TRUE(w.attached());
    duPlugin* box = w[L"box"];
    duHwndObj* inner = HwndObj(w[L"inner"]);
    ASSERT_NE(inner, nullptr);
    ChildWindow child(w.hwnd());
    ShowWindow(child.hwnd, SW_SHOWNA);

    // Inside a hidden parent the window is hidden at once, though the control's own flag is set.
    ASSERT_EQ(inner->AttachWindow(child.hwnd), 1);
    EXPECT_FALSE(child.Shown());
    EXPECT_TRUE(SameRect(RectIn(child.hwnd, w.hwnd()), RECT{5, 155, 45, 185}));

    Plugin_SetVisible(box, TRUE);
    EXPECT_TRUE(child.Shown());
    Plugin_SetVisible(inner, FALSE);
    EXPECT_FALSE(child.Shown());
    Plugin_SetVisible(box, FALSE);
    Plugin_SetVisible(inner, TRUE);
    EXPECT_FALSE(child.Shown());
    Plugin_SetVisible(box, TRUE);
    EXPECT_TRUE(child.Shown());
}

TEST(HwndObj, FocusAndDisableReachTheWindow) {
    ControlWindow w(kHwndWindow, ControlTheme());
    ASSERT_TRUE(w.attached());
    ShowWindow(w.hwnd(), SW_SHOW);
    SetForegroundWindow(w.hwnd());
    duHwndObj* video = HwndObj(w[L"video"]);
    ChildWindow child(w.hwnd(), L"EDIT");
    ASSERT_EQ(video->AttachWindow(child.hwnd), 1);

    SetFocus(w.hwnd());
    EXPECT_FALSE(video->IsFocus());
    video->SetFocus(TRUE);
    EXPECT_EQ(GetFocus(), child.hwnd);
    EXPECT_TRUE(video->IsFocus());
    video->SetFocus(FALSE);
    EXPECT_EQ(GetFocus(), w.hwnd());
    EXPECT_FALSE(video->IsFocus());

    EXPECT_FALSE(Plugin_SetDisable(video, TRUE));  // answers the previous state
    EXPECT_FALSE(IsWindowEnabled(child.hwnd));
    EXPECT_TRUE(video->IsDisable());
    EXPECT_TRUE(Plugin_SetDisable(video, FALSE));
    EXPECT_TRUE(IsWindowEnabled(child.hwnd));
    EXPECT_FALSE(video->IsDisable());

    // The window's own state counts: disabled by its owner, the control answers disabled.
    EnableWindow(child.hwnd, FALSE);
    EXPECT_TRUE(video->IsDisable());

    // Without a window the control's own flags answer.
    video->DetachWindow();
    EXPECT_FALSE(video->IsDisable());
    video->SetFocus(TRUE);
    EXPECT_TRUE(video->IsFocus());
}

// ---- duRemoteCtrl

const wchar_t kRemoteWindow[] =
    L"<duwindow name=\"main\" width=\"300\" height=\"200\">"
    L" <hwndobj name=\"video\" left=\"0\" top=\"0\" width=\"200\" height=\"150\"/>"
    L" <remotectrl name=\"remote\" left=\"200\" top=\"0\" width=\"100\" height=\"200\" style=\"states\""
    L"  vertscrollbar=\"vbar\" horzscrollbar=\"hbar\" hwndobj=\"video\">"
    L"  <scrollbar name=\"vbar\" left=\"80\" top=\"0\" width=\"20\" height=\"180\" arrowheight=\"20\"/>"
    L"  <scrollbar name=\"hbar\" vert=\"false\" left=\"0\" top=\"180\" width=\"80\" height=\"20\""
    L"   arrowheight=\"20\"/>"
    L" </remotectrl>"
    L"</duwindow>";

struct RemoteFixture {
    RemoteFixture() : w(kRemoteWindow, ControlTheme()), content(w.hwnd(), L"STATIC", 400, 300) {
        remote = dynamic_cast<duRemoteCtrl*>(AsPluginBase(w[L"remote"]));
        hbar = dynamic_cast<duScroll*>(AsPluginBase(w[L"hbar"]));
        vbar = dynamic_cast<duScroll*>(AsPluginBase(w[L"vbar"]));
        // The content window is 400 x 300, wider than the control it sits on: the bars take the
        // window's own size as their page.
        if (auto* video = HwndObj(w[L"video"])) video->AttachWindow(content.hwnd);
        SetWindowPos(content.hwnd, nullptr, 0, 0, 400, 300, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    std::vector<std::pair<INT_PTR, INT_PTR>> Reports() const {
        std::vector<std::pair<INT_PTR, INT_PTR>> out;
        for (const auto& n : w.Sent(DUM_REMOTECTRLSCROLL)) out.emplace_back(n.param1, n.param2);
        return out;
    }
    ControlWindow w;
    ChildWindow content;
    duRemoteCtrl* remote = nullptr;
    duScroll* hbar = nullptr;
    duScroll* vbar = nullptr;
};

using Reports = std::vector<std::pair<INT_PTR, INT_PTR>>;

TEST(RemoteCtrl, ContentSizeSetsTheBarsAndKeepsThePositionInRange) {
    RemoteFixture f;
    ASSERT_TRUE(f.w.attached());
    ASSERT_TRUE(f.remote && f.hbar && f.vbar);

    struct Case {
        const char* what;
        int width, height;   // content size asked for
        int hStart, vStart;  // bar positions before
        int hPos, vPos;      // positions after, as reported
    };
    const Case cases[] = {
        {"a position past the end moves back to width - page", 1000, 0, 800, 0, 600, 0},
        {"positions inside the range stay", 1000, 900, 100, 200, 100, 200},
        {"the vertical end is height - page", 1000, 900, 0, 700, 0, 600},
        {"content narrower than the window puts the position at 0, never below", 300, 200, 50, 40, 0, 0},
        {"negative sizes count as 0", -5, -7, 10, 10, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        f.hbar->SetPos(c.hStart);
        f.vbar->SetPos(c.vStart);
        f.w.ClearNotifications();
        f.remote->SetContentSize(c.width, c.height);
        EXPECT_EQ(f.remote->GetContentWidth(), c.width < 0 ? 0 : c.width);
        EXPECT_EQ(f.remote->GetContentHeight(), c.height < 0 ? 0 : c.height);
        EXPECT_EQ(f.hbar->GetMaxPos(), f.remote->GetContentWidth());
        EXPECT_EQ(f.hbar->GetPage(), 400);
        EXPECT_EQ(f.vbar->GetMaxPos(), f.remote->GetContentHeight());
        EXPECT_EQ(f.vbar->GetPage(), 300);
        EXPECT_EQ(f.hbar->GetPos(), c.hPos);
        EXPECT_EQ(f.vbar->GetPos(), c.vPos);
        EXPECT_EQ(f.Reports(), (Reports{{c.hPos, c.vPos}}));
    }
}

TEST(RemoteCtrl, ResizeTakesTheWindowsNewSize) {
    RemoteFixture f;
    ASSERT_TRUE(f.w.attached());
    f.remote->SetContentSize(1000, 800);
    f.hbar->SetPos(600);
    SetWindowPos(f.content.hwnd, nullptr, 0, 0, 500, 250, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    f.w.ClearNotifications();
    Plugin_Resize(f.remote, nullptr);
    EXPECT_EQ(f.hbar->GetPage(), 500);
    EXPECT_EQ(f.vbar->GetPage(), 250);
    EXPECT_EQ(f.hbar->GetPos(), 500);
    ASSERT_FALSE(f.Reports().empty());
    EXPECT_EQ(f.Reports().back(), (std::pair<INT_PTR, INT_PTR>{500, 0}));
}

TEST(RemoteCtrl, WithoutAWindowThePageIsEmpty) {
    RemoteFixture f;
    ASSERT_TRUE(f.w.attached());
    f.remote->SetHwndObj(L"nothing");
    f.remote->SetContentSize(1000, 800);
    EXPECT_EQ(f.hbar->GetPage(), 0);
    EXPECT_EQ(f.vbar->GetPage(), 0);
    EXPECT_EQ(f.Reports().back(), (std::pair<INT_PTR, INT_PTR>{0, 0}));
}

TEST(RemoteCtrl, BarMovesAreReportedWhenTheyChangeThePosition) {
    RemoteFixture f;
    ASSERT_TRUE(f.w.attached());
    f.remote->SetContentSize(1000, 800);
    f.w.ClearNotifications();

    // A click on the vertical bar's down arrow: one step down, reported with both positions.
    const RECT bar = RectOf(f.vbar);
    f.w.Click(bar.left + 10, bar.bottom - 10);
    EXPECT_EQ(f.vbar->GetPos(), 1);
    EXPECT_EQ(f.remote->VertPos(), 1);
    EXPECT_EQ(f.Reports(), (Reports{{0, 1}}));

    struct Case {
        const char* what;
        bool vertical;
        int code, position;
        int hPos, vPos;
        bool reported;
    };
    const Case cases[] = {
        {"a thumb move to the same position says nothing", true, 3, 1, 0, 1, false},
        {"a thumb move reports", true, 3, 40, 0, 40, true},
        {"the horizontal bar reports too", false, 5, 90, 90, 40, true},
        {"code 0 goes to the start silently", true, 0, 77, 90, 0, false},
        {"a wheel step reports", true, 7, 12, 90, 12, true},
        {"unknown codes are ignored", false, 8, 500, 90, 12, false},
        {"negative codes are ignored", true, -1, 500, 90, 12, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        f.w.ClearNotifications();
        if (c.vertical)
            f.remote->OnVScroll(c.code, c.position);
        else
            f.remote->OnHScroll(c.code, c.position);
        EXPECT_EQ(f.remote->HorzPos(), c.hPos);
        EXPECT_EQ(f.remote->VertPos(), c.vPos);
        EXPECT_EQ(f.Reports(), c.reported ? (Reports{{c.hPos, c.vPos}}) : Reports{});
    }
}

TEST(RemoteCtrl, PaintsItsStyle) {
    RemoteFixture f;
    ASSERT_TRUE(f.w.attached());
    Canvas canvas(300, 200);
    f.w.PaintInto(canvas);
    EXPECT_EQ(ColorAt(canvas, 240, 50), controltest::kNormal);
}

}  // namespace
