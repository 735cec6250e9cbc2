"""Drawing helpers shared by every picture of the game.

One look for the whole game: warm colours, dark brown outlines, light from the
upper left (highlights up-left, shading and cast shadows down-right).
Everything is drawn with cairo (anti-aliased vectors) and written with PIL as
plain PNG files without time stamps, so the same sources give the same bytes.
"""
import math
import random
import zlib

import cairo
import numpy as np
from PIL import Image

FONT_DIR = "/usr/share/fonts/truetype/dejavu/"
FONT_BOLD = FONT_DIR + "DejaVuSans-Bold.ttf"

# ---------------------------------------------------------------- colours

def rgb(hexstr, a=1.0):
    h = hexstr.lstrip("#")
    return (int(h[0:2], 16) / 255.0, int(h[2:4], 16) / 255.0, int(h[4:6], 16) / 255.0, a)


def mix(c1, c2, t):
    return tuple(c1[i] * (1 - t) + c2[i] * t for i in range(4))


def lighter(c, t=0.35):
    return mix(c, (1, 1, 1, c[3]), t)


def darker(c, t=0.35):
    return mix(c, (0, 0, 0, c[3]), t)


def alpha(c, a):
    return (c[0], c[1], c[2], a)


INK = rgb("3b2616")          # outline colour of every sprite
INK_SOFT = rgb("5a3d25")
WHITE = (1, 1, 1, 1)
BLACK = (0, 0, 0, 1)
YELLOW_TEXT = rgb("f8ff44")

# palette of the game
P = {
    "leaf": rgb("5fae3a"), "leaf_dark": rgb("2f7a2a"), "leaf_light": rgb("9bd45a"),
    "grass": rgb("6cbf3f"), "grass_dark": rgb("3f8f2e"), "soil": rgb("9a6a3e"),
    "bark": rgb("8a5a34"), "bark_dark": rgb("5e3a20"),
    "wood": rgb("b7793f"), "wood_light": rgb("dca766"), "wood_dark": rgb("6e4424"),
    "parch": rgb("f6e7bf"), "parch_dark": rgb("e1c68b"),
    "sky_top": rgb("5aa9e6"), "sky_bottom": rgb("c9ecff"),
    "night_top": rgb("0d1433"), "night_bottom": rgb("2c3f78"),
    "apple": rgb("e23b2e"), "pear": rgb("c9d43a"), "plum": rgb("7b3aa0"), "orange": rgb("f39a1e"),
    "gold": rgb("ffd23a"), "stone": rgb("9a9a94"), "stone_dark": rgb("6b6a66"),
    "water": rgb("4aa3d8"), "water_dark": rgb("2d6fa8"),
    "red": rgb("d8402e"), "blue": rgb("3a6fd0"), "green_btn": rgb("3f7d2c"),
    "roof": rgb("c4553a"), "wall": rgb("f2dfb4"),
}

# ---------------------------------------------------------------- seeds

def rng(name):
    """A random generator seeded by a name, the same on every run."""
    return random.Random(zlib.crc32(name.encode("utf-8")))

# ---------------------------------------------------------------- picture tables


def registry():
    """A module's table of pictures (file name -> function that draws it) and the
    decorator `@art(name)` that enters a function in it. gen.py joins the tables."""
    table = {}

    def art(name):
        def deco(fn):
            table[name] = fn
            return fn
        return deco
    return table, art

# ---------------------------------------------------------------- canvas

class Canvas:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, w, h)
        self.ctx = cairo.Context(self.surface)
        self.ctx.set_line_join(cairo.LINE_JOIN_ROUND)
        self.ctx.set_line_cap(cairo.LINE_CAP_ROUND)

    def rgba(self):
        """Straight-alpha RGBA array (h, w, 4) uint8."""
        self.surface.flush()
        buf = np.frombuffer(self.surface.get_data(), dtype=np.uint8)
        stride = self.surface.get_stride()
        arr = buf.reshape(self.h, stride)[:, : self.w * 4].reshape(self.h, self.w, 4)
        b, g, r, a = [arr[:, :, i].astype(np.uint32) for i in range(4)]
        out = np.zeros((self.h, self.w, 4), dtype=np.uint8)
        nz = a > 0
        for i, ch in enumerate((r, g, b)):
            v = np.zeros_like(ch)
            v[nz] = (ch[nz] * 255 + a[nz] // 2) // a[nz]
            out[:, :, i] = np.minimum(v, 255).astype(np.uint8)
        out[:, :, 3] = a.astype(np.uint8)
        return out


def from_rgba(arr):
    """A Canvas holding the given straight-alpha RGBA array."""
    h, w = arr.shape[:2]
    c = Canvas(w, h)
    a = arr[:, :, 3].astype(np.uint32)
    pre = np.zeros((h, w, 4), dtype=np.uint8)
    for i, src in ((2, 0), (1, 1), (0, 2)):
        pre[:, :, i] = ((arr[:, :, src].astype(np.uint32) * a + 127) // 255).astype(np.uint8)
    pre[:, :, 3] = a.astype(np.uint8)
    stride = c.surface.get_stride()
    data = c.surface.get_data()
    view = np.frombuffer(data, dtype=np.uint8).reshape(h, stride)
    view[:, : w * 4] = pre.reshape(h, w * 4)
    c.surface.mark_dirty()
    return c


def save_png(arr, path, palette=False):
    img = Image.fromarray(arr, "RGBA")
    if palette:
        rgbimg = img.convert("RGB")
        img = rgbimg.quantize(colors=256, method=Image.Quantize.MEDIANCUT,
                              dither=Image.Dither.FLOYDSTEINBERG)
    img.save(path, format="PNG", compress_level=9, optimize=False)

# ---------------------------------------------------------------- paths

def ellipse_path(ctx, cx, cy, rx, ry, angle=0.0):
    ctx.save()
    ctx.translate(cx, cy)
    ctx.rotate(angle)
    ctx.scale(max(rx, 0.01), max(ry, 0.01))
    ctx.new_sub_path()
    ctx.arc(0, 0, 1, 0, 2 * math.pi)
    ctx.restore()


def rrect_path(ctx, x, y, w, h, r):
    r = min(r, w / 2, h / 2)
    ctx.new_sub_path()
    ctx.arc(x + w - r, y + r, r, -math.pi / 2, 0)
    ctx.arc(x + w - r, y + h - r, r, 0, math.pi / 2)
    ctx.arc(x + r, y + h - r, r, math.pi / 2, math.pi)
    ctx.arc(x + r, y + r, r, math.pi, 1.5 * math.pi)
    ctx.close_path()


def poly_path(ctx, pts, close=True):
    ctx.move_to(*pts[0])
    for p in pts[1:]:
        ctx.line_to(*p)
    if close:
        ctx.close_path()


def smooth_path(ctx, pts, close=True, tension=0.5):
    """Catmull-Rom spline through the points."""
    n = len(pts)
    if n < 3:
        poly_path(ctx, pts, close)
        return
    ctx.move_to(*pts[0])
    rng_ = range(n) if close else range(n - 1)
    for i in rng_:
        p0 = pts[(i - 1) % n] if (close or i > 0) else pts[i]
        p1 = pts[i]
        p2 = pts[(i + 1) % n]
        p3 = pts[(i + 2) % n] if (close or i + 2 < n) else p2
        c1 = (p1[0] + (p2[0] - p0[0]) * tension / 3, p1[1] + (p2[1] - p0[1]) * tension / 3)
        c2 = (p2[0] - (p3[0] - p1[0]) * tension / 3, p2[1] - (p3[1] - p1[1]) * tension / 3)
        ctx.curve_to(c1[0], c1[1], c2[0], c2[1], p2[0], p2[1])
    if close:
        ctx.close_path()


def blob_points(cx, cy, rx, ry, n, jitter, r):
    pts = []
    for i in range(n):
        a = 2 * math.pi * i / n
        k = 1 + r.uniform(-jitter, jitter)
        pts.append((cx + math.cos(a) * rx * k, cy + math.sin(a) * ry * k))
    return pts

# ---------------------------------------------------------------- painting

def lit_source(ctx, col, x0, y0, x1, y1, strength=0.3):
    """A gradient from a lit upper-left to a shaded lower-right."""
    g = cairo.LinearGradient(x0, y0, x1, y1)
    g.add_color_stop_rgba(0, *lighter(col, strength))
    g.add_color_stop_rgba(0.55, *col)
    g.add_color_stop_rgba(1, *darker(col, strength * 0.8))
    return g


def fill_lit(ctx, col, strength=0.3, outline=INK, lw=1.2, keep=False):
    """Fills the current path with a lit gradient and strokes it with the outline."""
    x0, y0, x1, y1 = ctx.fill_extents()
    ctx.set_source(lit_source(ctx, col, x0, y0, x1, y1, strength))
    if outline is not None and lw > 0:
        ctx.fill_preserve()
        ctx.set_source_rgba(*outline)
        ctx.set_line_width(lw)
        if keep:
            ctx.stroke_preserve()
        else:
            ctx.stroke()
    else:
        if keep:
            ctx.fill_preserve()
        else:
            ctx.fill()


def fill_ball(ctx, col, cx, cy, r, outline=INK, lw=1.2, strength=0.45):
    """Fills the current path with a radial light from the upper left (round bodies)."""
    g = cairo.RadialGradient(cx - r * 0.35, cy - r * 0.4, r * 0.05, cx, cy, r * 1.15)
    g.add_color_stop_rgba(0, *lighter(col, strength))
    g.add_color_stop_rgba(0.5, *col)
    g.add_color_stop_rgba(1, *darker(col, 0.35))
    ctx.set_source(g)
    if outline is not None and lw > 0:
        ctx.fill_preserve()
        ctx.set_source_rgba(*outline)
        ctx.set_line_width(lw)
        ctx.stroke()
    else:
        ctx.fill()


def fill_flat(ctx, col, outline=None, lw=1.0):
    ctx.set_source_rgba(*col)
    if outline is not None:
        ctx.fill_preserve()
        ctx.set_source_rgba(*outline)
        ctx.set_line_width(lw)
        ctx.stroke()
    else:
        ctx.fill()


def ball(ctx, cx, cy, rx, ry, col, outline=INK, lw=1.2, strength=0.45, angle=0.0):
    ellipse_path(ctx, cx, cy, rx, ry, angle)
    fill_ball(ctx, col, cx, cy, max(rx, ry), outline, lw, strength)


def shine(ctx, cx, cy, rx, ry, a=0.7, angle=-0.5):
    ellipse_path(ctx, cx, cy, rx, ry, angle)
    ctx.set_source_rgba(1, 1, 1, a)
    ctx.fill()


def shadow(ctx, cx, cy, rx, ry, a=0.25):
    """A soft cast shadow on the ground (offset right by the caller)."""
    g = cairo.RadialGradient(cx, cy, 0, cx, cy, 1)
    ctx.save()
    ctx.translate(cx, cy)
    ctx.scale(rx, ry)
    g = cairo.RadialGradient(0, 0, 0, 0, 0, 1)
    g.add_color_stop_rgba(0, 0.1, 0.08, 0.05, a)
    g.add_color_stop_rgba(1, 0.1, 0.08, 0.05, 0)
    ctx.set_source(g)
    ctx.arc(0, 0, 1, 0, 2 * math.pi)
    ctx.fill()
    ctx.restore()


def glow(ctx, cx, cy, r, col, a=0.6):
    g = cairo.RadialGradient(cx, cy, 0, cx, cy, r)
    g.add_color_stop_rgba(0, col[0], col[1], col[2], a)
    g.add_color_stop_rgba(1, col[0], col[1], col[2], 0)
    ctx.set_source(g)
    ctx.arc(cx, cy, r, 0, 2 * math.pi)
    ctx.fill()


def vgrad(ctx, x, y, w, h, stops):
    g = cairo.LinearGradient(x, y, x, y + h)
    for t, c in stops:
        g.add_color_stop_rgba(t, *c)
    ctx.set_source(g)
    ctx.rectangle(x, y, w, h)
    ctx.fill()


def line(ctx, pts, col, lw):
    ctx.set_source_rgba(*col)
    ctx.set_line_width(lw)
    poly_path(ctx, pts, close=False)
    ctx.stroke()


def curve(ctx, pts, col, lw):
    ctx.set_source_rgba(*col)
    ctx.set_line_width(lw)
    smooth_path(ctx, pts, close=False)
    ctx.stroke()

# ---------------------------------------------------------------- text

def text_path(ctx, s, size, x, y, anchor="left", bold=True, family="DejaVu Sans"):
    """Adds the outline of a text to the path; x, y is the baseline point."""
    ctx.select_font_face(family, cairo.FONT_SLANT_NORMAL,
                         cairo.FONT_WEIGHT_BOLD if bold else cairo.FONT_WEIGHT_NORMAL)
    ctx.set_font_size(size)
    fo = cairo.FontOptions()
    fo.set_hint_style(cairo.HINT_STYLE_NONE)
    fo.set_hint_metrics(cairo.HINT_METRICS_OFF)
    fo.set_antialias(cairo.ANTIALIAS_GRAY)
    ctx.set_font_options(fo)
    ext = ctx.text_extents(s)
    if anchor == "center":
        x -= ext.x_advance / 2
    elif anchor == "right":
        x -= ext.x_advance
    ctx.move_to(x, y)
    ctx.text_path(s)
    return ext


def title_text(ctx, s, size, x, y, fill, outline=INK, lw=None, anchor="center",
               shadow_off=2.0, family="DejaVu Sans"):
    """Cartoon title lettering: dark outline, lit fill, drop shadow down-right."""
    if lw is None:
        lw = max(1.5, size * 0.12)
    ctx.save()
    ctx.new_path()
    text_path(ctx, s, size, x + shadow_off, y + shadow_off, anchor, family=family)
    ctx.set_source_rgba(0, 0, 0, 0.35)
    ctx.set_line_width(lw)
    ctx.fill_preserve()
    ctx.stroke()
    ctx.new_path()
    text_path(ctx, s, size, x, y, anchor, family=family)
    ctx.set_source_rgba(*outline)
    ctx.set_line_width(lw)
    ctx.stroke_preserve()
    x0, y0, x1, y1 = ctx.fill_extents()
    g = cairo.LinearGradient(0, y0, 0, y1)
    g.add_color_stop_rgba(0, *lighter(fill, 0.45))
    g.add_color_stop_rgba(0.5, *fill)
    g.add_color_stop_rgba(1, *darker(fill, 0.2))
    ctx.set_source(g)
    ctx.fill()
    ctx.restore()


def plain_text(ctx, s, size, x, y, col, anchor="left", bold=True):
    ctx.save()
    ctx.new_path()
    text_path(ctx, s, size, x, y, anchor, bold)
    ctx.set_source_rgba(*col)
    ctx.fill()
    ctx.restore()

# ---------------------------------------------------------------- strips

def strip(cell_w, cell_h, cols, rows, draw_cell):
    """A grid picture; draw_cell(ctx, col, row) draws one cell in cell coordinates."""
    c = Canvas(cell_w * cols, cell_h * rows)
    for r in range(rows):
        for k in range(cols):
            ctx = c.ctx
            ctx.save()
            ctx.rectangle(k * cell_w, r * cell_h, cell_w, cell_h)
            ctx.clip()
            ctx.translate(k * cell_w, r * cell_h)
            draw_cell(ctx, k, r)
            ctx.restore()
    return c


def mirrored(ctx, w, fn, *args):
    """Draws fn mirrored left-right within a cell of width w."""
    ctx.save()
    ctx.translate(w, 0)
    ctx.scale(-1, 1)
    fn(ctx, *args)
    ctx.restore()
