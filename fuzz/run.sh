#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for a bounded time, starting from the seed
# corpus. Any crash, leak, sanitizer report or broken contract fails the run.
#   fuzz/run.sh [seconds per target, default 60]
# New inputs the fuzzer finds go to a scratch folder, never into the committed corpus. The
# targets' own error lines are silenced (-close_fd_mask=2); sanitizer and crash reports are not.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
build=build/fuzz
cmake -S fuzz -B "$build" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$build" -j"$(nproc)"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
for target in png font sound music; do
  echo "== fuzz $target for ${seconds}s"
  mkdir -p "$scratch/$target"
  # Crash reproducers land in build/fuzz/, where CI keeps them for a look.
  log="$build/$target.log"
  if ! "$build/${target}_fuzz" -max_total_time="$seconds" -max_len=65536 -rss_limit_mb=2560 \
    -timeout=20 -malloc_limit_mb=1100 -close_fd_mask=2 -print_final_stats=1 -artifact_prefix="$build/$target-" \
    "$scratch/$target" "fuzz/corpus/$target" >"$log" 2>&1; then
    tail -n 60 "$log"
    echo "fuzz $target FAILED (log: $log)"
    exit 1
  fi
  grep -E '^(Done|stat::number_of_executed_units|stat::peak_rss_mb)' "$log" || true
done
