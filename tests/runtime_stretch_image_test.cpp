// A loaded picture drawn scaled skips its invisible rows: the result must be exactly what
// the plain pixel-by-pixel stretch draws, whatever the size, position, clipping or sampling.
#include <gtest/gtest.h>

#include "runtime/blit.h"

namespace {

// Rows 0-1 and 5 invisible, row 2 opaque, row 3 half transparent, row 4 mixed.
Image Picture() {
  Surface s(6, 7);
  for (int x = 0; x < 6; ++x) {
    s.At(x, 2) = 0xFF102030u + uint32_t(x);
    s.At(x, 3) = 0x80A0B0C0u + uint32_t(x);
    s.At(x, 4) = x % 2 ? 0xFFFF0000u : 0x00FFFFFFu;  // invisible pixels keep a colour
    s.At(x, 6) = 0x40FFFFFFu;
  }
  return Image(std::move(s));
}

Surface Backdrop() {
  Surface d(24, 20);
  for (int y = 0; y < d.height; ++y) {
    for (int x = 0; x < d.width; ++x)
      d.At(x, y) = 0xFF000000u | uint32_t(x * 10) << 8 | uint32_t(y * 12);
  }
  return d;
}

TEST(RuntimeStretchImage, DrawsExactlyWhatThePixelByPixelStretchDraws) {
  const Image picture = Picture();
  struct Case {
    int dx, dy, dw, dh;
  };
  const Case cases[] = {
      {0, 0, 6, 7},     {2, 3, 3, 14}, {1, 1, 18, 5},   {-4, -9, 20, 21},
      {20, 15, 12, 12}, {5, 2, 1, 1},  {0, 0, 24, 20},  {7, -3, 2, 40},
      {-30, 0, 10, 10}, {3, 4, 0, 5},  {-2, 17, 13, 9}, {0, 0, 6, 3},
  };
  for (bool smooth : {false, true}) {
    for (const Case& c : cases) {
      Surface expected = Backdrop(), actual = Backdrop();
      StretchSurface(expected, picture.pic, 0, 0, 6, 7, c.dx, c.dy, c.dw, c.dh, smooth);
      StretchImage(actual, picture, c.dx, c.dy, c.dw, c.dh, smooth);
      EXPECT_EQ(actual.pixels, expected.pixels) << "at " << c.dx << "," << c.dy << " size " << c.dw
                                                << "x" << c.dh << (smooth ? " smooth" : " nearest");
    }
  }
}

}  // namespace
