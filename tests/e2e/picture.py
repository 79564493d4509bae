"""What the tests look for in the 640-by-400 picture read back from a screenshot.

Everything here works on what is visible: texts matched against the glyphs of the game's own
fonts, the exact shadow colours under player cards, the brick tile repeated over the arena, and
regions compared with earlier screenshots.
"""

import os

import numpy as np

PICTURE_W, PICTURE_H = 640, 400

# The two shadow squares under every player card (and, smaller, under every pebble).
DARK = (0x30, 0x30, 0x30)
LIGHT = (0x70, 0x70, 0x70)

# The arena: a solid border and thirty platform tiles (column, row), 32-by-32 pixels each.
PLATFORMS = [(1, 4), (2, 4), (3, 4), (3, 5), (3, 6), (4, 6), (16, 4), (17, 4), (18, 4),
             (16, 5), (15, 6), (16, 6), (5, 9), (4, 10), (5, 10), (14, 9), (14, 10), (15, 10),
             (9, 10), (10, 10), (9, 11), (10, 11), (7, 5), (12, 5), (7, 6), (12, 6), (8, 7),
             (9, 7), (10, 7), (11, 7)]
COLUMNS, ROWS = 20, 13


def solid_tile(c, r):
    return c in (0, COLUMNS - 1) or r in (0, ROWS - 1) or (c, r) in PLATFORMS


def same_colour(pixels, colour, tolerance=6):
    return np.all(np.abs(pixels - np.array(colour, dtype=np.int16)) <= tolerance, axis=-1)


def differs(a, b, tolerance=24):
    """Pixels that changed between two pictures of the same region."""
    return np.abs(a - b).sum(axis=-1) > tolerance


def stretch_mismatch(picture):
    """Share of window pixels that are not the picture stretched over the whole window without
    smoothing. A window pixel whose centre falls exactly on the border of two picture pixels
    may show either of them."""
    h, w, _ = picture.window.shape
    window = picture.window.astype(np.int16)

    def sources(size, count):
        centre = (np.arange(size) + 0.5) * count / size
        low = np.clip(np.floor(centre - 1e-6).astype(int), 0, count - 1)
        high = np.clip(np.floor(centre + 1e-6).astype(int), 0, count - 1)
        return low, high

    xs, ys = sources(w, picture.pixels.shape[1]), sources(h, picture.pixels.shape[0])
    ok = np.zeros((h, w), dtype=bool)
    for y_map in ys:
        for x_map in xs:
            ok |= np.all(picture.pixels[y_map][:, x_map] == window, axis=-1)
    return float(np.mean(~ok))


# --- title screen ---------------------------------------------------------------------------

def still_card_in_column(picture, p):
    """A player card drawn still at (160p + 64, 160): its dark shadow shows as a 32-pixel strip
    at x = 160p + 62 and its light shadow as a strip at y = 192."""
    x = 160 * p + 62
    dark = same_colour(picture.region(x, 162, x + 1, 194), DARK)
    light = same_colour(picture.region(x + 1, 192, x + 30, 193), LIGHT)
    return bool(dark.all() and light.mean() > 0.5)


# --- match ----------------------------------------------------------------------------------

def tile(picture, c, r):
    return picture.region(32 * c, 32 * r, 32 * c + 32, 32 * r + 32)


def tile_likeness(picture):
    """For each tile of rows 0 to 11, the share of its pixels equal to the top-left corner tile
    (row 12 is cut off by the picture's bottom edge)."""
    reference = tile(picture, 0, 0)
    likeness = np.zeros((ROWS - 1, COLUMNS))
    for r in range(ROWS - 1):
        for c in range(COLUMNS):
            likeness[r, c] = np.mean(~differs(tile(picture, c, r), reference, tolerance=12))
    return likeness


def arena_mismatches(picture):
    """Tiles that do not look as the arena should: a solid tile that is not mostly brick, or an
    open tile that is. Pebbles and players standing on a tile cover part of it."""
    likeness = tile_likeness(picture)
    wrong = []
    for r in range(ROWS - 1):
        for c in range(COLUMNS):
            solid = solid_tile(c, r)
            if (solid and likeness[r, c] < 0.5) or (not solid and likeness[r, c] > 0.3):
                wrong.append((c, r, round(float(likeness[r, c]), 2)))
    return wrong


def shows_arena(picture):
    reference = tile(picture, 0, 0)
    # A brick tile has texture; a blank picture would make every tile "alike".
    if len(np.unique(reference.reshape(-1, 3), axis=0)) < 4:
        return False
    # Pebbles heaped on one platform can hide most of a tile; two such tiles of 240 still
    # leave no doubt that this is the arena.
    return len(arena_mismatches(picture)) <= 2


def players(picture):
    """Top-left corners (X, Y) of the player cards in the picture, found by the 32-pixel dark
    shadow strip at X - 2 that no other drawing has (a pebble's strip is 16 pixels)."""
    dark = same_colour(picture.pixels, DARK, tolerance=0)
    found = []
    for x in np.nonzero(dark.sum(axis=0) >= 30)[0]:
        column = dark[:, x].astype(np.int8)
        # Runs of 30 or more dark pixels in this column.
        edges = np.diff(np.concatenate(([0], column, [0])))
        starts, ends = np.nonzero(edges == 1)[0], np.nonzero(edges == -1)[0]
        for s, e in zip(starts, ends):
            if 30 <= e - s <= 34:
                found.append((int(x) + 2, int(s) - 2))
    return sorted(found)


# --- text ---------------------------------------------------------------------------------

class Font:
    """A bitmap font as the game's Media folder holds it: 16 by 6 cells for the characters 32 to
    127, each drawn in its own colours; with kerning, a glyph's opaque columns a..b stand at the
    pen and advance it by their width plus an eighth of a cell (at least 1), and a text's width
    ends at its last glyph, without that gap."""

    def __init__(self, path):
        from PIL import Image
        image = np.array(Image.open(path).convert("RGBA")).astype(np.int16)
        self.cell_w, self.cell_h = image.shape[1] // 16, image.shape[0] // 6
        self.image = image

    def glyph(self, char):
        row, col = divmod(ord(char) - 32, 16)
        return self.image[row * self.cell_h:(row + 1) * self.cell_h,
                          col * self.cell_w:(col + 1) * self.cell_w]

    def layout(self, text, kerning):
        """Where each glyph's cell lands relative to the pen's start, and the text's width."""
        places, pen, gap = [], 0, 0
        for char in text:
            glyph = self.glyph(char)
            if not kerning:
                places.append((char, pen))
                pen += self.cell_w
                continue
            columns = np.nonzero((glyph[..., 3] > 0).any(axis=0))[0]
            if len(columns) == 0:
                pen, gap = pen + self.cell_w // 2, 0
                continue
            first, last = int(columns[0]), int(columns[-1])
            places.append((char, pen - first))
            gap = max(1, self.cell_w // 8)
            pen += (last - first + 1) + gap
        return places, pen - gap

    def width(self, text, kerning=True):
        return self.layout(text, kerning)[1]


def reads(picture, font, text, x, y, kerning=False, jitter=0):
    """How well the picture shows `text` printed at (x, y), give or take `jitter` pixels: the
    best share of the glyphs' opaque pixels found in their own colours."""
    places, _ = font.layout(text, kerning)
    best = 0.0
    for dy in range(-jitter, jitter + 1):
        for dx in range(-jitter, jitter + 1):
            hits = total = 0
            for char, offset in places:
                glyph = font.glyph(char)
                opaque = glyph[..., 3] == 255
                gx, gy = x + dx + offset, y + dy
                x0, y0 = max(gx, 0), max(gy, 0)
                x1 = min(gx + font.cell_w, PICTURE_W)
                y1 = min(gy + font.cell_h, PICTURE_H)
                if x1 <= x0 or y1 <= y0:
                    total += np.count_nonzero(opaque)
                    continue
                part = glyph[y0 - gy:y1 - gy, x0 - gx:x1 - gx]
                seen = picture.region(x0, y0, x1, y1)
                close = np.all(np.abs(seen - part[..., :3]) <= 6, axis=-1)
                hits += np.count_nonzero(close & (part[..., 3] == 255))
                total += np.count_nonzero(opaque)
            if total:
                best = max(best, hits / total)
    return best


def reads_centred(picture, font, text, y, jitter=0):
    """A large word printed with kerning and centred on x 320, as the game centres them."""
    return reads(picture, font, text, 320 - font.width(text) // 2, y, kerning=True,
                 jitter=jitter)


# Every opaque pixel of a text in place: what is left allows for a covering card or pebble.
READS = 0.98


# --- what the screens show ------------------------------------------------------------------

class Fonts:
    """The three fonts of the game's Media folder."""

    def __init__(self, media):
        self.main = Font(os.path.join(media, "font.png"))
        self.large = Font(os.path.join(media, "font64.png"))


def shows_invitation(picture, fonts, p):
    """Column p of the title screen shows PRESS / FIRE, centred on the column."""
    c = 160 * p + 80
    return (reads(picture, fonts.main, "PRESS", c - 40, 128) >= READS
            and reads(picture, fonts.main, "FIRE", c - 32, 144) >= READS)


COUNTDOWN = ("READY", "STEADY", "GO!!!")


def countdown_word(picture, fonts):
    """The countdown word over the title screen's columns, or None."""
    for word in COUNTDOWN:
        if reads_centred(picture, fonts.large, word, 72, jitter=1) >= READS:
            return word
    return None


def shows_judgement(picture, fonts):
    return reads_centred(picture, fonts.large, "JUDGEMENT", 8, jitter=1) >= READS


def shows_verdict(picture, fonts):
    return (shows_judgement(picture, fonts)
            and reads_centred(picture, fonts.large, "WINNER", 256, jitter=1) >= READS)


def shows_pebble_count(picture, fonts, p, count=None, jitter=1):
    """Column p of the judgement shows "Pebbles" and, if given, that count below it."""
    m = 160 * p + 80
    if reads(picture, fonts.main, "Pebbles", m - 56, 224, jitter=jitter) < READS:
        return False
    if count is None:
        return True
    text = str(count)
    return reads(picture, fonts.main, text, m - 8 * len(text), 240, jitter=jitter) >= READS
