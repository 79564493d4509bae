#include <random>

#include "frame/read_inputs.h"
#include "tests/support/match_fixture.h"
#include "tests/support/match_rules.h"

namespace {

using MatchFrameTest = MatchTest;

// Two players on the two key sets play a whole match by random key presses: the frame reads
// the keys, moves, throws, hits and picks up, and the match's rules hold after every frame.
TEST_F(MatchFrameTest, WholeMatchOnTheKeyboardKeepsEveryPebble) {
  // Both on the floor, each drifting toward the other, so that they trade hits.
  Plyr[2].State = PlyrJoined;
  Plyr[2].InpNum = InpArrowKeys;
  Plyr[3].State = PlyrJoined;
  Plyr[3].InpNum = InpWasdKeys;
  GameState = GameStateMatch;

  std::mt19937 gen(7);
  long shown = 0, thrown = 0, hits = 0;
  double lastPebC = -1;
  headless::OnFrame([&](long frame) {
    shown = frame;
    if (HasFailure()) return;  // the first broken frame says it all
    ASSERT_TRUE(match_rules::MatchHolds({2, 3})) << "frame " << frame;
    thrown += PebC != lastPebC;
    lastPebC = PebC;
    hits += PlayHit == 1;
    for (int me : {2, 3}) {
      const KeySet& keys = me == 2 ? ArrowKeySet : WasdKeySet;
      const bool towardRight = Plyr[me].X < Plyr[5 - me].X;
      headless::SetKey(keys.Left, gen() % (towardRight ? 6 : 2) == 0);
      headless::SetKey(keys.Right, gen() % (towardRight ? 2 : 6) == 0);
      headless::SetKey(keys.Fire1, gen() % 4 == 0);
      headless::SetKey(keys.Fire2, gen() % 8 == 0);
    }
  });
  MainGame();
  EXPECT_EQ(shown, 1001);
  EXPECT_EQ(GameState, GameStateJudgement);
  EXPECT_GT(thrown, 20);
  EXPECT_GT(hits, 0);
  EXPECT_GT(SoundCount(SndJump1 + 2) + SoundCount(SndJump1 + 3), 20);
}

}  // namespace
