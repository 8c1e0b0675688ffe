// Fixtures of the control tests: skins whose styles paint each draw state in its own colour, small
// pictures, real mouse and keyboard messages for an attached window (with keys held down and the
// real clipboard), and reading its pixels.
#pragma once

#include <windows.h>
#include <winternl.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "core/WindowContext.h"
#include "draw_fixture.h"
#include "skin_fixture.h"

namespace controltest {

using drawtest::Canvas;
using skintest::AttachedSkin;
using skintest::Notification;

// State colours of the style "states": every raw state paints the whole control in its own colour.
constexpr COLORREF kNormal = RGB(255, 0, 0);
constexpr COLORREF kOver = RGB(0, 0, 255);
constexpr COLORREF kPress = RGB(0, 255, 0);
constexpr COLORREF kDisable = RGB(200, 100, 0);
constexpr COLORREF kChecked = RGB(255, 255, 0);
constexpr COLORREF kCheckedOver = RGB(0, 255, 255);
constexpr COLORREF kCheckedPress = RGB(255, 0, 255);
constexpr COLORREF kFocus = RGB(128, 0, 0);

inline std::wstring ColorText(COLORREF c) {
    return L"RGB(" + std::to_wstring(GetRValue(c)) + L"," + std::to_wstring(GetGValue(c)) + L"," +
           std::to_wstring(GetBValue(c)) + L")";
}

// A filled rectangle item over the whole control for one state.
inline std::wstring FillItem(const wchar_t* state, COLORREF color) {
    return std::wstring(L"<rect state=\"") + state + L"\" fill=\"true\" fillcolor=\"" + ColorText(color) + L"\"/>";
}

// The style group "states" and whatever else the test adds, with the font "f" and the pictures
// named in `images` (name -> file in the archive).
inline std::wstring ControlTheme(const std::wstring& moreStyles = L"", const std::wstring& images = L"") {
    return L"<theme name=\"t\"><dsfont><font name=\"f\" fontface=\"Tahoma\" height=\"13\" weight=\"400\"/></dsfont>"
           L"<dsimage>" +
           images + L"</dsimage><dsstyle><style name=\"states\">" + FillItem(L"normal", kNormal) +
           FillItem(L"over", kOver) + FillItem(L"press", kPress) + FillItem(L"disable", kDisable) +
           FillItem(L"focus", kFocus) + FillItem(L"checked", kChecked) + FillItem(L"checkedover", kCheckedOver) +
           FillItem(L"checkedpress", kCheckedPress) + FillItem(L"checkedfocus", kChecked) +
           L"<text state=\"all\" font=\"f\" textcolor=\"RGB(0,0,0)\"/></style>" + moreStyles + L"</dsstyle></theme>";
}

// A PNG of one straight-alpha colour (0xAARRGGBB) or of any pixel function, as file bytes.
inline std::string PngBytes(int width, int height, const drawtest::PixelFunction& pixel) {
    TempDir dir;
    const std::wstring path = dir / L"picture.png";
    if (!drawtest::WritePng(path, width, height, pixel)) return {};
    return ReadBytes(path);
}
inline std::string SolidPng(int width, int height, DWORD argb) {
    return PngBytes(width, height, [argb](int, int) { return argb; });
}

// A skin in memory with extra files, attached to a fresh host window.
class ControlWindow {
public:
    ControlWindow(const std::wstring& windowXml, const std::wstring& theme, std::vector<TestZipEntry> files = {},
                  int width = 300, int height = 200)
        : skin_(skintest::SkinConfig(windowXml, theme), std::move(files)), window_(width, height) {
        attached_ = skin_.style() && window_.hwnd() && WindowManager_Attach(skin_.style(), window_.hwnd(), L"main");
    }

    bool attached() const { return attached_; }
    HWND hwnd() const { return window_.hwnd(); }
    duWindowManager* style() const { return skin_.style(); }
    skintest::HostWindow& host() { return window_; }
    duPlugin* operator[](const wchar_t* name) const { return GetPluginByName(window_.hwnd(), name); }
    duWindowContext* context() const { return duWindowContext::FromWindow(window_.hwnd()); }

    // Real mouse messages in client coordinates.
    void Move(int x, int y) { Send(WM_MOUSEMOVE, 0, x, y); }
    void Down(int x, int y) { Send(WM_LBUTTONDOWN, MK_LBUTTON, x, y); }
    void Up(int x, int y) { Send(WM_LBUTTONUP, 0, x, y); }
    void DoubleClick(int x, int y) { Send(WM_LBUTTONDBLCLK, MK_LBUTTON, x, y); }
    // Move there, press and release.
    void Click(int x, int y) {
        Move(x, y);
        Down(x, y);
        Up(x, y);
    }
    // The same with the right button.
    void RightClick(int x, int y) {
        Move(x, y);
        Send(WM_RBUTTONDOWN, MK_RBUTTON, x, y);
        Send(WM_RBUTTONUP, 0, x, y);
    }
    // One turn of the wheel by `delta` (WHEEL_DELTA a notch away from the user, negative towards),
    // no keys held, with the pointer at client point (x, y): the message carries screen coordinates.
    // The window sends it to its focus plugin.
    void Wheel(int x, int y, int delta) {
        POINT screen{x, y};
        ClientToScreen(hwnd(), &screen);
        SendMessageW(hwnd(), WM_MOUSEWHEEL, MAKEWPARAM(0, delta), MAKELPARAM(screen.x, screen.y));
    }
    void Key(UINT key) {
        SendMessageW(hwnd(), WM_KEYDOWN, key, 1);
        SendMessageW(hwnd(), WM_KEYUP, key, 0xC0000001);
    }
    // A key pressed without its release, and characters one WM_CHAR each.
    void KeyDown(UINT key) { SendMessageW(hwnd(), WM_KEYDOWN, key, 1); }
    void Char(wchar_t c) { SendMessageW(hwnd(), WM_CHAR, c, 1); }
    void Type(const std::wstring& text) {
        for (wchar_t c : text)
            Char(c);
    }
    void Tick(UINT timerId) { SendMessageW(hwnd(), WM_TIMER, timerId, 0); }

    // The notification codes the host got about `plugin`, without the focus changes and hover.
    std::vector<UINT> CodesOf(duPlugin* plugin) const {
        static const std::set<UINT> kIgnored = {DUM_KILLFOCUS, DUM_SETFOCUS, DUM_MOUSEHOVER};
        std::vector<UINT> codes;
        for (const Notification& n : window_.notifications) {
            if (n.plugin == plugin && !kIgnored.count(n.code)) codes.push_back(n.code);
        }
        return codes;
    }
    // The notifications with the given code.
    std::vector<Notification> Sent(UINT code) const {
        std::vector<Notification> out;
        for (const Notification& n : window_.notifications) {
            if (n.code == code) out.push_back(n);
        }
        return out;
    }
    void ClearNotifications() { window_.notifications.clear(); }

    // The whole window painted by the library into a canvas (WM_PAINT with a device context).
    void PaintInto(Canvas& canvas) const {
        canvas.Fill(0);
        SendMessageW(hwnd(), WM_PAINT, reinterpret_cast<WPARAM>(canvas.dc()), 0);
    }

private:
    void Send(UINT message, WPARAM keys, int x, int y) { SendMessageW(hwnd(), message, keys, MAKELPARAM(x, y)); }

    skintest::MemorySkin skin_;
    skintest::HostWindow window_;
    bool attached_ = false;
};

// Red, green and blue of a canvas pixel as a COLORREF (the alpha byte dropped).
inline COLORREF ColorAt(const Canvas& canvas, int x, int y) {
    const DWORD pixel = canvas.At(x, y);
    return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
}

// The pixels of `area` (canvas coordinates) that show `color`.
inline int CountColor(const Canvas& canvas, COLORREF color, const RECT& area) {
    int found = 0;
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x)
            found += ColorAt(canvas, x, y) == color;
    }
    return found;
}

// Paints only `plugin` (its DrawObject) into a canvas of its size.
inline void DrawAlone(duPlugin* plugin, Canvas& canvas) {
    canvas.Fill(0);
    plugin->DrawObject(canvas.dc());
}

inline RECT RectOf(duPlugin* plugin) {
    RECT r{};
    plugin->GetRect(&r);
    return r;
}

// Number of live GDI objects of this process. GetGuiResources gives it on Windows; Wine answers 0
// there, so under Wine the process's GDI handle table (which Wine keeps per process and publishes in
// the PEB, as Windows does) is counted instead: entries with a type that are not stock objects.
inline DWORD CountGdiObjects() {
    const DWORD reported = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    if (reported) return reported;
    struct HandleEntry {  // one entry of Wine's GDI handle table
        UINT64 object;
        ULONG owner;
        UCHAR extType;  // bit 7: stock object
        UCHAR generation;
        UCHAR type;
        UCHAR flags;
        UINT64 userPointer;
    };
    static_assert(sizeof(HandleEntry) == 24, "GDI handle table entry");
    constexpr size_t kPeb64TableOffset = 0xF8;  // PEB.GdiSharedHandleTable, 64-bit layout
    using QueryProcess = LONG(WINAPI*)(HANDLE, PROCESSINFOCLASS, void*, ULONG, ULONG*);
    auto query = reinterpret_cast<QueryProcess>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationProcess")));
    PROCESS_BASIC_INFORMATION info{};
    if (!query || query(GetCurrentProcess(), ProcessBasicInformation, &info, sizeof(info), nullptr) != 0) return 0;
    const auto* peb = reinterpret_cast<const BYTE*>(info.PebBaseAddress);
#ifdef _WIN64
    const auto* table = *reinterpret_cast<const HandleEntry* const*>(peb + kPeb64TableOffset);
#else
    // A 32-bit program runs as a WoW64 process: Wine sets the table in the 64-bit PEB only, and keeps
    // the address of the 64-bit TEB in the 32-bit TEB's GdiBatchCount. Both lie below 4 GB.
    const HandleEntry* table = *reinterpret_cast<const HandleEntry* const*>(peb + 0x94);
    if (!table) {
        struct ThreadBasicInformation {
            LONG exitStatus;
            void* teb;
            void* clientId[2];
            ULONG_PTR affinityMask;
            LONG priority;
            LONG basePriority;
        } thread{};
        using QueryThread = LONG(WINAPI*)(HANDLE, int, void*, ULONG, ULONG*);
        auto queryThread = reinterpret_cast<QueryThread>(
            reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationThread")));
        if (!queryThread || queryThread(GetCurrentThread(), 0, &thread, sizeof(thread), nullptr) != 0 || !thread.teb)
            return 0;
        const ULONG teb64 = *reinterpret_cast<const ULONG*>(static_cast<const BYTE*>(thread.teb) + 0xF70);
        if (!teb64) return 0;
        const UINT64 peb64 = *reinterpret_cast<const UINT64*>(static_cast<UINT_PTR>(teb64) + 0x60);
        if (!peb64 || peb64 > 0xFFFFFFFFu) return 0;
        const UINT64 address = *reinterpret_cast<const UINT64*>(static_cast<UINT_PTR>(peb64) + kPeb64TableOffset);
        if (address > 0xFFFFFFFFu) return 0;
        table = reinterpret_cast<const HandleEntry*>(static_cast<UINT_PTR>(address));
    }
#endif
    if (!table) return 0;
    DWORD count = 0;
    for (size_t i = 0; i < 0x10000; ++i)
        count += table[i].type != 0 && !(table[i].extType & 0x80);
    return count;
}

// Holds keys down in the thread's keyboard state (what GetKeyState reads) while alive.
class HeldKeys {
public:
    explicit HeldKeys(const std::vector<int>& keys) {
        GetKeyboardState(saved_);
        BYTE state[256];
        std::memcpy(state, saved_, sizeof state);
        for (int key : keys)
            state[key] = 0x80;
        SetKeyboardState(state);
    }
    ~HeldKeys() { SetKeyboardState(saved_); }
    HeldKeys(const HeldKeys&) = delete;
    HeldKeys& operator=(const HeldKeys&) = delete;

private:
    BYTE saved_[256] = {};
};

inline bool PutOnClipboard(const std::wstring& text) {
    if (!OpenClipboard(nullptr)) return false;
    EmptyClipboard();
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
    bool done = false;
    if (block) {
        std::memcpy(GlobalLock(block), text.c_str(), (text.size() + 1) * sizeof(wchar_t));
        GlobalUnlock(block);
        done = SetClipboardData(CF_UNICODETEXT, block) != nullptr;
        if (!done) GlobalFree(block);
    }
    CloseClipboard();
    return done;
}

inline std::wstring ClipboardText() {
    std::wstring text;
    if (!OpenClipboard(nullptr)) return L"(clipboard not opened)";
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* chars = static_cast<const wchar_t*>(GlobalLock(data))) {
            text = chars;
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

}  // namespace controltest
