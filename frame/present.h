// The frame end and the player card, shared by all three screens.
#pragma once

// Ends every frame: particles, the stretch into the window (shaken in the match and the
// judgement), the shown frame, and drawing back on surface 0 without smoothing.
void PresentFrame(bool shake);
// One player's figure with its top-left corner at (x, y): two shadow squares and two
// layered frames; amplitude 0 plain, 1 or 2 with every draw jittered on its own.
void DrawPlayerCard(double slot, double x, double y, double amplitude);

// The two shadow squares under a player card or a pebble: the dark one 2 pixels left and
// down, the light one 1 pixel.
constexpr double ShadowDark = 0x303030;
constexpr double ShadowLight = 0x707070;

// The offset of one jittered drawing call.
struct Jitter {
  double dx, dy;
};
// A fresh offset from -amplitude to +amplitude on each axis, the vertical one always rolled
// first; amplitude 0 rolls nothing and gives no offset. Each drawing call of an item rolls
// its own.
Jitter RollJitter(double amplitude);
