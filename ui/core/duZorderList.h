// The plugins of a window by z-order: the layers that painting and hit testing walk.
#pragma once

#include <list>
#include <vector>

#include "duObjectImpl.h"

// The plugins of a window in layers of equal zorder. Layers run from the highest zorder (compared as
// unsigned numbers, so -1 is the top) to the lowest; within a layer, plugins keep their order of
// insertion.
class duZorderList {
public:
    // Appends the plugin to the layer of its zorder, making the layer when needed.
    void Insert(duPlugin* plugin);
    // Removes the plugin from whatever layer holds it; an emptied layer goes. False when absent. The
    // newest plugins of a layer are looked at first (they are the ones most often deleted).
    bool Remove(duPlugin* plugin);
    bool Contains(const duPlugin* plugin) const;

    // Topmost first: layers first to last, each layer from its last plugin to its first (the order
    // of hit testing and of name registration).
    std::vector<duPlugin*> TopDown() const;
    // Painting order: layers last to first, each layer first to last.
    std::vector<duPlugin*> BottomUp() const;
    // Calls `visit(plugin)` in painting order without making a list; the list must not change
    // meanwhile.
    template <class Visit>
    void ForEachBottomUp(Visit visit) const {
        for (auto layer = layers_.rbegin(); layer != layers_.rend(); ++layer) {
            for (duPlugin* plugin : layer->plugins)
                visit(plugin);
        }
    }

    // Calls `accept(plugin)` topmost first (the order of TopDown) without making a list, until it
    // answers true; that plugin, or null. The list must not change meanwhile.
    template <class Accept>
    duPlugin* FindTopDown(Accept accept) const {
        for (const Layer& layer : layers_) {
            for (auto plugin = layer.plugins.rbegin(); plugin != layer.plugins.rend(); ++plugin) {
                if (accept(*plugin)) return *plugin;
            }
        }
        return nullptr;
    }

    size_t LayerCount() const { return layers_.size(); }
    bool Empty() const { return layers_.empty(); }

protected:
    // A window's list counts its changes as changes of the plugins' places; a redraw layer, a
    // passing selection of it, does not.
    bool tracksPlacement_ = true;

private:
    struct Layer {
        UINT zorder;
        std::vector<duPlugin*> plugins;
    };
    std::list<Layer> layers_;
};

// The plugins that a partial redraw of one plugin paints, in the same layers: those below it whose
// visible rectangles meet the area, the plugin itself, and those above it that meet the area.
class duRedrawLayer : public duZorderList {
public:
    // Taken from `candidates`, in painting order, which hold at least every plugin of the window's
    // list whose rectangle meets the area.
    duRedrawLayer(const std::vector<duPlugin*>& candidates, duPlugin* target, const RECT& area);
};
