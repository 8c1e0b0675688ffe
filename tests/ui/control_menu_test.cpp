// Popup menus and the menu bar driven through real window messages: a menu shown by
// Plugin_TrackPopupMenu runs its own loop, so each test hands a script of steps to a thread timer
// that fires inside that loop (and ends the menu when the steps are done, so no test can hang).
// Covered: placement, layout and painting of items, the notifications and their order, the host's
// size, clicks (also outside and on disabled items), sub-menus (beside, to the left near the
// monitor's edge, refused when already open), switching levels without nesting loops, hosts that
// delete things in their handlers, the keyboard, activation, and the menu bar's drop-down switching.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "control_fixture.h"
#include "controls/MenuPopup.h"
#include "controls/duMenu.h"

namespace {

using controltest::Canvas;
using controltest::ColorAt;
using controltest::ControlTheme;
using controltest::ControlWindow;
using controltest::RectOf;
using skintest::Notification;

// ---- placement

struct PlacementCase {
    const char* what;
    POINT anchor;
    SIZE size;
    bool hasExclude;
    RECT exclude;
    UINT flags;
    POINT expected;
};

TEST(MenuPlacement, FollowsTheMonitorEdgesAndAvoidsTheExclusion) {
    const RECT monitor{0, 0, 1000, 800};
    const PlacementCase cases[] = {
        {"fits at the anchor", {100, 100}, {200, 300}, false, {}, 0, {100, 100}},
        {"right edge: left of the anchor", {900, 100}, {200, 300}, false, {}, 0, {700, 100}},
        {"right edge, pinned", {900, 100}, {200, 300}, false, {}, menupopup::kPinRight, {800, 100}},
        {"anchor beyond the right edge", {1000, 100}, {200, 300}, false, {}, 0, {800, 100}},
        {"left of the anchor would leave the monitor", {150, 100}, {900, 300}, false, {}, 0, {100, 100}},
        {"bottom edge: above the anchor", {100, 700}, {200, 300}, false, {}, 0, {100, 400}},
        {"bottom edge, pinned", {100, 700}, {200, 300}, false, {}, menupopup::kPinBottom, {100, 500}},
        {"left of the monitor", {-50, 100}, {200, 300}, false, {}, 0, {150, 100}},
        {"left of the monitor, pinned", {-50, 100}, {200, 300}, false, {}, menupopup::kPinRight, {0, 100}},
        {"sub-menu beside its parent", {300, 100}, {200, 100}, true, {200, 90, 300, 300}, 0, {300, 100}},
        {"sub-menu near the right edge opens left of its parent",
         {950, 100}, {200, 100}, true, {850, 90, 950, 300}, 0, {650, 100}},
        {"anchor inside the exclusion: right of it", {250, 100}, {200, 100}, true, {200, 90, 300, 300}, 0,
         {300, 100}},
        {"left first when asked", {250, 100}, {200, 100}, true, {200, 90, 300, 300}, menupopup::kPreferLeft,
         {0, 100}},
        {"right of the exclusion does not fit: left of it", {850, 100}, {200, 100}, true, {820, 90, 900, 300}, 0,
         {620, 100}},
        {"vertical first: below the exclusion", {250, 100}, {200, 100}, true, {200, 90, 300, 300},
         menupopup::kVerticalFirst, {250, 300}},
        {"vertical first, above", {250, 100}, {200, 50}, true, {200, 90, 300, 300},
         menupopup::kVerticalFirst | menupopup::kPreferAbove, {250, 40}},
        {"nothing fits: the first position", {500, 100}, {600, 700}, true, {0, 0, 1000, 800}, 0, {400, 100}},
    };
    for (const PlacementCase& c : cases) {
        const POINT at = menupopup::PlacePopup(c.anchor, c.size, monitor, c.hasExclude ? &c.exclude : nullptr, c.flags);
        EXPECT_EQ(at.x, c.expected.x) << c.what;
        EXPECT_EQ(at.y, c.expected.y) << c.what;
    }
}

// ---- the skin of the menu tests

constexpr COLORREF kArrowNormal = RGB(0, 128, 0);
constexpr COLORREF kArrowHot = RGB(128, 0, 128);

std::wstring Item(const wchar_t* name, const std::wstring& more = L"") {
    return std::wstring(L"<menuitem name=\"") + name + L"\" style=\"states\" width=\"100\" height=\"20\" " + more +
           L"/>";
}

// "popup": menu "m" of items a, b (sub-menu "sm" of window "sub"), c, d (sub-menu "sm2"), each 20
// high; "sub": items x, y; "self": an item whose sub-menu is its own menu; "main" holds a button
// where the tests click outside the menu.
std::wstring MenuWindows() {
    return L"<duwindow name=\"main\" width=\"300\" height=\"200\">"
           L" <button name=\"under\" style=\"states\" left=\"0\" top=\"0\" width=\"300\" height=\"200\"/>"
           L"</duwindow>"
           L"<duwindow name=\"popup\" width=\"100\" height=\"80\">"
           L" <menu name=\"m\" left=\"0\" top=\"0\" width=\"100\" height=\"80\">" +
           Item(L"a") + Item(L"b", L"childmenu=\"sm\" window=\"sub\" arrow=\"arrow\" arrowright=\"2\"") + Item(L"c") +
           Item(L"d", L"childmenu=\"sm2\" window=\"sub2\"") +
           L" </menu>"
           L"</duwindow>"
           L"<duwindow name=\"sub\" width=\"100\" height=\"40\">"
           L" <menu name=\"sm\" left=\"0\" top=\"0\" width=\"100\" height=\"40\">" +
           Item(L"x") + Item(L"y") +
           L" </menu>"
           L"</duwindow>"
           L"<duwindow name=\"sub2\" width=\"100\" height=\"20\">"
           L" <menu name=\"sm2\" left=\"0\" top=\"0\" width=\"100\" height=\"20\">" +
           Item(L"z") +
           L" </menu>"
           L"</duwindow>"
           L"<duwindow name=\"self\" width=\"100\" height=\"20\">"
           L" <menu name=\"selfm\" left=\"0\" top=\"0\" width=\"100\" height=\"20\">" +
           Item(L"loop", L"childmenu=\"selfm\" window=\"self\"") +
           L" </menu>"
           L"</duwindow>";
}

std::vector<TestZipEntry> ArrowFiles() {
    // Two frames of 6 x 8: the left one green, the right one purple.
    return {{"arrow.png", controltest::PngBytes(12, 8, [](int x, int) {
                 return x < 6 ? 0xFF008000u : 0xFF800080u;
             })}};
}

std::wstring MenuTheme() {
    return ControlTheme(L"", L"<image name=\"arrow\" value=\"arrow.png\"/>");
}

// Steps run one per tick of a thread timer; the timer's messages are dispatched by whichever loop
// runs, the menu's own included. After the last step the menu is ended.
class MenuScript {
public:
    explicit MenuScript(std::vector<std::function<void()>> steps) : steps_(std::move(steps)) {
        current_ = this;
        timer_ = SetTimer(nullptr, 0, 15, &MenuScript::Tick);
    }
    ~MenuScript() {
        KillTimer(nullptr, timer_);
        current_ = nullptr;
    }
    MenuScript(const MenuScript&) = delete;
    MenuScript& operator=(const MenuScript&) = delete;

    size_t done() const { return index_; }
    // True when the menu was still open after the last step, so that the script had to end it.
    bool endedTheMenu() const { return ended_; }

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
        MenuScript* self = current_;
        if (!self) return;
        if (self->index_ < self->steps_.size()) {
            // The step may run a loop of its own in which this timer fires again.
            const size_t at = self->index_++;
            self->steps_[at]();
        } else {
            if (Plugin_EndMenu()) self->ended_ = true;
            EndMenu();  // a native menu's loop, for the menu bar
        }
    }

    static MenuScript* current_;
    std::vector<std::function<void()>> steps_;
    size_t index_ = 0;
    bool ended_ = false;
    UINT_PTR timer_ = 0;
};
MenuScript* MenuScript::current_ = nullptr;

// The pointer is moved there (so that the window's hover tracking agrees) and the move is posted.
void PostMove(HWND popup, int x, int y) {
    POINT screen{x, y};
    ClientToScreen(popup, &screen);
    SetCursorPos(screen.x, screen.y);
    PostMessageW(popup, WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
}
void PostClick(HWND popup, int x, int y) {
    PostMove(popup, x, y);
    PostMessageW(popup, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    PostMessageW(popup, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}
void PostKey(HWND hwnd, UINT key) {
    PostMessageW(hwnd, WM_KEYDOWN, key, 1);
    PostMessageW(hwnd, WM_KEYUP, key, 0xC0000001);
}

duPlugin* PluginIn(HWND popup, const wchar_t* name) {
    return popup ? GetPluginByName(popup, name) : nullptr;
}

RECT WindowRect(HWND hwnd) {
    RECT r{};
    GetWindowRect(hwnd, &r);
    return r;
}

void Pump() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

class MenuTest : public ::testing::Test {
protected:
    MenuTest() : w(MenuWindows(), MenuTheme(), ArrowFiles()) {}

    void SetUp() override {
        ASSERT_TRUE(w.attached());
        // Names are taken when the owner hears of a plugin: the popup's plugins die with it.
        w.host().answer = [this](const Notification& n) {
            if (n.code >= DUM_MENUITEMINIT && n.code <= DUM_MENUINIT)
                log.push_back(std::to_wstring(n.code) + L":" + (Plugin_IsValid(n.plugin) ? n.plugin->GetName() : L"?"));
            return answer ? answer(n) : LRESULT{0};
        };
        // The pointer rests away from every window of the tests.
        SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 5, GetSystemMetrics(SM_CYSCREEN) - 5);
    }
    void TearDown() override {
        Plugin_EndMenu();
        Pump();
    }

    int Track(const wchar_t* window = L"popup", const wchar_t* menu = L"m", int x = 100, int y = 100,
              UINT flags = 0) {
        return Plugin_TrackPopupMenu(w.hwnd(), w.style(), window, menu, x, y, flags);
    }
    // The codes the owner got, in order, each with the name of its plugin ("49:a").
    std::vector<std::wstring> Log() const { return log; }
    // The names of the chosen items.
    std::vector<std::wstring> Clicks() const {
        std::vector<std::wstring> out;
        for (const std::wstring& entry : log) {
            if (entry.compare(0, 3, L"49:") == 0) out.push_back(entry.substr(3));
        }
        return out;
    }

    std::vector<std::wstring> log;
    std::function<LRESULT(const Notification&)> answer;
    ControlWindow w;
};

TEST_F(MenuTest, BadArgumentsShowNothing) {
    EXPECT_EQ(Plugin_TrackPopupMenu(nullptr, w.style(), L"popup", L"m", 0, 0, 0), 0);
    EXPECT_EQ(Plugin_TrackPopupMenu(w.hwnd(), nullptr, L"popup", L"m", 0, 0, 0), 0);
    EXPECT_EQ(Plugin_TrackPopupMenu(w.hwnd(), w.style(), nullptr, L"m", 0, 0, 0), 0);
    EXPECT_EQ(Plugin_TrackPopupMenu(w.hwnd(), w.style(), L"popup", nullptr, 0, 0, 0), 0);
    EXPECT_EQ(Track(L"nosuchwindow", L"m"), 0);
    EXPECT_EQ(Track(L"popup", L"nosuchmenu"), 0);
    // A plugin of another class under the menu's name is no menu.
    EXPECT_EQ(Track(L"popup", L"a"), 0);
    EXPECT_EQ(FindWindowW(menupopup::kWindowClass, nullptr), nullptr);
    EXPECT_EQ(Plugin_EndMenu(), 0);
}

TEST_F(MenuTest, ShowsTheMenuTellsTheOwnerAndReturnsWhenItCloses) {
    HWND popup = nullptr;
    RECT placed{};
    RECT itemB{};
    MenuScript script({[&] {
        popup = menupopup::TopPopup();
        placed = WindowRect(popup);
        if (duPlugin* b = PluginIn(popup, L"b")) itemB = RectOf(b);
        EXPECT_TRUE(IsWindowVisible(popup));
        EXPECT_EQ(GetWindowLongPtrW(popup, GWL_EXSTYLE) & (WS_EX_TOOLWINDOW | WS_EX_TOPMOST),
                  WS_EX_TOOLWINDOW | WS_EX_TOPMOST);
        EXPECT_EQ(GetParent(popup), w.hwnd());
        EXPECT_NE(GetActiveWindow(), popup);
    }});
    EXPECT_EQ(Track(L"popup", L"m", 120, 130), 1);
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(IsWindow(popup));
    EXPECT_EQ(menupopup::TopPopup(), nullptr);
    EXPECT_EQ(placed.left, 120);
    EXPECT_EQ(placed.top, 130);
    EXPECT_EQ(placed.right - placed.left, 100);
    EXPECT_EQ(placed.bottom - placed.top, 80);
    // The items are stacked from the menu's top.
    EXPECT_EQ(itemB.top, 20);
    EXPECT_EQ(itemB.bottom, 40);
    const std::vector<std::wstring> expected = {L"51:m", L"48:a", L"48:b", L"48:c", L"48:d", L"50:m"};
    EXPECT_EQ(Log(), expected);
}

TEST_F(MenuTest, TheAnswerToTheSizeNotificationSizesThePopup) {
    struct Case {
        LRESULT answer;
        SIZE expected;
    };
    const Case cases[] = {{MAKELONG(200, 300), {200, 300}}, {0, {100, 80}}};
    for (const Case& c : cases) {
        answer = [&](const Notification& n) { return n.code == DUM_MENUSIZE ? c.answer : 0; };
        RECT placed{};
        MenuScript script({[&] { placed = WindowRect(menupopup::TopPopup()); }});
        EXPECT_EQ(Track(), 1);
        EXPECT_EQ(placed.right - placed.left, c.expected.cx) << c.answer;
        EXPECT_EQ(placed.bottom - placed.top, c.expected.cy) << c.answer;
    }
}

TEST_F(MenuTest, AClickOnAnItemTellsTheOwnerAndClosesTheMenu) {
    HWND popup = nullptr;
    MenuScript script({[&] {
        popup = menupopup::TopPopup();
        PostClick(popup, 50, 10);
    }});
    EXPECT_EQ(Track(), 1);
    EXPECT_FALSE(IsWindow(popup));
    EXPECT_EQ(Clicks(), std::vector<std::wstring>{L"a"});
    // The click closed the menu, not the script.
    EXPECT_FALSE(script.endedTheMenu());
}

TEST_F(MenuTest, ADisabledItemIsNotClickable) {
    answer = [&](const Notification& n) {
        if (n.code == DUM_MENUITEMINIT && wcscmp(n.plugin->GetName(), L"c") == 0) Plugin_SetDisable(n.plugin, TRUE);
        return LRESULT{0};
    };
    bool openAfterClick = false;
    MenuScript script({[&] { PostClick(menupopup::TopPopup(), 50, 50); },
                       [&] { openAfterClick = menupopup::TopPopup() != nullptr; }});
    EXPECT_EQ(Track(), 1);
    EXPECT_TRUE(openAfterClick);
    EXPECT_TRUE(Clicks().empty());
}

TEST_F(MenuTest, HoveringAnItemWithASubMenuOpensItBesideAndASubItemClickClosesBothLevels) {
    HWND popup = nullptr, sub = nullptr;
    RECT parentRect{}, subRect{};
    bool bHot = false;
    MenuScript script({[&] {
                           popup = menupopup::TopPopup();
                           PostMove(popup, 50, 30);
                       },
                       [&] {
                           sub = menupopup::ChildPopup(popup);
                           ASSERT_NE(sub, nullptr);
                           parentRect = WindowRect(popup);
                           subRect = WindowRect(sub);
                           auto* b = static_cast<duMenuItem*>(PluginIn(popup, L"b"));
                           bHot = b && b->GetState() == DU_STATE_OVER && b->GetChildMenu() != nullptr;
                           // Clicking the item whose sub-menu is open sends nothing.
                           PostClick(popup, 50, 30);
                       },
                       [&] {
                           EXPECT_TRUE(IsWindow(sub));
                           PostMove(sub, 50, 30);
                       },
                       [&] { PostClick(sub, 50, 30); }});
    EXPECT_EQ(Track(), 1);
    ASSERT_NE(sub, nullptr);
    EXPECT_TRUE(bHot);
    EXPECT_EQ(subRect.left, parentRect.right);
    EXPECT_EQ(subRect.top, parentRect.top + 20);
    EXPECT_FALSE(IsWindow(popup));
    EXPECT_FALSE(IsWindow(sub));
    EXPECT_EQ(Clicks(), std::vector<std::wstring>{L"y"});
    // The sub-menu was built and announced like the top level.
    const std::vector<std::wstring> log = Log();
    EXPECT_NE(std::find(log.begin(), log.end(), L"51:sm"), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), L"48:y"), log.end());
}

TEST_F(MenuTest, NearTheRightEdgeTheSubMenuOpensToTheLeft) {
    MONITORINFO monitor{sizeof monitor};
    GetMonitorInfoW(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &monitor);
    const int x = monitor.rcMonitor.right - 150;
    HWND popup = nullptr;
    RECT parentRect{}, subRect{};
    MenuScript script({[&] {
                           popup = menupopup::TopPopup();
                           PostMove(popup, 50, 30);
                       },
                       [&] {
                           parentRect = WindowRect(popup);
                           subRect = WindowRect(menupopup::ChildPopup(popup));
                       }});
    EXPECT_EQ(Track(L"popup", L"m", x, 100), 1);
    EXPECT_EQ(parentRect.left, x);
    EXPECT_EQ(subRect.right, parentRect.left);
}

TEST_F(MenuTest, AClickOutsideClosesEveryLevelAndReachesNothingUnderneath) {
    HWND popup = nullptr, sub = nullptr;
    MenuScript script({[&] {
                           popup = menupopup::TopPopup();
                           PostMove(popup, 50, 30);
                       },
                       [&] {
                           sub = menupopup::ChildPopup(popup);
                           // The host window's button lies under (10, 10).
                           PostMessageW(w.hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
                           PostMessageW(w.hwnd(), WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
                       }});
    EXPECT_EQ(Track(L"popup", L"m", 150, 150), 1);
    Pump();
    EXPECT_NE(sub, nullptr);
    EXPECT_FALSE(IsWindow(popup));
    EXPECT_FALSE(IsWindow(sub));
    EXPECT_TRUE(w.Sent(DUM_BTNCLICK).empty());
    EXPECT_FALSE(script.endedTheMenu());
}

TEST_F(MenuTest, APressOnTheFrameOfAnyWindowClosesTheMenu) {
    HWND popup = nullptr;
    MenuScript script({[&] {
        popup = menupopup::TopPopup();
        PostMessageW(w.hwnd(), WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(10, 10));
    }});
    EXPECT_EQ(Track(), 1);
    EXPECT_FALSE(IsWindow(popup));
    EXPECT_FALSE(script.endedTheMenu());
}

TEST_F(MenuTest, PressesInThePopupLeaveTheFocusWithTheOwner) {
    ShowWindow(w.hwnd(), SW_SHOW);
    SetForegroundWindow(w.hwnd());
    SetFocus(w.hwnd());
    HWND focusAfterPress = nullptr, popup = nullptr;
    MenuScript script({[&] {
                           popup = menupopup::TopPopup();
                           // A press between items: nothing is chosen, the menu stays.
                           PostMove(popup, 50, 30);
                           PostMessageW(popup, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(50, 30));
                       },
                       [&] { focusAfterPress = GetFocus(); }});
    EXPECT_EQ(Track(), 1);
    EXPECT_EQ(focusAfterPress, w.hwnd());
    EXPECT_TRUE(script.endedTheMenu());
}

TEST_F(MenuTest, ARealClickChoosesTheItemWithoutActivatingThePopup) {
    // Input from the device (not posted messages) asks the popup whether it activates: it must not,
    // or the change of active window would close the menu before the click is seen.
    ShowWindow(w.hwnd(), SW_SHOW);
    SetForegroundWindow(w.hwnd());
    std::vector<std::function<void()>> steps = {[&] {
        HWND popup = menupopup::TopPopup();
        POINT at{50, 10};
        ClientToScreen(popup, &at);
        SetCursorPos(at.x, at.y);
        INPUT input[2] = {};
        input[0].type = input[1].type = INPUT_MOUSE;
        input[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
        input[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
        SendInput(2, input, sizeof(INPUT));
    }};
    // The input comes back through the display server: the menu stays open a while for it (it closes
    // at once when the click arrives).
    steps.resize(200, [] {});
    MenuScript script(steps);
    EXPECT_EQ(Track(), 1);
    EXPECT_FALSE(script.endedTheMenu());
    EXPECT_EQ(Clicks(), std::vector<std::wstring>{L"a"});
    EXPECT_EQ(GetActiveWindow(), w.hwnd());
}

TEST_F(MenuTest, ActivatingAnotherWindowClosesTheMenu) {
    skintest::HostWindow other(50, 50);
    HWND popup = nullptr;
    MenuScript script({[&] {
        popup = menupopup::TopPopup();
        ShowWindow(other.hwnd(), SW_SHOW);
        SetForegroundWindow(other.hwnd());
        SetActiveWindow(other.hwnd());
    }});
    EXPECT_EQ(Track(), 1);
    EXPECT_FALSE(IsWindow(popup));
    // Ended by the activation, not by the script's end.
    EXPECT_FALSE(script.endedTheMenu());
}

TEST_F(MenuTest, SwitchingBetweenSubMenusDoesNotNestLoops) {
    // Each switch closes one sub-menu and opens another; the steps run at the same depth of the
    // stack every time, which they would not if every level ran a loop inside the previous one.
    std::vector<uintptr_t> depths;
    std::vector<int> openLevels;
    HWND popup = nullptr;
    std::vector<std::function<void()>> steps;
    steps.push_back([&] { popup = menupopup::TopPopup(); });
    for (int i = 0; i < 12; ++i) {
        steps.push_back([&, i] { PostMove(popup, 50, i % 2 ? 70 : 30); });
        steps.push_back([&] {
            volatile char marker = 0;
            depths.push_back(reinterpret_cast<uintptr_t>(&marker));
            int levels = 0;
            for (HWND h = menupopup::ChildPopup(popup); h; h = menupopup::ChildPopup(h)) ++levels;
            openLevels.push_back(levels);
        });
    }
    MenuScript script(std::move(steps));
    EXPECT_EQ(Track(), 1);
    ASSERT_EQ(depths.size(), 12u);
    for (size_t i = 1; i < depths.size(); ++i) EXPECT_EQ(depths[i], depths[0]) << i;
    for (int levels : openLevels) EXPECT_EQ(levels, 1);
    EXPECT_EQ(FindWindowW(menupopup::kWindowClass, nullptr), nullptr);
}

TEST_F(MenuTest, AMenuThatIsAlreadyOpenIsNotOpenedAgain) {
    HWND popup = nullptr, child = reinterpret_cast<HWND>(1);
    bool hot = false;
    MenuScript script({[&] {
                           popup = menupopup::TopPopup();
                           PostMove(popup, 50, 10);
                       },
                       [&] {
                           child = menupopup::ChildPopup(popup);
                           duPlugin* loop = PluginIn(popup, L"loop");
                           hot = loop && loop->GetState() == DU_STATE_OVER;
                       }});
    EXPECT_EQ(Track(L"self", L"selfm"), 1);
    EXPECT_EQ(child, nullptr);
    EXPECT_TRUE(hot);
}

TEST_F(MenuTest, HostsThatDeleteThingsInTheirHandlers) {
    struct Case {
        const char* what;
        std::function<LRESULT(const Notification&)> answer;
        int expected;
    };
    const Case cases[] = {
        {"the menu in DUM_MENUINIT",
         [](const Notification& n) {
             if (n.code == DUM_MENUINIT) Plugin_Delete(n.plugin);
             return LRESULT{0};
         },
         0},
        {"an item in DUM_MENUITEMINIT",
         [](const Notification& n) {
             if (n.code == DUM_MENUITEMINIT && wcscmp(n.plugin->GetName(), L"c") == 0) Plugin_Delete(n.plugin);
             return LRESULT{0};
         },
         1},
        {"the clicked item in DUM_MENUCLICK",
         [](const Notification& n) {
             if (n.code == DUM_MENUCLICK) Plugin_Delete(n.plugin);
             return LRESULT{0};
         },
         1},
        {"the whole menu ended in DUM_MENUCLICK",
         [](const Notification& n) {
             if (n.code == DUM_MENUCLICK) {
                 EXPECT_EQ(Plugin_EndMenu(), 1);
             }
             return LRESULT{0};
         },
         1},
    };
    for (const Case& c : cases) {
        answer = c.answer;
        log.clear();
        HWND popup = nullptr;
        MenuScript script({[&] {
            popup = menupopup::TopPopup();
            if (popup) PostClick(popup, 50, 10);
        }});
        EXPECT_EQ(Track(), c.expected) << c.what;
        EXPECT_EQ(FindWindowW(menupopup::kWindowClass, nullptr), nullptr) << c.what;
        EXPECT_FALSE(script.endedTheMenu()) << c.what;
    }
}

TEST_F(MenuTest, TheKeyboardMovesOpensClosesAndChooses) {
    answer = [&](const Notification& n) {
        if (n.code == DUM_MENUITEMINIT && wcscmp(n.plugin->GetName(), L"c") == 0) Plugin_SetDisable(n.plugin, TRUE);
        return LRESULT{0};
    };
    HWND popup = nullptr;
    std::vector<std::wstring> hot;
    std::vector<int> levels;
    auto record = [&] {
        int count = 0;
        HWND deepest = popup;
        for (HWND h = menupopup::ChildPopup(popup); h; h = menupopup::ChildPopup(h)) {
            ++count;
            deepest = h;
        }
        levels.push_back(count);
        auto* menu = static_cast<duMenu*>(PluginIn(deepest, count ? (count == 1 ? L"sm" : L"") : L"m"));
        duMenuItem* item = menu ? menu->GetHotItem() : nullptr;
        hot.push_back(item ? item->GetName() : L"-");
    };
    // Keys go to the window with the focus: the owner.
    const HWND keys = w.hwnd();
    MenuScript script({[&] {
                           popup = menupopup::TopPopup();
                           PostKey(keys, VK_DOWN);
                       },
                       [&] {
                           record();  // a
                           PostKey(keys, VK_DOWN);
                       },
                       [&] {
                           record();  // b, sub-menu still closed
                           PostKey(keys, VK_RIGHT);
                       },
                       [&] {
                           record();  // x in the sub-menu
                           PostKey(keys, VK_ESCAPE);
                       },
                       [&] {
                           record();  // back to b, one level
                           PostKey(keys, VK_DOWN);
                       },
                       [&] {
                           record();  // c is disabled: d
                           PostKey(keys, VK_UP);
                           PostKey(keys, VK_UP);
                           PostKey(keys, VK_RETURN);
                       }});
    EXPECT_EQ(Track(), 1);
    const std::vector<std::wstring> expectedHot = {L"a", L"b", L"x", L"b", L"d"};
    const std::vector<int> expectedLevels = {0, 0, 1, 0, 0};
    EXPECT_EQ(hot, expectedHot);
    EXPECT_EQ(levels, expectedLevels);
    EXPECT_EQ(Clicks(), std::vector<std::wstring>{L"a"});
}

TEST_F(MenuTest, ASubMenuIsOpenedOnceWhileThePointerRestsOnItsItem) {
    // The host refuses the sub-menu by deleting it while it is announced; then Esc closes a sub-menu
    // that did open. Neither comes back while the pointer moves on over the same item.
    bool refuse = true;
    answer = [&](const Notification& n) {
        if (refuse && n.code == DUM_MENUINIT && wcscmp(n.plugin->GetName(), L"sm") == 0) Plugin_Delete(n.plugin);
        return LRESULT{0};
    };
    HWND popup = nullptr;
    std::vector<bool> open;
    const auto announced = [&] {
        const std::vector<std::wstring> log = Log();
        return std::count(log.begin(), log.end(), L"51:sm");
    };
    std::vector<long> announcements;
    MenuScript script({[&] {
                           popup = menupopup::TopPopup();
                           PostMove(popup, 50, 30);
                       },
                       [&] { PostMove(popup, 52, 31); },
                       [&] { PostMove(popup, 54, 32); },
                       [&] {
                           announcements.push_back(static_cast<long>(announced()));
                           open.push_back(menupopup::ChildPopup(popup) != nullptr);
                           refuse = false;
                           PostMove(popup, 50, 10);  // onto a
                       },
                       [&] { PostMove(popup, 50, 30); },  // back onto b: it opens
                       [&] {
                           open.push_back(menupopup::ChildPopup(popup) != nullptr);
                           PostKey(w.hwnd(), VK_ESCAPE);
                       },
                       [&] {
                           open.push_back(menupopup::ChildPopup(popup) != nullptr);
                           PostMove(popup, 52, 31);
                       },
                       [&] { PostMove(popup, 54, 32); },
                       [&] {
                           open.push_back(menupopup::ChildPopup(popup) != nullptr);
                           announcements.push_back(static_cast<long>(announced()));
                       }});
    EXPECT_EQ(Track(), 1);
    EXPECT_EQ(open, (std::vector<bool>{false, true, false, false}));
    EXPECT_EQ(announcements, (std::vector<long>{1, 2}));
}

TEST_F(MenuTest, EscapeOnTheTopLevelClosesTheMenu) {
    MenuScript script({[&] { PostKey(w.hwnd(), VK_ESCAPE); }});
    EXPECT_EQ(Track(), 1);
    EXPECT_FALSE(script.endedTheMenu());
    EXPECT_TRUE(Clicks().empty());
}

TEST_F(MenuTest, ANewMenuClosesTheOpenOne) {
    HWND first = nullptr, second = nullptr;
    bool firstGone = false;
    int inner = -1;
    MenuScript script({[&] {
                           first = menupopup::TopPopup();
                           inner = Track(L"sub", L"sm");
                       },
                       [&] {
                           second = menupopup::TopPopup();
                           firstGone = !IsWindow(first);
                       }});
    EXPECT_EQ(Track(), 1);
    EXPECT_EQ(inner, 1);
    EXPECT_TRUE(firstGone);
    EXPECT_NE(second, nullptr);
    EXPECT_NE(second, first);
}

TEST_F(MenuTest, LongNamesAreCutTo255Characters) {
    // A window name of 300 characters is kept as its first 255: the skin window of that name opens.
    const std::wstring name255(255, L'w');
    ControlWindow wide(MenuWindows() + L"<duwindow name=\"" + name255 +
                           L"\" width=\"100\" height=\"20\"><menu name=\"lm\" width=\"100\" height=\"20\">" +
                           Item(L"only") + L"</menu></duwindow>",
                       MenuTheme(), ArrowFiles());
    ASSERT_TRUE(wide.attached());
    const std::wstring name300 = name255 + std::wstring(45, L'!');
    bool shown = false;
    MenuScript script({[&] { shown = menupopup::TopPopup() != nullptr; }});
    EXPECT_EQ(Plugin_TrackPopupMenu(wide.hwnd(), wide.style(), name300.c_str(), L"lm", 10, 10, 0), 1);
    EXPECT_TRUE(shown);
}

// ---- items and the menu outside a popup (layout, painting, SetDisable)

TEST(MenuItems, LayoutSkipsHiddenItemsAndItemsPaintTheirState) {
    ControlWindow w(L"<duwindow name=\"main\" width=\"120\" height=\"100\">"
                    L" <menu name=\"m\" left=\"10\" top=\"5\" width=\"100\" height=\"90\">" +
                        Item(L"a") + Item(L"hidden", L"visible=\"false\"") +
                        Item(L"b", L"childmenu=\"sm\" window=\"sub\" arrow=\"arrow\" arrowright=\"2\"") + Item(L"c") +
                        L" </menu></duwindow>",
                    MenuTheme(), ArrowFiles(), 120, 100);
    ASSERT_TRUE(w.attached());
    auto* menu = static_cast<duMenu*>(w[L"m"]);
    auto* a = static_cast<duMenuItem*>(w[L"a"]);
    auto* b = static_cast<duMenuItem*>(w[L"b"]);
    auto* c = static_cast<duMenuItem*>(w[L"c"]);
    ASSERT_TRUE(menu && a && b && c);
    EXPECT_EQ(RectOf(a).top, 5);
    EXPECT_EQ(RectOf(b).top, 25);
    EXPECT_EQ(RectOf(c).top, 45);
    EXPECT_EQ(RectOf(c).left, 10);
    EXPECT_EQ(menu->ItemFromPoint(POINT{50, 30}), b);
    EXPECT_EQ(menu->ItemFromPoint(POINT{50, 80}), nullptr);
    EXPECT_EQ(menu->GetHotItem(), nullptr);
    EXPECT_EQ(menu->GetOpenChildMenu(), nullptr);

    // An item with a sub-menu cannot be disabled; another can.
    Plugin_SetDisable(b, TRUE);
    Plugin_SetDisable(c, TRUE);
    EXPECT_FALSE(b->IsDisable());
    EXPECT_TRUE(c->IsDisable());

    Canvas canvas(120, 100);
    w.PaintInto(canvas);
    EXPECT_EQ(ColorAt(canvas, 20, 10), controltest::kNormal);
    EXPECT_EQ(ColorAt(canvas, 20, 50), controltest::kDisable);
    // The arrow of b: its left (normal) frame, 6 wide, 2 from the right edge, centred.
    EXPECT_EQ(ColorAt(canvas, 10 + 100 - 2 - 3, 25 + 10), kArrowNormal);

    b->SetState(DU_STATE_OVER);
    w.PaintInto(canvas);
    EXPECT_EQ(ColorAt(canvas, 20, 30), controltest::kOver);
    EXPECT_EQ(ColorAt(canvas, 10 + 100 - 2 - 3, 25 + 10), kArrowHot);
    EXPECT_EQ(menu->GetHotItem(), b);

    // A click on an item outside a popup tells nobody (no owner) and breaks nothing.
    w.Click(20, 10);
    EXPECT_TRUE(w.Sent(DUM_MENUCLICK).empty());
}

// ---- the menu bar

// Records the menus that open (WM_INITMENUPOPUP) on this thread.
std::vector<HMENU> g_openedMenus;
LRESULT CALLBACK RecordMenus(int code, WPARAM wParam, LPARAM lParam) {
    const auto* message = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && message->message == WM_INITMENUPOPUP && !HIWORD(message->lParam))
        g_openedMenus.push_back(reinterpret_cast<HMENU>(message->wParam));
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

class MenuBarTest : public ::testing::Test {
protected:
    MenuBarTest()
        : w(L"<duwindow name=\"main\" width=\"300\" height=\"200\">"
            L" <menubar name=\"bar\" style=\"states\" itemstyle=\"states\" itemfixwidth=\"20\" left=\"10\" top=\"0\""
            L"  width=\"280\" height=\"24\"/></duwindow>",
            ControlTheme()) {}

    void SetUp() override {
        ASSERT_TRUE(w.attached());
        bar = static_cast<duMenuBar*>(w[L"bar"]);
        ASSERT_NE(bar, nullptr);
        HMENU menu = CreateMenu();
        for (int i = 0; i < 3; ++i) {
            dropDowns[i] = CreatePopupMenu();
            AppendMenuW(dropDowns[i], MF_STRING, 100 + i, L"command");
        }
        AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(dropDowns[0]), L"File");
        AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(dropDowns[1]), L"Edit");
        AppendMenuW(menu, MF_STRING, 200, L"Plain");
        bar->SetMenu(menu);
    }

    POINT Center(int entry) {
        const RECT r = bar->EntryRects()[static_cast<size_t>(entry)];
        return POINT{10 + (r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }

    ControlWindow w;
    duMenuBar* bar = nullptr;
    HMENU dropDowns[3] = {};
};

TEST_F(MenuBarTest, EntriesComeFromTheNativeMenuAndFollowThePointer) {
    ASSERT_EQ(bar->GetItemCount(), 3);
    EXPECT_EQ(bar->Entries()[1].text, L"Edit");
    const std::vector<RECT> rects = bar->EntryRects();
    SIZE text{};
    controls::StyleGroupNamed(bar, L"states")->MeasureText(DU_STATE_NORMAL, L"File", &text);
    EXPECT_EQ(rects[0].left, 0);
    EXPECT_EQ(rects[0].right, text.cx + 20);
    EXPECT_EQ(rects[1].left, rects[0].right);
    EXPECT_EQ(rects[0].bottom, 24);

    const POINT edit = Center(1);
    w.Move(edit.x, edit.y);
    EXPECT_EQ(bar->HotEntry(), 1);
    Canvas canvas(300, 200);
    w.PaintInto(canvas);
    EXPECT_EQ(ColorAt(canvas, edit.x, edit.y), controltest::kOver);
    EXPECT_EQ(ColorAt(canvas, Center(0).x, Center(0).y), controltest::kNormal);
    w.Move(295, 10);  // on the bar, past the entries
    EXPECT_EQ(bar->HotEntry(), -1);

    // A new menu replaces the old one (which the bar destroys).
    HMENU replacement = CreateMenu();
    AppendMenuW(replacement, MF_STRING, 1, L"Only");
    HMENU old = bar->GetMenu();
    bar->SetMenu(replacement);
    EXPECT_FALSE(IsMenu(old));
    EXPECT_EQ(bar->GetItemCount(), 1);
}

TEST_F(MenuBarTest, MovingToAnotherEntryWhileADropDownIsOpenSwitchesDropDowns) {
    HHOOK hook = SetWindowsHookExW(WH_CALLWNDPROC, &RecordMenus, nullptr, GetCurrentThreadId());
    g_openedMenus.clear();
    ShowWindow(w.hwnd(), SW_SHOW);
    SetForegroundWindow(w.hwnd());
    const POINT file = Center(0), edit = Center(1);
    POINT fileScreen = file, editScreen = edit;
    ClientToScreen(w.hwnd(), &fileScreen);
    SetCursorPos(fileScreen.x, fileScreen.y);
    ClientToScreen(w.hwnd(), &editScreen);
    std::vector<int> hotDuring;
    bool trackingDuring = false;
    // The native menu runs its own loop; these steps run inside it. The move comes back through the
    // display server: the steps after it look, tick by tick, until the second drop-down has opened
    // (a bound of a few seconds, reached only when it never opens).
    std::vector<std::function<void()>> steps = {[&] {
        trackingDuring = bar->IsTracking();
        SetCursorPos(editScreen.x, editScreen.y);
        INPUT input{};
        input.type = INPUT_MOUSE;
        input.mi.dwFlags = MOUSEEVENTF_MOVE;
        SendInput(1, &input, sizeof input);
    }};
    steps.resize(300, [&] {
        if (!hotDuring.empty() || g_openedMenus.size() < 2) return;
        hotDuring.push_back(bar->HotEntry());
        EndMenu();
    });
    MenuScript script(steps);
    w.Move(file.x, file.y);
    w.Down(file.x, file.y);
    UnhookWindowsHookEx(hook);
    EXPECT_TRUE(trackingDuring);
    ASSERT_EQ(g_openedMenus.size(), 2u);
    EXPECT_EQ(g_openedMenus[0], dropDowns[0]);
    EXPECT_EQ(g_openedMenus[1], dropDowns[1]);
    EXPECT_EQ(hotDuring, std::vector<int>{1});
    EXPECT_FALSE(bar->IsTracking());
    EXPECT_EQ(bar->HotEntry(), -1);
}

TEST_F(MenuBarTest, AnEntryWithoutDropDownOpensNothing) {
    const POINT plain = Center(2);
    w.Move(plain.x, plain.y);
    w.Down(plain.x, plain.y);  // returns at once
    EXPECT_FALSE(bar->IsTracking());
    EXPECT_EQ(bar->HotEntry(), -1);
}

}  // namespace
