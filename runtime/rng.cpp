// RND and its generator.
#include "runtime/rng.h"

#include <algorithm>
#include <chrono>

#include "runtime/runtime.h"

namespace {
Pcg32& Generator() {
  static Pcg32 generator(uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                         uint64_t(std::chrono::system_clock::now().time_since_epoch().count()));
  return generator;
}
}  // namespace

namespace rt {
RndTap& Tap() {
  static RndTap tap;
  return tap;
}
}  // namespace rt

void SeedRnd(uint64_t seed) { Generator().Seed(seed); }

void SeedRndFromClock() {
  SeedRnd(uint64_t(std::chrono::system_clock::now().time_since_epoch().count()));
}

int RND(double n) {
  const int k = INT(n);
  auto& tap = rt::Tap();
  int result;
  if (tap.scriptPos < tap.script.size()) {
    result = std::clamp(tap.script[tap.scriptPos++], 0, std::max(k, 0));
  } else {
    result = k <= 0 ? 0 : int(Generator().Below(uint32_t(k) + 1u));
  }
  if (tap.log) tap.log(k, result);
  return result;
}
