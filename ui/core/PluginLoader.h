// Reads a skin element and everything under it into a tree of plugins.
#pragma once

#include "duPluginBase.h"

class PluginHost;
class TiXmlElement;

// Reads `element` into `plugin` (duPluginBase::LoadFromXml), then makes a plugin for every child
// element whose tag names a plugin class, links it as the last child and reads it the same way.
// Child elements of unknown tags are skipped. Every plugin of the tree gets `host`. 0 when the
// plugin's own element cannot be read (missing element or host).
BOOL LoadPluginTree(duPluginBase* plugin, TiXmlElement* element, PluginHost* host);
