// The fuzz targets' seeds for sounds and music get past every check of ours to the mixer's
// decoders, so that the fuzzer starts from inputs that reach them, whatever limits are added.
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "runtime/platform.h"
#include "runtime/runtime.h"
#include "runtime/sdl/platform.h"
#include "tests/support/bare_platform.h"

namespace fs = std::filesystem;

namespace {

class Decoding final : public WithSdlAudio<BarePlatform> {
 public:
  bool Open() { return audio_.Open(); }
  bool MusicPlaying() const { return audio_.MusicPlaying(); }
  void ErrorReported(int, const std::string& what) override { errors.push_back(what); }
  std::vector<std::string> errors;
};

TEST(SdlFuzzSeeds, EverySoundSeedLoadsAndEveryMusicSeedPlays) {
  ASSERT_EQ(SDL_Init(SDL_INIT_TIMER), 0);
  auto owned = std::make_unique<Decoding>();
  Decoding& decoding = *owned;
  InstallPlatform(std::move(owned));
  ASSERT_TRUE(decoding.Open());
  const fs::path corpus = fs::path(BRACKWEN_SOURCE_DIR) / "fuzz/corpus";
  int seeds = 0;
  for (const auto& entry : fs::directory_iterator(corpus / "sound")) {
    ++seeds;
    decoding.errors.clear();
    LOADSOUND(entry.path().string(), 1, 1);
    EXPECT_TRUE(decoding.errors.empty()) << decoding.errors[0];
  }
  for (const auto& entry : fs::directory_iterator(corpus / "music")) {
    ++seeds;
    PLAYMUSIC(entry.path().string(), 0);
    EXPECT_TRUE(decoding.MusicPlaying()) << entry.path();
    STOPMUSIC();
  }
  EXPECT_GT(seeds, 0) << "no seeds in " << corpus;
  InstallPlatform(nullptr);
  SDL_Quit();
}

}  // namespace
