/*
 * Checks MatchSetUp, which places the four player slots at their start corners, refills their
 * pebbles and the clock, starts the music and screen, and spawns twenty loose pebbles away from
 * the tiles. It also checks ClockStep and MainGame, which run the clock down a frame at a time
 * until the state becomes the judgement. The tests leave over fields from a previous match, run
 * the set-up, and then step PlayersStep or ClockStep to check what follows from it.
 */
#include <vector>

#include "match/tiles.h"
#include "tests/support/match_fixture.h"

namespace {

using MatchSetUpTest = MatchTest;

// Tiles are 32 wide, as (96, 128) lying on tile (3, 4) shows, so testing the four corners of the
// 16 by 16 pebble finds any tile it overlaps.
bool PebbleOnSolidTile(const TYPEpebble& peb) {
  for (double px : {peb.X, peb.X + 15}) {
    for (double py : {peb.Y, peb.Y + 15}) {
      if (SolidAt(px, py)) return true;
    }
  }
  return false;
}

TEST_F(MatchSetUpTest, PlacesAllFourSlotsAndCarriesSpeedAndImmunity) {
  Plyr[0].State = PlyrJoined;
  Plyr[0].YSpeed = -14;  // jumped in the last frame of the previous match
  Plyr[0].HitTime = 20;
  Plyr[1].X = 300;  // absent, left over from somewhere
  Plyr[2].State = PlyrJoined;
  Plyr[2].YSpeed = 6;
  Plyr[2].Pebbles = 3;
  ScreenShake = 9;

  MatchSetUp();

  struct Want {
    double X, Y, Facing, State, YSpeed, HitTime;
  };
  // Joined slots fall from their corners, and absent slots are only placed there. Slot 0's carried
  // -14 is cancelled while slot 2's 6 is kept (see CarriedRiseGoesOnUnlessItWouldLeaveTheArena).
  // Pebbles are set back to 20 even from 3, and ScreenShake is left alone.
  const Want want[4] = {{64, 64, 1, PlyrFalling, 0, 20},
                        {544, 64, 0, PlyrAbsent, 0, 0},
                        {64, 320, 1, PlyrFalling, 6, 0},
                        {544, 320, 0, PlyrAbsent, 0, 0}};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Plyr[i].X, want[i].X);
    EXPECT_EQ(Plyr[i].Y, want[i].Y);
    EXPECT_EQ(Plyr[i].Facing, want[i].Facing);
    EXPECT_EQ(Plyr[i].State, want[i].State);
    EXPECT_EQ(Plyr[i].YSpeed, want[i].YSpeed);
    EXPECT_EQ(Plyr[i].HitTime, want[i].HitTime);
    EXPECT_EQ(Plyr[i].Speed, 5);
    EXPECT_EQ(Plyr[i].Pebbles, 20);
  }
  EXPECT_EQ(Time, 30);
  EXPECT_EQ(TimeSplit, 0);
  EXPECT_EQ(ScreenShake, 9);

  const auto& music = headless::Music();
  ASSERT_EQ(music.size(), 3u);
  EXPECT_EQ(music[0].path, "Media/null.mp3");
  EXPECT_EQ(music[1].path, "");
  EXPECT_EQ(music[2].path, "Media/In-Game-A.mp3");
  EXPECT_FALSE(music[2].repeat);
  EXPECT_EQ(headless::Screen(0).width, 640);
  EXPECT_EQ(headless::Screen(0).height, 400);
}

TEST_F(MatchSetUpTest, SpawnsTwentyLoosePebblesOffTheTilesAndFreesTheRest) {
  // Leftovers of a previous match: a resting pebble that was sliding and one still in flight.
  PlacePebble(5, PebResting, 10, 10, 7, 3, 2);
  PlacePebble(50, PebThrown, 333, 222, -4, 1, 1);
  // Slot 0: (96, 128) lies on tile (3, 4) and is refused, (96, 96) is taken.
  // Slot 1: (496, 196) lies on tile (15, 6) and is refused, (106, 106) is taken.
  headless::ScriptRnd({0, 32, 0, 0, 400, 100, 10, 10});

  MatchSetUp();

  const auto& log = headless::RndLog();
  ASSERT_GE(log.size(), 40u);
  // Each try draws X = 96 + Rnd(448) and then Y = 96 + Rnd(192), so the scripted 0, 32 give (96,
  // 128). A refused spot draws both again, which keeps the log alternating.
  for (size_t k = 0; k < log.size(); ++k) EXPECT_EQ(log[k].n, k % 2 == 0 ? 448 : 192) << k;
  EXPECT_EQ(Pebble[0].X, 96);
  EXPECT_EQ(Pebble[0].Y, 96);
  EXPECT_EQ(Pebble[1].X, 106);
  EXPECT_EQ(Pebble[1].Y, 106);

  for (int k = 0; k < 20; ++k) {
    SCOPED_TRACE(k);
    const TYPEpebble& peb = Pebble[k];
    EXPECT_EQ(peb.State, PebLoose);
    // These are the spawned pebbles of the physics test: rising at 5, with no sideways speed and
    // no owner.
    EXPECT_EQ(peb.YSpeed, -5);
    EXPECT_EQ(peb.XSpeed, 0);
    EXPECT_EQ(peb.Owner, PebNoOwner);
    EXPECT_GE(peb.X, 96);
    EXPECT_LE(peb.X, 544);
    EXPECT_GE(peb.Y, 96);
    EXPECT_LE(peb.Y, 288);
    EXPECT_FALSE(PebbleOnSolidTile(peb));
  }
  for (int k = 20; k < 100; ++k) EXPECT_EQ(Pebble[k].State, PebFree) << k;
  // Freeing a slot touches nothing else of it.
  EXPECT_EQ(Pebble[50].X, 333);
  EXPECT_EQ(Pebble[50].XSpeed, -4);
  // The cursor is left on the first slot after the twenty spawned pebbles.
  EXPECT_EQ(PebC, 20);
}

TEST_F(MatchSetUpTest, EveryStartPositionLandsInTheEighthFrame) {
  for (int i = 0; i < 4; ++i) Place(i, 0, 0, PlyrJoined);
  MatchSetUp();
  // Each start is 32 above its landing row. Seven frames fall 1 + 2 + ... + 7 = 28, and the eighth
  // lands.
  const double landY[4] = {96, 96, 352, 352};
  for (int frame = 1; frame <= 8; ++frame) {
    PlayersStep();
    for (int i = 0; i < 4; ++i) {
      SCOPED_TRACE(testing::Message() << "frame " << frame << " slot " << i);
      EXPECT_EQ(Plyr[i].State, frame < 8 ? PlyrFalling : PlyrOnGround);
      if (frame == 8) {
        EXPECT_EQ(Plyr[i].Y, landY[i]);
      }
    }
  }
}

// A rise carried from the previous match goes on in the new one, except one that would take
// the player out of the arena: into the top border, and from -12 on through it to row -1.
TEST_F(MatchSetUpTest, CarriedRiseGoesOnUnlessItWouldLeaveTheArena) {
  struct Case {
    int slot;
    double carried;
    bool stopped;
    double speedAfterFrame1, yAfterFrame1;
  };
  const Case cases[] = {
      {0, -14, true, 1, 65},     {0, -12, true, 1, 65},     {0, -11, true, 1, 65},
      {0, -9, true, 1, 65},      {0, -8, false, -7, 57},    {0, -5, false, -4, 60},
      {1, -13, true, 1, 65},     {1, -9, true, 1, 65},      {1, -8, false, -7, 57},
      {1, -1, false, 0, 64},     {2, -5, false, -4, 316},   {2, -14, false, -13, 307},
      {3, -14, false, -13, 307}, {3, -12, false, -11, 309}, {0, 6, false, 7, 71},
      {3, 0, false, 1, 321},
  };
  const double landY[4] = {96, 96, 352, 352};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "slot " << c.slot << " carrying " << c.carried);
    const double startX = c.slot % 2 == 0 ? 64 : 544;
    const double startY = c.slot < 2 ? 64 : 320;
    // Left as it is, the same start leaves the arena exactly when the set-up stops it.
    Place(c.slot, startX, startY, PlyrFalling).YSpeed = c.carried;
    // Leaving the arena shows either as Y under 32 or as an ArrayRangeError from PlayersStep.
    bool left = false;
    try {
      for (int f = 0; f < 30; ++f) {
        PlayersStep();
        left = left || Plyr[c.slot].Y < 32;
      }
    } catch (const ArrayRangeError&) {
      left = true;
    }
    EXPECT_EQ(left, c.stopped);

    Place(c.slot, 0, 0, PlyrJoined).YSpeed = c.carried;
    MatchSetUp();
    PlayersStep();
    EXPECT_EQ(Plyr[c.slot].State, PlyrFalling);
    // In frame 1 the speed gains 1 before the move: -8 gives -7 and 64 - 7 = 57. A stopped rise
    // restarts from 0, which gives 1 and 65.
    EXPECT_EQ(Plyr[c.slot].YSpeed, c.speedAfterFrame1);
    EXPECT_EQ(Plyr[c.slot].Y, c.yAfterFrame1);
    for (int f = 2; f <= 60; ++f) {
      ASSERT_NO_THROW(PlayersStep()) << "frame " << f;
      ASSERT_GE(Plyr[c.slot].Y, 32) << "frame " << f;
    }
    EXPECT_EQ(Plyr[c.slot].State, PlyrOnGround);
    EXPECT_EQ(Plyr[c.slot].X, startX);
    EXPECT_EQ(Plyr[c.slot].Y, landY[c.slot]);
    // This leaves only the next case's slot joined.
    Plyr[c.slot].State = PlyrAbsent;
  }
}

TEST_F(MatchSetUpTest, ClockShowsTheTableAndRunsOutAfterExactly1001Frames) {
  struct Row {
    int frame;
    double time, split;
  };
  // Each ClockStep takes 3 hundredths, borrowing from Time: 30.00 becomes 29.97. After 450 steps,
  // 3000 - 1350 = 1650 shows 16.50. The 1000 steps from 30.00 reach 0.00 in frame 1001. Since 3
  // and 100 share no factor, every hundredth 0 to 99 shows along the way.
  const Row table[] = {{1, 30, 0},    {2, 29, 97}, {33, 29, 4}, {34, 29, 1}, {35, 28, 98},
                       {451, 16, 50}, {900, 3, 3}, {901, 3, 0}, {1001, 0, 0}};
  GameState = GameStateMatch;
  Time = 30;
  TimeSplit = 0;
  std::vector<double> splitsSeen(100, 0);
  size_t next = 0;
  int frame = 0;
  while (GameState == GameStateMatch) {
    ++frame;
    ASSERT_LE(frame, 1001);
    if (next < std::size(table) && table[next].frame == frame) {
      EXPECT_EQ(Time, table[next].time) << "frame " << frame;
      EXPECT_EQ(TimeSplit, table[next].split) << "frame " << frame;
      ++next;
    }
    splitsSeen[INT(TimeSplit)] = 1;
    ClockStep();
  }
  EXPECT_EQ(frame, 1001);
  EXPECT_EQ(next, std::size(table));
  // The last step goes past zero to -1.97, which starts the judgement.
  EXPECT_EQ(Time, -1);
  EXPECT_EQ(TimeSplit, 97);
  EXPECT_EQ(GameState, GameStateJudgement);
  for (int s = 0; s < 100; ++s) EXPECT_EQ(splitsSeen[s], 1) << "hundredths " << s;
}

TEST_F(MatchSetUpTest, MainGameShowsEveryFrameOfTheClockThenHandsOverToTheJudgement) {
  Place(2, 0, 0, PlyrJoined);
  GameState = GameStateMatch;
  headless::StopAfter(35);
  EXPECT_THROW(MainGame(), headless::StopRun);
  EXPECT_EQ(Time, 28);  // the clock has stepped 35 times: frame 36 would show 28.95
  EXPECT_EQ(TimeSplit, 95);

  // Run without a stop, MainGame shows one frame per clock value from 30.00 down to 0.00.
  headless::Start();
  GameState = GameStateMatch;
  MainGame();
  EXPECT_EQ(headless::FramesShown(), 1001);
  EXPECT_EQ(GameState, GameStateJudgement);
  EXPECT_EQ(Plyr[2].State, PlyrOnGround);
  // The absent slots got their start and their pebbles but never moved.
  EXPECT_EQ(Plyr[1].X, 544);
  EXPECT_EQ(Plyr[1].Y, 64);
  EXPECT_EQ(Plyr[3].Pebbles, 20);
}

}  // namespace
