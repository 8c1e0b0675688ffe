#include "WindowPainter.h"

#include <cstring>

#include "AttachedWindows.h"
#include "Caret.h"
#include "DrawingHandles.h"
#include "LibraryServices.h"
#include "PluginTree.h"
#include "WindowBitmap.h"
#include "duZorderList.h"

using drawing::MemoryDC;
using drawing::SelectIn;
using drawing::UniqueBitmap;

namespace {

int Width(const RECT& r) {
    return r.right - r.left;
}
int Height(const RECT& r) {
    return r.bottom - r.top;
}

}  // namespace

WindowPainter::WindowPainter(HWND hwnd, const PluginHost& host, const duZorderList& plugins, WindowBitmap& bitmap,
                             Caret& caret)
    : hwnd_(hwnd), host_(host), plugins_(plugins), bitmap_(bitmap), caret_(caret) {}

bool WindowPainter::PaintPlugins(HDC dc, const std::vector<duPlugin*>& plugins, POINT origin, const RECT& area) {
    const HWND hwnd = hwnd_;
    const PluginHost* host = &host_;
    for (duPlugin* plugin : plugins) {
        if (!IsValidPlugin(plugin) || !IsShownWithAncestors(plugin)) continue;
        const RECT visible = VisibleRectOf(plugin);
        RECT clip{};
        if (!IntersectRect(&clip, &visible, &area)) continue;
        RECT rect{};
        plugin->GetRect(&rect);
        OffsetRect(&clip, -origin.x, -origin.y);
        // Clip first (in device coordinates while the origin is at 0, 0, and the DC without clip),
        // then move the origin to the plugin's corner: the plugin paints at (0, 0) and cannot reach
        // outside its visible part.
        IntersectClipRect(dc, clip.left, clip.top, clip.right, clip.bottom);
        SetViewportOrgEx(dc, rect.left - origin.x, rect.top - origin.y, nullptr);
        plugin->DrawObject(dc);
        SetViewportOrgEx(dc, 0, 0, nullptr);
        SelectClipRgn(dc, nullptr);
        if (!AttachedWindows::IsAttached(hwnd, host)) return false;  // a plugin's painting took the window away
    }
    return true;
}

void WindowPainter::FullPaint(HDC target) {
    RECT client{};
    GetClientRect(hwnd_, &client);
    if (!bitmap_.Prepare(Width(client), Height(client))) return;
    MemoryDC dc;
    if (!dc.get()) return;
    SelectIn select(dc.get(), bitmap_.get());
    if (!PaintPlugins(dc.get(), plugins_.BottomUp(), POINT{0, 0}, client)) return;
    GdiFlush();
    if (bitmap_.IsLayered()) {
        // The new frame has no caret in it; the blink puts it back.
        bitmap_.UpdateLayered(dc.get(), nullptr);
        caret_.FrameReplaced();
    } else if (target) {
        const SIZE size = bitmap_.size();
        BitBlt(target, 0, 0, size.cx, size.cy, dc.get(), 0, 0, SRCCOPY);
    }
}

void WindowPainter::PrintClient(HDC target) {
    RECT client{};
    GetClientRect(hwnd_, &client);
    if (!target || IsRectEmpty(&client)) return;
    void* bits = nullptr;
    UniqueBitmap surface(drawing::CreateDib32(Width(client), Height(client), &bits));
    MemoryDC dc;
    if (!surface || !dc.get()) return;
    SelectIn select(dc.get(), surface.get());
    if (!PaintPlugins(dc.get(), plugins_.BottomUp(), POINT{0, 0}, client)) return;
    GdiFlush();
    BitBlt(target, 0, 0, Width(client), Height(client), dc.get(), 0, 0, SRCCOPY);
}

bool WindowPainter::RedrawPlugin(duPlugin* plugin) {
    // The visible rectangle lies within the root's, which is the client area.
    RECT area = VisibleRectOf(plugin);
    if (IsRectEmpty(&area)) return true;  // nothing of it can be seen
    const bool layered = bitmap_.IsLayered();
    if (layered) {
        // The layered frame is the window bitmap with the new rectangle in it.
        if (!bitmap_) return false;
        const SIZE size = bitmap_.size();
        const RECT whole{0, 0, size.cx, size.cy};
        if (!IntersectRect(&area, &area, &whole)) return true;
    }

    // The temporary surface covers only the rectangle: every plugin that meets it is painted
    // through it, offset to its corner, into pixels that start transparent black.
    void* bits = nullptr;
    UniqueBitmap surface(drawing::CreateDib32(Width(area), Height(area), &bits));
    MemoryDC dc;
    if (!surface || !dc.get()) return false;
    SelectIn select(dc.get(), surface.get());
    const duRedrawLayer layer(plugins_, plugin, area);
    if (!PaintPlugins(dc.get(), layer.BottomUp(), POINT{area.left, area.top}, area)) return false;
    GdiFlush();

    if (layered) {
        // The rectangle of the window bitmap is replaced: clearing it and blending premultiplied
        // pixels onto the cleared part gives exactly the new pixels.
        const auto* source = static_cast<const DWORD*>(bits);
        const SIZE size = bitmap_.size();
        for (int row = 0; row < Height(area); ++row) {
            std::memcpy(bitmap_.bits() + static_cast<size_t>(area.top + row) * size.cx + area.left,
                        source + static_cast<size_t>(row) * Width(area), Width(area) * sizeof(DWORD));
        }
        const bool updated = bitmap_.ShowLayered(&area);
        caret_.AreaReplaced();
        return updated;
    }
    // The system caret would be painted over: it is hidden during the copy (only a caret of this
    // window can be, so a window without one spares the calls).
    const bool caret = caret_.IsSystemCaret();
    if (caret) ::HideCaret(hwnd_);
    if (const win32::window_dc screen(hwnd_); screen)
        BitBlt(screen.get(), area.left, area.top, Width(area), Height(area), dc.get(), 0, 0, SRCCOPY);
    if (caret) ::ShowCaret(hwnd_);
    return true;
}
