// Sounds: any bytes as a sound effect, through the loader the game uses: the file checks, then
// SDL2_mixer's decoding and conversion. A usable sound must play from any voice; an unusable
// one must leave a silent slot and one error 3.
#include "fuzz/media_file.h"
#include "fuzz/sound_platform.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& path = fuzz::WriteFile(data, size, "media.wav");
  fuzz::SoundPlatform& platform = fuzz::Sound();

  platform.errors.clear();
  LOADSOUND(path, 1, 4);
  fuzz::LoadedCleanly(path, platform.errors);
  for (double pan : {-1.0, 0.0, 0.5, 1.0, 0.25}) PLAYSOUND(1, pan, 0.5);  // one voice cut
  return 0;
}
