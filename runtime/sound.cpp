// Sound effects and music, played by the platform.
#include <cstdio>
#include <cstring>

#include "runtime/platform.h"
#include "runtime/runtime.h"

namespace {

// A RIFF/WAVE header, so that a missing, empty or foreign file is caught the same way on
// every platform.
bool LooksLikeWave(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  char header[12] = {};
  const size_t n = std::fread(header, 1, sizeof header, f);
  std::fclose(f);
  return n == sizeof header && std::memcmp(header, "RIFF", 4) == 0 &&
         std::memcmp(header + 8, "WAVE", 4) == 0;
}

}  // namespace

void LOADSOUND(const std::string& path, double id, double voices) {
  if (!LooksLikeWave(path) ||
      !CurrentPlatform().LoadSound(INT(id), path, std::max(INT(voices), 1))) {
    ReportError(3, "cannot load " + path);
  }
}

void PLAYSOUND(double id, double pan, double volume) {
  CurrentPlatform().PlaySound(INT(id), pan, volume);
}

void PLAYMUSIC(const std::string& path, double repeat) {
  CurrentPlatform().PlayMusic(path, INT(repeat) != 0);
}

void STOPMUSIC() { CurrentPlatform().StopMusic(); }
