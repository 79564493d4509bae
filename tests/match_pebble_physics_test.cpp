/*
 * Checks PebblePhysics, which advances one pebble slot by one frame, moving it as thrown or as
 * loose according to its second argument. Each test places a pebble with PlacePebble, steps it,
 * and compares position, speeds, state and owner with frames worked out by hand: open flight,
 * landing, wall bounces, ceiling bumps, a corner where it never settles, and whole flights over
 * the arena tiles. Fly records a flight until the pebble rests, so those flights can be checked at
 * chosen frames.
 */
#include <vector>

#include "tests/support/match_fixture.h"

namespace {

using PebblePhysicsTest = MatchTest;

constexpr bool kThrown = true;
constexpr bool kLoose = false;

TEST_F(PebblePhysicsTest, ThrowToTheRightInOpenSpaceFollowsTheFlightTable) {
  ClearPlatforms();
  // The tables hold offsets from (200, 200) and the speeds after each frame. The pebble moves by
  // its speed first; then the sideways speed loses 0.5, and the vertical speed gains 0.5 up to 0,
  // jumps to 1.5 and gains 1 a frame up to 7. Frame 2: 200 + 15 + 14.5 = 229.5.
  const double dx[12] = {15, 29.5, 43.5, 57, 70, 82.5, 94.5, 106, 117, 127.5, 137.5, 147};
  const double dy[12] = {-2, -3.5, -4.5, -5, -5, -3.5, -1, 2.5, 7, 12.5, 19, 26};
  const double xs[12] = {14.5, 14, 13.5, 13, 12.5, 12, 11.5, 11, 10.5, 10, 9.5, 9};
  const double ys[12] = {-1.5, -1, -0.5, 0, 1.5, 2.5, 3.5, 4.5, 5.5, 6.5, 7, 7};
  // Both forms use one table, so with sideways speed in open space they move alike.
  for (bool form : {kThrown, kLoose}) {
    SCOPED_TRACE(form ? "thrown" : "loose");
    const TYPEpebble& peb = PlacePebble(7, form ? PebThrown : PebLoose, 200, 200, 15, -2, 1);
    for (int f = 0; f < 12; ++f) {
      PebblePhysics(7, form);
      SCOPED_TRACE(f + 1);
      EXPECT_EQ(peb.X, 200 + dx[f]);
      EXPECT_EQ(peb.Y, 200 + dy[f]);
      EXPECT_EQ(peb.XSpeed, xs[f]);
      EXPECT_EQ(peb.YSpeed, ys[f]);
    }
  }
}

// Frame by frame until the pebble rests; 0 when it has not rested after `limit` frames.
struct Track {
  // Index 0 holds the start and index f the position after frame f.
  std::vector<double> X, Y;
  int restFrame = 0;
};
Track Fly(int slot, bool thrown, int limit) {
  Track t;
  t.X.push_back(Pebble[slot].X);
  t.Y.push_back(Pebble[slot].Y);
  // The loop ends in the frame the pebble rests, so restFrame is also the last index filled.
  for (int f = 1; f <= limit && t.restFrame == 0; ++f) {
    PebblePhysics(slot, thrown);
    t.X.push_back(Pebble[slot].X);
    t.Y.push_back(Pebble[slot].Y);
    if (Pebble[slot].State == PebResting) t.restFrame = f;
  }
  return t;
}

// Without ClearPlatforms, these numbers depend on the arena's tiles.
TEST_F(PebblePhysicsTest, ArenaExamplesComeToRestWhereAndWhenExpected) {
  // From the upper-left ledge: over the top, onto the pillar at column 7, off it and down.
  PlacePebble(20, PebThrown, 80, 96, 15, -2, 0);
  Track ledge = Fly(20, kThrown, 100);
  // Frames 4 and 5 are the top of the arc, 96 - 5, as in the flight table.
  EXPECT_EQ(ledge.Y[4], 91);
  EXPECT_EQ(ledge.Y[5], 91);
  EXPECT_EQ(ledge.X[16], 259);
  EXPECT_EQ(ledge.Y[16], 144);
  EXPECT_EQ(ledge.restFrame, 29);
  EXPECT_EQ(ledge.X[29], 298);
  EXPECT_EQ(ledge.Y[29], 208);
  EXPECT_EQ(Pebble[20].Owner, PebNoOwner);

  // From the floor: off the block at column 4, back to the corner, sliding out of it.
  PlacePebble(21, PebThrown, 80, 352, 15, -2, 2);
  Track floor = Fly(21, kThrown, 100);
  EXPECT_EQ(floor.X[3], 112);
  EXPECT_EQ(floor.X[11], 32);
  EXPECT_EQ(floor.Y[11], 368);
  EXPECT_EQ(floor.restFrame, 19);
  EXPECT_EQ(floor.X[19], 55);
  EXPECT_EQ(floor.Y[19], 368);

  // A spawned pebble rises 27.5, turns at once, falls onto row 7.
  PlacePebble(0, PebLoose, 300, 150, 0, -5);
  Track loose = Fly(0, kLoose, 10);
  // The rise is 5 + 4.5 + ... + 0.5 = 27.5 over ten frames. With no sideways speed, the loose
  // pebble then falls at 1 rather than at the flight table's 1.5.
  EXPECT_EQ(loose.Y[10], 122.5);
  EXPECT_EQ(Pebble[0].YSpeed, 1);
  loose = Fly(0, kLoose, 100);
  const double falls[8] = {1, 2, 3, 4, 5, 6, 7, 7};
  for (int f = 0; f < 8; ++f) EXPECT_EQ(loose.Y[f + 1] - loose.Y[f], falls[f]) << f;
  EXPECT_EQ(loose.restFrame, 16);  // frame 26 of its life
  EXPECT_EQ(Pebble[0].X, 300);
  EXPECT_EQ(Pebble[0].Y, 208);
}

// Both speeds shrink by 0.5 a frame and reach 0 together after 18 frames, each having moved 9 +
// 8.5 + ... + 0.5 = 85.5. The vertical speed then becomes 1 at once, and the fall grows by 1 a
// frame.
TEST_F(PebblePhysicsTest, LoosePebbleStoppingInTheAirFallsAtOnce) {
  ClearPlatforms();
  const TYPEpebble& peb = PlacePebble(3, PebLoose, 200, 300, 9, -9, 1);
  for (int f = 0; f < 18; ++f) PebblePhysics(3, kLoose);
  EXPECT_EQ(peb.X, 285.5);
  EXPECT_EQ(peb.Y, 214.5);
  EXPECT_EQ(peb.XSpeed, 0);
  EXPECT_EQ(peb.YSpeed, 1);
  for (double fall : {1, 2, 3}) {
    const double before = peb.Y;
    PebblePhysics(3, kLoose);
    EXPECT_EQ(peb.Y - before, fall);
  }
}

// A thrown pebble dropping 1.5 onto the floor at 368 lands. For -15 the landing leaves -14, so X
// becomes 186, and friction then gives -13.5. The pebble rests and loses its owner only when the
// landing leaves exactly 0, as for -1, 0 and 1.
TEST_F(PebblePhysicsTest, LandingTakesOneOffTheSideSpeedAndRestsOnlyAtZero) {
  struct Case {
    double v, wantX, wantXSpeed;  // wantX shows the speed the landing left
    bool rests;
  };
  const Case cases[] = {
      {-15, 186, -13.5, false}, {-1.5, 199.5, 0, false}, {-1, 200, 0, true},
      {-0.5, 199.5, 0, false},  {0, 200, 0, true},       {0.5, 199.5, 0, false},
      {1, 200, 0, true},        {1.5, 200.5, 0, false},  {15, 214, 13.5, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.v);
    const TYPEpebble& peb = PlacePebble(9, PebThrown, 200, 368, c.v, 1.5, 3);
    PebblePhysics(9, kThrown);
    EXPECT_EQ(peb.Y, 368);
    EXPECT_EQ(peb.YSpeed, 0);
    EXPECT_EQ(peb.X, c.wantX);
    EXPECT_EQ(peb.XSpeed, c.wantXSpeed);
    EXPECT_EQ(peb.State, c.rests ? PebResting : PebThrown);
    EXPECT_EQ(peb.Owner, c.rests ? PebNoOwner : 3);
  }
}

// A bounce reverses the sideways speed and takes 1.5 off it, so small speeds cross zero: -15
// becomes 13.5 and -0.5 becomes -1. The right wall mirrors this, and the pebble is set beside the
// wall at 32 or 592.
TEST_F(PebblePhysicsTest, WallBouncesLoseOneAndAHalfAndPutThePebbleBesideTheWall) {
  struct Case {
    double startX, v, wantXSpeed, wantX;
  };
  const Case cases[] = {
      {32, -15, 13.5, 32},  {32, -2, 0.5, 32},       {32, -1.5, 0, 32},     {32, -1, -0.5, 32},
      {32, -0.5, -1, 32},   {592.5, 15, -13.5, 592}, {592.5, 2, -0.5, 592}, {592.5, 1.5, 0, 592},
      {592.5, 1, 0.5, 592}, {592.5, 0.5, 1, 592},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.startX << " " << c.v);
    const TYPEpebble& peb = PlacePebble(4, PebThrown, c.startX, 200, c.v, 0, 1);
    PebblePhysics(4, kThrown);
    EXPECT_EQ(peb.XSpeed, c.wantXSpeed);
    EXPECT_EQ(peb.X, c.wantX);
    EXPECT_EQ(peb.State, PebThrown);
  }
}

// The position stays put. The speeds swap between -1, 0 after odd frames and the start values
// after even frames, and no frame makes the pebble rest.
TEST_F(PebblePhysicsTest, PebbleCaughtInTheBottomLeftCornerCyclesForever) {
  for (bool form : {kThrown, kLoose}) {
    SCOPED_TRACE(form ? "thrown" : "loose");
    const double state = form ? PebThrown : PebLoose;
    const TYPEpebble& peb = PlacePebble(30, state, 32, 368, -0.5, 1.5, 0);
    for (int f = 1; f <= 200; ++f) {
      PebblePhysics(30, form);
      ASSERT_EQ(peb.X, 32) << f;
      ASSERT_EQ(peb.Y, 368) << f;
      ASSERT_EQ(peb.XSpeed, f % 2 ? -1 : -0.5) << f;
      ASSERT_EQ(peb.YSpeed, f % 2 ? 0 : 1.5) << f;
      ASSERT_EQ(peb.State, state) << f;
    }
  }
}

TEST_F(PebblePhysicsTest, RisingIntoACeilingStopsUnderIt) {
  // Thrown: a frame without vertical movement, then the fall.
  const TYPEpebble& thrown = PlacePebble(1, PebThrown, 200, 40, 3, -13, 0);
  // The rise is cut off at 32, just under the top border, while the sideways speed still loses its
  // 0.5.
  PebblePhysics(1, kThrown);
  EXPECT_EQ(thrown.Y, 32);
  EXPECT_EQ(thrown.YSpeed, 0);
  EXPECT_EQ(thrown.XSpeed, 2.5);
  PebblePhysics(1, kThrown);
  EXPECT_EQ(thrown.Y, 32);
  EXPECT_EQ(thrown.YSpeed, 1.5);
  PebblePhysics(1, kThrown);
  EXPECT_EQ(thrown.Y, 33.5);

  // Loose without sideways speed: falling already in the next frame.
  const TYPEpebble& loose = PlacePebble(2, PebLoose, 200, 40, 0, -13, 0);
  PebblePhysics(2, kLoose);
  EXPECT_EQ(loose.Y, 32);
  EXPECT_EQ(loose.YSpeed, 1);
  PebblePhysics(2, kLoose);
  EXPECT_EQ(loose.Y, 33);
}

}  // namespace
