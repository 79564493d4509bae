// What needs the SDL platform: decoding the media at start-up (pictures by our PNG loader,
// sound effects by SDL2_mixer), and the pacing of shown frames.
//
// BM_SdlPacing and BM_SdlFrameEnd open the real window (run them under Xvfb: bench/pacing.py);
// the first plays match frames and notes the moment each frame has been handed to the
// display. It takes about ten seconds; both are left out of the brief run of test.sh.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/alloc_count.h"
#include "bench/bundle.h"
#include "frame/data.h"
#include "frame/main.h"
#include "frame/media.h"
#include "frame/present.h"
#include "frame/read_inputs.h"
#include "match/stages.h"
#include "runtime/headless/headless.h"
#include "runtime/media_file.h"
#include "runtime/platform.h"
#include "runtime/runtime.h"
#include "runtime/sdl/platform.h"
#include "tests/support/relay_platform.h"

namespace {

// The six picture loads of start-up: three fonts, the animation strip, two sprites.
void BM_LoadPictures(benchmark::State& state) {
  headless::Start({.workingFolder = BRACKWEN_SOURCE_DIR});
  for (auto _ : state) {
    for (const MediaFile& file : StartUpMedia) {
      if (file.kind != MediaKind::Sound) LoadMediaFile(file);
    }
  }
  if (!headless::Errors().empty()) state.SkipWithError("a picture did not load");
}
BENCHMARK(BM_LoadPictures)->Unit(benchmark::kMillisecond);

// The thirteen sound effects of start-up, decoded and converted by SDL2_mixer on SDL's dummy
// audio device (no sound card needed; the work is the same as on a real one).
void BM_LoadSounds(benchmark::State& state) {
  SDL_setenv("SDL_AUDIODRIVER", "dummy", 0);
  std::vector<MediaFile> sounds;
  std::vector<std::string> paths;
  for (const MediaFile& file : StartUpMedia) {
    if (file.kind != MediaKind::Sound) continue;
    sounds.push_back(file);
    paths.push_back(std::string(BRACKWEN_SOURCE_DIR "/") + file.path);
  }
  auto audio = std::make_unique<SdlAudio>();
  if (!audio->Open()) {
    state.SkipWithError("no audio device, not even SDL's dummy one");
    return;
  }
  bool loaded = true;
  std::vector<uint8_t> wave;
  std::string why;
  for (auto _ : state) {
    for (size_t i = 0; i < sounds.size(); ++i) {
      loaded &= ReadWholeFile(paths[i], wave, why) &&
                audio->LoadSound(int(sounds[i].slot), wave, int(SoundVoices), why);
    }
  }
  if (!loaded) state.SkipWithError("a sound did not load");
  audio.reset();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}
BENCHMARK(BM_LoadSounds)->Unit(benchmark::kMillisecond);

// The SDL platform with a note of the time at which each frame has been handed to the
// display; everything else goes straight through.
class Watched final : public RelayPlatform {
 public:
  using RelayPlatform::RelayPlatform;
  std::vector<double> shown;  // each frame handed to the display
  std::vector<double> woken;  // each return from the wait for a frame's deadline

  long presented = 0;

  void Present(const std::vector<WindowDraw>& draws) override {
    RelayPlatform::Present(draws);
    shown.push_back(NowMs());
    ++presented;
  }
  void SleepUntilMs(double deadline) override {
    RelayPlatform::SleepUntilMs(deadline);
    woken.push_back(NowMs());
  }
};

// True when a window can be opened (SDL would end the program otherwise); also makes sounds
// play on SDL's dummy device and the working folder the bundle with the media.
bool SdlCanStart(benchmark::State& state) {
  if (!std::getenv("DISPLAY") && !std::getenv("SDL_VIDEODRIVER")) {
    state.SkipWithError("no display: run under Xvfb (bench/pacing.py)");
    return false;
  }
  SDL_setenv("SDL_AUDIODRIVER", "dummy", 0);
  if (chdir(BundleFolder().c_str()) != 0) {
    state.SkipWithError("no working folder");
    return false;
  }
  return true;
}

// The game's start-up on the given platform, in a real window, media loaded.
void StartGameOn(std::unique_ptr<Platform> platform) {
  InstallPlatform(std::move(platform));
  ResetGameData();
  ProjectDefaults();
  OpenProgramWindow();
  StartUp();
}

// The ways a frame can reach the window: our own stretch into the window's surface (what
// the program takes without a GPU), and SDL's OpenGL and software renderers.
enum Way { kWindowSurface, kOpenGl, kSoftwareRenderer };

std::unique_ptr<Platform> PlatformShowingBy(int way) {
  if (way == kWindowSurface) return MakeSdlPlatform(SdlShow::WindowSurface);
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, way == kOpenGl ? "opengl" : "software");
  return MakeSdlPlatform();
}

// The SDL platform's frame end alone, unpaced, at three window sizes and each way of
// showing a frame: the game's own work is the same at every size, only this part may grow
// with the window.
void BM_SdlFrameEnd(benchmark::State& state) {
  if (!SdlCanStart(state)) return;
  auto owned = std::make_unique<Watched>(PlatformShowingBy(int(state.range(1))));
  Watched& watched = *owned;
  StartGameOn(std::move(owned));
  const int w = int(state.range(0)), h = w * 5 / 8;
  SETSCREEN(w, h, 0);
  LIMITFPS(0, 0);
  SettingFrameRate = 0;  // no pacing: only the work is timed
  CREATESCREEN(VirtualScreen, 0, 640, 400);
  USESCREEN(VirtualScreen);
  DRAWSPRITE(SpriteBackground, 0, 0);
  const long presented = watched.presented;
  for (auto _ : state) {
    USESCREEN(-1);
    STRETCHSPRITE(VirtualScreen, 0, 0, w, h);
    SHOWSCREEN();
    SMOOTHSHADING(0);  // as the game's frame end does: the stretch is never smoothed
    watched.shown.clear();
  }
  if (watched.presented - presented != long(state.iterations())) {
    state.SkipWithError("the loop did not show its frames");
  }
  headless::Start();  // shuts the SDL platform down
  SDL_ResetHints();
}
BENCHMARK(BM_SdlFrameEnd)
    ->ArgNames({"w", "way"})
    ->ArgsProduct({{640, 1152, 1728}, {kWindowSurface, kOpenGl, kSoftwareRenderer}})
    ->Unit(benchmark::kMicrosecond);

constexpr int kPacedIntervals = 300;

struct Intervals {
  double mean = 0, p99 = 0, max = 0, drift = 0, wander = 0;
};

// The intervals between successive moments against the period: their mean, the 99th
// percentile and the largest of their deviations from the period; the drift, how far the
// last moment is from where whole periods after the first put it; and the wander, the
// largest such distance of any moment.
Intervals Measure(const std::vector<double>& at, double period) {
  Intervals r;
  std::vector<double> deviations;
  for (size_t i = 1; i < at.size(); ++i) {
    r.mean += at[i] - at[i - 1];
    deviations.push_back(std::fabs(at[i] - at[i - 1] - period));
  }
  if (deviations.empty()) return r;
  r.mean /= double(deviations.size());
  std::sort(deviations.begin(), deviations.end());
  r.p99 = deviations[size_t(0.99 * double(deviations.size() - 1) + 0.5)];
  r.max = deviations.back();
  r.drift = at.back() - at.front() - period * double(deviations.size());
  for (size_t i = 0; i < at.size(); ++i) {
    r.wander = std::max(r.wander, std::fabs(at[i] - at[0] - period * double(i)));
  }
  return r;
}

// Match frames on the SDL platform at 30 per second: the intervals between 301 shown frames,
// and, apart, between the 301 wake-ups at their deadlines (the pacing's own precision, without
// the time the display takes to show a frame).
void BM_SdlPacing(benchmark::State& state) {
  if (!SdlCanStart(state)) return;
  auto owned = std::make_unique<Watched>(MakeSdlPlatform());
  Watched& watched = *owned;
  watched.shown.reserve(kPacedIntervals + 11);
  watched.woken.reserve(kPacedIntervals + 11);
  StartGameOn(std::move(owned));
  for (int p = 0; p < 4; ++p) Plyr[p].State = PlyrJoined, Plyr[p].InpNum = p;
  GameState = GameStateMatch;
  MatchSetUp();
  auto frame = [] {
    ReadInputs();
    PlayersStep();
    PebblePass();
    DrawMatch();
    ClockStep();
    GameState = GameStateMatch;
    PresentFrame(true);
  };
  for (int i = 0; i < 10; ++i) frame();  // textures made, pacing under way
  const uint64_t allocations = HeapAllocations();
  for (auto _ : state) {
    watched.shown.clear();
    watched.woken.clear();
    for (int i = 0; i <= kPacedIntervals; ++i) frame();
  }
  state.counters["allocs/frame"] =
      double(HeapAllocations() - allocations) / double(kPacedIntervals + 1);
  const double period = 1000.0 / 30;
  const Intervals shown = Measure(watched.shown, period);
  const Intervals woken = Measure(watched.woken, period);
  state.counters["intervals"] = double(watched.shown.size() - 1);
  if (watched.shown.size() != size_t(kPacedIntervals + 1)) {
    state.SkipWithError("the match frames were not shown");
  }
  state.counters["mean_ms"] = shown.mean;
  state.counters["mean_off_pct"] = 100.0 * (shown.mean - period) / period;
  state.counters["p99_dev_ms"] = shown.p99;
  state.counters["max_dev_ms"] = shown.max;
  state.counters["drift_ms"] = shown.drift;
  state.counters["max_offset_ms"] = shown.wander;
  state.counters["wake_p99_dev_ms"] = woken.p99;
  state.counters["wake_max_dev_ms"] = woken.max;
  headless::Start();  // shuts the SDL platform down
}
BENCHMARK(BM_SdlPacing)->Iterations(1)->Unit(benchmark::kMillisecond);

// The machine's own floor for pacing: 301 bare sleeps to absolute deadlines 1000/30 ms
// apart, as the platform sleeps but with no frame, no window and no X server. What this
// shows of late wake-ups, a shared or virtual machine adds to every paced figure above.
void BM_SdlSleepFloor(benchmark::State& state) {
  std::vector<double> woken;
  woken.reserve(kPacedIntervals + 1);
  auto now = [] {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
  };
  const double period = 1000.0 / 30;
  for (auto _ : state) {
    woken.clear();
    const double start = now();
    for (int i = 1; i <= kPacedIntervals + 1; ++i) {
      const double at = start + period * i;
      const auto whole = static_cast<time_t>(at / 1e3);
      timespec until{whole, static_cast<long>((at - double(whole) * 1e3) * 1e6)};
      while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
      }
      woken.push_back(now());
    }
  }
  const Intervals r = Measure(woken, period);
  state.counters["intervals"] = double(woken.size() - 1);
  state.counters["wake_p99_dev_ms"] = r.p99;
  state.counters["wake_max_dev_ms"] = r.max;
  state.counters["mean_ms"] = r.mean;
}
BENCHMARK(BM_SdlSleepFloor)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
