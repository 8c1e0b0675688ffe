/*
 * Finds, lists, ends and starts Windows processes, and reports on elevation, UAC, threads and the
 * product's service. The search and the list share one path: ReadProcessIds takes the ids, then
 * ReadModuleNames opens each process for its name and path, so the result may be out of date by
 * the time a caller uses it. The service checks go through QueryWmi instead, and RecoveryService
 * ends in StartElevatedProcess, which chooses the launch method from the caller's rights and the
 * UAC setting. Handles are held by owner objects, so early returns need no cleanup.
 */
#include <lumora/QnProcessUtils.h>

#include <lumora/QnOSHelper.h>

#include "CoreInternal.h"

#include <psapi.h>
#include <shellapi.h>
#include <shlobj.h>
#include <tlhelp32.h>
#include <versionhelpers.h>

#include <cwchar>
#include <memory>

namespace lumora {

namespace {

constexpr DWORD kMaxProcesses = 1024;
const wchar_t kUnknown[] = L"<unknown>";
const wchar_t kServiceExecutable[] = L"Lumora_Svc.exe";
const wchar_t kServiceName[] = L"LumoraSvc";

// ok is set only after both texts were read, so a partial result never carries a name without its
// path.
struct ModuleNames {
    bool ok = false;
    std::wstring name;
    std::wstring path;
};

// The file name and full path of a process's first module.
ModuleNames ReadModuleNames(DWORD processId) {
    ModuleNames names;
    // Opening fails for processes the caller has no rights to; these come back with ok false
    // rather than stopping a whole scan.
    win32::unique_handle process(OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, processId));
    if (!process) return names;
    HMODULE module = nullptr;
    DWORD needed = 0;
    // There is room for one handle only. The call still succeeds when the process has more
    // modules, and the first one is the executable itself.
    if (!EnumProcessModules(process.get(), &module, sizeof module, &needed) || !module) return names;
    wchar_t name[MAX_PATH] = {};
    wchar_t path[MAX_PATH] = {};
    if (!GetModuleBaseNameW(process.get(), module, name, MAX_PATH)) return names;
    if (!GetModuleFileNameExW(process.get(), module, path, MAX_PATH)) return names;
    names.ok = true;
    names.name = name;
    names.path = path;
    return names;
}

// The ids of the running processes (at most kMaxProcesses); false when they cannot be read.
bool ReadProcessIds(std::vector<DWORD>& ids) {
    ids.assign(kMaxProcesses, 0);
    DWORD bytes = 0;
    if (!EnumProcesses(ids.data(), static_cast<DWORD>(ids.size() * sizeof(DWORD)), &bytes)) return false;
    // EnumProcesses reports bytes, not entries: 800 bytes are 200 ids of 4 bytes. Shrinking drops
    // the zero entries that assign put in the unused tail.
    ids.resize(bytes / sizeof(DWORD));
    return true;
}

// Runs a WMI query for one property; false when it fails or returns nothing.
bool QueryWmi(const wchar_t* query, const wchar_t* property, std::vector<std::wstring>& values) {
    WmiQueryHelper wmi;
    // Success implies at least one value, which lets CheckServStartMode call front() without a
    // check of its own.
    return wmi.ExecQuery(query, property, values) && !values.empty();
}

}  // namespace

}  // namespace lumora

// The pattern is a case-sensitive substring of the full path, not a file name: "tool.exe" also
// matches C:\Bin\mytool.exe. The first match in enumeration order wins, and 0 means none was found
// or the ids could not be read.
DWORD QnProcessUtils::FindProcess(const std::wstring& pattern) {
    // An empty pattern would match every process: KillProcess would end whichever came first.
    if (pattern.empty()) return 0;
    std::vector<DWORD> ids;
    if (!lumora::ReadProcessIds(ids)) return 0;
    for (const DWORD id : ids) {
        const lumora::ModuleNames names = lumora::ReadModuleNames(id);
        if (names.ok && names.path.find(pattern) != std::wstring::npos) return id;
    }
    return 0;
}

// Ends at most one process per call, the one FindProcess returns. A result of 1 also covers the
// case where nothing matched; 0 means the match could not be opened or ended.
int QnProcessUtils::KillProcess(const std::wstring& pattern) {
    const DWORD id = FindProcess(pattern);
    if (id == 0) return 1;
    win32::unique_handle process(OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, id));
    if (!process) return 0;
    return TerminateProcess(process.get(), 0) ? 1 : 0;
}

// Entries are appended, so whatever the caller already had in list stays in front of them. When
// the ids cannot be read, list is left untouched and the result is 0.
int QnProcessUtils::GetProcessList(std::vector<_ProcessInfo>& list) {
    std::vector<DWORD> ids;
    if (!lumora::ReadProcessIds(ids)) return 0;
    for (const DWORD id : ids) {
        lumora::ModuleNames names = lumora::ReadModuleNames(id);
        _ProcessInfo info;
        info.processId = id;
        // A process that cannot be read is still listed by its id, with both texts set to the
        // placeholder.
        info.name = names.ok ? std::move(names.name) : lumora::kUnknown;
        info.path = names.ok ? std::move(names.path) : lumora::kUnknown;
        list.push_back(std::move(info));
    }
    return 1;
}

DWORD QnProcessUtils::GetMainThreadId(DWORD processId) {
    if (processId == 0) processId = GetCurrentProcessId();
    // A thread snapshot covers the whole system whatever process id is passed, so the loop has to
    // filter by owner.
    win32::unique_handle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0));
    if (!snapshot) return 0;
    THREADENTRY32 entry = {};
    entry.dwSize = sizeof entry;
    for (BOOL more = Thread32First(snapshot.get(), &entry); more; more = Thread32Next(snapshot.get(), &entry)) {
        if (entry.th32OwnerProcessID == processId) return entry.th32ThreadID;
        entry.dwSize = sizeof entry;
    }
    return 0;
}

bool QnProcessUtils::IsMainThread() {
    return GetMainThreadId(0) == GetCurrentThreadId();
}

// Tests whether this process runs elevated, not whether its user belongs to the administrators: an
// administrator's unelevated process under UAC gives 0.
int QnProcessUtils::IsAdministrator() {
    if (!IsWindowsVistaOrGreater()) return 0;
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return 0;
    win32::unique_handle owner(token);
    TOKEN_ELEVATION elevation = {};
    DWORD size = 0;
    if (!GetTokenInformation(token, TokenElevation, &elevation, sizeof elevation, &size)) return 0;
    return elevation.TokenIsElevated ? 1 : 0;
}

int QnProcessUtils::IsEnableUAC() {
    if (!IsWindowsVistaOrGreater()) return 0;
    win32::unique_hkey key;
    // KEY_WOW64_64KEY makes a 32-bit build read the same 64-bit registry view as a 64-bit one.
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Policies\\System\\", 0,
                      KEY_QUERY_VALUE | KEY_WOW64_64KEY, key.put()) != ERROR_SUCCESS)
        return 0;
    DWORD value = 0;
    DWORD size = sizeof value;
    DWORD type = 0;
    // RegQueryValueExW copies data of any type that fits in four bytes, so type and size are
    // checked before value is used as a number.
    if (RegQueryValueExW(key.get(), L"EnableLUA", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) !=
            ERROR_SUCCESS ||
        type != REG_DWORD || size != sizeof value)
        return 0;
    return value != 0 ? 1 : 0;
}

int QnProcessUtils::IsSysProcess(HANDLE process) {
    if (!process) return 0;
    HANDLE token = nullptr;
    if (!OpenProcessToken(process, TOKEN_QUERY, &token)) return 0;
    win32::unique_handle owner(token);
    DWORD size = 0;
    // This first call is expected to fail: with no buffer it only reports the size needed, which
    // depends on the length of the SID.
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    if (size == 0) return 0;
    std::unique_ptr<BYTE[]> buffer(new BYTE[size]);
    if (!GetTokenInformation(token, TokenUser, buffer.get(), size, &size)) return 0;
    // User.Sid points into buffer, so buffer must stay alive until the account lookup is done.
    const TOKEN_USER* user = reinterpret_cast<const TOKEN_USER*>(buffer.get());
    wchar_t name[MAX_PATH] = {};
    wchar_t domain[MAX_PATH] = {};
    DWORD nameSize = MAX_PATH - 1;
    DWORD domainSize = MAX_PATH - 1;
    SID_NAME_USE use;
    if (!LookupAccountSidW(nullptr, user->User.Sid, name, &nameSize, domain, &domainSize, &use)) return 0;
    return _wcsnicmp(name, L"SYSTEM", 6) == 0 ? 1 : 0;
}

int QnProcessUtils::GetDebugPriv() {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token)) return 0;
    win32::unique_handle owner(token);
    // The structure has room for exactly one privilege, which is all that is requested here.
    TOKEN_PRIVILEGES privileges = {};
    privileges.PrivilegeCount = 1;
    privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
    // The LUID of a privilege is assigned by the running system, so it is looked up by name rather
    // than written as a constant.
    if (!LookupPrivilegeValueW(nullptr, L"SeDebugPrivilege", &privileges.Privileges[0].Luid)) return 0;
    return AdjustTokenPrivileges(token, FALSE, &privileges, sizeof privileges, nullptr, nullptr) ? 1 : 0;
}

// Running is judged by a process with exactly the service's executable name, compared
// case-sensitively. That test comes first, so the installed services are queried only when no such
// process exists.
int QnProcessUtils::GetServiceState() {
    std::vector<std::wstring> values;
    if (!lumora::QueryWmi(L"select * from Win32_Process", L"Caption", values)) return kServiceUnknown;
    for (const std::wstring& caption : values)
        if (caption == lumora::kServiceExecutable) return kServiceRunning;
    if (lumora::QueryWmi(L"select * from Win32_Service", L"Name", values)) {
        for (const std::wstring& name : values)
            if (name == lumora::kServiceName) return kServiceInstalled;
    }
    return kServiceAbsent;
}

int QnProcessUtils::CheckServStartMode() {
    const int state = GetServiceState();
    if (state != kServiceInstalled && state != kServiceRunning) return kStartModeAbsent;
    std::vector<std::wstring> values;
    if (!lumora::QueryWmi(L"select * from Win32_Service where Name = 'LumoraSvc'", L"StartMode", values))
        return kStartModeUnknown;
    const std::wstring& mode = values.front();
    if (_wcsicmp(mode.c_str(), L"Manual") == 0) return kStartModeManual;
    if (_wcsicmp(mode.c_str(), L"Auto") == 0) return kStartModeAuto;
    if (_wcsicmp(mode.c_str(), L"Disabled") == 0) return kStartModeDisabled;
    return kStartModeOther;
}

int QnProcessUtils::RecoveryService() {
    wchar_t module[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameW(nullptr, module, MAX_PATH);
    // A length of MAX_PATH means the path was cut; its folder could be wrong, so nothing is
    // started.
    if (length == 0 || length >= MAX_PATH) return 0;
    std::wstring path(module, length);
    // Keeps the folder with its trailing backslash: for C:\App\x.exe the last one is at index 6,
    // and erasing from 7 leaves C:\App\.
    path.erase(path.find_last_of(L'\\') + 1);
    return StartElevatedProcess(path + lumora::kServiceExecutable, L"-r");
}

// Asks for elevation only when the caller lacks administrator rights and UAC is on; otherwise the
// child is created directly with the caller's own rights.
int QnProcessUtils::StartElevatedProcess(const std::wstring& path, const std::wstring& parameters) {
    if (!IsUserAnAdmin() && IsEnableUAC() == 1) {
        const HINSTANCE result =
            ShellExecuteW(nullptr, L"runas", path.c_str(), parameters.c_str(), nullptr, SW_SHOWNORMAL);
        // The value of ShellExecuteW is passed on as it is: above 32 the launch succeeded, lower
        // values are its error codes. The direct path below returns 1 or 0.
        return static_cast<int>(reinterpret_cast<INT_PTR>(result));
    }
    // The whole command line: a cut one could start another program or pass other arguments.
    std::wstring command = L"\"" + path + L"\" " + parameters;
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    // CreateProcessW may write into the command line, so it gets the string's own modifiable
    // buffer.
    if (!CreateProcessW(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return 0;
    const win32::process_handles started(process);
    return 1;
}
