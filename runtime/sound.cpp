// Sound effects and music, played by the platform.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "runtime/platform.h"
#include "runtime/png_load.h"
#include "runtime/runtime.h"

namespace {

uint32_t Le32(const unsigned char* b) {
  return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

// A whole RIFF/WAVE file: a format chunk and a data chunk that ends inside the file. Checked
// here so that a missing, empty, foreign or cut-off file is caught the same way on every
// platform (SDL would play the part of a cut-off file that is left, without a word).
bool LooksLikeWave(const std::string& path) {
  std::vector<unsigned char> bytes;
  if (!ReadWholeFile(path, bytes) || bytes.size() < 12) return false;
  if (std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
    return false;
  bool format = false;
  size_t at = 12;
  while (bytes.size() - at >= 8) {
    const unsigned char* chunk = bytes.data() + at;
    const uint64_t size = Le32(chunk + 4);
    const uint64_t left = bytes.size() - at - 8;
    if (std::memcmp(chunk, "fmt ", 4) == 0) format = size >= 16 && size <= left;
    if (std::memcmp(chunk, "data", 4) == 0) return format && size <= left;
    if (size > left) return false;
    at += 8 + size_t(size) + size_t(size & 1);  // chunks are padded to an even length
    if (at > bytes.size()) return false;
  }
  return false;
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
