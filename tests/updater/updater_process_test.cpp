// LumoraUpdate.exe end to end: a host window in this test program, the updater as a child process,
// builds from the local web service. Each case checks the exact sequence of messages the host gets.
#include "UpdaterTestSupport.h"

#include <gtest/gtest.h>

namespace updater_test {
namespace {

constexpr DWORD kResultTimeoutMs = 20000;
constexpr size_t kDefaultBuildSize = 4 * 1024 * 1024;  // the service's default build

HostMessage Window(HWND updater) {
    return {WM_UPDATE_WINDOW, reinterpret_cast<WPARAM>(updater), 0};
}
HostMessage Result(WPARAM ok) {
    return {WM_UPDATE_RESULT, ok, 0};
}
const HostMessage kRedownload = {WM_UPDATE_REDOWNLOAD, 0, 0};

using Sequence = std::vector<HostMessage>;

// ---- command line and silent mode ----

struct BadArgumentsCase {
    const char* what;
    std::wstring arguments;  // %H stands for the host handle
};

void PrintTo(const BadArgumentsCase& c, std::ostream* out) {
    *out << c.what;
}

class BadArguments : public UpdaterTest, public ::testing::WithParamInterface<BadArgumentsCase> {};

TEST_P(BadArguments, EndWithMinusOneAndPostNothing) {
    std::wstring arguments = GetParam().arguments;
    const size_t at = arguments.find(L"%H");
    if (at != std::wstring::npos) arguments.replace(at, 2, HexHandle(host.hwnd()));
    UpdaterProcess updater(arguments);
    ASSERT_TRUE(updater.started());
    ASSERT_TRUE(updater.WaitForEnd(10000));
    EXPECT_EQ(static_cast<DWORD>(-1), updater.ExitCode());
    Pump(300);
    EXPECT_EQ(Sequence{}, host.messages());
    EXPECT_EQ(0u, service.Requests("download").size());
}

INSTANTIATE_TEST_SUITE_P(
    MissingSwitches, BadArguments,
    ::testing::Values(BadArgumentsCase{"no hwnd", L"--link=http://127.0.0.1:9/x --silent"},
                      BadArgumentsCase{"empty hwnd", L"--link=http://127.0.0.1:9/x --hwnd= --silent"},
                      BadArgumentsCase{"no link", L"--hwnd=%H --target=C:\\x.exe"},
                      BadArgumentsCase{"empty link", L"--link= --hwnd=%H"},
                      BadArgumentsCase{"hwnd after the terminator", L"--link=http://127.0.0.1:9/x -- --hwnd=%H"}),
    [](const ::testing::TestParamInfo<BadArgumentsCase>& info) { return "Case" + std::to_string(info.index); });

// The player writes the handle in hexadecimal without prefix; the other forms must reach it too.
TEST_F(UpdaterTest, EveryFormOfTheHostHandleReachesTheHost) {
    const ULONG_PTR handle = reinterpret_cast<ULONG_PTR>(host.hwnd());
    wchar_t forms[4][40];
    swprintf(forms[0], 40, L"%llx", static_cast<unsigned long long>(handle));
    swprintf(forms[1], 40, L"0x%llx", static_cast<unsigned long long>(handle));
    swprintf(forms[2], 40, L"0X%llX", static_cast<unsigned long long>(handle));
    swprintf(forms[3], 40, L"0%llu", static_cast<unsigned long long>(handle));
    size_t expected = 0;
    for (const wchar_t* form : forms) {
        UpdaterProcess updater(L"--silent --link=" + service.DownloadLink("status=404") + L" --target=\"" + target +
                               L"\" --hwnd=" + form);
        ASSERT_TRUE(updater.WaitForEnd(kResultTimeoutMs));
        EXPECT_EQ(0u, updater.ExitCode());
        ++expected;
        EXPECT_TRUE(host.WaitFor(WM_UPDATE_RESULT, 2000, expected))
            << "handle written as " << std::string(form, form + wcslen(form));
    }
    EXPECT_EQ(Sequence(4, Result(0)), host.messages());
}

TEST_F(UpdaterTest, SilentSuccessRecordsTheBuildBeforeTellingTheHost) {
    std::wstring recordedPath, recordedVersion;
    host.onMessage = [&](const HostMessage&) {
        recordedPath = ReadRecord(L"path");
        recordedVersion = ReadRecord(L"version");
    };
    UpdaterProcess updater(Arguments(service.DownloadLink("size=300000&seed=3"), target, L"--silent"));
    ASSERT_TRUE(updater.WaitForEnd(kResultTimeoutMs));
    EXPECT_EQ(0u, updater.ExitCode());
    Pump(200);
    EXPECT_EQ(Sequence{Result(1)}, host.messages());
    EXPECT_EQ(target, recordedPath);
    EXPECT_EQ(L"2.0.0.7", recordedVersion);
    EXPECT_EQ("", CompareWithBuild(target, 300000, 3));
    // Silent mode downloads without progress: the whole build in one request.
    EXPECT_EQ(1u, service.Requests("download").size());
}

TEST_F(UpdaterTest, SilentModeWithAMissingTargetFolderReportsAFailureAndRecordsNothing) {
    const std::wstring missing = dir / L"no such folder\\LumoraSetup.exe";
    UpdaterProcess updater(Arguments(service.DownloadLink(), missing, L"--silent=0"));
    ASSERT_TRUE(updater.WaitForEnd(kResultTimeoutMs));
    EXPECT_EQ(0u, updater.ExitCode());
    Pump(200);
    EXPECT_EQ(Sequence{Result(0)}, host.messages());
    EXPECT_FALSE(RecordExists());
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW((dir / L"no such folder").c_str()));
}

TEST_F(UpdaterTest, SilentFailureOfTheTransferReportsZero) {
    service.Configure(R"({"download": {"preset": "server_error"}})");
    UpdaterProcess updater(Arguments(service.DownloadLink(), target, L"--silent"));
    ASSERT_TRUE(updater.WaitForEnd(kResultTimeoutMs));
    EXPECT_EQ(0u, updater.ExitCode());
    Pump(200);
    EXPECT_EQ(Sequence{Result(0)}, host.messages());
    EXPECT_FALSE(RecordExists());
}

// A server that accepts the connection and then sends nothing: the silent updater gives up after
// its stall limit (shortened here through the environment the updater inherits) and reports the
// failure like any other.
TEST_F(UpdaterTest, SilentModeAgainstAServerThatSendsNothingReportsAFailure) {
    SetEnvironmentVariableW(L"LUMORA_STALL_LIMIT_SECONDS", L"1");
    service.Configure(R"({"download": {"delay": 120}})");
    UpdaterProcess updater(Arguments(service.DownloadLink(), target, L"--silent"));
    SetEnvironmentVariableW(L"LUMORA_STALL_LIMIT_SECONDS", nullptr);
    ASSERT_TRUE(updater.WaitForEnd(kResultTimeoutMs));
    EXPECT_EQ(0u, updater.ExitCode());
    Pump(200);
    EXPECT_EQ(Sequence{Result(0)}, host.messages());
    EXPECT_FALSE(RecordExists());
    EXPECT_EQ(1u, service.Requests("download").size());
}

// ---- windowed mode ----

TEST_F(UpdaterTest, WindowedSuccessTellsTheWindowThenTheResultAndEndsOnExitFromTheHost) {
    std::wstring recordedPath;
    host.onMessage = [&](const HostMessage& m) {
        if (m.message == WM_UPDATE_RESULT) recordedPath = ReadRecord(L"path");
    };
    UpdaterProcess updater(Arguments(service.DownloadLink(), target));
    ASSERT_TRUE(host.WaitFor(WM_UPDATE_RESULT, kResultTimeoutMs));
    const HWND updaterWindow = host.UpdaterWindow();
    ASSERT_NE(nullptr, updaterWindow);
    EXPECT_TRUE(IsWindow(updaterWindow));
    EXPECT_TRUE(IsWindowVisible(updaterWindow));
    EXPECT_EQ((Sequence{Window(updaterWindow), Result(1)}), host.messages());
    EXPECT_EQ(target, recordedPath);
    EXPECT_EQ(L"2.0.0.7", ReadRecord(L"version"));
    EXPECT_EQ("", CompareWithBuild(target, kDefaultBuildSize, 0));

    // The window stays up with its install view until the host (or the user) ends it.
    Pump(300);
    EXPECT_FALSE(updater.Ended());
    PostMessageW(updaterWindow, WM_UPDATE_EXIT, 0, 0);
    ASSERT_TRUE(updater.WaitForEnd(3000));
    EXPECT_EQ(0u, updater.ExitCode());
    Pump(200);
    EXPECT_EQ(2u, host.messages().size());
}

TEST_F(UpdaterTest, AFailedAttemptIsReportedAndARedownloadFromTheHostStartsANewOne) {
    service.Configure(R"({"download": [{"preset": "not_found"}, {"size": 200000, "seed": 9}]})");
    UpdaterProcess updater(Arguments(service.DownloadLink(), target));
    ASSERT_TRUE(host.WaitFor(WM_UPDATE_RESULT, kResultTimeoutMs));
    const HWND updaterWindow = host.UpdaterWindow();
    EXPECT_EQ((Sequence{Window(updaterWindow), Result(0)}), host.messages());
    EXPECT_FALSE(RecordExists());

    PostMessageW(updaterWindow, WM_UPDATE_REDOWNLOAD, 0, 0);
    ASSERT_TRUE(host.WaitFor(WM_UPDATE_RESULT, kResultTimeoutMs, 2));
    EXPECT_EQ((Sequence{Window(updaterWindow), Result(0), kRedownload, Result(1)}), host.messages());
    EXPECT_EQ(target, ReadRecord(L"path"));
    EXPECT_EQ("", CompareWithBuild(target, 200000, 9));
    EXPECT_EQ(2u, service.Requests("download").size());
}

// A redownload while an attempt is running stops and abandons that attempt: the host gets
// WM_UPDATE_REDOWNLOAD back and one result, from the new attempt, and the abandoned transfer stops
// writing the target before the new one fills it.
struct RedownloadCase {
    const char* what;
    const char* firstReply;  // the reply to the attempt that is abandoned
};

void PrintTo(const RedownloadCase& c, std::ostream* out) {
    *out << c.what;
}

class RedownloadDuringADownload : public UpdaterTest, public ::testing::WithParamInterface<RedownloadCase> {};

TEST_P(RedownloadDuringADownload, GivesExactlyOneResultFromTheNewAttempt) {
    service.Configure(std::string(R"({"download": [)") + GetParam().firstReply + R"(, {"size": 500000, "seed": 2}]})");
    UpdaterProcess updater(Arguments(service.DownloadLink(), target));
    ASSERT_TRUE(host.WaitFor(WM_UPDATE_WINDOW, 10000));
    const HWND updaterWindow = host.UpdaterWindow();
    ASSERT_TRUE(PumpUntil([&] { return service.Requests("download").size() == 1; }, 10000));
    Pump(700);  // well into the first transfer

    PostMessageW(updaterWindow, WM_UPDATE_REDOWNLOAD, 0, 0);
    ASSERT_TRUE(host.WaitFor(WM_UPDATE_RESULT, kResultTimeoutMs));
    // Long enough for the first reply to have ended, had the first attempt not been stopped.
    Pump(4000);
    EXPECT_EQ((Sequence{Window(updaterWindow), kRedownload, Result(1)}), host.messages());
    EXPECT_EQ("", CompareWithBuild(target, 500000, 2));

    const Json::Value requests = service.Requests("download");
    ASSERT_EQ(2u, requests.size());
    EXPECT_EQ("client closed", requests[0]["reply"]["outcome"].asString()) << GetParam().what;
    PostMessageW(updaterWindow, WM_UPDATE_EXIT, 0, 0);
    EXPECT_TRUE(updater.WaitForEnd(3000));
}

INSTANTIATE_TEST_SUITE_P(FirstTransfer, RedownloadDuringADownload,
                         ::testing::Values(
                             // Still streaming (it would take a minute and corrupt the target if it went on).
                             RedownloadCase{"streaming", R"({"size": 8000000, "seed": 1, "rate": 150000})"},
                             // Waiting for a reply that would be a failure (it would report 0 after 3 s).
                             RedownloadCase{"waiting", R"({"delay": 3, "status": 404, "body": "not here"})"}),
                         [](const ::testing::TestParamInfo<RedownloadCase>& info) {
                             return std::string(info.param.what);
                         });

TEST_F(UpdaterTest, TheUpdaterEndsSoonAfterTheHostWindowCloses) {
    UpdaterProcess updater(Arguments(service.DownloadLink("size=8000000&rate=200000"), target));
    ASSERT_TRUE(host.WaitFor(WM_UPDATE_WINDOW, 10000));
    Pump(300);
    host.Destroy();
    // The host check runs every 500 ms; the download alone would take 40 s.
    ASSERT_TRUE(updater.WaitForEnd(3000));
    EXPECT_EQ(0u, updater.ExitCode());
    EXPECT_FALSE(RecordExists());
}

TEST_F(UpdaterTest, AHostHandleThatNamesNoWindowEndsTheWindowedUpdater) {
    UpdaterProcess updater(L"--link=" + service.DownloadLink("size=8000000&rate=200000") + L" --target=\"" + target +
                           L"\" --hwnd=7ffffff0");
    ASSERT_TRUE(updater.started());
    ASSERT_TRUE(updater.WaitForEnd(5000));
    EXPECT_EQ(0u, updater.ExitCode());
}

}  // namespace
}  // namespace updater_test
