#include "frame/data.h"
#include "frame/present.h"
#include "match/draw_clock.h"
#include "match/stages.h"
#include "match/tiles.h"

namespace {

constexpr double PebbleFrame = 62;

// A pebble: its two shadow squares cover its 16-by-16 box, and its picture is the pebble
// frame squeezed to 16 wide but kept 32 high, so it hangs 16 pixels below the box. A
// resting pebble trembles, every draw on its own, so it catches the eye of whoever is
// looking for something to pick up. Positions may hold halves: the whole coordinate,
// offset included, is truncated where it becomes a pixel.
void DrawPebble(const TYPEpebble& peb, bool tremble) {
  const double amplitude = tremble ? 1 : 0;
  Jitter j = RollJitter(amplitude);
  DRAWRECT(peb.X - 2 + j.dx, peb.Y + 2 + j.dy, 16, 16, ShadowDark);
  j = RollJitter(amplitude);
  DRAWRECT(peb.X - 1 + j.dx, peb.Y + 1 + j.dy, 16, 16, ShadowLight);
  j = RollJitter(amplitude);
  STRETCHANIM(AnimHero, PebbleFrame, peb.X + j.dx, peb.Y + j.dy, 16, 32);
}

}  // namespace

void DrawMatch() {
  // Nothing of the last frame survives: the background covers all of it.
  DRAWSPRITE(SpriteBackground, 0, 0);
  for (int r = 0; r <= 12; ++r) {
    for (int c = 0; c <= 19; ++c) {
      if (Solid(c, r)) DRAWSPRITE(SpritePlatform, c * 32, r * 32);
    }
  }

  SETFONT(Font8, 1);
  for (int p = 0; p <= 3; ++p) {
    const TYPEplyr& pl = Plyr[p];
    if (pl.State <= PlyrAbsent) continue;
    // A player still protected after a hit shakes; the count stays put so it stays readable.
    DrawPlayerCard(p, pl.X, pl.Y, pl.HitTime == 0 ? 0 : 2);
    PRINT(STR(pl.Pebbles), pl.X, pl.Y, 1);
  }

  for (int k = 0; k <= 99; ++k) {
    const TYPEpebble& peb = Pebble[k];
    if (peb.State == PebThrown || peb.State == PebLoose) {
      DrawPebble(peb, false);
    } else if (peb.State == PebResting) {
      DrawPebble(peb, true);
    }
  }

  DrawClock();
}
