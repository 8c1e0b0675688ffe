// Painting of an attached window: the full paint into the window bitmap, the partial redraw of one
// plugin's rectangle, layered windows put on screen with UpdateLayeredWindow, and the look of the
// window drawn into someone else's device context.
#pragma once

#include <memory>
#include <vector>

#include "DrawingHandles.h"
#include "duObjectImpl.h"

class Caret;
class PluginHost;
class WindowBitmap;
class duZorderList;

class WindowPainter {
public:
    // The painter paints the plugins of `plugins` into `bitmap`; `host` is the window's host (a
    // plugin's painting may take the window away: the painter then stops).
    WindowPainter(HWND hwnd, const PluginHost& host, const duZorderList& plugins, WindowBitmap& bitmap, Caret& caret);
    WindowPainter(const WindowPainter&) = delete;
    WindowPainter& operator=(const WindowPainter&) = delete;

    // Paints every visible plugin into the window bitmap; a layered window is put on screen with
    // UpdateLayeredWindow, another one is copied to `target` (nothing when null).
    void FullPaint(HDC target);
    // Repaints the plugin's visible rectangle (or only what of `part`, in the plugin's coordinates,
    // lies in it) with the plugins that meet it and puts only that rectangle on screen. False when
    // the window is layered and was never painted.
    bool RedrawPlugin(duPlugin* plugin, const RECT* part = nullptr);
    // Paints the whole client area into `target` without touching the window or its bitmap.
    void PrintClient(HDC target);
    // Lets go of the kept device context of the window (the window is detached).
    void ForgetScreenDC();

private:
    // The window's device context, kept from the first partial redraw on: getting one costs more
    // than copying a button's pixels. Null when the window gives none.
    HDC ScreenDC();
    // Paints the plugins (in the given order) into `dc`, whose pixel (0, 0) is the client point
    // `origin`; a plugin is painted when valid, shown with its ancestors and its visible rectangle
    // meets `area` (client coordinates). False when a plugin's painting took the window away.
    bool PaintPlugins(HDC dc, const std::vector<duPlugin*>& plugins, POINT origin, const RECT& area);

    // The plugins of the window's list that may meet `area` (painting order): from the table of
    // rectangles, remade whenever a plugin's place has changed since it was made.
    const std::vector<duPlugin*>& CandidatesFor(duPlugin* target, const RECT& area);
    // What a partial redraw of `target` over `area` paints, in painting order. It depends only on
    // the plugins' places, so the lists of the last few redraws are kept while the placement count
    // stays the same: a plugin redrawn again and again (a hover, a blink, an animation) finds its
    // list without looking at the others. Shared, so a redraw nested in a plugin's painting cannot
    // change the list being painted.
    std::shared_ptr<const std::vector<duPlugin*>> PaintListFor(duPlugin* target, const RECT& area);

    struct Placed {
        duPlugin* plugin;
        RECT rect;
    };

    HWND hwnd_;
    const PluginHost& host_;
    const duZorderList& plugins_;
    WindowBitmap& bitmap_;
    Caret& caret_;
    std::unique_ptr<win32::window_dc> screen_;
    int classDC_ = -1;  // whether the window's class shares one device context (-1: not asked yet)
    // Every plugin of the window's list with its rectangle, in painting order, as of placement
    // generation placedGeneration_ (0: never made). A partial redraw finds its plugins in this
    // compact table instead of asking each plugin.
    std::vector<Placed> placed_;
    unsigned long long placedGeneration_ = 0;
    std::vector<duPlugin*> candidates_;
    struct KeptList {
        duPlugin* target = nullptr;
        RECT area{};
        unsigned long long generation = 0;
        std::shared_ptr<const std::vector<duPlugin*>> plugins;
    };
    static constexpr size_t kKeptLists = 4;
    KeptList kept_[kKeptLists];
    size_t nextKept_ = 0;
};
