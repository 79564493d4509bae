// The window's picture composed in software: only what the picture leaves is cleared, and
// the picture lands exactly as a plain stretch over black puts it.
#include <gtest/gtest.h>

#include <vector>

#include "runtime/blit.h"
#include "runtime/platform.h"
#include "runtime/window_picture.h"
#include "tests/support/window_draws.h"

namespace {

using testwindow::AsDrawn, testwindow::Numbered;

constexpr uint32_t kStale = 0xFF123456u;

TEST(WindowStrips, TheCoverAndTheStripsTileTheWindowOnce) {
  const int w = 40, h = 25;
  const WindowRect cases[] = {
      {0, 0, 40, 25},   // the whole window
      {3, -2, 40, 25},  // shaken right and up
      {-5, 4, 40, 25},  // shaken left and down
      {4, 0, 32, 25},   // pillarbox
      {0, 5, 40, 15},   // letterbox
      {6, 7, 10, 3},    // an island
      {},               // nothing covered
  };
  for (const WindowRect& c : cases) {
    WindowDraw fill;
    fill.dx = c.x, fill.dy = c.y, fill.dw = c.w, fill.dh = c.h, fill.colour = 0xFF00FF00u;
    const WindowRect cover = OpaqueCover({fill}, w, h);
    WindowRect strips[4];
    const int n = Outside(cover, w, h, strips);
    std::vector<int> hits(size_t(w * h), 0);
    auto mark = [&](const WindowRect& r) {
      for (int y = r.y; y < r.y + r.h; ++y) {
        for (int x = r.x; x < r.x + r.w; ++x) {
          ASSERT_TRUE(x >= 0 && x < w && y >= 0 && y < h) << x << "," << y;
          ++hits[size_t(y * w + x)];
        }
      }
    };
    if (!cover.Empty()) mark(cover);
    for (int i = 0; i < n; ++i) mark(strips[i]);
    for (int i = 0; i < w * h; ++i) {
      ASSERT_EQ(hits[size_t(i)], 1) << "pixel " << i % w << "," << i / w << " for cover " << c.x
                                    << "," << c.y << " " << c.w << "x" << c.h;
    }
  }
}

TEST(WindowStrips, OnlyAnOpaqueFirstDrawingCovers) {
  const Surface opaque = Numbered(8, 5);
  Surface holed = Numbered(8, 5);
  holed.At(7, 4) = 0x80FFFFFFu;
  const WindowDraw picture{&opaque, 0, 0, 8, 5, 2, 1, 16, 10};
  EXPECT_FALSE(OpaqueCover({picture}, 20, 12).Empty());
  // Part of the source: a rectangle that leaves out the translucent pixel still covers.
  EXPECT_FALSE(OpaqueCover({WindowDraw{&holed, 0, 0, 7, 4, 0, 0, 20, 12}}, 20, 12).Empty());
  EXPECT_TRUE(OpaqueCover({WindowDraw{&holed, 0, 0, 8, 5, 0, 0, 20, 12}}, 20, 12).Empty());
  WindowDraw translucentFill;
  translucentFill.dw = translucentFill.dh = 4, translucentFill.colour = 0x80FFFFFFu;
  EXPECT_TRUE(OpaqueCover({translucentFill, picture}, 20, 12).Empty());
  EXPECT_TRUE(OpaqueCover({}, 20, 12).Empty());
  // Wholly outside the window: nothing is covered.
  EXPECT_TRUE(OpaqueCover({WindowDraw{&opaque, 0, 0, 8, 5, 30, 0, 16, 10}}, 20, 12).Empty());
}

// Over the last frame's pixels, every frame must come out as black plus its drawings: a
// shaken picture leaves black strips, and a picture with holes shows black through them.
TEST(ComposeWindow, ShowsBlackPlusTheDrawingsWhateverWasThere) {
  const Surface picture = Numbered(16, 10);
  Surface holed = Numbered(16, 10);
  holed.At(3, 3) = 0x00FFFFFFu;
  holed.At(4, 3) = 0x80FF0000u;
  WindowDraw fill;
  fill.dx = 5, fill.dy = 5, fill.dw = 4, fill.dh = 4, fill.colour = 0xFF00FF00u;
  WindowDraw smooth{&picture, 0, 0, 16, 10, -3, 2, 37, 23};
  smooth.smooth = true;
  const std::vector<std::vector<WindowDraw>> frames = {
      {WindowDraw{&picture, 0, 0, 16, 10, 0, 0, 36, 22}},      // the whole window
      {WindowDraw{&picture, 0, 0, 16, 10, 2, -3, 36, 22}},     // shaken
      {WindowDraw{&picture, 0, 0, 16, 10, -4, 1, 36, 22}},     // shaken the other way
      {WindowDraw{&picture, 2, 1, 8, 6, 4, 2, 28, 18}, fill},  // a part, then a fill on top
      {WindowDraw{&holed, 0, 0, 16, 10, 0, 0, 36, 22}},        // not opaque
      {smooth},                                                // linear sampling
      {fill},
      {},
  };
  for (size_t i = 0; i < frames.size(); ++i) {
    Surface window(36, 22, kStale);
    ComposeWindow(RowsOf(window), frames[i]);
    const Surface want = AsDrawn(36, 22, frames[i]);
    ASSERT_EQ(window.pixels, want.pixels) << "frame " << i;
  }
}

// The window's rows may be longer than its width (a window surface's pitch): the pixels
// past the width are never touched.
TEST(ComposeWindow, KeepsToTheRowsItIsGiven) {
  const Surface picture = Numbered(16, 10);
  const std::vector<WindowDraw> draws = {WindowDraw{&picture, 0, 0, 16, 10, 1, -1, 30, 20}};
  std::vector<uint32_t> memory(size_t(32 * 20), kStale);
  ComposeWindow(PixelRows{memory.data(), 30, 20, 32}, draws);
  const Surface want = AsDrawn(30, 20, draws);
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 32; ++x) {
      const uint32_t got = memory[size_t(y * 32 + x)];
      ASSERT_EQ(got, x < 30 ? want.At(x, y) : kStale) << x << "," << y;
    }
  }
}

}  // namespace
