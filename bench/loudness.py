#!/usr/bin/python3
"""How loud the game sounds: loudness (LUFS, K-weighted as broadcast meters weigh it) and RMS
of the media files and of recordings of the mixed output.

    bench/loudness.py media [--media DIR]
        each effect over its music, the match music's 5-s blocks, the match music's length and
        its blocks to the end
    bench/loudness.py play FILE [--moments NAME:SECONDS,...]
        integrated loudness of a recording, its loudest 400-ms moment, and the same per moment
        of the cycle (each moment runs from its start to the next one's)

A recording is a WAV file, raw 16-bit stereo at 44100 Hz (what the mix tests write with
BRACKWEN_MIX_RECORD set), or, named *.f32, raw floating-point stereo (what SDL's disk audio
driver writes for the game); MP3 files are decoded with lame. Needs numpy only.
"""

import argparse
import os
import subprocess
import sys
import tempfile
import wave

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools", "media"))
from synth import RATE, db, sounding_rms  # noqa: E402  (the measure the levels are set with)
MATCH_SECONDS = 1001 / 30


def load(path):
    """(n, 2) float samples, full scale 1."""
    if path.lower().endswith(".mp3"):
        with tempfile.TemporaryDirectory() as tmp:
            out = os.path.join(tmp, "decoded.wav")
            subprocess.run(["lame", "--decode", "--quiet", path, out], check=True)
            return load(out)
    if path.lower().endswith(".wav"):
        with wave.open(path, "rb") as w:
            if w.getframerate() != RATE or w.getsampwidth() != 2:
                sys.exit(f"{path}: not 16-bit at {RATE} Hz")
            channels = w.getnchannels()
            data = np.frombuffer(w.readframes(w.getnframes()), dtype="<i2")
    elif path.lower().endswith(".f32"):
        return np.fromfile(path, dtype="<f4").astype(float).reshape(-1, 2)
    else:
        channels, data = 2, np.fromfile(path, dtype="<i2")
    x = data.astype(float).reshape(-1, channels) / 32768.0
    return np.repeat(x, 2, axis=1) if channels == 1 else x[:, :2]


def _biquad_response(b, a, freqs):
    z = np.exp(-2j * np.pi * freqs / RATE)
    return (b[0] + b[1] * z + b[2] * z * z) / (a[0] + a[1] * z + a[2] * z * z)


def k_filters():
    """The two stages of the K-weighting (a high shelf for the head, a high-pass) at RATE,
    from their analogue design, so that any sample rate gets the same curve."""
    f0, gain, q = 1681.974450955533, 3.999843853973347, 0.7071752369554196
    k = np.tan(np.pi * f0 / RATE)
    vh = 10.0 ** (gain / 20.0)
    vb = vh**0.4996667741545416
    a0 = 1.0 + k / q + k * k
    shelf = ([(vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0,
              (vh - vb * k / q + k * k) / a0],
             [1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0])
    f0, q = 38.13547087602444, 0.5003270373238773
    k = np.tan(np.pi * f0 / RATE)
    a0 = 1.0 + k / q + k * k
    highpass = ([1.0, -2.0, 1.0], [1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0])
    return shelf, highpass


def k_weighted(x):
    """Filtered through the spectrum: the filters' responses die out within a few hundred
    samples, so the wrap-around of a long recording changes nothing that is measured."""
    n = len(x)
    pad = n + RATE // 2
    spectrum = np.fft.rfft(x, pad, axis=0)
    freqs = np.fft.rfftfreq(pad, 1.0 / RATE)
    h = np.ones_like(freqs, dtype=complex)
    for b, a in k_filters():
        h *= _biquad_response(b, a, freqs)
    return np.fft.irfft(spectrum * h[:, None], pad, axis=0)[:n]


def block_power(y, seconds, hop):
    """Mean square (summed over both channels) of windows `seconds` long every `hop` s."""
    size, step = int(round(seconds * RATE)), int(round(hop * RATE))
    power = np.sum(y * y, axis=1)
    cum = np.concatenate([[0.0], np.cumsum(power)])
    starts = np.arange(0, max(1, len(y) - size + 1), step)
    ends = np.minimum(starts + size, len(y))
    return starts / RATE, (cum[ends] - cum[starts]) / size


def lufs(power):
    return -0.691 + 10.0 * np.log10(np.maximum(power, 1e-20))


def momentary(x):
    """(start times, loudness) of every 400-ms window, 100 ms apart."""
    t, p = block_power(k_weighted(x), 0.4, 0.1)
    return t, lufs(p)


def integrated(x):
    """Gated: windows under -70 LUFS are silence, and windows 10 LU under the mean of the
    rest do not count."""
    _, p = block_power(k_weighted(x), 0.4, 0.1)
    p = p[lufs(p) > -70.0]
    if len(p) == 0:
        return -np.inf
    p = p[lufs(p) > lufs(np.mean(p)) - 10.0]
    return float(lufs(np.mean(p)))


def rms_blocks(x, seconds=5.0):
    """RMS in dBFS of consecutive blocks; the last one may be shorter."""
    size = int(seconds * RATE)
    return [db(np.sqrt(np.mean(x[i : i + size] ** 2))) for i in range(0, len(x), size)]


def loudest_rms(x, seconds=5.0):
    """RMS in dBFS of the loudest stretch of `seconds`, stretches starting every 0.1 s."""
    _, p = block_power(x, seconds, 0.1)
    return db(np.sqrt(np.max(p) / 2))


def media(args):
    d = args.media
    title = load(os.path.join(d, "Menu-A.mp3"))
    game = load(os.path.join(d, "In-Game-A.mp3"))
    match_part = game[: int(MATCH_SECONDS * RATE)]
    title_top = loudest_rms(title)
    match_top = loudest_rms(match_part)
    print(f"title music: loudest 5 s {title_top:.1f} dBFS")
    print("match music, 5-s blocks over 0-33.4 s: "
          + " ".join(f"{v:.1f}" for v in rms_blocks(match_part)))
    print(f"match music: loudest 5 s {match_top:.1f} dBFS")
    print(f"In-Game-A.mp3: {len(game) / RATE:.2f} s; 5-s blocks to the end: "
          + " ".join(f"{v:.1f}" for v in rms_blocks(game)))
    print("effect             sounding RMS  over its music")
    effects = [("BW Countdown.wav", title_top, "title")]
    effects += [(f"BW Jump{k}.wav", match_top, "match") for k in range(1, 5)]
    effects += [(f"BW Pickup{k}.wav", match_top, "match") for k in range(1, 5)]
    effects += [("BW PebbleDrop.wav", match_top, "match")]
    for name, music, which in effects:
        level = db(sounding_rms(load(os.path.join(d, name))))
        print(f"{name:18s} {level:6.1f} dBFS  {level - music:+5.1f} dB on the {which} music")


def play(args):
    x = load(args.file)
    whole = integrated(x)
    t, m = momentary(x)
    peak = db(np.max(np.abs(x)))
    print(f"{args.file}: {len(x) / RATE:.1f} s, integrated {whole:.1f} LUFS, loudest 400 ms "
          f"{m.max():.1f} LUFS ({m.max() - whole:+.1f} LU) at {t[m.argmax()]:.1f} s, "
          f"peak {peak:.1f} dBFS")
    if not args.moments:
        return
    marks = []
    for item in args.moments.split(","):
        name, start = item.rsplit(":", 1)
        marks.append((name, float(start)))
    print("moment        from      to   loudest 400 ms   over the whole   integrated")
    for i, (name, start) in enumerate(marks):
        end = marks[i + 1][1] if i + 1 < len(marks) else len(x) / RATE
        inside = (t >= start) & (t + 0.4 <= end + 1e-9)
        part = x[int(start * RATE) : int(end * RATE)]
        if not inside.any() or len(part) < RATE // 2:
            continue
        print(f"{name:10s} {start:6.1f}  {end:6.1f}   {m[inside].max():8.1f} LUFS   "
              f"{m[inside].max() - whole:+8.1f} LU   {integrated(part):8.1f} LUFS")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    sub = parser.add_subparsers(dest="what", required=True)
    m = sub.add_parser("media")
    m.add_argument("--media", default=os.path.join(os.path.dirname(__file__), "..", "Media"))
    p = sub.add_parser("play")
    p.add_argument("file")
    p.add_argument("--moments", default="")
    args = parser.parse_args()
    media(args) if args.what == "media" else play(args)


if __name__ == "__main__":
    main()
