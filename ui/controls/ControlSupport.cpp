/*
 * Connects a control to its skin's resources and to the window that hosts it, and draws pictures
 * for it. Resource lookups go through ResourceOf, which finds the manager from the plugin. The
 * window services look up the attached host afresh on each call and pass the request on, so
 * nothing is remembered here between calls and a control may be detached at any time. The drawing
 * functions check their input first and draw nothing when it is unusable.
 */
#include "controls/ControlSupport.h"

#include <cwchar>

#include "core/Drawing.h"
#include "core/DrawingHandles.h"
#include "core/LibraryServices.h"
#include "core/PluginHost.h"
#include "core/duResManager.h"
#include "core/duStyle.h"

namespace controls {

namespace {

// An empty name ends here, before the manager is looked up. The result is the base type, and the
// callers narrow it with static_cast, which checks nothing at run time: the kind passed in must
// match the type cast to.
duResBase* ResourceOf(duPlugin* plugin, LPCWSTR name, UINT kind) {
    if (!name || !*name) return nullptr;
    duResManager* resources = ResManagerOfPlugin(plugin);
    return resources ? resources->GetResObj(name, kind) : nullptr;
}

}  // namespace

duStyleGroup* StyleGroupOf(duPlugin* plugin) {
    // The plugin is tested here because GetStyle is called on it before ResourceOf runs.
    return plugin ? static_cast<duStyleGroup*>(ResourceOf(plugin, plugin->GetStyle(), DURES_STYLE)) : nullptr;
}

duImage* ImageOf(duPlugin* plugin, LPCWSTR name) {
    return static_cast<duImage*>(ResourceOf(plugin, name, DURES_IMAGE));
}

duFont* FontOf(duPlugin* plugin, LPCWSTR name) {
    return static_cast<duFont*>(ResourceOf(plugin, name, DURES_FONT));
}

// The plugin must not be null. A control at (30, 40, 130, 60) gives (0, 0, 100, 20).
RECT LocalRect(duPlugin* plugin) {
    RECT bounds{};
    plugin->GetRect(&bounds);
    return RECT{0, 0, bounds.right - bounds.left, bounds.bottom - bounds.top};
}

// Only the size of the local rectangle counts, its origin is not added, so it should start at (0,
// 0) as LocalRect makes it. A 16 pixel icon centred in a width of 100 gets left = (100 - 16) / 2 =
// 42 and right = 58. An icon wider than the control gets a negative left and sticks out on both
// sides.
RECT IconRect(int x, int y, int width, int height, const RECT& local) {
    const int left = x == -1 ? (local.right - local.left - width) / 2 : x;
    const int top = y == -1 ? (local.bottom - local.top - height) / 2 : y;
    return RECT{left, top, left + width, top + height};
}

RECT BadgeRect(int x, int y, int width, int height, const RECT& local) {
    // A 16 pixel badge in a width of 100 gets left = 100 - 16 = 84.
    const int left = x == -1 ? local.right - local.left - width : x;
    const int top = y == -1 ? local.bottom - local.top - height : y;
    return RECT{left, top, left + width, top + height};
}

void DrawPicture(HDC hdc, duImage* image, const RECT& target, int alpha, bool gray) {
    if (!hdc || !image || image->GetWidth() <= 0 || image->GetHeight() <= 0) return;
    if (target.right <= target.left || target.bottom <= target.top) return;
    du_ptr<duImage> grayCopy;
    if (gray) {
        // The gray copy takes the picture's place for the rest of the call, and grayCopy owns it
        // until the blend is done. When no copy can be made nothing is drawn, rather than the
        // picture in colour.
        grayCopy.reset(image->CreateGrayCopy());
        if (!grayCopy) return;
        image = grayCopy.get();
    }
    const RECT source{0, 0, image->GetWidth(), image->GetHeight()};
    DuBlendImage(hdc, image, target, source, alpha);
}

void DrawFrame(HDC hdc, duImage* image, int frame, int x, int y, int alpha) {
    if (!hdc || !image || alpha <= 0) return;
    const int width = image->GetWidth(), height = image->GetHeight();
    if (frame == 0) {
        // The first frame is the picture the drawing code blends (straight into 32-bit targets).
        if (width > 0 && height > 0)
            DuBlendImage(hdc, image, RECT{x, y, x + width, y + height}, RECT{0, 0, width, height}, alpha);
        return;
    }
    HBITMAP bitmap = image->GetFrameBitmap(frame);
    if (!bitmap || width <= 0 || height <= 0) return;
    drawing::MemoryDC source(hdc);
    if (!source.get()) return;
    drawing::SelectIn select(source.get(), bitmap);
    // The constant alpha is a single byte, so it is capped before the cast: 300 would otherwise
    // wrap to 44 and draw a faint frame instead of a solid one.
    BLENDFUNCTION blend{AC_SRC_OVER, 0, static_cast<BYTE>(alpha > 255 ? 255 : alpha), AC_SRC_ALPHA};
    AlphaBlend(hdc, x, y, width, height, source.get(), 0, 0, width, height, blend);
}

void DrawPicturePart(HDC hdc, duImage* image, const RECT& source, int x, int y, int alpha) {
    if (!hdc || !image || alpha <= 0) return;
    const int width = image->GetWidth(), height = image->GetHeight();
    // A part that sticks out is refused whole, not clipped: columns 90 to 110 of a picture 100
    // wide draw nothing.
    if (source.left < 0 || source.top < 0 || source.right > width || source.bottom > height) return;
    if (source.right <= source.left || source.bottom <= source.top) return;
    DuBlendImage(hdc, image, RECT{x, y, x + (source.right - source.left), y + (source.bottom - source.top)}, source,
                 alpha);
}

BOOL SetTimer(duPlugin* plugin, UINT id, UINT elapse) {
    PluginHost* host = AttachedHostOf(plugin);
    return host && host->SetTimer(plugin, id, elapse) ? TRUE : FALSE;
}

BOOL KillTimer(duPlugin* plugin, UINT id) {
    PluginHost* host = AttachedHostOf(plugin);
    // The host gets the id alone; the plugin only serves to find the host, so a control must pass
    // the id of its own timer.
    return host && host->KillTimer(id) ? TRUE : FALSE;
}

BOOL AddHook(duPlugin* plugin) {
    PluginHost* host = AttachedHostOf(plugin);
    return host && host->AddHook(plugin) ? TRUE : FALSE;
}

BOOL RemoveHook(duPlugin* plugin) {
    PluginHost* host = AttachedHostOf(plugin);
    return host && host->RemoveHook(plugin) > 0 ? TRUE : FALSE;
}

BOOL ShowToolTip(duPlugin* plugin, LPCWSTR text) {
    PluginHost* host = AttachedHostOf(plugin);
    return host && host->ShowToolTip(text) ? TRUE : FALSE;
}

BOOL HideToolTip(duPlugin* plugin) {
    PluginHost* host = AttachedHostOf(plugin);
    return host && host->HideToolTip() ? TRUE : FALSE;
}

BOOL Redraw(duPlugin* plugin, BOOL reset) {
    PluginHost* host = AttachedHostOf(plugin);
    return host && host->Redraw(plugin, reset != FALSE) ? TRUE : FALSE;
}

BOOL RedrawPart(duPlugin* plugin, const RECT& part) {
    PluginHost* host = AttachedHostOf(plugin);
    return host && host->RedrawPart(plugin, part) ? TRUE : FALSE;
}

void Relayout(duPlugin* plugin) {
    // Unlike the other window services this one still acts without an attached host: the plugin
    // then resizes itself directly.
    if (PluginHost* host = AttachedHostOf(plugin))
        host->Relayout(plugin, nullptr);
    else if (plugin)
        plugin->Resize(nullptr);
}

LRESULT Notify(duPlugin* plugin, UINT code, INT_PTR param1, INT_PTR param2) {
    PluginHost* host = AttachedHostOf(plugin);
    // A 0 can be the host's own answer or mean that no window is attached; the caller can't tell
    // which.
    return host ? host->Notify(plugin, code, param1, param2) : 0;
}

duPlugin* SetCapture(duPlugin* plugin) {
    PluginHost* host = AttachedHostOf(plugin);
    // Null means that nobody held the capture before, or that there is no attached window to take
    // it in.
    return host ? host->SetCapture(plugin) : nullptr;
}

BOOL ReleaseCapture(duPlugin* plugin) {
    PluginHost* host = AttachedHostOf(plugin);
    if (!host) return FALSE;
    host->ReleaseCapture(plugin);
    // TRUE says that the host was asked, not that the plugin held the capture.
    return TRUE;
}

BOOL CreateCaret(duPlugin* plugin, int height) {
    PluginHost* host = AttachedHostOf(plugin);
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

duStyleGroup* StyleGroupNamed(duPlugin* plugin, LPCWSTR name) {
    return static_cast<duStyleGroup*>(ResourceOf(plugin, name, DURES_STYLE));
}

void InvalidateWindow(duPlugin* plugin) {
    // This only marks the client area, without erasing the background; the painting follows with a
    // later WM_PAINT, whereas Redraw paints at once.
    if (PluginHost* host = AttachedHostOf(plugin)) InvalidateRect(host->Window(), nullptr, FALSE);
}

bool CursorPosition(duPlugin* plugin, POINT* pt) {
    PluginHost* host = AttachedHostOf(plugin);
    POINT at{};
    // The position is worked out in a local, so the caller's point stays untouched when any step
    // fails, a null pt included.
    if (!host || !pt || !GetCursorPos(&at) || !ScreenToClient(host->Window(), &at)) return false;
    *pt = at;
    return true;
}

HWND HostWindowOf(duPlugin* plugin) {
    PluginHost* host = AttachedHostOf(plugin);
    return host ? host->Window() : nullptr;
}

duPlugin* ClonePlugin(duPlugin* plugin, duPlugin* parent, duPlugin* after, int index) {
    PluginHost* host = AttachedHostOf(parent);
    // The parent's window does the cloning, so the parent must be attached, while the source only
    // has to be a live plugin.
    return host && IsValidPlugin(plugin) ? host->ClonePlugin(plugin, parent, after, index) : nullptr;
}

bool DeletePlugin(duPlugin* plugin) {
    PluginHost* host = AttachedHostOf(plugin);
    return host && host->DeletePlugin(plugin);
}

void SetParked(duPlugin* plugin, bool parked) {
    if (PluginHost* host = AttachedHostOf(plugin)) host->SetParked(plugin, parked);
}

}  // namespace controls
