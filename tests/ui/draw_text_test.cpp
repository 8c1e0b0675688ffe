// Text items on 32-bit surfaces: the background's alpha survives, alignment, clipping and the
// viewport origin are honoured, and Chinese text renders with a font resource.
#include <gtest/gtest.h>

#include <string>

#include "core/Drawing.h"
#include "draw_fixture.h"

using drawtest::Canvas;
using drawtest::Skin;

namespace {

// Half-transparent dark gray, premultiplied.
constexpr DWORD kBackground = 0x80202020;

// gtest builds a new fixture for each test, so every test starts with a loaded skin and a canvas
// filled with kBackground. A test that draws more than one case must refill the canvas itself.
class TextDrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so the bodies can dereference
        // the styles they look up without checking them. A style name used in a test has to exist
        // in this theme.
        ASSERT_TRUE(skin.LoadTheme(R"xml(<theme>
            <dsfont><font name="big" height="20" weight="700" fontface="Tahoma"/>
                    <font name="cjk" height="24" fontface="微软雅黑"/></dsfont>
            <dsstyle>
              <style name="left"><text font="big" textcolor="RGB(255,255,255)"/></style>
              <style name="right"><text font="big" textcolor="RGB(255,255,255)" halign="right" valign="bottom"/></style>
              <style name="center"><text font="big" textcolor="RGB(255,255,255)" halign="center" valign="center"/></style>
              <style name="wrap"><text font="big" textcolor="RGB(255,255,255)" bsingleline="false"/></style>
              <style name="cjk"><text font="cjk" textcolor="RGB(255,255,255)"/></style>
            </dsstyle></theme>)xml"));
    }

    void Draw(const wchar_t* style, const wchar_t* text, int alpha = 255) {
        RECT all = canvas.Bounds();
        skin.Get<duStyleGroup>(style, DURES_STYLE)->Draw(canvas.dc(), &all, DU_STATE_NORMAL, text, alpha);
    }
    // Everything is measured against kBackground, so a pixel painted in exactly that colour counts
    // as untouched.
    int Changed(RECT area) const { return canvas.CountNot(kBackground, area); }

    Skin skin;
    Canvas canvas{120, 60, kBackground};
};

TEST_F(TextDrawTest, TextKeepsTheAlphaBeneathIt) {
    Draw(L"left", L"Wg");
    // Without this check a draw that did nothing would pass the alpha loop below, because the bare
    // background already has alpha 0x80.
    ASSERT_GT(Changed(canvas.Bounds()), 20);
    int bright = 0;
    for (int y = 0; y < 60; ++y) {
        for (int x = 0; x < 120; ++x) {
            DWORD pixel = canvas.At(x, y);
            EXPECT_EQ(pixel >> 24, 0x80u) << x << "," << y;
            // The blue byte starts at 0x20, and a value premultiplied by alpha 0x80 could not
            // exceed 0x80. Brighter pixels show that the white text goes in unscaled while the
            // alpha stays.
            bright += (pixel & 0xFF) > 0x80;
        }
    }
    EXPECT_GT(bright, 10);
}

TEST_F(TextDrawTest, AlignmentPlacesTheTextBlock) {
    Draw(L"left", L"Wg");
    // The columns from 40 to 60 are left unchecked, which gives the glyph widths some slack.
    EXPECT_GT(Changed(RECT{0, 0, 40, 30}), 0);
    EXPECT_EQ(Changed(RECT{60, 0, 120, 60}), 0);
    EXPECT_EQ(Changed(RECT{0, 30, 120, 60}), 0);

    // Leftover pixels of the previous alignment would break the checks for empty areas.
    canvas.Fill(kBackground);
    Draw(L"right", L"Wg");
    EXPECT_GT(Changed(RECT{80, 30, 120, 60}), 0);
    EXPECT_EQ(Changed(RECT{0, 0, 60, 60}), 0);
    EXPECT_EQ(Changed(RECT{0, 0, 120, 30}), 0);

    canvas.Fill(kBackground);
    Draw(L"center", L"Wg");
    EXPECT_GT(Changed(RECT{40, 15, 80, 45}), 0);
    EXPECT_EQ(Changed(RECT{0, 0, 30, 60}), 0);
    EXPECT_EQ(Changed(RECT{90, 0, 120, 60}), 0);
    EXPECT_EQ(Changed(RECT{0, 0, 120, 10}), 0);
}

TEST_F(TextDrawTest, MultiLineTextBreaksAtWords) {
    canvas.Fill(kBackground);
    // Three words at this font height do not fit into 50 pixels, so the text has to wrap. On one
    // line nothing would appear below y = 25.
    RECT narrow = {0, 0, 50, 60};
    skin.Get<duStyleGroup>(L"wrap", DURES_STYLE)->Draw(canvas.dc(), &narrow, DU_STATE_NORMAL, L"aaa bbb ccc", 255);
    EXPECT_GT(Changed(RECT{0, 0, 50, 20}), 0);
    EXPECT_GT(Changed(RECT{0, 25, 50, 60}), 0);
    EXPECT_EQ(Changed(RECT{50, 0, 120, 60}), 0);
}

// Painting moves the viewport origin to the plugin and clips to its visible part.
TEST_F(TextDrawTest, ViewportOriginAndClipAreHonoured) {
    // Logical (0,0) becomes device (60,20), so the local 60x40 rectangle below covers x 60 to 120
    // and y 20 to 60 of the canvas.
    SetViewportOrgEx(canvas.dc(), 60, 20, nullptr);
    // The region is only 15 pixels wide, narrower than the text, so ignoring the clip would leave
    // pixels right of x = 75.
    HRGN clip = CreateRectRgn(60, 20, 75, 60);  // device coordinates
    SelectClipRgn(canvas.dc(), clip);
    // SelectClipRgn works with a copy of the region, so the handle can go at once.
    DeleteObject(clip);
    RECT local = {0, 0, 60, 40};
    skin.Get<duStyleGroup>(L"left", DURES_STYLE)->Draw(canvas.dc(), &local, DU_STATE_NORMAL, L"WWWW", 255);
    SelectClipRgn(canvas.dc(), nullptr);
    SetViewportOrgEx(canvas.dc(), 0, 0, nullptr);
    EXPECT_GT(Changed(RECT{60, 20, 75, 60}), 0);
    EXPECT_EQ(Changed(RECT{0, 0, 60, 60}), 0);
    EXPECT_EQ(Changed(RECT{75, 0, 120, 60}), 0);
    EXPECT_EQ(Changed(RECT{0, 0, 120, 20}), 0);
}

TEST_F(TextDrawTest, ChineseTextRendersWithAFontResource) {
    Draw(L"cjk", L"下");
    EXPECT_GT(Changed(RECT{0, 0, 40, 40}), 20);
    EXPECT_EQ(Changed(RECT{40, 0, 120, 60}), 0);
}

TEST_F(TextDrawTest, EmptyTextOrZeroAlphaDrawNothing) {
    Draw(L"left", L"");
    Draw(L"left", nullptr);
    // All three draws share one canvas, so a single count of zero covers the empty, the null and
    // the fully transparent case.
    Draw(L"left", L"Wg", 0);
    EXPECT_EQ(Changed(canvas.Bounds()), 0);
}

TEST_F(TextDrawTest, GrayTextUsesTheGrayLevelOfItsColour) {
    // The cast is unchecked; it holds because the "left" style has a single item, a text.
    auto* item = static_cast<duTextStyle*>(skin.Get<duStyleGroup>(L"left", DURES_STYLE)->GetItem(0));
    // Pure red has unequal channels, so any pixel drawn without the gray conversion is counted as
    // colored.
    item->SetTextColor(RGB(255, 0, 0));
    RECT all = canvas.Bounds();
    skin.Get<duStyleGroup>(L"left", DURES_STYLE)->DrawGray(canvas.dc(), &all, DU_STATE_NORMAL, L"WWW", 255);
    EXPECT_EQ(item->GetTextColor(), RGB(255, 0, 0));
    int colored = 0, gray = 0;
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 60; ++x) {
            DWORD pixel = canvas.At(x, y);
            // The background is itself a gray and would otherwise inflate the gray count.
            if (pixel == kBackground) continue;
            BYTE r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
            (r == g && g == b ? gray : colored)++;
        }
    }
    EXPECT_GT(gray, 10);
    EXPECT_EQ(colored, 0);
}

// A device context without a 32-bit DIB (a device-dependent bitmap) still gets the text.
TEST(TextDrawFallbackTest, OtherSurfacesGetPlainText) {
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    // The bitmap is made from the screen's context because a new memory context holds a monochrome
    // bitmap, and one compatible with that would be monochrome too.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 60, 30);
    ReleaseDC(nullptr, screen);
    HGDIOBJ previous = SelectObject(dc, bitmap);
    RECT all = {0, 0, 60, 30};
    // A new compatible bitmap has undefined contents, so it needs a known black before lit pixels
    // can be counted.
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    DuDrawText32(dc, L"WWW", all, nullptr, RGB(255, 255, 255), DT_SINGLELINE);
    int lit = 0;
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 60; ++x)
            lit += GetPixel(dc, x, y) != RGB(0, 0, 0);
    }
    EXPECT_GT(lit, 10);
    // A bitmap cannot be deleted while it is selected into a context, so the old one goes back
    // first.
    SelectObject(dc, previous);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

TEST(DrawByStyleTest, RefusesUnknownPluginsAndMissingArguments) {
    Canvas canvas(20, 20, 0xFF000000);
    RECT all = canvas.Bounds();
    // The address is readable memory but no plugin, so the call has to reject it by identity and
    // not by a null check.
    auto* fake = reinterpret_cast<duPlugin*>(&canvas);
    DrawByStyle(fake, L"s", canvas.dc(), &all, DU_STATE_NORMAL, L"x", 255);
    DrawByStyle(nullptr, L"s", canvas.dc(), &all, DU_STATE_NORMAL, L"x", 255);
    DrawPluginDefault(nullptr, canvas.dc());
    EXPECT_EQ(canvas.CountNot(0xFF000000, all), 0);
}

}  // namespace
