"""Skies and the six gardens: backgrounds (transparent sky, opaque ground),
their decoration layers and ambient animations."""
import math

import cairo

from artlib import (INK, P, Canvas, alpha, ball, curve, darker, ellipse_path, fill_ball,
                    fill_flat, fill_lit, glow, lighter, line, mix, poly_path, rgb, rng,
                    registry, rrect_path, shadow, shine, smooth_path, strip, vgrad)
from sprites import draw_cloud, star_shape

ART, art = registry()
W, H = 640, 480
GROUND = 416


# ====================================================================== skies


def sky_gradient(ctx, night=False):
    if night:
        vgrad(ctx, 0, 0, W, H, [(0, P["night_top"]), (0.65, P["night_bottom"]), (1, rgb("4a4f86"))])
    else:
        vgrad(ctx, 0, 0, W, H, [(0, P["sky_top"]), (0.62, P["sky_bottom"]), (1, rgb("fff4d6"))])


@art("background_menu")
def _background_menu():
    c = Canvas(W, H)
    sky_gradient(c.ctx)
    glow(c.ctx, 560, 60, 260, rgb("fff6c8"), 0.35)
    return c


@art("background_night")
def _background_night():
    c = Canvas(W, H)
    sky_gradient(c.ctx, night=True)
    r = rng("nightsky")
    for i in range(90):
        x, y = r.uniform(0, W), r.uniform(0, 300)
        c.ctx.arc(x, y, r.uniform(0.4, 0.9), 0, 6.3)
        c.ctx.set_source_rgba(1, 1, 0.9, r.uniform(0.3, 0.7))
        c.ctx.fill()
    return c


def cloud_layer(night):
    c = Canvas(W, 120)
    ctx = c.ctx
    r = rng("cloudlayer" + ("n" if night else "d"))
    col = rgb("5d6690") if night else rgb("ffffff")
    outline = rgb("262b4a") if night else rgb("8fb3d6")
    x = 10
    while x < W - 40:
        w = r.uniform(110, 170)
        h = r.uniform(40, 56)
        y = r.uniform(8, 120 - h - 6)
        for dx in (-W, 0, W):
            draw_cloud(ctx, x + dx, y, w, h, "cl%d%s" % (int(x), night), col, outline, 1.0)
        x += w + r.uniform(60, 110)
    if night:
        # moonlit rims
        pass
    return c


@art("sky")
def _sky():
    return cloud_layer(False)


@art("skynight")
def _skynight():
    return cloud_layer(True)


def sun(ctx, k):
    cx, cy = 66, 50
    for i in range(12):
        a = i * math.pi / 6 + (math.pi / 12 if k else 0)
        ctx.save(); ctx.translate(cx, cy); ctx.rotate(a)
        poly_path(ctx, [(30, -6), (47 if i % 2 == 0 else 42, 0), (30, 6)])
        fill_lit(ctx, rgb("ffb62e"), 0.3, INK, 1.2)
        ctx.restore()
    glow(ctx, cx, cy, 44, rgb("fff0a0"), 0.5)
    ball(ctx, cx, cy, 30, 30, rgb("ffd83a"), INK, 1.6, 0.5)
    # face
    for ex in (-10, 10):
        if k == 1 and ex < 0:
            curve(ctx, [(cx + ex - 4, cy - 6), (cx + ex, cy - 3), (cx + ex + 4, cy - 6)], INK, 1.8)
        else:
            ball(ctx, cx + ex, cy - 6, 3, 4, INK, None, 0)
            shine(ctx, cx + ex - 1, cy - 7.5, 1, 1, 0.9)
    curve(ctx, [(cx - 11, cy + 7), (cx, cy + 15), (cx + 11, cy + 7)], INK, 2.0)
    for ex in (-17, 17):
        ellipse_path(ctx, cx + ex, cy + 5, 5, 3)
        ctx.set_source_rgba(1, 0.45, 0.3, 0.45); ctx.fill()


@art("sun")
def _sun():
    return strip(133, 100, 2, 1, lambda ctx, k, r: sun(ctx, k))


def moon(ctx, k):
    cx, cy = 66, 50
    glow(ctx, cx, cy, 46, rgb("e8f0ff"), 0.35)
    # the crescent: the moon's disc less a second disc up and to the right
    r1, (bx, by), r2 = 30.0, (cx + 15.0, cy - 8.0), 25.0
    d = math.hypot(bx - cx, by - cy)
    a = (r1 * r1 - r2 * r2 + d * d) / (2 * d)
    base = math.atan2(by - cy, bx - cx)
    half = math.acos(a / r1)
    p1, p2 = base - half, base + half
    q1 = math.atan2(cy + r1 * math.sin(p1) - by, cx + r1 * math.cos(p1) - bx)
    q2 = math.atan2(cy + r1 * math.sin(p2) - by, cx + r1 * math.cos(p2) - bx)
    ctx.new_path()
    ctx.arc(cx, cy, r1, p2, p1 + 2 * math.pi)
    ctx.arc_negative(bx, by, r2, q1, q2)
    ctx.close_path()
    fill_ball(ctx, rgb("fff3c4"), cx - 8, cy + 4, 30, INK, 1.6, 0.3)
    # sleepy face on the crescent
    curve(ctx, [(cx - 22, cy - 2), (cx - 17, cy + 1), (cx - 12, cy - 1)], INK, 1.6)
    curve(ctx, [(cx - 20, cy + 12), (cx - 14, cy + 15), (cx - 9, cy + 13)], INK, 1.5)
    for (x, y, s) in ((cx - 22, cy + 8, 1), (cx - 4, cy + 20, 0.6)):
        ellipse_path(ctx, x, y, 3.5 * s, 2.2 * s)
        ctx.set_source_rgba(1, 0.6, 0.5, 0.35); ctx.fill()
    # a twinkling star beside it and a nightcap-like Zz
    sx, sy = (110, 22) if k == 0 else (104, 30)
    star_shape(ctx, sx, sy, 6 if k == 0 else 4, 2, 4)
    fill_lit(ctx, rgb("fff7b0"), 0.3, INK, 0.8)
    ctx.new_path()
    from artlib import text_path
    text_path(ctx, "z", 12 if k else 10, 92, 56 - 6 * k)
    ctx.set_source_rgba(1, 1, 1, 0.8); ctx.fill()


@art("month")
def _month():
    return strip(133, 100, 2, 1, lambda ctx, k, r: moon(ctx, k))


@art("stars")
def _stars():
    def cell(ctx, k, rr):
        r = rng("stars")
        for i in range(70):
            x, y = r.uniform(6, 604), r.uniform(6, 194)
            size = r.choice((1.0, 1.3, 1.6, 2.6))
            phase = r.randrange(3)
            on = 1.0 if phase != k else 0.35
            if size > 2:
                s = size * (1.3 if phase == k else 1.0)
                star_shape(ctx, x, y, s * 1.6, s * 0.5, 4)
                ctx.set_source_rgba(1, 1, 0.85, 0.95); ctx.fill()
                glow(ctx, x, y, s * 3, rgb("fff8c0"), 0.35)
            else:
                ctx.arc(x, y, size * (0.9 if on < 1 else 1.0), 0, 6.3)
                ctx.set_source_rgba(1, 1, 0.9, on); ctx.fill()
    return strip(610, 200, 3, 1, cell)


@art("empty")
def _empty():
    return Canvas(W, H)

# ====================================================================== scenery helpers


def hills_path(ctx, base, amp, seed, n=7, x0=-40, x1=W + 40):
    r = rng(seed)
    pts = [(x0, 500)]
    for i in range(n + 1):
        x = x0 + (x1 - x0) * i / n
        pts.append((x, base - amp * r.uniform(0.2, 1.0)))
    pts.append((x1, 500))
    ctx.move_to(*pts[0])
    smooth_path(ctx, pts[1:-1], close=False)
    ctx.line_to(*pts[-1])
    ctx.close_path()


def hills(ctx, base, amp, col, seed, n=7, lw=1.6, outline=INK):
    hills_path(ctx, base, amp, seed, n)
    g = cairo.LinearGradient(0, base - amp, 0, base + 120)
    g.add_color_stop_rgba(0, *lighter(col, 0.15))
    g.add_color_stop_rgba(1, *darker(col, 0.15))
    ctx.set_source(g)
    ctx.fill_preserve()
    ctx.set_source_rgba(*outline)
    ctx.set_line_width(lw)
    ctx.stroke()


def lawn(ctx, top, col=None, seed="lawn"):
    """Foreground grass from y top to the bottom, with a lit upper edge and tufts."""
    col = col or P["grass"]
    r = rng(seed)
    pts = [(x, top + 4 * math.sin(x / 47.0) + r.uniform(-1, 1)) for x in range(-10, W + 20, 20)]
    ctx.move_to(-10, 500)
    for p in pts:
        ctx.line_to(*p)
    ctx.line_to(W + 20, 500)
    ctx.close_path()
    g = cairo.LinearGradient(0, top, 0, H)
    g.add_color_stop_rgba(0, *lighter(col, 0.12))
    g.add_color_stop_rgba(0.5, *col)
    g.add_color_stop_rgba(1, *darker(col, 0.25))
    ctx.set_source(g)
    ctx.fill_preserve()
    ctx.set_source_rgba(*darker(col, 0.5))
    ctx.set_line_width(1.4)
    ctx.stroke()
    for i in range(120):
        x = r.uniform(0, W)
        y = r.uniform(top + 6, H)
        h = r.uniform(3, 7)
        c = darker(col, 0.3) if r.random() < 0.6 else lighter(col, 0.3)
        for dx in (-2, 0, 2):
            line(ctx, [(x, y), (x + dx * 0.9, y - h)], alpha(c, 0.8), 1.0)


def path_strip(ctx, top, col=None):
    """The trodden strip where fruit lands and creatures walk (y 404..420)."""
    col = col or rgb("c99a5e")
    ctx.new_path()
    ctx.move_to(-5, GROUND - 8)
    for x in range(0, W + 40, 40):
        ctx.line_to(x, GROUND - 9 + 2 * math.sin(x / 33.0))
    ctx.line_to(W + 5, H)
    ctx.line_to(-5, H)
    ctx.close_path()
    g = cairo.LinearGradient(0, GROUND - 10, 0, H)
    g.add_color_stop_rgba(0, *lighter(col, 0.1))
    g.add_color_stop_rgba(1, *darker(col, 0.3))
    ctx.set_source(g)
    ctx.fill_preserve()
    ctx.set_source_rgba(*darker(col, 0.5))
    ctx.set_line_width(1.2)
    ctx.stroke()
    r = rng("pebbles%d" % top)
    for i in range(60):
        x, y = r.uniform(0, W), r.uniform(GROUND - 4, H)
        ellipse_path(ctx, x, y, r.uniform(1, 2.5), r.uniform(0.6, 1.4))
        ctx.set_source_rgba(*alpha(darker(col, 0.35), 0.6)); ctx.fill()
    # grass edge hanging over the path
    for x in range(0, W, 6):
        hh = 3 + (x * 7 % 5)
        line(ctx, [(x, GROUND - 7), (x + 2, GROUND - 7 - hh)], P["grass_dark"], 1.1)


def bush(ctx, cx, cy, w, h, col, seed, lw=1.4):
    r = rng(seed)
    balls = []
    n = max(3, int(w / 16))
    for i in range(n):
        x = cx - w / 2 + w * (i + 0.5) / n + r.uniform(-3, 3)
        rad = h * r.uniform(0.45, 0.65)
        balls.append((x, cy - rad * 0.6 + r.uniform(-3, 3), rad))
    for x, y, rad in balls:
        ellipse_path(ctx, x, y, rad + lw, rad + lw)
    ctx.rectangle(cx - w / 2 - lw, cy - 2, w + 2 * lw, h * 0.3 + 2)
    ctx.set_source_rgba(*INK); ctx.fill()
    for x, y, rad in balls:
        ellipse_path(ctx, x, y, rad, rad)
        fill_ball(ctx, col, x, y, rad, None, 0, 0.35)
    ctx.rectangle(cx - w / 2, cy - 2, w, h * 0.3)
    ctx.set_source_rgba(*darker(col, 0.3)); ctx.fill()


def flower(ctx, x, y, col, s=1.0, stem=10):
    line(ctx, [(x, y), (x, y - stem * s)], P["leaf_dark"], 1.3 * s)
    for i in range(5):
        a = i * 2 * math.pi / 5
        ball(ctx, x + math.cos(a) * 2.6 * s, y - stem * s + math.sin(a) * 2.6 * s, 2.3 * s, 2.3 * s,
             col, INK, 0.6, 0.2)
    ball(ctx, x, y - stem * s, 1.5 * s, 1.5 * s, rgb("ffd23a"), None, 0)


def tulip(ctx, x, y, col, s=1.0):
    line(ctx, [(x, y), (x, y - 16 * s)], P["leaf_dark"], 1.6 * s)
    ctx.save(); ctx.translate(x - 3 * s, y - 5 * s); ctx.rotate(-0.5)
    ellipse_path(ctx, 0, -3 * s, 2 * s, 6 * s); fill_lit(ctx, P["leaf"], 0.3, INK, 0.7)
    ctx.restore()
    smooth_path(ctx, [(x - 4.5 * s, y - 22 * s), (x - 2 * s, y - 19 * s), (x, y - 23 * s),
                      (x + 2 * s, y - 19 * s), (x + 4.5 * s, y - 22 * s), (x + 4 * s, y - 15 * s),
                      (x - 4 * s, y - 15 * s)], tension=0.3)
    fill_lit(ctx, col, 0.35, INK, 0.9)


def fence(ctx, x0, x1, base, h, col=None, lw=1.3):
    col = col or rgb("f4ecd8")
    for y in (base - h * 0.7, base - h * 0.3):
        rrect_path(ctx, x0, y - 2.5, x1 - x0, 5, 2)
        fill_lit(ctx, darker(col, 0.08), 0.2, INK, lw)
    x = x0 + 2
    while x < x1 - 6:
        poly_path(ctx, [(x, base), (x, base - h + 5), (x + 4, base - h), (x + 8, base - h + 5), (x + 8, base)])
        fill_lit(ctx, col, 0.25, INK, lw)
        x += 14


def pine(ctx, x, base, h, col, lw=1.2):
    w = h * 0.42
    line(ctx, [(x, base), (x, base - h * 0.2)], P["bark_dark"], max(2, h * 0.06))
    for i in range(3):
        y0 = base - h * 0.15 - i * h * 0.25
        ww = w * (1 - i * 0.25)
        poly_path(ctx, [(x - ww, y0), (x, y0 - h * 0.45), (x + ww, y0)])
        fill_lit(ctx, col, 0.3, INK, lw)


def round_tree(ctx, x, base, h, col, seed, lw=1.3):
    line(ctx, [(x, base), (x, base - h * 0.45)], P["bark"], max(3, h * 0.09))
    bush(ctx, x, base - h * 0.45, h * 0.75, h * 0.55, col, seed, lw)


def rock(ctx, x, y, w, h, col=None, lw=1.3):
    col = col or P["stone"]
    smooth_path(ctx, [(x - w / 2, y), (x - w * 0.45, y - h * 0.6), (x - w * 0.1, y - h),
                      (x + w * 0.3, y - h * 0.9), (x + w / 2, y - h * 0.3), (x + w / 2, y)], tension=0.4)
    fill_lit(ctx, col, 0.35, INK, lw)


def window(ctx, x, y, w, h, lit=False, lw=1.2):
    rrect_path(ctx, x, y, w, h, 2)
    fill_lit(ctx, rgb("ffe38a") if lit else rgb("8cc4e8"), 0.35, INK, lw)
    line(ctx, [(x + w / 2, y), (x + w / 2, y + h)], INK, lw * 0.8)
    line(ctx, [(x, y + h / 2), (x + w, y + h / 2)], INK, lw * 0.8)
    shine(ctx, x + w * 0.27, y + h * 0.25, w * 0.12, h * 0.08, 0.6)


def garden_base(name, horizon_fn, lawn_top=360, lawn_col=None):
    c = Canvas(W, H)
    ctx = c.ctx
    horizon_fn(ctx)
    lawn(ctx, lawn_top, lawn_col, name + "lawn")
    path_strip(ctx, lawn_top)
    return c

# ====================================================================== 1 Granny


def cottage(ctx):
    # chimney: its top sits right under the smoke animation at (397, 9)
    rrect_path(ctx, 408, 72, 20, 70, 2)
    fill_lit(ctx, rgb("b5523a"), 0.3, INK, 1.6)
    rrect_path(ctx, 404, 68, 28, 9, 2)
    fill_lit(ctx, rgb("8e3e2c"), 0.3, INK, 1.6)
    for y in (86, 100, 114):
        line(ctx, [(409, y), (427, y)], rgb("8e3e2c"), 0.9)
    # walls
    rrect_path(ctx, 330, 190, 190, 150, 3)
    fill_lit(ctx, P["wall"], 0.25, INK, 1.8)
    # timber
    for x in (330, 425, 520):
        line(ctx, [(x, 192), (x, 338)], rgb("7a4a2a"), 4)
    line(ctx, [(331, 262), (519, 262)], rgb("7a4a2a"), 4)
    # roof
    smooth_path(ctx, [(312, 200), (372, 104), (478, 104), (540, 200)], tension=0.05)
    fill_lit(ctx, P["roof"], 0.3, INK, 2.0)
    for i in range(5):
        y = 120 + i * 17
        curve(ctx, [(372 - (y - 104) * 0.6 + 4, y), (425, y + 2), (478 + (y - 104) * 0.62 - 4, y)],
              darker(P["roof"], 0.3), 1.0)
    # door and windows
    rrect_path(ctx, 402, 272, 36, 66, 14)
    fill_lit(ctx, rgb("6e8f3a"), 0.3, INK, 1.6)
    ball(ctx, 430, 306, 2.5, 2.5, P["gold"], INK, 0.8)
    window(ctx, 350, 212, 38, 36)
    window(ctx, 462, 212, 38, 36)
    window(ctx, 350, 282, 34, 32)
    window(ctx, 470, 282, 34, 32)
    for wx in (350, 462):
        rrect_path(ctx, wx - 3, 250, 44, 8, 2)
        fill_lit(ctx, rgb("a0622e"), 0.3, INK, 1.2)
        for i in range(5):
            flower(ctx, wx + 3 + i * 8, 252, [rgb("e8455a"), rgb("ffffff"), rgb("f4a43a")][i % 3], 0.7, 4)
    # roof window
    smooth_path(ctx, [(408, 160), (425, 140), (442, 160)], tension=0.1)
    fill_lit(ctx, P["roof"], 0.3, INK, 1.4)
    window(ctx, 414, 158, 22, 22)


@art("granny")
def _granny():
    def horizon(ctx):
        hills(ctx, 300, 50, rgb("a7d36a"), "granny_far", 5, 1.2, rgb("5e8a3a"))
        for x, h in ((40, 90), (110, 70), (590, 80)):
            round_tree(ctx, x, 320, h, rgb("6fb04a"), "gt%d" % x, 1.2)
        hills(ctx, 330, 25, rgb("86c452"), "granny_near", 4, 1.4)
        cottage(ctx)
        bush(ctx, 300, 350, 70, 40, rgb("5aa83a"), "gb1")
        bush(ctx, 560, 352, 90, 44, rgb("4f9c36"), "gb2")
        fence(ctx, 0, 320, 368, 30)
        fence(ctx, 540, 640, 368, 30)
    c = garden_base("granny", horizon, 360)
    return c


def layer(fn):
    c = Canvas(W, H)
    fn(c.ctx)
    return c


@art("granny_1")
def _granny_1():
    def d(ctx):   # tulip bed at the front left
        smooth_path(ctx, [(20, 402), (30, 386), (150, 384), (170, 402)], tension=0.3)
        fill_lit(ctx, rgb("7a4e2c"), 0.3, INK, 1.4)
        cols = [rgb("e8455a"), rgb("ffd23a"), rgb("f48ab0"), rgb("ff7a2e")]
        for i in range(10):
            tulip(ctx, 34 + i * 13, 394 - (i % 2) * 3, cols[i % 4], 0.9)
    return layer(d)


@art("granny_2")
def _granny_2():
    def d(ctx):   # the old well
        x, y = 250, 372
        shadow(ctx, x + 18, y + 26, 42, 6, 0.3)
        rrect_path(ctx, x - 30, y - 30, 60, 52, 6)
        fill_lit(ctx, P["stone"], 0.35, INK, 1.6)
        for yy in (y - 18, y - 4, y + 10):
            line(ctx, [(x - 29, yy), (x + 29, yy)], P["stone_dark"], 1.0)
        for xx, yy in ((x - 15, y - 24), (x + 8, y - 11), (x - 8, y + 3), (x + 18, y + 16)):
            line(ctx, [(xx, yy), (xx, yy + 13)], P["stone_dark"], 1.0)
        for px in (x - 26, x + 22):
            rrect_path(ctx, px, y - 78, 5, 50, 1.5)
            fill_lit(ctx, P["wood"], 0.3, INK, 1.2)
        poly_path(ctx, [(x - 38, y - 70), (x, y - 100), (x + 38, y - 70)])
        fill_lit(ctx, P["roof"], 0.3, INK, 1.6)
        line(ctx, [(x, y - 68), (x, y - 44)], rgb("7a5a3a"), 1.0)
        rrect_path(ctx, x - 7, y - 46, 14, 12, 2)
        fill_lit(ctx, P["wood"], 0.3, INK, 1.1)
    return layer(d)


@art("granny_3")
def _granny_3():
    def d(ctx):   # a scarecrow keeping watch
        x, y = 585, 400
        shadow(ctx, x + 14, y + 2, 26, 4, 0.3)
        line(ctx, [(x, y), (x, y - 80)], P["bark"], 4)
        line(ctx, [(x - 30, y - 62), (x + 30, y - 62)], P["bark"], 3.5)
        smooth_path(ctx, [(x - 16, y - 66), (x + 16, y - 66), (x + 13, y - 24), (x - 13, y - 24)], tension=0.1)
        fill_lit(ctx, rgb("4a7fc0"), 0.3, INK, 1.4)
        for sx in (-1, 1):
            smooth_path(ctx, [(x + sx * 14, y - 66), (x + sx * 32, y - 64), (x + sx * 32, y - 57),
                              (x + sx * 14, y - 56)], tension=0.1)
            fill_lit(ctx, rgb("d8502e"), 0.3, INK, 1.2)
            for i in range(3):
                line(ctx, [(x + sx * 32, y - 61), (x + sx * (36 + i), y - 64 + i * 3)], rgb("e8c05a"), 1.2)
        ball(ctx, x, y - 76, 11, 11, rgb("f0d59a"), INK, 1.4)
        for ex in (-4, 4):
            line(ctx, [(x + ex - 2, y - 79), (x + ex + 2, y - 75)], INK, 1.2)
            line(ctx, [(x + ex + 2, y - 79), (x + ex - 2, y - 75)], INK, 1.2)
        curve(ctx, [(x - 5, y - 70), (x, y - 68), (x + 5, y - 70)], INK, 1.2)
        poly_path(ctx, [(x - 20, y - 84), (x + 20, y - 84), (x + 9, y - 88), (x + 6, y - 102), (x - 6, y - 102),
                        (x - 9, y - 88)])
        fill_lit(ctx, rgb("c9a24a"), 0.3, INK, 1.4)
    return layer(d)


@art("granny_4")
def _granny_4():
    def d(ctx):   # beehives and a watering can
        for i, x in enumerate((180, 214)):
            y = 402
            shadow(ctx, x + 12, y, 20, 4, 0.3)
            for j, (w, hh) in enumerate(((26, 10), (30, 10), (26, 10), (20, 8))):
                yy = y - 10 * (j + 1)
                rrect_path(ctx, x - w / 2, yy, w, hh, 5)
                fill_lit(ctx, rgb("e8b84a"), 0.35, INK, 1.1)
            ellipse_path(ctx, x, y - 12, 3, 2)
            ctx.set_source_rgba(*INK); ctx.fill()
        for bx, by in ((200, 350), (228, 362), (170, 358)):
            ball(ctx, bx, by, 2.5, 2, rgb("ffcc22"), INK, 0.7)
            ellipse_path(ctx, bx - 1, by - 2.5, 2, 1.3)
            ctx.set_source_rgba(1, 1, 1, 0.8); ctx.fill()
        x, y = 120, 404
        rrect_path(ctx, x - 12, y - 20, 24, 20, 4)
        fill_lit(ctx, rgb("5a9fd0"), 0.35, INK, 1.3)
        line(ctx, [(x + 11, y - 8), (x + 24, y - 22)], INK, 3.6)
        line(ctx, [(x + 11, y - 8), (x + 24, y - 22)], rgb("5a9fd0"), 2.0)
        curve(ctx, [(x - 10, y - 19), (x - 2, y - 30), (x + 8, y - 19)], INK, 2.0)
    return layer(d)


@art("house_smoke")
def _house_smoke():
    def cell(ctx, k, r):
        for i in range(4):
            t = (i + k / 4.0) / 4.0
            y = 58 - t * 56
            x = 20 + math.sin(t * 5 + 1) * 5 + t * 6
            rad = 4 + t * 8
            ball(ctx, x, y, rad, rad * 0.85, (0.92, 0.92, 0.95, 0.85 - 0.6 * t), None, 0, 0.3)
    return strip(40, 64, 4, 1, cell)

# ====================================================================== 2 Lake


@art("lake")
def _lake():
    c = Canvas(W, H)
    ctx = c.ctx
    hills(ctx, 252, 40, rgb("7fae8a"), "lake_far", 5, 1.2, rgb("4d7a5a"))
    for i in range(14):
        pine(ctx, 20 + i * 47 + (i * 13 % 9), 256, 34 + (i * 7 % 12), rgb("3f7f4a"), 1.0)
    # water
    ctx.rectangle(0, 250, W, 140)
    g = cairo.LinearGradient(0, 250, 0, 390)
    g.add_color_stop_rgba(0, *lighter(P["water"], 0.3))
    g.add_color_stop_rgba(1, *P["water_dark"])
    ctx.set_source(g); ctx.fill()
    line(ctx, [(0, 251), (W, 251)], rgb("2d5a7a"), 1.4)
    r = rng("ripples")
    for i in range(40):
        x, y = r.uniform(0, W), r.uniform(262, 372)
        w = r.uniform(10, 30) * (0.6 + (y - 250) / 200)
        line(ctx, [(x, y), (x + w, y)], (1, 1, 1, 0.45), 1.2)
    # lily pads
    for x, y in ((90, 300), (130, 320), (300, 290), (600, 310)):
        ellipse_path(ctx, x, y, 12, 4.5)
        fill_lit(ctx, P["leaf"], 0.3, INK, 1.0)
    flower(ctx, 130, 318, rgb("f8b8d0"), 0.7, 2)
    # the frog's stone at the shore (frog sits at 504..544, 331..379)
    rock(ctx, 524, 382, 64, 22, rgb("9a9a8a"))
    # sandy shore and grass
    smooth_path(ctx, [(-10, 392), (120, 372), (300, 380), (470, 372), (640, 378), (660, 500), (-10, 500)],
                tension=0.3)
    fill_lit(ctx, rgb("e8cf94"), 0.2, INK, 1.4)
    lawn(ctx, 392, None, "lakelawn")
    path_strip(ctx, 392)
    return c


@art("lake_1")
def _lake_1():
    def d(ctx):   # behind: a windmill and a tall lighthouse on the far shore, above the tree tops
        x, y = 160, 222
        poly_path(ctx, [(x - 14, y), (x - 9, y - 70), (x + 9, y - 70), (x + 14, y)])
        fill_lit(ctx, rgb("e8dcc0"), 0.25, INK, 1.3)
        poly_path(ctx, [(x - 12, y - 70), (x, y - 84), (x + 12, y - 70)])
        fill_lit(ctx, P["roof"], 0.3, INK, 1.3)
        for a in (0.4, 0.4 + math.pi / 2, 0.4 + math.pi, 0.4 + 1.5 * math.pi):
            ctx.save(); ctx.translate(x, y - 72); ctx.rotate(a)
            rrect_path(ctx, 3, -4, 40, 8, 1)
            fill_lit(ctx, rgb("f4f0e4"), 0.2, INK, 1.1)
            for i in range(3):
                line(ctx, [(10 + i * 10, -4), (10 + i * 10, 4)], alpha(INK, 0.5), 0.7)
            ctx.restore()
        ball(ctx, x, y - 72, 3, 3, P["wood_dark"], INK, 1.0)
        x, y = 322, 226
        poly_path(ctx, [(x - 11, y), (x - 7, y - 110), (x + 7, y - 110), (x + 11, y)])
        fill_lit(ctx, rgb("f4f4f0"), 0.25, INK, 1.3)
        for yy in (y - 25, y - 60, y - 95):
            t0, t1 = (y - yy) / 110.0, (y - yy + 14) / 110.0
            poly_path(ctx, [(x - 11 + 4 * t0, yy), (x - 11 + 4 * t1, yy - 14), (x + 11 - 4 * t1, yy - 14),
                            (x + 11 - 4 * t0, yy)])
            fill_flat(ctx, rgb("d8402e"))
        rrect_path(ctx, x - 8, y - 124, 16, 14, 2)
        fill_lit(ctx, rgb("ffe38a"), 0.3, INK, 1.2)
        glow(ctx, x, y - 117, 22, rgb("fff3a0"), 0.45)
        poly_path(ctx, [(x - 10, y - 124), (x, y - 136), (x + 10, y - 124)])
        fill_lit(ctx, rgb("d8402e"), 0.3, INK, 1.2)
        rrect_path(ctx, x - 12, y - 111, 24, 3, 1)
        fill_lit(ctx, INK, 0.1, None, 0)
    return layer(d)


@art("lake_2")
def _lake_2():
    def d(ctx):   # a rowing boat pulled up on the shore
        x, y = 300, 378
        shadow(ctx, x + 10, y + 6, 48, 5, 0.3)
        smooth_path(ctx, [(x - 46, y - 16), (x + 46, y - 18), (x + 36, y), (x - 36, y + 2)], tension=0.2)
        fill_lit(ctx, rgb("c0603a"), 0.3, INK, 1.6)
        line(ctx, [(x - 42, y - 12), (x + 42, y - 14)], rgb("f4e4c0"), 2.5)
        line(ctx, [(x - 10, y - 10), (x + 50, y - 30)], P["wood"], 3)
    return layer(d)


@art("lake_3")
def _lake_3():
    def d(ctx):   # reeds and cattails along the water's edge
        r = rng("reeds")
        for x0 in (20, 380, 600):
            for i in range(9):
                x = x0 + i * 4 + r.uniform(-2, 2)
                h = r.uniform(30, 55)
                curve(ctx, [(x, 388), (x + r.uniform(-3, 3), 388 - h / 2), (x + r.uniform(-6, 6), 388 - h)],
                      P["leaf_dark"], 1.8)
                if i % 3 == 0:
                    rrect_path(ctx, x - 2.5, 388 - h * 0.8, 5, 13, 2.5)
                    fill_lit(ctx, rgb("7a4a2a"), 0.3, INK, 0.9)
    return layer(d)


@art("lake_4")
def _lake_4():
    def d(ctx):   # a little wooden jetty
        x0, x1, y = 30, 190, 372
        for px in (40, 90, 140, 185):
            rrect_path(ctx, px - 3, y - 4, 6, 24, 1.5)
            fill_lit(ctx, P["wood_dark"], 0.3, INK, 1.1)
        poly_path(ctx, [(x0, y - 6), (x1, y - 10), (x1 + 6, y - 4), (x0 + 6, y)])
        fill_lit(ctx, P["wood"], 0.35, INK, 1.4)
        for i in range(10):
            xx = x0 + 8 + i * 16
            line(ctx, [(xx, y - 6 - i * 0.4), (xx + 5, y - 0.5 - i * 0.4)], P["wood_dark"], 0.9)
    return layer(d)


@art("frog")
def _frog():
    def cell(ctx, k, r):
        cx, by = 21, 45
        puff = k == 1
        # body
        ellipse_path(ctx, cx, by - 12, 15, 11)
        fill_ball(ctx, rgb("5cbf3a"), cx, by - 12, 15, INK, 1.3)
        # legs
        for sx in (-1, 1):
            ellipse_path(ctx, cx + sx * 12, by - 5, 7, 4)
            fill_lit(ctx, rgb("4aa830"), 0.3, INK, 1.1)
        # throat
        if puff:
            ball(ctx, cx, by - 10, 8, 6.5, rgb("f4f0b0"), INK, 1.0, 0.4)
        else:
            ellipse_path(ctx, cx, by - 10, 7, 3.5)
            ctx.set_source_rgba(*rgb("dde89a")); ctx.fill()
        # eyes
        for sx in (-1, 1):
            ball(ctx, cx + sx * 7, by - 25, 5, 5, rgb("6ccf48"), INK, 1.1)
            ball(ctx, cx + sx * 7, by - 25.5, 3, 3, (1, 1, 1, 1), None, 0)
            ball(ctx, cx + sx * 7 + 0.6, by - 25.3, 1.5, 1.8, INK, None, 0)
        curve(ctx, [(cx - 7, by - 17), (cx, by - 15.5 + (1 if puff else 0)), (cx + 7, by - 17)], INK, 1.2)
        if puff:
            for i, a in enumerate((-0.4, 0.1)):
                line(ctx, [(cx + 17, by - 30 + i * 6), (cx + 22, by - 33 + i * 6)], INK, 1.2)
    return strip(40, 48, 2, 1, cell)

# ====================================================================== 3 Forest


def canopy(ctx, cx, cy, w, h, col, seed):
    r = rng(seed)
    balls = []
    for i in range(9):
        a = r.uniform(0, 2 * math.pi)
        d = math.sqrt(r.uniform(0, 1))
        balls.append((cx + math.cos(a) * w * 0.38 * d, cy + math.sin(a) * h * 0.3 * d, r.uniform(h * 0.25, h * 0.38)))
    balls.sort(key=lambda b: b[1])
    for x, y, rad in balls:
        ellipse_path(ctx, x, y, rad + 1.6, rad + 1.6)
    ctx.set_source_rgba(*INK); ctx.fill()
    for x, y, rad in balls:
        ellipse_path(ctx, x, y, rad, rad)
        t = min(1, max(0, (x - cx) / w + (y - cy) / h + 0.5))
        fill_ball(ctx, mix(lighter(col, 0.2), darker(col, 0.2), t), x, y, rad, None, 0, 0.3)


@art("forest")
def _forest():
    c = Canvas(W, H)
    ctx = c.ctx
    r = rng("forestbg")
    # distant pines
    for i in range(18):
        pine(ctx, i * 38 + r.uniform(-6, 6), 300, r.uniform(90, 150), rgb("5f8f6a"), 1.0)
    hills(ctx, 305, 15, rgb("6e9a5a"), "forest_floor_far", 4, 1.2)
    # big trunks with canopy, sky through the gaps
    for x, w in ((30, 34), (250, 26), (460, 30), (610, 38)):
        rrect_path(ctx, x - w / 2, 40, w, 330, 4)
        fill_lit(ctx, rgb("6e4a30"), 0.35, INK, 1.6)
        for j in range(8):
            yy = 80 + j * 35 + r.uniform(-8, 8)
            curve(ctx, [(x - w / 4, yy), (x, yy + 8), (x - w / 5, yy + 18)], rgb("4e3220"), 1.0)
    for x, y, w, h in ((30, 40, 190, 110), (250, 20, 170, 80), (460, 45, 200, 110), (620, 30, 160, 120),
                       (140, 0, 150, 60)):
        canopy(ctx, x, y + h * 0.35, w, h, rgb("3f8a3a"), "canopy%d" % x)
    # the bunny's mossy knoll (bunny at 173..213, 323..371)
    smooth_path(ctx, [(140, 380), (160, 368), (196, 364), (232, 372), (248, 386)], tension=0.4, close=False)
    ctx.line_to(248, 400); ctx.line_to(140, 400); ctx.close_path()
    fill_lit(ctx, rgb("6aa040"), 0.3, INK, 1.4)
    lawn(ctx, 372, rgb("5aa038"), "forestlawn")
    for x in (80, 330, 540):
        bush(ctx, x, 384, 60, 30, rgb("3f8a3a"), "fb%d" % x)
    path_strip(ctx, 372, rgb("b08a58"))
    return c


@art("forest_1")
def _forest_1():
    def d(ctx):   # behind: blue mountains far away
        hills(ctx, 210, 90, rgb("9ab8d8"), "forest_mts", 5, 1.0, rgb("6a88a8"))
    return layer(d)


@art("forest_2")
def _forest_2():
    def d(ctx):   # behind: a hot-air balloon over the trees
        x, y = 360, 80
        ball(ctx, x, y, 26, 30, rgb("e8553a"), INK, 1.4, 0.4)
        for dx in (-12, 0, 12):
            curve(ctx, [(x + dx * 0.3, y - 30), (x + dx * 1.6, y), (x + dx * 0.5, y + 28)], rgb("ffd23a"), 3)
        line(ctx, [(x - 12, y + 26), (x - 7, y + 42)], INK, 0.9)
        line(ctx, [(x + 12, y + 26), (x + 7, y + 42)], INK, 0.9)
        rrect_path(ctx, x - 8, y + 42, 16, 11, 2)
        fill_lit(ctx, P["wood"], 0.3, INK, 1.1)
    return layer(d)


def mushroom(ctx, x, y, s, col):
    rrect_path(ctx, x - 3 * s, y - 10 * s, 6 * s, 10 * s, 2 * s)
    fill_lit(ctx, rgb("f4ecd8"), 0.2, INK, 1.0)
    ctx.new_path()
    ctx.arc(x, y - 9 * s, 9 * s, math.pi, 2 * math.pi)
    ctx.close_path()
    fill_lit(ctx, col, 0.35, INK, 1.2)
    for dx, dy in ((-4, -12), (2, -15), (5, -11)):
        ball(ctx, x + dx * s, y + dy * s, 1.5 * s, 1.2 * s, (1, 1, 1, 1), None, 0)


@art("forest_3")
def _forest_3():
    def d(ctx):   # a mossy fallen log
        x, y = 530, 398
        shadow(ctx, x + 10, y + 4, 70, 6, 0.3)
        rrect_path(ctx, x - 70, y - 22, 140, 22, 11)
        fill_lit(ctx, rgb("8a5a34"), 0.35, INK, 1.6)
        ellipse_path(ctx, x + 64, y - 11, 8, 11)
        fill_lit(ctx, rgb("d8b07a"), 0.2, INK, 1.3)
        for rr in (3, 6):
            ellipse_path(ctx, x + 64, y - 11, rr * 0.7, rr)
            ctx.set_source_rgba(*INK); ctx.set_line_width(0.7); ctx.stroke()
        bush(ctx, x - 30, y - 20, 60, 12, rgb("7cc043"), "moss", 1.0)
    return layer(d)


@art("forest_4")
def _forest_4():
    def d(ctx):   # mushrooms
        for x, s, col in ((40, 1.3, rgb("d8402e")), (62, 0.9, rgb("d8402e")), (300, 1.1, rgb("c07a3a")),
                          (318, 0.8, rgb("d8402e"))):
            mushroom(ctx, x, 400, s, col)
    return layer(d)


@art("forest_5")
def _forest_5():
    def d(ctx):   # ferns and a signpost
        for x in (110, 420):
            for i in range(7):
                a = -math.pi / 2 + (i - 3) * 0.35
                curve(ctx, [(x, 392), (x + math.cos(a) * 14, 392 + math.sin(a) * 18),
                            (x + math.cos(a) * 26, 392 + math.sin(a) * 26 + 8)], P["leaf_dark"], 3)
        x = 400
        rrect_path(ctx, x - 3, 330, 6, 70, 2)
        fill_lit(ctx, P["wood"], 0.3, INK, 1.2)
        poly_path(ctx, [(x - 30, 336), (x + 26, 336), (x + 36, 346), (x + 26, 356), (x - 30, 356)])
        fill_lit(ctx, P["wood_light"], 0.3, INK, 1.3)
        from artlib import plain_text
        plain_text(ctx, "FOREST", 10, x - 1, 350, INK, "center")
    return layer(d)


@art("bunny")
def _bunny():
    def cell(ctx, k, r):
        cx, by = 20, 46
        ctx.translate(20, 47)
        ctx.scale(0.82, 0.82)
        ctx.translate(-20, -47)
        shadow(ctx, cx + 5, by - 1, 14, 2.5, 0.3)
        ball(ctx, cx - 2, by - 12, 12, 10, rgb("c8b8a8"), INK, 1.3)
        ball(ctx, cx - 13, by - 14, 4, 4, (1, 1, 1, 1), INK, 1.0)
        ball(ctx, cx + 7, by - 24, 8, 7.5, rgb("d4c6b6"), INK, 1.2)
        ear = -0.15 if k == 0 else 0.35
        for i, dx in enumerate((2, 8)):
            ctx.save(); ctx.translate(cx + dx, by - 29); ctx.rotate(ear * (1 if i else 0.5))
            ellipse_path(ctx, 0, -9, 3, 10)
            fill_lit(ctx, rgb("d4c6b6"), 0.3, INK, 1.1)
            ellipse_path(ctx, 0, -9, 1.4, 7)
            ctx.set_source_rgba(*rgb("f4b0b8")); ctx.fill()
            ctx.restore()
        ball(ctx, cx + 10, by - 26, 1.4, 1.7, INK, None, 0)
        ball(ctx, cx + 14.5, by - 22, 1.2, 1.0, rgb("e07a8a"), None, 0)
        if k == 1:
            line(ctx, [(cx + 14, by - 21), (cx + 19, by - 22)], INK, 0.6)
            line(ctx, [(cx + 14, by - 20.5), (cx + 19, by - 19)], INK, 0.6)
    return strip(40, 48, 2, 1, cell)

# ====================================================================== 4 Castle


def tower(ctx, x, base, w, h, col, roof_col, lw=1.6):
    rrect_path(ctx, x - w / 2, base - h, w, h, 2)
    fill_lit(ctx, col, 0.3, INK, lw)
    for yy in range(int(base - h + 14), int(base), 14):
        line(ctx, [(x - w / 2 + 1, yy), (x + w / 2 - 1, yy)], alpha(darker(col, 0.25), 0.7), 0.8)
    poly_path(ctx, [(x - w / 2 - 5, base - h), (x, base - h - w * 1.1), (x + w / 2 + 5, base - h)])
    fill_lit(ctx, roof_col, 0.3, INK, lw)
    line(ctx, [(x, base - h - w * 1.1), (x, base - h - w * 1.1 - 14)], INK, 1.2)
    poly_path(ctx, [(x, base - h - w * 1.1 - 14), (x + 12, base - h - w * 1.1 - 10), (x, base - h - w * 1.1 - 6)])
    fill_flat(ctx, rgb("e8553a"), INK, 0.8)
    rrect_path(ctx, x - 4, base - h + 20, 8, 14, 4)
    fill_flat(ctx, rgb("3a2a4a"), INK, 1.0)


@art("castle")
def _castle():
    c = Canvas(W, H)
    ctx = c.ctx
    hills(ctx, 300, 30, rgb("9cc66a"), "castle_far", 4, 1.2)
    stone = rgb("c9c0b0")
    # curtain wall with crenellations
    y0 = 220
    ctx.rectangle(60, y0, 520, 130)
    fill_lit(ctx, stone, 0.25, INK, 1.8)
    for x in range(60, 580, 22):
        rrect_path(ctx, x, y0 - 12, 13, 14, 1)
        fill_lit(ctx, stone, 0.2, INK, 1.4)
    r = rng("bricks")
    for i in range(60):
        x, y = r.uniform(65, 570), r.uniform(y0 + 6, 340)
        rrect_path(ctx, x, y, 14, 7, 1)
        ctx.set_source_rgba(*alpha(darker(stone, 0.2), 0.5)); ctx.set_line_width(0.8); ctx.stroke()
    # gate
    ctx.new_path()
    ctx.move_to(290, 350); ctx.line_to(290, 285); ctx.arc(320, 285, 30, math.pi, 2 * math.pi)
    ctx.line_to(350, 350); ctx.close_path()
    fill_lit(ctx, rgb("4a3a2a"), 0.2, INK, 1.8)
    for x in range(296, 346, 9):
        line(ctx, [(x, 262), (x, 350)], rgb("8a8a8a"), 1.5)
    for y in range(270, 350, 12):
        line(ctx, [(291, y), (349, y)], rgb("8a8a8a"), 1.5)
    for x, w, h in ((70, 56, 200), (570, 56, 200), (200, 44, 170), (440, 44, 170)):
        tower(ctx, x, 350, w, h, stone, rgb("4a6fc0"))
    # banners
    for x in (250, 390):
        rrect_path(ctx, x - 12, 236, 24, 40, 2)
        fill_lit(ctx, rgb("c0392b"), 0.3, INK, 1.2)
        star_shape(ctx, x, 254, 7, 3, 5)
        fill_flat(ctx, P["gold"], INK, 0.7)
    # moat and bridge
    ctx.rectangle(0, 350, W, 22)
    ctx.set_source_rgba(*P["water_dark"]); ctx.fill()
    line(ctx, [(0, 350), (W, 350)], INK, 1.4)
    rrect_path(ctx, 286, 348, 68, 24, 2)
    fill_lit(ctx, P["wood"], 0.3, INK, 1.4)
    lawn(ctx, 372, rgb("74c04a"), "castlelawn")
    path_strip(ctx, 372, rgb("c8b48a"))
    return c


@art("castle_1")
def _castle_1():
    def d(ctx):   # behind: the keep's tall towers rising over the wall
        stone = rgb("d8d0c0")
        for x, w, h in ((300, 50, 230), (360, 40, 190)):
            tower(ctx, x, 240, w, h * 0.8, stone, rgb("4a6fc0"))
    return layer(d)


@art("castle_2")
def _castle_2():
    def d(ctx):   # a stone urn with flowers
        for x in (40, 600):
            y = 404
            shadow(ctx, x + 10, y, 20, 4, 0.3)
            rrect_path(ctx, x - 8, y - 14, 16, 14, 2)
            fill_lit(ctx, P["stone"], 0.3, INK, 1.2)
            smooth_path(ctx, [(x - 16, y - 30), (x + 16, y - 30), (x + 10, y - 14), (x - 10, y - 14)], tension=0.2)
            fill_lit(ctx, P["stone"], 0.35, INK, 1.3)
            for i in range(5):
                flower(ctx, x - 10 + i * 5, y - 30, [rgb("e8455a"), rgb("ffd23a"), rgb("ffffff")][i % 3], 0.8, 6)
    return layer(d)


@art("castle_3")
def _castle_3():
    def d(ctx):   # banner poles
        for x, col in ((150, rgb("4a6fc0")), (500, rgb("c0392b"))):
            line(ctx, [(x, 404), (x, 300)], INK, 4)
            line(ctx, [(x, 404), (x, 300)], rgb("b0b0b0"), 2)
            ball(ctx, x, 298, 4, 4, P["gold"], INK, 1)
            smooth_path(ctx, [(x + 2, 304), (x + 40, 308), (x + 34, 318), (x + 40, 330), (x + 2, 334)], tension=0.2)
            fill_lit(ctx, col, 0.3, INK, 1.2)
    return layer(d)


@art("castle_4")
def _castle_4():
    def d(ctx):   # behind: a kite-dragon flying high
        x, y = 150, 70
        smooth_path(ctx, [(x, y - 20), (x + 22, y), (x, y + 24), (x - 22, y)], tension=0.05)
        fill_lit(ctx, rgb("3fa34d"), 0.35, INK, 1.4)
        ball(ctx, x - 3, y - 4, 2, 2, (1, 1, 1, 1), INK, 0.6)
        curve(ctx, [(x, y + 24), (x - 10, y + 40), (x + 6, y + 56), (x - 6, y + 74)], rgb("e8553a"), 2)
        curve(ctx, [(x, y + 24), (x + 60, y + 120), (x + 120, y + 200)], (1, 1, 1, 0.7), 0.8)
    return layer(d)


@art("castle_5")
def _castle_5():
    def d(ctx):   # a fountain
        x, y = 300, 404
        shadow(ctx, x + 14, y, 50, 5, 0.3)
        smooth_path(ctx, [(x - 44, y - 18), (x + 44, y - 18), (x + 38, y), (x - 38, y)], tension=0.2)
        fill_lit(ctx, P["stone"], 0.35, INK, 1.5)
        ellipse_path(ctx, x, y - 18, 42, 5)
        fill_lit(ctx, P["water"], 0.3, INK, 1.2)
        rrect_path(ctx, x - 5, y - 48, 10, 30, 2)
        fill_lit(ctx, P["stone"], 0.3, INK, 1.2)
        ellipse_path(ctx, x, y - 48, 16, 4)
        fill_lit(ctx, P["stone"], 0.3, INK, 1.2)
        for sx in (-1, 1):
            curve(ctx, [(x, y - 56), (x + sx * 14, y - 66), (x + sx * 26, y - 22)], (0.7, 0.88, 1, 0.9), 2.2)
        ball(ctx, x, y - 58, 3, 5, (0.8, 0.93, 1, 0.9), None, 0)
    return layer(d)

# ====================================================================== 5 Mountain


def mountain_range(ctx, base, peaks, col, snow=True, lw=1.6, bottom=500):
    pts = [(-20, base)]
    for x, h in peaks:
        pts.append((x, base - h))
    pts.append((W + 20, base))
    ctx.move_to(-20, bottom)
    for p in pts:
        ctx.line_to(*p)
    ctx.line_to(W + 20, bottom)
    ctx.close_path()
    g = cairo.LinearGradient(0, base - 200, 0, base + 60)
    g.add_color_stop_rgba(0, *lighter(col, 0.2))
    g.add_color_stop_rgba(1, *darker(col, 0.2))
    ctx.set_source(g)
    ctx.fill_preserve()
    ctx.set_source_rgba(*INK); ctx.set_line_width(lw); ctx.stroke()
    if snow:
        for i in range(1, len(pts) - 1):
            x, y = pts[i]
            if base - y < 110:
                continue
            lx = pts[i - 1]
            rx = pts[i + 1]
            t = 32 / (base - y)
            a = (x + (lx[0] - x) * t, y + (lx[1] - y) * t)
            b = (x + (rx[0] - x) * t, y + (rx[1] - y) * t)
            poly_path(ctx, [(x, y), b, (b[0] - 6, b[1] + 6), ((a[0] + b[0]) / 2, (a[1] + b[1]) / 2 - 2),
                            (a[0] + 5, a[1] + 5), a])
            fill_lit(ctx, rgb("ffffff"), 0.15, INK, 1.1)
        # shaded right faces
        for i in range(1, len(pts) - 1):
            x, y = pts[i]
            rx = pts[i + 1]
            poly_path(ctx, [(x, y), (x + (rx[0] - x) * 0.55, y + (rx[1] - y) * 0.55 + 40),
                            (x + 6, base + 40)])
            ctx.set_source_rgba(0, 0, 0.1, 0.12); ctx.fill()


@art("mountain")
def _mountain():
    c = Canvas(W, H)
    ctx = c.ctx
    mountain_range(ctx, 320, [(70, 170), (180, 120), (300, 210), (420, 140), (540, 190), (630, 120)],
                   rgb("8a8fb0"))
    hills(ctx, 330, 40, rgb("8cc85a"), "alpine", 5, 1.4)
    for x in (60, 120, 540, 600):
        pine(ctx, x, 345, 70, rgb("2f6f3a"))
    # alpine hut
    x, y = 470, 352
    rrect_path(ctx, x - 36, y - 44, 72, 44, 2)
    fill_lit(ctx, rgb("9a6038"), 0.3, INK, 1.6)
    for yy in range(int(y - 40), int(y), 8):
        line(ctx, [(x - 35, yy), (x + 35, yy)], rgb("6e4424"), 0.9)
    poly_path(ctx, [(x - 48, y - 40), (x, y - 74), (x + 48, y - 40)])
    fill_lit(ctx, rgb("7a4a2a"), 0.3, INK, 1.6)
    window(ctx, x - 24, y - 34, 14, 14)
    window(ctx, x + 10, y - 34, 14, 14)
    lawn(ctx, 368, rgb("7cc448"), "mountainlawn")
    for i in range(12):
        flower(ctx, 20 + i * 53, 392 + (i % 3) * 3, [rgb("ffffff"), rgb("b07ad8"), rgb("ffd23a")][i % 3], 0.7, 5)
    path_strip(ctx, 368, rgb("b8a080"))
    return c


@art("mountain_1")
def _mountain_1():
    def d(ctx):   # behind: even higher peaks far away
        mountain_range(ctx, 250, [(120, 200), (250, 150), (380, 230), (500, 170)], rgb("b8c4dc"), True, 1.2, 300)
    return layer(d)


@art("mountain_2")
def _mountain_2():
    def d(ctx):   # behind: a soaring eagle and a cable car
        line(ctx, [(0, 60), (640, 150)], INK, 1.2)
        x, y = 200, 88
        line(ctx, [(x, y - 2), (x, y + 10)], INK, 1.2)
        rrect_path(ctx, x - 14, y + 10, 28, 20, 4)
        fill_lit(ctx, rgb("d8402e"), 0.3, INK, 1.3)
        window(ctx, x - 10, y + 13, 20, 9)
        ex, ey = 480, 60
        curve(ctx, [(ex - 26, ey - 4), (ex - 12, ey - 10), (ex, ey)], rgb("4a3222"), 3.5)
        curve(ctx, [(ex, ey), (ex + 12, ey - 10), (ex + 26, ey - 4)], rgb("4a3222"), 3.5)
        ball(ctx, ex, ey + 1, 3, 2, rgb("f4f0e8"), None, 0)
    return layer(d)


@art("mountain_3")
def _mountain_3():
    def d(ctx):   # boulders with edelweiss
        for x, w, h in ((40, 60, 34), (84, 30, 18), (600, 54, 30)):
            rock(ctx, x, 404, w, h)
        for x in (30, 50, 96, 590):
            flower(ctx, x, 404 - 14, rgb("ffffff"), 0.7, 6)
    return layer(d)


@art("mountain_4")
def _mountain_4():
    def d(ctx):   # a rustic rail fence with a cow bell
        y = 396
        for x in (160, 230, 300, 370):
            rrect_path(ctx, x - 3, y - 40, 6, 42, 2)
            fill_lit(ctx, P["wood"], 0.3, INK, 1.2)
        for yy in (y - 32, y - 16):
            smooth_path(ctx, [(150, yy), (380, yy - 2), (380, yy + 4), (150, yy + 6)], tension=0.1)
            fill_lit(ctx, P["wood_light"], 0.3, INK, 1.2)
        line(ctx, [(300, y - 28), (300, y - 20)], INK, 1)
        smooth_path(ctx, [(294, y - 8), (296, y - 20), (304, y - 20), (306, y - 8)], tension=0.2)
        fill_lit(ctx, P["gold"], 0.35, INK, 1.1)
    return layer(d)

# ====================================================================== 6 City


def building(ctx, x, base, w, h, col, seed, lit=False, lw=1.5):
    r = rng(seed)
    rrect_path(ctx, x, base - h, w, h, 2)
    fill_lit(ctx, col, 0.25, INK, lw)
    rows = int((h - 16) / 18)
    cols = max(1, int((w - 8) / 14))
    for j in range(rows):
        for i in range(cols):
            wx = x + 6 + i * ((w - 12) / cols)
            wy = base - h + 10 + j * 18
            on = r.random() < (0.5 if lit else 0.15)
            rrect_path(ctx, wx, wy, 8, 10, 1)
            ctx.set_source_rgba(*(rgb("ffe38a") if on else rgb("9cc8e8")))
            ctx.fill_preserve()
            ctx.set_source_rgba(*INK); ctx.set_line_width(0.7); ctx.stroke()


@art("city")
def _city():
    c = Canvas(W, H)
    ctx = c.ctx
    # TV tower: its top stands under the blinking light at (174, 4)
    x = 204
    poly_path(ctx, [(x - 10, 330), (x - 4, 60), (x + 4, 60), (x + 10, 330)])
    fill_lit(ctx, rgb("d8d4cc"), 0.3, INK, 1.5)
    ellipse_path(ctx, x, 96, 18, 10)
    fill_lit(ctx, rgb("c0392b"), 0.3, INK, 1.5)
    rrect_path(ctx, x - 14, 100, 28, 8, 3)
    fill_lit(ctx, rgb("e8e4dc"), 0.3, INK, 1.2)
    line(ctx, [(x, 60), (x, 36)], INK, 2.2)
    line(ctx, [(x, 60), (x, 36)], rgb("c8c4bc"), 1.0)
    specs = [(0, 60, 200, rgb("b8a48a")), (62, 70, 150, rgb("8aa0b8")), (240, 80, 220, rgb("c8b89a")),
             (322, 56, 170, rgb("9a8aa8")), (380, 90, 250, rgb("a8b4c0")), (472, 70, 180, rgb("c0a080")),
             (544, 96, 230, rgb("8a9ab0"))]
    for bx, bw, bh, col in specs:
        building(ctx, bx, 340, bw, bh, col, "b%d" % bx)
    # park hedge and fence
    bush(ctx, 320, 360, 680, 36, rgb("4f9c36"), "cityhedge")
    fence(ctx, 0, 640, 372, 26, rgb("3a3a40"))
    lawn(ctx, 372, rgb("6cb844"), "citylawn")
    path_strip(ctx, 372, rgb("b0a898"))
    return c


@art("city_light")
def _city_light():
    def cell(ctx, k, r):
        on = [1.0, 0.45, 0.0, 0.45][k]
        cx, cy = 30, 32
        if on > 0:
            glow(ctx, cx, cy, 8 + 20 * on, rgb("ff4a3a"), 0.7 * on)
        ball(ctx, cx, cy, 4, 4, mix(rgb("7a2020"), rgb("ff5a4a"), on), INK, 1.0, 0.5)
    return strip(60, 60, 4, 1, cell)


@art("city_1")
def _city_1():
    def d(ctx):   # a park bench
        x, y = 100, 402
        shadow(ctx, x + 10, y + 2, 46, 4, 0.3)
        for lx in (x - 34, x + 30):
            line(ctx, [(lx, y), (lx, y - 16)], INK, 3)
        for yy in (y - 18, y - 28, y - 38):
            rrect_path(ctx, x - 40, yy, 80, 5, 2)
            fill_lit(ctx, rgb("b46a3a"), 0.3, INK, 1.1)
    return layer(d)


@art("city_2")
def _city_2():
    def d(ctx):   # a fire hydrant and a litter bin
        x, y = 560, 402
        shadow(ctx, x + 8, y, 14, 3, 0.3)
        rrect_path(ctx, x - 7, y - 22, 14, 22, 3)
        fill_lit(ctx, rgb("d8402e"), 0.35, INK, 1.3)
        ball(ctx, x, y - 23, 7, 5, rgb("d8402e"), INK, 1.2)
        rrect_path(ctx, x - 11, y - 16, 22, 5, 2)
        fill_lit(ctx, rgb("c0392b"), 0.3, INK, 1.1)
        x = 600
        shadow(ctx, x + 8, y, 14, 3, 0.3)
        smooth_path(ctx, [(x - 11, y - 30), (x + 11, y - 30), (x + 9, y), (x - 9, y)], tension=0.1)
        fill_lit(ctx, rgb("3f7d4c"), 0.3, INK, 1.3)
        for i in range(3):
            line(ctx, [(x - 6 + i * 6, y - 26), (x - 5 + i * 5, y - 4)], rgb("2a5a34"), 1)
    return layer(d)


@art("city_3")
def _city_3():
    def d(ctx):   # behind: an airship over the roofs
        x, y = 470, 60
        ellipse_path(ctx, x, y, 60, 18)
        fill_ball(ctx, rgb("c8ccd8"), x, y, 60, INK, 1.5, 0.35)
        for dx in (-30, 0, 30):
            curve(ctx, [(x + dx, y - 17), (x + dx + 3, y), (x + dx, y + 17)], rgb("9aa0b0"), 1)
        poly_path(ctx, [(x + 52, y - 4), (x + 72, y - 20), (x + 70, y), (x + 72, y + 20), (x + 52, y + 4)])
        fill_lit(ctx, rgb("d8402e"), 0.3, INK, 1.2)
        rrect_path(ctx, x - 16, y + 17, 32, 9, 3)
        fill_lit(ctx, rgb("8a5a34"), 0.3, INK, 1.1)
    return layer(d)


@art("city_4")
def _city_4():
    def d(ctx):   # flower boxes
        for x in (250, 420):
            y = 404
            rrect_path(ctx, x - 30, y - 14, 60, 14, 2)
            fill_lit(ctx, rgb("8a6a4a"), 0.3, INK, 1.3)
            for i in range(7):
                tulip(ctx, x - 24 + i * 8, y - 12, [rgb("e8455a"), rgb("ffd23a"), rgb("b07ad8")][i % 3], 0.7)
    return layer(d)


@art("city_5")
def _city_5():
    def d(ctx):   # a street lamp
        x, y = 30, 404
        shadow(ctx, x + 10, y, 16, 3, 0.3)
        rrect_path(ctx, x - 2.5, y - 110, 5, 110, 2)
        fill_lit(ctx, rgb("3a3a44"), 0.3, INK, 1.2)
        curve(ctx, [(x, y - 108), (x + 10, y - 118), (x + 22, y - 112)], rgb("3a3a44"), 3)
        poly_path(ctx, [(x + 14, y - 112), (x + 30, y - 112), (x + 26, y - 102), (x + 18, y - 102)])
        fill_lit(ctx, rgb("ffe38a"), 0.3, INK, 1.1)
        rrect_path(ctx, x - 7, y - 10, 14, 10, 2)
        fill_lit(ctx, rgb("3a3a44"), 0.3, INK, 1.1)
    return layer(d)
