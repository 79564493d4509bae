// RND and its generator.
#include "runtime/rng.h"

#include <algorithm>
#include <chrono>

#include "runtime/platform.h"
#include "runtime/runtime.h"

namespace {
Pcg32& Generator() {
  // Made on first use and seeded from both clocks mixed by XOR; SeedRnd and SeedRndFromClock later
  // reseed this same generator.
  static Pcg32 generator(uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                         uint64_t(std::chrono::system_clock::now().time_since_epoch().count()));
  return generator;
}
}  // namespace

void SeedRnd(uint64_t seed) { Generator().Seed(seed); }

void SeedRndFromClock() {
  SeedRnd(uint64_t(std::chrono::system_clock::now().time_since_epoch().count()));
}

int RND(double n) {
  const int k = INT(n);
  Platform* platform = InstalledPlatform();
  int result = 0;
  // A scripted value is clamped into 0..k, so with k of -3 it becomes 0; with no script, only a
  // positive k draws, and otherwise the result stays 0.
  if (std::optional<int> scripted = platform ? platform->ScriptedRnd(k) : std::nullopt) {
    result = std::clamp(*scripted, 0, std::max(k, 0));
  } else if (k > 0) {
    result = int(Generator().Below(uint32_t(k) + 1u));
  }
  if (platform) platform->RndReturned(k, result);
  return result;
}
