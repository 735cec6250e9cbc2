#!/usr/bin/python3
"""Draws every picture and image font of the game.

    /usr/bin/python3 tools/art/gen.py [OUT]            writes OUT/images/... (default: assets)
    /usr/bin/python3 tools/art/gen.py OUT --sheet FILE also writes a contact sheet

The same sources always give the same bytes (fixed seeds, no time stamps).
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import numpy as np  # noqa: E402
from PIL import Image, ImageDraw, ImageFont  # noqa: E402

import artlib  # noqa: E402
import inventory  # noqa: E402
import fonts  # noqa: E402
import sprites  # noqa: E402
import scenes  # noqa: E402
import panel  # noqa: E402
import dialogs  # noqa: E402
import scores  # noqa: E402
import intro  # noqa: E402
import menu  # noqa: E402
import gardenmap  # noqa: E402
import credits  # noqa: E402

REGISTRY = {}
for mod in (sprites, scenes, panel, dialogs, scores, intro, menu, gardenmap, credits):
    for name, fn in mod.ART.items():
        assert name not in REGISTRY, name
        REGISTRY[name] = fn

BRANDING_XML = '<?xml version="1.0" encoding="utf-8"?>\n<Branding>\n  <Data1 value="0"/>\n</Branding>\n'


def generate(outroot, only=None):
    """Writes every picture, the fonts and branding.xml under OUTROOT/images; with ONLY
    (a set of picture names such as "map"), those pictures and nothing else."""
    images = os.path.join(outroot, "images")
    os.makedirs(images, exist_ok=True)
    if only is None:
        fonts.build_fonts(images)
    for path, w, h, rows, cols, kind in inventory.E:
        name = path.split("/", 1)[1]
        if only is not None and name not in only:
            continue
        fn = REGISTRY.get(name)
        if fn is None:
            raise SystemExit("no drawing for " + path)
        pic = fn()
        arr = pic.rgba() if isinstance(pic, artlib.Canvas) else pic
        artlib.save_png(arr, os.path.join(outroot, path + ".png"), palette=(kind == "palette"))
    if only is not None:
        return
    with open(os.path.join(images, "branding.xml"), "w", newline="\n") as f:
        f.write(BRANDING_XML)


def checker(w, h, size=8):
    yy, xx = np.mgrid[0:h, 0:w]
    on = ((xx // size) + (yy // size)) % 2 == 0
    arr = np.where(on[:, :, None], np.uint8(205), np.uint8(160)).astype(np.uint8)
    return Image.fromarray(np.repeat(arr, 3, axis=2), "RGB")


GARDEN_VIEW = {
    # garden: (layers behind, layers in front, ambient picture, its position, its columns)
    "granny": ([], [1, 2, 3, 4], "house_smoke", (397, 9), 4),
    "lake": ([1], [2, 3, 4], "frog", (504, 331), 2),
    "forest": ([1, 2], [3, 4, 5], "bunny", (173, 323), 2),
    "castle": ([1, 4], [2, 3, 5], None, None, 1),
    "mountain": ([1, 2], [3, 4], None, None, 1),
    "city": ([3], [1, 2, 4, 5], "city_light", (174, 4), 4),
}


def garden_view(outroot, garden, night):
    """One play screen as the field draws it: sky, flyer, clouds, garden, ambient, trees, panel."""
    def pic(name):
        return Image.open(os.path.join(outroot, "images", name + ".png")).convert("RGBA")

    def cell(name, k, cols):
        im = pic(name)
        w = im.width // cols
        return im.crop((k * w, 0, k * w + w, im.height))
    back, front, amb, pos, cols = GARDEN_VIEW[garden]
    im = pic("background_night" if night else "background_menu").copy()
    if night:
        im.alpha_composite(cell("stars", 0, 3), (15, 10))
    im.alpha_composite(cell("month" if night else "sun", 0, 2), (300, 1))
    im.alpha_composite(pic("skynight" if night else "sky"), (0, 30))
    composed = Image.new("RGBA", (640, 480))
    for i in back:
        composed.alpha_composite(pic("%s_%d" % (garden, i)))
    composed.alpha_composite(pic(garden))
    for i in front:
        composed.alpha_composite(pic("%s_%d" % (garden, i)))
    im.alpha_composite(composed)
    if amb:
        im.alpha_composite(cell(amb, 0, cols), pos)
    for tree, x in (("appletree", 40), ("peartree", 250), ("orangetree", 450)):
        im.alpha_composite(pic(tree), (x, 160))
    for kind, x in (("apple", 60), ("pear", 280), ("orange", 470)):
        for k in range(3):
            im.alpha_composite(cell(kind + "anim", 2 + (k == 2), 6), (x + 24 * k, 220 + 14 * (k % 2)))
    im.alpha_composite(cell("bird", 1, 10), (380, 150))
    im.alpha_composite(cell("hedgehog", 2, 5), (200, 373))
    im.alpha_composite(cell("cater", 2, 8), (330, 405))
    im.alpha_composite(pic("menu_ingame"), (0, 420))
    return im


def contact_sheet(outroot, sheet_path):
    """Every picture on a checkerboard with its name, then the six gardens by day and by night."""
    files = [p for p, *_ in inventory.E] + [f[:-4] for f in inventory.FONTS]
    tile_w, tile_h, label = 320, 240, 14
    cols = 6
    rows = (len(files) + cols - 1) // cols
    view_rows = 4
    sheet = Image.new("RGB", (cols * tile_w, rows * (tile_h + label) + view_rows * 240), (60, 60, 60))
    font = ImageFont.truetype(artlib.FONT_BOLD, 11)
    draw = ImageDraw.Draw(sheet)
    for i, p in enumerate(files):
        img = Image.open(os.path.join(outroot, p + ".png")).convert("RGBA")
        s = min(3.0, (tile_w - 8) / img.width, (tile_h - 8) / img.height)
        if s != 1.0:
            img = img.resize((max(1, int(img.width * s)), max(1, int(img.height * s))),
                             Image.NEAREST if s > 1 else Image.LANCZOS)
        x0 = (i % cols) * tile_w
        y0 = (i // cols) * (tile_h + label)
        bg = checker(img.width, img.height)
        bg.paste(img, (0, 0), img)
        sheet.paste(bg, (x0 + (tile_w - img.width) // 2, y0 + (tile_h - img.height) // 2))
        draw.text((x0 + 4, y0 + tile_h), p.replace("images/", ""), fill=(255, 255, 160), font=font)
    y0 = rows * (tile_h + label)
    for n, night in enumerate((False, True)):
        for i, g in enumerate(GARDEN_VIEW):
            view = garden_view(outroot, g, night).resize((320, 240), Image.LANCZOS)
            sheet.paste(view.convert("RGB"), ((i % 6) * 320, y0 + n * 240))
    sheet = sheet.crop((0, 0, sheet.width, y0 + 2 * 240))
    sheet.save(sheet_path, format="PNG", compress_level=6)


def main(argv):
    out = os.path.join(os.path.dirname(os.path.dirname(HERE)), "assets")
    sheet = None
    args = list(argv)
    if "--sheet" in args:
        i = args.index("--sheet")
        sheet = args[i + 1]
        del args[i:i + 2]
    if args:
        out = args[0]
    generate(out)
    if sheet:
        contact_sheet(out, sheet)


if __name__ == "__main__":
    main(sys.argv[1:])
