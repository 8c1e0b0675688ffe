// The embedded window, the Flash control and the remote scroll control driven through real window
// messages: a native window placed on the control, moved with it, hidden with an ancestor, given the
// focus and the enabling; the Flash control made in place from a stand-in COM server (the calls it
// records prove the activation), its events and its player; the remote control's bars sized from the
// hosted window, their positions kept in range and reported to the host.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "StandInServer.h"
#include "control_fixture.h"
#include "controls/duFlash.h"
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
    // A null source window means screen coordinates, which is what GetWindowRect fills in. The
    // RECT is passed as its two corner points, hence the count of 2.
    MapWindowPoints(nullptr, host, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

bool SameRect(const RECT& a, const RECT& b) {
    return EqualRect(&a, &b) != FALSE;
}

// A native child window of the host, destroyed with the test.
struct ChildWindow {
    // The window starts without WS_VISIBLE and, by default, 5 x 5 at the parent's origin. None of
    // the rectangles the tests expect looks like that, so a match proves that attaching placed the
    // window, and a set visible bit proves that something showed it.
    ChildWindow(HWND parent, const wchar_t* cls = L"STATIC", int width = 5, int height = 5)
        : hwnd(CreateWindowExW(0, cls, L"", WS_CHILD, 0, 0, width, height, parent, nullptr, nullptr, nullptr)) {}
    ~ChildWindow() {
        // The handle may already be dead here: a test can destroy the window itself, and a parent
        // takes its children with it when it goes.
        if (IsWindow(hwnd)) DestroyWindow(hwnd);
    }
    // Reads the window's own style bit. IsWindowVisible would also ask the parents and would
    // answer false under a host that is not shown, whatever the control had done to this window.
    bool Shown() const { return (GetWindowLongW(hwnd, GWL_STYLE) & WS_VISIBLE) != 0; }
    HWND hwnd;
};

// Null when the plugin is of another class, so tests can assert on the result before using it.
duHwndObj* HwndObj(duPlugin* p) {
    return dynamic_cast<duHwndObj*>(AsPluginBase(p));
}

// The numbers behind the expected rectangles: "video" keeps its right edge 90 from the window's,
// so it spans 10 to 210 at width 300 and 10 to 310 at width 400. "inner" is placed relative to
// "box" at (0, 150), which starts hidden.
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
    // Right is 300 - 90 = 210 and bottom is 20 + 100 = 120. The child was 5 x 5 and hidden, so
    // both the place and the visible bit below come from the attach.
    EXPECT_TRUE(SameRect(RectIn(child.hwnd, w.hwnd()), RECT{10, 20, 210, 120}));
    EXPECT_TRUE(child.Shown());

    // The host window grows: the stretched control and its window follow.
    SetWindowPos(w.hwnd(), nullptr, 0, 0, 400, 200, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_TRUE(SameRect(RectOf(video), RECT{10, 20, 310, 120}));
    EXPECT_TRUE(SameRect(RectIn(child.hwnd, w.hwnd()), RECT{10, 20, 310, 120}));

    // Detaching leaves the window where and as it is; later layouts no longer move it.
    EXPECT_EQ(video->DetachWindow(), child.hwnd);
    EXPECT_EQ(video->GetAttachedWindow(), nullptr);
    // Back at width 300 an attached window would end at 210. The 310 expected below shows that the
    // layout no longer touches it.
    SetWindowPos(w.hwnd(), nullptr, 0, 0, 300, 200, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_TRUE(IsWindow(child.hwnd));
    EXPECT_TRUE(child.Shown());
    EXPECT_TRUE(SameRect(RectIn(child.hwnd, w.hwnd()), RECT{10, 20, 310, 120}));
}

// A refused attach answers 0 and must leave the window attached before in place, for a null handle
// as well as for one whose window is gone.
TEST(HwndObj, NotAWindowChangesNothing) {
    ControlWindow w(kHwndWindow, ControlTheme());
    ASSERT_TRUE(w.attached());
    duHwndObj* video = HwndObj(w[L"video"]);
    ChildWindow child(w.hwnd());
    ASSERT_EQ(video->AttachWindow(child.hwnd), 1);

    ChildWindow gone(w.hwnd());
    // The handle is copied and its window destroyed at once, which gives a value that once named a
    // real window. The destructor of `gone` finds no window any more and skips its own destroy.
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
    // Sets the visible bit beforehand. Without this the window would be hidden anyway, and the
    // check after the attach would prove nothing.
    ShowWindow(child.hwnd, SW_SHOWNA);

    // Inside a hidden parent the window is hidden at once, though the control's own flag is set.
    ASSERT_EQ(inner->AttachWindow(child.hwnd), 1);
    EXPECT_FALSE(child.Shown());
    // The rectangle is laid out even while hidden: 0 + 5 and 150 + 5 for the corner, then 40 x 30
    // further for the far edges.
    EXPECT_TRUE(SameRect(RectIn(child.hwnd, w.hwnd()), RECT{5, 155, 45, 185}));

    // Walks through the combinations of the two flags: the window shows when both "box" and
    // "inner" are visible. Setting "inner" visible while "box" is hidden must not show it, but the
    // flag has to be remembered, so that showing "box" afterwards is enough.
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
    // The checks below read the real keyboard focus with GetFocus, so the host is shown and
    // brought to the front before the focus is moved around.
    ShowWindow(w.hwnd(), SW_SHOW);
    SetForegroundWindow(w.hwnd());
    duHwndObj* video = HwndObj(w[L"video"]);
    ChildWindow child(w.hwnd(), L"EDIT");
    ASSERT_EQ(video->AttachWindow(child.hwnd), 1);

    // Puts the focus on the host first, so that the control's claim to it below is a real change.
    SetFocus(w.hwnd());
    EXPECT_FALSE(video->IsFocus());
    video->SetFocus(TRUE);
    EXPECT_EQ(GetFocus(), child.hwnd);
    EXPECT_TRUE(video->IsFocus());
    // Giving up the focus hands it to the host window; it is not left on the hosted window or
    // dropped altogether.
    video->SetFocus(FALSE);
    EXPECT_EQ(GetFocus(), w.hwnd());
    EXPECT_FALSE(video->IsFocus());

    // A focus inside the hosted window's own children counts as the control's too.
    ChildWindow inner(child.hwnd, L"EDIT");
    // ChildWindow creates its window hidden, so this nested one has to be shown before it is given
    // the focus. The assertion after SetFocus makes sure the focus really landed there; otherwise
    // the IsFocus check could fail for the wrong reason.
    ShowWindow(inner.hwnd, SW_SHOW);
    SetFocus(inner.hwnd);
    ASSERT_EQ(GetFocus(), inner.hwnd);
    EXPECT_TRUE(video->IsFocus());
    video->SetFocus(FALSE);
    EXPECT_EQ(GetFocus(), w.hwnd());

    EXPECT_FALSE(Plugin_SetDisable(video, TRUE));  // answers the previous state
    EXPECT_FALSE(IsWindowEnabled(child.hwnd));
    EXPECT_TRUE(video->IsDisable());
    // TRUE is the state before the call, set by the TRUE call above, and not a sign of success.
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

// ---- duFlash

// One Flash control: the stand-in sends its events to the newest control it made.
const wchar_t kFlashWindow[] =
    L"<duwindow name=\"main\" width=\"300\" height=\"200\">"
    L" <flash name=\"movie\" horzanchor=\"2\" left=\"10\" right=\"90\" top=\"20\" height=\"100\" url=\"player.swf\"/>"
    L"</duwindow>";

const wchar_t kHiddenFlashWindow[] =
    L"<duwindow name=\"main\" width=\"300\" height=\"200\">"
    L" <layout name=\"box\" left=\"0\" top=\"150\" width=\"100\" height=\"50\" visible=\"false\">"
    L"  <flash name=\"hidden\" left=\"5\" top=\"5\" width=\"40\" height=\"30\"/>"
    L" </layout>"
    L"</duwindow>";

// The text the player sends through the FlashCall event. The control has to find this call to
// count the player as ready; other calls leave it as it was.
const wchar_t kPlayerReady[] =
    L"<invoke name=\"playerReady\" returntype=\"xml\"><arguments><string>player</string></arguments></invoke>";
const wchar_t kGetStateRequest[] = L"CallFunction <invoke name=\"jwGetState\" returntype=\"xml\"></invoke>";
const wchar_t kPlayRequest[] =
    L"CallFunction <invoke name=\"jwPlay\" returntype=\"xml\"><arguments><Boolean>true</Boolean></arguments>"
    L"</invoke>";
const wchar_t kPauseRequest[] =
    L"CallFunction <invoke name=\"jwPause\" returntype=\"xml\"><arguments></arguments></invoke>";
const wchar_t kStopRequest[] = L"CallFunction <invoke name=\"jwStop\" returntype=\"xml\"><arguments></arguments></invoke>";

// Takes the text already escaped and adds nothing to it. The tests spell out the escaped form
// themselves, so a mistake in the control's escaping cannot be repeated in the expected value.
std::wstring LoadRequest(const std::wstring& escaped) {
    return L"CallFunction <invoke name=\"jwLoad\" returntype=\"xml\"><arguments><string>" + escaped +
           L"</string></arguments></invoke>";
}

// A line counts once its newline is there: "a\nb\n" gives {a, b}, while the tail of "a\nb" is
// dropped and gives {a}. An empty log gives an empty vector, which the tests use to say that
// nothing was sent.
std::vector<std::wstring> Lines(const std::wstring& text) {
    std::vector<std::wstring> lines;
    size_t start = 0;
    for (size_t end; (end = text.find(L'\n', start)) != std::wstring::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

// True when `wanted` appear among `lines` in this order (other lines may come between).
bool InOrder(const std::vector<std::wstring>& lines, const std::vector<std::wstring>& wanted) {
    // `next` is the index of the wanted line still looked for, and it moves on at each match. With
    // wanted {A, C} and lines A, B, C it goes 0, 1, 1, 2 and the result is true; with C, A it
    // stops at 1. An empty `wanted` is always found.
    size_t next = 0;
    for (const std::wstring& line : lines) {
        if (next < wanted.size() && line == wanted[next]) ++next;
    }
    return next == wanted.size();
}

size_t CountOf(const std::vector<std::wstring>& lines, const std::wstring& line) {
    size_t n = 0;
    for (const std::wstring& l : lines) n += l == line;
    return n;
}

// Each test registers the stand-in under the Flash control's program id before its skin is read,
// with COM set up on the thread, and removes the registration at its end.
class FlashTest : public ::testing::Test {
protected:
    // COM has to be up before a skin is read, as that is when the control is created. A failed
    // assertion here makes the test body be skipped, but TearDown still runs. The log is cleared
    // and the player's answer removed so that a test starts from a known state.
    void SetUp() override {
        OleInitialize(nullptr);
        ASSERT_TRUE(server.Loaded());
        ASSERT_TRUE(server.Register());
        server.ClearLog();
        server.SetState(nullptr);
    }
    // Runs after the test body has returned, so the windows the tests keep as locals, and the
    // Flash controls in them, are already gone when COM is closed. The hold is dropped first, in
    // case a test left early with it on. Unregister may be a second call, since one test
    // unregisters by itself.
    void TearDown() override {
        server.Hold(false);
        server.Unregister();
        OleUninitialize();
    }
    // Looks the control up by name each time and gives null when the plugin is of another class.
    // The pointer belongs to the window and dies with it, or with Plugin_Delete.
    duFlash* Movie(ControlWindow& w, const wchar_t* name = L"movie") {
        return dynamic_cast<duFlash*>(AsPluginBase(w[name]));
    }
    std::vector<std::wstring> Log() { return Lines(server.Log()); }

    standin::Server server;
};

TEST_F(FlashTest, ActivatesInPlaceAndFollowsTheControl) {
    ControlWindow w(kFlashWindow, ControlTheme());
    ASSERT_TRUE(w.attached());
    duFlash* movie = Movie(w);
    ASSERT_NE(movie, nullptr);
    ASSERT_NE(movie->GetFlash(), nullptr);
    ASSERT_NE(movie->GetControlContainer(), nullptr);
    // Only the events get a sink: the control's property notices are no dispatch interface.
    EXPECT_EQ(movie->SinkCount(), 1u);
    // rfind with position 0 can match at the start alone, so this reads "does not begin with". The
    // line is streamed into the message to show which one broke the rule.
    for (const std::wstring& line : Log()) EXPECT_NE(line.rfind(L"Advise property-notify", 0), 0u) << line;

    // Created, given its site, shown in place in the host window (the site answers that window),
    // its events connected, then its movie and full-screen permission set.
    EXPECT_TRUE(InOrder(Log(), {L"Create", L"SetClientSite", L"DoVerb -1 site same-window", L"Advise 1",
                                L"put_Movie player.swf", L"put_AllowFullScreen true"}))
        << server.Log();

    // Its window sits on the control's rectangle.
    HWND window = movie->GetAttachedWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(GetParent(window), w.hwnd());
    EXPECT_TRUE(SameRect(RectIn(window, w.hwnd()), RECT{10, 20, 210, 120}));

    // A resize moves the window and tells the control its new position and clip.
    server.ClearLog();
    SetWindowPos(w.hwnd(), nullptr, 0, 0, 400, 200, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_TRUE(SameRect(RectIn(window, w.hwnd()), RECT{10, 20, 310, 120}));
    // The last line logged must be this one, with the position before the slash and the clip after
    // it. Both are the full control rectangle in host coordinates, since nothing cuts it off here.
    EXPECT_EQ(Log().back(), L"SetObjectRects 10 20 310 120 / 10 20 310 120") << server.Log();
}

TEST_F(FlashTest, WindowInAHiddenParentStaysHidden) {
    ControlWindow w(kHiddenFlashWindow, ControlTheme());
    ASSERT_TRUE(w.attached());
    duFlash* hidden = Movie(w, L"hidden");
    ASSERT_NE(hidden, nullptr);
    // The control is activated and has its window even though its parent is hidden from the start.
    // What must be missing is the visible bit, and it has to appear as soon as the parent is
    // shown.
    ASSERT_NE(hidden->GetAttachedWindow(), nullptr);
    EXPECT_FALSE(GetWindowLongW(hidden->GetAttachedWindow(), GWL_STYLE) & WS_VISIBLE);
    Plugin_SetVisible(w[L"box"], TRUE);
    EXPECT_TRUE(GetWindowLongW(hidden->GetAttachedWindow(), GWL_STYLE) & WS_VISIBLE);
}

TEST_F(FlashTest, MediaLoadedBeforeThePlayerIsReadyIsSentWhenItAnnouncesItself) {
    ControlWindow w(kFlashWindow, ControlTheme());
    ASSERT_TRUE(w.attached());
    duFlash* movie = Movie(w);
    ASSERT_NE(movie, nullptr);
    server.ClearLog();

    // Answers 1 although nothing can be sent yet: the file is remembered, as GetMediaFile shows,
    // and the empty log proves that the request was held back.
    EXPECT_EQ(movie->LoadMedia(L"C:\\clips\\one.flv"), 1);
    EXPECT_STREQ(movie->GetMediaFile(), L"C:\\clips\\one.flv");
    EXPECT_FALSE(movie->IsPlayerReady());
    EXPECT_TRUE(Log().empty()) << server.Log();

    // Other events do not make the player ready.
    EXPECT_EQ(server.FireCall(L"<invoke name=\"somethingElse\"></invoke>"), 1);
    EXPECT_FALSE(movie->IsPlayerReady());

    EXPECT_EQ(server.FireCall(kPlayerReady), 1);
    EXPECT_TRUE(movie->IsPlayerReady());
    // The whole log is compared, so exactly one load request goes out at the announcement, and no
    // play or state request along with it.
    EXPECT_EQ(Log(), (std::vector<std::wstring>{LoadRequest(L"C:\\clips\\one.flv")}));

    // Once ready, a new file goes at once.
    server.ClearLog();
    EXPECT_EQ(movie->LoadMedia(L"two.flv"), 1);
    EXPECT_EQ(Log(), (std::vector<std::wstring>{LoadRequest(L"two.flv")}));
}

// The announcement alone sets the ready state. With no file remembered there must be no load
// request, not even one with an empty path.
TEST_F(FlashTest, ReadyWithoutMediaLoadsNothing) {
    ControlWindow w(kFlashWindow, ControlTheme());
    ASSERT_TRUE(w.attached());
    server.ClearLog();
    server.FireCall(kPlayerReady);
    EXPECT_TRUE(Movie(w)->IsPlayerReady());
    EXPECT_TRUE(Log().empty()) << server.Log();
}

TEST_F(FlashTest, MediaPathsAreEscapedInTheLoadRequest) {
    ControlWindow w(kFlashWindow, ControlTheme());
    ASSERT_TRUE(w.attached());
    duFlash* movie = Movie(w);
    // Makes the player ready first, so that each LoadMedia below sends its request at once and can
    // be checked on its own.
    server.FireCall(kPlayerReady);
    struct Case {
        const wchar_t* media;
        const wchar_t* sent;
    };
    // Covers the five characters XML reserves. An ampersand must be escaped once and not again as
    // part of another escape: "<" becomes "&lt;", never "&amp;lt;". Left as it is, the third path
    // would end the string element early and add a second argument to the call.
    const Case cases[] = {
        {L"http://host/v?a=1&b=2", L"http://host/v?a=1&amp;b=2"},
        {L"C:\\a<b>.flv", L"C:\\a&lt;b&gt;.flv"},
        {L"x\"</string><string>injected", L"x&quot;&lt;/string&gt;&lt;string&gt;injected"},
        {L"it's", L"it&apos;s"},
        {L"&&&&", L"&amp;&amp;&amp;&amp;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.media)));
        server.ClearLog();
        EXPECT_EQ(movie->LoadMedia(c.media), 1);
        EXPECT_EQ(Log(), (std::vector<std::wstring>{LoadRequest(c.sent)}));
    }

    // A path of the full 1023 characters, all of them escaped, goes whole (six times as long).
    const std::wstring longPath(1023, L'"');
    server.ClearLog();
    movie->LoadMedia(longPath.c_str());
    std::wstring escaped;
    // "&quot;" has 6 characters, so the expected path is 1023 * 6 = 6138 long. A request buffer
    // sized for the unescaped path would cut it.
    for (int i = 0; i < 1023; ++i) escaped += L"&quot;";
    EXPECT_EQ(Log(), (std::vector<std::wstring>{LoadRequest(escaped)}));
}

TEST_F(FlashTest, PlayerStateFromTheMoviesAnswer) {
    ControlWindow w(kFlashWindow, ControlTheme());
    ASSERT_TRUE(w.attached());
    duFlash* movie = Movie(w);
    struct Case {
        const wchar_t* answer;  // null: no answer
        int state;
    };
    // Upper and lower case do not matter in the answer. A word outside the known four, such as
    // STOPPED, and a missing answer both give kUnknown.
    const Case cases[] = {
        {L"IDLE", duFlash::kIdle},       {L"BUFFERING", duFlash::kBuffering}, {L"PLAYING", duFlash::kPlaying},
        {L"PAUSED", duFlash::kPaused},   {L"playing", duFlash::kPlaying},     {L"Paused", duFlash::kPaused},
        {L"STOPPED", duFlash::kUnknown}, {L"", duFlash::kUnknown},            {nullptr, duFlash::kUnknown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer ? testing::PrintToString(std::wstring(c.answer)) : "no answer");
        server.SetState(c.answer);
        server.ClearLog();
        EXPECT_EQ(movie->GetPlayerState(), c.state);
        // One request per call: the state is asked from the movie each time and not kept, which is
        // why a changed answer shows at once in the next case.
        EXPECT_EQ(Log(), (std::vector<std::wstring>{kGetStateRequest}));
    }
}

TEST_F(FlashTest, PlayPauseAndStopFollowTheState) {
    ControlWindow w(kFlashWindow, ControlTheme());
    ASSERT_TRUE(w.attached());
    duFlash* movie = Movie(w);

    // LoadMedia(null) means play. It answers 1 in all these cases, even when no play request is
    // sent, so the log is the place where the difference shows.
    struct Case {
        const char* what;
        bool ready;
        const wchar_t* state;
        bool pause;  // Pause, else LoadMedia(null)
        const wchar_t* expected;  // the request that must be sent, or null for none
    };
    // The order matters: one control serves all the cases, and the test has no way to make a ready
    // player unready. The case with `ready` false must stay first, or the assertion on
    // IsPlayerReady fails.
    const Case cases[] = {
        {"play before the player is ready sends nothing", false, L"PAUSED", false, nullptr},
        {"play while paused", true, L"PAUSED", false, kPlayRequest},
        {"play while idle", true, L"IDLE", false, kPlayRequest},
        {"play while playing sends no play", true, L"PLAYING", false, nullptr},
        {"play without an answer sends no play", true, nullptr, false, nullptr},
        {"pause while playing", true, L"PLAYING", true, kPauseRequest},
        {"pause while buffering sends nothing", true, L"BUFFERING", true, nullptr},
        {"pause without an answer sends nothing", true, nullptr, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.ready && !movie->IsPlayerReady()) server.FireCall(kPlayerReady);
        ASSERT_EQ(movie->IsPlayerReady(), c.ready);
        server.SetState(c.state);
        server.ClearLog();
        if (c.pause)
            movie->Pause();
        else
            EXPECT_EQ(movie->LoadMedia(nullptr), 1);
        const std::vector<std::wstring> log = Log();
        // Counts the two requests instead of comparing the whole log, because the control may also
        // have asked for the state. Both are counted in each case, so a pause sent in place of a
        // play is caught as well.
        for (const wchar_t* request : {kPlayRequest, kPauseRequest}) {
            const bool wanted = c.expected && std::wstring(c.expected) == request;
            EXPECT_EQ(CountOf(log, request), wanted ? 1u : 0u) << server.Log();
        }
    }

    server.ClearLog();
    // Stop does not depend on the state: the last case left the movie without an answer, yet the
    // stop request goes out, and no state request comes before it.
    EXPECT_EQ(movie->Stop(), 1);
    EXPECT_EQ(Log(), (std::vector<std::wstring>{kStopRequest}));
}

TEST_F(FlashTest, MovieAndFullScreenPermission) {
    ControlWindow w(kFlashWindow, ControlTheme());
    ASSERT_TRUE(w.attached());
    duFlash* movie = Movie(w);
    // The permission is on before the test sets anything, because the control sets it while it is
    // being created.
    EXPECT_EQ(movie->GetAllowFullScreen(), 1);
    movie->SetAllowFullScreen(FALSE);
    EXPECT_EQ(movie->GetAllowFullScreen(), 0);
    movie->SetAllowFullScreen(TRUE);
    EXPECT_EQ(movie->GetAllowFullScreen(), 1);

    server.ClearLog();
    movie->SetUrl(L"next.swf");
    EXPECT_STREQ(movie->GetUrl(), L"next.swf");
    const std::wstring longUrl(2000, L'u');
    movie->SetUrl(longUrl.c_str());
    // Of the 2000 characters the first 1023 are kept. The log below shows that the movie gets the
    // same shortened text, so the control's own copy and the movie's agree.
    EXPECT_EQ(std::wstring(movie->GetUrl()), longUrl.substr(0, 1023));
    movie->SetUrl(nullptr);
    EXPECT_STREQ(movie->GetUrl(), L"");
    EXPECT_EQ(Log(), (std::vector<std::wstring>{L"put_Movie next.swf", L"put_Movie " + longUrl.substr(0, 1023),
                                                 L"put_Movie "}));
}

TEST_F(FlashTest, EventNamesAndArgumentTexts) {
    ControlWindow w(kFlashWindow, ControlTheme());
    ASSERT_TRUE(w.attached());
    duFlash* movie = Movie(w);

    // The names come from the control's class information; an id it does not list is named by number.
    server.FireCall(L"hello");
    EXPECT_EQ(movie->LastEventName(), L"FlashCall");
    EXPECT_EQ(movie->LastEventArguments(), L"\"hello\"");

    // One argument for each kind of text form. They are joined in array order with nothing between
    // them: the string in quotes, the number as digits, the two empty kinds as words, and a type
    // without a text form as its number, 13 being VT_UNKNOWN.
    VARIANT args[5];
    for (VARIANT& a : args) VariantInit(&a);
    args[0].vt = VT_BSTR;
    args[0].bstrVal = SysAllocString(L"text");
    args[1].vt = VT_I4;
    args[1].lVal = 42;
    args[2].vt = VT_EMPTY;
    args[3].vt = VT_NULL;
    args[4].vt = VT_UNKNOWN;  // an object without a text form
    args[4].punkVal = nullptr;
    server.Fire(kFSCommandEvent, args, 5);
    EXPECT_EQ(movie->LastEventName(), L"FSCommand");
    EXPECT_EQ(movie->LastEventArguments(), L"\"text\"42<EMPTY><NULL><Unknown:13>");
    // The event's id is missing from the class information, so its number in digits, 4242, stands
    // in for the name.
    server.Fire(kUnnamedEvent, args, 1);
    EXPECT_EQ(movie->LastEventName(), L"4242");
    // An event without arguments must replace the text of the event before it, not leave it
    // standing.
    server.Fire(kFSCommandEvent, nullptr, 0);
    EXPECT_EQ(movie->LastEventArguments(), L"");
    // Only the string owns memory. The number, the two empty values and the null object pointer
    // have nothing to release.
    VariantClear(&args[0]);

    // An argument of any length reaches the control whole: the announcement at its end still counts.
    const std::wstring padding(5000, L'p');
    server.FireCall(padding + kPlayerReady);
    // 5000 characters of padding, the announcement and the 2 quotes put around a string. The
    // player becomes ready although the text does not begin with the announcement, so the control
    // looks for it inside the argument.
    EXPECT_EQ(movie->LastEventArguments().size(), padding.size() + wcslen(kPlayerReady) + 2);
    EXPECT_TRUE(movie->IsPlayerReady());
}

TEST_F(FlashTest, DeletedControlIsDisconnectedFromAControlThatLivesOn) {
    ControlWindow w(kFlashWindow, ControlTheme());
    ASSERT_TRUE(w.attached());
    duFlash* movie = Movie(w);
    ASSERT_NE(movie, nullptr);
    EXPECT_EQ(server.LiveSinks(), 1);

    // Something else keeps the control alive past the skin control that hosts it.
    server.Hold(true);
    server.ClearLog();
    Plugin_Delete(movie);
    EXPECT_FALSE(Plugin_IsValid(movie));
    const std::vector<std::wstring> log = Log();
    EXPECT_TRUE(InOrder(log, {L"Unadvise 1", L"Close 1", L"SetClientSite null"})) << server.Log();

    // Its events now reach nobody: no sink is left to call into the freed control.
    EXPECT_EQ(server.FireCall(kPlayerReady), 0);
    server.Hold(false);
}

// The two ways a control can end are checked apart: deleted while its window lives on, and
// destroyed together with the window. In both, an object or sink still counted would mean a
// reference that was never released.
TEST_F(FlashTest, TheControlLetsGoOfTheObjectAndItsSinksWhenItGoes) {
    {
        ControlWindow w(kFlashWindow, ControlTheme());
        ASSERT_TRUE(w.attached());
        ASSERT_NE(Movie(w), nullptr);
        EXPECT_EQ(server.LiveObjects(), 1);
        Plugin_Delete(Movie(w));
        EXPECT_EQ(server.LiveObjects(), 0) << "deleted control";
        EXPECT_EQ(server.LiveSinks(), 0) << "deleted control";
    }
    {
        ControlWindow w(kFlashWindow, ControlTheme());
        ASSERT_TRUE(w.attached());
        EXPECT_EQ(server.LiveObjects(), 1);
    }
    // Checked after the block, since the window has to be destroyed before the counts can drop to
    // 0.
    EXPECT_EQ(server.LiveObjects(), 0) << "closed window";
    EXPECT_EQ(server.LiveSinks(), 0) << "closed window";
}

TEST_F(FlashTest, WithoutTheFlashControlTheControlStaysEmpty) {
    // Has to come before the window is made: the control looks for the Flash class while the skin
    // is loaded, and here it must find none.
    server.Unregister();
    ControlWindow w(kFlashWindow, ControlTheme());
    ASSERT_TRUE(w.attached());
    duFlash* movie = Movie(w);
    ASSERT_NE(movie, nullptr);
    EXPECT_EQ(movie->GetFlash(), nullptr);
    EXPECT_EQ(movie->GetControlContainer(), nullptr);
    EXPECT_EQ(movie->GetAttachedWindow(), nullptr);
    // The address is held by the control itself, so it can be read and changed without a movie.
    // What needs the movie answers 0, null or kUnknown, and the calls without a result simply
    // return.
    EXPECT_STREQ(movie->GetUrl(), L"player.swf");
    EXPECT_EQ(movie->LoadMedia(L"a.flv"), 0);
    EXPECT_EQ(movie->LoadMedia(nullptr), 0);
    EXPECT_EQ(movie->Stop(), 0);
    EXPECT_EQ(movie->GetPlayerState(), duFlash::kUnknown);
    movie->Pause();
    EXPECT_EQ(movie->GetAllowFullScreen(), 0);
    movie->SetAllowFullScreen(TRUE);
    movie->SetUrl(L"x.swf");
    EXPECT_STREQ(movie->GetUrl(), L"x.swf");
    // A resize runs the layout with no hosted window to move, which the control must get through.
    SetWindowPos(w.hwnd(), nullptr, 0, 0, 400, 200, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_EQ(server.LiveObjects(), 0);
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

// `w` is declared before `content` because the content window is created as its child, and members
// are set up in order of declaration. They go in reverse order, so the child is destroyed first.
// Lookups that fail leave null, which the first test asserts against.
struct RemoteFixture {
    RemoteFixture() : w(kRemoteWindow, ControlTheme()), content(w.hwnd(), L"STATIC", 400, 300) {
        remote = dynamic_cast<duRemoteCtrl*>(AsPluginBase(w[L"remote"]));
        hbar = dynamic_cast<duScroll*>(AsPluginBase(w[L"hbar"]));
        vbar = dynamic_cast<duScroll*>(AsPluginBase(w[L"vbar"]));
        // The content window is 400 x 300, wider than the control it sits on: the bars take the
        // window's own size as their page.
        if (auto* video = HwndObj(w[L"video"])) video->AttachWindow(content.hwnd);
        // Attaching has just fitted the window to the 200 x 150 control, so the larger size has to
        // be given again afterwards.
        SetWindowPos(content.hwnd, nullptr, 0, 0, 400, 300, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // The scroll notifications in the order they were sent, as (horizontal, vertical) positions.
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
    // With a page of 400 x 300 the last positions are 1000 - 400 = 600 and 900 - 300 = 600, so 800
    // and 700 both come back to 600. For a width of 300 the difference is -100, which becomes 0.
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
        // Drops whatever setting the start positions has reported, so the check at the end sees
        // the reports of SetContentSize alone.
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
        // Exactly one report with both positions, also when both bars change, and also when
        // neither moves, as in the second case.
        EXPECT_EQ(f.Reports(), (Reports{{c.hPos, c.vPos}}));
    }
}

TEST(RemoteCtrl, ResizeTakesTheWindowsNewSize) {
    RemoteFixture f;
    ASSERT_TRUE(f.w.attached());
    f.remote->SetContentSize(1000, 800);
    // 600 is the last position for the old page of 400. With the new width of 500 the end becomes
    // 1000 - 500 = 500, so the bar has to be pulled back.
    f.hbar->SetPos(600);
    SetWindowPos(f.content.hwnd, nullptr, 0, 0, 500, 250, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    f.w.ClearNotifications();
    // The content window was resized behind the remote control's back; its own resize is what
    // makes it read the new size. More than one report may follow, so the last one is compared.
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
    // No control has this name, so there is no window to take a size from: both pages become 0 and
    // the positions are still reported.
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
    // The bar covers x 280 to 300 and y 0 to 180, and its arrows are 20 high. The click at (290,
    // 170) therefore falls in the middle of the lower arrow.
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
    // Each case starts from the positions the one before left, the first from (0, 1) after the
    // click, so the order cannot be changed freely. The ignored codes carry 500, a position that
    // would show at once if it were taken. Code 0 does not use its 77 at all.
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
        // The handlers are called directly, so any code can be tried, including ones a bar may not
        // send. The expected positions are the remote control's own and are not read from the
        // bars.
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
    // The point lies inside the remote control, which covers x 200 to 300, and clear of its bars,
    // which begin at x 280 and y 180. The colour there comes from the control's own style in its
    // normal state.
    EXPECT_EQ(ColorAt(canvas, 240, 50), controltest::kNormal);
}

}  // namespace
