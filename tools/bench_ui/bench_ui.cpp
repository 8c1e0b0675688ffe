// bench_ui: performance figures of the UI library, one "name: value" line each, all measured in one
// run so that the ratios compare figures taken under the same load of the machine.
//
//   load_us_per_plugin_1k/2k/4k  microseconds per plugin to load a generated skin from a zip in
//                                memory, build its window's plugin tree in a real window and lay it out
//   load_ratio_4k_2k             time for 4,000 plugins over time for 2,000 (2.0 is linear)
//   ninegrid_vs_alphablend       a 500 x 300 "stretchpartall" picture item over one AlphaBlend of a
//                                500 x 300 picture
//   text_vs_drawtext             a 200-character text item over DrawTextW of the same text and font
//
// Every figure is the best of several timed rounds taken after a warm-up: the best round is the one
// least disturbed by the other work of the machine. Everything goes through the exported interface.
#include <tesselui/TesselUI.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cwchar>
#include <memory>
#include <string>
#include <vector>

#include "BenchSkin.h"
#include "BenchSupport.h"

namespace {

constexpr int kWindowWidth = 1024;
constexpr int kWindowHeight = 768;
constexpr int kLoadRounds = 15;
constexpr int kDrawRounds = 30;
constexpr int kDrawBatch = 20;  // draws per timed round: one draw alone is too short to time well
constexpr int kCanvasWidth = 500;
constexpr int kCanvasHeight = 300;
constexpr int kTextLength = 200;

using bench::StylePtr;

// A hidden top-level popup window of our own class (client area = window area), as a host makes.
class HostWindow {
public:
    explicit HostWindow(int width, int height) {
        static const bool registered = [] {
            WNDCLASSW wc{};
            wc.lpfnWndProc = DefWindowProcW;
            wc.hInstance = GetModuleHandleW(nullptr);
            wc.lpszClassName = L"BenchUiHost";
            return RegisterClassW(&wc) != 0;
        }();
        if (registered) {
            hwnd_ = CreateWindowExW(0, L"BenchUiHost", L"bench", WS_POPUP, 0, 0, width, height, nullptr, nullptr,
                                    GetModuleHandleW(nullptr), nullptr);
        }
    }
    ~HostWindow() { Destroy(); }
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;

    HWND hwnd() const { return hwnd_; }
    void Destroy() {
        if (hwnd_) DestroyWindow(hwnd_);
        hwnd_ = nullptr;
    }

private:
    HWND hwnd_ = nullptr;
};

// A skin loaded from its archive and attached to a window of its own. The window goes before the
// style, as a host must do it.
struct AttachedSkin {
    std::string archive;  // stays valid for the style's lifetime
    StylePtr style;
    HostWindow window{kWindowWidth, kWindowHeight};
    duPlugin* root = nullptr;

    AttachedSkin(std::string bytes, const wchar_t* windowName) : archive(std::move(bytes)) {
        style.reset(LoadStyleZipMemory(archive.data(), static_cast<int>(archive.size())));
        if (style && window.hwnd() && WindowManager_Attach(style.get(), window.hwnd(), windowName))
            root = GetPluginByName(window.hwnd(), windowName);
    }
    ~AttachedSkin() { window.Destroy(); }
};

// A 32-bit top-down DIB section selected into a memory DC: the surface the library paints windows on.
class Dib32 {
public:
    Dib32(int width, int height) : width_(width), height_(height), dc_(CreateCompatibleDC(nullptr)) {
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        bitmap_ = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        bits_ = static_cast<DWORD*>(bits);
        if (dc_ && bitmap_) previous_ = SelectObject(dc_, bitmap_);
    }
    ~Dib32() {
        if (previous_) SelectObject(dc_, previous_);
        if (bitmap_) DeleteObject(bitmap_);
        if (dc_) DeleteDC(dc_);
    }
    Dib32(const Dib32&) = delete;
    Dib32& operator=(const Dib32&) = delete;

    bool ok() const { return dc_ && bits_ && previous_; }
    HDC dc() const { return dc_; }
    RECT Bounds() const { return RECT{0, 0, width_, height_}; }
    // Sets every pixel to one premultiplied value.
    void Fill(DWORD pixel) {
        GdiFlush();
        std::fill(bits_, bits_ + static_cast<size_t>(width_) * height_, pixel);
    }
    std::vector<DWORD> Pixels() const {
        GdiFlush();
        return std::vector<DWORD>(bits_, bits_ + static_cast<size_t>(width_) * height_);
    }

private:
    int width_;
    int height_;
    HDC dc_;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ previous_ = nullptr;
    DWORD* bits_ = nullptr;
};

// Plugins in the subtree of `root`, root included.
int CountPlugins(duPlugin* root) {
    int count = 0;
    std::vector<duPlugin*> pending{root};
    while (!pending.empty()) {
        duPlugin* plugin = pending.back();
        pending.pop_back();
        ++count;
        for (duPlugin* child = plugin->GetFirstChild(); child; child = child->GetNextSibling())
            pending.push_back(child);
    }
    return count;
}

// The control tags the library makes today: a probe window with one child per candidate tag shows
// which of them became plugins. The candidates are the light controls of dialogs; tags whose
// controls create native windows or run timers would measure those rather than the library.
PluginTags ProbeTags(const std::string& png) {
    const std::vector<std::wstring> containers = {L"layout"};
    const std::vector<std::wstring> leaves = {L"button", L"static",   L"checkbox",  L"radio",
                                              L"link",   L"staticex", L"tabbutton", L"progress"};
    std::wstring probe = L"<duwindow name=\"probe\" width=\"100\" height=\"100\">";
    for (const auto* list : {&containers, &leaves}) {
        for (const std::wstring& tag : *list)
            probe += L"<" + tag + L" name=\"" + tag + L"\"/>";
    }
    probe += L"</duwindow>";
    AttachedSkin skin(BenchArchive(BenchConfig(BenchTheme(), probe), png), L"probe");

    auto made = [&skin](const std::wstring& tag) {
        duPlugin* plugin = skin.root ? GetPluginByName(skin.window.hwnd(), tag.c_str()) : nullptr;
        return plugin && _wcsicmp(plugin->GetType(), tag.c_str()) == 0;
    };
    // Without any of the candidates every plugin is a "duwindow", which any skin may nest.
    PluginTags tags{L"duwindow", {}};
    for (const std::wstring& tag : containers) {
        if (made(tag)) {
            tags.container = tag;
            break;
        }
    }
    for (const std::wstring& tag : leaves) {
        if (made(tag)) tags.leaves.push_back(tag);
    }
    if (tags.leaves.empty()) tags.leaves.push_back(tags.container);
    return tags;
}

struct LoadCase {
    int plugins;
    const char* suffix;
    std::string archive;
    double best = 0;  // microseconds
};

// One load, attach and layout of the case's skin; its time goes into the case's best. With `check`,
// the tree is counted and the layout of the first section looked at.
bool MeasureLoad(LoadCase* c, bool check) {
    HostWindow window(kWindowWidth, kWindowHeight);
    if (!window.hwnd()) return false;
    const double start = bench::NowMicroseconds();
    StylePtr style(LoadStyleZipMemory(c->archive.data(), static_cast<int>(c->archive.size())));
    duPlugin* root = nullptr;
    if (style && WindowManager_Attach(style.get(), window.hwnd(), L"main"))
        root = GetPluginByName(window.hwnd(), L"main");
    if (root) Plugin_Resize(root, nullptr);
    const double elapsed = bench::NowMicroseconds() - start;
    if (!root) {
        fprintf(stderr, "bench_ui: the %d-plugin skin did not load and attach\n", c->plugins);
        return false;
    }
    if (check) {
        const int count = CountPlugins(root) - 1;
        RECT section{};
        Plugin_GetRect(GetPluginByName(window.hwnd(), L"section0"), &section);
        if (count != c->plugins || section.left != 8 || section.right != kWindowWidth - 8) {
            fprintf(stderr, "bench_ui: the %d-plugin skin built %d plugins, first section (%ld..%ld)\n", c->plugins,
                    count, section.left, section.right);
            return false;
        }
    }
    if (c->best == 0 || elapsed < c->best) c->best = elapsed;
    window.Destroy();  // before the style goes, as a host does it
    return true;
}

bool BenchLoad(const std::string& png, const PluginTags& tags) {
    std::vector<LoadCase> cases = {{1000, "1k", {}}, {2000, "2k", {}}, {4000, "4k", {}}};
    for (LoadCase& c : cases) {
        c.archive = BenchArchive(BenchConfig(BenchTheme(), BenchWindow(L"main", c.plugins, tags)), png);
        if (c.archive.empty()) return false;
    }
    // A checked warm-up of each size, then rounds that visit the sizes in turn, so that a slow spell
    // of the machine does not fall on one size only.
    for (LoadCase& c : cases) {
        if (!MeasureLoad(&c, true)) return false;
        c.best = 0;
    }
    for (int round = 0; round < kLoadRounds; ++round) {
        for (LoadCase& c : cases) {
            if (!MeasureLoad(&c, false)) return false;
        }
    }
    for (const LoadCase& c : cases)
        printf("load_us_per_plugin_%s: %.2f\n", c.suffix, c.best / c.plugins);
    printf("load_ratio_4k_2k: %.2f\n", cases[2].best / cases[1].best);
    return true;
}

// Best time of a batch of draws for each of two contenders, timed in alternation.
template <class DrawA, class DrawB>
void BestOfBoth(DrawA drawA, DrawB drawB, double* bestA, double* bestB) {
    auto batch = [](auto& draw) {
        const double start = bench::NowMicroseconds();
        for (int i = 0; i < kDrawBatch; ++i)
            draw();
        GdiFlush();
        return bench::NowMicroseconds() - start;
    };
    batch(drawA);  // warm-up: caches, first-use set-up of the drawing code
    batch(drawB);
    *bestA = *bestB = 0;
    for (int round = 0; round < kDrawRounds; ++round) {
        const double a = batch(drawA), b = batch(drawB);
        if (*bestA == 0 || a < *bestA) *bestA = a;
        if (*bestB == 0 || b < *bestB) *bestB = b;
    }
}

// The "stretchpartall" item through DrawByStyle against one AlphaBlend of a ready 500 x 300 picture.
// The plain picture is the nine-grid's own result, so both blends work on the same pixels.
bool BenchNineGrid(const AttachedSkin& skin) {
    Dib32 target(kCanvasWidth, kCanvasHeight), picture(kCanvasWidth, kCanvasHeight);
    if (!target.ok() || !picture.ok()) return false;
    const RECT area = target.Bounds();
    picture.Fill(0);
    DrawByStyle(skin.root, L"panel", picture.dc(), &area, DU_STATE_NORMAL, nullptr, 255);
    const std::vector<DWORD> drawn = picture.Pixels();
    const DWORD centre = drawn[static_cast<size_t>(kCanvasHeight / 2) * kCanvasWidth + kCanvasWidth / 2];
    if (drawn[0] == 0 || centre == 0) {
        fputs("bench_ui: the nine-grid item drew nothing\n", stderr);
        return false;
    }

    target.Fill(0xFFFFFFFF);
    const BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    double nine = 0, plain = 0;
    BestOfBoth([&] { DrawByStyle(skin.root, L"panel", target.dc(), &area, DU_STATE_NORMAL, nullptr, 255); },
               [&] {
                   AlphaBlend(target.dc(), 0, 0, kCanvasWidth, kCanvasHeight, picture.dc(), 0, 0, kCanvasWidth,
                              kCanvasHeight, blend);
               },
               &nine, &plain);
    printf("ninegrid_vs_alphablend: %.2f\n", nine / plain);
    return true;
}

// 200 characters of a product text: Chinese phrases between spaces, where lines may break.
std::wstring ProductText() {
    const std::wstring phrase =
        L"Lumora\u5F71\u89C6 \u6B63\u5728\u4E0B\u8F7D\u65B0\u7248\u672C 2.0.1, "
        L"\u5B8C\u6210\u540E \u5C06\u5728\u4E0B\u6B21\u542F\u52A8\u65F6 "
        L"\u81EA\u52A8\u5B89\u88C5\u3002 ";
    std::wstring text;
    while (text.size() < static_cast<size_t>(kTextLength))
        text += phrase;
    text.resize(static_cast<size_t>(kTextLength));
    return text;
}

// The multi-line text item through DrawByStyle against DrawTextW with the same font (made as the
// library makes skin fonts), colour and line breaking on the same surface.
bool BenchText(const AttachedSkin& skin) {
    Dib32 target(kCanvasWidth, kCanvasHeight);
    if (!target.ok()) return false;
    const std::wstring text = ProductText();
    RECT area = target.Bounds();
    const DWORD background = 0xFFF0F2F5;
    target.Fill(background);
    DrawByStyle(skin.root, L"label", target.dc(), &area, DU_STATE_NORMAL, text.c_str(), 255);
    const std::vector<DWORD> drawn = target.Pixels();
    if (std::count(drawn.begin(), drawn.end(), background) == static_cast<std::ptrdiff_t>(drawn.size())) {
        fputs("bench_ui: the text item drew nothing\n", stderr);
        return false;
    }

    // Face "微软雅黑" at 12 pixels, GB2312, as the theme's font "text".
    HFONT font = CreateFontW(-12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, 134, 1, 1, 0, VARIABLE_PITCH | FF_SWISS,
                             L"\u5FAE\u8F6F\u96C5\u9ED1");
    if (!font) return false;
    const HGDIOBJ previousFont = SelectObject(target.dc(), font);
    SetBkMode(target.dc(), TRANSPARENT);
    SetTextColor(target.dc(), RGB(51, 51, 51));
    double item = 0, plain = 0;
    BestOfBoth([&] { DrawByStyle(skin.root, L"label", target.dc(), &area, DU_STATE_NORMAL, text.c_str(), 255); },
               [&] {
                   RECT box = area;
                   DrawTextW(target.dc(), text.c_str(), -1, &box, DT_WORDBREAK);
               },
               &item, &plain);
    SelectObject(target.dc(), previousFont);
    DeleteObject(font);
    printf("text_vs_drawtext: %.2f\n", item / plain);
    return true;
}

}  // namespace

int wmain() {
    const std::string png = MakeNineGridPng();
    if (png.empty()) {
        fputs("bench_ui: the nine-grid picture could not be made\n", stderr);
        return 1;
    }
    const PluginTags tags = ProbeTags(png);
    std::wstring leaves;
    for (const std::wstring& tag : tags.leaves)
        leaves += L" " + tag;
    fprintf(stderr, "bench_ui: generated windows use %ls containers and%ls controls\n", tags.container.c_str(),
            leaves.c_str());

    bool ok = BenchLoad(png, tags);
    fflush(stdout);
    {
        // One small window for the drawing figures: DrawByStyle finds the style groups through it.
        AttachedSkin skin(
            BenchArchive(BenchConfig(BenchTheme(), L"<duwindow name=\"main\" width=\"500\" height=\"300\"/>"), png),
            L"main");
        if (!skin.root) {
            fputs("bench_ui: the drawing skin did not load and attach\n", stderr);
            return 1;
        }
        ok = BenchNineGrid(skin) && ok;
        ok = BenchText(skin) && ok;
    }
    fflush(stdout);
    return ok ? 0 : 1;
}
