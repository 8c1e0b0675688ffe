// The update job of one run: download the build named on the command line into the target file,
// record it for installation, and tell the host how it went.
#pragma once

#include <lumora/QnClientAPI.h>

#include <windows.h>

#include <atomic>
#include <string>

class UpdateJob {
public:
    // The process-wide job, made on first use; it is never destroyed, so a download thread still
    // running while the process ends never sees it go.
    static UpdateJob& Get();

    std::wstring link;        // download address (switch `link`)
    std::wstring target;      // local file for the build (switch `target`)
    std::wstring newVersion;  // version of the build, recorded for the installer (switch `newver`)
    HWND hostWindow = nullptr;
    bool silent = false;
    // Outcome of the last attempt: written by the download thread before it posts its outcome, read
    // by the window thread after that message has arrived.
    std::atomic<bool> succeeded{false};
    // Why the last attempt failed (a DownBuild_Failure) and the server's status: written before
    // `succeeded`, read with it.
    std::atomic<int32_t> failureKind{DownBuild_NoFailure};
    std::atomic<int32_t> failureStatus{0};

    // One attempt on the calling thread, without progress (silent mode).
    void Download();
    // One attempt with progress; `user` is handed to `progress` unchanged. Returns `succeeded`.
    bool DownloadWithProgress(DownProgressFunc progress, void* user);
    // Records a successful build (markUpdate; its result cannot change the report), then posts
    // WM_UPDATE_RESULT to the host: 1 after success, else 0.
    void Finish();

    void NotifyInstall();
    void NotifyExit();
    void NotifyRedownload();
    // WM_UPDATE_WINDOW with the main window's handle.
    void NotifyWindow(HWND window);
    bool IsHostAlive() const;

private:
    UpdateJob() = default;
    // Stores the outcome of an attempt from downBuild's result.
    bool SetOutcome(int result);
    void PostToHost(UINT message, WPARAM wParam = 0) const;
};
