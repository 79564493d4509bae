// Software pictures: the surfaces, sprites, animation strips and font pages of the runtime.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// A picture of 32-bit pixels, 0xAARRGGBB, rows top to bottom.
struct Surface {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;

  Surface() = default;
  Surface(int w, int h, uint32_t fill = 0)
      : width(w), height(h), pixels(size_t(w) * size_t(h), fill) {}

  bool Empty() const { return width <= 0 || height <= 0; }
  uint32_t At(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
  uint32_t& At(int x, int y) { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

// The game's colour (red + green*256 + blue*65536) as an opaque pixel.
inline uint32_t GameColourToPixel(double colour) {
  auto c = static_cast<uint32_t>(static_cast<int64_t>(colour) & 0xFFFFFF);
  uint32_t r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
  return 0xFF000000u | (r << 16) | (g << 8) | b;
}
