// A fresh start for every game test: the runtime on the headless platform, the game data as
// start-up leaves it, and array-range failures thrown instead of ending the test run.
#pragma once

#include "frame/data.h"
#include "runtime/headless.h"

inline void FreshGame(const headless::Options& options = {}) {
  headless::Start(options);
  ArrayRangeThrows = true;
  ResetGameData();
  CreateGameData();
}
