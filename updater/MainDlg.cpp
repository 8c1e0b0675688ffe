#include "MainDlg.h"

#include <cwchar>
#include <string>

#include "SkinArchive.h"
#include "UpdateJob.h"
#include "UpdateMessages.h"
#include "resource.h"

namespace {

// How long the window thread waits for a stopped attempt.
constexpr DWORD kStopWaitMs = 500;
// Size of the window in its install view.
constexpr int kInstallViewWidth = 201;
constexpr int kInstallViewHeight = 90;
// The install view grows the window upward by this much.
constexpr int kInstallViewLift = 10;

const wchar_t kDownloadingText[] = L"Lumora影视更新正在下载...";
const wchar_t kProgressFormat[] = L"Lumora影视更新正在下载...%d%%";
const wchar_t kTrayTip[] = L"Lumora更新程序";

// The short reason under the failure text of the error view; empty when there is nothing to say.
std::wstring FailureReason(int32_t kind, int32_t status) {
    switch (kind) {
        case DownBuild_FileError:
            return L"无法写入安装文件";
        case DownBuild_ConnectError:
            return L"无法连接服务器";
        case DownBuild_Stalled:
            return L"服务器长时间无响应";
        case DownBuild_HttpStatus: {
            wchar_t text[64];
            swprintf(text, 64, L"服务器返回错误 %d", static_cast<int>(status));
            return text;
        }
        case DownBuild_Incomplete:
            return L"下载中断";
        case DownBuild_WrongLength:
            return L"文件大小不符";
        case DownBuild_TransferError:
            return L"网络错误";
        default:
            return std::wstring();
    }
}

}  // namespace

CMainDlg::CMainDlg() : ModelessDialog(IDD_UPDATE) {}

CMainDlg::~CMainDlg() {
    if (attempt_) attempt_->RequestStop();
    DestroyWindow();
    // The menu window is owned by this one and went with it; the skins outlive their windows.
    menu_.reset();
    skin_.reset();
}

BOOL CMainDlg::PreTranslateMessage(MSG* msg) {
    return hwnd() && IsDialogMessageW(hwnd(), msg);
}

bool CMainDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    result = 0;
    switch (message) {
        case WM_INITDIALOG:
            OnInitDialog();
            result = TRUE;
            return true;
        case WM_TIMER:
            if (wParam != HOST_WATCH_TIMER) return false;
            if (!closing_ && !UpdateJob::Get().IsHostAlive()) Close();
            return true;
        case WM_DIRECTUI_NOTIFY:
            return OnNotify(reinterpret_cast<duPlugin*>(wParam), reinterpret_cast<const DUNOTIFY*>(lParam));
        case WM_UPDATE_PROGRESS:
            if (!closing_) OnProgress(static_cast<int>(lParam));
            return true;
        case WM_UPDATE_DOWNLOADED:
            if (!closing_) OnDownloaded();
            return true;
        case WM_UPDATE_FAILED:
            if (!closing_) OnFailed();
            return true;
        case WM_UPDATE_TRAYICON:
            if (!closing_) OnTrayIcon(static_cast<UINT>(lParam));
            return true;
        case WM_UPDATE_EXIT:
            Close();
            return true;
        case WM_UPDATE_REDOWNLOAD:
            if (!closing_) Redownload();
            return true;
        case WM_DESTROY:
            if (trayIconAdded_) Shell_NotifyIconW(NIM_DELETE, &trayIcon_);
            trayIconAdded_ = false;
            if (MessageLoop* loop = Module().GetMessageLoop()) {
                loop->RemoveMessageFilter(this);
                loop->RemoveIdleHandler(this);
            }
            return true;
        default:
            return false;
    }
}

void CMainDlg::OnInitDialog() {
    // No taskbar button.
    const LONG_PTR exStyle = GetWindowLongPtrW(hwnd(), GWL_EXSTYLE);
    SetWindowLongPtrW(hwnd(), GWL_EXSTYLE, (exStyle & ~static_cast<LONG_PTR>(WS_EX_APPWINDOW)) | WS_EX_TOOLWINDOW);

    // A failed attach leaves an unskinned window; the job runs and reports all the same.
    skin_.reset(LoadStyleZipMemory(SkinArchive(), SkinArchiveSize()));
    if (skin_) skin_.get()->Attach(hwnd(), L"update_window");

    UpdateJob::Get().NotifyWindow(hwnd());

    menu_ = std::make_unique<TrayMenu>([this] { Close(); });
    menu_->Create(hwnd());

    trayIcon_.cbSize = NOTIFYICONDATAW_V3_SIZE;
    trayIcon_.hWnd = hwnd();
    trayIcon_.uID = IDI_PROGRAM;
    trayIcon_.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    trayIcon_.uCallbackMessage = WM_UPDATE_TRAYICON;
    trayIcon_.hIcon = LoadIconW(Module().instance(), MAKEINTRESOURCEW(IDI_PROGRAM));
    wcsncpy_s(trayIcon_.szTip, kTrayTip, _TRUNCATE);
    trayIconAdded_ = Shell_NotifyIconW(NIM_ADD, &trayIcon_) != FALSE;

    SetTimer(hwnd(), HOST_WATCH_TIMER, kHostWatchPeriodMs, nullptr);
    SetWindowIcons(hwnd(), bigIcon_, smallIcon_);

    if (MessageLoop* loop = Module().GetMessageLoop()) {
        loop->AddMessageFilter(this);
        loop->AddIdleHandler(this);
    }
    StartDownload();
}

void CMainDlg::StartDownload() {
    StopDownload();
    SetPluginText(L"download_static", kDownloadingText);
    SetPluginText(L"download_reason", L"");
    // The install view of an earlier success goes too: a new attempt shows the download view only.
    ShowPlugin(L"install_layout", false);
    ShowPlugin(L"download_layout", true);
    ShowPlugin(L"error_layout", false);

    attempt_ = std::make_shared<DownloadAttempt>(hwnd(), std::move(abandonedThread_));
    downloadThread_ = DownloadAttempt::Start(attempt_);
    if (!downloadThread_) {
        // No thread: the attempt fails at once, and is reported like any failed attempt.
        attempt_.reset();
        UpdateJob::Get().failureKind = DownBuild_NoFailure;
        UpdateJob::Get().succeeded = false;
        PostMessageW(hwnd(), WM_UPDATE_FAILED, 0, 0);
    }
}

void CMainDlg::StopDownload() {
    if (attempt_ && downloadThread_) {
        attempt_->RequestStop();
        if (WaitForSingleObject(downloadThread_.get(), kStopWaitMs) == WAIT_TIMEOUT) {
            // Abandoned: the next attempt waits for this thread before it opens the target file. An
            // earlier abandoned thread has ended by then, as this one waited for it first.
            abandonedThread_ = std::move(downloadThread_);
        }
    }
    // Whatever the attempt queued before it was stopped must not be taken for the next attempt's.
    if (hwnd()) DiscardAttemptMessages(hwnd());
    downloadThread_.reset();
    attempt_.reset();
}

void CMainDlg::ShowAtCorner() {
    if (!hwnd()) return;
    RECT workArea = {};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &workArea, 0);
    RECT client = {};
    GetClientRect(hwnd(), &client);
    SetWindowPos(hwnd(), nullptr, workArea.right - (client.right - client.left),
                 workArea.bottom - (client.bottom - client.top), 0, 0, SWP_SHOWWINDOW | SWP_NOSIZE);
    SetForegroundWindow(hwnd());
}

bool CMainDlg::OnNotify(duPlugin* plugin, const DUNOTIFY* notify) {
    if (!plugin || !notify || notify->code != DUM_BTNCLICK || closing_) return false;
    const wchar_t* name = plugin->GetName();
    if (!name) return false;
    if (wcscmp(name, L"close_btn") == 0) {
        ShowWindow(hwnd(), SW_HIDE);  // the program stays in the tray
    } else if (wcscmp(name, L"install_btn") == 0) {
        Close();
        UpdateJob::Get().NotifyInstall();
    } else if (wcscmp(name, L"redownload_btn") == 0) {
        Redownload();
    } else {
        return false;
    }
    return true;
}

void CMainDlg::OnProgress(int percent) {
    wchar_t text[256];
    swprintf(text, 256, kProgressFormat, percent);
    SetPluginText(L"download_static", text);
}

void CMainDlg::OnDownloaded() {
    RECT window = {};
    GetWindowRect(hwnd(), &window);
    // The window grows into its install size once; a later success in the same run leaves it there.
    const bool grown =
        window.right - window.left == kInstallViewWidth && window.bottom - window.top == kInstallViewHeight;
    const int top = grown ? window.top : window.top - kInstallViewLift;
    SetWindowPos(hwnd(), nullptr, window.left, top, kInstallViewWidth, kInstallViewHeight,
                 SWP_SHOWWINDOW | SWP_NOZORDER);
    SetForegroundWindow(hwnd());
    ShowPlugin(L"install_layout", true);
    ShowPlugin(L"download_layout", false);
    UpdateJob::Get().Finish();
}

void CMainDlg::OnFailed() {
    const UpdateJob& job = UpdateJob::Get();
    SetPluginText(L"download_reason", FailureReason(job.failureKind, job.failureStatus).c_str());
    ShowPlugin(L"download_layout", false);
    ShowPlugin(L"error_layout", true);
    UpdateJob::Get().Finish();
}

void CMainDlg::OnTrayIcon(UINT mouseMessage) {
    if (mouseMessage == WM_RBUTTONUP) {
        ShowWindow(hwnd(), SW_HIDE);
        if (menu_) menu_->PopupAtCursor();
    } else if (mouseMessage == WM_LBUTTONUP) {
        ShowAtCorner();
    }
}

void CMainDlg::Redownload() {
    UpdateJob::Get().NotifyRedownload();
    StartDownload();
}

void CMainDlg::Close() {
    if (closing_) return;
    closing_ = true;
    if (attempt_) attempt_->RequestStop();
    if (hwnd()) {
        DiscardAttemptMessages(hwnd());
        ShowWindow(hwnd(), SW_HIDE);
    }
    PostQuitMessage(0);
}

duPlugin* CMainDlg::Plugin(const wchar_t* name) const {
    return hwnd() ? GetPluginByName(hwnd(), name) : nullptr;
}

void CMainDlg::SetPluginText(const wchar_t* name, const wchar_t* text) {
    if (duPlugin* plugin = Plugin(name)) {
        plugin->SetText(text);
        Plugin_Redraw(plugin, FALSE);
    }
}

void CMainDlg::ShowPlugin(const wchar_t* name, bool visible) {
    if (duPlugin* plugin = Plugin(name)) {
        plugin->SetVisible(visible ? TRUE : FALSE);
        Plugin_Redraw(plugin, FALSE);
    }
}
