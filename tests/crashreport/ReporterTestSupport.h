// What the crash reporter's tests share: files and the crash folder, the local web service, the
// report dialog run on a thread of the test, the reporter run as a process of its own (under a
// debugger that collects its debugger output), and screen captures.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>
#include <json/json.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace reporter_test {

// Polls condition every 10 ms until it holds or timeoutMs has passed; returns its last value.
bool WaitUntil(const std::function<bool()>& condition, DWORD timeoutMs = 10000);

// The folder of the test program (where the reporter, LumoraCore.dll and the stand-in player lie).
std::wstring TestProgramFolder();
bool FileExists(const std::wstring& path);
std::string ReadFileBytes(const std::wstring& path);
bool WriteFileBytes(const std::wstring& path, const std::string& bytes);
// Deletes everything below folder (the folder itself stays).
void ClearFolder(const std::wstring& folder);
void DeleteTree(const std::wstring& folder);
std::string Utf8(const std::wstring& text);
std::wstring FromUtf8(const std::string& text);
// text in the ANSI code page of this process (what the reporter's debugger output carries here).
std::string Ansi(const std::wstring& text);

// The per-user crash folder of LumoraCore and the dump in it.
struct CrashFolder {
    static std::wstring Path();
    static std::wstring DumpPath();
    static void Clear() { ClearFolder(Path()); }
    static bool WriteDump(const std::string& bytes) { return WriteFileBytes(DumpPath(), bytes); }
    static bool DumpExists() { return FileExists(DumpPath()); }
};

// The marker the stand-in player writes beside itself when it starts.
struct PlayerMarker {
    std::wstring path;  // <folder>\Lumora.started
    explicit PlayerMarker(const std::wstring& folder) : path(folder + L"\\Lumora.started") {
        DeleteFileW(path.c_str());
    }
    ~PlayerMarker() { DeleteFileW(path.c_str()); }
    // Waits up to timeoutMs for the player to start; true when it did.
    bool WaitForStart(DWORD timeoutMs = 10000) const {
        return WaitUntil([&] { return FileExists(path); }, timeoutMs);
    }
    // The stand-in's own path, its argument count (program name included) and its command line.
    std::vector<std::string> Lines() const;
};

// The local web service that a ctest fixture starts (port file in CRASHREPORT_SERVICE_PORT_FILE).
class LocalService {
public:
    static const LocalService& Get();
    bool ok() const { return port_ > 0; }
    std::string origin() const { return "http://127.0.0.1:" + std::to_string(port_); }
    // Sends a control request; returns the HTTP status and fills reply with the body.
    long Control(const char* method, const std::string& path, const std::string& body, std::string* reply) const;
    void Reset() const;
    // Sets replies: {kind: entry or [entries]}.
    void Configure(const std::string& json) const;
    // The records of one kind, in arrival order; each with its reply noted.
    Json::Value Requests(const std::string& kind) const;
    static Json::Value Parse(const std::string& text);

private:
    LocalService();
    int port_ = 0;
};

// Base of tests that send reports: the service is reset and the library pointed at it, the crash
// folder is empty before and after each test.
class ReporterTest : public ::testing::Test {
protected:
    const LocalService& service = LocalService::Get();
    void SetUp() override;
    void TearDown() override;
};

// Top-level windows (of a thread or of a process) and their children.
std::vector<HWND> ThreadWindows(DWORD threadId);
std::vector<HWND> ProcessWindows(DWORD processId);
std::wstring WindowText(HWND window);
std::wstring ClassName(HWND window);
// True when window or one of its children shows exactly text.
bool ShowsText(HWND window, const std::wstring& text);
// The message box among windows: a dialog-class window captioned "错误报告" that shows text and
// is not the report dialog (which has the edit 1003).
HWND FindMessageBox(const std::vector<HWND>& windows, const std::wstring& text);
// The report dialog among windows.
HWND FindReportDialog(const std::vector<HWND>& windows);

// The report dialog, run modally on a thread of its own inside the test process and driven with
// real window messages from the test's thread.
class DialogRunner {
public:
    DialogRunner();
    // Ends the dialog (and any message box) if the test did not, then joins the thread.
    ~DialogRunner();
    DialogRunner(const DialogRunner&) = delete;
    DialogRunner& operator=(const DialogRunner&) = delete;

    // The dialog window, null when it did not appear.
    HWND dialog() const { return dialog_; }
    HWND item(int id) const { return GetDlgItem(dialog_, id); }
    DWORD threadId() const { return threadId_; }
    std::wstring Text(int id) const { return WindowText(item(id)); }

    // Types text into control id, one WM_CHAR per UTF-16 unit ("\b" is a backspace).
    void Type(int id, const std::wstring& text) const;
    // Clicks into control id (button down and up at its top left corner) and waits until the
    // control has the focus.
    bool ClickInto(int id) const;
    // Presses Tab in the focused control and waits until the focus has moved.
    bool PressTab() const;
    // Presses a push button (BM_CLICK, posted: its work may show a message box).
    void Press(int id) const;
    HWND Focused() const;
    // Waits until the dialog has ended; false on timeout.
    bool WaitForEnd(DWORD timeoutMs = 20000);
    INT_PTR result() const { return result_; }
    bool ended() const { return ended_; }

private:
    std::thread thread_;
    std::atomic<DWORD> threadIdAtomic_{0};
    std::atomic<bool> ended_{false};
    INT_PTR result_ = 0;
    DWORD threadId_ = 0;
    HWND dialog_ = nullptr;
};

// LumoraBugReport.exe run as a process from a folder of its own (whose name holds a blank), beside
// a copy of LumoraCore.dll and, when asked, the stand-in player. The test is the process's
// debugger: it collects what the reporter writes to the debugger output.
class ReporterProcess {
public:
    explicit ReporterProcess(bool withPlayer);
    // Ends the process if it still runs and deletes the folder.
    ~ReporterProcess();
    ReporterProcess(const ReporterProcess&) = delete;
    ReporterProcess& operator=(const ReporterProcess&) = delete;

    const std::wstring& folder() const { return folder_; }
    // Starts the reporter with arguments as the text after the program name.
    bool Start(const std::wstring& arguments);
    // Waits for the end of the process; false on timeout.
    bool WaitForExit(DWORD timeoutMs = 20000);
    DWORD exitCode() const { return exitCode_; }
    DWORD processId() const { return processId_; }
    std::vector<HWND> Windows() const { return ProcessWindows(processId_); }
    // Debugger output lines so far, as the debugger received them (ANSI code page bytes).
    std::vector<std::string> DebugOutput() const;

private:
    void DebugLoop(std::wstring commandLine);

    std::wstring folder_;
    std::thread debugger_;
    std::atomic<DWORD> processIdAtomic_{0};
    std::atomic<bool> started_{false};
    std::atomic<bool> startFailed_{false};
    std::atomic<bool> exited_{false};
    DWORD processId_ = 0;
    DWORD exitCode_ = STILL_ACTIVE;
    HANDLE process_ = nullptr;
    mutable std::mutex mutex_;
    std::vector<std::string> debugOutput_;
};

// Black text's pixels: the core of a stroke is pure black in a bitmap font but only nearly black in an
// anti-aliased one (the Chinese dialog font is).
inline bool IsInk(COLORREF colour) {
    return GetRValue(colour) <= 0x50 && GetGValue(colour) <= 0x50 && GetBValue(colour) <= 0x50;
}

// The client area of a window as it is on the screen, 32-bit pixels.
class Capture {
public:
    explicit Capture(HWND window);
    int width() const { return width_; }
    int height() const { return height_; }
    COLORREF at(int x, int y) const;
    bool SameAs(const Capture& other) const {
        return width_ == other.width_ && height_ == other.height_ && pixels_ == other.pixels_;
    }
    // True when some pixel of rect has exactly colour.
    bool Contains(const RECT& rect, COLORREF colour) const;
    // True when some pixel of rect is black text's (IsInk).
    bool ContainsInk(const RECT& rect) const;
    // Writes the capture as a 24-bit BMP (for looking at it).
    bool SaveBmp(const std::wstring& path) const;

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<DWORD> pixels_;  // top-down 0x00RRGGBB
};

// The rectangle of child id in the client coordinates of dialog.
RECT ChildRect(HWND dialog, int id);

}  // namespace reporter_test
