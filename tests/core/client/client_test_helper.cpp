// Child program of the client, update and process tests.
//
//   client_test_helper install <installer|->  calls installUpdate (with the path, or null for "-") and,
//                                            if that returns, exits with 100 + its result. The
//                                            record file is looked up under %LUMORA_TEST_APPDATA%;
//                                            %LUMORA_TEST_PUBLISHER%, when present (also empty),
//                                            replaces the build's expected installer publisher.
//   client_test_helper [anything else]       appends its command line and a line feed to the file
//                                            %LUMORA_TEST_MARKER% (when set), sleeps
//                                            %LUMORA_TEST_SLEEP_MS% milliseconds (when set) and exits
//                                            with kChildExitCode. It stands in for an installer and
//                                            for the background service's executable.
#include <lumora/QnClientAPI.h>

#include "CoreInternal.h"
#include "UpdateInternal.h"

#include <windows.h>

#include <cwchar>
#include <string>

namespace {

constexpr int kChildExitCode = 7;

std::wstring Environment(const wchar_t* name) {
    wchar_t buffer[1024] = {};
    const DWORD length = GetEnvironmentVariableW(name, buffer, 1024);
    return length > 0 && length < 1024 ? std::wstring(buffer, length) : std::wstring();
}

int RunInstall(const wchar_t* argument) {
    const std::wstring appData = Environment(L"LUMORA_TEST_APPDATA");
    if (!appData.empty()) lumora::SetAppDataFolderForTest(appData);
    // An empty variable is there too: GetEnvironmentVariableW then returns 0 without an error.
    SetLastError(ERROR_SUCCESS);
    const std::wstring publisher = Environment(L"LUMORA_TEST_PUBLISHER");
    if (!publisher.empty() || GetLastError() != ERROR_ENVVAR_NOT_FOUND) lumora::SetExpectedPublisherForTest(publisher);
    const bool none = wcscmp(argument, L"-") == 0;
    return 100 + QnClientAPI::getInstance()->installUpdate(none ? nullptr : argument);
}

int RunChild() {
    const std::wstring marker = Environment(L"LUMORA_TEST_MARKER");
    if (!marker.empty()) {
        const HANDLE file = CreateFileW(marker.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                        OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            const std::string line = lumora::WideToAnsi(GetCommandLineW(), CP_UTF8) + "\n";
            DWORD written = 0;
            WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
            CloseHandle(file);
        }
    }
    const std::wstring sleep = Environment(L"LUMORA_TEST_SLEEP_MS");
    if (!sleep.empty()) Sleep(static_cast<DWORD>(_wtoi(sleep.c_str())));
    return kChildExitCode;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc == 3 && wcscmp(argv[1], L"install") == 0) return RunInstall(argv[2]);
    return RunChild();
}
