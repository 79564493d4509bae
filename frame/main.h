// Where the runtime hands over to the game.
#pragma once

// The project settings; the runtime calls this first, before it has a window.
void ProjectDefaults();
// The main program: start-up, then the screen loop. Returns 0 if the loop ever ends.
double __MainGameSub_();
// Start-up without the loop: the window fitted to the desktop, the frame rate, the media,
// the shared game data, and the title screen to begin with.
void StartUp();
// The screen loop: title, match and judgement in turn, one black frame between two screens.
void ScreenLoop();
