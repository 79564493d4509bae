// The blitters. Loaded pictures are drawn span by span (opaque spans are copied, transparent
// pixels never visited); drawing surfaces and scaled draws go pixel by pixel with table-driven
// sampling. Nothing allocates per call once the scratch tables have grown.
#include "runtime/blit.h"

#include <algorithm>
#include <cstring>

namespace {

// Source-over onto an opaque destination, red and blue side by side in one word; the
// divisions by 255 round to nearest.
inline uint32_t BlendOpaque(uint32_t d, uint32_t s, uint32_t a) {
  uint32_t ia = 255 - a;
  uint32_t rb = (s & 0xFF00FFu) * a + (d & 0xFF00FFu) * ia + 0x800080u;
  rb = ((rb + ((rb >> 8) & 0xFF00FFu)) >> 8) & 0xFF00FFu;
  uint32_t g = ((s >> 8) & 0xFFu) * a + ((d >> 8) & 0xFFu) * ia + 0x80u;
  g = (g + (g >> 8)) >> 8;
  return 0xFF000000u | rb | (g << 8);
}

inline uint32_t Blend(uint32_t d, uint32_t s) {
  uint32_t a = s >> 24;
  if (a == 255) return s;
  if (a == 0) return d;
  uint32_t da = d >> 24;
  if (da == 255) return BlendOpaque(d, s, a);
  if (da == 0) return s;
  // Both partly transparent: the general source-over, every product scaled by 255.
  uint32_t out = a * 255 + da * (255 - a);  // the result's alpha, times 255
  auto channel = [&](int shift) {
    uint32_t sc = (s >> shift) & 0xFFu, dc = (d >> shift) & 0xFFu;
    return (sc * a * 255 + dc * da * (255 - a) + out / 2) / out;
  };
  return (((out + 127) / 255) << 24) | (channel(16) << 16) | (channel(8) << 8) | channel(0);
}

// Pixel `p` drawn over `d`; opaque and clear pixels, most of a picture, skip the blend.
inline void DrawOver(uint32_t& d, uint32_t p) {
  uint32_t a = p >> 24;
  if (a == 255) {
    d = p;
  } else if (a != 0) {
    d = Blend(d, p);
  }
}

inline void BlendRow(uint32_t* d, const uint32_t* s, int n) {
  for (int i = 0; i < n; ++i) DrawOver(d[i], s[i]);
}

// Clips [pos, pos + size) to [0, limit); false when nothing is left.
inline bool Clip(int pos, int size, int limit, int& from, int& to) {
  if (size <= 0 || limit <= 0) return false;
  int64_t a = std::max<int64_t>(pos, 0), b = std::min<int64_t>(int64_t(pos) + size, limit);
  if (a >= b) return false;
  from = int(a), to = int(b);
  return true;
}

// A source that is also the destination is copied first, so reads see the old picture.
const Surface& Stable(const Surface& src, const PixelRows& dst) {
  if (src.pixels.data() != dst.pixels) return src;
  static Surface copy;
  copy.width = src.width, copy.height = src.height;
  copy.pixels.assign(src.pixels.begin(), src.pixels.end());
  return copy;
}

}  // namespace

uint32_t BlendPixel(uint32_t dst, uint32_t src) { return Blend(dst, src); }

void Image::FindSpans() {
  spans.clear();
  rowStart.assign(size_t(std::max(pic.height, 0)) + 1, 0);
  for (int y = 0; y < pic.height; ++y) {
    rowStart[size_t(y)] = uint32_t(spans.size());
    const uint32_t* row = &pic.pixels[size_t(y) * size_t(pic.width)];
    int x = 0;
    while (x < pic.width) {
      uint32_t a = row[x] >> 24;
      if (a == 0) {
        ++x;
        continue;
      }
      bool opaque = a == 255;
      int start = x;
      while (x < pic.width && x - start < 65535) {
        uint32_t b = row[x] >> 24;
        if (b == 0 || (b == 255) != opaque) break;
        ++x;
      }
      spans.push_back({uint16_t(start), uint16_t(x - start), opaque});
    }
  }
  rowStart[size_t(pic.height)] = uint32_t(spans.size());
}

void FillRect(PixelRows dst, int x, int y, int w, int h, uint32_t colour) {
  int x0, x1, y0, y1;
  if (!Clip(x, w, dst.width, x0, x1) || !Clip(y, h, dst.height, y0, y1)) return;
  for (int row = y0; row < y1; ++row) std::fill(dst.Row(row) + x0, dst.Row(row) + x1, colour);
}

void FillRect(Surface& dst, int x, int y, int w, int h, uint32_t colour) {
  FillRect(RowsOf(dst), x, y, w, h, colour);
}

void DrawImage(Surface& dst, const Image& img, int x, int y) {
  int x0, x1, y0, y1;
  if (!Clip(x, img.pic.width, dst.width, x0, x1) || !Clip(y, img.pic.height, dst.height, y0, y1))
    return;
  const int sx0 = x0 - x, sx1 = x1 - x;
  if (img.live || img.rowStart.empty()) {
    const Surface& src = Stable(img.pic, RowsOf(dst));
    for (int row = y0; row < y1; ++row) {
      const uint32_t* s = &src.pixels[size_t(row - y) * size_t(src.width) + size_t(sx0)];
      BlendRow(&dst.pixels[size_t(row) * size_t(dst.width) + size_t(x0)], s, x1 - x0);
    }
    return;
  }
  for (int row = y0; row < y1; ++row) {
    const int sy = row - y;
    const uint32_t* s = &img.pic.pixels[size_t(sy) * size_t(img.pic.width)];
    uint32_t* d = &dst.pixels[size_t(row) * size_t(dst.width)] + x;  // indexed by source x
    for (uint32_t k = img.rowStart[size_t(sy)], end = img.rowStart[size_t(sy) + 1]; k < end; ++k) {
      const Image::Span& sp = img.spans[k];
      int a = std::max<int>(sp.x, sx0), b = std::min<int>(sp.x + sp.length, sx1);
      if (a >= b) continue;
      if (sp.opaque) {
        std::memcpy(d + a, s + a, size_t(b - a) * sizeof(uint32_t));
      } else {
        for (int i = a; i < b; ++i) d[i] = Blend(d[i], s[i]);
      }
    }
  }
}

namespace {

// With `rows`, the loaded picture that src is: its rows without a visible pixel are skipped.
// With `opaque`, every pixel of the source rectangle is known to be opaque: pixels are copied,
// and a row that samples the same source row as the one above is copied from it.
void StretchNearest(const PixelRows& dst, const Surface& src, int sx, int sy, int sw, int sh,
                    int dx, int dy, int dw, int dh, int x0, int x1, int y0, int y1,
                    const Image* rows = nullptr, bool opaque = false) {
  static std::vector<int> columns;
  columns.resize(size_t(x1 - x0));
  for (int i = x0; i < x1; ++i) {
    int64_t u = i - int64_t(dx);
    columns[size_t(i - x0)] = sx + int((2 * u + 1) * sw / (2 * int64_t(dw)));
  }
  const int* col = columns.data();
  const int n = x1 - x0;
  int lastRow = -1;
  for (int row = y0; row < y1; ++row) {
    int64_t v = row - int64_t(dy);
    int srow = sy + int((2 * v + 1) * sh / (2 * int64_t(dh)));
    if (rows && rows->rowStart[size_t(srow)] == rows->rowStart[size_t(srow) + 1]) continue;
    const uint32_t* s = &src.pixels[size_t(srow) * size_t(src.width)];
    uint32_t* d = dst.Row(row) + x0;
    if (opaque) {
      if (srow == lastRow) {
        std::memcpy(d, dst.Row(row - 1) + x0, size_t(n) * sizeof(uint32_t));
      } else {
        for (int i = 0; i < n; ++i) d[i] = s[col[i]];
      }
      lastRow = srow;
      continue;
    }
    for (int i = 0; i < n; ++i) DrawOver(d[i], s[col[i]]);
  }
}

// Sample positions in 24.8 fixed point, pixel centres lined up, clamped to the source rect.
inline void LinearPos(int64_t u, int s0, int sn, int dn, int& p0, int& p1, uint32_t& frac) {
  int64_t f = ((2 * u + 1) * sn * 256) / (2 * int64_t(dn)) - 128;
  f = std::clamp<int64_t>(f, 0, int64_t(sn - 1) * 256);
  p0 = s0 + int(f >> 8);
  p1 = std::min(p0 + 1, s0 + sn - 1);
  frac = uint32_t(f & 255);
}

void StretchLinear(const PixelRows& dst, const Surface& src, int sx, int sy, int sw, int sh, int dx,
                   int dy, int dw, int dh, int x0, int x1, int y0, int y1) {
  struct Column {
    int c0, c1;
    uint32_t fx;
  };
  static std::vector<Column> columns;
  columns.resize(size_t(x1 - x0));
  for (int i = x0; i < x1; ++i) {
    Column& c = columns[size_t(i - x0)];
    LinearPos(i - int64_t(dx), sx, sw, dw, c.c0, c.c1, c.fx);
  }
  for (int row = y0; row < y1; ++row) {
    int r0, r1;
    uint32_t fy;
    LinearPos(row - int64_t(dy), sy, sh, dh, r0, r1, fy);
    const uint32_t* s0 = &src.pixels[size_t(r0) * size_t(src.width)];
    const uint32_t* s1 = &src.pixels[size_t(r1) * size_t(src.width)];
    uint32_t* d = dst.Row(row);
    for (int i = x0; i < x1; ++i) {
      const Column& c = columns[size_t(i - x0)];
      const uint32_t fx = c.fx;
      const uint32_t p[4] = {s0[c.c0], s0[c.c1], s1[c.c0], s1[c.c1]};
      const uint32_t w[4] = {(256 - fx) * (256 - fy), fx * (256 - fy), (256 - fx) * fy, fx * fy};
      if ((p[0] & p[1] & p[2] & p[3]) >> 24 == 255) {
        // Four opaque neighbours: the weights sum to 65536 and the alpha weighting below
        // cancels out, so each channel is the plain weighted sum, rounded.
        uint32_t rb = 32768, gg = 32768, bb = 32768;
        for (int k = 0; k < 4; ++k) {
          rb += w[k] * ((p[k] >> 16) & 0xFF);
          gg += w[k] * ((p[k] >> 8) & 0xFF);
          bb += w[k] * (p[k] & 0xFF);
        }
        d[i] = 0xFF000000u | (rb >> 16) << 16 | (gg >> 16) << 8 | bb >> 16;
        continue;
      }
      // Weighted by alpha, so transparent neighbours lend no colour.
      uint64_t sa = 0, sr = 0, sg = 0, sb = 0;
      for (int k = 0; k < 4; ++k) {
        uint64_t wa = uint64_t(w[k]) * (p[k] >> 24);
        sa += wa;
        sr += wa * ((p[k] >> 16) & 0xFF);
        sg += wa * ((p[k] >> 8) & 0xFF);
        sb += wa * (p[k] & 0xFF);
      }
      if (sa == 0) continue;
      uint32_t a = uint32_t((sa + 32768) >> 16);
      if (a == 0) continue;
      uint32_t out = (a << 24) | uint32_t((sr + sa / 2) / sa) << 16 |
                     uint32_t((sg + sa / 2) / sa) << 8 | uint32_t((sb + sa / 2) / sa);
      d[i] = Blend(d[i], out);
    }
  }
}

}  // namespace

namespace {

bool SourceInside(const Surface& src, int sx, int sy, int sw, int sh) {
  return sw > 0 && sh > 0 && sx >= 0 && sy >= 0 && int64_t(sx) + sw <= src.width &&
         int64_t(sy) + sh <= src.height;
}

}  // namespace

void StretchSurface(PixelRows dst, const Surface& srcIn, int sx, int sy, int sw, int sh, int dx,
                    int dy, int dw, int dh, bool smooth) {
  if (!SourceInside(srcIn, sx, sy, sw, sh)) return;
  int x0, x1, y0, y1;
  if (!Clip(dx, dw, dst.width, x0, x1) || !Clip(dy, dh, dst.height, y0, y1)) return;
  const Surface& src = Stable(srcIn, dst);
  if (smooth) {
    StretchLinear(dst, src, sx, sy, sw, sh, dx, dy, dw, dh, x0, x1, y0, y1);
  } else {
    StretchNearest(dst, src, sx, sy, sw, sh, dx, dy, dw, dh, x0, x1, y0, y1);
  }
}

void StretchSurface(Surface& dst, const Surface& src, int sx, int sy, int sw, int sh, int dx,
                    int dy, int dw, int dh, bool smooth) {
  StretchSurface(RowsOf(dst), src, sx, sy, sw, sh, dx, dy, dw, dh, smooth);
}

void StretchOpaque(PixelRows dst, const Surface& srcIn, int sx, int sy, int sw, int sh, int dx,
                   int dy, int dw, int dh) {
  if (!SourceInside(srcIn, sx, sy, sw, sh)) return;
  int x0, x1, y0, y1;
  if (!Clip(dx, dw, dst.width, x0, x1) || !Clip(dy, dh, dst.height, y0, y1)) return;
  const Surface& src = Stable(srcIn, dst);
  StretchNearest(dst, src, sx, sy, sw, sh, dx, dy, dw, dh, x0, x1, y0, y1, nullptr, true);
}

bool Opaque(const Surface& src, int sx, int sy, int sw, int sh) {
  if (!SourceInside(src, sx, sy, sw, sh)) return false;
  for (int row = sy; row < sy + sh; ++row) {
    const uint32_t* s = &src.pixels[size_t(row) * size_t(src.width) + size_t(sx)];
    uint32_t all = 0xFFFFFFFFu;
    for (int i = 0; i < sw; ++i) all &= s[i];
    if (all >> 24 != 255) return false;
  }
  return true;
}

void StretchImage(Surface& dst, const Image& img, int dx, int dy, int dw, int dh, bool smooth) {
  const Surface& src = img.pic;
  if (smooth || img.live || img.rowStart.size() != size_t(src.height) + 1) {
    StretchSurface(dst, src, 0, 0, src.width, src.height, dx, dy, dw, dh, smooth);
    return;
  }
  int x0, x1, y0, y1;
  if (src.Empty() || !Clip(dx, dw, dst.width, x0, x1) || !Clip(dy, dh, dst.height, y0, y1)) return;
  StretchNearest(RowsOf(dst), src, 0, 0, src.width, src.height, dx, dy, dw, dh, x0, x1, y0, y1,
                 &img);
}
