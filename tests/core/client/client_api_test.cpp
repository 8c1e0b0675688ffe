// The web client's frame: request addresses, the GET and POST primitives with their standard headers,
// and the result of every kind of reply, over real HTTP against the local service.
#include <lumora/QnClientAPI.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "CoreInternal.h"
#include "CoreTestSupport.h"
#include "LocalService.h"
#include "UrlBuilder.h"

namespace {

using lumora::UrlBuilder;

// Checks the address builder, then the client's GET and POST by comparing what the local service
// recorded with the exact text expected, and pins the order of the client's virtual table. The
// builder and table tests need no service; the ClientFrameTest cases get a freshly reset one from
// ServiceTest::SetUp. A typical case sends through QnClientAPI and then reads the record with
// OnlyRequest. That call expects exactly one record of a kind, so a test that uses it twice for
// the same kind resets the service in between. The header list here is compared as a whole, so
// order, spelling and number all count.
const std::vector<std::string> kStandardHeaders = {
    "User-Agent: Lumora PC Client/1.0",
    "Accept: text/html, application/xml;q=0.9, application/xhtml+xml, */*",
    "Accept-Charset: GB2312,utf-8;q=0.7,*;q=0.7",
    "Accept-Language: zh-cn,zh;q=0.5",
    "Content-Type: application/x-www-form-urlencoded;charset=UTF-8",
    "Connection: Keep-Alive",
};

// A text outside ASCII that the process's ANSI code page can hold.
std::wstring AnsiSample() {
    // On code page 936 the sample is two Chinese characters of two bytes each. The choice is made
    // at run time, because the code page belongs to the system and not to the build.
    return GetACP() == 936 ? std::wstring(L"\u4e2d\u6587") : std::wstring(L"caf\u00e9");
}

TEST(UrlBuilderTest, FieldsGoInKeyOrderAndTheFirstValueOfAKeyStays) {
    // The second b is dropped, so 2 stays and 3 never shows, and a comes out first although it was
    // added later. The number -5 keeps its sign.
    UrlBuilder url("x.php?");
    url.add(L"b", L"2");
    url.add(L"a", L"1");
    url.add(L"b", L"3");
    url.add(L"n", -5);
    EXPECT_EQ("x.php?a=1&b=2&n=-5", url.toUrl());
}

TEST(UrlBuilderTest, KeysSortByUtf16CodeUnits) {
    // By code unit Z is 0x5A, _ is 0x5F, a is 0x61 and m is 0x6D, which gives the order below. A
    // sort that ignores case would put aut and mid before Z.
    UrlBuilder url("s?");
    url.add(L"mid", L"1");
    url.add(L"Z", L"2");
    url.add(L"aut", L"3");
    url.add(L"_", L"4");
    EXPECT_EQ("s?Z=2&_=4&aut=3&mid=1", url.toUrl());
}

TEST(UrlBuilderTest, WithoutFieldsTheBaseLosesItsLastCharacter) {
    // With no field added the closing question mark goes, so the address does not end in an empty
    // query.
    EXPECT_EQ("http://h/restapi/send_feedback.php", UrlBuilder("http://h/restapi/send_feedback.php?").toUrl());
}

TEST(UrlBuilderTest, ValuesArePercentEncodedAndUnreservedCharactersStay) {
    struct Case {
        std::wstring value;
        std::string wire;
    } cases[] = {
        {L"AZaz09-._~", "AZaz09-._~"}, {L"6.1.7601", "6.1.7601"},       {L"a b", "a%20b"},
        {L"a&b=c#d", "a%26b%3Dc%23d"}, {L"100%+/?", "100%25%2B%2F%3F"}, {L"", ""},
    };
    // Each row needs its own builder: the first value of a key stays, so a shared one would keep
    // the first row's value for k. A space becomes %20 and a plus becomes %2B, which leaves no
    // bare plus that a form decoder could read as a space.
    for (const Case& c : cases) {
        UrlBuilder url("x?");
        url.add(L"k", c.value);
        EXPECT_EQ("x?k=" + c.wire, url.toUrl());
    }
    // Non-ASCII characters become their ANSI bytes, each escaped.
    const std::string bytes = lumora::WideToAnsi(AnsiSample());
    // The conversion to ANSI has to come before the escaping. On code page 1252 the sample ends in
    // the single byte E9 and so in %E9, where UTF-8 would give %C3%A9.
    UrlBuilder url("x?");
    url.add(L"k", AnsiSample());
    EXPECT_EQ("x?k=" + lumora::PercentEncode(bytes), url.toUrl());
    EXPECT_EQ(std::string::npos, url.toUrl().find_first_of("\x80\xff"));
}

class ClientFrameTest : public ServiceTest {};

// Headers as the service saw them, without the two that libcurl adds itself.
std::vector<std::string> OwnHeaders(const Json::Value& record) {
    std::vector<std::string> lines;
    // Searching backwards from position 0 can match only at the start of the line, so a header
    // such as "X-Host: " would be kept.
    for (const std::string& line : HeaderLines(record))
        if (line.rfind("Host: ", 0) != 0 && line.rfind("Content-Length: ", 0) != 0) lines.push_back(line);
    return lines;
}

TEST_F(ClientFrameTest, GetSendsTheSixStandardHeadersInOrder) {
    std::string reply = "untouched";
    // A failure stops the test here, since without a record OnlyRequest would poll through all its
    // 200 rounds of 10 ms.
    ASSERT_EQ(ClientAPI_Success, QnClientAPI::getInstance()->doGet(service.restBase() + "check_update.php?a=1", reply));
    const Json::Value record = service.OnlyRequest("check_update");
    EXPECT_EQ("GET", record["method"].asString());
    EXPECT_EQ("a=1", record["query"].asString());
    EXPECT_EQ(kStandardHeaders, OwnHeaders(record));
    // The GET carries the form Content-Type from the standard list all the same, but no body.
    EXPECT_EQ(0, record["body_length"].asInt());
    EXPECT_NE(std::string::npos, reply.find("\"version_number\""));
}

TEST_F(ClientFrameTest, PostSendsAnyBytesWithTheStandardHeaders) {
    // The explicit length keeps the zero byte; built from the bare literal, the string would end
    // after "a". The bytes 61 00 62 encode to YQBi and FF 0D 0A to /w0K, the text compared below.
    const std::string body("a\0b\xff\r\n", 6);
    std::string reply;
    ASSERT_EQ(ClientAPI_Success,
              QnClientAPI::getInstance()->doPost(service.restBase() + "send_feedback.php", body, reply));
    const Json::Value record = service.OnlyRequest("send_feedback");
    EXPECT_EQ("POST", record["method"].asString());
    EXPECT_EQ(kStandardHeaders, OwnHeaders(record));
    EXPECT_EQ("YQBi/w0K", record["body_base64"].asString());
    EXPECT_EQ("{\"ret\": 0}", reply);
}

TEST_F(ClientFrameTest, PostBodiesOfAnyLengthArriveWhole) {
    // Empty (the update check's body) and larger than libcurl's threshold for "Expect: 100-continue".
    for (const size_t size : {size_t{0}, size_t{3} * 1024 * 1024 + 17}) {
        // Without a reset in each round the second one would find two records of this kind, and
        // OnlyRequest would fail.
        service.Reset();
        std::string body(size, '\0');
        // 7 is odd, so the pattern passes through all 256 byte values, zero included, before it
        // repeats.
        for (size_t i = 0; i < size; ++i)
            body[i] = static_cast<char>(i * 7);
        std::string reply;
        ASSERT_EQ(ClientAPI_Success,
                  QnClientAPI::getInstance()->doPost(service.restBase() + "get_flash_ids.php", body, reply));
        const Json::Value record = service.OnlyRequest("get_flash_ids");
        // The sizes are 0 and 3145745 bytes. The empty body must still go out as a POST and not
        // turn into a GET.
        EXPECT_EQ("POST", record["method"].asString());
        EXPECT_EQ(size, record["body_length"].asUInt64());
    }
}

// The operations sit in the class's table in a fixed order that hosts rely on.

TEST(ClientApiTableTest, OperationsKeepTheirSlots) {
    using Progress = int (QnClientAPI::*)(const std::wstring&, const std::wstring&, DownProgressFunc, void*);
    using Whole = int (QnClientAPI::*)(const std::wstring&, const std::wstring&);
    // A host that calls by table index reaches another operation as soon as a virtual method is
    // inserted, removed or moved ahead of the one it wants.
    EXPECT_EQ(0u, SlotOf(&QnClientAPI::getFlashIds));
    EXPECT_EQ(1u, SlotOf(&QnClientAPI::sendFeedback));
    EXPECT_EQ(2u, SlotOf(&QnClientAPI::sendErrorReport));
    EXPECT_EQ(3u, SlotOf(&QnClientAPI::checkUpdate));
    EXPECT_EQ(4u, SlotOf(&QnClientAPI::markUpdate));
    EXPECT_EQ(5u, SlotOf(&QnClientAPI::installUpdate));
    // The casts pick one overload by its signature; the bare name would be ambiguous. Some
    // compilers, MSVC among them, do not lay out overloads of one name in declaration order, so
    // both slots are pinned.
    EXPECT_EQ(6u, SlotOf(static_cast<Progress>(&QnClientAPI::downBuild)));
    EXPECT_EQ(7u, SlotOf(static_cast<Whole>(&QnClientAPI::downBuild)));
    EXPECT_EQ(8u, SlotOf(&QnClientAPI::sendInstRpt));
    EXPECT_EQ(9u, SlotOf(&QnClientAPI::sendStatisticRpt));
    EXPECT_EQ(10u, SlotOf(&QnClientAPI::sendUserEnvInfo));
    EXPECT_EQ(11u, SlotOf(&QnClientAPI::reportBlockUser));
    EXPECT_EQ(12u, SlotOf(&QnClientAPI::doPost));
    EXPECT_EQ(13u, SlotOf(&QnClientAPI::doGet));
    // Nothing else: the object is just the table pointer.
    EXPECT_EQ(sizeof(void*), sizeof(QnClientAPI));
}

TEST_F(ClientFrameTest, OnlyStatus200SucceedsAndFailuresLeaveTheReplyUntouched) {
    // A null body means that the reply text is not compared. The empty string in the first row is
    // not null, so there the reply must really become empty.
    struct Case {
        const char* reply;  // configuration of the feedback script's reply
        ClientAPI_ErrorCode expected;
        const char* body;  // reply text on success
    } cases[] = {
        {R"({"status":200,"body":""})", ClientAPI_Success, ""},
        {R"({"preset":"garbage"})", ClientAPI_Success, nullptr},  // the frame does not read the body
        {R"({"status":201,"body":"created"})", ClientAPI_Error_Http, nullptr},
        {R"({"preset":"moved"})", ClientAPI_Error_Http, nullptr},
        {R"({"preset":"not_found"})", ClientAPI_Error_Http, nullptr},
        {R"({"preset":"server_error"})", ClientAPI_Error_Http, nullptr},
        {R"({"preset":"drop"})", ClientAPI_Error_Http, nullptr},
        {R"({"truncate":3,"body":"0123456789"})", ClientAPI_Error_Http, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        // This is one entry and not a list, because the same reply has to answer the GET and then
        // the POST of the row.
        service.Configure(std::string(R"({"send_feedback":)") + c.reply + "}");
        for (const bool post : {false, true}) {
            // The marker is set again for each call. In the truncate row the status is 200 but the
            // transfer breaks off early, and the part that did arrive must not show up in the
            // reply.
            std::string reply = "untouched";
            const std::string url = service.restBase() + "send_feedback.php";
            const ClientAPI_ErrorCode result = post ? QnClientAPI::getInstance()->doPost(url, "x", reply)
                                                    : QnClientAPI::getInstance()->doGet(url, reply);
            EXPECT_EQ(c.expected, result) << (post ? "POST" : "GET");
            if (c.expected != ClientAPI_Success) {
                EXPECT_EQ("untouched", reply);
            }
            if (c.body) {
                EXPECT_EQ(c.body, reply);
            }
        }
    }
}

TEST_F(ClientFrameTest, NoServiceIsAnHttpFailure) {
    std::string reply = "untouched";
    // Port 1 on loopback: nothing listens there.
    EXPECT_EQ(ClientAPI_Error_Http, QnClientAPI::getInstance()->doGet("http://127.0.0.1:1/restapi/x.php", reply));
    // A text that cannot be parsed as an address gives the same code as a refused connection, so a
    // caller cannot tell the two apart by the result.
    EXPECT_EQ(ClientAPI_Error_Http, QnClientAPI::getInstance()->doGet("not a url", reply));
    EXPECT_EQ("untouched", reply);
}

TEST_F(ClientFrameTest, EncodedQueryValuesArriveAsTheirAnsiBytes) {
    // The value holds the query's own separators on purpose. Unescaped, & would start a third pair
    // and # would cut off the rest, so the pair count below would be wrong.
    const std::wstring value = L"a b&c=d#e " + AnsiSample();
    UrlBuilder url(service.restBase() + "check_update.php?");
    // The builder sorts by key, so osver is pair 0 and ver is pair 1, whatever the order of these
    // calls.
    url.add(L"osver", value);
    url.add(L"ver", L"1.0.0.1");
    std::string reply;
    ASSERT_EQ(ClientAPI_Success, QnClientAPI::getInstance()->doGet(url.toUrl(), reply));
    const Json::Value pairs = service.OnlyRequest("check_update")["query_pairs_base64"];
    ASSERT_EQ(2u, pairs.size());
    // Base64 of the exact bytes of key and value.
    auto base64 = [](const std::string& bytes) {
        static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        std::string out;
        for (size_t i = 0; i < bytes.size(); i += 3) {
            unsigned n = static_cast<unsigned char>(bytes[i]) << 16;
            if (i + 1 < bytes.size()) n |= static_cast<unsigned char>(bytes[i + 1]) << 8;
            if (i + 2 < bytes.size()) n |= static_cast<unsigned char>(bytes[i + 2]);
            out += kAlphabet[(n >> 18) & 63];
            out += kAlphabet[(n >> 12) & 63];
            out += i + 1 < bytes.size() ? kAlphabet[(n >> 6) & 63] : '=';
            out += i + 2 < bytes.size() ? kAlphabet[n & 63] : '=';
        }
        return out;
    };
    EXPECT_EQ(base64("osver"), pairs[0][0].asString());
    // Comparing Base64 compares the raw ANSI bytes, which need not be valid text in the JSON
    // record.
    EXPECT_EQ(base64(lumora::WideToAnsi(value)), pairs[0][1].asString());
    EXPECT_EQ(base64("1.0.0.1"), pairs[1][1].asString());
}

TEST_F(ClientFrameTest, ServiceAddressesFollowTheEnvironment) {
    FreshProfile profile;
    // The environment points at the local service (set by the fixture); a check reaches it.
    tagUpdateInfo info;
    ASSERT_EQ(ClientAPI_Success, QnClientAPI::getInstance()->checkUpdate(info));
    EXPECT_EQ("/restapi/check_update.php", service.OnlyRequest("check_update")["path"].asString());

    // Another base in the environment is used as given.
    SetEnvironmentVariableW(L"LUMORA_REST_API_BASE", service.Wide(service.origin() + "/v2/restapi/").c_str());
    // The record of the first check has to go before OnlyRequest is used again. The reset leaves
    // the environment alone, so the next check runs with the new base, which shows that the
    // address is not fixed at first use. TearDown removes the variable for later tests.
    service.Reset();
    ASSERT_EQ(ClientAPI_Success, QnClientAPI::getInstance()->checkUpdate(info));
    EXPECT_EQ("/v2/restapi/check_update.php", service.OnlyRequest("check_update")["path"].asString());
}

}  // namespace
