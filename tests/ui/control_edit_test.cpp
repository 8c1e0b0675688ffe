// The edit and the spin box driven through real window messages: typing and undo, the keys that
// select, the clipboard against the real clipboard (never the hidden text of a password edit), the
// drag with the capture and its scrolling timer, number and read-only modes, input-method characters,
// the caret, hover, painting of the text and the selection, hosts that delete an edit while it tells
// them of a change, and the spin box's buttons.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "control_fixture.h"
#include "controls/duEdit.h"
#include "window_fixture.h"

namespace {

using controltest::Canvas;
using controltest::ClipboardText;
using controltest::ColorAt;
using controltest::ControlTheme;
using controltest::ControlWindow;
using controltest::CountColor;
using controltest::FillItem;
using controltest::HeldKeys;
using controltest::PutOnClipboard;
using controltest::RectOf;
using skintest::Notification;

constexpr COLORREF kSelect = RGB(0, 0, 128);
constexpr COLORREF kUpNormal = RGB(10, 20, 30);
constexpr COLORREF kUpPress = RGB(40, 50, 60);
constexpr COLORREF kDownNormal = RGB(70, 80, 90);
constexpr COLORREF kDownPress = RGB(100, 110, 120);

std::wstring EditTheme() {
    return ControlTheme(L"<style name=\"up\">" + FillItem(L"normal", kUpNormal) + FillItem(L"press", kUpPress) +
                        L"</style><style name=\"down\">" + FillItem(L"normal", kDownNormal) +
                        FillItem(L"press", kDownPress) + L"</style>");
}

// "e" at (10,10)-(160,34); "p" (password) below it, "n" (number) and "r" (read-only) further down;
// the spin box "s" at (170,10)-(270,34) with its up button at (254,10)-(268,22) and its down button
// at (254,22)-(268,34); the text area stops short of the buttons.
const wchar_t kEdits[] =
    L"<duwindow name=\"main\" width=\"300\" height=\"200\">"
    L" <edit name=\"e\" style=\"states\" font=\"f\" selectcolor=\"RGB(0,0,128)\" left=\"10\" top=\"10\" width=\"150\""
    L"  height=\"24\"/>"
    L" <edit name=\"p\" style=\"states\" font=\"f\" password=\"true\" text=\"secret\" left=\"10\" top=\"40\""
    L"  width=\"150\" height=\"24\"/>"
    L" <edit name=\"n\" style=\"states\" font=\"f\" number=\"true\" left=\"10\" top=\"70\" width=\"150\" "
    L"height=\"24\"/>"
    L" <edit name=\"r\" style=\"states\" font=\"f\" readonly=\"true\" text=\"fixed text\" left=\"10\" top=\"100\""
    L"  width=\"150\" height=\"24\"/>"
    L" <spin name=\"s\" style=\"states\" font=\"f\" value=\"5\" rightborder=\"17\" spinleft=\"16\" spinwidth=\"14\""
    L"  upstyle=\"up\" downstyle=\"down\" left=\"170\" top=\"10\" width=\"100\" height=\"24\"/>"
    L"</duwindow>";

class EditTest : public ::testing::Test {
protected:
    ControlWindow w{kEdits, EditTheme()};
    duEdit* e = static_cast<duEdit*>(w[L"e"]);
    duEdit* p = static_cast<duEdit*>(w[L"p"]);
    duEdit* n = static_cast<duEdit*>(w[L"n"]);
    duEdit* r = static_cast<duEdit*>(w[L"r"]);
    duSpin* s = static_cast<duSpin*>(w[L"s"]);

    void SetUp() override {
        ASSERT_TRUE(w.attached());
        ASSERT_TRUE(e && p && n && r && s);
    }

    // Clicks into the edit's text area, which gives it the focus.
    void Focus(duEdit* edit) {
        const RECT rc = RectOf(edit);
        w.Click(rc.left + 5, rc.top + 5);
        ASSERT_TRUE(edit->IsFocus());
    }
    size_t Changes() const { return w.Sent(DUM_EDITCHANGE).size(); }
    // A point of the text area in client coordinates: the left edge of character `index`.
    POINT ClientPosOf(duEdit* edit, int index) {
        POINT local{};
        edit->PosFromChar(index, &local);
        const RECT rc = RectOf(edit);
        return POINT{rc.left + local.x, rc.top + local.y + 2};
    }
};

TEST_F(EditTest, TypingAndUndoReportEveryChange) {
    Focus(e);
    w.ClearNotifications();
    w.Type(L"ab");
    EXPECT_STREQ(e->GetText(), L"ab");
    ASSERT_EQ(Changes(), 2u);
    for (const Notification& note : w.Sent(DUM_EDITCHANGE)) {
        EXPECT_EQ(note.plugin, e);
        EXPECT_EQ(note.param1, 0);
        EXPECT_EQ(note.param2, 0);
    }
    w.Char(26);  // Ctrl+Z
    EXPECT_STREQ(e->GetText(), L"");
    w.Char(26);
    EXPECT_STREQ(e->GetText(), L"ab");
    EXPECT_EQ(Changes(), 6u);  // the undo reports the replacement and the undo itself
    EXPECT_EQ(e->GetTextLength(), 2);
}

TEST_F(EditTest, KeysOnlyReachTheFocusedEdit) {
    w.Type(L"x");  // nobody has the focus
    EXPECT_STREQ(e->GetText(), L"");
    Focus(p);
    w.Type(L"x");
    EXPECT_STREQ(e->GetText(), L"");
    EXPECT_STREQ(p->GetText(), L"xsecret");
}

TEST_F(EditTest, ShiftArrowsHomeAndEndSelect) {
    Focus(e);
    e->SetText(L"hello big world");
    struct Step {
        std::vector<int> held;
        UINT key;
        int anchor;
        int caret;
    };
    const Step steps[] = {
        {{}, VK_END, 15, 15},         {{VK_SHIFT}, VK_LEFT, 15, 14}, {{VK_SHIFT, VK_CONTROL}, VK_LEFT, 15, 10},
        {{VK_SHIFT}, VK_HOME, 15, 0}, {{}, VK_RIGHT, 1, 1},          {{VK_CONTROL}, VK_RIGHT, 6, 6},
        {{VK_SHIFT}, VK_END, 6, 15},  {{VK_MENU}, VK_HOME, 6, 15},  // with Alt held keys do nothing
        {{}, VK_LEFT, 14, 14},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.key);
        HeldKeys held(step.held);
        w.KeyDown(step.key);
        EXPECT_EQ(e->Model().Anchor(), step.anchor);
        EXPECT_EQ(e->Model().Caret(), step.caret);
    }
    EXPECT_EQ(Changes(), 1u);  // only SetText
}

TEST_F(EditTest, ClipboardKeysUseTheRealClipboard) {
    struct Case {
        const char* label;
        std::vector<int> held;
        bool isChar;  // a WM_CHAR code, else a WM_KEYDOWN key
        UINT code;
        const wchar_t* clipboardAfter;
        const wchar_t* textAfter;
    };
    // "hello world" with "hello" selected; the clipboard holds "XY" before each case.
    const Case cases[] = {
        {"Ctrl+C", {VK_CONTROL}, true, 3, L"hello", L"hello world"},
        {"Ctrl+Insert", {VK_CONTROL}, false, VK_INSERT, L"hello", L"hello world"},
        {"Ctrl+X", {VK_CONTROL}, true, 24, L"hello", L" world"},
        {"Shift+Delete", {VK_SHIFT}, false, VK_DELETE, L"hello", L" world"},
        {"Ctrl+V", {VK_CONTROL}, true, 22, L"XY", L"XY world"},
        {"Shift+Insert", {VK_SHIFT}, false, VK_INSERT, L"XY", L"XY world"},
        {"Delete", {}, false, VK_DELETE, L"XY", L" world"},
    };
    Focus(e);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        e->SetText(L"hello world");
        e->SetSel(0, 5);
        ASSERT_TRUE(PutOnClipboard(L"XY"));
        {
            HeldKeys held(c.held);
            if (c.isChar)
                w.Char(static_cast<wchar_t>(c.code));
            else
                w.KeyDown(c.code);
        }
        EXPECT_EQ(ClipboardText(), c.clipboardAfter);
        EXPECT_STREQ(e->GetText(), c.textAfter);
    }
    // Copying nothing leaves the clipboard alone.
    e->SetSel(2, 2);
    w.Char(3);
    EXPECT_EQ(ClipboardText(), L"XY");
}

TEST_F(EditTest, PasswordTextNeverReachesTheClipboard) {
    Focus(p);
    struct Path {
        const char* label;
        std::function<void()> run;
    };
    const Path paths[] = {
        {"Ctrl+C", [&] { w.Char(3); }},
        {"Ctrl+X", [&] { w.Char(24); }},
        {"Ctrl+Insert",
         [&] {
             HeldKeys held({VK_CONTROL});
             w.KeyDown(VK_INSERT);
         }},
        {"Shift+Delete",
         [&] {
             HeldKeys held({VK_SHIFT});
             w.KeyDown(VK_DELETE);
         }},
        {"WM_COPY", [&] { SendMessageW(w.hwnd(), WM_COPY, 0, 0); }},
        {"WM_CUT", [&] { SendMessageW(w.hwnd(), WM_CUT, 0, 0); }},
        {"Copy", [&] { p->Copy(); }},
        {"Cut", [&] { p->Cut(); }},
    };
    for (const Path& path : paths) {
        SCOPED_TRACE(path.label);
        p->SetSel(0, 6);
        ASSERT_TRUE(PutOnClipboard(L"keep"));
        path.run();
        EXPECT_EQ(ClipboardText(), L"keep");
        EXPECT_STREQ(p->GetText(), L"secret");
    }
    // Pasting into a password edit works, and its text is drawn as stars.
    p->SetSel(0, 6);
    w.Char(22);
    EXPECT_STREQ(p->GetText(), L"keep");
    EXPECT_EQ(p->Model().DisplayedText(), L"****");
}

TEST_F(EditTest, DragSelectsWithTheCaptureAndScrollsEveryTick) {
    Focus(e);
    e->SetText(std::wstring(80, L'w').c_str());
    w.KeyDown(VK_END);
    ASSERT_GT(e->Model().FirstVisible(), 0);
    const int end = e->Model().Length();
    const RECT rc = RectOf(e);
    const int y = rc.top + 5;

    const POINT last = ClientPosOf(e, end);
    w.Move(last.x, y);
    w.Down(last.x, y);
    EXPECT_TRUE(e->IsDragging());
    EXPECT_EQ(GetCapture(), w.hwnd());
    EXPECT_EQ(w.context()->timers().count(e->TimerId()), 1u);
    EXPECT_EQ(e->Model().Caret(), end);

    // Left of the text area (and of the control): the caret walks to the start one tick at a time,
    // keeping the anchor.
    w.Move(rc.left - 30, y);
    EXPECT_EQ(e->DragDirection(), -1);
    const int first = e->Model().Caret();
    EXPECT_LT(first, end);
    EXPECT_TRUE(wintest::PumpUntil([&] { return e->Model().Caret() < first - 2; }));
    EXPECT_EQ(e->Model().Anchor(), end);
    EXPECT_TRUE(wintest::PumpUntil([&] { return e->Model().Caret() == 0; }, 20000));
    EXPECT_EQ(e->Model().FirstVisible(), 0);

    // Back inside: no more walking.
    const POINT third = ClientPosOf(e, 3);
    w.Move(third.x, y);
    EXPECT_EQ(e->DragDirection(), 0);
    EXPECT_EQ(e->Model().Caret(), 3);
    w.Up(third.x, y);
    EXPECT_FALSE(e->IsDragging());
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(w.context()->timers().count(e->TimerId()), 0u);
    EXPECT_EQ(e->GetSel(), static_cast<DWORD>((end << 16) | 3));
    EXPECT_EQ(Changes(), 1u);  // selecting changes nothing
}

TEST_F(EditTest, DoubleClickSelectsTheWord) {
    Focus(e);
    e->SetText(L"hello big world");
    const POINT inBig = ClientPosOf(e, 7);
    w.Click(inBig.x + 1, inBig.y);
    EXPECT_EQ(e->Model().Caret(), 7);
    w.DoubleClick(inBig.x + 1, inBig.y);
    EXPECT_EQ(GetCapture(), w.hwnd());
    w.Up(inBig.x + 1, inBig.y);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(e->GetSel(), static_cast<DWORD>((10 << 16) | 6));
}

TEST_F(EditTest, NumberAndReadOnlyModes) {
    Focus(n);
    w.Type(L"12-3x4");
    EXPECT_STREQ(n->GetText(), L"12-34");

    Focus(r);
    w.ClearNotifications();
    w.Type(L"abc");
    w.Char(8);
    w.Char(26);
    w.KeyDown(VK_DELETE);
    EXPECT_STREQ(r->GetText(), L"fixed text");
    EXPECT_EQ(Changes(), 0u);
    // Moving, selecting and copying still work.
    {
        HeldKeys held({VK_SHIFT});
        w.KeyDown(VK_END);
    }
    ASSERT_TRUE(PutOnClipboard(L"XY"));
    w.Char(3);
    EXPECT_EQ(ClipboardText(), L"fixed text");
}

TEST_F(EditTest, InputMethodCharactersArriveAsText) {
    Focus(e);
    SendMessageW(w.hwnd(), WM_IME_CHAR, 0x4E2D, 1);
    SendMessageW(w.hwnd(), WM_IME_CHAR, 0x6587, 1);
    EXPECT_TRUE(wintest::PumpUntil([&] { return e->GetTextLength() == 2; }));
    EXPECT_STREQ(e->GetText(), L"\x4E2D\x6587");
}

TEST_F(EditTest, TheUnicodeCharacterMessageIsAnsweredAndTypesOnce) {
    // Without a focused edit the host's procedure answers.
    EXPECT_EQ(SendMessageW(w.hwnd(), WM_UNICHAR, UNICODE_NOCHAR, 0), 0);
    Focus(e);
    // Asked whether the window takes the message, it says yes; the question types nothing.
    EXPECT_EQ(SendMessageW(w.hwnd(), WM_UNICHAR, UNICODE_NOCHAR, 0), 1);
    SendMessageW(w.hwnd(), WM_UNICHAR, L'z', 1);
    SendMessageW(w.hwnd(), WM_UNICHAR, 0x1F600, 1);
    EXPECT_STREQ(e->GetText(), L"z\xD83D\xDE00");
    EXPECT_EQ(Changes(), 2u);  // the pair is one replacement
}

// A character outside the basic plane is one unit however it arrives, and nothing splits it: not
// the limit, not Backspace, Delete or the arrows.
TEST_F(EditTest, SurrogatePairsAreOneUnit) {
    const std::wstring smile = L"\xD83D\xDE00";
    Focus(e);
    w.Char(0xD83D);  // two character messages, as an input method sends them
    EXPECT_STREQ(e->GetText(), L"");
    w.Char(0xDE00);
    EXPECT_EQ(e->GetText(), smile);
    w.Type(L"a");
    w.KeyDown(VK_LEFT);
    w.KeyDown(VK_LEFT);
    EXPECT_EQ(e->Model().Caret(), 0);
    w.KeyDown(VK_RIGHT);
    EXPECT_EQ(e->Model().Caret(), 2);
    w.KeyDown(VK_HOME);
    w.KeyDown(VK_DELETE);
    EXPECT_STREQ(e->GetText(), L"a");
    e->SetText((L"b" + smile).c_str());
    w.KeyDown(VK_END);
    w.Char(8);
    EXPECT_STREQ(e->GetText(), L"b");

    // One unit of room left: a pair does not fit, so nothing of it goes in.
    e->SetLimitText(2);
    SendMessageW(w.hwnd(), WM_UNICHAR, 0x1F600, 1);
    EXPECT_STREQ(e->GetText(), L"b");
    ASSERT_TRUE(PutOnClipboard(L"c" + smile));
    w.Char(22);
    EXPECT_STREQ(e->GetText(), L"bc");
}

TEST_F(EditTest, ANegativeLimitIsTheLargest) {
    for (int limit : {-1, -5, 0, 100000}) {
        e->SetLimitText(limit);
        EXPECT_EQ(e->GetLimitText(), 32766) << limit;
    }
    e->SetLimitText(-5);
    Focus(e);
    w.Type(L"ok");
    EXPECT_STREQ(e->GetText(), L"ok");
}

TEST_F(EditTest, TheCaretFollowsTheEdit) {
    Focus(e);
    w.Type(L"abc");
    POINT caret{};
    ASSERT_TRUE(GetCaretPos(&caret));
    POINT local{};
    e->PosFromChar(3, &local);
    const RECT rc = RectOf(e);
    EXPECT_EQ(caret.x, rc.left + local.x);
    EXPECT_EQ(caret.y, rc.top + local.y);
    w.KeyDown(VK_HOME);
    ASSERT_TRUE(GetCaretPos(&caret));
    e->PosFromChar(0, &local);
    EXPECT_EQ(caret.x, rc.left + local.x);

    // The caret goes to the edit that takes the focus.
    Focus(n);
    ASSERT_TRUE(GetCaretPos(&caret));
    n->PosFromChar(0, &local);
    EXPECT_EQ(caret.y, RectOf(n).top + local.y);
}

TEST_F(EditTest, HoverShowsOverAndLeavingShowsNormal) {
    const RECT rc = RectOf(e);
    w.Move(rc.left + 20, rc.top + 5);
    EXPECT_TRUE(e->IsHovered());
    EXPECT_EQ(e->GetState(), static_cast<UINT>(DU_STATE_OVER));
    Canvas canvas(300, 200);
    w.PaintInto(canvas);
    EXPECT_EQ(ColorAt(canvas, rc.right - 2, rc.bottom - 2), controltest::kOver);
    w.Move(rc.left + 20, rc.bottom + 50);
    EXPECT_FALSE(e->IsHovered());
    EXPECT_EQ(e->GetState(), static_cast<UINT>(DU_STATE_NORMAL));
}

TEST_F(EditTest, TheIBeamShowsOverTheTextAreaOnly) {
    const RECT rc = RectOf(s);  // the spin box: its buttons lie outside the text area
    struct Case {
        POINT client;
        LPCWSTR cursor;
    };
    const Case cases[] = {{{rc.left + 20, rc.top + 5}, IDC_IBEAM}, {{rc.right - 8, rc.top + 5}, IDC_ARROW}};
    for (const Case& c : cases) {
        POINT screen = c.client;
        ClientToScreen(w.hwnd(), &screen);
        ASSERT_TRUE(SetCursorPos(screen.x, screen.y));
        w.Move(c.client.x, c.client.y);
        SendMessageW(w.hwnd(), WM_SETCURSOR, reinterpret_cast<WPARAM>(w.hwnd()), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, c.cursor)) << c.client.x;
    }
}

TEST_F(EditTest, PaintsTheTextAndTheSelection) {
    e->SetText(L"WWWW");
    const RECT rc = RectOf(e);
    const RECT area = e->Model().TextArea();
    const RECT textBlock{rc.left + area.left, rc.top + area.top, rc.left + area.left + e->Model().TextWidth(),
                         rc.top + area.bottom};
    auto count = [&](COLORREF color, const RECT& block) {
        Canvas canvas(300, 200);
        w.PaintInto(canvas);
        return CountColor(canvas, color, block);
    };
    // Black letters on the state colour; nothing black past the text.
    EXPECT_GT(count(RGB(0, 0, 0), textBlock), 0);
    const RECT afterText{textBlock.right + 2, textBlock.top, rc.right - 2, textBlock.bottom};
    EXPECT_EQ(count(RGB(0, 0, 0), afterText), 0);
    EXPECT_EQ(count(kSelect, textBlock), 0);

    // Focused with everything selected: the selection colour behind letters in its complement.
    Focus(e);
    e->SetSel(0, 4);
    EXPECT_GT(count(kSelect, textBlock), 0);
    // 0xFFFFFF less the selection colour: red and green full, blue 127.
    EXPECT_GT(count(RGB(255, 255, 127), textBlock), 0);
    EXPECT_EQ(count(kSelect, afterText), 0);
    // Without the focus the selection is not shown.
    Focus(n);
    EXPECT_EQ(count(kSelect, textBlock), 0);
}

// The letters' alpha comes from their coverage: white text shows on a dark background, and past the
// letters the background stays exactly as it was.
TEST(EditPaintTest, WhiteTextShowsAndLeavesTheBackgroundAlone) {
    constexpr COLORREF kDark = RGB(20, 30, 40);
    ControlWindow w(
        L"<duwindow name=\"main\" width=\"300\" height=\"200\">"
        L" <edit name=\"e\" style=\"dark\" font=\"f\" textcolor=\"RGB(255,255,255)\" text=\"WWW www\""
        L"  left=\"10\" top=\"10\" width=\"150\" height=\"24\"/>"
        L"</duwindow>",
        ControlTheme(L"<style name=\"dark\">" + FillItem(L"all", kDark) + L"</style>"));
    ASSERT_TRUE(w.attached());
    auto* e = static_cast<duEdit*>(w[L"e"]);
    ASSERT_NE(e, nullptr);
    Canvas canvas(300, 200);
    w.PaintInto(canvas);
    const RECT rc = RectOf(e);
    const RECT area = e->Model().TextArea();
    const RECT text{rc.left + area.left, rc.top + area.top, rc.left + area.left + e->Model().TextWidth(),
                    rc.top + area.bottom};
    EXPECT_GT(CountColor(canvas, RGB(255, 255, 255), text), 0);
    // Past the text the fill is untouched.
    EXPECT_EQ(ColorAt(canvas, rc.right - 3, rc.top + area.top + 2), kDark);
}

// A text far wider than the edit is drawn only where it can show: no surface as wide as the text.
TEST_F(EditTest, AVeryLongTextStillPaints) {
    e->SetText(std::wstring(200000, L'W').c_str());
    EXPECT_EQ(e->GetTextLength(), 200000);
    Focus(e);
    w.KeyDown(VK_END);
    w.Type(L"x");  // at the limit: nothing goes in, but the edit goes on working
    EXPECT_EQ(e->GetTextLength(), 200000);
    Canvas canvas(300, 200);
    w.PaintInto(canvas);
    const RECT rc = RectOf(e);
    EXPECT_GT(CountColor(canvas, RGB(0, 0, 0), rc), 0);
}

TEST_F(EditTest, AHostMayDeleteTheEditWhileToldOfAChange) {
    Focus(e);
    w.host().answer = [](const Notification& note) -> LRESULT {
        if (note.code == DUM_EDITCHANGE) Plugin_Delete(note.plugin);
        return 0;
    };
    w.Type(L"a");
    EXPECT_EQ(w[L"e"], nullptr);
    w.Type(L"b");  // the window goes on without it
    w.KeyDown(VK_LEFT);
    w.host().answer = nullptr;
    Focus(n);
    w.Type(L"1");
    EXPECT_STREQ(n->GetText(), L"1");
}

// ---- spin box

TEST_F(EditTest, SpinButtonsStepTheValue) {
    EXPECT_STREQ(s->GetText(), L"5");
    EXPECT_TRUE(s->IsNumber());
    w.ClearNotifications();
    w.Click(260, 15);
    w.Click(260, 15);
    EXPECT_STREQ(s->GetText(), L"7");
    EXPECT_EQ(s->GetValue(), 7);
    const std::vector<Notification> spins = w.Sent(DUM_SPINCHANGE);
    ASSERT_EQ(spins.size(), 2u);
    EXPECT_EQ(spins[0].param1, 6);
    EXPECT_EQ(spins[1].param1, 7);
    EXPECT_EQ(spins[1].param2, 0);
    EXPECT_EQ(w.Sent(DUM_EDITCHANGE).size(), 2u);

    w.Click(260, 28);
    EXPECT_EQ(s->GetValue(), 6);
    EXPECT_STREQ(s->GetText(), L"6");

    // Typing changes the text, not the value; letters are dropped.
    const RECT rc = RectOf(s);
    w.Click(rc.left + 5, rc.top + 5);
    ASSERT_TRUE(s->IsFocus());
    w.Type(L"9a");
    EXPECT_STREQ(s->GetText(), L"96");
    EXPECT_EQ(s->GetValue(), 6);
}

TEST_F(EditTest, SpinButtonShowsPressUntilReleasedOrLeft) {
    auto upPixel = [&] {
        Canvas canvas(300, 200);
        w.PaintInto(canvas);
        return ColorAt(canvas, 260, 15);
    };
    EXPECT_EQ(upPixel(), kUpNormal);
    w.Move(260, 15);
    w.Down(260, 15);
    EXPECT_EQ(s->UpState(), static_cast<UINT>(DU_STATE_PRESS));
    EXPECT_EQ(upPixel(), kUpPress);
    // Released off the button: no step, the button stays pressed until the pointer leaves.
    w.Up(200, 15);
    EXPECT_EQ(s->GetValue(), 5);
    EXPECT_EQ(s->UpState(), static_cast<UINT>(DU_STATE_PRESS));
    w.Move(100, 150);
    EXPECT_EQ(s->UpState(), static_cast<UINT>(DU_STATE_NORMAL));
    EXPECT_TRUE(w.Sent(DUM_SPINCHANGE).empty());

    Canvas canvas(300, 200);
    w.PaintInto(canvas);
    EXPECT_EQ(ColorAt(canvas, 260, 28), kDownNormal);
}

}  // namespace

namespace {

// A layered window cannot show the system caret: the edit's caret is the one the library draws, at
// the same place.
TEST(LayeredEditTest, TheDrawnCaretFollowsTheEdit) {
    ControlWindow w(
        L"<duwindow name=\"main\" layered=\"true\" width=\"300\" height=\"200\">"
        L" <edit name=\"e\" style=\"states\" font=\"f\" left=\"20\" top=\"30\" width=\"150\" height=\"24\"/>"
        L"</duwindow>",
        EditTheme());
    ASSERT_TRUE(w.attached());
    auto* e = static_cast<duEdit*>(w[L"e"]);
    ASSERT_NE(e, nullptr);
    w.Click(25, 35);
    ASSERT_TRUE(e->IsFocus());
    EXPECT_TRUE(w.context()->hasCaretBitmap());
    w.Type(L"abc");
    EXPECT_STREQ(e->GetText(), L"abc");
    POINT local{};
    e->PosFromChar(3, &local);
    EXPECT_EQ(w.context()->caretPosition().x, 20 + local.x);
    EXPECT_EQ(w.context()->caretPosition().y, 30 + local.y);
    // Losing the focus (the host gives it to the window itself) takes the drawn caret away.
    SetFocusPlugin(w.hwnd(), w[L"main"]);
    EXPECT_FALSE(e->IsFocus());
    EXPECT_FALSE(w.context()->hasCaretBitmap());
}

}  // namespace
