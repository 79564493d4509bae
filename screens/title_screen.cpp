#include "frame/data.h"
#include "frame/present.h"
#include "frame/read_inputs.h"
#include "screens/screens.h"
#include "screens/title.h"

namespace {

bool TwoSlotsShareAName() {
  for (int a = 0; a < 4; ++a) {
    for (int b = a + 1; b < 4; ++b) {
      if (Plyr[a].NameNum == Plyr[b].NameNum) return true;
    }
  }
  return false;
}

}  // namespace

void TitleSetUp() {
  STOPMUSIC();
  PLAYMUSIC("Media/Menu-A.mp3", 1);

  CREATESCREEN(0, 0, 640, 400);
  USESCREEN(0);
  SMOOTHSHADING(0);

  // Names someone chose last time survive unless two slots collide; then all four are drawn
  // again, so a returning player keeps the name they picked.
  while (TwoSlotsShareAName()) {
    for (int p = 0; p < 4; ++p) Plyr[p].NameNum = RND(24);
  }
  for (int p = 0; p < 4; ++p) {
    Plyr[p].Colour1 = RND(7);
    Plyr[p].Colour2 = RND(7);
    Plyr[p].Outfit = RND(4);
    Plyr[p].State = PlyrAbsent;
  }
  for (int k = 0; k < 6; ++k) Inp[k].Owner = InpFree;
  ReadyGoTime = 0;
  n = 0;

  // The voice-over uses all four voices of its slot at once.
  for (int v = 0; v < 4; ++v) PLAYSOUND(SndVO, 0, 1);
}

void TitleReadiness() {
  z = 1;
  if (n > 0) {
    for (int p = 0; p < n; ++p) {
      if (Option[p] < OptionReady) z = 0;
    }
    ReadyGoTime = z == 1 ? ReadyGoTime + 1 : 0;
  }
}

void TitleScreen() {
  TitleSetUp();
  // A button still down from the judgement screen must not join anyone straight away.
  double JoinLockout = 30;

  while (GameState == GameStateTitle) {
    ReadInputs();
    TitleJoining(JoinLockout);
    TitleChoosing();
    TitleReadiness();
    DrawTitle();
    if (ReadyGoTime >= 120) GameState = GameStateMatch;
    PresentFrame(false);
  }
}
