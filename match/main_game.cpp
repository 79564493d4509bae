/*
 * Runs one match: set-up once, then whole frames until a stage moves the game state out of the
 * match.
 */
#include "frame/data.h"
#include "frame/present.h"
#include "frame/read_inputs.h"
#include "match/match.h"
#include "match/stages.h"

void MatchFrame() {
  ReadInputs();
  PlayersStep();
  PebblePass();
  DrawMatch();
  ClockStep();
  PresentFrame(true);
}

void MainGame() {
  MatchSetUp();
  while (GameState == GameStateMatch) MatchFrame();
}
