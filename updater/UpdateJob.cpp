#include "UpdateJob.h"

#include "UpdateMessages.h"

#include <new>

UpdateJob& UpdateJob::Get() {
    // Built in static storage and never destroyed (see the header).
    alignas(UpdateJob) static unsigned char storage[sizeof(UpdateJob)];
    static UpdateJob* const job = new (storage) UpdateJob();
    return *job;
}

void UpdateJob::Download() {
    SetOutcome(QnClientAPI::getInstance()->downBuild(link, target));
}

bool UpdateJob::DownloadWithProgress(DownProgressFunc progress, void* user) {
    return SetOutcome(QnClientAPI::getInstance()->downBuild(link, target, progress, user));
}

bool UpdateJob::SetOutcome(int result) {
    // The reason belongs to this thread's downBuild, which has just returned.
    const DownBuild_FailureInfo failure =
        result == 0 ? DownBuild_FailureInfo{} : QnClientAPI::lastDownBuildFailure();
    failureKind = failure.kind;
    failureStatus = failure.httpStatus;
    succeeded = result == 0;
    return succeeded;
}

void UpdateJob::Finish() {
    const bool ok = succeeded;
    if (ok) QnClientAPI::getInstance()->markUpdate(target, newVersion);
    PostToHost(WM_UPDATE_RESULT, ok ? 1 : 0);
}

void UpdateJob::NotifyInstall() {
    PostToHost(WM_UPDATE_INSTALL);
}

void UpdateJob::NotifyExit() {
    PostToHost(WM_UPDATE_EXIT);
}

void UpdateJob::NotifyRedownload() {
    PostToHost(WM_UPDATE_REDOWNLOAD);
}

void UpdateJob::NotifyWindow(HWND window) {
    PostToHost(WM_UPDATE_WINDOW, reinterpret_cast<WPARAM>(window));
}

bool UpdateJob::IsHostAlive() const {
    return hostWindow != nullptr && IsWindow(hostWindow);
}

void UpdateJob::PostToHost(UINT message, WPARAM wParam) const {
    // A null window would make PostMessageW post to this thread's own queue.
    if (hostWindow) PostMessageW(hostWindow, message, wParam, 0);
}
