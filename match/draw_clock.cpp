#include "match/draw_clock.h"

#include "frame/data.h"

std::string ClockText() { return STR(Time) + "." + STR(TimeSplit) + "s"; }

void DrawClock() {
  std::string text = ClockText();
  if (Time > 3 || (Time == 3 && TimeSplit > 0)) {
    SETFONT(FontMain, 1);
    PRINT(text, 320 - LEN(text, 1) / 2, 40, 1);
    return;
  }
  // The width is measured in the large font, the one just selected.
  SETFONT(Font64, 1);
  double top = RND(8) + 100;
  double r = RND(8);
  PRINT(text, 316 + r - LEN(text, 1) / 2, top, 1);
}
