#include "frame/data.h"
#include "match/free_slot_search.h"
#include "match/stages.h"

namespace {

bool Touches(const TYPEplyr& pl, const TYPEpebble& peb) {
  return BOXCOLL(INT(pl.X), INT(pl.Y), 32, 32, INT(peb.X), INT(peb.Y), 16, 16) != 0;
}

void SetPickupFlag(int j) {
  if (j == 0) PlayPickup1 = 1;
  if (j == 1) PlayPickup2 = 1;
  if (j == 2) PlayPickup3 = 1;
  if (j == 3) PlayPickup4 = 1;
}

// A dropped pebble always leaves sideways: a roll of 0 across is rolled again, both speeds.
void DropPebble(int j) {
  TYPEplyr& pl = Plyr[j];
  FreeSlotSearch();
  TYPEpebble& peb = Pebble[PebC];
  peb.State = PebLoose;
  peb.X = pl.X + 8;
  peb.Y = pl.Y + 8;
  do {
    peb.YSpeed = -RND(4) - 9;
    const double side = RND(2) - 1;
    peb.XSpeed = side * (RND(4) + 9);
  } while (peb.XSpeed == 0);
  peb.Owner = j;
  pl.Pebbles = pl.Pebbles - 1;
}

void Hit(TYPEpebble& peb, int j) {
  TYPEplyr& pl = Plyr[j];
  pl.HitTime = 32;
  pl.Pebbles = pl.Pebbles + 1;
  peb.State = PebFree;
  for (int attempt = 0; attempt < 6; ++attempt) {
    if (pl.Pebbles > 0) DropPebble(j);
  }
  ScreenShake = 16;
  PlayHit = 1;
}

// A thrown pebble never hits its thrower, nor anyone still immune from an earlier hit.
void HitTest(TYPEpebble& peb) {
  for (int j = 0; j < 4; ++j) {
    const TYPEplyr& pl = Plyr[j];
    if (pl.State > 0 && Touches(pl, peb) && peb.Owner != j && pl.HitTime == 0) {
      Hit(peb, j);
      return;
    }
  }
}

// A pebble a hit player dropped stays out of his reach until it rests (Owner 999).
void PickupTest(TYPEpebble& peb) {
  for (int j = 0; j < 4; ++j) {
    TYPEplyr& pl = Plyr[j];
    if (pl.State > 0 && Touches(pl, peb) && peb.Owner != j) {
      pl.Pebbles = pl.Pebbles + 1;
      peb.State = PebFree;
      SetPickupFlag(j);
      return;
    }
  }
}

}  // namespace

void PebblePass() {
  PlayHit = 0;
  PlayPickup1 = 0;
  PlayPickup2 = 0;
  PlayPickup3 = 0;
  PlayPickup4 = 0;
  for (int p = 0; p < 100; ++p) {
    TYPEpebble& peb = Pebble[p];
    // Read once: a pebble that changes state during its turn waits for the next frame.
    const double state = peb.State;
    if (state == PebThrown) {
      HitTest(peb);
      if (peb.State == PebThrown) PebblePhysics(p, true);
    } else if (state == PebResting) {
      PickupTest(peb);
    } else if (state == PebLoose) {
      PickupTest(peb);
      if (peb.State == PebLoose) PebblePhysics(p, false);
    }
  }
  // However many hits and pickups the frame had, each sound starts once.
  if (PlayHit == 1) PLAYSOUND(SndPebbleDrop, 0, 1);
  if (PlayPickup1 == 1) PLAYSOUND(SndPickup1, 0, 1);
  if (PlayPickup2 == 1) PLAYSOUND(SndPickup1 + 1, 0, 1);
  if (PlayPickup3 == 1) PLAYSOUND(SndPickup1 + 2, 0, 1);
  if (PlayPickup4 == 1) PLAYSOUND(SndPickup1 + 3, 0, 1);
}
