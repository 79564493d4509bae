// The cost of the match's logic: one frame's players step and pebble pass, with four players
// and a busy pool, and a whole match of 1,001 frames without drawing.
#include <benchmark/benchmark.h>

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
  long frame = 0;
  for (auto _ : state) {
    if (GameState != GameStateMatch) StartMatch();
    ScriptedInputs(++frame);
    PlayersStep();
    PebblePass();
    ClockStep();
  }
}
BENCHMARK(BM_MatchLogicFrame);

void BM_MatchLogicWholeMatch(benchmark::State& state) {
  for (auto _ : state) {
    StartMatch();
    for (long frame = 1; GameState == GameStateMatch; ++frame) {
      ScriptedInputs(frame);
      PlayersStep();
      PebblePass();
      ClockStep();
    }
    benchmark::DoNotOptimize(Plyr[0].Pebbles);
  }
}
BENCHMARK(BM_MatchLogicWholeMatch)->Unit(benchmark::kMillisecond);

}  // namespace
