// The frame end and the player card, shared by all three screens.
#pragma once

// Ends every frame: particles, the stretch into the window (shaken in the match and the
// judgement), the shown frame, and drawing back on surface 0 without smoothing.
void PresentFrame(bool shake);
// One player's figure with its top-left corner at (x, y): two shadow squares and two
// layered frames; amplitude 0 plain, 1 or 2 with every draw jittered on its own.
void DrawPlayerCard(double slot, double x, double y, double amplitude);
