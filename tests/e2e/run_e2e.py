#!/usr/bin/python3
"""End-to-end tests of Brackwen: the built program in a real X server, played with key presses,
looked at through screenshots and listened to through SDL's disk audio driver.

    run_e2e.py --program build/release/brackwen --artifacts DIR CASE [options]

Cases: window (--desktop WxH --expect WxH), sound, early-press, cycle, quit-match,
quit-judgement (--how escape|close), window-lost (--how kill|destroy|server, --renderer R).
Exit status 0 when every check held, 1 when one failed, 77 when a check could not be made on
this machine (CTest shows the test as skipped).

Texts are read from the screenshots by matching the glyphs of the game's own fonts in Media/.
"""

import argparse
import faulthandler
import os
import sys
import time
import traceback

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import picture as pic  # noqa: E402
from harness import Failure, check, missing_tools, wait_for  # noqa: E402
from steps import (  # noqa: E402
    ARROWS_FIRE, ARROWS_LEFT, ARROWS_UP, MATCH_SECONDS, WASD_FIRE, WASD_UP, check_countdown,
    check_judgement, check_walk_and_jump, early_press_does_not_join, free_columns, join, look,
    note, play_to_match, session, settled_players, wait_for_match, wait_for_title,
    wait_for_verdict)

# The exit status of a case whose check could not be made; CTest shows it as skipped.
NOT_CHECKED = 77


class NotChecked(Exception):
    """The check could not be made on this machine; the message says why."""


# --- cases ----------------------------------------------------------------------------------

def case_window(args):
    desktop = tuple(int(v) for v in args.desktop.split("x"))
    expected = tuple(int(v) for v in args.expect.split("x"))
    with session(args, f"window-{args.desktop}", desktop) as s:
        check(s.title() == "Brackwen", f"window title is {s.title()!r}, not 'Brackwen'")
        on_screen = expected[0] <= desktop[0] and expected[1] <= desktop[1]
        if on_screen:
            shot = wait_for_title(s)
        else:
            # The picture cannot be seen whole here; only give the program time to resize.
            try:
                wait_for("the fitted window", lambda: s.geometry() == expected, timeout=30)
            except Failure:
                pass  # the check below says what size it has
        size = s.geometry()
        note(f"desktop {desktop[0]}x{desktop[1]}: window {size[0]}x{size[1]}")
        check(size == expected, f"on a {args.desktop} desktop the window is "
              f"{size[0]}x{size[1]}, expected {expected[0]}x{expected[1]}")
        if on_screen:
            # The picture fills the window: no black bands along any edge, and every window
            # pixel is a pixel of the 640-by-400 picture, stretched without smoothing.
            w = shot.window
            check(w.shape[:2] == (size[1], size[0]), f"the screenshot is {w.shape[1]}x"
                  f"{w.shape[0]}, not the whole window")
            edges = np.concatenate([w[0], w[-1], w[:, 0], w[:, -1]])
            black = np.mean(np.all(edges < 8, axis=-1))
            check(black < 0.02, f"{black:.0%} of the window's edge pixels are black")
            mismatch = pic.stretch_mismatch(shot)
            check(mismatch < 0.001, f"{mismatch:.1%} of the window is not the picture "
                  "stretched over the whole window")
            s.save_screenshot("title", shot)
        took = s.expect_exit_after(s.request_close, "closing the window")
        note(f"closed: ended with status 0 in {took:.2f} s")


def case_sound(args):
    os.makedirs(args.artifacts, exist_ok=True)
    audio = os.path.join(args.artifacts, "sound-output.raw")
    if os.path.exists(audio):
        os.remove(audio)
    env = {"SDL_AUDIODRIVER": "disk", "SDL_DISKAUDIOFILE": audio}
    # Stereo floating-point samples at 44.1 kHz, as the mixer hands them to the device: three
    # seconds of the title's voice-over and music.
    wanted = 3 * 44100 * 2 * 4
    with session(args, "sound", env=env) as s:
        wait_for_title(s)
        wait_for("three seconds of audio output",
                 lambda: os.path.exists(audio) and os.path.getsize(audio) >= wanted, timeout=30)
        took = s.expect_exit_after(lambda: s.key_down("Escape"), "Escape on the title screen")
        note(f"Escape on the title screen: ended with status 0 in {took:.2f} s")
    samples = np.round(np.fromfile(audio, dtype="<f4").astype(np.float64) * 32767)
    check(len(samples) > 0, "no audio was written")
    rms = float(np.sqrt(np.mean(samples.astype(np.float64) ** 2)))
    peak = int(np.abs(samples.astype(np.int32)).max())
    sounding = float(np.mean(np.abs(samples) > 64))
    note(f"audio: {len(samples) / 2 / 44100:.1f} s, rms {rms:.0f}, peak {peak}, "
         f"{sounding:.0%} of samples above the noise floor")
    check(peak > 2000 and rms > 100 and sounding > 0.2,
          f"the title screen's sound output is (nearly) silent: rms {rms:.0f}, peak {peak}")


def case_early_press(args):
    # The press has to end within the title's first second, which a loaded machine may not
    # manage; after three tries the check is reported as not made rather than as passed.
    for attempt in range(3):
        if attempt:
            note("restarting the program to try the early press again")
        with session(args, "early-press") as s:
            first = wait_for_title(s)
            if early_press_does_not_join(s):
                s.save_screenshot("title", first)
                return
    raise NotChecked("could not press fire within the title's first second in three tries "
                     "(machine too slow)")


def case_cycle(args):
    with session(args, "cycle") as s:
        first = wait_for_title(s)
        s.save_screenshot("title", first)
        play_cycle(s, first)


def play_cycle(s, first):
    # A press after the first second joins.
    shot = join(s, WASD_FIRE, 0)
    check(free_columns(s, shot) == [1, 2, 3], "the other columns lost PRESS / FIRE")
    note("fire on V joined the player in column 0")
    s.save_screenshot("joined", shot)

    # To READY; the countdown; the match.
    s.tap(WASD_UP)
    match_seen = check_countdown(s)
    s.save_screenshot("match", match_seen)
    check_walk_and_jump(s)

    # The judgement, after the match's 1,001 frames.
    first_judgement = wait_for(
        "the judgement screen", lambda: look(s, lambda shot: pic.shows_judgement(shot, s.fonts)),
        timeout=MATCH_SECONDS + 30, interval=0.1)
    lasted = first_judgement.taken_at - match_seen.taken_at
    note(f"the match lasted {lasted:.1f} s")
    check(lasted > MATCH_SECONDS - 2.5,
          f"the match ended after {lasted:.1f} s, before its 1,001 frames could have passed")
    check_judgement(s, wait_for_verdict(s, 15), first, participants=1)
    note("the judgement counted the pebbles and named the winner")

    # Fire returns to the title; a second player joins on the cursor keys.
    s.tap(WASD_FIRE)
    wait_for_title(s, timeout=10)
    note("fire on the judgement returned to the title screen")
    join(s, WASD_FIRE, 0)
    shot = join(s, ARROWS_FIRE, 1)
    check(free_columns(s, shot) == [2, 3], "columns 2 and 3 lost PRESS / FIRE")
    note("fire on O joined a second player in column 1")
    s.save_screenshot("two-joined", shot)
    s.tap(WASD_UP)
    s.tap(ARROWS_UP)
    second = wait_for_match(s)
    two = settled_players(s, 2)
    check([x for x, _ in two] == [64, 544],
          f"the second match's players stand at {two}, expected x 64 and 544")
    note(f"second match with two players at {two}")
    s.save_screenshot("second-match", second)
    # The cursor keys steer the second player only.
    for _ in range(3):
        s.hold(ARROWS_LEFT, 0.3)
        moved = settled_players(s, 2)
        if moved != two:
            break
    check(moved[0] == two[0] and moved[1][0] <= two[1][0] - 10,
          f"walking left on the cursor keys moved the players from {two} to {moved}")
    note(f"the cursor keys walked the second player to {moved[1]}")
    took = s.expect_exit_after(lambda: s.key_down("Escape"), "Escape in the match")
    note(f"Escape in the match: ended with status 0 in {took:.2f} s")


def case_quit_match(args):
    with session(args, "quit-match") as s:
        play_to_match(s)
        took = s.expect_exit_after(s.request_close, "closing the window in the match")
        note(f"closed in the match: ended with status 0 in {took:.2f} s")


def case_quit_judgement(args):
    with session(args, f"quit-judgement-{args.how}") as s:
        first, _ = play_to_match(s)
        verdict = wait_for_verdict(s, MATCH_SECONDS + 30)
        check_judgement(s, verdict, first, participants=1)
        # The player never moved, and every pebble of the arena falls straight down to the
        # right of the start ledge, so the count is the 20 the player started with.
        check(pic.shows_pebble_count(verdict, s.fonts, 0, count=20),
              "the judgement does not show the count 20 of the player who stood still")
        note("the judgement shows the count 20 of the player who stood still")
        if args.how == "escape":
            action, what = (lambda: s.key_down("Escape")), "Escape on the judgement screen"
        else:
            action, what = s.request_close, "closing the window on the judgement screen"
        took = s.expect_exit_after(action, what)
        note(f"{what}: ended with status 0 in {took:.2f} s")


# How the window is taken away from the program, and the line it must then write.
LOSSES = {
    "kill": ("its X connection killed (xdotool windowkill)",
             lambda s: s.xdotool("windowkill", str(s.window)), "Display lost: "),
    "destroy": ("its window destroyed by another client (xdotool windowclose)",
                lambda s: s.xdotool("windowclose", str(s.window)), "Window lost: "),
    "server": ("the X server ended", lambda s: s.xvfb.terminate(), "Display lost: "),
}
# Status 1: the program has no display to show itself on any more.
LOST_STATUS = 1
LOST_RUNS = 5


def case_window_lost(args):
    check(args.how in LOSSES, f"window-lost takes --how {'|'.join(LOSSES)}")
    what, take_away, first_words = LOSSES[args.how]
    for run in range(LOST_RUNS):
        env = {"SDL_RENDER_DRIVER": args.renderer} if args.renderer else None
        # The renderer is in the name: cases run side by side and must not share a log.
        name = f"window-lost-{args.how}{'-' + args.renderer if args.renderer else ''}-{run + 1}"
        with session(args, name, env=env) as s:
            wait_for_title(s)
            # A different moment of the frame in every run.
            time.sleep(0.1 + 0.23 * run)
            before = s.output_size()
            took = s.expect_exit_after(lambda: take_away(s), what, limit=3.0,
                                       status=LOST_STATUS)
            lines = s.output_since(before)
            check(len(lines) == 1 and lines[0].startswith(first_words),
                  f"after {what} the program wrote {lines}, not one line starting "
                  f"{first_words!r}")
            check(not s.left_behind(), f"a process of the program was left after {what}")
            note(f"run {run + 1}, {what}: ended with status {LOST_STATUS} in {took:.2f} s "
                 f"saying {lines[0]!r}")


CASES = {
    "window": case_window,
    "sound": case_sound,
    "early-press": case_early_press,
    "cycle": case_cycle,
    "quit-match": case_quit_match,
    "quit-judgement": case_quit_judgement,
    "window-lost": case_window_lost,
}


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--program", required=True)
    parser.add_argument("--artifacts", required=True)
    parser.add_argument("--desktop", default="1280x1024")
    parser.add_argument("--expect", default="1152x720")
    parser.add_argument("--how", choices=("escape", "close", *LOSSES), default="escape")
    parser.add_argument("--renderer", help="the SDL renderer that the program is told to use")
    parser.add_argument("--deadline", type=float, default=0,
                        help="seconds after which a stuck run prints where it is and ends")
    parser.add_argument("case", choices=sorted(CASES))
    args = parser.parse_args()
    if args.deadline > 0:
        # Ends before the test runner's own timeout, with a trace instead of silence; the X
        # server and the program die with this process.
        faulthandler.dump_traceback_later(args.deadline, exit=True)
    missing = missing_tools()
    if missing:
        print(f"missing tools: {', '.join(missing)} (`./setup.sh test` installs them)", file=sys.stderr)
        return 1
    if not os.access(args.program, os.X_OK):
        print(f"no program at {args.program}", file=sys.stderr)
        return 1
    started = time.monotonic()
    try:
        CASES[args.case](args)
    except NotChecked as reason:
        print(f"NOT CHECKED: {reason}", file=sys.stderr)
        return NOT_CHECKED
    except Failure as failure:
        print(f"FAILED: {failure}", file=sys.stderr)
        print(f"screenshots and the program's output are in {args.artifacts}", file=sys.stderr)
        return 1
    except Exception:
        traceback.print_exc()
        return 1
    note(f"passed in {time.monotonic() - started:.1f} s")
    return 0


if __name__ == "__main__":
    sys.exit(main())
