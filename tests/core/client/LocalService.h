// The tests' view of the local web service (tools/webservice/lumora_service.py), which a ctest fixture
// starts for the whole run: its address from the port file, its control interface (reset, reply
// configuration, request records) over plain HTTP, and the environment override that points
// LumoraCore at it.
#pragma once

#include <windows.h>

#include <curl/curl.h>
#include <gtest/gtest.h>
#include <json/json.h>

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "CoreInternal.h"

class LocalService {
public:
    // Reads the port once per process; empty origin when the port file is missing.
    static const LocalService& Get() {
        static const LocalService service;
        return service;
    }

    bool ok() const { return port_ > 0; }
    int port() const { return port_; }
    // http://127.0.0.1:N
    const std::string& origin() const { return origin_; }
    std::string restBase() const { return origin_ + "/restapi/"; }
    std::string statsBase() const { return origin_ + "/api/"; }
    std::wstring Wide(const std::string& text) const { return lumora::AnsiToWide(text, CP_UTF8); }

    // Sends a control request; returns the status and fills reply with the body.
    long Control(const char* method, const std::string& path, const std::string& body, std::string* reply) const {
        std::unique_ptr<CURL, void (*)(CURL*)> curl(curl_easy_init(), curl_easy_cleanup);
        std::string response;
        const std::string url = origin_ + path;
        curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl.get(), CURLOPT_CUSTOMREQUEST, method);
        if (std::string(method) == "POST") {
            curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
            curl_easy_setopt(curl.get(), CURLOPT_COPYPOSTFIELDS, body.c_str());
        }
        curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, Append);
        curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &response);
        long status = 0;
        if (curl_easy_perform(curl.get()) == CURLE_OK) curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &status);
        if (reply) *reply = response;
        return status;
    }

    // Forgets records and configured replies.
    void Reset() const { EXPECT_EQ(200, Control("POST", "/_control/reset", "", nullptr)); }

    // Sets replies: {kind: entry or [entries]}.
    void Configure(const Json::Value& config) const {
        std::string reply;
        Json::StreamWriterBuilder writer;
        writer["indentation"] = "";
        EXPECT_EQ(200, Control("POST", "/_control/config", Json::writeString(writer, config), &reply)) << reply;
    }
    void Configure(const std::string& json) const { Configure(Parse(json)); }
    void Configure(const char* json) const { Configure(Parse(json)); }

    // The records of one kind (or all), in arrival order.
    Json::Value Requests(const std::string& kind = "") const {
        std::string reply;
        const std::string path = kind.empty() ? "/_control/requests" : "/_control/requests?kind=" + kind;
        EXPECT_EQ(200, Control("GET", path, "", &reply));
        return Parse(reply)["requests"];
    }

    // The only record of a kind, after waiting until its reply is noted (a client can have the last
    // byte before the service has finished the request).
    Json::Value OnlyRequest(const std::string& kind) const {
        Json::Value requests;
        for (int i = 0; i < 200; ++i) {
            requests = Requests(kind);
            if (requests.size() == 1 && requests[0]["reply"].isMember("outcome")) break;
            Sleep(10);
        }
        EXPECT_EQ(1u, requests.size()) << "requests of kind " << kind;
        return requests.size() >= 1 ? requests[0] : Json::Value();
    }

    static Json::Value Parse(const std::string& text) {
        Json::Value value;
        Json::CharReaderBuilder builder;
        std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
        std::string errors;
        reader->parse(text.data(), text.data() + text.size(), &value, &errors);
        return value;
    }

    // The name of the Python codec for the ANSI code page of this process.
    static std::string AnsiCharset() { return "cp" + std::to_string(GetACP()); }

private:
    LocalService() {
        wchar_t file[MAX_PATH] = {};
        if (!GetEnvironmentVariableW(L"LUMORA_TEST_SERVICE_PORT_FILE", file, MAX_PATH)) return;
        std::ifstream in(file);
        in >> port_;
        if (port_ > 0) origin_ = "http://127.0.0.1:" + std::to_string(port_);
    }

    static size_t Append(char* data, size_t size, size_t count, void* target) {
        static_cast<std::string*>(target)->append(data, size * count);
        return size * count;
    }

    int port_ = 0;
    std::string origin_;
};

// Header lines of a record as "Name: value", in wire order.
inline std::vector<std::string> HeaderLines(const Json::Value& record) {
    std::vector<std::string> lines;
    for (const Json::Value& pair : record["headers"])
        lines.push_back(pair[0].asString() + ": " + pair[1].asString());
    return lines;
}

// Byte i of a build the service generates with seed s.
inline uint8_t PatternByte(uint64_t i, uint32_t seed) {
    return static_cast<uint8_t>((static_cast<uint32_t>((i + seed) % 65521) * 2654435761u) >> 24);
}

// True when bytes are the whole generated build of this size and seed.
inline ::testing::AssertionResult IsBuild(const std::string& bytes, size_t size, uint32_t seed) {
    if (bytes.size() != size) return ::testing::AssertionFailure() << "size " << bytes.size() << ", expected " << size;
    for (size_t i = 0; i < size; ++i)
        if (static_cast<uint8_t>(bytes[i]) != PatternByte(i, seed))
            return ::testing::AssertionFailure() << "wrong byte at " << i;
    return ::testing::AssertionSuccess();
}

// The value of a request header in a record ("" when absent), the name compared without case.
inline std::string HeaderValue(const Json::Value& record, const char* name) {
    for (const Json::Value& pair : record["headers"])
        if (_stricmp(pair[0].asCString(), name) == 0) return pair[1].asString();
    return std::string();
}

// Base of the tests that talk to the service: fails clearly without it, resets it, and points the
// library's service addresses at it for the test's duration.
class ServiceTest : public ::testing::Test {
protected:
    const LocalService& service = LocalService::Get();

    void SetUp() override {
        ASSERT_TRUE(service.ok()) << "the local web service is not running (ctest fixture lumora_webservice; "
                                     "LUMORA_TEST_SERVICE_PORT_FILE names its port file)";
        service.Reset();
        SetEnvironmentVariableW(L"LUMORA_REST_API_BASE", service.Wide(service.restBase()).c_str());
        SetEnvironmentVariableW(L"LUMORA_STATS_API_BASE", service.Wide(service.statsBase()).c_str());
    }
    void TearDown() override {
        SetEnvironmentVariableW(L"LUMORA_REST_API_BASE", nullptr);
        SetEnvironmentVariableW(L"LUMORA_STATS_API_BASE", nullptr);
    }
};
