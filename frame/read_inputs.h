// Turns the keyboard and the gamepads into the press counters of the six input sources.
#pragma once

// The keys of one key set, by the counter each one presses: PC set-1 scan codes, extended
// keys with 128 added. Keys are read by position, so a set lies in the same place on every
// keyboard layout.
struct KeySet {
  int Up, Down, Left, Right, Fire1, Fire2;
};
// Input source 4 (`InpArrowKeys`): the cursor keys, O and P.
constexpr KeySet ArrowKeySet = {200, 208, 203, 205, 24, 25};
// Input source 5 (`InpWasdKeys`): W, S, A, D, V and B.
constexpr KeySet WasdKeySet = {17, 31, 30, 32, 47, 48};

void ReadInputs();
