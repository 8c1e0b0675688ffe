// What the control families share: resource lookups through the control's window, the rectangles
// of icons and badges, picture drawing, and the window services a control calls (timers, hooks,
// tool tips, redraws, notifications).
#pragma once

#include "core/SkinAttributes.h"
#include "core/duPluginBase.h"

class duFont;
class duImage;
class duStyleGroup;

namespace controls {

// Checked draw states keep a bit in the upper byte of the state.
constexpr UINT kCheckedStateBits = 0xFF00;
// Every state a style item can name ("all").
constexpr UINT kAllStates = 0x3D1F;

inline bool IsCheckedState(UINT state) {
    return (state & kCheckedStateBits) != 0;
}

// The style group named by the control's `style`, or null.
duStyleGroup* StyleGroupOf(duPlugin* plugin);
// Resources of the control's skin by name; null for an empty name or a missing resource.
duImage* ImageOf(duPlugin* plugin, LPCWSTR name);
duFont* FontOf(duPlugin* plugin, LPCWSTR name);

// The control's rectangle moved to the origin: (0, 0, width, height).
RECT LocalRect(duPlugin* plugin);

// Where an icon goes inside a control of the given size: at (x, y), where -1 centres the icon on
// that axis.
RECT IconRect(int x, int y, int width, int height, const RECT& local);
// Where a badge goes: as IconRect, except that -1 puts it against the right or bottom edge.
RECT BadgeRect(int x, int y, int width, int height, const RECT& local);

// Stretches the whole picture onto `target` with per-pixel alpha and the constant `alpha`; nothing
// for a missing or empty picture or an empty target. With `gray` a gray copy is drawn (made for this
// call and released after it).
void DrawPicture(HDC hdc, duImage* image, const RECT& target, int alpha, bool gray = false);

// Alpha-blends one frame of a picture, unscaled, with its top-left corner at (x, y).
void DrawFrame(HDC hdc, duImage* image, int frame, int x, int y, int alpha);

// Alpha-blends the part `source` of a picture's first frame, unscaled, with its top-left corner at
// (x, y); nothing when the part lies outside the picture.
void DrawPicturePart(HDC hdc, duImage* image, const RECT& source, int x, int y, int alpha);

// The one truncating copy into fixed text fields (at most capacity - 1 characters; null clears).
using skin::CopyText;

// --- window services (each does nothing and returns 0 when the plugin's window is not attached) ---

// Starts the window timer `id` for the plugin; 0 when the id is already in use in the window.
BOOL SetTimer(duPlugin* plugin, UINT id, UINT elapse);
// Stops the timer and forgets it; 0 when it was not running.
BOOL KillTimer(duPlugin* plugin, UINT id);
// The plugin receives OnHookMessage for every message of its window.
BOOL AddHook(duPlugin* plugin);
BOOL RemoveHook(duPlugin* plugin);
// Shows `text` as the window's tool tip (nothing, and 0, for an empty text); HideToolTip takes it
// away (0 when none was shown).
BOOL ShowToolTip(duPlugin* plugin, LPCWSTR text);
BOOL HideToolTip(duPlugin* plugin);
// Repaints the plugin at once; with `reset` its OnRedraw runs first.
BOOL Redraw(duPlugin* plugin, BOOL reset);
// Repaints only `part` (the plugin's own coordinates) of the plugin, at once.
BOOL RedrawPart(duPlugin* plugin, const RECT& part);
// Lays the plugin out again inside its parent and tells the parent when its rectangle changed.
void Relayout(duPlugin* plugin);
// The host notification (WM_DIRECTUI_NOTIFY); returns the host's answer.
LRESULT Notify(duPlugin* plugin, UINT code, INT_PTR param1 = 0, INT_PTR param2 = 0);
// Every mouse message of the window goes to the plugin until ReleaseCapture. SetCapture returns the
// plugin that held the capture before (it hears OnCaptureChanged(plugin)), or null.
duPlugin* SetCapture(duPlugin* plugin);
BOOL ReleaseCapture(duPlugin* plugin);
// The window's caret, one pixel wide and `height` tall, at client point (x, y): the system caret,
// or on a layered window (which cannot show it) one that the library draws and blinks itself.
BOOL CreateCaret(duPlugin* plugin, int height);
BOOL DestroyCaret(duPlugin* plugin);
BOOL ShowCaret(duPlugin* plugin);
BOOL HideCaret(duPlugin* plugin);
BOOL SetCaretPosition(duPlugin* plugin, int x, int y);
// The style group of the skin with that name (a control's second or third style), or null.
duStyleGroup* StyleGroupNamed(duPlugin* plugin, LPCWSTR name);
// Marks the plugin's whole host window for repainting (after several controls moved at once).
void InvalidateWindow(duPlugin* plugin);
// The mouse pointer's position in the client coordinates of the plugin's window; false (and
// nothing stored) when the window is not attached.
bool CursorPosition(duPlugin* plugin, POINT* pt);
// The window the plugin is painted into, while it is attached; null otherwise.
HWND HostWindowOf(duPlugin* plugin);
// Plugin_Clone of `plugin` under `parent` (a plugin of the same window), named with `index`; null
// when refused or when `parent`'s window is not attached. The copies' OnInit may run host code:
// callers check their own plugins afterwards.
duPlugin* ClonePlugin(duPlugin* plugin, duPlugin* parent, duPlugin* after, int index);
// Plugin_Delete of a plugin of an attached window; false when refused.
bool DeletePlugin(duPlugin* plugin);
// Takes a hidden subtree out of its window's z-order layers (painting and hit testing skip it) or
// brings it back; see PluginHost::SetParked.
void SetParked(duPlugin* plugin, bool parked);

}  // namespace controls
