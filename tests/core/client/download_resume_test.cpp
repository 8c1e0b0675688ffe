// A new streamed download after a broken one continues the partial file with a range request when
// the server answers with the fitting 206, starts over when it does not, and removes a finished file
// whose length differs from the one the server announced.
#include <lumora/QnClientAPI.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CoreInternal.h"
#include "CoreTestSupport.h"
#include "LocalService.h"

namespace {

constexpr size_t kBuildSize = 1000000;
constexpr uint32_t kSeed = 6;
constexpr size_t kBrokenAt = 300000;

// Progress calls of one download: the last numbers, and whether a known total ever differed from the
// final one (a continued download counts over the whole build, not over the missing part).
struct Progress {
    double lastTotal = 0;
    double lastNow = 0;
    std::vector<double> totals;
    bool stopOnFirstBytes = false;

    static int Call(void* user, double total, double now, double, double) {
        Progress& p = *static_cast<Progress*>(user);
        p.lastTotal = total;
        p.lastNow = now;
        if (total > 0) p.totals.push_back(total);
        return p.stopOnFirstBytes && now > 0 ? 1 : 0;
    }
};

// What happens between two attempts.
enum class Between { Nothing, RemovePartial, OtherAddress };

class DownloadResumeTest : public ServiceTest {
protected:
    std::wstring Link(const char* name = "LumoraSetup.exe") const {
        return service.Wide(service.origin() + "/download/" + name);
    }
    TempDir dir;
    std::wstring target = dir / L"LumoraSetup.exe";
};

TEST_F(DownloadResumeTest, ABrokenDownloadIsContinuedOnlyWhenTheServerAnswersWithTheFittingPart) {
    const std::string whole = R"({"size":1000000,"seed":6})";
    const std::string broken = R"({"size":1000000,"seed":6,"truncate":300000})";
    struct Case {
        const char* name;
        std::vector<std::string> replies;  // the service's replies, in order
        int attempts;                      // downloads made; one that starts over uses two replies
        Between between;                   // before the last attempt
        std::vector<std::string> ranges;   // the Range header of each request, in order
        std::vector<int> statuses;         // the reply status of each request
        int result;                        // of the last attempt
        DownBuild_Failure failure;         // of the last attempt
        size_t size;                       // of the finished build (0: the file is gone)
        uint32_t seed;
    } cases[] = {
        {"honoured", {broken, whole}, 2, Between::Nothing, {"", "bytes=300000-"}, {200, 206}, 0, DownBuild_NoFailure,
         kBuildSize, kSeed},
        {"range ignored: the whole build again", {broken, R"({"size":1000000,"seed":6,"range":"ignore"})"}, 2,
         Between::Nothing, {"", "bytes=300000-"}, {200, 200}, 0, DownBuild_NoFailure, kBuildSize, kSeed},
        {"part starts elsewhere: started over", {broken, R"({"size":1000000,"seed":6,"range":"wrong_start"})", whole},
         2, Between::Nothing, {"", "bytes=300000-", ""}, {200, 206, 200}, 0, DownBuild_NoFailure, kBuildSize, kSeed},
        {"part of another build: started over",
         {broken, R"({"size":800000,"seed":7})", R"({"size":800000,"seed":7})"}, 2, Between::Nothing,
         {"", "bytes=300000-", ""}, {200, 206, 200}, 0, DownBuild_NoFailure, 800000, 7},
        {"part shorter than announced: removed", {broken, R"({"size":1000000,"seed":6,"range":"short"})"}, 2,
         Between::Nothing, {"", "bytes=300000-"}, {200, 206}, -1, DownBuild_WrongLength, 0, 0},
        {"an error page does not spoil the part", {broken, R"({"status":503,"body":"busy"})", whole}, 3,
         Between::Nothing, {"", "bytes=300000-", "bytes=300000-"}, {200, 503, 206}, 0, DownBuild_NoFailure,
         kBuildSize, kSeed},
        {"partial file removed: from the start", {broken, whole}, 2, Between::RemovePartial, {"", ""}, {200, 200}, 0,
         DownBuild_NoFailure, kBuildSize, kSeed},
        {"another address: from the start", {broken, whole}, 2, Between::OtherAddress, {"", ""}, {200, 200}, 0,
         DownBuild_NoFailure, kBuildSize, kSeed},
    };
    QnClientAPI& api = *QnClientAPI::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        service.Reset();
        DeleteFileW(target.c_str());
        Json::Value replies(Json::arrayValue);
        for (const std::string& reply : c.replies)
            replies.append(LocalService::Parse(reply));
        Json::Value config;
        config["download"] = replies;
        service.Configure(config);

        Progress progress;
        int result = 0;
        for (int attempt = 1; attempt <= c.attempts; ++attempt) {
            const bool last = attempt == c.attempts;
            if (last && c.between == Between::RemovePartial) DeleteFileW(target.c_str());
            const std::wstring link = last && c.between == Between::OtherAddress ? Link("Other.exe") : Link();
            progress = Progress();
            result = api.downBuild(link, target, Progress::Call, &progress);
            if (attempt == 1) {
                ASSERT_TRUE(IsBuild(ReadBytes(target), kBrokenAt, kSeed)) << "the first attempt breaks off";
            }
        }
        EXPECT_EQ(c.result, result);
        EXPECT_EQ(c.failure, QnClientAPI::lastDownBuildFailure().kind);

        const Json::Value requests = service.Requests("download");
        ASSERT_EQ(c.ranges.size(), requests.size());
        for (Json::ArrayIndex i = 0; i < requests.size(); ++i) {
            EXPECT_EQ(c.ranges[i], HeaderValue(requests[i], "Range")) << "request " << i + 1;
            EXPECT_EQ(c.statuses[i], requests[i]["reply"]["status"].asInt()) << "request " << i + 1;
        }
        if (c.size == 0) {
            EXPECT_FALSE(PathExists(target));
            continue;
        }
        EXPECT_TRUE(IsBuild(ReadBytes(target), c.size, c.seed));
        // Progress counts over the whole build, a continued one included.
        EXPECT_EQ(static_cast<double>(c.size), progress.lastNow);
        EXPECT_EQ(static_cast<double>(c.size), progress.lastTotal);
        if (c.between == Between::Nothing && c.statuses.back() == 206) {
            for (const double total : progress.totals)
                EXPECT_EQ(static_cast<double>(c.size), total);
        }
    }
}

// A transfer that stalls half way is broken too and is continued; one that the caller stopped through
// its progress function is not broken, and the next download starts from the first byte.
TEST_F(DownloadResumeTest, AStalledTransferIsContinuedAndAStoppedOneIsNot) {
    SetEnvironmentVariableW(L"LUMORA_STALL_LIMIT_SECONDS", L"1");
    service.Configure(R"({"download":[{"size":1000000,"seed":6,"stall":300000},{"size":1000000,"seed":6}]})");
    QnClientAPI& api = *QnClientAPI::getInstance();
    EXPECT_EQ(-1, api.downBuild(Link(), target, nullptr, nullptr));
    EXPECT_EQ(DownBuild_Stalled, QnClientAPI::lastDownBuildFailure().kind);
    EXPECT_EQ(0, api.downBuild(Link(), target, nullptr, nullptr));
    SetEnvironmentVariableW(L"LUMORA_STALL_LIMIT_SECONDS", nullptr);
    EXPECT_TRUE(IsBuild(ReadBytes(target), kBuildSize, kSeed));
    Json::Value requests = service.Requests("download");
    ASSERT_EQ(2u, requests.size());
    EXPECT_EQ("bytes=300000-", HeaderValue(requests[1], "Range"));

    service.Reset();
    service.Configure(R"({"download":[{"size":1000000,"seed":6,"rate":1000000},{"size":1000000,"seed":6}]})");
    Progress stop;
    stop.stopOnFirstBytes = true;
    EXPECT_EQ(-1, api.downBuild(Link(), target, Progress::Call, &stop));
    EXPECT_EQ(DownBuild_Aborted, QnClientAPI::lastDownBuildFailure().kind);
    EXPECT_EQ(0, api.downBuild(Link(), target, nullptr, nullptr));
    EXPECT_TRUE(IsBuild(ReadBytes(target), kBuildSize, kSeed));
    requests = service.Requests("download");
    ASSERT_EQ(2u, requests.size());
    EXPECT_EQ("", HeaderValue(requests[1], "Range"));
}

}  // namespace
