// The plugins of one window: the tree's root, the z-order layers, the name table, and the tree's
// lifetime (entering the window, deleting a subtree, copying one, destroying everything).
#pragma once

#include <functional>
#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "duZorderList.h"

class PluginHost;
class TiXmlElement;
class duPluginBase;

class PluginTable {
public:
    // A plugin leaving the window (deleted): the other parts drop it from their records before the
    // table does and the plugin is destroyed.
    using LeaveHandler = std::function<void(duPlugin* plugin)>;

    PluginTable(HWND hwnd, PluginHost& host, LeaveHandler leave);
    // Destroys every plugin.
    ~PluginTable();
    PluginTable(const PluginTable&) = delete;
    PluginTable& operator=(const PluginTable&) = delete;

    // Reads the `duwindow` element into a new tree (every plugin with the window's host) and enters
    // it: z-order layers, names (topmost first) and OnInit on every plugin in that order. False (and
    // no tree) when the element makes no duwindow root or the root goes away during OnInit.
    bool Load(TiXmlElement* windowElement);

    duPluginBase* root() const { return root_; }
    duZorderList& zorder() { return zorder_; }
    const duZorderList& zorder() const { return zorder_; }

    // The name table (exact names).
    duPlugin* FindByName(LPCWSTR name) const;
    // Enters the plugin's name unless it is empty; a name already taken gives the debug line
    // "error: [%s] is repeated\n" and stays with the earlier plugin.
    void RegisterName(duPlugin* plugin);

    // The topmost plugin at a client point: valid, shown with its ancestors, the point inside its
    // visible rectangle. Null when none.
    duPlugin* HitTest(POINT pt) const;

    // Plugin_Delete: the plugin (of this window) and its subtree leave the window and are destroyed
    // (parents hear OnChildDelete first). Refused (false) for the root.
    bool Delete(duPlugin* plugin);
    // Plugin_Clone: a copy of `plugin` read afresh from its element, named with `index`, placed under
    // `parent` (a plugin of this window; after `after` when given, else first). Null when refused.
    duPlugin* Clone(duPlugin* plugin, duPlugin* parent, duPlugin* after, int index);
    // Destroys every plugin and empties the tables.
    void DestroyAll();

    // A hidden subtree the window need not look at: with `parked` its plugins leave the z-order
    // layers (painting and hit testing never see them), unparked they come back at the top of their
    // layers. Nothing for the root or an invalid plugin.
    void SetParked(duPlugin* plugin, bool parked);
    bool IsParked(duPlugin* plugin) const { return parked_.count(plugin) != 0; }
    // Every plugin of the window: the z-order layers top down, then the parked plugins.
    std::vector<duPlugin*> AllPlugins() const;

private:
    // Removes the plugin from the z-order and the names.
    void Forget(duPlugin* plugin);

    HWND hwnd_;
    PluginHost& host_;
    LeaveHandler leave_;
    duPluginBase* root_ = nullptr;
    duZorderList zorder_;
    std::map<std::wstring, duPlugin*> names_;
    // The names each plugin was entered under (a plugin renamed and entered again has two).
    std::unordered_map<duPlugin*, std::vector<std::wstring>> namesOf_;
    // Plugins taken out of the z-order layers for a while (SetParked).
    std::unordered_set<duPlugin*> parked_;
};
