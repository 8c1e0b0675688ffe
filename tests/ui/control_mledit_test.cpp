// The multi-line edit driven through real window messages: typing lines (Enter tells the host's
// parent first), scrolling past the last visible line with the vertical bar following, the keys
// between lines, line breaks deleted whole, word wrapping and the horizontal bar, the wheel, the
// clipboard, dragging with the capture and its timer, the caret, and the painted selection.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "control_fixture.h"
#include "controls/duMLEdit.h"
#include "controls/duScroll.h"
#include "window_fixture.h"

namespace {

using controltest::Canvas;
using controltest::ClipboardText;
using controltest::ColorAt;
using controltest::ControlTheme;
using controltest::ControlWindow;
using controltest::CountColor;
using controltest::HeldKeys;
using controltest::PutOnClipboard;
using controltest::RectOf;
using editing::LineEnd;

constexpr COLORREF kSelect = RGB(0, 0, 128);

// "m" (10,10)-(210,110) with the vertical bar "mv" on its right edge; "h" (10,120)-(210,180) with
// the horizontal bar "mh" along its bottom, so it does not wrap.
const wchar_t kBoxes[] =
    L"<duwindow name=\"main\" width=\"300\" height=\"200\">"
    L" <mledit name=\"m\" style=\"states\" font=\"f\" vertscrollbar=\"mv\" selectcolor=\"RGB(0,0,128)\""
    L"  left=\"10\" top=\"10\" width=\"200\" height=\"100\">"
    L"  <scrollbar name=\"mv\" style=\"states\" left=\"186\" top=\"0\" width=\"14\" height=\"100\" step=\"1\"/>"
    L" </mledit>"
    L" <mledit name=\"h\" style=\"states\" font=\"f\" horzscrollbar=\"mh\" left=\"10\" top=\"120\" width=\"200\""
    L"  height=\"60\">"
    L"  <scrollbar name=\"mh\" style=\"states\" vert=\"false\" left=\"0\" top=\"48\" width=\"186\" height=\"12\"/>"
    L" </mledit>"
    L"</duwindow>";

// The window that owns the host window: it records the text length of the edit each time WM_USER
// arrives, so a test sees what the edit held at that moment.
class OwnerWindow {
public:
    OwnerWindow() {
        WNDCLASSW wc{};
        wc.lpfnWndProc = &OwnerWindow::Proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"MLEditTestOwner";
        RegisterClassW(&wc);
        hwnd_ = CreateWindowExW(0, wc.lpszClassName, L"owner", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, wc.hInstance,
                                nullptr);
    }
    ~OwnerWindow() { DestroyWindow(hwnd_); }
    HWND hwnd() const { return hwnd_; }

    static duMLEdit* watched;
    static std::vector<int> lengthsAtUserMessage;

private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_USER && wParam == 0 && lParam == 0 && watched)
            lengthsAtUserMessage.push_back(watched->GetTextLength());
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    HWND hwnd_ = nullptr;
};

duMLEdit* OwnerWindow::watched = nullptr;
std::vector<int> OwnerWindow::lengthsAtUserMessage;

class MLEditTest : public ::testing::Test {
protected:
    ControlWindow w{kBoxes, ControlTheme()};
    duMLEdit* m = static_cast<duMLEdit*>(w[L"m"]);
    duMLEdit* h = static_cast<duMLEdit*>(w[L"h"]);
    duScroll* mv = static_cast<duScroll*>(w[L"mv"]);
    duScroll* mh = static_cast<duScroll*>(w[L"mh"]);

    void SetUp() override {
        ASSERT_TRUE(w.attached());
        ASSERT_TRUE(m && h && mv && mh);
    }

    void Focus(duMLEdit* edit) {
        const RECT rc = RectOf(edit);
        w.Click(rc.left + 5, rc.top + 5);
        ASSERT_TRUE(edit->IsFocus());
    }
    // Enter as a keyboard sends it: the key, then its character.
    void Enter() {
        w.KeyDown(VK_RETURN);
        w.Char(13);
    }
    // The client point of character `index` of the edit (its left edge, inside its line).
    POINT ClientPosOf(duMLEdit* edit, int index) {
        const POINT local = edit->Model().PosFromChar(index, false);
        const RECT rc = RectOf(edit);
        return POINT{rc.left + local.x, rc.top + local.y + 2};
    }
};

TEST_F(MLEditTest, EnterTellsTheOwnerThenBreaksTheLine) {
    OwnerWindow owner;
    SetWindowLongPtrW(w.hwnd(), GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(owner.hwnd()));
    ASSERT_EQ(GetParent(w.hwnd()), owner.hwnd());
    OwnerWindow::watched = m;
    OwnerWindow::lengthsAtUserMessage.clear();
    Focus(m);
    w.ClearNotifications();
    w.Type(L"ab");
    Enter();
    w.Type(L"c");
    SetWindowLongPtrW(w.hwnd(), GWLP_HWNDPARENT, 0);
    OwnerWindow::watched = nullptr;

    EXPECT_STREQ(m->GetText(), L"ab\r\nc");
    // The owner heard of Enter before the line break went in.
    EXPECT_EQ(OwnerWindow::lengthsAtUserMessage, std::vector<int>{2});
    const auto& lines = m->Model().Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].end, LineEnd::kHard);
    EXPECT_EQ(lines[1].start, 4);
    // Ctrl+Enter (character 10) breaks the line the same way; the edit sends no notification.
    w.Char(10);
    EXPECT_STREQ(m->GetText(), L"ab\r\nc\r\n");
    EXPECT_TRUE(w.Sent(DUM_EDITCHANGE).empty());
}

TEST_F(MLEditTest, TypingPastTheLastVisibleLineScrollsAndTheBarFollows) {
    Focus(m);
    const int visible = m->Model().VisibleLines();
    ASSERT_GT(visible, 1);
    w.Type(L"line");
    for (int i = 1; i < visible; ++i) {
        Enter();
        w.Type(L"line");
    }
    EXPECT_EQ(m->Model().FirstVisibleLine(), 0);
    EXPECT_EQ(mv->GetMaxPos(), visible);
    EXPECT_EQ(mv->GetPage(), visible);
    Enter();
    EXPECT_EQ(m->Model().FirstVisibleLine(), 1);
    EXPECT_EQ(mv->GetPos(), 1);
    EXPECT_EQ(mv->GetMaxPos(), visible + 1);
    Enter();
    EXPECT_EQ(m->Model().FirstVisibleLine(), 2);
    EXPECT_EQ(mv->GetPos(), 2);
    // Back to the top with Ctrl+Home: the view follows the caret up.
    {
        HeldKeys held({VK_CONTROL});
        w.KeyDown(VK_HOME);
    }
    EXPECT_EQ(m->Model().Caret(), 0);
    EXPECT_EQ(m->Model().FirstVisibleLine(), 0);
    EXPECT_EQ(mv->GetPos(), 0);
}

TEST_F(MLEditTest, KeysBetweenLinesKeepTheColumn) {
    std::wstring text;
    for (int i = 0; i < 20; ++i)
        text += (i == 1 ? L"ab" : L"abcdef") + std::wstring(i < 19 ? L"\r\n" : L"");
    m->SetText(text.c_str());
    Focus(m);
    m->SetSel(5, 5, FALSE);
    w.KeyDown(VK_DOWN);  // a short line: its end
    EXPECT_EQ(m->Model().Caret(), 10);
    w.KeyDown(VK_DOWN);  // the column comes back on a long line
    EXPECT_EQ(m->Model().Caret(), 17);

    const int visible = m->Model().VisibleLines();
    w.KeyDown(VK_NEXT);
    EXPECT_EQ(m->Model().LineOf(m->Model().Caret(), false), 2 + visible);
    EXPECT_EQ(m->Model().Caret() - m->Model().Lines()[2 + visible].start, 5);
    EXPECT_GT(m->Model().FirstVisibleLine(), 0);  // the caret's line is in view
    EXPECT_LT(m->Model().LineOf(m->Model().Caret(), false), m->Model().FirstVisibleLine() + visible);
    w.KeyDown(VK_PRIOR);
    EXPECT_EQ(m->Model().Caret(), 17);
    {
        HeldKeys held({VK_SHIFT});
        w.KeyDown(VK_UP);
    }
    EXPECT_EQ(m->Model().Anchor(), 17);
    EXPECT_EQ(m->Model().Caret(), 10);
}

TEST_F(MLEditTest, LineBreaksAreOneStepAndAreDeletedWhole) {
    struct Case {
        const char* label;
        const wchar_t* text;
        int caret;
        std::vector<int> held;
        bool isChar;
        UINT code;
        const wchar_t* after;
        int caretAfter;
    };
    const Case cases[] = {
        {"Right over CR LF", L"ab\r\ncd", 2, {}, false, VK_RIGHT, L"ab\r\ncd", 4},
        {"Right over CR CR LF", L"ab\r\r\ncd", 2, {}, false, VK_RIGHT, L"ab\r\r\ncd", 5},
        {"Left over CR LF", L"ab\r\ncd", 4, {}, false, VK_LEFT, L"ab\r\ncd", 2},
        {"Backspace at a line start", L"ab\r\ncd", 4, {}, true, 8, L"abcd", 2},
        {"Backspace after CR CR LF", L"ab\r\r\ncd", 5, {}, true, 8, L"abcd", 2},
        {"Delete at a line end", L"ab\r\ncd", 2, {}, false, VK_DELETE, L"abcd", 2},
        {"Shift+Delete deletes left", L"ab\r\ncd", 4, {VK_SHIFT}, false, VK_DELETE, L"abcd", 2},
        {"Ctrl+Delete to the line's end", L"abcd\r\nef", 1, {VK_CONTROL}, false, VK_DELETE, L"a\r\nef", 1},
        {"Backspace with Ctrl does nothing", L"ab", 2, {VK_CONTROL}, true, 8, L"ab", 2},
        {"Tab is typed", L"ab", 1, {}, true, 9, L"a\tb", 2},
        {"Ctrl+Z does nothing", L"ab", 2, {VK_CONTROL}, true, 26, L"ab", 2},
    };
    Focus(m);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        m->SetText(c.text);
        m->SetSel(c.caret, c.caret, FALSE);
        {
            HeldKeys held(c.held);
            if (c.isChar)
                w.Char(static_cast<wchar_t>(c.code));
            else
                w.KeyDown(c.code);
        }
        EXPECT_STREQ(m->GetText(), c.after);
        EXPECT_EQ(m->Model().Caret(), c.caretAfter);
    }
}

TEST_F(MLEditTest, ClipboardAndSelectAll) {
    Focus(m);
    m->SetText(L"one\r\ntwo");
    w.Char(1);  // Ctrl+A
    int start = -1, end = -1;
    m->GetSel(&start, &end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 8);
    {
        HeldKeys held({VK_CONTROL});
        w.Char(3);
    }
    EXPECT_EQ(ClipboardText(), L"one\r\ntwo");
    m->SetSel(0, 3, FALSE);
    w.Char(24);  // Ctrl+X
    EXPECT_EQ(ClipboardText(), L"one");
    EXPECT_STREQ(m->GetText(), L"\r\ntwo");
    ASSERT_TRUE(PutOnClipboard(L"x\r\ny"));
    w.Char(22);  // Ctrl+V
    EXPECT_STREQ(m->GetText(), L"x\r\ny\r\ntwo");
    EXPECT_EQ(m->Model().LineCount(), 3);
    {
        HeldKeys held({VK_SHIFT});
        w.KeyDown(VK_INSERT);
    }
    EXPECT_STREQ(m->GetText(), L"x\r\nyx\r\ny\r\ntwo");
    m->SetSel(0, 1, FALSE);
    {
        HeldKeys held({VK_CONTROL});
        w.KeyDown(VK_INSERT);
    }
    EXPECT_EQ(ClipboardText(), L"x");
}

TEST_F(MLEditTest, WithoutAHorizontalBarWordsWrapAndWithOneTheViewScrollsSideways) {
    std::wstring words;
    for (int i = 0; i < 12; ++i)
        words += L"word" + std::to_wstring(i) + L" ";
    m->SetText(words.c_str());
    EXPECT_TRUE(m->Model().WordWrap());
    EXPECT_GT(m->Model().LineCount(), 1);
    EXPECT_EQ(m->Model().Lines()[0].end, LineEnd::kWrap);

    EXPECT_FALSE(h->Model().WordWrap());
    Focus(h);
    w.Type(words);
    EXPECT_EQ(h->Model().LineCount(), 1);
    const RECT area = h->Model().TextArea();
    ASSERT_GT(h->Model().TextWidth(), area.right - area.left);
    EXPECT_GT(h->Model().HorzOffset(), 0);
    EXPECT_EQ(mh->GetPos(), h->Model().HorzOffset());
    EXPECT_EQ(mh->GetMaxPos(), h->Model().TextWidth());
    EXPECT_EQ(mh->GetPage(), area.right - area.left);
    // The caret is inside the text area.
    POINT caret{};
    ASSERT_TRUE(GetCaretPos(&caret));
    const RECT rc = RectOf(h);
    EXPECT_GE(caret.x, rc.left + area.left);
    EXPECT_LE(caret.x, rc.left + area.right);
    w.KeyDown(VK_HOME);
    EXPECT_EQ(h->Model().HorzOffset(), 0);
}

TEST_F(MLEditTest, TheWheelScrollsThroughTheVerticalBar) {
    std::wstring text;
    for (int i = 0; i < 30; ++i)
        text += L"line " + std::to_wstring(i) + L"\r\n";
    m->SetText(text.c_str());
    Focus(m);
    {
        HeldKeys held({VK_CONTROL});
        w.KeyDown(VK_HOME);
    }
    ASSERT_EQ(m->Model().FirstVisibleLine(), 0);
    w.ClearNotifications();
    w.Wheel(50, 50, -WHEEL_DELTA);
    EXPECT_GT(m->Model().FirstVisibleLine(), 0);
    EXPECT_EQ(mv->GetPos(), m->Model().FirstVisibleLine());
    EXPECT_FALSE(w.Sent(DUM_VSCROLL).empty());
    const int down = m->Model().FirstVisibleLine();
    w.Wheel(50, 50, WHEEL_DELTA);
    EXPECT_LT(m->Model().FirstVisibleLine(), down);
}

TEST_F(MLEditTest, AClickPutsTheCaretOnItsLineAndADragSelectsWithTheTimer) {
    m->SetText(L"first line\r\nsecond line\r\nthird");
    const POINT second = ClientPosOf(m, 12 + 3);  // "sec|ond"
    w.Click(second.x + 1, second.y);
    ASSERT_TRUE(m->IsFocus());
    EXPECT_EQ(m->Model().Caret(), 15);
    POINT caret{};
    ASSERT_TRUE(GetCaretPos(&caret));
    const POINT local = m->Model().PosFromChar(15, false);
    const RECT rc = RectOf(m);
    EXPECT_EQ(caret.x, rc.left + local.x);
    EXPECT_EQ(caret.y, rc.top + local.y);

    // Press at the end of the last line, then hold the pointer left of the edit: the caret walks
    // towards the start one unit per tick, across the line breaks, keeping the anchor.
    const int end = m->Model().Length();
    const POINT last = ClientPosOf(m, end);
    w.Move(last.x, last.y);
    w.Down(last.x, last.y);
    EXPECT_TRUE(m->IsDragging());
    EXPECT_EQ(GetCapture(), w.hwnd());
    EXPECT_EQ(w.context()->timers().count(m->TimerId()), 1u);
    w.Move(rc.left - 20, last.y);
    const int first = m->Model().Caret();
    EXPECT_TRUE(wintest::PumpUntil([&] { return m->Model().Caret() < first - 2; }));
    EXPECT_TRUE(wintest::PumpUntil([&] { return m->Model().Caret() < 24; }, 10000));
    EXPECT_EQ(m->Model().Anchor(), end);
    w.Up(rc.left - 20, last.y);
    EXPECT_FALSE(m->IsDragging());
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(w.context()->timers().count(m->TimerId()), 0u);
}

TEST_F(MLEditTest, PaintsTheLinesAndTheSelectionWhileFocused) {
    m->SetText(L"WWWW\r\nWWWW");
    auto count = [&](COLORREF color) {
        Canvas canvas(300, 200);
        w.PaintInto(canvas);
        const RECT rc = RectOf(m);
        const RECT area = m->Model().TextArea();
        return CountColor(canvas, color,
                          RECT{rc.left + area.left, rc.top + area.top, rc.left + area.right, rc.top + area.bottom});
    };
    const int letters = count(RGB(0, 0, 0));
    EXPECT_GT(letters, 0);
    EXPECT_EQ(count(kSelect), 0);
    // The second line is drawn below the first.
    Canvas canvas(300, 200);
    w.PaintInto(canvas);
    const RECT rc = RectOf(m);
    const int lineHeight = m->Model().LineHeight();
    const RECT secondLine{rc.left + 2, rc.top + 2 + lineHeight, rc.left + 60, rc.top + 2 + 2 * lineHeight};
    EXPECT_GT(CountColor(canvas, RGB(0, 0, 0), secondLine), 0);

    Focus(m);
    m->SetSel(0, 10, FALSE);
    Plugin_Redraw(m, FALSE);
    EXPECT_GT(count(kSelect), 0);
    EXPECT_GT(count(RGB(0, 0, 0)), 0);  // selected text keeps the text colour
}

// SetText takes any length; typing stops at 65534 characters. The two out-parameters of GetSel are
// exact beyond what the packed result can hold.
TEST_F(MLEditTest, LongTextsAndTheLimit) {
    m->SetText(std::wstring(70000, L'x').c_str());
    EXPECT_EQ(m->GetTextLength(), 70000);
    EXPECT_EQ(m->SetSel(1, 69999, FALSE), 70000);
    int start = 0, end = 0;
    const DWORD packed = m->GetSel(&start, &end);
    EXPECT_EQ(start, 1);
    EXPECT_EQ(end, 69999);
    EXPECT_EQ(packed & 0xFFFF, 1u);

    m->SetText(std::wstring(65533, L'x').c_str());
    Focus(m);
    {
        HeldKeys held({VK_CONTROL});
        w.KeyDown(VK_END);
    }
    w.Type(L"ab");
    EXPECT_EQ(m->GetTextLength(), 65534);
    Enter();  // a line break does not fit, and half of one never goes in
    EXPECT_EQ(m->GetTextLength(), 65534);
    EXPECT_EQ(m->GetText()[65533], L'a');
}

// The view never scrolls past the last line at the bottom, as the bar's range allows, whatever
// removes lines under it.
TEST_F(MLEditTest, TheViewStaysInTheBarsRangeWhenLinesGo) {
    std::wstring text;
    for (int i = 0; i < 30; ++i)
        text += L"line " + std::to_wstring(i) + (i < 29 ? L"\r\n" : L"");
    m->SetText(text.c_str());
    Focus(m);
    {
        HeldKeys held({VK_CONTROL});
        w.KeyDown(VK_END);
    }
    const int visible = m->Model().VisibleLines();
    auto inRange = [&] {
        EXPECT_GE(mv->GetPos(), 0);
        EXPECT_LE(mv->GetPos(), std::max(0, mv->GetMaxPos() - mv->GetPage()));
        EXPECT_EQ(mv->GetPos(), m->Model().FirstVisibleLine());
    };
    inRange();
    m->SetSel(m->Model().Lines()[20].start, m->Model().Length(), FALSE);
    w.KeyDown(VK_DELETE);
    EXPECT_EQ(m->Model().LineCount(), 21);
    EXPECT_EQ(m->Model().FirstVisibleLine(), 21 - visible);
    inRange();
    m->SetText(L"a\r\nb\r\nc");
    EXPECT_EQ(m->Model().FirstVisibleLine(), 0);
    inRange();
}

// Spaces at the end of a wrapped line hang past the text area; the caret stays at its edge.
TEST_F(MLEditTest, TheCaretAfterHangingSpacesStaysAtTheEdge) {
    m->SetText((std::wstring(14, L'W') + std::wstring(20, L' ') + L"x").c_str());
    Focus(m);
    {
        HeldKeys held({VK_CONTROL});
        w.KeyDown(VK_HOME);
    }
    w.KeyDown(VK_END);
    ASSERT_TRUE(m->Model().AfterWrap());
    POINT caret{};
    ASSERT_TRUE(GetCaretPos(&caret));
    const RECT rc = RectOf(m);
    EXPECT_EQ(caret.x, rc.left + m->Model().TextArea().right);
    EXPECT_EQ(caret.y, rc.top + m->Model().TextArea().top);
}

}  // namespace
