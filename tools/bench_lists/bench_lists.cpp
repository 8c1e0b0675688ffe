// bench_lists: how the lists scale with their rows, one "name: value" line per figure.
//
//   listbox_wheel_ratio_100k_1k   one wheel step (with its repaint) in a list box of 100,000 items over
//                                 the same step with 1,000 items (goal: at most 1.2)
//   report_wheel_ratio_100k_1k    the same for a report view of 100,000 rows x 5 columns against 1,000
//                                 (goal: at most 1.2)
//   report_insert_ratio_100k_1k   the time per row of filling a report view with 100,000 rows (a row and
//                                 its five cell texts) over the time per row of filling 1,000 (goal: at
//                                 most 1.5: no quadratic insert)
//   listctrl_wheel_ratio_10k_100  one wheel step in a list control of 10,000 cloned rows over the same
//                                 step with 100 (goal: at most 1.5: only the rows in view are laid out
//                                 and painted)
//   report_hover_vs_share         a hover moving one row down in a 1,000-row report, over the two rows'
//                                 share of a full repaint of the report (goal: at most 2)
//
// The small and the large control live in windows of their own with the same size and skin. Each
// figure is the median of interleaved rounds (the reference and the subject alternate in every round,
// so a change in the machine's load moves both), printed with the smallest and the largest round.
// Only the exported interface and the public control headers are used; raw times go to stderr.
#include <tesselui/ColumnControls.h>
#include <tesselui/ListControls.h>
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
constexpr int kRowHeight = 24;
constexpr int kHeaderHeight = 24;
constexpr int kColumns = 5;
constexpr int kRounds = 15;
constexpr int kBatch = 10;

double Time(int count, const std::function<void()>& work) {
    const double start = bench::NowMicroseconds();
    for (int i = 0; i < count; ++i)
        work();
    GdiFlush();
    return (bench::NowMicroseconds() - start) / count;
}

struct Ratio {
    double median = 0, low = 0, high = 0, subjectUs = 0, referenceUs = 0;
};

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Interleaved rounds of `reference` and `subject`, each timed as a batch, after one warm-up of each;
// odd rounds time the subject first.
Ratio Interleaved(const std::function<double()>& reference, const std::function<double()>& subject,
                  int rounds = kRounds) {
    reference();
    subject();
    std::vector<double> ratios, references, subjects;
    for (int i = 0; i < rounds; ++i) {
        // The order turns every round, so that going first or second favours neither side.
        double r = 0, s = 0;
        if (i % 2 == 0) {
            r = reference();
            s = subject();
        } else {
            s = subject();
            r = reference();
        }
        references.push_back(r);
        subjects.push_back(s);
        ratios.push_back(r > 0 ? s / r : 0);
    }
    Ratio out;
    out.median = Median(ratios);
    out.low = *std::min_element(ratios.begin(), ratios.end());
    out.high = *std::max_element(ratios.begin(), ratios.end());
    out.referenceUs = Median(references);
    out.subjectUs = Median(subjects);
    return out;
}

void Print(const char* name, const Ratio& r) {
    printf("%s: %.2f (rounds %.2f-%.2f)\n", name, r.median, r.low, r.high);
    fprintf(stderr, "bench_lists: %s: reference %.1f us, subject %.1f us\n", name, r.referenceUs, r.subjectUs);
}

std::wstring Number(int value) {
    return std::to_wstring(value);
}

// The skin: one window per kind of list, each filling the window with its scroll bar at the right.
std::wstring BenchConfig() {
    const std::wstring bar = L" <scrollbar name=\"vbar\" style=\"bar\" thumbstyle=\"thumb\" step=\"" + Number(kRowHeight) +
                             L"\" horzanchor=\"1\" left=\"" + Number(kBarWidth) + L"\" width=\"" + Number(kBarWidth) +
                             L"\" vertanchor=\"2\" zorder=\"1\"/>\r\n";
    const std::wstring cellWidth = Number((kWidth - kBarWidth) / kColumns);
    std::wstring xml =
        L"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n<directui version=\"1.0\">\r\n"
        L"<theme name=\"bench\">\r\n"
        L" <dsfont><font name=\"f\" fontface=\"Tahoma\" height=\"13\" weight=\"400\"/></dsfont>\r\n"
        L" <dsstyle>\r\n"
        L"  <style name=\"window\"><rect state=\"all\" fill=\"true\" fillcolor=\"RGB(240,243,248)\"/></style>\r\n"
        L"  <style name=\"item\"><rect state=\"normal\" fill=\"true\" fillcolor=\"RGB(250,250,250)\"/>"
        L"<rect state=\"over\" fill=\"true\" fillcolor=\"RGB(220,232,250)\"/>"
        L"<rect state=\"press\" fill=\"true\" fillcolor=\"RGB(180,205,245)\"/>"
        L"<text state=\"all\" font=\"f\" textcolor=\"RGB(20,30,60)\" valign=\"center\"/></style>\r\n"
        L"  <style name=\"cell\"><text state=\"all\" font=\"f\" textcolor=\"RGB(20,30,60)\" valign=\"center\"/></style>\r\n"
        L"  <style name=\"band\"><rect state=\"all\" fill=\"true\" fillcolor=\"RGB(210,215,225)\"/>"
        L"<text state=\"all\" font=\"f\" textcolor=\"RGB(0,0,0)\" valign=\"center\"/></style>\r\n"
        L"  <style name=\"bar\"><rect state=\"all\" fill=\"true\" fillcolor=\"RGB(200,200,200)\"/></style>\r\n"
        L"  <style name=\"thumb\"><rect state=\"all\" fill=\"true\" fillcolor=\"RGB(120,120,120)\"/></style>\r\n"
        L" </dsstyle>\r\n</theme>\r\n<ducontrol>\r\n";
    auto window = [&](const wchar_t* name, const std::wstring& body) {
        xml += std::wstring(L"<duwindow name=\"") + name + L"\" style=\"window\" width=\"" + Number(kWidth) +
               L"\" height=\"" + Number(kHeight) + L"\">\r\n" + body + L"</duwindow>\r\n";
    };
    window(L"listbox", L"<listbox name=\"list\" horzanchor=\"2\" vertanchor=\"2\" itemheight=\"" + Number(kRowHeight) +
                           L"\" itemstyle=\"item\" vertscrollbar=\"vbar\">\r\n" + bar + L"</listbox>\r\n");
    window(L"report", L"<reportview name=\"list\" horzanchor=\"2\" vertanchor=\"2\" headerheight=\"" +
                          Number(kHeaderHeight) +
                          L"\" headerstyle=\"band\" linestyle=\"item\" cellstyle=\"cell\" vertscrollbar=\"vbar\">\r\n" +
                          bar + L"</reportview>\r\n");
    // The list control's rows are copies of a hidden template of five cells.
    std::wstring row = L"<layout name=\"template\" visible=\"false\" style=\"item\" width=\"" +
                       Number(kWidth - kBarWidth) + L"\" height=\"" + Number(kRowHeight) + L"\">\r\n";
    for (int c = 0; c < kColumns; ++c) {
        row += L" <static name=\"cell" + Number(c) + L"\" style=\"cell\" text=\"cell\" left=\"" +
               Number(c * ((kWidth - kBarWidth) / kColumns)) + L"\" width=\"" + cellWidth + L"\" height=\"" +
               Number(kRowHeight) + L"\"/>\r\n";
    }
    row += L"</layout>\r\n";
    std::wstring header = L"<headerctrl name=\"header\" height=\"" + Number(kHeaderHeight) +
                          L"\" horzanchor=\"2\" itemstyle=\"band\" listctrl=\"list\"/>\r\n";
    window(L"listctrl", row + header + L"<listctrl name=\"list\" top=\"" + Number(kHeaderHeight) +
                            L"\" horzanchor=\"2\" vertanchor=\"2\" headerctrl=\"header\" vertscrollbar=\"vbar\">\r\n" +
                            bar + L"</listctrl>\r\n");
    xml += L"</ducontrol>\r\n</directui>\r\n";
    return xml;
}

// One attached host window of the bench skin.
class Host {
public:
    Host(duWindowManager* style, const wchar_t* window) {
        WNDCLASSW wc{};
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"BenchListsHost";
        RegisterClassW(&wc);
        hwnd_ = CreateWindowExW(0, wc.lpszClassName, L"bench", WS_POPUP, 0, 0, kWidth, kHeight, nullptr, nullptr,
                                wc.hInstance, nullptr);
        attached_ = hwnd_ && WindowManager_Attach(style, hwnd_, window);
        if (attached_) {
            ShowWindow(hwnd_, SW_SHOWNOACTIVATE);
            UpdateWindow(hwnd_);
        }
    }
    ~Host() {
        if (hwnd_) DestroyWindow(hwnd_);
    }
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    // Attached, with the list and its scroll bar made from the skin.
    bool attached() const { return attached_ && (*this)[L"list"] && (*this)[L"vbar"]; }
    HWND hwnd() const { return hwnd_; }
    duPlugin* operator[](const wchar_t* name) const { return GetPluginByName(hwnd_, name); }

    // One wheel notch over the list; at either end of the range the direction turns, so that every
    // step scrolls. The list has the focus (the list box and the report take the wheel there) and
    // was pressed (the list control takes it while active).
    void Wheel() {
        duPlugin* bar = (*this)[L"vbar"];
        const int before = bar ? static_cast<duScroll*>(bar)->GetPos() : 0;
        Send(direction_);
        if (bar && static_cast<duScroll*>(bar)->GetPos() == before) {
            direction_ = -direction_;
            Send(direction_);
        }
    }
    // Makes the list the one the wheel reaches.
    void Activate() {
        duPlugin* list = (*this)[L"list"];
        SetFocusPlugin(hwnd_, list);
        SendMessageW(hwnd_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(kWidth / 2, kHeight - 5));
        SendMessageW(hwnd_, WM_LBUTTONUP, 0, MAKELPARAM(kWidth / 2, kHeight - 5));
        SetFocusPlugin(hwnd_, list);
    }
    bool Scrolls() {
        duPlugin* bar = (*this)[L"vbar"];
        if (!bar || !bar->IsVisible()) return false;
        const int before = static_cast<duScroll*>(bar)->GetPos();
        Send(-WHEEL_DELTA);
        return static_cast<duScroll*>(bar)->GetPos() != before;
    }

private:
    void Send(int delta) {
        POINT screen{kWidth / 2, kHeight / 2};
        ClientToScreen(hwnd_, &screen);
        SendMessageW(hwnd_, WM_MOUSEWHEEL, MAKEWPARAM(0, delta), MAKELPARAM(screen.x, screen.y));
    }

    HWND hwnd_ = nullptr;
    bool attached_ = false;
    int direction_ = -WHEEL_DELTA;
};

void FillListBox(duListBox* list, int count) {
    for (int i = 0; i < count; ++i)
        list->InsertItem(-1, (L"Episode " + Number(i + 1)).c_str(), L"");
}

void AddColumns(duReportView* report) {
    static const wchar_t* captions[kColumns] = {L"Name", L"Size", L"Progress", L"Speed", L"Source"};
    for (int c = 0; c < kColumns; ++c)
        report->InsertColumn(-1, (kWidth - kBarWidth) / kColumns, captions[c]);
}

void FillReport(duReportView* report, int count) {
    for (int i = 0; i < count; ++i) {
        const int row = report->InsertRow(-1, kRowHeight);
        report->SetCellText(row, 0, (L"Film " + Number(i)).c_str());
        report->SetCellText(row, 1, (Number(100 + i % 900) + L" MB").c_str());
        report->SetCellText(row, 2, (Number(i % 101) + L"%").c_str());
        report->SetCellText(row, 3, L"1.2 MB/s");
        report->SetCellText(row, 4, L"mirror");
    }
}

void FillListCtrl(duListCtrl* list, duHeaderCtrl* header, int count) {
    static const wchar_t* captions[kColumns] = {L"Name", L"Size", L"Progress", L"Speed", L"Source"};
    if (header && header->GetColumnCount() == 0) {
        for (int c = 0; c < kColumns; ++c)
            header->InsertColumn(-1, captions[c], FALSE, (kWidth - kBarWidth) / kColumns - 2, L"");
    }
    for (int i = 0; i < count; ++i)
        list->InsertRow(-1, L"template");
}

bool Fail(const char* what) {
    fprintf(stderr, "bench_lists: %s\n", what);
    return false;
}

bool WheelFigures(duWindowManager* style) {
    {
        Host small(style, L"listbox"), large(style, L"listbox");
        if (!small.attached() || !large.attached()) return Fail("the list box window did not attach");
        FillListBox(static_cast<duListBox*>(small[L"list"]), 1000);
        FillListBox(static_cast<duListBox*>(large[L"list"]), 100000);
        small.Activate();
        large.Activate();
        if (!small.Scrolls() || !large.Scrolls()) return Fail("a wheel step did not scroll the list box");
        Print("listbox_wheel_ratio_100k_1k", Interleaved([&] { return Time(kBatch, [&] { small.Wheel(); }); },
                                                         [&] { return Time(kBatch, [&] { large.Wheel(); }); }));
    }
    {
        Host small(style, L"report"), large(style, L"report");
        if (!small.attached() || !large.attached()) return Fail("the report window did not attach");
        auto* a = static_cast<duReportView*>(small[L"list"]);
        auto* b = static_cast<duReportView*>(large[L"list"]);
        AddColumns(a);
        AddColumns(b);
        FillReport(a, 1000);
        FillReport(b, 100000);
        small.Activate();
        large.Activate();
        if (!small.Scrolls() || !large.Scrolls()) return Fail("a wheel step did not scroll the report view");
        Print("report_wheel_ratio_100k_1k", Interleaved([&] { return Time(kBatch, [&] { small.Wheel(); }); },
                                                        [&] { return Time(kBatch, [&] { large.Wheel(); }); }));
    }
    {
        Host small(style, L"listctrl"), large(style, L"listctrl");
        if (!small.attached() || !large.attached()) return Fail("the list control window did not attach");
        FillListCtrl(static_cast<duListCtrl*>(small[L"list"]), static_cast<duHeaderCtrl*>(small[L"header"]), 100);
        FillListCtrl(static_cast<duListCtrl*>(large[L"list"]), static_cast<duHeaderCtrl*>(large[L"header"]), 10000);
        small.Activate();
        large.Activate();
        if (!small.Scrolls() || !large.Scrolls()) return Fail("a wheel step did not scroll the list control");
        Print("listctrl_wheel_ratio_10k_100", Interleaved([&] { return Time(kBatch, [&] { small.Wheel(); }); },
                                                          [&] { return Time(kBatch, [&] { large.Wheel(); }); }));
    }
    return true;
}

bool InsertFigure(duWindowManager* style) {
    Host small(style, L"report"), large(style, L"report");
    if (!small.attached() || !large.attached()) return Fail("the report window did not attach");
    auto* a = static_cast<duReportView*>(small[L"list"]);
    auto* b = static_cast<duReportView*>(large[L"list"]);
    AddColumns(a);
    AddColumns(b);
    // Per row: a fresh fill of the whole list each round, emptied again untimed.
    auto fill = [](duReportView* report, int count) {
        report->DeleteAllRows();
        const double start = bench::NowMicroseconds();
        FillReport(report, count);
        const double perRow = (bench::NowMicroseconds() - start) / count;
        return perRow;
    };
    Print("report_insert_ratio_100k_1k",
          Interleaved([&] { return fill(a, 1000); }, [&] { return fill(b, 100000); }, 5));
    if (a->GetRowCount() != 1000 || b->GetRowCount() != 100000) return Fail("the report views were not filled");
    return true;
}

bool HoverFigure(duWindowManager* style) {
    Host host(style, L"report");
    if (!host.attached()) return Fail("the report window did not attach");
    auto* report = static_cast<duReportView*>(host[L"list"]);
    AddColumns(report);
    FillReport(report, 1000);
    // Two neighbouring rows in the middle of the view; the pointer moves from one to the other.
    const int y1 = kHeaderHeight + 10 * kRowHeight + kRowHeight / 2, y2 = y1 + kRowHeight;
    bool down = true;
    auto hover = [&] {
        SendMessageW(host.hwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(kWidth / 3, down ? y2 : y1));
        down = !down;
    };
    hover();
    if (report->GetHotRow() < 0) return Fail("the pointer did not make a row hot");
    const double rowsInView = static_cast<double>(kHeight - kHeaderHeight) / kRowHeight;
    const double share = 2.0 / rowsInView;
    Ratio r = Interleaved([&] { return Time(kBatch, [&] { Plugin_Redraw(report, FALSE); }) * share; },
                          [&] { return Time(kBatch * 2, hover); });
    Print("report_hover_vs_share", r);
    return true;
}

}  // namespace

int wmain() {
    const std::string archive = MakeTestZip({{"config.xml", Utf16Le(BenchConfig())}});
    bench::StylePtr style(LoadStyleZipMemory(archive.data(), static_cast<int>(archive.size())));
    if (!style) {
        fputs("bench_lists: the bench skin did not load\n", stderr);
        return 1;
    }
    bool ok = WheelFigures(style.get());
    ok = InsertFigure(style.get()) && ok;
    ok = HoverFigure(style.get()) && ok;
    fflush(stdout);
    return ok ? 0 : 1;
}
