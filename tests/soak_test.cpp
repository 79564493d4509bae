// Soak: many whole matches, one after another as the game plays them, with random keys and
// pads for one to four players, checking after every frame what must always hold.
//
// Unlike the match's property test this runs MainGame itself: input reading, drawing and the
// frame end take part, and speeds and immunity carry from one match into the next.
// BRACKWEN_SOAK_MATCHES sets the number of matches (default 200, split over eight shards).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "frame/data.h"
#include "frame/main.h"
#include "frame/read_inputs.h"
#include "match/match.h"
#include "runtime/headless/headless.h"
#include "tests/support/game_test.h"
#include "tests/support/match_rules.h"

namespace {

using match_rules::MatchHolds;
using match_rules::Whole;

constexpr int kShards = 8;

int MatchesPerShard() {
  long total = 200;
  if (const char* env = std::getenv("BRACKWEN_SOAK_MATCHES")) total = std::atol(env);
  return int(std::max(1L, (total + kShards - 1) / kShards));
}

class Soak : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    StartedGame(7000 + uint64_t(GetParam()));  // the real start-up, media and all
    headless::AttachPads(4);
    gen_.seed(91 + unsigned(GetParam()));
  }
  void TearDown() override {
    headless::OnFrame(nullptr);
    headless::ReleaseAllKeys();
  }

  // One player per slot of `slots`, each on its own source, as the title screen leaves them.
  void JoinPlayers(int players) {
    std::vector<int> sources = {0, 1, 2, 3, 4, 5};
    std::shuffle(sources.begin(), sources.end(), gen_);
    std::vector<int> slots = {0, 1, 2, 3};
    std::shuffle(slots.begin(), slots.end(), gen_);
    for (int s = 0; s < 6; ++s) Inp[s].Owner = InpFree;
    for (int p = 0; p < 4; ++p) {
      Plyr[p].State = PlyrAbsent;
      Plyr[p].Colour1 = gen_() % 8;
      Plyr[p].Colour2 = gen_() % 8;
      Plyr[p].Outfit = gen_() % 5;
      Plyr[p].NameNum = gen_() % 25;
    }
    joined_.clear();
    for (int k = 0; k < players; ++k) {
      Plyr[slots[size_t(k)]].State = PlyrJoined;
      Plyr[slots[size_t(k)]].InpNum = sources[size_t(k)];
      Inp[sources[size_t(k)]].Owner = slots[size_t(k)];
      joined_.push_back(slots[size_t(k)]);
    }
  }

  // Holds a control for a while, lets go for a while; fire is pressed more rarely.
  bool Next(bool down, int pressOneIn) {
    return down ? gen_() % 6 != 0 : gen_() % unsigned(pressOneIn) == 0;
  }

  void PressRandomly() {
    for (int s = 0; s < 6; ++s) {
      bool* held = held_[s];
      held[0] = Next(held[0], 5);   // left
      held[1] = Next(held[1], 5);   // right
      held[2] = Next(held[2], 12);  // up
      held[3] = Next(held[3], 12);  // down
      held[4] = Next(held[4], fireOneIn_);
      held[5] = Next(held[5], fireOneIn_);
      if (s < 4) {
        const double xAxis = held[0] == held[1] ? 0 : held[0] ? -1 : 1;
        const double yAxis = held[2] == held[3] ? 0 : held[2] ? -1 : 1;
        // Both gamepad rules: the first stick and the fourth and fifth axes.
        headless::SetPadAxis(s, 0, xAxis);
        headless::SetPadAxis(s, 1, yAxis);
        headless::SetPadAxis(s, 3, xAxis);
        headless::SetPadAxis(s, 4, yAxis);
        headless::SetPadButton(s, 0, held[4]);
        headless::SetPadButton(s, 1, held[5]);
      } else {
        const KeySet& keys = s == InpArrowKeys ? ArrowKeySet : WasdKeySet;
        headless::SetKey(keys.Left, held[0]);
        headless::SetKey(keys.Right, held[1]);
        headless::SetKey(keys.Up, held[2]);
        headless::SetKey(keys.Down, held[3]);
        headless::SetKey(keys.Fire1, held[4]);
        headless::SetKey(keys.Fire2, held[5]);
      }
    }
  }

  // Everything that must hold after frame `frame` (from 1) of the match: the match's rules and
  // what the frame around it keeps.
  void CheckFrame(long frame) {
    SCOPED_TRACE(testing::Message() << "frame " << frame << " of the match");

    // The clock: 3000 hundredths at the start, three fewer after every frame, 1,001 frames.
    ASSERT_TRUE(Whole(Time) && Whole(TimeSplit)) << Time << " " << TimeSplit;
    ASSERT_GE(TimeSplit, 0);
    ASSERT_LE(TimeSplit, 99);
    ASSERT_EQ(100 * Time + TimeSplit, 3000 - 3 * frame);
    ASSERT_EQ(GameState, frame < 1001 ? GameStateMatch : GameStateJudgement);

    ASSERT_TRUE(MatchHolds(joined_));
    // Each player in the match is steered by the input source that the title screen gave it.
    for (int p : joined_) ASSERT_EQ(Inp[Plyr[p].InpNum].Owner, p) << "player slot " << p;

    for (int s = 0; s < 6; ++s) {
      const TYPEinp& in = Inp[s];
      for (double counter : {in.Up, in.Down, in.Left, in.Right, in.Fire1, in.Fire2}) {
        ASSERT_TRUE(counter == InpNotPressed || counter == InpJustPressed || counter == InpHeld)
            << "source " << s << ": " << counter;
      }
    }
    ASSERT_TRUE(Whole(ScreenShake) && ScreenShake >= 0 && ScreenShake <= 16) << ScreenShake;
    for (double flag : {PlayHit, PlayPickup1, PlayPickup2, PlayPickup3, PlayPickup4}) {
      ASSERT_TRUE(flag == 0 || flag == 1);
    }
    // Nothing in the game adds a particle or shows a score number.
    for (int k = 0; k < 512; ++k) ASSERT_EQ(Particle[k].Life, 0) << "particle " << k;
    for (int k = 0; k < 16; ++k) ASSERT_EQ(ScoreFloat[k].Active, 0) << "score number " << k;
  }

  std::mt19937 gen_;
  std::vector<int> joined_;
  bool held_[6][6] = {};
  int fireOneIn_ = 8;
};

TEST_P(Soak, RandomMatchesKeepTheRules) {
  const int matches = MatchesPerShard();
  long frames = 0, jumps = 0, hits = 0, pickups = 0;
  for (int m = 0; m < matches; ++m) {
    const int players = 1 + (m + GetParam()) % 4;
    fireOneIn_ = 3 + int(gen_() % 30);
    JoinPlayers(players);
    SCOPED_TRACE(testing::Message()
                 << "match " << m << " of shard " << GetParam() << ", " << players << " players");

    long frame = 0;
    bool failed = false;
    headless::ClearRecordings();
    headless::OnFrame([&](long) {
      if (failed) return;
      ++frame;
      CheckFrame(frame);
      if (HasFatalFailure() || HasNonfatalFailure()) {
        failed = true;
        return;
      }
      PressRandomly();
    });
    GameState = GameStateMatch;
    PressRandomly();
    MainGame();
    headless::OnFrame(nullptr);
    ASSERT_FALSE(failed);
    ASSERT_EQ(frame, 1001) << "a match lasts 1,001 frames";
    frames += frame;

    for (const auto& s : headless::Sounds()) {
      jumps += s.id >= 10 && s.id <= 13;
      hits += s.id == 30;
      pickups += s.id >= 20 && s.id <= 23;
    }
  }
  RecordProperty("matches", matches);
  RecordProperty("frames", int(frames));
  std::printf(
      "soak shard %d: %d matches, %ld frames, %ld jumps, %ld hit frames, %ld pickup frames\n",
      GetParam(), matches, frames, jumps, hits, pickups);
  // The random play did reach the paths that move players and pebbles.
  EXPECT_GT(jumps, 0);
  if (matches >= 4) {
    EXPECT_GT(hits, 0);  // every player count has played
  }
  EXPECT_GT(pickups, 0);
}

INSTANTIATE_TEST_SUITE_P(Shard, Soak, ::testing::Range(0, kShards));

}  // namespace
