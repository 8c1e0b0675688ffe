// The tool tip of an attached window: one tool at a time, a tracking tool at the cursor for child
// windows of the desktop, a client-area tool otherwise.
#pragma once

#include <windows.h>

// A popup window owned by another window, destroyed with its owner object. A popup whose owner
// window is gone was destroyed by the system already; a handle that meanwhile names another window
// (not owned by ours) is left alone.
class OwnedPopup {
public:
    OwnedPopup() = default;
    ~OwnedPopup() { reset(); }
    OwnedPopup(const OwnedPopup&) = delete;
    OwnedPopup& operator=(const OwnedPopup&) = delete;

    void reset(HWND popup = nullptr, HWND owner = nullptr);
    HWND get() const { return popup_; }
    explicit operator bool() const { return popup_ != nullptr; }

private:
    HWND popup_ = nullptr;
    HWND owner_ = nullptr;
};

class ToolTip {
public:
    explicit ToolTip(HWND owner) : owner_(owner) {}
    ToolTip(const ToolTip&) = delete;
    ToolTip& operator=(const ToolTip&) = delete;

    // Creates the tool tip window (topmost, owned by the window).
    void Create();
    void Destroy();
    HWND hwnd() const { return window_.get(); }

    // Shows `text` (replacing a shown one); false for an empty text or without a tool tip window.
    bool Show(LPCWSTR text);
    // False when no tool is shown.
    bool Hide();
    // TTM_SETMAXTIPWIDTH: the previous width (-1 without a tool tip window).
    int SetMaxWidth(int width);
    // Hands a mouse message of the window to the tool tip (TTM_RELAYEVENT).
    void Relay(UINT message, WPARAM wParam, LPARAM lParam, POINT pt);

private:
    HWND owner_;
    OwnedPopup window_;
    // The tool id of the shown tool (-1: none) and whether it is a tracking tool.
    INT_PTR toolId_ = -1;
    bool trackingTool_ = false;
};
