// The stages of one title screen frame, in the order TitleScreen runs them.
#pragma once

// Frees every slot and source, dresses all four slots anew and starts the music and voice-over.
void TitleSetUp();
// Lets free sources join on a fresh fire press once the visit's lock-out has run down.
void TitleJoining(double& JoinLockout);
// Moves each joined player's row and changes the value on it.
void TitleChoosing();
// Counts the frames in a row in which every joined player sits on READY.
void TitleReadiness();
// Everything the title screen shows, and the countdown sound at the start of each word.
void DrawTitle();

// A fixed text of the title screen, printed unkerned with its top left at (x, y).
struct TitleText {
  const char* text;
  double font, x, y;
};
// The credit lines in the order they are drawn: three in the main font, then three
// "role: handle" lines in the small font. The second line keeps short: the countdown word
// lies over the rest of its row.
extern const TitleText kTitleCredits[6];
