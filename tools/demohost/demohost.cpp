// The demo host: a stand-in for the player program around LumoraUpdate.exe, for demos and by hand.
//
// It creates its main window, asks the web service for the newest build (checkUpdate; point it at the
// local service of tools/webservice with LUMORA_REST_API_BASE), starts LumoraUpdate.exe (beside this
// program) with --link, --target, --newver and --hwnd, and writes every message it receives to
// standard output. When the updater reports WM_UPDATE_INSTALL it does what the player does at its
// next start: installUpdate(), which starts the recorded installer and ends this program.
//
// Options (all optional):
//   --silent                  start the updater in silent mode
//   --press-install=MS        MS after a successful result, press the updater's install button as a
//                             user would (mouse messages to the button's place in the window)
//   --redownload=MS           MS after a failed result, ask the updater for a new attempt
//   --exit=MS                 MS after a successful result, tell the updater to exit
//   --timeout=S               give up after S seconds (default 120)
// Exit code: 0 when the updater ended (or the installer started), 1 on a failure of the demo itself.
#include <lumora/FileManager.h>
#include <lumora/QnClientAPI.h>

#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

namespace {

constexpr UINT WM_UPDATE_RESULT = 0x1428;
constexpr UINT WM_UPDATE_INSTALL = 0x1429;
constexpr UINT WM_UPDATE_EXIT = 0x142A;
constexpr UINT WM_UPDATE_REDOWNLOAD = 0x142B;
constexpr UINT WM_UPDATE_WINDOW = 0x142C;

// Timers of the scripted reactions.
constexpr UINT_PTR kPressInstallTimer = 1;
constexpr UINT_PTR kRedownloadTimer = 2;
constexpr UINT_PTR kExitTimer = 3;
constexpr UINT_PTR kWatchTimer = 4;

// Centre of the install button in the updater's install view (skin window "update_window", 201 x 90:
// the install layout starts at (6, 29), the button at (120, 35) inside it and ends 10 pixels before
// the layout's right edge).
constexpr int kInstallButtonX = 155;
constexpr int kInstallButtonY = 74;

struct Options {
    bool silent = false;
    int pressInstallMs = -1;
    int redownloadMs = -1;
    int exitMs = -1;
    int timeoutS = 120;
};

struct State {
    Options options;
    HWND window = nullptr;
    HWND updater = nullptr;
    HANDLE process = nullptr;
    ULONGLONG start = 0;
    std::vector<std::wstring> log;      // shown in the window
    std::vector<std::string> sequence;  // names of the received messages
    int exitCode = 0;
};

State state;

std::string Narrow(const std::wstring& text) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string result(size > 0 ? size - 1 : 0, '\0');
    if (size > 1) WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, &result[0], size, nullptr, nullptr);
    return result;
}

void Log(const wchar_t* format, ...) {
    wchar_t text[1024];
    va_list args;
    va_start(args, format);
    vswprintf(text, 1024, format, args);
    va_end(args);
    const double seconds = static_cast<double>(GetTickCount64() - state.start) / 1000.0;
    printf("demohost %7.3fs  %s\n", seconds, Narrow(text).c_str());
    fflush(stdout);
    state.log.push_back(text);
    if (state.window) InvalidateRect(state.window, nullptr, TRUE);
}

const char* MessageName(UINT message) {
    switch (message) {
        case WM_UPDATE_RESULT:
            return "WM_UPDATE_RESULT";
        case WM_UPDATE_INSTALL:
            return "WM_UPDATE_INSTALL";
        case WM_UPDATE_EXIT:
            return "WM_UPDATE_EXIT";
        case WM_UPDATE_REDOWNLOAD:
            return "WM_UPDATE_REDOWNLOAD";
        case WM_UPDATE_WINDOW:
            return "WM_UPDATE_WINDOW";
        default:
            return "?";
    }
}

void Finish(int exitCode) {
    std::string joined;
    for (const std::string& name : state.sequence)
        joined += (joined.empty() ? "" : ", ") + name;
    printf("demohost: message sequence: %s\n", joined.empty() ? "(none)" : joined.c_str());
    fflush(stdout);
    state.exitCode = exitCode;
    PostQuitMessage(exitCode);
}

// What a user's click on the install button sends to the window.
void PressInstallButton() {
    if (!IsWindow(state.updater)) return;
    const LPARAM at = MAKELPARAM(kInstallButtonX, kInstallButtonY);
    PostMessageW(state.updater, WM_MOUSEMOVE, 0, at);
    PostMessageW(state.updater, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageW(state.updater, WM_LBUTTONUP, 0, at);
    Log(L"pressing the install button at (%d, %d) of the updater window", kInstallButtonX, kInstallButtonY);
}

void Install() {
    // The player does this at its next start; the demo does it at once.
    Log(L"installUpdate(null): the recorded build is started if it is newer and its signature verifies");
    Finish(0);
    const int result = QnClientAPI::getInstance()->installUpdate(nullptr);
    // Only reached when nothing was started (installUpdate ends the process otherwise).
    Log(L"installUpdate returned %d: no installer was started", result);
}

void OnUpdaterMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    std::string name = MessageName(message);
    if (message == WM_UPDATE_RESULT) name += wParam ? "(1)" : "(0)";
    state.sequence.push_back(name);
    Log(L"received %hs (0x%04X) wParam=0x%llX lParam=%lld", MessageName(message), message,
        static_cast<unsigned long long>(wParam), static_cast<long long>(lParam));
    switch (message) {
        case WM_UPDATE_WINDOW:
            state.updater = reinterpret_cast<HWND>(wParam);
            break;
        case WM_UPDATE_RESULT:
            if (wParam && state.options.pressInstallMs >= 0)
                SetTimer(state.window, kPressInstallTimer, state.options.pressInstallMs, nullptr);
            if (wParam && state.options.exitMs >= 0) SetTimer(state.window, kExitTimer, state.options.exitMs, nullptr);
            if (!wParam && state.options.redownloadMs >= 0)
                SetTimer(state.window, kRedownloadTimer, state.options.redownloadMs, nullptr);
            break;
        case WM_UPDATE_INSTALL:
            Install();
            break;
        default:
            break;
    }
}

LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message >= WM_UPDATE_RESULT && message <= WM_UPDATE_WINDOW) {
        OnUpdaterMessage(message, wParam, lParam);
        return 0;
    }
    switch (message) {
        case WM_TIMER:
            if (wParam != kWatchTimer) KillTimer(hwnd, wParam);  // the scripted reactions run once
            if (wParam == kPressInstallTimer) PressInstallButton();
            if (wParam == kRedownloadTimer && IsWindow(state.updater)) {
                Log(L"asking the updater for a new attempt (WM_UPDATE_REDOWNLOAD)");
                PostMessageW(state.updater, WM_UPDATE_REDOWNLOAD, 0, 0);
            }
            if (wParam == kExitTimer && IsWindow(state.updater)) {
                Log(L"telling the updater to exit (WM_UPDATE_EXIT)");
                PostMessageW(state.updater, WM_UPDATE_EXIT, 0, 0);
            }
            if (wParam == kWatchTimer) {
                if (WaitForSingleObject(state.process, 0) == WAIT_OBJECT_0) {
                    DWORD code = 0;
                    GetExitCodeProcess(state.process, &code);
                    Log(L"the updater ended with exit code %ld", static_cast<long>(code));
                    KillTimer(hwnd, kWatchTimer);
                    Finish(0);
                } else if (GetTickCount64() - state.start > static_cast<ULONGLONG>(state.options.timeoutS) * 1000) {
                    Log(L"timed out");
                    KillTimer(hwnd, kWatchTimer);
                    Finish(1);
                }
            }
            return 0;
        case WM_PAINT: {
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(hwnd, &paint);
            RECT client;
            GetClientRect(hwnd, &client);
            SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
            SetBkMode(dc, TRANSPARENT);
            int y = 6;
            const size_t first = state.log.size() > 14 ? state.log.size() - 14 : 0;
            for (size_t i = first; i < state.log.size(); ++i) {
                RECT line = {6, y, client.right - 6, y + 16};
                DrawTextW(dc, state.log[i].c_str(), -1, &line, DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
                y += 16;
            }
            EndPaint(hwnd, &paint);
            return 0;
        }
        case WM_CLOSE:
            Finish(0);
            return 0;
        default:
            return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

bool ParseOptions(int argc, wchar_t** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::wstring arg = argv[i];
        const size_t equals = arg.find(L'=');
        const std::wstring name = arg.substr(0, equals);
        const int value = equals == std::wstring::npos ? 0 : _wtoi(arg.c_str() + equals + 1);
        if (name == L"--silent")
            options.silent = true;
        else if (name == L"--press-install")
            options.pressInstallMs = value;
        else if (name == L"--redownload")
            options.redownloadMs = value;
        else if (name == L"--exit")
            options.exitMs = value;
        else if (name == L"--timeout")
            options.timeoutS = value > 0 ? value : options.timeoutS;
        else {
            fprintf(stderr, "demohost: unknown option %s\n", Narrow(arg).c_str());
            return false;
        }
    }
    return true;
}

std::wstring ProgramFolder() {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path);
    return folder.substr(0, folder.find_last_of(L'\\') + 1);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    state.start = GetTickCount64();
    if (!ParseOptions(argc, argv, state.options)) return 1;

    WNDCLASSW wc = {};
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = L"LumoraDemoHost";
    RegisterClassW(&wc);
    state.window = CreateWindowExW(0, wc.lpszClassName, L"Lumora demo host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20,
                                   560, 280, nullptr, nullptr, wc.hInstance, nullptr);
    if (!state.window) {
        fprintf(stderr, "demohost: cannot create the main window (is there a display?)\n");
        return 1;
    }

    tagUpdateInfo info;
    const ClientAPI_ErrorCode checked = QnClientAPI::getInstance()->checkUpdate(info);
    Log(L"checkUpdate -> %d: version %ls, type %d, link %ls", static_cast<int>(checked), info.versionNumber.c_str(),
        info.updateType, info.file32.c_str());
    if (checked != ClientAPI_Success || info.file32.empty()) {
        Log(L"no update offered; nothing to do");
        return 1;
    }

    const std::wstring target = FileManager::getUpdatePath() + L"\\LumoraSetup_" + info.versionNumber + L".exe";
    wchar_t handle[32];
    swprintf(handle, 32, L"%llx", static_cast<unsigned long long>(reinterpret_cast<ULONG_PTR>(state.window)));
    std::wstring command = L"\"" + ProgramFolder() + L"LumoraUpdate.exe\" --link=\"" + info.file32 + L"\" --target=\"" +
                           target + L"\" --newver=" + info.versionNumber + L" --hwnd=" + handle +
                           (state.options.silent ? L" --silent" : L"");
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
        Log(L"cannot start %ls (error %lu)", command.c_str(), GetLastError());
        return 1;
    }
    CloseHandle(process.hThread);
    state.process = process.hProcess;
    Log(L"started %ls", command.c_str());
    SetTimer(state.window, kWatchTimer, 100, nullptr);

    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    DestroyWindow(state.window);
    CloseHandle(state.process);
    return state.exitCode;
}
