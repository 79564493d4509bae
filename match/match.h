// The match: 1,001 frames of play in arena layout 0.
#pragma once

void MainGame();
