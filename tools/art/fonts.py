"""The game's three image fonts: one strip of white glyphs (alpha = coverage)
and one descriptor file each, rendered from DejaVu Sans Bold."""
import os

import numpy as np
from PIL import Image, ImageDraw, ImageFont

from artlib import FONT_BOLD, save_png

# name: pixel size of the em
FONT_SIZES = {"MainMenu16Bold": 16, "Help14Bold": 14, "Numer14Bold": 15}


def quote_char(ch):
    """A character as a quoted token of the descriptor language."""
    if ch == "'":
        return '"\'"'
    if ch == "\\":
        return "'\\\\'"
    return "'" + ch + "'"


def render_font(name, px, outdir):
    font = ImageFont.truetype(FONT_BOLD, px)
    ascent, descent = font.getmetrics()
    height = ascent + descent
    chars = [chr(c) for c in range(32, 127)]
    glyphs = []
    x = 1
    for ch in chars:
        l, t, r, b = font.getbbox(ch, anchor="ls")
        adv = int(round(font.getlength(ch)))
        if ch == " ":
            glyphs.append((ch, None, 0, max(adv, 1)))
            continue
        cw = max(1, r - l)
        glyphs.append((ch, (x, 0, cw, height), l, max(adv, 1)))
        x += cw + 1
    width = x
    cov = Image.new("L", (width, height), 0)
    draw = ImageDraw.Draw(cov)
    for ch, rect, off, _ in glyphs:
        if rect is None:
            continue
        draw.text((rect[0] - off, ascent), ch, font=font, fill=255, anchor="ls")
    a = np.asarray(cov, dtype=np.uint8)
    arr = np.zeros((height, width, 4), dtype=np.uint8)
    arr[:, :, 0:3] = 255
    arr[:, :, 3] = a
    save_png(arr, os.path.join(outdir, name + ".png"))

    mapped = [g for g in glyphs if g[1] is not None]
    lines = []
    lines.append("# %s: DejaVu Sans Bold, %d px em, white glyphs with alpha coverage" % (name, px))
    lines.append("# Written by tools/art/gen.py; regenerate rather than edit.")
    lines.append("SetDefaultPointSize %d;" % int(name[-6:-4]))
    lines.append("CreateLayer Main;")
    lines.append("LayerSetImage Main '%s.png';" % name)
    lines.append("LayerSetAscent Main %d;" % ascent)
    lines.append("LayerSetAscentPadding Main 0;")
    lines.append("LayerSetLineSpacingOffset Main 0;")

    def chunked(items, n=12):
        return [items[i:i + n] for i in range(0, len(items), n)]

    offs = [g for g in mapped if g[2] != 0]
    if offs:
        lines.append("LayerSetCharOffsets Main")
        lines.append("  (" + "\n   ".join(" ".join(quote_char(g[0]) for g in c) for c in chunked(offs)) + ")")
        lines.append("  (" + "\n   ".join(" ".join("(%d 0)" % g[2] for g in c) for c in chunked(offs)) + ");")
    lines.append("LayerSetImageMap Main")
    lines.append("  (" + "\n   ".join(" ".join(quote_char(g[0]) for g in c) for c in chunked(mapped)) + ")")
    lines.append("  (" + "\n   ".join(" ".join("(%d %d %d %d)" % g[1] for g in c) for c in chunked(mapped, 6)) + ");")
    lines.append("LayerSetCharWidths Main")
    lines.append("  (" + "\n   ".join(" ".join(quote_char(g[0]) for g in c) for c in chunked(glyphs)) + ")")
    lines.append("  (" + "\n   ".join(" ".join("%d" % g[3] for g in c) for c in chunked(glyphs)) + ");")
    with open(os.path.join(outdir, name + ".txt"), "w", newline="\n") as f:
        f.write("\n".join(lines) + "\n")


def build_fonts(images_dir):
    outdir = os.path.join(images_dir, "fonts")
    os.makedirs(outdir, exist_ok=True)
    for name, px in FONT_SIZES.items():
        render_font(name, px, outdir)
