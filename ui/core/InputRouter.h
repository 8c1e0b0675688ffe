// Input of an attached window routed to its plugins: hit testing, the plugin under the mouse (hot),
// the keyboard focus, the mouse capture, message hooks and the keyboard. Each kind of input has its
// named handler; the window procedure calls them in order (capture, hooks, hover tracking, then the
// message's own handler).
#pragma once

#include <set>

#include "duObjectImpl.h"

class PluginHost;
class PluginTable;
class ToolTip;

class InputRouter {
public:
    InputRouter(HWND hwnd, PluginHost& host, PluginTable& plugins, ToolTip& toolTip);
    InputRouter(const InputRouter&) = delete;
    InputRouter& operator=(const InputRouter&) = delete;

    duPlugin* focus() const { return focus_; }
    duPlugin* hot() const { return hot_; }
    duPlugin* capture() const { return capture_; }
    void set_focus(duPlugin* plugin) { focus_ = plugin; }
    void set_hot(duPlugin* plugin) { hot_ = plugin; }
    void set_capture(duPlugin* plugin) { capture_ = plugin; }
    std::set<duPlugin*>& hooks() { return hooks_; }

    // A press on the window takes the keyboard focus to it (SetFocus) unless the window is a popup
    // that must leave the focus with its owner (a menu with its own loop).
    void SetTakesFocusOnPress(bool takes) { takesFocusOnPress_ = takes; }

    // --- services of the plugins ---

    // Focus change: the old focus loses it (DUM_KILLFOCUS, OnKillFocus, redraw), the new one gets it
    // (DUM_SETFOCUS, OnSetFocus, redraw). Nothing for a null, invalid, disabled or current plugin, or
    // one of another window.
    void SetFocus(duPlugin* plugin);
    // Takes the system capture for the window and records the plugin; the previous capturing plugin
    // (if valid) gets OnCaptureChanged(plugin). Returns the previous one.
    duPlugin* SetCapture(duPlugin* plugin);
    // Releases the system capture and clears the record; `plugin`, if valid, gets
    // OnCaptureChanged(null).
    void ReleaseCapture(duPlugin* plugin);
    bool AddHook(duPlugin* plugin) { return hooks_.insert(plugin).second; }
    int RemoveHook(duPlugin* plugin) { return static_cast<int>(hooks_.erase(plugin)); }
    // After a plugin was hidden: see PluginHost::ReleaseHiddenInput.
    void ReleaseHiddenInput();
    // A plugin leaves the window: a capture it holds is released (it hears OnCaptureChanged(null)),
    // and it is no longer focus, hot or a hook.
    void Forget(duPlugin* plugin);
    // The window leaves the library: the capture record goes, and the system capture with it when
    // `releaseSystemCapture` (the window still lives).
    void DropCapture(bool releaseSystemCapture);
    // Every record goes (the plugins are destroyed).
    void Clear();

    // --- the message handlers ---

    // True while the library holds the capture for a plugin and the system for this window.
    bool HoldsCapture() const;
    // Asks for WM_MOUSEHOVER and WM_MOUSELEAVE, unless both are still asked for: the system keeps
    // watching for a leave until it reports one and for a hover until it reports one (asking again
    // costs a server round trip, a good part of a hover move under Wine).
    void RequestMouseTracking();
    // A mouse message while a plugin holds the capture: straight to it.
    void OnCapturedMouse(UINT message, POINT pt);
    // Every message goes to the hooks first; false when a hook took the window away. The first
    // hook that answers with something other than 0 gives the message's answer (`answer`, else 0).
    bool RunHooks(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* answer);
    // Any mouse message outside a capture: the tool tip sees it, the hot plugin follows the mouse
    // (leave and in for a change), then the hot plugin's OnMouseMove.
    void OnMouseMoved(UINT message, WPARAM wParam, LPARAM lParam, POINT pt);
    // Button down or double click: system focus, the hot plugin's handler and notification, then
    // the focus.
    void OnMousePressed(UINT message, POINT pt);
    void OnMouseReleased(UINT message, POINT pt);
    void OnMouseHover(POINT pt);
    void OnMouseExited();
    void OnMouseWheel(WPARAM wParam, LPARAM lParam);
    void OnKey(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnSetCursor(LPARAM lParam);

private:
    // The plugin that WM_MOUSEHOVER and WM_MOUSELEAVE go to: the capturing one while the library and
    // the system hold the capture for this window, else the hot one.
    duPlugin* HoverTarget() const;

    HWND hwnd_;
    PluginHost& host_;
    PluginTable& plugins_;
    ToolTip& toolTip_;
    bool takesFocusOnPress_ = true;
    // What the system still watches for since the last TrackMouseEvent.
    bool watchingLeave_ = false;
    bool watchingHover_ = false;
    duPlugin* focus_ = nullptr;
    duPlugin* hot_ = nullptr;
    duPlugin* capture_ = nullptr;
    std::set<duPlugin*> hooks_;
};
