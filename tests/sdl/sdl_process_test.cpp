// The SDL platform and the process around it: a desktop that is not there, and a standard
// error that nobody reads any more.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "runtime/platform.h"
#include "runtime/sdl/display_lost.h"
#include "runtime/sdl/platform.h"

namespace {

// An X display that no server holds: neither its lock file nor its socket is there.
std::string DeadDisplay() {
  for (int number = 917; number < 1000; ++number) {
    const std::string n = std::to_string(number);
    if (access(("/tmp/.X" + n + "-lock").c_str(), F_OK) != 0 &&
        access(("/tmp/.X11-unix/X" + n).c_str(), F_OK) != 0) {
      return ":" + n;
    }
  }
  return ":999";
}

// Starts the platform as a player's session would, with or without a video driver asked
// for, and a desktop that may not be there. Ends with status 0 when the platform started.
void StartWith(const char* videoDriver, const char* display) {
  if (videoDriver) {
    setenv("SDL_VIDEODRIVER", videoDriver, 1);
  } else {
    unsetenv("SDL_VIDEODRIVER");
  }
  if (display) {
    setenv("DISPLAY", display, 1);
  } else {
    unsetenv("DISPLAY");
  }
  // Nor a Wayland desktop to be found in its usual place.
  unsetenv("WAYLAND_DISPLAY");
  unsetenv("XDG_RUNTIME_DIR");
  auto platform = MakeSdlPlatform();
  std::exit(0);
}

TEST(SdlNoDisplay, WithoutADesktopTheGameSaysSoUnlessNoneWasAskedFor) {
  const std::string dead = DeadDisplay();
  struct Case {
    const char* videoDriver;
    const char* display;
    bool starts;
  };
  const Case cases[] = {
      {nullptr, nullptr, false},    {nullptr, dead.c_str(), false},
      {"offscreen", nullptr, true}, {"offscreen", dead.c_str(), true},
      {"dummy", nullptr, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("SDL_VIDEODRIVER=") + (c.videoDriver ? c.videoDriver : "(unset)") +
                 " DISPLAY=" + (c.display ? c.display : "(unset)"));
    if (c.starts) {
      EXPECT_EXIT(StartWith(c.videoDriver, c.display), ::testing::ExitedWithCode(0), "");
    } else {
      EXPECT_EXIT(StartWith(c.videoDriver, c.display), ::testing::ExitedWithCode(kNoDisplayStatus),
                  "No display found");
    }
  }
}

// `brackwen 2>&1 | head -3`: once the reader has gone, every line written to standard error
// meets a pipe with nobody at the other end.
void WriteIntoAClosedPipe() {
  auto platform = MakeSdlPlatform();
  int ends[2];
  if (pipe(ends) != 0) std::exit(2);
  close(ends[0]);
  dup2(ends[1], STDERR_FILENO);
  ReportError(3, "cannot load Media/font.png");
  SDL_Log("and a line of SDL's own");
  std::exit(0);
}

TEST(SdlClosedPipe, ALineNobodyReadsDoesNotEndTheGame) {
  EXPECT_EXIT(WriteIntoAClosedPipe(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
