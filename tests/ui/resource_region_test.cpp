// Window shapes from region resources: rounded rectangles and the opaque pixels of a style's
// picture fitted to the window's size.
#include <gtest/gtest.h>

#include <string>

#include "draw_fixture.h"

using drawtest::Skin;

namespace {

// Owns the region a test gets from CreateRgn.
struct Region {
    explicit Region(HRGN handle) : rgn(handle) {}
    ~Region() {
        if (rgn) DeleteObject(rgn);
    }
    bool Has(int x, int y) const { return PtInRegion(rgn, x, y) != FALSE; }
    HRGN rgn;
};

TEST(RegionResourceTest, RoundedRectangles) {
    Skin skin;
    ASSERT_TRUE(skin.LoadTheme(R"xml(<theme><dsrgn>
        <rgn name="round" type="roundrect" roundx="15" roundy="15"/>
        <rgn name="half" type="halfroundrect" roundx="15" roundy="15"/>
        <rgn name="other" type="circle"/>
      </dsrgn></theme>)xml"));

    Region round(skin.Get<duRgn>(L"round", DURES_RGN)->CreateRgn(100, 50));
    ASSERT_NE(round.rgn, nullptr);
    EXPECT_FALSE(round.Has(0, 0));
    EXPECT_FALSE(round.Has(0, 49));
    EXPECT_FALSE(round.Has(99, 49));
    EXPECT_TRUE(round.Has(50, 25));
    EXPECT_TRUE(round.Has(50, 0));

    // Rounded top corners, square bottom corners.
    Region half(skin.Get<duRgn>(L"half", DURES_RGN)->CreateRgn(100, 50));
    ASSERT_NE(half.rgn, nullptr);
    EXPECT_FALSE(half.Has(0, 0));
    EXPECT_FALSE(half.Has(99, 0));
    EXPECT_TRUE(half.Has(0, 49));
    EXPECT_TRUE(half.Has(99, 49));
    EXPECT_TRUE(half.Has(100, 50));
    EXPECT_TRUE(half.Has(50, 25));

    EXPECT_EQ(skin.Get<duRgn>(L"other", DURES_RGN)->CreateRgn(100, 50), nullptr);
}

// A 20x4 picture, opaque except columns 10..15 and the top-left pixel, shaped by each paint mode.
class StyleRegionTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(drawtest::WritePng(skin.dir / L"shape.png", 20, 4, [](int x, int y) -> DWORD {
            bool hole = (x >= 10 && x < 16) || (x == 0 && y == 0);
            return hole ? 0x00000000 : 0xFF336699;
        }));
    }

    // Loads a style whose first normal picture item uses `mode`, and a region over it.
    duRgn* Load(const std::string& mode) {
        std::string xml = R"xml(<theme>
            <dsimage><image name="shape" value="shape.png"/></dsimage>
            <dsstyle><style name="frame">
              <image state="over" picfile="none" paintmode="normal"/>
              <image state="all" picfile="shape" paintmode=")xml" +
                          mode + R"xml(" left_part="6" right_part="4" top_part="1" bottom_part="1"/>
            </style></dsstyle>
            <dsrgn><rgn name="r" type="style" style="frame"/></dsrgn>
          </theme>)xml";
        if (!skin.LoadTheme(xml)) return nullptr;
        return skin.Get<duRgn>(L"r", DURES_RGN);
    }

    Skin skin;
};

TEST_F(StyleRegionTest, NormalKeepsThePictureShape) {
    duRgn* rgn = Load("normal");
    ASSERT_NE(rgn, nullptr);
    Region shape(rgn->CreateRgn(300, 300));
    ASSERT_NE(shape.rgn, nullptr);
    EXPECT_FALSE(shape.Has(0, 0));
    EXPECT_TRUE(shape.Has(1, 0));
    EXPECT_TRUE(shape.Has(9, 3));
    EXPECT_FALSE(shape.Has(10, 1));
    EXPECT_FALSE(shape.Has(15, 1));
    EXPECT_TRUE(shape.Has(16, 1));
    EXPECT_TRUE(shape.Has(19, 3));
    EXPECT_FALSE(shape.Has(20, 1));
    EXPECT_FALSE(shape.Has(5, 4));
}

// Left part 6, right part 4 of a 20-wide picture stretched to 100: edges in the middle move to
// 6 + (x - 6) * 90 / 10; edges at or beyond 16 move by 80.
TEST_F(StyleRegionTest, StretchHorzMovesEdgesByThePartRule) {
    duRgn* rgn = Load("stretchhorz");
    ASSERT_NE(rgn, nullptr);
    Region shape(rgn->CreateRgn(100, 8));
    ASSERT_NE(shape.rgn, nullptr);
    // The hole [10, 16) becomes [42, 96); the corner pixel keeps its place; height is not fitted.
    EXPECT_TRUE(shape.Has(41, 2));
    EXPECT_FALSE(shape.Has(42, 2));
    EXPECT_FALSE(shape.Has(95, 2));
    EXPECT_TRUE(shape.Has(96, 2));
    EXPECT_TRUE(shape.Has(99, 2));
    EXPECT_FALSE(shape.Has(100, 2));
    EXPECT_FALSE(shape.Has(0, 0));
    EXPECT_TRUE(shape.Has(1, 0));
    EXPECT_FALSE(shape.Has(50, 5));
}

TEST_F(StyleRegionTest, StretchPartAllFitsBothAxes) {
    duRgn* rgn = Load("stretchpartall");
    ASSERT_NE(rgn, nullptr);
    Region shape(rgn->CreateRgn(100, 40));
    ASSERT_NE(shape.rgn, nullptr);
    // Rows: top part 1 and bottom part 1 of 4; the bottom edge 4 moves to 40.
    EXPECT_TRUE(shape.Has(1, 0));
    EXPECT_TRUE(shape.Has(30, 39));
    EXPECT_FALSE(shape.Has(30, 40));
    EXPECT_FALSE(shape.Has(60, 20));
    EXPECT_TRUE(shape.Has(97, 20));
}

TEST_F(StyleRegionTest, StretchScalesTheWholeShape) {
    duRgn* rgn = Load("stretch");
    ASSERT_NE(rgn, nullptr);
    Region shape(rgn->CreateRgn(40, 8));
    ASSERT_NE(shape.rgn, nullptr);
    // Doubled both ways: the corner pixel covers 2x2, the hole [20, 32).
    EXPECT_FALSE(shape.Has(1, 1));
    EXPECT_TRUE(shape.Has(2, 1));
    EXPECT_TRUE(shape.Has(19, 7));
    EXPECT_FALSE(shape.Has(20, 3));
    EXPECT_FALSE(shape.Has(31, 3));
    EXPECT_TRUE(shape.Has(32, 3));
    EXPECT_TRUE(shape.Has(39, 7));
    EXPECT_FALSE(shape.Has(40, 3));
}

TEST_F(StyleRegionTest, OtherPaintModesGiveNoRegion) {
    duRgn* rgn = Load("tile");
    ASSERT_NE(rgn, nullptr);
    EXPECT_EQ(rgn->CreateRgn(100, 40), nullptr);
}

// A missing style, a group without a normal picture item, or a missing picture give null.
TEST(RegionResourceTest, StyleRegionWithoutPictureIsNull) {
    Skin skin;
    ASSERT_TRUE(skin.LoadTheme(R"xml(<theme>
        <dsstyle>
          <style name="nopicture"><rect state="normal"/><image state="over" picfile="p" paintmode="normal"/></style>
          <style name="missing"><image picfile="nothere" paintmode="normal"/></style>
        </dsstyle>
        <dsrgn>
          <rgn name="a" type="style" style="nostyle"/>
          <rgn name="b" type="style" style="nopicture"/>
          <rgn name="c" type="style" style="missing"/>
          <rgn name="d" type="style"/>
        </dsrgn>
      </theme>)xml"));
    for (const wchar_t* name : {L"a", L"b", L"c", L"d"}) {
        auto* rgn = skin.Get<duRgn>(name, DURES_RGN);
        ASSERT_NE(rgn, nullptr) << name;
        EXPECT_EQ(rgn->CreateRgn(50, 50), nullptr) << name;
    }
    auto* rgn = skin.Get<duRgn>(L"a", DURES_RGN);
    rgn->SetStyle(nullptr);
    EXPECT_STREQ(rgn->GetStyle(), L"");
}

}  // namespace
