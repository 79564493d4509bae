// The match picture: what is drawn where, in which order, and which random draws it takes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "frame/data.h"
#include "frame/main.h"
#include "frame/present.h"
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

  // The pictures the test expects are drawn with the runtime's own operations on a fresh
  // surface, after the match's picture has been taken.
  static Surface DrawnBy(void (*draw)()) {
    Surface got = headless::Screen(0);
    FreshPicture();
    draw();
    return got;
  }

  static std::vector<int> RndArguments() {
    std::vector<int> args;
    for (const headless::RndCall& call : headless::RndLog()) args.push_back(call.n);
    return args;
  }
};

struct ClockCase {
  int frame;
  double time, split;
  const char* text;
  bool large;
};

TEST_F(DrawMatchTest, ClockShowsItsTextInTheRightFontAndPlace) {
  const ClockCase cases[] = {
      {1, 30, 0, "30.0s", false},    {2, 29, 97, "29.97s", false}, {33, 29, 4, "29.4s", false},
      {900, 3, 3, "3.3s", false},    {901, 3, 0, "3.0s", true},    {1001, 0, 0, "0.0s", true},
      {35, 28, 98, "28.98s", false}, {950, 1, 53, "1.53s", true},
  };
  LoadMedia(false);
  for (const ClockCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "frame " << c.frame);
    Time = c.time;
    TimeSplit = c.split;
    EXPECT_EQ(ClockText(), c.text);
    FreshPicture();
    headless::ClearRndLog();
    if (c.large) headless::ScriptRnd({3, 7});  // y 103; x 7 pixels right of the leftmost place
    DrawMatch();
    EXPECT_EQ(RndArguments(), c.large ? std::vector<int>({8, 8}) : std::vector<int>());

    Surface got = headless::Screen(0);
    FreshPicture();
    std::string text = c.text;
    if (c.large) {
      SETFONT(Font64, 1);
      PRINT(text, 316 + 7 - LEN(text, 1) / 2, 103, 1);
    } else {
      SETFONT(FontMain, 1);
      PRINT(text, 320 - LEN(text, 1) / 2, 40, 1);
    }
    EXPECT_EQ(Difference(got, headless::Screen(0)), "");
  }
}

TEST_F(DrawMatchTest, PlayerCountStandsAtTheUnshiftedCornerOverTheCard) {
  struct Case {
    double pebbles;
    const char* text;
    double hitTime;
  };
  const Case cases[] = {{0, "0", 0}, {23, "23", 0}, {7, "7", 32}, {100, "100", 1}};
  const std::vector<int> rolls = {0, 4, 1, 3, 2, 2, 4, 0};  // dy, dx of each of the four draws
  LoadMedia(false);
  Time = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.pebbles << " pebbles, HitTime " << c.hitTime);
    Join(1, 200, 150, c.pebbles, c.hitTime);
    FreshPicture();
    headless::ClearRndLog();
    bool shaking = c.hitTime != 0;
    if (shaking) headless::ScriptRnd(rolls);
    DrawMatch();
    EXPECT_EQ(RndArguments(), shaking ? std::vector<int>(8, 4) : std::vector<int>{});

    Surface got = headless::Screen(0);
    FreshPicture();
    if (shaking) headless::ScriptRnd(rolls);
    DrawPlayerCard(1, 200, 150, shaking ? 2 : 0);
    SETFONT(Font8, 1);
    PRINT(c.text, 200, 150, 1);
    SETFONT(FontMain, 1);
    PRINT("10.0s", 320 - LEN("10.0s", 1) / 2, 40, 1);
    EXPECT_EQ(Difference(got, headless::Screen(0)), "");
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
  Surface got = DrawnBy([] {
    SETFONT(FontMain, 1);
    PRINT("30.0s", 320 - LEN("30.0s", 1) / 2, 40, 1);
  });
  EXPECT_EQ(Difference(got, headless::Screen(0)), "");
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

TEST_F(DrawMatchTest, RestingPebblesTrembleAndFlyingOnesStayStill) {
  LoadMedia(false);
  Time = 10;
  const double states[] = {PebThrown, PebResting, PebLoose};
  for (double state : states) {
    SCOPED_TRACE(testing::Message() << "pebble state " << state);
    Pebble[7].State = state;
    Pebble[7].X = 300;
    Pebble[7].Y = 200.5;
    FreshPicture();
    headless::ClearRndLog();
    const std::vector<int> rolls = {0, 2, 2, 0, 1, 2};
    bool resting = state == PebResting;
    if (resting) headless::ScriptRnd(rolls);
    DrawMatch();
    EXPECT_EQ(RndArguments(), resting ? std::vector<int>(6, 2) : std::vector<int>{});

    Surface got = headless::Screen(0);
    FreshPicture();
    // Offsets -1 .. +1 for each draw, vertical first, as the scripted rolls give them.
    double o[6] = {};
    if (resting) {
      for (int k = 0; k < 6; ++k) o[k] = rolls[k] - 1;
    }
    DRAWRECT(300 - 2 + o[1], 200.5 + 2 + o[0], 16, 16, 0x303030);
    DRAWRECT(300 - 1 + o[3], 200.5 + 1 + o[2], 16, 16, 0x707070);
    STRETCHANIM(AnimHero, 62, 300 + o[5], 200.5 + o[4], 16, 32);
    SETFONT(FontMain, 1);
    PRINT("10.0s", 320 - LEN("10.0s", 1) / 2, 40, 1);
    EXPECT_EQ(Difference(got, headless::Screen(0)), "");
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
    headless::SetKey(205, next % 200 < 40);                        // slot 0 right
    headless::SetKey(203, next % 200 >= 100 && next % 200 < 130);  // slot 0 left
    headless::SetKey(24, next % 61 == 0);                          // slot 0 jump (O)
    headless::SetKey(25, next % 23 == 0);                          // slot 0 throw (P)
    headless::SetKey(30, next % 170 < 35);                         // slot 1 left (A)
    headless::SetKey(32, next % 170 >= 90 && next % 170 < 110);    // slot 1 right (D)
    headless::SetKey(47, next % 47 == 0);                          // slot 1 jump (V)
    headless::SetKey(48, next % 29 == 0);                          // slot 1 throw (B)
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
