#!/usr/bin/env python3
"""The SDL platform under Xvfb: runs BM_SdlFrameEnd (the frame end at three window sizes, for
each way of showing a frame), BM_SdlPacing (about ten seconds of match frames at 30 per second
in a real window) and BM_SdlSleepFloor (the same number of bare sleeps to absolute deadlines:
the machine's own floor for pacing) on a private Xvfb server and prints their figures.

Usage: bench/pacing.py [benchmark program]     (default build/release/bench/brackwen_bench)
"""

import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xvfb import Xvfb  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def main():
    program = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        ROOT, "build/release/bench/brackwen_bench")
    with Xvfb() as server:
        result = subprocess.run([program, "--benchmark_filter=BM_Sdl"],
                                env=server.environment())
    sys.exit(result.returncode)


if __name__ == "__main__":
    main()
