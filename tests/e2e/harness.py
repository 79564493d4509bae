"""Runs the real program in its own X server and plays it like a person would.

A Session starts Xvfb with a chosen desktop size on a free display, starts the built program
from its build folder, finds its window, presses keys with xdotool, reads the window's pixels and
asks the window to close as a window manager would (xlib.py). Everything it
started is ended when the session ends, however it ends.
"""

import ctypes
import os
import shutil
import signal
import subprocess
import time

import numpy as np

import xlib

PICTURE_W, PICTURE_H = 640, 400
TOOLS = ("Xvfb", "xdotool", "xwininfo")


class Failure(Exception):
    """A check that did not hold; the message says what was seen."""


def check(condition, message):
    if not condition:
        raise Failure(message)


def missing_tools():
    return [t for t in TOOLS if shutil.which(t) is None]


def _die_with_parent():
    # If the test runner kills this script, the X server and the game must not linger.
    libc = ctypes.CDLL("libc.so.6", use_errno=True)
    pr_set_pdeathsig = 1
    libc.prctl(pr_set_pdeathsig, signal.SIGKILL)
    os.setsid()


def wait_for(what, probe, timeout, interval=0.05):
    """Calls probe until it gives something true; fails after timeout seconds."""
    deadline = time.monotonic() + timeout
    while True:
        result = probe()
        if result:
            return result
        if time.monotonic() > deadline:
            raise Failure(f"timed out after {timeout:.0f} s waiting for {what}")
        time.sleep(interval)


class Picture:
    """One screenshot of the window, and the 640-by-400 picture read back from it.

    The game stretches its picture over the whole window without smoothing, so sampling the
    window at the centre of each picture pixel gives the picture back exactly.
    """

    def __init__(self, window_pixels, taken_at):
        self.window = window_pixels
        self.taken_at = taken_at
        h, w, _ = window_pixels.shape
        xs = ((np.arange(PICTURE_W) + 0.5) * w / PICTURE_W).astype(int)
        ys = ((np.arange(PICTURE_H) + 0.5) * h / PICTURE_H).astype(int)
        self.pixels = window_pixels[ys][:, xs].astype(np.int16)

    def region(self, x0, y0, x1, y1):
        """Picture pixels with x0 <= x < x1 and y0 <= y < y1."""
        return self.pixels[y0:y1, x0:x1]

    def colour(self, x, y):
        return tuple(int(v) for v in self.pixels[y, x])


class Session:
    def __init__(self, program, desktop=(1280, 1024), artifacts=None, env=None, name="e2e"):
        self.program = os.path.abspath(program)
        self.desktop = desktop
        self.artifacts = artifacts
        self.extra_env = env or {}
        self.name = name
        self.xvfb = None
        self.game = None
        self.display = None
        self.window = None
        self.shots = 0
        self.log_path = None

    # --- lifetime ---------------------------------------------------------------------------

    def __enter__(self):
        try:
            self._start_x()
            self._start_game()
        except BaseException:
            self.close()
            raise
        return self

    def __exit__(self, kind, value, tb):
        if kind is not None and self.artifacts and self.game is not None:
            try:
                self.save_screenshot("at-failure", self.shot(timeout=1))
            except Exception:  # the window may be gone; the failure itself matters more
                pass
        self.close()
        return False

    def _start_x(self):
        read_end, write_end = os.pipe()
        w, h = self.desktop
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{w}x{h}x24",
             "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            preexec_fn=_die_with_parent)
        os.close(write_end)
        # Xvfb writes its display number once it accepts clients.
        number = b""
        deadline = time.monotonic() + 30
        os.set_blocking(read_end, False)
        while not number.endswith(b"\n"):
            check(self.xvfb.poll() is None, "Xvfb ended before it was ready")
            check(time.monotonic() < deadline, "Xvfb did not start within 30 s")
            try:
                chunk = os.read(read_end, 16)
            except BlockingIOError:
                time.sleep(0.02)
                continue
            check(chunk, "Xvfb closed its display pipe without a number")
            number += chunk
        os.close(read_end)
        self.display = ":" + number.decode().strip()

    def _start_game(self):
        env = dict(os.environ)
        env["DISPLAY"] = self.display
        env.setdefault("SDL_AUDIODRIVER", "dummy")
        env.update(self.extra_env)
        out = subprocess.DEVNULL
        if self.artifacts:
            os.makedirs(self.artifacts, exist_ok=True)
            self.log_path = os.path.join(self.artifacts, f"{self.name}-program.log")
            out = open(self.log_path, "wb")
        # Started from somewhere else on purpose: the program finds Media/ beside itself.
        self.game = subprocess.Popen(
            [self.program], env=env, cwd="/", stdout=out, stderr=subprocess.STDOUT,
            preexec_fn=_die_with_parent)
        if out is not subprocess.DEVNULL:
            out.close()
        self.started_at = time.monotonic()
        self.window = self._find_window()

    def _find_window(self):
        def probe():
            check(self.game.poll() is None,
                  f"the program ended with status {self.game.returncode} before its window showed")
            found = self.xdotool("search", "--name", "^Brackwen$", check_status=False)
            ids = found.split()
            return int(ids[0]) if ids else None
        return wait_for("the window titled Brackwen", probe, timeout=30, interval=0.1)

    def close(self):
        # The game has nothing to save; Xvfb is asked first so that it removes its socket.
        for proc, first in ((self.game, signal.SIGKILL), (self.xvfb, signal.SIGTERM)):
            if proc is None or proc.poll() is not None:
                continue
            for sig in (first, signal.SIGKILL):
                try:
                    os.killpg(proc.pid, sig)
                except ProcessLookupError:
                    break
                try:
                    proc.wait(timeout=5)
                    break
                except subprocess.TimeoutExpired:
                    continue

    # --- the X side -------------------------------------------------------------------------

    def xdotool(self, *args, check_status=True):
        env = dict(os.environ, DISPLAY=self.display)
        done = subprocess.run(["xdotool", *args], env=env, capture_output=True, text=True,
                              timeout=30)
        if check_status and done.returncode != 0:
            raise Failure(f"xdotool {' '.join(args)} failed: {done.stderr.strip()}")
        return done.stdout

    def title(self):
        env = dict(os.environ, DISPLAY=self.display)
        return subprocess.run(["xdotool", "getwindowname", str(self.window)], env=env,
                              capture_output=True, text=True, timeout=30).stdout.strip()

    def geometry(self):
        """The window's inside size in pixels, as the X server reports it."""
        env = dict(os.environ, DISPLAY=self.display)
        info = subprocess.run(["xwininfo", "-id", str(self.window)], env=env,
                              capture_output=True, text=True, timeout=30).stdout
        values = {}
        for line in info.splitlines():
            key, _, value = line.strip().partition(":")
            values[key] = value.strip()
        return int(values["Width"]), int(values["Height"])

    def tap(self, key, hold=0.15):
        """Presses and releases a key, held long enough for several frames to see it."""
        self.key_down(key)
        time.sleep(hold)
        self.key_up(key)

    def hold(self, key, seconds):
        self.key_down(key)
        time.sleep(seconds)
        self.key_up(key)

    def key_down(self, key):
        self.xdotool("keydown", "--window", str(self.window), key)

    def key_up(self, key):
        self.xdotool("keyup", "--window", str(self.window), key)

    def request_close(self):
        xlib.send_delete_window(self.display, self.window)

    def shot(self, timeout=10):
        """Takes a screenshot of the window and reads the picture back from it."""
        deadline = time.monotonic() + timeout
        while True:
            taken_at = time.monotonic()
            pixels = xlib.window_pixels(self.display, self.window)
            if pixels is not None:
                return Picture(pixels, taken_at)
            # The window can be unreadable for a moment while it is mapped or resized.
            check(time.monotonic() < deadline, f"the window could not be read for {timeout} s")
            time.sleep(0.05)

    def save_screenshot(self, label, picture=None):
        if not self.artifacts:
            return None
        from PIL import Image  # only needed to keep evidence of a failure
        picture = picture or self.shot()
        self.shots += 1
        path = os.path.join(self.artifacts, f"{self.name}-{self.shots:02d}-{label}.png")
        Image.fromarray(np.ascontiguousarray(picture.window)).save(path)
        return path

    # --- the program's end ------------------------------------------------------------------

    def expect_exit_after(self, action, what, limit=1.0, status=0):
        """Runs action (a quit request) and checks that the program ends with `status` within
        limit seconds of it."""
        check(self.game.poll() is None,
              f"the program had already ended (status {self.game.returncode}) before {what}")
        action()
        sent = time.monotonic()
        try:
            ended = self.game.wait(timeout=limit + 10)
        except subprocess.TimeoutExpired:
            raise Failure(f"the program was still running 10 s after {what}, using "
                          f"{self.cpu_share(2.0):.0%} of a core")
        took = time.monotonic() - sent
        check(ended == status, f"the program ended with status {ended} after {what}, "
              f"expected {status}")
        check(took <= limit, f"the program took {took:.2f} s to end after {what}")
        return took

    def cpu_share(self, seconds):
        """The share of one core that the running program uses over the next few seconds."""
        def used():
            with open(f"/proc/{self.game.pid}/stat") as stat:
                fields = stat.read().rsplit(")", 1)[1].split()
            return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")
        try:
            before = used()
            time.sleep(seconds)
            return (used() - before) / seconds
        except OSError:
            return 0.0

    def output_size(self):
        return os.path.getsize(self.log_path)

    def output_since(self, size):
        """The lines the program wrote (standard output and error) after the log had `size`
        bytes."""
        with open(self.log_path, "rb") as log:
            log.seek(size)
            return log.read().decode(errors="replace").splitlines()

    def left_behind(self):
        """True while any process of the program's own process group is still there."""
        try:
            os.killpg(self.game.pid, 0)
            return True
        except ProcessLookupError:
            return False

    def alive(self):
        return self.game.poll() is None
