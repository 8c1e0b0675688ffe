/*
 * Maps window handles to their hosts through one shared table that lookup, insertion and removal
 * all reach by the same accessor.
 */
#include "AttachedWindows.h"

#include <unordered_map>

namespace {

std::unordered_map<HWND, PluginHost*>& Table() {
    // Built on the first call, so it is ready even during another file's static initialisation.
    static std::unordered_map<HWND, PluginHost*> windows;
    return windows;
}

}  // namespace

PluginHost* AttachedWindows::Find(HWND hwnd) {
    if (!hwnd) return nullptr;
    auto found = Table().find(hwnd);
    return found == Table().end() ? nullptr : found->second;
}

void AttachedWindows::Add(HWND hwnd, PluginHost* host) {
    // A second add for the same handle replaces the earlier host.
    Table()[hwnd] = host;
}

void AttachedWindows::Remove(HWND hwnd, const PluginHost* host) {
    auto found = Table().find(hwnd);
    // If host B has replaced A on this handle, a late removal by A leaves B's entry in place.
    if (found != Table().end() && found->second == host) Table().erase(found);
}
