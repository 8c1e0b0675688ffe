// The window messages of the updater: to and from the host, from the download thread to the main
// window, and the tray icon's callback. The numbers are an interface with the host program.
#pragma once

#include <windows.h>

// Posted to the host window.
constexpr UINT WM_UPDATE_RESULT = 0x1428;      // wParam 1: downloaded and recorded; 0: failed
constexpr UINT WM_UPDATE_INSTALL = 0x1429;     // the user pressed the install button; closing
constexpr UINT WM_UPDATE_EXIT = 0x142A;        // exit from the tray menu; closing. Also host -> updater
constexpr UINT WM_UPDATE_REDOWNLOAD = 0x142B;  // a new attempt starts. Also host -> updater: start one
constexpr UINT WM_UPDATE_WINDOW = 0x142C;      // wParam: the updater's main window

// Posted by the download thread to the main window.
constexpr UINT WM_UPDATE_PROGRESS = 0x1400;    // lParam: a new highest percentage, 1 to 100
constexpr UINT WM_UPDATE_DOWNLOADED = 0x1401;  // the attempt succeeded
constexpr UINT WM_UPDATE_FAILED = 0x1402;      // the attempt failed

// Callback message of the tray icon (lParam: the mouse message).
constexpr UINT WM_UPDATE_TRAYICON = 0x140B;

// Timer of the main window that checks every 500 ms whether the host window still exists.
constexpr UINT_PTR HOST_WATCH_TIMER = 256;
constexpr UINT kHostWatchPeriodMs = 500;
