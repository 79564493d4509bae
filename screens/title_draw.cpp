#include <string>

#include "frame/data.h"
#include "frame/present.h"
#include "screens/columns.h"
#include "screens/title.h"

namespace {

void DrawFreeColumn(double c) {
  PRINT("PRESS", CentredOn(c, 5), 128, 0);
  PRINT("FIRE", CentredOn(c, 4), 144, 0);
}

void DrawJoinedColumn(int p) {
  const double x0 = ColumnLeft(p);
  const double c = ColumnCentre(p);
  // A player on READY shivers, each layer of the card on its own.
  DrawColumnCard(p, Option[p] == OptionReady ? 1 : 0);

  const std::string& name = Names_Str[Plyr[p].NameNum];
  PRINT(name, CentredOn(c, double(name.size())), ColumnNameY, 0);

  // The centring texts are fixed, so a row does not move when its number gains a digit.
  struct Row {
    std::string text;
    double x;
  };
  const Row rows[5] = {
      {"Name " + STR(Plyr[p].NameNum + 1), CentredOn(c, 7)},
      {"Outfit " + STR(Plyr[p].Outfit + 1), CentredOn(c, 8)},
      {"Colour", CentredOn(c, 9)},
      {"Colour", CentredOn(c, 9)},
      {"READY", CentredOn(c, 5)},
  };
  for (int r = 0; r < 5; ++r) {
    const Jitter j = RollJitter(Option[p] == r ? 1 : 0);
    PRINT(rows[r].text, rows[r].x + j.dx, OptionY[r] + j.dy, 0);
    if (r == OptionColour1) DRAWANIM(AnimHero, Plyr[p].Colour1 * 10 + 2, c + 40, OptionY[r]);
    if (r == OptionColour2) DRAWANIM(AnimHero, Plyr[p].Colour2 * 10 + 2, c + 40, OptionY[r]);
  }

  if (OptionFlash == 1) DRAWRECT(x0 + 8, OptionY[Option[p]], 144, 16, 0xF0F0F0);
}

const char* CountdownWord(double time) {
  if (time >= 30 && time < 60) return "READY";
  if (time >= 60 && time < 90) return "STEADY";
  if (time >= 90 && time < 120) return "GO!!!";
  return nullptr;
}

void PrintCredit(const TitleText& line) {
  SETFONT(line.font, 1);
  PRINT(line.text, line.x, line.y, 0);
}

}  // namespace

const TitleText kTitleCredits[6] = {
    {"A game by the Brackwen team", FontMain, 12, 48},
    {"Have fun!", FontMain, 12, 64},
    {"Thank you!", FontMain, 464, 368},
    // Role, colon, blank, and a handle of one word; the team has the first line above.
    {"Voice: espeak-ng", Font8, 8, 368},
    {"Window and sound: SDL2", Font8, 8, 376},
    {"Pictures: libpng", Font8, 8, 384},
};

void DrawTitle() {
  DRAWSPRITE(SpriteBackground, 0, 0);

  SETFONT(FontMain, 1);
  PRINT("-= BRACKWEN =-", 24, 24, 0);
  for (int i = 0; i < 3; ++i) PrintCredit(kTitleCredits[i]);

  SETFONT(Font8, 1);
  PRINT("Controls: WASD+VB, ~+OP, GAMEPADS", 368, 8, 0);
  for (int i = 3; i < 6; ++i) PrintCredit(kTitleCredits[i]);

  SETFONT(FontMain, 1);
  for (int p = 0; p < 4; ++p) {
    if (Plyr[p].State == PlyrAbsent)
      DrawFreeColumn(ColumnCentre(p));
    else if (Plyr[p].State == PlyrJoined)
      DrawJoinedColumn(p);
  }
  // One frame in six, for every joined player at once.
  OptionFlash = OptionFlash == 5 ? 0 : OptionFlash + 1;

  SETFONT(Font64, 1);
  if (const char* word = CountdownWord(ReadyGoTime)) {
    if (ReadyGoTime == 30 || ReadyGoTime == 60 || ReadyGoTime == 90) PLAYSOUND(SndCountdown, 0, 1);
    const Jitter j = RollJitter(1);
    double w = LEN(word, 1);
    PRINT(word, 320 + j.dx - INT(w / 2), 72 + j.dy, 1);
  }
  SETFONT(FontMain, 1);
}
