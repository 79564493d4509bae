#!/usr/bin/python3
"""Listens to a whole cycle of the real program by the numbers: two players join on the two key
sets, play a match (jumping and walking now and then), watch the tally and the verdict for ten
seconds and return to the title. The program runs in a private Xvfb with SDL's disk audio
driver; the recording is then measured with loudness.py, moment by moment.

    bench/cycle_sound.py [--program build/release/brackwen] [--out /tmp/brackwen-cycle]
"""

import argparse
import os
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))
sys.path.insert(0, HERE)

import loudness  # noqa: E402
import picture as pic  # noqa: E402
from harness import wait_for  # noqa: E402
from steps import (  # noqa: E402
    ARROWS_FIRE, ARROWS_UP, MATCH_SECONDS, WASD_FIRE, WASD_LEFT, WASD_RIGHT, WASD_UP, join, look,
    session, wait_for_match, wait_for_title, wait_for_verdict)

BYTES_PER_SECOND = 44100 * 2 * 4  # floating-point stereo, as the mixer hands it to the device


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--program", default=os.path.join(HERE, "..", "build", "release", "brackwen"))
    parser.add_argument("--out", default="/tmp/brackwen-cycle")
    args = parser.parse_args()
    args.artifacts = args.out
    os.makedirs(args.out, exist_ok=True)
    audio = os.path.join(args.out, "cycle.f32")
    if os.path.exists(audio):
        os.remove(audio)

    def now():
        return os.path.getsize(audio) / BYTES_PER_SECOND if os.path.exists(audio) else 0.0

    marks = []
    with session(args, "cycle-sound", env={"SDL_AUDIODRIVER": "disk",
                                            "SDL_DISKAUDIOFILE": audio}) as s:
        wait_for_title(s)
        marks.append(("title", 0.0))
        join(s, WASD_FIRE, 0)
        join(s, ARROWS_FIRE, 1)
        time.sleep(2)
        s.tap(WASD_UP)
        s.tap(ARROWS_UP)
        marks.append(("countdown", now()))
        wait_for_match(s)
        marks.append(("match", now() - 0.3))
        started = time.monotonic()
        while time.monotonic() - started < MATCH_SECONDS - 3:
            s.tap(WASD_UP, 0.1)
            s.hold(WASD_LEFT if int(time.monotonic()) % 4 < 2 else WASD_RIGHT, 0.6)
            s.tap(WASD_FIRE, 0.1)
            time.sleep(0.4)
        wait_for("the judgement screen",
                 lambda: look(s, lambda shot: pic.shows_judgement(shot, s.fonts)),
                 timeout=30, interval=0.05)
        marks.append(("tally", now()))
        wait_for_verdict(s, 15)
        marks.append(("verdict", now()))
        time.sleep(10)
        s.tap(WASD_FIRE)
        wait_for_title(s, timeout=10)
        marks.append(("title again", now()))
        time.sleep(3)
        s.expect_exit_after(lambda: s.key_down("Escape"), "Escape on the title screen")

    args.file = audio
    args.moments = ",".join(f"{name}:{at:.2f}" for name, at in marks)
    loudness.play(args)


if __name__ == "__main__":
    main()
