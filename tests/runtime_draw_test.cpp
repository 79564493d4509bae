// Software drawing: clipping, blending, scaling and the window picture.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdlib>

#include "runtime/blit.h"
#include "runtime/headless/headless.h"
#include "runtime/platform.h"
#include "runtime/runtime.h"

namespace {

// Packs four channels of 0..255 into a 0xAARRGGBB pixel. A larger value would spill into the next
// channel up.
uint32_t Argb(int a, int r, int g, int b) {
  return uint32_t(a) << 24 | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
}
// Shift 24 reads alpha, 16 red, 8 green and 0 blue.
int Chan(uint32_t p, int shift) { return int((p >> shift) & 0xFF); }

// Source-over worked out in floating point, the way a textbook writes it.
uint32_t ReferenceBlend(uint32_t d, uint32_t s) {
  const double sa = Chan(s, 24) / 255.0, da = Chan(d, 24) / 255.0;
  // Output alpha of source-over. For example, half-alpha over opaque gives 1, and anything over
  // full transparency keeps the source alpha.
  const double oa = sa + da * (1 - sa);
  // With both alphas zero there is nothing to weigh, so the destination comes back unchanged and
  // the division below never sees zero.
  if (oa == 0) return d;
  uint32_t out = uint32_t(std::lround(oa * 255)) << 24;
  for (int shift : {16, 8, 0}) {
    // Each colour is weighted by its alpha and divided by oa, so the result is not premultiplied.
    // For Argb(128,255,0,0) over opaque blue: sa is about 0.502, red is 255*0.502, giving 128, and
    // blue is 255*(1-0.502), giving 127.
    const double c = (Chan(s, shift) * sa + Chan(d, shift) * da * (1 - sa)) / oa;
    out |= uint32_t(std::lround(c)) << shift;
  }
  return out;
}

// Only the widths are asserted equal; the loops assume the heights match. Each channel may differ
// by one to allow for rounding.
void ExpectNear(const Surface& got, const Surface& want, const std::string& what) {
  ASSERT_EQ(got.width, want.width);
  for (int y = 0; y < got.height; ++y) {
    for (int x = 0; x < got.width; ++x) {
      const uint32_t g = got.At(x, y), w = want.At(x, y);
      for (int shift : {24, 16, 8, 0}) {
        ASSERT_LE(std::abs(Chan(g, shift) - Chan(w, shift)), 1)
            << what << " at " << x << "," << y << std::hex << " got " << g << " want " << w;
      }
    }
  }
}

// A small picture with every kind of alpha, and a destination with every kind under it.
Surface Sprite() {
  Surface s(5, 4);
  const uint32_t kinds[] = {0,
                            Argb(255, 200, 10, 30),
                            Argb(128, 0, 255, 0),
                            Argb(37, 90, 90, 250),
                            Argb(255, 1, 2, 3),
                            Argb(0, 255, 255, 255),
                            Argb(200, 255, 0, 0)};
  // Scatters the seven kinds over the 5 by 4 grid. For pixel 5 (x 0, y 1): 5*3 + 5/5 = 16, and 16
  // % 7 = 2, which is the half-alpha green.
  for (int i = 0; i < 20; ++i) s.pixels[size_t(i)] = kinds[(i * 3 + i / 5) % 7];
  return s;
}
Surface Backdrop(int w, int h) {
  Surface d(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // Cycles opaque, half-alpha and transparent destinations along diagonals, so every sprite
      // kind lands on every backdrop kind somewhere.
      const int k = (x + 2 * y) % 3;
      d.At(x, y) = k == 0 ? Argb(255, 20, 40, 60) : k == 1 ? Argb(100, 200, 100, 0) : 0;
    }
  }
  return d;
}

TEST(RuntimeDraw, ImagesBlendAndClipAtEveryEdgeLikeTheReference) {
  const Surface src = Sprite();
  Image loaded(src);  // drawn span by span
  Image live;         // drawn pixel by pixel
  live.pic = src;
  live.live = true;
  // Covers a position fully inside, each clipped edge and corner, positions just outside on every
  // side (-5,-4 and 12,9 show nothing of a 5 by 4 sprite), and extreme ints where x plus the width
  // would overflow int.
  const int positions[][2] = {{0, 0},       {3, 2},           {-4, -3}, {-5, -4}, {-2, 7},
                              {10, -1},     {11, 8},          {12, 9},  {8, 6},   {INT_MIN, 0},
                              {0, INT_MAX}, {INT_MAX - 2, 1}, {-1, -1}};
  for (const auto& pos : positions) {
    Surface want = Backdrop(12, 9);
    for (int y = 0; y < src.height; ++y) {
      for (int x = 0; x < src.width; ++x) {
        // Works in 64 bits so that INT_MAX - 2 + 4 in the reference itself cannot overflow.
        const int64_t tx = int64_t(pos[0]) + x, ty = int64_t(pos[1]) + y;
        if (tx < 0 || ty < 0 || tx >= 12 || ty >= 9) continue;
        want.At(int(tx), int(ty)) = ReferenceBlend(want.At(int(tx), int(ty)), src.At(x, y));
      }
    }
    // The span-by-span path and the pixel-by-pixel path must both match the same reference.
    for (const Image* image : {&loaded, &live}) {
      Surface got = Backdrop(12, 9);
      DrawImage(got, *image, pos[0], pos[1]);
      ExpectNear(got, want, "at " + std::to_string(pos[0]) + "," + std::to_string(pos[1]));
    }
  }
}

TEST(RuntimeDraw, BlendingIsSourceOver) {
  // This is the worked case from ReferenceBlend: half red over opaque blue gives red 128 and blue
  // 127.
  EXPECT_EQ(BlendPixel(Argb(255, 0, 0, 255), Argb(128, 255, 0, 0)), Argb(255, 128, 0, 127));
  EXPECT_EQ(BlendPixel(Argb(255, 9, 9, 9), Argb(0, 255, 255, 255)), Argb(255, 9, 9, 9));
  EXPECT_EQ(BlendPixel(0, Argb(77, 1, 2, 3)), Argb(77, 1, 2, 3));  // onto transparency
  EXPECT_EQ(BlendPixel(Argb(255, 1, 2, 3), Argb(255, 4, 5, 6)), Argb(255, 4, 5, 6));
  for (uint32_t s : {Argb(1, 255, 255, 255), Argb(254, 0, 0, 0), Argb(128, 10, 200, 30)}) {
    for (uint32_t d : {Argb(255, 255, 255, 255), Argb(128, 0, 0, 255), Argb(3, 50, 50, 50)}) {
      // The third constructor argument fills every pixel, so each one-pixel surface holds one
      // blend result.
      Surface got(1, 1, BlendPixel(d, s)), want(1, 1, ReferenceBlend(d, s));
      ExpectNear(got, want, "blend");
    }
  }
}

TEST(RuntimeDraw, RectanglesAreOpaqueAndClipped) {
  headless::Start();
  CREATESCREEN(0, 0, 10, 8);
  USESCREEN(0);
  struct Case {
    double x, y, w, h;
    int covered;  // pixels inside the surface
  } cases[] = {{-3, -2, 5, 4, 4},       {8, 6, 5, 5, 4},  {-1, 3, 12, 1, 10},
               {2.9, 2.9, 1.9, 1.9, 1}, {0, 0, 0, 5, 0},  {0, 0, 5, -1, 0},
               {10, 0, 3, 3, 0},        {0, -5, 3, 5, 0}, {-1e9, -1e9, 2e9, 2e9, 80},
               {5, 5, 1e300, 1e300, 15}};
  for (const Case& c : cases) {
    // Recreated for each case so that counting starts from an all-transparent surface.
    CREATESCREEN(0, 0, 10, 8);
    // 0x302090 expects red 0x90 and blue 0x30, so the game colour holds red in its lowest byte and
    // blue in its third.
    DRAWRECT(c.x, c.y, c.w, c.h, 0x302010 + 0x80);  // alpha of the game colour plays no part
    int count = 0;
    for (uint32_t p : headless::Screen(0).pixels) {
      if (p != 0) {
        EXPECT_EQ(p, Argb(255, 0x90, 0x20, 0x30));
        ++count;
      }
    }
    EXPECT_EQ(count, c.covered) << c.x << "," << c.y << " " << c.w << "x" << c.h;
  }
}

TEST(RuntimeDraw, StretchingSamplesNearestPixelCentres) {
  Surface src(4, 2);
  // The red channel holds the pixel index (row 1 starts at 4), so each result shows which source
  // pixel was sampled.
  for (int i = 0; i < 8; ++i) src.pixels[size_t(i)] = Argb(255, i, 0, 0);
  struct Case {
    int dw, dh;
    std::vector<int> red;  // row by row
  } cases[] = {
      {2, 1, {5, 7}},  // halving takes the second of each pair
      {8, 2, {0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7}},
      {4, 4, {0, 1, 2, 3, 0, 1, 2, 3, 4, 5, 6, 7, 4, 5, 6, 7}},
      {3, 1, {4, 6, 7}},
  };
  // The expected values follow floor((d + 0.5) * source / destination). For 3 wide: 0.5, 1.5 and
  // 2.5 times 4/3 give columns 0, 2 and 3; the single row samples source row 1, hence 4, 6 and 7.
  for (const Case& c : cases) {
    Surface dst(c.dw, c.dh);
    StretchSurface(dst, src, 0, 0, 4, 2, 0, 0, c.dw, c.dh, false);
    std::vector<int> red;
    for (uint32_t p : dst.pixels) red.push_back(Chan(p, 16));
    EXPECT_EQ(red, c.red) << c.dw << "x" << c.dh;
  }
  // Clipping keeps the mapping: the part that shows is the part that would be there.
  Surface whole(16, 8), clipped(10, 5);
  StretchSurface(whole, src, 0, 0, 4, 2, 0, 0, 16, 8, false);
  // The same 16 by 8 mapping shifted by -6,-3 into a 10 by 5 surface. Each visible pixel must
  // equal the unclipped one at +6,+3, so clipping must not rescale.
  StretchSurface(clipped, src, 0, 0, 4, 2, -6, -3, 16, 8, false);
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 10; ++x) EXPECT_EQ(clipped.At(x, y), whole.At(x + 6, y + 3));
  }
  Surface untouched(4, 4, 7);
  // Cases are zero width, negative width, starting at the right edge, and ending at -4, left of
  // the surface. None of them may write anything.
  for (auto r : {std::array{0, 0, 0, 4}, {0, 0, -2, 4}, {4, 0, 3, 3}, {-9, -9, 5, 5}}) {
    StretchSurface(untouched, src, 0, 0, 4, 2, r[0], r[1], r[2], r[3], false);
  }
  EXPECT_EQ(untouched.pixels, std::vector<uint32_t>(16, 7));
}

TEST(RuntimeDraw, SmoothStretchingBlendsNeighboursAndKeepsEnds) {
  Surface src(2, 1);
  src.pixels = {Argb(255, 0, 0, 0), Argb(255, 255, 255, 255)};
  Surface dst(8, 1);
  StretchSurface(dst, src, 0, 0, 2, 1, 0, 0, 8, 1, true);
  // The ends keep their exact source colours. In between, green must never fall, and the midpoint
  // must be a real mix, strictly between 60 and 200.
  EXPECT_EQ(dst.At(0, 0), Argb(255, 0, 0, 0));
  EXPECT_EQ(dst.At(7, 0), Argb(255, 255, 255, 255));
  for (int x = 1; x < 8; ++x) EXPECT_GE(Chan(dst.At(x, 0), 8), Chan(dst.At(x - 1, 0), 8));
  EXPECT_GT(Chan(dst.At(4, 0), 8), 60);
  EXPECT_LT(Chan(dst.At(4, 0), 8), 200);
  // A transparent neighbour lends no colour, only transparency.
  src.pixels = {Argb(255, 255, 0, 0), 0};
  StretchSurface(dst = Surface(8, 1), src, 0, 0, 2, 1, 0, 0, 8, 1, true);
  for (uint32_t p : dst.pixels) {
    // Only pixels with some alpha are checked. Their colour must stay pure red, because the
    // transparent neighbour's black must not darken them.
    if (p >> 24) {
      EXPECT_EQ(p & 0xFFFFFF, 0xFF0000u);
    }
  }
}

TEST(RuntimeDraw, SurfacesAreSpritesAndTheWindowShowsTheFrameAsPresented) {
  headless::Start();
  SettingResX = 40, SettingResY = 30;
  OpenProgramWindow();
  CREATESCREEN(0, 0, 4, 2);
  for (uint32_t p : headless::Screen(0).pixels) EXPECT_EQ(p, 0u);  // transparent black
  USESCREEN(0);
  // Turns smoothing off, which the recorded stretch confirms below as smooth false.
  SMOOTHSHADING(0);
  DRAWRECT(0, 0, 2, 2, 255);          // red left half
  DRAWRECT(2, 0, 2, 2, 65536 * 255);  // blue right half
  USESCREEN(-1);
  // Each surface pixel becomes 2 by 2 at 10,5. So window 10,5 is surface 0,0, 12,6 is surface 1,0
  // (red) and 17,8 is surface 3,1 (blue). Both 9,5 and 18,8 lie outside the stretch.
  STRETCHSPRITE(0, 10, 5, 8, 4);
  DRAWRECT(0, 0, 2, 2, 0x00FF00);
  // Drawn into surface 0 after the stretch, before the frame is shown: the window shows it.
  USESCREEN(0);
  DRAWRECT(0, 0, 1, 1, 0xFFFFFF);
  SHOWSCREEN();
  // Afterwards surface 0 changes freely without touching the picture shown.
  DRAWRECT(0, 0, 4, 2, 0);  // goes to the window now: SHOWSCREEN ended the off-screen target
  USESCREEN(0);
  // This colour must not appear in the window, because the frame shown was fixed at SHOWSCREEN.
  DRAWRECT(0, 0, 4, 2, 0x123456);
  const Surface& w = headless::Window();
  ASSERT_EQ(w.width, 40);
  EXPECT_EQ(w.At(0, 0), Argb(255, 0, 255, 0));
  EXPECT_EQ(w.At(9, 5), Argb(255, 0, 0, 0));
  EXPECT_EQ(w.At(10, 5), Argb(255, 255, 255, 255));
  EXPECT_EQ(w.At(12, 6), Argb(255, 255, 0, 0));
  EXPECT_EQ(w.At(17, 8), Argb(255, 0, 0, 255));
  EXPECT_EQ(w.At(18, 8), Argb(255, 0, 0, 0));
  // The headless platform records each stretch; exactly one was made, 8 wide.
  ASSERT_EQ(headless::Stretches().size(), 1u);
  EXPECT_FALSE(headless::Stretches()[0].smooth);
  EXPECT_EQ(headless::Stretches()[0].w, 8);

  SHOWSCREEN();  // the rectangle drawn into the window after the first show
  // The sprite was not drawn again, so only black remains where it stood.
  EXPECT_EQ(headless::Window().At(1, 1), Argb(255, 0, 0, 0));  // colour 0 is black
  EXPECT_EQ(headless::Window().At(12, 6), Argb(255, 0, 0, 0));
  SHOWSCREEN();  // nothing drawn: black, smoothing back on
  for (uint32_t p : headless::Window().pixels) ASSERT_EQ(p, Argb(255, 0, 0, 0));
  STRETCHSPRITE(0, 0, 0, 4, 2);
  EXPECT_TRUE(headless::Stretches().back().smooth);
}

TEST(RuntimeDraw, MissingSlotsAndSurfacesDrawNothing) {
  headless::Start();
  CREATESCREEN(0, 0, 8, 8);
  USESCREEN(0);
  // Sprite 55, anim 1, frame -1 and sprite 99 were never loaded; each call must leave the target
  // transparent.
  DRAWSPRITE(55, 0, 0);
  DRAWANIM(1, 0, 0, 0);
  STRETCHANIM(1, -1, 0, 0, 4, 4);
  STRETCHSPRITE(99, 0, 0, 4, 4);
  for (uint32_t p : headless::Screen(0).pixels) EXPECT_EQ(p, 0u);
  USESCREEN(7);  // never made
  // With target 7 missing, neither this rectangle nor the sprite below may reach surface 0.
  DRAWRECT(0, 0, 8, 8, 255);
  DRAWSPRITE(0, 0, 0);
  for (uint32_t p : headless::Screen(0).pixels) EXPECT_EQ(p, 0u);
  // A surface drawn into itself reads the picture as it was.
  USESCREEN(0);
  SMOOTHSHADING(0);
  DRAWRECT(0, 0, 1, 1, 255);
  DRAWSPRITE(0, 1, 0);
  STRETCHSPRITE(0, 0, 4, 16, 16);
  EXPECT_EQ(headless::Screen(0).At(1, 0), Argb(255, 255, 0, 0));
  // If the copy had read pixels already written, the red at 1,0 would have spread to 2,0.
  EXPECT_EQ(headless::Screen(0).At(2, 0), 0u);
  // The 8 by 8 surface doubled to 16 by 16 at 0,4. Window pixel 1,4 samples source 0,0, which was
  // red before the draw.
  EXPECT_EQ(headless::Screen(0).At(1, 4), Argb(255, 255, 0, 0));
}

}  // namespace
