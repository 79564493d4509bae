#include <set>
#include <vector>

#include "tests/support/match_fixture.h"

namespace {

class PebblePassTest : public MatchTest {
 protected:
  static int CountState(double state) {
    int count = 0;
    for (int k = 0; k < 100; ++k) count += Pebble[k].State == state;
    return count;
  }
  static std::vector<int> SoundIds() {
    std::vector<int> ids;
    for (const auto& s : headless::Sounds()) ids.push_back(s.id);
    return ids;
  }
};

// Player 1 at (200, 300) in the air; a thrown pebble from slot 0 arrives at (bx, by).
TEST_F(PebblePassTest, ThrownPebbleHitsTheFirstPlayerItTouchesWhoIsNotItsThrowerNorImmune) {
  struct Case {
    const char* what;
    double bx, by, owner, hitTime1, state1;
    int wantHit;  // -1: nobody
  };
  const Case cases[] = {
      {"inside the box", 210, 310, 0, 0, PlyrFalling, 1},
      {"last shared column on the right", 231, 300, 0, 0, PlyrFalling, 1},
      {"truncated onto the last column", 231.9, 300, 0, 0, PlyrFalling, 1},
      {"edges only meet on the right", 232, 300, 0, 0, PlyrFalling, -1},
      {"first shared column on the left", 185, 300, 0, 0, PlyrFalling, 1},
      {"truncated off the box on the left", 184.5, 300, 0, 0, PlyrFalling, -1},
      {"edges only meet below", 210, 332, 0, 0, PlyrFalling, -1},
      {"edges only meet above", 210, 284, 0, 0, PlyrFalling, -1},
      {"his own pebble", 210, 310, 1, 0, PlyrFalling, -1},
      {"still immune", 210, 310, 0, 1, PlyrFalling, -1},
      {"absent", 210, 310, 0, 0, PlyrAbsent, -1},
      {"standing", 210, 310, 0, 0, PlyrOnGround, 1},
  };
  ClearPlatforms();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    headless::ClearRecordings();
    for (int k = 0; k < 100; ++k) Pebble[k].State = PebFree;
    PebC = 0;
    TYPEplyr& pl = Place(1, 200, 300, c.state1);
    pl.HitTime = c.hitTime1;
    const TYPEpebble& peb = PlacePebble(50, PebThrown, c.bx, c.by, 15, -2, c.owner);
    PebblePass();
    if (c.wantHit == 1) {
      EXPECT_EQ(pl.HitTime, 32);
      EXPECT_EQ(peb.State, PebFree);
      EXPECT_EQ(SoundIds(), std::vector<int>{int(SndPebbleDrop)});
    } else {
      EXPECT_EQ(pl.HitTime, c.hitTime1);
      EXPECT_EQ(pl.Pebbles, 20);
      EXPECT_EQ(peb.State, PebThrown);
      EXPECT_EQ(peb.X, c.bx + 15);  // flew on
      EXPECT_TRUE(headless::Sounds().empty());
    }
  }
}

TEST_F(PebblePassTest, HitPlayerAbsorbsThePebbleAndScattersUpToSix) {
  struct Case {
    double before, kept;
    int dropped;
  };
  for (const Case& c :
       {Case{0, 0, 1}, Case{1, 0, 2}, Case{5, 0, 6}, Case{6, 1, 6}, Case{20, 15, 6}}) {
    SCOPED_TRACE(c.before);
    for (int k = 0; k < 100; ++k) Pebble[k].State = PebFree;
    ScreenShake = 3;
    PebC = 0;  // the drops land below the hitting pebble and wait for the next frame to move
    TYPEplyr& pl = Place(2, 300, 200, PlyrFalling);
    pl.Pebbles = c.before;
    PlacePebble(99, PebThrown, 305, 205, -15, -2, 0);
    PebblePass();
    EXPECT_EQ(pl.Pebbles, c.kept);
    EXPECT_EQ(pl.HitTime, 32);
    EXPECT_EQ(Pebble[99].State, PebFree);
    EXPECT_EQ(CountState(PebLoose), c.dropped);
    for (int k = 0; k < c.dropped; ++k) {
      const TYPEpebble& drop = Pebble[k];
      EXPECT_EQ(drop.State, PebLoose) << k;
      EXPECT_EQ(drop.X, 308) << k;
      EXPECT_EQ(drop.Y, 208) << k;
      EXPECT_EQ(drop.Owner, 2) << k;
    }
    EXPECT_EQ(PebC, c.dropped - 1);
    EXPECT_EQ(ScreenShake, 16);
    EXPECT_EQ(PlayHit, 1);
  }
}

TEST_F(PebblePassTest, DropRollsVerticalThenSideThenSizeAndRerollsWhileSidewaysSpeedIsZero) {
  TYPEplyr& pl = Place(1, 300, 200, PlyrFalling);
  pl.Pebbles = 0;
  PlacePebble(40, PebThrown, 300, 200, 15, 5, 0);  // the drop will reuse this very slot
  PebC = 40;
  headless::ScriptRnd({0, 1, 3, 4, 2, 4});
  headless::ClearRndLog();
  PebblePass();
  std::vector<int> ns;
  for (const auto& call : headless::RndLog()) ns.push_back(call.n);
  EXPECT_EQ(ns, (std::vector<int>{4, 2, 4, 4, 2, 4}));
  const TYPEpebble& drop = Pebble[40];
  EXPECT_EQ(drop.State, PebLoose);
  EXPECT_EQ(drop.YSpeed, -13);
  EXPECT_EQ(drop.XSpeed, 13);
  EXPECT_EQ(drop.X, 308);  // its own slot's turn is over: no physics step this frame
  EXPECT_EQ(drop.Y, 208);
  EXPECT_EQ(drop.Owner, 1);
  EXPECT_EQ(PebC, 40);
}

TEST_F(PebblePassTest, DroppedPebblesAlwaysLeaveUpAndSidewaysAndTheSearchWraps) {
  std::set<double> sides;
  for (int round = 0; round < 200; ++round) {
    for (int k = 0; k < 100; ++k) Pebble[k].State = PebFree;
    // Slot 98 still carries the speeds of a pebble long gone.
    PlacePebble(98, PebFree, 0, 0, 0, 0, 3);
    PlacePebble(99, PebResting, 40, 40, 0, 0);
    PebC = 98;
    Place(0, 300, 200, PlyrFalling).Pebbles = 1;
    PlacePebble(50, PebThrown, 300, 200, 15, -2, 3);
    PebblePass();
    ASSERT_EQ(Pebble[98].State, PebLoose);
    ASSERT_EQ(Pebble[0].State, PebLoose) << "search went on at slot 0";
    for (int k : {98, 0}) {
      // Slot 98 lies above the hitting pebble and has already taken its first step.
      const double ys = Pebble[k].YSpeed + (k == 98 ? -0.5 : 0);
      const double xs = Pebble[k].XSpeed;
      const double size = xs > 0 ? xs + (k == 98 ? 0.5 : 0) : -xs + (k == 98 ? 0.5 : 0);
      EXPECT_GE(-ys, 9);
      EXPECT_LE(-ys, 13);
      EXPECT_GE(size, 9);
      EXPECT_LE(size, 13);
      sides.insert(xs > 0 ? 1 : -1);
    }
  }
  EXPECT_EQ(sides.size(), 2u);
}

TEST_F(PebblePassTest, PickupsGoToTheLowestSlotThatTouchesAndIsNotTheDropper) {
  ClearPlatforms();
  // Two players on one resting pebble: the lower slot takes it.
  Place(1, 300, 352);
  Place(3, 310, 352);
  PlacePebble(10, PebResting, 312, 368, 0, 0);
  // The dropper cannot take his own bouncing pebble, but anybody else can.
  PlacePebble(11, PebLoose, 100, 200, 9, -9, 2);
  Place(2, 90, 190, PlyrFalling);
  PebblePass();
  EXPECT_EQ(Pebble[10].State, PebFree);
  EXPECT_EQ(Plyr[1].Pebbles, 21);
  EXPECT_EQ(Plyr[3].Pebbles, 20);
  EXPECT_EQ(Pebble[11].State, PebLoose);
  EXPECT_EQ(Pebble[11].X, 109);  // not taken, so it moved
  EXPECT_EQ(Plyr[2].Pebbles, 20);
  EXPECT_EQ(SoundIds(), std::vector<int>{int(SndPickup1 + 1)});

  // Once it rests it belongs to nobody and its dropper may take it.
  headless::ClearRecordings();
  PlacePebble(11, PebResting, 100, 200, 0, 0);
  PebblePass();
  EXPECT_EQ(Pebble[11].State, PebFree);
  EXPECT_EQ(Plyr[2].Pebbles, 21);
  EXPECT_EQ(SoundIds(), std::vector<int>{int(SndPickup1 + 2)});
}

TEST_F(PebblePassTest, PlayerStandingOnAHitPlayerCollectsAllSixWithOneSound) {
  // Slots 1 and 2 overlap; the lower one is hit, just after picking up a resting pebble.
  Place(1, 300, 200, PlyrFalling);
  Place(2, 304, 204, PlyrFalling);
  PlacePebble(5, PebResting, 310, 210, 0, 0);
  PlacePebble(10, PebThrown, 310, 210, 15, -2, 0);
  PebC = 11;
  PebblePass();
  EXPECT_EQ(Plyr[1].HitTime, 32);
  EXPECT_EQ(Plyr[1].Pebbles, 20 + 1 + 1 - 6);
  EXPECT_EQ(Plyr[2].HitTime, 0);
  EXPECT_EQ(Plyr[2].Pebbles, 26);
  EXPECT_EQ(CountState(PebLoose) + CountState(PebThrown) + CountState(PebResting), 0);
  EXPECT_EQ(SoundIds(),
            (std::vector<int>{int(SndPebbleDrop), int(SndPickup1 + 1), int(SndPickup1 + 2)}));
}

TEST_F(PebblePassTest, TwoHitsInOneFrameGiveOneSoundAndAShakeOfSixteen) {
  // Both players overlap: the first pebble hits slot 1, the second finds him immune and hits 2.
  Place(1, 300, 200, PlyrFalling);
  Place(2, 304, 204, PlyrFalling);
  PlacePebble(10, PebThrown, 310, 210, 15, -2, 0);
  PlacePebble(11, PebThrown, 310, 210, 15, -2, 0);
  PebC = 0;
  ScreenShake = 0;
  PebblePass();
  EXPECT_EQ(Plyr[1].HitTime, 32);
  EXPECT_EQ(Plyr[2].HitTime, 32);
  EXPECT_EQ(Plyr[1].Pebbles, 15);
  EXPECT_EQ(Plyr[2].Pebbles, 15);
  EXPECT_EQ(ScreenShake, 16);
  EXPECT_EQ(SoundCount(SndPebbleDrop), 1);
  EXPECT_EQ(headless::Sounds().size(), 1u);
}

TEST_F(PebblePassTest, FrameSoundsStartAfterTheLastSlotInTheirFixedOrder) {
  ClearPlatforms();
  // Pickups in falling slot order, the hit last of all: the sounds still start hit first.
  const double xs[4] = {64, 200, 336, 472};
  for (int i = 0; i < 4; ++i) {
    Place(i, xs[i], 352);
    PlacePebble(10 - i, PebResting, xs[i] + 8, 368, 0, 0);
  }
  PlacePebble(90, PebThrown, xs[0], 352, 15, -2, 3);
  PebC = 0;
  PebblePass();
  EXPECT_EQ(SoundIds(), (std::vector<int>{int(SndPebbleDrop), int(SndPickup1), int(SndPickup1 + 1),
                                          int(SndPickup1 + 2), int(SndPickup1 + 3)}));
  for (const auto& s : headless::Sounds()) {
    EXPECT_EQ(s.pan, 0);
    EXPECT_EQ(s.volume, 1);
  }
}

// Within a frame the players move first, so a throw can hit a player who overlaps the thrower
// before the pebble has taken a step, and a player can walk into a pebble.
TEST_F(PebblePassTest, PebbleThrownThisFrameIsTestedWhereTheThrowPutIt) {
  ClearPlatforms();
  Place(0, 300, 352).Facing = 1;
  Place(1, 310, 352);
  Inp[0].Fire2 = InpJustPressed;
  PebC = 20;
  PlayersStep();
  ASSERT_EQ(Pebble[20].State, PebThrown);
  PebblePass();
  EXPECT_EQ(Plyr[1].HitTime, 32);
  EXPECT_EQ(Plyr[1].Pebbles, 15);
  // The first drop took the freed slot 20 and waits for the next frame; the thrower stands
  // on the other five as they get their turns, and takes them at once.
  EXPECT_EQ(Pebble[20].State, PebLoose);
  EXPECT_EQ(Pebble[20].Owner, 1);
  EXPECT_EQ(Plyr[0].Pebbles, 19 + 5);
}

}  // namespace
