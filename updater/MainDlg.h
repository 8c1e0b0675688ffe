// The updater's main window: a small skinned window (skin window "update_window") at the corner of
// the screen that shows the download, then the install view or the error view; and the tray icon.
// It runs the download attempts of the windowed job.
#pragma once

#include <tesselui/TesselUI.h>

#include <windows.h>
#include <shellapi.h>

#include <memory>

#include <win32/Owners.h>

#include "DownloadAttempt.h"
#include "TrayMenu.h"
#include "WindowFramework.h"

class CMainDlg : public ModelessDialog, public MessageFilter, public IdleHandler {
public:
    CMainDlg();
    ~CMainDlg() override;

    // Stops the running attempt, shows the download view and starts a new attempt.
    void StartDownload();
    // Ends the running attempt (waiting at most 500 ms; a thread still running then is abandoned
    // and posts nothing) and releases its handles.
    void StopDownload();
    // Moves the window, at its size, to the bottom-right corner of the work area, shows it and
    // brings it to the foreground.
    void ShowAtCorner();

    BOOL PreTranslateMessage(MSG* msg) override;
    BOOL OnIdle() override { return FALSE; }

protected:
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    void OnInitDialog();
    bool OnNotify(duPlugin* plugin, const DUNOTIFY* notify);
    void OnProgress(int percent);
    void OnDownloaded();
    void OnFailed();
    void OnTrayIcon(UINT mouseMessage);
    void Redownload();
    // Ends the program: the message loop stops, and the window is destroyed after it. Messages
    // still queued are ignored from now on, and a running attempt is told to stop (it posts nothing).
    void Close();

    duPlugin* Plugin(const wchar_t* name) const;
    void SetPluginText(const wchar_t* name, const wchar_t* text);
    void ShowPlugin(const wchar_t* name, bool visible);

    UniqueSkin skin_;
    NOTIFYICONDATAW trayIcon_ = {};
    bool trayIconAdded_ = false;
    std::unique_ptr<TrayMenu> menu_;
    win32::unique_hicon bigIcon_;
    win32::unique_hicon smallIcon_;
    bool closing_ = false;

    // The running attempt: its thread and the attempt (which holds the stop event).
    win32::unique_handle downloadThread_;
    std::shared_ptr<DownloadAttempt> attempt_;
    // The last abandoned attempt's thread, handed to the next attempt to wait for.
    win32::unique_handle abandonedThread_;
};
