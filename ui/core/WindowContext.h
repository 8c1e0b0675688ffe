// The per-window record of an attached window: its plugin tree, z-order layers, name table, the
// focus, hot and capture plugins, timers, hooks, tool tip, caret and window bitmap, stored on the
// window as the property "SYSPLUGIN". The window's message procedure and painting live here too.
#pragma once

#include <list>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "DrawingHandles.h"
#include "PluginHost.h"
#include "duPluginBase.h"

class TiXmlElement;
class WindowSkin;
class duWindow;

// The plugins of a window in layers of equal zorder. Layers run from the highest zorder (compared as
// unsigned numbers, so -1 is the top) to the lowest; within a layer, plugins keep their order of
// insertion.
class duZorderList {
public:
    // Appends the plugin to the layer of its zorder, making the layer when needed.
    void Insert(duPlugin* plugin);
    // Removes the plugin from whatever layer holds it; an emptied layer goes. False when absent.
    bool Remove(duPlugin* plugin);
    bool Contains(const duPlugin* plugin) const;

    // Topmost first: layers first to last, each layer from its last plugin to its first (the order
    // of hit testing and of name registration).
    std::vector<duPlugin*> TopDown() const;
    // Painting order: layers last to first, each layer first to last.
    std::vector<duPlugin*> BottomUp() const;

    size_t LayerCount() const { return layers_.size(); }
    bool Empty() const { return layers_.empty(); }

private:
    struct Layer {
        UINT zorder;
        std::vector<duPlugin*> plugins;
    };
    std::list<Layer> layers_;
};

// The plugins that a partial redraw of one plugin paints, in the same layers: those below it whose
// visible rectangles meet the area, the plugin itself, and those above it that meet the area.
class duRedrawLayer : public duZorderList {
public:
    duRedrawLayer(const duZorderList& all, duPlugin* target, const RECT& area);
};

class duWindowContext : public PluginHost {
public:
    duWindowContext(WindowSkin* skin, HWND hwnd);
    // Detaches from the window if still attached and destroys every plugin, the tool tip, the caret
    // and the bitmaps of the window.
    ~duWindowContext();
    duWindowContext(const duWindowContext&) = delete;
    duWindowContext& operator=(const duWindowContext&) = delete;

    // The live context stored on `hwnd`, or null when the window is not attached.
    static duWindowContext* FromWindow(HWND hwnd);
    // The context of a valid plugin's window, or null.
    static duWindowContext* OfPlugin(duPlugin* plugin);

    // Builds the tree of the `duwindow` element inside the window: property "SYSPLUGIN", root
    // plugin, its element read, the z-order list, the name table, OnInit on every plugin, the window
    // styles and procedure, the initial placement and the tool tip. False (and the window without
    // "SYSPLUGIN") when the tree cannot be made.
    [[nodiscard]] bool Attach(TiXmlElement* windowElement);

    // Undoes the attachment of a window that outlives its skin: the window gets its own procedure
    // back and loses "SYSPLUGIN". The plugins stay until the context is destroyed.
    void Detach();

    HWND hwnd() const { return hwnd_; }
    WindowSkin* skin() const { return skin_; }
    duPluginBase* root() const { return root_; }
    // The root as a duWindow (null if the root is of another class).
    duWindow* rootWindow() const;
    duZorderList& zorderList() { return zorder_; }

    duPlugin* focus() const { return focus_; }
    duPlugin* hot() const { return hot_; }
    duPlugin* capture() const { return capture_; }
    void set_focus(duPlugin* plugin) { focus_ = plugin; }
    void set_hot(duPlugin* plugin) { hot_ = plugin; }
    void set_capture(duPlugin* plugin) { capture_ = plugin; }
    UINT caretTimerId() const { return caretTimerId_; }
    // The tables themselves; controls go through the services of WindowServices.h.
    std::map<UINT, duPlugin*>& timers() { return timers_; }
    std::set<duPlugin*>& hooks() { return hooks_; }
    HWND toolTip() const { return toolTip_; }
    bool inSizeMove() const { return inSizeMove_; }
    bool IsLayered() const;

    // --- the door of the plugins (PluginHost.h) ---
    HWND Window() const override { return hwnd_; }
    bool IsAttached() const override { return FromWindow(hwnd_) == this; }
    duResManager* Resources() const override;
    bool Redraw(duPlugin* plugin, bool reset) override;
    void Relayout(duPlugin* plugin, const RECT* parentRect) override;
    bool SetTimer(duPlugin* plugin, UINT id, UINT elapse) override { return SetPluginTimer(plugin, id, elapse); }
    bool KillTimer(UINT id) override { return KillPluginTimer(id); }
    duPlugin* SetCapture(duPlugin* plugin) override { return SetPluginCapture(plugin); }
    void ReleaseCapture(duPlugin* plugin) override { ReleasePluginCapture(plugin); }
    LRESULT Notify(duPlugin* plugin, UINT code, INT32 param1, INT32 param2) override;
    duPlugin* Focus() const override { return focus_; }
    void SetFocus(duPlugin* plugin) override { SetFocusPlugin(plugin); }
    duPlugin* Hot() const override { return hot_; }
    void ReleaseHiddenInput() override;

    // The window's name table (exact names).
    duPlugin* FindByName(LPCWSTR name) const override;
    // Enters the plugin's name unless it is empty; a name already taken gives the debug line
    // "error: [%s] is repeated\n" and stays with the earlier plugin.
    void RegisterName(duPlugin* plugin);

    // The topmost plugin at a client point: valid, shown with its ancestors, the point inside its
    // visible rectangle. Null when none.
    duPlugin* HitTest(POINT pt) const;

    // --- window services of the plugins (WindowServices.h) ---

    // Records id -> plugin and starts the window timer; false when the id is taken.
    bool SetPluginTimer(duPlugin* plugin, UINT id, UINT elapse);
    // Stops and forgets the timer; false when the id is not recorded.
    bool KillPluginTimer(UINT id);
    // Takes the system capture for the window and records the plugin; the previous capturing plugin
    // (if valid) gets OnCaptureChanged(plugin). Returns the previous one.
    duPlugin* SetPluginCapture(duPlugin* plugin);
    // Releases the system capture and clears the record; `plugin`, if valid, gets
    // OnCaptureChanged(null).
    void ReleasePluginCapture(duPlugin* plugin);
    // The same for whichever plugin holds the capture now.
    void ReleasePluginCapture() { ReleasePluginCapture(capture_); }
    // False when the plugin is already a hook.
    bool AddHook(duPlugin* plugin) override;
    // The number of entries removed (0 or 1).
    int RemoveHook(duPlugin* plugin) override;
    // Focus change: the old focus loses it (DUM_KILLFOCUS, OnKillFocus, redraw), the new one gets it
    // (DUM_SETFOCUS, OnSetFocus, redraw). Nothing for a null, invalid, disabled or current plugin.
    void SetFocusPlugin(duPlugin* plugin);

    bool ShowToolTip(LPCWSTR text) override;
    bool HideToolTip() override;
    // TTM_SETMAXTIPWIDTH: the previous width.
    int SetMaxTipWidth(int width) override;

    // The caret: the system caret, or on a layered window one drawn by the library.
    bool CreateCaret(int height) override;
    bool DestroyCaret() override;
    bool ShowCaret() override;
    bool HideCaret() override;
    bool SetCaretPosition(int x, int y) override;

    // --- painting ---

    // Paints every visible plugin into the window bitmap; a layered window is put on screen with
    // UpdateLayeredWindow, another one is copied to `target` (nothing when null).
    void FullPaint(HDC target);
    // Repaints the plugin's visible rectangle with the plugins that meet it and puts only that
    // rectangle on screen. False when the window is layered and was never painted.
    bool RedrawPlugin(duPlugin* plugin);
    // Paints the whole client area into `target` without touching the window or its bitmap.
    void PrintClient(HDC target);

    // The window bitmap (32-bit top-down, premultiplied) and its size; null before the first full
    // paint.
    const DWORD* windowBits() const { return windowBits_; }
    SIZE windowBitmapSize() const { return windowSize_; }
    // Layered caret: its position, whether it is drawn now, and the last frame put on screen with it.
    POINT caretPosition() const { return caretPos_; }
    bool caretShown() const { return caretShown_; }
    bool hasCaretBitmap() const { return static_cast<bool>(caretBitmap_); }
    const DWORD* caretFrameBits() const { return caretFrameBits_; }

    // Plugin_Delete: the plugin and its subtree leave the window and are destroyed. Refused (false)
    // for the root and for plugins of another window.
    bool DeletePlugin(duPlugin* plugin);

    // Plugin_Clone: a copy of `plugin` read afresh from its element, named with `index`, placed under
    // `parent` (after `after` when given, else first). Null when refused.
    duPlugin* ClonePlugin(duPlugin* plugin, duPlugin* parent, duPlugin* after, int index);

    // The window procedure of attached windows.
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

private:
    // The steps of the message procedure (WindowProc.cpp).
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    // Mouse message while a plugin holds the capture: straight to it.
    void RouteToCapture(UINT message, POINT pt);
    // Hot plugin tracking: leave/in for a change of the plugin under the mouse, then OnMouseMove.
    void TrackHot(UINT message, WPARAM wParam, LPARAM lParam, POINT pt);
    // Button down or double click: system focus, the handler and notification, then the focus.
    void ButtonDown(UINT message, POINT pt);
    LRESULT OnSetCursor(LPARAM lParam);
    void OnGetMinMaxInfo(MINMAXINFO* info);
    void OnWindowPosChanged(const WINDOWPOS* pos);
    void OnTimer(UINT id);
    void RelayToToolTip(UINT message, WPARAM wParam, LPARAM lParam, POINT pt);
    void RequestMouseTracking();
    // The plugin that WM_MOUSEHOVER and WM_MOUSELEAVE go to: the capturing one while the library and
    // the system hold the capture for this window, else the hot one.
    duPlugin* HoverTarget() const;
    bool LibraryHoldsCapture() const;
    LRESULT CallHostProc(UINT message, WPARAM wParam, LPARAM lParam);
    // True while this context is still the one attached to the window (handlers may destroy it).
    bool Alive(HWND hwnd) const { return FromWindow(hwnd) == this; }

    // Painting helpers (WindowPaint.cpp).
    // Paints the plugins (in the given order) into `dc`, whose pixel (0, 0) is the client point
    // `origin`; a plugin is painted when valid, shown with its ancestors and its visible rectangle
    // meets `area` (client coordinates).
    void PaintPlugins(HDC dc, const std::vector<duPlugin*>& plugins, POINT origin, const RECT& area);
    // The window bitmap at the client size, cleared; false for an empty client area.
    bool PrepareWindowBitmap(int width, int height);
    // Puts the given surface (client-sized) on screen through UpdateLayeredWindow.
    bool UpdateLayered(HDC source, const RECT* dirty);
    void StartCaretBlink();
    void StopCaretBlink();
    void CaretBlinkStep();
    void DestroyToolTip();

    // Removes the plugin from every table of the window (z-order, names, hooks, timers) and from
    // focus, hot and capture.
    void ForgetPlugin(duPlugin* plugin);
    void DestroyAllPlugins();
    void SetContextProperty();
    void RemoveContextProperty();

    WindowSkin* skin_;
    HWND hwnd_;
    WNDPROC hostProc_ = nullptr;
    bool subclassed_ = false;
    bool propertySet_ = false;
    duPluginBase* root_ = nullptr;
    duPlugin* focus_ = nullptr;
    duPlugin* hot_ = nullptr;
    duPlugin* capture_ = nullptr;
    duZorderList zorder_;
    std::map<std::wstring, duPlugin*> names_;
    std::set<duPlugin*> hooks_;
    std::map<UINT, duPlugin*> timers_;
    HWND toolTip_ = nullptr;
    // Tool ids of the tool tip's current tool (-1: none) and whether it is a tracking tool.
    INT_PTR toolId_ = -1;
    bool trackingTool_ = false;
    bool inSizeMove_ = false;

    drawing::UniqueBitmap windowBitmap_;
    DWORD* windowBits_ = nullptr;
    SIZE windowSize_ = {};

    UINT caretTimerId_;
    drawing::UniqueBitmap caretBitmap_;
    int caretHeight_ = 0;
    POINT caretPos_ = {};
    bool caretShown_ = false;
    bool caretBlinking_ = false;
    bool systemCaret_ = false;
    // The last layered frame with the caret drawn in; kept for the next blink.
    drawing::UniqueBitmap caretFrame_;
    DWORD* caretFrameBits_ = nullptr;
    SIZE caretFrameSize_ = {};
};
