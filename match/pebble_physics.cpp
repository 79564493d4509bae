#include "frame/data.h"
#include "match/stages.h"
#include "match/tiles.h"

namespace {

// Rising part: half gravity, and a bump under a ceiling stops the climb.
void RiseAndBump(TYPEpebble& peb) {
  peb.YSpeed = peb.YSpeed + 0.5;
  x = TileOf(peb.X);
  z = TileOf(peb.X + 15);
  y = TileOf(peb.Y);
  if (Solid(x, y) || Solid(z, y)) {
    peb.Y = (y + 1) * 32;
    peb.YSpeed = 0;
  }
}

// Landing: ground friction, and a pebble whose sideways speed it takes to exactly 0 rests.
void FloorTest(TYPEpebble& peb) {
  x = TileOf(peb.X);
  z = TileOf(peb.X + 15);
  y = TileOf(peb.Y + 15);
  if (!(Solid(x, y) || Solid(z, y))) return;
  peb.Y = (y - 1) * 32 + 16;
  peb.YSpeed = 0;
  // Two separate tests: +0.5 becomes -0.5 here, and -0.5 stays.
  if (peb.XSpeed < 0) peb.XSpeed = peb.XSpeed + 1;
  if (peb.XSpeed > 0) peb.XSpeed = peb.XSpeed - 1;
  if (peb.XSpeed == 0) {
    peb.State = PebResting;
    peb.Owner = PebNoOwner;
  }
}

void SideMove(TYPEpebble& peb) {
  peb.X = peb.X + peb.XSpeed;
  if (peb.XSpeed < 0) {
    peb.XSpeed = peb.XSpeed + 0.5;
    x = TileOf(peb.X);
    y = TileOf(peb.Y);
    z = TileOf(peb.Y + 15);
    if (Solid(x, y) || Solid(x, z)) {
      peb.XSpeed = peb.XSpeed + 1;
      peb.X = (x + 1) * 32;
      peb.XSpeed = -peb.XSpeed;
    }
  } else if (peb.XSpeed > 0) {
    peb.XSpeed = peb.XSpeed - 0.5;
    x = TileOf(peb.X + 15);
    y = TileOf(peb.Y);
    z = TileOf(peb.Y + 15);
    if (Solid(x, y) || Solid(x, z)) {
      peb.XSpeed = peb.XSpeed - 1;
      peb.X = x * 32 - 16;
      peb.XSpeed = -peb.XSpeed;
    }
  }
}

}  // namespace

void PebblePhysics(double p, bool thrown) {
  TYPEpebble& peb = Pebble[p];
  const double risingBelow = thrown ? 1 : 0.49;
  peb.Y = peb.Y + peb.YSpeed;
  if (peb.YSpeed < risingBelow) RiseAndBump(peb);
  if (peb.YSpeed > 0) peb.YSpeed = peb.YSpeed + 1;
  if (peb.YSpeed > 7) peb.YSpeed = 7;
  FloorTest(peb);
  SideMove(peb);
  // A loose pebble that stops at the top of its flight starts falling at once.
  if (!thrown && peb.XSpeed == 0 && peb.YSpeed == 0) peb.YSpeed = 1;
}
