// The transfer object of the web client: one libcurl easy handle with its error buffer, request
// header list, request body and collected reply, created and destroyed inside one operation.
#pragma once

#include <lumora/QnClientAPI.h>

#include <curl/curl.h>

#include <memory>
#include <string>

namespace lumora {

// What a transfer is for; each kind has its own stall limit.
enum class TransferKind { UpdateCheck, Download, Report };

// Seconds without a received byte after which a transfer of this kind fails (also the longest wait
// for the connection): the build setting, or the environment variable LUMORA_STALL_LIMIT_SECONDS when
// it is lower (tests shorten the limits with it; it can never lengthen or lift them).
long StallLimitSeconds(TransferKind kind);

class curlcpp {
public:
    // Creates the handle and prepares it for url (init_curl) with the stall limit of its kind. The
    // handle may be null (out of resources); every operation then fails.
    curlcpp(const std::string& url, TransferKind kind);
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
    // a failed or aborted transfer, a status other than 200, or a finished file whose length differs
    // from the announced one (that file is removed). When the previous streamed download of the same
    // address into the same file broke off, the partial file is continued with a range request.
    [[nodiscard]] int streamTo(const std::wstring& path, DownProgressFunc progress, void* user);

private:
    friend void init_curl(curlcpp& transfer, const std::string& url);
    bool perform(bool isPost, const std::string& body, std::string& reply);
    // One request of streamTo, continuing the file from `offset` when it is above 0. Sets `restart`
    // when the server's answer to a range request cannot continue the file.
    int StreamOnce(const std::wstring& path, DownProgressFunc progress, void* user, long long offset,
                   long long knownTotal, bool& restart);
    // Writes the debugger line of a failed exchange: the address without its query, the library's
    // error text and the HTTP status.
    void ReportFailure(CURLcode code, long status, const char* detail = nullptr) const;

    std::string url_;
    CURL* handle_ = nullptr;
    std::unique_ptr<char[]> errorBuffer_;
    curl_slist* headers_ = nullptr;
    std::string postData_;
    std::string response_;
};

// Points the transfer at url (address and error buffer) and replaces its header list with the six standard request
// headers.
void init_curl(curlcpp& transfer, const std::string& url);

// Why the calling thread's last saveTo or streamTo failed.
DownBuild_FailureInfo LastDownBuildFailure();

// The service bases: the environment override when set, else the address built into the library.
// Narrow texts in the ANSI code page, ending in "/restapi/" and "/api/".
std::string RestApiBase();
std::string StatsApiBase();

}  // namespace lumora
