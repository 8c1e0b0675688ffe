// bench_window: painting figures of an attached window, one "name: value" line each, measured in one
// run so that the ratios compare timings taken under the same load of the machine.
//
//   full_repaint_vs_bitblt    a full repaint (WM_PAINT through RedrawWindow) of a visible 1280 x 800
//                             window with 500 styled plugins, over one BitBlt of a 1280 x 800 32-bit
//                             surface into the same window (goal: at most 10)
//   hover_repaint_area_share  the share of the window that a hover change repaints (the hovered
//                             plugin's visible rectangle)
//   hover_repaint_vs_share    the time of that repaint over the time of the full repaint, divided by
//                             the area share (goal: at most 2; 1 means the time is proportional to
//                             the area)
//
// A hover change is what a button does on mouse in and mouse leave: a new draw state and a redraw of
// the plugin (Plugin_Redraw). The reference and the subjects are timed in interleaved rounds (a batch
// of BitBlts, a batch of full repaints, a batch of hover changes, then again), each round gives its
// own ratios, and each figure is the median of the rounds followed by the smallest and the largest,
// so a load that comes and goes moves both sides of a ratio alike. The raw times of the median round
// go to stderr. Only the exported interface is used.
#include <tesselui/TesselUI.h>

#include <objidl.h>
#include <gdiplus.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "TestZip.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 800;
constexpr int kColumns = 25;
constexpr int kRows = 20;  // 25 x 20 = 500 plugins
constexpr int kCellWidth = kWidth / kColumns;
constexpr int kCellHeight = (kHeight - 40) / kRows;
constexpr int kButtonWidth = kCellWidth - 8;
constexpr int kButtonHeight = kCellHeight - 8;
constexpr int kPictureWidth = 30;
constexpr int kPictureHeight = 24;
constexpr int kRounds = 15;
constexpr int kBlitBatch = 10;   // BitBlts per round
constexpr int kFullBatch = 4;    // full repaints per round
constexpr int kHoverBatch = 20;  // hover changes per round

// Microseconds per call of `step`, timed over a batch of `count` calls.
double PerCall(int count, const std::function<void()>& step) {
    const double start = bench::NowMicroseconds();
    for (int i = 0; i < count; ++i)
        step();
    GdiFlush();
    return (bench::NowMicroseconds() - start) / count;
}

// The median of a figure over the rounds with its range, as "median (rounds min-max)".
void PrintFigure(const char* name, std::vector<double> values) {
    std::sort(values.begin(), values.end());
    printf("%s: %.2f (rounds %.2f-%.2f)\n", name, values[values.size() / 2], values.front(), values.back());
}

// A PNG of a rounded button face in straight-alpha colours, made with GDI+.
std::string ButtonPicture(DWORD face, DWORD edge) {
    Gdiplus::Bitmap bitmap(kPictureWidth, kPictureHeight, PixelFormat32bppARGB);
    for (int y = 0; y < kPictureHeight; ++y) {
        for (int x = 0; x < kPictureWidth; ++x) {
            const bool corner = (x == 0 || x == kPictureWidth - 1) && (y == 0 || y == kPictureHeight - 1);
            const bool border = x == 0 || y == 0 || x == kPictureWidth - 1 || y == kPictureHeight - 1;
            const DWORD shade = static_cast<DWORD>(y * 2) * 0x010101;
            bitmap.SetPixel(x, y, Gdiplus::Color(corner ? 0 : border ? edge : face - shade));
        }
    }
    IStream* stream = nullptr;
    if (FAILED(CreateStreamOnHGlobal(nullptr, TRUE, &stream))) return {};
    const CLSID png = {0x557cf406, 0x1a04, 0x11d3, {0x9a, 0x73, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}};
    std::string bytes;
    if (bitmap.Save(stream, &png, nullptr) == Gdiplus::Ok) {
        STATSTG stat{};
        stream->Stat(&stat, STATFLAG_NONAME);
        LARGE_INTEGER start{};
        stream->Seek(start, STREAM_SEEK_SET, nullptr);
        bytes.resize(static_cast<size_t>(stat.cbSize.QuadPart));
        ULONG read = 0;
        stream->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &read);
        bytes.resize(read);
    }
    stream->Release();
    return bytes;
}

// The skin: a window with a background picture and a title bar, and 500 buttons in a grid, each a
// nine-grid picture for its normal and its over state.
std::wstring BenchConfig() {
    std::wstring xml =
        L"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n<directui version=\"1.0\">\r\n"
        L"<theme name=\"bench\">\r\n"
        L" <dsimage><image name=\"normal\" value=\"normal.png\"/><image name=\"over\" "
        L"value=\"over.png\"/></dsimage>\r\n"
        L" <dsstyle>\r\n"
        L"  <style name=\"window\"><rect state=\"all\" bfill=\"true\" fillcolor=\"RGB(240,243,248)\"/>"
        L"<rect state=\"all\" height=\"40\" bfill=\"true\" fillcolor=\"RGB(60,90,140)\"/></style>\r\n"
        L"  <style name=\"button\">"
        L"<image state=\"normal\" picfile=\"normal\" paintmode=\"stretchpartall\" left_part=\"4\" right_part=\"4\" "
        L"top_part=\"4\" bottom_part=\"4\"/>"
        L"<image state=\"over\" picfile=\"over\" paintmode=\"stretchpartall\" left_part=\"4\" right_part=\"4\" "
        L"top_part=\"4\" bottom_part=\"4\"/></style>\r\n"
        L" </dsstyle>\r\n</theme>\r\n<ducontrol>\r\n";
    xml += L"<duwindow name=\"bench\" style=\"window\" width=\"" + std::to_wstring(kWidth) + L"\" height=\"" +
           std::to_wstring(kHeight) + L"\">\r\n";
    for (int i = 0; i < kColumns * kRows; ++i) {
        const int left = (i % kColumns) * kCellWidth + 4;
        const int top = 40 + (i / kColumns) * kCellHeight + 4;
        xml += L" <duwindow name=\"p" + std::to_wstring(i) + L"\" style=\"button\" left=\"" + std::to_wstring(left) +
               L"\" top=\"" + std::to_wstring(top) + L"\" width=\"" + std::to_wstring(kButtonWidth) + L"\" height=\"" +
               std::to_wstring(kButtonHeight) + L"\"/>\r\n";
    }
    xml += L"</duwindow>\r\n</ducontrol>\r\n</directui>\r\n";
    return xml;
}

}  // namespace

int wmain() {
    Gdiplus::GdiplusStartupInput gdiplusInput;
    ULONG_PTR gdiplus = 0;
    if (Gdiplus::GdiplusStartup(&gdiplus, &gdiplusInput, nullptr) != Gdiplus::Ok) return 1;
    int result = 0;
    {
        const std::string archive = MakeTestZip({{"config.xml", Utf16Le(BenchConfig())},
                                                 {"normal.png", ButtonPicture(0xFFE0E8F4, 0xFF8098C0)},
                                                 {"over.png", ButtonPicture(0xFFFFE0A0, 0xFFC08020)}});
        bench::StylePtr style(LoadStyleZipMemory(archive.data(), static_cast<int>(archive.size())));
        WNDCLASSW wc{};
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"BenchWindowHost";
        RegisterClassW(&wc);
        HWND hwnd = CreateWindowExW(0, L"BenchWindowHost", L"bench", WS_POPUP, 0, 0, kWidth, kHeight, nullptr, nullptr,
                                    wc.hInstance, nullptr);
        duPlugin* hovered = nullptr;
        if (!style || !hwnd || !WindowManager_Attach(style.get(), hwnd, L"bench") ||
            !(hovered = GetPluginByName(hwnd, L"p262"))) {
            fputs("bench_window: the bench skin did not attach\n", stderr);
            result = 1;
        } else {
            ShowWindow(hwnd, SW_SHOWNOACTIVATE);
            UpdateWindow(hwnd);

            bench::Surface surface(kWidth, kHeight);
            HDC screen = GetDC(hwnd);
            RECT area{};
            Plugin_GetVisibleRect(hovered, &area);
            const double share =
                static_cast<double>(area.right - area.left) * (area.bottom - area.top) / (double(kWidth) * kHeight);
            bool over = false;
            auto blit = [&] { BitBlt(screen, 0, 0, kWidth, kHeight, surface.dc(), 0, 0, SRCCOPY); };
            auto full = [&] { RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW); };
            auto hover = [&] {
                over = !over;
                hovered->SetState(over ? DU_STATE_OVER : DU_STATE_NORMAL);
                Plugin_Redraw(hovered, FALSE);
            };
            // One warm-up round: the first paint fills the caches.
            PerCall(kBlitBatch, blit);
            PerCall(kFullBatch, full);
            PerCall(kHoverBatch, hover);
            struct Round {
                double blit, full, hover;
            };
            std::vector<Round> rounds;
            std::vector<double> fullRatios, hoverRatios;
            for (int i = 0; i < kRounds; ++i) {
                Round round{PerCall(kBlitBatch, blit), PerCall(kFullBatch, full), PerCall(kHoverBatch, hover)};
                rounds.push_back(round);
                fullRatios.push_back(round.full / round.blit);
                hoverRatios.push_back(round.hover / round.full / share);
            }
            ReleaseDC(hwnd, screen);
            std::sort(rounds.begin(), rounds.end(),
                      [](const Round& a, const Round& b) { return a.full / a.blit < b.full / b.blit; });
            const Round& middle = rounds[rounds.size() / 2];
            fprintf(stderr, "bench_window: bitblt %.1f us, full repaint %.1f us, hover repaint %.1f us\n", middle.blit,
                    middle.full, middle.hover);
            PrintFigure("full_repaint_vs_bitblt", fullRatios);
            printf("hover_repaint_area_share: %.5f\n", share);
            PrintFigure("hover_repaint_vs_share", hoverRatios);
            fflush(stdout);
        }
        if (hwnd) DestroyWindow(hwnd);
    }
    Gdiplus::GdiplusShutdown(gdiplus);
    return result;
}
