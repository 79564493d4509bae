// The program's entry: the runtime starts, calls the project settings, opens the window
// and hands over to the main program.
#include "frame/main.h"

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstring>

#include "runtime/platform.h"
#include "runtime/rng.h"
#include "runtime/runtime.h"
#include "runtime/sdl/platform.h"

namespace {

// Media/ lies beside the program, so the program's own folder is the working folder,
// wherever it was started from.
void WorkInProgramFolder() {
  char folder[PATH_MAX];
  ssize_t length = readlink("/proc/self/exe", folder, sizeof folder - 1);
  if (length <= 0) return;
  folder[length] = '\0';
  char* slash = std::strrchr(folder, '/');
  if (!slash) return;
  slash[slash == folder ? 1 : 0] = '\0';
  if (chdir(folder) != 0) std::perror(folder);
}

}  // namespace

int main() {
  WorkInProgramFolder();
  ProjectDefaults();
  SeedRndFromClock();
  InstallPlatform(MakeSdlPlatform());
  OpenProgramWindow();
  __MainGameSub_();
  CurrentPlatform().Quit();
}
