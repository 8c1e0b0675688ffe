// Transfers that fail: a server that accepts the connection and then stays silent ends every kind of
// exchange within its stall limit, and every failure says why: the transfer error and the HTTP status
// on the debugger output and, for build downloads, through lastDownBuildFailure.
#include <lumora/QnClientAPI.h>

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "CoreInternal.h"
#include "CoreTestSupport.h"
#include "CurlCpp.h"
#include "LocalService.h"

namespace {

// Lowers every stall limit to one second for the object's life.
class ShortStallLimits {
public:
    ShortStallLimits() { SetEnvironmentVariableW(L"LUMORA_STALL_LIMIT_SECONDS", L"1"); }
    ~ShortStallLimits() { SetEnvironmentVariableW(L"LUMORA_STALL_LIMIT_SECONDS", nullptr); }
    ShortStallLimits(const ShortStallLimits&) = delete;
    ShortStallLimits& operator=(const ShortStallLimits&) = delete;
};

// The library's debugger lines while the object lives.
class DebugLines {
public:
    DebugLines() {
        lumora::SetDebugSinkForTest([this](const std::string& line) {
            const std::lock_guard<std::mutex> guard(lock_);
            lines_.push_back(line);
        });
    }
    ~DebugLines() { lumora::SetDebugSinkForTest(nullptr); }
    DebugLines(const DebugLines&) = delete;
    DebugLines& operator=(const DebugLines&) = delete;

    void Clear() {
        const std::lock_guard<std::mutex> guard(lock_);
        lines_.clear();
    }
    // A line holding every one of the texts, or a failure that lists the lines.
    ::testing::AssertionResult HasLineWith(const std::vector<std::string>& texts) const {
        const std::lock_guard<std::mutex> guard(lock_);
        for (const std::string& line : lines_) {
            bool all = true;
            for (const std::string& text : texts)
                all = all && line.find(text) != std::string::npos;
            if (all) return ::testing::AssertionSuccess();
        }
        auto failure = ::testing::AssertionFailure() << "no such line among:";
        for (const std::string& line : lines_)
            failure << "\n  " << line;
        return failure;
    }

private:
    mutable std::mutex lock_;
    std::vector<std::string> lines_;
};

TEST(StallLimitTest, TheEnvironmentCanShortenTheLimitsButNeverLengthenOrLiftThem) {
    const lumora::TransferKind kinds[] = {lumora::TransferKind::UpdateCheck, lumora::TransferKind::Download,
                                          lumora::TransferKind::Report};
    for (const lumora::TransferKind kind : kinds) {
        SetEnvironmentVariableW(L"LUMORA_STALL_LIMIT_SECONDS", nullptr);
        const long built = lumora::StallLimitSeconds(kind);
        ASSERT_GE(built, 2);
        struct Case {
            const wchar_t* value;
            long expected;
        } cases[] = {
            {L"1", 1}, {L"100000", built}, {L"0", built}, {L"-5", built}, {L"soon", built}, {L"", built},
        };
        for (const Case& c : cases) {
            SetEnvironmentVariableW(L"LUMORA_STALL_LIMIT_SECONDS", c.value);
            EXPECT_EQ(c.expected, lumora::StallLimitSeconds(kind)) << lumora::WideToAnsi(c.value);
        }
    }
    SetEnvironmentVariableW(L"LUMORA_STALL_LIMIT_SECONDS", nullptr);
}

class SilentServerTest : public ServiceTest {
protected:
    std::wstring Link(const std::string& options) const {
        return service.Wide(service.origin() + "/download/LumoraSetup.exe" + (options.empty() ? "" : "?" + options));
    }
    FreshProfile profile;
    TempDir dir;
    DebugLines debug;
};

// Each exchange meets a server that accepts the request and then sends nothing (or stops sending
// half way): it ends as a failure with the library's own text for it, instead of waiting for ever.
TEST_F(SilentServerTest, EveryExchangeEndsAsAFailureWithinItsStallLimit) {
    const ShortStallLimits limits;
    const std::wstring dump = dir / L"MyDump.dmp";
    ASSERT_TRUE(WriteBytes(dump, "MDMP"));
    const std::wstring target = dir / L"LumoraSetup.exe";
    QnClientAPI& api = *QnClientAPI::getInstance();

    struct Case {
        const char* name;
        const char* config;                // the replies
        const char* path;                  // address path in the debugger line
        std::function<int()> call;         // the exchange; its result
        int expected;
        const char* status;                // HTTP status in the debugger line
    } cases[] = {
        {"update check", R"({"check_update":{"delay":120}})", "/restapi/check_update.php",
         [&] {
             tagUpdateInfo info;
             return static_cast<int>(api.checkUpdate(info));
         },
         ClientAPI_Error_Http, "(HTTP status 0)"},
        {"feedback", R"({"send_feedback":{"delay":120}})", "/restapi/send_feedback.php",
         [&] { return static_cast<int>(api.sendFeedback(L"content", L"contact")); }, ClientAPI_Error_Http,
         "(HTTP status 0)"},
        {"crash report", R"({"send_report_error":{"delay":120}})", "/restapi/send_report_error.php",
         [&] {
             _ReportErrData report;
             report.dumpFile = dump;
             return static_cast<int>(api.sendErrorReport(report));
         },
         ClientAPI_Error_Http, "(HTTP status 0)"},
        {"usage statistics", R"({"statistics":{"delay":120}})", "/api/statistics.php",
         [&] {
             tagStatisticRptData report;
             report.data = L"x";
             return static_cast<int>(api.sendStatisticRpt(&report));
         },
         ClientAPI_Error_Http, "(HTTP status 0)"},
        {"streamed build", R"({"download":{"delay":120}})", "/download/LumoraSetup.exe",
         [&] { return api.downBuild(Link(""), target, nullptr, nullptr); }, -1, "(HTTP status 0)"},
        {"build in memory", R"({"download":{"delay":120}})", "/download/LumoraSetup.exe",
         [&] { return api.downBuild(Link(""), target); }, CURLE_OPERATION_TIMEDOUT, "(HTTP status 0)"},
        {"streamed build that stops half way", R"({"download":{"size":1000000,"stall":200000}})",
         "/download/LumoraSetup.exe", [&] { return api.downBuild(Link(""), target, nullptr, nullptr); }, -1,
         "(HTTP status 200)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        service.Reset();
        service.Configure(c.config);
        debug.Clear();
        EXPECT_EQ(c.expected, c.call());
        EXPECT_TRUE(debug.HasLineWith({c.path, "Operation too slow", c.status}));
    }
    // The download that stopped half way keeps what arrived and says it stalled.
    EXPECT_TRUE(IsBuild(ReadBytes(target), 200000, 0));
    EXPECT_EQ(DownBuild_Stalled, QnClientAPI::lastDownBuildFailure().kind);
    EXPECT_EQ(200, QnClientAPI::lastDownBuildFailure().httpStatus);
}

// Why a build download failed: its kind and the server's status through lastDownBuildFailure, the
// transfer's own text and the status on the debugger output.
TEST_F(SilentServerTest, AFailedDownloadSaysWhy) {
    const std::wstring closedPort = L"http://127.0.0.1:1/download/LumoraSetup.exe";
    struct Case {
        const char* name;
        bool streamed;
        std::wstring link;
        std::wstring target;
        DownBuild_Failure kind;
        int status;
        const char* text;  // in the debugger line
    } cases[] = {
        {"not found", true, Link("status=404"), dir / L"a.exe", DownBuild_HttpStatus, 404, "(HTTP status 404)"},
        {"not found, in memory", false, Link("status=404"), dir / L"a.exe", DownBuild_HttpStatus, 404,
         "(HTTP status 404)"},
        {"server error", true, Link("status=500"), dir / L"a.exe", DownBuild_HttpStatus, 500, "(HTTP status 500)"},
        {"broken off", true, Link("size=100000&truncate=1000"), dir / L"a.exe", DownBuild_Incomplete, 200,
         "(HTTP status 200)"},
        {"broken off, in memory", false, Link("size=100000&truncate=1000"), dir / L"a.exe", DownBuild_Incomplete, 200,
         "(HTTP status 200)"},
        {"no reply", true, Link("drop=1"), dir / L"a.exe", DownBuild_TransferError, 0, "Empty reply from server"},
        {"no server", true, closedPort, dir / L"a.exe", DownBuild_ConnectError, 0, "(HTTP status 0)"},
        {"no server, in memory", false, closedPort, dir / L"a.exe", DownBuild_ConnectError, 0, "(HTTP status 0)"},
        {"target folder missing", true, Link("size=10"), dir / L"missing\\a.exe", DownBuild_FileError, 0,
         "cannot be created"},
        {"target folder missing, in memory", false, Link("size=10"), dir / L"missing\\a.exe", DownBuild_FileError,
         200, "cannot be written"},
        {"success", true, Link("size=10"), dir / L"a.exe", DownBuild_NoFailure, 0, nullptr},
        {"success, in memory", false, Link("size=10"), dir / L"a.exe", DownBuild_NoFailure, 0, nullptr},
    };
    QnClientAPI& api = *QnClientAPI::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        debug.Clear();
        const int result = c.streamed ? api.downBuild(c.link, c.target, nullptr, nullptr) : api.downBuild(c.link, c.target);
        EXPECT_EQ(c.kind == DownBuild_NoFailure, result == 0) << result;
        const DownBuild_FailureInfo failure = QnClientAPI::lastDownBuildFailure();
        EXPECT_EQ(c.kind, failure.kind);
        EXPECT_EQ(c.status, failure.httpStatus);
        if (c.text) {
            EXPECT_TRUE(debug.HasLineWith({"/download/LumoraSetup.exe failed", c.text}));
        }
    }
}

// The reason belongs to the thread whose download failed.
TEST_F(SilentServerTest, TheReasonIsKeptPerThread) {
    QnClientAPI& api = *QnClientAPI::getInstance();
    ASSERT_EQ(-1, api.downBuild(Link("status=404"), dir / L"a.exe", nullptr, nullptr));
    std::thread other([&] { EXPECT_EQ(0, api.downBuild(Link("size=10"), dir / L"b.exe", nullptr, nullptr)); });
    other.join();
    EXPECT_EQ(DownBuild_HttpStatus, QnClientAPI::lastDownBuildFailure().kind);
}

}  // namespace
