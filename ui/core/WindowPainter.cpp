#include "WindowPainter.h"

#include "AttachedWindows.h"
#include "Caret.h"
#include "DrawingDirect.h"
#include "DrawingHandles.h"
#include "LibraryServices.h"
#include "PluginPlacement.h"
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
    RECT clipped{};  // the device clip set for the plugin before, empty before the first
    for (duPlugin* plugin : plugins) {
        if (!IsValidPlugin(plugin) || !IsShownWithAncestors(plugin)) continue;
        const RECT visible = VisibleRectOf(plugin);
        RECT clip{};
        if (!IntersectRect(&clip, &visible, &area)) continue;
        RECT rect{};
        plugin->GetRect(&rect);
        // The origin moves to the plugin's corner and the clip is its visible part in the plugin's
        // own coordinates: the plugin paints at (0, 0) and cannot reach outside what shows of it.
        const POINT corner{rect.left - origin.x, rect.top - origin.y};
        SetViewportOrgEx(dc, corner.x, corner.y, nullptr);
        // Plugins that show the same part as the one before (a button over its background) keep
        // that clip when the clip box tells that the painting before left it as it was set.
        RECT device{clip.left - origin.x, clip.top - origin.y, clip.right - origin.x, clip.bottom - origin.y};
        RECT box{};
        if (!EqualRect(&device, &clipped) || GetClipBox(dc, &box) != SIMPLEREGION ||
            !(OffsetRect(&box, corner.x, corner.y) && EqualRect(&box, &device))) {
            SelectClipRgn(dc, nullptr);
            IntersectClipRect(dc, clip.left - rect.left, clip.top - rect.top, clip.right - rect.left,
                              clip.bottom - rect.top);
            clipped = device;
        }
        plugin->DrawObject(dc);
        if (!AttachedWindows::IsAttached(hwnd, host)) return false;  // a plugin's painting took the window away
    }
    // The origin goes back to the surface's corner, where the copies to the screen read from; the
    // clip may stay, since every paint sets its own before its first plugin draws.
    SetViewportOrgEx(dc, 0, 0, nullptr);
    return true;
}

const std::vector<duPlugin*>& WindowPainter::CandidatesFor(duPlugin* target, const RECT& area) {
    if (placedGeneration_ != placement::generation) {
        placed_.clear();
        plugins_.ForEachBottomUp([this](duPlugin* plugin) {
            RECT rect{};
            plugin->GetRect(&rect);
            placed_.push_back(Placed{plugin, rect});
        });
        placedGeneration_ = placement::generation;
    }
    candidates_.clear();
    for (const Placed& entry : placed_) {
        const RECT& r = entry.rect;
        if (entry.plugin == target || (r.left < area.right && area.left < r.right && r.top < area.bottom &&
                                       area.top < r.bottom && r.left < r.right && r.top < r.bottom)) {
            candidates_.push_back(entry.plugin);
        }
    }
    return candidates_;
}

std::shared_ptr<const std::vector<duPlugin*>> WindowPainter::PaintListFor(duPlugin* target, const RECT& area) {
    for (const KeptList& kept : kept_) {
        if (kept.plugins && kept.target == target && kept.generation == placement::generation &&
            EqualRect(&kept.area, &area)) {
            return kept.plugins;
        }
    }
    const duRedrawLayer layer(CandidatesFor(target, area), target, area);
    auto plugins = std::make_shared<const std::vector<duPlugin*>>(layer.BottomUp());
    // The placement count is read after the layer is made: making it moves no plugin.
    kept_[nextKept_++ % kKeptLists] = KeptList{target, area, placement::generation, plugins};
    return plugins;
}

HDC WindowPainter::ScreenDC() {
    if (!screen_ || !*screen_) screen_ = std::make_unique<win32::window_dc>(hwnd_);
    return screen_->get();
}

void WindowPainter::ForgetScreenDC() {
    screen_.reset();
}

void WindowPainter::FullPaint(HDC target) {
    bitmap_.StyleChanged();
    RECT client{};
    GetClientRect(hwnd_, &client);
    if (!bitmap_.Prepare(Width(client), Height(client))) return;
    const HDC dc = bitmap_.dc();
    // The window bitmap's device context is kept from paint to paint: a full paint puts back
    // whatever a plugin left in it (a font, a mode). Partial redraws spare the cost (a saved state
    // is dear under Wine); the library's own controls put back what they select.
    const int saved = SaveDC(dc);
    bool painted = false;
    {
        const drawing::SurfacePass pass(dc);
        painted = PaintPlugins(dc, plugins_.BottomUp(), POINT{0, 0}, client);
    }
    if (saved && painted) RestoreDC(dc, saved);
    if (!painted) return;
    GdiFlush();
    if (bitmap_.IsLayered()) {
        // The new frame has no caret in it; the blink puts it back.
        bitmap_.UpdateLayered(dc, nullptr);
        caret_.FrameReplaced();
    } else if (target) {
        const SIZE size = bitmap_.size();
        BitBlt(target, 0, 0, size.cx, size.cy, dc, 0, 0, SRCCOPY);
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

bool WindowPainter::RedrawPlugin(duPlugin* plugin, const RECT* part) {
    // The visible rectangle lies within the root's, which is the client area.
    RECT area = VisibleRectOf(plugin);
    if (part) {
        RECT rect{};
        plugin->GetRect(&rect);
        RECT wanted = *part;
        OffsetRect(&wanted, rect.left, rect.top);
        if (!IntersectRect(&area, &area, &wanted)) return true;
    }
    if (IsRectEmpty(&area)) return true;  // nothing of it can be seen
    const bool layered = bitmap_.IsLayered();
    const SIZE size = bitmap_.size();
    const RECT whole{0, 0, size.cx, size.cy};
    // A layered window's frame is the window bitmap: only what lies on it is redrawn.
    if (layered) {
        if (!bitmap_) return false;
        if (!IntersectRect(&area, &area, &whole)) return true;
    }
    // The window bitmap takes the new rectangle when the rectangle lies within it; the pixels of
    // the rectangle are painted anew either way, and a bitmap of another size than the client area
    // (the window was resized) is made anew by the full paint that follows. Otherwise a surface of
    // the rectangle's size is painted and put on screen.
    RECT inside{};
    const bool intoBitmap =
        bitmap_ && (layered || (IntersectRect(&inside, &area, &whole) && EqualRect(&inside, &area)));

    // Every plugin that meets the rectangle is painted, clipped to it, into pixels that start
    // transparent black.
    void* bits = nullptr;
    UniqueBitmap surface;
    win32::unique_hdc own;
    HDC dc = nullptr;
    POINT origin{0, 0};
    if (intoBitmap) {
        dc = bitmap_.dc();
        GdiFlush();
        for (int row = area.top; row < area.bottom; ++row)
            drawing::FillRow(bitmap_.bits() + static_cast<size_t>(row) * size.cx + area.left, Width(area), 0);
    } else {
        surface.reset(drawing::CreateDib32(Width(area), Height(area), &bits));
        if (surface) own.reset(CreateCompatibleDC(nullptr));
        if (!surface || !own) return false;
        dc = own.get();
        origin = POINT{area.left, area.top};
    }
    SelectIn select(intoBitmap ? nullptr : dc, surface.get());
    const auto plugins = PaintListFor(plugin, area);
    {
        const drawing::SurfacePass pass(intoBitmap ? dc : nullptr);
        if (!PaintPlugins(dc, *plugins, origin, area)) return false;
    }

    if (layered) {
        // The layered window's update reads the pixels outside GDI's order of calls.
        GdiFlush();
        const bool updated = bitmap_.ShowLayered(&area);
        // A refused update may mean that the window lost the layered style and the message telling
        // so went elsewhere: the style is asked again, and an ordinary window gets the copy below.
        bool stillLayered = true;
        if (!updated) {
            bitmap_.StyleChanged();
            stillLayered = bitmap_.IsLayered();
        }
        if (stillLayered) {
            caret_.AreaReplaced();
            return updated;
        }
    }
    // The system caret would be painted over: it is hidden during the copy (only a caret of this
    // window can be, so a window without one spares the calls).
    const bool caret = caret_.IsSystemCaret();
    if (caret) ::HideCaret(hwnd_);
    // A class device context is shared by every window of the class and follows the last one that
    // asked for it: it is asked for each time rather than kept.
    if (classDC_ < 0) classDC_ = (GetClassLongPtrW(hwnd_, GCL_STYLE) & CS_CLASSDC) ? 1 : 0;
    std::unique_ptr<win32::window_dc> once;
    if (classDC_) once = std::make_unique<win32::window_dc>(hwnd_);
    if (const HDC screen = classDC_ ? once->get() : ScreenDC())
        BitBlt(screen, area.left, area.top, Width(area), Height(area), dc, area.left - origin.x, area.top - origin.y,
               SRCCOPY);
    if (caret) ::ShowCaret(hwnd_);
    return true;
}
