// The arena's tiles as the match tests them: layout 0 only, and 1 is solid.
#pragma once

#include "frame/data.h"

// The tile column or row a pixel coordinate lies in (v / 32, truncated toward zero).
inline double TileOf(double v) { return INT(v * 0.03125); }

inline bool Solid(double col, double row) { return Arena(0, col, row) == 1; }
// The floor test asks for an empty tile (0) rather than for one that is not solid.
inline bool Empty(double col, double row) { return Arena(0, col, row) == 0; }

// Whether the pixel (px, py) lies on a solid tile.
inline bool SolidAt(double px, double py) { return Solid(TileOf(px), TileOf(py)); }
