// Support for the tests that run LumoraUpdate.exe as a child process: a host window that records the
// messages it receives, the child process, the local web service's control interface, the update
// record file and the content of generated builds.
#pragma once

#include <lumora/FileManager.h>

#include <windows.h>

#include <curl/curl.h>
#include <gtest/gtest.h>
#include <json/json.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TestZip.h"
#include "UpdateMessages.h"

namespace updater_test {

inline std::wstring ProgramFolder() {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path);
    return folder.substr(0, folder.find_last_of(L'\\') + 1);
}

inline std::wstring Wide(const std::string& text) {
    return std::wstring(text.begin(), text.end());
}

// Dispatches this thread's messages until `done` holds or `timeoutMs` has passed; returns `done`.
inline bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs) {
    const ULONGLONG end = GetTickCount64() + timeoutMs;
    for (;;) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        if (done()) return true;
        const ULONGLONG now = GetTickCount64();
        if (now >= end) return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(std::min<ULONGLONG>(end - now, 20)),
                                  QS_ALLINPUT);
    }
}

inline void Pump(DWORD ms) {
    PumpUntil([] { return false; }, ms);
}

// One message that reached the host window.
struct HostMessage {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool operator==(const HostMessage& other) const {
        return message == other.message && wParam == other.wParam && lParam == other.lParam;
    }
};

inline std::ostream& operator<<(std::ostream& out, const HostMessage& m) {
    static const char* const names[] = {"RESULT", "INSTALL", "EXIT", "REDOWNLOAD", "WINDOW"};
    const bool known = m.message >= WM_UPDATE_RESULT && m.message <= WM_UPDATE_WINDOW;
    return out << (known ? names[m.message - WM_UPDATE_RESULT] : "?") << "(" << m.wParam << ")";
}

// The stand-in for the player's main window: a hidden top-level window of this thread that keeps
// every updater message (0x1428 to 0x142C) in arrival order.
class HostWindow {
public:
    HostWindow() {
        static const ATOM atom = [] {
            WNDCLASSW wc = {};
            wc.lpfnWndProc = &HostWindow::Proc;
            wc.hInstance = GetModuleHandleW(nullptr);
            wc.lpszClassName = L"UpdaterTestHost";
            return RegisterClassW(&wc);
        }();
        hwnd_ = CreateWindowExW(0, reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(atom)), L"host", WS_POPUP, 0, 0, 10,
                                10, nullptr, nullptr, GetModuleHandleW(nullptr), this);
    }
    ~HostWindow() { Destroy(); }
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;

    HWND hwnd() const { return hwnd_; }
    void Destroy() {
        if (hwnd_) DestroyWindow(hwnd_);
        hwnd_ = nullptr;
    }
    const std::vector<HostMessage>& messages() const { return messages_; }
    void Clear() { messages_.clear(); }
    // Called when a message arrives, before it is stored (e.g. to look at the record file at once).
    std::function<void(const HostMessage&)> onMessage;

    size_t Count(UINT message) const {
        size_t count = 0;
        for (const HostMessage& m : messages_)
            count += m.message == message;
        return count;
    }
    // Waits for the n-th message of a kind (1 = the first).
    bool WaitFor(UINT message, DWORD timeoutMs, size_t n = 1) const {
        return PumpUntil([&] { return Count(message) >= n; }, timeoutMs);
    }
    // The updater's main window, from WM_UPDATE_WINDOW.
    HWND UpdaterWindow() const {
        for (const HostMessage& m : messages_)
            if (m.message == WM_UPDATE_WINDOW) return reinterpret_cast<HWND>(m.wParam);
        return nullptr;
    }

private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_NCCREATE) {
            auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
            SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        }
        auto* self = reinterpret_cast<HostWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        if (self && message >= WM_UPDATE_RESULT && message <= WM_UPDATE_WINDOW) {
            const HostMessage m{message, wParam, lParam};
            if (self->onMessage) self->onMessage(m);
            self->messages_.push_back(m);
            return 0;
        }
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }

    HWND hwnd_ = nullptr;
    std::vector<HostMessage> messages_;
};

// LumoraUpdate.exe started with the given arguments (after the program path).
class UpdaterProcess {
public:
    explicit UpdaterProcess(const std::wstring& arguments) {
        std::wstring command = L"\"" + ProgramFolder() + L"LumoraUpdate.exe\" " + arguments;
        STARTUPINFOW startup = {};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION info = {};
        if (CreateProcessW(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info)) {
            CloseHandle(info.hThread);
            process_ = info.hProcess;
        }
    }
    ~UpdaterProcess() {
        if (!process_) return;
        if (WaitForSingleObject(process_, 0) == WAIT_TIMEOUT) TerminateProcess(process_, 99);
        CloseHandle(process_);
    }
    UpdaterProcess(const UpdaterProcess&) = delete;
    UpdaterProcess& operator=(const UpdaterProcess&) = delete;

    bool started() const { return process_ != nullptr; }
    bool Ended() const { return process_ && WaitForSingleObject(process_, 0) == WAIT_OBJECT_0; }
    // Waits for the end while the host keeps receiving messages.
    bool WaitForEnd(DWORD timeoutMs) const {
        return PumpUntil([&] { return Ended(); }, timeoutMs);
    }
    DWORD ExitCode() const {
        DWORD code = 0xDEADu;
        if (process_) GetExitCodeProcess(process_, &code);
        return code;
    }

private:
    HANDLE process_ = nullptr;
};

// The local web service's control interface (tools/webservice), started by a ctest fixture; its port
// comes from the file named by LUMORA_TEST_SERVICE_PORT_FILE.
class Service {
public:
    static const Service& Get() {
        static const Service service;
        return service;
    }
    bool ok() const { return port_ > 0; }
    std::string origin() const { return "http://127.0.0.1:" + std::to_string(port_); }
    // A download address of the service; `query` may add options ("size=...&rate=...").
    std::wstring DownloadLink(const std::string& query = "") const {
        return Wide(origin() + "/download/LumoraSetup_9.9.9.9.exe" + (query.empty() ? "" : "?" + query));
    }

    void Reset() const { EXPECT_EQ(200, Control("POST", "/_control/reset", "", nullptr)); }
    void Configure(const std::string& json) const {
        std::string reply;
        EXPECT_EQ(200, Control("POST", "/_control/config", json, &reply)) << reply;
    }
    Json::Value Requests(const std::string& kind) const {
        std::string reply;
        EXPECT_EQ(200, Control("GET", "/_control/requests?kind=" + kind, "", &reply));
        Json::Value value;
        Json::CharReaderBuilder builder;
        std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
        reader->parse(reply.data(), reply.data() + reply.size(), &value, nullptr);
        return value["requests"];
    }

private:
    Service() {
        wchar_t file[MAX_PATH] = {};
        if (!GetEnvironmentVariableW(L"LUMORA_TEST_SERVICE_PORT_FILE", file, MAX_PATH)) return;
        std::ifstream in(file);
        in >> port_;
    }

    long Control(const char* method, const std::string& path, const std::string& body, std::string* reply) const {
        std::unique_ptr<CURL, void (*)(CURL*)> curl(curl_easy_init(), curl_easy_cleanup);
        std::string response;
        const std::string url = origin() + path;
        curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl.get(), CURLOPT_CUSTOMREQUEST, method);
        if (std::string(method) == "POST") {
            curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
            curl_easy_setopt(curl.get(), CURLOPT_COPYPOSTFIELDS, body.c_str());
        }
        curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, &Service::Append);
        curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &response);
        long status = 0;
        if (curl_easy_perform(curl.get()) == CURLE_OK) curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &status);
        if (reply) *reply = response;
        return status;
    }
    static size_t Append(char* data, size_t size, size_t count, void* target) {
        static_cast<std::string*>(target)->append(data, size * count);
        return size * count;
    }

    int port_ = 0;
};

// Byte i of the service's generated build with the given seed.
inline uint8_t BuildByte(uint64_t i, uint32_t seed) {
    return static_cast<uint8_t>((static_cast<uint32_t>((i + seed) % 65521) * 2654435761u) >> 24);
}

// Empty when `path` holds exactly the generated build of that size and seed, else what differs.
inline std::string CompareWithBuild(const std::wstring& path, size_t size, uint32_t seed) {
    const std::string bytes = ReadBytes(path);
    if (bytes.size() != size) return "size " + std::to_string(bytes.size()) + ", expected " + std::to_string(size);
    for (size_t i = 0; i < size; ++i)
        if (static_cast<uint8_t>(bytes[i]) != BuildByte(i, seed))
            return "first difference at byte " + std::to_string(i);
    return std::string();
}

// The update record file that markUpdate writes and the player's installUpdate reads.
inline std::wstring RecordFile() {
    return FileManager::getTempPath() + L"\\_update";
}
inline std::wstring ReadRecord(const wchar_t* key) {
    wchar_t buffer[1024] = {};
    GetPrivateProfileStringW(L"update", key, L"<none>", buffer, 1024, RecordFile().c_str());
    return buffer;
}
inline bool RecordExists() {
    return GetFileAttributesW(RecordFile().c_str()) != INVALID_FILE_ATTRIBUTES;
}

// "%x" of a window handle, the form the player writes.
inline std::wstring HexHandle(HWND hwnd) {
    wchar_t text[32];
    swprintf(text, 32, L"%llx", static_cast<unsigned long long>(reinterpret_cast<ULONG_PTR>(hwnd)));
    return text;
}

// A visible top-level window owned by `owner` (the updater's tray menu), or null.
struct OwnedWindowSearch {
    HWND owner;
    bool visibleOnly;
    HWND found;

    static BOOL CALLBACK Visit(HWND hwnd, LPARAM parameter) {
        auto* s = reinterpret_cast<OwnedWindowSearch*>(parameter);
        if (GetWindow(hwnd, GW_OWNER) != s->owner || (s->visibleOnly && !IsWindowVisible(hwnd))) return TRUE;
        s->found = hwnd;
        return FALSE;
    }
};

inline HWND FindOwnedWindow(HWND owner, bool visibleOnly = true) {
    OwnedWindowSearch search = {owner, visibleOnly, nullptr};
    EnumWindows(&OwnedWindowSearch::Visit, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// What a left click of the user at (x, y) of the client area sends to a window.
inline void Click(HWND window, int x, int y) {
    const LPARAM at = MAKELPARAM(x, y);
    PostMessageW(window, WM_MOUSEMOVE, 0, at);
    PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageW(window, WM_LBUTTONUP, 0, at);
}

// The pixels of a window as the screen shows it.
struct Capture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;  // 0x00RRGGBB, top-down

    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    // Pixels inside [left, right) x [top, bottom) for which `match` holds.
    int Count(int left, int top, int right, int bottom, const std::function<bool(int r, int g, int b)>& match) const {
        int count = 0;
        for (int y = std::max(top, 0); y < std::min(bottom, height); ++y)
            for (int x = std::max(left, 0); x < std::min(right, width); ++x) {
                const uint32_t p = At(x, y);
                count += match((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
            }
        return count;
    }
    // The rightmost column of [left, right) x [top, bottom) that holds a matching pixel, -1 for none.
    int RightmostColumn(int left, int top, int right, int bottom,
                        const std::function<bool(int r, int g, int b)>& match) const {
        for (int x = std::min(right, width) - 1; x >= left; --x)
            if (Count(x, top, x + 1, bottom, match) > 0) return x;
        return -1;
    }
};

// The part of the window outside the screen reads as black (0): a copy from the screen must stay
// inside it (a window in its install view reaches past the right edge).
inline Capture CaptureWindow(HWND window) {
    Capture capture;
    RECT rect = {};
    if (!GetWindowRect(window, &rect)) return capture;
    capture.width = rect.right - rect.left;
    capture.height = rect.bottom - rect.top;
    if (capture.width <= 0 || capture.height <= 0) return capture;
    capture.pixels.assign(static_cast<size_t>(capture.width) * capture.height, 0);
    RECT screenRect = {GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN), 0, 0};
    screenRect.right = screenRect.left + GetSystemMetrics(SM_CXVIRTUALSCREEN);
    screenRect.bottom = screenRect.top + GetSystemMetrics(SM_CYVIRTUALSCREEN);
    RECT visible = {};
    if (!IntersectRect(&visible, &rect, &screenRect)) return capture;
    const int width = visible.right - visible.left;
    const int height = visible.bottom - visible.top;

    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, screen, visible.left, visible.top, SRCCOPY | CAPTUREBLT);
    GdiFlush();
    const auto* pixels = static_cast<const uint32_t*>(bits);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            capture.pixels[static_cast<size_t>(y + visible.top - rect.top) * capture.width +
                           (x + visible.left - rect.left)] = pixels[static_cast<size_t>(y) * width + x] & 0xFFFFFF;
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return capture;
}

// Writes a capture as a 24-bit BMP file when LUMORA_TEST_SHOTS names a folder (for looking at what a
// failing test saw).
inline void SaveCapture(const Capture& capture, const std::string& name) {
    char folder[MAX_PATH] = {};
    if (!GetEnvironmentVariableA("LUMORA_TEST_SHOTS", folder, MAX_PATH) || capture.width <= 0) return;
    const int stride = (capture.width * 3 + 3) & ~3;
    BITMAPFILEHEADER file = {};
    BITMAPINFOHEADER info = {};
    info.biSize = sizeof info;
    info.biWidth = capture.width;
    info.biHeight = -capture.height;
    info.biPlanes = 1;
    info.biBitCount = 24;
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof file + sizeof info;
    file.bfSize = file.bfOffBits + stride * capture.height;
    std::string data(static_cast<size_t>(stride) * capture.height, '\0');
    for (int y = 0; y < capture.height; ++y)
        for (int x = 0; x < capture.width; ++x) {
            const uint32_t p = capture.At(x, y);
            char* out = &data[static_cast<size_t>(y) * stride + x * 3];
            out[0] = static_cast<char>(p & 0xFF);
            out[1] = static_cast<char>((p >> 8) & 0xFF);
            out[2] = static_cast<char>((p >> 16) & 0xFF);
        }
    std::ofstream out(std::string(folder) + "\\" + name + ".bmp", std::ios::binary);
    out.write(reinterpret_cast<const char*>(&file), sizeof file);
    out.write(reinterpret_cast<const char*>(&info), sizeof info);
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
}

// Text colours of the skin: the buttons' blue and the statics' black, with anti-aliased edges.
inline bool IsBlueText(int r, int g, int b) {
    return b > 150 && b > r + 80 && g < b - 20;
}
inline bool IsDarkText(int r, int g, int b) {
    return r < 110 && g < 110 && b < 110;
}

// Base of the cross-process tests: a fresh service state, no record file, a temp folder for targets.
class UpdaterTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(service.ok()) << "the local web service is not running (ctest fixture updater_webservice; "
                                     "LUMORA_TEST_SERVICE_PORT_FILE names its port file)";
        service.Reset();
        DeleteFileW(RecordFile().c_str());
        ASSERT_NE(nullptr, host.hwnd());
    }
    void TearDown() override { DeleteFileW(RecordFile().c_str()); }

    // The usual arguments for this test's host.
    std::wstring Arguments(const std::wstring& link, const std::wstring& target,
                           const std::wstring& extra = L"") const {
        return L"--link=\"" + link + L"\" --target=\"" + target + L"\" --newver=2.0.0.7 --hwnd=" +
               HexHandle(host.hwnd()) + (extra.empty() ? L"" : L" " + extra);
    }

    const Service& service = Service::Get();
    HostWindow host;
    TempDir dir;
    std::wstring target = dir / L"LumoraSetup.exe";
};

}  // namespace updater_test
