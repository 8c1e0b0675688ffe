// The one door from a plugin to the window it lives in. A plugin holds a non-owning pointer to its
// host (duPluginBase::Host), set when the loader reads it, when it is copied and when its window is
// attached; the model and the controls reach their window only through it, never by looking the
// window up. The window context implements it.
//
// A host outlives no window: after the window is destroyed or detached from its skin, IsAttached
// answers false and every service does nothing (the plugins themselves die with the context that
// implements the host). The plugin arguments are the caller's own plugin; callers that hold a plugin
// pointer from outside or from an earlier moment check it against the registry of valid plugins
// (IsValidPlugin) before they reach its host.
#pragma once

#include "duObjectImpl.h"

class duResManager;
class duWindowManager;

class PluginHost {
public:
    // The window the plugins are painted into.
    virtual HWND Window() const = 0;
    // True while the host is attached to its window (the window lives and the skin holds it).
    virtual bool IsAttached() const = 0;
    // The resources of the skin the window is attached to.
    virtual duResManager* Resources() const = 0;
    // The skin the window is attached to, as hosts hold it (to attach another window of the skin).
    virtual duWindowManager* Skin() const = 0;

    // Repaints the plugin at once; with `reset` its OnRedraw runs first. False when nothing could
    // be painted (a layered window never painted, a plugin that went away during OnRedraw).
    virtual bool Redraw(duPlugin* plugin, bool reset) = 0;
    // Repaints only `part` (the plugin's own coordinates) of the plugin's visible rectangle, with
    // every plugin that meets it: a list whose hover moves from one row to the next repaints the
    // two rows, not itself. OnRedraw does not run. False as for Redraw.
    virtual bool RedrawPart(duPlugin* plugin, const RECT& part) = 0;
    // Lays the plugin out again inside its parent (or `parentRect`); the parent hears of a changed
    // rectangle through OnChildResize.
    virtual void Relayout(duPlugin* plugin, const RECT* parentRect) = 0;

    // Plugin_Delete and Plugin_Clone for controls that make and remove plugins of their own (the
    // rows of a list control). DeletePlugin: the plugin and its subtree leave the window and are
    // destroyed (parents hear OnChildDelete first); false for the root or a plugin of another window.
    // ClonePlugin: a copy of `plugin` read afresh from its element, its names followed by `index`,
    // placed under `parent` (after `after` when given, else first); the copies' OnInit may run host
    // code. Null when refused (a name taken, a plugin of another window, no element).
    virtual bool DeletePlugin(duPlugin* plugin) = 0;
    virtual duPlugin* ClonePlugin(duPlugin* plugin, duPlugin* parent, duPlugin* after, int index) = 0;
    // A hidden subtree the window need not look at (the rows of a list that are out of view): with
    // `parked` its plugins leave the window's z-order layers, so that painting and hit testing never
    // walk them however many there are; unparked they come back at the top of their layers. They stay
    // in the tree, the name table and the registry, and are deleted and destroyed as any plugin.
    virtual void SetParked(duPlugin* plugin, bool parked) = 0;

    // Window timers owned by plugins: the plugin then gets OnTimer(id). SetTimer is false when the id
    // is already recorded in the window, KillTimer when it is not.
    virtual bool SetTimer(duPlugin* plugin, UINT id, UINT elapse) = 0;
    virtual bool KillTimer(UINT id) = 0;

    // The mouse capture: every mouse message of the window goes to the plugin until released. The
    // previous capturing plugin (returned) hears OnCaptureChanged(plugin); on release the plugin
    // hears OnCaptureChanged(null).
    virtual duPlugin* SetCapture(duPlugin* plugin) = 0;
    virtual void ReleaseCapture(duPlugin* plugin) = 0;

    // Message hooks: the plugin receives OnHookMessage for every message of the window before the
    // library handles it. AddHook is false when it is one already; RemoveHook gives the number of
    // entries removed (0 or 1).
    virtual bool AddHook(duPlugin* plugin) = 0;
    virtual int RemoveHook(duPlugin* plugin) = 0;

    // The window's tool tip: one text at a time; the previous maximum width from SetMaxTipWidth
    // (-1 without a tool tip).
    virtual bool ShowToolTip(LPCWSTR text) = 0;
    virtual bool HideToolTip() = 0;
    virtual int SetMaxTipWidth(int width) = 0;

    // The window's caret, one pixel wide: the system caret, or one the library draws and blinks on a
    // layered window.
    virtual bool CreateCaret(int height) = 0;
    virtual bool DestroyCaret() = 0;
    virtual bool ShowCaret() = 0;
    virtual bool HideCaret() = 0;
    virtual bool SetCaretPosition(int x, int y) = 0;

    // The host notification: the skin's script event first (when the skin runs a script), then
    // WM_DIRECTUI_NOTIFY sent to the window with the plugin and a DUNOTIFY. The window's answer, or 0
    // when the plugin is gone or the window is no longer attached. The host may delete the plugin
    // while it handles the notification: callers check the plugin before they use it again.
    virtual LRESULT Notify(duPlugin* plugin, UINT code, INT_PTR param1, INT_PTR param2) = 0;

    // The window's name table (exact names); null for an empty or unknown name.
    virtual duPlugin* FindByName(LPCWSTR name) const = 0;

    // The keyboard focus among the window's plugins: SetFocus tells the old and the new focus
    // (DUM_KILLFOCUS/DUM_SETFOCUS, OnKillFocus/OnSetFocus, redraws); nothing for a plugin that is
    // disabled, of another window or the focus already.
    virtual duPlugin* Focus() const = 0;
    virtual void SetFocus(duPlugin* plugin) = 0;
    // The plugin under the mouse.
    virtual duPlugin* Hot() const = 0;
    // The window's root plugin (the skin window it is attached to).
    virtual duPlugin* Root() const = 0;
    // With false, a press on a plugin does not give it the keyboard focus: a popup with a loop of its
    // own (a menu, a drop-down) leaves the focus with its owner.
    virtual void SetTakesFocusOnPress(bool takes) = 0;
    // After a plugin was hidden: a focus or hot plugin that can no longer be seen hears
    // OnMouseLeave and loses its role, a capturing one loses the capture.
    virtual void ReleaseHiddenInput() = 0;

protected:
    ~PluginHost() = default;
};
