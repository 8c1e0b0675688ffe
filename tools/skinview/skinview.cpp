// skinview: shows one window of a skin, as a host of the library does, for skin authors and for our
// own tests and benchmarks. It loads the skin (a folder or a zip archive), creates a top-level
// window, attaches it to the named duwindow and runs the window until it is closed, printing every
// notification the library sends (one line each, flushed at once):
//
//   notify <code> <DUM name> "<control name>" <param1> <param2>
//
//   skinview <skin folder or .zip> <window name> [options]
//   skinview --check <skin folder or .zip> [--password PW]
//
// The library's messages about the skin (a line, a column and the cause) go to standard error as
// they come, in the form "config.xml:<row>:<column>: <message>".
//
// --check              loads the skin and every window of it without showing anything, prints every
//                      problem of the skin, one per line, and exits 1 when there is any.
// --watch              reloads the skin when one of its files changes: a good save replaces the
//                      window, a bad one leaves the last good window and prints its problems.
// --password PW        the password of a zip skin.
// --png FILE           paints the window once into a 32-bit surface and writes it, alpha included, as
//                      a PNG; then exits without showing the window (native child windows are not in it).
// --exit-after MS      closes the window after MS milliseconds.
// --popup WIN MENU     a right click in the window opens the popup menu MENU of skin window WIN there.
// --menubar NAME       hands the menubar NAME a sample native menu (File, Playback, View, Help).
// --attach NAME        puts a sample native child window on the hwndobj NAME.
// --open-popup X Y     opens the --popup menu at client point (X, Y) once the window is shown.
// --hover ITEM         then rests the pointer on the menu item ITEM (its sub-menu opens).
// --press NAME         once the window is shown, clicks the middle of the control NAME (a combo box
//                      opens its drop-down).
// --shot FILE          once all that is on the screen, copies the window, its open menus and drop-
//                      downs from the screen into a PNG and exits.
// --follow NAME        after each notification, prints the text and draw state of the plugin NAME
//                      when they changed (repeatable): shows what the skin's script did in the event.
// --fill NAME COUNT    fills the list NAME with COUNT sample rows, as a player fills its lists:
//                      episodes in a listbox, seasons in a combobox (the first one chosen), downloads
//                      in a reportview (five columns); repeatable.
// --fill-rows NAME TEMPLATE COUNT
//                      gives the listctrl NAME COUNT copies of the control TEMPLATE, each child of a
//                      copy a sample text, and its header one column per child; repeatable.
//
//   follow "<control name>" text "<text>" state <draw state>
#include <tesselui/TesselUI.h>

#include <objidl.h>
#include <gdiplus.h>

#include <tesselui/ColumnControls.h>
#include <tesselui/EmbedControls.h>
#include <tesselui/ListControls.h>
#include <tesselui/MenuControls.h>

#include "../skin_support/DebugLines.h"

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

namespace {

const wchar_t kHostClass[] = L"SkinViewHost";
const wchar_t kVideoClass[] = L"SkinViewVideo";
constexpr UINT_PTR kExitTimer = 1;
constexpr UINT kStepMs = 150;
constexpr UINT kMenuBarFirstCommand = 100;

struct Options {
    std::wstring png;
    std::wstring shot;
    std::string password;
    bool hasPassword = false;
    UINT exitAfter = 0;
    std::wstring popupWindow, popupMenu;
    std::wstring menuBar;
    std::wstring attach;
    bool openPopup = false;
    POINT openAt{};
    std::wstring hover;
    std::wstring press;
    bool watch = false;
    // Plugins whose text and state are printed whenever they change (the skin's script may change
    // them in its event functions, before the host hears of the event).
    std::vector<std::wstring> follow;
    // --fill and --fill-rows, in the order given.
    struct Fill {
        std::wstring list;
        std::wstring rowTemplate;  // empty for --fill
        int count = 0;
    };
    std::vector<Fill> fills;
};

// What the host window needs while it runs.
struct Host {
    Options options;
    duWindowManager* style = nullptr;
    HWND window = nullptr;
    // Set while --watch puts a new window in the old one's place: its end does not end the program.
    bool replacing = false;
    // Set by --check, which prints only the skin's problems.
    bool checking = false;
};
Host g_host;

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

// Prints the followed plugins whose text or draw state differ from the last time they were printed.
void PrintFollowed(HWND hwnd) {
    static std::vector<std::pair<std::wstring, UINT>> seen;
    seen.resize(g_host.options.follow.size(), {std::wstring(L"\x1"), 0});
    for (size_t i = 0; i < g_host.options.follow.size(); ++i) {
        duPlugin* plugin = GetPluginByName(hwnd, g_host.options.follow[i].c_str());
        if (!Plugin_IsValid(plugin)) continue;
        const std::wstring text = plugin->GetText() ? plugin->GetText() : L"";
        const UINT state = plugin->GetState();
        if (seen[i].first == text && seen[i].second == state) continue;
        seen[i] = {text, state};
        printf("follow \"%s\" text \"%s\" state %u\n", Utf8(g_host.options.follow[i].c_str()).c_str(),
               Utf8(text.c_str()).c_str(), state);
    }
    fflush(stdout);
}

void PrintNotification(duPlugin* plugin, const DUNOTIFY& notify) {
    const char* name = notify.code < sizeof kCodeNames / sizeof kCodeNames[0] ? kCodeNames[notify.code] : "";
    const std::string control = Plugin_IsValid(plugin) ? Utf8(plugin->GetName()) : std::string();
    printf("notify %u %s \"%s\" %d %d\n", notify.code, *name ? name : "?", control.c_str(),
           static_cast<int>(notify.param1), static_cast<int>(notify.param2));
    fflush(stdout);
}

bool HasPopup() {
    return !g_host.options.popupWindow.empty() && !g_host.options.popupMenu.empty();
}

// Opens the --popup menu at the client point; returns when it has closed, false when it could not
// be shown.
bool OpenPopup(HWND hwnd, POINT at) {
    ClientToScreen(hwnd, &at);
    if (!Plugin_TrackPopupMenu(hwnd, g_host.style, g_host.options.popupWindow.c_str(),
                               g_host.options.popupMenu.c_str(), at.x, at.y, 0)) {
        fputs("skinview: the popup menu could not be shown\n", stderr);
        return false;
    }
    return true;
}

LRESULT CALLBACK HostProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_DIRECTUI_NOTIFY:
            if (!g_host.checking) {
                PrintNotification(reinterpret_cast<duPlugin*>(wParam), *reinterpret_cast<const DUNOTIFY*>(lParam));
                PrintFollowed(hwnd);
            }
            return 0;
        case WM_RBUTTONUP:
            if (HasPopup()) {
                OpenPopup(hwnd, POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
                return 0;
            }
            break;
        case WM_COMMAND:
            if (HIWORD(wParam) == 0 && lParam == 0) {
                printf("command %u\n", LOWORD(wParam));
                fflush(stdout);
                return 0;
            }
            break;
        case WM_TIMER:
            if (wParam == kExitTimer) {
                DestroyWindow(hwnd);
                return 0;
            }
            break;
        case WM_DESTROY:
            if (!g_host.replacing) PostQuitMessage(0);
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

// The sample native child window of --attach: what a player's video window would be.
LRESULT CALLBACK VideoProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        RECT client{};
        GetClientRect(hwnd, &client);
        // A dark picture with a lighter band, so that the window's extent shows in a screenshot.
        HBRUSH dark = CreateSolidBrush(RGB(24, 28, 40));
        HBRUSH band = CreateSolidBrush(RGB(52, 70, 110));
        FillRect(dc, &client, dark);
        RECT middle = client;
        middle.top = client.bottom / 3;
        middle.bottom = client.bottom * 2 / 3;
        FillRect(dc, &middle, band);
        DeleteObject(band);
        DeleteObject(dark);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, RGB(235, 240, 250));
        DrawTextW(dc, L"native child window", -1, &middle, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        EndPaint(hwnd, &ps);
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// The plugin NAME of the window, when its class is `className`; a message otherwise.
duPlugin* PluginOfClass(HWND hwnd, const std::wstring& name, const wchar_t* className) {
    duPlugin* plugin = GetPluginByName(hwnd, name.c_str());
    if (!plugin || wcscmp(plugin->GetClassName(), className) != 0) {
        fprintf(stderr, "skinview: no %ls named \"%ls\" in the window\n", className, name.c_str());
        return nullptr;
    }
    return plugin;
}

bool AttachSampleWindow(HWND hwnd, const std::wstring& name) {
    duPlugin* plugin = PluginOfClass(hwnd, name, L"duHwndObj");
    if (!plugin) return false;
    WNDCLASSW wc{};
    wc.lpfnWndProc = VideoProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = kVideoClass;
    RegisterClassW(&wc);
    // The control places, shows and hides it from now on.
    HWND video = CreateWindowExW(0, kVideoClass, L"", WS_CHILD | WS_CLIPSIBLINGS, 0, 0, 0, 0, hwnd, nullptr,
                                 wc.hInstance, nullptr);
    return static_cast<duHwndObj*>(plugin)->AttachWindow(video) != 0;
}

// The sample texts of the lists: what a film player shows in its episode, season and download lists.
std::wstring Sample(int column, int row) {
    static const wchar_t* const kTitles[] = {L"\u6D41\u6D6A\u5730\u7403", L"\u957F\u6C5F\u4E03\u53F7",
                                             L"Deep Blue", L"\u5927\u6D77\u9053", L"Night Train",
                                             L"\u9F99\u732B", L"Mountain Road", L"\u5343\u4E0E\u5343\u5BFB"};
    static const wchar_t* const kStates[] = {L"\u4E0B\u8F7D\u4E2D", L"\u5DF2\u5B8C\u6210",
                                             L"\u5DF2\u6682\u505C", L"\u7B49\u5F85\u4E2D"};
    switch (column) {
        case 0:
            return std::wstring(kTitles[row % 8]) + L" " + std::to_wstring(row / 8 + 1);
        case 1:
            return std::to_wstring(200 + (row * 37) % 1800) + L" MB";
        case 2:
            return std::to_wstring((row * 13) % 101) + L"%";
        case 3:
            return std::to_wstring(1 + (row * 7) % 9) + L"." + std::to_wstring((row * 3) % 10) + L" MB/s";
        default:
            return kStates[row % 4];
    }
}

// --fill: sample rows for a list box, a combo box or a report view.
bool FillList(HWND hwnd, const Options::Fill& fill) {
    duPlugin* plugin = GetPluginByName(hwnd, fill.list.c_str());
    const std::wstring kind = plugin ? plugin->GetClassName() : L"";
    if (kind == L"duListBox") {
        auto* list = static_cast<duListBox*>(plugin);
        for (int i = 0; i < fill.count; ++i)
            list->InsertItem(-1, (L"\u7B2C " + std::to_wstring(i + 1) + L" \u96C6  " + Sample(0, i)).c_str(), L"");
        return true;
    }
    if (kind == L"duComboBox") {
        auto* combo = static_cast<duComboBox*>(plugin);
        for (int i = 0; i < fill.count; ++i)
            combo->AddString((L"\u7B2C " + std::to_wstring(i + 1) + L" \u5B63").c_str(), L"");
        combo->SetCurSel(0);
        return true;
    }
    if (kind == L"duReportView") {
        auto* report = static_cast<duReportView*>(plugin);
        static const wchar_t* const kCaptions[] = {L"\u540D\u79F0", L"\u5927\u5C0F", L"\u8FDB\u5EA6",
                                                   L"\u901F\u5EA6", L"\u72B6\u6001"};
        RECT r{};
        plugin->GetRect(&r);
        const int width = (r.right - r.left - 16) / 5;
        if (report->GetColumnCount() == 0) {
            for (const wchar_t* caption : kCaptions)
                report->InsertColumn(-1, width, caption);
        }
        for (int i = 0; i < fill.count; ++i) {
            const int row = report->InsertRow(-1, 0);
            for (int c = 0; c < 5; ++c)
                report->SetCellText(row, c, Sample(c, i).c_str());
        }
        return true;
    }
    fprintf(stderr, "skinview: no listbox, combobox or reportview named \"%ls\" in the window\n", fill.list.c_str());
    return false;
}

// --fill-rows: copies of a template in a list control, and the columns of its header.
bool FillRows(HWND hwnd, const Options::Fill& fill) {
    duPlugin* plugin = PluginOfClass(hwnd, fill.list, L"duListCtrl");
    if (!plugin) return false;
    auto* list = static_cast<duListCtrl*>(plugin);
    duPlugin* header = GetPluginByName(hwnd, list->GetHeaderCtrl());
    duPlugin* sample = GetPluginByName(hwnd, fill.rowTemplate.c_str());
    if (!sample) {
        fprintf(stderr, "skinview: no control named \"%ls\" to copy\n", fill.rowTemplate.c_str());
        return false;
    }
    if (header && wcscmp(header->GetClassName(), L"duHeaderCtrl") == 0 &&
        static_cast<duHeaderCtrl*>(header)->GetColumnCount() == 0) {
        static const wchar_t* const kCaptions[] = {L"\u540D\u79F0", L"\u5927\u5C0F", L"\u8FDB\u5EA6",
                                                   L"\u901F\u5EA6", L"\u72B6\u6001"};
        auto* columns = static_cast<duHeaderCtrl*>(header);
        int column = 0;
        for (duPlugin* child = sample->GetFirstChild(); child; child = child->GetNextSibling(), ++column) {
            RECT r{};
            child->GetRect(&r);
            columns->InsertColumn(-1, kCaptions[column % 5], FALSE,
                                  r.right - r.left - columns->GetSepWidth(), L"");
        }
    }
    for (int i = 0; i < fill.count; ++i) {
        duPlugin* row = list->InsertRow(-1, fill.rowTemplate.c_str());
        if (!row) return false;
        int column = 0;
        for (duPlugin* child = row->GetFirstChild(); child; child = child->GetNextSibling(), ++column) {
            if (wcscmp(child->GetClassName(), L"duStatic") == 0) child->SetText(Sample(column, i).c_str());
        }
    }
    return true;
}

bool FillLists(HWND hwnd) {
    bool filled = true;
    for (const Options::Fill& fill : g_host.options.fills)
        filled = (fill.rowTemplate.empty() ? FillList(hwnd, fill) : FillRows(hwnd, fill)) && filled;
    return filled;
}

bool GiveSampleMenu(HWND hwnd, const std::wstring& name) {
    duPlugin* plugin = PluginOfClass(hwnd, name, L"duMenuBar");
    if (!plugin) return false;
    const struct {
        const wchar_t* title;
        std::vector<const wchar_t*> commands;
    } entries[] = {
        {L"&File", {L"&Open file...", L"Open &address...", L"E&xit"}},
        {L"&Playback", {L"&Play / pause", L"&Stop", L"&Next episode"}},
        {L"&View", {L"&Full screen", L"&Always on top"}},
        {L"&Help", {L"&About"}},
    };
    HMENU bar = CreateMenu();
    UINT command = kMenuBarFirstCommand;
    for (const auto& entry : entries) {
        HMENU dropDown = CreatePopupMenu();
        for (const wchar_t* text : entry.commands) AppendMenuW(dropDown, MF_STRING, command++, text);
        AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(dropDown), entry.title);
    }
    static_cast<duMenuBar*>(plugin)->SetMenu(bar);  // the bar owns it from now on
    return true;
}

BOOL CALLBACK CollectPopup(HWND hwnd, LPARAM param) {
    wchar_t name[64] = {};
    GetClassNameW(hwnd, name, 64);
    if (IsWindowVisible(hwnd) && (wcscmp(name, L"dulibMenuClass") == 0 || wcscmp(name, L"DUCOMBOXLISTBOXWND") == 0))
        reinterpret_cast<std::vector<HWND>*>(param)->push_back(hwnd);
    return TRUE;
}

// The visible menu popups and drop-downs of this thread, a menu's top level first.
std::vector<HWND> OpenPopups() {
    std::vector<HWND> popups;
    EnumThreadWindows(GetCurrentThreadId(), CollectPopup, reinterpret_cast<LPARAM>(&popups));
    return popups;
}

bool SavePng(HBITMAP bitmap, const std::wstring& file) {
    Gdiplus::Bitmap picture(bitmap, nullptr);
    const CLSID png = {0x557cf406, 0x1a04, 0x11d3, {0x9a, 0x73, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}};
    return picture.Save(file.c_str(), &png, nullptr) == Gdiplus::Ok;
}

// The screen under the window and its open menus, as the user sees it.
bool WriteScreenShot(HWND hwnd, const std::wstring& file) {
    RECT area{};
    GetWindowRect(hwnd, &area);
    for (HWND popup : OpenPopups()) {
        RECT r{};
        GetWindowRect(popup, &r);
        UnionRect(&area, &area, &r);
    }
    const int width = area.right - area.left, height = area.bottom - area.top;
    if (width <= 0 || height <= 0) return false;
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP surface = CreateCompatibleBitmap(screen, width, height);
    bool saved = false;
    if (dc && surface) {
        HGDIOBJ previous = SelectObject(dc, surface);
        BitBlt(dc, 0, 0, width, height, screen, area.left, area.top, SRCCOPY);
        SelectObject(dc, previous);
        saved = SavePng(surface, file);
    }
    if (surface) DeleteObject(surface);
    if (dc) DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return saved;
}

// The steps of --open-popup, --hover, --press and --shot, one per tick of a thread timer: its ticks are
// dispatched by the loop of an open menu or drop-down too, so the steps go on while it is open.
class ShowScript {
public:
    void Start() {
        if (g_host.options.openPopup) steps_.push_back(&ShowScript::Open);
        if (!g_host.options.hover.empty()) steps_.push_back(&ShowScript::Hover);
        if (!g_host.options.press.empty()) steps_.push_back(&ShowScript::Press);
        steps_.push_back(&ShowScript::Wait);  // the sub-menu opens and everything paints
        steps_.push_back(&ShowScript::Wait);
        if (!g_host.options.shot.empty()) steps_.push_back(&ShowScript::Shot);
        timer_ = SetTimer(nullptr, 0, kStepMs, &ShowScript::Tick);
    }
    int result() const { return result_; }

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
        ShowScript& self = script_;
        if (self.next_ >= self.steps_.size()) return;
        // A step may run the menu's loop, in which this timer fires again.
        const Step step = self.steps_[self.next_++];
        (self.*step)();
    }
    void Open() {
        if (!OpenPopup(g_host.window, g_host.options.openAt)) result_ = 1;
    }
    void Hover() {
        const std::vector<HWND> popups = OpenPopups();
        duPlugin* item = nullptr;
        HWND popup = nullptr;
        for (HWND candidate : popups) {
            if ((item = GetPluginByName(candidate, g_host.options.hover.c_str())) != nullptr) {
                popup = candidate;
                break;
            }
        }
        if (!item) {
            fprintf(stderr, "skinview: no menu item named \"%ls\" is open\n", g_host.options.hover.c_str());
            result_ = 1;
            return;
        }
        RECT r{};
        Plugin_GetRect(item, &r);
        POINT at{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        POINT screen = at;
        ClientToScreen(popup, &screen);
        // The pointer really goes there, so that the popup's own hover tracking agrees.
        SetCursorPos(screen.x, screen.y);
        PostMessageW(popup, WM_MOUSEMOVE, 0, MAKELPARAM(at.x, at.y));
    }
    void Press() {
        duPlugin* plugin = GetPluginByName(g_host.window, g_host.options.press.c_str());
        if (!plugin) {
            fprintf(stderr, "skinview: no control named \"%ls\" to press\n", g_host.options.press.c_str());
            result_ = 1;
            return;
        }
        RECT r{};
        Plugin_GetRect(plugin, &r);
        const POINT at{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        POINT screen = at;
        ClientToScreen(g_host.window, &screen);
        SetCursorPos(screen.x, screen.y);
        PostMessageW(g_host.window, WM_MOUSEMOVE, 0, MAKELPARAM(at.x, at.y));
        PostMessageW(g_host.window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
        PostMessageW(g_host.window, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
    }
    void Wait() {}
    void Shot() {
        if (!WriteScreenShot(g_host.window, g_host.options.shot)) {
            fputs("skinview: the screenshot could not be written\n", stderr);
            result_ = 1;
        }
        KillTimer(nullptr, timer_);
        Plugin_EndMenu();
        PostMessageW(g_host.window, WM_CLOSE, 0, 0);
    }

    using Step = void (ShowScript::*)();
    static ShowScript script_;
    std::vector<Step> steps_;
    size_t next_ = 0;
    UINT_PTR timer_ = 0;
    int result_ = 0;

public:
    static ShowScript& Instance() { return script_; }
};
ShowScript ShowScript::script_;

int Usage() {
    fputs("usage: skinview <skin folder or .zip> <window name> [--password PW] [--png FILE] [--exit-after MS]\n"
          "                [--popup WINDOW MENU] [--menubar NAME] [--attach NAME] [--open-popup X Y]\n"
          "                [--hover ITEM] [--press NAME] [--shot FILE] [--follow NAME]... [--watch]\n"
          "                [--fill NAME COUNT]... [--fill-rows NAME TEMPLATE COUNT]...\n"
          "       skinview --check <skin folder or .zip> [--password PW]\n",
          stderr);
    return 2;
}

// Reads the options after the window name; false for an unknown option or a missing value.
bool ReadOptions(int argc, wchar_t** argv, Options* options) {
    for (int i = 3; i < argc; ++i) {
        const std::wstring option = argv[i];
        const auto values = [&](int count) { return i + count < argc; };
        if (option == L"--png" && values(1)) {
            options->png = argv[++i];
        } else if (option == L"--shot" && values(1)) {
            options->shot = argv[++i];
        } else if (option == L"--password" && values(1)) {
            char buffer[256] = {};
            WideCharToMultiByte(CP_ACP, 0, argv[++i], -1, buffer, sizeof buffer - 1, nullptr, nullptr);
            options->password = buffer;
            options->hasPassword = true;
        } else if (option == L"--exit-after" && values(1)) {
            options->exitAfter = static_cast<UINT>(_wtoi(argv[++i]));
        } else if (option == L"--popup" && values(2)) {
            options->popupWindow = argv[++i];
            options->popupMenu = argv[++i];
        } else if (option == L"--menubar" && values(1)) {
            options->menuBar = argv[++i];
        } else if (option == L"--attach" && values(1)) {
            options->attach = argv[++i];
        } else if (option == L"--open-popup" && values(2)) {
            options->openPopup = true;
            options->openAt.x = _wtoi(argv[++i]);
            options->openAt.y = _wtoi(argv[++i]);
        } else if (option == L"--hover" && values(1)) {
            options->hover = argv[++i];
        } else if (option == L"--press" && values(1)) {
            options->press = argv[++i];
        } else if (option == L"--watch") {
            options->watch = true;
        } else if (option == L"--follow" && values(1)) {
            options->follow.push_back(argv[++i]);
        } else if (option == L"--fill" && values(2)) {
            Options::Fill fill;
            fill.list = argv[++i];
            fill.count = _wtoi(argv[++i]);
            options->fills.push_back(fill);
        } else if (option == L"--fill-rows" && values(3)) {
            Options::Fill fill;
            fill.list = argv[++i];
            fill.rowTemplate = argv[++i];
            fill.count = _wtoi(argv[++i]);
            options->fills.push_back(fill);
        } else {
            return false;
        }
    }
    // The menu to open must be named; a picture cannot be both painted and taken from the screen.
    if (options->openPopup && !(!options->popupWindow.empty() && !options->popupMenu.empty())) return false;
    return options->png.empty() || options->shot.empty();
}

}  // namespace

// Prints a library line for the skin's author on standard error.
void PrintDebugLine(const std::wstring& line) {
    const std::wstring shown = skinsupport::AuthorLine(line);
    if (shown.empty()) return;
    fprintf(stderr, "%s\n", skinsupport::Utf8(shown).c_str());
    fflush(stderr);
}

void RegisterHostClass() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = HostProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = kHostClass;
    RegisterClassW(&wc);
}

HWND CreateHostWindow(const wchar_t* title) {
    // The library sizes and places the window from the skin; a skin without a size gets this one.
    // Child windows of the host are left out of its painting.
    return CreateWindowExW(0, kHostClass, title, WS_POPUP | WS_CLIPCHILDREN, CW_USEDEFAULT, CW_USEDEFAULT, 400, 300,
                           nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
}

// The names of the skin's windows. There is no call for them: asked for a window it does not have,
// the library names them all in its message, which `lines` has caught (and which is taken out).
std::vector<std::wstring> WindowNames(duWindowManager* style, std::vector<std::wstring>* lines) {
    HWND probe = CreateHostWindow(L"");
    const size_t before = lines->size();
    WindowManager_Attach(style, probe, L"");
    DestroyWindow(probe);
    std::vector<std::wstring> names;
    const std::wstring marker = L"the skin's windows: ";
    for (size_t i = before; i < lines->size(); ++i) {
        const size_t at = (*lines)[i].find(marker);
        if (at == std::wstring::npos) continue;
        std::wstring list = (*lines)[i].substr(at + marker.size());
        lines->erase(lines->begin() + static_cast<std::ptrdiff_t>(i));
        if (list == L"(none)") break;
        for (size_t start = 0; start <= list.size();) {
            size_t end = list.find(L", ", start);
            if (end == std::wstring::npos) end = list.size();
            names.push_back(list.substr(start, end - start));
            start = end + 2;
        }
        break;
    }
    return names;
}

// --check: every problem of the skin and of each of its windows, one per line on standard output.
int CheckSkin(const std::wstring& path, const std::string* password) {
    std::vector<std::wstring> lines;
    int result = 0;
    g_host.checking = true;
    {
        skinsupport::DebugLineCapture capture([&lines](const std::wstring& line) {
            std::wstring shown = skinsupport::AuthorLine(line);
            if (!shown.empty()) lines.push_back(std::move(shown));
        });
        duWindowManager* style = LoadSkin(path, password);
        if (!style) {
            result = 1;
        } else {
            RegisterHostClass();
            for (const std::wstring& name : WindowNames(style, &lines)) {
                HWND window = CreateHostWindow(name.c_str());
                if (!WindowManager_Attach(style, window, name.c_str())) result = 1;
                DestroyWindow(window);
            }
            ReleaseStyle(style);
        }
    }
    for (const std::wstring& line : lines) printf("%s\n", skinsupport::Utf8(line).c_str());
    if (!lines.empty()) result = 1;
    if (result && lines.empty()) puts("skinview: the skin could not be loaded");
    fflush(stdout);
    return result;
}

// The folder whose changes --watch follows: the skin folder, or the folder of the zip file.
std::wstring WatchedFolder(std::wstring path) {
    for (wchar_t& c : path)
        if (c == L'/') c = L'\\';
    if (!EndsWithZip(path)) return path;
    const size_t slash = path.find_last_of(L'\\');
    return slash == std::wstring::npos ? std::wstring(L".") : path.substr(0, slash + 1);
}

// --watch: loads the skin again and puts a new window in the place of the old one; a skin or window
// that does not load leaves the old one as it is.
void ReloadWatchedSkin(const std::wstring& path, const std::wstring& windowName) {
    const Options& options = g_host.options;
    fprintf(stderr, "skinview: the skin changed; loading it again\n");
    duWindowManager* style = LoadSkin(path, options.hasPassword ? &options.password : nullptr);
    if (!style) {
        fputs("skinview: the skin could not be loaded; the last good window stays\n", stderr);
        return;
    }
    HWND window = CreateHostWindow(windowName.c_str());
    if (!window || !WindowManager_Attach(style, window, windowName.c_str())) {
        fputs("skinview: the window could not be made; the last good window stays\n", stderr);
        if (window) DestroyWindow(window);
        ReleaseStyle(style);
        return;
    }
    RECT old{};
    GetWindowRect(g_host.window, &old);
    SetWindowPos(window, nullptr, old.left, old.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (!options.attach.empty()) AttachSampleWindow(window, options.attach);
    if (!options.menuBar.empty()) GiveSampleMenu(window, options.menuBar);
    FillLists(window);
    ShowWindow(window, SW_SHOW);
    g_host.replacing = true;
    DestroyWindow(g_host.window);
    g_host.replacing = false;
    ReleaseStyle(g_host.style);
    g_host.window = window;
    g_host.style = style;
    fputs("skinview: the skin was loaded again\n", stderr);
}

// The message loop; with --watch it also waits for changes in the skin's folder.
void RunWindow(const std::wstring& path, const std::wstring& windowName) {
    HANDLE change = INVALID_HANDLE_VALUE;
    if (g_host.options.watch) {
        change = FindFirstChangeNotificationW(WatchedFolder(path).c_str(), TRUE,
                                              FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_LAST_WRITE |
                                                  FILE_NOTIFY_CHANGE_SIZE);
        if (change == INVALID_HANDLE_VALUE) fputs("skinview: the skin's folder cannot be watched\n", stderr);
    }
    const DWORD handles = change == INVALID_HANDLE_VALUE ? 0 : 1;
    for (;;) {
        const DWORD woke = MsgWaitForMultipleObjects(handles, &change, FALSE, INFINITE, QS_ALLINPUT);
        if (handles && woke == WAIT_OBJECT_0) {
            // An editor writes a file in several steps: wait until the folder has been quiet a moment.
            do {
                FindNextChangeNotification(change);
            } while (WaitForSingleObject(change, 300) == WAIT_OBJECT_0);
            FindNextChangeNotification(change);
            ReloadWatchedSkin(path, windowName);
            continue;
        }
        MSG msg;
        bool quit = false;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                quit = true;
                break;
            }
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        if (quit) break;
    }
    if (change != INVALID_HANDLE_VALUE) FindCloseChangeNotification(change);
}

int wmain(int argc, wchar_t** argv) {
    // Lines go out as they are written, also into a pipe (an editor or a test reading them live).
    setvbuf(stderr, nullptr, _IONBF, 0);
    if (argc >= 3 && std::wstring(argv[1]) == L"--check") {
        std::string password;
        bool hasPassword = false;
        for (int i = 3; i < argc; ++i) {
            if (std::wstring(argv[i]) != L"--password" || i + 1 >= argc) return Usage();
            char buffer[256] = {};
            WideCharToMultiByte(CP_ACP, 0, argv[++i], -1, buffer, sizeof buffer - 1, nullptr, nullptr);
            password = buffer;
            hasPassword = true;
        }
        OleInitialize(nullptr);
        Gdiplus::GdiplusStartupInput gdiplusInput;
        ULONG_PTR gdiplus = 0;
        Gdiplus::GdiplusStartup(&gdiplus, &gdiplusInput, nullptr);
        const int result = CheckSkin(argv[2], hasPassword ? &password : nullptr);
        Gdiplus::GdiplusShutdown(gdiplus);
        OleUninitialize();
        return result;
    }
    if (argc < 3) return Usage();
    Options& options = g_host.options;
    if (!ReadOptions(argc, argv, &options)) return Usage();
    skinsupport::DebugLineCapture capture(&PrintDebugLine);

    // The Flash control is a COM object made in place on the window.
    OleInitialize(nullptr);
    Gdiplus::GdiplusStartupInput gdiplusInput;
    ULONG_PTR gdiplus = 0;
    Gdiplus::GdiplusStartup(&gdiplus, &gdiplusInput, nullptr);

    duWindowManager* style = LoadSkin(argv[1], options.hasPassword ? &options.password : nullptr);
    if (!style) {
        fputs("skinview: the skin could not be loaded\n", stderr);
        Gdiplus::GdiplusShutdown(gdiplus);
        OleUninitialize();
        return 1;
    }
    g_host.style = style;
    RegisterHostClass();
    HWND hwnd = CreateHostWindow(argv[2]);
    g_host.window = hwnd;
    int result = 0;
    if (!hwnd || !WindowManager_Attach(style, hwnd, argv[2])) {
        fputs("skinview: no window of that name in the skin\n", stderr);
        result = 1;
    } else if (!options.png.empty()) {
        if (!FillLists(hwnd)) {
            result = 1;
        } else if (!WritePng(hwnd, options.png)) {
            fputs("skinview: the picture could not be written\n", stderr);
            result = 1;
        }
    } else {
        bool ready = true;
        if (!options.attach.empty()) ready = AttachSampleWindow(hwnd, options.attach) && ready;
        if (!options.menuBar.empty()) ready = GiveSampleMenu(hwnd, options.menuBar) && ready;
        ready = FillLists(hwnd) && ready;
        ShowWindow(hwnd, SW_SHOW);
        UpdateWindow(hwnd);
        if (options.exitAfter) SetTimer(hwnd, kExitTimer, options.exitAfter, nullptr);
        if (options.openPopup || !options.press.empty() || !options.shot.empty()) ShowScript::Instance().Start();
        RunWindow(argv[1], argv[2]);
        result = ready ? ShowScript::Instance().result() : 1;
        hwnd = nullptr;
    }
    if (hwnd) DestroyWindow(hwnd);
    ReleaseStyle(g_host.style);
    Gdiplus::GdiplusShutdown(gdiplus);
    OleUninitialize();
    return result;
}
