// Layout containers: every arrangement type as a table of expected rectangles, re-arranging when
// children are shown, hidden or resized and when the window changes size, hover tracking with
// `alwayshot`, and the grid.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control_fixture.h"
#include "controls/duLayout.h"

namespace {

using controltest::ControlTheme;
using controltest::ControlWindow;
using controltest::RectOf;
using skintest::RectText;

// Three children 30x10, 40x20 and 50x30 at their own (0, 0).
const wchar_t kThreeChildren[] =
    L"<duwindow name=\"a\" width=\"30\" height=\"10\"/>"
    L"<duwindow name=\"b\" width=\"40\" height=\"20\"/>"
    L"<duwindow name=\"c\" width=\"50\" height=\"30\"/>";

// Wraps the children in a layout named `lay` at (0, 0) of the window, so a rectangle inside the
// layout reads the same in window coordinates. The caller's attributes must supply the type and
// the size; the children default to the three fixed sizes that the table below is worked out from.
std::wstring LayoutWindow(const std::wstring& layoutAttributes, const std::wstring& children = kThreeChildren) {
    return L"<duwindow name=\"main\" width=\"300\" height=\"200\"><layout name=\"lay\" left=\"0\" top=\"0\" " +
           layoutAttributes + L">" + children + L"</layout></duwindow>";
}

// One row of the table: the layout's attributes and where the children `a`, `b` and `c` must end
// up, each as left, top, right, bottom.
struct ArrangeCase {
    const wchar_t* attributes;
    RECT a, b, c;
};

// The types that run from the far edge keep the children in order and place them as a block. For
// type 2 the block is 30 + 2 + 40 + 2 + 50 = 124 wide and ends at 200 - 5 = 195, so `a` starts at
// 71. The fills change one dimension only, and the pixels left over by the division go to the
// first children: 191 is 3 * 63 + 2, hence 64, 64, 63. In the flow, `c` would end at 129, past
// 100, so it drops to 26 + 3 = 29, below `b` rather than `a`.
TEST(LayoutArrangeTest, EveryTypePlacesTheChildren) {
    const ArrangeCase cases[] = {
        // none: each child by its own values
        {L"type=\"0\" width=\"200\" height=\"100\" startx=\"5\"", {0, 0, 30, 10}, {0, 0, 40, 20}, {0, 0, 50, 30}},
        // left to right from startx, xspace apart
        {L"type=\"1\" width=\"200\" height=\"100\" startx=\"5\" xspace=\"2\"",
         {5, 0, 35, 10},
         {37, 0, 77, 20},
         {79, 0, 129, 30}},
        // right to left: the last one startx from the right edge
        {L"type=\"2\" width=\"200\" height=\"100\" startx=\"5\" xspace=\"2\"",
         {71, 0, 101, 10},
         {103, 0, 143, 20},
         {145, 0, 195, 30}},
        // top to bottom
        {L"type=\"3\" width=\"200\" height=\"100\" starty=\"6\" yspace=\"3\"",
         {0, 6, 30, 16},
         {0, 19, 40, 39},
         {0, 42, 50, 72}},
        // bottom to top
        {L"type=\"4\" width=\"200\" height=\"100\" starty=\"6\" yspace=\"3\"",
         {0, 28, 30, 38},
         {0, 41, 40, 61},
         {0, 64, 50, 94}},
        // horizontal fill: 200 - 2*2 - 5 = 191 shared as 64, 64, 63
        {L"type=\"5\" width=\"200\" height=\"100\" startx=\"5\" xspace=\"2\"",
         {5, 0, 69, 10},
         {71, 0, 135, 20},
         {137, 0, 200, 30}},
        {L"type=\"5\" width=\"100\" height=\"100\"", {0, 0, 34, 10}, {34, 0, 67, 20}, {67, 0, 100, 30}},
        // vertical fill: 100 - 2*3 - 6 = 88 shared as 30, 29, 29
        {L"type=\"6\" width=\"200\" height=\"100\" starty=\"6\" yspace=\"3\"",
         {0, 6, 30, 36},
         {0, 39, 40, 68},
         {0, 71, 50, 100}},
        // flow: the third passes the right edge and opens a row below the lowest bottom so far
        {L"type=\"7\" width=\"100\" height=\"100\" startx=\"5\" starty=\"6\" xspace=\"2\" yspace=\"3\"",
         {5, 6, 35, 16},
         {37, 6, 77, 26},
         {5, 29, 55, 59}},
        {L"type=\"7\" width=\"200\" height=\"100\" startx=\"5\" starty=\"6\" xspace=\"2\" yspace=\"3\"",
         {5, 6, 35, 16},
         {37, 6, 77, 26},
         {79, 6, 129, 36}},
        // a mode that does not exist leaves the children alone
        {L"type=\"9\" width=\"200\" height=\"100\" startx=\"5\"", {0, 0, 30, 10}, {0, 0, 40, 20}, {0, 0, 50, 30}},
    };
    for (const ArrangeCase& c : cases) {
        // Each case builds its own window, so no position carries over from the previous
        // arrangement.
        ControlWindow w(LayoutWindow(c.attributes), ControlTheme());
        // A failure here leaves the whole test, so the remaining cases are not run either.
        ASSERT_TRUE(w.attached());
        // Narrows the attributes character by character for the failure message, which is enough
        // because they are plain ASCII.
        const std::string label(c.attributes, c.attributes + wcslen(c.attributes));
        // The order must match `names` below, since one index picks both the child and its
        // rectangle.
        const RECT expected[] = {c.a, c.b, c.c};
        const wchar_t* names[] = {L"a", L"b", L"c"};
        for (int i = 0; i < 3; ++i) {
            const RECT got = RectOf(w[names[i]]);
            EXPECT_TRUE(EqualRect(&got, &expected[i]))
                << label << ": child " << i << " at " << RectText(got) << ", expected " << RectText(expected[i]);
        }
    }
}

// A hidden child takes up neither its width nor a gap: `c` starts at 5 + 30 + 2 = 37 as if `b` did
// not exist. Showing `b` moves `c` to 37 + 40 + 2 = 79.
TEST(LayoutArrangeTest, HiddenChildrenAreSkippedAndShowingOneRearranges) {
    ControlWindow w(LayoutWindow(L"type=\"1\" width=\"200\" height=\"100\" startx=\"5\" xspace=\"2\"",
                                 L"<duwindow name=\"a\" width=\"30\" height=\"10\"/>"
                                 L"<duwindow name=\"b\" width=\"40\" height=\"20\" visible=\"false\"/>"
                                 L"<duwindow name=\"c\" width=\"50\" height=\"30\"/>"),
                    ControlTheme());
    ASSERT_TRUE(w.attached());
    EXPECT_EQ(RectOf(w[L"c"]).left, 37);
    Plugin_SetVisible(w[L"b"], TRUE);
    EXPECT_EQ(RectOf(w[L"b"]).left, 37);
    EXPECT_EQ(RectOf(w[L"c"]).left, 79);
    // Hiding the first child moves the start as well: `b` takes over startx 5 and `c` follows at 5
    // + 40 + 2 = 47.
    Plugin_SetVisible(w[L"a"], FALSE);
    EXPECT_EQ(RectOf(w[L"b"]).left, 5);
    EXPECT_EQ(RectOf(w[L"c"]).left, 47);
}

// Only `a` is touched, yet its siblings must move: it now spans 5 to 65, so `b` starts at 67 and
// ends at 107, and `c` starts at 109.
TEST(LayoutArrangeTest, ResizedChildPushesItsSiblings) {
    ControlWindow w(LayoutWindow(L"type=\"1\" width=\"200\" height=\"100\" startx=\"5\" xspace=\"2\""), ControlTheme());
    ASSERT_TRUE(w.attached());
    duPlugin* a = w[L"a"];
    a->SetPosWidth(60);
    Plugin_Resize(a, nullptr);
    EXPECT_EQ(RectOf(a).right, 65);
    EXPECT_EQ(RectOf(w[L"b"]).left, 67);
    EXPECT_EQ(RectOf(w[L"c"]).left, 109);
}

// The button's width depends on the font, so the test compares edges with each other instead of
// with fixed numbers; only the gap of 4 is exact.
TEST(LayoutArrangeTest, AutoSizedButtonInALayoutMovesItsNeighbour) {
    ControlWindow w(LayoutWindow(L"type=\"1\" width=\"280\" height=\"40\" xspace=\"4\"",
                                 L"<button name=\"grow\" style=\"states\" autosize=\"true\" text=\"a\" height=\"20\"/>"
                                 L"<duwindow name=\"next\" width=\"30\" height=\"20\"/>"),
                    ControlTheme());
    ASSERT_TRUE(w.attached());
    duPlugin* grow = w[L"grow"];
    EXPECT_EQ(RectOf(w[L"next"]).left, RectOf(grow).right + 4);
    // Kept as a number before the text changes. Without the check that the edge grew, the gap
    // check would also pass if nothing had moved.
    const LONG before = RectOf(grow).right;
    grow->SetText(L"a much longer caption");
    EXPECT_GT(RectOf(grow).right, before);
    EXPECT_EQ(RectOf(w[L"next"]).left, RectOf(grow).right + 4);
}

// `bar` is held to both sides of the window, so its right edge follows the width. `close` ends at
// 300 - 10 = 290 and starts at 270, which puts the right edge of `min` at 270 - 5 = 265.
TEST(LayoutArrangeTest, WindowResizeRearrangesAgainstTheNewEdge) {
    ControlWindow w(
        L"<duwindow name=\"main\" width=\"300\" height=\"200\">"
        L" <layout name=\"bar\" type=\"2\" horzanchor=\"2\" left=\"0\" right=\"0\" top=\"0\" height=\"30\""
        L"  startx=\"10\" xspace=\"5\">"
        L"  <duwindow name=\"min\" width=\"20\" height=\"20\"/><duwindow name=\"close\" width=\"20\" height=\"20\"/>"
        L" </layout></duwindow>",
        ControlTheme());
    ASSERT_TRUE(w.attached());
    EXPECT_EQ(RectOf(w[L"close"]).right, 290);
    EXPECT_EQ(RectOf(w[L"min"]).right, 265);
    // The size messages are handled before this call returns, so the rectangles can be read at
    // once. Expecting 390 and 365 relies on the client area being as wide as the window itself.
    SetWindowPos(w.hwnd(), nullptr, 0, 0, 400, 200, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_EQ(RectOf(w[L"close"]).right, 390);
    EXPECT_EQ(RectOf(w[L"min"]).right, 365);
}

// `inner` covers 20 to 40 in window coordinates both ways, so (25, 25) hits the child and not the
// bare layout. (250, 150) lies outside both layouts, and (160, 20) is inside `cold`.
TEST(LayoutHotTest, AlwaysHotFollowsThePointerOverChildrenToo) {
    ControlWindow w(
        L"<duwindow name=\"main\" width=\"300\" height=\"200\">"
        L" <layout name=\"hot\" style=\"states\" alwayshot=\"true\" left=\"10\" top=\"10\" width=\"100\" height=\"50\">"
        L"  <duwindow name=\"inner\" left=\"10\" top=\"10\" width=\"20\" height=\"20\"/></layout>"
        L" <layout name=\"cold\" style=\"states\" left=\"150\" top=\"10\" width=\"100\" height=\"50\"/>"
        L"</duwindow>",
        ControlTheme());
    ASSERT_TRUE(w.attached());
    duPlugin* hot = w[L"hot"];
    w.Move(25, 25);  // over the child, inside the layout
    EXPECT_EQ(hot->GetState(), DU_STATE_OVER);
    w.Move(250, 150);
    EXPECT_EQ(hot->GetState(), DU_STATE_NORMAL);
    w.Move(160, 20);
    EXPECT_EQ(w[L"cold"]->GetState(), DU_STATE_NORMAL);  // no hover tracking without alwayshot
    // A hidden layout does not track.
    Plugin_SetVisible(hot, FALSE);
    // The pointer comes from `cold` and the state was already normal, so a hidden layout that
    // still tracked would show up here as hovered.
    w.Move(25, 25);
    EXPECT_EQ(hot->GetState(), DU_STATE_NORMAL);
}

// One grid setup; `expected` holds either one rectangle per child, in order, or nothing.
struct GridCase {
    const wchar_t* attributes;
    int children;
    std::vector<RECT> expected;  // empty: nothing arranged
};

// In the first case the three children cover 2 + 2 + 1 = 5 cells, which is `maxcount`. A whole row
// is 40 + 4 + 40 = 84 wide, from 2 to 86, and rows are 20 + 5 = 25 apart. A third cell in a row
// would end at 130, past the width of 100, so the cells wrap after two.
TEST(GridLayoutTest, WholeRowsThenCells) {
    const GridCase cases[] = {
        // maxcount 5, 3 children: two whole rows of 2 cells, then the cells
        {L"grid=\"true\" maxcount=\"5\"", 3, {{2, 3, 86, 23}, {2, 28, 86, 48}, {2, 53, 42, 73}}},
        // as many children as maxcount: cells only, wrapping at the grid's width (100)
        {L"grid=\"true\" maxcount=\"4\"", 4, {{2, 3, 42, 23}, {46, 3, 86, 23}, {2, 28, 42, 48}, {46, 28, 86, 48}}},
        // more children than maxcount: the children keep their own places
        {L"grid=\"true\" maxcount=\"3\"", 4, {}},
        // grid off: nothing arranged at creation
        {L"grid=\"false\" maxcount=\"4\"", 1, {}},
    };
    for (const GridCase& c : cases) {
        std::wstring children;
        // The children start at (1, 1) with size 5 x 5, which matches no cell of the grid, so an
        // arranged child can't be mistaken for an untouched one.
        for (int i = 0; i < c.children; ++i)
            children +=
                L"<duwindow name=\"g" + std::to_wstring(i) + L"\" left=\"1\" top=\"1\" width=\"5\" height=\"5\"/>";
        ControlWindow w(
            L"<duwindow name=\"main\" width=\"300\" height=\"200\"><gridlayout name=\"grid\" "
            L"left=\"0\" top=\"0\" width=\"100\" height=\"100\" startx=\"2\" starty=\"3\" xspace=\"4\" "
            L"yspace=\"5\" itemwidth=\"40\" itemheight=\"20\" " +
                std::wstring(c.attributes) + L">" + children + L"</gridlayout></duwindow>",
            ControlTheme());
        ASSERT_TRUE(w.attached());
        const std::string label(c.attributes, c.attributes + wcslen(c.attributes));
        for (int i = 0; i < c.children; ++i) {
            const RECT got = RectOf(w[(L"g" + std::to_wstring(i)).c_str()]);
            // Without expected rectangles a child must still be at its own place, 1 + 5 = 6 on the
            // right and bottom. Otherwise the list needs an entry for each child, because the
            // index is not checked.
            const RECT expected = c.expected.empty() ? RECT{1, 1, 6, 6} : c.expected[i];
            EXPECT_TRUE(EqualRect(&got, &expected))
                << label << ": child " << i << " at " << RectText(got) << ", expected " << RectText(expected);
        }
    }
}

}  // namespace
