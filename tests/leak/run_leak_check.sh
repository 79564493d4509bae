#!/usr/bin/env bash
# Leak check of the SDL platform on a short real run: the built program starts (window,
# renderer, sound, media), shows frames for a while, gets SIGTERM as from a desktop's quit,
# and must end with status 0 and no leak of its own.
#   run_leak_check.sh valgrind|lsan <program> <seconds to run>
# Run under SDL's dummy video and sound drivers (set by the caller): they load no driver
# libraries of the system's, so nothing needs to be suppressed.
set -uo pipefail
tool="$1" program="$2" seconds="$3"
log="$(mktemp)"
trap 'rm -f "$log"' EXIT

case "$tool" in
  valgrind)
    valgrind --quiet --leak-check=full --show-leak-kinds=definite,indirect \
      --errors-for-leak-kinds=definite,indirect --error-exitcode=99 --log-file="$log" \
      "$program" >/dev/null 2>&1 &
    ;;
  lsan)
    ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:log_path=$log" LSAN_OPTIONS="report_objects=1" \
      "$program" >/dev/null 2>&1 &
    ;;
  *)
    echo "unknown tool $tool" >&2
    exit 2
    ;;
esac
pid=$!
sleep "$seconds"
if ! kill -0 "$pid" 2>/dev/null; then
  wait "$pid"
  echo "the program ended by itself, status $?, before it was asked to quit" >&2
  cat "$log"* >&2 2>/dev/null
  exit 1
fi
kill -TERM "$pid"
wait "$pid"
status=$?
cat "$log"* 2>/dev/null
if [ "$status" -ne 0 ]; then
  echo "leak check ($tool): the program ended with status $status (leaks found, see above)" >&2
  exit 1
fi
echo "leak check ($tool): no leaks, status 0"
