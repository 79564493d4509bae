"""Runs the real program in its own X server and plays it like a person would.

A Session starts Xvfb with a chosen desktop size on a free display, starts the built program
from its build folder, finds its window, presses keys with xdotool, looks at the window through
ImageMagick's `import` and asks the window to close as a window manager would. Everything it
started is ended when the session ends, however it ends.
"""

import ctypes
import os
import shutil
import signal
import subprocess
import time

import numpy as np

PICTURE_W, PICTURE_H = 640, 400
TOOLS = ("Xvfb", "xdotool", "import", "xwininfo")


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


class _ClientMessage(ctypes.Structure):
    _fields_ = [
        ("type", ctypes.c_int),
        ("serial", ctypes.c_ulong),
        ("send_event", ctypes.c_int),
        ("display", ctypes.c_void_p),
        ("window", ctypes.c_ulong),
        ("message_type", ctypes.c_ulong),
        ("format", ctypes.c_int),
        ("data", ctypes.c_long * 5),
    ]


class _Event(ctypes.Union):
    _fields_ = [("client", _ClientMessage), ("pad", ctypes.c_long * 24)]


def send_delete_window(display, window):
    """Asks the window to close: the WM_DELETE_WINDOW message that a window manager sends when
    the user clicks the close button (Xvfb runs without a window manager)."""
    x11 = ctypes.CDLL("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSendEvent.argtypes = [
        ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.POINTER(_Event)]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    dpy = x11.XOpenDisplay(display.encode())
    check(dpy, f"cannot open display {display}")
    try:
        event = _Event()
        event.client.type = 33  # ClientMessage
        event.client.send_event = 1
        event.client.display = dpy
        event.client.window = window
        event.client.message_type = x11.XInternAtom(dpy, b"WM_PROTOCOLS", 0)
        event.client.format = 32
        event.client.data[0] = x11.XInternAtom(dpy, b"WM_DELETE_WINDOW", 0)
        event.client.data[1] = 0  # CurrentTime
        x11.XSendEvent(dpy, window, 0, 0, ctypes.byref(event))
        x11.XFlush(dpy)
    finally:
        x11.XCloseDisplay(dpy)


def _read_ppm(data):
    """Decodes a binary PPM (P6, 8 bits): the window's size comes with its pixels, so a window
    that is resized meanwhile cannot mix the two up."""
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            pos = data.index(b"\n", pos) + 1
            continue
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    check(fields[0] == b"P6" and fields[3] == b"255", "screenshot is not an 8-bit PPM")
    w, h = int(fields[1]), int(fields[2])
    pixels = np.frombuffer(data, dtype=np.uint8, count=w * h * 3, offset=pos + 1)
    return pixels.reshape(h, w, 3)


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
                self.save_screenshot("at-failure", self.shot(attempts=1))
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
        send_delete_window(self.display, self.window)

    def shot(self, attempts=3):
        """Takes a screenshot of the window and reads the picture back from it."""
        env = dict(os.environ, DISPLAY=self.display)
        command = ["import", "-silent", "-window", str(self.window), "-depth", "8", "ppm:-"]
        for _ in range(attempts):
            taken_at = time.monotonic()
            try:
                done = subprocess.run(command, env=env, capture_output=True, timeout=10)
                break
            except subprocess.TimeoutExpired:
                continue  # a screenshot that hangs is tried again rather than waited for
        else:
            raise Failure(f"{attempts} screenshot(s) in a row took more than 10 s each")
        check(done.returncode == 0,
              f"screenshot failed: {done.stderr.decode(errors='replace').strip()}")
        pixels = _read_ppm(done.stdout)
        return Picture(pixels, taken_at)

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

    def expect_exit_after(self, action, what, limit=1.0):
        """Runs action (a quit request) and checks that the program ends with status 0 within
        limit seconds of it."""
        check(self.game.poll() is None,
              f"the program had already ended (status {self.game.returncode}) before {what}")
        action()
        sent = time.monotonic()
        try:
            status = self.game.wait(timeout=limit + 10)
        except subprocess.TimeoutExpired:
            raise Failure(f"the program was still running 10 s after {what}")
        took = time.monotonic() - sent
        check(status == 0, f"the program ended with status {status} after {what}")
        check(took <= limit, f"the program took {took:.2f} s to end after {what}")
        return took

    def alive(self):
        return self.game.poll() is None
