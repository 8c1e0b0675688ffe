// Operations on the tree of plugins that keep its links consistent.
#pragma once

#include <vector>

#include "duObjectImpl.h"

// First parenting of a plugin that has no parent yet: its sibling and child links are cleared and it
// becomes `parent`'s last child.
void AppendChild(duPlugin* parent, duPlugin* child);

// Takes the plugin out of its parent's child list; its sibling links are cleared, its parent link
// stays.
void UnlinkFromSiblings(duPlugin* plugin);

// Links the plugin (out of any list) into `parent`'s child list right after `after`, or as the first
// child when `after` is null.
void InsertChildAfter(duPlugin* parent, duPlugin* plugin, duPlugin* after);

// Plugin_SetParent: relinks a valid plugin under a valid new parent, after the plugin named
// `afterName` when that is a child of the new parent, else first. Returns the previous parent.
duPlugin* SetPluginParent(duPlugin* plugin, duPlugin* newParent, LPCWSTR afterName);

// The plugin and every descendant, breadth first.
std::vector<duPlugin*> CollectSubtree(duPlugin* root);

// True when `plugin` is `root` or one of its descendants.
bool IsInSubtree(const duPlugin* root, const duPlugin* plugin);

// The plugin's own visible flag and those of all its ancestors.
bool IsShownWithAncestors(duPlugin* plugin);

// The plugin's rectangle cut by the rectangle of every ancestor (empty when they do not meet).
RECT VisibleRectOf(duPlugin* plugin);

// The point just outside a plugin's top-left corner, handed to OnMouseLeave when the library takes
// the mouse away from a plugin without a real mouse move.
POINT PointBeforeCorner(duPlugin* plugin);

// Destroys a subtree that never joined a window's tables (a tree whose reading was abandoned).
void DestroySubtree(duPlugin* root);

// Plugin_SetVisible and Plugin_SetDisable.
void SetPluginVisible(duPlugin* plugin, BOOL visible);
BOOL SetPluginDisable(duPlugin* plugin, BOOL disable);
