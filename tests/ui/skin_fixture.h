// Fixtures of the object model, loading and layout tests: skins written on the fly, a host window
// that records the library's notifications, and a recorder of the library's debug lines.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TestZip.h"
#include "core/LibraryServices.h"
#include "core/duObjectImpl.h"

namespace skintest {

// A whole config.xml around the given `duwindow` elements.
inline std::wstring SkinConfig(const std::wstring& windows, const std::wstring& theme = L"<theme name=\"t\"/>") {
    return L"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n<directui version=\"1.0\">\r\n" + theme +
           L"\r\n<ducontrol>\r\n" + windows + L"\r\n</ducontrol>\r\n</directui>\r\n";
}

struct StyleReleaser {
    void operator()(duWindowManager* style) const { ReleaseStyle(style); }
};
using StylePtr = std::unique_ptr<duWindowManager, StyleReleaser>;

// A skin loaded from an archive in memory; the archive lives as long as the style.
class MemorySkin {
public:
    explicit MemorySkin(const std::wstring& config, std::vector<TestZipEntry> more = {}) {
        more.insert(more.begin(), TestZipEntry{"config.xml", Utf16Le(config)});
        archive_ = MakeTestZip(more);
        style_.reset(LoadStyleZipMemory(archive_.data(), static_cast<int>(archive_.size())));
    }
    duWindowManager* style() const { return style_.get(); }

private:
    std::string archive_;
    StylePtr style_;
};

// A notification as the host window received it.
struct Notification {
    duPlugin* plugin;
    UINT code;
    INT_PTR param1;
    INT_PTR param2;
};

// A top-level popup window (client area = window area) of the test's own class, recording
// WM_DIRECTUI_NOTIFY and answering it with `answer` (when set).
class HostWindow {
public:
    explicit HostWindow(int width = 300, int height = 200) {
        WNDCLASSW wc{};
        wc.lpfnWndProc = &HostWindow::Proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"SkinTestHost";
        RegisterClassW(&wc);
        hwnd_ = CreateWindowExW(0, L"SkinTestHost", L"host", WS_POPUP, 0, 0, width, height, nullptr, nullptr,
                                wc.hInstance, nullptr);
        if (hwnd_) SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    ~HostWindow() { Destroy(); }
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;

    HWND hwnd() const { return hwnd_; }
    void Destroy() {
        if (hwnd_) DestroyWindow(hwnd_);
        hwnd_ = nullptr;
    }

    std::vector<Notification> notifications;
    std::function<LRESULT(const Notification&)> answer;
    int destroyMessages = 0;  // WM_NCDESTROY seen by the host's own procedure

private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        auto* self = reinterpret_cast<HostWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        if (self && message == WM_DIRECTUI_NOTIFY) {
            const auto* notify = reinterpret_cast<const DUNOTIFY*>(lParam);
            const Notification n{reinterpret_cast<duPlugin*>(wParam), notify->code, notify->param1, notify->param2};
            self->notifications.push_back(n);
            return self->answer ? self->answer(n) : 0;
        }
        if (self && message == WM_NCDESTROY) {
            ++self->destroyMessages;
            self->hwnd_ = nullptr;
        }
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }

    HWND hwnd_ = nullptr;
};

// A skin in memory attached to a fresh host window (the window goes first, then the skin).
class AttachedSkin {
public:
    explicit AttachedSkin(const std::wstring& config, const wchar_t* windowName = L"main", int width = 300,
                          int height = 200)
        : skin(config), window(width, height) {
        attached = skin.style() && window.hwnd() && WindowManager_Attach(skin.style(), window.hwnd(), windowName);
    }
    duPlugin* operator[](const wchar_t* name) const { return GetPluginByName(window.hwnd(), name); }

    MemorySkin skin;
    HostWindow window;
    bool attached = false;
};

// Collects the library's debug lines while it exists.
class TraceRecorder {
public:
    TraceRecorder() {
        SetTraceSink([this](const wchar_t* line) { lines.push_back(line); });
    }
    ~TraceRecorder() { SetTraceSink({}); }
    TraceRecorder(const TraceRecorder&) = delete;
    TraceRecorder& operator=(const TraceRecorder&) = delete;

    // Lines with the counter prefix "[n]" taken off.
    std::vector<std::wstring> Messages() const {
        std::vector<std::wstring> out;
        for (const std::wstring& line : lines) {
            const size_t end = line.find(L']');
            out.push_back(end == std::wstring::npos ? line : line.substr(end + 1));
        }
        return out;
    }

    std::vector<std::wstring> lines;
};

// A rectangle as text, for readable failures.
inline std::string RectText(const RECT& r) {
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + ")";
}

// A 32 x 32 monochrome cursor file with its hot spot at (3, 4).
inline std::string CursorFile() {
    std::string bytes;
    auto put16 = [&bytes](int v) {
        bytes.push_back(static_cast<char>(v & 0xFF));
        bytes.push_back(static_cast<char>((v >> 8) & 0xFF));
    };
    auto put32 = [&put16](int v) {
        put16(v & 0xFFFF);
        put16((v >> 16) & 0xFFFF);
    };
    // Cursor directory with one entry: 32 x 32, 2 colours, hot spot, image size and offset.
    const std::vector<int> directory16 = {0, 2, 1};
    for (int v : directory16)
        put16(v);
    bytes += std::string("\x20\x20\x02\x00", 4);
    put16(3);
    put16(4);
    put32(40 + 8 + 128 + 128);
    put32(22);
    // Bitmap header (the height counts both masks), palette, XOR mask, AND mask.
    const std::vector<int> header32 = {40, 32, 64};
    for (int v : header32)
        put32(v);
    put16(1);
    put16(1);
    bytes += std::string(24, '\0');
    put32(0x000000);
    put32(0xFFFFFF);
    bytes += std::string(128, '\x0F');
    bytes += std::string(128, '\x00');
    return bytes;
}

}  // namespace skintest
