// The window services by plugin, for callers that hold a plugin rather than its host (tests and
// tools built on the library's internals). Each checks the plugin against the registry of valid
// plugins and goes through its host (PluginHost.h); for a plugin that is not valid, or whose window
// is not attached, it does nothing and returns 0 (null for SetPluginCapture).
#pragma once

#include "LibraryServices.h"
#include "PluginHost.h"

// Records id -> plugin in the window's timer table and starts a window timer with that id and
// period; the plugin then gets OnTimer(id). 0 when the id is already recorded in the window. Take ids
// from TakeTimerId() so that they do not meet the host's own timers.
BOOL SetPluginTimer(duPlugin* plugin, UINT id, UINT elapse);
// Stops the timer and forgets it; 0 when the id is not recorded.
BOOL KillPluginTimer(duPlugin* plugin, UINT id);

// Takes the system mouse capture for the window and sends every mouse message of the window to the
// plugin until released. The previous capturing plugin, if valid, gets OnCaptureChanged(plugin).
// Returns the previous capturing plugin.
duPlugin* SetPluginCapture(duPlugin* plugin);
// Releases the system capture and the record; the plugin, if valid, gets OnCaptureChanged(null).
BOOL ReleasePluginCapture(duPlugin* plugin);

// The plugin receives OnHookMessage for every message of its window, before the library's own
// handling. AddHook: 0 when already a hook. RemoveHook: the number of entries removed.
BOOL AddHook(duPlugin* plugin);
int RemoveHook(duPlugin* plugin);

// Shows `text` in the window's tool tip (nothing for an empty text); HideToolTip takes it away.
BOOL ShowToolTip(duPlugin* plugin, LPCWSTR text);
BOOL HideToolTip(duPlugin* plugin);

// The window's caret, one pixel wide and `height` tall at client point (x, y): the system caret, or
// on a layered window (which cannot show it) one that the library draws and blinks itself.
BOOL CreateCaret(duPlugin* plugin, int height);
BOOL DestroyCaret(duPlugin* plugin);
BOOL ShowCaret(duPlugin* plugin);
BOOL HideCaret(duPlugin* plugin);
BOOL SetCaretPosition(duPlugin* plugin, int x, int y);

// Tells the host about an event of `plugin` (PluginHost::Notify); 0 without sending for an invalid
// plugin or a window that is not attached.
LRESULT Notify(duPlugin* plugin, UINT code, INT_PTR param1, INT_PTR param2);
