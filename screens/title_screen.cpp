#include "frame/data.h"
#include "screens/screens.h"

void TitleScreen() { GameState = GameStateMatch; }
