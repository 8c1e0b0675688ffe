// The windows that carry a window context, by handle. Looking a window up here spares a round trip
// to the window server on every paint, event and service call; the context mirrors each entry in
// the window property "SYSPLUGIN" for outside observers.
//
// The window parts use it to tell whether their window is still attached after a handler ran: a
// handler may destroy the window and with it the context and its parts, so they compare the handle
// and the host they noted before, without touching themselves.
#pragma once

#include <windows.h>

class PluginHost;

class AttachedWindows {
public:
    // The host attached to `hwnd`, or null.
    static PluginHost* Find(HWND hwnd);
    // True while `host` is the one attached to `hwnd`.
    static bool IsAttached(HWND hwnd, const PluginHost* host) { return host && Find(hwnd) == host; }
    static void Add(HWND hwnd, PluginHost* host);
    // Removes the entry only when it still names `host`.
    static void Remove(HWND hwnd, const PluginHost* host);
};
