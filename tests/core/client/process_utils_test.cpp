// Process and service utilities on what Wine shows: the process list, finding and ending a child
// program of ours, threads, account control in the registry, and the state of LumoraSvc through WMI
// with a service registered in the service control manager.
#include <lumora/QnProcessUtils.h>

#include <gtest/gtest.h>

#include <thread>

#include "CoreInternal.h"
#include "CoreTestSupport.h"

namespace {

// Runs QnProcessUtils against real processes, the registry and the service control manager. Child,
// EnableLuaValue and TestService each set up one piece of system state in the constructor and undo
// it in the destructor, so a failed ASSERT cleans up too. The program that gets searched for,
// ended or started is client_test_helper.exe, which must lie beside the test program and is copied
// under the path a test needs. It takes its settings from environment variables inherited at its
// start, so they are set just before that and removed right after. Registry value and service name
// are machine-wide, so two runs at once would disturb each other.
std::wstring ProgramPath() {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    return path;
}

std::wstring ProgramFolder() {
    const std::wstring path = ProgramPath();
    // The last backslash stays, so a file name can be appended directly. Without a backslash, npos
    // + 1 wraps to 0 and the result is empty.
    return path.substr(0, path.find_last_of(L'\\') + 1);
}

const std::wstring kHelper = ProgramFolder() + L"client_test_helper.exe";

// A running copy of the child program under a chosen path; ended when the object goes.
class Child {
public:
    Child(const std::wstring& path, const std::wstring& arguments = L"") {
        // After a failed copy process_ stays zeroed, so id() is 0 and the destructor does nothing.
        // Callers that depend on the child check id().
        if (!CopyFileW(kHelper.c_str(), path.c_str(), FALSE)) return;
        // The child gets a copy of this environment when it is created. It therefore sleeps for a
        // minute, long enough to be examined, even though the variable is removed right after the
        // start.
        SetEnvironmentVariableW(L"LUMORA_TEST_SLEEP_MS", L"60000");
        std::wstring command = L"\"" + path + L"\" " + arguments;
        STARTUPINFOW startup = {};
        startup.cb = sizeof startup;
        // CreateProcessW may write into the command line, so it gets the string's own buffer and
        // not a constant. With no separate program name it takes the program from the first token,
        // which is why the path is quoted against spaces.
        CreateProcessW(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process_);
        SetEnvironmentVariableW(L"LUMORA_TEST_SLEEP_MS", nullptr);
        // Its module list is readable once the loader has run.
        if (process_.hProcess) WaitForInputIdle(process_.hProcess, 2000);
        // The helper is a console program without a message queue, for which WaitForInputIdle can
        // return at once; the pause then gives the loader its time.
        Sleep(200);
    }
    ~Child() {
        if (!process_.hProcess) return;
        // For a child that KillProcess has already ended this call just fails and the wait returns
        // at once. Otherwise the wait matters: Windows does not delete the file of a running
        // program, and the TempDir declared before the Child is destroyed right after it.
        TerminateProcess(process_.hProcess, 1);
        WaitForSingleObject(process_.hProcess, 5000);
        CloseHandle(process_.hThread);
        CloseHandle(process_.hProcess);
    }
    // The object owns two handles; a copy would end the process and close them a second time.
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    DWORD id() const { return process_.dwProcessId; }
    DWORD threadId() const { return process_.dwThreadId; }
    HANDLE handle() const { return process_.hProcess; }

private:
    PROCESS_INFORMATION process_ = {};
};

TEST(ProcessUtilsTest, TheProcessListHoldsThisProgram) {
    std::vector<_ProcessInfo> list;
    ASSERT_EQ(1, QnProcessUtils::GetProcessList(list));
    ASSERT_FALSE(list.empty());
    bool found = false;
    for (const _ProcessInfo& info : list) {
        if (info.processId != GetCurrentProcessId()) continue;
        found = true;
        // The name is fixed here, so renaming the test program breaks this check. The path is
        // compared without case, as Windows paths can differ in it.
        EXPECT_EQ(L"client_tests.exe", info.name);
        EXPECT_EQ(0, _wcsicmp(ProgramPath().c_str(), info.path.c_str())) << lumora::WideToAnsi(info.path);
    }
    EXPECT_TRUE(found);
    for (const _ProcessInfo& info : list) {
        // This covers the whole list: a process whose path cannot be read must not appear with an
        // empty one.
        EXPECT_FALSE(info.name.empty());
        EXPECT_FALSE(info.path.empty());
    }
}

TEST(ProcessUtilsTest, FindsAndEndsAChildByAPartOfItsPath) {
    TempDir dir;
    const std::wstring folder = dir / L"LumoraFindMe";
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    Child child(folder + L"\\child.exe");
    // 0 is also what FindProcess returns for no match, so going on without a child would let the
    // comparisons below pass for nothing.
    ASSERT_NE(0u, child.id());

    // Any part of the path: the folder name, case-sensitive.
    EXPECT_EQ(child.id(), QnProcessUtils::FindProcess(L"LumoraFindMe"));
    // The pattern may span a backslash, since the search runs over the full path and not over the
    // file name alone.
    EXPECT_EQ(child.id(), QnProcessUtils::FindProcess(L"FindMe\\child.exe"));
    EXPECT_EQ(0u, QnProcessUtils::FindProcess(L"lumorafindme"));
    EXPECT_EQ(0u, QnProcessUtils::FindProcess(L"NoSuchProgramAnywhere"));
    // An empty pattern names no process (it would otherwise match the first one of all).
    EXPECT_EQ(0u, QnProcessUtils::FindProcess(L""));
    EXPECT_EQ(1, QnProcessUtils::KillProcess(L""));

    // The child's first thread is the one CreateProcess made.
    EXPECT_EQ(child.threadId(), QnProcessUtils::GetMainThreadId(child.id()));

    // Nothing matches: 1, and nothing is ended.
    EXPECT_EQ(1, QnProcessUtils::KillProcess(L"NoSuchProgramAnywhere"));
    // A timeout of 0 only polls, and WAIT_TIMEOUT means the child still runs. KillProcess returns
    // 1 whether or not it ended something, so this check, and not the return value, shows that
    // neither the empty nor the unknown pattern hit the child.
    EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(child.handle(), 0));

    EXPECT_EQ(1, QnProcessUtils::KillProcess(L"LumoraFindMe"));
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(child.handle(), 5000));
    // The start value is none of the codes that could come up: the helper returns 7 by itself and
    // ~Child ends it with 1, so 0 shows that KillProcess did it.
    DWORD code = 1234;
    GetExitCodeProcess(child.handle(), &code);
    EXPECT_EQ(0u, code);
    // The child's handle is still open, so its process object still exists; the search must not
    // report it all the same.
    EXPECT_EQ(0u, QnProcessUtils::FindProcess(L"LumoraFindMe"));
}

TEST(ProcessUtilsTest, MainThread) {
    // The id 0 stands for the calling process. The comparison holds because the tests run on the
    // program's first thread.
    EXPECT_EQ(GetCurrentThreadId(), QnProcessUtils::GetMainThreadId(0));
    EXPECT_EQ(GetCurrentThreadId(), QnProcessUtils::GetMainThreadId(GetCurrentProcessId()));
    EXPECT_TRUE(QnProcessUtils::IsMainThread());
    // Starting from true, the flag can turn false only if the worker really ran and got false. It
    // is read only after join, so the two threads never touch it at once.
    bool onWorker = true;
    std::thread worker([&] { onWorker = QnProcessUtils::IsMainThread(); });
    worker.join();
    EXPECT_FALSE(onWorker);
    // An id that no process has.
    EXPECT_EQ(0u, QnProcessUtils::GetMainThreadId(0xFFFFFFF0u));
}

// Sets, or removes when value is null, HKLM\...\Policies\System\EnableLUA; restores it afterwards.
class EnableLuaValue {
public:
    EnableLuaValue() {
        // Opens the key or creates it when absent. KEY_WOW64_64KEY picks the 64-bit view, so a
        // 32-bit build is not redirected to another copy of the key. On failure key_ stays null
        // and ok() reports it.
        RegCreateKeyExW(HKEY_LOCAL_MACHINE, kKey, 0, nullptr, 0, KEY_ALL_ACCESS | KEY_WOW64_64KEY, nullptr, &key_,
                        nullptr);
        DWORD size = sizeof saved_;
        hadValue_ = key_ && RegQueryValueExW(key_, L"EnableLUA", nullptr, nullptr, reinterpret_cast<BYTE*>(&saved_),
                                             &size) == ERROR_SUCCESS;
    }
    ~EnableLuaValue() {
        if (!key_) return;
        // An absent value is restored by deleting it, not by writing 0, so that the registry ends
        // up as it was found.
        if (hadValue_)
            RegSetValueExW(key_, L"EnableLUA", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&saved_), sizeof saved_);
        else
            RegDeleteValueW(key_, L"EnableLUA");
        RegCloseKey(key_);
    }
    EnableLuaValue(const EnableLuaValue&) = delete;
    EnableLuaValue& operator=(const EnableLuaValue&) = delete;

    bool ok() const { return key_ != nullptr; }
    // Null means no value at all, which differs from a pointer to 0.
    void Set(const DWORD* value) {
        if (value)
            RegSetValueExW(key_, L"EnableLUA", 0, REG_DWORD, reinterpret_cast<const BYTE*>(value), sizeof *value);
        else
            RegDeleteValueW(key_, L"EnableLUA");
    }
    void SetText(const wchar_t* text) {
        // The size is in bytes and includes the terminator: for "1" that is (1 + 1) * 2 = 4, just
        // as long as a DWORD.
        RegSetValueExW(key_, L"EnableLUA", 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                       static_cast<DWORD>((wcslen(text) + 1) * sizeof(wchar_t)));
    }

private:
    static constexpr const wchar_t* kKey = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Policies\\System";
    HKEY key_ = nullptr;
    DWORD saved_ = 0;
    bool hadValue_ = false;
};

TEST(ProcessUtilsTest, AccountControlFollowsEnableLua) {
    EnableLuaValue lua;
    ASSERT_TRUE(lua.ok());
    const DWORD one = 1, zero = 0, two = 2;
    lua.Set(nullptr);
    EXPECT_EQ(0, QnProcessUtils::IsEnableUAC());
    lua.Set(&one);
    EXPECT_EQ(1, QnProcessUtils::IsEnableUAC());
    // Any value other than zero counts as on, not just 1.
    lua.Set(&two);
    EXPECT_EQ(1, QnProcessUtils::IsEnableUAC());
    lua.Set(&zero);
    EXPECT_EQ(0, QnProcessUtils::IsEnableUAC());
    // The four bytes 31 00 00 00 would read as the number 49 and so as on. Only the value's type
    // tells a reader that this is text, and the answer must be 0.
    lua.SetText(L"1");  // not a DWORD
    EXPECT_EQ(0, QnProcessUtils::IsEnableUAC());
}

TEST(ProcessUtilsTest, TokenQueries) {
    // The answer depends on the account that runs the tests, so only its range is checked.
    const int admin = QnProcessUtils::IsAdministrator();
    EXPECT_TRUE(admin == 0 || admin == 1);
    EXPECT_EQ(1, QnProcessUtils::GetDebugPriv());
    EXPECT_EQ(0, QnProcessUtils::IsSysProcess(nullptr));
    // The tests run under the user's own account, not SYSTEM.
    EXPECT_EQ(0, QnProcessUtils::IsSysProcess(GetCurrentProcess()));
}

// Registers the service LumoraSvc with the service control manager for the object's life.
class TestService {
public:
    explicit TestService(DWORD startType) {
        manager_ = OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
        if (!manager_) return;
        const std::wstring binary = L"\"" + kHelper + L"\"";
        // Only registers the program and never starts it. If a service of this name already exists
        // the call fails, service_ stays null and ok() is false.
        service_ = CreateServiceW(manager_, L"LumoraSvc", L"Lumora test service", SERVICE_ALL_ACCESS,
                                  SERVICE_WIN32_OWN_PROCESS, startType, SERVICE_ERROR_IGNORE, binary.c_str(), nullptr,
                                  nullptr, nullptr, nullptr, nullptr);
    }
    ~TestService() {
        if (service_) {
            // DeleteService only marks the entry; it goes once the last handle is closed, so the
            // close has to follow.
            DeleteService(service_);
            CloseServiceHandle(service_);
        }
        if (manager_) CloseServiceHandle(manager_);
    }
    TestService(const TestService&) = delete;
    TestService& operator=(const TestService&) = delete;

    bool ok() const { return service_ != nullptr; }
    void SetStartType(DWORD startType) {
        // SERVICE_NO_CHANGE and the null arguments keep the other settings, so only the start type
        // changes.
        ChangeServiceConfigW(service_, SERVICE_NO_CHANGE, startType, SERVICE_NO_CHANGE, nullptr, nullptr, nullptr,
                             nullptr, nullptr, nullptr, nullptr);
    }

private:
    SC_HANDLE manager_ = nullptr;
    SC_HANDLE service_ = nullptr;
};

TEST(ProcessUtilsTest, ServiceStateAndStartModeThroughWmi) {
    // Not installed, not running.
    EXPECT_EQ(QnProcessUtils::kServiceAbsent, QnProcessUtils::GetServiceState());
    EXPECT_EQ(QnProcessUtils::kStartModeAbsent, QnProcessUtils::CheckServStartMode());
    {
        // The inner block limits the registration's life. At its end the child goes first and the
        // service last, so the part after it starts with neither.
        TestService service(SERVICE_DEMAND_START);
        ASSERT_TRUE(service.ok());
        EXPECT_EQ(QnProcessUtils::kServiceInstalled, QnProcessUtils::GetServiceState());
        struct Case {
            DWORD startType;
            int mode;
        } cases[] = {
            {SERVICE_DEMAND_START, QnProcessUtils::kStartModeManual},
            {SERVICE_AUTO_START, QnProcessUtils::kStartModeAuto},
            {SERVICE_DISABLED, QnProcessUtils::kStartModeDisabled},
        };
        for (const Case& c : cases) {
            service.SetStartType(c.startType);
            EXPECT_EQ(c.mode, QnProcessUtils::CheckServStartMode()) << "start type " << c.startType;
        }

        // A running Lumora_Svc.exe (here a copy of our child program) is state 3, installed or not.
        TempDir dir;
        Child running(dir / L"Lumora_Svc.exe");
        EXPECT_EQ(QnProcessUtils::kServiceRunning, QnProcessUtils::GetServiceState());
        // The loop left the service disabled, so reading Auto here shows that the mode is queried
        // anew, and also while the program runs.
        service.SetStartType(SERVICE_AUTO_START);
        EXPECT_EQ(QnProcessUtils::kStartModeAuto, QnProcessUtils::CheckServStartMode());
    }
    TempDir dir;
    Child running(dir / L"Lumora_Svc.exe");
    EXPECT_EQ(QnProcessUtils::kServiceRunning, QnProcessUtils::GetServiceState());
    // Running but not installed: the start-mode query finds nothing.
    EXPECT_EQ(QnProcessUtils::kStartModeUnknown, QnProcessUtils::CheckServStartMode());
}

TEST(ProcessUtilsTest, RecoveryStartsTheServiceProgramBesideUsWithTheSwitch) {
    TempDir dir;
    const std::wstring marker = dir / L"service-ran.txt";
    // RecoveryService takes no path and looks beside the running program, so the copy has to go
    // there and not into the temporary folder.
    const std::wstring program = ProgramFolder() + L"Lumora_Svc.exe";
    ASSERT_TRUE(CopyFileW(kHelper.c_str(), program.c_str(), FALSE));
    SetEnvironmentVariableW(L"LUMORA_TEST_MARKER", marker.c_str());
    const int result = QnProcessUtils::RecoveryService();
    SetEnvironmentVariableW(L"LUMORA_TEST_MARKER", nullptr);
    EXPECT_EQ(1, result);
    // Waits for the child's line for up to 250 * 20 ms, which is 5 seconds, and stops as soon as
    // the file holds something.
    for (int i = 0; i < 250 && ReadBytes(marker).empty(); ++i)
        Sleep(20);
    Sleep(50);
    // The helper writes its own command line as UTF-8 and adds the line feed, so this pins the
    // quotes around the path, the single space and the switch.
    EXPECT_EQ("\"" + lumora::WideToAnsi(program, CP_UTF8) + "\" -r\n", ReadBytes(marker));
    // Deleting fails as long as the copy is still running, so it is tried again for up to 5
    // seconds.
    for (int i = 0; i < 50 && !DeleteFileW(program.c_str()); ++i)
        Sleep(100);

    // A program that does not exist does not start.
    EXPECT_EQ(0, QnProcessUtils::StartElevatedProcess(dir / L"missing.exe", L"-r"));
}

}  // namespace
