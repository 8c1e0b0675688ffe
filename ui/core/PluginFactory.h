// Makes the plugin object for an element of the skin.
#pragma once

#include "duPluginBase.h"

// A new, empty plugin of the class that `tag` names (compared ignoring case); null for a tag that
// names no plugin class.
du_ptr<duPluginBase> CreatePlugin(const wchar_t* tag);
