#!/usr/bin/python3
"""End-to-end tests of Brackwen: the built program in a real X server, played with key presses,
looked at through screenshots and listened to through SDL's disk audio driver.

    run_e2e.py --program build/release/brackwen --artifacts DIR CASE [options]

Cases: window (--desktop WxH --expect WxH), sound, cycle, quit-match, quit-judgement
(--how escape|close). Exit status 0 when every check held, 1 when one failed.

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
from harness import Failure, Session, check, missing_tools, wait_for  # noqa: E402

# Key names as xdotool knows them; the game reads the keys' physical positions.
WASD_FIRE, WASD_UP, WASD_LEFT, WASD_RIGHT = "v", "w", "a", "d"
ARROWS_FIRE, ARROWS_UP, ARROWS_LEFT = "o", "Up", "Left"

MATCH_SECONDS = 1001 / 30
DESKTOP = (1280, 1024)


def note(message):
    print(f"[{time.strftime('%H:%M:%S')}] {message}", flush=True)


def session(args, name, desktop=DESKTOP, env=None):
    s = Session(args.program, desktop, args.artifacts, env=env, name=name)
    s.fonts = pic.Fonts(os.path.join(os.path.dirname(os.path.abspath(args.program)), "Media"))
    return s


# --- steps shared by the cases --------------------------------------------------------------

def look(s, wanted):
    """A screenshot if `wanted` holds for it, else None; fails if the program has ended."""
    shot = s.shot()
    check(s.alive(), f"the program ended with status {s.game.returncode}")
    return shot if wanted(shot) else None


def free_columns(s, shot):
    return [p for p in range(4) if pic.shows_invitation(shot, s.fonts, p)]


def wait_for_title(s, timeout=30):
    """Waits for the title screen with PRESS / FIRE in all four columns."""
    return wait_for("the title screen with PRESS / FIRE in four columns",
                    lambda: look(s, lambda shot: free_columns(s, shot) == [0, 1, 2, 3]),
                    timeout=timeout)


def joined(s, shot, slot):
    return pic.still_card_in_column(shot, slot) and not pic.shows_invitation(shot, s.fonts, slot)


def join(s, key, slot, attempts=6):
    """Presses fire until the player card shows in the slot's column (a press in the first
    second of the title screen is ignored, so one may not be enough)."""
    for _ in range(attempts):
        s.tap(key)
        try:
            return wait_for(f"a player card in column {slot}",
                            lambda: look(s, lambda shot: joined(s, shot, slot)), timeout=1.5)
        except Failure:
            continue
    raise Failure(f"fire on {key!r} never joined column {slot}")


def wait_for_match(s, timeout=20):
    return wait_for("the arena", lambda: look(s, pic.shows_arena), timeout=timeout)


def settled_players(s, count, timeout=10):
    """Waits until `count` players stand still (two screenshots agree) and gives them."""
    last = None

    def probe():
        nonlocal last
        now = pic.players(s.shot())
        stable = len(now) == count and now == last
        last = now
        return now if stable else None

    try:
        return wait_for(f"{count} player(s) standing still", probe, timeout, interval=0.15)
    except Failure:
        raise Failure(f"expected {count} player(s) standing still in the arena; saw {last}")


def play_to_match(s):
    """Title screen, join on V, move to READY, and wait for the arena."""
    first = wait_for_title(s)
    join(s, WASD_FIRE, 0)
    s.tap(WASD_UP)
    return first, wait_for_match(s)


def wait_for_verdict(s, timeout):
    return wait_for("the judgement's verdict",
                    lambda: look(s, lambda shot: pic.shows_verdict(shot, s.fonts)), timeout)


def check_judgement(s, shot, title_shot, participants):
    """The verdict: every participant's column counts its pebbles; the others stay bare."""
    for p in range(4):
        if p < participants:
            check(pic.shows_pebble_count(shot, s.fonts, p),
                  f"column {p} of the judgement does not show 'Pebbles'")
        else:
            box = (160 * p + 8, 165, 160 * p + 152, 250)
            changed = np.mean(pic.differs(shot.region(*box), title_shot.region(*box)))
            check(changed < 0.02, f"column {p} of the judgement is not empty ({changed:.0%})")
    s.save_screenshot("verdict", shot)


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
    # Stereo 16-bit samples at 44.1 kHz: three seconds of the title's voice-over and music.
    wanted = 3 * 44100 * 2 * 2
    with session(args, "sound", env=env) as s:
        wait_for_title(s)
        wait_for("three seconds of audio output",
                 lambda: os.path.exists(audio) and os.path.getsize(audio) >= wanted, timeout=30)
        took = s.expect_exit_after(lambda: s.key_down("Escape"), "Escape on the title screen")
        note(f"Escape on the title screen: ended with status 0 in {took:.2f} s")
    samples = np.fromfile(audio, dtype="<i2")
    check(len(samples) > 0, "no audio was written")
    rms = float(np.sqrt(np.mean(samples.astype(np.float64) ** 2)))
    peak = int(np.abs(samples.astype(np.int32)).max())
    sounding = float(np.mean(np.abs(samples) > 64))
    note(f"audio: {len(samples) / 2 / 44100:.1f} s, rms {rms:.0f}, peak {peak}, "
         f"{sounding:.0%} of samples above the noise floor")
    check(peak > 2000 and rms > 100 and sounding > 0.2,
          f"the title screen's sound output is (nearly) silent: rms {rms:.0f}, peak {peak}")


def early_press_does_not_join(s):
    """A fire press released within the first second of the title screen must not join."""
    s.tap(WASD_FIRE, hold=0.1)
    # The title screen came up after the program started, so the press ended at most this
    # long after the title came up.
    within = time.monotonic() - s.started_at
    if within > 0.85:
        note(f"the early press ended {within:.2f} s after the program started; "
             "too late to count as early on this machine")
        return False
    time.sleep(max(0.0, s.started_at + 1.6 - time.monotonic()))
    shot = s.shot()
    check(free_columns(s, shot) == [0, 1, 2, 3] and not pic.still_card_in_column(shot, 0),
          f"fire pressed at most {within:.2f} s into the title screen joined a player")
    note(f"fire released at most {within:.2f} s into the title screen: nobody joined")
    return True


def check_countdown(s):
    """Watches the title screen until the arena shows: READY, STEADY and GO!!! in this order,
    large and centred over the columns."""
    words = []
    deadline = time.monotonic() + 20
    while True:
        shot = s.shot()
        check(s.alive(), f"the program ended with status {s.game.returncode}")
        if pic.shows_arena(shot):
            break
        check(time.monotonic() < deadline, f"no match 20 s after READY; words seen: {words}")
        word = pic.countdown_word(shot, s.fonts)
        if word and (not words or words[-1] != word):
            words.append(word)
            s.save_screenshot(f"countdown-{len(words)}", shot)
    note(f"countdown words seen: {words}")
    check(words == list(pic.COUNTDOWN),
          f"the countdown showed {words}, expected {list(pic.COUNTDOWN)}")
    return shot


def walk(s, key, before, attempts=3):
    """Holds a walking key until the player stands somewhere else (a machine that stalls the
    game for the whole hold would otherwise see no press at all)."""
    for _ in range(attempts):
        s.hold(key, 0.3)
        (x, y), = settled_players(s, 1)
        if abs(x - before[0]) >= 10:
            return x, y
    raise Failure(f"holding {key!r} left the player at x {x} (from x {before[0]})")


def highest_point_of_jump(s, y_before, attempts=3):
    for _ in range(attempts):
        s.tap(WASD_FIRE, hold=0.1)  # fire 1 jumps in the match
        highest = y_before
        end = time.monotonic() + 1.5
        while time.monotonic() < end:
            found = pic.players(s.shot())
            if len(found) == 1:
                highest = min(highest, found[0][1])
        if highest <= y_before - 30:
            return highest
    raise Failure(f"jumping lifted the player from y {y_before} only to {highest}")


def check_walk_and_jump(s):
    (x0, y0), = settled_players(s, 1)
    note(f"player landed at ({x0}, {y0})")
    check((x0, y0) == (64, 96), f"the player came to rest at ({x0}, {y0}), expected (64, 96) "
          "on the upper left platform")
    x1, y1 = walk(s, WASD_RIGHT, (x0, y0))
    check(x1 > x0, f"walking right moved the player from x {x0} to {x1}")
    x2, y2 = walk(s, WASD_LEFT, (x1, y1))
    check(x2 < x1, f"walking left moved the player from x {x1} to {x2}")
    highest = highest_point_of_jump(s, y2)
    (x3, y3), = settled_players(s, 1)
    note(f"walked right to x {x1}, left to x {x2}, jumped from y {y2} up to y {highest}, "
         f"landed at ({x3}, {y3})")


def case_cycle(args):
    for attempt in range(3):
        with session(args, "cycle") as s:
            # Title: four invitations; a press in the first second does not join.
            first = wait_for_title(s)
            if early_press_does_not_join(s) or attempt == 2:
                s.save_screenshot("title", first)
                if attempt == 2:
                    note("NOT CHECKED: could not press fire within the title's first second "
                         "(machine too slow)")
                play_cycle(s, first)
                return
        note("restarting the program to try the early press again")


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


CASES = {
    "window": case_window,
    "sound": case_sound,
    "cycle": case_cycle,
    "quit-match": case_quit_match,
    "quit-judgement": case_quit_judgement,
}


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--program", required=True)
    parser.add_argument("--artifacts", required=True)
    parser.add_argument("--desktop", default="1280x1024")
    parser.add_argument("--expect", default="1152x720")
    parser.add_argument("--how", choices=("escape", "close"), default="escape")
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
        print(f"missing tools: {', '.join(missing)} (./setup.sh installs them)", file=sys.stderr)
        return 1
    if not os.access(args.program, os.X_OK):
        print(f"no program at {args.program}", file=sys.stderr)
        return 1
    started = time.monotonic()
    try:
        CASES[args.case](args)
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
