/*
 * Ties each window timer id to one plugin and passes its ticks on. An entry and its window timer
 * start and end together, except when Clear is told that the window is gone.
 */
#include "PluginTimers.h"

#include "LibraryServices.h"

bool PluginTimers::Set(duPlugin* plugin, UINT id, UINT elapse) {
    if (timers_.count(id)) return false;
    timers_[id] = plugin;
    ::SetTimer(hwnd_, id, elapse, nullptr);
    return true;
}

bool PluginTimers::Kill(UINT id) {
    auto found = timers_.find(id);
    if (found == timers_.end()) return false;
    ::KillTimer(hwnd_, id);
    timers_.erase(found);
    return true;
}

void PluginTimers::Forget(duPlugin* plugin) {
    for (auto timer = timers_.begin(); timer != timers_.end();) {
        if (timer->second == plugin) {
            ::KillTimer(hwnd_, timer->first);
            // Erasing invalidates the iterator, so the loop goes on from the one erase returns.
            timer = timers_.erase(timer);
        } else {
            ++timer;
        }
    }
}

void PluginTimers::Clear(bool stopWindowTimers) {
    if (stopWindowTimers) {
        for (const auto& timer : timers_)
            ::KillTimer(hwnd_, timer.first);
    }
    timers_.clear();
}

bool PluginTimers::Dispatch(UINT id) {
    auto found = timers_.find(id);
    if (found == timers_.end()) return false;
    duPlugin* plugin = found->second;
    if (!IsValidPlugin(plugin)) {
        ::KillTimer(hwnd_, id);
        timers_.erase(found);
        // Still true: the id was recorded here, although nobody receives the tick.
        return true;
    }
    // Comes last because OnTimer may kill this timer, after which `found` is no longer valid.
    plugin->OnTimer(id);
    return true;
}
