#include <string>

#include "frame/data.h"
#include "frame/present.h"
#include "screens/title.h"

namespace {

// Text without kerning, centred on a player column by a fixed centring text of `chars`
// characters (font 0 cells are 16 pixels wide, so half a character is 8).
double Centred(double c, double chars) { return c - 8 * chars; }

// A whole-pixel shake of -1, 0 or +1, the vertical one always rolled first.
void RollShake(double& dy, double& dx) {
  dy = RND(2) - 1;
  dx = RND(2) - 1;
}

void DrawFreeColumn(double c) {
  PRINT("PRESS", Centred(c, 5), 128, 0);
  PRINT("FIRE", Centred(c, 4), 144, 0);
}

void DrawJoinedColumn(int p) {
  double x0 = 160 * p;
  double c = x0 + 80;
  // A player on READY shivers, each layer of the card on its own.
  DrawPlayerCard(p, x0 + 64, 160, Option[p] == OptionReady ? 1 : 0);

  const std::string& name = Names_Str[Plyr[p].NameNum];
  PRINT(name, Centred(c, double(name.size())), 136, 0);

  // The centring texts are fixed, so a row does not move when its number gains a digit.
  struct Row {
    std::string text;
    double x;
  };
  const Row rows[5] = {
      {"Name " + STR(Plyr[p].NameNum + 1), Centred(c, 7)},
      {"Outfit " + STR(Plyr[p].Outfit + 1), Centred(c, 8)},
      {"Colour", Centred(c, 9)},
      {"Colour", Centred(c, 9)},
      {"READY", Centred(c, 5)},
  };
  for (int r = 0; r < 5; ++r) {
    double dy = 0, dx = 0;
    if (Option[p] == r) RollShake(dy, dx);
    PRINT(rows[r].text, rows[r].x + dx, OptionY[r] + dy, 0);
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
    {"Code, art and music: Brackwen team", Font8, 8, 368},
    {"Voice: espeak-ng", Font8, 8, 376},
    {"Libraries: SDL2, SDL2_mixer, libpng", Font8, 8, 384},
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
      DrawFreeColumn(160 * p + 80);
    else if (Plyr[p].State == PlyrJoined)
      DrawJoinedColumn(p);
  }
  // One frame in six, for every joined player at once.
  OptionFlash = OptionFlash == 5 ? 0 : OptionFlash + 1;

  SETFONT(Font64, 1);
  if (const char* word = CountdownWord(ReadyGoTime)) {
    if (ReadyGoTime == 30 || ReadyGoTime == 60 || ReadyGoTime == 90) PLAYSOUND(SndCountdown, 0, 1);
    double dy = 0, dx = 0;
    RollShake(dy, dx);
    double w = LEN(word, 1);
    PRINT(word, 320 + dx - INT(w / 2), 72 + dy, 1);
  }
  SETFONT(FontMain, 1);
}
