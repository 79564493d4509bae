#!/usr/bin/env bash
# Source rules that a build does not catch: formatting, and the seam between game and runtime.
set -euo pipefail
cd "$(dirname "$0")/.."
status=0

# Every C++ file in the project's style.
if ! git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror 2>&1; then
  echo "check-source: run clang-format -i on the files above" >&2
  status=1
fi

# The game includes the standard library and its own headers, nothing of a platform.
std='(algorithm|array|cmath|cstdint|cstddef|cstdio|cstdlib|cstring|functional|limits|string|string_view|utility|vector)'
bad=$(grep -nE '^\s*#\s*include' frame/*.cpp frame/*.h match/*.cpp match/*.h screens/*.cpp screens/*.h |
      grep -vE "#\s*include\s*(\"(frame|match|screens)/[a-z_]+\.h\"|\"runtime/(runtime|array)\.h\"|<$std>)" || true)
if [ -n "$bad" ]; then
  echo "check-source: the game may include only the standard library, its own headers and runtime/runtime.h:" >&2
  echo "$bad" >&2
  status=1
fi

# No header of the runtime that the game reaches names an SDL type.
if grep -nE 'SDL|png_' runtime/runtime.h runtime/array.h; then
  echo "check-source: runtime/runtime.h must not name platform types" >&2
  status=1
fi
exit $status
