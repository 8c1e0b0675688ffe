// Check boxes, radio groups and links driven through real window messages.
#include <gtest/gtest.h>

#include "control_fixture.h"
#include "controls/duButton.h"

namespace {

using controltest::Canvas;
using controltest::ColorAt;
using controltest::ControlTheme;
using controltest::ControlWindow;

// box at (10,10)-(90,40), preset at (100,10)-(180,40).
const wchar_t kBoxes[] =
    L"<duwindow name=\"main\" width=\"300\" height=\"200\">"
    L" <checkbox name=\"box\" style=\"states\" left=\"10\" top=\"10\" width=\"80\" height=\"30\"/>"
    L" <checkbox name=\"preset\" style=\"states\" checked=\"true\" left=\"100\" top=\"10\" width=\"80\" height=\"30\"/>"
    L"</duwindow>";

// Gives each test a fresh window with one unchecked and one checked box. The window is declared
// first because the two lookups use it during member initialisation.
class CheckBoxTest : public ::testing::Test {
protected:
    ControlWindow w{kBoxes, ControlTheme()};
    // Unchecked cast: the skin element has to remain a checkbox.
    duCheckBox* box = static_cast<duCheckBox*>(w[L"box"]);
    duCheckBox* preset = static_cast<duCheckBox*>(w[L"preset"]);

    void SetUp() override {
        ASSERT_TRUE(w.attached());
        ASSERT_TRUE(box && preset);
    }
};

TEST_F(CheckBoxTest, ClicksToggleAndReportTheNewState) {
    EXPECT_FALSE(box->IsChecked());
    w.Move(20, 20);
    EXPECT_EQ(box->GetState(), DU_STATE_OVER);
    w.Down(20, 20);
    // Pressing shows the unchecked pressed state, since the check flips only on release. The
    // second press below starts from a checked box and so gives the checked variant.
    EXPECT_EQ(box->GetState(), DU_STATE_PRESS);
    w.Up(20, 20);
    EXPECT_TRUE(box->IsChecked());
    // After the toggle the state is plain checked (shown as checked-focus: the click gave the box the
    // focus) until the mouse leaves and comes back.
    EXPECT_EQ(box->GetState(), DU_STATE_CHECKEDFOCUS);

    // No move is needed, as the pointer is still over the box from the first click.
    w.Down(20, 20);
    EXPECT_EQ(box->GetState(), DU_STATE_CHECKEDPRESS);
    w.Up(20, 20);
    EXPECT_FALSE(box->IsChecked());

    const auto clicks = w.Sent(DUM_CKCLICK);
    ASSERT_EQ(clicks.size(), 2u);
    // param1 carries the state after the toggle: 1 for the first click, 0 for the second.
    EXPECT_EQ(clicks[0].param1, 1);
    EXPECT_EQ(clicks[1].param1, 0);
    EXPECT_EQ(clicks[0].plugin, box);
}

TEST_F(CheckBoxTest, HoverAndLeaveKeepTheCheck) {
    EXPECT_TRUE(preset->IsChecked());
    EXPECT_EQ(preset->GetState(), DU_STATE_CHECKED);
    w.Move(110, 20);
    EXPECT_EQ(preset->GetState(), DU_STATE_CHECKEDOVER);
    w.Move(250, 150);
    EXPECT_EQ(preset->GetState(), DU_STATE_CHECKED);
    // A release that did not start on the box changes nothing and sends nothing.
    w.Down(250, 150);
    // The press went to empty space, so entering with the button held and releasing here is only
    // half a click.
    w.Move(110, 20);
    w.Up(110, 20);
    EXPECT_TRUE(preset->IsChecked());
    EXPECT_TRUE(w.Sent(DUM_CKCLICK).empty());
}

TEST_F(CheckBoxTest, CheckedStateShowsOnTheWindow) {
    Canvas canvas(300, 200);
    w.PaintInto(canvas);
    EXPECT_EQ(ColorAt(canvas, 20, 20), controltest::kNormal);
    EXPECT_EQ(ColorAt(canvas, 110, 20), controltest::kChecked);
    w.Click(20, 20);
    // Moves the pointer off the box before painting, so that a hover colour cannot stand in for
    // the checked one.
    w.Move(250, 150);
    w.PaintInto(canvas);
    EXPECT_EQ(ColorAt(canvas, 20, 20), controltest::kChecked);
}

TEST_F(CheckBoxTest, SetCheckedIsSilent) {
    // Changing the check from code updates the state in both directions, but DUM_CKCLICK is kept
    // for clicks by the user.
    box->SetChecked(TRUE);
    EXPECT_TRUE(box->IsChecked());
    EXPECT_EQ(box->GetState(), DU_STATE_CHECKED);
    preset->SetChecked(FALSE);
    EXPECT_EQ(preset->GetState(), DU_STATE_NORMAL);
    EXPECT_TRUE(w.Sent(DUM_CKCLICK).empty());
}

TEST_F(CheckBoxTest, DisabledBoxKeepsItsCheckAndIgnoresClicks) {
    Plugin_SetDisable(preset, TRUE);
    // Disabled has its own checked variant, so the check survives; enabling the box again must
    // therefore give checked and not normal.
    EXPECT_EQ(preset->GetState(), DU_STATE_CHECKEDDISABLE);
    w.Click(110, 20);
    EXPECT_TRUE(preset->IsChecked());
    EXPECT_TRUE(w.CodesOf(preset).empty());
    Plugin_SetDisable(preset, FALSE);
    EXPECT_EQ(preset->GetState(), DU_STATE_CHECKED);
}

TEST_F(CheckBoxTest, HostMayDeleteTheBoxWhileHandlingItsClick) {
    // Runs while the box is still handling the mouse release, so the box is destroyed in the
    // middle of its own code. That code must not touch its members once the host has answered.
    w.host().answer = [](const skintest::Notification& n) {
        if (n.code == DUM_CKCLICK) Plugin_Delete(n.plugin);
        return LRESULT{0};
    };
    w.Click(20, 20);
    // From here box is a stale pointer: it may be asked about by value but must not be
    // dereferenced.
    EXPECT_FALSE(Plugin_IsValid(box));
    EXPECT_EQ(w.Sent(DUM_CKCLICK).size(), 1u);
}

// Three radios of group 1 and one of group 2 under one parent, and a group-1 radio elsewhere.
const wchar_t kRadios[] =
    L"<duwindow name=\"main\" width=\"300\" height=\"200\">"
    L" <layout name=\"panel\" left=\"0\" top=\"0\" width=\"300\" height=\"100\">"
    L"  <radio name=\"r1\" style=\"states\" groupid=\"1\" checked=\"true\" left=\"0\" top=\"0\" width=\"50\" "
    L"height=\"20\"/>"
    L"  <radio name=\"r2\" style=\"states\" groupid=\"1\" left=\"60\" top=\"0\" width=\"50\" height=\"20\"/>"
    L"  <RADIO name=\"r3\" style=\"states\" groupid=\"1\" left=\"120\" top=\"0\" width=\"50\" height=\"20\"/>"
    L"  <Radio name=\"other\" style=\"states\" groupid=\"2\" checked=\"true\" left=\"180\" top=\"0\" width=\"50\""
    L"   height=\"20\"/>"
    L" </layout>"
    L" <layout name=\"elsewhere\" left=\"0\" top=\"100\" width=\"300\" height=\"100\">"
    L"  <radio name=\"far\" style=\"states\" groupid=\"1\" checked=\"true\" left=\"0\" top=\"0\" width=\"50\""
    L"   height=\"20\"/>"
    L" </layout>"
    L"</duwindow>";

// Radios exclude each other only when they share both parent and group id. The skin therefore has
// one radio that differs in the id (other) and one that differs in the parent (far).
class RadioTest : public ::testing::Test {
protected:
    ControlWindow w{kRadios, ControlTheme()};

    // Looks the radio up by name on each call; the cast is unchecked, so the name must belong to a
    // radio in the skin.
    duRadio* R(const wchar_t* name) { return static_cast<duRadio*>(w[name]); }
    // The result order is r1, r2, r3, other, far, and the expected vectors in the tests rely on
    // it.
    std::vector<bool> Checks() {
        std::vector<bool> out;
        for (const wchar_t* name : {L"r1", L"r2", L"r3", L"other", L"far"})
            out.push_back(R(name)->IsChecked() != FALSE);
        return out;
    }

    void SetUp() override { ASSERT_TRUE(w.attached()); }
};

TEST_F(RadioTest, ClickingOneUnchecksTheRestOfItsGroupOnly) {
    // Three radios start checked without conflict, as each is the only checked one of its parent
    // and group.
    EXPECT_EQ(Checks(), (std::vector<bool>{true, false, false, true, true}));
    w.Move(70, 10);
    EXPECT_EQ(R(L"r2")->GetState(), DU_STATE_OVER);
    w.Down(70, 10);
    EXPECT_EQ(R(L"r2")->GetState(), DU_STATE_PRESS);
    w.Up(70, 10);
    // The check moves from r1 to r2, while other and far keep theirs.
    EXPECT_EQ(Checks(), (std::vector<bool>{false, true, false, true, true}));
    const auto clicks = w.Sent(DUM_RADIOCLICK);
    // A single notification: r2 reports its new check, and r1 losing its own stays silent.
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0].plugin, R(L"r2"));
    EXPECT_EQ(clicks[0].param1, 1);

    // Clicking the checked radio changes nothing and sends nothing.
    w.Click(70, 10);
    EXPECT_EQ(Checks(), (std::vector<bool>{false, true, false, true, true}));
    EXPECT_EQ(w.Sent(DUM_RADIOCLICK).size(), 1u);
}

TEST_F(RadioTest, TheHostSeesTheNewCheckWhileHandlingTheClick) {
    std::vector<bool> seen;
    // Takes the snapshot inside the handler, because reading the checks after the click returns
    // could not show whether the group was updated before or after the host was told.
    w.host().answer = [&](const skintest::Notification& n) {
        if (n.code == DUM_RADIOCLICK) seen = Checks();
        return LRESULT{0};
    };
    w.Click(130, 10);
    // By then r1 is already unchecked and r3 checked, so a host can read the group directly from
    // its handler.
    EXPECT_EQ(seen, (std::vector<bool>{false, false, true, true, true}));
}

TEST_F(RadioTest, HoverAndLeaveKeepTheCheckAndShowIt) {
    w.Move(10, 10);
    EXPECT_EQ(R(L"r1")->GetState(), DU_STATE_CHECKEDOVER);
    // This point lies in the second panel but below the radio far, which ends at y = 120, so no
    // radio is hovered.
    w.Move(10, 150);
    EXPECT_EQ(R(L"r1")->GetState(), DU_STATE_CHECKED);
    w.Move(10, 10);
    w.Down(10, 10);
    EXPECT_EQ(R(L"r1")->GetState(), DU_STATE_CHECKEDPRESS);
    w.Up(10, 10);
    // Unlike a check box, a checked radio does not toggle off when it is clicked.
    EXPECT_TRUE(R(L"r1")->IsChecked());
    Canvas canvas(300, 200);
    w.PaintInto(canvas);
    EXPECT_EQ(ColorAt(canvas, 70, 10), controltest::kNormal);
    // Moving to r2 also takes the pointer off r1, so a single paint shows one radio checked and
    // the other hovered.
    w.Move(70, 10);
    w.PaintInto(canvas);
    EXPECT_EQ(ColorAt(canvas, 10, 10), controltest::kChecked);
    EXPECT_EQ(ColorAt(canvas, 70, 10), controltest::kOver);
}

TEST_F(RadioTest, SetCheckedActsOnTheGroupWithoutNotifying) {
    R(L"r3")->SetChecked(TRUE);
    EXPECT_EQ(Checks(), (std::vector<bool>{false, false, true, true, true}));
    // The element type is compared ignoring case: r3 (written RADIO) belongs to the group.
    R(L"r1")->SetChecked(TRUE);
    EXPECT_EQ(Checks(), (std::vector<bool>{true, false, false, true, true}));
    // Unchecking from code selects no replacement, so a group may end up with no checked radio.
    R(L"r1")->SetChecked(FALSE);
    EXPECT_EQ(Checks(), (std::vector<bool>{false, false, false, true, true}));
    EXPECT_TRUE(w.Sent(DUM_RADIOCLICK).empty());
    EXPECT_EQ(R(L"r3")->GetGroupId(), 1);
}

TEST_F(RadioTest, DisabledRadioIgnoresClicks) {
    Plugin_SetDisable(R(L"r2"), TRUE);
    w.Click(70, 10);
    // The disabled r2 takes no check, and r1 does not lose its own either.
    EXPECT_EQ(Checks(), (std::vector<bool>{true, false, false, true, true}));
    EXPECT_TRUE(w.Sent(DUM_RADIOCLICK).empty());
}

TEST(LinkTest, ClickOpensAndNotifiesHoverAndLeaveRepaint) {
    ControlWindow w(
        L"<duwindow name=\"main\" width=\"300\" height=\"200\">"
        L" <link name=\"home\" style=\"states\" url=\"\" left=\"10\" top=\"10\" width=\"80\" height=\"20\"/>"
        L"</duwindow>",
        ControlTheme());
    ASSERT_TRUE(w.attached());
    auto* link = static_cast<duLink*>(w[L"home"]);
    w.Move(20, 15);
    EXPECT_EQ(link->GetState(), DU_STATE_OVER);
    w.Down(20, 15);
    EXPECT_EQ(link->GetState(), DU_STATE_PRESS);
    w.Up(20, 15);
    // The click is sent on release; the pointer has not left, so the link returns to over.
    EXPECT_EQ(link->GetState(), DU_STATE_OVER);
    EXPECT_EQ(w.Sent(DUM_LKCLICK).size(), 1u);
    w.Move(250, 150);
    EXPECT_EQ(link->GetState(), DU_STATE_FOCUS);  // normal, with the focus the click gave it
    // A release without a press on the link opens nothing.
    w.Down(250, 150);
    w.Move(20, 15);
    w.Up(20, 15);
    // The count is still the one from the first click.
    EXPECT_EQ(w.Sent(DUM_LKCLICK).size(), 1u);
}

TEST(LinkTest, UrlKeeps1023CharactersAndNullLeavesIt) {
    ControlWindow w(
        L"<duwindow name=\"main\" width=\"300\" height=\"200\">"
        L" <link name=\"l\" url=\"https://example.invalid/\"/></duwindow>",
        ControlTheme());
    ASSERT_TRUE(w.attached());
    auto* link = static_cast<duLink*>(w[L"l"]);
    EXPECT_STREQ(link->GetClassName(), L"duLink");
    EXPECT_STREQ(link->GetUrl(), L"https://example.invalid/");
    // Null is ignored here, whereas a null icon on a button clears the text; callers cannot use it
    // to empty the link.
    link->SetUrl(nullptr);
    EXPECT_STREQ(link->GetUrl(), L"https://example.invalid/");
    link->SetUrl(std::wstring(2000, L'u').c_str());
    // Text that is too long is cut, not refused: of 2000 characters the first 1023 stay.
    EXPECT_EQ(std::wstring(link->GetUrl()).size(), 1023u);
}

}  // namespace
