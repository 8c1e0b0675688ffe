// Makes the plugin object for an element of the skin. The factory knows no plugin class itself:
// each family registers its rows when the library starts (the core's duwindow row through
// RegisterCorePluginClasses, the controls' through RegisterControlClasses), so the factory depends
// on no class it makes.
#pragma once

#include <cstddef>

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

// Adds the fixed rows of a family of plugin classes (kept by address: a static table). The same
// table registered again is taken once. A tag already made by an earlier family keeps its first
// row.
void RegisterPluginClasses(const PluginClass* rows, std::size_t count);

// Adds a class for a tag that no family makes (test plugins, tools built on the library); false
// when the tag is taken. Unregistering removes such a row again.
bool RegisterPluginClass(const wchar_t* tag, duPluginBase* (*create)());
void UnregisterPluginClass(const wchar_t* tag);
