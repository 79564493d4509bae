"""The thirteen sound effects: short, faded at both ends, set to their place in the mix,
16-bit mono 44100 Hz."""

import os
import subprocess
import tempfile

import numpy as np

import synth as s
from synth import RATE


def ui_lr():
    """A short, bright tick for changing a value."""
    n = int(0.06 * RATE)
    f = np.linspace(1320, 1480, n)
    x = s.square(s.phase(f, n), f, 0.25) * s.env_ad(n, 0.002, 45)
    return s.lowpass(x, 6000)


def ui_updown():
    """Two quick notes, lower than the left/right tick, for moving between rows."""
    out = []
    for f in (660, 880):
        n = int(0.045 * RATE)
        x = s.square(s.phase(f, n), f, 0.5) * s.env_ad(n, 0.002, 30)
        out.append(s.fade(x, 0.002, 0.006))
    return s.lowpass(np.concatenate(out), 5000)


def countdown():
    """A short, bright blip: the countdown's beats, and the judgement's tally, which starts
    one on every frame. Its fast decay leaves each blip all but gone when the next one starts
    a frame later, so thirty a second make an even ticking at the level of a single one
    rather than a pile-up of overlapping rings."""
    n = int(0.05 * RATE)
    t = np.arange(n) / RATE
    # A quick fall in pitch at the start gives it a percussive edge.
    f = 1047.0 * (1.0 + 0.12 * np.exp(-t * 400))
    ph = s.phase(f, n)
    x = s.sine(ph) + 0.25 * s.sine(ph * 2.0) + 0.15 * s.square(ph, f, 0.5)
    return s.lowpass(x * s.env_ad(n, 0.001, 150), 8000)


# Each player slot has its own voice: the jumps and pickups of slot k share a timbre and key.
PLAYER_VOICES = [
    # (base frequency, wave)
    (330.0, "square"),
    (415.3, "triangle"),
    (523.3, "pulse"),
    (659.3, "saw"),
]


def _wave(kind, ph, freq):
    if kind == "square":
        return s.square(ph, freq, 0.5)
    if kind == "triangle":
        return s.triangle(ph, freq) * 1.2
    if kind == "pulse":
        return s.square(ph, freq, 0.125)
    return s.saw(ph, freq) * 0.8


def jump(k):
    """A rising swoop; higher and with a different wave for each player."""
    base, kind = PLAYER_VOICES[k]
    n = int(0.18 * RATE)
    f = base * 2.0 ** (np.linspace(0, 1.0, n) ** 0.6 * 1.0)
    x = _wave(kind, s.phase(f, n), f) * s.env_ad(n, 0.003, 14)
    return s.lowpass(x, 5000)


def pickup(k):
    """A quick rising arpeggio (root, fifth, octave) in each player's own key and wave."""
    base, kind = PLAYER_VOICES[k]
    parts = []
    for i, semis in enumerate((7, 12, 19)):
        n = int((0.05 if i < 2 else 0.14) * RATE)
        f = base * 2.0 ** (semis / 12.0) * 1.5
        x = _wave(kind, s.phase(f, n), f) * s.env_ad(n, 0.002, 10 if i < 2 else 22)
        parts.append(s.fade(x, 0.002, 0.004))
    return s.lowpass(np.concatenate(parts), 6500)


def pebble_drop():
    """The hit: a hard knock falling in pitch, a crack of noise and a low body."""
    n = int(0.28 * RATE)
    t = np.arange(n) / RATE
    f = 90 + 520 * np.exp(-t * 40)
    knock = s.triangle(s.phase(f, n), f) * s.env_ad(n, 0.0005, 16)
    body = s.sine(s.phase(70 + 60 * np.exp(-t * 25), n)) * s.env_ad(n, 0.001, 11)
    crack = s.lowpass(s.noise(n, 30), 5000) * s.env_ad(n, 0.0003, 60)
    return s.oversampled((knock + 0.8 * body + 1.2 * crack) * 1.8, np.tanh)


def voice_over(workdir):
    """The game's name, shouted: two synthesised voices a little apart in pitch
    and time, driven hard and compressed so that it is punchy."""
    takes = []
    for i, (pitch, speed, variant) in enumerate(((25, 150, "en-us"), (55, 158, "en-us"))):
        raw = os.path.join(workdir, f"vo{i}.wav")
        subprocess.run(
            ["espeak-ng", "-v", variant, "-s", str(speed), "-p", str(pitch), "-a", "200",
             "-w", raw, "[[br'akw,En]]"],
            check=True,
        )
        x, rate = s.read_wav(raw)
        x = s.resample(x, rate, RATE)
        # Trim the silence espeak leaves around the word.
        loud = np.nonzero(np.abs(x) > 0.02)[0]
        x = x[max(0, loud[0] - 200) : loud[-1] + 2000]
        takes.append(x)
    n = max(len(t) for t in takes) + 800
    mix = np.zeros(n)
    mix[: len(takes[0])] += takes[0]
    mix[600 : 600 + len(takes[1])] += 0.8 * takes[1]
    mix = s.normalise(mix, 1.0)
    # Drive and squash for a shout; a short slap-back adds size.
    mix = s.oversampled(mix * 4.0, np.tanh) / np.tanh(4.0)
    slap = np.zeros(n + 3000)
    slap[:n] += mix
    slap[3000:] += 0.3 * mix
    return slap


# The mix: each effect's RMS over its sounding part, in dBFS; the music sits at
# s.MUSIC_LEVEL (the match music at its loudest). The game plays every effect at the full
# volume of its slot and never turns one down, so these levels are the whole mix. Every
# effect of the match is heard over the match music's loudest bars, and the countdown's blip
# over the title music, without standing far out of either. That leaves less headroom for
# the loudest moment the game can make (all four players jumping at once while each of them
# picks up a pebble and one of them is hit on four frames running) than the music alone
# would: the runtime's limiter takes care of the rare pile-up.
LEVELS = {
    "UI LR": s.MUSIC_LEVEL,
    "UI UpDown": s.MUSIC_LEVEL,
    "Countdown": s.MUSIC_LEVEL + 2.5,
    "Jump": s.MUSIC_LEVEL + 1.5,
    "Pickup": s.MUSIC_LEVEL + 1.0,
    "PebbleDrop": s.MUSIC_LEVEL + 2.0,
    # The title screen starts the voice-over on all four of its voices at once: the four
    # together come out 12 dB louder, a shout 3 dB over the title music.
    "VO": s.MUSIC_LEVEL - 9.0,
}


def make_all(media):
    items = {
        "BW UI LR.wav": ui_lr(),
        "BW UI UpDown.wav": ui_updown(),
        "BW Countdown.wav": countdown(),
        "BW PebbleDrop.wav": pebble_drop(),
    }
    for k in range(4):
        items[f"BW Jump{k + 1}.wav"] = jump(k)
        items[f"BW Pickup{k + 1}.wav"] = pickup(k)
    with tempfile.TemporaryDirectory() as tmp:
        items["BW VO.wav"] = voice_over(tmp)
    for name, x in items.items():
        level = LEVELS[name.removeprefix("BW ").removesuffix(".wav").rstrip("1234")]
        s.write_wav(os.path.join(media, name), s.set_level(s.fade(x, 0.003, 0.015), level))
