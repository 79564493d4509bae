// Music: any bytes as a music file named as the game names its music (.mp3), streamed by
// SDL2_mixer. It must start playing or be one error 3 naming the file (damaged music that
// still plays is both), and stop cleanly either way.
#include "fuzz/media_file.h"
#include "fuzz/sound_platform.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& path = fuzz::WriteFile(data, size, "media.mp3");
  fuzz::SoundPlatform& platform = fuzz::Sound();

  platform.errors.clear();
  PLAYMUSIC(path, 1);
  fuzz::LoadedCleanly(path, platform.errors);
  PLAYMUSIC(path, 0);  // replaces the first, as a new screen's music does
  STOPMUSIC();
  return 0;
}
