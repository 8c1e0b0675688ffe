/*
 * Groups a window's plugins into layers sorted by falling zorder, so that painting and hit testing
 * can walk one structure in opposite directions. Insert and Remove keep that order and leave no
 * empty layer behind. The lists hold plain pointers and own nothing, so a plugin has to leave
 * before it is destroyed. duRedrawLayer fills the same structure through Insert with the plugins a
 * partial redraw needs.
 */
#include "duZorderList.h"

#include <algorithm>

#include "LibraryServices.h"
#include "PluginPlacement.h"
#include "PluginTree.h"

void duZorderList::Insert(duPlugin* plugin) {
    if (!plugin) return;
    // The walk stops at the plugin's own layer or at the place for a new one: with layers 5 and 2,
    // zorder 3 stops at 2 and goes in before it. Duplicates are not checked, so a plugin inserted
    // twice needs two removals.
    const UINT zorder = static_cast<UINT>(plugin->GetZorder());
    auto layer = layers_.begin();
    while (layer != layers_.end() && layer->zorder > zorder)
        ++layer;
    if (layer == layers_.end() || layer->zorder != zorder) layer = layers_.insert(layer, Layer{zorder, {}});
    layer->plugins.push_back(plugin);
    if (tracksPlacement_) placement::Changed();
}

bool duZorderList::Remove(duPlugin* plugin) {
    if (!plugin) return false;
    // The layer of the plugin's zorder first; the others only when its zorder changed since it came.
    const UINT zorder = static_cast<UINT>(plugin->GetZorder());
    auto removeFrom = [&](std::list<Layer>::iterator layer) {
        const auto found = std::find(layer->plugins.rbegin(), layer->plugins.rend(), plugin);
        if (found == layer->plugins.rend()) return false;
        // A reverse iterator's base() lies one past its element, hence the extra step: for index
        // 1, base() is index 2 and next(found).base() is index 1.
        layer->plugins.erase(std::next(found).base());
        // Invalidates the caller's iterator, so both loops return at once after a successful
        // removal.
        if (layer->plugins.empty()) layers_.erase(layer);
        if (tracksPlacement_) placement::Changed();
        return true;
    };
    for (auto layer = layers_.begin(); layer != layers_.end(); ++layer) {
        if (layer->zorder == zorder) {
            if (removeFrom(layer)) return true;
            break;
        }
    }
    for (auto layer = layers_.begin(); layer != layers_.end(); ++layer) {
        if (layer->zorder != zorder && removeFrom(layer)) return true;
    }
    return false;
}

bool duZorderList::Contains(const duPlugin* plugin) const {
    for (const Layer& layer : layers_) {
        if (std::find(layer.plugins.begin(), layer.plugins.end(), plugin) != layer.plugins.end()) return true;
    }
    return false;
}

std::vector<duPlugin*> duZorderList::TopDown() const {
    std::vector<duPlugin*> out;
    for (const Layer& layer : layers_)
        out.insert(out.end(), layer.plugins.rbegin(), layer.plugins.rend());
    return out;
}

std::vector<duPlugin*> duZorderList::BottomUp() const {
    std::vector<duPlugin*> out;
    for (auto layer = layers_.rbegin(); layer != layers_.rend(); ++layer)
        out.insert(out.end(), layer->plugins.begin(), layer->plugins.end());
    return out;
}

duRedrawLayer::duRedrawLayer(const std::vector<duPlugin*>& candidates, duPlugin* target, const RECT& area) {
    // Must precede the first Insert, which would otherwise report a placement change.
    tracksPlacement_ = false;
    // The window's list holds live plugins only (they leave it before they are destroyed), so a
    // plugin's own rectangle, which holds its visible rectangle, rules most of them out cheaply.
    auto overlaps = [](const RECT& a, const RECT& b) {
        // Empty rectangles meet nothing, and touching edges do not count: right 10 against left 10
        // is no overlap.
        return a.left < a.right && a.top < a.bottom && b.left < b.right && b.top < b.bottom && a.left < b.right &&
               b.left < a.right && a.top < b.bottom && b.top < a.bottom;
    };
    auto meets = [&](duPlugin* plugin) {
        RECT rect{};
        plugin->GetRect(&rect);
        if (!overlaps(rect, area)) return false;
        if (!IsValidPlugin(plugin) || !IsShownWithAncestors(plugin)) return false;
        return overlaps(VisibleRectOf(plugin), area);
    };
    // Inserted in painting order, so each layer keeps the order of the window's list.
    for (duPlugin* plugin : candidates) {
        if (plugin == target) {
            if (IsValidPlugin(plugin) && IsShownWithAncestors(plugin)) Insert(plugin);
        } else if (meets(plugin)) {
            Insert(plugin);
        }
    }
}
