// LumoraBugReport.exe end to end: each command-line mode run as a process of its own, from a folder
// whose name holds a blank, beside the stand-in player.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "CrashReport.h"
#include "ReporterTestSupport.h"
#include "resource.h"

namespace {

using namespace reporter_test;

// Runs the reporter as a separate process and judges it from outside: by its exit code, its
// windows, its debugger output, the requests the test service recorded, the dump left in the crash
// folder and the marker the player leaves when it starts. A test first prepares the crash folder,
// then creates the process object, whose folder the player marker needs, and then starts the
// reporter with one command line. Where a window is expected, the test polls for it and drives it
// with window messages. Results are read after the process has exited, because sending, deleting
// and restarting happen before that.
class ReporterProgram : public ReporterTest {};

// Whether the reporter wrote text to the debugger output. The debugger receives the ANSI code page
// form: where that page has no Chinese (Wine's default 1252), the success and failure texts look
// alike and only the service's records and the dump tell the outcome apart.
bool Wrote(const ReporterProcess& reporter, const wchar_t* text) {
    // The comparison is with a whole line of output, so text that is just part of a longer line
    // does not count.
    const std::vector<std::string> lines = reporter.DebugOutput();
    return std::find(lines.begin(), lines.end(), Ansi(text)) != lines.end();
}

TEST_F(ReporterProgram, EmptyCommandLineDoesNothing) {
    // With a dump in place, an untouched folder and no request prove that the reporter chose to do
    // nothing, not that it had nothing to send.
    ASSERT_TRUE(CrashFolder::WriteDump("MDMP"));
    ReporterProcess reporter(true);
    PlayerMarker player(reporter.folder());
    ASSERT_TRUE(reporter.Start(L""));
    ASSERT_TRUE(reporter.WaitForExit()) << "the reporter waits for something";
    EXPECT_EQ(0u, reporter.exitCode());
    EXPECT_TRUE(CrashFolder::DumpExists());
    EXPECT_EQ(0u, service.Requests("send_report_error").size());
    // This passes only once the wait has run out, so it is given a limit of its own; tests that
    // expect a start use the default.
    EXPECT_FALSE(player.WaitForStart(500));
}

TEST_F(ReporterProgram, AnyOtherTextSendsSilentlyWithEmptyTextsAndDeletesTheDump) {
    // "showui" belongs here because the mode word is case-sensitive: "showUI" opens the dialog in
    // the tests below.
    for (const wchar_t* arguments : {L"send", L"-crash 1234", L"showui"}) {
        SCOPED_TRACE(Utf8(arguments));
        // Forgets the requests of the previous pass; otherwise the count of 1 below would fail
        // from the second pass on.
        service.Reset();
        // The explicit length keeps the zero byte: 4 letters, 3 control bytes and 7 characters of
        // " silent" make 14. Without it the string would end after "MDMP".
        const std::string dump("MDMP\0\x01\x02 silent", 14);
        ASSERT_TRUE(CrashFolder::WriteDump(dump));
        ReporterProcess reporter(true);
        PlayerMarker player(reporter.folder());
        ASSERT_TRUE(reporter.Start(arguments));
        ASSERT_TRUE(reporter.WaitForExit()) << "silent mode showed something";
        EXPECT_EQ(0u, reporter.exitCode());
        EXPECT_FALSE(CrashFolder::DumpExists());
        const Json::Value requests = service.Requests("send_report_error");
        ASSERT_EQ(1u, requests.size());
        EXPECT_EQ("", requests[0]["decoded"]["report"]["content"].asString());
        EXPECT_EQ("", requests[0]["decoded"]["report"]["contract"].asString());
        // A sender that treated the dump as a C string would report 4 here instead of 14.
        EXPECT_EQ(dump.size(), requests[0]["body_length"].asUInt());
        EXPECT_TRUE(Wrote(reporter, bugreport::kSendSucceededText));
        EXPECT_FALSE(player.WaitForStart(500)) << "silent mode never restarts the player";
    }
}

TEST_F(ReporterProgram, SilentModeWithoutCrashDataShowsTheBoxAndSendsNothing) {
    ReporterProcess reporter(true);
    ASSERT_TRUE(reporter.Start(L"send"));
    HWND box = nullptr;
    // The lambda both stores the handle and tests it, so the wait ends at the first poll that
    // finds the box, and box stays usable afterwards.
    ASSERT_TRUE(WaitUntil([&] { return (box = FindMessageBox(reporter.Windows(), bugreport::kNoCrashDataText)); }));
    EXPECT_EQ(nullptr, FindReportDialog(reporter.Windows()));
    // This is the message a click on OK gives the box. It is posted, so the test goes on to wait
    // for the exit instead of for the box to handle it.
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(reporter.WaitForExit());
    EXPECT_EQ(0u, reporter.exitCode());
    EXPECT_EQ(0u, service.Requests("send_report_error").size());
}

TEST_F(ReporterProgram, ShowUiWithoutCrashDataShowsTheBoxOnOkThenRestartsThePlayer) {
    ReporterProcess reporter(true);
    PlayerMarker player(reporter.folder());
    // The mode word is found inside a longer command line, with dashes before it and another
    // argument after it.
    ASSERT_TRUE(reporter.Start(L"--showUI --pid=42"));
    HWND dialog = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (dialog = FindReportDialog(reporter.Windows())); }));
    EXPECT_EQ(bugreport::kReportCaption, WindowText(dialog));
    // The click must be posted. Its handler opens a modal box, so a sent click would not return
    // until that box was closed, and closing it is the next thing this test does.
    PostMessageW(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
    HWND box = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (box = FindMessageBox(reporter.Windows(), bugreport::kNoCrashDataText)); }));
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(reporter.WaitForExit());
    EXPECT_EQ(0u, service.Requests("send_report_error").size());

    // The player beside the reporter starts with no arguments, although its folder has a blank.
    ASSERT_TRUE(player.WaitForStart());
    const std::vector<std::string> lines = player.Lines();
    // The marker holds the path of the started program, its argument count and its raw command
    // line. The count includes the program itself, so 1 means no arguments; an unquoted path would
    // split at the blank and give more.
    ASSERT_EQ(3u, lines.size());
    EXPECT_EQ(Utf8(reporter.folder() + L"\\Lumora.exe"), lines[0]);
    EXPECT_EQ("1", lines[1]) << "command line: " << lines[2];
}

TEST_F(ReporterProgram, ShowUiSendsTheTypedTextsDeletesTheDumpAndRestartsThePlayer) {
    const struct {
        const char* name;
        bool dump;               // MyDump.dmp is there (else only another file below the folder)
        const wchar_t* outcome;  // debugger output
    } cases[] = {
        {"with the dump", true, bugreport::kSendSucceededText},
        {"other crash data, no dump", false, bugreport::kSendFailedText},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        service.Reset();
        CrashFolder::Clear();
        if (c.dump) {
            ASSERT_TRUE(CrashFolder::WriteDump("MDMP from the dialog"));
        } else {
            // A file in a subfolder is enough to count as crash data: the box about missing data
            // does not appear, and the send is tried and fails for want of MyDump.dmp.
            const std::wstring folder = CrashFolder::Path() + L"\\older";
            ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
            ASSERT_TRUE(WriteFileBytes(folder + L"\\left.dmp", "MDMP"));
        }
        ReporterProcess reporter(true);
        PlayerMarker player(reporter.folder());
        ASSERT_TRUE(reporter.Start(L"showUI"));
        HWND dialog = nullptr;
        ASSERT_TRUE(WaitUntil([&] { return (dialog = FindReportDialog(reporter.Windows())); }));
        // Each character is sent, not posted, so the edit has handled it before the next one and
        // the counters are up to date when they are read: "froze at start" is 14 characters.
        for (wchar_t unit : std::wstring(L"froze at start"))
            SendMessageW(GetDlgItem(dialog, IDC_DESCRIPTION), WM_CHAR, unit, 1);
        for (wchar_t unit : std::wstring(L"12345"))
            SendMessageW(GetDlgItem(dialog, IDC_CONTACT), WM_CHAR, unit, 1);
        EXPECT_EQ(L"14 / 500", WindowText(GetDlgItem(dialog, IDC_DESCRIPTION_COUNT)));
        EXPECT_EQ(L"5 / 100", WindowText(GetDlgItem(dialog, IDC_CONTACT_COUNT)));
        PostMessageW(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
        ASSERT_TRUE(reporter.WaitForExit());
        // This tells something in the first case; in the second there was no dump to delete.
        EXPECT_FALSE(CrashFolder::DumpExists());
        EXPECT_TRUE(Wrote(reporter, c.outcome));
        EXPECT_TRUE(player.WaitForStart()) << "the restart happens whatever the outcome";
        const Json::Value requests = service.Requests("send_report_error");
        if (c.dump) {
            ASSERT_EQ(1u, requests.size());
            EXPECT_EQ("froze at start", requests[0]["decoded"]["report"]["content"].asString());
            // The text typed into the contact field arrives under the key "contract".
            EXPECT_EQ("12345", requests[0]["decoded"]["report"]["contract"].asString());
        } else {
            EXPECT_EQ(0u, requests.size()) << "an unreadable dump sends nothing";
        }
    }
}

TEST_F(ReporterProgram, ShowUiWithoutAPlayerBesideItStillCloses) {
    ASSERT_TRUE(CrashFolder::WriteDump("MDMP"));
    ReporterProcess reporter(false);
    ASSERT_TRUE(reporter.Start(L"showUI"));
    HWND dialog = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (dialog = FindReportDialog(reporter.Windows())); }));
    // The restart box starts out checked, so closing the dialog takes the restart path here, with
    // no program to start. The tests above rely on the same default.
    ASSERT_EQ(BST_CHECKED, SendMessageW(GetDlgItem(dialog, IDC_RESTART), BM_GETCHECK, 0, 0));
    PostMessageW(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
    ASSERT_TRUE(reporter.WaitForExit());
    EXPECT_EQ(0u, reporter.exitCode());
    EXPECT_FALSE(CrashFolder::DumpExists());
}

}  // namespace
