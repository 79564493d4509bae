/*
 * Composes a frame's window drawings over black. OpaqueCover finds the window area the first
 * drawing hides with opaque pixels, and Outside splits the rest into up to four strips, which
 * ComposeWindow clears to black. It then draws every drawing in order: plain colours as fills, the
 * covering first picture as a straight opaque copy, and all other pictures blended.
 */
#include "runtime/window_picture.h"

#include <algorithm>

namespace {

constexpr uint32_t kBlack = 0xFF000000u;

// Works in 64 bits so x + w cannot overflow, and counts negative sizes as zero. Example: x = -10,
// w = 30 in a 640-wide window gives x 0, width 20.
WindowRect Clipped(int x, int y, int w, int h, int width, int height) {
  const int64_t x0 = std::max<int64_t>(x, 0), y0 = std::max<int64_t>(y, 0);
  const int64_t x1 = std::min<int64_t>(int64_t(x) + std::max(w, 0), width);
  const int64_t y1 = std::min<int64_t>(int64_t(y) + std::max(h, 0), height);
  if (x0 >= x1 || y0 >= y1) return {};
  return {int(x0), int(y0), int(x1 - x0), int(y1 - y0)};
}

bool OpaqueSource(const WindowDraw& d) {
  return d.source && Opaque(*d.source, d.sx, d.sy, d.sw, d.sh);
}

}  // namespace

WindowRect OpaqueCover(const std::vector<WindowDraw>& draws, int width, int height) {
  if (draws.empty()) return {};
  const WindowDraw& d = draws.front();
  // A fill counts as opaque only when its top byte, the alpha, is 255.
  const bool opaque = d.source ? OpaqueSource(d) : d.colour >> 24 == 255;
  if (!opaque) return {};
  return Clipped(d.dx, d.dy, d.dw, d.dh, width, height);
}

// Top and bottom strips span the whole width; left and right take only the cover's rows, so no
// strip overlaps another. Example: cover {100, 50, 200, 100} in 640 by 400 gives {0,0,640,50},
// {0,150,640,250}, {0,50,100,100} and {300,50,340,100}.
int Outside(WindowRect cover, int width, int height, WindowRect strips[4]) {
  if (width <= 0 || height <= 0) return 0;
  if (cover.Empty()) {
    strips[0] = {0, 0, width, height};
    return 1;
  }
  int n = 0;
  const int bottom = cover.y + cover.h, right = cover.x + cover.w;
  if (cover.y > 0) strips[n++] = {0, 0, width, cover.y};
  if (bottom < height) strips[n++] = {0, bottom, width, height - bottom};
  if (cover.x > 0) strips[n++] = {0, cover.y, cover.x, cover.h};
  if (right < width) strips[n++] = {right, cover.y, width - right, cover.h};
  return n;
}

void ComposeWindow(PixelRows window, const std::vector<WindowDraw>& draws) {
  const WindowRect cover = OpaqueCover(draws, window.width, window.height);
  WindowRect strips[4];
  const int n = Outside(cover, window.width, window.height, strips);
  for (int i = 0; i < n; ++i)
    FillRect(window, strips[i].x, strips[i].y, strips[i].w, strips[i].h, kBlack);
  for (size_t i = 0; i < draws.size(); ++i) {
    const WindowDraw& d = draws[i];
    if (!d.source) {
      FillRect(window, d.dx, d.dy, d.dw, d.dh, d.colour);
    } else if (i == 0 && !cover.Empty() && !d.smooth) {
      StretchOpaque(window, *d.source, d.sx, d.sy, d.sw, d.sh, d.dx, d.dy, d.dw, d.dh);
    } else {
      StretchSurface(window, *d.source, d.sx, d.sy, d.sw, d.sh, d.dx, d.dy, d.dw, d.dh, d.smooth);
    }
  }
}
