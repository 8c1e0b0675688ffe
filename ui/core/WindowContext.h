// The per-window record of an attached window: its plugin tree, z-order layers, name table and the
// focus, hot and capture plugins, stored on the window as the property "SYSPLUGIN".
#pragma once

#include <list>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "duPluginBase.h"

class TiXmlElement;
class duWindowManagerImpl;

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

private:
    struct Layer {
        UINT zorder;
        std::vector<duPlugin*> plugins;
    };
    std::list<Layer> layers_;
};

class duWindowContext {
public:
    duWindowContext(duWindowManagerImpl* manager, HWND hwnd);
    // Detaches from the window if still attached and destroys every plugin of the window.
    ~duWindowContext();
    duWindowContext(const duWindowContext&) = delete;
    duWindowContext& operator=(const duWindowContext&) = delete;

    // The live context stored on `hwnd`, or null when the window is not attached.
    static duWindowContext* FromWindow(HWND hwnd);
    // The context of a valid plugin's window, or null.
    static duWindowContext* OfPlugin(duPlugin* plugin);

    // Builds the tree of the `duwindow` element inside the window: property "SYSPLUGIN", root
    // plugin, its element read, the z-order list, the name table, OnInit on every plugin, and the
    // window procedure. False (and the window left as it was) when the tree cannot be made.
    [[nodiscard]] bool Attach(TiXmlElement* windowElement);

    // Undoes the attachment of a window that outlives its skin: the window gets its own procedure
    // back and loses "SYSPLUGIN". The plugins stay until the context is destroyed.
    void Detach();

    HWND hwnd() const { return hwnd_; }
    duWindowManagerImpl* manager() const { return manager_; }
    duPluginBase* root() const { return root_; }
    duZorderList& zorderList() { return zorder_; }

    duPlugin* focus() const { return focus_; }
    duPlugin* hot() const { return hot_; }
    duPlugin* capture() const { return capture_; }
    void set_focus(duPlugin* plugin) { focus_ = plugin; }
    void set_hot(duPlugin* plugin) { hot_ = plugin; }
    void set_capture(duPlugin* plugin) { capture_ = plugin; }
    UINT caretTimerId() const { return caretTimerId_; }
    std::map<UINT, duPlugin*>& timers() { return timers_; }
    std::set<duPlugin*>& hooks() { return hooks_; }

    // The window's name table (exact names).
    duPlugin* FindByName(LPCWSTR name) const;
    // Enters the plugin's name unless it is empty; a name already taken gives the debug line
    // "error: [%s] is repeated\n" and stays with the earlier plugin.
    void RegisterName(duPlugin* plugin);

    // Ends the library capture: the system capture is released and a valid capturing plugin gets
    // OnCaptureChanged(null).
    void ReleasePluginCapture();

    // Plugin_Delete: the plugin and its subtree leave the window and are destroyed. Refused (false)
    // for the root and for plugins of another window.
    bool DeletePlugin(duPlugin* plugin);

    // Plugin_Clone: a copy of `plugin` read afresh from its element, named with `index`, placed under
    // `parent` (after `after` when given, else first). Null when refused.
    duPlugin* ClonePlugin(duPlugin* plugin, duPlugin* parent, duPlugin* after, int index);

    // The window procedure of attached windows.
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

private:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT CallHostProc(UINT message, WPARAM wParam, LPARAM lParam);
    // Removes the plugin from every table of the window (z-order, names, hooks, timers) and from
    // focus, hot and capture.
    void ForgetPlugin(duPlugin* plugin);
    void DestroyAllPlugins();

    duWindowManagerImpl* manager_;
    HWND hwnd_;
    WNDPROC hostProc_ = nullptr;
    bool subclassed_ = false;
    duPluginBase* root_ = nullptr;
    duPlugin* focus_ = nullptr;
    duPlugin* hot_ = nullptr;
    duPlugin* capture_ = nullptr;
    duZorderList zorder_;
    std::map<std::wstring, duPlugin*> names_;
    std::set<duPlugin*> hooks_;
    std::map<UINT, duPlugin*> timers_;
    UINT caretTimerId_;
};

// Tells the host about an event of `plugin`: WM_DIRECTUI_NOTIFY to the plugin's window with the
// plugin in WPARAM and a DUNOTIFY in LPARAM; returns the window's answer. 0 without sending for an
// invalid plugin or a window that is not attached.
LRESULT Notify(duPlugin* plugin, UINT code, INT32 param1, INT32 param2);
