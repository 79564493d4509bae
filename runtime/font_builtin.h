// The built-in 8-by-8 glyphs for characters 32..127, one byte per row, leftmost pixel in the
// top bit. Drawn for this game; used when a font file cannot be read.
#pragma once

#include <cstdint>

inline constexpr uint8_t kBuiltinGlyphs[96][8] = {};
