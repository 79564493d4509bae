#include <algorithm>
#include <random>
#include <vector>

#include "tests/support/match_fixture.h"

namespace {

using MatchPropertyTest = MatchTest;

bool Solid(double px, double py) { return Arena(0, INT(px / 32), INT(py / 32)) == 1; }

// Every tile a box touches lies under one of its corners: boxes are at most one tile wide.
bool BoxOnTiles(double bx, double by, double size) {
  return Solid(bx, by) || Solid(bx + size - 1, by) || Solid(bx, by + size - 1) ||
         Solid(bx + size - 1, by + size - 1);
}

// Presses and holds that change at random, fire more rarely than walking.
double Counter(std::mt19937& gen, double previous, int pressOneIn) {
  const bool down = previous > 0 ? gen() % 8 != 0 : gen() % pressOneIn == 0;
  if (!down) return InpNotPressed;
  return previous > 0 ? InpHeld : InpJustPressed;
}

// Many matches with random inputs, one to four players on random input sources, speeds and
// immunity carried from match to match: after every frame no pebble is made or lost and
// everything stays inside the arena, clear of the tiles.
TEST_F(MatchPropertyTest, PebblesAreConservedAndEverythingStaysInTheArena) {
  std::mt19937 gen(20261212);
  long hits = 0, pickups = 0, throws = 0;
  for (int match = 0; match < 24; ++match) {
    const int players = 1 + match % 4;
    std::vector<int> sources = {0, 1, 2, 3, 4, 5};
    std::shuffle(sources.begin(), sources.end(), gen);
    std::vector<int> slots = {0, 1, 2, 3};
    std::shuffle(slots.begin(), slots.end(), gen);
    for (int i = 0; i < 4; ++i) Plyr[i].State = PlyrAbsent;
    for (int k = 0; k < players; ++k) {
      Plyr[slots[k]].State = PlyrJoined;
      Plyr[slots[k]].InpNum = sources[k];
    }
    GameState = GameStateMatch;
    MatchSetUp();
    const double total = 20 + 20 * players;
    const int fireOneIn = 3 + match % 3 * 10;
    for (int frame = 1; GameState == GameStateMatch; ++frame) {
      for (int s = 0; s < 6; ++s) {
        TYPEinp& c = Inp[s];
        c.Left = Counter(gen, c.Left, 4);
        c.Right = Counter(gen, c.Right, 4);
        c.Fire1 = Counter(gen, c.Fire1, fireOneIn);
        c.Fire2 = Counter(gen, c.Fire2, fireOneIn);
      }
      const double pebC = PebC;
      PlayersStep();
      throws += PebC != pebC;
      PebblePass();
      hits += PlayHit == 1;
      pickups += PlayPickup1 + PlayPickup2 + PlayPickup3 + PlayPickup4;
      ClockStep();

      SCOPED_TRACE(testing::Message() << "match " << match << " frame " << frame);
      double held = 0;
      for (int i = 0; i < 4; ++i) {
        const TYPEplyr& pl = Plyr[i];
        if (pl.State == PlyrAbsent) continue;
        held += pl.Pebbles;
        ASSERT_TRUE(pl.State == PlyrOnGround || pl.State == PlyrRising || pl.State == PlyrFalling);
        ASSERT_GE(pl.X, 32);
        ASSERT_LE(pl.X, 576);
        ASSERT_GE(pl.Y, 32);
        ASSERT_LE(pl.Y, 352);
        ASSERT_FALSE(BoxOnTiles(pl.X, pl.Y, 32)) << "slot " << i << " at " << pl.X << ", " << pl.Y;
        ASSERT_GE(pl.Pebbles, 0);
        ASSERT_GE(pl.HitTime, 0);
        ASSERT_LE(pl.HitTime, 32);
      }
      double busy = 0;
      for (int k = 0; k < 100; ++k) {
        const TYPEpebble& peb = Pebble[k];
        if (peb.State == PebFree) continue;
        ++busy;
        // Positions keep halves; the box is the truncated one.
        ASSERT_GE(peb.X, 32) << "pebble " << k;
        ASSERT_LE(INT(peb.X), 592) << "pebble " << k;
        ASSERT_GE(peb.Y, 32) << "pebble " << k;
        ASSERT_LE(INT(peb.Y), 368) << "pebble " << k;
        ASSERT_FALSE(BoxOnTiles(INT(peb.X), INT(peb.Y), 16)) << "pebble " << k;
        if (peb.State == PebResting) {
          ASSERT_EQ(peb.Owner, PebNoOwner);
        }
      }
      ASSERT_EQ(busy + held, total);
    }
  }
  // The random play did reach every path that moves pebbles.
  EXPECT_GT(throws, 100);
  EXPECT_GT(hits, 10);
  EXPECT_GT(pickups, 100);
}

}  // namespace
