#!/usr/bin/python3
"""Draws a level's layout as the player would see it at its fullest: the
garden, its trees and a ripe fruit in every cell that can grow one.

    /usr/bin/python3 tools/levels/preview.py story/level12.xml out.png

The level path is relative to assets/levels. Needs the game's pictures in
assets/images.
"""

import os
import re
import sys

from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
ASSETS = os.path.join(HERE, "..", "..", "assets")
FIRST_LEVEL = [1, 7, 14, 22, 28, 36]
GARDENS = ["granny", "lake", "forest", "castle", "mountain", "city"]
KIND = {1: "apple", 2: "pear", 3: "plum", 4: "orange"}


def image(name):
    return Image.open(os.path.join(ASSETS, "images", name + ".png")).convert("RGBA")


def entries(text):
    for name, attrs in re.findall(r"<(\w+)((?:\s+attrib\d=\"-?\d+\")*)\s*/>", text):
        yield name, [int(v) for v in re.findall(r"\"(-?\d+)\"", attrs)]


def main():
    rel, out = sys.argv[1], sys.argv[2]
    text = open(os.path.join(ASSETS, "levels", rel)).read()
    number = int(re.search(r"level(\d+)\.xml", rel).group(1))
    if "survive" in rel:
        garden = number - 1
    else:
        garden = max(i for i, f in enumerate(FIRST_LEVEL) if number >= f)
    trees, day = [], True
    blocked = {}
    for name, v in entries(text):
        m = re.fullmatch(r"Tree(\d+)", name)
        if m:
            trees.append(v)
        m = re.fullmatch(r"Matrix(\d+)Item\d+", name)
        if m:
            blocked.setdefault(int(m.group(1)), set()).add((v[0], v[1]))
        if name == "Day":
            day = v[0] != 0
    canvas = image("background_menu" if day else "background_night")
    canvas.alpha_composite(image("sky" if day else "skynight"), (0, 30))
    canvas.alpha_composite(image(GARDENS[garden]))
    if "survive" not in rel:
        # the garden's animal, first frame, where the game draws it
        for lo, hi, name, at in ((11, 13, "frog", (504, 331)), (17, 21, "bunny", (173, 323))):
            if lo <= number <= hi:
                pic = image(name)
                canvas.alpha_composite(pic.crop((0, 0, pic.width // 2, pic.height)), at)
    for n, (kind, ix, iy, ox, oy, cols, rows) in enumerate(trees, 1):
        canvas.alpha_composite(image(KIND[kind] + "tree"), (ix, iy))
        strip = image(KIND[kind] + "anim")
        w = strip.width // 6
        ripe = strip.crop((2 * w, 0, 3 * w, strip.height))
        for i in range(cols):
            for j in range(rows):
                if (i, j) not in blocked.get(n, set()):
                    canvas.alpha_composite(ripe, (ox + 21 * i, oy + 21 * j))
    canvas.alpha_composite(image("menu_ingame"), (0, 420))
    canvas.convert("RGB").save(out)


if __name__ == "__main__":
    main()
