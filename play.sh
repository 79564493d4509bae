#!/usr/bin/env bash
# Builds the game and starts it from its build folder. Only what the game needs is installed
# and built: no tests, no benchmarks.
set -euo pipefail
cd "$(dirname "$0")"
./setup.sh play
cmake --preset play >/dev/null
cmake --build --preset play -j"$(nproc)"
cd build/play && exec ./brackwen
