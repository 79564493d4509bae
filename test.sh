#!/usr/bin/env bash
# Builds everything and runs every test: the release build, then the sanitizer build, then
# the fuzz targets for a bounded time each (BRACKWEN_FUZZ_SECONDS, default 60; 0 skips them).
set -euo pipefail
cd "$(dirname "$0")"
./setup.sh test
tools/check-source.sh
jobs="$(nproc)"
for preset in release asan; do
  echo "== $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j"$jobs"
  ctest --preset "$preset" -j"$jobs"
  if [ "$preset" = release ]; then
    # A brief run keeps the benchmarks working; no figure is checked, so a slow machine passes.
    # The SDL ones need a display and run in bench/pacing.py.
    echo "== benchmarks, brief run"
    build/release/bench/brackwen_bench --benchmark_min_time=0.01 --benchmark_filter=-BM_Sdl
  fi
done
fuzz_seconds="${BRACKWEN_FUZZ_SECONDS:-60}"
if [ "$fuzz_seconds" -gt 0 ]; then
  echo "== fuzz"
  fuzz/run.sh "$fuzz_seconds"
fi
