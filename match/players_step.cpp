#include "frame/data.h"
#include "match/free_slot_search.h"
#include "match/stages.h"
#include "match/tiles.h"

namespace {

void LeftWallTest(TYPEplyr& pl) {
  x = TileOf(pl.X);
  y = TileOf(pl.Y);
  z = TileOf(pl.Y + 31);
  if (Solid(x, y) || Solid(x, z)) pl.X = (x + 1) * 32;
}

void RightWallTest(TYPEplyr& pl) {
  x = TileOf(pl.X + 31);
  y = TileOf(pl.Y);
  z = TileOf(pl.Y + 31);
  if (Solid(x, y) || Solid(x, z)) pl.X = (x - 1) * 32;
}

void FloorTest(TYPEplyr& pl) {
  x = TileOf(pl.X);
  z = TileOf(pl.X + 31);
  y = TileOf(pl.Y + 32);
  if (Empty(x, y) && Empty(z, y)) pl.State = PlyrFalling;
}

void CeilingTest(TYPEplyr& pl) {
  x = TileOf(pl.X);
  z = TileOf(pl.X + 31);
  y = TileOf(pl.Y);
  if (Solid(x, y) || Solid(z, y)) {
    pl.Y = (y + 1) * 32;
    pl.State = PlyrOnGround;
    pl.YSpeed = 0;
  }
}

void LandingTest(TYPEplyr& pl) {
  x = TileOf(pl.X);
  z = TileOf(pl.X + 31);
  y = TileOf(pl.Y + 31);
  if (Solid(x, y) || Solid(z, y)) {
    pl.Y = (y - 1) * 32;
    pl.State = PlyrOnGround;
    pl.YSpeed = 0;
  }
}

// Both wall tests run every frame, held or not.
void Walk(TYPEplyr& pl, const TYPEinp& c) {
  if (c.Left > 0) {
    pl.Facing = 0;
    pl.X = pl.X - pl.Speed;
  }
  LeftWallTest(pl);
  if (c.Right > 0) {
    pl.Facing = 1;
    pl.X = pl.X + pl.Speed;
  }
  RightWallTest(pl);
}

void OnGroundBranch(int i, TYPEplyr& pl, const TYPEinp& c) {
  Walk(pl, c);
  FloorTest(pl);
  // After the floor test, so walking off an edge and pressing jump in one frame still jumps.
  if (c.Fire1 == InpJustPressed) {
    pl.YSpeed = -14;
    pl.State = PlyrRising;
    PLAYSOUND(SndJump1 + i, 0, 1);
  }
}

void RisingBranch(TYPEplyr& pl, const TYPEinp& c) {
  pl.Y = pl.Y + pl.YSpeed;
  pl.YSpeed = pl.YSpeed + 1;
  if (pl.YSpeed == 0) pl.State = PlyrFalling;
  CeilingTest(pl);
  Walk(pl, c);
}

void FallingBranch(TYPEplyr& pl, const TYPEinp& c) {
  pl.YSpeed = pl.YSpeed + 1;
  if (pl.YSpeed > 7) pl.YSpeed = 7;
  pl.Y = pl.Y + pl.YSpeed;
  LandingTest(pl);
  Walk(pl, c);
}

// The pebble starts inside the thrower's own box, in the quarter he faces.
void Throw(int i, TYPEplyr& pl) {
  FreeSlotSearch();
  TYPEpebble& peb = Pebble[PebC];
  peb.State = PebThrown;
  peb.Y = pl.Y;
  peb.YSpeed = -2;
  if (pl.Facing == 0) {
    peb.XSpeed = -15;
    peb.X = pl.X;
  } else {
    peb.XSpeed = 15;
    peb.X = pl.X + 16;
  }
  peb.Owner = i;
  pl.Pebbles = pl.Pebbles - 1;
}

}  // namespace

void PlayersStep() {
  for (int i = 0; i < 4; ++i) {
    TYPEplyr& pl = Plyr[i];
    // An absent slot has no input source to read; it never moves, throws or counts down.
    if (!(pl.State > 0)) continue;
    const TYPEinp& c = Inp[pl.InpNum];
    // One branch per frame, chosen by the state the turn starts in.
    const double state = pl.State;
    if (state == PlyrOnGround) {
      OnGroundBranch(i, pl, c);
    } else if (state == PlyrRising) {
      RisingBranch(pl, c);
    } else if (state == PlyrFalling) {
      FallingBranch(pl, c);
    }
    if (pl.HitTime > 0) pl.HitTime = pl.HitTime - 1;
    if (c.Fire2 == InpJustPressed && pl.Pebbles > 0) Throw(i, pl);
  }
}
