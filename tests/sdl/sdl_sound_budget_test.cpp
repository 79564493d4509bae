// Sound effects on the real mixer: one whose conversion would cost too much is refused before
// the mixer converts it and its slot stays silent, while effects at the edges of what the
// header may say are converted and play.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "runtime/platform.h"
#include "runtime/runtime.h"
#include "runtime/sdl/platform.h"
#include "tests/support/bare_platform.h"
#include "tests/support/wave_file.h"

namespace fs = std::filesystem;

namespace {

class MixerOnly final : public WithSdlAudio<BarePlatform> {
 public:
  bool Open() { return audio_.Open(); }
  bool Sounding(int slot) const {
    for (int c = audio_.FirstChannel(slot); c < audio_.FirstChannel(slot) + audio_.Voices(slot);
         ++c) {
      if (Mix_Playing(c)) return true;
    }
    return false;
  }
  void ErrorReported(int, const std::string& what) override { errors.push_back(what); }
  std::vector<std::string> errors;
};

TEST(SdlSoundBudget, AnEffectTooLongOnceConvertedIsASilentSlotAndTheEdgesPlay) {
  const fs::path dir =
      fs::temp_directory_path() / ("brackwen_sdl_budget_" + std::to_string(getpid()));
  fs::create_directories(dir);
  ASSERT_EQ(SDL_Init(SDL_INIT_TIMER), 0);
  auto owned = std::make_unique<MixerOnly>();
  MixerOnly& mixer = *owned;
  InstallPlatform(std::move(owned));
  ASSERT_TRUE(mixer.Open());

  // 8 MiB of 8-bit mono at 8 kHz: 185 MiB once converted.
  testwave::WriteSparse(dir / "long.wav", (8u << 20) - 44);
  LOADSOUND((dir / "long.wav").string(), 4, 4);
  ASSERT_EQ(mixer.errors.size(), 1u);
  EXPECT_NE(mixer.errors[0].find("long.wav): lasts 1049 seconds"), std::string::npos)
      << mixer.errors[0];
  PLAYSOUND(4, 0, 1);
  EXPECT_FALSE(mixer.Sounding(4));

  // The slowest rate for as long as an effect may last, the most the converter is asked to stretch;
  // and the fastest rate with the most channels and the widest samples.
  testwave::WriteSparse(dir / "slow.wav", 30 * 1000, 1000, 8, 1);
  testwave::WriteSparse(dir / "fast.wav", 384000 / 10 * 4 * 8, 384000, 32, 8);
  int slot = 10;
  for (const char* name : {"slow.wav", "fast.wav"}) {
    mixer.errors.clear();
    LOADSOUND((dir / name).string(), ++slot, 1);
    EXPECT_TRUE(mixer.errors.empty()) << mixer.errors[0];
    PLAYSOUND(slot, 0, 1);
    EXPECT_TRUE(mixer.Sounding(slot)) << name;
  }

  InstallPlatform(nullptr);
  SDL_Quit();
  fs::remove_all(dir);
}

}  // namespace
