// Xlib's own answers to a lost connection and to an X error print a dump and call exit(),
// whose destructors then shut SDL down over the dead connection, where it can wait for a
// reply for ever at full speed. Here both end the program themselves, with one line.
#include "runtime/sdl/display_lost.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>

namespace {

// The game's window on the X display; 0 until it is open.
Window gameWindow = 0;

// One line, written in one go, then out without running a single destructor or exit
// handler: the game has nothing to save, and the platform's destructor would shut SDL down
// over the connection.
[[noreturn]] __attribute__((format(printf, 1, 2))) void EndAtOnce(const char* format, ...) {
  char line[512];
  va_list args;
  va_start(args, format);
  int length = std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  if (length < 0) length = 0;
  if (size_t(length) >= sizeof line) length = int(sizeof line) - 1;
  if (write(STDERR_FILENO, line, size_t(length)) < 0) {
    // Standard error has nobody reading it; the status still tells.
  }
  _exit(kNoDisplayStatus);
}

extern "C" int OnConnectionLost(Display* display) {
  EndAtOnce("Display lost: the connection to the X display %s broke, so the game ends.\n",
            DisplayString(display));
}

extern "C" int OnXError(Display* display, XErrorEvent* error) {
  if (gameWindow != 0 && error->resourceid == gameWindow &&
      (error->error_code == BadWindow || error->error_code == BadDrawable)) {
    EndAtOnce("Window lost: another program destroyed the game's window, so the game ends.\n");
  }
  // Any other error ends the game too, as Xlib's own handler would, but with one line.
  // XGetErrorText reads Xlib's tables and sends nothing to the server.
  char text[128] = "";
  XGetErrorText(display, error->error_code, text, sizeof text);
  EndAtOnce(
      "Display error: the X display %s refused a request (%s, request %d.%d), so the "
      "game ends.\n",
      DisplayString(display), text, int(error->request_code), int(error->minor_code));
}

bool OnX11() {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver && SDL_strcmp(driver, "x11") == 0;
}

}  // namespace

void EndTheGameWhenTheDisplayIsLost() {
  if (!OnX11()) return;
  // After SDL's video start, which puts an error handler of its own in place.
  XSetIOErrorHandler(OnConnectionLost);
  XSetErrorHandler(OnXError);
}

void EndTheGameWhenTheWindowIsLost(SDL_Window* window) {
  if (!OnX11()) return;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) {
    gameWindow = info.info.x11.window;
  }
}
