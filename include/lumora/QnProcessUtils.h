// Process-level helpers of the player and the updater: finding and ending processes, threads,
// elevation and account control, and the state of the product's background service LumoraSvc
// (executable Lumora_Svc.exe beside the program).
#pragma once

#include <lumora/LumoraCoreExport.h>

#include <windows.h>

#include <string>
#include <vector>

// One running process. A name or path that cannot be read is "<unknown>".
struct _ProcessInfo {
    DWORD processId = 0;
    std::wstring name;  // file name of the process's first module
    std::wstring path;  // full path of that module
};

class LUMORACORE_API QnProcessUtils {
public:
    // Codes of GetServiceState.
    enum ServiceState {
        kServiceUnknown = 0,    // the process list cannot be read through WMI
        kServiceAbsent = 1,     // no Lumora_Svc.exe running and no service LumoraSvc installed
        kServiceInstalled = 2,  // LumoraSvc installed, Lumora_Svc.exe not running
        kServiceRunning = 3,    // a process Lumora_Svc.exe is running
    };
    // Codes of CheckServStartMode.
    enum StartMode {
        kStartModeUnknown = 0,  // the start-mode query failed or returned nothing
        kStartModeAbsent = 1,   // neither installed nor running
        kStartModeManual = 2,
        kStartModeAuto = 3,
        kStartModeDisabled = 4,
        kStartModeOther = 5,
    };

    // Id of the first process whose full module path contains pattern (case-sensitive); 0 when none.
    // An empty pattern matches no process.
    static DWORD FindProcess(const std::wstring& pattern);
    // Ends the process that FindProcess finds with exit code 0: 1 when none matches, 0 when it cannot
    // be opened, else the result of the termination.
    static int KillProcess(const std::wstring& pattern);
    // Appends one record per running process (at most 1024); 1, or 0 when the process ids cannot be
    // read.
    static int GetProcessList(std::vector<_ProcessInfo>& list);

    // The first thread of the process in the system's thread snapshot (0 = the current process); 0 when
    // none.
    static DWORD GetMainThreadId(DWORD processId);
    // Whether the calling thread is the current process's first thread.
    static bool IsMainThread();

    // 1 when the current process runs elevated (Vista and later), else 0.
    static int IsAdministrator();
    // 1 when User Account Control is on (EnableLUA set and not 0), else 0.
    static int IsEnableUAC();
    // 1 when the process runs under an account whose name begins with "SYSTEM", else 0.
    static int IsSysProcess(HANDLE process);
    // Enables SeDebugPrivilege in the current process's token; 1 when the adjustment call succeeded.
    static int GetDebugPriv();

    // One of the ServiceState codes, from WMI.
    static int GetServiceState();
    // One of the StartMode codes, from WMI.
    static int CheckServStartMode();
    // Starts Lumora_Svc.exe beside the program with the switch "-r", elevated when needed.
    static int RecoveryService();
    // With account control on and a user who is not an administrator: the shell's "runas" result (the
    // user sees the elevation prompt). Otherwise starts "path" parameters directly: 1 started, 0 not.
    static int StartElevatedProcess(const std::wstring& path, const std::wstring& parameters);
};
