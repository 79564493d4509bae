// The match clock as the players see it, drawn last in every match frame.
#pragma once

#include <string>

// Seconds, a point, the hundredths without a leading zero, and "s": 29 s 4/100 reads "29.4s".
std::string ClockText();
// Small and centred at the top while more than three seconds are left; then large, and
// jumping every frame so the last seconds can't be missed.
void DrawClock();
