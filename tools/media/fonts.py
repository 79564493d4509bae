"""The three font sheets: 16 cells by 6 rows, characters 32 to 127 in order.

Each font is the one design in glyphs.py, drawn at its own scale with its own
outline, so all three read alike. Glyphs are centred in their cells, since
the title and judgement screens print without kerning and centre texts by
their number of characters.
"""

import numpy as np
from PIL import Image

import glyphs

INK = (255, 255, 255)
DARK = (24, 14, 34)


def _scale2x(m):
    """Doubles a mask, rounding off diagonal steps (the EPX rule), so large
    letters get smooth slopes instead of staircases."""
    p = np.pad(m, 1)
    P = p[1:-1, 1:-1]
    A, D = p[:-2, 1:-1], p[2:, 1:-1]  # above, below
    C, B = p[1:-1, :-2], p[1:-1, 2:]  # left, right
    out = np.zeros((m.shape[0] * 2, m.shape[1] * 2), dtype=bool)
    out[0::2, 0::2] = np.where((C == A) & (C != D) & (A != B), A, P)
    out[0::2, 1::2] = np.where((A == B) & (A != C) & (B != D), B, P)
    out[1::2, 0::2] = np.where((D == C) & (D != B) & (C != A), C, P)
    out[1::2, 1::2] = np.where((B == D) & (B != A) & (D != C), D, P)
    return out


def _mask(ch, scale, smooth=0):
    """The glyph scaled up: `smooth` doublings by the EPX rule, the rest by plain blocks. A
    glyph with a design at twice the resolution takes it in place of the first doubling."""
    g = np.array(glyphs.glyph(ch), dtype=bool).reshape(glyphs.ROWS, -1)
    fine = glyphs.fine_glyph(ch)
    if fine is not None and smooth > 0:
        g = np.array(fine, dtype=bool)
        smooth -= 1
        scale //= 2
    if g.size == 0:
        return g
    for _ in range(smooth):
        g = _scale2x(g)
        scale //= 2
    return np.kron(g, np.ones((scale, scale), dtype=bool))


def _dilate(mask, radius, shape="square"):
    """Pixels within `radius` of the mask (chessboard or rounded distance)."""
    h, w = mask.shape
    out = np.zeros((h + 2 * radius, w + 2 * radius), dtype=bool)
    for dy in range(-radius, radius + 1):
        for dx in range(-radius, radius + 1):
            if shape == "round" and dx * dx + dy * dy > radius * radius + radius:
                continue
            out[radius + dy : radius + dy + h, radius + dx : radius + dx + w] |= mask
    return out


def _erode(mask, radius):
    return ~_dilate(~np.pad(mask, radius, constant_values=False), radius, "round")[
        2 * radius : -2 * radius, 2 * radius : -2 * radius
    ]


def _rounded(mask, radius, close=True):
    """Rounds a blocky mask: a closing joins pixels that meet only at a corner
    (so slopes become solid strokes) and an opening rounds the outer corners."""
    r = radius

    def grow(m):
        return _dilate(m, r, "round")[r:-r, r:-r]

    p = np.pad(mask, 2 * r)
    closed = _erode(grow(p), r) if close else p
    opened = grow(_erode(closed, r))
    return opened[2 * r : -2 * r, 2 * r : -2 * r]


def _sheet(cell):
    return np.zeros((6 * cell, 16 * cell, 4), dtype=np.uint8)


def _place(sheet, cell, index, rgba):
    """Puts one glyph picture into its cell, centred across and at the top."""
    h, w = rgba.shape[:2]
    assert w <= cell and h <= cell, (index, w, h)
    cx = (index % 16) * cell + (cell - w) // 2
    cy = (index // 16) * cell
    sheet[cy : cy + h, cx : cx + w] = rgba


def font8():
    """8-by-8 cells: the glyph at 1x in a dark outline, so that a pebble count stays legible
    over a light cap or face. The cell has no room for the outline under a descender, nor
    right of the widest glyph ("~"): there it is cut off."""
    cell = 8
    sheet = _sheet(cell)
    for i, ch in enumerate(glyphs.characters()):
        m = _mask(ch, 1)
        if m.size == 0:
            continue
        h, w = m.shape
        pic = np.zeros((h + 2, w + 2, 4), dtype=np.uint8)
        pic[_dilate(m, 1)] = (*DARK, 255)
        pic[1 : h + 1, 1 : w + 1][m] = (*INK, 255)
        _place(sheet, cell, i, pic[:cell, :cell])
    return Image.fromarray(sheet, "RGBA")


def _gradient(h, top, bottom):
    t = np.linspace(0.0, 1.0, h)[:, None]
    return (np.array(top)[None, :] * (1 - t) + np.array(bottom)[None, :] * t).round()


def font16():
    """16-by-16 cells: the glyph at 2x, white fading to pale gold, outlined."""
    cell = 16
    sheet = _sheet(cell)
    grad = _gradient(14, (255, 255, 255), (255, 214, 120))
    for i, ch in enumerate(glyphs.characters()):
        m = _mask(ch, 2, smooth=1)
        if m.size == 0:
            continue
        h, w = m.shape
        ring = _dilate(m, 1)
        pic = np.zeros((h + 2, w + 2, 4), dtype=np.uint8)
        pic[ring] = (*DARK, 255)
        inner = pic[1 : h + 1, 1 : w + 1]
        colours = np.repeat(grad[:, None, :], w, axis=1).astype(np.uint8)
        inner[m, :3] = colours[m]
        inner[m, 3] = 255
        _place(sheet, cell, i, pic)
    return Image.fromarray(sheet, "RGBA")


def font64():
    """64-by-64 cells: the glyph at 8x with smooth, rounded strokes in arcade
    gold, a thick outline and a drop shadow, for the big words in mid-screen."""
    cell, scale, ring, drop = 64, 8, 3, 2
    sheet = _sheet(cell)
    h = glyphs.ROWS * scale
    grad = _gradient(h, (255, 250, 170), (255, 120, 24))
    for i, ch in enumerate(glyphs.characters()):
        m = _mask(ch, scale, smooth=2)
        if m.size == 0:
            continue
        # A fine design has no strokes meeting at a corner only, and gaps that a closing would
        # fill: it is only rounded off.
        m = _rounded(m, 2, close=glyphs.fine_glyph(ch) is None)
        _, w = m.shape
        outline = _dilate(m, ring, "round")
        W, H = w + 2 * ring + drop, h + 2 * ring + drop
        pic = np.zeros((H, W, 4), dtype=np.uint8)
        pic[drop:, drop:][outline] = (0, 0, 0, 160)
        pic[: h + 2 * ring, : w + 2 * ring][outline] = (*DARK, 255)
        inner = pic[ring : ring + h, ring : ring + w]
        colours = np.repeat(grad[:, None, :], w, axis=1)
        # A bright lip along the top of every stroke and a darker rim under it.
        up = np.zeros_like(m)
        up[3:, :] = m[:-3, :]
        down = np.zeros_like(m)
        down[:-3, :] = m[3:, :]
        light = m & ~up
        dark = m & ~down & ~light
        colours = np.where(light[..., None], 255 - (255 - colours) * 0.3, colours)
        colours = np.where(dark[..., None], colours * 0.75, colours)
        inner[m, :3] = colours[m].round().clip(0, 255).astype(np.uint8)
        inner[m, 3] = 255
        _place(sheet, cell, i, pic)
    return Image.fromarray(sheet, "RGBA")
