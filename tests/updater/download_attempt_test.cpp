// The download thread's progress callback and its stop rule, in process: the attempt posts to a
// message-only window of the test, whose queue the test reads.
#include "DownloadAttempt.h"
#include "UpdateMessages.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class AttemptWindow {
public:
    AttemptWindow()
        : hwnd_(CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr)) {}
    ~AttemptWindow() { DestroyWindow(hwnd_); }
    HWND get() const { return hwnd_; }

    // The attempt messages queued so far, as (message, lParam).
    std::vector<std::pair<UINT, LPARAM>> Take() const {
        std::vector<std::pair<UINT, LPARAM>> taken;
        MSG msg;
        while (PeekMessageW(&msg, hwnd_, WM_UPDATE_PROGRESS, WM_UPDATE_FAILED, PM_REMOVE))
            taken.emplace_back(msg.message, msg.lParam);
        return taken;
    }

private:
    HWND hwnd_;
};

using Posted = std::vector<std::pair<UINT, LPARAM>>;

// The progress mark is process-wide and never reset, so the whole story is one sequence.
TEST(DownloadProgress, PostsEachNewHighestPercentageOnceAcrossAttemptsAndNeverAborts) {
    AttemptWindow window;
    ASSERT_NE(nullptr, window.get());
    DownloadAttempt failed(window.get(), win32::unique_handle());
    DownloadAttempt next(window.get(), win32::unique_handle());
    ASSERT_EQ(0, DownloadAttempt::ProgressMark());

    struct Step {
        DownloadAttempt* attempt;
        double total, now;
        Posted expected;
    };
    const Step steps[] = {
        {&failed, 0, 0, {}},      // nothing announced yet
        {&failed, 0, 5000, {}},   // a server that sends no length: no percentage
        {&failed, 0.5, 0.4, {}},  // a total that is 0 as an integer counts as none
        {&failed, 1000, 9, {}},   // 0.9 % is cut to 0
        {&failed, 1000, 10, {{WM_UPDATE_PROGRESS, 1}}},
        {&failed, 1000, 19, {}},  // still 1
        {&failed, 1000, 400, {{WM_UPDATE_PROGRESS, 40}}},
        {&failed, 1000, 399, {}},  // lower than the mark
        // The next attempt shows nothing until it passes what the failed one reached.
        {&next, 100, 10, {}},
        {&next, 100, 40, {}},
        {&next, 100, 41, {{WM_UPDATE_PROGRESS, 41}}},
        {&next, 3, 2, {{WM_UPDATE_PROGRESS, 66}}},  // cut towards zero, not rounded
        {&next, 1000, 1000, {{WM_UPDATE_PROGRESS, 100}}},
    };
    for (const Step& step : steps) {
        EXPECT_EQ(0, DownloadAttempt::OnDownloadProgress(step.attempt, step.total, step.now, 0, 0));
        EXPECT_EQ(step.expected, window.Take()) << step.now << " of " << step.total;
    }
    EXPECT_EQ(100, DownloadAttempt::ProgressMark());
}

TEST(DownloadProgress, AStoppedAttemptAbortsItsTransferAndPostsNothing) {
    AttemptWindow window;
    DownloadAttempt attempt(window.get(), win32::unique_handle());
    ASSERT_NE(nullptr, attempt.stopEvent());
    EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(attempt.stopEvent(), 0));

    attempt.RequestStop();
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(attempt.stopEvent(), 0));
    EXPECT_NE(0, DownloadAttempt::OnDownloadProgress(&attempt, 100, 99, 0, 0));
    EXPECT_FALSE(attempt.Post(WM_UPDATE_DOWNLOADED, 0, 0));
    EXPECT_EQ(Posted{}, window.Take());
}

TEST(DownloadProgress, DiscardingRemovesOnlyAttemptMessagesOfThatWindow) {
    AttemptWindow window;
    AttemptWindow other;
    PostMessageW(window.get(), WM_UPDATE_PROGRESS, 0, 5);
    PostMessageW(window.get(), WM_UPDATE_DOWNLOADED, 0, 0);
    PostMessageW(window.get(), WM_UPDATE_TRAYICON, 0, 0);
    PostMessageW(other.get(), WM_UPDATE_FAILED, 0, 0);
    DiscardAttemptMessages(window.get());

    MSG msg;
    EXPECT_FALSE(PeekMessageW(&msg, window.get(), WM_UPDATE_PROGRESS, WM_UPDATE_FAILED, PM_NOREMOVE));
    EXPECT_TRUE(PeekMessageW(&msg, window.get(), WM_UPDATE_TRAYICON, WM_UPDATE_TRAYICON, PM_REMOVE));
    EXPECT_EQ((Posted{{WM_UPDATE_FAILED, 0}}), other.Take());
}

}  // namespace
