// Music: any bytes as a music file named as the game names its music (.mp3), streamed by
// SDL2_mixer on SDL's dummy audio driver. It must start playing or be one error 3 naming the
// file, and stop cleanly either way.
#include <cstdlib>

#include "fuzz/media_file.h"
#include "runtime/platform.h"
#include "runtime/sdl/platform.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& path = fuzz::WriteFile(data, size, "media.mp3");
  static const bool sdl = [] {
    InstallPlatform(MakeSdlPlatform());
    return true;
  }();
  (void)sdl;

  headless::ClearRecordings();
  PLAYMUSIC(path, 1);
  fuzz::LoadedCleanly(path);
  PLAYMUSIC(path, 0);  // replaces the first, as a new screen's music does
  STOPMUSIC();
  return 0;
}
