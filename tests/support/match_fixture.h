// Shared set-up for the match tests: a fresh runtime and fresh game data, arrays checked.
#pragma once

#include <gtest/gtest.h>

#include "frame/data.h"
#include "match/match.h"
#include "match/stages.h"
#include "runtime/headless/headless.h"
#include "tests/support/game_test.h"

class MatchTest : public ::testing::Test {
 protected:
  void SetUp() override { FreshGame(); }

  // Open space: layout 0 keeps its border and loses its platforms.
  static void ClearPlatforms() {
    for (int c = 1; c < 19; ++c) {
      for (int r = 1; r < 12; ++r) Arena(0, c, r) = 0;
    }
  }

  // A player standing at (px, py), steered by input source `source`.
  static TYPEplyr& Place(int slot, double px, double py, double state = PlyrOnGround,
                         double source = -1) {
    TYPEplyr& pl = Plyr[slot];
    pl = TYPEplyr{};
    pl.State = state;
    pl.X = px;
    pl.Y = py;
    pl.Speed = 5;
    pl.Pebbles = 20;
    pl.InpNum = source < 0 ? slot : source;
    return pl;
  }

  static TYPEpebble& PlacePebble(int slot, double state, double px, double py, double xs, double ys,
                                 double owner = PebNoOwner) {
    TYPEpebble& peb = Pebble[slot];
    peb = TYPEpebble{state, px, py, xs, ys, owner};
    return peb;
  }

  static int SoundCount(int id) {
    int count = 0;
    for (const auto& s : headless::Sounds()) count += s.id == id;
    return count;
  }
};
