#include "frame/data.h"
#include "match/stages.h"

// The clock loses three hundredths a frame and ends the match when it passes zero, so the
// frame that shows 0.00 is still played and shown in full.
void ClockStep() {
  TimeSplit = TimeSplit - 3;
  if (TimeSplit < 0) {
    Time = Time - 1;
    TimeSplit = TimeSplit + 100;
  }
  if (Time == -1) GameState = GameStateJudgement;
}
