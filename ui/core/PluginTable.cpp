/*
 * Keeps one window's plugins from creation to destruction, together with their z-order and names.
 * Load and Clone build a tree with the loader, enter it into the tables and only then run OnInit;
 * Delete and DestroyAll take plugins out of the tables before destroying them. Parking moves
 * plugins between the z-order and a separate set. Handlers such as OnInit and OnChildDelete can
 * delete plugins, so the loops around them walk a copied list and ask IsValidPlugin before each
 * use.
 */
#include "PluginTable.h"

#include <cwchar>

#include "LibraryServices.h"
#include "PluginFactory.h"
#include "PluginLoader.h"
#include "PluginPlacement.h"
#include "PluginTree.h"
#include "SkinDocument.h"
#include "TypeInfo.h"

// The host is held by reference and handed to the plugins that Load and Clone read, so it has to
// outlive the table.
PluginTable::PluginTable(HWND hwnd, PluginHost& host, LeaveHandler leave)
    : hwnd_(hwnd), host_(host), leave_(std::move(leave)) {}

// Harmless after an earlier DestroyAll: the layers are empty and root_ is null, so there is
// nothing left to collect.
PluginTable::~PluginTable() {
    DestroyAll();
}

bool PluginTable::Load(TiXmlElement* windowElement) {
    du_ptr<duPluginBase> root = CreatePlugin(ElementTag(windowElement).c_str());
    if (!root) return false;
    RegisterTypeInfo(root.get());
    root_ = root.release();
    root_->SetZorder(0);
    if (!LoadPluginTree(root_, windowElement, &host_) || wcscmp(root_->GetType(), L"duwindow") != 0) {
        // Only a duwindow root makes a window: anything else leaves the window as it was.
        DestroyAll();
        return false;
    }
    for (duPlugin* plugin : CollectSubtree(root_))
        zorder_.Insert(plugin);
    // A copy of the order, because OnInit may change the layers. Names are entered topmost first,
    // so of two plugins with the same name the upper one keeps it. All names are in before the
    // first OnInit, which can therefore look up any of them.
    const std::vector<duPlugin*> order = zorder_.TopDown();
    for (duPlugin* plugin : order)
        RegisterName(plugin);
    for (duPlugin* plugin : order) {
        if (IsValidPlugin(plugin)) plugin->OnInit();
    }
    return IsValidPlugin(root_);
}

duPlugin* PluginTable::FindByName(LPCWSTR name) const {
    if (!name || !*name) return nullptr;
    auto found = names_.find(name);
    return found == names_.end() ? nullptr : found->second;
}

void PluginTable::RegisterName(duPlugin* plugin) {
    LPCWSTR name = plugin ? plugin->GetName() : nullptr;
    if (!name || !*name) return;  // unnamed plugins are not looked up by name
    if (!names_.emplace(name, plugin).second) {
        DuTrace(L"error: [%s] is repeated\n", name);
        return;
    }
    // Keeps the name as it was entered: after a rename GetName no longer gives this key, but
    // Forget can still remove it.
    namesOf_[plugin].push_back(name);
}

duPlugin* PluginTable::HitTest(POINT pt) const {
    // The window's list holds live plugins only, so the plugin's own rectangle (which holds its
    // visible rectangle) is asked first: most plugins of a large window are ruled out by it alone.
    return zorder_.FindTopDown([pt](duPlugin* plugin) {
        RECT rect{};
        plugin->GetRect(&rect);
        if (!PtInRect(&rect, pt) || !IsValidPlugin(plugin) || !IsShownWithAncestors(plugin)) return false;
        // A plugin at {0,0,100,100} in a parent at {0,0,50,50} passes the first test for the point
        // (70,10), but its visible rectangle ends at 50, so the point goes to a plugin further
        // down.
        const RECT visible = VisibleRectOf(plugin);
        return PtInRect(&visible, pt) != FALSE;
    });
}

void PluginTable::Forget(duPlugin* plugin) {
    // A parked plugin is not in the layers, so only one of the two removals is needed.
    if (!parked_.erase(plugin)) zorder_.Remove(plugin);
    // Only the names the plugin was entered under: a delete of many plugins stays linear.
    const auto own = namesOf_.find(plugin);
    if (own == namesOf_.end()) return;
    for (const std::wstring& name : own->second) {
        const auto entry = names_.find(name);
        if (entry != names_.end() && entry->second == plugin) names_.erase(entry);
    }
    namesOf_.erase(own);
}

bool PluginTable::Delete(duPlugin* plugin) {
    if (!IsValidPlugin(plugin) || plugin == root_) return false;
    const std::vector<duPlugin*> doomed = CollectSubtree(plugin);
    // Parents hear of the deletion before this function unlinks or destroys anything, so their
    // handlers can still walk the subtree.
    for (duPlugin* p : doomed) {
        if (!IsValidPlugin(p)) continue;
        if (duPlugin* parent = p->GetParent(); IsValidPlugin(parent)) parent->OnChildDelete(p);
    }
    // Only the top plugin is cut from a list that survives; its descendants go with it.
    if (IsValidPlugin(plugin)) UnlinkFromSiblings(plugin);
    for (duPlugin* p : doomed) {
        if (!IsValidPlugin(p)) continue;  // a handler above deleted it already
        // The other parts drop the plugin while it is still whole and registered. It leaves the
        // registry before it is destroyed, so IsValidPlugin does not accept a dead address.
        leave_(p);
        Forget(p);
        UnregisterPlugin(p);
        DuDestroy(p);
    }
    return true;
}

duPlugin* PluginTable::Clone(duPlugin* plugin, duPlugin* parent, duPlugin* after, int index) {
    if (!IsValidPlugin(plugin) || !IsValidPlugin(parent)) return nullptr;
    if (after && (!IsValidPlugin(after) || after->GetParent() != parent)) return nullptr;
    if (plugin->GetHwnd() != hwnd_) return nullptr;
    TiXmlElement* element = AsPluginBase(plugin)->Element();
    if (!element) return nullptr;

    // Wide enough for any 32-bit index: "-2147483648" takes 11 characters and the terminator.
    wchar_t suffix[16];
    swprintf(suffix, 16, L"%d", index);
    auto suffixed = [&suffix](LPCWSTR name) {
        std::wstring out = std::wstring(name) + suffix;
        // "row" with index 3 gives "row3". A name already at kTextFieldChars - 1 characters loses
        // the suffix again and stays equal to the original's, which the check below then finds
        // taken.
        if (out.size() >= kTextFieldChars) out.resize(kTextFieldChars - 1);  // as SetName stores it
        return out;
    };
    // Only the top plugin's name can refuse the copy; a repeated name deeper down is traced by
    // RegisterName, and that plugin is then not found by name.
    if (*plugin->GetName() && FindByName(suffixed(plugin->GetName()).c_str())) return nullptr;

    du_ptr<duPluginBase> copy = CreatePlugin(ElementTag(element).c_str());
    if (!copy) return nullptr;
    RegisterTypeInfo(copy.get());
    // Sets only the upward link, so the copy knows its parent while it is read; the parent's child
    // list does not hold it until InsertChildAfter.
    copy->SetParent(parent);
    if (!LoadPluginTree(copy.get(), element, &host_)) {
        DestroySubtree(copy.release());
        return nullptr;
    }
    duPluginBase* root = copy.release();  // the window owns the copy from here

    const std::vector<duPlugin*> fresh = CollectSubtree(root);
    for (duPlugin* p : fresh) {
        // Renamed before RegisterName, which would otherwise meet the original's name and refuse
        // the entry.
        if (*p->GetName()) p->SetName(suffixed(p->GetName()).c_str());
        zorder_.Insert(p);
        RegisterName(p);
        RegisterPlugin(p);
    }
    for (duPlugin* p : fresh) {
        if (IsValidPlugin(p)) p->OnInit();
    }
    if (!IsValidPlugin(root) || !IsValidPlugin(parent)) return nullptr;
    // An OnInit may have deleted or moved `after`; the copy then becomes the first child.
    if (after && (!IsValidPlugin(after) || after->GetParent() != parent)) after = nullptr;
    InsertChildAfter(parent, root, after);
    return root;
}

void PluginTable::DestroyAll() {
    // Empty layers mean that a load stopped before its plugins were entered, so they can be
    // reached only through the tree.
    const std::vector<duPlugin*> plugins = zorder_.Empty() ? CollectSubtree(root_) : AllPlugins();
    zorder_ = duZorderList();
    // The whole list was replaced at once, so the count is raised here to make rectangles
    // remembered from before count as stale.
    placement::Changed();
    names_.clear();
    namesOf_.clear();
    parked_.clear();
    root_ = nullptr;
    // The tables are already empty, so code run by a plugin's destruction finds no half-destroyed
    // neighbours in them. Unlike Delete, this path does not call leave_.
    for (duPlugin* plugin : plugins) {
        if (!IsValidPlugin(plugin)) continue;
        UnregisterPlugin(plugin);
        DuDestroy(plugin);
    }
}

void PluginTable::SetParked(duPlugin* plugin, bool parked) {
    if (!IsValidPlugin(plugin) || plugin == root_) return;
    for (duPlugin* p : CollectSubtree(plugin)) {
        if (parked) {
            // Parked only if it really was in the layers, so a plugin is never in both places and
            // parking twice changes nothing.
            if (!parked_.count(p) && zorder_.Remove(p)) parked_.insert(p);
        } else if (parked_.erase(p)) {
            zorder_.Insert(p);
        }
    }
}

std::vector<duPlugin*> PluginTable::AllPlugins() const {
    std::vector<duPlugin*> plugins = zorder_.TopDown();
    // Parked plugins follow in no particular order, since the set is unordered.
    plugins.insert(plugins.end(), parked_.begin(), parked_.end());
    return plugins;
}
