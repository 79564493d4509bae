#include "frame/data.h"
#include "match/free_slot_search.h"
#include "match/stages.h"
#include "match/tiles.h"

namespace {

struct StartPosition {
  double X, Y, Facing;
};
// Two players on the upper ledges, two on the floor, each facing the middle.
constexpr StartPosition kStart[4] = {{64, 64, 1}, {544, 64, 0}, {64, 320, 1}, {544, 320, 0}};

bool BoxOnSolidTile(const TYPEpebble& peb) {
  return SolidAt(peb.X, peb.Y) || SolidAt(peb.X + 15, peb.Y) || SolidAt(peb.X, peb.Y + 15) ||
         SolidAt(peb.X + 15, peb.Y + 15);
}

// Whether a player starting to fall at its start position with a carried upward speed
// would rise into the top border row. From the upper ledges a speed of -9 or less does (a
// jump taken in the last six frames of a match): its box enters the wall, and from -12 on
// its landing test meets the border, snaps it above the arena and the wall tests read row -1.
bool RisesIntoTopBorder(const TYPEplyr& pl) {
  double top = pl.Y;
  // As the falling branch moves it: the speed counts up first, then the player moves by it.
  for (double speed = pl.YSpeed + 1; speed < 0; speed = speed + 1) {
    top = top + speed;
    if (TileOf(top) < 1) return true;
  }
  return false;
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
    // Speed and hit immunity carry over from the previous match, a rise included; only a
    // rise that would leave the arena is stopped here.
    if (RisesIntoTopBorder(pl)) pl.YSpeed = 0;
  }

  for (PebC = 0; PebC < 20; PebC = PebC + 1) SpawnPebble(PebC);
}
