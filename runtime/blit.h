// Software drawing into surfaces: opaque fills, alpha-blended copies and scaled copies.
//
// Every function clips at the destination's edges: any position or size is safe, and a
// zero or negative size draws nothing. Blending is source-over on 0xAARRGGBB pixels.
#pragma once

#include <cstdint>
#include <vector>

#include "runtime/surface.h"

// A picture ready to be drawn. A loaded picture never changes, so it keeps, for every row,
// the spans that are fully opaque or partly transparent (fully transparent pixels are
// skipped); a drawing surface changes all the time and is drawn pixel by pixel.
struct Image {
  struct Span {
    uint16_t x, length;
    bool opaque;
  };
  Surface pic;
  bool live = false;               // a drawing surface (CREATESCREEN)
  std::vector<uint32_t> rowStart;  // spans of row y: spans[rowStart[y] .. rowStart[y + 1])
  std::vector<Span> spans;

  Image() = default;
  explicit Image(Surface s) : pic(std::move(s)) { FindSpans(); }
  // For a loaded picture: works out the spans once.
  void FindSpans();
};

// Rows of 32-bit pixels that something else may own (a window's pixels): `height` rows of
// `width` pixels, each row `pitch` pixels after the one before.
struct PixelRows {
  uint32_t* pixels = nullptr;
  int width = 0, height = 0;
  size_t pitch = 0;
  uint32_t* Row(int y) const { return pixels + size_t(y) * pitch; }
};
inline PixelRows RowsOf(Surface& s) {
  return {s.pixels.data(), s.width, s.height, size_t(s.width)};
}

// One pixel over another, source-over.
uint32_t BlendPixel(uint32_t dst, uint32_t src);

void FillRect(Surface& dst, int x, int y, int w, int h, uint32_t colour);
void FillRect(PixelRows dst, int x, int y, int w, int h, uint32_t colour);
// The whole image with its top-left corner at (x, y).
void DrawImage(Surface& dst, const Image& src, int x, int y);
// The rectangle (sx, sy, sw, sh) of src scaled into (dx, dy, dw, dh): nearest-neighbour, or
// linear when smooth is set. Clipping never shifts the picture.
void StretchSurface(Surface& dst, const Surface& src, int sx, int sy, int sw, int sh, int dx,
                    int dy, int dw, int dh, bool smooth);
void StretchSurface(PixelRows dst, const Surface& src, int sx, int sy, int sw, int sh, int dx,
                    int dy, int dw, int dh, bool smooth);
// True when every pixel of the rectangle (sx, sy, sw, sh) of src is opaque.
bool Opaque(const Surface& src, int sx, int sy, int sw, int sh);
// StretchSurface's nearest-neighbour stretch of a rectangle that Opaque holds for: the same
// pixels, copied without blending.
void StretchOpaque(PixelRows dst, const Surface& src, int sx, int sy, int sw, int sh, int dx,
                   int dy, int dw, int dh);
// The whole image scaled into (dx, dy, dw, dh), as StretchSurface draws it; a loaded picture
// drawn nearest-neighbour skips its rows that have no visible pixel (the lower half of a
// pebble's frame, for one).
void StretchImage(Surface& dst, const Image& img, int dx, int dy, int dw, int dh, bool smooth);
