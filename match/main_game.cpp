#include "frame/data.h"
#include "frame/input.h"
#include "frame/present.h"
#include "match/match.h"
#include "match/stages.h"

void MainGame() {
  MatchSetUp();
  while (GameState == GameStateMatch) {
    ReadInputs();
    PlayersStep();
    PebblePass();
    DrawMatch();
    ClockStep();
    PresentFrame(true);
  }
}
