// Layout: the anchor arithmetic on both axes, the recursion over the tree, the visible rectangle.
#include <gtest/gtest.h>

#include "core/PluginFactory.h"
#include "skin_fixture.h"

namespace {

using skintest::AttachedSkin;
using skintest::RectText;
using skintest::SkinConfig;

constexpr int kCenter = 0x0FFFFFFF;

// One axis: anchor, near offset, far offset, size, parent span -> expected edges. Every case runs on
// both axes at once (horizontal: left/right/width, vertical: top/bottom/height).
struct AxisCase {
    int anchor, nearPos, farPos, size;
    LONG parentNear, parentFar;
    LONG expectedNear, expectedFar;
};

const AxisCase kAxisCases[] = {
    // anchor 0: fixed size at an offset; negative offsets count from the far edge
    {0, 10, 0, 30, 100, 300, 110, 140},
    {0, -20, 0, 11, 0, 200, 180, 191},
    {0, -30, 0, 20, 100, 300, 270, 290},
    {0, kCenter, 0, 50, 0, 201, 75, 125},     // (201 - 50) / 2 = 75
    {0, kCenter, 0, 251, 0, 200, -25, 226},   // (200 - 251) / 2 truncates toward zero
    {0, kCenter, 0, 20, 100, 300, 190, 210},  // centred in a parent that does not start at 0
    // anchor 1: percent of the parent's size
    {1, kCenter, 0, 50, 0, 200, 50, 150},
    {1, 6, 0, 100, 0, 200, 6, 206},  // as wide as the parent, sticking out by the offset
    {1, -50, 0, 25, 100, 300, 250, 300},
    {1, kCenter, 0, 33, 0, 100, 33, 66},
    // anchor 2: stretched between margins; a negative far margin counts from the near edge
    {2, 6, 6, 999, 0, 200, 6, 194},
    {2, 6, -50, 0, 0, 200, 6, 50},
    {2, kCenter, 10, 0, 0, 200, 10, 190},
    {2, -40, -10, 0, 100, 300, 260, 110},
    // anchor 3: offset from the near edge whatever its sign; the centre value is a plain number
    {3, 9, 0, 11, 0, 100, 9, 20},
    {3, -5, 0, 10, 100, 200, 95, 105},
    {3, kCenter, 0, 5, 0, 100, kCenter, kCenter + 5},
};

TEST(LayoutTest, AnchorArithmeticOnBothAxes) {
    du_ptr<duPluginBase> plugin = CreatePlugin(L"duwindow");
    for (const AxisCase& c : kAxisCases) {
        plugin->SetPosHorzAnchor(c.anchor);
        plugin->SetPosVertAnchor(c.anchor);
        plugin->SetPosLeft(c.nearPos);
        plugin->SetPosTop(c.nearPos);
        plugin->SetPosRight(c.farPos);
        plugin->SetPosBottom(c.farPos);
        plugin->SetPosWidth(c.size);
        plugin->SetPosHeight(c.size);
        const RECT parent{c.parentNear, c.parentNear, c.parentFar, c.parentFar};
        plugin->Resize(&parent);
        RECT got{};
        plugin->GetRect(&got);
        const RECT expected{c.expectedNear, c.expectedNear, c.expectedFar, c.expectedFar};
        EXPECT_TRUE(EqualRect(&got, &expected))
            << "anchor " << c.anchor << " near " << c.nearPos << " far " << c.farPos << " size " << c.size << ": got "
            << RectText(got) << ", expected " << RectText(expected);
    }
}

TEST(LayoutTest, UnknownAnchorLeavesItsAxis) {
    du_ptr<duPluginBase> plugin = CreatePlugin(L"duwindow");
    const RECT before{1, 2, 3, 4};
    plugin->SetRect(&before);
    plugin->SetPosHorzAnchor(7);
    plugin->SetPosVertAnchor(0);
    plugin->SetPosTop(10);
    plugin->SetPosHeight(5);
    const RECT parent{0, 0, 100, 100};
    plugin->Resize(&parent);
    RECT got{};
    plugin->GetRect(&got);
    const RECT expected{1, 10, 3, 15};
    EXPECT_TRUE(EqualRect(&got, &expected)) << RectText(got);
}

// A tree read from a skin: every rectangle is in window coordinates, relative to its parent's.
const wchar_t kTree[] =
    L"<duwindow name=\"main\" width=\"200\" height=\"100\">"
    L" <duwindow name=\"panel\" left=\"10\" top=\"10\" right=\"10\" bottom=\"10\" horzanchor=\"2\" vertanchor=\"2\">"
    L"  <duwindow name=\"inner\" left=\"-20\" top=\"5\" width=\"11\" height=\"50%\" vertanchor=\"1\"/>"
    L"  <duwindow name=\"wide\" left=\"6\" top=\"0\" width=\"100\" height=\"10\" horzanchor=\"1\"/>"
    L"  <duwindow name=\"outside\" left=\"500\" top=\"0\" width=\"10\" height=\"10\"/>"
    L" </duwindow>"
    L"</duwindow>";

RECT RectOf(duPlugin* plugin) {
    RECT rect{};
    Plugin_GetRect(plugin, &rect);
    return rect;
}

void ExpectRect(duPlugin* plugin, const RECT& expected) {
    ASSERT_NE(plugin, nullptr);
    const RECT got = RectOf(plugin);
    EXPECT_TRUE(EqualRect(&got, &expected))
        << testing::PrintToString(std::wstring(plugin->GetName())) << " got " << RectText(got);
}

TEST(LayoutTest, RectanglesAreComputedWhileReading) {
    AttachedSkin skin(SkinConfig(kTree));
    ASSERT_TRUE(skin.attached);
    ExpectRect(skin[L"main"], {0, 0, 200, 100});
    ExpectRect(skin[L"panel"], {10, 10, 190, 90});
    ExpectRect(skin[L"inner"], {170, 15, 181, 55});  // 50% of the panel's 80
    ExpectRect(skin[L"wide"], {16, 10, 196, 20});
}

TEST(LayoutTest, VisibleRectangleIsCutByEveryAncestor) {
    AttachedSkin skin(SkinConfig(kTree));
    ASSERT_TRUE(skin.attached);
    RECT visible{};
    ASSERT_TRUE(Plugin_GetVisibleRect(skin[L"wide"], &visible));
    const RECT cut{16, 10, 190, 20};
    EXPECT_TRUE(EqualRect(&visible, &cut)) << RectText(visible);

    ASSERT_TRUE(Plugin_GetVisibleRect(skin[L"outside"], &visible));
    EXPECT_TRUE(IsRectEmpty(&visible)) << RectText(visible);

    EXPECT_FALSE(Plugin_GetVisibleRect(skin[L"wide"], nullptr));
    EXPECT_FALSE(Plugin_GetVisibleRect(nullptr, &visible));
}

TEST(LayoutTest, ResizeLaysOutTheSubtreeInsideTheGivenRectangle) {
    AttachedSkin skin(SkinConfig(kTree));
    ASSERT_TRUE(skin.attached);
    const RECT area{0, 0, 400, 300};
    Plugin_Resize(skin[L"panel"], &area);
    ExpectRect(skin[L"panel"], {10, 10, 390, 290});
    ExpectRect(skin[L"inner"], {370, 15, 381, 155});
    ExpectRect(skin[L"main"], {0, 0, 200, 100});  // the parent is not touched

    // Without a rectangle the plugin goes back inside its parent.
    Plugin_Resize(skin[L"panel"], nullptr);
    ExpectRect(skin[L"panel"], {10, 10, 190, 90});
    ExpectRect(skin[L"inner"], {170, 15, 181, 55});
}

TEST(LayoutTest, RootFollowsTheWindowSize) {
    AttachedSkin skin(SkinConfig(kTree));
    ASSERT_TRUE(skin.attached);
    SetWindowPos(skin.window.hwnd(), nullptr, 0, 0, 320, 240, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    ExpectRect(skin[L"main"], {0, 0, 320, 240});
    ExpectRect(skin[L"panel"], {10, 10, 310, 230});
    ExpectRect(skin[L"inner"], {290, 15, 301, 125});

    // A move without a new size lays nothing out.
    const RECT area{0, 0, 50, 50};
    Plugin_Resize(skin[L"panel"], &area);
    SetWindowPos(skin.window.hwnd(), nullptr, 5, 5, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ExpectRect(skin[L"panel"], {10, 10, 40, 40});
}

TEST(LayoutTest, RectangleQueriesRefuseUnknownPlugins) {
    alignas(void*) unsigned char junk[512] = {};
    auto* bogus = reinterpret_cast<duPlugin*>(junk);
    RECT rect{1, 1, 1, 1};
    Plugin_GetRect(bogus, &rect);
    EXPECT_TRUE(IsRectEmpty(&rect));
    Plugin_GetRect(nullptr, &rect);
    Plugin_GetRect(bogus, nullptr);
    Plugin_Resize(bogus, nullptr);
    Plugin_Resize(nullptr, &rect);
}

}  // namespace
