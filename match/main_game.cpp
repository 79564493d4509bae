#include "frame/data.h"
#include "match/match.h"

void MainGame() { GameState = GameStateJudgement; }
