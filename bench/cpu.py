#!/usr/bin/env python3
"""What the running program costs on each screen, and how many of its frames come late.

The real program, unchanged and started as a player starts it, runs in a private Xvfb
(1280x1024, so its window is 1152x720) with each way of showing frames in turn: as it
chooses on its own, and with SDL's render drivers named through SDL_RENDER_DRIVER. It is
played from outside with xdotool: the title screen, then one player joins on V and steps up
to READY, then the match, then the judgement screen that follows it.

CPU: the process's user + system time (/proc/PID/stat, all its threads) over fixed wall
intervals, as a percentage of one core; the X server's time over the same intervals beside
it, since the X server does the last copy to the screen.

Late frames: every frame that reaches the window damages it; the X server stamps each damage
event (XDamage) in its own milliseconds, so the watcher's own delays do not count. A frame is
late by how far it comes after its place on a grid of 1000/30 ms laid through the earliest
frames; one more than a whole period late starts a new grid, so that one stall counts once.
Beside the program, a bare sleeper in this script wakes at the same rate: its wake-ups more
than 50 ms late are the machine's own floor (a shared or virtual machine that stalls its
processes for tens of milliseconds makes every program's frames late).

Usage: bench/cpu.py [--program P] [--seconds S] [--runs N] [--load N] [--renderers a,b,...]
  --load N   keeps N busy loops running while measuring (late frames under CPU load)
  renderers: default, opengl, software, software-shm (software with the window surface shown
             through a shared-memory image rather than an OpenGL texture)
"""

import argparse
import ctypes
import os
import select
import statistics
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xvfb import Xvfb  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PERIOD_MS = 1000.0 / 30
LATE_MS = 50.0
TICKS = os.sysconf("SC_CLK_TCK")

RENDERERS = {
    "default": {},
    "opengl": {"SDL_RENDER_DRIVER": "opengl"},
    "software": {"SDL_RENDER_DRIVER": "software"},
    "software-shm": {"SDL_RENDER_DRIVER": "software", "SDL_FRAMEBUFFER_ACCELERATION": "0"},
}

_x11 = ctypes.CDLL("libX11.so.6")
_xdamage = ctypes.CDLL("libXdamage.so.1")
_x11.XOpenDisplay.restype = ctypes.c_void_p
_x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
_x11.XConnectionNumber.argtypes = [ctypes.c_void_p]
_x11.XPending.argtypes = [ctypes.c_void_p]
_x11.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
_x11.XFlush.argtypes = [ctypes.c_void_p]
_x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
_xdamage.XDamageQueryExtension.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int),
                                           ctypes.POINTER(ctypes.c_int)]
_xdamage.XDamageCreate.restype = ctypes.c_ulong
_xdamage.XDamageCreate.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int]
_DAMAGE_REPORT_NON_EMPTY = 3
_DAMAGE_NOTIFY = 0


class _DamageNotify(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("drawable", ctypes.c_ulong),
                ("damage", ctypes.c_ulong), ("level", ctypes.c_int), ("more", ctypes.c_int),
                ("timestamp", ctypes.c_ulong)]


class _Event(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("damage", _DamageNotify), ("pad", ctypes.c_long * 24)]


_xdamage.XDamageSubtract.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong,
                                     ctypes.c_ulong]


class FrameWatch(threading.Thread):
    """Notes the X server's time of every frame that damages the window.

    With the non-empty report level the server sends one event when the window goes from
    undamaged to damaged; the watcher then clears the damage, so each frame gives one event
    however many rectangles it draws."""

    def __init__(self, display, window):
        super().__init__(daemon=True)
        self.connection = _x11.XOpenDisplay(display.encode())
        event_base, error_base = ctypes.c_int(), ctypes.c_int()
        if not _xdamage.XDamageQueryExtension(self.connection, ctypes.byref(event_base),
                                              ctypes.byref(error_base)):
            raise RuntimeError("the X server has no DAMAGE extension")
        self.notify_type = event_base.value + _DAMAGE_NOTIFY
        self.damage = _xdamage.XDamageCreate(self.connection, window, _DAMAGE_REPORT_NON_EMPTY)
        _x11.XFlush(self.connection)
        self.stamps = []
        self.lock = threading.Lock()
        self.stopping = False

    def run(self):
        fd = _x11.XConnectionNumber(self.connection)
        event = _Event()
        while not self.stopping:
            if not _x11.XPending(self.connection):
                select.select([fd], [], [], 0.1)
                continue
            _x11.XNextEvent(self.connection, ctypes.byref(event))
            if event.type != self.notify_type:
                continue
            _xdamage.XDamageSubtract(self.connection, self.damage, 0, 0)
            with self.lock:
                self.stamps.append(event.damage.timestamp)

    def since(self, start):
        with self.lock:
            return [t for t in self.stamps[start:]]

    def count(self):
        with self.lock:
            return len(self.stamps)

    def stop(self):
        self.stopping = True
        self.join()
        _x11.XCloseDisplay(self.connection)


class Sleeper(threading.Thread):
    """Sleeps to deadlines 1000/30 ms apart and notes how late it wakes (ms)."""

    def __init__(self):
        super().__init__(daemon=True)
        self.wakes = []  # (monotonic time, lateness in ms)
        self.stopping = False

    def run(self):
        start = time.monotonic()
        index = 0
        while not self.stopping:
            index += 1
            deadline = start + index * PERIOD_MS / 1000
            time.sleep(max(0.0, deadline - time.monotonic()))
            now = time.monotonic()
            self.wakes.append((now, (now - deadline) * 1000))
            if now - deadline > PERIOD_MS / 1000:  # a new grid, as for frames
                start, index = now, 0

    def late_between(self, t0, t1):
        return sum(1 for t, late in list(self.wakes) if t0 <= t <= t1 and late > LATE_MS)


SLEEPER = Sleeper()


def late_frames(stamps):
    """(frames more than LATE_MS late, the latest frame's lateness in ms) for server stamps."""
    late, worst, base, index = 0, 0.0, None, 0
    for t in stamps:
        phase = t - index * PERIOD_MS
        if base is None or phase < base:
            base = phase
        lateness = phase - base
        worst = max(worst, lateness)
        if lateness > LATE_MS:
            late += 1
        if lateness > PERIOD_MS:
            base, index = t, 0
        index += 1
    return late, worst


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS


def load_average():
    with open("/proc/loadavg") as f:
        return f.read().split()[0]


class Run:
    def __init__(self, server, program, env):
        self.server = server
        environment = server.environment()
        environment.update(env)
        self.game = subprocess.Popen([program], env=environment, cwd="/",
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.window = self._find_window()
        self.watch = FrameWatch(server.display, self.window)
        self.watch.start()

    def xdotool(self, *args):
        return subprocess.run(["xdotool", *args], env=dict(os.environ, DISPLAY=self.server.display),
                              capture_output=True, text=True, timeout=30).stdout

    def _find_window(self):
        deadline = time.monotonic() + 30
        while time.monotonic() < deadline:
            if self.game.poll() is not None:
                raise RuntimeError(f"the program ended with status {self.game.returncode}")
            ids = self.xdotool("search", "--name", "^Brackwen$").split()
            if ids:
                return int(ids[0])
            time.sleep(0.1)
        raise RuntimeError("no window")

    def tap(self, key):
        self.xdotool("keydown", "--window", str(self.window), key)
        time.sleep(0.15)
        self.xdotool("keyup", "--window", str(self.window), key)

    def measure(self, seconds):
        """CPU of the program and of the X server (% of a core), frames, late frames, worst."""
        first = self.watch.count()
        game0, x0, t0 = cpu_seconds(self.game.pid), cpu_seconds(self.server.process.pid), \
            time.monotonic()
        time.sleep(seconds)
        game1, x1, t1 = cpu_seconds(self.game.pid), cpu_seconds(self.server.process.pid), \
            time.monotonic()
        if self.game.poll() is not None:
            raise RuntimeError(f"the program ended with status {self.game.returncode}")
        stamps = self.watch.since(first)
        late, worst = late_frames(stamps)
        wall = t1 - t0
        return (100 * (game1 - game0) / wall, 100 * (x1 - x0) / wall, len(stamps) / wall, late,
                worst, load_average(), SLEEPER.late_between(t0, t1))

    def close(self):
        self.watch.stop()
        self.game.terminate()
        self.game.wait()


def show(screen, renderer, rows):
    game = [r[0] for r in rows]
    xorg = [r[1] for r in rows]
    print(f"{renderer:13} {screen:10} program {statistics.median(game):5.1f} % "
          f"({min(game):.1f}-{max(game):.1f}), X server {statistics.median(xorg):5.1f} % "
          f"({min(xorg):.1f}-{max(xorg):.1f}), {statistics.median(r[2] for r in rows):4.1f} "
          f"frames/s, late >{LATE_MS:.0f} ms: {'/'.join(str(r[3]) for r in rows)}, "
          f"latest {max(r[4] for r in rows):.0f} ms, bare sleeper late: "
          f"{'/'.join(str(r[6]) for r in rows)}, load {'/'.join(r[5] for r in rows)}",
          flush=True)


def one_renderer(server, program, renderer, seconds, runs, screens):
    run = Run(server, program, RENDERERS[renderer])
    try:
        time.sleep(2)  # past the first second, in which the title ignores presses
        if "title" in screens:
            show("title", renderer, [run.measure(seconds) for _ in range(runs)])
        if "match" not in screens and "judgement" not in screens:
            return
        run.tap("v")  # joins on the WASD keys
        time.sleep(0.5)
        run.tap("w")  # READY: the countdown starts
        time.sleep(5)  # the countdown and the first frames of the match
        started = time.monotonic()
        if "match" in screens:
            match_seconds = min(seconds, 26.0 / runs)
            show("match", renderer, [run.measure(match_seconds) for _ in range(runs)])
        if "judgement" in screens:
            time.sleep(max(0.0, started + 1001 / 30 - time.monotonic() + 1))
            show("judgement", renderer, [run.measure(seconds) for _ in range(runs)])
    finally:
        run.close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", default=os.path.join(ROOT, "build/release/brackwen"))
    parser.add_argument("--seconds", type=float, default=6.0)
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--load", type=int, default=0)
    parser.add_argument("--renderers", default=",".join(RENDERERS))
    parser.add_argument("--screens", default="title,match,judgement")
    args = parser.parse_args()
    busy = [subprocess.Popen(["sh", "-c", "while :; do :; done"]) for _ in range(args.load)]
    SLEEPER.start()
    try:
        with Xvfb() as server:
            print(f"{os.path.basename(args.program)}, window 1152x720, {args.load} busy loops, "
                  f"{args.runs} x {args.seconds:.0f} s per screen (median and range)", flush=True)
            for renderer in args.renderers.split(","):
                one_renderer(server, args.program, renderer, args.seconds, args.runs,
                             args.screens.split(","))
    finally:
        for loop in busy:
            loop.kill()
            loop.wait()


if __name__ == "__main__":
    main()
