"""The music: a title loop, the match tune and a short silence, made as WAV
and encoded to MP3 with lame.

The title loop is rendered on a ring: whatever rings on past the loop's end
is added back at its start, so the last sample runs straight into the first
and the loop has neither gap nor click. lame stores its encoder delay and
padding in the file's header, which the decoder uses to play the loop
sample-exact.
"""

import functools
import os
import subprocess

import numpy as np

import synth as s
from synth import RATE


class Track:
    def __init__(self, seconds, ring=False):
        self.n = int(round(seconds * RATE))
        self.buf = np.zeros((self.n, 2))
        self.ring = ring

    def add(self, x, at_seconds, gain=1.0, pan=0.0):
        start = int(round(at_seconds * RATE))
        left, right = gain * min(1.0, 1.0 - pan), gain * min(1.0, 1.0 + pan)
        idx = np.arange(start, start + len(x))
        if self.ring:
            idx %= self.n
        else:
            keep = idx < self.n
            idx, x = idx[keep], x[keep]
        np.add.at(self.buf[:, 0], idx, x * left * 0.5)
        np.add.at(self.buf[:, 1], idx, x * right * 0.5)


# Many notes repeat exactly (riffs, arpeggios), and each is a sum of many partials.
@functools.lru_cache(maxsize=None)
def note(kind, midi_note, seconds, decay=6.0, duty=0.5, vibrato=0.0):
    n = int(seconds * RATE)
    f = s.midi(midi_note)
    if vibrato:
        t = np.arange(n) / RATE
        f = f * (1 + vibrato * np.sin(2 * np.pi * 5.5 * t) * np.clip(t * 4 - 0.4, 0, 1))
    ph = s.phase(f, n)
    if kind == "square":
        x = s.square(ph, f, duty)
    elif kind == "triangle":
        x = s.triangle(ph, f)
    else:
        x = s.sine(ph)
    e = s.env_ad(n, 0.004, decay)
    return s.fade(x * e, 0.002, 0.01)


_drum_cache = {}


def drum(kind, seed=0):
    key = (kind, seed)
    if key in _drum_cache:
        return _drum_cache[key]
    if kind == "kick":
        n = int(0.25 * RATE)
        f = 50 + 110 * np.exp(-np.arange(n) / RATE * 30)
        x = s.sine(s.phase(f, n)) * s.env_ad(n, 0.001, 12)
    elif kind == "snare":
        n = int(0.2 * RATE)
        x = s.lowpass(s.noise(n, 100 + seed), 6000) * s.env_ad(n, 0.001, 20)
        x += 0.5 * s.sine(s.phase(190, n)) * s.env_ad(n, 0.001, 30)
    elif kind == "hat":
        n = int(0.05 * RATE)
        x = s.highpass(s.noise(n, 200 + seed), 7000) * s.env_ad(n, 0.0005, 70)
    elif kind == "crash":
        n = int(1.6 * RATE)
        x = s.highpass(s.noise(n, 300 + seed), 4000) * s.env_ad(n, 0.001, 2.5)
    else:
        raise ValueError(kind)
    x = s.fade(x, 0.0005, 0.01)
    _drum_cache[key] = x
    return x


# Chords as MIDI roots of minor/major triads: (root, quality).
MINOR, MAJOR = (0, 3, 7), (0, 4, 7)


def _chord(root, quality):
    return [root + i for i in quality]


def menu_loop():
    """Eight bars at 120 bpm (16 s): A minor, F, C, G; a calm arpeggio, a bass,
    soft drums and a simple tune over the second half."""
    bpm = 120
    beat = 60.0 / bpm
    prog = [(57, MINOR), (53, MAJOR), (48, MAJOR), (55, MAJOR)] * 2
    tr = Track(8 * 4 * beat, ring=True)
    for bar, (root, q) in enumerate(prog):
        t0 = bar * 4 * beat
        chord = _chord(root, q)
        # Arpeggio in eighths, up and down.
        pattern = [0, 1, 2, 1, 0, 1, 2, 1]
        for i, k in enumerate(pattern):
            tr.add(note("square", chord[k] + 12, beat * 0.5, decay=7, duty=0.25), t0 + i * beat * 0.5,
                   0.16, pan=-0.3)
        # Bass on the beats.
        for b in range(4):
            n = root - 12 + (7 if b == 2 else 0)
            tr.add(note("triangle", n, beat * 0.95, decay=3), t0 + b * beat, 0.5)
        # Drums: kick on 1 and 3, snare on 2 and 4, hats on eighths.
        for b in range(4):
            tr.add(drum("kick" if b % 2 == 0 else "snare", bar * 4 + b), t0 + b * beat,
                   0.5 if b % 2 == 0 else 0.25)
        for i in range(8):
            tr.add(drum("hat", bar * 8 + i), t0 + i * beat * 0.5, 0.12 if i % 2 else 0.07, pan=0.4)
    # The tune: bars 4 to 7 (the second pass of the chords), quarter and half notes.
    tune = [
        (76, 1), (74, 1), (72, 1), (69, 1),
        (72, 1.5), (74, 0.5), (72, 1), (69, 1),
        (67, 1), (69, 1), (72, 1), (76, 1),
        (74, 3), (71, 1),
    ]
    t = 4 * 4 * beat
    for m, length in tune:
        tr.add(note("square", m, length * beat * 0.95, decay=2.5, duty=0.5, vibrato=0.006), t, 0.17, pan=0.25)
        t += length * beat
    return tr.buf


# The match tune's tempo and form: 21 bars of the match, the last chord as the clock runs out,
# two bars for it to ring over the tally, twelve bars under the verdict and a closing chord.
GAME_BPM = 150
GAME_BAR = 4 * 60.0 / GAME_BPM
MATCH_BARS = 21
VERDICT_FIRST, VERDICT_BARS = MATCH_BARS + 2, 12
CLOSE_BAR = VERDICT_FIRST + VERDICT_BARS
GAME_SECONDS = CLOSE_BAR * GAME_BAR + 5.0


def game_tune():
    """The match: 150 bpm, 21 bars and a last chord, then an ending for the judgement, about
    61 s in all. The match part builds up in four-bar steps (bass, drums, arpeggio, tune, a
    key change, a drum roll) and lands on its last chord at 33.6 s, as the match's clock runs
    out; the chord rings over the tally, then a calmer, brighter theme in A major plays under
    the verdict and closes on a held A major chord."""
    beat = GAME_BAR / 4
    bars = MATCH_BARS
    end = bars * GAME_BAR
    tr = Track(GAME_SECONDS)
    base = [(52, MINOR), (48, MAJOR), (50, MAJOR), (47, MAJOR)]  # E minor, C, D, B
    riff = [0, 0, 12, 0, 10, 0, 7, 12]
    tune = [76, 79, 81, 79, 76, 74, 76, 71]
    for bar in range(bars):
        t0 = bar * 4 * beat
        shift = 2 if bar >= 16 else 0  # a key change for the last five bars
        root, q = base[bar % 4]
        root += shift
        chord = _chord(root, q)
        level = min(1.0, 0.55 + 0.03 * bar)
        # Bass riff in eighths, from the start.
        for i, k in enumerate(riff):
            tr.add(note("triangle", root - 12 + k, beat * 0.45, decay=5), t0 + i * beat * 0.5, 0.55 * level)
        # Hats from bar 2; sixteenths from bar 12.
        if bar >= 2:
            steps = 16 if bar >= 12 else 8
            for i in range(steps):
                tr.add(drum("hat", bar * 16 + i), t0 + i * beat * 4 / steps, 0.1 if i % 2 else 0.06, pan=0.4)
        # Kick and snare from bar 4; four on the floor from bar 12.
        if bar >= 4:
            for b in range(4):
                if b % 2 == 0 or bar >= 12:
                    tr.add(drum("kick", 0), t0 + b * beat, 0.55)
                if b % 2 == 1:
                    tr.add(drum("snare", bar * 4 + b), t0 + b * beat, 0.3)
        # Arpeggio from bar 6, in sixteenths from bar 12.
        if bar >= 6:
            steps = 16 if bar >= 12 else 8
            for i in range(steps):
                k = chord[[0, 1, 2, 1][i % 4]] + 12 + (12 if i % 8 >= 4 and bar >= 12 else 0)
                tr.add(note("square", k, beat * 4 / steps, decay=9, duty=0.25), t0 + i * beat * 4 / steps,
                       0.11, pan=-0.35)
        # The tune from bar 8, an octave up from bar 16.
        if bar >= 8:
            up = 12 if bar >= 16 else 0
            for i in range(4):
                m = tune[(bar % 2) * 4 + i] + shift + up - (0 if bar % 4 < 2 else 2)
                tr.add(note("square", m, beat * 0.9, decay=2.5, duty=0.5, vibrato=0.006), t0 + i * beat,
                       0.15, pan=0.25)
        # A harmony a third under the tune for the last five bars.
        if bar >= 16:
            for i in range(4):
                m = tune[(bar % 2) * 4 + i] + shift + 12 - (0 if bar % 4 < 2 else 2) - 4
                tr.add(note("square", m, beat * 0.9, decay=2.5, duty=0.25), t0 + i * beat, 0.08, pan=-0.25)
        # A crash at the start of each new section.
        if bar in (4, 8, 12, 16):
            tr.add(drum("crash", bar), t0, 0.22)
        # A snare roll over the last bar, growing louder.
        if bar == bars - 1:
            for i in range(16):
                tr.add(drum("snare", 900 + i), t0 + i * beat / 4, 0.12 + 0.02 * i)
    # A rising noise sweep over the last four bars, up into the last chord.
    start = (bars - 4) * 4 * beat
    n = int((end - start) * RATE)
    ramp = np.linspace(0.0, 1.0, n)
    sweep = s.highpass(s.noise(n, 77), 600) * ramp**2
    sweep = s.lowpass(sweep, 4000) * 0.5
    tr.add(sweep, start, 1.2)
    # The last chord as the clock runs out, ringing over the tally.
    root = 52 + 2
    for m in _chord(root, MINOR) + [root + 12]:
        tr.add(note("square", m, 3.25, decay=0.45, duty=0.5), end, 0.12)
    tr.add(note("triangle", root - 12, 3.25, decay=0.45), end, 0.6)
    tr.add(drum("kick", 0), end, 0.7)
    tr.add(drum("crash", 1), end, 0.3)
    verdict(tr, beat)
    return tr.buf


def verdict(tr, beat):
    """Under the verdict: A major, F sharp minor, D, E, three times round, at half the match's
    drive (bass on the half bar, kick and snare on the beats, a rocking arpeggio), with a tune
    over the last two rounds, then the closing A major chord held until the end."""
    prog = [(57, MAJOR), (54, MINOR), (50, MAJOR), (52, MAJOR)]  # A, F# minor, D, E
    tune = [(76, 1), (78, 1), (81, 2), (80, 1), (78, 1), (76, 2),
            (74, 1), (76, 1), (78, 2), (76, 1.5), (74, 0.5), (73, 2)]
    t_tune = None
    for i in range(VERDICT_BARS):
        bar = VERDICT_FIRST + i
        t0 = bar * 4 * beat
        root, q = prog[i % 4]
        chord = _chord(root, q)
        for h in range(2):
            tr.add(note("triangle", root - 12 + (7 if h else 0), beat * 1.9, decay=2.5), t0 + h * 2 * beat, 0.5)
        for k in range(8):
            m = chord[[0, 2, 1, 2][k % 4]] + 12
            tr.add(note("square", m, beat * 0.5, decay=7, duty=0.25), t0 + k * beat * 0.5, 0.09, pan=-0.3)
        for b in range(4):
            tr.add(drum("kick" if b % 2 == 0 else "snare", 500 + bar * 4 + b), t0 + b * beat,
                   0.4 if b % 2 == 0 else 0.18)
        for k in range(8):
            tr.add(drum("hat", 600 + bar * 8 + k), t0 + k * beat * 0.5, 0.07 if k % 2 else 0.04, pan=0.4)
        if i == 4:
            t_tune = t0
            tr.add(drum("crash", 40), t0, 0.15)
    # The tune over the last eight bars, twice: the second time an octave up.
    t = t_tune
    for up in (0, 12):
        for m, length in tune:
            tr.add(note("square", m + up, length * beat * 0.95, decay=2.0, duty=0.5, vibrato=0.006), t,
                   0.13, pan=0.25)
            t += length * beat
    # The close: a held A major chord over a low A, a last kick and crash, ringing out.
    t0 = CLOSE_BAR * 4 * beat
    for m in _chord(69, MAJOR) + [81]:
        tr.add(note("square", m, 4.8, decay=0.9, duty=0.5), t0, 0.11)
    tr.add(note("triangle", 45, 4.8, decay=0.8), t0, 0.6)
    tr.add(drum("kick", 0), t0, 0.6)
    tr.add(drum("crash", 2), t0, 0.25)


# The match tune's loudness through the match: it still builds, but by 3 dB rather than the
# 7 that its instruments alone would give, so the effects stay heard over its loudest bars
# without standing out of its quiet start. The ending under the verdict sits 2 dB under the
# match's loudest.
MATCH_BUILD_DB = 3.0
VERDICT_UNDER_DB = 2.0


def _level_game(x):
    """Rides the tune's gain bar by bar towards the build above (the gain glides between the
    bars' middles), leaves the last chord and the closing chord to ring out at the gain of the
    bar before them, and sets the whole so that its loudest five seconds within the match sit
    at the music level."""
    bar = int(round(GAME_BAR * RATE))
    targets = {}
    for b in range(MATCH_BARS):
        targets[b] = -MATCH_BUILD_DB * (1.0 - b / (MATCH_BARS - 1))
    for b in range(VERDICT_FIRST, CLOSE_BAR):
        targets[b] = -VERDICT_UNDER_DB
    gains = []
    for b in range(CLOSE_BAR + 1):
        if b in targets:
            rms = np.sqrt(np.mean(x[b * bar : (b + 1) * bar] ** 2))
            gains.append(targets[b] - s.db(rms))
        else:
            gains.append(gains[-1])
    centres = (np.arange(len(gains)) + 0.5) * bar
    # The last chord keeps the gain of the bar it ends, from its very start.
    centres[MATCH_BARS] = MATCH_BARS * bar
    gain_db = np.interp(np.arange(len(x)), centres, gains)
    y = x * (10.0 ** (gain_db / 20.0))[:, None]
    match = y[: int(round(1001 / 30 * RATE))]
    window = 5 * RATE
    power = np.cumsum(np.concatenate([[0.0], np.sum(match**2, axis=1) / 2]))
    loudest = np.sqrt(np.max(power[window:] - power[:-window]) / window)
    return y * (10.0 ** (s.MUSIC_LEVEL / 20.0) / loudest)


def _encode(wav, mp3):
    subprocess.run(
        ["lame", "--quiet", "--noreplaygain", "-m", "j", "-b", "160", "-q", "2", wav, mp3],
        check=True,
    )


def _finish(x):
    return s.set_level(x, s.MUSIC_LEVEL)


def make_all(media, workdir):
    os.makedirs(workdir, exist_ok=True)
    tracks = {
        "Menu-A": _finish(menu_loop()),
        "In-Game-A": _level_game(game_tune()),
        "null": np.zeros((int(0.5 * RATE), 2)),
    }
    for name, x in tracks.items():
        if name == "In-Game-A":
            ramp = np.linspace(1.0, 0.0, int(0.3 * RATE))
            x[-len(ramp) :] *= ramp[:, None]
        wav = os.path.join(workdir, name + ".wav")
        s.write_wav(wav, x)
        _encode(wav, os.path.join(media, name + ".mp3"))
