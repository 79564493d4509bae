// PNG decoding with libpng into 0xAARRGGBB pixels.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/surface.h"

// Every colour type and bit depth libpng accepts: palettes, low bit depths and tRNS are
// expanded, grey becomes RGB, 16-bit samples keep their high byte, no alpha means opaque.
// False, with `out` untouched and `why` saying why, for a missing, empty, truncated or
// malformed file, a file or picture beyond the limits, or a picture there is no memory for.
// Whatever follows the picture's last row is neither read nor inflated.
bool LoadPng(const std::string& path, Surface& out, std::string& why);
bool DecodePng(const std::vector<uint8_t>& data, Surface& out, std::string* why = nullptr);
