// Fixtures of the window tests: a test-only plugin class "probe" that writes down the calls it gets,
// a host window that writes down what its own procedure receives, and a skin attached to it. Both
// write into one event log, so a test reads the order in which plugins and host heard of things.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "controls/ControlSupport.h"
#include "core/Drawing.h"
#include "core/LibraryServices.h"
#include "core/PluginFactory.h"
#include "core/WindowContext.h"
#include "skin_fixture.h"

namespace wintest {

// The shared event log; each entry is one line such as "in a 10,20" or "notify 3 a 10 20".
inline std::vector<std::string>& Log() {
    static std::vector<std::string> log;
    return log;
}

inline std::string Narrow(LPCWSTR text) {
    std::string out;
    for (const wchar_t* p = text; p && *p; ++p)
        out += static_cast<char>(*p < 128 ? *p : '?');
    return out;
}

inline std::string At(POINT pt) {
    return std::to_string(pt.x) + "," + std::to_string(pt.y);
}

class ProbePlugin;
// Called by every probe's OnInit while set (the skin is still loading then).
inline std::function<void(ProbePlugin*)>& ProbeInitHook() {
    static std::function<void(ProbePlugin*)> hook;
    return hook;
}

// A plugin that logs its event calls. On mouse in and leave it switches its state between over and
// normal and redraws itself, as a button does.
class ProbePlugin : public duPluginBase {
    DU_DECLARE_CLASS(ProbePlugin)

public:
    typedef duPluginBase BaseClass;

    ProbePlugin() = default;

    void OnCreate() override {}
    void OnInit() override {
        Write("init");
        if (ProbeInitHook()) ProbeInitHook()(this);
    }
    void DrawObject(HDC dc) override {
        ++paints;
        GetClipBox(dc, &lastClip);
        DrawPluginDefault(this, dc);
        if (onDraw) onDraw(this, dc);
    }
    void OnMouseIn(POINT pt) override {
        Write("in", At(pt));
        SetState(DU_STATE_OVER);
        Plugin_Redraw(this, FALSE);
    }
    void OnMouseLeave(POINT pt) override {
        Write("leave", At(pt));
        SetState(DU_STATE_NORMAL);
        Plugin_Redraw(this, FALSE);
    }
    void OnMouseMove(POINT pt) override { Write("move", At(pt)); }
    void OnMouseLDown(POINT pt) override { Write("ldown", At(pt)); }
    void OnMouseLUp(POINT pt) override { Write("lup", At(pt)); }
    void OnMouseRDown(POINT pt) override { Write("rdown", At(pt)); }
    void OnMouseRUp(POINT pt) override { Write("rup", At(pt)); }
    void OnMouseDbClick(POINT pt) override { Write("dbclick", At(pt)); }
    void OnMouseHover(POINT pt) override { Write("hover", At(pt)); }
    void OnMouseWheel(UINT keys, int delta, POINT pt) override {
        Write("wheel", std::to_string(keys) + " " + std::to_string(delta) + " " + At(pt));
    }
    void OnCaptureChanged(duPlugin* capturing) override { Write("capturechanged", NameOf(capturing)); }
    int OnKillFocus(duPlugin* next) override {
        Write("killfocus", NameOf(next));
        return 0;
    }
    int OnSetFocus(duPlugin* previous) override {
        Write("setfocus", NameOf(previous));
        return 0;
    }
    void OnKeyDown(UINT key, UINT repeat, UINT flags) override {
        Write("keydown", std::to_string(key) + " " + std::to_string(repeat) + " " + std::to_string(flags));
    }
    void OnKeyUp(UINT key, UINT repeat, UINT flags) override {
        Write("keyup", std::to_string(key) + " " + std::to_string(repeat) + " " + std::to_string(flags));
    }
    void OnTimer(UINT id) override {
        Write("timer", std::to_string(id));
        if (onTimer) onTimer(this, id);
    }
    LRESULT OnHookMessage(HWND, UINT message, WPARAM, LPARAM) override {
        if (message == WM_KEYDOWN || message == WM_LBUTTONDOWN) Write("hook", std::to_string(message));
        return 0;
    }
    BOOL OnSetCursor() override {
        Write("setcursor");
        return BaseClass::OnSetCursor();
    }
    void OnRedraw() override { Write("redraw"); }

    int paints = 0;
    RECT lastClip = {};
    std::function<void(ProbePlugin*, UINT)> onTimer;
    std::function<void(ProbePlugin*, HDC)> onDraw;  // after the plugin has painted itself

private:
    ~ProbePlugin() = default;
    static std::string NameOf(duPlugin* plugin) { return plugin ? Narrow(plugin->GetName()) : "null"; }
    // One log line: "<event> <own name>[ <details>]".
    void Write(const std::string& event, const std::string& details = "") {
        Log().push_back(event + " " + Narrow(GetName()) + (details.empty() ? "" : " " + details));
    }
};

// The tag "probe" makes a ProbePlugin in every skin of the test program.
inline const bool kProbeRegistered = RegisterPluginClass(L"probe", &MakePlugin<ProbePlugin>);

inline ProbePlugin* AsProbe(duPlugin* plugin) {
    return dynamic_cast<ProbePlugin*>(static_cast<duPluginBase*>(plugin));
}

// A message as the host's own procedure received it.
struct HostMessage {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    size_t logged;  // lines in the event log when the host received it
};

// A visible top-level popup window of the test's own class. Its procedure logs the notifications
// ("notify <code> <plugin name> <param1> <param2>") and answers them with `answer`, keeps every
// message it receives, and swallows WM_SYSCOMMAND (which would start the system's modal move and
// size loops).
class TestHost {
public:
    explicit TestHost(int width = 300, int height = 200, DWORD style = WS_POPUP, DWORD exStyle = 0,
                      HWND parent = nullptr) {
        WNDCLASSW wc{};
        wc.lpfnWndProc = &TestHost::Proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"WindowTestHost";
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        RegisterClassW(&wc);
        hwnd_ = CreateWindowExW(exStyle, L"WindowTestHost", L"host", style, 0, 0, width, height, parent, nullptr,
                                wc.hInstance, this);
    }
    ~TestHost() { Destroy(); }
    TestHost(const TestHost&) = delete;
    TestHost& operator=(const TestHost&) = delete;

    HWND hwnd() const { return hwnd_; }
    void Show() { ShowWindow(hwnd_, SW_SHOWNOACTIVATE); }
    void Destroy() {
        if (hwnd_) DestroyWindow(hwnd_);
        hwnd_ = nullptr;
    }
    // The messages of one kind that the host's procedure received, oldest first.
    std::vector<HostMessage> Received(UINT message) const {
        std::vector<HostMessage> out;
        for (const HostMessage& m : messages)
            if (m.message == message) out.push_back(m);
        return out;
    }

    std::vector<HostMessage> messages;
    std::function<LRESULT(duPlugin*, const DUNOTIFY&)> answer;

private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_NCCREATE) {
            auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
            SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        }
        auto* self = reinterpret_cast<TestHost*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        if (!self) return DefWindowProcW(hwnd, message, wParam, lParam);
        self->messages.push_back(HostMessage{message, wParam, lParam, Log().size()});
        switch (message) {
            case WM_DIRECTUI_NOTIFY: {
                auto* plugin = reinterpret_cast<duPlugin*>(wParam);
                const auto* notify = reinterpret_cast<const DUNOTIFY*>(lParam);
                Log().push_back("notify " + std::to_string(notify->code) + " " +
                                (Plugin_IsValid(plugin) ? Narrow(plugin->GetName()) : "?") + " " +
                                std::to_string(notify->param1) + " " + std::to_string(notify->param2));
                return self->answer ? self->answer(plugin, *notify) : 0;
            }
            case WM_SYSCOMMAND:
                return 0;
            case WM_NCDESTROY:
                self->hwnd_ = nullptr;
                SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
                break;
            default:
                break;
        }
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }

    HWND hwnd_ = nullptr;
};

// A skin in memory attached to a fresh TestHost; the log starts empty once attached.
class Window {
public:
    explicit Window(const std::wstring& windows, const std::wstring& theme = L"<theme name=\"t\"/>",
                    const wchar_t* name = L"main", DWORD style = WS_POPUP, DWORD exStyle = 0)
        : skin(skintest::SkinConfig(windows, theme)), host(300, 200, style, exStyle) {
        attached = skin.style() && host.hwnd() && WindowManager_Attach(skin.style(), host.hwnd(), name);
        Log().clear();
        host.messages.clear();
    }
    ~Window() { host.Destroy(); }

    HWND hwnd() const { return host.hwnd(); }
    duPlugin* operator[](const wchar_t* name) const { return GetPluginByName(host.hwnd(), name); }
    ProbePlugin* probe(const wchar_t* name) const { return AsProbe((*this)[name]); }
    duWindowContext* context() const { return duWindowContext::FromWindow(host.hwnd()); }

    LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
        return SendMessageW(host.hwnd(), message, wParam, lParam);
    }
    LRESULT Mouse(UINT message, int x, int y, WPARAM keys = 0) const { return Send(message, keys, MAKELPARAM(x, y)); }

    skintest::MemorySkin skin;
    TestHost host;
    bool attached = false;
};

// Lets the thread's queue run until `done` holds or `ms` milliseconds have passed.
inline bool PumpUntil(const std::function<bool()>& done, DWORD ms = 2000) {
    const DWORD start = GetTickCount();
    while (!done()) {
        if (GetTickCount() - start > ms) return false;
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        if (!done()) MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    return true;
}

// Drops what the thread's queue holds (posted mouse-leave and the like from earlier steps).
inline void DrainQueue() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

// A 32-bit top-down DIB section selected into a memory DC, to paint a window into.
class Surface {
public:
    Surface(int width, int height) : width_(width), dc_(CreateCompatibleDC(nullptr)) {
        void* bits = nullptr;
        bitmap_ = drawing::CreateDib32(width, height, &bits);
        bits_ = static_cast<DWORD*>(bits);
        previous_ = SelectObject(dc_, bitmap_);
    }
    ~Surface() {
        SelectObject(dc_, previous_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    HDC dc() const { return dc_; }
    DWORD At(int x, int y) const {
        GdiFlush();
        return bits_[y * width_ + x];
    }

private:
    int width_;
    HDC dc_;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ previous_ = nullptr;
    DWORD* bits_ = nullptr;
};

// What the screen shows of a visible window at a client point, as 0xRRGGBB.
inline DWORD ScreenPixel(HWND hwnd, int x, int y) {
    HDC dc = GetDC(hwnd);
    const COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(hwnd, dc);
    return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
}

}  // namespace wintest
