// The transfer object of the web client: one libcurl easy handle with its error buffer, request
// header list, request body and collected reply, created and destroyed inside one operation.
#pragma once

#include <lumora/QnClientAPI.h>

#include <curl/curl.h>

#include <memory>
#include <string>

namespace lumora {

class curlcpp {
public:
    // Creates the handle and prepares it for url (init_curl). The handle may be null (out of
    // resources); every operation then fails.
    explicit curlcpp(const std::string& url);
    ~curlcpp();
    curlcpp(const curlcpp&) = delete;
    curlcpp& operator=(const curlcpp&) = delete;

    CURL* handle() const { return handle_; }
    curl_slist* headers() const { return headers_; }
    // Appends one line to the request header list (attached by post and get).
    void AddHeader(const std::string& line);
    // Frees the header list.
    void ClearHeaders();

    // POST body (any bytes) with the header list attached; true and reply = the body of a 200 reply.
    // On failure reply is untouched.
    [[nodiscard]] bool post(const std::string& body, std::string& reply);
    // GET with the header list attached; as post.
    [[nodiscard]] bool get(std::string& reply);

    // The whole reply into memory, then into the file: 0, -1 no handle, -2 file not written, -3 status
    // not 200, or the library's error code of the failed step.
    [[nodiscard]] int saveTo(const std::wstring& path);
    // The reply streamed into the file with progress calls: 0, or -1 for a file that cannot be created,
    // a failed or aborted transfer, or a status other than 200.
    [[nodiscard]] int streamTo(const std::wstring& path, DownProgressFunc progress, void* user);

private:
    friend void init_curl(curlcpp& transfer, const std::string& url);
    bool perform(bool isPost, const std::string& body, std::string& reply);

    CURL* handle_ = nullptr;
    std::unique_ptr<char[]> errorBuffer_;
    curl_slist* headers_ = nullptr;
    std::string postData_;
    std::string response_;
};

// Points the transfer at url (address and error buffer) and replaces its header list with the six standard request
// headers.
void init_curl(curlcpp& transfer, const std::string& url);

// The service bases: the environment override when set, else the address built into the library.
// Narrow texts in the ANSI code page, ending in "/restapi/" and "/api/".
std::string RestApiBase();
std::string StatsApiBase();

}  // namespace lumora
