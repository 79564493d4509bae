/*
 * Tests how a frame reaches the window, how a player card is drawn, and how the particle ring
 * fills, moves and colours its particles, all against the headless runtime. Each test starts from
 * FreshGame() and reads the runtime's records of random rolls, stretches to the window and screen
 * pixels. Setting ScriptRnd before a call fixes the rolls that call receives, so exact offsets can
 * be checked.
 */
#include <gtest/gtest.h>

#include "frame/data.h"
#include "frame/main.h"
#include "frame/particles.h"
#include "frame/present.h"
#include "runtime/headless/headless.h"
#include "tests/support/game_test.h"
#include "tests/support/pictures.h"

namespace {

class FrameTest : public ::testing::Test {
 protected:
  void SetUp() override { FreshGame(); }
};

TEST_F(FrameTest, WindowFitsNinetyPercentOfTheDesktopWidthWithoutOffsets) {
  struct Case {
    int desktopW, desktopH;
    double displayW;
    int windowW, windowH;
  };
  // Display width is 90% of desktop width, and display height is that width divided by 1.6. So
  // 1366 gives 1229.4 by 768.375, and the window becomes 1229 by 768 with the fractions dropped.
  // Desktop height plays no part, so 1280 by 600 still gets 720.
  const Case cases[] = {
      {1280, 1024, 1152, 1152, 720},  {1280, 600, 1152, 1152, 720}, {1920, 1080, 1728, 1728, 1080},
      {1366, 768, 1229.4, 1229, 768}, {1024, 768, 921.6, 921, 576}, {1152, 864, 1036.8, 1036, 647},
  };
  for (const Case& c : cases) {
    headless::Options options;
    options.desktopWidth = c.desktopW;
    options.desktopHeight = c.desktopH;
    // Each case restarts the runtime and resets the game data before StartUp, so no case sees the
    // display state of the one before.
    headless::Start(options);
    ResetGameData();
    StartUp();
    SCOPED_TRACE(c.desktopW);
    EXPECT_DOUBLE_EQ(DisplayW, c.displayW);
    EXPECT_DOUBLE_EQ(DisplayH, c.displayW / 1.6);
    EXPECT_EQ(DisplayWOff, 0);
    EXPECT_EQ(DisplayHOff, 0);
    EXPECT_EQ(headless::WindowWidth(), c.windowW);
    EXPECT_EQ(headless::WindowHeight(), c.windowH);
    EXPECT_EQ(GameState, GameStateTitle);
  }
}

TEST_F(FrameTest, ShakingFrameEndRollsVerticalThenHorizontalAndCountsDown) {
  DisplayW = 1152;
  DisplayH = 720;
  ScreenShake = 16;
  // A shake of 16 gives rolls of 32. The offsets are roll minus 16, and the first roll goes to y.
  headless::ScriptRnd({3, 30});
  headless::ClearRndLog();
  PresentFrame(true);
  ASSERT_EQ(headless::RndLog().size(), 2u);
  EXPECT_EQ(headless::RndLog()[0].n, 32);
  EXPECT_EQ(headless::RndLog()[1].n, 32);
  ASSERT_EQ(headless::Stretches().size(), 1u);
  const auto& s = headless::Stretches()[0];
  EXPECT_EQ(s.id, 0);
  EXPECT_EQ(s.y, 3 - 16);
  EXPECT_EQ(s.x, 30 - 16);
  EXPECT_EQ(s.w, 1152);
  EXPECT_EQ(s.h, 720);
  EXPECT_EQ(ScreenShake, 15);

  // A still picture still makes both rolls, of 0.
  ScreenShake = 0;
  // With ScreenShake at 0 both rolls are of 0, and nothing goes below zero.
  headless::ClearRndLog();
  PresentFrame(true);
  ASSERT_EQ(headless::RndLog().size(), 2u);
  EXPECT_EQ(headless::RndLog()[0].n, 0);
  EXPECT_EQ(headless::Stretches().back().x, 0);
  EXPECT_EQ(headless::Stretches().back().y, 0);
  EXPECT_EQ(ScreenShake, 0);
}

TEST_F(FrameTest, TitleFrameEndNeitherRollsNorLowersTheShake) {
  DisplayW = 921.6;
  DisplayH = 576;
  ScreenShake = 10;
  headless::ClearRndLog();
  // False is the non-shaking path: no rolls, the shake keeps its value, and the width 921.6 is
  // stretched as 921.
  PresentFrame(false);
  EXPECT_TRUE(headless::RndLog().empty());
  EXPECT_EQ(ScreenShake, 10);
  EXPECT_EQ(headless::Stretches().back().w, 921);
  EXPECT_EQ(headless::FramesShown(), 1);
}

TEST_F(FrameTest, SixteenShakenFramesAfterAHitThenStill) {
  DisplayW = 1152;
  DisplayH = 720;
  ScreenShake = 16;
  // Each shaken frame lowers the shake by 1, so 16 frames take it from 16 to 0.
  for (int frame = 0; frame < 16; ++frame) PresentFrame(true);
  EXPECT_EQ(ScreenShake, 0);
  headless::ClearRndLog();
  PresentFrame(true);
  EXPECT_EQ(headless::RndLog()[0].n, 0);
}

TEST_F(FrameTest, JitteredCardRollsEightTimesVerticalFirst) {
  headless::ClearRndLog();
  DrawPlayerCard(0, 100, 50, 0);
  EXPECT_TRUE(headless::RndLog().empty());
  // A jitter of 2 makes eight rolls, each of 4 (twice the jitter). A jitter of 0 makes none.
  DrawPlayerCard(0, 100, 50, 2);
  ASSERT_EQ(headless::RndLog().size(), 8u);
  for (const auto& call : headless::RndLog()) EXPECT_EQ(call.n, 4);
}

TEST_F(FrameTest, PlainCardDrawsTwoShadowsThenBothLayers) {
  // A strip of 80 frames in which frame 34 is red on its left half and frame 55 has a blue
  // 8-by-8 corner; everything else is transparent.
  const int w = 320, h = 256;
  // The strip holds 10 by 8 frames of 32 pixels. Frame 34 sits at column 4, row 3 (x 128, y 96),
  // and frame 55 at column 5, row 5.
  std::vector<uint32_t> strip(size_t(w) * h, 0);
  for (int yy = 0; yy < 32; ++yy) {
    for (int xx = 0; xx < 16; ++xx) strip[size_t(96 + yy) * w + 128 + xx] = 0xFFFF0000u;
  }
  for (int yy = 0; yy < 8; ++yy) {
    for (int xx = 0; xx < 8; ++xx) strip[size_t(160 + yy) * w + 160 + xx] = 0xFF0000FFu;
  }
  Surface picture(w, h);
  picture.pixels = strip;
  const std::string path = ::testing::TempDir() + "card-strip.png";
  ASSERT_TRUE(testpics::WritePng(path, picture));
  LOADANIM(path, AnimHero, 32, 32);
  CREATESCREEN(0, 0, 640, 400);
  USESCREEN(0);
  // With Colour1 3, Colour2 5 and Outfit 2, the layers are frames 3*10+2*2 = 34 and 5*10+2*2+1 =
  // 55.
  Plyr[1].Colour1 = 3;
  Plyr[1].Colour2 = 5;
  Plyr[1].Outfit = 2;
  DrawPlayerCard(1, 100, 50, 0);
  const Surface& s = headless::Screen(0);
  struct Probe {
    int x, y;
    uint32_t colour;
  };
  // The card covers 100..131 by 50..81. The probes put the light shadow one pixel left and down
  // and the dark shadow two left and down. The shadows are solid even where both layers are
  // transparent.
  const Probe probes[] = {
      {100, 50, 0xFF0000FFu},  // second layer on top
      {110, 60, 0xFFFF0000u},  // first layer
      {120, 60, 0xFF707070u},  // light shadow through the layers' transparent half
      {130, 51, 0xFF707070u}, {99, 82, 0xFF707070u}, {98, 83, 0xFF303030u},  {129, 83, 0xFF303030u},
      {98, 52, 0xFF303030u},  {98, 51, 0x00000000u}, {131, 60, 0x00000000u}, {100, 84, 0x00000000u},
  };
  for (const Probe& p : probes) {
    EXPECT_EQ(s.At(p.x, p.y), p.colour) << "at " << p.x << "," << p.y;
  }
}

TEST_F(FrameTest, ParticlesFillTheRingFromSlotOneAndWrap) {
  // A count is truncated, so 0.5 adds nothing and 2.9 adds two. Slots are filled from 1.
  AddParticle(10, 10, 0.5, 255, 0, 0);
  EXPECT_EQ(ParticleCount, 0);
  AddParticle(10, 10, 3, 255, 0, 0);
  EXPECT_EQ(ParticleCount, 3);
  EXPECT_GT(Particle[1].Life, 0);
  EXPECT_GT(Particle[3].Life, 0);
  EXPECT_EQ(Particle[0].Life, 0);
  AddParticle(10, 10, 2.9, 255, 0, 0);
  EXPECT_EQ(ParticleCount, 5);
  AddParticle(10, 10, 600, 255, 0, 0);
  // The count wraps at 512: 5 + 600 leaves 93.
  EXPECT_EQ(ParticleCount, (5 + 600) % 512);
}

TEST_F(FrameTest, ParticleSpeedsAreRolledAgainOnlyWhenBothAreZero) {
  // Life, then both speeds 0 (rolls 128, 128), then a second pair.
  headless::ScriptRnd({0, 128, 128, 125, 133});
  // Each speed is its roll minus 128: 125 gives -3 and 133 gives 5. The pair of 128s is rolled
  // again because both speeds were zero.
  AddParticle(100, 20, 1, 1, 2, 3);
  const TYPEparticle& p = Particle[1];
  EXPECT_EQ(p.Life, 192);
  EXPECT_EQ(p.XSpeed, -3);
  EXPECT_EQ(p.YSpeed, 5);
}

TEST_F(FrameTest, ParticleSlowsSidewaysAndLivesSixteenFramesFromLife192) {
  TYPEparticle& p = Particle[7];
  p.Life = 192;
  p.X = 100;
  p.XSpeed = -3;
  p.YSpeed = 5;
  DrawParticles();
  // One frame moves X by a 32nd of the speed (100 - 3/32) and brings XSpeed 0.25 toward zero.
  // After 12 frames it reaches 0. Life falls by 4 per frame, 192 - 15*4 = 132, and the 16th frame
  // ends it.
  EXPECT_DOUBLE_EQ(p.X, 99.90625);
  EXPECT_DOUBLE_EQ(p.XSpeed, -2.75);
  EXPECT_DOUBLE_EQ(p.Y, 5.0 / 32);
  for (int frame = 2; frame <= 12; ++frame) DrawParticles();
  EXPECT_EQ(p.XSpeed, 0);
  for (int frame = 13; frame <= 15; ++frame) DrawParticles();
  EXPECT_EQ(p.Life, 132);
  DrawParticles();
  EXPECT_EQ(p.Life, 0);
}

TEST_F(FrameTest, ParticleColourUsesTheLowestEightBitsOfEachChannel) {
  CREATESCREEN(0, 0, 640, 400);
  USESCREEN(0);
  struct Case {
    double red;
    uint32_t pixel;
  };
  // Beyond the int range the lowest 8 bits still count: 2^32 + 7 keeps 7, -(2^32) - 1 keeps 255.
  const Case cases[] = {{256, 0xFF000000u},           {-1, 0xFFFF0000u},
                        {12.7, 0xFF0C0000u},          {4294967303.0, 0xFF070000u},
                        {-4294967297.0, 0xFFFF0000u}, {1e10, 0xFF000000u}};
  int slot = 0;
  // Only the lowest 8 bits of Red count: 256 and 1e10 give 0, -1 gives 255, and 12.7 gives 12.
  // Each particle is checked at its own pixel and the one diagonally below right.
  for (const Case& c : cases) {
    TYPEparticle& p = Particle[slot];
    p.Life = 200;
    p.X = 10 + 10 * slot;
    p.Y = 10;
    p.Red = c.red;
    p.YSpeed = 1;
    ++slot;
  }
  DrawParticles();
  for (int i = 0; i < slot; ++i) {
    EXPECT_EQ(headless::Screen(0).At(10 + 10 * i, 10), cases[i].pixel) << cases[i].red;
    EXPECT_EQ(headless::Screen(0).At(11 + 10 * i, 11), cases[i].pixel) << cases[i].red;
  }
}

}  // namespace
