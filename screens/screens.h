// The title screen and the judgement screen.
#pragma once

void TitleScreen();
void Judgement();
