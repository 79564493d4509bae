#!/usr/bin/env python3
"""What hostile pictures cost the real program: peak memory, and how long a SIGTERM waits.

Each case copies the program and the game's Media/ into a scratch folder, replaces one
picture, and starts the program there under SDL's dummy video and sound drivers (no display
needed). A SIGTERM is sent a fixed delay after the start, while the pictures are still being
loaded if loading takes that long; the figures are the time from the signal to the end of the
process, the process's peak resident memory (ru_maxrss), its exit status, and the error lines
that name the picture.

Cases:
  own-media     the game's own media, for comparison
  file-512MiB   starburst.png made 512 MiB long (the real picture, then zeros)
  bomb-1GiB     a 640 x 400 starburst.png of about 1 MB whose picture data inflates to 1 GiB
  bomb-4GiB     the same, about 4 MB inflating to 4 GiB
  largest       the costliest picture still accepted: 4096 x 4096 of 16-bit RGBA, whose data
                inflates to 128 MiB
  hero-4096     a valid 4096 x 4096 hero.png (about 65 kB), under ulimit -v 150 MiB
  font64-4092   a valid 4096 x 4092 font64.png, under ulimit -v 150 MiB

Usage: bench/hostile_pictures.py [program] [case ...]   (default build/release/brackwen, all)
"""

import os
import resource
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SIGNAL_AFTER_S = 0.3


def chunk(kind, data):
    return (struct.pack(">I", len(data)) + kind + data +
            struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))


def png(width, height, colour, compressed, depth=8):
    """A PNG (colour type 6 RGBA, 2 RGB) with the given zlib stream."""
    out = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, depth,
                                                              colour, 0, 0, 0))
    for at in range(0, len(compressed), 1 << 20):
        out += chunk(b"IDAT", compressed[at:at + (1 << 20)])
    return out + chunk(b"IEND", b"")


def zeros_stream(total):
    """A zlib stream of `total` zero bytes (filter type 0: transparent black pixels).

    Zeros are compressed once in pieces of 64 MiB ended by a full flush, so that a piece
    refers to nothing before it and can be repeated: gigabytes are made in a moment."""
    piece_size = 64 << 20
    z = zlib.compressobj(9)
    whole = z.compress(bytes(piece_size)) + z.flush(zlib.Z_FULL_FLUSH)
    header, piece = whole[:2], whole[2:]
    rest = total % piece_size
    end = zlib.compressobj(9)
    last = end.compress(bytes(rest)) + end.flush(zlib.Z_FULL_FLUSH) if rest else b"\x00\x00"
    # A final empty block of fixed codes, then the checksum of `total` zeros.
    adler = ((total % 65521) << 16) | 1
    return (header + piece * (total // piece_size) + last[2:] + b"\x03\x00" +
            struct.pack(">I", adler))


def write_bomb(path, inflated):
    with open(path, "wb") as f:
        f.write(png(640, 400, 6, zeros_stream(inflated)))


def write_long_file(path, size):
    with open(path, "r+b") as f:
        f.truncate(size)  # the real picture, then zeros (sparse: no disk space)


def write_big(path, width, height, depth=8):
    with open(path, "wb") as f:
        f.write(png(width, height, 6, zeros_stream(height * (1 + width * depth // 2)), depth))


CASES = {
    "own-media": (None, None, None),
    "file-512MiB": ("starburst.png", lambda p: write_long_file(p, 512 << 20), None),
    "bomb-1GiB": ("starburst.png", lambda p: write_bomb(p, 1 << 30), None),
    "bomb-4GiB": ("starburst.png", lambda p: write_bomb(p, 4 << 30), None),
    "largest": ("starburst.png", lambda p: write_big(p, 4096, 4096, 16), None),
    "hero-4096": ("hero.png", lambda p: write_big(p, 4096, 4096), 150 << 20),
    "font64-4092": ("font64.png", lambda p: write_big(p, 4096, 4092), 150 << 20),
}


def run(program, folder, address_limit):
    def limit():
        if address_limit:
            resource.setrlimit(resource.RLIMIT_AS, (address_limit, address_limit))

    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
    log = os.path.join(folder, "log.txt")
    with open(log, "wb") as out:
        start = time.monotonic()
        child = subprocess.Popen([os.path.join(folder, "brackwen")], env=env, stdout=out,
                                 stderr=subprocess.STDOUT, preexec_fn=limit)
        pid, status, usage = 0, 0, None
        while time.monotonic() - start < SIGNAL_AFTER_S and not pid:
            pid, status, usage = os.wait4(child.pid, os.WNOHANG)
            time.sleep(0.001)
        signalled = time.monotonic()
        if not pid:
            os.kill(child.pid, signal.SIGTERM)
            _, status, usage = os.wait4(child.pid, 0)
        ended = time.monotonic()
    with open(log, "rb") as f:
        lines = f.read().decode(errors="replace").splitlines()
    return {
        "wait_ms": (ended - signalled) * 1000.0,
        "total_ms": (ended - start) * 1000.0,
        "peak_mib": usage.ru_maxrss / 1024.0,
        "status": os.waitstatus_to_exitcode(status),
        "lines": lines,
    }


def main():
    args = sys.argv[1:]
    program = os.path.join(ROOT, "build/release/brackwen")
    if args and args[0] not in CASES:
        program = os.path.abspath(args.pop(0))
    names = args or list(CASES)
    media = os.path.join(ROOT, "Media")
    print(f"{'case':<13} {'file':>9} {'SIGTERM->end':>12} {'start->end':>11} {'peak RSS':>10} "
          f"{'status':>6}  line naming the picture")
    for name in names:
        picture, make, address_limit = CASES[name]
        with tempfile.TemporaryDirectory(prefix="brackwen-hostile-") as folder:
            shutil.copy(program, os.path.join(folder, "brackwen"))
            shutil.copytree(media, os.path.join(folder, "Media"))
            size = 0
            if picture:
                make(os.path.join(folder, "Media", picture))
                size = os.path.getsize(os.path.join(folder, "Media", picture))
            r = run(program, folder, address_limit)
        said = [line for line in r["lines"] if picture and picture in line]
        said = said[0][:110] if said else "(none)"
        print(f"{name:<13} {size / 1e6:>6.1f} MB {r['wait_ms']:>9.0f} ms {r['total_ms']:>8.0f} ms "
              f"{r['peak_mib']:>6.0f} MiB {r['status']:>6}  {said}")


if __name__ == "__main__":
    main()
