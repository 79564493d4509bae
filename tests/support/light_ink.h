// The ink of printed text as a player reads it: its opaque (alpha >= 128), light (brightest
// channel >= 128) pixels. Outlines and drop shadows are dark and much alike for every glyph,
// so they are not ink.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/headless/headless.h"
#include "runtime/runtime.h"

struct LightInk {
  int w = 0, h = 0;
  std::vector<bool> at;  // row by row
  bool operator()(int x, int y) const { return at[size_t(y) * size_t(w) + size_t(x)]; }
  // The ink's outermost columns and rows, -1 when there is none.
  int left = -1, right = -1, top = -1, bottom = -1;
};

// What PRINT draws of `text` in the current font at (x, y) on a fresh, transparent w-by-h
// surface 0.
inline LightInk PrintedInk(const std::string& text, int w, int h, double x, double y,
                           double kerning) {
  CREATESCREEN(0, 0, w, h);
  USESCREEN(0);
  PRINT(text, x, y, kerning);
  LightInk ink;
  ink.w = w;
  ink.h = h;
  const std::vector<uint32_t>& pixels = headless::Screen(0).pixels;
  for (size_t i = 0; i < pixels.size(); ++i) {
    const uint32_t p = pixels[i];
    const uint32_t light = std::max({(p >> 16) & 255u, (p >> 8) & 255u, p & 255u});
    const bool on = p >> 24 >= 128 && light >= 128;
    ink.at.push_back(on);
    if (!on) continue;
    const int px = int(i % size_t(w)), py = int(i / size_t(w));
    if (ink.left < 0 || px < ink.left) ink.left = px;
    ink.right = std::max(ink.right, px);
    if (ink.top < 0) ink.top = py;
    ink.bottom = py;
  }
  return ink;
}
