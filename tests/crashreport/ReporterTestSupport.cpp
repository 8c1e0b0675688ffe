/*
 * Drives the crash reporter from tests in two ways: its dialog runs modally on a thread of the
 * test process, or the built executable runs as a debugged child in a temporary folder of its own.
 * Around both, the fixture resets a local HTTP service, points two environment variables at it and
 * clears the crash folder before and after a test. Progress on the other threads is followed by
 * polling flags that they raise once the data behind them is stored. Windows are found by listing,
 * then read and operated with window messages, while captures copy their pixels for colour checks.
 */
#include "ReporterTestSupport.h"

#include <curl/curl.h>
#include <lumora/FileManager.h>

#include <fstream>
#include <memory>
#include <sstream>

#include "CrashReport.h"
#include "QnBugReportMfcDlg.h"
#include "resource.h"

namespace reporter_test {

// Polls on the calling thread about every 10 ms. The condition is tested before the clock, so a
// timeout of 0 still tests it, and once more after the deadline, so a change during the last sleep
// counts. It can therefore run several times and must be repeatable.
bool WaitUntil(const std::function<bool()>& condition, DWORD timeoutMs) {
    const ULONGLONG end = GetTickCount64() + timeoutMs;
    for (;;) {
        if (condition()) return true;
        if (GetTickCount64() >= end) return condition();
        Sleep(10);
    }
}

std::wstring TestProgramFolder() {
    wchar_t path[MAX_PATH * 4] = {};
    GetModuleFileNameW(nullptr, path, ARRAYSIZE(path));
    std::wstring folder(path);
    return folder.substr(0, folder.find_last_of(L'\\'));
}

bool FileExists(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// A file that cannot be opened gives an empty string, just like an empty file. Binary mode keeps
// carriage returns.
std::string ReadFileBytes(const std::wstring& path) {
    std::ifstream in(path.c_str(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

bool WriteFileBytes(const std::wstring& path, const std::string& bytes) {
    std::ofstream out(path.c_str(), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// Empties the folder but keeps it; DeleteTree calls back here for each subfolder. An empty path
// has to stop at once, because the pattern would become "\*", the root of the current drive.
void ClearFolder(const std::wstring& folder) {
    if (folder.empty()) return;
    WIN32_FIND_DATAW entry;
    HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE) return;
    do {
        const std::wstring name = entry.cFileName;
        // Following these two entries would recurse into the folder itself and its parent.
        if (name == L"." || name == L"..") continue;
        const std::wstring path = folder + L"\\" + name;
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            DeleteTree(path);
        } else {
            // DeleteFileW refuses a read-only file, so the attributes are reset first.
            SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
            DeleteFileW(path.c_str());
        }
    } while (FindNextFileW(find, &entry));
    FindClose(find);
}

// RemoveDirectoryW takes only an empty folder, hence the contents go first. A folder that does not
// exist passes without effect.
void DeleteTree(const std::wstring& folder) {
    ClearFolder(folder);
    RemoveDirectoryW(folder.c_str());
}

// The first conversion call measures, the second fills. Passing the length explicitly keeps a
// terminator out of the count; empty text returns early because the API rejects a length of 0.
// FromUtf8 and Ansi work the same way.
std::string Utf8(const std::wstring& text) {
    if (text.empty()) return std::string();
    const int size =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string result(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &result[0], size, nullptr, nullptr);
    return result;
}

std::wstring FromUtf8(const std::string& text) {
    if (text.empty()) return std::wstring();
    const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring result(static_cast<size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &result[0], size);
    return result;
}

std::string Ansi(const std::wstring& text) {
    if (text.empty()) return std::string();
    const int size =
        WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string result(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), &result[0], size, nullptr, nullptr);
    return result;
}

std::wstring CrashFolder::Path() {
    return FileManager::getCrashPath();
}
std::wstring CrashFolder::DumpPath() {
    return Path() + L"\\MyDump.dmp";
}

// A missing marker file gives no lines. A final newline adds no empty line: "a\nb\n" gives two.
std::vector<std::string> PlayerMarker::Lines() const {
    std::vector<std::string> lines;
    std::istringstream in(ReadFileBytes(path));
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// --- local web service -------------------------------------------------------------------------

namespace {

// curl may deliver one reply in several pieces, so each is appended. Returning any count other
// than the bytes received would make curl abort the transfer.
size_t AppendReply(char* data, size_t size, size_t count, void* target) {
    static_cast<std::string*>(target)->append(data, size * count);
    return size * count;
}

}  // namespace

// Built on the first call and kept for the whole process, so the port file is read once and must
// be filled in by then.
const LocalService& LocalService::Get() {
    static const LocalService service;
    return service;
}

LocalService::LocalService() {
    wchar_t file[MAX_PATH * 2] = {};
    if (!GetEnvironmentVariableW(L"CRASHREPORT_SERVICE_PORT_FILE", file, ARRAYSIZE(file))) return;
    std::ifstream in(file);
    in >> port_;
}

// Returns the HTTP status, or 0 when the transfer failed. An error status such as 404 is still a
// completed transfer and is returned as it is. The body is sent only for POST.
long LocalService::Control(const char* method, const std::string& path, const std::string& body,
                           std::string* reply) const {
    std::unique_ptr<CURL, void (*)(CURL*)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl) return 0;
    std::string response;
    const std::string url = origin() + path;
    curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl.get(), CURLOPT_CUSTOMREQUEST, method);
    if (std::string(method) == "POST") {
        // The size has to be set before the copy: curl copies that many bytes at the next call,
        // and without it would stop at the first null character.
        curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
        curl_easy_setopt(curl.get(), CURLOPT_COPYPOSTFIELDS, body.c_str());
    }
    curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, AppendReply);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &response);
    long status = 0;
    if (curl_easy_perform(curl.get()) == CURLE_OK) curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &status);
    if (reply) *reply = response;
    return status;
}

void LocalService::Reset() const {
    EXPECT_EQ(200, Control("POST", "/_control/reset", "", nullptr));
}

void LocalService::Configure(const std::string& json) const {
    std::string reply;
    EXPECT_EQ(200, Control("POST", "/_control/config", json, &reply)) << reply;
}

// Waits up to five seconds for each listed request to carry an outcome, then returns the last list
// read, complete or not. An empty list satisfies the wait at once, so this does not wait for a
// request to arrive.
Json::Value LocalService::Requests(const std::string& kind) const {
    Json::Value requests;
    // A client can have the reply's last byte before the service has noted it: wait for the note.
    WaitUntil(
        [&] {
            std::string reply;
            if (Control("GET", "/_control/requests?kind=" + kind, "", &reply) != 200) return false;
            requests = Parse(reply)["requests"];
            for (const Json::Value& request : requests) {
                if (!request["reply"].isMember("outcome")) return false;
            }
            return true;
        },
        5000);
    return requests;
}

Json::Value LocalService::Parse(const std::string& text) {
    Json::Value value;
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    reader->parse(text.data(), text.data() + text.size(), &value, &errors);
    return value;
}

// A failed ASSERT leaves SetUp and the test body is skipped, but TearDown still runs. Processes
// started later inherit the two variables, so they apply to a separate reporter process as well as
// to this one.
void ReporterTest::SetUp() {
    ASSERT_TRUE(service.ok()) << "the local web service is not running (ctest fixture crashreport_webservice; "
                                 "CRASHREPORT_SERVICE_PORT_FILE names its port file)";
    service.Reset();
    SetEnvironmentVariableW(L"LUMORA_REST_API_BASE", FromUtf8(service.origin() + "/restapi/").c_str());
    SetEnvironmentVariableW(L"LUMORA_STATS_API_BASE", FromUtf8(service.origin() + "/api/").c_str());
    ASSERT_FALSE(CrashFolder::Path().empty());
    CrashFolder::Clear();
}

void ReporterTest::TearDown() {
    CrashFolder::Clear();
    // A null value removes the variable from the environment instead of leaving it empty.
    SetEnvironmentVariableW(L"LUMORA_REST_API_BASE", nullptr);
    SetEnvironmentVariableW(L"LUMORA_STATS_API_BASE", nullptr);
}

// --- windows -----------------------------------------------------------------------------------

namespace {

// Shared by the thread, process and child listings: the LPARAM carries the caller's vector, and
// TRUE keeps the enumeration going.
BOOL CALLBACK CollectWindow(HWND window, LPARAM list) {
    reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
    return TRUE;
}

}  // namespace

// Hidden top-level windows are listed too, so the Find functions check visibility themselves;
// ProcessWindows lists visible ones only.
std::vector<HWND> ThreadWindows(DWORD threadId) {
    std::vector<HWND> windows;
    EnumThreadWindows(threadId, CollectWindow, reinterpret_cast<LPARAM>(&windows));
    return windows;
}

std::vector<HWND> ProcessWindows(DWORD processId) {
    std::vector<HWND> all;
    EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&all));
    std::vector<HWND> windows;
    for (HWND window : all) {
        // Starting at 0 keeps a window destroyed since the listing from matching the wanted
        // process.
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        if (owner == processId && IsWindowVisible(window)) windows.push_back(window);
    }
    return windows;
}

// SendMessageW returns only when the window's thread has answered, so that thread must be
// processing messages. For "OK" the length is 2, the buffer 3 with its terminator, and the copied
// count of 2 trims it again.
std::wstring WindowText(HWND window) {
    if (!window) return std::wstring();
    // WM_GETTEXT works across threads and processes (GetWindowText does not for controls there).
    const LRESULT length = SendMessageW(window, WM_GETTEXTLENGTH, 0, 0);
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    const LRESULT copied = SendMessageW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(&text[0]));
    text.resize(static_cast<size_t>(copied));
    return text;
}

std::wstring ClassName(HWND window) {
    wchar_t name[128] = {};
    GetClassNameW(window, name, ARRAYSIZE(name));
    return name;
}

// The whole text must match, not a part of it. EnumChildWindows also visits children of children.
bool ShowsText(HWND window, const std::wstring& text) {
    if (WindowText(window) == text) return true;
    std::vector<HWND> children;
    EnumChildWindows(window, CollectWindow, reinterpret_cast<LPARAM>(&children));
    for (HWND child : children) {
        if (WindowText(child) == text) return true;
    }
    return false;
}

// Message boxes and the report dialog share the class #32770; lacking the description control is
// what tells a box from the dialog. Caption and content are read last, since that sends messages
// to the window.
HWND FindMessageBox(const std::vector<HWND>& windows, const std::wstring& text) {
    for (HWND window : windows) {
        if (ClassName(window) == L"#32770" && IsWindowVisible(window) && !GetDlgItem(window, IDC_DESCRIPTION) &&
            WindowText(window) == bugreport::kReportCaption && ShowsText(window, text)) {
            return window;
        }
    }
    return nullptr;
}

HWND FindReportDialog(const std::vector<HWND>& windows) {
    for (HWND window : windows) {
        if (ClassName(window) == L"#32770" && IsWindowVisible(window) && GetDlgItem(window, IDC_DESCRIPTION))
            return window;
    }
    return nullptr;
}

// Gives the control's place in the dialog's client coordinates, the same ones Capture uses. With
// the client area starting at screen point (100, 50), a control at (110, 70)-(160, 90) becomes
// (10, 20)-(60, 40).
RECT ChildRect(HWND dialog, int id) {
    RECT rect = {};
    GetWindowRect(GetDlgItem(dialog, id), &rect);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// --- the dialog on a thread --------------------------------------------------------------------

DialogRunner::DialogRunner() {
    // DoModal blocks until the dialog closes, so it gets its own thread. The thread id is
    // published first because the constructor needs it to list that thread's windows.
    thread_ = std::thread([this] {
        threadIdAtomic_ = GetCurrentThreadId();
        QnBugReportMfcDlg dialog;
        result_ = dialog.DoModal();
        // Raised after result_ is stored, so whoever sees it set finds the result in place.
        ended_ = true;
    });
    WaitUntil([this] { return threadIdAtomic_ != 0; });
    threadId_ = threadIdAtomic_;
    // Ends as well when DoModal returns without a dialog having been seen; dialog_ is then null.
    WaitUntil([this] {
        dialog_ = FindReportDialog(ThreadWindows(threadId_));
        return dialog_ != nullptr || ended_;
    });
}

DialogRunner::~DialogRunner() {
    if (!WaitForEnd(0)) {
        // The test left the dialog open: close message boxes first, then the dialog itself.
        for (int attempt = 0; attempt < 100 && !ended_; ++attempt) {
            // The windows are listed anew in each round, so the dialog still gets its cancel after
            // a message box over it has gone. 100 rounds of 50 ms allow about five seconds.
            for (HWND window : ThreadWindows(threadId_))
                PostMessageW(window, WM_COMMAND, IDCANCEL, 0);
            Sleep(50);
        }
    }
    // Destroying a std::thread that is still joinable would end the whole test program.
    if (thread_.joinable()) thread_.join();
}

// Sends one message per UTF-16 unit, so a surrogate pair takes two. Each send returns after the
// control has handled it, so the text is complete on return.
void DialogRunner::Type(int id, const std::wstring& text) const {
    HWND control = item(id);
    for (wchar_t unit : text)
        SendMessageW(control, WM_CHAR, unit, 1);
}

// GetFocus would see only the calling thread's focus, hence the query by thread id.
HWND DialogRunner::Focused() const {
    GUITHREADINFO info = {sizeof(info)};
    return GetGUIThreadInfo(threadId_, &info) ? info.hwndFocus : nullptr;
}

bool DialogRunner::ClickInto(int id) const {
    HWND control = item(id);
    PostMessageW(control, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    PostMessageW(control, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
    return WaitUntil([&] { return Focused() == control; }, 5000);
}

// The keys are posted so that they pass through the dialog's message loop, which turns Tab into a
// focus move; a sent message would go straight to the control. If no other control can take the
// focus, the wait runs out and gives false.
bool DialogRunner::PressTab() const {
    HWND before = Focused();
    PostMessageW(before, WM_KEYDOWN, VK_TAB, 0x000F0001);
    PostMessageW(before, WM_KEYUP, VK_TAB, 0xC00F0001);
    return WaitUntil([&] { return Focused() != before; }, 5000);
}

// Posted, not sent: a click that opens a modal message box would hold a sending test until that
// box closed.
void DialogRunner::Press(int id) const {
    PostMessageW(item(id), BM_CLICK, 0, 0);
}

// Success also joins the thread, and the joinable check allows repeated calls. On false the dialog
// keeps running.
bool DialogRunner::WaitForEnd(DWORD timeoutMs) {
    if (!WaitUntil([this] { return ended_.load(); }, timeoutMs)) return false;
    if (thread_.joinable()) thread_.join();
    return true;
}

// --- the reporter as a process -----------------------------------------------------------------

ReporterProcess::ReporterProcess(bool withPlayer) {
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(ARRAYSIZE(temp), temp);
    static std::atomic<int> counter{0};
    // Process id and counter keep test programs and reporters apart: the second reporter of
    // process 1234 gets "crash reporter 1234-2".
    folder_ = std::wstring(temp) + L"crash reporter " + std::to_wstring(GetCurrentProcessId()) + L"-" +
              std::to_wstring(++counter);
    DeleteTree(folder_);
    CreateDirectoryW(folder_.c_str(), nullptr);
    const std::wstring source = TestProgramFolder();
    std::vector<const wchar_t*> files = {L"LumoraBugReport.exe", L"LumoraCore.dll"};
    if (withPlayer) files.push_back(L"Lumora.exe");
    // On 32-bit the reporter and LumoraCore.dll import the shared C++ runtime, which lies beside them.
    for (const wchar_t* runtime : {L"libgcc_s_dw2-1.dll", L"libstdc++-6.dll", L"libwinpthread-1.dll"}) {
        // A runtime library that is not there is simply skipped, while a missing file from the
        // list above fails the test at the copy.
        if (GetFileAttributesW((source + L"\\" + runtime).c_str()) != INVALID_FILE_ATTRIBUTES) files.push_back(runtime);
    }
    for (const wchar_t* file : files) {
        EXPECT_TRUE(CopyFileW((source + L"\\" + file).c_str(), (folder_ + L"\\" + file).c_str(), FALSE)) << Utf8(file);
    }
}

ReporterProcess::~ReporterProcess() {
    if (started_ && !exited_) {
        // Close what the reporter shows; end it by force only when it does not go.
        for (HWND window : Windows())
            PostMessageW(window, WM_COMMAND, IDCANCEL, 0);
        if (!WaitUntil([this] { return exited_.load(); }, 5000) && process_) TerminateProcess(process_, 99);
    }
    // The order matters: the loop thread uses process_, so it is joined before the handle is
    // closed, and the folder goes last because Windows does not delete the program file of a
    // running process.
    if (debugger_.joinable()) debugger_.join();
    if (process_) CloseHandle(process_);
    DeleteTree(folder_);
}

// The program path is quoted because the folder name has blanks; arguments are appended as they
// are, so the caller quotes them. Call this once per object, since assigning over a joinable
// std::thread ends the program.
bool ReporterProcess::Start(const std::wstring& arguments) {
    std::wstring commandLine = L"\"" + folder_ + L"\\LumoraBugReport.exe\"";
    if (!arguments.empty()) commandLine += L" " + arguments;
    debugger_ = std::thread(&ReporterProcess::DebugLoop, this, commandLine);
    WaitUntil([this] { return started_ || startFailed_; });
    processId_ = processIdAtomic_;
    return started_;
}

// Taken by value because CreateProcessW may write into the command line, so the thread needs a
// buffer of its own.
void ReporterProcess::DebugLoop(std::wstring commandLine) {
    // A debuggee's events go to the thread that created it, so this thread creates and serves it.
    STARTUPINFOW startup = {sizeof(startup)};
    PROCESS_INFORMATION info = {};
    const std::wstring program = folder_ + L"\\LumoraBugReport.exe";
    if (!CreateProcessW(program.c_str(), &commandLine[0], nullptr, nullptr, FALSE, DEBUG_ONLY_THIS_PROCESS, nullptr,
                        folder_.c_str(), &startup, &info)) {
        startFailed_ = true;
        return;
    }
    CloseHandle(info.hThread);
    process_ = info.hProcess;
    processIdAtomic_ = info.dwProcessId;
    // Raised only after handle and id are stored, since Start and the destructor read them once
    // they see it.
    started_ = true;
    for (;;) {
        DEBUG_EVENT event = {};
        // The reporter stands still at each event until ContinueDebugEvent, so every path through
        // the switch must reach that call.
        if (!WaitForDebugEvent(&event, INFINITE)) break;
        DWORD status = DBG_CONTINUE;
        switch (event.dwDebugEventCode) {
            case CREATE_PROCESS_DEBUG_EVENT:
                // The debugger owns the file handles that come with process and DLL events. Left
                // open, they would keep the copied files in use when the folder is deleted.
                if (event.u.CreateProcessInfo.hFile) CloseHandle(event.u.CreateProcessInfo.hFile);
                break;
            case LOAD_DLL_DEBUG_EVENT:
                if (event.u.LoadDll.hFile) CloseHandle(event.u.LoadDll.hFile);
                break;
            case OUTPUT_DEBUG_STRING_EVENT: {
                const OUTPUT_DEBUG_STRING_INFO& text = event.u.DebugString;
                // The length is taken as characters: 10 wide characters make 20 bytes to read.
                const size_t unit = text.fUnicode ? sizeof(wchar_t) : 1;
                std::string bytes(text.nDebugStringLength * unit, '\0');
                SIZE_T read = 0;
                // The string's address is valid only in the reporter's address space, so the bytes
                // are copied over while it is halted, and cut to what was really read.
                ReadProcessMemory(process_, text.lpDebugStringData, &bytes[0], bytes.size(), &read);
                bytes.resize(read);
                std::string line;
                if (text.fUnicode) {
                    std::wstring wide(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / sizeof(wchar_t));
                    // Going through c_str ends the line at the first null, which drops the
                    // terminator counted in the length.
                    line = Ansi(wide.c_str());
                } else {
                    line = bytes.c_str();
                }
                // Guards against DebugOutput, which a test may call while the reporter is still
                // running.
                std::lock_guard<std::mutex> lock(mutex_);
                debugOutput_.push_back(line);
                break;
            }
            case EXCEPTION_DEBUG_EVENT:
                // The first breakpoint is the debugger's; every other exception belongs to the reporter.
                if (event.u.Exception.ExceptionRecord.ExceptionCode != EXCEPTION_BREAKPOINT) {
                    // Passes the exception on to the reporter's own handlers; DBG_CONTINUE would
                    // swallow it and its crash handling would never run.
                    status = DBG_EXCEPTION_NOT_HANDLED;
                }
                break;
            default:
                break;
        }
        const bool exited = event.dwDebugEventCode == EXIT_PROCESS_DEBUG_EVENT;
        // Stored before exited_ is raised below, so a finished wait finds the exit code. The exit
        // event itself is still continued before the loop ends.
        if (exited) exitCode_ = event.u.ExitProcess.dwExitCode;
        ContinueDebugEvent(event.dwProcessId, event.dwThreadId, status);
        if (exited) break;
    }
    exited_ = true;
}

// On true the loop thread is joined, so the exit code and the debug output are final. A reporter
// that never started gives false at once.
bool ReporterProcess::WaitForExit(DWORD timeoutMs) {
    if (!started_) return false;
    if (!WaitUntil([this] { return exited_.load(); }, timeoutMs)) return false;
    if (debugger_.joinable()) debugger_.join();
    return true;
}

// Returns a copy, so the caller can walk the lines while new ones are added.
std::vector<std::string> ReporterProcess::DebugOutput() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return debugOutput_;
}

// --- screen capture ----------------------------------------------------------------------------

Capture::Capture(HWND window) {
    RECT client = {};
    GetClientRect(window, &client);
    width_ = client.right;
    height_ = client.bottom;
    // An empty client area leaves no pixels; at() then answers CLR_INVALID everywhere.
    if (width_ <= 0 || height_ <= 0) return;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width_;
    // A negative height puts the top row first, so pixel (x, y) lies at y * width + x. Rows of
    // 32-bit pixels need no padding.
    info.bmiHeader.biHeight = -height_;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC screen = GetDC(window);
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC memory = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width_, height_, screen, 0, 0, SRCCOPY);
    // GDI may batch its calls; the copy must be finished before the bits are read directly.
    GdiFlush();
    pixels_.assign(static_cast<const DWORD*>(bits),
                   static_cast<const DWORD*>(bits) + static_cast<size_t>(width_) * height_);
    // The bitmap has to be out of the DC before it can be deleted, and deleting it frees the bits,
    // so the pixels were copied first.
    SelectObject(memory, old);
    DeleteDC(memory);
    DeleteObject(bitmap);
    ReleaseDC(window, screen);
}

// The capture holds red in the high byte, COLORREF in the low one: pixel 0x00112233 becomes
// 0x00332211.
COLORREF Capture::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return CLR_INVALID;
    const DWORD pixel = pixels_[static_cast<size_t>(y) * width_ + x];
    return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
}

// Right and bottom edges are exclusive, as usual for a RECT, so an empty rectangle contains
// nothing. The colour must match exactly.
bool Capture::Contains(const RECT& rect, COLORREF colour) const {
    for (int y = rect.top; y < rect.bottom; ++y) {
        for (int x = rect.left; x < rect.right; ++x) {
            if (at(x, y) == colour) return true;
        }
    }
    return false;
}

bool Capture::ContainsInk(const RECT& rect) const {
    for (int y = rect.top; y < rect.bottom; ++y) {
        for (int x = rect.left; x < rect.right; ++x) {
            if (IsInk(at(x, y))) return true;
        }
    }
    return false;
}

bool Capture::SaveBmp(const std::wstring& path) const {
    // BMP rows are padded to a multiple of 4 bytes: a width of 5 needs 15 and gets 16.
    const int stride = (width_ * 3 + 3) & ~3;
    BITMAPFILEHEADER file = {};
    BITMAPINFOHEADER header = {};
    header.biSize = sizeof(header);
    header.biWidth = width_;
    header.biHeight = height_;  // bottom-up
    header.biPlanes = 1;
    header.biBitCount = 24;
    header.biSizeImage = static_cast<DWORD>(stride * height_);
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof(file) + sizeof(header);
    file.bfSize = file.bfOffBits + header.biSizeImage;
    std::string bytes(reinterpret_cast<const char*>(&file), sizeof(file));
    bytes.append(reinterpret_cast<const char*>(&header), sizeof(header));
    // A positive height in the header means the bottom row comes first, while the capture starts
    // with the top one, so the rows are written in reverse.
    for (int y = height_ - 1; y >= 0; --y) {
        std::string row(static_cast<size_t>(stride), '\0');
        for (int x = 0; x < width_; ++x) {
            const DWORD pixel = pixels_[static_cast<size_t>(y) * width_ + x];
            row[x * 3] = static_cast<char>(pixel & 0xFF);
            row[x * 3 + 1] = static_cast<char>((pixel >> 8) & 0xFF);
            row[x * 3 + 2] = static_cast<char>((pixel >> 16) & 0xFF);
        }
        bytes += row;
    }
    return WriteFileBytes(path, bytes);
}

}  // namespace reporter_test
