/*
 * Keeps the links between plugins consistent and answers questions that depend on a plugin's
 * ancestors. Siblings form a doubly linked list whose two ends the parent holds, so each link
 * change has to update the neighbours and those ends together. The functions that show, hide or
 * disable a plugin change its flag first and then tell the handlers, which may delete it.
 */
#include "PluginTree.h"

#include "LibraryServices.h"
#include "PluginHost.h"
#include "duPluginBase.h"

// Old neighbours are not told, so the child must not be in any list when it comes here.
void AppendChild(duPlugin* parent, duPlugin* child) {
    if (!parent || !child) return;
    child->SetPreSibling(nullptr);
    child->SetNextSibling(nullptr);
    child->SetParent(parent);
    duPlugin* last = parent->GetLastChild();
    if (last) {
        last->SetNextSibling(child);
        child->SetPreSibling(last);
    } else {
        parent->SetFirstChild(child);
    }
    parent->SetLastChild(child);
}

void UnlinkFromSiblings(duPlugin* plugin) {
    duPlugin* parent = plugin->GetParent();
    duPlugin* previous = plugin->GetPreSibling();
    duPlugin* next = plugin->GetNextSibling();
    if (previous) previous->SetNextSibling(next);
    if (next) next->SetPreSibling(previous);
    if (parent) {
        // With children A, B, C, removing A makes B the first; removing an only child sets both
        // ends to null.
        if (parent->GetFirstChild() == plugin) parent->SetFirstChild(next);
        if (parent->GetLastChild() == plugin) parent->SetLastChild(previous);
    }
    plugin->SetPreSibling(nullptr);
    plugin->SetNextSibling(nullptr);
}

void InsertChildAfter(duPlugin* parent, duPlugin* plugin, duPlugin* after) {
    plugin->SetParent(parent);
    // Read before any link changes, since it is the old follower. Inserting B after A in the list
    // A, C gives C here; a null follower means the plugin also becomes the last child. `after` has
    // to be a child of `parent`.
    duPlugin* next = after ? after->GetNextSibling() : parent->GetFirstChild();
    plugin->SetPreSibling(after);
    plugin->SetNextSibling(next);
    if (after)
        after->SetNextSibling(plugin);
    else
        parent->SetFirstChild(plugin);
    if (next)
        next->SetPreSibling(plugin);
    else
        parent->SetLastChild(plugin);
}

duPlugin* SetPluginParent(duPlugin* plugin, duPlugin* newParent, LPCWSTR afterName) {
    if (!IsValidPlugin(plugin) || !IsValidPlugin(newParent)) return nullptr;
    // The tree stays a tree of one window: no plugin goes under itself, a descendant, or a plugin of
    // another window (whose tables would not know it).
    if (IsInSubtree(plugin, newParent) || plugin->GetHwnd() != newParent->GetHwnd()) return nullptr;

    duPlugin* oldParent = plugin->GetParent();
    // A plugin without a parent has no list to leave. The null returned is its previous parent,
    // and looks the same as a refusal.
    if (!oldParent) {
        AppendChild(newParent, plugin);
        return nullptr;
    }
    UnlinkFromSiblings(plugin);
    plugin->SetParent(newParent);
    // The named plugin is found window-wide, but the plugin only follows it inside newParent's list;
    // following a plugin of another parent would put it into that parent's list.
    duPlugin* after = afterName ? plugin->GetPluginByName(afterName) : nullptr;
    // The plugin's parent is newParent by now, so the parent test alone would accept the plugin as
    // its own predecessor and link it to itself.
    if (!IsValidPlugin(after) || after == plugin || after->GetParent() != newParent) after = nullptr;
    InsertChildAfter(newParent, plugin, after);
    return oldParent;
}

std::vector<duPlugin*> CollectSubtree(duPlugin* root) {
    std::vector<duPlugin*> out;
    if (!root) return out;
    out.push_back(root);
    // The vector is also the queue: children are added behind the plugins still to be visited. It
    // is walked by index because push_back may move the storage. A root with children A and B,
    // where A has a child C, gives root, A, B, C, so parents come before their children.
    for (size_t i = 0; i < out.size(); ++i) {
        for (duPlugin* child = out[i]->GetFirstChild(); child; child = child->GetNextSibling())
            out.push_back(child);
    }
    return out;
}

// Climbs from the plugin to the top, so the cost depends on the depth and not on the size of the
// subtree.
bool IsInSubtree(const duPlugin* root, const duPlugin* plugin) {
    for (duPlugin* p = const_cast<duPlugin*>(plugin); p; p = p->GetParent()) {
        if (p == root) return true;
    }
    return false;
}

bool IsShownWithAncestors(duPlugin* plugin) {
    if (!plugin) return false;
    for (duPlugin* p = plugin; p; p = p->GetParent()) {
        if (!p->IsVisible()) return false;
    }
    return true;
}

RECT VisibleRectOf(duPlugin* plugin) {
    RECT visible{};
    plugin->GetRect(&visible);
    for (duPlugin* p = plugin->GetParent(); p; p = p->GetParent()) {
        RECT outer{};
        p->GetRect(&outer);
        // {0,0,100,100} inside {50,50,200,200} leaves {50,50,100,100}. Once empty, the rectangle
        // stays empty through the remaining ancestors.
        if (!IntersectRect(&visible, &visible, &outer)) visible = RECT{};
    }
    return visible;
}

void DestroySubtree(duPlugin* root) {
    // The list is complete before the first plugin is destroyed, because collecting reads the
    // links stored in the plugins.
    for (duPlugin* plugin : CollectSubtree(root))
        DuDestroy(plugin);
}

POINT PointBeforeCorner(duPlugin* plugin) {
    RECT rect{};
    plugin->GetRect(&rect);
    return POINT{rect.left - 1, rect.top - 1};
}

void SetPluginVisible(duPlugin* plugin, BOOL visible) {
    PluginHost* host = AttachedHostOf(plugin);
    // The negations compare truth values, so any two nonzero values count as equal and a call that
    // changes nothing notifies nobody.
    if (!host || !plugin->IsVisible() == !visible) return;

    plugin->SetVisible(visible ? TRUE : FALSE);
    // Whether a descendant is shown depends on its ancestors too, so the whole subtree is
    // synchronized, after the flag is set.
    for (duPlugin* p : CollectSubtree(plugin))
        AsPluginBase(p)->SyncOwnWindowVisibility();
    if (duPlugin* parent = plugin->GetParent(); IsValidPlugin(parent)) parent->OnChildShow(plugin, visible ? 1 : 0);
    // OnChildShow may have deleted the plugin, so it is checked before the notification uses it.
    if (!IsValidPlugin(plugin)) return;
    host->Notify(plugin, DUM_SHOWCONTROL, visible ? 1 : 0, 0);

    // The handlers above may have changed the window: a plugin still alive still has its host.
    if ((host = AttachedHostOf(plugin)) != nullptr) host->ReleaseHiddenInput();
}

BOOL SetPluginDisable(duPlugin* plugin, BOOL disable) {
    if (!IsValidPlugin(plugin)) return FALSE;
    const BOOL previous = plugin->IsDisable();
    // An unchanged state gives FALSE, so TRUE comes back only when a disabled plugin is enabled.
    if (!previous == !disable) return FALSE;
    plugin->SetDisable(disable ? TRUE : FALSE);
    if (disable) {
        PluginHost* host = AttachedHostOf(plugin);
        // The mouse itself has not moved, so the handler gets a point outside the plugin: for a
        // corner at (10,20) that is (9,19).
        if (host && host->Hot() == plugin) plugin->OnMouseLeave(PointBeforeCorner(plugin));
    }
    return previous;
}
