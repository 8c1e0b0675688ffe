// The window timers that plugins own: id -> plugin, each started as a timer of the window.
#pragma once

#include <map>

#include "duObjectImpl.h"

class PluginTimers {
public:
    explicit PluginTimers(HWND hwnd) : hwnd_(hwnd) {}
    PluginTimers(const PluginTimers&) = delete;
    PluginTimers& operator=(const PluginTimers&) = delete;

    // Records id -> plugin and starts the window timer; false when the id is taken.
    bool Set(duPlugin* plugin, UINT id, UINT elapse);
    // Stops and forgets the timer; false when the id is not recorded.
    bool Kill(UINT id);
    // Stops every timer of the plugin at once: a later plugin at the same address must not receive
    // them.
    void Forget(duPlugin* plugin);
    // Stops every timer (when `stopWindowTimers`, else only forgets them: the window is gone).
    void Clear(bool stopWindowTimers);
    bool Owns(UINT id) const { return timers_.count(id) != 0; }
    // WM_TIMER of a recorded id: the plugin's OnTimer; a timer whose plugin is gone is stopped.
    // False when the id is not recorded.
    bool Dispatch(UINT id);

    std::map<UINT, duPlugin*>& table() { return timers_; }

private:
    HWND hwnd_;
    std::map<UINT, duPlugin*> timers_;
};
