#include "frame/data.h"
#include "frame/present.h"
#include "frame/read_inputs.h"
#include "screens/columns.h"
#include "screens/screens.h"

namespace {

bool TookPart(int p) { return Plyr[p].State > PlyrAbsent; }

// A highlighted item shivers by a pixel each way.
void PrintAt(const std::string& text, double px, double py, double kerning, bool jitter) {
  const Jitter j = RollJitter(jitter ? 1 : 0);
  PRINT(text, px + j.dx, py + j.dy, kerning);
}

// The large words stand centred on the middle of the picture.
void PrintCentredLarge(const std::string& text, double py, bool jitter) {
  int width = LEN(text, 1);
  PrintAt(text, 320 - width / 2, py, 1, jitter);
}

// One player's column: the card, the name above it, and the count below. `climbing` makes
// the count and its label shiver (the tally still running for this player); `winner`
// makes everything of the column shiver.
void DrawColumn(int p, const std::string& count, bool climbing, bool winner) {
  const double centre = ColumnCentre(p);
  const std::string& name = Names_Str[Plyr[p].NameNum];
  DrawColumnCard(p, winner ? 1 : 0);
  PrintAt(name, CentredOn(centre, LEN(name)), ColumnNameY, 0, winner);
  PrintAt("Pebbles", CentredOn(centre, LEN("Pebbles")), 224, 0, climbing || winner);
  PrintAt(count, CentredOn(centre, LEN(count)), 240, 0, climbing || winner);
}

// Every climbing column shows the same running count; a column freezes at its own total.
void TallyFrame() {
  SETFONT(Font64, 1);
  PrintCentredLarge("JUDGEMENT", 8, true);
  SETFONT(FontMain, 1);
  for (int p = 0; p <= 3; ++p) {
    if (!TookPart(p)) continue;
    bool climbing = z < Plyr[p].Pebbles;
    DrawColumn(p, STR(climbing ? z : Plyr[p].Pebbles), climbing, false);
  }

  z = z + 1;
  // Absent slots hold the match's 20 pebbles; they neither lengthen the count nor win.
  bool complete = true;
  for (int p = 0; p <= 3; ++p) {
    if (TookPart(p) && !(z > Plyr[p].Pebbles)) complete = false;
  }
  if (complete) z = TallyDone;
  PLAYSOUND(SndCountdown, 0, 1);

  if (z == TallyDone) {
    j = 0;
    for (int p = 0; p <= 3; ++p) {
      if (TookPart(p) && Plyr[p].Pebbles > j) j = Plyr[p].Pebbles;
    }
  }
}

// Everyone holding the best count is a winner, ties included. Any participant's fresh fire
// press goes back to the title, but the frame is finished and shown first.
void VerdictFrame() {
  SETFONT(Font64, 1);
  PrintCentredLarge("JUDGEMENT", 8, false);
  for (int p = 0; p <= 3; ++p) {
    if (!TookPart(p)) continue;
    const TYPEplyr& pl = Plyr[p];
    SETFONT(FontMain, 1);
    if (pl.Pebbles < j) {
      DrawColumn(p, STR(pl.Pebbles), false, false);
    } else {
      DrawColumn(p, STR(pl.Pebbles), false, true);
      SETFONT(Font64, 1);
      PrintCentredLarge("WINNER", 256, true);
      PrintCentredLarge(Names_Str[pl.NameNum] + "!!!", 320, true);
    }
    const TYPEinp& in = Inp[pl.InpNum];
    if (in.Fire1 == InpJustPressed || in.Fire2 == InpJustPressed) GameState = GameStateTitle;
  }
}

}  // namespace

void Judgement() {
  CREATESCREEN(VirtualScreen, 0, 640, 400);
  USESCREEN(VirtualScreen);
  SMOOTHSHADING(0);
  z = 0;
  while (GameState == GameStateJudgement) {
    ReadInputs();
    DRAWSPRITE(SpriteBackground, 0, 0);
    if (z < TallyDone) {
      TallyFrame();
    } else {
      VerdictFrame();
    }
    // The shake left by the match dies away here; whatever is left carries on.
    PresentFrame(true);
  }
}
