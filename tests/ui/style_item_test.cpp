// Draw items and style groups: state masks, placement, attribute reading and list operations.
#include <gtest/gtest.h>

#include <string>

#include "draw_fixture.h"

using drawtest::Skin;

namespace {

// Every name maps to one bit or to a union of bits. "normalall" is 1+2+4+8+16 = 31, "checkedall"
// is 256+1024+2048+4096+8192 = 0x3D00, and "all" joins the two: 0x3D00 | 0x1F = 0x3D1F. Bit 512
// belongs to none of these names, so the checked group has a gap after 256. Case is ignored, and
// an unknown name ("hover"), an empty one and null fall back to 1, the normal state.
TEST(StyleItemTest, StateNamesGiveTheirMasks) {
    struct Case {
        const wchar_t* name;
        UINT mask;
    };
    const Case cases[] = {
        {L"normal", 1},
        {L"over", 2},
        {L"press", 4},
        {L"focus", 8},
        {L"disable", 16},
        {L"normalall", 31},
        {L"checked", 256},
        {L"checkedover", 1024},
        {L"checkedpress", 2048},
        {L"checkedfocus", 4096},
        {L"checkeddisable", 8192},
        {L"checkedall", 0x3D00},
        {L"all", 0x3D1F},
        {L"ALL", 0x3D1F},
        {L"Over", 2},
        {L"hover", 1},
        {L"", 1},
        {nullptr, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StateMaskFromName(c.name), c.mask) << (c.name ? c.name : L"(null)");
}

TEST(StyleItemTest, PlacementInsideTheTarget) {
    struct Case {
        int left, top, right, bottom, width, height;
        RECT client, expected;
    };
    // Zero for right or bottom means the target's own edge. A negative left or top counts back
    // from the far edge: left -20 in a target 102 wide gives 102 - 20 = 82. A non-zero width or
    // height decides the far edge from the near one, so left 26 with width 20 ends at 46, and top
    // -10 with height 8 spans 20 to 28. Offsets are relative to the target's origin: left 2 in a
    // target starting at 10 gives 12, and right -4 against 50 gives 46.
    const Case cases[] = {
        {26, 0, 0, 0, 0, 0, {0, 0, 102, 29}, {26, 0, 102, 29}},
        {26, 0, 0, 0, 20, 0, {0, 0, 102, 29}, {26, 0, 46, 29}},
        {-20, 0, 0, 0, 0, 0, {0, 0, 102, 29}, {82, 0, 102, 29}},
        {0, -10, 0, 0, 0, 8, {0, 0, 100, 30}, {0, 20, 100, 28}},
        {0, 0, 0, 0, 0, 0, {5, 6, 50, 60}, {5, 6, 50, 60}},
        {2, 3, -4, -5, 0, 0, {10, 10, 50, 40}, {12, 13, 46, 35}},
        // A rectangle that collapses to a point covers the whole target.
        {0, 0, -100, -30, 0, 0, {0, 0, 100, 30}, {0, 0, 100, 30}},
    };
    Skin skin;
    du_ptr<duStyleBase> item(skin.resources->CreateStyle(DUSTYLE_RECT));
    // One item serves all the cases, so each pass sets all six values; a skipped setter would
    // leave the previous case's value in the placement.
    for (const Case& c : cases) {
        item->SetLeft(c.left);
        item->SetTop(c.top);
        item->SetRight(c.right);
        item->SetBottom(c.bottom);
        item->SetWidth(c.width);
        item->SetHeight(c.height);
        // Place gets a copy because the case table is const; comparing the copy with the original
        // afterwards shows that the target rectangle comes back unchanged.
        RECT client = c.client;
        RECT placed = item->Place(client);
        EXPECT_TRUE(EqualRect(&placed, &c.expected))
            << c.left << "," << c.top << "," << c.right << "," << c.bottom << " -> " << placed.left << "," << placed.top
            << "," << placed.right << "," << placed.bottom;
        EXPECT_TRUE(EqualRect(&client, &c.client));
    }
}

// Items read from the skin take white for every missing colour and 0 for missing widths.
TEST(StyleItemTest, ReadingTheSkin) {
    Skin skin;
    ASSERT_TRUE(skin.LoadTheme(R"xml(<theme><dsstyle><style name="s">
        <text/>
        <rect bfill="true" fill="false" bborder="false" border="TRUE" fillcolor="RGB(10,20)" bordercolor="rgb(1,2,3)"/>
        <line linetype="dot" startpoint="(3,-4)" endpoint="(7)"/>
        <text textcolor="RGB(1,2,3)" bsingleline="FALSE" halign="center" valign="bottom" state="checkedover"/>
      </style></dsstyle></theme>)xml"));
    auto* group = skin.Get<duStyleGroup>(L"s", DURES_STYLE);
    ASSERT_NE(group, nullptr);
    // Items keep the order of their elements in the skin. The static casts below rely on that
    // order and check no type, so changing the markup above means changing the indices too.
    ASSERT_EQ(group->GetItemCount(), 4);

    auto* text = static_cast<duTextStyle*>(group->GetItem(0));
    EXPECT_EQ(text->GetTextColor(), RGB(255, 255, 255));
    EXPECT_TRUE(text->IsSingleLine());
    EXPECT_EQ(text->GetState(), 1u);
    // Left and top alignment are zero bits in the DrawText flags, so a bare text element yields
    // DT_SINGLELINE alone.
    EXPECT_EQ(text->FormatFlags(), UINT{DT_SINGLELINE});

    auto* rect = static_cast<duRectStyle*>(group->GetItem(1));
    EXPECT_FALSE(rect->IsFill());                           // "fill" is read after "bfill"
    EXPECT_TRUE(rect->IsBorder());                          // "border" is read after "bborder"
    EXPECT_EQ(rect->GetFillColor(), RGB(10, 20, 255));      // unread components stay 255
    EXPECT_EQ(rect->GetBorderColor(), RGB(255, 255, 255));  // "rgb(" does not match
    EXPECT_EQ(rect->GetBorderWidth(), 0);

    auto* line = static_cast<duLineStyle*>(group->GetItem(2));
    EXPECT_EQ(line->GetColor(), RGB(255, 255, 255));
    EXPECT_EQ(line->GetLineWidth(), 0);
    EXPECT_STREQ(line->GetLineType(), L"dot");
    EXPECT_EQ(line->GetStartPoint().x, 3);
    EXPECT_EQ(line->GetStartPoint().y, -4);
    // A point with a single number fills x and leaves y at 0, unlike a colour, whose unread
    // components stay at 255.
    EXPECT_EQ(line->GetEndPoint().x, 7);
    EXPECT_EQ(line->GetEndPoint().y, 0);

    auto* multi = static_cast<duTextStyle*>(group->GetItem(3));
    EXPECT_EQ(multi->GetTextColor(), RGB(1, 2, 3));
    EXPECT_FALSE(multi->IsSingleLine());
    EXPECT_EQ(multi->GetState(), 1024u);
    // Turning single-line off removes DT_SINGLELINE from the flags, which then hold just the two
    // alignments.
    EXPECT_EQ(multi->FormatFlags(), UINT{DT_CENTER | DT_BOTTOM});
}

TEST(StyleGroupTest, ListOperations) {
    Skin skin;
    du_ptr<duStyleGroup> group(static_cast<duStyleGroup*>(skin.resources->CreateResObj(L"g", DURES_STYLE)));
    // These pointers record creation order, so the checks below can tell which item sits at which
    // index after each move.
    duStyleBase* items[3];
    for (int i = 0; i < 3; ++i) {
        items[i] = skin.resources->CreateStyle(DUSTYLE_LINE);
        ASSERT_TRUE(group->AddItem(items[i]));
    }
    EXPECT_FALSE(group->AddItem(nullptr));
    EXPECT_EQ(group->GetItemCount(), 3);
    EXPECT_EQ(group->GetItem(3), nullptr);
    EXPECT_EQ(group->GetItem(-1), nullptr);

    // A move that would leave the list is refused: the first item cannot go up, the last (index 2)
    // cannot go down, and indices outside 0 to 2 are rejected.
    EXPECT_FALSE(group->MoveItemUp(0));
    EXPECT_FALSE(group->MoveItemUp(3));
    EXPECT_FALSE(group->MoveItemDown(2));
    EXPECT_FALSE(group->MoveItemDown(-1));
    EXPECT_TRUE(group->MoveItemUp(2));  // 0 2 1
    EXPECT_EQ(group->GetItem(1), items[2]);
    EXPECT_TRUE(group->MoveItemDown(0));  // 2 0 1
    EXPECT_EQ(group->GetItem(0), items[2]);
    EXPECT_EQ(group->GetItem(1), items[0]);

    EXPECT_FALSE(group->DeleteItem(3));
    // The order is 2 0 1 at this point, so deleting index 0 removes items[2] and items[0] slides
    // into its place.
    EXPECT_TRUE(group->DeleteItem(0));
    EXPECT_EQ(group->GetItemCount(), 2);
    EXPECT_EQ(group->GetItem(0), items[0]);
}

// The group walks past items that hold no text or whose state mask does not match. The rect is
// passed over in both measurements; for the over state both text items match and the earlier one,
// with the 40-high font, wins. For the normal state the first text item's mask (2) does not match,
// so the "all" item measures with a smaller font.
TEST(StyleGroupTest, MeasureTextUsesTheFirstMatchingTextItem) {
    Skin skin;
    ASSERT_TRUE(skin.LoadTheme(R"xml(<theme>
        <dsfont><font name="big" height="40" fontface="Tahoma"/></dsfont>
        <dsstyle>
          <style name="s"><rect/><text state="over" font="big"/><text state="all"/></style>
          <style name="notext"><rect state="all"/></style>
        </dsstyle></theme>)xml"));
    auto* group = skin.Get<duStyleGroup>(L"s", DURES_STYLE);
    SIZE over = {}, normal = {};
    ASSERT_TRUE(group->MeasureText(DU_STATE_OVER, L"Hello", &over));
    ASSERT_TRUE(group->MeasureText(DU_STATE_NORMAL, L"Hello", &normal));
    EXPECT_GT(over.cx, normal.cx);
    EXPECT_GE(over.cy, 40);
    EXPECT_GT(normal.cy, 0);
    EXPECT_LT(normal.cy, 40);

    // Starting from 5,5 shows that a failed measurement sets the size to zero rather than leaving
    // the caller's values in place.
    SIZE none = {5, 5};
    EXPECT_FALSE(skin.Get<duStyleGroup>(L"notext", DURES_STYLE)->MeasureText(DU_STATE_NORMAL, L"Hello", &none));
    EXPECT_EQ(none.cx, 0);
    EXPECT_EQ(none.cy, 0);

    // A text item measures with its own font; a multi-line item breaks at words.
    auto* text = static_cast<duTextStyle*>(group->GetItem(1));
    EXPECT_NE(text->GetHFont(), nullptr);
    // An item without a font attribute has no font handle of its own, yet the group could still
    // measure normal text through it above.
    EXPECT_EQ(static_cast<duTextStyle*>(group->GetItem(2))->GetHFont(), nullptr);
    SIZE one = {}, broken = {};
    ASSERT_TRUE(text->MeasureText(L"aaa bbb", &one));
    // The same item and text are measured twice, so the line mode is the sole difference: broken
    // between the two words, the text gets narrower and taller.
    text->SetSingleLine(FALSE);
    ASSERT_TRUE(text->MeasureText(L"aaa bbb", &broken));
    EXPECT_LT(broken.cx, one.cx);
    EXPECT_GT(broken.cy, one.cy);
}

}  // namespace
