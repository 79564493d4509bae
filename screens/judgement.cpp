#include "frame/data.h"
#include "screens/screens.h"

void Judgement() { GameState = GameStateTitle; }
