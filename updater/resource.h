// Resource ids of LumoraUpdate.exe, shared by the .rc file and the code.
#pragma once

// Program icon: window icons and the tray icon.
#define IDI_PROGRAM 128
// The dialog template of both windows (main window and tray menu): a hidden, topmost popup without
// caption, border or controls; the skin gives each window its size and look.
#define IDD_UPDATE 129
