// Drives one crash report for the demo (crashreport/demo-crash-report.sh): puts a dump into the
// crash folder as the player would after a crash, starts LumoraBugReport.exe "showUI" from its own
// folder, fills the dialog in like a user, saves a picture of it, presses OK and checks that the
// dump is gone. Usage: crash_report_demo.exe <picture.bmp>. Exit code 0 when all went as expected.
#include <windows.h>

#include <lumora/FileManager.h>
#include <win32/Owners.h>

#include <cstdio>
#include <string>
#include <vector>

#include "resource.h"

namespace {

struct Search {
    DWORD processId;
    HWND found;
};

BOOL CALLBACK FindDialog(HWND window, LPARAM data) {
    Search* search = reinterpret_cast<Search*>(data);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == search->processId && IsWindowVisible(window) && GetDlgItem(window, IDC_DESCRIPTION)) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

HWND WaitForDialog(DWORD processId) {
    for (int i = 0; i < 1000; ++i) {
        Search search = {processId, nullptr};
        EnumWindows(FindDialog, reinterpret_cast<LPARAM>(&search));
        if (search.found) return search.found;
        Sleep(10);
    }
    return nullptr;
}

// Moves the focus into the edit (which hides its grey hint) and types text into it.
void Type(HWND dialog, int id, const std::wstring& text) {
    HWND control = GetDlgItem(dialog, id);
    SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control), TRUE);
    for (wchar_t unit : text)
        SendMessageW(control, WM_CHAR, unit, 1);
}

// The whole window (frame included) as a 24-bit BMP file.
bool SaveWindowPicture(HWND window, const wchar_t* path) {
    RECT rect = {};
    GetWindowRect(window, &rect);
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    if (width <= 0 || height <= 0) return false;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;  // bottom-up, as BMP files store rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    const win32::window_dc source(window, GetWindowDC(window));
    const win32::unique_hbitmap bitmap(CreateDIBSection(source.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    const win32::memory_dc memory(source.get());
    const win32::select_object select(memory.get(), bitmap.get());
    BitBlt(memory.get(), 0, 0, width, height, source.get(), 0, 0, SRCCOPY);
    GdiFlush();
    const DWORD size = static_cast<DWORD>(((width * 3 + 3) & ~3) * height);
    BITMAPFILEHEADER file = {};
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof(file) + sizeof(info.bmiHeader);
    file.bfSize = file.bfOffBits + size;
    info.bmiHeader.biSizeImage = size;
    bool ok = false;
    win32::unique_stdio_file out(_wfopen(path, L"wb"));
    if (out) {
        ok = fwrite(&file, sizeof(file), 1, out.get()) == 1 &&
             fwrite(&info.bmiHeader, sizeof(info.bmiHeader), 1, out.get()) == 1 &&
             fwrite(bits, size, 1, out.get()) == 1;
        // Closing flushes the buffer: part of writing the file.
        ok = fclose(out.release()) == 0 && ok;
    }
    return ok;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: crash_report_demo.exe <picture.bmp>\n");
        return 2;
    }

    // The player's minidump: "MDMP" and 64 KiB of pattern.
    const std::wstring dump = FileManager::getCrashPath() + L"\\MyDump.dmp";
    std::vector<unsigned char> bytes(65536);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<unsigned char>(i * 7 + 3);
    bytes[0] = 'M', bytes[1] = 'D', bytes[2] = 'M', bytes[3] = 'P';
    win32::unique_stdio_file out(_wfopen(dump.c_str(), L"wb"));
    if (!out || fwrite(bytes.data(), bytes.size(), 1, out.get()) != 1 || fclose(out.release()) != 0) {
        std::fprintf(stderr, "could not write the dump\n");
        return 1;
    }
    std::printf("dump written: %ls (%u bytes)\n", dump.c_str(), static_cast<unsigned>(bytes.size()));

    wchar_t self[MAX_PATH * 4] = {};
    GetModuleFileNameW(nullptr, self, ARRAYSIZE(self));
    std::wstring folder(self);
    folder.resize(folder.find_last_of(L'\\'));
    const std::wstring reporter = folder + L"\\LumoraBugReport.exe";
    std::wstring commandLine = L"\"" + reporter + L"\" showUI";
    STARTUPINFOW startup = {sizeof(startup)};
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(reporter.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process)) {
        std::fprintf(stderr, "could not start LumoraBugReport.exe\n");
        return 1;
    }
    win32::process_handles started(process);
    started.thread.reset();

    HWND dialog = WaitForDialog(process.dwProcessId);
    if (!dialog) {
        std::fprintf(stderr, "the report dialog did not appear\n");
        TerminateProcess(started.process.get(), 1);
        return 1;
    }
    Type(dialog, IDC_DESCRIPTION, L"The picture froze halfway through the film, then the player closed.");
    Type(dialog, IDC_CONTACT, L"viewer@example.com");
    // There is no player beside the demo's reporter to start again.
    SendMessageW(GetDlgItem(dialog, IDC_RESTART), BM_SETCHECK, BST_UNCHECKED, 0);
    Sleep(500);  // let the dialog paint its changes
    const bool saved = SaveWindowPicture(dialog, argv[1]);
    std::printf("dialog picture %s: %ls\n", saved ? "saved" : "NOT saved", argv[1]);

    PostMessageW(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
    const bool ended = WaitForSingleObject(started.process.get(), 30000) == WAIT_OBJECT_0;
    started.process.reset();
    const bool dumpGone = GetFileAttributesW(dump.c_str()) == INVALID_FILE_ATTRIBUTES;
    std::printf("reporter %s, dump %s\n", ended ? "ended" : "DID NOT END", dumpGone ? "deleted" : "STILL THERE");
    return saved && ended && dumpGone ? 0 : 1;
}
