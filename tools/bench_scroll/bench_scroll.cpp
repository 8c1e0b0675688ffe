// bench_scroll: the repaint of one wheel step in a scrolled view, one "name: value" line per figure.
//
//   scroll_repaint_vs_bitblt  one wheel step (WM_MOUSEWHEEL) in a 600 x 500 scroll container whose view
//                             holds 1,000 styled children, over one BitBlt of the visible 600 x 500
//                             area into the same window
//   scroll_repaint_vs_full    the same wheel step over a full repaint of the container's visible area
//                             (Plugin_Redraw of the container; goal: at most 2)
//
// Each figure is the median of interleaved rounds (reference and subject alternate in every round, so
// a change in the machine's load moves both), printed with the smallest and the largest round ratio.
// Only the exported interface is used; the raw times go to stderr.
#include <tesselui/TesselUI.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "TestZip.h"

namespace {

constexpr int kWidth = 600;
constexpr int kHeight = 500;
constexpr int kBarWidth = 16;
constexpr int kChildren = 1000;
constexpr int kColumns = 5;
constexpr int kRowHeight = 24;
constexpr int kRounds = 25;
constexpr int kBatch = 10;  // operations per timed part of a round: one alone is too short to time well

double Time(const std::function<void()>& work) {
    const double start = bench::NowMicroseconds();
    for (int i = 0; i < kBatch; ++i)
        work();
    GdiFlush();
    return (bench::NowMicroseconds() - start) / kBatch;
}

// The ratio subject / reference over interleaved rounds after one warm-up of each: median, minimum
// and maximum of the per-round ratios, and the median times.
struct Ratio {
    double median = 0, low = 0, high = 0, subjectUs = 0, referenceUs = 0;
};

Ratio Interleaved(const std::function<void()>& reference, const std::function<void()>& subject) {
    Time(reference);
    Time(subject);
    std::vector<double> ratios, references, subjects;
    for (int i = 0; i < kRounds; ++i) {
        const double r = Time(reference);
        const double s = Time(subject);
        references.push_back(r);
        subjects.push_back(s);
        ratios.push_back(r > 0 ? s / r : 0);
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    Ratio out;
    out.median = median(ratios);
    out.low = *std::min_element(ratios.begin(), ratios.end());
    out.high = *std::max_element(ratios.begin(), ratios.end());
    out.referenceUs = median(references);
    out.subjectUs = median(subjects);
    return out;
}

// A window with a scroll container: its view is a tall plugin with 1,000 styled children in rows of
// five, scrolled by a vertical bar with a 24-pixel wheel step.
std::wstring BenchConfig() {
    const int rows = (kChildren + kColumns - 1) / kColumns;
    const int cellWidth = (kWidth - kBarWidth) / kColumns;
    std::wstring xml =
        L"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n<directui version=\"1.0\">\r\n"
        L"<theme name=\"bench\">\r\n"
        L" <dsfont><font name=\"f\" fontface=\"Tahoma\" height=\"13\" weight=\"400\"/></dsfont>\r\n"
        L" <dsstyle>\r\n"
        L"  <style name=\"window\"><rect state=\"all\" fill=\"true\" fillcolor=\"RGB(240,243,248)\"/></style>\r\n"
        L"  <style name=\"cell\"><rect state=\"all\" fill=\"true\" fillcolor=\"RGB(224,232,244)\"/>"
        L"<rect state=\"all\" fill=\"false\" bordercolor=\"RGB(128,152,192)\"/>"
        L"<text state=\"all\" font=\"f\" textcolor=\"RGB(20,30,60)\"/></style>\r\n"
        L"  <style name=\"bar\"><rect state=\"all\" fill=\"true\" fillcolor=\"RGB(200,200,200)\"/></style>\r\n"
        L"  <style name=\"thumb\"><rect state=\"all\" fill=\"true\" fillcolor=\"RGB(120,120,120)\"/></style>\r\n"
        L" </dsstyle>\r\n</theme>\r\n<ducontrol>\r\n";
    xml += L"<duwindow name=\"bench\" style=\"window\" width=\"" + std::to_wstring(kWidth) + L"\" height=\"" +
           std::to_wstring(kHeight) + L"\">\r\n";
    xml += L"<scrollcontainer name=\"box\" horzanchor=\"2\" vertanchor=\"2\" vertscrollbar=\"vbar\" view=\"content\">\r\n";
    xml += L" <duwindow name=\"content\" width=\"" + std::to_wstring(kWidth - kBarWidth) + L"\" height=\"" +
           std::to_wstring(rows * kRowHeight) + L"\">\r\n";
    for (int i = 0; i < kChildren; ++i) {
        xml += L"  <static name=\"c" + std::to_wstring(i) + L"\" style=\"cell\" text=\"item " + std::to_wstring(i) +
               L"\" left=\"" + std::to_wstring((i % kColumns) * cellWidth + 2) + L"\" top=\"" +
               std::to_wstring((i / kColumns) * kRowHeight + 2) + L"\" width=\"" + std::to_wstring(cellWidth - 4) +
               L"\" height=\"" + std::to_wstring(kRowHeight - 4) + L"\"/>\r\n";
    }
    xml += L" </duwindow>\r\n";
    xml += L" <scrollbar name=\"vbar\" style=\"bar\" thumbstyle=\"thumb\" step=\"" + std::to_wstring(kRowHeight) +
           L"\" left=\"-" + std::to_wstring(kBarWidth) + L"\" width=\"" + std::to_wstring(kBarWidth) +
           L"\" vertanchor=\"2\" zorder=\"1\"/>\r\n";
    xml += L"</scrollcontainer>\r\n</duwindow>\r\n</ducontrol>\r\n</directui>\r\n";
    return xml;
}

void Print(const char* name, const Ratio& r) {
    printf("%s: %.2f (min %.2f, max %.2f)\n", name, r.median, r.low, r.high);
}

}  // namespace

int wmain() {
    const std::string archive = MakeTestZip({{"config.xml", Utf16Le(BenchConfig())}});
    bench::StylePtr style(
        LoadStyleZipMemory(archive.data(), static_cast<int>(archive.size())));
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"BenchScrollHost";
    RegisterClassW(&wc);
    HWND hwnd = CreateWindowExW(0, L"BenchScrollHost", L"bench", WS_POPUP, 0, 0, kWidth, kHeight, nullptr, nullptr,
                                wc.hInstance, nullptr);
    int result = 0;
    duPlugin* box = nullptr;
    duPlugin* bar = nullptr;
    if (!style || !hwnd || !WindowManager_Attach(style.get(), hwnd, L"bench") ||
        !(box = GetPluginByName(hwnd, L"box")) || !(bar = GetPluginByName(hwnd, L"vbar")) || !bar->IsVisible()) {
        fputs("bench_scroll: the bench skin did not attach with a shown scroll bar\n", stderr);
        result = 1;
    } else {
        ShowWindow(hwnd, SW_SHOWNOACTIVATE);
        UpdateWindow(hwnd);
        // A press inside the container makes it the one the wheel scrolls.
        SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 100));
        SendMessageW(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(100, 100));
        POINT screen{100, 100};
        ClientToScreen(hwnd, &screen);
        // Steps go down and, at the end of the range, back up, so that every step scrolls.
        int direction = -WHEEL_DELTA;
        duPlugin* content = GetPluginByName(hwnd, L"content");
        RECT before{};
        Plugin_GetRect(content, &before);
        LONG lastTop = before.top;
        auto wheel = [&] {
            SendMessageW(hwnd, WM_MOUSEWHEEL, MAKEWPARAM(0, direction), MAKELPARAM(screen.x, screen.y));
            RECT now{};
            Plugin_GetRect(content, &now);
            if (now.top == lastTop) {
                direction = -direction;
                SendMessageW(hwnd, WM_MOUSEWHEEL, MAKEWPARAM(0, direction), MAKELPARAM(screen.x, screen.y));
                Plugin_GetRect(content, &now);
            }
            lastTop = now.top;
        };
        wheel();
        RECT after{};
        Plugin_GetRect(content, &after);
        if (after.top == before.top) {
            fputs("bench_scroll: a wheel step did not scroll the view\n", stderr);
            result = 1;
        } else {
            bench::Surface surface(kWidth, kHeight);
            HDC dc = GetDC(hwnd);
            const Ratio vsBlit = Interleaved([&] { BitBlt(dc, 0, 0, kWidth, kHeight, surface.dc(), 0, 0, SRCCOPY); },
                                             wheel);
            ReleaseDC(hwnd, dc);
            const Ratio vsFull = Interleaved([&] { Plugin_Redraw(box, FALSE); }, wheel);
            fprintf(stderr, "bench_scroll: bitblt %.1f us, full repaint %.1f us, wheel step %.1f us\n",
                    vsBlit.referenceUs, vsFull.referenceUs, vsFull.subjectUs);
            Print("scroll_repaint_vs_bitblt", vsBlit);
            Print("scroll_repaint_vs_full", vsFull);
            fflush(stdout);
        }
    }
    if (hwnd) DestroyWindow(hwnd);
    return result;
}
