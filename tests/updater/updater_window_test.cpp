// The updater's corner window and tray menu, driven across processes as the user and the host drive
// them: clicks are the mouse messages a click sends, the tray icon's callback is posted as the shell
// posts it, and what the window shows is read from the screen.
#include "UpdaterTestSupport.h"

#include <gtest/gtest.h>

namespace updater_test {
namespace {

constexpr DWORD kResultTimeoutMs = 20000;

// Places in the skin window "update_window" (window coordinates; its layouts start at (6, 29)).
struct Band {
    int left, top, right, bottom;
};
constexpr Band kTextRow = {12, 39, 190, 59};           // download_static, download_error, install_static
constexpr Band kErrorText = {12, 39, 72, 59};          // download_error
constexpr Band kRedownloadButton = {78, 39, 128, 59};  // redownload_btn
constexpr Band kReasonText = {12, 59, 186, 75};        // download_reason (error view only)
constexpr Band kInstallButton = {126, 64, 185, 84};    // install_btn (install view only)
constexpr Band kCaption = {29, 6, 150, 26};            // the window text, drawn by its style
constexpr POINT kRedownloadClick = {103, 49};
constexpr POINT kInstallClick = {155, 74};
constexpr POINT kMenuExitClick = {50, 15};  // exit_btn of "traymenu_window" (104 x 31)

// The reason's grey text, with its anti-aliased edges.
bool IsGreyText(int r, int g, int b) {
    const int high = std::max({r, g, b});
    const int low = std::min({r, g, b});
    return high < 200 && high - low < 16;
}

int Count(const Capture& capture, const Band& band, bool (*match)(int, int, int)) {
    return capture.Count(band.left, band.top, band.right, band.bottom, match);
}

RECT WorkArea() {
    RECT area = {};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    return area;
}

RECT WindowRect(HWND window) {
    RECT rect = {};
    GetWindowRect(window, &rect);
    return rect;
}

class UpdaterWindowTest : public UpdaterTest {
protected:
    // Starts the updater and waits until its window is on screen; null on failure.
    HWND StartWindowed(const std::wstring& link) {
        updater = std::make_unique<UpdaterProcess>(Arguments(link, target));
        if (!host.WaitFor(WM_UPDATE_WINDOW, 10000)) return nullptr;
        const HWND window = host.UpdaterWindow();
        if (!PumpUntil([&] { return IsWindowVisible(window) != FALSE; }, 5000)) return nullptr;
        return window;
    }
    // Lets the window paint what it was last told, then reads it.
    Capture Look(HWND window) {
        Pump(400);
        return CaptureWindow(window);
    }
    void EndUpdater(HWND window) {
        PostMessageW(window, WM_UPDATE_EXIT, 0, 0);
        EXPECT_TRUE(updater->WaitForEnd(3000));
    }

    std::unique_ptr<UpdaterProcess> updater;
};

// The download view at the corner of the work area: the downloading text, then its percentage.
TEST_F(UpdaterWindowTest, TheDownloadViewShowsAPercentageOnlyWhenTheSizeIsKnown) {
    int rightmostText[2] = {-1, -1};
    const char* const queries[2] = {"size=6000000&rate=500000&length=0", "size=6000000&rate=500000"};
    for (int i = 0; i < 2; ++i) {
        const HWND window = StartWindowed(service.DownloadLink(queries[i]));
        ASSERT_NE(nullptr, window) << queries[i];
        const RECT area = WorkArea();
        const RECT rect = WindowRect(window);
        EXPECT_EQ(area.right, rect.right);
        EXPECT_EQ(area.bottom, rect.bottom);
        EXPECT_EQ(198, rect.right - rect.left);
        EXPECT_EQ(80, rect.bottom - rect.top);

        Pump(1500);  // well into the download
        const Capture view = Look(window);
        SaveCapture(view, "download" + std::to_string(i));
        EXPECT_GT(Count(view, kCaption, IsBlueText), 20) << "the window text";
        EXPECT_GT(Count(view, kTextRow, IsDarkText), 40) << "the downloading text";
        EXPECT_EQ(0, Count(view, kTextRow, IsBlueText)) << "no button in the download view";
        rightmostText[i] =
            view.RightmostColumn(kTextRow.left, kTextRow.top, kTextRow.right, kTextRow.bottom, IsDarkText);
        EndUpdater(window);
        EXPECT_EQ(0u, host.Count(WM_UPDATE_RESULT));
        host.Clear();
    }
    // "...37%" reaches further right than "..." alone.
    EXPECT_GT(rightmostText[0], 100);
    EXPECT_GE(rightmostText[1], rightmostText[0] + 15);
}

// A failure shows the error view; its redownload button starts a new attempt, whose success shows
// the install view; the install button tells the host and ends the updater.
TEST_F(UpdaterWindowTest, ErrorViewRedownloadButtonInstallViewAndInstallButton) {
    service.Configure(R"({"download": [{"preset": "server_error"}, {"size": 300000, "seed": 4}]})");
    const HWND window = StartWindowed(service.DownloadLink());
    ASSERT_NE(nullptr, window);
    ASSERT_TRUE(host.WaitFor(WM_UPDATE_RESULT, kResultTimeoutMs));

    const Capture error = Look(window);
    SaveCapture(error, "error");
    EXPECT_GT(Count(error, kErrorText, IsDarkText), 20) << "the failure text";
    EXPECT_GT(Count(error, kRedownloadButton, IsBlueText), 20) << "the redownload button";
    const RECT before = WindowRect(window);
    EXPECT_EQ(80, before.bottom - before.top);

    Click(window, kRedownloadClick.x, kRedownloadClick.y);
    ASSERT_TRUE(host.WaitFor(WM_UPDATE_RESULT, kResultTimeoutMs, 2));
    const Capture install = Look(window);
    SaveCapture(install, "install");
    const RECT after = WindowRect(window);
    // The install view is 201 x 90 and reaches 10 pixels higher than the window did.
    EXPECT_EQ(201, after.right - after.left);
    EXPECT_EQ(90, after.bottom - after.top);
    EXPECT_EQ(before.left, after.left);
    EXPECT_EQ(before.top - 10, after.top);
    EXPECT_GT(Count(install, kTextRow, IsDarkText), 40) << "the install note";
    EXPECT_EQ(0, Count(install, kRedownloadButton, IsBlueText)) << "the error view is gone";
    EXPECT_GT(Count(install, kInstallButton, IsBlueText), 20) << "the install button";
    EXPECT_EQ("", CompareWithBuild(target, 300000, 4));

    Click(window, kInstallClick.x, kInstallClick.y);
    ASSERT_TRUE(updater->WaitForEnd(5000));
    EXPECT_EQ(0u, updater->ExitCode());
    Pump(200);
    EXPECT_EQ((std::vector<HostMessage>{{WM_UPDATE_WINDOW, reinterpret_cast<WPARAM>(window), 0},
                                        {WM_UPDATE_RESULT, 0, 0},
                                        {WM_UPDATE_REDOWNLOAD, 0, 0},
                                        {WM_UPDATE_RESULT, 1, 0},
                                        {WM_UPDATE_INSTALL, 0, 0}}),
              host.messages());
    EXPECT_EQ(target, ReadRecord(L"path"));
}

// A transfer that breaks off shows the error view with its fixed text and, under it, why; the
// redownload button then continues the partial file with a range request instead of fetching the
// whole build again.
TEST_F(UpdaterWindowTest, TheErrorViewSaysWhyAndARedownloadContinuesTheBrokenFile) {
    service.Configure(R"({"download": [{"size": 600000, "seed": 3, "truncate": 200000}, {"size": 600000, "seed": 3}]})");
    const HWND window = StartWindowed(service.DownloadLink());
    ASSERT_NE(nullptr, window);
    ASSERT_TRUE(host.WaitFor(WM_UPDATE_RESULT, kResultTimeoutMs));
    EXPECT_EQ(0u, host.messages().back().wParam);

    const Capture error = Look(window);
    SaveCapture(error, "error-reason");
    EXPECT_GT(Count(error, kErrorText, IsDarkText), 20) << "the failure text";
    EXPECT_GT(Count(error, kReasonText, IsGreyText), 20) << "the reason under it";

    Click(window, kRedownloadClick.x, kRedownloadClick.y);
    ASSERT_TRUE(host.WaitFor(WM_UPDATE_RESULT, kResultTimeoutMs, 2));
    EXPECT_EQ(1u, host.messages().back().wParam);
    EXPECT_EQ("", CompareWithBuild(target, 600000, 3));
    const Json::Value requests = service.Requests("download");
    ASSERT_EQ(2u, requests.size());
    std::string range;
    for (const Json::Value& header : requests[1]["headers"])
        if (_stricmp(header[0].asCString(), "Range") == 0) range = header[1].asString();
    EXPECT_EQ("bytes=200000-", range);
    EXPECT_EQ(206, requests[1]["reply"]["status"].asInt());
    EndUpdater(window);
}

// The close button only hides the window: the download goes on and is reported, the success shows
// the window again, and a left click on the tray icon brings it back after it was hidden again.
TEST_F(UpdaterWindowTest, TheCloseButtonHidesTheWindowAndTheTrayIconBringsItBack) {
    const HWND window = StartWindowed(service.DownloadLink("size=1500000&rate=500000&seed=5"));
    ASSERT_NE(nullptr, window);
    const RECT shown = WindowRect(window);
    const POINT close = {shown.right - shown.left - 20 + 5, 14};  // close_btn: 20 from the right, 9 down
    Click(window, close.x, close.y);
    ASSERT_TRUE(PumpUntil([&] { return !IsWindowVisible(window); }, 3000));
    EXPECT_FALSE(updater->Ended());

    ASSERT_TRUE(host.WaitFor(WM_UPDATE_RESULT, kResultTimeoutMs));
    EXPECT_EQ(1u, host.messages().back().wParam);
    EXPECT_TRUE(PumpUntil([&] { return IsWindowVisible(window) != FALSE; }, 3000)) << "success shows the window";

    Click(window, WindowRect(window).right - WindowRect(window).left - 15, 14);
    ASSERT_TRUE(PumpUntil([&] { return !IsWindowVisible(window); }, 3000));
    PostMessageW(window, WM_UPDATE_TRAYICON, 0, WM_LBUTTONUP);
    ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(window) != FALSE; }, 3000));
    const RECT area = WorkArea();
    const RECT back = WindowRect(window);
    EXPECT_EQ(area.right, back.right);
    EXPECT_EQ(area.bottom, back.bottom);
    EXPECT_GT(Count(Look(window), kInstallButton, IsBlueText), 20) << "the current view: install";
    EndUpdater(window);
}

// A right click on the tray icon hides the window and opens the menu at the cursor (left of and
// above it near the bottom-right corner); the menu hides when it loses the focus; exit during a
// download tells the host WM_UPDATE_EXIT and nothing about the interrupted attempt.
TEST_F(UpdaterWindowTest, TheTrayMenuOpensAtTheCursorAndItsExitEndsTheUpdaterWithoutAResult) {
    const HWND window = StartWindowed(service.DownloadLink("size=4000000&rate=400000"));
    ASSERT_NE(nullptr, window);
    const RECT area = WorkArea();

    SetCursorPos(100, 120);
    PostMessageW(window, WM_UPDATE_TRAYICON, 0, WM_RBUTTONUP);
    HWND menu = nullptr;
    ASSERT_TRUE(PumpUntil([&] { return (menu = FindOwnedWindow(window)) != nullptr; }, 3000));
    EXPECT_FALSE(IsWindowVisible(window));
    RECT rect = WindowRect(menu);
    EXPECT_EQ(100, rect.left);
    EXPECT_EQ(120, rect.top);
    EXPECT_EQ(104, rect.right - rect.left);
    EXPECT_EQ(31, rect.bottom - rect.top);

    // Focus elsewhere hides it.
    ShowWindow(host.hwnd(), SW_SHOW);
    SetForegroundWindow(host.hwnd());
    SetFocus(host.hwnd());
    EXPECT_TRUE(PumpUntil([&] { return !IsWindowVisible(menu); }, 3000)) << "the menu stays after losing the focus";

    SetCursorPos(area.right - 5, area.bottom - 5);
    PostMessageW(window, WM_UPDATE_TRAYICON, 0, WM_RBUTTONUP);
    ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(menu) != FALSE; }, 3000));
    rect = WindowRect(menu);
    EXPECT_EQ(area.right - 5, rect.right);
    EXPECT_EQ(area.bottom - 5, rect.bottom);
    const Capture look = Look(menu);
    EXPECT_GT(look.Count(26, 5, 80, 26, IsDarkText), 10) << "the exit entry's text";

    Click(menu, kMenuExitClick.x, kMenuExitClick.y);
    ASSERT_TRUE(updater->WaitForEnd(3000));
    EXPECT_EQ(0u, updater->ExitCode());
    Pump(500);
    EXPECT_EQ(
        (std::vector<HostMessage>{{WM_UPDATE_WINDOW, reinterpret_cast<WPARAM>(window), 0}, {WM_UPDATE_EXIT, 0, 0}}),
        host.messages());
    EXPECT_FALSE(RecordExists());
}

}  // namespace
}  // namespace updater_test
