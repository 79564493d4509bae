// Turns the keyboard and the gamepads into the press counters of the six input sources.
#pragma once

void ReadInputs();
