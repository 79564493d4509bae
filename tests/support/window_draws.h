// Pictures for tests of what a platform shows in its window.
#pragma once

#include <cstdint>
#include <vector>

#include "runtime/blit.h"
#include "runtime/platform.h"
#include "runtime/surface.h"

namespace testwindow {

// A picture with a different colour in every pixel, so any shifted or repeated pixel shows.
inline Surface Numbered(int w, int h, uint32_t alpha = 0xFF000000u) {
  Surface s(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) s.At(x, y) = alpha | uint32_t(y * 256 + x + 1);
  }
  return s;
}

// What a window of w by h must show: black, then a plain stretch or fill of every drawing in
// turn.
inline Surface AsDrawn(int w, int h, const std::vector<WindowDraw>& draws) {
  Surface window(w, h, 0xFF000000u);
  for (const WindowDraw& d : draws) {
    if (d.source) {
      StretchSurface(window, *d.source, d.sx, d.sy, d.sw, d.sh, d.dx, d.dy, d.dw, d.dh, d.smooth);
    } else {
      FillRect(window, d.dx, d.dy, d.dw, d.dh, d.colour);
    }
  }
  return window;
}

}  // namespace testwindow
