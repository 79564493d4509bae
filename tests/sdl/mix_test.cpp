// The loudest moments the game can make, mixed by SDL_mixer exactly as the program mixes them,
// stay under full scale; and the effects sit with the music rather than over it.
//
// The game's own start-up loads the media; the moments are scripted with the game's own calls
// (PLAYSOUND, PLAYMUSIC). SDL's disk audio driver stands in for the sound card, and the mixed
// output is taken where SDL_mixer hands it to the device (its post-mix hook).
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

namespace {

constexpr long kRate = 44100;
constexpr long kSamplesPerFrame = kRate / 30;

double Dbfs(double value) { return 20.0 * std::log10(std::max(value, 1e-9) / 32768.0); }

// A scripted stretch of play: the music the screen streams, and what the game starts on each
// frame from frame 0 on, for `seconds`.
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

void SDLCALL PostMix(void* data, Uint8* stream, int bytes) {
  Render& r = *static_cast<Render*>(data);
  if (r.done.load()) return;
  const long length = long(r.moment->seconds * kRate);
  if (r.started) {
    const auto* samples = reinterpret_cast<const int16_t*>(stream);
    r.out.insert(r.out.end(), samples, samples + bytes / 2);
    r.mixed += bytes / 4;
  } else {
    PLAYMUSIC(r.moment->music, r.moment->repeat ? 1 : 0);
    r.started = true;
  }
  if (r.mixed >= length) {
    r.done.store(true);
    return;
  }
  while (r.nextFrame * kSamplesPerFrame <= r.mixed) r.moment->frame(r.nextFrame++);
}

class Mix : public ::testing::Test {
 protected:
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

  // The mixed output of the moment, interleaved stereo at 44100 Hz.
  std::vector<int16_t> Play(const Moment& moment) {
    Render render;
    render.moment = &moment;
    Mix_SetPostMix(PostMix, &render);
    const Uint32 start = SDL_GetTicks();
    while (!render.done.load() && SDL_GetTicks() - start < 120000) SDL_Delay(5);
    Mix_SetPostMix(nullptr, nullptr);
    Mix_HaltChannel(-1);
    STOPMUSIC();
    EXPECT_TRUE(render.done.load()) << "the mixer stopped before the moment ended";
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

// All four players jump at once while each of them picks up a pebble and one of them is hit
// on each of four frames running: every voice of the four pickups and of the hit sounds, with
// the four jumps. (A player who has been hit is immune for 32 frames, so no more than four
// hits fall within the hit's own length; a jump lasts through the sound.) The burst comes
// back every 31 frames, across the beat, for the whole of the match music.
TEST_F(Mix, FourPlayerMatchWithHitsAndPickups) {
  Moment match{"Media/In-Game-A.mp3", false, 36.0, [](long f) {
                 const long at = f % 31;
                 if (at == 0) {
                   for (int p = 0; p < 4; ++p) PLAYSOUND(SndJump1 + p, 0, 1);
                 }
                 if (at < 4) {
                   PLAYSOUND(SndPebbleDrop, 0, 1);
                   for (int p = 0; p < 4; ++p) PLAYSOUND(SndPickup1 + p, 0, 1);
                 }
               }};
  ExpectHeadroom("four-player match", Play(match));
}

// The judgement's tally starts the blip on every frame, on its four voices; a tally runs up
// to 101 frames. Played here on every frame of the match music, it meets every part of it.
TEST_F(Mix, TallyOverTheMatchMusic) {
  Moment tally{"Media/In-Game-A.mp3", false, 36.0, [](long) { PLAYSOUND(SndCountdown, 0, 1); }};
  ExpectHeadroom("tally", Play(tally));
}

// The title starts the voice-over on all four voices at once; players press left, right, up
// and down as it shouts. Once a second, over the whole title loop.
TEST_F(Mix, VoiceOverAndMenuPressesOverTheTitleMusic) {
  Moment title{"Media/Menu-A.mp3", true, 16.0, [](long f) {
                 const long at = f % 30;
                 if (at == 0) {
                   for (int v = 0; v < 4; ++v) PLAYSOUND(SndVO, 0, 1);
                 }
                 if (at < 4) {
                   PLAYSOUND(SndUiLR, 0, 1);
                   PLAYSOUND(SndUiUpDown, 0, 1);
                 }
               }};
  ExpectHeadroom("title", Play(title));
}

// RMS in dBFS of the sounding part of interleaved stereo: its 10-ms stretches within 40 dB of
// the loudest one.
double SoundingRms(const int16_t* samples, long frames) {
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

// No effect is more than about 6 dB louder than the music it plays over, so the music stays
// heard under a match; the voice-over counts four times, as the title starts it.
TEST_F(Mix, EffectsSitWithTheMusic) {
  auto musicRms = [&](const char* file, double seconds) {
    std::vector<int16_t> out = Play({file, false, seconds, [](long) {}});
    return SoundingRms(out.data(), long(out.size() / 2));
  };
  const double title = musicRms("Media/Menu-A.mp3", 16.0);
  const double match = musicRms("Media/In-Game-A.mp3", 33.4);
  struct Effect {
    const char* file;
    double music;
    int voices;  // started together
  };
  const Effect effects[] = {{"BW UI LR.wav", title, 1},     {"BW UI UpDown.wav", title, 1},
                            {"BW Countdown.wav", match, 1}, {"BW VO.wav", title, 4},
                            {"BW Jump1.wav", match, 1},     {"BW Jump2.wav", match, 1},
                            {"BW Jump3.wav", match, 1},     {"BW Jump4.wav", match, 1},
                            {"BW Pickup1.wav", match, 1},   {"BW Pickup2.wav", match, 1},
                            {"BW Pickup3.wav", match, 1},   {"BW Pickup4.wav", match, 1},
                            {"BW PebbleDrop.wav", match, 1}};
  std::printf("music: title %.1f dBFS, match %.1f dBFS\n", title, match);
  for (const Effect& e : effects) {
    Mix_Chunk* chunk = Mix_LoadWAV((std::string("Media/") + e.file).c_str());
    ASSERT_NE(chunk, nullptr) << e.file << ": " << Mix_GetError();
    const double rms =
        SoundingRms(reinterpret_cast<const int16_t*>(chunk->abuf), long(chunk->alen / 4)) +
        20.0 * std::log10(e.voices);
    Mix_FreeChunk(chunk);
    std::printf("%-18s %.1f dBFS, %+.1f dB on its music\n", e.file, rms, rms - e.music);
    EXPECT_LE(rms, e.music + 6.5) << e.file;
    // And heard at all: not buried far under the music either.
    EXPECT_GE(rms, e.music - 10.0) << e.file;
  }
}

}  // namespace
