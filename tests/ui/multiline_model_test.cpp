// The multi-line edit's model alone: how the text is broken into lines (line breaks of every kind,
// word wrapping, words wider than the text area), lines rebuilt around each change exactly as a
// fresh break of the whole text would make them, and the keys that move between lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/MultiLineModel.h"

namespace {

using editing::EditAttributes;
using editing::Line;
using editing::LineEnd;
using editing::MultiLineModel;

class QuietHost : public editing::EditHost {
public:
    void Repaint() override {}
    bool TextChanged() override { return true; }
    void CreateCaret(int) override {}
    void DestroyCaret() override {}
    void ShowCaret() override {}
    void HideCaret() override {}
    void PlaceCaret(int, int) override {}
    HWND ClipboardOwner() override { return nullptr; }
    void ViewChanged() override { ++viewChanges; }

    int viewChanges = 0;
};

// A model with a 200 x 100 control (text area 183 x 96) unless told another width, wrapping unless
// told otherwise.
struct Box {
    explicit Box(bool horizontal = false, int width = 200) {
        model.Layout(SIZE{width, 100});
        model.SetFont(nullptr, SIZE{width, 100});
        model.SetScrolling(true, horizontal);
    }
    void Put(const std::wstring& text) {
        model.SetSel(0, model.Length(), false);
        ASSERT_TRUE(model.ReplaceSel(text.c_str(), false, false, false));
    }
    int AreaWidth() const { return model.TextArea().right - model.TextArea().left; }

    QuietHost host;
    EditAttributes attributes;
    MultiLineModel model{host, attributes};
};

std::vector<LineEnd> Ends(const MultiLineModel& model) {
    std::vector<LineEnd> ends;
    for (const Line& line : model.Lines())
        ends.push_back(line.end);
    return ends;
}

TEST(MultiLineModelTest, EveryKindOfLineBreak) {
    Box box;
    box.Put(L"a\r\nbb\r\r\nccc\nd\re");
    const std::vector<Line>& lines = box.model.Lines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(Ends(box.model), (std::vector<LineEnd>{LineEnd::kHard, LineEnd::kSoft, LineEnd::kFeed, LineEnd::kText}));
    const int starts[] = {0, 3, 8, 12};
    const int nets[] = {1, 2, 3, 3};  // a lone CR is a character of its line
    const int totals[] = {3, 5, 4, 3};
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].start, starts[i]) << i;
        EXPECT_EQ(lines[i].net, nets[i]) << i;
        EXPECT_EQ(lines[i].total, totals[i]) << i;
    }
    // A text that ends with a break has an empty last line.
    box.Put(L"x\r\n");
    ASSERT_EQ(box.model.LineCount(), 2);
    EXPECT_EQ(box.model.Lines()[1].net, 0);
    box.Put(L"");
    EXPECT_EQ(box.model.LineCount(), 1);
}

TEST(MultiLineModelTest, WordsWrapAtSpacesAndLongWordsBreakWhereTheyStopFitting) {
    Box box;
    std::wstring words;
    for (int i = 0; i < 30; ++i)
        words += L"word" + std::to_wstring(i) + L" ";
    box.Put(words);
    const std::vector<Line>& lines = box.model.Lines();
    ASSERT_GT(lines.size(), 2u);
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
        const Line& line = lines[i];
        EXPECT_EQ(line.end, LineEnd::kWrap) << i;
        // A wrapped line ends after a space and starts a word: no word is cut.
        EXPECT_EQ(words[line.start + line.net - 1], L' ') << i;
        EXPECT_NE(words[line.start + line.net], L' ') << i;
        // Without its trailing spaces it fits; with the next word it would not.
        std::vector<int> widths;
        int lastLetter = line.start + line.net;
        while (words[lastLetter - 1] == L' ')
            --lastLetter;
        box.model.Measure(line.start, lastLetter, &widths);
        EXPECT_LE(widths.back(), box.AreaWidth()) << i;
        size_t nextWordEnd = words.find(L' ', line.start + line.net);
        box.model.Measure(line.start, static_cast<int>(nextWordEnd), &widths);
        EXPECT_GT(widths.back(), box.AreaWidth()) << i;
    }

    // One word wider than the area: broken at the last character that fits.
    const std::wstring wide(80, L'W');
    box.Put(wide);
    const Line first = box.model.Lines()[0];
    EXPECT_EQ(first.end, LineEnd::kWrap);
    std::vector<int> widths;
    box.model.Measure(0, first.net + 1, &widths);
    EXPECT_LE(widths[first.net], box.AreaWidth());
    EXPECT_GT(widths[first.net + 1], box.AreaWidth());

    // With a horizontal scroll bar nothing wraps.
    Box unwrapped(true);
    unwrapped.Put(words);
    EXPECT_EQ(unwrapped.model.LineCount(), 1);
    EXPECT_GT(unwrapped.model.TextWidth(), unwrapped.AreaWidth());
}

// Every line of the model against a fresh break of the same text.
void ExpectSameLines(const MultiLineModel& got, bool horizontal, int width, const std::string& where) {
    Box fresh(horizontal, width);
    fresh.Put(got.Text());
    const std::vector<Line>& have = got.Lines();
    const std::vector<Line>& want = fresh.model.Lines();
    ASSERT_EQ(have.size(), want.size()) << where;
    for (size_t i = 0; i < have.size(); ++i) {
        ASSERT_EQ(have[i].start, want[i].start) << where << " line " << i;
        ASSERT_EQ(have[i].net, want[i].net) << where << " line " << i;
        ASSERT_EQ(have[i].total, want[i].total) << where << " line " << i;
        ASSERT_EQ(have[i].end, want[i].end) << where << " line " << i;
        ASSERT_EQ(have[i].width, want[i].width) << where << " line " << i;
    }
    ASSERT_EQ(got.TextWidth(), fresh.model.TextWidth()) << where;
}

// Lines are rebuilt only around each change; they must always be what breaking the whole text
// afresh gives, at any width, with words broken over several lines and line breaks made or split by
// the change.
TEST(MultiLineModelTest, LinesRebuiltAroundAChangeMatchAFreshBreak) {
    const wchar_t* pieces[] = {L"a",
                               L" ",
                               L"\r\n",
                               L"\n",
                               L"\r",
                               L"word ",
                               L"\t",
                               L"",
                               L"W",
                               L"longerword ",
                               L"\r\r\n",
                               L"x y z ",
                               L"i ",
                               L"\xD83D\xDE00",
                               L"WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW"};
    constexpr unsigned kPieces = sizeof pieces / sizeof pieces[0];
    for (bool horizontal : {false, true}) {
        for (int width : {40, 57, 90, 200}) {
            for (unsigned seed = 1; seed <= 6; ++seed) {
                Box box(horizontal, width);
                unsigned state = seed * 2654435761u;
                auto next = [&state](unsigned range) {
                    state = state * 1103515245u + 12345u;
                    return static_cast<int>((state >> 16) % range);
                };
                for (int round = 0; round < 120; ++round) {
                    const int length = box.model.Length();
                    const int from = next(length + 1);
                    const int to = from + next(std::min(8, length - from) + 1);
                    box.model.SetSel(from, to, false);
                    ASSERT_TRUE(box.model.ReplaceSel(pieces[next(kPieces)], false, false, false));
                    ExpectSameLines(box.model, horizontal, width,
                                    std::string(horizontal ? "unwrapped" : "wrapped") + " width " +
                                        std::to_string(width) + " seed " + std::to_string(seed) + " round " +
                                        std::to_string(round));
                }
            }
        }
    }
}

// A word broken over lines: a change at the start of its third line decides where the word may
// start, two lines up.
TEST(MultiLineModelTest, AChangeTwoLinesDownMovesAWrappedWord) {
    Box box;
    box.Put(L"I " + std::wstring(80, L'W'));
    ASSERT_GE(box.model.LineCount(), 3);
    const int third = box.model.Lines()[2].start;
    box.model.SetSel(third, third, false);
    ASSERT_TRUE(box.model.ReplaceSel(L"\r\n", false, false, false));
    ExpectSameLines(box.model, false, 200, "Enter at the third line");
}

TEST(MultiLineModelTest, TabsAreFourSpacesWide) {
    Box box;
    std::vector<int> tab, spaces;
    box.Put(L"\t    ");
    box.model.Measure(0, 1, &tab);
    box.model.Measure(1, 5, &spaces);
    EXPECT_EQ(tab.back(), spaces.back());
    EXPECT_GT(tab.back(), 0);
}

TEST(MultiLineModelTest, UpAndDownKeepTheColumnOverShortLines) {
    Box box;
    box.Put(L"abcdef\r\nab\r\nabcdef");
    box.model.SetSel(5, 5, false);
    struct Step {
        UINT key;
        int caret;
    };
    const Step steps[] = {{VK_DOWN, 10}, {VK_DOWN, 17}, {VK_UP, 10}, {VK_UP, 5}, {VK_UP, 5}};
    for (const Step& step : steps) {
        ASSERT_TRUE(box.model.OnKeyDown(step.key, false, false, false));
        EXPECT_EQ(box.model.Caret(), step.caret) << step.key;
    }
    // Shift extends from the anchor; Home and End stay on the line; Ctrl+End goes to the end.
    ASSERT_TRUE(box.model.OnKeyDown(VK_DOWN, true, false, false));
    EXPECT_EQ(box.model.Anchor(), 5);
    EXPECT_EQ(box.model.Caret(), 10);
    ASSERT_TRUE(box.model.OnKeyDown(VK_HOME, false, false, false));
    EXPECT_EQ(box.model.Caret(), 8);
    ASSERT_TRUE(box.model.OnKeyDown(VK_END, false, false, false));
    EXPECT_EQ(box.model.Caret(), 10);
    ASSERT_TRUE(box.model.OnKeyDown(VK_END, true, true, false));
    EXPECT_EQ(box.model.Caret(), box.model.Length());
    EXPECT_EQ(box.model.Anchor(), box.model.Length());
}

TEST(MultiLineModelTest, EndOfAWrappedLineStaysOnThatLine) {
    Box box;
    box.Put(std::wstring(80, L'W'));
    const Line first = box.model.Lines()[0];
    ASSERT_EQ(first.end, LineEnd::kWrap);
    box.model.SetSel(0, 0, false);
    ASSERT_TRUE(box.model.OnKeyDown(VK_END, false, false, false));
    EXPECT_EQ(box.model.Caret(), first.net);
    EXPECT_TRUE(box.model.AfterWrap());
    EXPECT_EQ(box.model.LineOf(box.model.Caret(), box.model.AfterWrap()), 0);
    EXPECT_EQ(box.model.LineOf(box.model.Caret(), false), 1);
    // The caret shows at the end of the upper line, not at the start of the lower one.
    const POINT end = box.model.PosFromChar(first.net, true);
    EXPECT_EQ(end.y, box.model.TextArea().top);
    EXPECT_EQ(end.x, box.model.TextArea().left + first.width);
}

}  // namespace
