// Keys and gamepads, read through the platform.
#include "runtime/platform.h"
#include "runtime/runtime.h"

namespace {

// Pads beyond those counted at start-up read as untouched.
bool HasPad(int pad) { return pad >= 0 && pad < CurrentPlatform().PadCount(); }

// Pads outside the platform's count read 0 without the platform being asked.
double Axis(double pad, int axis) {
  const int p = INT(pad);
  return HasPad(p) ? CurrentPlatform().PadAxis(p, axis) : 0.0;
}

int Hat(double pad) {
  const int p = INT(pad);
  return HasPad(p) ? CurrentPlatform().PadHat(p) : 0;
}

}  // namespace

// Codes outside 1..255, including 0, read as not pressed.
int KEY(double code) {
  const int c = INT(code);
  if (c <= 0 || c > 255) return 0;
  return CurrentPlatform().KeyDown(c) ? 1 : 0;
}

int GETNUMJOYSTICKS() { return CurrentPlatform().PadCount(); }

// A negative button reads 0; buttons past the pad's last are left to the platform.
double GETJOYBUTTON(double pad, double button) {
  const int p = INT(pad), b = INT(button);
  if (!HasPad(p) || b < 0) return 0;
  return CurrentPlatform().PadButton(p, b) ? 1 : 0;
}

double GETJOYX(double pad) { return Axis(pad, 0); }
double GETJOYY(double pad) { return Axis(pad, 1); }
// The right stick reads axes 3 and 4; axis 2 is skipped.
double GETJOYRX(double pad) { return Axis(pad, 3); }
double GETJOYRY(double pad) { return Axis(pad, 4); }

// Right wins when both bits are set; a down-right hat gives 1.
double GETDIGIX(double pad) {
  const int h = Hat(pad);
  return (h & HatRight) ? 1 : (h & HatLeft) ? -1 : 0;
}

// Down wins when both bits are set; an up-left hat gives -1.
double GETDIGIY(double pad) {
  const int h = Hat(pad);
  return (h & HatDown) ? 1 : (h & HatUp) ? -1 : 0;
}
