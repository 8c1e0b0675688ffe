// The editing model alone, without a window: typing, the one-step undo, the keys that move and
// select, deleting, the limit, number and read-only modes, the Unicode-character message, and the
// mapping between pixels and character boundaries with the horizontal scrolling.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "controls/EditModel.h"

namespace {

using editing::EditAttributes;
using editing::EditModel;

// Counts what the model asks of its control.
class RecordingHost : public editing::EditHost {
public:
    void Repaint() override { ++repaints; }
    // The answer is true every time, so the tests here run only with a host that lets the model
    // carry on.
    bool TextChanged() override {
        ++changes;
        return true;
    }
    // The height doubles as the sign that a caret exists: 0 means there is none. Showing and
    // hiding are not recorded.
    void CreateCaret(int height) override { caretHeight = height; }
    void DestroyCaret() override { caretHeight = 0; }
    void ShowCaret() override {}
    void HideCaret() override {}
    void PlaceCaret(int x, int y) override { caret = POINT{x, y}; }
    HWND ClipboardOwner() override { return nullptr; }

    int repaints = 0;
    int changes = 0;
    int caretHeight = 0;
    POINT caret = {};
};

// Plays a script on the model: plain characters are typed (WM_CHAR); "{...}" is a key or a control
// character: {BS}, {^C}, {^V}, {^X}, {^Z} as characters, and key presses {Left}, {Right}, {Home},
// {End}, {Del}, {Ins} with the prefixes S- (Shift), C- (Ctrl) and SC- (both); {C-BS} is Backspace
// with Ctrl held.
void Play(EditModel& model, const std::wstring& script) {
    // A failed ASSERT returns from Play only, not from the calling test, which then goes on to its
    // own checks with the script half played.
    for (size_t i = 0; i < script.size(); ++i) {
        if (script[i] != L'{') {
            ASSERT_TRUE(model.OnChar(script[i], false));
            continue;
        }
        const size_t close = script.find(L'}', i);
        ASSERT_NE(close, std::wstring::npos) << "unclosed key in the script";
        // For "{End}x" the brace closes at index 4, so the key is the 3 characters from index 1.
        // Setting i to 4 lets the loop's increment land on the x.
        std::wstring key = script.substr(i + 1, close - i - 1);
        i = close;
        bool shift = false, ctrl = false;
        // rfind with position 0 can match only at the very start, which makes it a prefix test.
        if (key.rfind(L"SC-", 0) == 0) {
            shift = ctrl = true;
            key = key.substr(3);
        } else if (key.rfind(L"S-", 0) == 0) {
            shift = true;
            key = key.substr(2);
        } else if (key.rfind(L"C-", 0) == 0) {
            ctrl = true;
            key = key.substr(2);
        }
        struct Named {
            const wchar_t* name;
            UINT key;
        };
        static const Named kKeys[] = {{L"Left", VK_LEFT}, {L"Right", VK_RIGHT}, {L"Home", VK_HOME},
                                      {L"End", VK_END},   {L"Del", VK_DELETE},  {L"Ins", VK_INSERT}};
        // A letter typed with Ctrl arrives as its place in the alphabet, so C is 3 and Z is 26.
        // These go in with ctrl false unless the name has a C- prefix, as in {C-BS}; a Shift
        // prefix has no effect on them.
        static const Named kChars[] = {{L"BS", 8}, {L"^C", 3}, {L"^V", 22}, {L"^X", 24}, {L"^Z", 26}};
        // A misspelt name matches neither table and fails the script instead of being skipped.
        bool done = false;
        for (const Named& k : kKeys) {
            if (key == k.name) {
                ASSERT_TRUE(model.OnKeyDown(k.key, shift, ctrl, false));
                done = true;
            }
        }
        for (const Named& c : kChars) {
            if (key == c.name) {
                ASSERT_TRUE(model.OnChar(static_cast<wchar_t>(c.key), ctrl));
                done = true;
            }
        }
        ASSERT_TRUE(done) << "unknown key in the script";
    }
}

class EditModelTest : public ::testing::Test {
protected:
    RecordingHost host;
    EditAttributes attributes;
    // The model is built from host and attributes, and members are initialised in the order of
    // declaration, so it has to stay below both. Tests later change attributes in place and expect
    // the model to follow.
    EditModel model{host, attributes};

    void SetUp() override { model.Layout(SIZE{200, 24}); }
};

// One row of the script table. Anchor and caret are the expected ends of the selection, equal when
// nothing is selected; the caret is the moving end and may be the smaller one, as in 5 and 3 after
// selecting a word leftwards.
struct ScriptCase {
    const wchar_t* label;
    const wchar_t* start;  // text put in first (SetText: caret at 0)
    const wchar_t* script;
    const wchar_t* text;
    int anchor;
    int caret;
    int changes;  // DUM_EDITCHANGE after the start text
};

TEST_F(EditModelTest, ScriptsOfTypingUndoMovingAndDeleting) {
    // In these rows an undo reports two changes. For "abc{BS}{BS}{^Z}" that makes 3 typed, 2
    // deleted and 2 for the undo, 7 in all, and the restored "bc" is left selected from 1 to 3. In
    // "ab  cd ef" Ctrl+Left goes from 9 to 7 to 4, and Ctrl+Right from 0 to 4 to 7 to 9. In the
    // last row deleting the b would leave the caret at 2, between CR and LF, so it moves to 1.
    const ScriptCase cases[] = {
        {L"typing", L"", L"ab", L"ab", 2, 2, 2},
        {L"undo removes the typed run", L"", L"ab{^Z}", L"", 0, 0, 4},
        {L"a second undo brings it back", L"", L"ab{^Z}{^Z}", L"ab", 0, 2, 6},
        {L"two backspaces, one undo", L"", L"abc{BS}{BS}{^Z}", L"abc", 1, 3, 7},
        {L"backspace with Ctrl does nothing", L"abc", L"{End}{C-BS}", L"abc", 3, 3, 0},
        {L"forward deletes are one undo step", L"abcd", L"{Del}{Del}", L"cd", 0, 0, 2},
        {L"forward deletes undone", L"abcd", L"{Del}{Del}{^Z}", L"abcd", 0, 2, 4},
        {L"typing over a selection, undone", L"hello", L"{S-End}x{^Z}", L"hello", 0, 5, 3},
        {L"Home and End", L"hello", L"{End}{Left}{Left}{Home}{Right}", L"hello", 1, 1, 0},
        {L"Shift extends from the anchor", L"hello", L"{Right}{S-End}", L"hello", 1, 5, 0},
        {L"a move without Shift collapses", L"hello", L"{S-End}{Left}", L"hello", 4, 4, 0},
        {L"Left stops at the start", L"ab", L"{Left}{Left}", L"ab", 0, 0, 0},
        {L"Right stops at the end", L"ab", L"{End}{Right}", L"ab", 2, 2, 0},
        {L"Ctrl+Left to word starts", L"ab  cd ef", L"{End}{C-Left}{C-Left}", L"ab  cd ef", 4, 4, 0},
        {L"Ctrl+Right past the spaces", L"ab  cd ef", L"{C-Right}{C-Right}{C-Right}", L"ab  cd ef", 9, 9, 0},
        {L"Ctrl+Shift+Left selects a word", L"ab cd", L"{End}{SC-Left}", L"ab cd", 5, 3, 0},
        {L"Delete with a selection clears it", L"hello", L"{S-Right}{S-Right}{Del}", L"llo", 0, 0, 1},
        {L"Ctrl+Delete to the end", L"abcd", L"{Right}{C-Del}", L"a", 1, 1, 1},
        {L"Shift+Delete without a selection: left", L"abcd", L"{End}{S-Del}", L"abc", 3, 3, 1},
        {L"Shift+Delete at the start does nothing", L"abcd", L"{S-Del}", L"abcd", 0, 0, 0},
        {L"Shift+Ctrl+Delete does nothing", L"abcd", L"{SC-Del}", L"abcd", 0, 0, 0},
        {L"Delete at the end does nothing", L"ab", L"{End}{Del}", L"ab", 2, 2, 0},
        {L"control characters are not typed", L"", L"a\tb\x7f\x01", L"ab", 2, 2, 2},
        {L"undo with nothing recorded", L"ab", L"{^Z}", L"ab", 0, 0, 0},
        {L"Right steps over CR LF", L"a\r\nb", L"{Right}{Right}", L"a\r\nb", 3, 3, 0},
        {L"Left steps over CR CR LF", L"a\r\r\nb", L"{End}{Left}{Left}", L"a\r\r\nb", 1, 1, 0},
        {L"Backspace takes the whole line break", L"a\r\nb", L"{End}{Left}{BS}", L"ab", 1, 1, 1},
        {L"Delete takes the whole line break", L"a\r\r\nb", L"{Right}{Del}", L"ab", 1, 1, 1},
        {L"Shift+Delete takes the pair to the left", L"a\xD83D\xDE00", L"{End}{S-Del}", L"a", 1, 1, 1},
        {L"a CR and an LF joined: the caret goes before them", L"a\rb\nc", L"{Right}{Right}{Right}{BS}", L"a\r\nc", 1,
         1, 1},
    };
    for (const ScriptCase& c : cases) {
        SCOPED_TRACE(c.label);
        // All rows run on the same model, so SetText must also drop the undo record of the row
        // before. The row that undoes with nothing recorded depends on it.
        ASSERT_TRUE(model.SetText(c.start));
        host.changes = 0;
        Play(model, c.script);
        EXPECT_EQ(model.Text(), c.text);
        EXPECT_EQ(model.Anchor(), c.anchor);
        EXPECT_EQ(model.Caret(), c.caret);
        EXPECT_EQ(host.changes, c.changes);
    }
}

// One row of the mode table. A limit of 0 stands for the largest one, not for an edit that takes
// no text.
struct ModeCase {
    const wchar_t* label;
    bool number;
    bool readOnly;
    int limit;
    const wchar_t* start;
    const wchar_t* script;
    const wchar_t* text;
    int changes;
};

TEST_F(EditModelTest, NumberReadOnlyAndLimit) {
    // A refused character counts as a change only when the edit is full, not when number or
    // read-only mode drops it. In the last row abc gives 3 changes, x replaces the selected "bc"
    // for the fourth, y makes "axy" for the fifth, and z finds the edit full but is still reported
    // as the sixth.
    const ModeCase cases[] = {
        {L"number mode keeps digits and minus", true, false, 0, L"", L"12-3x", L"12-3", 4},
        {L"number mode drops letters silently", true, false, 0, L"", L"abc", L"", 0},
        {L"read-only: no typing, no deleting, no undo", false, true, 0, L"abc", L"x{End}{BS}{Home}{Del}{^Z}{^X}",
         L"abc", 0},
        {L"typing into a full edit inserts nothing but reports it", false, false, 3, L"", L"abcd", L"abc", 4},
        {L"a replaced selection frees room", false, false, 3, L"", L"abc{S-Left}{S-Left}xyz", L"axy", 6},
    };
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.label);
        // The modes are written straight into the shared attributes, while the limit has to go
        // through SetLimit.
        attributes.number = c.number;
        attributes.readOnly = c.readOnly;
        model.SetLimit(c.limit);
        ASSERT_TRUE(model.SetText(c.start));
        host.changes = 0;
        Play(model, c.script);
        EXPECT_EQ(model.Text(), c.text);
        EXPECT_EQ(host.changes, c.changes);
    }
}

TEST_F(EditModelTest, FullEditIsMarkedModified) {
    model.SetLimit(2);
    Play(model, L"ab");
    // Typing has marked the model as modified; SetText must clear that mark, or the last check
    // would prove nothing.
    ASSERT_TRUE(model.SetText(L"ab"));
    EXPECT_FALSE(model.IsModified());
    // The c is refused because two characters are the limit, yet the attempt alone sets the mark,
    // in line with the change reported for a full edit.
    Play(model, L"{End}c");
    EXPECT_EQ(model.Text(), L"ab");
    EXPECT_TRUE(model.IsModified());
}

TEST_F(EditModelTest, LimitValues) {
    // Zero, negative values and anything above 32766 all become 32766. 32767 is the first value to
    // be cut, and 5 is kept as given.
    const std::pair<int, int> cases[] = {{0, 32766}, {-1, 32766},    {100000, 32766}, {32767, 32766},
                                         {5, 5},     {32766, 32766}, {-7, 32766}};
    for (const auto& [given, kept] : cases) {
        model.SetLimit(given);
        EXPECT_EQ(model.Limit(), kept) << given;
    }
    // The limit binds typing and pasting, not SetText.
    model.SetLimit(2);
    ASSERT_TRUE(model.SetText(L"longer than two"));
    EXPECT_EQ(model.Text(), L"longer than two");
}

TEST_F(EditModelTest, UnicodeCharacterMessage) {
    bool handled = false, alive = false;
    // 0xFFFF is UNICODE_NOCHAR, with which a sender asks whether the window takes WM_UNICHAR at
    // all. The answer is 1 and no text is entered.
    EXPECT_EQ(model.OnFocusedMessage(WM_UNICHAR, 0xFFFF, 0, &handled, &alive), 1);
    EXPECT_TRUE(handled);
    EXPECT_EQ(model.Text(), L"");
    // A code point above 0xFFFF is stored as two units. 0x1F600 less 0x10000 is 0xF600; its upper
    // ten bits, 0x3D, give 0xD83D and its lower ten, 0x200, give 0xDE00.
    model.OnFocusedMessage(WM_UNICHAR, 0x1F600, 0, &handled, &alive);
    EXPECT_EQ(model.Text(), std::wstring(L"\xD83D\xDE00"));
    model.OnFocusedMessage(WM_UNICHAR, L'z', 0, &handled, &alive);
    EXPECT_EQ(model.Text(), std::wstring(L"\xD83D\xDE00z"));
    // Beyond the last code point nothing is typed.
    model.OnFocusedMessage(WM_UNICHAR, 0x110000, 0, &handled, &alive);
    // Length counts UTF-16 units: two for the pair and one for the z.
    EXPECT_EQ(model.Length(), 3);
    // Key presses have their own entry, OnKeyDown, so this one has to report the message as not
    // handled.
    model.OnFocusedMessage(WM_KEYDOWN, VK_LEFT, 0, &handled, &alive);
    EXPECT_FALSE(handled);
}

TEST_F(EditModelTest, PixelsAndBoundariesAgree) {
    ASSERT_TRUE(model.SetText(L"iWiW mm..ab"));
    const RECT area = model.TextArea();
    EXPECT_EQ(model.PosFromChar(0).x, area.left);
    EXPECT_EQ(model.PosFromChar(0).y, area.top);
    // The loop includes Length() itself, since a text of n characters has n + 1 boundaries.
    for (int i = 0; i <= model.Length(); ++i) {
        const int x = model.PosFromChar(i).x;
        EXPECT_EQ(model.CharFromPos(x), i) << i;
        if (i > 0) {
            const int previous = model.PosFromChar(i - 1).x;
            EXPECT_GT(x, previous) << i;
            // Nearer to the left boundary goes left; a tie too.
            EXPECT_EQ(model.CharFromPos(previous + (x - previous) / 2), i - 1) << i;
            // In a character 2 pixels wide, x - 1 is the exact middle and the tie goes left. From
            // 3 pixels on, x - 1 is nearer to the right boundary.
            if (x - previous > 2) {
                EXPECT_EQ(model.CharFromPos(x - 1), i) << i;
            }
        }
    }
    // Positions far outside the text are clamped to its first or last boundary.
    EXPECT_EQ(model.CharFromPos(-500), 0);
    EXPECT_EQ(model.CharFromPos(5000), model.Length());
}

TEST_F(EditModelTest, CaretStaysInViewWhileScrolling) {
    const std::wstring longText(200, L'w');
    ASSERT_TRUE(model.SetText(longText.c_str()));
    EXPECT_EQ(model.FirstVisible(), 0);
    const RECT area = model.TextArea();
    // The text must be more than twice as wide as the area, or End might not need to scroll and
    // the checks below would say nothing.
    ASSERT_GT(model.TextWidth(), (area.right - area.left) * 2);

    Play(model, L"{End}");
    EXPECT_GT(model.FirstVisible(), 0);
    EXPECT_LE(model.PosFromChar(model.Caret()).x, area.right);
    EXPECT_GE(model.PosFromChar(model.Caret()).x, area.left);
    // The text's end is still right of the area's last third: the scroll stopped there.
    EXPECT_GT(model.PosFromChar(model.Length()).x, area.right - (area.right - area.left) / 3 - 20);

    Play(model, L"{Home}");
    EXPECT_EQ(model.FirstVisible(), 0);
    Play(model, L"{End}");
    // One step left keeps the caret inside: no scroll.
    const int first = model.FirstVisible();
    Play(model, L"{Left}");
    EXPECT_EQ(model.FirstVisible(), first);
    // A caret left of the area scrolls back by a third of the area or to the start.
    model.SetSel(first - 1, first - 1);
    model.ScrollIntoView();
    // Scrolling just far enough to show the caret would stop at first - 1. Going further leaves
    // some text visible to its left.
    EXPECT_LT(model.FirstVisible(), first - 1);
    EXPECT_GE(model.PosFromChar(model.Caret()).x, area.left + (area.right - area.left) / 3);
}

TEST_F(EditModelTest, PasswordTextIsMeasuredAsStars) {
    attributes.password = 1;
    // The attributes were changed behind the model's back, so it has to be told before it shows
    // and measures the text in the new form.
    model.DisplayChanged();
    // Narrow letters are used so that their width differs from that of the stars; equal widths
    // would hide a measurement of the wrong text.
    ASSERT_TRUE(model.SetText(L"iiii"));
    EXPECT_EQ(model.DisplayedText(), L"****");
    const int starred = model.TextWidth();
    attributes.password = 0;
    model.DisplayChanged();
    // The text is not set again here: the password mode changes only what is displayed, and the
    // stored characters come back.
    EXPECT_EQ(model.DisplayedText(), L"iiii");
    EXPECT_NE(model.TextWidth(), starred);
}

TEST_F(EditModelTest, FocusOwnsTheCaret) {
    ASSERT_TRUE(model.SetText(L"abc"));
    model.GainFocus();
    // A height equal to the line height shows that gaining the focus created the caret; after the
    // focus is lost the host's 0 shows that it was destroyed.
    EXPECT_EQ(host.caretHeight, model.LineHeight());
    Play(model, L"{End}");
    EXPECT_EQ(host.caret.x, model.PosFromChar(3).x);
    EXPECT_EQ(host.caret.y, model.TextArea().top);
    model.LoseFocus();
    EXPECT_EQ(host.caretHeight, 0);
}

// Widths are measured for the changed characters only; after any run of edits every position must
// be where a fresh measure of the same text puts it.
TEST_F(EditModelTest, MeasuringOnlyTheChangeMatchesAFreshMeasure) {
    // The second model uses the same attributes and layout, so any difference in position can come
    // only from how the widths were measured.
    RecordingHost freshHost;
    EditModel fresh{freshHost, attributes};
    fresh.Layout(SIZE{200, 24});
    // The fixed seed makes each run play the same edits, so a failing round can be repeated.
    unsigned seed = 12345;
    auto next = [&seed](unsigned range) {
        // Unsigned overflow wraps by definition. The result is taken from the upper bits because
        // the low bits of such a generator repeat quickly. It lies between 0 and range - 1, so
        // range must not be 0.
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 16) % range);
    };
    // The empty piece turns a replacement into a plain deletion, or into no change at all when
    // nothing is selected.
    const wchar_t* pieces[] = {L"a", L"W", L"il", L" ", L"mmm", L"", L"\x4E2D\x6587", L"xyz xyz"};
    for (int round = 0; round < 200; ++round) {
        const int length = model.Length();
        const int from = next(length + 1);
        // The selection spans at most 4 characters and never passes the end. With length 10 and
        // from 8, next(3) adds 0 to 2, so to is at most 10.
        const int to = from + next(std::min(4, length - from) + 1);
        model.SetSel(from, to);
        ASSERT_TRUE(model.ReplaceSel(pieces[next(8)], true, true, false));
        ASSERT_TRUE(fresh.SetText(model.Text().c_str()));
        ASSERT_EQ(model.TextWidth(), fresh.TextWidth()) << round;
        // PosFromChar depends on the scroll position, and the edits may have moved it. The fresh
        // model is at the start after SetText, so this one has to go there too.
        model.ScrollHome();
        for (int i = 0; i <= model.Length(); ++i)
            ASSERT_EQ(model.PosFromChar(i).x, fresh.PosFromChar(i).x) << round << " at " << i;
    }
}

// Scrolling moves by whole units: the first visible character is never the second half of a pair.
TEST_F(EditModelTest, ScrollingNeverStartsInsideASurrogatePair) {
    // The narrow area holds only a small part of the 30 pairs, so walking back from the end has to
    // scroll repeatedly.
    model.Layout(SIZE{40, 24});
    std::wstring emoji;
    for (int i = 0; i < 30; ++i)
        emoji += L"\xD83D\xDE00";
    ASSERT_TRUE(model.SetText(emoji.c_str()));
    // End puts the caret at unit 60, and each Left must then step over 2 units, so 30 presses
    // reach the start.
    ASSERT_TRUE(model.OnKeyDown(VK_END, false, false, false));
    for (int i = 0; i < 30; ++i) {
        ASSERT_TRUE(model.OnKeyDown(VK_LEFT, false, false, false));
        // The text consists of pairs only, so each pair starts at an even index and an odd one
        // would lie inside a pair.
        EXPECT_EQ(model.FirstVisible() % 2, 0) << i;
        EXPECT_EQ(model.Caret() % 2, 0) << i;
        EXPECT_EQ(model.CharFromPos(model.TextArea().left) % 2, 0) << i;
    }
}

}  // namespace
