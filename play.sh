#!/usr/bin/env bash
# Builds the game and starts it from its build folder.
set -euo pipefail
cd "$(dirname "$0")"
./setup.sh
cmake --preset release >/dev/null
cmake --build --preset release --target brackwen -j"$(nproc)"
cd build/release && exec ./brackwen
