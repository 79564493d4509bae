// Sound effects and music, played by the platform.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "runtime/limits.h"
#include "runtime/media_file.h"
#include "runtime/platform.h"
#include "runtime/runtime.h"

namespace {

// The mixer converts a whole effect to the device's format at once, so a file's size is capped
// before the mixer sees it.
constexpr uint64_t kMaxSoundBytes = limits::kMaxSoundFileBytes;

uint32_t Le32(const unsigned char* b) {
  return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

// What is wrong with a RIFF/WAVE file, or nothing when it has a format chunk and a data chunk
// that ends inside the file. Checked here so that an empty, foreign or cut-off file is caught
// the same way on every platform (SDL would play the part of a cut-off file that is left,
// without a word).
std::string WaveProblem(const std::vector<uint8_t>& bytes) {
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
      std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
    return "not a WAV file";
  bool format = false;
  size_t at = 12;
  while (bytes.size() - at >= 8) {
    const unsigned char* chunk = bytes.data() + at;
    const uint64_t size = Le32(chunk + 4);
    const uint64_t left = bytes.size() - at - 8;
    if (std::memcmp(chunk, "fmt ", 4) == 0) format = size >= 16 && size <= left;
    if (std::memcmp(chunk, "data", 4) == 0) {
      if (!format) return "no sound format before the sound data";
      return size <= left ? "" : "cut short";
    }
    if (size > left) return "cut short";
    at += 8 + size_t(size) + size_t(size & 1);  // chunks are padded to an even length
    if (at > bytes.size()) return "cut short";
  }
  return "no sound data";
}

}  // namespace

void LOADSOUND(const std::string& path, double id, double voices) {
  std::vector<uint8_t> wave;
  std::string why;
  if (!ReadWholeFile(path, wave, why, kMaxSoundBytes) || !(why = WaveProblem(wave)).empty() ||
      !CurrentPlatform().LoadSound(INT(id), wave, std::max(INT(voices), 1), why)) {
    ReportError(3, "cannot load " + AboutFile(path, why));
  }
}

void PLAYSOUND(double id, double pan, double volume) {
  CurrentPlatform().PlaySound(INT(id), pan, volume);
}

void PLAYMUSIC(const std::string& path, double repeat) {
  CurrentPlatform().PlayMusic(path, INT(repeat) != 0);
}

void STOPMUSIC() { CurrentPlatform().StopMusic(); }
