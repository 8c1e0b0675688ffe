// Painting a live plugin by its style: the default painting and the exported DrawByStyle.
#include <gtest/gtest.h>

#include "core/Drawing.h"
#include "draw_fixture.h"
#include "skin_fixture.h"

using drawtest::Canvas;
using skintest::AttachedSkin;
using skintest::SkinConfig;

namespace {

constexpr DWORD kBlack = 0xFF000000;

const std::wstring kTheme =
    LR"xml(<theme>
  <dsstyle>
    <style name="bg"><rect state="all" fill="true" fillcolor="RGB(0,0,255)"/>
                     <text state="all" textcolor="RGB(255,255,255)"/></style>
    <style name="other"><rect state="over" fill="true" fillcolor="RGB(0,255,0)"/></style>
  </dsstyle></theme>)xml";

TEST(PluginPaintTest, DefaultPaintingUsesThePluginsStyleStateTextAndAlpha) {
    AttachedSkin skin(SkinConfig(LR"(<duwindow name="main" style="bg" text="WWW" width="60" height="20"/>)", kTheme));
    ASSERT_TRUE(skin.attached);
    duPlugin* root = skin[L"main"];
    ASSERT_NE(root, nullptr);

    Canvas canvas(80, 30, kBlack);
    DrawPluginDefault(root, canvas.dc());
    EXPECT_EQ(canvas.At(59, 19), 0xFF0000FFu);  // the plugin's own size from the origin
    EXPECT_EQ(canvas.At(60, 5), kBlack);
    EXPECT_GT(canvas.CountNot(0xFF0000FF, RECT{0, 0, 60, 20}), 10);  // its text

    // A plugin without a style group paints nothing.
    root->SetStyle(L"none");
    canvas.Fill(kBlack);
    DrawPluginDefault(root, canvas.dc());
    EXPECT_EQ(canvas.CountNot(kBlack, canvas.Bounds()), 0);
}

TEST(PluginPaintTest, DrawByStyleFindsTheGroupThroughThePluginsWindow) {
    AttachedSkin skin(SkinConfig(LR"(<duwindow name="main" style="bg" width="60" height="20"/>)", kTheme));
    ASSERT_TRUE(skin.attached);
    duPlugin* root = skin[L"main"];
    ASSERT_NE(root, nullptr);

    Canvas canvas(80, 30, kBlack);
    RECT area = {10, 5, 30, 15};
    DrawByStyle(root, L"other", canvas.dc(), &area, DU_STATE_NORMAL, nullptr, 255);
    EXPECT_EQ(canvas.CountNot(kBlack, canvas.Bounds()), 0);  // no item for the normal state
    DrawByStyle(root, L"other", canvas.dc(), &area, DU_STATE_OVER, nullptr, 255);
    EXPECT_EQ(canvas.At(10, 5), 0xFF00FF00u);
    EXPECT_EQ(canvas.At(29, 14), 0xFF00FF00u);
    EXPECT_EQ(canvas.At(30, 14), kBlack);

    canvas.Fill(kBlack);
    DrawByStyle(root, L"missing", canvas.dc(), &area, DU_STATE_OVER, nullptr, 255);
    DrawByStyle(root, nullptr, canvas.dc(), &area, DU_STATE_OVER, nullptr, 255);
    DrawByStyle(root, L"other", nullptr, &area, DU_STATE_OVER, nullptr, 255);
    DrawByStyle(root, L"other", canvas.dc(), nullptr, DU_STATE_OVER, nullptr, 255);
    EXPECT_EQ(canvas.CountNot(kBlack, canvas.Bounds()), 0);

    // Once the window is gone the plugin is no longer valid: nothing is drawn.
    skin.window.Destroy();
    DrawByStyle(root, L"other", canvas.dc(), &area, DU_STATE_OVER, nullptr, 255);
    EXPECT_EQ(canvas.CountNot(kBlack, canvas.Bounds()), 0);
}

}  // namespace
