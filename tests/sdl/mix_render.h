// Moments of the game mixed by SDL_mixer exactly as the program mixes them, for the mix tests.
//
// The game's own start-up loads the media; the moments are scripted with the game's own calls
// (PLAYSOUND, PLAYMUSIC). SDL's disk audio driver stands in for the sound card, and the mixed
// output is taken where SDL_mixer hands it to the device (its post-mix hook).
#pragma once

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "frame/data.h"
#include "frame/main.h"
#include "runtime/array.h"
#include "runtime/platform.h"
#include "runtime/runtime.h"
#include "runtime/sdl/platform.h"

namespace mix {

constexpr long kRate = 44100;
constexpr long kSamplesPerFrame = kRate / 30;

inline double Dbfs(double value) { return 20.0 * std::log10(std::max(value, 1e-9) / 32768.0); }

// A scripted stretch of play: the music the screen streams (none: the script starts it), and
// what the game starts on each frame from frame 0 on, for `seconds`.
struct Moment {
  const char* music;
  bool repeat;
  double seconds;
  std::function<void(long frame)> frame;
};

// Drives a moment from inside the mixer. The game's calls act at the start of the next buffer
// the mixer fills, so making them from the post-mix hook, once the frame's time has come, is
// what the running game does, minus the jitter of its frame pacing. It also keeps the mixer
// from running ahead of the script, whatever the machine's load.
struct Render {
  const Moment* moment = nullptr;
  bool started = false;
  long mixed = 0;  // sample frames recorded so far
  long nextFrame = 0;
  std::vector<int16_t> out;  // interleaved stereo
  std::atomic<bool> done{false};
};

// A mixed sample as SDL hands it to a 16-bit sound card: full scale and anything past it
// become the largest sample.
inline int16_t ToSample(float v) {
  return v >= 1.0f ? 32767 : v <= -1.0f ? -32768 : int16_t(v * 32767.0f);
}

inline void SDLCALL PostMix(void* data, Uint8* stream, int bytes) {
  Render& r = *static_cast<Render*>(data);
  if (r.done.load()) return;
  const long length = long(r.moment->seconds * kRate);
  if (r.started) {
    // Kept as the 16-bit samples a sound card of that kind would be handed.
    const auto* samples = reinterpret_cast<const float*>(stream);
    for (int i = 0; i < bytes / int(sizeof(float)); ++i) r.out.push_back(ToSample(samples[i]));
    r.mixed += bytes / int(2 * sizeof(float));
  } else {
    int rate = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&rate, &format, &channels);
    EXPECT_TRUE(format == AUDIO_F32SYS && channels == 2 && rate == kRate)
        << "the mixer mixes " << format << " in " << channels << " channels at " << rate;
    if (r.moment->music) PLAYMUSIC(r.moment->music, r.moment->repeat ? 1 : 0);
    r.started = true;
  }
  if (r.mixed >= length) {
    r.out.resize(size_t(2 * length));
    r.done.store(true);
    return;
  }
  while (r.nextFrame * kSamplesPerFrame <= r.mixed) r.moment->frame(r.nextFrame++);
}

class Mix : public ::testing::Test {
 public:
  void SetUp() override {
    const char* chosen = std::getenv("SDL_AUDIODRIVER");
    driver_ = chosen ? chosen : "dummy";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    setenv("SDL_DISKAUDIODELAY", "0", 1);  // as fast as the mixer goes
    ArrayRangeThrows = true;
    ResetGameData();
    ProjectDefaults();
    InstallPlatform(MakeSdlPlatform());
    OpenProgramWindow();
    StartUp();
  }
  void TearDown() override {
    InstallPlatform(nullptr);
    setenv("SDL_AUDIODRIVER", driver_.c_str(), 1);
    unsetenv("SDL_DISKAUDIOFILE");
    unsetenv("SDL_DISKAUDIODELAY");
  }

  // The mixed output of the moment, interleaved stereo at 44100 Hz. With BRACKWEN_MIX_RECORD
  // naming a folder, it is also written there as raw 16-bit stereo, named after the test, for
  // listening or for bench/loudness.py.
  static std::vector<int16_t> Play(const Moment& moment, const char* label = "") {
    Render render;
    render.moment = &moment;
    Mix_SetPostMix(PostMix, &render);
    const Uint32 start = SDL_GetTicks();
    while (!render.done.load() && SDL_GetTicks() - start < 120000) SDL_Delay(5);
    Mix_SetPostMix(nullptr, nullptr);
    Mix_HaltChannel(-1);
    STOPMUSIC();
    EXPECT_TRUE(render.done.load()) << "the mixer stopped before the moment ended";
    if (const char* folder = std::getenv("BRACKWEN_MIX_RECORD")) {
      const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
      const std::string path = std::string(folder) + "/" + test->name() + label + ".raw";
      if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(render.out.data(), sizeof(int16_t), render.out.size(), f);
        std::fclose(f);
      }
    }
    return render.out;
  }

  // Asserts that nothing clipped, and that the moment really sounded.
  static void ExpectHeadroom(const char* what, const std::vector<int16_t>& out) {
    ASSERT_FALSE(out.empty());
    int peak = 0;
    long clipped = 0;
    for (int16_t s : out) {
      peak = std::max(peak, std::abs(int(s)));
      clipped += (s >= 32767 || s <= -32768) ? 1 : 0;
    }
    std::printf("%s: peak %.1f dBFS over %.1f s\n", what, Dbfs(peak), out.size() / 2.0 / kRate);
    EXPECT_EQ(clipped, 0) << what << ": " << clipped << " samples at full scale";
    EXPECT_GT(Dbfs(peak), -30.0) << what << " made (nearly) no sound";
  }

  std::string driver_;
};

// RMS in dBFS of the sounding part of interleaved stereo: its 10-ms stretches within 40 dB of
// the loudest one.
inline double SoundingRms(const int16_t* samples, long frames) {
  const long size = kRate / 100;
  std::vector<double> power;
  for (long at = 0; at + size <= frames; at += size) {
    double sum = 0;
    for (long i = 2 * at; i < 2 * (at + size); ++i) sum += double(samples[i]) * samples[i];
    power.push_back(sum / double(2 * size));
  }
  if (power.empty()) return -200;
  const double loudest = *std::max_element(power.begin(), power.end());
  double sum = 0;
  long heard = 0;
  for (double p : power) {
    if (p >= loudest * 1e-4) sum += p, ++heard;
  }
  return Dbfs(std::sqrt(sum / double(heard)));
}

// RMS in dBFS of sample frames [from, to) of interleaved stereo.
inline double Rms(const std::vector<int16_t>& out, long from, long to) {
  double sum = 0;
  for (long i = 2 * from; i < 2 * to; ++i) sum += double(out[size_t(i)]) * out[size_t(i)];
  return Dbfs(std::sqrt(sum / double(std::max(1L, 2 * (to - from)))));
}

// The loudest `seconds` of the first `frames` sample frames: where the window starts, and its
// RMS in dBFS. Windows start every tenth of a second.
struct Loudest {
  long at;
  double rms;
};
inline Loudest LoudestStretch(const std::vector<int16_t>& out, long frames, double seconds) {
  const long size = long(seconds * kRate);
  Loudest best{0, -200};
  for (long at = 0; at + size <= frames; at += kRate / 10) {
    const double rms = Rms(out, at, at + size);
    if (rms > best.rms) best = {at, rms};
  }
  return best;
}

}  // namespace mix
