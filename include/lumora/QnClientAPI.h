// The client of the Lumora web service: update check, build download and installation hand-over,
// crash reports, feedback and statistics. Every operation is one blocking HTTP exchange on the
// calling thread.
#pragma once

#include <lumora/LumoraCoreExport.h>
#include <lumora/QnOSHelper.h>

#include <json/value.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <string>

// Result of the web operations. Some operations return other numbers through this type (the service's
// "ret" value), so its underlying type is a plain 32-bit int.
enum ClientAPI_ErrorCode : int32_t {
    ClientAPI_Success = 0,
    ClientAPI_Error_Http = 0x1001,  // no transfer handle, the transfer failed, or the status was not 200
    ClientAPI_Error_Json = 0x1002,  // the reply is not usable JSON of the expected shape
};

// What checkUpdate learns: the system texts it sent, then the service's answer.
struct tagUpdateInfo : tagOSEnvInfo {
    std::wstring versionNumber;   // "version_number": the newest build's version
    std::wstring versionExplain;  // "version_explain": what the build brings
    int32_t updateType = 0;       // "update_type"
    std::wstring file32;          // "file_32": download address of the 32-bit build
};

// Common head of the statistics records; the caller fills every field.
struct tagBaseRptData {
    std::wstring mid;
    std::wstring aut;
    int32_t cid = 0;
    std::wstring ver;
    int32_t stu = 0;
    int32_t mcn = 0;
    std::wstring pmid;
};

struct tagInstRptData : tagBaseRptData {
    std::wstring osVersion;
    std::wstring osBit;
    std::wstring ieVersion;
    std::wstring displayPixels;
    std::wstring date;
    int32_t install = 0;  // the kind of event
    std::wstring extra;   // sent under a key that depends on install
};

struct tagStatisticRptData : tagBaseRptData {
    std::wstring data;  // the statistics text, sent as the body
};

struct _UserEnvInfo : tagBaseRptData {
    Json::Value env;
};

// A crash report: six texts sent as headers and the dump file sent as the body.
struct _ReportErrData {
    std::wstring uid;
    std::wstring content;
    std::wstring contract;
    std::wstring clientVersion;
    std::wstring osVersion;
    std::wstring ieVersion;
    std::wstring dumpFile;  // full path of the dump
};

// Progress of downBuild: (user pointer, bytes to download, bytes downloaded, bytes to upload, bytes
// uploaded); a non-zero result aborts the transfer. The total is 0 while it is unknown.
typedef int (*DownProgressFunc)(void* user, double dltotal, double dlnow, double ultotal, double ulnow);

// Why the calling thread's last downBuild failed; the updater shows it as a short reason.
enum DownBuild_Failure : int32_t {
    DownBuild_NoFailure = 0,
    DownBuild_FileError = 1,      // the target file could not be created or written
    DownBuild_ConnectError = 2,   // no connection to the server
    DownBuild_Stalled = 3,        // nothing arrived within the time limit
    DownBuild_HttpStatus = 4,     // the server answered with a status other than 200 (or a fitting 206)
    DownBuild_Incomplete = 5,     // the transfer broke off before the end
    DownBuild_WrongLength = 6,    // the finished file differs from the length the server announced
    DownBuild_Aborted = 7,        // the progress function stopped the transfer
    DownBuild_TransferError = 8,  // another transfer error
};

struct DownBuild_FailureInfo {
    DownBuild_Failure kind = DownBuild_NoFailure;
    int32_t httpStatus = 0;  // the server's status, 0 when no reply arrived
};

// Runtime override of the service addresses (tests and demos): when the environment variable
// LUMORA_REST_API_BASE or LUMORA_STATS_API_BASE is set and not empty, it replaces the address built
// into the library. The value is used as given and must end in "/restapi/" or "/api/" respectively.
//
// The virtual operations below are the library's binary interface: hosts call them through the
// table, so their order never changes.
class LUMORACORE_API QnClientAPI {
public:
    // The process-wide instance; the first call initialises the HTTP library. Never freed.
    static QnClientAPI* getInstance();

    // Copies share nothing (the class has no data).
    QnClientAPI(const QnClientAPI& other);
    QnClientAPI& operator=(const QnClientAPI& other);

    // -1, 0 or 1 as version a is older than, equal to or newer than b; each text is read as four
    // dot-separated decimal numbers, missing or unreadable parts counting as 0.
    static int CompareVersion(const std::wstring& a, const std::wstring& b);

    // Why the last downBuild on the calling thread failed (DownBuild_NoFailure after a success). Its
    // transfer error text and HTTP status also go to the debugger output.
    static DownBuild_FailureInfo lastDownBuildFailure();

    // The domain id table; returns the service's "ret" when it is not 0.
    virtual ClientAPI_ErrorCode getFlashIds(std::map<std::wstring, std::wstring>& ids);
    virtual ClientAPI_ErrorCode sendFeedback(std::wstring content, std::wstring contact);
    virtual ClientAPI_ErrorCode sendErrorReport(_ReportErrData& report);

    // Asks the service for the newest build. Fills the system texts of info always, the update fields
    // only on success.
    virtual ClientAPI_ErrorCode checkUpdate(tagUpdateInfo& info);
    // Records a downloaded build for installUpdate (file "_update" in the per-user temp folder).
    virtual ClientAPI_ErrorCode markUpdate(const std::wstring& path, const std::wstring& version);
    // Starts an installer whose code signature verifies (and, when the build names a publisher, is
    // that publisher's): path when it names a file, else the recorded build when it is newer than the
    // installed version. The record is deleted in every case. When the
    // installer starts, the calling process ends at once with exit code 0; otherwise the result is 1.
    virtual int installUpdate(const wchar_t* path);
    // Streams the build at url into the file path, calling progress from inside the transfer.
    // 0 done; -1 file not created, transfer failed, aborted or status not 200 (the file keeps what
    // arrived), or a finished file whose length is not the announced one (the file is removed). After a
    // transfer of the same url into the same path broke off, the partial file is continued with a
    // range request when the server answers with exactly the missing part (206), else started again.
    virtual int downBuild(const std::wstring& url, const std::wstring& path, DownProgressFunc progress, void* user);
    // Downloads the whole build into memory, then writes it to path. 0 done; -1 no transfer handle;
    // -2 file not written; -3 status not 200; positive: the HTTP library's error code.
    virtual int downBuild(const std::wstring& url, const std::wstring& path);

    virtual ClientAPI_ErrorCode sendInstRpt(tagInstRptData* report);
    virtual ClientAPI_ErrorCode sendStatisticRpt(tagStatisticRptData* report);
    virtual ClientAPI_ErrorCode sendUserEnvInfo(const _UserEnvInfo& info);
    virtual ClientAPI_ErrorCode reportBlockUser(const tagBaseRptData& report);

    // POST body (any bytes) to url; reply receives the body of a 200 reply and is untouched otherwise.
    virtual ClientAPI_ErrorCode doPost(std::string url, std::string body, std::string& reply);
    // GET url; reply as for doPost.
    virtual ClientAPI_ErrorCode doGet(std::string url, std::string& reply);

private:
    QnClientAPI();
    // Not virtual: the table holds the operations above and nothing else.
    ~QnClientAPI();

    static std::atomic<QnClientAPI*> instance;
    static Locker singletonLocker;
};
