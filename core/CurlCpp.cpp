#include "CurlCpp.h"

#include "CoreInternal.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <mutex>
#include <new>

namespace lumora {

namespace {

constexpr size_t kErrorBufferSize = 256;

// Receive buffer of the build downloads. libcurl's default of 16 KB makes a download under Wine bound
// by the number of receive calls (about a tenth of the loopback speed); 512 KB closes most of the gap.
constexpr long kDownloadBufferSize = 512 * 1024;
// Stdio buffer of the streamed download, so that small deliveries do not each become a write call.
constexpr size_t kFileBufferSize = 1024 * 1024;

// A transfer fails when fewer than this many bytes a second arrive during its stall limit: with 1,
// a transfer that receives nothing for the whole limit.
constexpr long kLowSpeedBytesPerSecond = 1;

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

// The failure of the calling thread's last build download.
thread_local DownBuild_FailureInfo lastFailure;

void SetLastFailure(DownBuild_Failure kind, long status) {
    lastFailure.kind = kind;
    lastFailure.httpStatus = static_cast<int32_t>(status);
}

DownBuild_Failure FailureOfTransfer(CURLcode code) {
    switch (code) {
        case CURLE_OPERATION_TIMEDOUT:
            return DownBuild_Stalled;
        case CURLE_COULDNT_RESOLVE_PROXY:
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_CONNECT:
            return DownBuild_ConnectError;
        case CURLE_PARTIAL_FILE:
        case CURLE_RECV_ERROR:
            return DownBuild_Incomplete;
        case CURLE_WRITE_ERROR:
            return DownBuild_FileError;
        case CURLE_ABORTED_BY_CALLBACK:
            return DownBuild_Aborted;
        default:
            return DownBuild_TransferError;
    }
}

// A streamed download that broke off after some bytes of a known whole: the next streamed download
// of the same address into the same file continues it. One slot for the process; every streamed
// download takes what is there.
struct BrokenDownload {
    std::string url;
    std::wstring path;
    curl_off_t total = -1;  // length of the whole build, as the server announced it
};

std::mutex& BrokenLock() {
    static auto* lock = new std::mutex();
    return *lock;
}

BrokenDownload& BrokenSlot() {
    static auto* slot = new BrokenDownload();
    return *slot;
}

void RememberBroken(const std::string& url, const std::wstring& path, curl_off_t total) {
    const std::lock_guard<std::mutex> guard(BrokenLock());
    BrokenSlot() = BrokenDownload{url, path, total};
}

// The whole length of the broken download of url into path, -1 when there is none; the slot is empty
// afterwards.
curl_off_t TakeBroken(const std::string& url, const std::wstring& path) {
    const std::lock_guard<std::mutex> guard(BrokenLock());
    BrokenDownload taken = std::move(BrokenSlot());
    BrokenSlot() = BrokenDownload{};
    return taken.total > 0 && taken.url == url && taken.path == path ? taken.total : -1;
}

// Size of a file in bytes, -1 when it cannot be read.
long long FileSize(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return -1;
    return (static_cast<long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

// "bytes FIRST-LAST/TOTAL" of a Content-Range header; false for any other form.
struct ContentRange {
    long long first = -1;
    long long last = -1;
    long long total = -1;
};

bool ReadNumber(const char*& p, long long& value) {
    if (*p < '0' || *p > '9') return false;
    value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        if (value > (LLONG_MAX - 9) / 10) return false;
        value = value * 10 + (*p - '0');
    }
    return true;
}

bool ParseContentRange(const std::string& text, ContentRange& range) {
    if (_strnicmp(text.c_str(), "bytes ", 6) != 0) return false;
    const char* p = text.c_str() + 6;
    while (*p == ' ') ++p;
    if (!ReadNumber(p, range.first) || *p++ != '-' || !ReadNumber(p, range.last) || *p++ != '/' ||
        !ReadNumber(p, range.total))
        return false;
    while (*p == ' ') ++p;
    return *p == '\0' && range.first <= range.last && range.last < range.total;
}

// How the answer to one streamed request is used.
enum class Answer {
    Pending,   // the headers are not complete yet
    Whole,     // a 200 reply: the whole build, from the first byte
    Continue,  // a 206 reply that continues the partial file exactly
    Other,     // any other reply: a failure (its body is kept only when no partial file is continued)
    Restart,   // the answer to a range request cannot continue the file: start again from the first byte
};

// The state of one streamed request, shared by the header, write and progress functions.
struct StreamSink {
    CURL* handle = nullptr;
    std::wstring path;
    win32::unique_stdio_file file;
    long long offset = 0;       // bytes of the partial file that this request continues; 0: from the start
    long long knownTotal = -1;  // whole length announced to the attempt that broke off, -1 when none
    Answer answer = Answer::Pending;
    std::string contentRange;   // Content-Range of the current reply
    long long wholeLength = -1;  // announced length of the whole build, -1 when unknown
    long long written = 0;
    bool writeFailed = false;
    DownProgressFunc progress = nullptr;
    void* user = nullptr;
};

bool OpenTarget(StreamSink& sink, const wchar_t* mode) {
    sink.file.reset(_wfopen(sink.path.c_str(), mode));
    if (sink.file.get()) setvbuf(sink.file.get(), nullptr, _IOFBF, kFileBufferSize);
    return sink.file.get() != nullptr;
}

void Decide(StreamSink& sink) {
    long status = 0;
    curl_easy_getinfo(sink.handle, CURLINFO_RESPONSE_CODE, &status);
    if (status >= 100 && status < 200) return;  // an interim reply; the real one follows
    curl_off_t length = -1;
    if (curl_easy_getinfo(sink.handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) != CURLE_OK) length = -1;
    if (sink.offset == 0) {
        sink.answer = status == 200 ? Answer::Whole : Answer::Other;
        if (status == 200) sink.wholeLength = length;
        return;
    }
    if (status == 206) {
        // Only the bytes from the end of the partial file up to the end of the same whole build will do.
        ContentRange range;
        const bool fits = ParseContentRange(sink.contentRange, range) && range.first == sink.offset &&
                          range.last + 1 == range.total && (sink.knownTotal < 0 || range.total == sink.knownTotal);
        sink.answer = fits ? Answer::Continue : Answer::Restart;
        if (fits) sink.wholeLength = range.total;
    } else if (status == 200) {
        // The server sends the whole build: it replaces the partial file.
        sink.offset = 0;
        sink.answer = Answer::Whole;
        sink.wholeLength = length;
        if (!OpenTarget(sink, L"wb")) sink.writeFailed = true;
    } else if (status == 416) {
        sink.answer = Answer::Restart;  // the server has no bytes past the partial file
    } else {
        sink.answer = Answer::Other;
    }
}

size_t OnStreamHeader(char* data, size_t size, size_t count, void* target) {
    StreamSink& sink = *static_cast<StreamSink*>(target);
    const size_t bytes = size * count;
    std::string line(data, bytes);
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
        line.pop_back();
    if (line.compare(0, 5, "HTTP/") == 0) {
        // A new reply (after an interim one): its own headers count.
        sink.contentRange.clear();
        sink.answer = Answer::Pending;
    } else if (line.empty()) {
        Decide(sink);
        if (sink.answer == Answer::Restart) return 0;  // ends this request; streamTo asks again
    } else if (_strnicmp(line.c_str(), "Content-Range:", 14) == 0) {
        const size_t start = line.find_first_not_of(" \t", 14);
        sink.contentRange = start == std::string::npos ? std::string() : line.substr(start);
    }
    return bytes;
}

size_t OnStreamData(char* data, size_t size, size_t count, void* target) {
    StreamSink& sink = *static_cast<StreamSink*>(target);
    const size_t bytes = size * count;
    if (sink.answer == Answer::Pending) Decide(sink);
    if (sink.answer == Answer::Restart || sink.writeFailed) return 0;
    // An error page in answer to a range request must not spoil the partial file.
    if (sink.answer == Answer::Other && sink.offset > 0) return bytes;
    const size_t stored = fwrite(data, 1, bytes, sink.file.get());
    sink.written += static_cast<long long>(stored);
    if (stored != bytes) sink.writeFailed = true;
    return stored;
}

// Hands libcurl's progress numbers to the caller's function as doubles, counted over the whole build
// when a partial file is continued.
int ForwardProgress(void* target, curl_off_t dltotal, curl_off_t dlnow, curl_off_t ultotal, curl_off_t ulnow) {
    const StreamSink& sink = *static_cast<StreamSink*>(target);
    if (!sink.progress) return 0;
    if (sink.offset > 0) {
        if (sink.answer == Answer::Continue) {
            dltotal = dltotal > 0 ? dltotal + sink.offset : 0;
            dlnow += sink.offset;
        } else if (sink.answer != Answer::Whole) {
            dltotal = 0;  // not known yet whether the partial file counts
            dlnow = 0;
        }
    }
    return sink.progress(sink.user, static_cast<double>(dltotal), static_cast<double>(dlnow),
                         static_cast<double>(ultotal), static_cast<double>(ulnow));
}

long LimitFromSetting(long seconds) {
    return seconds > 0 ? seconds : 1;
}

std::string BaseFromEnvironment(const wchar_t* name, const char* builtIn) {
    wchar_t buffer[2048];
    const DWORD length = GetEnvironmentVariableW(name, buffer, static_cast<DWORD>(std::size(buffer)));
    if (length == 0 || length >= std::size(buffer)) return builtIn;
    return WideToAnsi(std::wstring(buffer, length));
}

}  // namespace

long StallLimitSeconds(TransferKind kind) {
    long limit = 0;
    switch (kind) {
        case TransferKind::UpdateCheck:
            limit = LimitFromSetting(LUMORA_CHECK_STALL_SECONDS);
            break;
        case TransferKind::Download:
            limit = LimitFromSetting(LUMORA_DOWNLOAD_STALL_SECONDS);
            break;
        case TransferKind::Report:
            limit = LimitFromSetting(LUMORA_REPORT_STALL_SECONDS);
            break;
    }
    wchar_t buffer[16];
    const DWORD length = GetEnvironmentVariableW(L"LUMORA_STALL_LIMIT_SECONDS", buffer, 16);
    if (length > 0 && length < 16) {
        const long lower = parse::ParseInt(buffer);
        if (lower > 0 && lower < limit) limit = lower;
    }
    return limit;
}

curlcpp::curlcpp(const std::string& url, TransferKind kind)
    : url_(url), handle_(curl_easy_init()), errorBuffer_(new char[kErrorBufferSize]()) {
    init_curl(*this, url);
    if (handle_) {
        // A server that accepts the connection and then sends nothing must not hold the caller for ever.
        const long limit = StallLimitSeconds(kind);
        curl_easy_setopt(handle_, CURLOPT_LOW_SPEED_LIMIT, kLowSpeedBytesPerSecond);
        curl_easy_setopt(handle_, CURLOPT_LOW_SPEED_TIME, limit);
        curl_easy_setopt(handle_, CURLOPT_CONNECTTIMEOUT, limit);
    }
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
    const CURLcode result = curl_easy_perform(handle_);
    long status = 0;
    curl_easy_getinfo(handle_, CURLINFO_RESPONSE_CODE, &status);
    if (result != CURLE_OK || status != 200) {
        ReportFailure(result, status);
        return false;
    }
    reply = response_;
    return true;
}

void curlcpp::ReportFailure(CURLcode code, long status, const char* detail) const {
    std::string text = detail ? detail : "";
    if (text.empty() && code != CURLE_OK) text = errorBuffer_[0] ? errorBuffer_.get() : curl_easy_strerror(code);
    if (text.empty()) text = "the status is not accepted";
    DebugLine("LumoraCore: " + url_.substr(0, url_.find('?')) + " failed: " + text + " (HTTP status " +
              std::to_string(status) + ")");
}

int curlcpp::saveTo(const std::wstring& path) {
    SetLastFailure(DownBuild_TransferError, 0);
    if (!handle_) return -1;
    response_.clear();
    MemorySink sink{handle_, &response_, false};
    CURLcode result = curl_easy_setopt(handle_, CURLOPT_FORBID_REUSE, 1L);
    if (result == CURLE_OK) result = curl_easy_setopt(handle_, CURLOPT_WRITEFUNCTION, AppendToMemory);
    if (result == CURLE_OK) result = curl_easy_setopt(handle_, CURLOPT_WRITEDATA, &sink);
    if (result == CURLE_OK) result = curl_easy_setopt(handle_, CURLOPT_BUFFERSIZE, kDownloadBufferSize);
    if (result == CURLE_OK) result = curl_easy_perform(handle_);
    long status = 0;
    curl_easy_getinfo(handle_, CURLINFO_RESPONSE_CODE, &status);
    if (result != CURLE_OK) {
        SetLastFailure(FailureOfTransfer(result), status);
        ReportFailure(result, status);
        return static_cast<int>(result);
    }
    if (status != 200) {
        SetLastFailure(DownBuild_HttpStatus, status);
        ReportFailure(result, status);
        return -3;
    }

    // The wide path goes to the file system as it is: a folder name outside the ANSI code page must not
    // turn into another file's name.
    win32::unique_stdio_file file(_wfopen(path.c_str(), L"w+b"));
    const size_t written = file.get() ? fwrite(response_.data(), 1, response_.size(), file.get()) : 0;
    // Closing flushes the buffer: true when everything reached the file.
    const bool closed = file.get() && fclose(file.release()) == 0;
    // A short write (a full disk) is a failed download, not a finished one.
    if (written != response_.size() || !closed) {
        SetLastFailure(DownBuild_FileError, status);
        ReportFailure(CURLE_OK, status, "the target file cannot be written");
        return -2;
    }
    SetLastFailure(DownBuild_NoFailure, 0);
    return 0;
}

int curlcpp::streamTo(const std::wstring& path, DownProgressFunc progress, void* user) {
    // A partial file of the same build that broke off is continued; anything else starts afresh.
    const long long knownTotal = TakeBroken(url_, path);
    const long long size = knownTotal > 0 ? FileSize(path) : -1;
    const bool resume = size > 0 && size < knownTotal;
    bool restart = false;
    int outcome = StreamOnce(path, progress, user, resume ? size : 0, resume ? knownTotal : -1, restart);
    if (restart) {
        if (curl_easy_setopt(handle_, CURLOPT_RANGE, nullptr) != CURLE_OK) return -1;
        outcome = StreamOnce(path, progress, user, 0, -1, restart);
    }
    return outcome;
}

int curlcpp::StreamOnce(const std::wstring& path, DownProgressFunc progress, void* user, long long offset,
                        long long knownTotal, bool& restart) {
    restart = false;
    SetLastFailure(DownBuild_FileError, 0);
    StreamSink sink;
    sink.handle = handle_;
    sink.path = path;
    sink.offset = offset;
    sink.knownTotal = knownTotal;
    sink.progress = progress;
    sink.user = user;
    // A partial file that cannot be opened for appending is started again.
    if (offset > 0 && !OpenTarget(sink, L"ab")) {
        sink.offset = 0;
        sink.knownTotal = -1;
    }
    if (!sink.file.get() && !OpenTarget(sink, L"wb")) {
        ReportFailure(CURLE_OK, 0, "the target file cannot be created");
        return -1;
    }
    if (!handle_) return -1;

    const std::string range = std::to_string(sink.offset) + "-";
    CURLcode result = curl_easy_setopt(handle_, CURLOPT_WRITEDATA, &sink);
    if (result == CURLE_OK) result = curl_easy_setopt(handle_, CURLOPT_WRITEFUNCTION, OnStreamData);
    if (result == CURLE_OK) result = curl_easy_setopt(handle_, CURLOPT_HEADERDATA, &sink);
    if (result == CURLE_OK) result = curl_easy_setopt(handle_, CURLOPT_HEADERFUNCTION, OnStreamHeader);
    if (result == CURLE_OK && sink.offset > 0) result = curl_easy_setopt(handle_, CURLOPT_RANGE, range.c_str());
    if (result == CURLE_OK) result = curl_easy_setopt(handle_, CURLOPT_NOPROGRESS, 0L);
    if (result == CURLE_OK) result = curl_easy_setopt(handle_, CURLOPT_XFERINFOFUNCTION, ForwardProgress);
    if (result == CURLE_OK) result = curl_easy_setopt(handle_, CURLOPT_XFERINFODATA, &sink);
    if (result == CURLE_OK) result = curl_easy_setopt(handle_, CURLOPT_BUFFERSIZE, kDownloadBufferSize);
    if (result == CURLE_OK) result = curl_easy_perform(handle_);
    // A reply without a body never reached the write function.
    if (sink.answer == Answer::Pending) Decide(sink);
    long status = 0;
    curl_easy_getinfo(handle_, CURLINFO_RESPONSE_CODE, &status);

    // The last buffered bytes reach the file only here; if they cannot, the build is not complete.
    if (sink.file.get() && fclose(sink.file.release()) != 0) sink.writeFailed = true;
    const long long fileSize = sink.offset + sink.written;
    const bool accepted = sink.answer == Answer::Whole || sink.answer == Answer::Continue;

    if (sink.answer == Answer::Restart) {
        ReportFailure(result, status, "the answer to the range request does not continue the file; starting again");
        restart = true;
        return -1;
    }
    if (result == CURLE_OK && accepted && !sink.writeFailed) {
        if (sink.wholeLength >= 0 && fileSize != sink.wholeLength) {
            // Not the build the server announced: it must not be taken for one.
            DeleteFileW(path.c_str());
            SetLastFailure(DownBuild_WrongLength, status);
            ReportFailure(result, status,
                          ("the file has " + std::to_string(fileSize) + " bytes instead of " +
                           std::to_string(sink.wholeLength) + "; removed")
                              .c_str());
            return -1;
        }
        SetLastFailure(DownBuild_NoFailure, 0);
        OutputDebugStringW(L"下载完成!");
        return 0;
    }

    // A part of a known whole stays for the next attempt to continue; a transfer that the caller
    // stopped did not break, and the next attempt starts afresh.
    const long long whole = accepted ? sink.wholeLength : sink.knownTotal;
    const bool partial = accepted || (sink.answer == Answer::Other && sink.offset > 0);
    if (partial && !sink.writeFailed && result != CURLE_ABORTED_BY_CALLBACK && whole > 0 && fileSize > 0 &&
        fileSize < whole)
        RememberBroken(url_, path, whole);

    if (sink.writeFailed) {
        SetLastFailure(DownBuild_FileError, status);
        ReportFailure(result, status, "the target file cannot be written");
    } else if (result != CURLE_OK) {
        SetLastFailure(FailureOfTransfer(result), status);
        ReportFailure(result, status);
    } else {
        SetLastFailure(DownBuild_HttpStatus, status);
        ReportFailure(result, status);
    }
    return -1;
}

DownBuild_FailureInfo LastDownBuildFailure() {
    return lastFailure;
}

std::string RestApiBase() {
    return BaseFromEnvironment(L"LUMORA_REST_API_BASE", LUMORA_REST_API_BASE);
}

std::string StatsApiBase() {
    return BaseFromEnvironment(L"LUMORA_STATS_API_BASE", LUMORA_STATS_API_BASE);
}

}  // namespace lumora
