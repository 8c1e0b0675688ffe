// One download attempt of the windowed updater: the download thread, its stop event and the
// progress callback.
//
// The window thread waits at most 500 ms for a stopped attempt. An attempt that is still running
// then is abandoned, and three rules keep it harmless:
//   - from the moment its stop is requested it posts nothing (the check and the post happen under
//     one lock, and the window removes whatever the attempt had already queued);
//   - its progress callback aborts the transfer at the next call (the transfer library calls it at
//     least about once a second, also while waiting for data), which closes the target file;
//   - the next attempt's thread waits for the abandoned thread to end before it opens the target.
#pragma once

#include <windows.h>

#include <memory>
#include <mutex>

#include <win32/Owners.h>

class DownloadAttempt {
public:
    // `window` receives the attempt's messages. `previous` (may be empty) is an abandoned attempt's
    // thread that must end before this attempt opens the target file.
    DownloadAttempt(HWND window, win32::unique_handle previous);
    DownloadAttempt(const DownloadAttempt&) = delete;
    DownloadAttempt& operator=(const DownloadAttempt&) = delete;

    // Starts the download thread; its handle, or an empty handle when no thread could be made.
    static win32::unique_handle Start(const std::shared_ptr<DownloadAttempt>& attempt);

    // Window thread: signals the stop event; from now on the attempt posts nothing.
    void RequestStop();
    bool StopRequested() const;
    HANDLE stopEvent() const { return stopEvent_.get(); }

    // Download thread: posts to the window unless the stop has been requested.
    bool Post(UINT message, WPARAM wParam, LPARAM lParam);

    // The thread procedure of one attempt; `parameter` is a heap-held shared_ptr that the thread
    // takes over.
    static unsigned __stdcall DownloadThread(void* parameter);

    // The DownProgressFunc of the attempt; `user` is the attempt. Posts WM_UPDATE_PROGRESS for each
    // percentage above the progress mark; returns non-zero (abort) only for a stopped attempt.
    static int OnDownloadProgress(void* user, double dltotal, double dlnow, double ultotal, double ulnow);

    // The highest percentage reported so far in this process (never reset).
    static int ProgressMark();

private:
    void Run();

    const HWND window_;
    win32::unique_handle previous_;
    win32::unique_handle stopEvent_;
    mutable std::mutex lock_;
    bool stopped_ = false;
};

// Removes the attempt messages (WM_UPDATE_PROGRESS to WM_UPDATE_FAILED) queued for `window`.
void DiscardAttemptMessages(HWND window);
