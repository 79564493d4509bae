#include <algorithm>
#include <random>
#include <vector>

#include "tests/support/match_fixture.h"
#include "tests/support/match_rules.h"

namespace {

using MatchPropertyTest = MatchTest;

// Presses and holds that change at random, fire more rarely than walking.
double Counter(std::mt19937& gen, double previous, int pressOneIn) {
  const bool down = previous > 0 ? gen() % 8 != 0 : gen() % pressOneIn == 0;
  if (!down) return InpNotPressed;
  return previous > 0 ? InpHeld : InpJustPressed;
}

// Many matches with random inputs, one to four players on random input sources, speeds and
// immunity carried from match to match: after every frame the match's rules hold.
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
    const std::vector<int> inMatch(slots.begin(), slots.begin() + players);
    for (int k = 0; k < players; ++k) {
      Plyr[slots[k]].State = PlyrJoined;
      Plyr[slots[k]].InpNum = sources[k];
    }
    GameState = GameStateMatch;
    MatchSetUp();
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

      ASSERT_TRUE(match_rules::MatchHolds(inMatch)) << "match " << match << " frame " << frame;
    }
  }
  // The random play did reach every path that moves pebbles.
  EXPECT_GT(throws, 100);
  EXPECT_GT(hits, 10);
  EXPECT_GT(pickups, 100);
}

}  // namespace
