// The tray icon's menu: a small skinned window (skin window "traymenu_window") with one exit entry.
// Created hidden together with the main window, shown at the cursor on demand, hidden again as soon
// as it loses the focus.
#pragma once

#include <tesselui/TesselUI.h>

#include <functional>

#include <win32/Owners.h>

#include "WindowFramework.h"

class TrayMenu : public ModelessDialog, public MessageFilter, public IdleHandler {
public:
    // `onExit` runs when the exit entry is chosen (the owner closes the program).
    explicit TrayMenu(std::function<void()> onExit);
    ~TrayMenu() override;

    // Shows the menu with its top-left corner at the cursor, or left of and above it where it would
    // otherwise pass the right or bottom edge of the screen.
    void PopupAtCursor();

    BOOL PreTranslateMessage(MSG* msg) override;
    BOOL OnIdle() override { return FALSE; }

protected:
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    bool OnNotify(duPlugin* plugin, const DUNOTIFY* notify);

    std::function<void()> onExit_;
    UniqueSkin skin_;
    win32::unique_hicon bigIcon_;
    win32::unique_hicon smallIcon_;
};

// The big and small window icons from the program's icon resource, sent with WM_SETICON; the icons
// stay owned by the caller.
void SetWindowIcons(HWND window, win32::unique_hicon& bigIcon, win32::unique_hicon& smallIcon);
