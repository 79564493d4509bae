"""The player strip: 32-by-32 frames, ten per row, eight colour rows.

Frame 10*c + 2*o + l is layer l of outfit o in colour row c. A player is
drawn as layer 0 (the body) in one colour row with layer 1 (clothes, face
and details) of another colour row on top, so every layer is shaded from its
own colour row only, and the face is drawn in fixed colours that suit every
body colour.

Outfit 1's body is only a wide round cap in the top half of the frame: it is
also the colour swatch on the title screen (rows 16 pixels apart) and, in the
stone colour row 6, the pebble, drawn squeezed to 16 by 32 so that the cap
becomes a round stone on its 16-by-16 shadow.
"""

import numpy as np
from PIL import Image, ImageDraw

# Base colour of each colour row: red, orange, yellow, green, cyan, blue, stone, pink.
COLOURS = [
    (226, 52, 58),
    (246, 138, 34),
    (250, 218, 60),
    (84, 200, 72),
    (60, 206, 224),
    (76, 116, 246),
    (186, 174, 158),
    (236, 100, 206),
]
OUTLINE = (22, 14, 30)
EYE_WHITE = (255, 255, 255)
PUPIL = (16, 12, 24)
MOUTH = (110, 28, 40)

SIZE = 32


def _shades(base):
    b = np.array(base, dtype=float)
    return {
        "dark": tuple((b * 0.58).round().astype(int)),
        "mid": tuple((b * 0.8).round().astype(int)),
        "base": tuple(b.round().astype(int)),
        "light": tuple((b + (255 - b) * 0.5).round().astype(int)),
    }


class Shape:
    """A 32-by-32 drawing mask built from simple figures."""

    def __init__(self):
        self.img = Image.new("L", (SIZE, SIZE), 0)
        self.d = ImageDraw.Draw(self.img)

    def ellipse(self, x0, y0, x1, y1):
        self.d.ellipse((x0, y0, x1, y1), fill=255)
        return self

    def rect(self, x0, y0, x1, y1):
        self.d.rectangle((x0, y0, x1, y1), fill=255)
        return self

    def rrect(self, x0, y0, x1, y1, r=2):
        self.d.rounded_rectangle((x0, y0, x1, y1), radius=r, fill=255)
        return self

    def poly(self, *pts):
        self.d.polygon(pts, fill=255)
        return self

    def cut(self, other):
        """Removes another shape's pixels from this one."""
        a = np.array(self.img) > 0
        b = np.array(other.img) > 0
        self.img = Image.fromarray(((a & ~b) * 255).astype(np.uint8))
        self.d = ImageDraw.Draw(self.img)
        return self

    def mask(self):
        return np.array(self.img) > 0


def _shift(m, dy, dx):
    out = np.zeros_like(m)
    h, w = m.shape
    ys, yd = (slice(0, h - dy), slice(dy, h)) if dy >= 0 else (slice(-dy, h), slice(0, h + dy))
    xs, xd = (slice(0, w - dx), slice(dx, w)) if dx >= 0 else (slice(-dx, w), slice(0, w + dx))
    out[yd, xd] = m[ys, xs]
    return out


def _paint(rgba, mask, shades, outline=True):
    """Fills a mask with light from the top left: a bright rim above and left,
    a dark rim below and right, a mid band inside the dark rim, and an outline."""
    if outline:
        ring = np.zeros_like(mask)
        for dy in (-1, 0, 1):
            for dx in (-1, 0, 1):
                ring |= _shift(mask, dy, dx)
        ring &= ~mask
        rgba[ring] = (*OUTLINE, 255)
    above = _shift(mask, 1, 0)  # pixel above is in the mask
    leftn = _shift(mask, 0, 1)
    below = _shift(mask, -1, 0)
    rightn = _shift(mask, 0, -1)
    light = mask & (~above | ~leftn)
    dark = mask & (~below | ~rightn) & ~light
    below2 = _shift(mask, -2, 0)
    right2 = _shift(mask, 0, -2)
    mid = mask & (~below2 | ~right2) & ~light & ~dark
    rgba[mask] = (*shades["base"], 255)
    rgba[mid] = (*shades["mid"], 255)
    rgba[dark] = (*shades["dark"], 255)
    rgba[light] = (*shades["light"], 255)


def _eyes(rgba, x, y, gap):
    """Two eyes, three pixels high, pupils low and inward, with a gap between them."""
    for ex, inward in ((x, 1), (x + 2 + gap, 0)):
        rgba[y : y + 3, ex : ex + 2] = (*EYE_WHITE, 255)
        rgba[y + 1 : y + 3, ex + inward] = (*PUPIL, 255)


def _outfits():
    """Per outfit: (body shape, detail shapes in draw order, face painter)."""
    S = Shape
    outfits = []

    # 0: the scrapper: round head, cap with a peak, T-shirt and sneakers.
    body = (
        S().ellipse(9, 4, 22, 16).rrect(10, 15, 21, 25).rrect(6, 16, 9, 24, 1)
        .rrect(22, 16, 25, 24, 1).rect(11, 24, 14, 30).rect(17, 24, 20, 30)
    )
    cap = S().ellipse(9, 2, 22, 13).cut(S().rect(0, 8, 31, 31)).rect(15, 6, 26, 8)
    shirt = S().rrect(10, 15, 21, 22, 1).rect(6, 16, 9, 19).rect(22, 16, 25, 19)
    shoes = S().rrect(9, 28, 14, 30, 1).rrect(17, 28, 22, 30, 1)

    def face0(rgba):
        _eyes(rgba, 12, 10, 2)
        rgba[14, 14:18] = (*MOUTH, 255)

    outfits.append((body, [cap, shirt, shoes], face0))

    # 1: the mushroom: a wide cap (the body layer) over a stem with a face.
    body = S().ellipse(1, 1, 30, 14)
    stem = S().rrect(10, 13, 21, 27, 3).rrect(7, 18, 10, 23, 1).rrect(21, 18, 24, 23, 1)
    feet = S().ellipse(7, 26, 14, 30).ellipse(17, 26, 24, 30)
    spots = S().ellipse(5, 5, 8, 8).ellipse(13, 2, 17, 5).ellipse(22, 5, 25, 8)

    def face1(rgba):
        _eyes(rgba, 12, 17, 2)
        rgba[22, 14:18] = (*MOUTH, 255)

    outfits.append((body, [stem, feet, spots], face1))

    # 2: the wizard: robe and hands as the body, a tall pointed hat and a sash.
    body = (
        S().ellipse(10, 7, 21, 18).poly((11, 17), (20, 17), (26, 30), (5, 30))
        .ellipse(3, 19, 7, 23).ellipse(24, 19, 28, 23)
    )
    hat = S().poly((17, 0), (23, 9), (9, 9)).rrect(6, 8, 25, 10, 1)
    sash = S().rect(8, 22, 23, 23).rect(5, 28, 26, 30)

    def face2(rgba):
        _eyes(rgba, 12, 12, 2)
        rgba[16, 15:17] = (*MOUTH, 255)

    outfits.append((body, [hat, sash], face2))

    # 3: the bunny: long ears, round body and big feet, in dungarees.
    body = (
        S().ellipse(10, 0, 14, 12).ellipse(17, 0, 21, 12).ellipse(8, 7, 23, 19)
        .ellipse(9, 16, 22, 28).ellipse(6, 26, 14, 30).ellipse(17, 26, 25, 30)
        .ellipse(5, 18, 9, 22).ellipse(22, 18, 26, 22)
    )
    inner_ears = S().rect(12, 2, 12, 9).rect(19, 2, 19, 9)
    dungarees = S().rrect(10, 21, 21, 27, 2).rect(11, 18, 12, 21).rect(19, 18, 20, 21)

    def face3(rgba):
        _eyes(rgba, 11, 11, 4)
        rgba[15, 15:17] = (*PUPIL, 255)

    outfits.append((body, [inner_ears, dungarees], face3))

    # 4: the robot: boxy head and body, with visor, chest plate, boots and antenna ball.
    body = (
        S().rrect(8, 4, 23, 14, 2).rect(15, 1, 16, 4).rect(8, 15, 23, 25).rect(4, 16, 7, 24)
        .rect(24, 16, 27, 24).rect(10, 25, 13, 30).rect(18, 25, 21, 30)
    )
    visor = S().rect(10, 7, 21, 11).ellipse(13, 0, 18, 3)
    plate = S().rect(11, 17, 20, 22).rect(9, 28, 14, 30).rect(17, 28, 22, 30)

    def face4(rgba):
        rgba[8:11, 12:14] = (*EYE_WHITE, 255)
        rgba[8:11, 18:20] = (*EYE_WHITE, 255)

    outfits.append((body, [visor, plate], face4))
    return outfits


def strip():
    """The whole strip: 10 frames across, 8 colour rows down (320 by 256)."""
    sheet = np.zeros((8 * SIZE, 10 * SIZE, 4), dtype=np.uint8)
    outfits = _outfits()
    for c, base in enumerate(COLOURS):
        shades = _shades(base)
        for o, (body, details, face) in enumerate(outfits):
            layer0 = np.zeros((SIZE, SIZE, 4), dtype=np.uint8)
            _paint(layer0, body.mask(), shades)
            layer1 = np.zeros((SIZE, SIZE, 4), dtype=np.uint8)
            for part in details:
                _paint(layer1, part.mask(), shades)
            face(layer1)
            for l, layer in enumerate((layer0, layer1)):
                f = 10 * c + 2 * o + l
                y, x = (f // 10) * SIZE, (f % 10) * SIZE
                sheet[y : y + SIZE, x : x + SIZE] = layer
    return Image.fromarray(sheet, "RGBA")
