// The factory rows of the control families: one row per element tag.
#pragma once

#include <cstddef>

struct PluginClass;

extern const PluginClass kControlClasses[];
extern const std::size_t kControlClassCount;
