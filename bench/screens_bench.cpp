// What a frame of each screen costs on the headless platform, with the real media: a title
// frame with four players joined, a match frame with four players and all 100 pebbles in
// play, a judgement frame, and a whole match of 1,001 frames with four scripted players.
// Each reports the time per frame and the heap allocations per frame once the screen runs.
//
// Pacing is virtual on the headless platform (SHOWSCREEN moves a clock instead of sleeping),
// so a frame here costs only its logic, its drawing and the headless frame end, which keeps
// a copy of surface 0 for tests to look at; BM_FrameEndOnly measures that last part alone.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <new>
#include <string>

#include "bench/alloc_count.h"
#include "bench/bundle.h"
#include "frame/data.h"
#include "frame/main.h"
#include "frame/present.h"
#include "frame/read_inputs.h"
#include "match/match.h"
#include "match/stages.h"
#include "runtime/headless/headless.h"
#include "runtime/platform.h"
#include "screens/screens.h"
#include "screens/title.h"

// ---- Counting every heap allocation of the program ----
namespace {
std::atomic<uint64_t> allocations{0};

void* Allocate(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* AllocateAligned(std::size_t size, std::align_val_t align) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  const auto a = static_cast<std::size_t>(align);
  if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
  throw std::bad_alloc();
}
}  // namespace

uint64_t HeapAllocations() { return allocations.load(std::memory_order_relaxed); }

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, std::align_val_t align) {
  return AllocateAligned(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align) {
  return AllocateAligned(size, align);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace {

constexpr int kWarmUpFrames = 10;
constexpr int kCountedFrames = 100;

// The headless platform records every RND, sound and stretch for tests; a long run would
// grow those logs, so the benchmarks empty them every frame (they keep their room).
void ForgetRecordings() {
  headless::ClearRecordings();
  headless::ClearRndLog();
}

// The game as the program starts it, on the headless platform, with the media of the tree;
// false when a media file did not load.
bool StartGame(int desktopWidth = 1280) {
  headless::Options options;
  options.desktopWidth = desktopWidth;
  options.workingFolder = BundleFolder();
  headless::Start(options);
  ResetGameData();
  ProjectDefaults();
  OpenProgramWindow();
  StartUp();
  // The headless platform logs every RND call and sound for tests. Grown once here (RND(0)
  // leaves the generator alone) and emptied every frame, the logs never allocate while
  // frames are counted, so what is counted is the game's and the runtime's own.
  for (int i = 0; i < 1 << 14; ++i) RND(0);
  for (int i = 0; i < 1 << 10; ++i) PLAYSOUND(SndUiLR, 0, 1);
  const bool loaded = headless::Errors().empty();
  ForgetRecordings();
  return loaded;
}

long ResidentKilobytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  }
  return 0;
}

// Runs `frame` for a warm-up, then counts the heap allocations of the following frames.
template <typename Frame>
double AllocationsPerFrame(Frame frame) {
  for (int i = 0; i < kWarmUpFrames; ++i) frame();
  const uint64_t before = HeapAllocations();
  for (int i = 0; i < kCountedFrames; ++i) frame();
  return double(HeapAllocations() - before) / kCountedFrames;
}

void Report(benchmark::State& state, double allocsPerFrame) {
  state.counters["allocs/frame"] = allocsPerFrame;
}

// A loop that shows no frame measures nothing: every benchmark of whole frames checks that its
// iterations showed the frames they stand for, and reports them.
void CheckFramesShown(benchmark::State& state, long shownBefore, long perIteration) {
  const long shown = headless::FramesShown() - shownBefore;
  state.counters["frames"] = double(shown);
  if (shown != long(state.iterations()) * perIteration) {
    state.SkipWithError("the loop did not show the frames it measures");
  }
}

// ---- Title ----

// Four players joined from four sources, on different rows; one is READY and shivers.
void TitleWithFourPlayers() {
  TitleSetUp();
  const double sources[4] = {InpPad0, InpPad1, InpArrowKeys, InpWasdKeys};
  const double rows[4] = {OptionName, OptionColour1, OptionOutfit, OptionReady};
  for (int p = 0; p < 4; ++p) {
    Plyr[p].State = PlyrJoined;
    Plyr[p].InpNum = sources[p];
    Inp[sources[p]].Owner = p;
    Option[p] = rows[p];
  }
  n = 4;
}

void TitleFrame(double& lockout) {
  ReadInputs();
  TitleJoining(lockout);
  TitleChoosing();
  TitleReadiness();
  DrawTitle();
  if (ReadyGoTime >= 120) GameState = GameStateMatch;
  PresentFrame(false);
  ForgetRecordings();
}

void BM_TitleFrame(benchmark::State& state) {
  StartGame();
  TitleWithFourPlayers();
  double lockout = 30;
  Report(state, AllocationsPerFrame([&] { TitleFrame(lockout); }));
  const long shown = headless::FramesShown();
  for (auto _ : state) TitleFrame(lockout);
  CheckFramesShown(state, shown, 1);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TitleFrame)->Unit(benchmark::kMicrosecond);

// A whole visit of the title screen as players make it: the lock-out, four players joining
// (two pads, both key sets) in frame 40, all four stepping up to READY in frame 50, and the
// countdown to the match. Time per frame over the visit, set-up included; allocations from
// the second frame on.
void SetTitleControls(bool fire, bool up) {
  for (int pad = 0; pad < 2; ++pad) {
    headless::SetPadButton(pad, 0, fire);
    headless::SetPadAxis(pad, 1, up ? -1 : 0);
  }
  for (const KeySet& keys : {ArrowKeySet, WasdKeySet}) {
    headless::SetKey(keys.Fire1, fire);
    headless::SetKey(keys.Up, up);
  }
}

void BM_TitleVisit(benchmark::State& state) {
  StartGame();
  headless::AttachPads(2);
  long visitStart = 0, frames = 0, countedFrames = 0;
  uint64_t atFrame = 0, allocsInPlay = 0;
  headless::OnFrame([&](long frame) {
    ForgetRecordings();
    const long k = frame - visitStart;
    SetTitleControls(k == 39, k == 49);
    const uint64_t now = HeapAllocations();
    if (k > 1) allocsInPlay += now - atFrame, ++countedFrames;
    atFrame = now;
  });
  for (auto _ : state) {
    GameState = GameStateTitle;
    visitStart = headless::FramesShown();
    headless::StopAfter(visitStart + 1000);  // a visit that never ends stops here
    try {
      TitleScreen();
    } catch (const headless::StopRun&) {
      state.SkipWithError("the countdown did not start the match");
      break;
    }
    frames += headless::FramesShown() - visitStart;
  }
  if (frames == 0) state.SkipWithError("no title frame was shown");
  state.counters["frames/visit"] = double(frames) / double(state.iterations());
  state.counters["frame"] =
      benchmark::Counter(double(frames), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["allocs/frame"] = double(allocsInPlay) / double(std::max(countedFrames, 1L));
}
BENCHMARK(BM_TitleVisit)->Unit(benchmark::kMillisecond);

// ---- Match ----

// Four players, and every one of the 100 pebble slots in play: a third flying, a third
// bouncing loose, a third resting on the floor and the ledges.
void MatchWithHundredPebbles() {
  const double sources[4] = {InpPad0, InpPad1, InpArrowKeys, InpWasdKeys};
  for (int p = 0; p < 4; ++p) {
    Plyr[p].State = PlyrJoined;
    Plyr[p].InpNum = sources[p];
  }
  GameState = GameStateMatch;
  MatchSetUp();
  for (int k = 0; k < 100; ++k) {
    TYPEpebble& peb = Pebble[k];
    peb.X = 40 + (k * 97) % 560;
    peb.Y = 40 + (k * 53) % 300;
    peb.XSpeed = (k % 2 ? 1 : -1) * (3 + k % 7);
    peb.YSpeed = -3 + k % 9;
    peb.Owner = k % 3 == 0 ? k % 4 : PebNoOwner;
    peb.State = k % 3 == 0 ? PebThrown : k % 3 == 1 ? PebLoose : PebResting;
    if (peb.State == PebResting) {
      peb.Y = 368 - 16;
      peb.XSpeed = peb.YSpeed = 0;
    }
  }
  for (int p = 0; p < 4; ++p) Plyr[p].Pebbles = 0;
}

// The match's frame as MainGame runs it, from the same state every time, so the pool stays
// full however the pebbles fly and land.
struct RestoredMatchFrame {
  GameArray<TYPEplyr, 4> plyr = Plyr;
  GameArray<TYPEpebble, 100> pebble = Pebble;
  double time = Time, timeSplit = TimeSplit, pebC = PebC;

  void operator()() {
    Plyr = plyr;
    Pebble = pebble;
    Time = time, TimeSplit = timeSplit, PebC = pebC, ScreenShake = 0;
    GameState = GameStateMatch;
    ::MatchFrame();
    ForgetRecordings();
  }
};

// The argument is the desktop's width: the window is 90 % of it, and the frame's work must
// not grow with it.
void BM_MatchFrame(benchmark::State& state) {
  StartGame(int(state.range(0)));
  MatchWithHundredPebbles();
  RestoredMatchFrame frame;
  Report(state, AllocationsPerFrame(frame));
  const long shown = headless::FramesShown();
  for (auto _ : state) frame();
  CheckFramesShown(state, shown, 1);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MatchFrame)->Arg(1280)->Arg(3840)->Unit(benchmark::kMicrosecond);

// The same frame without the frame end: only the game's logic and its drawing.
void BM_MatchFrameLogicAndDrawing(benchmark::State& state) {
  StartGame();
  MatchWithHundredPebbles();
  RestoredMatchFrame frame;
  USESCREEN(VirtualScreen);
  DRAWRECT(0, 0, 640, 400, 0);
  const Surface& screen = headless::Screen(VirtualScreen);
  for (auto _ : state) {
    Plyr = frame.plyr;
    Pebble = frame.pebble;
    Time = frame.time, TimeSplit = frame.timeSplit, PebC = frame.pebC, ScreenShake = 0;
    ReadInputs();
    PlayersStep();
    PebblePass();
    DrawMatch();
    ClockStep();
    ForgetRecordings();
  }
  // No frame is shown here: the match must have been drawn and its clock stepped instead.
  const bool drawn = std::any_of(screen.pixels.begin(), screen.pixels.end(),
                                 [](uint32_t p) { return p != 0xFF000000u; });
  if (!drawn || TimeSplit == frame.timeSplit) {
    state.SkipWithError("the loop neither drew the match nor stepped its clock");
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MatchFrameLogicAndDrawing)->Unit(benchmark::kMicrosecond);

// Only the frame end, with nothing drawn: particles, the stretch and SHOWSCREEN. On the
// headless platform the virtual clock costs nothing; the copy of surface 0 is most of it.
void BM_FrameEndOnly(benchmark::State& state) {
  StartGame();
  CREATESCREEN(VirtualScreen, 0, 640, 400);
  USESCREEN(VirtualScreen);
  Report(state, AllocationsPerFrame([] {
           PresentFrame(true);
           ForgetRecordings();
         }));
  const long shown = headless::FramesShown();
  for (auto _ : state) {
    PresentFrame(true);
    ForgetRecordings();
  }
  CheckFramesShown(state, shown, 1);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FrameEndOnly)->Unit(benchmark::kMicrosecond);

// SHOWSCREEN with nothing drawn into the window: the headless pacing (a virtual clock moved
// to the deadline) and the frame's bookkeeping, without any picture to keep.
void BM_ShowScreenOnly(benchmark::State& state) {
  StartGame();
  const double before = headless::ClockMs();
  const long shown = headless::FramesShown();
  for (auto _ : state) SHOWSCREEN();
  CheckFramesShown(state, shown, 1);
  const double perFrame =
      (headless::ClockMs() - before) / double(std::max<int64_t>(state.iterations(), 1));
  state.counters["virtual_ms/frame"] = perFrame;
  if (std::abs(perFrame - 1000.0 / 30) > 1e-6) state.SkipWithError("the frames were not paced");
}
BENCHMARK(BM_ShowScreenOnly);

// ---- Judgement ----

// The screen runs its own loop: whole visits of kJudgementFrames frames (the count climbing
// to 31, then the verdict), stopped by the headless platform, divided by the frames.
constexpr long kJudgementFrames = 60;

void JudgementVisit(long frames) {
  GameState = GameStateJudgement;
  ScreenShake = 0;
  headless::StopAfter(headless::FramesShown() + frames);
  try {
    Judgement();
  } catch (const headless::StopRun&) {
  }
}

void BM_JudgementFrame(benchmark::State& state) {
  StartGame();
  const double pebbles[4] = {25, 18, 31, 7};
  for (int p = 0; p < 4; ++p) {
    Plyr[p].State = PlyrOnGround;
    Plyr[p].InpNum = p;
    Plyr[p].Pebbles = pebbles[p];
  }
  // Allocations are counted from the warm-up's last frame to the visit's last, so the
  // screen's set-up (surface 0 made anew) stays out of it.
  uint64_t atWarm = 0, atEnd = 0;
  long visitStart = 0;
  headless::OnFrame([&](long frame) {
    ForgetRecordings();
    if (frame - visitStart == kWarmUpFrames) atWarm = HeapAllocations();
    atEnd = HeapAllocations();
  });
  visitStart = headless::FramesShown();
  JudgementVisit(kJudgementFrames);
  Report(state, double(atEnd - atWarm) / double(kJudgementFrames - kWarmUpFrames));
  const long shown = headless::FramesShown();
  for (auto _ : state) {
    visitStart = headless::FramesShown();
    JudgementVisit(kJudgementFrames);
  }
  CheckFramesShown(state, shown, kJudgementFrames);
  state.counters["frame"] =
      benchmark::Counter(double(kJudgementFrames), benchmark::Counter::kIsIterationInvariantRate |
                                                       benchmark::Counter::kInvert);
}
BENCHMARK(BM_JudgementFrame)->Unit(benchmark::kMicrosecond);

// ---- A whole match ----

// Two pads and both key sets: everyone walks one way and the other, jumps and throws on
// their own rhythm, so pebbles fly, hit, scatter and are picked up all match long.
void ScriptInputs(long frame) {
  const KeySet keySets[2] = {ArrowKeySet, WasdKeySet};
  for (int s = 0; s < 4; ++s) {
    const bool right = (frame / 20 + s) % 2 == 0;
    const bool fire1 = (frame + s) % 17 == 0, fire2 = (frame + 3 * s) % 11 == 0;
    if (s < 2) {
      headless::SetPadAxis(s, 0, right ? 1 : -1);
      headless::SetPadButton(s, 0, fire1);
      headless::SetPadButton(s, 1, fire2);
    } else {
      const KeySet& keys = keySets[s - 2];
      headless::SetKey(keys.Left, !right);
      headless::SetKey(keys.Right, right);
      headless::SetKey(keys.Fire1, fire1);
      headless::SetKey(keys.Fire2, fire2);
    }
  }
}

void BM_WholeMatch(benchmark::State& state) {
  StartGame();
  headless::AttachPads(2);
  const double sources[4] = {InpPad0, InpPad1, InpArrowKeys, InpWasdKeys};
  bool counting = false;
  long countedFrames = 0, matchFirst = 0;
  uint64_t allocsInPlay = 0, atFrame = 0;
  headless::OnFrame([&](long frame) {
    ForgetRecordings();
    ScriptInputs(frame);
    // Counted from the second frame of each match on: the first carries the set-up.
    const uint64_t now = HeapAllocations();
    if (counting && frame > matchFirst) {
      allocsInPlay += now - atFrame;
      ++countedFrames;
    }
    atFrame = now;
  });
  auto playMatch = [&] {
    for (int p = 0; p < 4; ++p) {
      Plyr[p].State = PlyrJoined;
      Plyr[p].InpNum = sources[p];
      Plyr[p].YSpeed = Plyr[p].HitTime = 0;
    }
    GameState = GameStateMatch;
    ScreenShake = 0;
    matchFirst = headless::FramesShown() + 1;
    MainGame();
  };
  // One match first, so the headless recordings have grown to a frame's worth of calls.
  playMatch();
  counting = true;
  long frames = 0;
  for (auto _ : state) {
    const long start = headless::FramesShown();
    playMatch();
    frames += headless::FramesShown() - start;
  }
  if (frames != long(state.iterations()) * 1001)
    state.SkipWithError("a match was not 1,001 frames");
  state.counters["frames/match"] = double(frames) / double(state.iterations());
  state.counters["frame"] =
      benchmark::Counter(double(frames), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["allocs/frame"] = double(allocsInPlay) / double(std::max(countedFrames, 1L));
}
BENCHMARK(BM_WholeMatch)->Unit(benchmark::kMillisecond);

// ---- Start-up ----

// The headless game's start-up (window fit, every font, picture and sound slot, the shared
// data), with the resident memory of the process once it is done.
void BM_HeadlessStartUp(benchmark::State& state) {
  bool loaded = true;
  for (auto _ : state) loaded &= StartGame();
  if (!loaded || headless::WindowWidth() == 0) {
    state.SkipWithError("start-up did not load every media file and open the window");
  }
  state.counters["rss_kB"] = double(ResidentKilobytes());
}
BENCHMARK(BM_HeadlessStartUp)->Unit(benchmark::kMillisecond);

}  // namespace
