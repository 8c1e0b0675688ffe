// skinview: shows one window of a skin, as a host of the library does, for skin authors and for our
// own tests and benchmarks. It loads the skin (a folder or a zip archive), creates a top-level
// window, attaches it to the named duwindow and runs the window until it is closed, printing every
// notification the library sends (one line each, flushed at once):
//
//   notify <code> <DUM name> "<control name>" <param1> <param2>
//
//   skinview <skin folder or .zip> <window name> [--password PW] [--png FILE] [--exit-after MS]
//
// --png FILE     paints the window once into a 32-bit surface and writes it, alpha included, as a
//                PNG; then exits without showing the window.
// --exit-after   closes the window after MS milliseconds.
#include <tesselui/TesselUI.h>

#include <objidl.h>
#include <gdiplus.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

const wchar_t kHostClass[] = L"SkinViewHost";
constexpr UINT_PTR kExitTimer = 1;

const char* const kCodeNames[] = {
    "",
    "",
    "DUM_SHOWCONTROL",
    "DUM_MOUSEIN",
    "DUM_MOUSELEAVE",
    "DUM_MOUSELDOWN",
    "DUM_MOUSELUP",
    "DUM_MOUSERDOWN",
    "DUM_MOUSERUP",
    "DUM_MOUSEHOVER",
    "DUM_MOUSEDBCLICK",
    "DUM_KILLFOCUS",
    "DUM_SETFOCUS",
    "DUM_BTNCLICK",
    "DUM_BTNDBCLICK",
    "DUM_CKCLICK",
    "DUM_COMBOSELCHANGE",
    "DUM_IMPEXPAND",
    "DUM_LBSELCHANGED",
    "DUM_LBHOVER",
    "DUM_LBRBUTTONDOWN",
    "DUM_LBLBUTTONDBCLICK",
    "DUM_LBEXSELCHANGED",
    "DUM_LBEXDBCLICK",
    "DUM_LBEXHOVER",
    "DUM_LBEXCONTENTMENU",
    "DUM_MENUPOPUP",
    "DUM_RADIOCLICK",
    "DUM_VSCROLL",
    "DUM_HSCROLL",
    "DUM_TBBSELECTED",
    "",
    "DUM_SLIDERCHANGED",
    "DUM_LKCLICK",
    "DUM_GIFCLICK",
    "DUM_SPINCHANGE",
    "DUM_SPLITTERMOVED",
    "DUM_SCROLLCONTAINERSIZE",
    "DUM_EDITCHANGE",
    "DUM_XMLSTATICHREFCLICK",
    "DUM_TREEITEMCLICK",
    "DUM_TREEITEMDBCLICK",
    "DUM_TREEITEMRBTNCLICK",
    "DUM_TREEITEMHOVER",
    "DUM_PAGECHANGED",
    "DUM_HEADERSORT",
    "DUM_HEADERCKCLICK",
    "DUM_TREELISTITEMCHECKED",
    "DUM_MENUITEMINIT",
    "DUM_MENUCLICK",
    "DUM_MENUSIZE",
    "DUM_MENUINIT",
    "DUM_REMOTECTRLSCROLL",
};

std::string Utf8(const wchar_t* text) {
    if (!text || !*text) return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string out(size > 0 ? size - 1 : 0, '\0');
    if (size > 1) WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), size, nullptr, nullptr);
    return out;
}

void PrintNotification(duPlugin* plugin, const DUNOTIFY& notify) {
    const char* name = notify.code < sizeof kCodeNames / sizeof kCodeNames[0] ? kCodeNames[notify.code] : "";
    const std::string control = Plugin_IsValid(plugin) ? Utf8(plugin->GetName()) : std::string();
    printf("notify %u %s \"%s\" %d %d\n", notify.code, *name ? name : "?", control.c_str(),
           static_cast<int>(notify.param1), static_cast<int>(notify.param2));
    fflush(stdout);
}

LRESULT CALLBACK HostProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_DIRECTUI_NOTIFY:
            PrintNotification(reinterpret_cast<duPlugin*>(wParam), *reinterpret_cast<const DUNOTIFY*>(lParam));
            return 0;
        case WM_TIMER:
            if (wParam == kExitTimer) {
                DestroyWindow(hwnd);
                return 0;
            }
            break;
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        default:
            break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

bool EndsWithZip(const std::wstring& path) {
    return path.size() > 4 && _wcsicmp(path.c_str() + path.size() - 4, L".zip") == 0;
}

duWindowManager* LoadSkin(std::wstring path, const std::string* password) {
    for (wchar_t& c : path)
        if (c == L'/') c = L'\\';
    if (EndsWithZip(path)) return LoadStyleZipW(path.c_str(), password ? password->c_str() : nullptr);
    if (!path.empty() && path.back() != L'\\') path += L'\\';
    return LoadStyleW((path + L"config.xml").c_str());
}

// The window's client area as the library paints it, written as a PNG with its alpha.
bool WritePng(HWND hwnd, const std::wstring& file) {
    RECT client{};
    GetClientRect(hwnd, &client);
    const int width = client.right, height = client.bottom;
    if (width <= 0 || height <= 0) return false;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP surface = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC dc = CreateCompatibleDC(nullptr);
    if (!surface || !dc) return false;
    HGDIOBJ previous = SelectObject(dc, surface);
    SendMessageW(hwnd, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
    GdiFlush();

    bool saved = false;
    {
        // The library's pixels are premultiplied; PNG keeps straight alpha, which GDI+ converts to.
        Gdiplus::Bitmap bitmap(width, height, width * 4, PixelFormat32bppPARGB, static_cast<BYTE*>(bits));
        const CLSID png = {0x557cf406, 0x1a04, 0x11d3, {0x9a, 0x73, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}};
        saved = bitmap.Save(file.c_str(), &png, nullptr) == Gdiplus::Ok;
    }
    SelectObject(dc, previous);
    DeleteDC(dc);
    DeleteObject(surface);
    return saved;
}

int Usage() {
    fputs("usage: skinview <skin folder or .zip> <window name> [--password PW] [--png FILE] [--exit-after MS]\n",
          stderr);
    return 2;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 3) return Usage();
    std::wstring png;
    std::string password;
    bool hasPassword = false;
    UINT exitAfter = 0;
    for (int i = 3; i < argc; ++i) {
        const std::wstring option = argv[i];
        if (i + 1 >= argc) return Usage();
        if (option == L"--png") {
            png = argv[++i];
        } else if (option == L"--password") {
            char buffer[256] = {};
            WideCharToMultiByte(CP_ACP, 0, argv[++i], -1, buffer, sizeof buffer - 1, nullptr, nullptr);
            password = buffer;
            hasPassword = true;
        } else if (option == L"--exit-after") {
            exitAfter = static_cast<UINT>(_wtoi(argv[++i]));
        } else {
            return Usage();
        }
    }

    Gdiplus::GdiplusStartupInput gdiplusInput;
    ULONG_PTR gdiplus = 0;
    Gdiplus::GdiplusStartup(&gdiplus, &gdiplusInput, nullptr);

    duWindowManager* style = LoadSkin(argv[1], hasPassword ? &password : nullptr);
    if (!style) {
        fputs("skinview: the skin could not be loaded\n", stderr);
        Gdiplus::GdiplusShutdown(gdiplus);
        return 1;
    }
    WNDCLASSW wc{};
    wc.lpfnWndProc = HostProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = kHostClass;
    RegisterClassW(&wc);
    // The library sizes and places the window from the skin; a skin without a size gets this one.
    HWND hwnd = CreateWindowExW(0, kHostClass, argv[2], WS_POPUP, CW_USEDEFAULT, CW_USEDEFAULT, 400, 300, nullptr,
                                nullptr, wc.hInstance, nullptr);
    int result = 0;
    if (!hwnd || !WindowManager_Attach(style, hwnd, argv[2])) {
        fputs("skinview: no window of that name in the skin\n", stderr);
        result = 1;
    } else if (!png.empty()) {
        if (!WritePng(hwnd, png)) {
            fputs("skinview: the picture could not be written\n", stderr);
            result = 1;
        }
    } else {
        ShowWindow(hwnd, SW_SHOW);
        UpdateWindow(hwnd);
        if (exitAfter) SetTimer(hwnd, kExitTimer, exitAfter, nullptr);
        MSG msg;
        while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        hwnd = nullptr;
    }
    if (hwnd) DestroyWindow(hwnd);
    ReleaseStyle(style);
    Gdiplus::GdiplusShutdown(gdiplus);
    return result;
}
