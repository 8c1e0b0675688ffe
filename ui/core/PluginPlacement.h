// A count of the changes to where plugins are: any plugin's rectangle, visibility, z-order, place in
// the tree, or its entering or leaving a window's list. What painting learns of the plugins' places
// (the painter's table of rectangles) stays good while the count stays the same.
#pragma once

namespace placement {

// The library is single-threaded (see docs/ARCHITECTURE.md), so a plain counter does.
inline unsigned long long generation = 1;

inline void Changed() {
    ++generation;
}

}  // namespace placement
