// A display or window taken away from the running game ends it at once. Internal to the SDL
// platform.
#pragma once

#include <SDL.h>

// The exit status of a game that has no display to show itself on: none found at start, or
// the one it had lost (its X connection broken, or its window destroyed by another program).
// A player's own quit ends with status 0.
inline constexpr int kNoDisplayStatus = 1;

// Once SDL's video has started: when it runs on X11, a broken connection or an X error ends
// the program with one line on standard error and kNoDisplayStatus. Nothing is torn down on
// that way out, since every teardown would talk to a connection or a window that is gone
// (and could wait on it for ever).
void EndTheGameWhenTheDisplayIsLost();

// The game's window, once open: an X error saying that it is not there reads as the window
// being lost (destroyed by another program).
void EndTheGameWhenTheWindowIsLost(SDL_Window* window);
