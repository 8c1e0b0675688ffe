// The combo box driven through real window messages: its items and selection (the selection stays
// with its item when items come and go), the keys, and the drop-down: a real top-most window of its
// own class that runs its own loop, so each test hands a script of steps to a thread timer that fires
// inside that loop (and closes the drop-down when the steps are done, so that no test can hang).
// Covered: the window, its place and unrolled height, an item click, everything that closes it with
// nothing changed, the quit message, keys and wheel inside it, names that name nothing, and hosts
// that delete the combo or its window while the drop-down is open.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "control_fixture.h"
#include "controls/duComboBox.h"
#include "controls/duListBox.h"

namespace {

using controltest::ControlTheme;
using controltest::ControlWindow;
using controltest::kNormal;
using controltest::kOver;
using controltest::kPress;
using skintest::Notification;

std::wstring ComboTheme() {
    using controltest::FillItem;
    return ControlTheme(L"<style name=\"items\">" + FillItem(L"normal", kNormal) + FillItem(L"over", kOver) +
                        FillItem(L"press", kPress) + L"</style>");
}

// "combo": read-only, at (10, 10) 120 x 24; "edit": editable, its text area 20 pixels short of the
// right edge; three combos whose names name nothing usable; a button under the drop-down's place.
// "drop": the drop-down's window, its list 2 pixels below the top and 3 above the bottom.
const wchar_t kComboWindows[] =
    L"<duwindow name=\"main\" width=\"300\" height=\"200\">"
    L" <combobox name=\"combo\" style=\"states\" readonly=\"true\" window=\"drop\" listbox=\"dlist\""
    L"  windowheight=\"100\" left=\"10\" top=\"10\" width=\"120\" height=\"24\"/>"
    L" <combobox name=\"edit\" style=\"states\" rightborder=\"20\" window=\"drop\" listbox=\"dlist\""
    L"  windowheight=\"100\" left=\"150\" top=\"10\" width=\"120\" height=\"24\"/>"
    L" <combobox name=\"nowindow\" readonly=\"true\" window=\"nosuch\" listbox=\"dlist\" windowheight=\"50\""
    L"  left=\"10\" top=\"100\" width=\"60\" height=\"20\"/>"
    L" <combobox name=\"nolist\" readonly=\"true\" window=\"drop\" listbox=\"nosuch\" windowheight=\"50\""
    L"  left=\"80\" top=\"100\" width=\"60\" height=\"20\"/>"
    L" <combobox name=\"notalist\" readonly=\"true\" window=\"drop\" listbox=\"dbar\" windowheight=\"50\""
    L"  left=\"150\" top=\"100\" width=\"60\" height=\"20\"/>"
    L" <combobox name=\"nonames\" readonly=\"true\" left=\"220\" top=\"100\" width=\"60\" height=\"20\"/>"
    L" <button name=\"under\" style=\"states\" left=\"10\" top=\"150\" width=\"100\" height=\"40\"/>"
    L"</duwindow>"
    L"<duwindow name=\"drop\" width=\"50\" height=\"50\">"
    L" <listbox name=\"dlist\" itemstyle=\"items\" itemheight=\"20\" horzanchor=\"2\" left=\"0\" right=\"0\""
    L"  vertanchor=\"2\" top=\"2\" bottom=\"3\" vertscrollbar=\"dbar\">"
    L"  <scrollbar name=\"dbar\" horzanchor=\"0\" left=\"-16\" width=\"16\" vertanchor=\"2\" step=\"20\"/>"
    L" </listbox>"
    L"</duwindow>";

HWND DropDownWindow() {
    return FindWindowW(duComboBox::kDropDownClass, nullptr);
}

RECT WindowRect(HWND hwnd) {
    RECT r{};
    GetWindowRect(hwnd, &r);
    return r;
}

duListBox* ListIn(HWND dropDown) {
    duPlugin* plugin = dropDown ? GetPluginByName(dropDown, L"dlist") : nullptr;
    return plugin && wcscmp(plugin->GetClassName(), L"duListBox") == 0 ? static_cast<duListBox*>(plugin) : nullptr;
}

// The drop-down's list point of item `index`: the list starts 2 pixels down.
POINT ItemPoint(int index) {
    return POINT{40, 2 + 20 * index + 10};
}

void PostMove(HWND hwnd, int x, int y) {
    PostMessageW(hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
}
void PostClick(HWND hwnd, int x, int y) {
    PostMove(hwnd, x, y);
    PostMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    PostMessageW(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

void Pump() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

// Steps run one per tick of a thread timer, whose messages the drop-down's loop dispatches too. A
// step answers false to run again at the next tick (a wait), at most kMaxTries times. After the last
// step a drop-down still open is destroyed.
class DropDownScript {
public:
    using Step = std::function<bool()>;
    static constexpr int kMaxTries = 300;

    explicit DropDownScript(std::vector<Step> steps) : steps_(std::move(steps)) {
        current_ = this;
        timer_ = SetTimer(nullptr, 0, 10, &DropDownScript::Tick);
    }
    ~DropDownScript() {
        KillTimer(nullptr, timer_);
        current_ = nullptr;
    }
    DropDownScript(const DropDownScript&) = delete;
    DropDownScript& operator=(const DropDownScript&) = delete;

    // A step that always finishes.
    static Step Do(std::function<void()> action) {
        return [action] {
            action();
            return true;
        };
    }
    // A step that waits until the drop-down has unrolled to its whole height.
    static Step Unrolled(int height) {
        return [height] {
            const HWND drop = DropDownWindow();
            if (!drop) return false;
            const RECT r = WindowRect(drop);
            return r.bottom - r.top == height;
        };
    }

    size_t done() const { return index_; }
    // Every step ran to its end.
    bool completed() const { return index_ == steps_.size() && !timedOut_; }
    bool timedOut() const { return timedOut_; }
    // True when the drop-down was still open after the last step, so that the script closed it.
    bool endedTheDropDown() const { return ended_; }

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
        // The system swallows a crash inside a timer's callback: a step that did not return is seen
        // by `completed()`.
        DropDownScript* self = current_;
        if (!self) return;
        if (self->index_ < self->steps_.size()) {
            const size_t at = self->index_;
            const bool finished = self->steps_[at]();
            if (finished || ++self->tries_ >= kMaxTries) {
                if (!finished) self->timedOut_ = true;
                ++self->index_;
                self->tries_ = 0;
            }
        } else if (HWND drop = DropDownWindow()) {
            self->ended_ = true;
            DestroyWindow(drop);
        }
    }

    static DropDownScript* current_;
    std::vector<Step> steps_;
    size_t index_ = 0;
    int tries_ = 0;
    bool timedOut_ = false;
    bool ended_ = false;
    UINT_PTR timer_ = 0;
};
DropDownScript* DropDownScript::current_ = nullptr;

// Takes back the memory of a deleted plugin when the heap hands it out again and fills it, so that a
// write to the deleted plugin shows (and a call through it fails at once). The plugin's block may
// have merged with its freed neighbours: blocks of its size are taken until one overlaps it, and
// every one that does is kept.
class Canary {
public:
    static constexpr unsigned char kFill = 0xA5;
    static constexpr int kMostBlocks = 4096;
    Canary() = default;
    ~Canary() {
        for (void* block : kept_)
            ::operator delete(block);
    }
    Canary(const Canary&) = delete;
    Canary& operator=(const Canary&) = delete;

    void Catch(void* address, size_t size) {
        const auto* low = static_cast<const char*>(address);
        std::vector<void*> others;
        bool overlapped = false;
        for (int i = 0; i < kMostBlocks; ++i) {
            void* p = ::operator new(size);
            const auto* at = static_cast<const char*>(p);
            if (at < low + size && at + size > low) {
                kept_.push_back(p);
                overlapped = true;
            } else {
                others.push_back(p);
                // Past the plugin's place once one overlapped: the rest lies elsewhere.
                if (overlapped) break;
            }
        }
        for (void* p : others)
            ::operator delete(p);
        size_ = size;
        for (void* block : kept_)
            std::memset(block, kFill, size);
    }
    bool Caught() const { return !kept_.empty(); }
    bool Intact() const {
        for (void* block : kept_) {
            const auto* bytes = static_cast<const unsigned char*>(block);
            for (size_t i = 0; i < size_; ++i) {
                if (bytes[i] != kFill) return false;
            }
        }
        return true;
    }

private:
    std::vector<void*> kept_;
    size_t size_ = 0;
};

// Runs `after` once the window has handled its WM_NCDESTROY, the library's part included (its
// context and plugins are gone then): installed over the library's own window procedure.
class AfterDestroy {
public:
    AfterDestroy(HWND hwnd, std::function<void()> after) : after_(std::move(after)) {
        current_ = this;
        previous_ = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfterDestroy::Proc)));
    }
    ~AfterDestroy() { current_ = nullptr; }
    AfterDestroy(const AfterDestroy&) = delete;
    AfterDestroy& operator=(const AfterDestroy&) = delete;

private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        AfterDestroy* self = current_;
        const LRESULT result = CallWindowProcW(self->previous_, hwnd, message, wParam, lParam);
        if (message == WM_NCDESTROY && self->after_) {
            std::function<void()> after = std::move(self->after_);
            self->after_ = nullptr;
            after();
        }
        return result;
    }

    static AfterDestroy* current_;
    std::function<void()> after_;
    WNDPROC previous_ = nullptr;
};
AfterDestroy* AfterDestroy::current_ = nullptr;

class ComboTest : public ::testing::Test {
protected:
    ComboTest() : w(kComboWindows, ComboTheme()) {}

    void SetUp() override {
        ASSERT_TRUE(w.attached());
        combo = Combo(L"combo");
        ASSERT_NE(combo, nullptr);
        for (const wchar_t* text : {L"one", L"two", L"three"})
            ASSERT_GT(combo->AddString(text, L""), 0);
        w.host().answer = [this](const Notification& n) { return answer ? answer(n) : LRESULT{0}; };
        // The pointer rests away from every window of the tests.
        SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 5, GetSystemMetrics(SM_CYSCREEN) - 5);
    }
    void TearDown() override {
        if (HWND drop = DropDownWindow()) DestroyWindow(drop);
        Pump();
    }

    duComboBox* Combo(const wchar_t* name) {
        duPlugin* plugin = w[name];
        return plugin && wcscmp(plugin->GetClassName(), L"duComboBox") == 0 ? static_cast<duComboBox*>(plugin)
                                                                              : nullptr;
    }
    // A press on the read-only combo: returns when the drop-down has closed.
    void Open() {
        w.Down(50, 20);
        w.Up(50, 20);
    }
    std::vector<INT_PTR> Picks() const {
        std::vector<INT_PTR> out;
        for (const Notification& n : w.Sent(DUM_COMBOSELCHANGE))
            out.push_back(n.param1);
        return out;
    }

    ControlWindow w;
    duComboBox* combo = nullptr;
    std::function<LRESULT(const Notification&)> answer;
};

TEST_F(ComboTest, ItemsAndTheSelectionWithoutTheDropDown) {
    duComboBox* empty = Combo(L"edit");
    EXPECT_EQ(empty->AddString(L"first", L"ic"), 1);
    EXPECT_STREQ(empty->GetItemText(0), L"first");
    EXPECT_STREQ(empty->GetItemIcon(0), L"ic");
    EXPECT_EQ(empty->GetCurSel(), -1);

    EXPECT_EQ(combo->GetCount(), 3);
    EXPECT_EQ(combo->FindString(L"two"), 1);
    EXPECT_EQ(combo->FindString(L"Two"), -1);
    EXPECT_EQ(combo->FindString(L"tw"), -1);
    EXPECT_EQ(combo->FindString(nullptr), -1);
    EXPECT_EQ(combo->SelectString(L"three"), 2);
    EXPECT_EQ(combo->GetCurSel(), 2);
    EXPECT_STREQ(combo->GetText(), L"three");
    EXPECT_EQ(combo->SelectString(L"none"), -1);
    EXPECT_EQ(combo->GetCurSel(), 2);

    // The current index again changes nothing, not even the text; bad indexes neither.
    w.ClearNotifications();
    combo->SetCurSel(2);
    combo->SetCurSel(3);
    combo->SetCurSel(-2);
    EXPECT_TRUE(w.Sent(DUM_EDITCHANGE).empty());
    EXPECT_EQ(combo->GetCurSel(), 2);
    combo->SetCurSel(-1);
    EXPECT_EQ(combo->GetCurSel(), -1);
    EXPECT_STREQ(combo->GetText(), L"");
    EXPECT_TRUE(w.Sent(DUM_COMBOSELCHANGE).empty());

    // Data and icon places; a bad index gives 0 and the marker of the list's own place.
    EXPECT_EQ(combo->GetItemIconX(0), duComboBox::kDefaultIconPlace);
    EXPECT_EQ(static_cast<unsigned>(combo->GetItemIconHeight(0)), 0xEFFFFFFFu);
    EXPECT_TRUE(combo->SetItemData(1, 42));
    EXPECT_EQ(combo->GetItemData(1), 42);
    for (int bad : {-1, 3}) {
        EXPECT_EQ(combo->GetItemData(bad), 0);
        EXPECT_FALSE(combo->SetItemData(bad, 1));
        EXPECT_EQ(combo->GetItemIconY(bad), duComboBox::kDefaultIconPlace);
        EXPECT_FALSE(combo->SetItemIconWidth(bad, 1));
        EXPECT_EQ(combo->GetItemText(bad), nullptr);
        EXPECT_FALSE(combo->SetItemText(bad, L"x"));
        EXPECT_FALSE(combo->IsItemDisabled(bad));
        EXPECT_FALSE(combo->SetItemDisabled(bad, TRUE));
        EXPECT_FALSE(combo->DeleteItem(bad));
    }
    EXPECT_FALSE(combo->InsertItem(4, L"x", L""));
    EXPECT_FALSE(combo->InsertItem(-2, L"x", L""));

    combo->SetCurSel(1);
    combo->ResetContent();
    EXPECT_EQ(combo->GetCount(), 0);
    EXPECT_EQ(combo->GetCurSel(), -1);
    EXPECT_STREQ(combo->GetText(), L"");
}

// The current index stays on its item: deleting it gives -1, deleting or inserting before it moves
// the index with the item.
TEST_F(ComboTest, TheCurrentIndexStaysOnItsItem) {
    struct Case {
        const char* what;
        int current;
        std::function<void(duComboBox*)> change;
        int expected;
        const wchar_t* text;  // of the current item afterwards, or null for none
    };
    const Case cases[] = {
        {"deleting the current item", 1, [](duComboBox* c) { c->DeleteItem(1); }, -1, nullptr},
        {"deleting one before it", 2, [](duComboBox* c) { c->DeleteItem(0); }, 1, L"three"},
        {"deleting one after it", 1, [](duComboBox* c) { c->DeleteItem(2); }, 1, L"two"},
        {"deleting the last, current one", 2, [](duComboBox* c) { c->DeleteItem(2); }, -1, nullptr},
        {"inserting before it", 1, [](duComboBox* c) { c->InsertItem(0, L"zero", L""); }, 2, L"two"},
        {"inserting at its place", 1, [](duComboBox* c) { c->InsertItem(1, L"new", L""); }, 2, L"two"},
        {"inserting after it", 1, [](duComboBox* c) { c->InsertItem(2, L"new", L""); }, 1, L"two"},
        {"appending", 0, [](duComboBox* c) { c->AddString(L"four", L""); }, 0, L"one"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        combo->ResetContent();
        for (const wchar_t* text : {L"one", L"two", L"three"})
            combo->AddString(text, L"");
        combo->SetCurSel(c.current);
        c.change(combo);
        EXPECT_EQ(combo->GetCurSel(), c.expected);
        if (c.text) {
            EXPECT_STREQ(combo->GetItemText(combo->GetCurSel()), c.text);
        }
        // Stepping on from there stays within the items.
        SetFocusPlugin(w.hwnd(), combo);
        w.Key(VK_DOWN);
        EXPECT_GE(combo->GetCurSel(), 0);
        EXPECT_LT(combo->GetCurSel(), combo->GetCount());
    }
}

TEST_F(ComboTest, UpAndDownStepTheSelectionAndShowTheTextWithoutNotifying) {
    combo->AddString(L"four", L"");
    combo->SetItemDisabled(2, TRUE);
    SetFocusPlugin(w.hwnd(), combo);
    struct Step {
        UINT key;
        int expected;
        const wchar_t* text;
    };
    const Step steps[] = {
        {VK_DOWN, 0, L"one"}, {VK_UP, 0, L"one"},  {VK_DOWN, 1, L"two"}, {VK_DOWN, 3, L"four"},
        {VK_DOWN, 3, L"four"}, {VK_UP, 1, L"two"},
    };
    for (const Step& step : steps) {
        w.Key(step.key);
        EXPECT_EQ(combo->GetCurSel(), step.expected);
        EXPECT_STREQ(combo->GetText(), step.text);
    }
    EXPECT_TRUE(w.Sent(DUM_COMBOSELCHANGE).empty());
    EXPECT_FALSE(w.Sent(DUM_EDITCHANGE).empty());
    EXPECT_EQ(DropDownWindow(), nullptr);
}

TEST_F(ComboTest, APressOpensATopMostDropDownBelowTheComboThatUnrollsToItsHeight) {
    combo->SetCurSel(1);
    HWND drop = nullptr;
    RECT placed{};
    LONG_PTR exStyle = 0, style = 0, id = 0;
    HWND parent = nullptr;
    UINT comboState = 0;
    HWND reported = nullptr;
    int listCount = 0, listCurrent = -2;
    bool hotTracking = false;
    std::wstring secondText;
    DropDownScript script({DropDownScript::Unrolled(2 + 3 + 3 * 20), DropDownScript::Do([&] {
                               drop = DropDownWindow();
                               placed = WindowRect(drop);
                               exStyle = GetWindowLongPtrW(drop, GWL_EXSTYLE);
                               style = GetWindowLongPtrW(drop, GWL_STYLE);
                               id = GetWindowLongPtrW(drop, GWLP_ID);
                               parent = GetAncestor(drop, GA_PARENT);
                               comboState = combo->GetState();
                               reported = combo->GetDropDownWindow();
                               if (duListBox* list = ListIn(drop)) {
                                   listCount = list->GetCount();
                                   listCurrent = list->GetCurSel();
                                   hotTracking = list->IsHotTracking();
                                   secondText = list->GetItemText(1) ? list->GetItemText(1) : L"";
                               }
                               EXPECT_TRUE(IsWindowVisible(drop));
                               EXPECT_NE(GetActiveWindow(), drop);
                           })});
    Open();
    EXPECT_FALSE(script.timedOut());
    ASSERT_NE(drop, nullptr);
    EXPECT_EQ(exStyle & (WS_EX_TOPMOST | WS_EX_TOOLWINDOW), WS_EX_TOPMOST | WS_EX_TOOLWINDOW);
    EXPECT_TRUE(style & WS_CHILD);
    EXPECT_EQ(id, static_cast<LONG_PTR>(duComboBox::kDropDownId));
    EXPECT_EQ(parent, GetDesktopWindow());
    EXPECT_EQ(reported, drop);
    EXPECT_EQ(comboState, static_cast<UINT>(DU_STATE_PRESS));
    // Below the combo's bottom-left corner (the host window's client starts at the screen's origin),
    // as wide as the combo, as high as its items and the list's margins.
    POINT corner{10, 34};
    ClientToScreen(w.hwnd(), &corner);
    EXPECT_EQ(placed.left, corner.x);
    EXPECT_EQ(placed.top, corner.y);
    EXPECT_EQ(placed.right - placed.left, 120);
    EXPECT_EQ(placed.bottom - placed.top, 65);
    EXPECT_EQ(listCount, 3);
    EXPECT_EQ(listCurrent, 1);
    EXPECT_TRUE(hotTracking);
    EXPECT_EQ(secondText, L"two");
    // The script closed it: nothing was picked, and the combo is back to normal.
    EXPECT_TRUE(script.endedTheDropDown());
    EXPECT_FALSE(IsWindow(drop));
    EXPECT_EQ(combo->GetDropDownWindow(), nullptr);
    EXPECT_EQ(combo->GetCurSel(), 1);
    EXPECT_TRUE(Picks().empty());
    EXPECT_NE(combo->GetState(), static_cast<UINT>(DU_STATE_PRESS));
}

TEST_F(ComboTest, TheHeightIsTheSmallerOfTheGreatestAndTheItems) {
    struct Case {
        int windowHeight;
        int items;
        int expected;
    };
    const Case cases[] = {{100, 3, 65}, {100, 10, 100}, {0, 3, 65}, {-5, 3, 65}, {100, 0, 100}, {0, 0, 0}};
    for (const Case& c : cases) {
        combo->ResetContent();
        for (int i = 0; i < c.items; ++i)
            combo->AddString(L"x", L"");
        combo->SetWindowHeight(c.windowHeight);
        EXPECT_EQ(combo->DropDownHeight(), c.expected) << c.windowHeight << " " << c.items;
    }
    // An absurd number of items stops at the screens' height.
    combo->SetWindowHeight(0);
    for (int i = 0; i < 200000; ++i)
        combo->AddString(L"x", L"");
    EXPECT_EQ(combo->DropDownHeight(), GetSystemMetrics(SM_CYVIRTUALSCREEN));
    // A window of the skin without the list gives the greatest height.
    combo->SetWindowName(L"main");
    combo->SetWindowHeight(70);
    EXPECT_EQ(combo->DropDownHeight(), 70);
}

TEST_F(ComboTest, AClickOnAnItemSetsTheTextClosesTheDropDownAndNotifies) {
    bool wasOver = false;
    {
    DropDownScript script({DropDownScript::Unrolled(65), DropDownScript::Do([&] {
                               const POINT at = ItemPoint(2);
                               PostMove(DropDownWindow(), at.x, at.y);
                           }),
                           DropDownScript::Do([&] {
                               duListBox* list = ListIn(DropDownWindow());
                               wasOver = list && list->GetHotItem() == 2 && list->GetCurSel() == 2;
                               const POINT at = ItemPoint(2);
                               PostClick(DropDownWindow(), at.x, at.y);
                           })});
    Open();
    EXPECT_TRUE(wasOver);
    EXPECT_FALSE(script.endedTheDropDown());
    EXPECT_EQ(DropDownWindow(), nullptr);
    EXPECT_EQ(combo->GetCurSel(), 2);
    EXPECT_STREQ(combo->GetText(), L"three");
    EXPECT_EQ(Picks(), std::vector<INT_PTR>{2});
    EXPECT_EQ(w.Sent(DUM_COMBOSELCHANGE)[0].plugin, combo);
    // Back from `press` (to `focus`: the press gave it the focus).
    EXPECT_EQ(combo->GetState(), static_cast<UINT>(DU_STATE_FOCUS));
    EXPECT_FALSE(combo->IsClosing());
    }

    // Picking the current item again tells the host again; a disabled item cannot be picked.
    combo->SetItemDisabled(0, TRUE);
    DropDownScript again({DropDownScript::Unrolled(65),
                          DropDownScript::Do([] { PostClick(DropDownWindow(), ItemPoint(0).x, ItemPoint(0).y); }),
                          DropDownScript::Do([] { PostClick(DropDownWindow(), ItemPoint(2).x, ItemPoint(2).y); })});
    Open();
    EXPECT_FALSE(again.endedTheDropDown());
    EXPECT_EQ(Picks(), (std::vector<INT_PTR>{2, 2}));
}

// Every way of closing the drop-down other than an item click leaves the selection as it was and
// sends nothing; a click outside reaches nothing underneath.
TEST_F(ComboTest, WhatClosesTheDropDownWithoutAChange) {
    skintest::HostWindow other(50, 50);
    struct Case {
        const char* what;
        std::function<void()> action;
    };
    const Case cases[] = {
        {"a click outside, over the host's button",
         [&] {
             PostMessageW(w.hwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(50, 170));
             PostMessageW(w.hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 170));
             PostMessageW(w.hwnd(), WM_LBUTTONUP, 0, MAKELPARAM(50, 170));
         }},
        {"a press in the drop-down beside the list", [&] { PostClick(DropDownWindow(), 40, 1); }},
        {"a press on a window's frame",
         [&] { PostMessageW(w.hwnd(), WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(10, 10)); }},
        {"Escape", [&] { PostMessageW(w.hwnd(), WM_KEYDOWN, VK_ESCAPE, 1); }},
        {"another window becoming active",
         [&] {
             ShowWindow(other.hwnd(), SW_SHOW);
             SetForegroundWindow(other.hwnd());
             SetActiveWindow(other.hwnd());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShowWindow(w.hwnd(), SW_SHOW);
        SetForegroundWindow(w.hwnd());
        combo->SetCurSel(0);
        w.ClearNotifications();
        HWND drop = nullptr;
        DropDownScript script({DropDownScript::Unrolled(65), DropDownScript::Do([&] {
                                   drop = DropDownWindow();
                                   // The pointer over an item first: it is hot, but not picked.
                                   PostMove(drop, ItemPoint(1).x, ItemPoint(1).y);
                               }),
                               DropDownScript::Do(c.action)});
        Open();
        Pump();
        EXPECT_NE(drop, nullptr);
        EXPECT_FALSE(IsWindow(drop));
        EXPECT_FALSE(script.endedTheDropDown());
        EXPECT_EQ(combo->GetCurSel(), 0);
        EXPECT_STREQ(combo->GetText(), L"one");
        EXPECT_TRUE(Picks().empty());
        EXPECT_TRUE(w.Sent(DUM_BTNCLICK).empty());
        ShowWindow(other.hwnd(), SW_HIDE);
    }
}

TEST_F(ComboTest, TheQuitMessageEndsTheDropDownAndIsPostedAgain) {
    DropDownScript script({DropDownScript::Unrolled(65), DropDownScript::Do([] { PostQuitMessage(7); })});
    Open();
    EXPECT_FALSE(script.endedTheDropDown());
    EXPECT_EQ(DropDownWindow(), nullptr);
    MSG msg{};
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 7u);
    EXPECT_EQ(combo->GetDropDownWindow(), nullptr);
}

TEST_F(ComboTest, KeysAndTheWheelGoToTheDropDownsList) {
    for (const wchar_t* text : {L"four", L"five", L"six", L"seven", L"eight", L"nine", L"ten"})
        combo->AddString(text, L"");
    combo->SetCurSel(0);
    SetFocusPlugin(w.hwnd(), combo);
    int hotAfterKeys = -1, offsetAfterWheel = -1, offsetAfterKeys = -1;
    DropDownScript script({DropDownScript::Unrolled(100), DropDownScript::Do([&] {
                               // Keys come to the combo's window; the loop hands them to the drop-down.
                               PostMessageW(w.hwnd(), WM_KEYDOWN, VK_DOWN, 1);
                               PostMessageW(w.hwnd(), WM_KEYDOWN, VK_DOWN, 1);
                           }),
                           DropDownScript::Do([&] {
                               duListBox* list = ListIn(DropDownWindow());
                               hotAfterKeys = list ? list->GetCurSel() : -1;
                               offsetAfterKeys = list ? list->Offset() : -1;
                               POINT screen{40, 40};
                               ClientToScreen(DropDownWindow(), &screen);
                               PostMessageW(w.hwnd(), WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA),
                                            MAKELPARAM(screen.x, screen.y));
                           }),
                           DropDownScript::Do([&] {
                               duListBox* list = ListIn(DropDownWindow());
                               offsetAfterWheel = list ? list->Offset() : -1;
                               PostMessageW(w.hwnd(), WM_KEYDOWN, VK_RETURN, 1);
                           }),
                           DropDownScript::Do([&] { PostMessageW(w.hwnd(), WM_KEYDOWN, VK_ESCAPE, 1); })});
    Open();
    EXPECT_FALSE(script.endedTheDropDown());
    EXPECT_EQ(hotAfterKeys, 2);
    // The list scrolls its current item to the top; the bar's step is one item.
    EXPECT_EQ(offsetAfterKeys, 40);
    EXPECT_EQ(offsetAfterWheel, 60);
    // Enter picks nothing, Escape closed it: the combo's selection is as it was.
    EXPECT_EQ(combo->GetCurSel(), 0);
    EXPECT_TRUE(Picks().empty());
}

TEST_F(ComboTest, AnEditableComboOpensOnlyOutsideItsTextArea) {
    duComboBox* edit = Combo(L"edit");
    edit->AddString(L"alpha", L"");
    bool openedInText = true, openedBeside = false;
    {
        DropDownScript script({DropDownScript::Do([&] { openedInText = DropDownWindow() != nullptr; })});
        w.Down(160, 20);
        w.Up(160, 20);
        while (script.done() < 1)
            Pump();
    }
    EXPECT_FALSE(openedInText);
    EXPECT_TRUE(edit->IsFocus());

    DropDownScript beside({DropDownScript::Unrolled(25), DropDownScript::Do([&] {
                               openedBeside = DropDownWindow() != nullptr;
                               PostClick(DropDownWindow(), ItemPoint(0).x, ItemPoint(0).y);
                           })});
    w.Down(260, 20);
    w.Up(260, 20);
    EXPECT_TRUE(openedBeside);
    EXPECT_STREQ(edit->GetText(), L"alpha");
}

// A window or list box that names nothing (or a control that is no list box) opens nothing: the
// press returns at once, the combo stays pressed and keeps working.
TEST_F(ComboTest, NamesThatNameNothingOpenNothing) {
    struct Case {
        const wchar_t* name;
        POINT at;
    };
    const Case cases[] = {{L"nowindow", {40, 110}}, {L"nolist", {110, 110}}, {L"notalist", {180, 110}},
                          {L"nonames", {250, 110}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.at.x));
        duComboBox* broken = Combo(c.name);
        ASSERT_NE(broken, nullptr);
        broken->AddString(L"a", L"");
        broken->AddString(L"b", L"");
        bool opened = false;
        DropDownScript script({DropDownScript::Do([&] { opened = DropDownWindow() != nullptr; })});
        w.Down(c.at.x, c.at.y);
        w.Up(c.at.x, c.at.y);
        EXPECT_EQ(DropDownWindow(), nullptr);
        EXPECT_EQ(broken->GetDropDownWindow(), nullptr);
        EXPECT_EQ(broken->GetState(), static_cast<UINT>(DU_STATE_PRESS));
        while (script.done() < 1)
            Pump();
        EXPECT_FALSE(opened);
        SetFocusPlugin(w.hwnd(), broken);
        w.Key(VK_DOWN);
        EXPECT_EQ(broken->GetCurSel(), 0);
        EXPECT_STREQ(broken->GetText(), L"a");
        // The pointer leaving it ends the pressed look.
        w.Move(c.at.x, c.at.y);
        w.Move(290, 190);
        EXPECT_NE(broken->GetState(), static_cast<UINT>(DU_STATE_PRESS));
    }
}

TEST_F(ComboTest, ChangesToTheItemsReachTheOpenDropDown) {
    std::wstring shown;
    bool disabled = false;
    DropDownScript script({DropDownScript::Unrolled(65), DropDownScript::Do([&] {
                               combo->SetItemText(1, L"changed");
                               combo->SetItemDisabled(2, TRUE);
                               duListBox* list = ListIn(DropDownWindow());
                               shown = list && list->GetItemText(1) ? list->GetItemText(1) : L"";
                               disabled = list && list->IsItemDisabled(2);
                               // A new item would not match the drop-down's copy: it closes.
                               combo->AddString(L"four", L"");
                           })});
    Open();
    EXPECT_EQ(shown, L"changed");
    EXPECT_TRUE(disabled);
    EXPECT_EQ(DropDownWindow(), nullptr);
    EXPECT_FALSE(script.endedTheDropDown());
    EXPECT_TRUE(Picks().empty());
}

// Hosts that delete the combo, or its whole window, while the drop-down is open: neither the
// combo's code after the loop nor the drop-down's procedure touches the deleted combo. The block
// of the deleted combo is taken back and filled: a write to it shows, a call through it fails.
TEST_F(ComboTest, HostsThatDeleteTheComboOrItsWindowWhileItIsOpen) {
    struct Case {
        const char* what;
        UINT code;  // the notification whose handler deletes; 0: a step of the script does
        bool wholeWindow;
    };
    const Case cases[] = {
        {"combo deleted in DUM_COMBOSELCHANGE", DUM_COMBOSELCHANGE, false},
        {"window destroyed in DUM_COMBOSELCHANGE", DUM_COMBOSELCHANGE, true},
        {"combo deleted in the picked text's DUM_EDITCHANGE", DUM_EDITCHANGE, false},
        {"combo deleted by a timer, the drop-down clicked after", 0, false},
        {"WM_CLOSE posted to the combo's window", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ControlWindow host(kComboWindows, ComboTheme());
        ASSERT_TRUE(host.attached());
        duPlugin* plugin = host[L"combo"];
        auto* victim = static_cast<duComboBox*>(plugin);
        for (const wchar_t* text : {L"one", L"two", L"three"})
            victim->AddString(text, L"");
        Canary canary;
        std::unique_ptr<AfterDestroy> closing;
        int deletions = 0;
        auto remove = [&] {
            ++deletions;
            if (c.wholeWindow)
                DestroyWindow(host.hwnd());
            else
                Plugin_Delete(plugin);
            canary.Catch(plugin, sizeof(duComboBox));
        };
        host.host().answer = [&](const Notification& n) -> LRESULT {
            if (c.code && n.code == c.code && n.plugin == plugin && deletions == 0) remove();
            return 0;
        };
        std::vector<DropDownScript::Step> steps = {DropDownScript::Unrolled(65)};
        if (c.code) {
            steps.push_back(DropDownScript::Do([] { PostClick(DropDownWindow(), ItemPoint(1).x, ItemPoint(1).y); }));
        } else if (!c.wholeWindow) {
            steps.push_back(DropDownScript::Do([&] {
                const HWND drop = DropDownWindow();
                remove();
                // The drop-down's procedure meets the deleted combo: a press beside the list, then an
                // item picked.
                SendMessageW(drop, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(40, 1));
                SendMessageW(drop, WM_MOUSEMOVE, 0, MAKELPARAM(ItemPoint(1).x, ItemPoint(1).y));
                SendMessageW(drop, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(ItemPoint(1).x, ItemPoint(1).y));
            }));
        } else {
            steps.push_back(DropDownScript::Do([&] {
                ++deletions;
                closing = std::make_unique<AfterDestroy>(host.hwnd(), [&] { canary.Catch(plugin, sizeof(duComboBox)); });
                PostMessageW(host.hwnd(), WM_CLOSE, 0, 0);
            }));
        }
        DropDownScript script(std::move(steps));
        const HWND hostWindow = host.hwnd();
        SendMessageW(hostWindow, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 20));
        EXPECT_EQ(deletions, 1);
        EXPECT_FALSE(Plugin_IsValid(plugin));
        EXPECT_EQ(DropDownWindow(), nullptr);
        EXPECT_FALSE(script.endedTheDropDown());
        EXPECT_TRUE(script.completed());
        EXPECT_EQ(IsWindow(hostWindow) != FALSE, !c.wholeWindow);
        EXPECT_TRUE(canary.Intact());
        if (!canary.Caught()) std::printf("(%s: the heap did not hand the combo's block out again)\n", c.what);
        // The combo's own notification went out once at most, before the deletion.
        EXPECT_LE(host.Sent(DUM_COMBOSELCHANGE).size(), 1u);
        Pump();
    }
}

}  // namespace
