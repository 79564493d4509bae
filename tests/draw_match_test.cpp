// The match picture: what is drawn where, in which order, and which random draws it takes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "frame/data.h"
#include "frame/main.h"
#include "frame/present.h"
#include "frame/read_inputs.h"
#include "match/draw_clock.h"
#include "match/match.h"
#include "match/stages.h"
#include "runtime/headless/headless.h"
#include "tests/support/game_test.h"
#include "tests/support/pictures.h"

namespace {

using testpics::Difference;

class DrawMatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FreshGame();
    Time = 30;
    TimeSplit = 0;
  }

  // Scenery off: no background and no platform, so the picture holds only what a test
  // places in the match, drawn over transparent black.
  void LoadMedia(bool scenery) {
    testpics::LoadSyntheticMedia(scenery);
    FreshPicture();
    headless::ClearRndLog();
  }

  static void FreshPicture() {
    CREATESCREEN(VirtualScreen, 0, 640, 400);
    USESCREEN(VirtualScreen);
    SMOOTHSHADING(0);
  }

  static void Join(int p, double px, double py, double pebbles, double hitTime = 0) {
    Plyr[p].State = PlyrOnGround;
    Plyr[p].X = px;
    Plyr[p].Y = py;
    Plyr[p].Pebbles = pebbles;
    Plyr[p].HitTime = hitTime;
    Plyr[p].Colour1 = p;
    Plyr[p].Colour2 = p + 1;
    Plyr[p].Outfit = p;
  }

  struct Probe {
    int x, y;
    uint32_t want;
  };
  static void ExpectProbes(const std::vector<Probe>& probes) {
    const Surface& s = headless::Screen(0);
    for (const Probe& p : probes) {
      EXPECT_EQ(s.At(p.x, p.y), p.want) << "at (" << p.x << ", " << p.y << ")";
    }
  }

  // Pixels drawn outside the box from (x0, y0) to (x1, y1), both corners included.
  static long DrawnOutside(int x0, int y0, int x1, int y1) {
    const Surface& s = headless::Screen(0);
    long count = 0;
    for (int y = 0; y < s.height; ++y) {
      for (int x = 0; x < s.width; ++x) {
        const bool inside = x >= x0 && x <= x1 && y >= y0 && y <= y1;
        count += !inside && s.At(x, y) != 0;
      }
    }
    return count;
  }

  static std::vector<int> RndArguments() {
    std::vector<int> args;
    for (const headless::RndCall& call : headless::RndLog()) args.push_back(call.n);
    return args;
  }
};

// A synthetic glyph c is 1 + c % (cell - 1) pixels wide and a whole cell high, and a kerned
// text advances by each width plus an eighth of the cell; its width ends at its last glyph.
// From those widths, by hand: `left` is 320 - width div 2 (316 + 7 - width div 2 in the large
// font, with an x roll of 7), and `right` is the text's last drawn column.
TEST_F(DrawMatchTest, ClockShowsItsTextInTheRightFontAndPlace) {
  struct Case {
    int frame;
    double time, split;
    const char* text;
    bool large;
    int left, right;
  };
  const Case cases[] = {
      {1, 30, 0, "30.0s", false, 302, 337},     // width 36
      {2, 29, 97, "29.97s", false, 287, 352},   // 66
      {33, 29, 4, "29.4s", false, 296, 343},    // 48
      {900, 3, 3, "3.3s", false, 304, 336},     // 33: the odd half pixel is dropped
      {901, 3, 0, "3.0s", true, 211, 435},      // 225
      {1001, 0, 0, "0.0s", true, 212, 433},     // 222
      {35, 28, 98, "28.98s", false, 287, 352},  // 66
      {950, 1, 53, "1.53s", true, 179, 466},    // 288
  };
  LoadMedia(false);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "frame " << c.frame);
    Time = c.time;
    TimeSplit = c.split;
    EXPECT_EQ(ClockText(), c.text);
    FreshPicture();
    headless::ClearRndLog();
    if (c.large) headless::ScriptRnd({3, 7});  // y 103; x 7 pixels right of the leftmost place
    DrawMatch();
    EXPECT_EQ(RndArguments(), c.large ? std::vector<int>({8, 8}) : std::vector<int>());

    const std::string text = c.text;
    const int top = c.large ? 103 : 40, bottom = top + (c.large ? 64 : 16) - 1;
    const int font = c.large ? 2 : 0;
    ExpectProbes({{c.left, top, testpics::GlyphColour(text.front(), font)},
                  {c.right, bottom, testpics::GlyphColour(text.back(), font)}});
    EXPECT_EQ(DrawnOutside(c.left, top, c.right, bottom), 0);
  }
}

// Slot 1 at (200, 150) wears frames 12 and 23 (colours 1 and 2, outfit 1); its count is in
// the 8-pixel font, whose first glyphs are 7 ("0", "7"), 2 ("2") and 1 ("1") pixels wide.
TEST_F(DrawMatchTest, PlayerCountStandsAtTheUnshiftedCornerOverTheCard) {
  using testpics::FrameColour, testpics::ShadowDark, testpics::ShadowLight;
  const uint32_t first = FrameColour(12), second = FrameColour(23);
  // Still: the shadows peek out left and below, the second layer covers the first.
  const std::vector<Probe> still = {
      {198, 152, ShadowDark},  {198, 183, ShadowDark},  {229, 183, ShadowDark}, {230, 183, 0},
      {199, 151, ShadowLight}, {230, 182, ShadowLight}, {231, 182, 0},          {199, 150, 0},
      {231, 150, second},      {231, 181, second},      {232, 160, 0},
  };
  // Shaking, with the rolls below: the dark shadow 2 left and 2 down of its place, the light
  // one in place, the first layer 2 right and 2 up, the second layer in place.
  const std::vector<int> rolls = {4, 0, 2, 2, 0, 4, 2, 2};  // dy, dx of each of the four draws
  const std::vector<Probe> shaking = {
      {196, 154, ShadowDark},  {196, 185, ShadowDark},  {227, 185, ShadowDark},
      {228, 185, 0},           {195, 170, 0},           {196, 153, 0},
      {199, 151, ShadowLight}, {230, 182, ShadowLight}, {199, 150, 0},
      {202, 148, first},       {233, 148, first},       {233, 179, first},
      {234, 160, 0},           {201, 148, 0},           {202, 147, 0},
      {231, 150, second},      {231, 181, second},
  };
  struct Case {
    double pebbles;
    const char* text;
    double hitTime;
    int right;  // the count's last drawn column
  };
  const Case cases[] = {
      {0, "0", 0, 206}, {23, "23", 0, 205}, {7, "7", 32, 206}, {100, "100", 1, 216}};
  LoadMedia(false);
  Time = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.pebbles << " pebbles, HitTime " << c.hitTime);
    Join(1, 200, 150, c.pebbles, c.hitTime);
    FreshPicture();
    headless::ClearRndLog();
    const bool shakes = c.hitTime != 0;
    if (shakes) headless::ScriptRnd(rolls);
    DrawMatch();
    EXPECT_EQ(RndArguments(), shakes ? std::vector<int>(8, 4) : std::vector<int>{});

    ExpectProbes(shakes ? shaking : still);
    const std::string text = c.text;
    ExpectProbes({{200, 150, testpics::GlyphColour(text.front(), 1)},
                  {c.right, 157, testpics::GlyphColour(text.back(), 1)},
                  {c.right, 158, second}});
  }
}

TEST_F(DrawMatchTest, PlayerHitInAFrameShakesForThatFrameAndThe31Next) {
  LoadMedia(false);
  Join(0, 96, 352, 20);
  Join(1, 200, 352, 20);
  Time = 10;
  std::vector<int> shaking;  // the frames, counted from the hit, in which slot 1 shook
  for (int frame = 0; frame <= 40; ++frame) {
    PlayersStep();
    if (frame == 0) Pebble[90] = TYPEpebble{PebThrown, 210, 360, 0, 0, 0};  // slot 0's throw
    PebblePass();
    headless::ClearRndLog();
    DrawMatch();
    std::vector<int> rolls = RndArguments();
    long cardRolls = std::count(rolls.begin(), rolls.end(), 4);
    ASSERT_TRUE(cardRolls == 0 || cardRolls == 8) << "frame " << frame;
    if (cardRolls == 8) shaking.push_back(frame);
  }
  ASSERT_FALSE(shaking.empty()) << "the pebble did not hit";
  EXPECT_EQ(shaking.front(), 0);
  EXPECT_EQ(shaking.back(), 31);
  EXPECT_EQ(shaking.size(), 32u);
}

TEST_F(DrawMatchTest, AbsentSlotDrawsNothingThoughItHoldsPebbles) {
  LoadMedia(false);
  for (int p = 0; p <= 3; ++p) {
    Plyr[p].State = PlyrAbsent;
    Plyr[p].X = 100 + 100 * p;
    Plyr[p].Y = 200;
    Plyr[p].Pebbles = 20;
    Plyr[p].HitTime = 12;
  }
  DrawMatch();
  EXPECT_TRUE(headless::RndLog().empty());
  // The clock "30.0s" alone, from (302, 40) to (337, 55).
  ExpectProbes({{302, 40, testpics::GlyphColour('3', 0)}});
  EXPECT_EQ(DrawnOutside(302, 40, 337, 55), 0);
}

TEST_F(DrawMatchTest, PebbleIsSqueezedOverItsShadowsWithHalvesTruncated) {
  LoadMedia(false);
  Time = 10;
  Pebble[40].State = PebLoose;
  Pebble[40].X = 100.5;
  Pebble[40].Y = 60.5;
  DrawMatch();
  const Surface& s = headless::Screen(0);
  using testpics::PebbleBottom, testpics::PebbleTop, testpics::ShadowDark, testpics::ShadowLight;
  struct Probe {
    int x, y;
    uint32_t want;
  };
  const Probe probes[] = {
      // The dark square at (98, 62), 16 by 16: only its left column and bottom row show.
      {98, 62, ShadowDark},
      {98, 77, ShadowDark},
      {99, 77, ShadowDark},
      {98, 61, 0},
      {98, 78, 0},
      {97, 70, 0},
      // The light square at (99, 61): its left column shows; it ends at x 114, y 76.
      {99, 61, ShadowLight},
      {99, 76, ShadowLight},
      {99, 60, 0},
      // Frame 62, 16 wide and 32 high from (100, 60): both halves of it, nothing beyond.
      {100, 60, PebbleTop},
      {115, 75, PebbleTop},
      {100, 76, PebbleBottom},
      {115, 91, PebbleBottom},
      {116, 70, 0},
      {100, 92, 0},
      {100, 59, 0},
  };
  for (const Probe& p : probes) {
    EXPECT_EQ(s.At(p.x, p.y), p.want) << "at (" << p.x << ", " << p.y << ")";
  }
}

// A pebble at (300, 200.5): its dark square at (298, 202), its light one at (299, 201) and
// its picture at (300, 200) when still.
TEST_F(DrawMatchTest, RestingPebblesTrembleAndFlyingOnesStayStill) {
  using testpics::PebbleBottom, testpics::PebbleTop, testpics::ShadowDark, testpics::ShadowLight;
  const std::vector<Probe> still = {
      {298, 202, ShadowDark},
      {298, 217, ShadowDark},
      {299, 217, ShadowDark},
      {297, 210, 0},
      {299, 201, ShadowLight},
      {299, 216, ShadowLight},
      {298, 201, 0},
      {300, 200, PebbleTop},
      {315, 215, PebbleTop},
      {300, 216, PebbleBottom},
      {315, 231, PebbleBottom},
      {316, 210, 0},
      {299, 200, 0},
  };
  // Trembling, with the rolls below: the dark square 1 right and 1 up, the light one 1 left
  // and 1 down, the picture 1 right: (299, 201), (298, 202) and (301, 200).
  const std::vector<int> rolls = {0, 2, 2, 0, 1, 2};  // dy, dx of each of the three draws
  const std::vector<Probe> trembling = {
      {299, 201, ShadowDark},
      {300, 201, ShadowDark},
      {298, 201, 0},
      {298, 202, ShadowLight},
      {300, 217, ShadowLight},
      {298, 218, 0},
      {300, 200, 0},
      {301, 200, PebbleTop},
      {316, 215, PebbleTop},
      {301, 216, PebbleBottom},
      {316, 231, PebbleBottom},
      {317, 210, 0},
      {301, 232, 0},
  };
  LoadMedia(false);
  Time = 10;
  for (double state : {PebThrown, PebResting, PebLoose}) {
    SCOPED_TRACE(testing::Message() << "pebble state " << state);
    Pebble[7].State = state;
    Pebble[7].X = 300;
    Pebble[7].Y = 200.5;
    FreshPicture();
    headless::ClearRndLog();
    const bool resting = state == PebResting;
    if (resting) headless::ScriptRnd(rolls);
    DrawMatch();
    EXPECT_EQ(RndArguments(), resting ? std::vector<int>(6, 2) : std::vector<int>{});
    ExpectProbes(resting ? trembling : still);
  }
}

TEST_F(DrawMatchTest, RandomDrawsFollowTheDrawingOrder) {
  LoadMedia(false);
  Join(0, 64, 96, 20, 3);
  Join(1, 544, 96, 20, 0);
  Join(3, 544, 352, 20, 32);
  Plyr[2].HitTime = 10;  // absent: not drawn, so it rolls nothing
  Pebble[5].State = PebResting;
  Pebble[7].State = PebThrown;
  Pebble[50].State = PebResting;
  Pebble[99].State = PebLoose;
  Time = 2;
  TimeSplit = 50;
  DrawMatch();
  std::vector<int> want(16, 4);     // two shaking players
  want.insert(want.end(), 12, 2);   // two resting pebbles
  want.insert(want.end(), {8, 8});  // the clock's y, then its x
  EXPECT_EQ(RndArguments(), want);
}

TEST_F(DrawMatchTest, LaterItemsCoverEarlierOnes) {
  LoadMedia(true);
  Join(0, 300, 200, 7);
  Join(1, 310, 200, 9);  // covers most of slot 0, count included
  Pebble[0].State = PebLoose;
  Pebble[0].X = 340;
  Pebble[0].Y = 200;  // over slot 1's right half
  SETFONT(FontMain, 1);
  int clockX = 320 - LEN("30.0s", 1) / 2;
  Join(2, clockX - 4, 30, 5);  // under the clock
  DrawMatch();
  const Surface& s = headless::Screen(0);
  EXPECT_EQ(s.At(40, 40), testpics::Background);  // an empty tile
  EXPECT_EQ(s.At(0, 0), testpics::Platform);      // the border
  EXPECT_EQ(s.At(399, 399), testpics::Platform);  // the floor row, cut by the picture
  EXPECT_EQ(s.At(300, 200), testpics::GlyphColour('7', 1)) << "slot 0's count over its card";
  EXPECT_EQ(s.At(310, 200), testpics::GlyphColour('9', 1)) << "slot 1 over slot 0";
  EXPECT_EQ(s.At(325, 220), testpics::FrameColour(2 * 10 + 1 * 2 + 1)) << "slot 1's second layer";
  EXPECT_EQ(s.At(341, 201), testpics::PebbleTop) << "the pebble over the player";
  EXPECT_EQ(s.At(clockX, 40), testpics::GlyphColour('3', 0)) << "the clock over everything";
}

// One whole frame of a played match, with the game's own media, compared with the picture
// kept in tests/golden. Any change in how a match frame looks shows up here; when the change
// is meant, run the tests with BRACKWEN_REGENERATE_GOLDEN=1 and commit the new picture with it.
TEST(MatchGolden, PlayedFrameLooksAsKept) {
  StartedGame(20261212);
  for (const headless::ErrorReport& e : headless::Errors()) {
    ASSERT_EQ(e.what.find("Media/"), std::string::npos) << e.what;
  }

  // Two players as the title screen hands them over: the cursor keys and the WASD set.
  const double sources[2] = {InpArrowKeys, InpWasdKeys};
  for (int p = 0; p < 2; ++p) {
    Plyr[p].State = PlyrJoined;
    Plyr[p].InpNum = sources[p];
    Inp[sources[p]].Owner = p;
    Plyr[p].Colour1 = 2 + 3 * p;
    Plyr[p].Colour2 = 4 + p;
    Plyr[p].Outfit = 1 + 2 * p;
  }
  // Both walk about, jump and throw now and then. The frame kept has both players shaking
  // from hits, one over the other, pebbles in flight and many lying still.
  headless::OnFrame([](long shown) {
    long next = shown + 1;
    headless::SetKey(ArrowKeySet.Right, next % 200 < 40);  // slot 0
    headless::SetKey(ArrowKeySet.Left, next % 200 >= 100 && next % 200 < 130);
    headless::SetKey(ArrowKeySet.Fire1, next % 61 == 0);
    headless::SetKey(ArrowKeySet.Fire2, next % 23 == 0);
    headless::SetKey(WasdKeySet.Left, next % 170 < 35);  // slot 1
    headless::SetKey(WasdKeySet.Right, next % 170 >= 90 && next % 170 < 110);
    headless::SetKey(WasdKeySet.Fire1, next % 47 == 0);
    headless::SetKey(WasdKeySet.Fire2, next % 29 == 0);
  });
  constexpr long kFrame = 750;
  headless::StopAfter(kFrame);
  GameState = GameStateMatch;
  ASSERT_THROW(MainGame(), headless::StopRun);
  EXPECT_GT(Plyr[0].HitTime, 0);
  EXPECT_GT(Plyr[1].HitTime, 0);
  const Surface& got = headless::Screen(0);

  const std::string path = std::string(BRACKWEN_SOURCE_DIR) + "/tests/golden/match_frame.png";
  if (std::getenv("BRACKWEN_REGENERATE_GOLDEN") != nullptr) {
    ASSERT_TRUE(testpics::WritePng(path, got)) << path;
    GTEST_SKIP() << "golden picture written to " << path;
  }
  Surface want = testpics::ReadPng(path);
  ASSERT_FALSE(want.Empty()) << "no golden picture at " << path;
  EXPECT_EQ(Difference(got, want), "")
      << "the match frame changed; if that is meant, regenerate " << path
      << " (BRACKWEN_REGENERATE_GOLDEN=1) and commit it with the change";
}

}  // namespace
