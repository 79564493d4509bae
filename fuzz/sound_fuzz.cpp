// Sounds: any bytes as a sound effect, through the loader the game uses: the file checks, then
// SDL2_mixer on SDL's dummy audio driver, which decodes and converts them as it would for a
// sound card. A usable sound must play from any voice; an unusable one must leave a silent
// slot and one error 3.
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
  const std::string& path = fuzz::WriteFile(data, size, "media.wav");
  static const bool sdl = [] {
    InstallPlatform(MakeSdlPlatform());
    return true;
  }();
  (void)sdl;

  headless::ClearRecordings();
  LOADSOUND(path, 1, 4);
  fuzz::LoadedCleanly(path);
  for (double pan : {-1.0, 0.0, 0.5, 1.0, 0.25}) PLAYSOUND(1, pan, 0.5);  // one voice cut
  return 0;
}
