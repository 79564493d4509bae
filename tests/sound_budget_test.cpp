// What a sound effect may cost is judged from its header, before anything is converted: its
// length, whatever the file's size, and header numbers that no sound has. Every refusal is
// error 3 saying why; sounds at the limits still load.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "runtime/headless/headless.h"
#include "runtime/runtime.h"
#include "tests/support/wave_file.h"

namespace fs = std::filesystem;

namespace {

constexpr uint32_t kFileCap = 8u << 20;

TEST(SoundBudget, EffectsAreJudgedByWhatTheyBecomeNotByTheirFileSize) {
  const fs::path dir = fs::temp_directory_path() / ("brackwen_budget_" + std::to_string(getpid()));
  fs::create_directories(dir);
  headless::Start();
  const struct {
    const char* name;
    uint32_t rate;
    uint16_t bits, channels;
    uint32_t bytes;      // of samples
    std::string reason;  // empty: the sound loads
  } cases[] = {
      // Under the file cap, but 17 minutes: 185 MiB once converted to 44.1 kHz stereo.
      {"cheap.wav", 8000, 8, 1, kFileCap - 44,
       "lasts 1049 seconds, longer than the 30 seconds a sound effect may last"},
      {"longest.wav", 8000, 8, 1, 30 * 8000, ""},
      {"a-bit-longer.wav", 8000, 8, 1, 30 * 8000 + 1,
       "lasts 31 seconds, longer than the 30 seconds a sound effect may last"},
      // The longest at CD quality.
      {"cd.wav", 44100, 16, 2, 30 * 44100 * 4, ""},
      // A rate the converter would stretch 44,100-fold, wrapping its sizes.
      {"one-hertz.wav", 1, 8, 1, 60, "a sample rate of 1 Hz, where a sound has 1000 to 384000"},
      {"slowest.wav", 1000, 8, 1, 1000, ""},
      {"fastest.wav", 384000, 32, 8, 384000 * 4 * 8 / 100, ""},
      {"too-fast.wav", 384001, 16, 1, 1000,
       "a sample rate of 384001 Hz, where a sound has 1000 to 384000"},
      {"no-channels.wav", 8000, 8, 0, 1000, "0 channels, where a sound has 1 to 8"},
      {"nine-channels.wav", 8000, 8, 9, 1000, "9 channels, where a sound has 1 to 8"},
      {"no-bits.wav", 8000, 0, 1, 1000, "0 bits per sample, where a sound has 4 to 32"},
      {"wide.wav", 8000, 64, 1, 1000, "64 bits per sample, where a sound has 4 to 32"},
  };
  for (const auto& c : cases) {
    const fs::path file = dir / c.name;
    testwave::WriteSparse(file, c.bytes, c.rate, c.bits, c.channels);
    headless::ClearRecordings();
    LOADSOUND(file.string(), 3, 4);
    if (c.reason.empty()) {
      EXPECT_TRUE(headless::Errors().empty()) << c.name << ": " << headless::Errors()[0].what;
      continue;
    }
    ASSERT_EQ(headless::Errors().size(), 1u) << c.name;
    EXPECT_EQ(headless::Errors()[0].code, 3);
    EXPECT_EQ(headless::Errors()[0].what,
              "cannot load " + file.string() + " (" + file.string() + "): " + c.reason);
  }
  fs::remove_all(dir);
}

}  // namespace
