#include "frame/data.h"
#include "screens/title.h"

namespace {

// The value on row `row` of slot p, or nullptr on READY, which has none.
double* RowValue(int p, double row) {
  if (row == OptionName) return &Plyr[p].NameNum;
  if (row == OptionOutfit) return &Plyr[p].Outfit;
  if (row == OptionColour1) return &Plyr[p].Colour1;
  if (row == OptionColour2) return &Plyr[p].Colour2;
  return nullptr;
}

// Highest value of each row; both ends wrap round to the other.
double RowTop(double row) {
  if (row == OptionName) return 24;
  if (row == OptionOutfit) return 4;
  return 7;
}

}  // namespace

void TitleChoosing() {
  for (int p = 0; p < 4; ++p) {
    if (Plyr[p].State != PlyrJoined) continue;
    double i = Plyr[p].InpNum;
    // Each test reads the row anew, but the value tests come first, so a value change in
    // the same frame as a move applies to the row the player was on.
    if (Inp[i].Left == InpJustPressed) {
      if (double* v = RowValue(p, Option[p])) {
        *v = *v - 1;
        if (*v < 0) *v = RowTop(Option[p]);
      }
      PLAYSOUND(SndUiLR, 0, 1);
    }
    if (Inp[i].Right == InpJustPressed) {
      if (double* v = RowValue(p, Option[p])) {
        *v = *v + 1;
        if (*v > RowTop(Option[p])) *v = 0;
      }
      PLAYSOUND(SndUiLR, 0, 1);
    }
    if (Inp[i].Up == InpJustPressed) {
      Option[p] = Option[p] - 1;
      if (Option[p] < 0) Option[p] = OptionReady;
      PLAYSOUND(SndUiUpDown, 0, 1);
    }
    if (Inp[i].Down == InpJustPressed) {
      Option[p] = Option[p] + 1;
      if (Option[p] > OptionReady) Option[p] = OptionName;
      PLAYSOUND(SndUiUpDown, 0, 1);
    }
  }
}
