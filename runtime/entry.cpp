// The program's entry: the runtime starts, calls the project settings, opens the window
// and hands over to the main program.
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <string>

#include "frame/main.h"
#include "runtime/platform.h"
#include "runtime/platform_sdl.h"
#include "runtime/runtime.h"

namespace {

// Media/ lies beside the program, so the program's own folder is the working folder,
// wherever it was started from.
void WorkInProgramFolder() {
  char path[PATH_MAX];
  ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return;
  std::string exe(path, size_t(length));
  std::string folder = exe.substr(0, exe.find_last_of('/'));
  if (folder.empty()) folder = "/";
  if (chdir(folder.c_str()) != 0) std::perror(folder.c_str());
}

}  // namespace

int main() {
  WorkInProgramFolder();
  ProjectDefaults();
  InstallPlatform(MakeSdlPlatform());
  CurrentPlatform().OpenWindow(SettingResX, SettingResY, SettingFullScreen != 0, ProgramName);
  __MainGameSub_();
  CurrentPlatform().Quit();
}
