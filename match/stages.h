// The stages of one match frame, in the order MainGame runs them:
// ReadInputs, PlayersStep, PebblePass (hits, pickups, pebble physics, the frame's sounds),
// DrawMatch, ClockStep, PresentFrame.
#pragma once

// One whole frame: every stage below in order, then the frame end.
void MatchFrame();
// Set-up on every entry: music, surface 0, start positions, clock, pebble pool, spawn.
void MatchSetUp();
// Walking, jumping, falling, tile collision, hit count-down and throwing, slots 0 to 3.
void PlayersStep();
// One pass over the 100 pebble slots, then the frame's hit and pickup sounds.
void PebblePass();
// One frame of one pebble's physics; thrown selects the thrown form, else the loose form.
void PebblePhysics(double p, bool thrown);
// The whole match picture into surface 0.
void DrawMatch();
// Three hundredths off the clock; sets the judgement state when it runs out.
void ClockStep();
