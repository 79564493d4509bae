// Sound effects and music, played by the platform.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/limits.h"
#include "runtime/media_file.h"
#include "runtime/platform.h"
#include "runtime/runtime.h"

namespace {

// A file's size is capped before it is read; what the mixer would make of it, by its length
// (CostProblem).
constexpr uint64_t kMaxSoundBytes = limits::kMaxSoundFileBytes;

uint32_t Le16(const unsigned char* b) { return uint32_t(b[0]) | uint32_t(b[1]) << 8; }

uint32_t Le32(const unsigned char* b) { return Le16(b) | Le16(b + 2) << 16; }

// What is wrong with the sound that a format chunk and `dataBytes` of samples describe, as far
// as its cost goes, or nothing. Every format the mixer reads stores a sample in at least as
// many bits as the header gives (ADPCM's block headers only add to that), so the length worked
// out here is never shorter than the sound the mixer would make.
std::string CostProblem(const unsigned char* format, uint64_t dataBytes) {
  const uint32_t channels = Le16(format + 2);
  const uint32_t rate = Le32(format + 4);
  const uint32_t bits = Le16(format + 14);
  if (channels < 1 || channels > limits::kMaxSoundChannels)
    return std::to_string(channels) + " channels, where a sound has 1 to " +
           std::to_string(limits::kMaxSoundChannels);
  if (rate < limits::kMinSoundRate || rate > limits::kMaxSoundRate)
    return "a sample rate of " + std::to_string(rate) + " Hz, where a sound has " +
           std::to_string(limits::kMinSoundRate) + " to " + std::to_string(limits::kMaxSoundRate);
  if (bits < limits::kMinSoundBits || bits > limits::kMaxSoundBits)
    return std::to_string(bits) + " bits per sample, where a sound has " +
           std::to_string(limits::kMinSoundBits) + " to " + std::to_string(limits::kMaxSoundBits);
  const uint64_t bitsPerSecond = uint64_t(rate) * channels * bits;
  if (dataBytes * 8 > limits::kMaxSoundSeconds * bitsPerSecond)
    return "lasts " + std::to_string((dataBytes * 8 + bitsPerSecond - 1) / bitsPerSecond) +
           " seconds, longer than the " + std::to_string(limits::kMaxSoundSeconds) +
           " seconds a sound effect may last";
  return "";
}

// What is wrong with a RIFF/WAVE file, or nothing when it has a format chunk and a data chunk
// that ends inside the file, and the sound they describe is within what an effect may cost.
// Checked here so that an empty, foreign, cut-off or endless file is caught the same way on
// every platform (SDL would play the part of a cut-off file that is left, without a word).
std::string WaveProblem(const std::vector<uint8_t>& bytes) {
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
      std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
    return "not a WAV file";
  bool formatSeen = false;
  const unsigned char* format = nullptr;  // the first format chunk, the one the mixer reads
  size_t at = 12;
  while (bytes.size() - at >= 8) {
    const unsigned char* chunk = bytes.data() + at;
    const uint64_t size = Le32(chunk + 4);
    const uint64_t left = bytes.size() - at - 8;
    if (std::memcmp(chunk, "fmt ", 4) == 0 && !formatSeen) {
      formatSeen = true;
      if (size >= 16 && size <= left) format = chunk + 8;
    }
    if (std::memcmp(chunk, "data", 4) == 0) {
      if (!format) return "no sound format before the sound data";
      return size <= left ? CostProblem(format, size) : "cut short";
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
