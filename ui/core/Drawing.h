// Drawing for plugins: the surface primitives (DrawingPrimitives.h) and the default painting of a
// plugin by its style.
#pragma once

#include "DrawingPrimitives.h"
#include "duObjectImpl.h"

// Default painting of a plugin: its style group for its state, text and alpha over (0, 0, width,
// height). Nothing without a style group.
void DrawPluginDefault(duPlugin* plugin, HDC hdc);
