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
#include "match/match.h"
#include "runtime/headless/headless.h"

namespace {

constexpr int kShards = 8;

int MatchesPerShard() {
  long total = 200;
  if (const char* env = std::getenv("BRACKWEN_SOAK_MATCHES")) total = std::atol(env);
  return int(std::max(1L, (total + kShards - 1) / kShards));
}

// The controls of one input source: how the test presses them.
struct Controls {
  int left, right, up, down, fire1, fire2;  // key scan codes; pads use -1
};
constexpr Controls kArrowKeys{203, 205, 200, 208, 24, 25};
constexpr Controls kWasdKeys{30, 32, 17, 31, 47, 48};

bool Solid(double px, double py) { return Arena(0, INT(px / 32), INT(py / 32)) == 1; }

// Boxes are at most one tile wide, so every tile a box touches lies under one of its corners.
bool BoxOnTiles(double bx, double by, double size) {
  return Solid(bx, by) || Solid(bx + size - 1, by) || Solid(bx, by + size - 1) ||
         Solid(bx + size - 1, by + size - 1);
}

bool Whole(double v) { return v == static_cast<double>(static_cast<long long>(v)); }

class Soak : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    headless::Options options;
    options.seed = 7000 + uint64_t(GetParam());
    headless::Start(options);
    headless::AttachPads(4);
    ArrayRangeThrows = true;
    ResetGameData();
    StartUp();  // the real start-up: media from the build folder, all game data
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
        const Controls& c = s == 4 ? kArrowKeys : kWasdKeys;
        headless::SetKey(c.left, held[0]);
        headless::SetKey(c.right, held[1]);
        headless::SetKey(c.up, held[2]);
        headless::SetKey(c.down, held[3]);
        headless::SetKey(c.fire1, held[4]);
        headless::SetKey(c.fire2, held[5]);
      }
    }
  }

  // Everything that must hold after frame `frame` (from 1) of a match with `players` players.
  void CheckFrame(long frame, int players) {
    SCOPED_TRACE(testing::Message() << "frame " << frame << " of the match");

    // The clock: 3000 hundredths at the start, three fewer after every frame, 1,001 frames.
    ASSERT_TRUE(Whole(Time) && Whole(TimeSplit)) << Time << " " << TimeSplit;
    ASSERT_GE(TimeSplit, 0);
    ASSERT_LE(TimeSplit, 99);
    ASSERT_EQ(100 * Time + TimeSplit, 3000 - 3 * frame);
    ASSERT_EQ(GameState, frame < 1001 ? GameStateMatch : GameStateJudgement);

    double held = 0;
    for (int p = 0; p < 4; ++p) {
      const TYPEplyr& pl = Plyr[p];
      SCOPED_TRACE(testing::Message() << "player slot " << p);
      const bool joined = std::find(joined_.begin(), joined_.end(), p) != joined_.end();
      if (!joined) {
        ASSERT_EQ(pl.State, PlyrAbsent);
        ASSERT_EQ(pl.Pebbles, 20);  // given at the start, never thrown
        continue;
      }
      held += pl.Pebbles;
      ASSERT_TRUE(pl.State == PlyrOnGround || pl.State == PlyrRising || pl.State == PlyrFalling)
          << pl.State;
      ASSERT_TRUE(Whole(pl.X) && Whole(pl.Y) && Whole(pl.YSpeed)) << pl.X << ", " << pl.Y;
      ASSERT_GE(pl.X, 32);
      ASSERT_LE(pl.X, 576);
      ASSERT_GE(pl.Y, 32);
      ASSERT_LE(pl.Y, 352);
      ASSERT_FALSE(BoxOnTiles(pl.X, pl.Y, 32)) << "at " << pl.X << ", " << pl.Y;
      ASSERT_TRUE(pl.Facing == 0 || pl.Facing == 1);
      ASSERT_EQ(pl.Speed, 5);
      ASSERT_TRUE(Whole(pl.Pebbles) && pl.Pebbles >= 0) << pl.Pebbles;
      ASSERT_TRUE(Whole(pl.HitTime) && pl.HitTime >= 0 && pl.HitTime <= 32) << pl.HitTime;
      ASSERT_EQ(Inp[pl.InpNum].Owner, p);
    }

    double busy = 0;
    for (int k = 0; k < 100; ++k) {
      const TYPEpebble& peb = Pebble[k];
      SCOPED_TRACE(testing::Message() << "pebble slot " << k);
      ASSERT_TRUE(peb.State == PebFree || peb.State == PebThrown || peb.State == PebResting ||
                  peb.State == PebLoose)
          << peb.State;
      if (peb.State == PebFree) continue;
      ++busy;
      // Positions may keep fractions; the box is the truncated one.
      ASSERT_GE(peb.X, 32);
      ASSERT_LE(INT(peb.X), 592);
      ASSERT_GE(peb.Y, 32);
      ASSERT_LE(INT(peb.Y), 368);
      ASSERT_FALSE(BoxOnTiles(INT(peb.X), INT(peb.Y), 16)) << "at " << peb.X << ", " << peb.Y;
      if (peb.State == PebResting) {
        ASSERT_EQ(peb.Owner, PebNoOwner);
      } else if (peb.Owner != PebNoOwner) {
        ASSERT_TRUE(std::find(joined_.begin(), joined_.end(), int(peb.Owner)) != joined_.end())
            << "owner " << peb.Owner;
      }
      if (peb.State == PebThrown) {
        ASSERT_NE(peb.Owner, PebNoOwner);
      }
    }
    ASSERT_EQ(busy + held, 20 + 20 * players) << "pebbles made or lost";
    ASSERT_TRUE(Whole(PebC) && PebC >= 0 && PebC <= 99) << PebC;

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
      CheckFrame(frame, players);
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
