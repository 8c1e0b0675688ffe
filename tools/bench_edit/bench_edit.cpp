// bench_edit: the cost of one typed character in an edit, by the length of the edit's text, one
// "name: value" line per figure.
//
//   edit_keystroke_ratio_10k_100  one keystroke in an edit holding 10,000 characters over one in an
//                                 edit holding 100 (goal: at most 2; typing must not slow down with
//                                 the length of the text)
//   edit_keystroke_us_100         one keystroke in the 100-character edit, in microseconds
//   edit_keystroke_us_10k         one keystroke in the 10,000-character edit, in microseconds
//   mledit_keystroke_ratio_10k_100, mledit_keystroke_us_100, mledit_keystroke_us_10k
//                                 the same for the multi-line edit, its text in lines of about 60
//                                 characters, with a vertical scroll bar
//
// A keystroke is a WM_CHAR sent to the host window while the edit has the focus, with the caret at
// the end of the text, followed by UpdateWindow: the edit repaints itself on the screen inside the
// message (the library copies the repainted rectangle to the window at once), and anything left
// invalid is painted before the clock stops, so the time is what a user waits for.
//
// Both edits live in one window. Each round types a batch into the short edit and a batch into the
// long one (their order alternating from round to round, so that a change in the machine's load
// moves both), then gives both their text back with SetText, so that every round types into the same
// lengths. The ratio is the median of the per-round ratios, printed with the smallest and the
// largest; the microsecond figures are the medians of the per-round times. Only the exported
// interface is used; the raw times go to stderr.
#include <tesselui/EditControls.h>
#include <tesselui/TesselUI.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "TestZip.h"

namespace {

constexpr int kWidth = 480;
constexpr int kHeight = 340;
constexpr int kEditLeft = 20;
constexpr int kEditWidth = 300;
constexpr int kEditHeight = 24;
constexpr int kShortTop = 24;
constexpr int kLongTop = 72;
constexpr int kNotesHeight = 90;
constexpr int kShortNotesTop = 120;
constexpr int kLongNotesTop = 230;
constexpr int kShortLength = 100;
constexpr int kLongLength = 10000;
constexpr int kRounds = 15;
constexpr int kBatch = 50;  // keystrokes per timed part of a round: one alone is too short to time well

// The window and its two edits, in the look of the demo skin's search box: a white box with a thin
// border that turns blue with the focus, text in the skin's body font.
std::wstring BenchConfig() {
    auto edit = [](const wchar_t* name, int top) {
        return std::wstring(L" <edit name=\"") + name +
               L"\" style=\"editbox\" font=\"body\" textcolor=\"RGB(50,56,70)\" selectcolor=\"RGB(40,110,220)\""
               L" topborder=\"4\" leftborder=\"4\" rightborder=\"4\" left=\"" +
               std::to_wstring(kEditLeft) + L"\" top=\"" + std::to_wstring(top) + L"\" width=\"" +
               std::to_wstring(kEditWidth) + L"\" height=\"" + std::to_wstring(kEditHeight) + L"\"/>\r\n";
    };
    std::wstring xml =
        L"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n<directui version=\"1.0\">\r\n"
        L"<theme name=\"bench\">\r\n"
        L" <dsfont><font name=\"body\" fontface=\"\x5FAE\x8F6F\x96C5\x9ED1\" height=\"12\" "
        L"weight=\"400\"/></dsfont>\r\n"
        L" <dsstyle>\r\n"
        L"  <style name=\"window\"><rect state=\"all\" bfill=\"true\" fillcolor=\"RGB(240,243,248)\"/></style>\r\n"
        L"  <style name=\"editbox\">"
        L"<rect state=\"normal\" bfill=\"true\" fillcolor=\"RGB(255,255,255)\" bborder=\"true\""
        L" bordercolor=\"RGB(190,198,212)\" borderwidth=\"1\"/>"
        L"<rect state=\"over\" bfill=\"true\" fillcolor=\"RGB(255,255,255)\" bborder=\"true\""
        L" bordercolor=\"RGB(120,150,210)\" borderwidth=\"1\"/>"
        L"<rect state=\"focus\" bfill=\"true\" fillcolor=\"RGB(255,255,255)\" bborder=\"true\""
        L" bordercolor=\"RGB(40,110,220)\" borderwidth=\"1\"/></style>\r\n"
        L" </dsstyle>\r\n</theme>\r\n<ducontrol>\r\n";
    xml += L"<duwindow name=\"bench\" style=\"window\" width=\"" + std::to_wstring(kWidth) + L"\" height=\"" +
           std::to_wstring(kHeight) + L"\">\r\n";
    auto notes = [](const wchar_t* name, int top) {
        return std::wstring(L" <mledit name=\"") + name +
               L"\" style=\"editbox\" font=\"body\" textcolor=\"RGB(50,56,70)\" selectcolor=\"RGB(40,110,220)\""
               L" vertscrollbar=\"" +
               name + L"bar\" left=\"" + std::to_wstring(kEditLeft) + L"\" top=\"" + std::to_wstring(top) +
               L"\" width=\"" + std::to_wstring(kEditWidth) + L"\" height=\"" + std::to_wstring(kNotesHeight) +
               L"\">\r\n  <scrollbar name=\"" + name + L"bar\" style=\"editbox\" left=\"" +
               std::to_wstring(kEditWidth - 13) + L"\" top=\"1\" width=\"12\" height=\"" +
               std::to_wstring(kNotesHeight - 2) + L"\"/>\r\n </mledit>\r\n";
    };
    xml += edit(L"short", kShortTop);
    xml += edit(L"long", kLongTop);
    xml += notes(L"mlshort", kShortNotesTop);
    xml += notes(L"mllong", kLongNotesTop);
    xml += L"</duwindow>\r\n</ducontrol>\r\n</directui>\r\n";
    return xml;
}

// `length` characters of words, with a Chinese title among them now and then, as a search box or a
// comment field holds them.
// With `lines`, a line break after every line's worth of words, as notes hold them.
std::wstring SampleText(int length, bool lines) {
    static const std::wstring words =
        L"The quick brown fox jumps over the lazy dog \x7B2C\x5341\x4E8C\x96C6 episode 12 ";
    std::wstring text;
    while (static_cast<int>(text.size()) < length) {
        text += words;
        if (lines) text += L"\r\n";
    }
    text.resize(length);
    // Never end inside a line break.
    while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n'))
        text.back() = L'.';
    return text;
}

// Holds Ctrl down in the thread's keyboard state while alive.
class CtrlHeld {
public:
    CtrlHeld() {
        GetKeyboardState(saved_);
        BYTE state[256];
        std::copy(saved_, saved_ + 256, state);
        state[VK_CONTROL] = 0x80;
        SetKeyboardState(state);
    }
    ~CtrlHeld() { SetKeyboardState(saved_); }
    CtrlHeld(const CtrlHeld&) = delete;
    CtrlHeld& operator=(const CtrlHeld&) = delete;

private:
    BYTE saved_[256] = {};
};

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Delivers what is waiting for the window (caret blinks, mouse tracking) outside the timed parts.
void Pump() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

// An edit or a multi-line edit.
class Bench {
public:
    Bench(HWND hwnd, duEdit* edit, int length)
        : hwnd_(hwnd), edit_(edit), plugin_(edit), text_(SampleText(length, false)) {}
    Bench(HWND hwnd, duMLEdit* notes, int length)
        : hwnd_(hwnd), notes_(notes), plugin_(notes), text_(SampleText(length, true)) {}

    // Gives the edit its text back, the focus by a click at its centre, and the caret at the end of
    // the text with the End key (which also scrolls the end into view). False when any of it failed.
    [[nodiscard]] bool Prepare() {
        plugin_->SetText(text_.c_str());
        if (GetFocusPlugin(hwnd_) != plugin_) {
            RECT r{};
            Plugin_GetRect(plugin_, &r);
            const LPARAM centre = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
            SendMessageW(hwnd_, WM_MOUSEMOVE, 0, centre);
            SendMessageW(hwnd_, WM_LBUTTONDOWN, MK_LBUTTON, centre);
            SendMessageW(hwnd_, WM_LBUTTONUP, 0, centre);
        }
        {
            // The end of the text: End in an edit, Ctrl+End in a multi-line edit.
            std::optional<CtrlHeld> ctrl;
            if (notes_) ctrl.emplace();
            SendMessageW(hwnd_, WM_KEYDOWN, VK_END, 1);
            SendMessageW(hwnd_, WM_KEYUP, VK_END, 1 | (1u << 30) | (1u << 31));
        }
        UpdateWindow(hwnd_);
        Pump();
        const int end = static_cast<int>(text_.size());
        int start = -1, caret = -1;
        if (edit_) {
            const DWORD selection = edit_->GetSel();
            start = static_cast<int>(selection & 0xFFFF);
            caret = static_cast<int>(selection >> 16);
        } else {
            notes_->GetSel(&start, &caret);
        }
        return GetFocusPlugin(hwnd_) == plugin_ && plugin_->IsFocus() && plugin_->GetTextLength() == end &&
               start == end && caret == end;
    }

    // One batch of keystrokes at the end of the text: microseconds per keystroke, or a negative
    // number when the characters did not all arrive.
    double Type() {
        static const wchar_t typed[] = L"search term ";
        constexpr int kTypedCount = static_cast<int>(sizeof typed / sizeof typed[0]) - 1;
        const double start = bench::NowMicroseconds();
        for (int i = 0; i < kBatch; ++i) {
            SendMessageW(hwnd_, WM_CHAR, typed[i % kTypedCount], 1);
            UpdateWindow(hwnd_);
        }
        GdiFlush();
        const double elapsed = bench::NowMicroseconds() - start;
        if (plugin_->GetTextLength() != static_cast<int>(text_.size()) + kBatch) return -1;
        return elapsed / kBatch;
    }

    // Prepare and Type together: the time of one batch, negative on failure.
    double Round() { return Prepare() ? Type() : -1; }

private:
    HWND hwnd_;
    duEdit* edit_ = nullptr;
    duMLEdit* notes_ = nullptr;
    duPlugin* plugin_;
    std::wstring text_;
};

// Rounds of the short and the long text, alternating which goes first; prints the three figures
// under `prefix`. False when a round failed.
bool Measure(const char* prefix, Bench& shortBench, Bench& longBench) {
    // One warm-up batch of each: fonts, glyphs and surfaces are made the first time.
    if (shortBench.Round() <= 0 || longBench.Round() <= 0) return false;
    std::vector<double> shorts, longs, ratios;
    for (int i = 0; i < kRounds; ++i) {
        double s = 0, l = 0;
        if (i % 2 == 0) {
            s = shortBench.Round();
            l = longBench.Round();
        } else {
            l = longBench.Round();
            s = shortBench.Round();
        }
        if (s <= 0 || l <= 0) return false;
        shorts.push_back(s);
        longs.push_back(l);
        ratios.push_back(l / s);
        fprintf(stderr, "bench_edit: %s round %d: 100 chars %.1f us, 10k chars %.1f us per keystroke\n", prefix, i + 1,
                s, l);
    }
    printf("%s_keystroke_ratio_10k_100: %.2f (rounds %.2f-%.2f)\n", prefix, Median(ratios),
           *std::min_element(ratios.begin(), ratios.end()), *std::max_element(ratios.begin(), ratios.end()));
    printf("%s_keystroke_us_100: %.1f\n", prefix, Median(shorts));
    printf("%s_keystroke_us_10k: %.1f\n", prefix, Median(longs));
    fflush(stdout);
    return true;
}

template <class T>
T* Named(HWND hwnd, const wchar_t* name, const wchar_t* className) {
    duPlugin* plugin = GetPluginByName(hwnd, name);
    if (!plugin || std::wstring(plugin->GetClassName()) != className) return nullptr;
    return static_cast<T*>(plugin);
}

}  // namespace

int wmain() {
    TempDir folder;
    if (!WriteBytes(folder / L"config.xml", Utf16Le(BenchConfig()))) {
        fputs("bench_edit: the bench skin could not be written\n", stderr);
        return 1;
    }
    bench::StylePtr style(LoadStyleW((folder / L"config.xml").c_str()));
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = L"BenchEditHost";
    RegisterClassW(&wc);
    HWND hwnd = CreateWindowExW(0, L"BenchEditHost", L"bench", WS_POPUP, 0, 0, kWidth, kHeight, nullptr, nullptr,
                                wc.hInstance, nullptr);
    int result = 0;
    duEdit* shortEdit = nullptr;
    duEdit* longEdit = nullptr;
    duMLEdit* shortNotes = nullptr;
    duMLEdit* longNotes = nullptr;
    // The multi-line edit reports the base class's name.
    if (!style || !hwnd || !WindowManager_Attach(style.get(), hwnd, L"bench") ||
        !(shortEdit = Named<duEdit>(hwnd, L"short", L"duEdit")) ||
        !(longEdit = Named<duEdit>(hwnd, L"long", L"duEdit")) ||
        !(shortNotes = Named<duMLEdit>(hwnd, L"mlshort", L"duPlugin")) ||
        !(longNotes = Named<duMLEdit>(hwnd, L"mllong", L"duPlugin"))) {
        fputs("bench_edit: the bench skin did not attach with its edits\n", stderr);
        result = 1;
    } else {
        ShowWindow(hwnd, SW_SHOW);
        SetForegroundWindow(hwnd);
        UpdateWindow(hwnd);
        Pump();
        Bench shortBench(hwnd, shortEdit, kShortLength);
        Bench longBench(hwnd, longEdit, kLongLength);
        Bench shortNotesBench(hwnd, shortNotes, kShortLength);
        Bench longNotesBench(hwnd, longNotes, kLongLength);
        if (!Measure("edit", shortBench, longBench) || !Measure("mledit", shortNotesBench, longNotesBench)) {
            fputs("bench_edit: an edit did not take the focus, the caret or the typed characters\n", stderr);
            result = 1;
        }
    }
    if (hwnd) DestroyWindow(hwnd);
    return result;
}
