// The one random generator behind RND: PCG32 (XSH RR), drawn without bias by rejection.
// The program seeds it from the clock; tests seed it (headless::Start) or script its results
// through the platform.
#pragma once

#include <cstdint>

class Pcg32 {
 public:
  explicit Pcg32(uint64_t seed = 0) { Seed(seed); }
  void Seed(uint64_t seed) {
    state_ = 0;
    Next();
    state_ += seed;
    Next();
  }
  uint32_t Next() {
    uint64_t old = state_;
    state_ = old * 6364136223846793005ULL + kIncrement;
    auto xorshifted = uint32_t(((old >> 18u) ^ old) >> 27u);
    auto rot = uint32_t(old >> 59u);
    return (xorshifted >> rot) | (xorshifted << ((32 - rot) & 31));
  }
  // A whole number from 0 to bound - 1, each equally likely (bound >= 1).
  uint32_t Below(uint32_t bound) {
    uint32_t threshold = (0u - bound) % bound;  // 2^32 mod bound: the biased low values
    for (;;) {
      uint32_t r = Next();
      if (r >= threshold) return r % bound;
    }
  }

 private:
  static constexpr uint64_t kIncrement = 1442695040888963407ULL;
  uint64_t state_ = 0;
};

void SeedRnd(uint64_t seed);
// Seeds from the clock, as the program does when it starts.
void SeedRndFromClock();
