#!/usr/bin/env python3
"""What long sound effects cost the real program: peak memory, and how soon a SIGTERM acts.

Two cases, each from a scratch folder that holds a copy of the program and of Media/ with some
effects replaced; the program, unchanged, runs under a private Xvfb:

- two effects as long as the file-size cap lets through in the cheapest format: 8 MiB of
  8-bit mono at 8 kHz each (about 17 minutes), which the mixer would convert to 44.1 kHz
  floating-point stereo, 44 times the bytes;
- all thirteen effects as long as an effect may last (kMaxSoundSeconds in runtime/limits.h),
  8-bit mono at 8 kHz: the most that the budget lets start-up convert.

For each, the peak memory (the program's VmHWM once start-up is over and the title screen
runs), and the time from a SIGTERM, sent at several moments of start-up, until it has ended.

Usage: bench/sound_budget.py [program] [runs]   (default build/release/brackwen, 3 runs)
"""

import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xvfb import Xvfb  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FILE_CAP = 8 << 20
SIGTERM_AFTER_S = [0.1, 0.3, 0.6, 1.0]


def max_sound_seconds():
    with open(os.path.join(ROOT, "runtime/limits.h")) as header:
        return int(re.search(r"kMaxSoundSeconds = (\d+);", header.read()).group(1))


def write_effect(path, data):
    """8-bit mono PCM at 8 kHz with `data` bytes of samples, all of them a hole in the file."""
    header = b"RIFF" + (36 + data).to_bytes(4, "little") + b"WAVEfmt " + \
        (16).to_bytes(4, "little") + (1).to_bytes(2, "little") + (1).to_bytes(2, "little") + \
        (8000).to_bytes(4, "little") + (8000).to_bytes(4, "little") + \
        (1).to_bytes(2, "little") + (8).to_bytes(2, "little") + b"data" + \
        data.to_bytes(4, "little")
    with open(path, "wb") as out:
        out.write(header)
        out.truncate(44 + data)


def status_kb(pid, field):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith(field + ":"):
                return int(line.split()[1])
    return 0


def peak_memory_mb(program, env, settle_s=6.0):
    child = subprocess.Popen([program], env=env, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL)
    try:
        time.sleep(settle_s)
        if child.poll() is not None:
            raise RuntimeError(f"the program ended with status {child.returncode}")
        return status_kb(child.pid, "VmHWM") / 1024.0
    finally:
        child.terminate()
        child.wait()


def sigterm_latency_s(program, env, after_s):
    child = subprocess.Popen([program], env=env, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL)
    time.sleep(after_s)
    sent = time.monotonic()
    child.terminate()
    try:
        child.wait(timeout=30)
    except subprocess.TimeoutExpired:
        child.kill()
        child.wait()
        return float("inf")
    return time.monotonic() - sent


def measure(program, runs, effects, data):
    scratch = tempfile.mkdtemp(prefix="brackwen-sound-budget-")
    try:
        shutil.copy2(program, scratch)
        media = os.path.join(scratch, "Media")
        shutil.copytree(os.path.join(os.path.dirname(program), "Media"), media)
        for name in effects or [n for n in os.listdir(media) if n.endswith(".wav")]:
            write_effect(os.path.join(media, name), data)
        copy = os.path.join(scratch, os.path.basename(program))
        with Xvfb() as server:
            env = dict(server.environment(), SDL_AUDIODRIVER="dummy")
            peaks = [peak_memory_mb(copy, env) for _ in range(runs)]
            latencies = {after: [sigterm_latency_s(copy, env, after) for _ in range(runs)]
                         for after in SIGTERM_AFTER_S}
    finally:
        shutil.rmtree(scratch)
    print(f"peak resident memory: median {statistics.median(peaks):.0f} MB, "
          f"max {max(peaks):.0f} MB")
    for after, times in latencies.items():
        print(f"SIGTERM {after:.1f} s after start: ended after median "
              f"{statistics.median(times):.2f} s, max {max(times):.2f} s")


def main():
    program = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build/release/brackwen")
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    print(f"two 8 MiB 8-bit mono 8 kHz effects, {runs} runs each")
    measure(program, runs, ["BW VO.wav", "BW Countdown.wav"], FILE_CAP - 44)
    seconds = max_sound_seconds()
    print(f"all thirteen effects {seconds} s of 8-bit mono at 8 kHz, {runs} runs each")
    measure(program, runs, None, seconds * 8000)


if __name__ == "__main__":
    main()
