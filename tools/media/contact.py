"""A contact sheet of every picture the generator makes, for looking at."""

import numpy as np
from PIL import Image, ImageDraw


def _text(sheet, font, text, x, y):
    """Prints with one of our own font sheets, kerned, as the game does."""
    cw, ch = font.width // 16, font.height // 6
    a = np.array(font)
    for c in text:
        i = ord(c) - 32 if 32 <= ord(c) <= 126 else ord("?") - 32
        cell = a[(i // 16) * ch : (i // 16 + 1) * ch, (i % 16) * cw : (i % 16 + 1) * cw]
        cols = np.nonzero(cell[..., 3].any(axis=0))[0]
        if cols.size == 0:
            x += cw // 2
            continue
        glyph = Image.fromarray(cell[:, cols[0] : cols[-1] + 1])
        sheet.alpha_composite(glyph, (x, y))
        x += cols[-1] - cols[0] + 1 + max(1, cw // 8)
    return x


def sheet(pics):
    """pics: the generated images by file name."""
    font, font8, font64 = pics["font.png"], pics["font8.png"], pics["font64.png"]
    hero, bg, tile = pics["hero.png"], pics["starburst.png"], pics["platform.png"]
    out = Image.new("RGBA", (1320, 1700), (90, 90, 96, 255))

    # The strip, twice enlarged, each frame labelled with its number.
    grid = Image.new("RGBA", (10 * 72, 8 * 80), (0, 0, 0, 0))
    for f in range(80):
        fr = hero.crop(((f % 10) * 32, (f // 10) * 32, (f % 10) * 32 + 32, (f // 10) * 32 + 32))
        x, y = (f % 10) * 72, (f // 10) * 80
        grid.paste((60, 40, 90, 255), (x, y + 12, x + 64, y + 76))
        grid.alpha_composite(fr.resize((64, 64), Image.NEAREST), (x, y + 12))
        _text(grid, font8, str(f), x + 2, y + 2)
    out.alpha_composite(grid, (8, 8))

    # Mixed cards (layer 0 of one row, layer 1 of another) on the background, at 2x.
    cards = bg.convert("RGBA").crop((0, 0, 320, 80))
    for i in range(10):
        o, c1, c2 = i % 5, i % 8, (i * 3 + 2) % 8
        x, y = 8 + i * 30, 20
        ImageDraw.Draw(cards).rectangle((x - 2, y + 2, x + 29, y + 33), fill=(48, 48, 48))
        ImageDraw.Draw(cards).rectangle((x - 1, y + 1, x + 30, y + 32), fill=(112, 112, 112))
        for f in (c1 * 10 + o * 2, c2 * 10 + o * 2 + 1):
            fr = hero.crop(((f % 10) * 32, (f // 10) * 32, (f % 10) * 32 + 32, (f // 10) * 32 + 32))
            cards.alpha_composite(fr, (x, y))
        _text(cards, font8, "20", x, y)
    out.alpha_composite(cards.resize((640, 160), Image.NEAREST), (8, 660))

    # The three fonts: their sheets and sample lines.
    out.alpha_composite(font8.resize((256, 96), Image.NEAREST), (740, 8))
    out.alpha_composite(font, (740, 120))
    out.alpha_composite(font64.resize((512, 192), Image.NEAREST), (740, 230))

    # The background with a row of tiles, pebbles, a card and the texts the game prints.
    scene = bg.convert("RGBA")
    for c in range(20):
        scene.alpha_composite(tile.convert("RGBA"), (c * 32, 384))
        scene.alpha_composite(tile.convert("RGBA"), (c * 32, 0))
    for c in range(6, 13):
        scene.alpha_composite(tile.convert("RGBA"), (c * 32, 256))
    peb = hero.crop((64, 192, 96, 224)).resize((16, 32), Image.NEAREST)
    sd = ImageDraw.Draw(scene)
    for px in (210, 240, 262, 300):
        sd.rectangle((px - 2, 242, px + 13, 257), fill=(48, 48, 48))
        sd.rectangle((px - 1, 241, px + 14, 256), fill=(112, 112, 112))
        scene.alpha_composite(peb, (px, 240))
    for p in range(4):
        x = 160 * p + 64
        sd.rectangle((x - 2, 162, x + 29, 193), fill=(48, 48, 48))
        sd.rectangle((x - 1, 161, x + 30, 192), fill=(112, 112, 112))
        for f in ((p * 2) * 10 + p * 2, ((p * 2 + 3) % 8) * 10 + p * 2 + 1):
            fr = hero.crop(((f % 10) * 32, (f // 10) * 32, (f % 10) * 32 + 32, (f // 10) * 32 + 32))
            scene.alpha_composite(fr, (x, 160))
        _text(scene, font, "Name 12", 160 * p + 24, 224)
        for row, c in ((256, p * 2), (272, (p * 2 + 3) % 8)):
            sw = hero.crop((64, c * 32, 96, c * 32 + 32))
            scene.alpha_composite(sw, (160 * p + 120, row))
    _text(scene, font, "-= BRACKWEN =-", 24, 24)
    _text(scene, font8, "Controls: WASD+VB, ~+OP, GAMEPADS", 368, 8)
    _text(scene, font8, "Voice: espeak-ng", 8, 368)
    _text(scene, font8, "Window and sound: SDL2", 8, 376)
    _text(scene, font8, "Pictures: libpng", 8, 384)
    _text(scene, font, "29.97s", 290, 40)
    _text(scene, font64, "STEADY", 220, 72)
    _text(scene, font64, "Quentin!!!", 150, 300)
    out.alpha_composite(scene, (8, 840))
    _text(out, font, "AaBbCcDdEeFfGgHhIiJjKkLlMm 0123456789", 660, 1250)
    _text(out, font, "NnOoPpQqRrSsTtUuVvWwXxYyZz ~!?.,:;+-=", 660, 1270)
    _text(out, font64, "JUDGEMENT", 660, 1300)
    _text(out, font64, "WINNER 3.0s", 660, 1370)
    _text(out, font8, "The quick brown fox jumps over the lazy dog. 0123456789 ~", 660, 1450)
    out.alpha_composite(tile.convert("RGBA").resize((128, 128), Image.NEAREST), (660, 1470))
    # Letters that players could take for one another, side by side in every font.
    _text(out, font8, "D0O S5 B8 G6 2Z 1Il  Controls: WASD+VB, ~+OP", 800, 1470)
    _text(out, font, "D0O S5 B8 G6 2Z 1Il Dax", 800, 1484)
    _text(out, font64, "READY Dax", 800, 1506)
    _text(out, font64, "DO S5 B8 G6", 660, 1606)
    return out.convert("RGB")


# The spectrograms show 90 dB under each sound's loudest partial: a partial folded back from
# above half the sample rate would show as a line that falls while the tone rises.
_RANGE_DB = 90.0
_HEAT = np.array([(0, 0, 0), (40, 0, 110), (170, 0, 90), (240, 90, 0), (255, 220, 60), (255, 255, 255)])


def spectrogram(x, width=250, height=256, rate=44100):
    """A picture of mono samples x: time to the right, 0 to rate/2 upwards, linear."""
    size, hop = 1024, 32
    pad = np.concatenate([np.zeros(size // 2), x, np.zeros(size)])
    frames = max(1, (len(pad) - size) // hop)
    idx = np.arange(size)[None, :] + hop * np.arange(frames)[:, None]
    mag = np.abs(np.fft.rfft(pad[idx] * np.hanning(size), axis=1))
    db = 20 * np.log10(np.maximum(mag, 1e-12) / max(mag.max(), 1e-12))
    level = np.clip(1.0 + db / _RANGE_DB, 0.0, 1.0)
    cols = np.minimum((np.arange(width) * frames) // width, frames - 1)
    rows = np.minimum(((height - 1 - np.arange(height)) * (size // 2 + 1)) // height, size // 2)
    grid = level[cols][:, rows].T * (len(_HEAT) - 1)
    lo = np.floor(grid).astype(int).clip(0, len(_HEAT) - 2)
    rgb = _HEAT[lo] + (_HEAT[lo + 1] - _HEAT[lo]) * (grid - lo)[..., None]
    return Image.fromarray(rgb.astype(np.uint8), "RGB")


def sound_panel(sounds, font8):
    """sounds: (name, mono samples) pairs; a grid of their spectrograms with their names."""
    per_row, cell_w, cell_h = 5, 262, 272
    rows = (len(sounds) + per_row - 1) // per_row
    panel = Image.new("RGBA", (per_row * cell_w, rows * cell_h), (90, 90, 96, 255))
    for i, (name, x) in enumerate(sounds):
        cx, cy = (i % per_row) * cell_w, (i // per_row) * cell_h
        panel.paste(spectrogram(x), (cx + 4, cy + 14))
        _text(panel, font8, f"{name}  {len(x) / 44100:.2f}s", cx + 4, cy + 3)
    return panel


def stack(top, bottom):
    out = Image.new("RGB", (max(top.width, bottom.width), top.height + bottom.height), (90, 90, 96))
    out.paste(top, (0, 0))
    out.paste(bottom.convert("RGB"), (0, top.height))
    return out
