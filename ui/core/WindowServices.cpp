/*
 * Gives callers that hold only a plugin the services of the window it sits in. Each function first
 * turns the plugin into its host with AttachedHostOf, then lets that host do the work. No host is
 * kept between calls, so a plugin whose window goes away is noticed at the next call.
 */
#include "WindowServices.h"

#include "duPluginBase.h"

BOOL SetPluginTimer(duPlugin* plugin, UINT id, UINT elapse) {
    PluginHost* host = AttachedHostOf(plugin);
    return host && host->SetTimer(plugin, id, elapse) ? TRUE : FALSE;
}

BOOL KillPluginTimer(duPlugin* plugin, UINT id) {
    PluginHost* host = AttachedHostOf(plugin);
    // The plugin serves only to find the window: the host gets the id alone, so nothing here
    // compares the timer's owner with `plugin`.
    return host && host->KillTimer(id) ? TRUE : FALSE;
}

duPlugin* SetPluginCapture(duPlugin* plugin) {
    PluginHost* host = AttachedHostOf(plugin);
    return host ? host->SetCapture(plugin) : nullptr;
}

BOOL ReleasePluginCapture(duPlugin* plugin) {
    PluginHost* host = AttachedHostOf(plugin);
    if (!host) return FALSE;
    // The host's release gives no result to pass on, so TRUE says only that a host was found and
    // asked.
    host->ReleaseCapture(plugin);
    return TRUE;
}

BOOL AddHook(duPlugin* plugin) {
    PluginHost* host = AttachedHostOf(plugin);
    return host && host->AddHook(plugin) ? TRUE : FALSE;
}

int RemoveHook(duPlugin* plugin) {
    PluginHost* host = AttachedHostOf(plugin);
    return host ? host->RemoveHook(plugin) : 0;
}

BOOL ShowToolTip(duPlugin* plugin, LPCWSTR text) {
    PluginHost* host = AttachedHostOf(plugin);
    return host && host->ShowToolTip(text) ? TRUE : FALSE;
}

BOOL HideToolTip(duPlugin* plugin) {
    PluginHost* host = AttachedHostOf(plugin);
    return host && host->HideToolTip() ? TRUE : FALSE;
}

BOOL CreateCaret(duPlugin* plugin, int height) {
    PluginHost* host = AttachedHostOf(plugin);
    // The caret calls pass no plugin on: any plugin of the same window reaches the same host's
    // caret.
    return host && host->CreateCaret(height) ? TRUE : FALSE;
}

BOOL DestroyCaret(duPlugin* plugin) {
    PluginHost* host = AttachedHostOf(plugin);
    return host && host->DestroyCaret() ? TRUE : FALSE;
}

BOOL ShowCaret(duPlugin* plugin) {
    PluginHost* host = AttachedHostOf(plugin);
    return host && host->ShowCaret() ? TRUE : FALSE;
}

BOOL HideCaret(duPlugin* plugin) {
    PluginHost* host = AttachedHostOf(plugin);
    return host && host->HideCaret() ? TRUE : FALSE;
}

BOOL SetCaretPosition(duPlugin* plugin, int x, int y) {
    PluginHost* host = AttachedHostOf(plugin);
    return host && host->SetCaretPosition(x, y) ? TRUE : FALSE;
}

LRESULT Notify(duPlugin* plugin, UINT code, INT_PTR param1, INT_PTR param2) {
    PluginHost* host = AttachedHostOf(plugin);
    return host ? host->Notify(plugin, code, param1, param2) : 0;
}
