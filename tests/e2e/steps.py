"""Steps that the end-to-end cases share: waiting for a screen, joining, reading the players'
positions, walking and jumping, the countdown and the judgement, all from screenshots."""

import os
import time

import numpy as np

import picture as pic
from harness import Failure, Session, check, wait_for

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
