// The push button driven through real window messages: clicks, hover, leave, double clicks,
// disabled and keyboard input, the cross-fade, automatic width, icon and badge, gray drawing.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include "control_fixture.h"
#include "controls/ControlSupport.h"
#include "controls/duButton.h"
#include "core/duResManager.h"
#include "core/duStyle.h"

namespace {

using controltest::Canvas;
using controltest::ColorAt;
using controltest::ControlTheme;
using controltest::ControlWindow;
using controltest::RectOf;

// ok at (10,10)-(90,40); fader at (100,10)-(180,40).
const wchar_t kButtons[] =
    L"<duwindow name=\"main\" width=\"300\" height=\"200\">"
    L" <button name=\"ok\" style=\"states\" text=\"OK\" left=\"10\" top=\"10\" width=\"80\" height=\"30\"/>"
    L" <button name=\"fader\" style=\"states\" fade=\"true\" left=\"100\" top=\"10\" width=\"80\" height=\"30\"/>"
    L" <button name=\"tip\" style=\"states\" tooltip=\"Press me\" left=\"10\" top=\"100\" width=\"80\" height=\"30\"/>"
    L"</duwindow>";

// Holds one skin window with three buttons. GoogleTest builds a new fixture object for each test,
// so hover, focus and recorded notifications start fresh. The member order matters: w is
// initialised first because ok and fader are looked up in it.
class ButtonTest : public ::testing::Test {
protected:
    ControlWindow w{kButtons, ControlTheme()};
    duPlugin* ok = w[L"ok"];
    // The cast is unchecked, so the skin element named fader must stay a button; the fade
    // accessors used below need the derived type.
    duButton* fader = static_cast<duButton*>(w[L"fader"]);

    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so the bodies can use ok and
        // fader without checking them again.
        ASSERT_TRUE(w.attached());
        ASSERT_TRUE(ok && fader);
    }
};

TEST_F(ButtonTest, PressAndReleaseIsOneClick) {
    w.Move(20, 20);
    EXPECT_EQ(ok->GetState(), DU_STATE_OVER);
    w.Down(20, 20);
    EXPECT_EQ(ok->GetState(), DU_STATE_PRESS);
    w.Up(20, 20);
    // The pointer is still inside the button at release, so the state falls back to over rather
    // than to normal.
    EXPECT_EQ(ok->GetState(), DU_STATE_OVER);
    // The click reaches the host before the window's own release notification.
    EXPECT_EQ(w.CodesOf(ok), (std::vector<UINT>{DUM_MOUSEIN, DUM_MOUSELDOWN, DUM_BTNCLICK, DUM_MOUSELUP}));
    const auto clicks = w.Sent(DUM_BTNCLICK);
    // Must be fatal, since the next lines index the first element.
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0].param1, 0);
    EXPECT_EQ(clicks[0].param2, 0);
}

TEST_F(ButtonTest, ReleaseWithoutPressOnTheButtonIsNoClick) {
    w.Move(250, 150);
    // The point (250,150) is outside all three buttons, the rightmost of which ends at x = 180 and
    // the lowest at y = 130. Only the release lands on ok, which shows that a click needs both
    // halves on the button.
    w.Down(250, 150);
    w.Move(20, 20);
    w.Up(20, 20);
    EXPECT_TRUE(w.Sent(DUM_BTNCLICK).empty());
    EXPECT_EQ(ok->GetState(), DU_STATE_OVER);
}

TEST_F(ButtonTest, LeavingRestoresTheNormalState) {
    w.Move(20, 20);
    w.Move(250, 150);
    EXPECT_EQ(ok->GetState(), DU_STATE_NORMAL);
    EXPECT_EQ(w.CodesOf(ok), (std::vector<UINT>{DUM_MOUSEIN, DUM_MOUSELEAVE}));
}

TEST_F(ButtonTest, DoubleClickSendsOneClickAndOneDoubleClick) {
    w.Click(20, 20);
    // Windows sends a double-click message in place of the second press, and a release still
    // follows it. The Up below plays that release, which must not count as another click: the
    // total stays at one.
    w.DoubleClick(20, 20);
    EXPECT_EQ(ok->GetState(), DU_STATE_OVER);  // the double click leaves the state alone
    w.Up(20, 20);
    EXPECT_EQ(w.Sent(DUM_BTNCLICK).size(), 1u);
    EXPECT_EQ(w.Sent(DUM_BTNDBCLICK).size(), 1u);
}

TEST_F(ButtonTest, DisabledButtonIgnoresTheMouse) {
    // Disabling comes before any mouse input, so the list of codes has to be completely empty,
    // without even the enter notification.
    Plugin_SetDisable(ok, TRUE);
    w.Click(20, 20);
    w.DoubleClick(20, 20);
    w.Up(20, 20);
    w.Move(250, 150);
    EXPECT_TRUE(w.CodesOf(ok).empty());
    EXPECT_EQ(ok->GetState(), DU_STATE_DISABLE);
    // The canvas has the size of the window, so window coordinates serve directly as pixel
    // coordinates.
    Canvas canvas(300, 200);
    w.PaintInto(canvas);
    EXPECT_EQ(ColorAt(canvas, 20, 20), controltest::kDisable);
}

TEST_F(ButtonTest, KeysOnAFocusedButtonDoNotClick) {
    w.Click(20, 20);
    // Guards the premise: if the click had not moved the focus to ok, the keys would go elsewhere
    // and the test would pass without proving anything.
    ASSERT_EQ(GetFocusPlugin(w.hwnd()), ok);
    // The click above already recorded a DUM_BTNCLICK; without clearing it the final check would
    // fail.
    w.ClearNotifications();
    w.Key(VK_RETURN);
    w.Key(VK_SPACE);
    EXPECT_TRUE(w.Sent(DUM_BTNCLICK).empty());
}

TEST_F(ButtonTest, StatesShowOnTheWindow) {
    Canvas canvas(300, 200);
    w.PaintInto(canvas);
    EXPECT_EQ(ColorAt(canvas, 20, 20), controltest::kNormal);
    // One canvas is reused for the three paints, so each paint has to cover the colour the
    // previous state left at (20,20).
    w.Move(20, 20);
    w.PaintInto(canvas);
    EXPECT_EQ(ColorAt(canvas, 20, 20), controltest::kOver);
    w.Down(20, 20);
    w.PaintInto(canvas);
    EXPECT_EQ(ColorAt(canvas, 20, 20), controltest::kPress);
}

TEST_F(ButtonTest, ToolTipShowsWhileTheMouseIsOver) {
    HWND tip = w.context()->toolTip();
    ASSERT_TRUE(tip);
    w.Move(20, 110);
    // The tool count of the tip window tells whether a tool is registered: one while the pointer
    // is over the button, none again after it leaves.
    EXPECT_EQ(SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), 1);
    w.Move(250, 150);
    EXPECT_EQ(SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), 0);
    // A button without a tool tip text shows none.
    w.Move(20, 20);
    EXPECT_EQ(SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), 0);
}

// Opacities after each tick with the default speeds (40 in, 30 out) from alpha 255.
struct FadeStep {
    // Counts from 1 and serves only to label a failure.
    int tick;
    // Rises by 40 a tick and is capped at 255: six ticks give 240, and the seventh would give 280.
    int in;
    // Falls from 255 by 30 a tick and stops at 0: eight ticks leave 15, and the ninth would give
    // -15.
    int out;
};
// The incoming state is opaque at tick 7, but the outgoing one needs nine ticks to vanish. The
// slower side sets the length of the fade, hence nine rows. Other default speeds would need new
// rows and new tick counts in the tests below.
const FadeStep kFadeSteps[] = {{1, 40, 225}, {2, 80, 195}, {3, 120, 165}, {4, 160, 135}, {5, 200, 105},
                               {6, 240, 75}, {7, 255, 45}, {8, 255, 15},  {9, 255, 0}};

TEST_F(ButtonTest, FadeRunsNineTicksAndStopsItsTimer) {
    w.Move(110, 20);
    EXPECT_EQ(fader->GetState(), DU_STATE_OVER);
    ASSERT_TRUE(fader->IsFading());
    EXPECT_EQ(fader->FadeOutState(), DU_STATE_NORMAL);
    EXPECT_EQ(fader->FadeInState(), DU_STATE_OVER);
    EXPECT_EQ(w.context()->timers().count(fader->TimerId()), 1u);

    for (const FadeStep& step : kFadeSteps) {
        // The test delivers each tick itself, so the opacities can be compared step by step.
        w.Tick(fader->TimerId());
        EXPECT_EQ(fader->FadeInAlpha(), step.in) << "tick " << step.tick;
        EXPECT_EQ(fader->FadeOutAlpha(), step.out) << "tick " << step.tick;
    }
    // The tick that brings the outgoing opacity to 0 also ends the fade and removes the timer; no
    // tenth tick is needed.
    EXPECT_FALSE(fader->IsFading());
    EXPECT_EQ(w.context()->timers().count(fader->TimerId()), 0u);
}

TEST_F(ButtonTest, FadeBlendsFromTheOldColourToTheNewOne) {
    // As large as the button, so (40,15) is its middle.
    Canvas canvas(80, 30);
    w.Move(110, 20);
    controltest::DrawAlone(fader, canvas);
    // This sample is taken before the first tick, so colours[i] belongs to tick i and the vector
    // ends up with ten entries.
    std::vector<COLORREF> colours{ColorAt(canvas, 40, 15)};
    for (int tick = 1; tick <= 9; ++tick) {
        w.Tick(fader->TimerId());
        controltest::DrawAlone(fader, canvas);
        colours.push_back(ColorAt(canvas, 40, 15));
    }
    EXPECT_EQ(colours.front(), controltest::kNormal);  // nothing of the new state yet
    // After the first step both states show.
    EXPECT_GT(GetRValue(colours[1]), 0);
    // Red strictly between 0 and 255 proves a mix, as pure old or pure new colour would sit at one
    // end.
    EXPECT_LT(GetRValue(colours[1]), 255);
    EXPECT_GT(GetBValue(colours[1]), 0);
    // Red may only fall and blue may only rise. The comparisons allow equal neighbours, because
    // rounding or a capped opacity can leave a channel unchanged for a tick.
    for (size_t i = 1; i < colours.size(); ++i) {
        EXPECT_LE(GetRValue(colours[i]), GetRValue(colours[i - 1])) << "tick " << i;
        EXPECT_GE(GetBValue(colours[i]), GetBValue(colours[i - 1])) << "tick " << i;
    }
    EXPECT_EQ(colours.back(), controltest::kOver);
}

TEST_F(ButtonTest, LeaveFadesBackAndPressEndsTheFade) {
    w.Move(110, 20);
    // Nine ticks complete the fade into the over state, so the leave below starts a new fade from
    // over to normal instead of interrupting the first.
    for (int i = 0; i < 9; ++i)
        w.Tick(fader->TimerId());
    w.Move(250, 150);
    ASSERT_TRUE(fader->IsFading());
    EXPECT_EQ(fader->FadeOutState(), DU_STATE_OVER);
    EXPECT_EQ(fader->FadeInState(), DU_STATE_NORMAL);

    // An immediate redraw (the press) stops the fade and its timer.
    w.Move(110, 20);
    w.Down(110, 20);
    EXPECT_FALSE(fader->IsFading());
    EXPECT_EQ(w.context()->timers().count(fader->TimerId()), 0u);
    EXPECT_EQ(fader->GetState(), DU_STATE_PRESS);
}

TEST_F(ButtonTest, TickWithoutAFadeStopsItsTimer) {
    ASSERT_FALSE(fader->IsFading());
    // Starts the button's timer by hand with no fade behind it, as a leftover timer would be. The
    // single tick must remove it, or it would go on firing for nothing.
    ASSERT_TRUE(controls::SetTimer(fader, fader->TimerId(), 1000));
    w.Tick(fader->TimerId());
    EXPECT_EQ(w.context()->timers().count(fader->TimerId()), 0u);
}

TEST(ButtonAttributeTest, DefaultsAndSkinValues) {
    ControlWindow w(
        L"<duwindow name=\"main\" width=\"300\" height=\"200\">"
        L" <button name=\"plain\"/>"
        L" <button name=\"set\" fadeinspeed=\"0\" fadeoutspeed=\"12\" fade=\"TRUE\" iconx=\"-1\" icon=\"pic\""
        L"  status_iconx=\"-1\" graydisable=\"true\" tooltip=\"tip\"/>"
        L"</duwindow>",
        ControlTheme());
    ASSERT_TRUE(w.attached());
    auto* plain = static_cast<duButton*>(w[L"plain"]);
    auto* set = static_cast<duButton*>(w[L"set"]);
    EXPECT_STREQ(plain->GetClassName(), L"duButton");
    EXPECT_EQ(plain->GetFadeInSpeed(), 40);
    EXPECT_EQ(plain->GetFadeOutSpeed(), 30);
    EXPECT_FALSE(plain->IsFade());
    EXPECT_FALSE(plain->IsAutoSize());
    EXPECT_STREQ(plain->GetIcon(), L"");
    // A speed of 0 would never move the opacity, so a fade using it could not finish.
    EXPECT_EQ(set->GetFadeInSpeed(), 40);  // 0 in the skin becomes the default
    EXPECT_EQ(set->GetFadeOutSpeed(), 12);
    EXPECT_FALSE(set->IsFade());  // booleans of controls are case-sensitive
    // The getter returns the raw -1 from the skin, not a computed position.
    EXPECT_EQ(set->GetIconX(), -1);
    EXPECT_STREQ(set->GetIcon(), L"pic");
    EXPECT_EQ(set->GetStatusIconX(), -1);
    EXPECT_TRUE(set->IsGrayDisable());
    EXPECT_STREQ(set->GetToolTip(), L"tip");
    // Each button draws its own timer id from the library's counter.
    EXPECT_NE(plain->TimerId(), set->TimerId());
    EXPECT_GE(plain->TimerId(), 3840u);

    // Text setters keep 127 characters; null clears.
    set->SetToolTip(std::wstring(300, L'x').c_str());
    EXPECT_EQ(std::wstring(set->GetToolTip()).size(), 127u);
    // The icon was "pic" until here, so the empty result shows a real change.
    set->SetIcon(nullptr);
    EXPECT_STREQ(set->GetIcon(), L"");
}

TEST(ButtonAutoSizeTest, WidthFollowsTheText) {
    ControlWindow w(
        L"<duwindow name=\"main\" width=\"300\" height=\"200\">"
        L" <button name=\"sized\" style=\"states\" autosize=\"true\" fixleft=\"5\" fixright=\"7\" text=\"Hello\""
        L"  left=\"10\" top=\"10\" height=\"20\"/>"
        L" <button name=\"nostyle\" autosize=\"true\" text=\"Hello\" width=\"33\" height=\"20\"/>"
        L"</duwindow>",
        ControlTheme());
    ASSERT_TRUE(w.attached());
    duPlugin* sized = w[L"sized"];
    auto* group = static_cast<duStyleGroup*>(w.style()->GetResManager()->GetResObj(L"states", DURES_STYLE));
    ASSERT_TRUE(group);
    // Expected width is the left margin, the measured text and the right margin: 5 + cx + 7. The
    // text is measured in the button's current state, because a style group may measure
    // differently from state to state.
    auto expectWidthFor = [&](const wchar_t* text) {
        SIZE size{};
        group->MeasureText(sized->GetState(), text, &size);
        // Failing here leaves only the lambda, not the test. A zero measurement would let a width
        // of the bare margins, 12, pass as correct.
        ASSERT_GT(size.cx, 0);
        EXPECT_EQ(sized->GetPosWidth(), 5 + size.cx + 7) << "text " << text;
        // Compares the laid-out rectangle as well as the stored width, so a new width that never
        // reached the layout is noticed.
        EXPECT_EQ(RectOf(sized).right - RectOf(sized).left, 5 + size.cx + 7) << "text " << text;
    };
    expectWidthFor(L"Hello");
    // Nothing is painted or resized in between: setting the text alone has to update the width.
    sized->SetText(L"Hello, wider world");
    expectWidthFor(L"Hello, wider world");
    // Without a style nothing is measured.
    EXPECT_EQ(w[L"nostyle"]->GetPosWidth(), 33);
}

// Icon and badge placement, the badge only with an icon, and the gray variant, on pixels.
TEST(ButtonPictureTest, IconBadgeAndGrayDisable) {
    const std::wstring images = L"<image name=\"green\" value=\"green.png\"/><image name=\"blue\" value=\"blue.png\"/>";
    ControlWindow w(
        L"<duwindow name=\"main\" width=\"300\" height=\"200\">"
        L" <button name=\"b\" style=\"states\" icon=\"green\" iconx=\"-1\" icony=\"-1\" iconwidth=\"10\""
        L"  iconheight=\"10\" status_icon=\"blue\" status_iconx=\"-1\" status_icony=\"-1\" status_iconwidth=\"6\""
        L"  status_iconheight=\"6\" graydisable=\"true\" left=\"0\" top=\"0\" width=\"80\" height=\"30\"/>"
        L" <button name=\"noicon\" style=\"states\" icon=\"missing\" status_icon=\"blue\" status_iconwidth=\"6\""
        L"  status_iconheight=\"6\" left=\"0\" top=\"40\" width=\"80\" height=\"30\"/>"
        L" <button name=\"wide\" icon=\"green\" iconx=\"-1\" iconwidth=\"100\" iconheight=\"10\""
        L"  left=\"0\" top=\"80\" width=\"80\" height=\"30\"/>"
        L"</duwindow>",
        ControlTheme(L"", images),
        {{"green.png", controltest::SolidPng(4, 4, 0xFF00C000)},
         {"blue.png", controltest::SolidPng(4, 4, 0xFF0000FF)}});
    ASSERT_TRUE(w.attached());
    Canvas canvas(80, 30);

    controltest::DrawAlone(w[L"b"], canvas);
    // Centring gives (80 - 10) / 2 = 35 across and (30 - 10) / 2 = 10 down. The checks at x = 34
    // and x = 45 sit just outside, as the right edge is exclusive.
    EXPECT_EQ(ColorAt(canvas, 40, 15), RGB(0, 0xC0, 0));  // icon centred: (35,10)-(45,20)
    EXPECT_EQ(ColorAt(canvas, 35, 10), RGB(0, 0xC0, 0));
    EXPECT_EQ(ColorAt(canvas, 34, 15), controltest::kNormal);
    EXPECT_EQ(ColorAt(canvas, 45, 15), controltest::kNormal);
    // With a size of 6 x 6 the badge starts at 80 - 6 = 74 and 30 - 6 = 24, so (73,23) below is
    // the first pixel outside its corner.
    EXPECT_EQ(ColorAt(canvas, 77, 27), RGB(0, 0, 255));  // badge against the bottom-right corner
    EXPECT_EQ(ColorAt(canvas, 73, 23), controltest::kNormal);

    // Disabled with graydisable: style, icon and badge in gray.
    Plugin_SetDisable(w[L"b"], TRUE);
    controltest::DrawAlone(w[L"b"], canvas);
    // One point each for the style's fill, the icon and the badge; equal red, green and blue means
    // gray.
    for (POINT p : {POINT{5, 5}, POINT{40, 15}, POINT{77, 27}}) {
        const COLORREF c = ColorAt(canvas, p.x, p.y);
        EXPECT_TRUE(GetRValue(c) == GetGValue(c) && GetGValue(c) == GetBValue(c)) << p.x << "," << p.y;
    }
    // The two grays must differ, otherwise a flat gray fill over the whole button would pass too.
    EXPECT_NE(ColorAt(canvas, 5, 5), ColorAt(canvas, 40, 15));

    // A missing icon means no badge either.
    controltest::DrawAlone(w[L"noicon"], canvas);
    // A 6 x 6 badge drawn at the button's top-left corner would cover this pixel.
    EXPECT_EQ(ColorAt(canvas, 3, 3), controltest::kNormal);

    // An icon wider than the button starts left of it and is cut at its edges.
    controltest::DrawAlone(w[L"wide"], canvas);
    // Centring 100 pixels in 80 gives a start of (80 - 100) / 2 = -10, so the icon spans -10 to 90
    // and both edge columns, 0 and 79, show it.
    EXPECT_EQ(ColorAt(canvas, 0, 5), RGB(0, 0xC0, 0));
    EXPECT_EQ(ColorAt(canvas, 79, 5), RGB(0, 0xC0, 0));
}

}  // namespace
