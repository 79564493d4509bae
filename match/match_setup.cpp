#include "frame/data.h"
#include "match/free_slot_search.h"
#include "match/stages.h"

namespace {

struct StartPosition {
  double X, Y, Facing;
};
// Two players on the upper ledges, two on the floor, each facing the middle.
constexpr StartPosition kStart[4] = {{64, 64, 1}, {544, 64, 0}, {64, 320, 1}, {544, 320, 0}};

bool SolidUnder(double px, double py) {
  return Arena(0, INT(px * 0.03125), INT(py * 0.03125)) == 1;
}

bool BoxOnSolidTile(const TYPEpebble& peb) {
  return SolidUnder(peb.X, peb.Y) || SolidUnder(peb.X + 15, peb.Y) ||
         SolidUnder(peb.X, peb.Y + 15) || SolidUnder(peb.X + 15, peb.Y + 15);
}

// The first candidate (0, 0) always lies on the border, so every pebble draws at least once.
void SpawnPebble(double k) {
  TYPEpebble& peb = Pebble[k];
  peb.X = 0;
  peb.Y = 0;
  while (BoxOnSolidTile(peb)) {
    peb.X = RND(448) + 96;
    peb.Y = RND(192) + 96;
  }
  peb.State = PebLoose;
  peb.YSpeed = -5;
  // Whatever the slot's last pebble left would otherwise steer it, or keep one player from
  // picking it up; a fresh pebble drops straight and belongs to nobody.
  peb.XSpeed = 0;
  peb.Owner = PebNoOwner;
}

}  // namespace

void MatchSetUp() {
  PLAYMUSIC("Media/null.mp3", 0);
  STOPMUSIC();
  CREATESCREEN(0, 0, 640, 400);
  USESCREEN(0);
  SMOOTHSHADING(0);
  PLAYMUSIC("Media/In-Game-A.mp3", 0);

  for (int i = 0; i < 4; ++i) {
    Plyr[i].X = kStart[i].X;
    Plyr[i].Y = kStart[i].Y;
    Plyr[i].Facing = kStart[i].Facing;
  }
  Time = 30;
  TimeSplit = 0;
  PebC = 0;
  for (int p = 0; p < 100; ++p) Pebble[p].State = PebFree;

  for (int i = 0; i < 4; ++i) {
    TYPEplyr& pl = Plyr[i];
    pl.Speed = 5;
    pl.Pebbles = 20;
    if (pl.State == PlyrJoined) pl.State = PlyrFalling;
    // A jump in the last frames of the previous match would carry its player up through
    // the top border; a downward speed and the hit immunity still carry over.
    if (pl.YSpeed < 0) pl.YSpeed = 0;
  }

  for (PebC = 0; PebC < 20; PebC = PebC + 1) SpawnPebble(PebC);
}
