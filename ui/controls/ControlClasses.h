// The factory rows of the control families: one row per element tag.
#pragma once

#include <cstddef>

struct PluginClass;

extern const PluginClass kControlClasses[];
extern const std::size_t kControlClassCount;

// Adds the control families' rows to the plugin factory; called when the library starts (the DLL's
// start-up, the unit tests' environment). Registering again changes nothing.
void RegisterControlClasses();
