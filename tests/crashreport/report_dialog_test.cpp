// The report dialog run inside the test process and driven with real window messages: its texts,
// counters and limits, hints, looks, and what OK and cancel do.
#include <gtest/gtest.h>

#include <lumora/QnOSHelper.h>
#include <lumora/QnUidHelper.h>
#include <lumora/QnVersionAPI.h>

#include <string>
#include <vector>

#include "CrashReport.h"
#include "QnBugReportMfcDlg.h"
#include "ReporterTestSupport.h"
#include "resource.h"

namespace {

using namespace reporter_test;

const wchar_t kMessage[] =
    L"Lumora影视遇到错误，我们对此引起的不便表示歉意。\n程序已将此错误报告发送给了后台管理人员。";
const wchar_t kDescriptionHint[] = L"请描述这个错误是如何出现的，以便我们更快的解决这个问题。";
const wchar_t kContactHint[] = L"QQ/邮箱";
// Capture::Contains matches a colour exactly, so a test looking for this grey needs at least one
// hint pixel in full, unblended text colour. A change of the hint colour in the dialog must be
// made here too.
const COLORREF kHintGrey = RGB(189, 189, 189);

// Checks the state before any input. The same table covers the button, the labels, the empty edits
// and the hints, so a control that is absent stops the test with its id in the trace.
TEST(ReportDialog, StartsWithItsTextsCheckedRestartLimitsAndHints) {
    DialogRunner runner;
    ASSERT_TRUE(runner.dialog());
    EXPECT_EQ(L"错误报告", WindowText(runner.dialog()));
    const struct {
        int id;
        const wchar_t* text;
    } texts[] = {
        {IDOK, L"确定"},
        {IDC_MESSAGE, kMessage},
        {IDC_DESCRIPTION, L""},
        {IDC_CONTACT, L""},
        {IDC_DESCRIPTION_COUNT, L"0 / 500"},
        {IDC_CONTACT_COUNT, L"0 / 100"},
        {IDC_RESTART, L"重启Lumora"},
        {IDC_DESCRIPTION_HINT, kDescriptionHint},
        {IDC_CONTACT_HINT, kContactHint},
    };
    for (const auto& expected : texts) {
        SCOPED_TRACE(expected.id);
        ASSERT_TRUE(runner.item(expected.id));
        EXPECT_EQ(expected.text, runner.Text(expected.id));
    }
    EXPECT_EQ(BST_CHECKED, SendMessageW(runner.item(IDC_RESTART), BM_GETCHECK, 0, 0));
    // The edits' own limits have to agree with the right-hand numbers of the counters above, "0 /
    // 500" and "0 / 100"; the two are separate values in the dialog.
    EXPECT_EQ(500, SendMessageW(runner.item(IDC_DESCRIPTION), EM_GETLIMITTEXT, 0, 0));
    EXPECT_EQ(100, SendMessageW(runner.item(IDC_CONTACT), EM_GETLIMITTEXT, 0, 0));
    // The first tab stop, the OK button, has the focus: both hints are showing.
    EXPECT_EQ(runner.item(IDOK), runner.Focused());
}

// One edit with the controls that depend on it, as control ids, so that the same test body runs
// for both edits.
struct EditCase {
    const char* name;
    int edit;
    int counter;
    int limit;
    const wchar_t* hintText;
    int hint;
};

const EditCase kEdits[] = {
    {"description", IDC_DESCRIPTION, IDC_DESCRIPTION_COUNT, 500, kDescriptionHint, IDC_DESCRIPTION_HINT},
    {"contact", IDC_CONTACT, IDC_CONTACT_COUNT, 100, kContactHint, IDC_CONTACT_HINT},
};

// The exact text a counter must show, blanks included: Counter(2, 500) gives "2 / 500".
std::wstring Counter(int length, int limit) {
    return std::to_wstring(length) + L" / " + std::to_wstring(limit);
}

// Traced for the description, limit 500: "ab" gives 2, the backspace 1, 498 more characters 499,
// "z" fills it to 500 and "y" is refused. Each edit gets a new dialog, so the counts start from
// zero.
TEST(ReportDialog, CountersFollowEveryChangeUpToTheLimit) {
    for (const EditCase& c : kEdits) {
        SCOPED_TRACE(c.name);
        DialogRunner runner;
        ASSERT_TRUE(runner.dialog());
        ASSERT_TRUE(runner.ClickInto(c.edit));
        runner.Type(c.edit, L"ab");
        EXPECT_EQ(Counter(2, c.limit), runner.Text(c.counter));
        runner.Type(c.edit, L"\b");
        EXPECT_EQ(Counter(1, c.limit), runner.Text(c.counter));
        // Chinese characters count one each; the edit takes them up to the limit, also when the
        // text is longer than the box shows.
        runner.Type(c.edit, std::wstring(c.limit - 2, L'中'));
        EXPECT_EQ(Counter(c.limit - 1, c.limit), runner.Text(c.counter));
        runner.Type(c.edit, L"z");
        EXPECT_EQ(Counter(c.limit, c.limit), runner.Text(c.counter));
        runner.Type(c.edit, L"y");
        EXPECT_EQ(static_cast<size_t>(c.limit), runner.Text(c.edit).size())
            << "the character past the limit is refused";
        // The length alone would also be right if "y" had replaced the last character; a final "z"
        // shows that the text was left as it was.
        EXPECT_EQ(L'z', runner.Text(c.edit).back());
        EXPECT_EQ(Counter(c.limit, c.limit), runner.Text(c.counter));
    }
}

// The multi-line edit turns the typed carriage return into the pair CR LF, so "a\rb" becomes four
// UTF-16 units, and the counter counts both units of the line break against the 500.
TEST(ReportDialog, ReturnStartsANewDescriptionLineAndCountsTwo) {
    DialogRunner runner;
    ASSERT_TRUE(runner.dialog());
    ASSERT_TRUE(runner.ClickInto(IDC_DESCRIPTION));
    runner.Type(IDC_DESCRIPTION, L"a\rb");
    EXPECT_EQ(L"a\r\nb", runner.Text(IDC_DESCRIPTION));
    EXPECT_EQ(L"4 / 500", runner.Text(IDC_DESCRIPTION_COUNT));
    EXPECT_FALSE(runner.ended()) << "Return in the description must not press OK";
}

// Takes each edit through three rounds of focus and Tab: left empty, left with "x", and emptied
// again. Hidden means here that the hint control's text is empty, which is why its text is
// compared and not its visibility.
TEST(ReportDialog, HintHidesWhileItsEditHasFocusAndReturnsOnlyWhenTheEditIsEmpty) {
    for (const EditCase& c : kEdits) {
        SCOPED_TRACE(c.name);
        DialogRunner runner;
        ASSERT_TRUE(runner.dialog());
        ASSERT_TRUE(runner.ClickInto(c.edit));
        EXPECT_EQ(L"", runner.Text(c.hint));
        ASSERT_TRUE(runner.PressTab());
        EXPECT_EQ(c.hintText, runner.Text(c.hint)) << "left empty: the hint is back";

        ASSERT_TRUE(runner.ClickInto(c.edit));
        runner.Type(c.edit, L"x");
        ASSERT_TRUE(runner.PressTab());
        EXPECT_EQ(L"", runner.Text(c.hint)) << "left with text: the hint stays hidden";

        ASSERT_TRUE(runner.ClickInto(c.edit));
        // Selecting everything lets a single backspace empty the edit. ClickInto clicks at the top
        // left corner, which can put the caret in front of the "x", where a backspace would delete
        // nothing.
        SendMessageW(runner.item(c.edit), EM_SETSEL, 0, -1);
        runner.Type(c.edit, L"\b");
        ASSERT_TRUE(runner.PressTab());
        EXPECT_EQ(c.hintText, runner.Text(c.hint)) << "emptied again: the hint is back";
    }
}

// Waits until the dialog is painted (the badge's body shows) and its pixels have settled (the same
// in three captures in a row: paints of the dialog's thread come when its queue is idle), then
// captures it.
Capture PaintedCapture(HWND dialog) {
    const POINT body = {QnBugReportMfcDlg::kImagePosition.x + 9, QnBugReportMfcDlg::kImagePosition.y + 16};
    // The result is not looked at: if the badge has not appeared after 5 seconds, a capture is
    // taken all the same and the caller's own checks on the pixels fail.
    WaitUntil([&] { return Capture(dialog).at(body.x, body.y) == RGB(222, 74, 56); }, 5000);
    Capture last(dialog);
    // Counts equal neighbours, not captures: two matches in a row mean three equal captures. For
    // captures A, A, B, B, B it runs 1, 0, 1, 2, and a single difference starts it over.
    int same = 0;
    // Bounds the wait for a window that keeps changing; when the 3 seconds are over, the latest
    // capture is returned even though it has not settled.
    const ULONGLONG end = GetTickCount64() + 3000;
    while (same < 2 && GetTickCount64() < end) {
        Sleep(40);
        Capture next(dialog);
        same = next.SameAs(last) ? same + 1 : 0;
        last = std::move(next);
    }
    return last;
}

// Compares channel by channel, with the tolerance itself still accepted. The channel values are
// promoted to int before the subtraction, so a negative difference reaches abs as such.
bool Near(COLORREF actual, COLORREF expected, int tolerance) {
    return abs(GetRValue(actual) - GetRValue(expected)) <= tolerance &&
           abs(GetGValue(actual) - GetGValue(expected)) <= tolerance &&
           abs(GetBValue(actual) - GetBValue(expected)) <= tolerance;
}

// Comparing these strings instead of the raw values makes a failure readable: a COLORREF keeps red
// in its lowest byte, so its plain number shows the channels in reverse. RGB(222, 74, 56) becomes
// "#DE4A38".
std::string Hex(COLORREF colour) {
    char text[16];
    snprintf(text, sizeof(text), "#%02X%02X%02X", GetRValue(colour), GetGValue(colour), GetBValue(colour));
    return text;
}

TEST(ReportDialog, PaintsTheBadgeBlendedAtThirtyTwentyAndGreyHints) {
    DialogRunner runner;
    ASSERT_TRUE(runner.dialog());
    const Capture shot = PaintedCapture(runner.dialog());
    // Saved ahead of the checks, so the picture is there to look at when one of them fails.
    // Whether the saving worked has no effect on the test.
    shot.SaveBmp(TestProgramFolder() + L"\\report_dialog.bmp");
    // The dialog background is a system colour, so the expected values are worked out from the
    // colour of the machine running the test and not written as constants.
    const COLORREF face = GetSysColor(COLOR_3DFACE);
    const int x = QnBugReportMfcDlg::kImagePosition.x;
    const int y = QnBugReportMfcDlg::kImagePosition.y;

    EXPECT_EQ(Hex(face), Hex(shot.at(10, 10))) << "dialog background";
    // The badge's pixels (see crashreport/make_artwork.py): transparent corner, opaque body and
    // mark, and the halo at alpha 112, which only premultiplied colours blend right.
    EXPECT_EQ(Hex(face), Hex(shot.at(x, y)));
    EXPECT_EQ(Hex(RGB(222, 74, 56)), Hex(shot.at(x + 9, y + 16)));
    EXPECT_EQ(Hex(RGB(255, 255, 255)), Hex(shot.at(x + 16, y + 12)));
    // Ordinary alpha blending for one channel. With red 222 over a background of 240: 222 * 112 /
    // 255 gives 97, 240 * 143 / 255 gives 134, together 231. Both divisions round down, so the sum
    // can lie slightly under the exact value; the tolerance of 2 below makes up for such rounding
    // differences.
    const auto blend = [&](int colour, int background) { return colour * 112 / 255 + background * (255 - 112) / 255; };
    const COLORREF halo = RGB(blend(222, GetRValue(face)), blend(74, GetGValue(face)), blend(56, GetBValue(face)));
    EXPECT_TRUE(Near(shot.at(x + 16, y + 1), halo, 2)) << Hex(shot.at(x + 16, y + 1)) << " expected " << Hex(halo);
    // One pixel left of the image at the height of its opaque body: it would show the body colour
    // if the image were drawn too far to the left.
    EXPECT_EQ(Hex(face), Hex(shot.at(x - 1, y + 16))) << "nothing left of the badge";

    // The hints are grey text on the white edits; the counters black text on white.
    EXPECT_TRUE(shot.Contains(ChildRect(runner.dialog(), IDC_DESCRIPTION_HINT), kHintGrey));
    EXPECT_TRUE(shot.Contains(ChildRect(runner.dialog(), IDC_CONTACT_HINT), kHintGrey));
    const RECT counter = ChildRect(runner.dialog(), IDC_CONTACT_COUNT);
    EXPECT_TRUE(shot.ContainsInk(counter));
    // RECT's right and bottom lie just outside the rectangle, hence the - 1. The far corner being
    // white shows that the counter's background is filled to its edge and does not let the dialog
    // colour through.
    EXPECT_EQ(Hex(RGB(255, 255, 255)), Hex(shot.at(counter.right - 1, counter.bottom - 1)));
}

// Looks at the screen and not at the control's text, because a hint whose text is already empty
// can still leave its old pixels behind until the area is painted again.
TEST(ReportDialog, FocusWipesTheHintFromTheScreen) {
    for (const EditCase& c : kEdits) {
        SCOPED_TRACE(c.name);
        DialogRunner runner;
        ASSERT_TRUE(runner.dialog());
        const RECT hint = ChildRect(runner.dialog(), c.hint);
        // The grey has to be seen first; otherwise its absence after the click would prove
        // nothing.
        ASSERT_TRUE(PaintedCapture(runner.dialog()).Contains(hint, kHintGrey));
        ASSERT_TRUE(runner.ClickInto(c.edit));
        // Each round of this poll takes a settled capture, which needs at least two pauses of 40
        // ms, so the wait can run somewhat past its 3 seconds.
        EXPECT_TRUE(WaitUntil([&] { return !PaintedCapture(runner.dialog()).Contains(hint, kHintGrey); }, 3000))
            << "grey hint pixels remain after the edit took the focus";
        ASSERT_TRUE(runner.PressTab());
        EXPECT_TRUE(WaitUntil([&] { return PaintedCapture(runner.dialog()).Contains(hint, kHintGrey); }, 3000));
    }
}

// Goes from ten characters to nine because that is where the counter's text gets shorter, from "10
// / 100" to "9 / 100". A counter drawn without erasing its background would leave the end of the
// longer text standing.
TEST(ReportDialog, CounterShowsEveryChangeWithoutATrail) {
    DialogRunner runner;
    ASSERT_TRUE(runner.dialog());
    ASSERT_TRUE(runner.ClickInto(IDC_CONTACT));
    const RECT counter = ChildRect(runner.dialog(), IDC_CONTACT_COUNT);
    runner.Type(IDC_CONTACT, L"1234567890");
    ASSERT_EQ(L"10 / 100", runner.Text(IDC_CONTACT_COUNT));
    const Capture longer = PaintedCapture(runner.dialog());
    runner.Type(IDC_CONTACT, L"\b");
    ASSERT_EQ(L"9 / 100", runner.Text(IDC_CONTACT_COUNT));
    const Capture shorter = PaintedCapture(runner.dialog());
    // The rightmost text column of "10 / 100" must be white again once the text is "9 / 100".
    int rightmostBefore = -1;
    int rightmostAfter = -1;
    // Columns are visited from left to right, so the last assignment to each variable is the
    // rightmost column with ink in that capture.
    for (int x = counter.left; x < counter.right; ++x) {
        for (int y = counter.top; y < counter.bottom; ++y) {
            if (IsInk(longer.at(x, y))) rightmostBefore = x;
            if (IsInk(shorter.at(x, y))) rightmostAfter = x;
        }
    }
    // Still -1 would mean that no ink was found in the longer text, and the comparison below would
    // have nothing to measure against.
    ASSERT_GE(rightmostBefore, 0);
    EXPECT_LT(rightmostAfter, rightmostBefore) << "the old counter text still shows at its right end";
}

// The counter lies over the description edit, and scrolling an edit can move pixels already on the
// screen. This compares the counter's rectangle pixel by pixel before and after a scroll.
TEST(ReportDialog, CounterStaysOnTopWhenTheDescriptionScrolls) {
    DialogRunner runner;
    ASSERT_TRUE(runner.dialog());
    ASSERT_TRUE(runner.ClickInto(IDC_DESCRIPTION));
    std::wstring lines;
    for (int i = 0; i < 20; ++i)
        lines += L"line " + std::to_wstring(i) + L"\r";
    // The twenty lines come to 170 characters with their CR LF pairs, well below the limit of 500,
    // so none is refused. The caret ends on the last line, which leaves the edit scrolled down
    // with room to scroll up.
    runner.Type(IDC_DESCRIPTION, lines);
    const RECT counter = ChildRect(runner.dialog(), IDC_DESCRIPTION_COUNT);
    const Capture before = PaintedCapture(runner.dialog());
    ASSERT_TRUE(before.ContainsInk(counter));
    const LRESULT firstLine = SendMessageW(runner.item(IDC_DESCRIPTION), EM_GETFIRSTVISIBLELINE, 0, 0);
    for (int i = 0; i < 3; ++i) {
        // A positive wheel delta scrolls towards the top. Posting to the edit itself makes the
        // test independent of where the real mouse pointer is.
        PostMessageW(runner.item(IDC_DESCRIPTION), WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), MAKELPARAM(300, 300));
    }
    // The wheel messages are handled later on the dialog's thread. Waiting for a smaller first
    // visible line also proves that a scroll took place; without one, the equal pixels below would
    // mean nothing.
    ASSERT_TRUE(WaitUntil(
        [&] { return SendMessageW(runner.item(IDC_DESCRIPTION), EM_GETFIRSTVISIBLELINE, 0, 0) < firstLine; }));
    const Capture after = PaintedCapture(runner.dialog());
    // The short lines never reach the counter: its pixels are the same before and after.
    int differing = 0;
    for (int y = counter.top; y < counter.bottom; ++y) {
        for (int x = counter.left; x < counter.right; ++x)
            differing += before.at(x, y) != after.at(x, y);
    }
    EXPECT_EQ(0, differing) << "the scroll moved or wiped the counter";
}

// --- sending ------------------------------------------------------------------------------------

class ReportDialogSend : public ReporterTest {};

// The fixture has emptied the crash folder, so OK finds nothing to send. The restart box keeps its
// initial tick, which is why the player is expected once the message box has been closed.
TEST_F(ReportDialogSend, OkWithoutCrashDataShowsTheBoxThenStartsThePlayerOnce) {
    // Declared before the runner on purpose: its constructor removes an old marker before OK is
    // pressed, and its destructor runs after the runner's, when the dialog thread has been joined.
    PlayerMarker player(TestProgramFolder());
    DialogRunner runner;
    ASSERT_TRUE(runner.dialog());
    runner.Press(IDOK);
    HWND box = nullptr;
    ASSERT_TRUE(
        WaitUntil([&] { return (box = FindMessageBox(ThreadWindows(runner.threadId()), L"未检测到错误信息")); }));
    // An owner window would be disabled while the box is open. Without one the dialog keeps taking
    // input, which is the situation the following clicks create.
    EXPECT_EQ(nullptr, GetWindow(box, GW_OWNER)) << "the box has no owner";
    // The dialog still takes clicks while the box shows: a second OK and the close box wait.
    runner.Press(IDOK);
    PostMessageW(runner.dialog(), WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_FALSE(player.WaitForStart(500)) << "the player starts only after the box";
    size_t boxes = 0;
    // FindMessageBox returns a single match, so it is given one window at a time in order to count
    // the boxes; a second OK that was handled at once would bring the count to 2.
    for (HWND window : ThreadWindows(runner.threadId()))
        boxes += FindMessageBox({window}, L"未检测到错误信息") != nullptr;
    EXPECT_EQ(1u, boxes);
    EXPECT_FALSE(runner.ended());
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(runner.WaitForEnd());
    // The close request posted while the box was open must not turn the result into IDCANCEL.
    EXPECT_EQ(IDOK, runner.result());
    EXPECT_TRUE(player.WaitForStart());
    EXPECT_EQ(0u, service.Requests("send_report_error").size());
}

TEST_F(ReportDialogSend, OkSendsTheTypedTextsWithTheMachineFactsAndDeletesTheDump) {
    // The length is given because the bytes contain zeros: built from the bare literal, the string
    // would end after 6 bytes instead of 17. The line break and the bytes above 0x7F would show up
    // a transfer that treats the dump as text.
    const std::string dump("MDMP\x93\xa7\0\0binary\r\n\xff", 17);
    ASSERT_TRUE(CrashFolder::WriteDump(dump));
    PlayerMarker player(TestProgramFolder());
    DialogRunner runner;
    ASSERT_TRUE(runner.dialog());
    ASSERT_TRUE(runner.ClickInto(IDC_DESCRIPTION));
    runner.Type(IDC_DESCRIPTION, L"It stopped while seeking");
    ASSERT_TRUE(runner.ClickInto(IDC_CONTACT));
    runner.Type(IDC_CONTACT, L"viewer@example.com");
    runner.Press(IDC_RESTART);
    // Press posts its click, so OK must wait until the box is really unticked.
    ASSERT_TRUE(WaitUntil([&] { return SendMessageW(runner.item(IDC_RESTART), BM_GETCHECK, 0, 0) == BST_UNCHECKED; }));
    runner.Press(IDOK);
    ASSERT_TRUE(runner.WaitForEnd());
    EXPECT_EQ(IDOK, runner.result());
    EXPECT_FALSE(CrashFolder::DumpExists());

    const Json::Value requests = service.Requests("send_report_error");
    ASSERT_EQ(1u, requests.size());
    const Json::Value& report = requests[0]["decoded"]["report"];
    EXPECT_EQ("It stopped while seeking", report["content"].asString());
    // The contact text travels under the key "contract"; the spelling belongs to the report's
    // format and has to match it.
    EXPECT_EQ("viewer@example.com", report["contract"].asString());
    // The machine facts are compared with what the same library helpers return in this process, so
    // the test holds on any machine.
    EXPECT_EQ(Utf8(QnUidHelper::GetMechineCode()), report["uid"].asString());
    EXPECT_EQ(Utf8(QnVersionAPI::getInstance()->GetVersion()), report["client_version"].asString());
    EXPECT_EQ(Utf8(QnOSHelper::GetOSVersion()), report["os_version"].asString());
    EXPECT_EQ(Utf8(QnOSHelper::GetIEVer()), report["ie_version"].asString());
    EXPECT_EQ(dump.size(), requests[0]["body_length"].asUInt());
    EXPECT_FALSE(player.WaitForStart(1500)) << "restart was unticked";
}

// Return puts a CR LF into the text, and control characters like these have to be escaped inside a
// JSON string. The test asks for status 200 and for both lines in the content, but leaves open
// what stands between them.
TEST_F(ReportDialogSend, AMultiLineDescriptionArrivesAsOneWellFormedReport) {
    ASSERT_TRUE(CrashFolder::WriteDump("MDMP"));
    DialogRunner runner;
    ASSERT_TRUE(runner.dialog());
    ASSERT_TRUE(runner.ClickInto(IDC_DESCRIPTION));
    runner.Type(IDC_DESCRIPTION, L"first line\rsecond line");
    // Unticks the restart box, so that this test does not start the player.
    runner.Press(IDC_RESTART);
    runner.Press(IDOK);
    ASSERT_TRUE(runner.WaitForEnd());
    const Json::Value requests = service.Requests("send_report_error");
    ASSERT_EQ(1u, requests.size());
    EXPECT_EQ(200, requests[0]["reply"]["status"].asInt()) << requests[0]["error"].asString();
    const std::string content = requests[0]["decoded"]["report"]["content"].asString();
    EXPECT_NE(std::string::npos, content.find("first line")) << content;
    EXPECT_NE(std::string::npos, content.find("second line")) << content;
    EXPECT_EQ(4u, requests[0]["body_length"].asUInt());
}

// A dump and a typed description are there in both rounds, so there would be something to send if
// cancelling took the path of OK.
TEST_F(ReportDialogSend, EscapeAndTheCloseBoxSendNothingAndStartNothing) {
    const struct {
        const char* name;
        UINT message;
        WPARAM wParam;
        bool toFocus;  // sent to the focused control (a key) rather than to the dialog
    } ways[] = {
        {"Escape", WM_KEYDOWN, VK_ESCAPE, true},
        {"close box", WM_SYSCOMMAND, SC_CLOSE, false},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        ASSERT_TRUE(CrashFolder::WriteDump("MDMP"));
        PlayerMarker player(TestProgramFolder());
        DialogRunner runner;
        ASSERT_TRUE(runner.dialog());
        ASSERT_TRUE(runner.ClickInto(IDC_DESCRIPTION));
        runner.Type(IDC_DESCRIPTION, L"never sent");
        // Escape becomes a cancel in the dialog's message loop, which sees posted messages only;
        // that is why the key is posted, and to the focused control, where a real key press would
        // arrive.
        PostMessageW(way.toFocus ? runner.Focused() : runner.dialog(), way.message, way.wParam, 0);
        ASSERT_TRUE(runner.WaitForEnd());
        EXPECT_EQ(IDCANCEL, runner.result());
        EXPECT_TRUE(CrashFolder::DumpExists());
        EXPECT_FALSE(player.WaitForStart(1000));
    }
    // Checked after the loop, so it covers both ways of closing: the fixture resets the service
    // before the test, not between the rounds.
    EXPECT_EQ(0u, service.Requests("send_report_error").size());
}

// --- the send itself ----------------------------------------------------------------------------

class SendCrashReport : public ReporterTest {};

// Calls the send directly on the test's thread, without a dialog. An HTTP success is not enough
// for kSent: the reply must also be JSON whose "ret" is 0, as the "ret" 5 and garbage cases show.
TEST_F(SendCrashReport, DeletesTheDumpWhateverTheServiceAnswers) {
    const struct {
        const char* name;
        const char* reply;  // configured reply of send_report_error
        bugreport::SendOutcome outcome;
    } cases[] = {
        {"accepted", R"({"json": {"ret": 0}})", bugreport::SendOutcome::kSent},
        {"refused by the service", R"({"json": {"ret": 5}})", bugreport::SendOutcome::kFailed},
        {"server error", R"({"preset": "server_error"})", bugreport::SendOutcome::kFailed},
        {"not JSON", R"({"preset": "garbage"})", bugreport::SendOutcome::kFailed},
        {"connection dropped", R"({"preset": "drop"})", bugreport::SendOutcome::kFailed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Forgets the request of the previous round, so that exactly one record is expected each
        // time. The dump has to be written anew as well, since the round before deleted it.
        service.Reset();
        // Wraps the reply in the service's configuration, for the first case {"send_report_error":
        // {"json": {"ret": 0}}}.
        service.Configure(std::string(R"({"send_report_error": )") + c.reply + "}");
        ASSERT_TRUE(CrashFolder::WriteDump("MDMP dump bytes"));
        EXPECT_EQ(c.outcome, bugreport::SendCrashReport(L"description", L"contact"));
        EXPECT_FALSE(CrashFolder::DumpExists());
        const Json::Value requests = service.Requests("send_report_error");
        ASSERT_EQ(1u, requests.size());
        EXPECT_EQ("description", requests[0]["decoded"]["report"]["content"].asString());
        EXPECT_EQ("contact", requests[0]["decoded"]["report"]["contract"].asString());
    }
}

// Separates the two questions the sender asks: whether there is crash data at all, which a file in
// a sub-folder satisfies, and whether the dump itself can be read. Failing at the second must
// happen before a request goes out.
TEST_F(SendCrashReport, OtherCrashDataWithoutADumpFailsAndSendsNothing) {
    // A file below the crash folder is crash data, but the dump it names does not exist.
    const std::wstring folder = CrashFolder::Path() + L"\\older";
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    ASSERT_TRUE(WriteFileBytes(folder + L"\\report.txt", "left over"));
    EXPECT_EQ(bugreport::SendOutcome::kFailed, bugreport::SendCrashReport(L"", L""));
    EXPECT_EQ(0u, service.Requests("send_report_error").size());
    EXPECT_TRUE(FileExists(folder + L"\\report.txt")) << "only the dump is deleted";
}

}  // namespace
