// The resource tables: loading a theme, lookups, renaming, removal, copies of styles, and fonts.
#include <gtest/gtest.h>

#include "draw_fixture.h"

using drawtest::Skin;
using drawtest::TraceCapture;

namespace {

// Checks the resource tables from loading to removal: themes are parsed from inline XML, then
// entries are looked up by exact name and kind and their properties compared. Further tests work
// on the manager directly, following who owns a resource as it is created, added, renamed, removed
// or deleted. The last ones cover style copies, the defaults of new style items, and the GDI fonts
// built from font attributes. A resource belongs to the manager only after a successful add, so
// anything created, cloned or removed is put in a du_ptr.
TEST(ResourceManagerTest, ThemeLoadsEverySectionAndDropsDuplicateNames) {
    Skin skin;
    TraceCapture trace;
    ASSERT_TRUE(skin.LoadTheme(R"xml(<theme>
        <dsrgn><rgn name="shape" type="roundrect" roundx="4" roundy="4"/></dsrgn>
        <dsfont>
          <font name="default" height="14" weight="700"/>
          <font name="default" height="30"/>
          <font name="Default" height="9"/>
          <font height="20"/>
        </dsfont>
        <dsstyle><style name="btn"><image picfile="x" paintmode="stretch"/><TEXT/><bogus/><Rect/></style></dsstyle>
        <dscursor><cursor name="hand" value="missing.cur"/></dscursor>
        <DSIMAGE><image name="ignored" value="a.png"/></DSIMAGE>
      </theme>)xml"));

    // The first "default" stays; the second is dropped with the debug line.
    auto* font = skin.Get<duFont>(L"default", DURES_FONT);
    ASSERT_NE(font, nullptr);
    // A height of 14 identifies the first element; 30 would mean that the duplicate had replaced
    // it.
    EXPECT_EQ(font->GetHeight(), 14);
    EXPECT_TRUE(trace.Contains(L"AddResObj [default] failed\n"));
    // Names are exact: "Default" is another font; an element without a name is no resource.
    EXPECT_EQ(skin.Get<duFont>(L"Default", DURES_FONT)->GetHeight(), 9);
    // Four font elements leave two entries: the repeated "default" and the nameless one are
    // dropped, and neither makes LoadTheme fail.
    EXPECT_EQ(skin.resources->GetResObjCount(DURES_FONT), 2);

    // Section names are exact (DSIMAGE is not dsimage); draw-item tags ignore case, others are skipped.
    EXPECT_EQ(skin.resources->GetResObjCount(DURES_IMAGE), 0);
    auto* style = skin.Get<duStyleGroup>(L"btn", DURES_STYLE);
    ASSERT_NE(style, nullptr);
    // Of the four children only the unknown tag is skipped, and the rest keep their document
    // order, so the index of each item is predictable.
    ASSERT_EQ(style->GetItemCount(), 3);
    EXPECT_EQ(style->GetItem(0)->GetType(), UINT{DUSTYLE_IMAGE});
    EXPECT_EQ(style->GetItem(1)->GetType(), UINT{DUSTYLE_TEXT});
    EXPECT_EQ(style->GetItem(2)->GetType(), UINT{DUSTYLE_RECT});
    // Items inside a style refer to the manager that loaded them.
    EXPECT_EQ(style->GetItem(0)->GetResManager(), skin.resources.get());

    // A cursor whose file is missing exists but is empty.
    auto* cursor = skin.Get<duCursor>(L"hand", DURES_CURSOR);
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ(cursor->GetHCursor(), nullptr);
    EXPECT_STREQ(cursor->GetValue(), L"missing.cur");

    auto* region = skin.Get<duRgn>(L"shape", DURES_RGN);
    ASSERT_NE(region, nullptr);
    EXPECT_STREQ(region->GetValue(), L"roundrect");
    EXPECT_EQ(region->GetRoundX(), 4);
    EXPECT_EQ(skin.owner->openFiles, 0);
}

TEST(ResourceManagerTest, ThemeWithoutElementFails) {
    Skin skin;
    EXPECT_FALSE(skin.resources->LoadTheme(nullptr));
}

TEST(ResourceManagerTest, TableOperations) {
    Skin skin;
    duResManager& rm = *skin.resources;
    // CreateResObj makes an unowned resource of the right class; bad names and kinds give null.
    EXPECT_EQ(rm.CreateResObj(L"", DURES_FONT), nullptr);
    EXPECT_EQ(rm.CreateResObj(nullptr, DURES_FONT), nullptr);
    // Valid kinds run from 1 to 5, so 0 and 6 are the nearest bad values.
    EXPECT_EQ(rm.CreateResObj(L"x", 0), nullptr);
    EXPECT_EQ(rm.CreateResObj(L"x", 6), nullptr);
    // The order must follow the kind numbers, because the loop reads entry kind - 1.
    const wchar_t* classes[] = {L"duImage", L"duFont", L"duCursor", L"duRgn", L"duStyleGroup"};
    for (UINT kind = 1; kind <= 5; ++kind) {
        // The manager does not hold this resource, so the du_ptr frees it at the end of each pass.
        du_ptr<duResBase> made(rm.CreateResObj(L"probe", kind));
        ASSERT_NE(made, nullptr);
        EXPECT_STREQ(made->GetClassName(), classes[kind - 1]);
        EXPECT_EQ(made->GetType(), kind);
        EXPECT_EQ(made->GetResManager(), &rm);
        EXPECT_EQ(rm.GetResObj(L"probe", kind), nullptr);  // not added
    }

    // The names go in out of order, so the index checks below can tell name order from insertion
    // order.
    for (const wchar_t* name : {L"b", L"c", L"a"})
        ASSERT_TRUE(rm.AddResObj(rm.CreateResObj(name, DURES_RGN)));
    EXPECT_EQ(rm.GetResObjCount(DURES_RGN), 3);
    EXPECT_EQ(rm.GetResObjCount(DURES_FONT), 0);
    // An unknown kind counts as an empty table rather than an error.
    EXPECT_EQ(rm.GetResObjCount(9), 0);
    // In name order.
    EXPECT_STREQ(rm.GetResObjByIndex(0, DURES_RGN)->GetName(), L"a");
    EXPECT_STREQ(rm.GetResObjByIndex(2, DURES_RGN)->GetName(), L"c");
    EXPECT_EQ(rm.GetResObjByIndex(3, DURES_RGN), nullptr);
    EXPECT_EQ(rm.GetResObjByIndex(-1, DURES_RGN), nullptr);

    // Adding a taken name fails and leaves the caller owning the resource.
    du_ptr<duResBase> duplicate(rm.CreateResObj(L"a", DURES_RGN));
    // The raw pointer is passed so that the du_ptr keeps ownership when the add is refused. A
    // successful add would leave two owners.
    EXPECT_FALSE(rm.AddResObj(duplicate.get()));
    EXPECT_FALSE(rm.AddResObj(nullptr));

    // Rename: missing old name or taken new name fail.
    EXPECT_FALSE(rm.RenameResObj(L"zz", DURES_RGN, L"d"));
    EXPECT_FALSE(rm.RenameResObj(L"a", DURES_RGN, L"b"));
    // The new name is looked up among all entries, the renamed one included, so renaming to the
    // same name counts as taken.
    EXPECT_FALSE(rm.RenameResObj(L"a", DURES_RGN, L"a"));
    // The pointer is kept to show that a rename moves the same object to another key and does not
    // make a new one.
    duResBase* a = rm.GetResObj(L"a", DURES_RGN);
    EXPECT_TRUE(rm.RenameResObj(L"a", DURES_RGN, L"z"));
    EXPECT_EQ(rm.GetResObj(L"a", DURES_RGN), nullptr);
    EXPECT_EQ(rm.GetResObj(L"z", DURES_RGN), a);
    EXPECT_STREQ(a->GetName(), L"z");
    // The table now holds b, c and z, so the renamed entry has moved from index 0 to index 2.
    EXPECT_STREQ(rm.GetResObjByIndex(2, DURES_RGN)->GetName(), L"z");

    // Remove hands the resource back; Delete destroys it.
    duResBase* b = rm.GetResObj(L"b", DURES_RGN);
    // The pointer had to be fetched before this call, since the name no longer finds the resource
    // afterwards and it would leak.
    EXPECT_TRUE(rm.RemoveResObj(L"b", DURES_RGN));
    du_ptr<duResBase> removed(b);
    EXPECT_FALSE(rm.RemoveResObj(L"b", DURES_RGN));
    // Unlike a removal this frees the object, so no pointer to it may be used later.
    EXPECT_TRUE(rm.DeleteResObj(L"c", DURES_RGN));
    EXPECT_FALSE(rm.DeleteResObj(L"c", DURES_RGN));
    EXPECT_FALSE(rm.DeleteResObj(L"z", 0));
    // Three were added, one removed and one deleted; only z is left, and it stays with the
    // manager.
    EXPECT_EQ(rm.GetResObjCount(DURES_RGN), 1);
}

TEST(ResourceManagerTest, NamesAreCutTo127Characters) {
    Skin skin;
    std::wstring longName(200, L'n');
    du_ptr<duResBase> font(skin.resources->CreateResObj(longName.c_str(), DURES_FONT));
    // The 200-character name is cut without an error, so two long names that share their first 127
    // characters end up the same.
    EXPECT_EQ(std::wstring(font->GetName()), longName.substr(0, 127));
    font->SetName(nullptr);
    EXPECT_STREQ(font->GetName(), L"");
}

TEST(ResourceManagerTest, CloneStyleCopiesEveryProperty) {
    Skin skin;
    // Nearly every number in the theme is different, so a property copied into the wrong field
    // shows up as a wrong value.
    ASSERT_TRUE(skin.LoadTheme(R"xml(<theme><dsstyle><style name="s">
        <image left="1" top="2" right="-3" bottom="-4" width="5" height="6" state="over" picfile="p"
               paintmode="tile" left_part="7" top_part="8" right_part="9" bottom_part="10"
               selectleft="11" selecttop="12" selectwidth="13" selectheight="14"/>
        <text state="press" textcolor="RGB(1,2,3)" bsingleline="false" font="f" halign="right" valign="bottom"/>
        <rect fillcolor="RGB(4,5,6)" bordercolor="RGB(7,8,9)" fill="true" border="true" bordertype="dot" borderwidth="3"/>
        <line color="RGB(10,11,12)" linewidth="2" linetype="dash" startpoint="(1,2)" endpoint="(-3,-4)"/>
      </style></dsstyle></theme>)xml"));
    auto* group = skin.Get<duStyleGroup>(L"s", DURES_STYLE);
    ASSERT_NE(group, nullptr);

    // The copy is not entered in the table under its new name, so the caller has to free it.
    du_ptr<duStyleGroup> copy(skin.resources->CloneStyleGroup(group, L"copy"));
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy->GetName(), L"copy");
    EXPECT_EQ(skin.resources->GetResObj(L"copy", DURES_STYLE), nullptr);  // not added
    ASSERT_EQ(copy->GetItemCount(), 4);
    // Every item must be a new object; sharing one would let a change to the copy reach the
    // original.
    for (int i = 0; i < 4; ++i)
        EXPECT_NE(copy->GetItem(i), group->GetItem(i));

    // The casts below rely on the copy keeping the item order of the theme: image, text, rect,
    // line.
    auto* image = static_cast<duImageStyle*>(copy->GetItem(0));
    EXPECT_EQ(image->GetLeft(), 1);
    EXPECT_EQ(image->GetTop(), 2);
    // Negative offsets must survive both parsing and copying with their sign.
    EXPECT_EQ(image->GetRight(), -3);
    EXPECT_EQ(image->GetBottom(), -4);
    EXPECT_EQ(image->GetWidth(), 5);
    EXPECT_EQ(image->GetHeight(), 6);
    EXPECT_EQ(image->GetState(), UINT{DU_STATE_OVER});
    EXPECT_STREQ(image->GetPicFile(), L"p");
    EXPECT_STREQ(image->GetPaintMode(), L"tile");
    EXPECT_EQ(image->GetLeftPart(), 7);
    EXPECT_EQ(image->GetTopPart(), 8);
    EXPECT_EQ(image->GetRightPart(), 9);
    EXPECT_EQ(image->GetBottomPart(), 10);
    EXPECT_EQ(image->GetSelectLeft(), 11);
    EXPECT_EQ(image->GetSelectTop(), 12);
    EXPECT_EQ(image->GetSelectWidth(), 13);
    EXPECT_EQ(image->GetSelectHeight(), 14);

    auto* text = static_cast<duTextStyle*>(copy->GetItem(1));
    EXPECT_EQ(text->GetState(), UINT{DU_STATE_PRESS});
    // The attribute text "RGB(1,2,3)" is parsed to the same value as the macro gives, with red in
    // the lowest byte.
    EXPECT_EQ(text->GetTextColor(), RGB(1, 2, 3));
    EXPECT_FALSE(text->IsSingleLine());
    EXPECT_STREQ(text->GetFont(), L"f");
    EXPECT_STREQ(text->GetHAlign(), L"right");
    EXPECT_STREQ(text->GetVAlign(), L"bottom");

    auto* rect = static_cast<duRectStyle*>(copy->GetItem(2));
    EXPECT_EQ(rect->GetFillColor(), RGB(4, 5, 6));
    EXPECT_EQ(rect->GetBorderColor(), RGB(7, 8, 9));
    EXPECT_TRUE(rect->IsFill());
    EXPECT_TRUE(rect->IsBorder());
    EXPECT_STREQ(rect->GetBorderType(), L"dot");
    EXPECT_EQ(rect->GetBorderWidth(), 3);

    auto* line = static_cast<duLineStyle*>(copy->GetItem(3));
    EXPECT_EQ(line->GetColor(), RGB(10, 11, 12));
    EXPECT_EQ(line->GetLineWidth(), 2);
    EXPECT_STREQ(line->GetLineType(), L"dash");
    EXPECT_EQ(line->GetStartPoint().x, 1);
    EXPECT_EQ(line->GetStartPoint().y, 2);
    EXPECT_EQ(line->GetEndPoint().x, -3);
    EXPECT_EQ(line->GetEndPoint().y, -4);

    // Changing the copy leaves the original alone.
    line->SetColor(RGB(0, 0, 0));
    // The item in the original group still has its colour after the copy's item was set to black.
    EXPECT_EQ(static_cast<duLineStyle*>(group->GetItem(3))->GetColor(), RGB(10, 11, 12));

    // An empty name is refused, just as it is in CreateResObj.
    EXPECT_EQ(skin.resources->CloneStyleGroup(group, L""), nullptr);
    EXPECT_EQ(skin.resources->CloneStyleGroup(nullptr, L"x"), nullptr);
    EXPECT_EQ(skin.resources->CloneStyle(nullptr), nullptr);
}

TEST(ResourceManagerTest, CreateStyleMakesEmptyItemsWithDefaults) {
    Skin skin;
    // Style kinds run from 1 to 4, so 0 and 5 lie just outside the range.
    EXPECT_EQ(skin.resources->CreateStyle(0), nullptr);
    EXPECT_EQ(skin.resources->CreateStyle(5), nullptr);
    // A new item belongs to no group yet, so the du_ptr frees it.
    du_ptr<duStyleBase> text(skin.resources->CreateStyle(DUSTYLE_TEXT));
    auto* textItem = static_cast<duTextStyle*>(text.get());
    EXPECT_STREQ(textItem->GetClassName(), L"duTextStyle");
    EXPECT_EQ(textItem->GetState(), UINT{DU_STATE_NORMAL});
    EXPECT_EQ(textItem->GetTextColor(), RGB(0, 0, 0));
    EXPECT_TRUE(textItem->IsSingleLine());

    du_ptr<duStyleBase> rect(skin.resources->CreateStyle(DUSTYLE_RECT));
    auto* rectItem = static_cast<duRectStyle*>(rect.get());
    EXPECT_EQ(rectItem->GetFillColor(), RGB(255, 255, 255));
    EXPECT_EQ(rectItem->GetBorderColor(), RGB(0, 0, 0));
    EXPECT_FALSE(rectItem->IsFill());
    EXPECT_FALSE(rectItem->IsBorder());
    // The width is already 1 while the border is off, so turning the border on gives a visible
    // line without setting a width.
    EXPECT_EQ(rectItem->GetBorderWidth(), 1);

    du_ptr<duStyleBase> line(skin.resources->CreateStyle(DUSTYLE_LINE));
    auto* lineItem = static_cast<duLineStyle*>(line.get());
    EXPECT_EQ(lineItem->GetLineWidth(), 1);
    EXPECT_EQ(lineItem->GetColor(), RGB(0, 0, 0));
    // Null does not leave the type empty but selects the default "solid".
    lineItem->SetLineType(nullptr);
    EXPECT_STREQ(lineItem->GetLineType(), L"solid");
}

// Font attributes: missing numbers read as 0, booleans ignore case, and the GDI font follows.
TEST(ResourceManagerTest, FontsReadTheirAttributesAndBuildTheGdiFont) {
    Skin skin;
    ASSERT_TRUE(skin.LoadTheme(R"xml(<theme><dsfont>
        <font name="bold" HEIGHT="16" weight="700" italic="TRUE" underline="true" strikeout="yes" fontface="Tahoma"/>
        <font name="bare"/>
      </dsfont></theme>)xml"));
    auto* bold = skin.Get<duFont>(L"bold", DURES_FONT);
    ASSERT_NE(bold, nullptr);
    // The theme writes this attribute as HEIGHT, so the names of font attributes are matched
    // without regard to case.
    EXPECT_EQ(bold->GetHeight(), 16);
    EXPECT_EQ(bold->GetWeight(), 700);
    EXPECT_TRUE(bold->IsItalic());
    EXPECT_TRUE(bold->IsUnderline());
    EXPECT_FALSE(bold->IsStrikeOut());  // "yes" is not a boolean
    EXPECT_STREQ(bold->GetFaceName(), L"Tahoma");
    LOGFONTW logFont = {};
    ASSERT_NE(bold->GetHFont(), nullptr);
    // The handle is queried for its description, so the checks below test the font GDI really has,
    // not just the stored fields.
    ASSERT_EQ(GetObjectW(bold->GetHFont(), sizeof(logFont), &logFont), int{sizeof(logFont)});
    // A negative height asks GDI for a character height of 16; a positive one would mean the cell
    // height, which includes internal leading.
    EXPECT_EQ(logFont.lfHeight, -16);
    EXPECT_EQ(logFont.lfWeight, 700);
    EXPECT_EQ(logFont.lfCharSet, 134);
    EXPECT_EQ(logFont.lfOutPrecision, 1);
    EXPECT_EQ(logFont.lfClipPrecision, 1);
    EXPECT_EQ(logFont.lfQuality, 0);
    EXPECT_EQ(logFont.lfPitchAndFamily, 34);
    EXPECT_STREQ(logFont.lfFaceName, L"Tahoma");

    auto* bare = skin.Get<duFont>(L"bare", DURES_FONT);
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->GetHeight(), 0);
    EXPECT_EQ(bare->GetWeight(), 0);
    // A font with no attributes but a name still gets a handle, since GDI picks a default size for
    // height 0.
    ASSERT_NE(bare->GetHFont(), nullptr);

    // Setters only store; CreateFont replaces the handle.
    bold->SetHeight(20);
    ASSERT_EQ(GetObjectW(bold->GetHFont(), sizeof(logFont), &logFont), int{sizeof(logFont)});
    // The stored height is already 20, but the handle still describes the old font until
    // CreateFont runs.
    EXPECT_EQ(logFont.lfHeight, -16);
    EXPECT_TRUE(bold->CreateFont());
    // The handle is fetched again because the previous one was replaced; a handle saved earlier
    // must not be used.
    ASSERT_EQ(GetObjectW(bold->GetHFont(), sizeof(logFont), &logFont), int{sizeof(logFont)});
    EXPECT_EQ(logFont.lfHeight, -20);

    // Normalising sets every weight other than 400 to 400 and rebuilds the font.
    skin.resources->NormalizeFontWeights();
    EXPECT_EQ(bold->GetWeight(), 400);
    // The weight 0 read from a missing attribute is raised to 400 as well, so the call changes
    // light and unset weights, not just bold ones.
    EXPECT_EQ(bare->GetWeight(), 400);
    ASSERT_EQ(GetObjectW(bold->GetHFont(), sizeof(logFont), &logFont), int{sizeof(logFont)});
    // No CreateFont call was needed here: normalising had already replaced the GDI font.
    EXPECT_EQ(logFont.lfWeight, 400);
}

}  // namespace
