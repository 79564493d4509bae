"""The little of Xlib the tests need, through ctypes: read a window's pixels and ask a window to
close. Reading pixels directly, without grabbing the server as screenshot tools do, cannot hold
up the program while it sets up its window; an X error (a window not viewable at that moment)
makes the call give nothing instead of ending the test."""

import ctypes
from ctypes import POINTER, byref, c_char_p, c_int, c_long, c_uint, c_ulong, c_void_p

import numpy as np

_ZPIXMAP = 2
_CLIENT_MESSAGE = 33
_ALL_PLANES = 0xFFFFFFFF


class _XImage(ctypes.Structure):
    # The leading fields of Xlib's XImage; the tests read nothing after the colour masks.
    _fields_ = [
        ("width", c_int), ("height", c_int), ("xoffset", c_int), ("format", c_int),
        ("data", c_void_p), ("byte_order", c_int), ("bitmap_unit", c_int),
        ("bitmap_bit_order", c_int), ("bitmap_pad", c_int), ("depth", c_int),
        ("bytes_per_line", c_int), ("bits_per_pixel", c_int),
        ("red_mask", c_ulong), ("green_mask", c_ulong), ("blue_mask", c_ulong),
    ]


class _ClientMessage(ctypes.Structure):
    _fields_ = [
        ("type", c_int), ("serial", c_ulong), ("send_event", c_int), ("display", c_void_p),
        ("window", c_ulong), ("message_type", c_ulong), ("format", c_int),
        ("data", c_long * 5),
    ]


class _Event(ctypes.Union):
    _fields_ = [("client", _ClientMessage), ("pad", c_long * 24)]


_ERROR_HANDLER = ctypes.CFUNCTYPE(c_int, c_void_p, c_void_p)
_lib = None
_errors = []


@_ERROR_HANDLER
def _on_error(display, event):
    _errors.append(event)
    return 0


def _x11():
    global _lib
    if _lib is None:
        lib = ctypes.CDLL("libX11.so.6")
        lib.XOpenDisplay.restype = c_void_p
        lib.XOpenDisplay.argtypes = [c_char_p]
        lib.XCloseDisplay.argtypes = [c_void_p]
        lib.XSync.argtypes = [c_void_p, c_int]
        lib.XFlush.argtypes = [c_void_p]
        lib.XInternAtom.restype = c_ulong
        lib.XInternAtom.argtypes = [c_void_p, c_char_p, c_int]
        lib.XSendEvent.argtypes = [c_void_p, c_ulong, c_int, c_long, POINTER(_Event)]
        lib.XGetGeometry.argtypes = [c_void_p, c_ulong, POINTER(c_ulong), POINTER(c_int),
                                     POINTER(c_int), POINTER(c_uint), POINTER(c_uint),
                                     POINTER(c_uint), POINTER(c_uint)]
        lib.XGetImage.restype = POINTER(_XImage)
        lib.XGetImage.argtypes = [c_void_p, c_ulong, c_int, c_int, c_uint, c_uint, c_ulong,
                                  c_int]
        lib.XDestroyImage.argtypes = [POINTER(_XImage)]
        lib.XSetErrorHandler.argtypes = [_ERROR_HANDLER]
        lib.XSetErrorHandler(_on_error)
        _lib = lib
    return _lib


class _Connection:
    def __init__(self, display):
        self.x = _x11()
        self.dpy = self.x.XOpenDisplay(display.encode())
        if not self.dpy:
            raise OSError(f"cannot open display {display}")

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.x.XCloseDisplay(self.dpy)


def _channel(values, mask):
    shift = (mask & -mask).bit_length() - 1
    return ((values & mask) >> shift).astype(np.uint8)


def window_pixels(display, window):
    """The window's pixels as rows of RGB, or None when the window cannot be read just now."""
    with _Connection(display) as c:
        del _errors[:]
        root, x, y = c_ulong(), c_int(), c_int()
        w, h, border, depth = c_uint(), c_uint(), c_uint(), c_uint()
        if not c.x.XGetGeometry(c.dpy, window, byref(root), byref(x), byref(y), byref(w),
                                byref(h), byref(border), byref(depth)):
            return None
        image = c.x.XGetImage(c.dpy, window, 0, 0, w.value, h.value, _ALL_PLANES, _ZPIXMAP)
        if not image or _errors:
            return None
        try:
            im = image.contents
            if im.bits_per_pixel != 32:
                raise OSError(f"cannot read {im.bits_per_pixel}-bit pixels")
            raw = ctypes.string_at(im.data, im.bytes_per_line * im.height)
            order = "<u4" if im.byte_order == 0 else ">u4"
            values = np.frombuffer(raw, dtype=order).reshape(im.height, -1)[:, :im.width]
            return np.dstack([_channel(values, im.red_mask), _channel(values, im.green_mask),
                              _channel(values, im.blue_mask)])
        finally:
            c.x.XDestroyImage(image)


def send_delete_window(display, window):
    """Asks the window to close: the WM_DELETE_WINDOW message that a window manager sends when
    the user clicks the close button (Xvfb runs without a window manager)."""
    with _Connection(display) as c:
        event = _Event()
        event.client.type = _CLIENT_MESSAGE
        event.client.send_event = 1
        event.client.display = c.dpy
        event.client.window = window
        event.client.message_type = c.x.XInternAtom(c.dpy, b"WM_PROTOCOLS", 0)
        event.client.format = 32
        event.client.data[0] = c.x.XInternAtom(c.dpy, b"WM_DELETE_WINDOW", 0)
        event.client.data[1] = 0  # CurrentTime
        c.x.XSendEvent(c.dpy, window, 0, 0, byref(event))
        c.x.XSync(c.dpy, 0)
