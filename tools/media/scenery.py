"""The background (640 by 400) and the solid arena tile (32 by 32)."""

import numpy as np
from PIL import Image

W, H = 640, 400


def starburst():
    """Dark violet rays from a point above the middle, darker towards the edges.

    Kept dark and low in contrast so that white text, the bright player colours
    and the grey pebbles all stand out on it.
    """
    y, x = np.mgrid[0:H, 0:W].astype(float)
    cx, cy = 320.0, 168.0
    ang = np.arctan2(y - cy, x - cx)
    rays = 20
    wedge = (np.floor((ang + np.pi) / (2 * np.pi) * rays).astype(int)) % 2
    r = np.hypot((x - cx) / W, (y - cy) / H) * 2.0
    a = np.array([52, 34, 86], dtype=float)
    b = np.array([38, 26, 68], dtype=float)
    col = np.where(wedge[..., None] == 1, a, b)
    glow = np.clip(1.0 - r, 0, 1) ** 2
    col = col + glow[..., None] * np.array([40, 26, 40])
    vignette = np.clip(1.15 - 0.45 * r, 0.55, 1.0)
    col = col * vignette[..., None]
    # A 4x4 ordered dither to keep the soft gradient free of bands.
    bayer = np.array([[0, 8, 2, 10], [12, 4, 14, 6], [3, 11, 1, 9], [15, 7, 13, 5]]) / 16.0 - 0.5
    col = col + np.tile(bayer, (H // 4, W // 4))[..., None] * 3.0
    # Faint stars, fixed by a seeded generator.
    rng = np.random.default_rng(20261212)
    for _ in range(90):
        sx, sy = rng.integers(0, W), rng.integers(0, H)
        bright = rng.uniform(30, 90)
        col[sy, sx] += bright
    return Image.fromarray(col.round().clip(0, 255).astype(np.uint8), "RGB")


def platform():
    """A stone block: two courses of bricks with mortar, a lit top edge and a
    dark bottom edge, so rows of tiles read as solid ground and walls."""
    t = np.zeros((32, 32, 3), dtype=float)
    brick = np.array([176, 104, 60], dtype=float)
    mortar = np.array([70, 40, 34], dtype=float)
    t[:, :] = brick
    rng = np.random.default_rng(7)
    t += rng.integers(-10, 11, size=(32, 32, 1))
    # Mortar joints: the course line in the middle, staggered vertical joints.
    for y in (15, 31):
        t[y, :] = mortar
    for x in (31,):
        t[0:15, x] = mortar
    for x in (15,):
        t[16:31, x] = mortar
    # Bevel each brick: light top and left, dark bottom and right.
    bricks = [(0, 0, 14, 30), (16, 0, 30, 14), (16, 16, 30, 31)]
    for y0, x0, y1, x1 in bricks:
        t[y0, x0 : x1 + 1] = t[y0, x0 : x1 + 1] * 0.4 + 255 * 0.6 * np.array([1.0, 0.85, 0.7])
        t[y0 : y1 + 1, x0] = t[y0 : y1 + 1, x0] * 0.6 + 255 * 0.4 * np.array([1.0, 0.85, 0.7])
        t[y1, x0 : x1 + 1] *= 0.6
        t[y0 : y1 + 1, x1] *= 0.7
    # The lower right brick wraps around the tile edge at x 0.
    t[16, 0:15] = t[16, 0:15] * 0.4 + 255 * 0.6 * np.array([1.0, 0.85, 0.7])
    t[30, 0:15] *= 0.6
    t[16:31, 14] *= 0.7
    # A bright top lip so the walking surface of a platform stands out.
    t[0, :] = np.array([255, 214, 150])
    return Image.fromarray(t.round().clip(0, 255).astype(np.uint8), "RGB")
