// Makes the plugin object for an element of the skin.
#pragma once

#include "duPluginBase.h"

// One row of the factory: an element tag and the function that makes its plugin.
struct PluginClass {
    const wchar_t* tag;
    duPluginBase* (*create)();
};

template <class T>
duPluginBase* MakePlugin() {
    return new T();
}

// A new, empty plugin of the class that `tag` names (compared ignoring case); null for a tag that
// names no plugin class.
du_ptr<duPluginBase> CreatePlugin(const wchar_t* tag);

// Adds a class for a tag that neither the core nor a control family makes (test plugins, tools
// built on the library); false when the tag is taken. Unregistering removes such a row again.
bool RegisterPluginClass(const wchar_t* tag, duPluginBase* (*create)());
void UnregisterPluginClass(const wchar_t* tag);
