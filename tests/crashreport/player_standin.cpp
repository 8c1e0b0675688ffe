// Stand-in for the player "Lumora.exe" in the crash reporter's tests. When started it writes the
// file "Lumora.started" beside itself (by rename, so a reader never sees half of it) with its own
// path, the number of its command-line arguments (the program name counts as one) and its command
// line, one per line in UTF-8, and exits.
#include <windows.h>
#include <shellapi.h>

#include <string>

namespace {

std::string Utf8(const std::wstring& text) {
    if (text.empty()) return std::string();
    const int size =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string result(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &result[0], size, nullptr, nullptr);
    return result;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    wchar_t module[MAX_PATH * 4] = {};
    GetModuleFileNameW(nullptr, module, ARRAYSIZE(module));
    std::wstring folder(module);
    folder.resize(folder.find_last_of(L'\\'));

    int argc = 0;
    if (LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc)) LocalFree(argv);
    const std::string text = Utf8(module) + "\n" + std::to_string(argc) + "\n" + Utf8(GetCommandLineW()) + "\n";

    const std::wstring partial = folder + L"\\Lumora.started.tmp";
    HANDLE file =
        CreateFileW(partial.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 1;
    DWORD written = 0;
    const BOOL ok = WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(file);
    if (!ok || !MoveFileExW(partial.c_str(), (folder + L"\\Lumora.started").c_str(), MOVEFILE_REPLACE_EXISTING))
        return 1;
    return 0;
}
