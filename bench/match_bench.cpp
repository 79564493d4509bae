// The cost of the match's logic: one frame's players step and pebble pass, with four players
// and a busy pool, and a whole match of 1,001 frames without drawing.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "frame/data.h"
#include "match/stages.h"
#include "runtime/headless/headless.h"

namespace {

void StartMatch() {
  headless::Start();
  ResetGameData();
  CreateGameData();
  for (int i = 0; i < 4; ++i) {
    Plyr[i].State = PlyrJoined;
    Plyr[i].InpNum = i;
  }
  GameState = GameStateMatch;
  MatchSetUp();
}

// Everybody walks and throws on a fixed rhythm, so the pool fills and hits happen.
void ScriptedInputs(long frame) {
  for (int s = 0; s < 4; ++s) {
    Inp[s].Left = (frame / 20 + s) % 2 ? InpHeld : 0;
    Inp[s].Right = (frame / 20 + s) % 2 ? 0 : InpHeld;
    Inp[s].Fire1 = (frame + s) % 17 == 0 ? InpJustPressed : 0;
    Inp[s].Fire2 = (frame + s) % 5 == 0 ? InpJustPressed : 0;
  }
}

void BM_MatchLogicFrame(benchmark::State& state) {
  StartMatch();
  long frame = 0, clockSteps = 0;
  for (auto _ : state) {
    if (GameState != GameStateMatch) StartMatch();
    ScriptedInputs(++frame);
    const double split = TimeSplit;
    PlayersStep();
    PebblePass();
    ClockStep();
    clockSteps += TimeSplit != split;
  }
  // Every frame steps the clock; a loop that did not measured nothing.
  if (clockSteps != long(state.iterations())) state.SkipWithError("the match clock did not run");
}
BENCHMARK(BM_MatchLogicFrame);

void BM_MatchLogicWholeMatch(benchmark::State& state) {
  long frames = 0;
  for (auto _ : state) {
    StartMatch();
    for (long frame = 1; GameState == GameStateMatch; ++frame, ++frames) {
      ScriptedInputs(frame);
      PlayersStep();
      PebblePass();
      ClockStep();
    }
    benchmark::DoNotOptimize(Plyr[0].Pebbles);
  }
  state.counters["frames/match"] =
      double(frames) / double(std::max<int64_t>(state.iterations(), 1));
  if (frames != long(state.iterations()) * 1001)
    state.SkipWithError("a match was not 1,001 frames");
}
BENCHMARK(BM_MatchLogicWholeMatch)->Unit(benchmark::kMillisecond);

}  // namespace
