#!/usr/bin/python3
"""Makes every media file of the game into Media/, and a contact sheet into
tools/media/out/ (not committed). Same bytes on every run.

    /usr/bin/python3 tools/media/generate.py [--pictures-only]
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import contact  # noqa: E402
import fonts  # noqa: E402
import hero  # noqa: E402
import scenery  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(HERE))
MEDIA = os.path.join(ROOT, "Media")
OUT = os.path.join(HERE, "out")


def save_png(img, name):
    # No text, time or gamma chunks: only the pixels, so the bytes never change.
    img.save(os.path.join(MEDIA, name), format="PNG", optimize=False, compress_level=9)


def pictures():
    pics = {
        "font.png": fonts.font16(),
        "font8.png": fonts.font8(),
        "font64.png": fonts.font64(),
        "hero.png": hero.strip(),
        "starburst.png": scenery.starburst(),
        "platform.png": scenery.platform(),
    }
    for name, img in pics.items():
        save_png(img, name)
    return pics


def contact_sheet(pics):
    """The pictures, and under them the spectrograms of the sound effects in Media/."""
    from synth import read_wav

    effects = sorted(f for f in os.listdir(MEDIA) if f.endswith(".wav"))
    panel = contact.sound_panel([(f, read_wav(os.path.join(MEDIA, f))[0]) for f in effects],
                                pics["font8.png"])
    os.makedirs(OUT, exist_ok=True)
    contact.stack(contact.sheet(pics), panel).save(os.path.join(OUT, "contact.png"))


def main():
    os.makedirs(MEDIA, exist_ok=True)
    pics = pictures()
    if "--pictures-only" not in sys.argv:
        import sounds
        import music

        sounds.make_all(MEDIA)
        music.make_all(MEDIA, OUT)
    contact_sheet(pics)


if __name__ == "__main__":
    main()
