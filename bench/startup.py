#!/usr/bin/env python3
"""Start-up time of the real program on the SDL platform under Xvfb.

From just before the program is started to the moment its first frame is on the screen:
the window is centred on the screen and the title picture covers the centre, so the first
frame shown is the first time any of a few pixels around the centre turns from black (the
root window and the window's own first clear are black). The screen is watched from outside,
every millisecond or so; the program is the one a player runs, unchanged.

Also reports the resident memory of the program once its first frame is shown.

Usage: bench/startup.py [program] [runs]     (default build/release/brackwen, 7 runs)
"""

import os
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xvfb import SCREEN_W, SCREEN_H, Xvfb  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PROBES = [(SCREEN_W // 2 + dx, SCREEN_H // 2 + dy)
          for dx in (-200, 0, 200) for dy in (-150, 0, 150)]


def resident_kb(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def one_run(server, program, limit_s=10.0):
    start = time.monotonic()
    child = subprocess.Popen([program], env=server.environment(), stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL)
    try:
        while True:
            if any(server.pixel(x, y) for x, y in PROBES):
                shown = time.monotonic()
                break
            if child.poll() is not None:
                raise RuntimeError(f"the program ended with status {child.returncode}")
            if time.monotonic() - start > limit_s:
                raise RuntimeError("no frame within the time limit")
            time.sleep(0.0005)
        rss = resident_kb(child.pid)
    finally:
        child.terminate()
        child.wait()
    # The screen must be black again before the next run starts.
    while any(server.pixel(x, y) for x, y in PROBES):
        time.sleep(0.005)
    return (shown - start) * 1000.0, rss


def main():
    program = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build/release/brackwen")
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 7
    with Xvfb() as server:
        one_run(server, program)  # the first run also warms the file cache
        times, memory = [], []
        for _ in range(runs):
            ms, rss = one_run(server, program)
            times.append(ms)
            memory.append(rss)
    print(f"start-up to first frame shown, {runs} runs: median {statistics.median(times):.1f} ms, "
          f"min {min(times):.1f} ms, max {max(times):.1f} ms")
    print(f"resident memory at the first frame: median {statistics.median(memory) / 1024:.1f} MB")


if __name__ == "__main__":
    main()
