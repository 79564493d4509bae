// The mixed output never reaches full scale, however many voices pile up in phase, and what
// stays under the limiter's ceiling passes untouched. Heard through SDL's disk audio driver.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "runtime/sdl/platform.h"
#include "tests/sdl/disk_audio.h"
#include "tests/support/wave_file.h"

namespace fs = std::filesystem;

namespace {

// Half a second of 440 Hz, mono 16-bit at 44100 Hz, peaking at `peak` of full scale.
std::vector<uint8_t> Tone(const fs::path& path, double peak) {
  const int n = 44100 / 2;
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    testwave::WriteHeader(out, 44100, 16, uint32_t(2 * n));
    for (int i = 0; i < n; ++i) {
      const auto v = int16_t(std::lround(peak * 32767.0 * std::sin(2 * M_PI * 440.0 * i / 44100)));
      out.write(reinterpret_cast<const char*>(&v), 2);
    }
  }
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The largest sample the device is handed while `voices` voices of the sound start together.
double PeakOfVoices(const std::vector<uint8_t>& wave, int voices, const fs::path& out) {
  const std::vector<float> heard = HeardOnDisk(
      out,
      [&](SdlAudio& audio) {
        std::string why;
        EXPECT_TRUE(audio.LoadSound(1, wave, voices, why)) << why;
        for (int v = 0; v < voices; ++v) audio.PlaySound(1, 0, 1);
      },
      400);
  double peak = 0;
  for (float v : heard) peak = std::max(peak, double(std::fabs(v)));
  return peak;
}

TEST(SdlLimiter, PileUpStaysUnderFullScaleAndQuietSoundPassesUntouched) {
  const fs::path folder =
      fs::temp_directory_path() / ("brackwen_sdl_limiter_" + std::to_string(getpid()));
  fs::create_directories(folder);
  const std::vector<uint8_t> tone = Tone(folder / "tone.wav", 0.7);
  struct Case {
    int voices;
    double low, high;  // the peak handed to the device
  };
  // One voice is under the ceiling (-1 dBFS); four in phase would reach 2.8 times full scale.
  for (const Case c : {Case{1, 0.69, 0.71}, Case{4, 0.85, 0.891}}) {
    const double peak = PeakOfVoices(tone, c.voices, folder / "out.raw");
    EXPECT_GE(peak, c.low) << c.voices << " voices";
    EXPECT_LE(peak, c.high) << c.voices << " voices";
  }
  fs::remove_all(folder);
}

}  // namespace
