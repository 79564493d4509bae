// The SDL platform and the process around it: a standard error that nobody reads any more.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

#include "runtime/platform.h"
#include "runtime/sdl/platform.h"

namespace {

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
