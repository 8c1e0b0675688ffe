// The host notification of an attached window: the skin's script event "<window>_<plugin>_<event>"
// first (when the skin runs a script), then WM_DIRECTUI_NOTIFY sent to the window with the plugin in
// WPARAM and a DUNOTIFY in LPARAM.
#pragma once

#include "duObjectImpl.h"

// How a notification's parameter reaches the skin's script.
enum class ScriptArg { kEmpty, kInt, kObject };

struct ScriptEvent {
    const wchar_t* name;  // null: the code has no script event
    ScriptArg first;
    ScriptArg second;
};

// The script event of a notification code, or null when the code has none.
const ScriptEvent* ScriptEventOf(UINT code);

class PluginHost;
class PluginTable;
class WindowSkin;

class HostNotifier {
public:
    HostNotifier(HWND hwnd, PluginHost& host, WindowSkin& skin, PluginTable& plugins);
    HostNotifier(const HostNotifier&) = delete;
    HostNotifier& operator=(const HostNotifier&) = delete;

    // The window's answer; 0 without sending for a plugin that is not valid or not of this window,
    // or when the script took the plugin or the window away.
    LRESULT Send(duPlugin* plugin, UINT code, INT_PTR param1, INT_PTR param2);

private:
    void CallScriptEvent(duPlugin* plugin, UINT code, INT_PTR param1, INT_PTR param2);

    HWND hwnd_;
    PluginHost& host_;
    WindowSkin& skin_;
    PluginTable& plugins_;
};
