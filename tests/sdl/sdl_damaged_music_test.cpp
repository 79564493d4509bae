// Damaged MP3 music on the real mixer: it plays what can be decoded, and the damage is one
// error line naming the file, however often the music repeats; the decoder itself says
// nothing. The game's own title music is damaged two ways: every frame's inside replaced by
// noise behind an intact header, and 1 % of its bits flipped.
#include <SDL.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "runtime/platform.h"
#include "runtime/runtime.h"
#include "runtime/sdl/platform.h"
#include "tests/sdl/disk_audio.h"
#include "tests/support/bare_platform.h"

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

enum class Damage { kNone, kInsides, kBits };

// Every MPEG-1 layer III frame keeps its 4-byte header; everything after it is noise.
void SpoilInsides(std::string& mp3, std::mt19937& gen) {
  constexpr int kKbps[] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
  constexpr int kRates[] = {44100, 48000, 32000};
  size_t at = 0;
  while (at + 4 <= mp3.size()) {
    const auto* b = reinterpret_cast<const unsigned char*>(mp3.data() + at);
    const int bitrate = b[2] >> 4, rate = (b[2] >> 2) & 3;
    if (b[0] != 0xFF || (b[1] & 0xFE) != 0xFA || bitrate == 0 || bitrate == 15 || rate == 3) {
      ++at;
      continue;
    }
    const size_t length = size_t(144 * kKbps[bitrate] * 1000 / kRates[rate] + ((b[2] >> 1) & 1));
    for (size_t i = at + 4; i < std::min(at + length, mp3.size()); ++i) mp3[i] = char(gen());
    at += length;
  }
}

std::string Spoiled(Damage damage) {
  std::string mp3 = ReadAll(fs::path(BRACKWEN_BINARY_DIR) / "Media/Menu-A.mp3");
  std::mt19937 gen(7);
  if (damage == Damage::kInsides) SpoilInsides(mp3, gen);
  if (damage == Damage::kBits) {
    for (size_t n = 0; n < mp3.size() * 8 / 100; ++n) {
      const size_t bit = gen() % (mp3.size() * 8);
      mp3[bit / 8] = char(mp3[bit / 8] ^ (1 << (bit % 8)));
    }
  }
  return mp3;
}

// Samples of the mixer's output that are clearly not silence (over 1000 of 16-bit full scale).
size_t Loud(const std::vector<float>& samples) {
  size_t loud = 0;
  for (float s : samples) loud += std::fabs(s) > 1000.0f / 32768.0f;
  return loud;
}

class Heard final : public WithSdlAudio<BarePlatform> {
 public:
  bool Open() { return audio_.Open(); }
};

// Standard error, caught into a file while the music plays.
class CaughtStderr {
 public:
  explicit CaughtStderr(const fs::path& file) : file_(file) {
    std::fflush(stderr);
    saved_ = dup(2);
    const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(fd, 2);
    close(fd);
  }
  std::string Release() {
    std::fflush(stderr);
    dup2(saved_, 2);
    close(saved_);
    return ReadAll(file_);
  }

 private:
  fs::path file_;
  int saved_;
};

TEST(SdlDamagedMusic, PlaysWhatCanBeDecodedAndSaysSoOnceNamingTheFile) {
  const fs::path dir =
      fs::temp_directory_path() / ("brackwen_sdl_damaged_music_" + std::to_string(getpid()));
  fs::create_directories(dir);
  const char* chosen = std::getenv("SDL_AUDIODRIVER");
  const std::string driver = chosen ? chosen : "dummy";
  // The disk driver with no delay decodes as fast as the machine can: three plays of the
  // 16-second piece take a moment.
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIODELAY", "0", 1);
  const fs::path out = dir / "out.raw";
  setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
  const uintmax_t threePlays = 3 * 16 * 44100 * 2 * sizeof(float);
  size_t clean = 0;

  for (Damage damage : {Damage::kNone, Damage::kInsides, Damage::kBits}) {
    SCOPED_TRACE(int(damage));
    const fs::path music = dir / "Menu-A.mp3";
    std::ofstream(music, std::ios::binary | std::ios::trunc) << Spoiled(damage);
    ASSERT_EQ(SDL_Init(SDL_INIT_TIMER), 0);
    auto owned = std::make_unique<Heard>();
    Heard& heard = *owned;
    InstallPlatform(std::move(owned));
    ASSERT_TRUE(heard.Open());

    CaughtStderr caught(dir / "stderr.txt");
    PLAYMUSIC(music.string(), 1);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while ((!fs::exists(out) || fs::file_size(out) < threePlays) &&
           std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    InstallPlatform(nullptr);  // closes the mixer
    SDL_Quit();
    const std::string said = caught.Release();

    ASSERT_GE(fs::file_size(out), threePlays) << "the music stopped";
    const size_t loud = Loud(ReadDiskAudio(out));
    if (damage == Damage::kNone) {
      EXPECT_EQ(said, "");
      clean = loud;
      continue;
    }
    const std::string start =
        "error 3: " + music.string() + " (" + music.string() + "): damaged MPEG data, ";
    EXPECT_EQ(said.substr(0, start.size()), start) << said;
    EXPECT_NE(said.find(" frames skipped\n"), std::string::npos) << said;
    EXPECT_EQ(said.find('\n'), said.size() - 1) << "more than one line:\n" << said;
    // With bits flipped all over, what the decoder can still make of the piece is heard
    // (here, with some 30 flips in every frame, about a twentieth of the clean piece's loud
    // samples; a decoder that gave up would leave none).
    if (damage == Damage::kBits) {
      EXPECT_GT(loud, clean / 50);
    }
  }
  setenv("SDL_AUDIODRIVER", driver.c_str(), 1);
  unsetenv("SDL_DISKAUDIODELAY");
  fs::remove_all(dir);
}

}  // namespace
