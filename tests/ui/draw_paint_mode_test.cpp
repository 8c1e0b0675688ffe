// Picture items in every paint mode, state matching, alpha, and the gray variant, asserted on the
// pixels of a 32-bit DIB.
#include <gtest/gtest.h>

#include <string>

#include "draw_fixture.h"

using drawtest::Canvas;
using drawtest::Skin;

namespace {

constexpr DWORD kBackground = 0xFF101010;
constexpr DWORD kRed = 0xFFFF0000;
constexpr DWORD kGreen = 0xFF00FF00;
constexpr DWORD kBlue = 0xFF0000FF;
constexpr DWORD kYellow = 0xFFFFFF00;
constexpr DWORD kCyan = 0xFF00FFFF;
constexpr DWORD kMagenta = 0xFFFF00FF;
constexpr DWORD kGray = 0xFF808080;
constexpr DWORD kWhite = 0xFFFFFFFF;
constexpr DWORD kOrange = 0xFFFF8000;

// A 21x15 nine-grid: 6-pixel borders, each of the nine parts in its own colour.
DWORD NineGrid(int x, int y) {
    static const DWORD parts[3][3] = {
        {kRed, kCyan, kGreen},
        {kGray, kOrange, kWhite},
        {kBlue, kMagenta, kYellow},
    };
    int column = x < 6 ? 0 : (x < 15 ? 1 : 2);
    int row = y < 6 ? 0 : (y < 9 ? 1 : 2);
    return parts[row][column];
}

// Loads the pictures used below and a style made of one picture item.
class PaintModeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(drawtest::WritePng(skin.dir / L"grid.png", 21, 15, NineGrid));
        // 11x11 and 30x30: red where x < 20 and y < 20, blue elsewhere.
        auto block = [](int x, int y) -> DWORD { return x < 20 && y < 20 ? kRed : kBlue; };
        ASSERT_TRUE(drawtest::WritePng(skin.dir / L"small.png", 11, 11, block));
        ASSERT_TRUE(drawtest::WritePng(skin.dir / L"large.png", 30, 30, block));
        // 10x10: red columns 0..4, blue columns 5..9.
        ASSERT_TRUE(drawtest::WritePng(skin.dir / L"stripes.png", 10, 10,
                                       [](int x, int) -> DWORD { return x < 5 ? kRed : kBlue; }));
        // 4x9 bands: red rows 0..2, green 3..5, blue 6..8 (and the same turned for columns).
        ASSERT_TRUE(drawtest::WritePng(skin.dir / L"vbands.png", 4, 9,
                                       [](int, int y) -> DWORD { return y < 3 ? kRed : (y < 6 ? kGreen : kBlue); }));
        ASSERT_TRUE(drawtest::WritePng(skin.dir / L"hbands.png", 9, 4,
                                       [](int x, int) -> DWORD { return x < 3 ? kRed : (x < 6 ? kGreen : kBlue); }));
        ASSERT_TRUE(drawtest::WritePng(skin.dir / L"quads.png", 2, 2, [](int x, int y) -> DWORD {
            return y == 0 ? (x == 0 ? kRed : kGreen) : (x == 0 ? kBlue : kYellow);
        }));
        ASSERT_TRUE(skin.LoadTheme(R"xml(<theme><dsimage>
            <image name="grid" value="grid.png"/><image name="small" value="small.png"/>
            <image name="large" value="large.png"/><image name="stripes" value="stripes.png"/>
            <image name="vbands" value="vbands.png"/><image name="hbands" value="hbands.png"/>
            <image name="quads" value="quads.png"/>
          </dsimage></theme>)xml"));
    }

    // Draws one picture item with the given attributes over the whole canvas.
    void DrawItem(const std::string& attributes, int alpha = 255) {
        std::string xml = "<theme><dsstyle><style name=\"s\"><image " + attributes + "/></style></dsstyle></theme>";
        skin.resources->DeleteResObj(L"s", DURES_STYLE);
        ASSERT_TRUE(skin.LoadTheme(xml));
        RECT all = canvas.Bounds();
        skin.Get<duStyleGroup>(L"s", DURES_STYLE)->Draw(canvas.dc(), &all, DU_STATE_NORMAL, L"", alpha);
    }

    Skin skin;
    Canvas canvas{120, 60, kBackground};
};

TEST_F(PaintModeTest, StretchPartAllKeepsCornersAndStretchesTheRest) {
    DrawItem(R"(picfile="grid" paintmode="stretchpartall" width="100" height="40"
                left_part="6" right_part="6" top_part="6" bottom_part="6")");
    struct Probe {
        int x, y;
        DWORD colour;
    };
    const Probe probes[] = {
        {0, 0, kRed},          {5, 5, kRed},       {94, 0, kGreen},   {99, 5, kGreen},   {0, 34, kBlue},
        {5, 39, kBlue},        {94, 34, kYellow},  {99, 39, kYellow}, {6, 0, kCyan},     {93, 5, kCyan},
        {6, 39, kMagenta},     {93, 34, kMagenta}, {0, 6, kGray},     {5, 33, kGray},    {94, 6, kWhite},
        {99, 33, kWhite},      {6, 6, kOrange},    {50, 20, kOrange}, {93, 33, kOrange}, {100, 20, kBackground},
        {50, 40, kBackground},
    };
    for (const Probe& p : probes)
        EXPECT_EQ(canvas.At(p.x, p.y), p.colour) << p.x << "," << p.y;
}

TEST_F(PaintModeTest, NormalCopiesWithoutScaling) {
    // A smaller source is copied whole at the target's top-left corner.
    DrawItem(R"(picfile="small" paintmode="normal" width="20" height="20")");
    EXPECT_EQ(canvas.At(0, 0), kRed);
    EXPECT_EQ(canvas.At(10, 10), kRed);
    EXPECT_EQ(canvas.At(11, 5), kBackground);
    EXPECT_EQ(canvas.At(5, 11), kBackground);

    // A larger source gives the target-sized block at its top-left corner.
    canvas.Fill(kBackground);
    DrawItem(R"(picfile="large" paintmode="NORMAL" width="20" height="20")");
    EXPECT_EQ(canvas.At(19, 19), kRed);
    EXPECT_EQ(canvas.At(20, 19), kBackground);
    EXPECT_EQ(canvas.At(19, 20), kBackground);
}

TEST_F(PaintModeTest, TileRepeatsAndCutsTheLastCopy) {
    DrawItem(R"(picfile="stripes" paintmode="tile" width="25" height="10")");
    const DWORD expected[] = {kRed, kBlue, kRed, kBlue, kRed};
    for (int x = 0; x < 25; ++x)
        EXPECT_EQ(canvas.At(x, 5), expected[x / 5]) << x;
    EXPECT_EQ(canvas.At(25, 5), kBackground);
    EXPECT_EQ(canvas.At(5, 10), kBackground);
}

TEST_F(PaintModeTest, StretchScalesTheSelection) {
    DrawItem(R"(picfile="quads" paintmode="stretch" width="40" height="40")");
    EXPECT_EQ(canvas.At(0, 0), kRed);
    EXPECT_EQ(canvas.At(19, 19), kRed);
    EXPECT_EQ(canvas.At(39, 0), kGreen);
    EXPECT_EQ(canvas.At(0, 39), kBlue);
    EXPECT_EQ(canvas.At(39, 39), kYellow);
    EXPECT_EQ(canvas.At(40, 39), kBackground);

    // A selection narrows the source to one quadrant.
    canvas.Fill(kBackground);
    DrawItem(R"(picfile="quads" paintmode="stretch" width="40" height="40"
                selectleft="1" selecttop="1" selectwidth="1" selectheight="1")");
    EXPECT_EQ(canvas.At(0, 0), kYellow);
    EXPECT_EQ(canvas.At(39, 39), kYellow);
}

TEST_F(PaintModeTest, StretchVertBands) {
    struct Case {
        int height;
        DWORD rows[6];  // expected colours at rows 0, 2, 3, height - 4, height - 3, height - 1
    };
    // Fixed top and bottom bands of 3; the middle stretches. Too short: the bottom band goes,
    // then only the first rows of the source are shown.
    const Case cases[] = {
        {30, {kRed, kRed, kGreen, kGreen, kBlue, kBlue}},
        {6, {kRed, kRed, kBlue, kRed, kBlue, kBlue}},
        {5, {kRed, kRed, kGreen, kRed, kRed, kGreen}},
        {2, {kRed, kBackground, kBackground, kBackground, kBackground, kRed}},
    };
    for (const Case& c : cases) {
        canvas.Fill(kBackground);
        DrawItem(R"(picfile="vbands" paintmode="stretchvert" top_part="3" bottom_part="3" width="10" height=")" +
                 std::to_string(c.height) + "\"");
        const int rows[] = {0, 2, 3, c.height - 4, c.height - 3, c.height - 1};
        for (int i = 0; i < 6; ++i) {
            if (rows[i] < 0) continue;
            EXPECT_EQ(canvas.At(9, rows[i]), c.rows[i]) << "height " << c.height << " row " << rows[i];
        }
        EXPECT_EQ(canvas.At(10, 0), kBackground) << "height " << c.height;
    }
    // Negative parts draw nothing.
    canvas.Fill(kBackground);
    DrawItem(R"(picfile="vbands" paintmode="stretchvert" top_part="-1" bottom_part="3")");
    EXPECT_EQ(canvas.CountNot(kBackground, canvas.Bounds()), 0);
}

TEST_F(PaintModeTest, StretchHorzBands) {
    DrawItem(R"(picfile="hbands" paintmode="stretchhorz" left_part="3" right_part="3" width="40" height="10")");
    EXPECT_EQ(canvas.At(0, 9), kRed);
    EXPECT_EQ(canvas.At(2, 0), kRed);
    EXPECT_EQ(canvas.At(3, 5), kGreen);
    EXPECT_EQ(canvas.At(36, 5), kGreen);
    EXPECT_EQ(canvas.At(37, 5), kBlue);
    EXPECT_EQ(canvas.At(39, 5), kBlue);
    EXPECT_EQ(canvas.At(40, 5), kBackground);
    EXPECT_EQ(canvas.At(20, 10), kBackground);
}

TEST_F(PaintModeTest, NothingForUnknownModesMissingPicturesOrZeroAlpha) {
    for (const char* attributes :
         {R"(picfile="grid" paintmode="center")", R"(picfile="nothere" paintmode="stretch")", R"(picfile="grid")"}) {
        DrawItem(attributes);
        EXPECT_EQ(canvas.CountNot(kBackground, canvas.Bounds()), 0) << attributes;
    }
    DrawItem(R"(picfile="grid" paintmode="stretch")", 0);
    EXPECT_EQ(canvas.CountNot(kBackground, canvas.Bounds()), 0);
}

TEST_F(PaintModeTest, ConstantAlphaBlendsOverTheBackground) {
    canvas.Fill(kWhite);
    DrawItem(R"(picfile="quads" paintmode="stretch" width="40" height="40")", 128);
    DWORD pixel = canvas.At(5, 5);  // red at half strength over white
    EXPECT_EQ(pixel >> 24, 0xFFu);
    EXPECT_GE((pixel >> 16) & 0xFF, 0xFEu);
    EXPECT_NEAR(static_cast<int>((pixel >> 8) & 0xFF), 0x7F, 2);
    EXPECT_NEAR(static_cast<int>(pixel & 0xFF), 0x7F, 2);
}

TEST_F(PaintModeTest, PerPixelAlphaOverATransparentSurface) {
    ASSERT_TRUE(drawtest::WritePng(skin.dir / L"half.png", 2, 2, [](int, int) -> DWORD { return 0x80FF0000; }));
    ASSERT_TRUE(skin.LoadTheme(R"xml(<theme><dsimage><image name="half" value="half.png"/></dsimage></theme>)xml"));
    canvas.Fill(0);
    DrawItem(R"(picfile="half" paintmode="stretch" width="10" height="10")");
    EXPECT_EQ(canvas.At(5, 5), 0x80800000u);
    EXPECT_EQ(canvas.At(10, 5), 0u);
}

// Items are drawn when their mask meets the state; a focused normal plugin has state 8.
TEST(StyleDrawTest, ItemsFollowTheState) {
    Skin skin;
    ASSERT_TRUE(skin.LoadTheme(R"xml(<theme><dsstyle><style name="s">
        <rect state="normal" fill="true" fillcolor="RGB(255,0,0)" width="10"/>
        <rect state="focus" fill="true" fillcolor="RGB(0,255,0)" left="10" width="10"/>
        <rect state="all" fill="true" fillcolor="RGB(0,0,255)" left="20" width="10"/>
        <rect state="checkedall" fill="true" fillcolor="RGB(255,255,0)" left="30" width="10"/>
      </style></dsstyle></theme>)xml"));
    auto* group = skin.Get<duStyleGroup>(L"s", DURES_STYLE);
    struct Case {
        UINT state;
        bool normal, focus, all, checked;
    };
    const Case cases[] = {
        {DU_STATE_NORMAL, true, false, true, false},
        {DU_STATE_FOCUS, false, true, true, false},
        {DU_STATE_CHECKEDOVER, false, false, true, true},
        {0x200, false, false, false, false},
    };
    for (const Case& c : cases) {
        Canvas canvas(40, 10, kBackground);
        RECT all = canvas.Bounds();
        group->Draw(canvas.dc(), &all, c.state, L"", 255);
        EXPECT_EQ(canvas.At(5, 5) == kRed, c.normal) << c.state;
        EXPECT_EQ(canvas.At(15, 5) == kGreen, c.focus) << c.state;
        EXPECT_EQ(canvas.At(25, 5) == kBlue, c.all) << c.state;
        EXPECT_EQ(canvas.At(35, 5) == kYellow, c.checked) << c.state;
    }
}

TEST(StyleDrawTest, RectanglesAndLines) {
    Skin skin;
    ASSERT_TRUE(skin.LoadTheme(R"xml(<theme><dsstyle>
        <style name="box"><rect left="2" top="2" right="-2" bottom="-2" fill="true" fillcolor="RGB(0,0,255)"
                                border="true" bordercolor="RGB(255,0,0)" borderwidth="1"/></style>
        <style name="solid"><line color="RGB(0,255,0)" linewidth="1" startpoint="(2,5)" endpoint="(-3,5)"/></style>
        <style name="dashed"><line color="RGB(0,255,0)" linewidth="1" linetype="dash" startpoint="(0,5)"
                                   endpoint="(-1,5)"/></style>
      </dsstyle></theme>)xml"));
    Canvas canvas(40, 20, kBackground);
    RECT all = canvas.Bounds();
    skin.Get<duStyleGroup>(L"box", DURES_STYLE)->Draw(canvas.dc(), &all, DU_STATE_NORMAL, nullptr, 255);
    EXPECT_EQ(canvas.At(1, 1), kBackground);
    EXPECT_EQ(canvas.At(2, 2), kRed);
    EXPECT_EQ(canvas.At(37, 17), kRed);
    EXPECT_EQ(canvas.At(20, 2), kRed);
    EXPECT_EQ(canvas.At(10, 10), kBlue);
    EXPECT_EQ(canvas.At(38, 18), kBackground);

    // The line runs from 2 pixels inside the left edge to 3 inside the right edge.
    canvas.Fill(kBackground);
    skin.Get<duStyleGroup>(L"solid", DURES_STYLE)->Draw(canvas.dc(), &all, DU_STATE_NORMAL, nullptr, 255);
    EXPECT_EQ(canvas.At(1, 5), kBackground);
    EXPECT_EQ(canvas.At(2, 5), kGreen);
    EXPECT_EQ(canvas.At(20, 5), kGreen);
    EXPECT_EQ(canvas.At(36, 5), kGreen);
    EXPECT_EQ(canvas.At(38, 5), kBackground);
    EXPECT_EQ(canvas.At(20, 4), kBackground);

    // A dashed line leaves gaps.
    canvas.Fill(kBackground);
    skin.Get<duStyleGroup>(L"dashed", DURES_STYLE)->Draw(canvas.dc(), &all, DU_STATE_NORMAL, nullptr, 255);
    int drawn = 40 - canvas.CountNot(kGreen, RECT{0, 5, 40, 6});
    EXPECT_GT(drawn, 10);
    EXPECT_LT(drawn, 36);

    // Alpha 0 paints rectangles and lines fully transparent: nothing changes.
    canvas.Fill(kBackground);
    skin.Get<duStyleGroup>(L"box", DURES_STYLE)->Draw(canvas.dc(), &all, DU_STATE_NORMAL, nullptr, 0);
    skin.Get<duStyleGroup>(L"solid", DURES_STYLE)->Draw(canvas.dc(), &all, DU_STATE_NORMAL, nullptr, 0);
    EXPECT_EQ(canvas.CountNot(kBackground, all), 0);
}

// Windows paint each plugin with the viewport origin at its corner and a clip to its visible part.
TEST(StyleDrawTest, ItemsHonourTheViewportOriginAndClip) {
    Skin skin;
    ASSERT_TRUE(drawtest::WritePng(skin.dir / L"red.png", 2, 2, [](int, int) -> DWORD { return kRed; }));
    ASSERT_TRUE(skin.LoadTheme(R"xml(<theme>
        <dsimage><image name="red" value="red.png"/></dsimage>
        <dsstyle><style name="s">
          <image picfile="red" paintmode="stretch" width="10"/>
          <rect left="10" width="10" fill="true" fillcolor="RGB(0,255,0)"/>
          <line color="RGB(0,0,255)" linewidth="1" startpoint="(20,5)" endpoint="(-1,5)"/>
        </style></dsstyle></theme>)xml"));
    Canvas canvas(60, 30, kBackground);
    SetViewportOrgEx(canvas.dc(), 20, 10, nullptr);
    HRGN clip = CreateRectRgn(20, 10, 45, 30);  // device coordinates: the first 25 columns of the plugin
    SelectClipRgn(canvas.dc(), clip);
    DeleteObject(clip);
    RECT local = {0, 0, 30, 10};
    skin.Get<duStyleGroup>(L"s", DURES_STYLE)->Draw(canvas.dc(), &local, DU_STATE_NORMAL, nullptr, 255);
    SelectClipRgn(canvas.dc(), nullptr);
    SetViewportOrgEx(canvas.dc(), 0, 0, nullptr);

    EXPECT_EQ(canvas.At(20, 10), kRed);
    EXPECT_EQ(canvas.At(29, 19), kRed);
    EXPECT_EQ(canvas.At(30, 10), kGreen);
    EXPECT_EQ(canvas.At(39, 19), kGreen);
    EXPECT_EQ(canvas.At(42, 15), kBlue);
    EXPECT_EQ(canvas.At(45, 15), kBackground);  // clipped
    EXPECT_EQ(canvas.CountNot(kBackground, RECT{0, 0, 60, 10}), 0);
    EXPECT_EQ(canvas.CountNot(kBackground, RECT{0, 0, 20, 30}), 0);
    EXPECT_EQ(canvas.CountNot(kBackground, RECT{45, 0, 60, 30}), 0);
}

TEST(StyleDrawTest, GrayDrawingTurnsColoursAndPicturesGray) {
    Skin skin;
    ASSERT_TRUE(drawtest::WritePng(skin.dir / L"red.png", 2, 2, [](int, int) -> DWORD { return kRed; }));
    ASSERT_TRUE(skin.LoadTheme(R"xml(<theme>
        <dsimage><image name="red" value="red.png"/></dsimage>
        <dsstyle><style name="s">
          <image picfile="red" paintmode="stretch" width="10"/>
          <rect left="10" width="10" fill="true" fillcolor="RGB(0,255,0)"/>
          <line color="RGB(0,0,255)" linewidth="1" startpoint="(20,5)" endpoint="(29,5)"/>
        </style></dsstyle></theme>)xml"));
    auto* group = skin.Get<duStyleGroup>(L"s", DURES_STYLE);
    Canvas canvas(30, 10, kBackground);
    RECT all = canvas.Bounds();
    group->DrawGray(canvas.dc(), &all, DU_STATE_NORMAL, nullptr, 255);
    EXPECT_EQ(canvas.At(5, 5), 0xFF4C4C4Cu);   // red: 255 * 306 >> 10
    EXPECT_EQ(canvas.At(15, 5), 0xFF959595u);  // green: 255 * 601 >> 10
    EXPECT_EQ(canvas.At(25, 5), 0xFF1D1D1Du);  // blue: 255 * 117 >> 10

    // Colours and pictures are restored, and no gray copy stays in the table.
    EXPECT_EQ(static_cast<duRectStyle*>(group->GetItem(1))->GetFillColor(), RGB(0, 255, 0));
    EXPECT_EQ(static_cast<duLineStyle*>(group->GetItem(2))->GetColor(), RGB(0, 0, 255));
    EXPECT_STREQ(static_cast<duImageStyle*>(group->GetItem(0))->GetPicFile(), L"red");
    EXPECT_EQ(skin.resources->GetResObjCount(DURES_IMAGE), 1);
    canvas.Fill(kBackground);
    group->Draw(canvas.dc(), &all, DU_STATE_NORMAL, nullptr, 255);
    EXPECT_EQ(canvas.At(5, 5), kRed);
    EXPECT_EQ(canvas.At(15, 5), kGreen);
}

TEST(StyleDrawTest, NoTextAndTextOnlySubsets) {
    Skin skin;
    ASSERT_TRUE(skin.LoadTheme(R"xml(<theme><dsstyle><style name="s">
        <rect width="20" fill="true" fillcolor="RGB(0,0,255)"/>
        <text left="20" textcolor="RGB(255,255,255)"/>
      </style></dsstyle></theme>)xml"));
    auto* group = skin.Get<duStyleGroup>(L"s", DURES_STYLE);
    Canvas canvas(80, 20, kBackground);
    RECT all = canvas.Bounds();
    group->DrawNoText(canvas.dc(), &all, DU_STATE_NORMAL, L"WWW", 255);
    EXPECT_EQ(canvas.At(5, 5), kBlue);
    EXPECT_EQ(canvas.CountNot(kBackground, RECT{20, 0, 80, 20}), 0);
    canvas.Fill(kBackground);
    group->DrawTextOnly(canvas.dc(), &all, DU_STATE_NORMAL, L"WWW", 255);
    EXPECT_EQ(canvas.At(5, 5), kBackground);
    EXPECT_GT(canvas.CountNot(kBackground, RECT{20, 0, 80, 20}), 0);
}

}  // namespace
