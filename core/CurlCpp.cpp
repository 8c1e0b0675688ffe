#include "CurlCpp.h"

#include "CoreInternal.h"

#include <cstdio>
#include <iterator>
#include <new>

namespace lumora {

namespace {

constexpr size_t kErrorBufferSize = 256;

// Receive buffer of the build downloads. libcurl's default of 16 KB makes a download under Wine bound
// by the number of receive calls (about a tenth of the loopback speed); 512 KB closes most of the gap.
constexpr long kDownloadBufferSize = 512 * 1024;
// Stdio buffer of the streamed download, so that small deliveries do not each become a write call.
constexpr size_t kFileBufferSize = 1024 * 1024;

const char* const kStandardHeaders[] = {
    "User-Agent: Lumora PC Client/1.0",
    "Accept: text/html, application/xml;q=0.9, application/xhtml+xml, */*",
    "Accept-Charset: GB2312,utf-8;q=0.7,*;q=0.7",
    "Accept-Language: zh-cn,zh;q=0.5",
    "Content-Type: application/x-www-form-urlencoded;charset=UTF-8",
    "Connection: Keep-Alive",
};

// Appends the received bytes to a std::string. Running out of memory ends the transfer with a write
// error instead of letting the exception unwind through the C library.
size_t AppendToString(char* data, size_t size, size_t count, void* target) {
    const size_t bytes = size * count;
    try {
        static_cast<std::string*>(target)->append(data, bytes);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    return bytes;
}

// The in-memory download: as AppendToString, and room for the announced length is made once, so a
// large build is not copied over and over while the string grows.
struct MemorySink {
    CURL* handle;
    std::string* out;
    bool reserved;
};

size_t AppendToMemory(char* data, size_t size, size_t count, void* target) {
    MemorySink& sink = *static_cast<MemorySink*>(target);
    if (!sink.reserved) {
        sink.reserved = true;
        curl_off_t length = -1;
        if (curl_easy_getinfo(sink.handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK && length > 0) {
            try {
                sink.out->reserve(static_cast<size_t>(length));
            } catch (const std::exception&) {
                // An announced length we cannot hold: grow as the bytes arrive and fail only if they do.
            }
        }
    }
    return AppendToString(data, size, count, sink.out);
}

size_t WriteToFile(char* data, size_t size, size_t count, void* file) {
    return fwrite(data, size, count, static_cast<FILE*>(file));
}

size_t ReadFromFile(char* data, size_t size, size_t count, void* file) {
    return fread(data, size, count, static_cast<FILE*>(file));
}

// Hands libcurl's progress numbers to the caller's function as doubles.
struct ProgressSink {
    DownProgressFunc progress;
    void* user;
};

int ForwardProgress(void* target, curl_off_t dltotal, curl_off_t dlnow, curl_off_t ultotal, curl_off_t ulnow) {
    const ProgressSink& sink = *static_cast<ProgressSink*>(target);
    if (!sink.progress) return 0;
    return sink.progress(sink.user, static_cast<double>(dltotal), static_cast<double>(dlnow),
                         static_cast<double>(ultotal), static_cast<double>(ulnow));
}

std::string BaseFromEnvironment(const wchar_t* name, const char* builtIn) {
    wchar_t buffer[2048];
    const DWORD length = GetEnvironmentVariableW(name, buffer, static_cast<DWORD>(std::size(buffer)));
    if (length == 0 || length >= std::size(buffer)) return builtIn;
    return WideToAnsi(std::wstring(buffer, length));
}

}  // namespace

curlcpp::curlcpp(const std::string& url) : handle_(curl_easy_init()), errorBuffer_(new char[kErrorBufferSize]()) {
    init_curl(*this, url);
}

curlcpp::~curlcpp() {
    if (handle_) curl_easy_cleanup(handle_);
    ClearHeaders();
}

void curlcpp::AddHeader(const std::string& line) {
    if (curl_slist* list = curl_slist_append(headers_, line.c_str())) headers_ = list;
}

void curlcpp::ClearHeaders() {
    curl_slist_free_all(headers_);
    headers_ = nullptr;
}

void init_curl(curlcpp& transfer, const std::string& url) {
    if (CURL* handle = transfer.handle()) {
        curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
        curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, transfer.errorBuffer_.get());
    }
    transfer.ClearHeaders();
    for (const char* line : kStandardHeaders)
        transfer.AddHeader(line);
}

bool curlcpp::post(const std::string& body, std::string& reply) {
    return perform(true, body, reply);
}

bool curlcpp::get(std::string& reply) {
    return perform(false, std::string(), reply);
}

bool curlcpp::perform(bool isPost, const std::string& body, std::string& reply) {
    if (!handle_) return false;
    response_.clear();
    postData_ = body;
    if (curl_easy_setopt(handle_, CURLOPT_POST, isPost ? 1L : 0L) != CURLE_OK) return false;
    if (isPost) {
        // The length is given explicitly, so the body may hold zero bytes.
        if (curl_easy_setopt(handle_, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(postData_.size())) !=
            CURLE_OK)
            return false;
        if (curl_easy_setopt(handle_, CURLOPT_POSTFIELDS, postData_.data()) != CURLE_OK) return false;
    }
    if (curl_easy_setopt(handle_, CURLOPT_WRITEFUNCTION, AppendToString) != CURLE_OK) return false;
    if (curl_easy_setopt(handle_, CURLOPT_WRITEDATA, &response_) != CURLE_OK) return false;
    if (headers_ && curl_easy_setopt(handle_, CURLOPT_HTTPHEADER, headers_) != CURLE_OK) return false;
    if (curl_easy_perform(handle_) != CURLE_OK) return false;
    long status = 0;
    if (curl_easy_getinfo(handle_, CURLINFO_RESPONSE_CODE, &status) != CURLE_OK || status != 200) return false;
    reply = response_;
    return true;
}

int curlcpp::saveTo(const std::wstring& path) {
    if (!handle_) return -1;
    response_.clear();
    MemorySink sink{handle_, &response_, false};
    CURLcode result = curl_easy_setopt(handle_, CURLOPT_FORBID_REUSE, 1L);
    if (result == CURLE_OK) result = curl_easy_setopt(handle_, CURLOPT_WRITEFUNCTION, AppendToMemory);
    if (result == CURLE_OK) result = curl_easy_setopt(handle_, CURLOPT_WRITEDATA, &sink);
    if (result == CURLE_OK) result = curl_easy_setopt(handle_, CURLOPT_BUFFERSIZE, kDownloadBufferSize);
    if (result == CURLE_OK) result = curl_easy_perform(handle_);
    if (result != CURLE_OK) return static_cast<int>(result);

    long status = 0;
    if (curl_easy_getinfo(handle_, CURLINFO_RESPONSE_CODE, &status) != CURLE_OK || status != 200) return -3;

    // The wide path goes to the file system as it is: a folder name outside the ANSI code page must not
    // turn into another file's name.
    win32::unique_stdio_file file(_wfopen(path.c_str(), L"w+b"));
    if (!file.get()) return -2;
    const size_t written = fwrite(response_.data(), 1, response_.size(), file.get());
    // Closing flushes the buffer: true when everything reached the file.
    const bool closed = fclose(file.release()) == 0;
    // A short write (a full disk) is a failed download, not a finished one.
    if (written != response_.size() || !closed) return -2;
    return 0;
}

int curlcpp::streamTo(const std::wstring& path, DownProgressFunc progress, void* user) {
    win32::unique_stdio_file file(_wfopen(path.c_str(), L"wb"));
    if (!file.get()) return -1;
    if (!handle_) return -1;
    setvbuf(file.get(), nullptr, _IOFBF, kFileBufferSize);

    ProgressSink sink{progress, user};
    CURLcode result = curl_easy_setopt(handle_, CURLOPT_WRITEDATA, file.get());
    if (result == CURLE_OK) result = curl_easy_setopt(handle_, CURLOPT_WRITEFUNCTION, WriteToFile);
    if (result == CURLE_OK) result = curl_easy_setopt(handle_, CURLOPT_READDATA, file.get());
    if (result == CURLE_OK) result = curl_easy_setopt(handle_, CURLOPT_READFUNCTION, ReadFromFile);
    if (result == CURLE_OK) result = curl_easy_setopt(handle_, CURLOPT_NOPROGRESS, 0L);
    if (result == CURLE_OK) result = curl_easy_setopt(handle_, CURLOPT_XFERINFOFUNCTION, ForwardProgress);
    if (result == CURLE_OK) result = curl_easy_setopt(handle_, CURLOPT_XFERINFODATA, &sink);
    if (result == CURLE_OK) result = curl_easy_setopt(handle_, CURLOPT_BUFFERSIZE, kDownloadBufferSize);
    if (result == CURLE_OK) result = curl_easy_perform(handle_);

    int outcome = -1;
    long status = 0;
    if (result == CURLE_OK && curl_easy_getinfo(handle_, CURLINFO_RESPONSE_CODE, &status) == CURLE_OK && status == 200)
        outcome = 0;
    // The last buffered bytes reach the file only here; if they cannot, the build is not complete.
    if (fclose(file.release()) != 0) outcome = -1;
    if (outcome == 0) OutputDebugStringW(L"下载完成!");
    return outcome;
}

std::string RestApiBase() {
    return BaseFromEnvironment(L"LUMORA_REST_API_BASE", LUMORA_REST_API_BASE);
}

std::string StatsApiBase() {
    return BaseFromEnvironment(L"LUMORA_STATS_API_BASE", LUMORA_STATS_API_BASE);
}

}  // namespace lumora
