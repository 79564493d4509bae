"""A private Xvfb server and a fast look at its pixels, for the start-up and pacing scripts.

Pixels are read with XGetSubImage through ctypes (libX11 only), a few at a time, so the
screen can be watched every millisecond without disturbing the program being measured.
"""

import ctypes
import os
import subprocess
import time

SCREEN_W, SCREEN_H = 1280, 1024

_x11 = ctypes.CDLL("libX11.so.6")
_x11.XOpenDisplay.restype = ctypes.c_void_p
_x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
_x11.XDefaultRootWindow.restype = ctypes.c_ulong
_x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
_x11.XGetImage.restype = ctypes.c_void_p
_x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                           ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
_x11.XGetSubImage.restype = ctypes.c_void_p
_x11.XGetSubImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                              ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int,
                              ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
_x11.XGetPixel.restype = ctypes.c_ulong
_x11.XGetPixel.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
_x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
_ALL_PLANES = 0xFFFFFFFF
_Z_PIXMAP = 2


class Xvfb:
    """Starts Xvfb on a free display with a black root window; stops it on exit."""

    def __enter__(self):
        number = 91
        while os.path.exists(f"/tmp/.X{number}-lock"):
            number += 1
        self.display = f":{number}"
        self.process = subprocess.Popen(
            ["Xvfb", self.display, "-screen", "0", f"{SCREEN_W}x{SCREEN_H}x24", "-br",
             "-nolisten", "tcp"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.monotonic() + 10
        while True:
            self.connection = _x11.XOpenDisplay(self.display.encode())
            if self.connection:
                break
            if time.monotonic() > deadline or self.process.poll() is not None:
                raise RuntimeError("Xvfb did not start")
            time.sleep(0.02)
        self.root = _x11.XDefaultRootWindow(self.connection)
        self.image = _x11.XGetImage(self.connection, self.root, 0, 0, 1, 1, _ALL_PLANES,
                                    _Z_PIXMAP)
        return self

    def __exit__(self, *exc):
        _x11.XCloseDisplay(self.connection)
        self.process.terminate()
        self.process.wait()

    def pixel(self, x, y):
        """The root window's pixel at (x, y) as 0xRRGGBB."""
        _x11.XGetSubImage(self.connection, self.root, x, y, 1, 1, _ALL_PLANES, _Z_PIXMAP,
                          self.image, 0, 0)
        return _x11.XGetPixel(self.image, 0, 0) & 0xFFFFFF

    def environment(self):
        env = dict(os.environ)
        env["DISPLAY"] = self.display
        env.setdefault("SDL_AUDIODRIVER", "dummy")  # sounds are decoded as on a real device
        return env
