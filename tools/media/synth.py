"""Small synthesiser shared by the sound effects and the music.

Everything is plain numpy at 44100 Hz; noise comes from seeded generators,
so every run gives the same samples.
"""

import wave

import numpy as np

RATE = 44100

# Both music files play at this RMS (dBFS) (the match music at its loudest); the effects'
# levels are set against it. Low enough that a whole cycle of play sits at a console game's
# loudness (about -24 LUFS) and stays under full scale but for the rare pile-up of every voice
# at once, which the runtime's limiter catches.
MUSIC_LEVEL = -26.5


def t_axis(seconds):
    return np.arange(int(round(seconds * RATE))) / RATE


def phase(freq, n):
    """Running phase (in cycles) of a tone whose frequency may glide (array or number)."""
    f = np.broadcast_to(np.asarray(freq, dtype=float), (n,))
    return np.cumsum(f) / RATE


# Partials are summed one by one (additive synthesis) and stop below this frequency, so no
# wave has a partial above half the sample rate to fold back down as a stray, inharmonic
# whistle. Near the top they fade over a band rather than switch off, so a gliding tone
# loses them smoothly.
PARTIAL_TOP = 18000.0
PARTIAL_FADE = 3000.0
# Partials weaker than this (relative to the first) are not worth their cost.
PARTIAL_FLOOR = 1e-4


def _additive(ph, freq, partial):
    """Sum of sine partials of a tone with running phase ph (cycles) and frequency freq
    (array or number). partial(k) gives (amplitude, phase offset in cycles) of partial k,
    or None when the wave has no such partial."""
    n = len(ph)
    f = np.broadcast_to(np.asarray(freq, dtype=float), (n,))
    lowest = max(float(np.min(f)), 1.0)
    frac = ph % 1.0
    out = np.zeros(n)
    first = None
    k = 1
    while k * lowest < PARTIAL_TOP:
        term = partial(k)
        if term is not None:
            amp, offset = term
            first = first or abs(amp)
            if abs(amp) < PARTIAL_FLOOR * first:
                break
            gain = np.clip((PARTIAL_TOP - k * f) / PARTIAL_FADE, 0.0, 1.0)
            out += amp * gain * np.sin(2 * np.pi * (k * frac + offset))
        k += 1
    return out


def saw(ph, freq):
    """Rising saw, -1 to 1 per cycle."""
    return _additive(ph, freq, lambda k: (-2.0 / (np.pi * k), 0.0))


def square(ph, freq, duty=0.5):
    """Pulse that is high for `duty` of each cycle, without the naive pulse's DC offset
    (2 duty - 1), which adds up across voices and only eats headroom."""

    def partial(k):
        # The difference of two saws half a duty apart, written as one sine per partial.
        a = 4.0 / (np.pi * k) * np.sin(np.pi * k * duty)
        return None if abs(a) < 1e-12 else (a, 0.25 - 0.5 * k * duty)

    return _additive(ph, freq, partial)


def triangle(ph, freq):
    """Triangle, 1 at the start of each cycle and -1 half way."""
    return _additive(ph, freq, lambda k: (8.0 / (np.pi * k) ** 2, 0.25) if k % 2 else None)


def sine(ph):
    return np.sin(2 * np.pi * ph)


def oversampled(x, shaper, factor=4):
    """Applies a waveshaper (tanh, ...) at `factor` times the sample rate and brings the
    result back with an ideal low-pass, so the partials that it adds above half the
    sample rate are dropped instead of folding back."""
    n = len(x)
    spectrum = np.fft.rfft(x)
    up = np.fft.irfft(spectrum, n * factor) * factor
    shaped = np.fft.rfft(shaper(up))
    return np.fft.irfft(shaped[: n // 2 + 1], n) / factor


def noise(n, seed):
    return np.random.default_rng(seed).uniform(-1.0, 1.0, n)


def lowpass(x, cutoff):
    """One-pole low-pass: softens bright waves and noise."""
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


def sounding_rms(x):
    """RMS over the part of a sound that is heard: its 10-ms stretches within 40 dB of the
    loudest one. Mono or (n, 2) stereo."""
    x = np.asarray(x, dtype=float).reshape(len(x), -1)
    size = RATE // 100
    n = len(x) // size
    if n == 0:
        return 0.0
    power = np.mean(x[: n * size].reshape(n, size, -1) ** 2, axis=(1, 2))
    heard = power >= power.max() * 1e-4
    return float(np.sqrt(np.mean(power[heard])))


def db(value):
    return 20.0 * np.log10(max(value, 1e-12))


def set_level(x, dbfs):
    """Scales x so that its sounding RMS is `dbfs` decibels below full scale."""
    rms = sounding_rms(x)
    return x if rms == 0 else x * (10.0 ** (dbfs / 20.0) / rms)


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
    """Band-limited: straight-line interpolation would mirror the speech engine's upper
    band above its own half sample rate."""
    n = int(round(len(x) * dst_rate / src_rate))
    spectrum = np.fft.rfft(x)
    out = np.zeros(n // 2 + 1, dtype=complex)
    keep = min(len(spectrum), len(out))
    out[:keep] = spectrum[:keep]
    return np.fft.irfft(out, n) * (n / len(x))
