#include "frame/read_inputs.h"

#include "frame/data.h"

namespace {

// 1 in the first frame a control is active, 2 while it stays active, 0 once it is let go.
void CountPress(double& counter, bool active) {
  if (active) {
    counter = counter + 1;
    if (counter > 2) counter = 2;
  } else {
    counter = 0;
  }
}

// The buttons are asked in order and the asking stops at the first one that is down.
bool AnyButton(double pad, double first, double second, double third) {
  return GETJOYBUTTON(pad, first) > 0.9 || GETJOYBUTTON(pad, second) > 0.9 ||
         GETJOYBUTTON(pad, third) > 0.9;
}

void ReadPad(double p) {
  TYPEinp& in = Inp[p];
  CountPress(in.Fire1, AnyButton(p, 0, 2, 4));
  CountPress(in.Fire2, AnyButton(p, 1, 3, 5));
#if BRACKWEN_PAD_RIGHT_AXES
  // Only the fourth and fifth axes steer; the first stick and the hat move nothing.
  CountPress(in.Left, GETJOYRX(p) < -0.9);
  CountPress(in.Right, GETJOYRX(p) > 0.9);
  CountPress(in.Up, GETJOYRY(p) < -0.9);
  CountPress(in.Down, GETJOYRY(p) > 0.9);
#else
  // The first two axes steer, and the hat does whatever the stick does not.
  CountPress(in.Left, GETJOYX(p) < -0.9 || GETDIGIX(p) == -1);
  CountPress(in.Right, GETJOYX(p) > 0.9 || GETDIGIX(p) == 1);
  CountPress(in.Up, GETJOYY(p) < -0.9 || GETDIGIY(p) == -1);
  CountPress(in.Down, GETJOYY(p) > 0.9 || GETDIGIY(p) == 1);
#endif
}

void ReadKeys(double source, const KeySet& keys) {
  TYPEinp& in = Inp[source];
  CountPress(in.Fire1, KEY(keys.Fire1) != 0);
  CountPress(in.Fire2, KEY(keys.Fire2) != 0);
  CountPress(in.Left, KEY(keys.Left) != 0);
  CountPress(in.Right, KEY(keys.Right) != 0);
  CountPress(in.Up, KEY(keys.Up) != 0);
  CountPress(in.Down, KEY(keys.Down) != 0);
}

}  // namespace

void ReadInputs() {
  // Gamepads 4 and 5 share the key sets' records; a seventh pad or later has no record of
  // its own and is not read.
  constexpr double kPadRecords = 6;
  if (GETNUMJOYSTICKS() > 0) {
    for (double p = 0; p <= GETNUMJOYSTICKS() - 1 && p < kPadRecords; ++p) ReadPad(p);
  }
  ReadKeys(InpArrowKeys, ArrowKeySet);
  ReadKeys(InpWasdKeys, WasdKeySet);
}
