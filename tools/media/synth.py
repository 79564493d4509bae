"""Small synthesiser shared by the sound effects and the music.

Everything is plain numpy at 44100 Hz; noise comes from seeded generators,
so every run gives the same samples.
"""

import wave

import numpy as np

RATE = 44100


def t_axis(seconds):
    return np.arange(int(round(seconds * RATE))) / RATE


def phase(freq, n):
    """Running phase (in cycles) of a tone whose frequency may glide (array or number)."""
    f = np.broadcast_to(np.asarray(freq, dtype=float), (n,))
    return np.cumsum(f) / RATE


def square(ph, duty=0.5):
    return np.where((ph % 1.0) < duty, 1.0, -1.0)


def triangle(ph):
    return 4.0 * np.abs((ph % 1.0) - 0.5) - 1.0


def sine(ph):
    return np.sin(2 * np.pi * ph)


def saw(ph):
    return 2.0 * (ph % 1.0) - 1.0


def noise(n, seed):
    return np.random.default_rng(seed).uniform(-1.0, 1.0, n)


def lowpass(x, cutoff):
    """One-pole low-pass: takes the fizz off naive square and noise waves."""
    a = np.exp(-2 * np.pi * cutoff / RATE)
    y = np.empty_like(x)
    acc = 0.0
    for i, v in enumerate(x):
        acc = (1 - a) * v + a * acc
        y[i] = acc
    return y


def highpass(x, cutoff):
    return x - lowpass(x, cutoff)


def env_ad(n, attack, decay_rate):
    """Fast attack, exponential decay (decay_rate in 1/s)."""
    t = np.arange(n) / RATE
    e = np.exp(-t * decay_rate)
    a = max(1, int(attack * RATE))
    e[:a] *= np.linspace(0.0, 1.0, a)
    return e


def fade(x, fade_in=0.003, fade_out=0.02):
    """Short fades at both ends, so no sound starts or stops with a click."""
    x = x.copy()
    i = min(len(x), max(1, int(fade_in * RATE)))
    o = min(len(x), max(1, int(fade_out * RATE)))
    x[:i] *= np.linspace(0.0, 1.0, i)
    x[len(x) - o :] *= np.linspace(1.0, 0.0, o)
    return x


def normalise(x, peak=0.89):
    m = np.max(np.abs(x))
    return x if m == 0 else x * (peak / m)


def midi(n):
    return 440.0 * 2.0 ** ((n - 69) / 12.0)


def write_wav(path, x, rate=RATE):
    """16-bit PCM, mono or (n, 2) stereo."""
    x = np.asarray(x)
    channels = 1 if x.ndim == 1 else x.shape[1]
    pcm = np.clip(np.round(x * 32767.0), -32767, 32767).astype("<i2")
    with wave.open(path, "wb") as w:
        w.setnchannels(channels)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(pcm.tobytes())


def read_wav(path):
    with wave.open(path, "rb") as w:
        n = w.getnframes()
        rate = w.getframerate()
        ch = w.getnchannels()
        data = np.frombuffer(w.readframes(n), dtype="<i2").astype(float) / 32768.0
    if ch > 1:
        data = data.reshape(-1, ch).mean(axis=1)
    return data, rate


def resample(x, src_rate, dst_rate):
    n = int(round(len(x) * dst_rate / src_rate))
    return np.interp(np.arange(n) * src_rate / dst_rate, np.arange(len(x)), x)
