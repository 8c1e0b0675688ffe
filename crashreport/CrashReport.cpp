#include "CrashReport.h"

#include <windows.h>

#include <lumora/FileManager.h>
#include <lumora/QnClientAPI.h>
#include <lumora/QnOSHelper.h>
#include <lumora/QnUidHelper.h>
#include <lumora/QnVersionAPI.h>
#include <lumora/ztexception.h>

#include <vector>

#include <win32/Owners.h>

namespace bugreport {

const wchar_t kReportCaption[] = L"错误报告";
const wchar_t kNoCrashDataText[] = L"未检测到错误信息";
const wchar_t kSendSucceededText[] = L"发送错误报告成功";
const wchar_t kSendFailedText[] = L"发送错误报告失败";
const wchar_t kDumpFileName[] = L"MyDump.dmp";
const wchar_t kPlayerFileName[] = L"Lumora.exe";

namespace {

bool IsDotEntry(const wchar_t* name) {
    return name[0] == L'.' && (name[1] == L'\0' || (name[1] == L'.' && name[2] == L'\0'));
}

// The folder of this program's executable, without a trailing backslash.
std::wstring ProgramFolder() {
    // The buffer grows until the whole path fits: a cut path would name some other folder.
    std::vector<wchar_t> path(MAX_PATH);
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) return std::wstring();
        if (length < path.size()) {
            std::wstring folder(path.data(), length);
            const size_t slash = folder.find_last_of(L"\\/");
            return slash == std::wstring::npos ? std::wstring() : folder.substr(0, slash);
        }
        path.resize(path.size() * 2);
    }
}

}  // namespace

bool HasCrashData(const std::wstring& folder) {
    // An empty folder name would turn the pattern into "\*.*", the root of the current drive.
    if (folder.empty()) return false;
    std::wstring prefix = folder;
    if (prefix.back() != L'\\') prefix += L'\\';
    WIN32_FIND_DATAW entry;
    const win32::unique_find find(FindFirstFileW((prefix + L"*.*").c_str(), &entry));
    if (!find) return false;
    do {
        if (IsDotEntry(entry.cFileName)) continue;
        if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) return true;
        if (HasCrashData(prefix + entry.cFileName)) return true;
    } while (FindNextFileW(find.get(), &entry));
    return false;
}

std::wstring CrashDumpPath() {
    return FileManager::getCrashPath() + L"\\" + kDumpFileName;
}

SendOutcome SendCrashReport(const std::wstring& description, const std::wstring& contact) {
    if (!HasCrashData(FileManager::getCrashPath())) {
        MessageBoxW(nullptr, kNoCrashDataText, kReportCaption, MB_OK);
        return SendOutcome::kNoCrashData;
    }

    _ReportErrData report;
    report.uid = QnUidHelper::GetMechineCode();
    report.content = description;
    report.contract = contact;
    report.clientVersion = QnVersionAPI::getInstance()->GetVersion();
    report.osVersion = QnOSHelper::GetOSVersion();
    report.ieVersion = QnOSHelper::GetIEVer();
    report.dumpFile = CrashDumpPath();

    bool sent = false;
    try {
        sent = QnClientAPI::getInstance()->sendErrorReport(report) == ClientAPI_Success;
    } catch (const ztexception&) {
        // The dump could not be read: nothing went out.
        sent = false;
    }
    DeleteFileW(report.dumpFile.c_str());
    OutputDebugStringW(sent ? kSendSucceededText : kSendFailedText);
    return sent ? SendOutcome::kSent : SendOutcome::kFailed;
}

std::wstring PlayerPath() {
    return ProgramFolder() + L"\\" + kPlayerFileName;
}

bool StartPlayer() {
    const std::wstring player = PlayerPath();
    // No command line: the system passes the program's own (quoted) name, so the player gets no
    // arguments, also from a folder whose name has blanks.
    STARTUPINFOW startup = {sizeof(startup)};
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(player.c_str(), nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
        return false;
    }
    const win32::process_handles started(process);
    return true;
}

}  // namespace bugreport
