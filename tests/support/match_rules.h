// What must hold after every frame of a match, whatever the players press: the match's
// pebbles are neither made nor lost, players and pebbles stay inside the arena and clear of
// its tiles, and every state is one the game knows. The property, soak and whole-match tests
// all check it, so a rule is stated once and every random run checks all of it.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "frame/data.h"
#include "match/tiles.h"
#include "runtime/array.h"

namespace match_rules {

inline bool Whole(double v) { return v == static_cast<double>(static_cast<long long>(v)); }

// Boxes are at most one tile wide, so every tile a box touches lies under one of its corners.
inline bool BoxOnTiles(double bx, double by, double size) {
  return SolidAt(bx, by) || SolidAt(bx + size - 1, by) || SolidAt(bx, by + size - 1) ||
         SolidAt(bx + size - 1, by + size - 1);
}

// `joined` lists the player slots that play the match. Gives the first rule broken, if any.
inline ::testing::AssertionResult MatchHolds(const std::vector<int>& joined) {
  auto broken = [] { return ::testing::AssertionFailure(); };
  double held = 0;
  for (int p = 0; p < 4; ++p) {
    const TYPEplyr& pl = Plyr[p];
    if (std::find(joined.begin(), joined.end(), p) == joined.end()) {
      // Given 20 at the start like everyone, and never able to throw or be hit.
      if (pl.State != PlyrAbsent || pl.Pebbles != 20) {
        return broken() << "player slot " << p << " is not in the match but has state " << pl.State
                        << " and " << pl.Pebbles << " pebbles";
      }
      continue;
    }
    held += pl.Pebbles;
    if (pl.State != PlyrOnGround && pl.State != PlyrRising && pl.State != PlyrFalling) {
      return broken() << "player slot " << p << " has state " << pl.State;
    }
    if (!Whole(pl.X) || !Whole(pl.Y) || !Whole(pl.YSpeed)) {
      return broken() << "player slot " << p << " at " << pl.X << ", " << pl.Y << " speed "
                      << pl.YSpeed << " is not on whole pixels";
    }
    if (pl.X < 32 || pl.X > 576 || pl.Y < 32 || pl.Y > 352 || BoxOnTiles(pl.X, pl.Y, 32)) {
      return broken() << "player slot " << p << " at " << pl.X << ", " << pl.Y
                      << " is outside the arena or on a tile";
    }
    if ((pl.Facing != 0 && pl.Facing != 1) || pl.Speed != 5) {
      return broken() << "player slot " << p << " faces " << pl.Facing << " at speed " << pl.Speed;
    }
    if (!Whole(pl.Pebbles) || pl.Pebbles < 0) {
      return broken() << "player slot " << p << " holds " << pl.Pebbles << " pebbles";
    }
    if (!Whole(pl.HitTime) || pl.HitTime < 0 || pl.HitTime > 32) {
      return broken() << "player slot " << p << " has hit time " << pl.HitTime;
    }
  }

  double busy = 0;
  for (int k = 0; k < 100; ++k) {
    const TYPEpebble& peb = Pebble[k];
    if (peb.State == PebFree) continue;
    if (peb.State != PebThrown && peb.State != PebResting && peb.State != PebLoose) {
      return broken() << "pebble slot " << k << " has state " << peb.State;
    }
    ++busy;
    // Positions may keep fractions; the box is the truncated one.
    if (peb.X < 32 || INT(peb.X) > 592 || peb.Y < 32 || INT(peb.Y) > 368 ||
        BoxOnTiles(INT(peb.X), INT(peb.Y), 16)) {
      return broken() << "pebble slot " << k << " at " << peb.X << ", " << peb.Y
                      << " is outside the arena or on a tile";
    }
    const bool owned = peb.Owner != PebNoOwner;
    if (owned && std::find(joined.begin(), joined.end(), int(peb.Owner)) == joined.end()) {
      return broken() << "pebble slot " << k << " belongs to " << peb.Owner
                      << ", who is not in the match";
    }
    if ((peb.State == PebResting && owned) || (peb.State == PebThrown && !owned)) {
      return broken() << "pebble slot " << k << " in state " << peb.State << " has owner "
                      << peb.Owner;
    }
  }
  const double total = 20 + 20 * double(joined.size());
  if (busy + held != total) {
    return broken() << busy << " pebbles in the arena and " << held << " held make " << busy + held
                    << ", not the match's " << total;
  }
  if (!Whole(PebC) || PebC < 0 || PebC > 99) return broken() << "PebC is " << PebC;
  return ::testing::AssertionSuccess();
}

}  // namespace match_rules
