// bench_updater: how long LumoraUpdate.exe takes from its start to its window being visible, over
// what any program costs to start under the same system (scripts/bench runs it).
//
//   updater_window_ms  median time from CreateProcess of LumoraUpdate.exe to its main window being
//                      visible, minus the median time from CreateProcess of an empty program to
//                      its end (goal: at most 300)
//
// The empty program is this program run with --empty. The updater downloads from the local web
// service when LUMORA_BENCH_SERVICE_PORT names it (a slow download that is still running when the
// window shows), else from a closed port (the attempt fails at once; the window shows all the same).
// Each round ends the updater through its host message WM_UPDATE_EXIT.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

namespace {

constexpr UINT WM_UPDATE_EXIT = 0x142A;
constexpr UINT WM_UPDATE_WINDOW = 0x142C;
constexpr int kRounds = 9;
constexpr DWORD kRoundTimeoutMs = 20000;

HWND updaterWindow = nullptr;

double NowMs() {
    static const double frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return static_cast<double>(f.QuadPart);
    }();
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return static_cast<double>(now.QuadPart) * 1000.0 / frequency;
}

std::wstring ProgramFolder() {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path);
    return folder.substr(0, folder.find_last_of(L'\\') + 1);
}

std::wstring SelfPath() {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    return path;
}

HANDLE Start(std::wstring command) {
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return nullptr;
    CloseHandle(process.hThread);
    return process.hProcess;
}

void PumpMessages() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&msg);
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

LRESULT CALLBACK HostProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_UPDATE_WINDOW) {
        updaterWindow = reinterpret_cast<HWND>(wParam);
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// Start to end of the empty program, in ms; negative on failure.
double EmptyProgramRound() {
    const double start = NowMs();
    HANDLE process = Start(L"\"" + SelfPath() + L"\" --empty");
    if (!process) return -1;
    WaitForSingleObject(process, kRoundTimeoutMs);
    const double elapsed = NowMs() - start;
    CloseHandle(process);
    return elapsed;
}

// Start of the updater to its visible window, in ms; negative on failure.
double UpdaterRound(HWND host, const std::wstring& link) {
    wchar_t handle[32];
    swprintf(handle, 32, L"%llx", static_cast<unsigned long long>(reinterpret_cast<ULONG_PTR>(host)));
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    updaterWindow = nullptr;
    const double start = NowMs();
    HANDLE process = Start(L"\"" + ProgramFolder() + L"LumoraUpdate.exe\" --link=\"" + link + L"\" --target=\"" + temp +
                           L"bench_updater.bin\" --newver=1.0.0.0 --hwnd=" + handle);
    if (!process) return -1;
    double visible = -1;
    while (NowMs() - start < kRoundTimeoutMs && WaitForSingleObject(process, 0) == WAIT_TIMEOUT) {
        PumpMessages();
        if (updaterWindow && IsWindowVisible(updaterWindow)) {
            visible = NowMs() - start;
            break;
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 1, QS_ALLINPUT);
    }
    if (updaterWindow) PostMessageW(updaterWindow, WM_UPDATE_EXIT, 0, 0);
    if (WaitForSingleObject(process, 5000) == WAIT_TIMEOUT) TerminateProcess(process, 1);
    CloseHandle(process);
    return visible;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc == 2 && wcscmp(argv[1], L"--empty") == 0) return 0;

    WNDCLASSW wc = {};
    wc.lpfnWndProc = HostProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"BenchUpdaterHost";
    RegisterClassW(&wc);
    HWND host = CreateWindowExW(0, wc.lpszClassName, L"bench host", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                wc.hInstance, nullptr);
    if (!host) {
        fprintf(stderr, "bench_updater: cannot create the host window (no display?)\n");
        return 0;
    }

    wchar_t port[16] = {};
    const std::wstring link =
        GetEnvironmentVariableW(L"LUMORA_BENCH_SERVICE_PORT", port, 16) > 0
            ? L"http://127.0.0.1:" + std::wstring(port) + L"/download/bench_updater.bin?size=100000000&rate=1000000"
            : L"http://127.0.0.1:9/bench_updater.bin";

    // One unmeasured round of each: the first start of a program pays for loading its DLLs from disk.
    EmptyProgramRound();
    UpdaterRound(host, link);
    std::vector<double> empty, updater;
    for (int i = 0; i < kRounds; ++i) {
        const double e = EmptyProgramRound();
        const double u = UpdaterRound(host, link);
        if (e < 0 || u < 0) {
            fprintf(stderr, "bench_updater: round %d failed (empty %.0f ms, updater %.0f ms)\n", i, e, u);
            return 1;
        }
        empty.push_back(e);
        updater.push_back(u);
    }
    printf("updater_window_ms: %.0f\n", Median(updater) - Median(empty));
    fflush(stdout);
    DestroyWindow(host);
    return 0;
}
