// The report operations over real HTTP: every request as the local service records it (method,
// address, query, headers, body), the crash report's dump handling and its documented exception, and
// the replies that the crash report and the id table read.
#include <lumora/QnClientAPI.h>
#include <lumora/ztexception.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "CoreInternal.h"
#include "LocalService.h"
#include "ReportEncoding.h"
#include "TestZip.h"

namespace {

using IdMap = std::map<std::wstring, std::wstring>;

// The tests compare this list by whole-vector equality with what arrived, so the order matters as
// much as the texts. The crash report test appends its six headers to a copy; the other operations
// must send exactly this list.
const std::vector<std::string> kStandardHeaders = {
    "User-Agent: Lumora PC Client/1.0",
    "Accept: text/html, application/xml;q=0.9, application/xhtml+xml, */*",
    "Accept-Charset: GB2312,utf-8;q=0.7,*;q=0.7",
    "Accept-Language: zh-cn,zh;q=0.5",
    "Content-Type: application/x-www-form-urlencoded;charset=UTF-8",
    "Connection: Keep-Alive",
};

// A text outside ASCII that the process's ANSI code page can hold, and its bytes there.
std::wstring AnsiSample() {
    // Code page 936 gets two Chinese characters. Any other code page gets a Latin word with an
    // accented letter, so the sample presumes that the page has that letter, as 1252 does.
    return GetACP() == 936 ? std::wstring(L"\u4e2d\u6587") : std::wstring(L"caf\u00e9");
}
// Expected bytes come from the library's own converter, so they follow whatever code page the test
// process runs under.
std::string AnsiBytes(const std::wstring& text) {
    return lumora::WideToAnsi(text, CP_ACP);
}

// Collects six bits per character and emits a byte as soon as eight are pending. For "Zg==", Z is
// 25 and g is 32, so the group is 25 * 64 + 32 = 1632 with 12 bits; shifted right by 4 that gives
// 102, which is 'f'. The four bits left over are dropped.
std::string Base64Decode(const std::string& text) {
    static const std::string kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    uint32_t group = 0;
    int bits = 0;
    for (const char c : text) {
        const size_t index = kAlphabet.find(c);
        // Any character outside the alphabet stops the loop, not just padding, so Base64 broken
        // into lines would be decoded up to its first line break.
        if (index == std::string::npos) break;  // "=" padding ends the data
        // The group is never cleared. Bits already emitted move up and fall off the top of the
        // unsigned value, which is well defined, and the 0xFF mask below hides those still there.
        group = (group << 6) | static_cast<uint32_t>(index);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((group >> bits) & 0xFF);
        }
    }
    return out;
}

// Headers as the service saw them, without the two that libcurl adds itself.
std::vector<std::string> OwnHeaders(const Json::Value& record) {
    std::vector<std::string> lines;
    // Calling rfind with position 0 tests for a prefix, since a match can then start nowhere but
    // at the first character. The remaining lines keep their order, which the header comparisons
    // rely on.
    for (const std::string& line : HeaderLines(record))
        if (line.rfind("Host: ", 0) != 0 && line.rfind("Content-Length: ", 0) != 0) lines.push_back(line);
    return lines;
}

// The exact bytes of a header's value, looked up by name.
std::string HeaderBytes(const Json::Value& record, const std::string& name) {
    // The values are read from their Base64 form because header texts in the ANSI code page need
    // not be valid UTF-8. The first pair with exactly this name wins, and the match is
    // case-sensitive.
    for (const Json::Value& pair : record["headers_base64"])
        if (pair[0].asString() == name) return Base64Decode(pair[1].asString());
    // A marker rather than an empty string, so that an absent header can't pass for one with an
    // empty value.
    return "<missing>";
}

// Query pairs as "key=value" in wire order (ASCII values).
std::vector<std::string> QueryPairs(const Json::Value& record) {
    std::vector<std::string> pairs;
    for (const Json::Value& pair : record["query_pairs"])
        pairs.push_back(pair[0].asString() + "=" + pair[1].asString());
    return pairs;
}

// Going through Base64 keeps NUL and non-UTF-8 bytes intact, so dumps and ANSI texts can be
// compared byte for byte.
std::string BodyBytes(const Json::Value& record) {
    return Base64Decode(record["body_base64"].asString());
}

// The lengths from zero to six bytes cover no padding, one "=" and two. The last case has a NUL
// and high bytes and yields both "+" and "/"; its explicit length of 4 is needed because the NUL
// would otherwise end the string at once.
TEST(ReportEncodingTest, Base64FollowsRfc4648) {
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {std::string("\0\xff\xfe\x80", 4), "AP/+gA=="},
    };
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(text, lumora::Base64Encode(bytes));
}

// A crash report whose dump lives in a throwaway folder.
class ErrorReportTest : public ServiceTest {
protected:
    // Names the dump file but doesn't create it. Each test writes the file itself, and the tests
    // of a missing dump depend on its absence.
    void SetUp() override {
        ServiceTest::SetUp();
        report.uid = L"123";
        report.content = L"it crashed";
        report.contract = L"qq 4567";
        report.clientVersion = L"1.0.2.3";
        report.osVersion = L"6.1.7601";
        report.ieVersion = L"8.0";
        report.dumpFile = dir / L"MyDump.dmp";
    }

    // Sends the report; an escaping ztexception is a test failure here.
    ClientAPI_ErrorCode Send() {
        // ADD_FAILURE is used because the fatal ASSERT macros need a function returning void. The
        // test carries on, so the catch branch must still return some error code.
        try {
            return QnClientAPI::getInstance()->sendErrorReport(report);
        } catch (const ztexception&) {
            ADD_FAILURE() << "sendErrorReport threw ztexception";
            return ClientAPI_Error_Http;
        }
    }

    // True when sendErrorReport throws ztexception, and nothing reached the service.
    ::testing::AssertionResult ThrowsAndSendsNothing(QnClientAPI* api) {
        // The client is a parameter so that the same check serves the test program's own instance
        // and the one inside the DLL.
        try {
            const ClientAPI_ErrorCode result = api->sendErrorReport(report);
            return ::testing::AssertionFailure() << "returned " << result << " instead of throwing";
        } catch (const ztexception&) {
        }
        // Counts requests of all kinds since the service was last reset, so this check has to run
        // before the test sends anything successfully.
        const Json::Value sent = service.Requests();
        if (sent.size() != 0) return ::testing::AssertionFailure() << sent.size() << " requests reached the service";
        return ::testing::AssertionSuccess();
    }

    // GoogleTest builds a new fixture for each test, so neither the folder nor the report carries
    // anything over from one test to the next.
    TempDir dir;
    _ReportErrData report;
};

TEST_F(ErrorReportTest, PostsTheDumpWithSixExtraHeadersAfterTheStandardOnes) {
    // The bytes include a NUL, a byte that isn't valid UTF-8 and a CR LF pair, any of which text
    // handling could cut or change. The length is given because the NUL would end the literal
    // after "MDMP".
    const std::string dump("MDMP\0\x01\xff\r\n tail", 14);
    ASSERT_TRUE(WriteBytes(report.dumpFile, dump));
    ASSERT_EQ(ClientAPI_Success, Send());

    const Json::Value record = service.OnlyRequest("send_report_error");
    EXPECT_EQ("POST", record["method"].asString());
    EXPECT_EQ("/restapi/send_report_error.php", record["target"].asString());
    std::vector<std::string> expected = kStandardHeaders;
    // The doubled colon is expected: the value itself begins with ": ", so the uid header carries
    // ": 123" and not "123".
    for (const char* line : {"uid: : 123", "content: : it crashed", "contract: : qq 4567", "client-version: : 1.0.2.3",
                             "os-version: : 6.1.7601", "ie-version: : 8.0"})
        expected.push_back(line);
    EXPECT_EQ(expected, OwnHeaders(record));
    EXPECT_EQ(dump, BodyBytes(record));
    EXPECT_EQ("it crashed", record["decoded"]["report"]["content"].asString());
}

TEST_F(ErrorReportTest, HeaderTextsGoInTheAnsiCodePageAndLineBreaksCannotStartNewHeaders) {
    ASSERT_TRUE(WriteBytes(report.dumpFile, "x"));
    // The description comes from a multi-line edit; a line of it must not become a header of its own.
    report.content = AnsiSample() + L"\r\nHost: elsewhere\nX-Injected: 1\r\t\x01" + L"end";
    report.contract = L"";
    ASSERT_EQ(ClientAPI_Success, Send());

    const Json::Value record = service.OnlyRequest("send_report_error");
    // Traced through the input: CR LF becomes one space, the lone LF one space, the lone CR one
    // space, the tab stays, and the 0x01 byte becomes a space. That gives " Host: elsewhere", "
    // X-Injected: 1" and then space, tab, space, "end".
    EXPECT_EQ(": " + AnsiBytes(AnsiSample()) + " Host: elsewhere X-Injected: 1 \t end", HeaderBytes(record, "content"));
    // An empty text still produces its header, because the value keeps its leading ": ".
    EXPECT_EQ(": ", HeaderBytes(record, "contract"));
    // One Host line is legitimate, the one libcurl sends; a second would mean that the line break
    // in the description had started a header.
    int hosts = 0;
    for (const std::string& line : HeaderLines(record)) {
        hosts += line.rfind("Host: ", 0) == 0;
        EXPECT_NE(0u, line.rfind("X-Injected", 0)) << line;
    }
    EXPECT_EQ(1, hosts);
    // Checking the total as well catches a stray header under a name that the loop above doesn't
    // look for.
    EXPECT_EQ(kStandardHeaders.size() + 6, OwnHeaders(record).size());
}

// A file of zero bytes is a valid dump, unlike a missing one: the request goes out with a body
// length of 0 and its headers intact.
TEST_F(ErrorReportTest, AnEmptyDumpIsStillSent) {
    ASSERT_TRUE(WriteBytes(report.dumpFile, ""));
    ASSERT_EQ(ClientAPI_Success, Send());
    const Json::Value record = service.OnlyRequest("send_report_error");
    EXPECT_EQ("POST", record["method"].asString());
    EXPECT_EQ(0, record["body_length"].asInt());
    EXPECT_EQ("123", record["decoded"]["report"]["uid"].asString());
}

TEST_F(ErrorReportTest, AnUnreadableDumpThrowsAndSendsNothing) {
    QnClientAPI* api = QnClientAPI::getInstance();
    {
        SCOPED_TRACE("missing dump");
        EXPECT_TRUE(ThrowsAndSendsNothing(api));
    }
    {
        SCOPED_TRACE("a folder instead of a file");
        // Cuts the trailing separator off the path, so that the name is that of the folder itself.
        // The folder exists, which makes this a different failure from the missing dump.
        report.dumpFile = dir.path().substr(0, dir.path().size() - 1);
        EXPECT_TRUE(ThrowsAndSendsNothing(api));
    }
    {
        SCOPED_TRACE("dump still held open without sharing by the crashed program");
        report.dumpFile = dir / L"locked.dmp";
        ASSERT_TRUE(WriteBytes(report.dumpFile, "MDMP"));
        // A share mode of 0 makes other attempts to open the file fail for as long as this handle
        // lives.
        win32::unique_handle lock(CreateFileW(report.dumpFile.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        ASSERT_TRUE(lock);
        EXPECT_TRUE(ThrowsAndSendsNothing(api));
        // The handle must be closed before the send below, or that would fail with the same
        // sharing violation.
        lock.reset();
        // Released, the same dump goes out.
        EXPECT_EQ(ClientAPI_Success, Send());
        // Expecting a single request here also confirms that the three failed attempts left none
        // behind.
        EXPECT_EQ("MDMP", BodyBytes(service.OnlyRequest("send_report_error")));
    }
}

TEST_F(ErrorReportTest, RepliesAndTheirResults) {
    ASSERT_TRUE(WriteBytes(report.dumpFile, "MDMP"));
    // The HTTP status is judged before the body: a 404 with "ret":0 is still an HTTP error. After
    // that "ret" must be a number that fits an int, with true counting as 1. The value 99999999999
    // is beyond 2147483647 and so becomes a JSON error, as do null, a string, an array and a
    // missing member.
    struct Case {
        const char* reply;  // configuration of the service's reply
        int expected;
    } cases[] = {
        {R"({"json":{"ret":0}})", ClientAPI_Success},
        {R"({"json":{"ret":5}})", 5},
        {R"({"json":{"ret":-2,"msg":"x"}})", -2},
        {R"({"json":{"ret":true}})", 1},
        {R"({"json":{"ret":4097}})", 4097},  // the service's number, whatever it is
        {R"({"json":{"ret":null}})", ClientAPI_Error_Json},
        {R"({"json":{}})", ClientAPI_Error_Json},
        {R"({"json":{"ret":"0"}})", ClientAPI_Error_Json},
        {R"({"json":{"ret":[0]}})", ClientAPI_Error_Json},
        {R"({"json":{"ret":99999999999}})", ClientAPI_Error_Json},
        {R"({"preset":"null"})", ClientAPI_Error_Json},
        {R"({"preset":"array"})", ClientAPI_Error_Json},
        {R"({"json":"text"})", ClientAPI_Error_Json},
        {R"({"preset":"garbage"})", ClientAPI_Error_Json},
        {R"({"preset":"empty"})", ClientAPI_Error_Json},
        {R"({"status":404,"json":{"ret":0}})", ClientAPI_Error_Http},
        {R"({"preset":"server_error"})", ClientAPI_Error_Http},
        {R"({"preset":"moved"})", ClientAPI_Error_Http},
        {R"({"preset":"drop"})", ClientAPI_Error_Http},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        // Wraps the case under the operation's name, giving for example
        // {"send_report_error":{"json":{"ret":5}}}. The dump stays in place, so each send differs
        // in its reply alone.
        service.Configure(std::string(R"({"send_report_error":)") + c.reply + "}");
        EXPECT_EQ(c.expected, Send());
    }
}

// The crash reporter reaches the operation through LumoraCore.dll; the exception crosses that module
// boundary and must arrive as ztexception in the caller.
TEST_F(ErrorReportTest, ThroughTheDllTheExceptionReachesTheCaller) {
    wchar_t program[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, program, MAX_PATH);
    std::wstring dll(program);
    // Builds a full path in the test program's folder, so the loader doesn't search for a DLL of
    // that name elsewhere. The + 1 keeps the backslash.
    dll = dll.substr(0, dll.find_last_of(L'\\') + 1) + L"LumoraCore.dll";
    const HMODULE module = LoadLibraryW(dll.c_str());
    ASSERT_NE(nullptr, module) << "LumoraCore.dll beside the test program";
    using GetInstance = QnClientAPI* (*)();
    // The string is the Itanium C++ ABI name of QnClientAPI::getInstance(), as GCC and Clang for
    // MinGW produce it; a DLL built with another mangling scheme would give null here. The step
    // through void* avoids the compiler's warning about casting between unrelated function types.
    const auto getInstance = reinterpret_cast<GetInstance>(
        reinterpret_cast<void*>(GetProcAddress(module, "_ZN11QnClientAPI11getInstanceEv")));
    ASSERT_NE(nullptr, getInstance);
    QnClientAPI* api = getInstance();
    ASSERT_NE(QnClientAPI::getInstance(), api) << "the DLL's own instance";

    // Must come before the dump is written, since the missing file is what provokes the exception.
    EXPECT_TRUE(ThrowsAndSendsNothing(api));
    ASSERT_TRUE(WriteBytes(report.dumpFile, "MDMP"));
    EXPECT_EQ(ClientAPI_Success, api->sendErrorReport(report));
    EXPECT_EQ("MDMP", BodyBytes(service.OnlyRequest("send_report_error")));
    // The DLL stays loaded: its instance lives until the process ends.
}

class FlashIdsTest : public ServiceTest {};

TEST_F(FlashIdsTest, PostsAnEmptyBodyAndFillsTheTable) {
    IdMap ids;
    ASSERT_EQ(ClientAPI_Success, QnClientAPI::getInstance()->getFlashIds(ids));
    // No reply is configured in this test, so these two entries are what the local service answers
    // by default.
    const IdMap expected = {{L"v.lumora.example", L"1001"}, {L"tv.lumora.example", L"1002"}};
    EXPECT_EQ(expected, ids);

    const Json::Value record = service.OnlyRequest("get_flash_ids");
    EXPECT_EQ("POST", record["method"].asString());
    EXPECT_EQ("/restapi/get_flash_ids.php", record["target"].asString());
    EXPECT_EQ(kStandardHeaders, OwnHeaders(record));
    EXPECT_EQ(0, record["body_length"].asInt());
}

TEST_F(FlashIdsTest, RepliesAndTheirResults) {
    // Every case starts from a table with one entry of the caller's.
    const IdMap before = {{L"old", L"0"}};
    // The entries are merged into the caller's table one by one. A repeated domain takes the later
    // id, so "a" ends as "2", and a bad element stops the work but keeps what came before it:
    // {"a","1"} stays although the element for "b" lacks its id. A non-zero "ret" leaves the table
    // untouched even when entries are present. Unlike the crash report, a missing "ret" or a null
    // reply counts as success.
    struct Case {
        const char* reply;
        int expected;
        IdMap after;
    } cases[] = {
        {R"({"json":{"ret":0,"value":[{"domain":"a","id":"1"},{"domain":"a","id":"2"}]}})",
         ClientAPI_Success,
         {{L"old", L"0"}, {L"a", L"2"}}},
        {R"({"json":{"ret":0,"value":[{"domain":"old","id":"9"}]}})", ClientAPI_Success, {{L"old", L"9"}}},
        {R"({"json":{"ret":3,"value":[{"domain":"a","id":"1"}]}})", 3, before},
        {R"({"json":{"ret":-1}})", -1, before},
        {R"({"json":{"ret":0,"value":[{"domain":"a","id":"1"},{"domain":"b"}]}})",
         ClientAPI_Error_Json,
         {{L"old", L"0"}, {L"a", L"1"}}},
        {R"({"json":{"ret":0,"value":[{"domain":"","id":"1"}]}})", ClientAPI_Error_Json, before},
        {R"({"json":{"ret":0,"value":[{"domain":"a","id":7}]}})", ClientAPI_Error_Json, before},
        {R"({"json":{"ret":0,"value":["a"]}})", ClientAPI_Error_Json, before},
        {R"({"json":{"ret":0,"value":[null]}})", ClientAPI_Error_Json, before},
        // An object's members are no elements.
        {R"({"json":{"ret":0,"value":{"x":{"domain":"a","id":"1"}}}})", ClientAPI_Error_Json, before},
        {R"({"json":{"ret":0,"value":{}}})", ClientAPI_Success, before},
        {R"({"json":{"ret":0,"value":"a"}})", ClientAPI_Success, before},
        {R"({"json":{"ret":0}})", ClientAPI_Success, before},
        {R"({"json":{}})", ClientAPI_Success, before},
        {R"({"preset":"null"})", ClientAPI_Success, before},
        {R"({"json":{"ret":"0","value":[{"domain":"a","id":"1"}]}})", ClientAPI_Error_Json, before},
        {R"({"json":{"ret":{}}})", ClientAPI_Error_Json, before},
        {R"({"preset":"array"})", ClientAPI_Error_Json, before},
        {R"({"json":5})", ClientAPI_Error_Json, before},
        {R"({"preset":"garbage"})", ClientAPI_Error_Json, before},
        {R"({"preset":"empty"})", ClientAPI_Error_Json, before},
        {R"({"preset":"not_found"})", ClientAPI_Error_Http, before},
        {R"({"status":404,"json":{"ret":0,"value":[{"domain":"a","id":"1"}]}})", ClientAPI_Error_Http, before},
        {R"({"preset":"drop"})", ClientAPI_Error_Http, before},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        service.Configure(std::string(R"({"get_flash_ids":)") + c.reply + "}");
        // A fresh copy for each case, so that entries added by one reply don't show up in the next
        // comparison.
        IdMap ids = before;
        EXPECT_EQ(c.expected, QnClientAPI::getInstance()->getFlashIds(ids));
        EXPECT_EQ(c.after, ids);
    }
}

TEST_F(FlashIdsTest, TextsArriveFromTheAnsiCodePage) {
    // The service writes its reply in the charset named here: the client's ANSI code page.
    Json::Value config;
    config["get_flash_ids"]["charset"] = LocalService::AnsiCharset();
    // The configuration carries the text as UTF-8 and the service converts it to the charset
    // above. The client has to turn those ANSI bytes back into the same wide text. Index 0 of the
    // pair is the domain, index 1 the id.
    config["get_flash_ids"]["ids"][0][0] = lumora::WideToAnsi(AnsiSample(), CP_UTF8) + ".example";
    config["get_flash_ids"]["ids"][0][1] = lumora::WideToAnsi(AnsiSample(), CP_UTF8);
    service.Configure(config);
    IdMap ids;
    ASSERT_EQ(ClientAPI_Success, QnClientAPI::getInstance()->getFlashIds(ids));
    const IdMap expected = {{AnsiSample() + L".example", AnsiSample()}};
    EXPECT_EQ(expected, ids);
}

class FeedbackTest : public ServiceTest {};

TEST_F(FeedbackTest, PostsACompactJsonObject) {
    struct Case {
        std::wstring content;
        std::wstring contact;
        std::string body;
    } cases[] = {
        {L"abc", L"xyz", "{\"content\":\"abc\",\"contract\":\"xyz\"}\n"},
        {L"say \"hi\"\\", L"", "{\"content\":\"say \\\"hi\\\"\\\\\",\"contract\":\"\"}\n"},
        {L"two\r\nlines\t", L"a@b", "{\"content\":\"two\\r\\nlines\\t\",\"contract\":\"a@b\"}\n"},
        // Texts outside ASCII go as their ANSI bytes, not as escapes of something else.
        {AnsiSample(), L"QQ " + AnsiSample(),
         "{\"content\":\"" + AnsiBytes(AnsiSample()) + "\",\"contract\":\"QQ " + AnsiBytes(AnsiSample()) + "\"}\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        // OnlyRequest expects a single record, so the previous case's request has to be cleared
        // first.
        service.Reset();
        ASSERT_EQ(ClientAPI_Success, QnClientAPI::getInstance()->sendFeedback(c.content, c.contact));
        const Json::Value record = service.OnlyRequest("send_feedback");
        EXPECT_EQ("POST", record["method"].asString());
        EXPECT_EQ("/restapi/send_feedback.php", record["target"].asString());
        EXPECT_EQ(kStandardHeaders, OwnHeaders(record));
        EXPECT_EQ(c.body, BodyBytes(record));
    }
}

class StatisticsReportTest : public ServiceTest {
protected:
    // Fills the identification head with values that show their fields.
    static void Identify(tagBaseRptData& report) {
        report.mid = L"M1";
        report.aut = L"A2";
        report.cid = 30;
        report.ver = L"1.0.0.4";
        report.stu = 5;
        report.mcn = -6;
        report.pmid = L"P7";
    }
};

TEST_F(StatisticsReportTest, InstallReportsCarryTheExtraFieldOfTheirKind) {
    const std::vector<std::string> common = {"aut=A2",         "cid=30",  "date=2026-12-01", "dispix=1280*1024",
                                             "iever=8.0",      "mcn=-6",  "mid=M1",          "osbit=64",
                                             "osver=6.1.7601", "pmid=P7", "ver=1.0.0.4"};
    // Kinds 0 and 1 send stu from the identification head. Kind 2 sends the record's extra text as
    // idate, and kinds 3 and 5 send it as pver. Kinds 4 and -1 send neither, so their X9 must not
    // appear in the query.
    const std::pair<int, const char*> cases[] = {
        {0, "stu=5"}, {1, "stu=5"}, {2, "idate=X9"}, {3, "pver=X9"}, {5, "pver=X9"}, {4, nullptr}, {-1, nullptr},
    };
    for (const auto& [install, extra] : cases) {
        SCOPED_TRACE(install);
        service.Reset();
        tagInstRptData report;
        Identify(report);
        report.osVersion = L"6.1.7601";
        report.osBit = L"64";
        report.ieVersion = L"8.0";
        report.displayPixels = L"1280*1024";
        report.date = L"2026-12-01";
        report.install = install;
        report.extra = L"X9";
        ASSERT_EQ(ClientAPI_Success, QnClientAPI::getInstance()->sendInstRpt(&report));

        const Json::Value record = service.OnlyRequest("inst_report");
        EXPECT_EQ("GET", record["method"].asString());
        EXPECT_EQ("/api/user.php", record["path"].asString());
        EXPECT_EQ(kStandardHeaders, OwnHeaders(record));
        // The fields go in the order of their keys (no key here is the start of another).
        std::vector<std::string> expected = common;
        expected.push_back("install=" + std::to_string(install));
        if (extra) expected.push_back(extra);
        // Sorting puts the added fields where the client should send them. For kind 2, for
        // example, "idate=X9" lands between dispix and iever.
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(expected, QueryPairs(record));
    }
}

TEST_F(StatisticsReportTest, UsageReportPostsItsTextInTheAnsiCodePage) {
    tagStatisticRptData report;
    Identify(report);
    // The text holds "=", "&" and a line break on purpose: the body must carry them unescaped even
    // though the content type announces a form.
    report.data = L"play=3&" + AnsiSample() + L"\r\n";
    ASSERT_EQ(ClientAPI_Success, QnClientAPI::getInstance()->sendStatisticRpt(&report));

    const Json::Value record = service.OnlyRequest("statistics");
    EXPECT_EQ("POST", record["method"].asString());
    EXPECT_EQ("/api/statistics.php", record["path"].asString());
    EXPECT_EQ(kStandardHeaders, OwnHeaders(record));
    // Identify also sets stu, but this query doesn't include it. The identification travels in the
    // address, while the body holds nothing but the report's text.
    const std::vector<std::string> query = {"aut=A2", "cid=30", "mcn=-6", "mid=M1", "pmid=P7", "ver=1.0.0.4"};
    EXPECT_EQ(query, QueryPairs(record));
    EXPECT_EQ("play=3&" + AnsiBytes(AnsiSample()) + "\r\n", BodyBytes(record));
}

TEST_F(StatisticsReportTest, EnvironmentReportIsDoublyEncodedWithRandomFillers) {
    _UserEnvInfo info;
    Identify(info);
    info.env["cpu"] = "x64";
    // The tree holds raw ANSI bytes rather than UTF-8, and the checks below expect the same bytes
    // in the text that was sent.
    info.env["name"] = AnsiBytes(AnsiSample());
    info.env["tools"][0] = 1;
    info.env["tools"][1] = "vm";
    ASSERT_EQ(ClientAPI_Success, QnClientAPI::getInstance()->sendUserEnvInfo(info));

    const Json::Value record = service.OnlyRequest("env_info");
    EXPECT_EQ("POST", record["method"].asString());
    EXPECT_EQ("/api/user", record["path"].asString());
    EXPECT_EQ(kStandardHeaders, OwnHeaders(record));
    const std::vector<std::string> query = {"aut=A2", "cid=30", "mcn=-6", "mid=M1", "pmid=P7", "ver=1.0.0.4"};
    EXPECT_EQ(query, QueryPairs(record));

    // Base64 of three fillers, the Base64 of the styled text, three more fillers; each filler is a
    // character of that inner text.
    const std::string outer = Base64Decode(BodyBytes(record));
    // Six characters are fillers, so more than six means that there is an inner text. It also has
    // to be fatal, because the subtraction below would wrap around on a shorter string.
    ASSERT_GT(outer.size(), 6u);
    // Drops three characters at each end: an outer text of 14 characters leaves the 8 at positions
    // 3 to 10.
    const std::string inner = outer.substr(3, outer.size() - 6);
    // The fillers are random, so no exact value can be expected; what can be checked is that each
    // occurs in the inner text.
    for (const char filler : outer.substr(0, 3) + outer.substr(outer.size() - 3))
        EXPECT_NE(std::string::npos, inner.find(filler)) << filler;
    const std::string text = Base64Decode(inner);
    // The decoder above stops quietly at a foreign character and ignores leftover bits. Encoding
    // its result again and getting the same string shows that the whole inner text was proper
    // Base64.
    EXPECT_EQ(lumora::Base64Encode(text), inner);
    // The styled text: one member per line, and the ANSI text keeps its bytes.
    EXPECT_EQ(0u, text.find("{\n\t\"cpu\" : \"x64\",\n\t\"name\" : \"" + AnsiBytes(AnsiSample()) + "\",\n")) << text;
    // Parsing the text back covers what the prefix check leaves out, such as the "tools" array
    // with its number and its string.
    EXPECT_EQ(info.env, LocalService::Parse(text));
    // The last "}" and line feed must be the final two characters, so nothing follows the object.
    EXPECT_EQ(text.size() - 2, text.rfind("}\n"));
    // The service decodes this report as code page 936, so its reading of the name matches the
    // sample only when the client's ANSI code page is the same.
    if (GetACP() == 936) {
        // The service reads the text as code page 936 and shows it as UTF-8.
        EXPECT_EQ(lumora::WideToAnsi(AnsiSample(), CP_UTF8), record["decoded"]["env"]["name"].asString())
            << record["decoded"]["env_error"].asString();
    }
}

TEST_F(StatisticsReportTest, BlockUserReportCarriesTheIdentification) {
    tagBaseRptData report;
    Identify(report);
    ASSERT_EQ(ClientAPI_Success, QnClientAPI::getInstance()->reportBlockUser(report));
    const Json::Value record = service.OnlyRequest("block_user");
    EXPECT_EQ("GET", record["method"].asString());
    EXPECT_EQ("/api/block_user.php", record["path"].asString());
    EXPECT_EQ(kStandardHeaders, OwnHeaders(record));
    const std::vector<std::string> query = {"aut=A2", "cid=30", "mcn=-6", "mid=M1", "pmid=P7", "ver=1.0.0.4"};
    EXPECT_EQ(query, QueryPairs(record));
}

// The reports that do not read their reply: any 200 reply is success, anything else an HTTP failure.
TEST_F(StatisticsReportTest, ReportsIgnoreTheReplyButNotTheStatus) {
    // The records keep their default contents, since this test looks at results and request counts
    // and not at fields. The lambdas below hold references to them, so they must stay in scope as
    // long as the table.
    tagInstRptData inst;
    tagStatisticRptData statistic;
    _UserEnvInfo env;
    tagBaseRptData base;
    QnClientAPI* api = QnClientAPI::getInstance();
    struct Report {
        const char* kind;
        std::function<ClientAPI_ErrorCode()> send;
    } reports[] = {
        {"send_feedback", [&] { return api->sendFeedback(L"c", L"x"); }},
        {"inst_report", [&] { return api->sendInstRpt(&inst); }},
        {"statistics", [&] { return api->sendStatisticRpt(&statistic); }},
        {"env_info", [&] { return api->sendUserEnvInfo(env); }},
        {"block_user", [&] { return api->reportBlockUser(base); }},
    };
    // A "ret" of 7 is success here, whereas the crash report would hand that number back to its
    // caller.
    const std::pair<const char*, ClientAPI_ErrorCode> replies[] = {
        {R"({"preset":"garbage"})", ClientAPI_Success},         {R"({"preset":"empty"})", ClientAPI_Success},
        {R"({"json":{"ret":7}})", ClientAPI_Success},           {R"({"preset":"not_found"})", ClientAPI_Error_Http},
        {R"({"preset":"server_error"})", ClientAPI_Error_Http}, {R"({"preset":"drop"})", ClientAPI_Error_Http},
    };
    for (const Report& report : reports) {
        for (const auto& [reply, expected] : replies) {
            SCOPED_TRACE(std::string(report.kind) + " " + reply);
            service.Reset();
            service.Configure(std::string("{\"") + report.kind + "\":" + reply + "}");
            EXPECT_EQ(expected, report.send());
            // One record for each send, failed ones included, shows that a failure isn't followed
            // by another attempt.
            EXPECT_EQ(1u, service.Requests(report.kind).size());
        }
    }
    // Without a record nothing is sent.
    service.Reset();
    // A null record yields the HTTP error code although no HTTP exchange takes place; the count of
    // zero below, taken over all kinds after the reset, confirms that.
    EXPECT_EQ(ClientAPI_Error_Http, api->sendInstRpt(nullptr));
    EXPECT_EQ(ClientAPI_Error_Http, api->sendStatisticRpt(nullptr));
    EXPECT_EQ(0u, service.Requests().size());
}

}  // namespace
