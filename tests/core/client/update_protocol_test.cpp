// The update protocol over real HTTP: the update check's request and reply handling, both download
// overloads with their result codes, and CompareVersion.
#include <lumora/QnClientAPI.h>
#include <lumora/QnUidHelper.h>
#include <lumora/QnVersionAPI.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "CoreInternal.h"
#include "CoreTestSupport.h"
#include "LocalService.h"

namespace {

TEST(CompareVersionTest, ComparesFourDecimalParts) {
    struct Case {
        const wchar_t* a;
        const wchar_t* b;
        int expected;
    } cases[] = {
        {L"1.2.0.256", L"1.2.0.1", 1}, {L"1.2", L"1.2.0.0", 0},
        {L"2.0.0.0", L"10.0.0.0", -1}, {L"1.0.0.1", L"1.0.0.1", 0},
        {L"", L"0.0.0.0", 0},          {L"", L"0.0.0.1", -1},
        {L"1.x.3.4", L"1.0.0.0", 0},    // reading stops at the first part that is not a number
        {L"1.2.3.4.5", L"1.2.3.4", 0},  // a fifth part is not read
        {L" 3. 4", L"3.4.0.0", 0},      // blanks before a number are skipped, as by swscanf
        {L"-1.0.0.0", L"0.0.0.0", -1},  // parts are signed
        {L"1.2.3.4", L"1.2.3.5", -1},  {L"99999999999.0", L"2147483647.0", 0},  // out-of-range parts are clamped
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, QnClientAPI::CompareVersion(c.a, c.b))
            << "\"" << lumora::WideToAnsi(c.a) << "\" vs \"" << lumora::WideToAnsi(c.b) << "\"";
        // The swapped call must give the exact negative, so each row covers both directions; the
        // equal rows must stay 0 either way.
        EXPECT_EQ(-c.expected, QnClientAPI::CompareVersion(c.b, c.a));
    }
}

class CheckUpdateTest : public ServiceTest {
protected:
    FreshProfile profile;
};

// The fields travel in the query string of a POST whose body is empty. Their order is part of the
// check: the keys are compared position by position, from "aut" to "ver".
TEST_F(CheckUpdateTest, PostsTheFieldsInKeyOrderWithTheStandardHeaders) {
    tagUpdateInfo info;
    // This call has to come before the table of expected values, because dispix, iever, osbit and
    // osver are read from the info it fills. ASSERT stops the test here, as nothing below makes
    // sense without a reply.
    ASSERT_EQ(ClientAPI_Success, QnClientAPI::getInstance()->checkUpdate(info));
    const Json::Value record = service.OnlyRequest("check_update");
    EXPECT_EQ("POST", record["method"].asString());
    EXPECT_EQ(0, record["body_length"].asInt());
    EXPECT_EQ("/restapi/check_update.php", record["path"].asString());

    // The values the library computed, as the registry holds them now.
    const std::vector<std::pair<std::string, std::wstring>> expected = {
        {"aut", QnUidHelper::GetIdentifyCode()},
        {"cid", std::to_wstring(QnVersionAPI::getInstance()->GetCode())},
        {"dispix", info.displayPixels},
        {"iever", info.ieVersion},
        {"mcn", std::to_wstring(QnUidHelper::GetMcn())},
        {"mid", profile.Value(L"mid")},
        {"osbit", info.osBit},
        {"osver", info.osVersion},
        {"pmid", QnUidHelper::GetPreMid()},
        {"ver", QnVersionAPI::getInstance()->GetVersion()},
    };
    // An array of key and value pairs in the order they were sent. Its size is asserted first
    // because the loop indexes it by the expected count.
    const Json::Value pairs = record["query_pairs"];
    ASSERT_EQ(expected.size(), pairs.size()) << record["query"].asString();
    for (size_t i = 0; i < expected.size(); ++i) {
        // The cast picks the int overload of Json::Value's operator[]; a plain size_t would be
        // ambiguous between the integer index overloads.
        EXPECT_EQ(expected[i].first, pairs[static_cast<int>(i)][0].asString());
        EXPECT_EQ(lumora::WideToAnsi(expected[i].second), pairs[static_cast<int>(i)][1].asString())
            << expected[i].first;
    }
    EXPECT_FALSE(profile.Value(L"mid").empty());
    EXPECT_EQ(32u, QnUidHelper::GetIdentifyCode().size());
    EXPECT_FALSE(info.osVersion.empty());
    // Eight header lines are expected in all. The subtraction is unsigned, so fewer than two lines
    // would wrap to a huge number and still fail.
    EXPECT_EQ(6u, HeaderLines(record).size() - 2);  // the six standard lines, Host and Content-Length

    // The default reply offers a build.
    EXPECT_EQ(L"9.9.9.9", info.versionNumber);
    EXPECT_EQ(1, info.updateType);
    EXPECT_EQ(service.Wide(service.origin() + "/download/LumoraSetup_9.9.9.9.exe"), info.file32);
    EXPECT_FALSE(info.versionExplain.empty());
}

// Covers three outcomes. A null or an object gives success, with absent members read as empty text
// or 0. JSON of another shape, or a member of an unsuitable type, gives the JSON error. A failed
// exchange gives the HTTP error. update_type has to be text or null: "12abc" reads as 12 and "x"
// as 0, while the number 2 is refused, though version_number accepts true and turns it into
// "true".
TEST_F(CheckUpdateTest, RepliesAndTheirResults) {
    struct Case {
        const char* reply;
        ClientAPI_ErrorCode expected;
        const wchar_t* version;  // versionNumber after a success
        int type;                // updateType after a success
    } cases[] = {
        {R"({"preset":"null"})", ClientAPI_Success, L"", 0},
        {R"({"json":{}})", ClientAPI_Success, L"", 0},
        {R"({"json":{"version_number":"2.0.0.1","update_type":"2"}})", ClientAPI_Success, L"2.0.0.1", 2},
        {R"({"json":{"update_type":"x"}})", ClientAPI_Success, L"", 0},
        {R"({"json":{"update_type":"12abc"}})", ClientAPI_Success, L"", 12},
        {R"({"json":{"version_number":true,"update_type":null}})", ClientAPI_Success, L"true", 0},
        {R"({"body":"// comment\n{\"version_number\":\"3.1\"}"})", ClientAPI_Success, L"3.1", 0},
        {R"({"preset":"array"})", ClientAPI_Error_Json, nullptr, 0},
        {R"({"json":"text"})", ClientAPI_Error_Json, nullptr, 0},
        {R"({"json":5})", ClientAPI_Error_Json, nullptr, 0},
        {R"({"preset":"garbage"})", ClientAPI_Error_Json, nullptr, 0},
        {R"({"preset":"empty"})", ClientAPI_Error_Json, nullptr, 0},
        {R"({"json":{"version_number":"2.0","update_type":2}})", ClientAPI_Error_Json, nullptr, 0},
        {R"({"json":{"version_number":"2.0","file_32":["a"]}})", ClientAPI_Error_Json, nullptr, 0},
        {R"({"json":{"version_explain":{"a":1}}})", ClientAPI_Error_Json, nullptr, 0},
        {R"({"preset":"not_found"})", ClientAPI_Error_Http, nullptr, 0},
        {R"({"preset":"server_error"})", ClientAPI_Error_Http, nullptr, 0},
        {R"({"preset":"moved"})", ClientAPI_Error_Http, nullptr, 0},
        {R"({"preset":"drop"})", ClientAPI_Error_Http, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        // Wraps the row into a whole configuration, for instance
        // {"check_update":{"preset":"null"}}.
        service.Configure(std::string(R"({"check_update":)") + c.reply + "}");
        tagUpdateInfo info;
        // Start values that no reply in the table produces, so the checks can tell a field left
        // alone from one that was cleared. After a success an absent version_number must have
        // replaced "before" with empty text.
        info.versionNumber = L"before";
        info.versionExplain = L"before";
        info.updateType = -7;
        info.file32 = L"before";
        EXPECT_EQ(c.expected, QnClientAPI::getInstance()->checkUpdate(info));
        // The system texts are filled whatever the outcome.
        EXPECT_FALSE(info.osBit.empty());
        // version is null in the failure rows, so it may be compared only in this branch.
        if (c.expected == ClientAPI_Success) {
            EXPECT_EQ(c.version, info.versionNumber);
            EXPECT_EQ(c.type, info.updateType);
        } else {
            // A failure changes none of the reply fields, not even those that were valid. The row
            // with version_number "2.0" and a numeric update_type shows it: the version is still
            // "before", so nothing may be stored until the whole reply has been accepted.
            EXPECT_EQ(L"before", info.versionNumber);
            EXPECT_EQ(L"before", info.versionExplain);
            EXPECT_EQ(-7, info.updateType);
            EXPECT_EQ(L"before", info.file32);
        }
    }
}

TEST_F(CheckUpdateTest, TextsArriveFromTheAnsiCodePage) {
    // The sample has to be representable in the machine's ANSI code page, or the round trip would
    // lose characters: Chinese text for code page 936, accented French otherwise.
    const std::wstring explain =
        GetACP() == 936 ? L"\u4fee\u590d\u82e5\u5e72\u95ee\u9898" : L"Corrig\u00e9 \u00e0 la h\u00e2te";
    Json::Value reply;
    // With CP_UTF8 the helper yields UTF-8, which the JSON configuration needs; the charset member
    // set below names the encoding for the reply itself.
    reply["json"]["version_explain"] = lumora::WideToAnsi(explain, CP_UTF8);
    // The service replaces {origin} with its own address, as the last check of this test shows.
    reply["json"]["file_32"] = "{origin}/download/b.exe";
    reply["charset"] = LocalService::AnsiCharset();
    Json::Value config;
    config["check_update"] = reply;
    service.Configure(config);
    tagUpdateInfo info;
    ASSERT_EQ(ClientAPI_Success, QnClientAPI::getInstance()->checkUpdate(info));
    EXPECT_EQ(explain, info.versionExplain);
    EXPECT_EQ(service.Wide(service.origin() + "/download/b.exe"), info.file32);
}

// Progress calls of one streamed download.
struct Progress {
    int calls = 0;
    double lastTotal = 0;
    double lastNow = 0;
    bool wentBack = false;
    // Negative means never abort. With 0 the first call already returns 1, because calls has been
    // raised to 1 by the time it is compared.
    int abortAfter = -1;  // return 1 from this call on
    void* self = nullptr;

    // Matches the progress function downBuild takes: user is the pointer given to downBuild, and a
    // result other than 0 stops the transfer. The last two arguments are ignored.
    static int Call(void* user, double total, double now, double, double) {
        Progress& p = *static_cast<Progress*>(user);
        p.self = user;
        // Must run before lastNow is overwritten below, or a step backwards could never be seen.
        if (now < p.lastNow) p.wentBack = true;
        p.lastTotal = total;
        p.lastNow = now;
        ++p.calls;
        return p.abortAfter >= 0 && p.calls > p.abortAfter ? 1 : 0;
    }
};

class DownBuildTest : public ServiceTest {
protected:
    // The question mark is added even for empty options, so Link("") asks for the same path with
    // an empty query.
    std::wstring Link(const std::string& options) const {
        return service.Wide(service.origin() + "/download/LumoraSetup.exe?" + options);
    }
    TempDir dir;
};

// All rows download to the same file name, so each run must also replace what the previous one
// left: 1500000 bytes written over the earlier 3000000 would fail the content check if the old
// tail remained, and the last row must end with an empty file.
TEST_F(DownBuildTest, StreamedDownloadWritesTheBuildAndReportsProgress) {
    struct Case {
        const char* options;
        double total;  // last total seen by the progress function
    } cases[] = {
        {"size=3000000&seed=7", 3000000},
        {"size=1500000&seed=1&length=0", 0},  // no Content-Length: the total stays unknown
        {"size=1500000&seed=2&chunked=1&chunk=70000", 0},
        {"size=0", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        // Drops the requests of the previous row, so that OnlyRequest finds just this one.
        service.Reset();
        const std::wstring target = dir / L"streamed.exe";
        Progress progress;
        ASSERT_EQ(0, QnClientAPI::getInstance()->downBuild(Link(c.options), target, Progress::Call, &progress));
        const std::string bytes = ReadBytes(target);
        const Json::Value query = service.OnlyRequest("download")["query_fields"];
        // Size and seed are taken from the query the server received rather than repeated in the
        // table. A link without a seed gets the content of seed 0.
        EXPECT_TRUE(IsBuild(bytes, std::stoul(query["size"].asString()),
                            query.isMember("seed") ? std::stoul(query["seed"].asString()) : 0));
        EXPECT_GE(progress.calls, 1);
        EXPECT_EQ(&progress, progress.self);
        EXPECT_FALSE(progress.wentBack);
        // The last progress call must report the complete size, so one has to come after the final
        // bytes have arrived. For an empty build that is still at least one call, with 0.
        EXPECT_EQ(static_cast<double>(bytes.size()), progress.lastNow);
        EXPECT_EQ(c.total, progress.lastTotal);
    }
}

TEST_F(DownBuildTest, BuildDownloadsCarryNoneOfTheStandardHeaders) {
    const std::wstring target = dir / L"b.exe";
    for (const bool streamed : {true, false}) {
        service.Reset();
        const int result = streamed ? QnClientAPI::getInstance()->downBuild(Link("size=100"), target, nullptr, nullptr)
                                    : QnClientAPI::getInstance()->downBuild(Link("size=100"), target);
        ASSERT_EQ(0, result);
        const Json::Value record = service.OnlyRequest("download");
        EXPECT_EQ("GET", record["method"].asString());
        for (const std::string& line : HeaderLines(record)) {
            // rfind with position 0 only looks at the start of the line and returns 0 on a match,
            // so a result other than 0 means the line does not begin with this name.
            EXPECT_NE(0u, line.rfind("User-Agent:", 0)) << line;
            EXPECT_NE(0u, line.rfind("Accept-", 0)) << line;
            EXPECT_NE(0u, line.rfind("Connection:", 0)) << line;
            EXPECT_NE(0u, line.rfind("Content-Type:", 0)) << line;
        }
    }
}

// The streamed overload reports every failure as -1 and leaves the file in place. The target is
// emptied before the transfer: the "drop=1" row expects an empty file although the row before it
// has just left part of a build under the same name.
TEST_F(DownBuildTest, StreamedFailuresAreMinusOneAndKeepWhatArrived) {
    struct Case {
        const char* options;
        int abortAfter;
        const char* kept;  // expected file content, or null for "not checked"
    } cases[] = {
        {"status=404", -1, nullptr}, {"size=1000000&truncate=1000", -1, nullptr}, {"drop=1", -1, ""},
        {"redirect=1", -1, nullptr}, {"size=2000000&rate=500000", 0, nullptr},  // the progress function stops it at
                                                                                // once
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        service.Reset();
        const std::wstring target = dir / L"failed.exe";
        Progress progress;
        progress.abortAfter = c.abortAfter;
        EXPECT_EQ(-1, QnClientAPI::getInstance()->downBuild(Link(c.options), target, Progress::Call, &progress));
        EXPECT_TRUE(PathExists(target));
        if (c.kept) {
            EXPECT_EQ(c.kept, ReadBytes(target));
        }
    }
    // A 404 page is written into the file as it came; a truncated build keeps its first bytes.
    service.Configure(R"({"download":{"status":404,"body":"<html>gone</html>"}})");
    // The progress function and its user pointer may both be null.
    EXPECT_EQ(-1, QnClientAPI::getInstance()->downBuild(Link(""), dir / L"page.exe", nullptr, nullptr));
    EXPECT_EQ("<html>gone</html>", ReadBytes(dir / L"page.exe"));
    // Needed before the next download, which would otherwise still be answered with the 404 page
    // configured above.
    service.Reset();
    EXPECT_EQ(-1, QnClientAPI::getInstance()->downBuild(Link("size=100000&truncate=1000"), dir / L"cut.exe", nullptr,
                                                        nullptr));
    EXPECT_TRUE(IsBuild(ReadBytes(dir / L"cut.exe"), 1000, 0));
}

TEST_F(DownBuildTest, StreamedIntoAMissingFolderCreatesNothing) {
    const std::wstring folder = dir / L"missing";
    EXPECT_EQ(-1, QnClientAPI::getInstance()->downBuild(Link("size=10"), folder + L"\\b.exe", nullptr, nullptr));
    EXPECT_FALSE(PathExists(folder));
    // No request reached the server, so the target file is opened before the connection is made.
    EXPECT_EQ(0u, service.Requests("download").size());
}

// Result codes of the in-memory overload: 0 for success, -3 when the server answered with an error
// status or a redirect, and libcurl's own positive code when the transfer itself broke.
TEST_F(DownBuildTest, InMemoryDownloadAndItsResultCodes) {
    struct Case {
        const char* options;
        int expected;
    } cases[] = {
        {"size=3000000&seed=5", 0},
        {"size=1000000&seed=3&length=0", 0},
        {"size=1000000&seed=4&chunked=1", 0},
        {"status=404", -3},
        {"status=500", -3},
        {"redirect=1", -3},
        {"size=1000000&truncate=1000", CURLE_PARTIAL_FILE},
        {"drop=1", CURLE_GOT_NOTHING},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        service.Reset();
        const std::wstring target = dir / L"memory.exe";
        // The rows share one target, so a build left by an earlier success would make the check
        // for an absent file fail.
        DeleteFileW(target.c_str());
        EXPECT_EQ(c.expected, QnClientAPI::getInstance()->downBuild(Link(c.options), target));
        if (c.expected == 0) {
            const Json::Value query = service.OnlyRequest("download")["query_fields"];
            // Each successful row names a seed, so it is read here without a test for its
            // presence.
            EXPECT_TRUE(
                IsBuild(ReadBytes(target), std::stoul(query["size"].asString()), std::stoul(query["seed"].asString())));
        } else {
            // Nothing is written unless the whole build arrived.
            EXPECT_FALSE(PathExists(target));
        }
    }
    // Nothing is expected to listen on port 1 of the local machine, so the connection is refused
    // and libcurl's code comes back unchanged.
    EXPECT_EQ(CURLE_COULDNT_CONNECT,
              QnClientAPI::getInstance()->downBuild(L"http://127.0.0.1:1/download/b.exe", dir / L"none.exe"));
}

// Unlike the streamed overload, this one opens the target only after the download, so a missing
// folder has its own code, -2, instead of a transfer error.
TEST_F(DownBuildTest, InMemoryIntoAMissingFolderIsMinusTwoAndCreatesNothing) {
    const std::wstring folder = dir / L"missing";
    EXPECT_EQ(-2, QnClientAPI::getInstance()->downBuild(Link("size=10"), folder + L"\\b.exe"));
    EXPECT_FALSE(PathExists(folder));
}

TEST_F(DownBuildTest, TargetNamesOutsideTheAnsiCodePageAreKept) {
    // A Thai letter: in neither the Western nor the Chinese ANSI code page.
    const std::wstring folder = dir / L"\u0e01\u0e02";
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    // The Thai letters are in both the folder and the file name, so a conversion to ANSI anywhere
    // on the way would miss the file that is read back below. Each overload gets its own name
    // because each writes its file separately.
    const std::wstring streamed = folder + L"\\s\u0e01.exe";
    const std::wstring memory = folder + L"\\m\u0e01.exe";
    EXPECT_EQ(0, QnClientAPI::getInstance()->downBuild(Link("size=5000&seed=9"), streamed, nullptr, nullptr));
    EXPECT_EQ(0, QnClientAPI::getInstance()->downBuild(Link("size=5000&seed=9"), memory));
    EXPECT_TRUE(IsBuild(ReadBytes(streamed), 5000, 9));
    EXPECT_TRUE(IsBuild(ReadBytes(memory), 5000, 9));
}

}  // namespace
