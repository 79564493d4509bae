// A fresh start for every game test: the runtime on the headless platform, the game data as
// start-up leaves it, and array-range failures thrown instead of ending the test run.
#pragma once

#include <cstdint>

#include "frame/data.h"
#include "frame/main.h"
#include "runtime/headless/headless.h"

inline void FreshGame(const headless::Options& options = {}) {
  headless::Start(options);
  ArrayRangeThrows = true;
  ResetGameData();
  CreateGameData();
  GameState = GameStateTitle;
}

#ifdef BRACKWEN_BINARY_DIR
// The game as the real program's start-up leaves it, with the media beside the build's program.
inline void StartedGame(uint64_t seed) {
  headless::Options options;
  options.seed = seed;
  options.workingFolder = BRACKWEN_BINARY_DIR;
  FreshGame(options);
  StartUp();
}
#endif
