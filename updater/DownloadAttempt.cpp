#include "DownloadAttempt.h"

#include <process.h>

#include <atomic>

#include "UpdateJob.h"
#include "UpdateMessages.h"

namespace {

// Only one download thread runs at a time (a new one waits for the one before), but an abandoned
// thread and its successor may touch it one after the other: keep it atomic.
std::atomic<int> progressMark{0};

}  // namespace

DownloadAttempt::DownloadAttempt(HWND window, win32::unique_handle previous)
    : window_(window), previous_(std::move(previous)), stopEvent_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

win32::unique_handle DownloadAttempt::Start(const std::shared_ptr<DownloadAttempt>& attempt) {
    auto parameter = std::make_unique<std::shared_ptr<DownloadAttempt>>(attempt);
    const uintptr_t thread = _beginthreadex(nullptr, 0, &DownloadAttempt::DownloadThread, parameter.get(), 0, nullptr);
    if (!thread) return win32::unique_handle();
    parameter.release();  // the thread owns it now
    return win32::unique_handle(reinterpret_cast<HANDLE>(thread));
}

void DownloadAttempt::RequestStop() {
    std::lock_guard<std::mutex> guard(lock_);
    stopped_ = true;
    if (stopEvent_) SetEvent(stopEvent_.get());
}

bool DownloadAttempt::StopRequested() const {
    std::lock_guard<std::mutex> guard(lock_);
    return stopped_;
}

bool DownloadAttempt::Post(UINT message, WPARAM wParam, LPARAM lParam) {
    std::lock_guard<std::mutex> guard(lock_);
    return !stopped_ && PostMessageW(window_, message, wParam, lParam);
}

unsigned __stdcall DownloadAttempt::DownloadThread(void* parameter) {
    const std::unique_ptr<std::shared_ptr<DownloadAttempt>> attempt(
        static_cast<std::shared_ptr<DownloadAttempt>*>(parameter));
    (*attempt)->Run();
    return 0;
}

void DownloadAttempt::Run() {
    // An abandoned attempt may still hold the target file open: it ends soon (its transfer is
    // aborted), and only then may this attempt open the file.
    if (previous_) WaitForSingleObject(previous_.get(), INFINITE);
    if (StopRequested()) return;
    const bool ok = UpdateJob::Get().DownloadWithProgress(&DownloadAttempt::OnDownloadProgress, this);
    Post(ok ? WM_UPDATE_DOWNLOADED : WM_UPDATE_FAILED, 0, 0);
}

int DownloadAttempt::OnDownloadProgress(void* user, double dltotal, double dlnow, double, double) {
    auto* attempt = static_cast<DownloadAttempt*>(user);
    if (attempt->StopRequested()) return 1;
    // No size announced (yet): nothing to show.
    if (static_cast<long long>(dltotal) == 0) return 0;
    const int percent = static_cast<int>(dlnow * 100.0 / dltotal);
    if (percent > progressMark) {
        progressMark = percent;
        attempt->Post(WM_UPDATE_PROGRESS, 0, percent);
    }
    return 0;
}

int DownloadAttempt::ProgressMark() {
    return progressMark;
}

void DiscardAttemptMessages(HWND window) {
    MSG msg;
    while (PeekMessageW(&msg, window, WM_UPDATE_PROGRESS, WM_UPDATE_FAILED, PM_REMOVE)) {
    }
}
