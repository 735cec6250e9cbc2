"""Sprites of the garden play: crows, hedgehogs, caterpillars, fruit, trees,
bonuses, tools and effects."""
import math

import cairo

from artlib import (INK, P, Canvas, alpha, ball, curve, darker, ellipse_path, fill_ball,
                    fill_flat, fill_lit, glow, lighter, line, mix, poly_path, rgb, rng,
                    registry, rrect_path, shadow, shine, smooth_path, strip, text_path)

ART, art = registry()


# ====================================================================== crows

CROWS = {
    # body, belly, wing, beak
    "blue": (rgb("2f3f6e"), rgb("5a6ea6"), rgb("243258"), rgb("f2b12c")),
    "black": (rgb("1d1d22"), rgb("3c3c46"), rgb("121216"), rgb("e89a22")),
    "white": (rgb("f2f2ee"), rgb("ffffff"), rgb("d8d8d2"), rgb("f2a22c")),
    "kami": (rgb("7a2e22"), rgb("b5553a"), rgb("5c2018"), rgb("f2b12c")),
}


def crow_wing(ctx, px, py, ang, length, col, lw):
    """A feathered wing from the shoulder (px, py) pointing at angle ang."""
    ctx.save()
    ctx.translate(px, py)
    ctx.rotate(ang)
    pts = [(0, -4), (length * 0.45, -6), (length * 0.85, -4.5), (length, -1.5),
           (length * 0.92, 0.5), (length * 0.8, 2.5), (length * 0.68, 1.5), (length * 0.56, 4),
           (length * 0.42, 2.5), (length * 0.28, 4.5), (0, 4)]
    smooth_path(ctx, pts, tension=0.35)
    fill_lit(ctx, col, 0.25, INK, lw)
    ctx.restore()


def crow(ctx, kind, flap, mood="fly", fruit_hold=False):
    """A crow facing right in a 60 x 45 box; flap 0..1 is the wing position (0 up, 1 down)."""
    body, belly, wing, beak = CROWS[kind]
    lw = 1.3
    far = darker(wing, 0.25)
    wing_ang = -2.0 + flap * 2.7          # up ... down
    # far wing (behind the body)
    crow_wing(ctx, 30, 24, wing_ang + 0.35, 24, far, lw)
    # tail
    smooth_path(ctx, [(16, 27), (5, 23), (2, 28), (4, 33), (2, 37), (15, 34)], tension=0.4)
    fill_lit(ctx, darker(body, 0.1), 0.25, INK, lw)
    # body
    ellipse_path(ctx, 28, 30, 16, 10.5, -0.12)
    fill_ball(ctx, body, 28, 30, 16, INK, lw, 0.35)
    ellipse_path(ctx, 32, 34, 9, 5, -0.1)
    ctx.set_source_rgba(*alpha(belly, 0.7))
    ctx.fill()
    # legs
    for lx in (27, 33):
        line(ctx, [(lx, 39), (lx + 1, 43)], rgb("e0a030"), 1.4)
    # head
    ball(ctx, 45, 23, 9, 8.5, body, INK, lw, 0.35)
    # beak
    poly_path(ctx, [(51, 19.5), (59.5, 24), (51.5, 27.5)])
    fill_lit(ctx, beak, 0.3, INK, 1.0)
    line(ctx, [(52, 24.2), (57.5, 24.2)], darker(beak, 0.5), 0.7)
    # eye
    if mood == "fly":
        ball(ctx, 47, 20.5, 3.2, 3.4, (1, 1, 1, 1), INK, 0.8, 0.1)
        ball(ctx, 48.2, 20.8, 1.5, 1.8, rgb("111111"), None, 0)
        shine(ctx, 47.5, 19.8, 0.6, 0.6, 0.9)
        line(ctx, [(43.5, 16.5), (50, 18)], INK, 1.2)   # a cheeky brow
    elif mood == "scared":
        ball(ctx, 47, 19.5, 4.3, 4.6, (1, 1, 1, 1), INK, 0.9, 0.05)
        ball(ctx, 47.6, 19.7, 1.1, 1.1, rgb("111111"), None, 0)
        curve(ctx, [(42, 13), (46, 11.5), (51, 13)], INK, 1.1)
    elif mood == "stunned":
        for dx in (0,):
            line(ctx, [(44.5 + dx, 17.5), (49.5 + dx, 22.5)], INK, 1.4)
            line(ctx, [(49.5 + dx, 17.5), (44.5 + dx, 22.5)], INK, 1.4)
    if kind == "kami":
        # aviator cap and goggles
        ctx.save()
        ctx.new_path()
        ctx.arc(44, 22, 9.6, math.pi * 1.05, math.pi * 1.95)
        ctx.close_path()
        fill_lit(ctx, rgb("6b4a2a"), 0.3, INK, 1.0)
        ctx.restore()
        curve(ctx, [(36, 18), (31, 17), (27, 20)], rgb("e8e0c8"), 2.2)   # scarf
        if mood == "fly":
            ball(ctx, 47, 17.5, 3.6, 3.0, rgb("9fd6f0"), INK, 1.1, 0.5)
    # near wing
    crow_wing(ctx, 28, 25, wing_ang, 26, wing, lw)


def crow_strip(kind, n_right, cw=60, ch=45):
    def cell(ctx, k, r):
        f = k % n_right
        flap = 0.5 - 0.5 * math.cos(2 * math.pi * f / n_right)
        if k < n_right:
            crow(ctx, kind, flap)
        else:
            ctx.save(); ctx.translate(cw, 0); ctx.scale(-1, 1)
            crow(ctx, kind, flap)
            ctx.restore()
    return strip(cw, ch, 2 * n_right, 1, cell)


@art("bird")
def _bird():
    return crow_strip("blue", 5)


@art("birdwhite")
def _birdwhite():
    return crow_strip("white", 5)


@art("birdblack")
def _birdblack():
    def cell(ctx, k, r):
        flap = 0.5 - 0.5 * math.cos(2 * math.pi * (k % 4) / 4)
        ctx.save()
        if k >= 4:
            ctx.translate(64, 0); ctx.scale(-1, 1)
        ctx.translate(2, 0)
        ctx.scale(1.02, 1.0)
        crow(ctx, "black", flap)
        ctx.restore()
    return strip(64, 45, 8, 1, cell)


def kamikaze(ctx, k):
    """The kamikaze crow: a diving pilot with swept wings, in an 80 x 42 box facing right."""
    ctx.save()
    ctx.translate(10, 0)
    ctx.translate(30, 22)
    ctx.rotate(0.18)
    ctx.scale(1.15, 1.05)
    ctx.translate(-30, -24)
    crow(ctx, "kami", 0.15 + 0.25 * k)
    ctx.restore()
    # speed lines behind
    for i, y in enumerate((14, 22, 30)):
        line(ctx, [(2 + 3 * ((k + i) % 2), y), (12 + 3 * ((k + i) % 2), y)], (1, 1, 1, 0.8), 1.4)


@art("birdkamikadze")
def _birdkamikadze():
    def cell(ctx, k, r):
        if k < 2:
            kamikaze(ctx, k)
        else:
            ctx.save(); ctx.translate(80, 0); ctx.scale(-1, 1)
            kamikaze(ctx, k - 2)
            ctx.restore()
    return strip(80, 42, 4, 1, cell)


def stars_ring(ctx, cx, cy, rx, phase, n=3):
    for i in range(n):
        a = phase + 2 * math.pi * i / n
        x, y = cx + math.cos(a) * rx, cy + math.sin(a) * rx * 0.35
        star_shape(ctx, x, y, 3.2, 1.4, 5)
        fill_lit(ctx, P["gold"], 0.3, INK, 0.7)


def star_shape(ctx, cx, cy, ro, ri, n, rot=-math.pi / 2):
    pts = []
    for i in range(2 * n):
        r = ro if i % 2 == 0 else ri
        a = rot + math.pi * i / n
        pts.append((cx + math.cos(a) * r, cy + math.sin(a) * r))
    poly_path(ctx, pts)


def shot_strip(kind, cw, ch, dx, dy, kami=False):
    def draw(ctx):
        ctx.save()
        ctx.translate(dx, dy)
        if kami:
            ctx.translate(10, 0)
        ctx.translate(30, 30)
        ctx.rotate(0.3)
        ctx.translate(-30, -30)
        crow(ctx, kind, 0.55, "stunned")
        ctx.restore()
        stars_ring(ctx, dx + 44 + (10 if kami else 0), dy + 9, 10, 0.4)

    def cell(ctx, k, r):
        if k == 0:
            draw(ctx)
        else:
            ctx.save(); ctx.translate(cw, 0); ctx.scale(-1, 1)
            draw(ctx)
            ctx.restore()
    return strip(cw, ch, 2, 1, cell)


@art("bird_shot")
def _bird_shot():
    return shot_strip("blue", 62, 47, 2, 2)


@art("birdwhite_shot")
def _birdwhite_shot():
    return shot_strip("white", 62, 47, 2, 2)


@art("birdblack_shot")
def _birdblack_shot():
    return shot_strip("black", 64, 47, 2, 2)


@art("birdkamikadze_shot")
def _birdkamikadze_shot():
    return shot_strip("kami", 80, 50, 0, 5, kami=True)


def feather(ctx, x, y, ang, col, size=5):
    ctx.save()
    ctx.translate(x, y)
    ctx.rotate(ang)
    ellipse_path(ctx, 0, 0, size, size * 0.38)
    fill_lit(ctx, col, 0.3, INK, 0.7)
    line(ctx, [(-size, 0), (size * 0.9, 0)], darker(col, 0.4), 0.6)
    ctx.restore()


def scared_strip(kind, cw, ch, dx, dy, kami=False):
    body = CROWS[kind][0]

    def draw(ctx, f):
        ctx.save()
        ctx.translate(dx, dy)
        if kami:
            ctx.translate(10, 0)
        ctx.translate(30, 28)
        ctx.rotate(-0.25 + 0.12 * (f % 2))
        ctx.translate(-30, -28)
        crow(ctx, kind, [0.0, 0.7, 1.0, 0.35][f], "scared")
        ctx.restore()
        r = rng("scared%s%d" % (kind, f))
        for i in range(3):
            fx = dx + r.uniform(2, 22) + (10 if kami else 0)
            fy = dy + r.uniform(2, ch - dy - 8)
            feather(ctx, fx, fy + f * 2, r.uniform(0, 3), lighter(body, 0.15), 4.5)
        # fright marks
        bx, by = dx + 53 + (10 if kami else 0), dy + 4
        for i, a in enumerate((-0.6, 0.0, 0.6)):
            l0, l1 = 3 + f % 2, 7 + f % 2
            line(ctx, [(bx + math.sin(a) * l0, by - math.cos(a) * l0),
                       (bx + math.sin(a) * l1, by - math.cos(a) * l1)], INK, 1.3)

    def cell(ctx, k, r):
        if k < 4:
            draw(ctx, k)
        else:
            ctx.save(); ctx.translate(cw, 0); ctx.scale(-1, 1)
            draw(ctx, k - 4)
            ctx.restore()
    return strip(cw, ch, 8, 1, cell)


@art("flash_blue")
def _flash_blue():
    return scared_strip("blue", 76, 55, 8, 5)


@art("Flash_white")
def _flash_white():
    return scared_strip("white", 76, 55, 8, 5)


@art("Flash_black")
def _flash_black():
    return scared_strip("black", 80, 56, 9, 6)


@art("Flash_kamikadze")
def _flash_kamikadze():
    return scared_strip("kami", 88, 60, 5, 12, kami=True)

# ====================================================================== fruit

FRUIT = {"apple": P["apple"], "pear": P["pear"], "plum": P["plum"], "orange": P["orange"]}


def fruit_body(ctx, kind, cx, cy, s, col, stalk=True, leaf=True):
    lw = 1.1
    if kind == "pear":
        smooth_path(ctx, [(cx, cy - 8 * s), (cx + 3.5 * s, cy - 4 * s), (cx + 7 * s, cy + 3 * s),
                          (cx + 4 * s, cy + 8 * s), (cx - 4 * s, cy + 8 * s),
                          (cx - 7 * s, cy + 3 * s), (cx - 3.5 * s, cy - 4 * s)], tension=0.55)
        fill_ball(ctx, col, cx, cy + 2 * s, 8 * s, INK, lw, 0.5)
        top = cy - 8 * s
    elif kind == "plum":
        ellipse_path(ctx, cx, cy + 0.5 * s, 6.6 * s, 7.6 * s, 0.2)
        fill_ball(ctx, col, cx, cy, 7.5 * s, INK, lw, 0.45)
        curve(ctx, [(cx - 1 * s, cy - 6 * s), (cx - 2.5 * s, cy), (cx - 1 * s, cy + 6 * s)],
              darker(col, 0.35), 0.8)
        top = cy - 7 * s
    elif kind == "orange":
        ellipse_path(ctx, cx, cy + 0.5 * s, 7.8 * s, 7.4 * s)
        fill_ball(ctx, col, cx, cy, 7.8 * s, INK, lw, 0.45)
        for dx, dy in ((2, -2), (-3, 2), (3, 3), (-1, -4), (0, 1)):
            ctx.arc(cx + dx * s, cy + dy * s, 0.5 * s, 0, 6.3)
            ctx.set_source_rgba(*alpha(darker(col, 0.25), 0.6)); ctx.fill()
        top = cy - 7 * s
    else:
        smooth_path(ctx, [(cx, cy - 5.5 * s), (cx + 4.5 * s, cy - 7.5 * s), (cx + 8 * s, cy - 2 * s),
                          (cx + 6 * s, cy + 6.5 * s), (cx, cy + 8 * s), (cx - 6 * s, cy + 6.5 * s),
                          (cx - 8 * s, cy - 2 * s), (cx - 4.5 * s, cy - 7.5 * s)], tension=0.5)
        fill_ball(ctx, col, cx, cy, 8 * s, INK, lw, 0.5)
        top = cy - 6 * s
    if stalk:
        line(ctx, [(cx, top + 1), (cx + 1.2 * s, top - 3.5 * s)], rgb("6b4423"), 1.3)
    if leaf:
        ctx.save()
        ctx.translate(cx + 1.3 * s, top - 2 * s)
        ctx.rotate(-0.5)
        ellipse_path(ctx, 3.2 * s, 0, 3.2 * s, 1.5 * s)
        fill_lit(ctx, P["leaf"], 0.3, INK, 0.8)
        ctx.restore()
    shine(ctx, cx - 3 * s, cy - 2.5 * s, 1.8 * s, 1.1 * s, 0.65)


def fruit_cell(ctx, kind, k):
    base = FRUIT[kind]
    green = rgb("8cc63f")
    if k == 0:
        fruit_body(ctx, kind, 10, 11, 0.55, mix(green, base, 0.2))
    elif k == 1:
        fruit_body(ctx, kind, 10, 11, 0.75, mix(green, base, 0.15))
    elif k == 2:
        fruit_body(ctx, kind, 10, 10.5, 1.05, base)
    elif k == 3:
        fruit_body(ctx, kind, 10, 11, 1.02, darker(mix(base, rgb("a0522d"), 0.3), 0.1), leaf=False)
        for dx, dy in ((3, 3), (-2, 5)):
            ellipse_path(ctx, 10 + dx, 11 + dy, 1.6, 1.2)
            ctx.set_source_rgba(0.35, 0.2, 0.1, 0.6); ctx.fill()
    elif k == 4:
        rot = mix(rgb("6b4a22"), base, 0.18)
        ctx.save(); ctx.translate(10, 12); ctx.scale(1.1, 0.85); ctx.translate(-10, -12)
        fruit_body(ctx, kind, 10, 12, 0.98, rot, leaf=False)
        ctx.restore()
        for dx, dy, r_ in ((-3, 1, 2.2), (3, 4, 1.6), (1, -2, 1.2), (-1, 6, 1.0)):
            ellipse_path(ctx, 10 + dx, 12 + dy, r_, r_ * 0.8)
            ctx.set_source_rgba(0.22, 0.3, 0.12, 0.8); ctx.fill()
    elif k == 5:
        glow(ctx, 10, 10.5, 10, P["gold"], 0.55)
        fruit_body(ctx, kind, 10, 10.5, 1.02, P["gold"])
        star_shape(ctx, 15.5, 5, 3, 1, 4)
        ctx.set_source_rgba(1, 1, 1, 0.95); ctx.fill()


def bud_cell(ctx, kind, k):
    petal = {"apple": rgb("f8c8d4"), "pear": rgb("ffffff"), "plum": rgb("f4e4f8"),
             "orange": rgb("fffaf0")}[kind]
    cx, cy = 10, 11
    line(ctx, [(cx, 1), (cx, cy)], rgb("6b4423"), 1.2)
    if k <= 1:
        s = 0.6 + 0.3 * k
        for a in (-0.7, 0.7):
            ctx.save(); ctx.translate(cx, cy + 2); ctx.rotate(a)
            ellipse_path(ctx, 0, -2.5 * s, 2 * s, 3.4 * s)
            fill_lit(ctx, P["leaf"], 0.3, INK, 0.8)
            ctx.restore()
        ball(ctx, cx, cy - 1.2 * s, 2.6 * s, 3.6 * s, mix(petal, rgb("e07a96"), 0.45), INK, 0.9)
    else:
        n = 5
        rr = 3.2 if k == 2 else 4.2
        for i in range(n):
            a = -math.pi / 2 + 2 * math.pi * i / n
            ball(ctx, cx + math.cos(a) * rr, cy + math.sin(a) * rr, rr * 0.85, rr * 0.85, petal, INK, 0.8, 0.2)
        ball(ctx, cx, cy, 2.2, 2.2, rgb("ffcc33"), INK, 0.7)


def fruit_strip(kind):
    return strip(20, 20, 6, 1, lambda ctx, k, r: fruit_cell(ctx, kind, k))


def germ_strip(kind):
    return strip(20, 20, 4, 1, lambda ctx, k, r: bud_cell(ctx, kind, k))


for _k in FRUIT:
    ART[_k + "anim"] = (lambda kk: (lambda: fruit_strip(kk)))(_k)
    ART[_k + "germ"] = (lambda kk: (lambda: germ_strip(kk)))(_k)

# ====================================================================== trees

TREES = {
    # trunk x, crown centre, crown radii, leaf colour, seed
    "apple": (66, (70, 66), (64, 60), rgb("5aa83a")),
    "pear": (75, (72, 62), (52, 62), rgb("6fae3c")),
    "plum": (71, (70, 68), (66, 56), rgb("4e9a44")),
    "orange": (69, (70, 64), (60, 60), rgb("2f8a3a")),
}


def tree(kind):
    tx, (ccx, ccy), (crx, cry), leaf = TREES[kind]
    c = Canvas(140, 256)
    ctx = c.ctx
    r = rng("tree" + kind)
    shadow(ctx, tx + 14, 250, 46, 6, 0.35)
    # trunk with roots
    pts = [(tx - 9, 100), (tx - 7, 150), (tx - 8, 225), (tx - 20, 252), (tx - 6, 247), (tx, 253),
           (tx + 7, 247), (tx + 22, 252), (tx + 10, 225), (tx + 8, 150), (tx + 10, 100)]
    smooth_path(ctx, pts, tension=0.4)
    fill_lit(ctx, P["bark"], 0.35, INK, 1.6)
    # branches
    for sx, ex, ey in ((-1, tx - 34, 70), (1, tx + 36, 64), (1, tx + 6, 40)):
        curve(ctx, [(tx + sx * 2, 120), (tx + sx * 10 + (ex - tx) * 0.3, 95), (ex, ey)], P["bark"], 5.5)
    # crown: clusters of leaf balls, back to front, lit from the upper left
    cl = []
    for i in range(26):
        a = r.uniform(0, 2 * math.pi)
        d = math.sqrt(r.uniform(0, 1))
        x = ccx + math.cos(a) * crx * 0.78 * d
        y = ccy + math.sin(a) * cry * 0.72 * d
        rad = r.uniform(17, 25)
        cl.append((y, x, rad))
    cl.sort()
    # back, darker silhouette
    for y, x, rad in cl:
        ellipse_path(ctx, x + 2, y + 2, rad + 1.5, rad + 1.0)
    ctx.set_source_rgba(*INK)
    ctx.fill()
    for y, x, rad in cl:
        ellipse_path(ctx, x + 2, y + 2, rad, rad * 0.95)
        ctx.set_source_rgba(*darker(leaf, 0.3)); ctx.fill()
    for y, x, rad in cl:
        t = min(1, max(0, ((x - ccx) / crx + (y - ccy) / cry) * 0.5 + 0.5))
        col = mix(lighter(leaf, 0.25), darker(leaf, 0.22), t)
        ellipse_path(ctx, x, y, rad * 0.92, rad * 0.86)
        fill_ball(ctx, col, x, y, rad, None, 0, 0.3)
    # everything on the crown stays inside its silhouette
    ctx.save()
    for y, x, rad in cl:
        ellipse_path(ctx, x, y, rad * 0.92, rad * 0.86)
    ctx.clip()
    # cluster contours: a shaded rim low right on the front clusters
    for y, x, rad in cl[len(cl) // 2:]:
        ctx.new_path()
        ctx.arc(x, y, rad * 0.88, 0.1 * math.pi, 0.7 * math.pi)
        ctx.set_source_rgba(*alpha(darker(leaf, 0.45), 0.55))
        ctx.set_line_width(1.2)
        ctx.stroke()
    # leaf texture: small strokes
    for i in range(90):
        a = r.uniform(0, 2 * math.pi)
        d = math.sqrt(r.uniform(0, 1))
        x = ccx + math.cos(a) * crx * 0.85 * d
        y = ccy + math.sin(a) * cry * 0.8 * d
        ctx.save(); ctx.translate(x, y); ctx.rotate(r.uniform(0, 3.1))
        ellipse_path(ctx, 0, 0, 3.2, 1.4)
        t = ((x - ccx) / crx + (y - ccy) / cry) * 0.5 + 0.5
        ctx.set_source_rgba(*alpha(lighter(leaf, 0.45) if t < 0.45 else darker(leaf, 0.35), 0.7))
        ctx.fill()
        ctx.restore()
    if kind == "orange":
        for i in range(14):
            x, y = ccx + r.uniform(-45, 45), ccy + r.uniform(-40, 40)
            shine(ctx, x, y, 2.5, 1.2, 0.35)
    if kind == "pear":
        for i in range(10):
            x, y = ccx + r.uniform(-40, 40), ccy + r.uniform(-50, 45)
            ball(ctx, x, y, 2.0, 2.0, rgb("ffffff"), None, 0, 0.1)
    ctx.restore()
    # trunk in front of the crown's lower edge: the same trunk again, below the crown's middle
    ctx.save()
    ctx.rectangle(0, 112, 140, 60)
    ctx.clip()
    smooth_path(ctx, pts, tension=0.4)
    fill_lit(ctx, P["bark"], 0.35, INK, 1.6)
    ctx.restore()
    gr = rng("grain" + kind)
    for i in range(6):
        y = 130 + i * 18 + gr.uniform(-4, 4)
        curve(ctx, [(tx - 5 + gr.uniform(-1, 1), y), (tx - 2, y + 5), (tx - 4, y + 11)], P["bark_dark"], 1.0)
    # a knot hole on the apple tree
    if kind == "apple":
        ellipse_path(ctx, tx + 2, 175, 3, 4.5)
        fill_flat(ctx, rgb("3a2414"), INK, 1)
    return c


for _k in TREES:
    ART[_k + "tree"] = (lambda kk: (lambda: tree(kk)))(_k)

# ====================================================================== small creatures


@art("fruitfly")
def _fruitfly():
    def cell(ctx, k, r):
        pos = [[(6, 9), (15, 5), (24, 10)], [(8, 5), (16, 10), (22, 4)], [(5, 7), (14, 4), (25, 7)]][k]
        for i, (x, y) in enumerate(pos):
            up = (k + i) % 2 == 0
            for s in (-1, 1):
                ellipse_path(ctx, x + s * 1.8, y - (2.2 if up else 0.6), 1.9, 1.2, s * (0.6 if up else 0.2))
                ctx.set_source_rgba(0.85, 0.95, 1, 0.85); ctx.fill()
            ball(ctx, x, y, 1.8, 1.4, rgb("2b2b2b"), None, 0, 0.3)
        # buzz trail
        curve(ctx, [(4, 12), (9, 13), (14, 11)], (0.2, 0.2, 0.2, 0.35), 0.6)
    return strip(30, 15, 3, 1, cell)


def cater_draw(ctx, k):
    """Caterpillar crawling right in 12 x 12 (k = 0/1 stride)."""
    col = rgb("7cc843")
    hump = 1.8 if k else 0.0
    segs = [(2.4, 9.0), (4.6, 9 - hump), (6.8, 9.0), (9.2, 7.6)]
    for i, (x, y) in enumerate(segs[:-1]):
        ball(ctx, x, y, 1.9, 1.9, col if i % 2 else darker(col, 0.1), INK, 0.7, 0.3)
    ball(ctx, 9.3, 7.2, 2.3, 2.3, rgb("9ad85a"), INK, 0.75, 0.3)
    ball(ctx, 10.1, 6.6, 0.6, 0.6, rgb("111111"), None, 0)
    line(ctx, [(9.0, 5.0), (8.4, 3.0)], INK, 0.6)
    line(ctx, [(10.2, 5.0), (10.9, 3.1)], INK, 0.6)


@art("cater")
def _cater():
    def cell(ctx, k, r):
        ctx.save()
        if k in (0, 1):            # left
            ctx.translate(12, 0); ctx.scale(-1, 1)
            cater_draw(ctx, k % 2)
        elif k in (2, 3):          # right
            cater_draw(ctx, k % 2)
        else:                      # climbing up the trunk
            ctx.translate(6, 6)
            ctx.rotate(-math.pi / 2 if k in (4, 5) else -math.pi / 2)
            if k in (6, 7):
                ctx.scale(1, -1)
            ctx.translate(-6, -6)
            cater_draw(ctx, k % 2)
        ctx.restore()
    return strip(12, 12, 8, 1, cell)


def hedgehog(ctx, f, scared=False):
    """Hedgehog facing right in a 40 x 40 box; f = walk frame 0..4."""
    bob = [0, -0.8, 0, -0.8, 0][f % 5]
    shadow(ctx, 22, 38, 16, 2.5, 0.3)
    # legs
    for i, lx in enumerate((12, 18, 24, 29)):
        step = math.sin((f / 5.0) * 2 * math.pi + i * math.pi) * 1.8
        line(ctx, [(lx, 33 + bob), (lx + step, 37.5)], rgb("5a3a22"), 2.2)
    # body / spines
    spines = []
    n = 15
    for i in range(n + 1):
        a = math.pi + math.pi * i / n
        rr = 15 if i % 2 == 0 else 11
        spines.append((20 + math.cos(a) * rr * 1.12, 30 + bob + math.sin(a) * rr * 1.05))
    spines += [(30, 33 + bob), (9, 33 + bob)]
    poly_path(ctx, spines)
    fill_lit(ctx, rgb("7a5634"), 0.35, INK, 1.1)
    for i in range(7):
        a = math.pi * 1.1 + i * 0.13 * math.pi
        line(ctx, [(20 + math.cos(a) * 5, 30 + bob + math.sin(a) * 5),
                   (20 + math.cos(a) * 12, 30 + bob + math.sin(a) * 12)], rgb("c9a27a"), 0.8)
    # face
    smooth_path(ctx, [(27, 22 + bob), (35, 27 + bob), (39, 29.5 + bob), (35, 33 + bob), (27, 34 + bob)],
                tension=0.5)
    fill_lit(ctx, rgb("e8c9a0"), 0.3, INK, 1.0)
    ball(ctx, 38.6, 29.6 + bob, 1.6, 1.5, rgb("1a1a1a"), None, 0)
    if scared:
        ball(ctx, 31.5, 25.5 + bob, 2.2, 2.5, (1, 1, 1, 1), INK, 0.7)
        ball(ctx, 31.8, 25.5 + bob, 0.8, 0.8, rgb("111111"), None, 0)
    else:
        ball(ctx, 32, 26.5 + bob, 1.2, 1.4, rgb("111111"), None, 0)
        shine(ctx, 31.7, 26, 0.4, 0.4, 0.9)
        ellipse_path(ctx, 33, 30 + bob, 1.6, 1.0)
        ctx.set_source_rgba(0.95, 0.5, 0.5, 0.5); ctx.fill()
    ball(ctx, 27.5, 21.5 + bob, 2.0, 2.0, rgb("c9a27a"), INK, 0.7)   # ear


@art("hedgehog")
def _hedgehog():
    def cell(ctx, k, r):
        if r == 0:
            hedgehog(ctx, k)
        else:
            ctx.save(); ctx.translate(40, 0); ctx.scale(-1, 1)
            hedgehog(ctx, k)
            ctx.restore()
    return strip(40, 40, 5, 2, cell)


@art("flash_hedgehog")
def _flash_hedgehog():
    def draw(ctx, f):
        ctx.save()
        ctx.translate(5, 4 - [2, 5, 3][f])
        hedgehog(ctx, 0, scared=True)
        ctx.restore()
        # spines bristle: extra spikes and fright marks
        for i, a in enumerate((-0.6, 0.0, 0.6)):
            bx, by = 40, 12 - [2, 5, 3][f]
            line(ctx, [(bx + math.sin(a) * 3, by - math.cos(a) * 3),
                       (bx + math.sin(a) * 7, by - math.cos(a) * 7)], INK, 1.2)

    def cell(ctx, k, r):
        if k < 3:
            draw(ctx, k)
        else:
            ctx.save(); ctx.translate(50, 0); ctx.scale(-1, 1)
            draw(ctx, k - 3)
            ctx.restore()
    return strip(50, 46, 6, 1, cell)

# ====================================================================== tools


def slingshot_shape(ctx, x, y, s, band=True):
    ctx.save()
    ctx.translate(x, y)
    ctx.scale(s, s)
    wood = rgb("a8683a")
    pts = [(13, 28), (12, 17), (4, 9), (3, 2), (6, 1), (8, 8), (15, 13), (22, 8), (24, 1),
           (27, 2), (26, 9), (18, 17), (17, 28)]
    smooth_path(ctx, pts, tension=0.3)
    fill_lit(ctx, wood, 0.35, INK, 1.2)
    line(ctx, [(13.2, 22), (16.8, 22)], rgb("5a3a20"), 1.2)
    line(ctx, [(13.2, 24.5), (16.8, 24.5)], rgb("5a3a20"), 1.2)
    if band:
        curve(ctx, [(4.5, 4.5), (15, 10), (25.5, 4.5)], rgb("7a4a2a"), 1.4)
    ctx.restore()


@art("slingshot")
def _slingshot():
    c = Canvas(30, 28)
    slingshot_shape(c.ctx, 0, 0, 1.0)
    ball(c.ctx, 15, 10, 2.4, 2.4, P["stone"], INK, 0.8)
    return c


@art("stone")
def _stone():
    c = Canvas(6, 6)
    ball(c.ctx, 3, 3, 2.5, 2.3, P["stone"], INK, 0.7, 0.5)
    return c


def broom_shape(ctx, x, y, ang, s=1.0):
    ctx.save()
    ctx.translate(x, y)
    ctx.rotate(ang)
    ctx.scale(s, s)
    # handle
    rrect_path(ctx, -2, -44, 4, 40, 2)
    fill_lit(ctx, rgb("b47a44"), 0.35, INK, 1.0)
    # binding
    rrect_path(ctx, -5, -6, 10, 5, 1.5)
    fill_lit(ctx, rgb("c0392b"), 0.3, INK, 0.9)
    # bristles
    smooth_path(ctx, [(-5, -1), (5, -1), (9, 14), (3, 16), (-3, 16), (-9, 14)], tension=0.2)
    fill_lit(ctx, rgb("e3b85a"), 0.35, INK, 1.0)
    for i in range(-3, 4):
        line(ctx, [(i * 1.4, 1), (i * 2.3, 14.5)], rgb("b0863a"), 0.7)
    ctx.restore()


@art("broom")
def _broom():
    def cell(ctx, k, r):
        ang = -0.35 if k == 0 else 0.35
        broom_shape(ctx, 32 + (6 if k else 0), 47, ang)
        # dust puffs where it sweeps
        for i, (dx, rr) in enumerate(((-12, 4), (-4, 5.5), (6, 3.5))):
            ball(ctx, 37 + dx + k * 6, 60 - i % 2, rr, rr * 0.7, (0.86, 0.8, 0.68, 0.75), None, 0, 0.2)
    return strip(56, 64, 2, 1, cell)

# ====================================================================== bonuses


def bubble(ctx, cx, cy, r, tint):
    g = cairo.RadialGradient(cx - r * 0.3, cy - r * 0.35, 1, cx, cy, r)
    g.add_color_stop_rgba(0, 1, 1, 1, 0.55)
    g.add_color_stop_rgba(0.7, tint[0], tint[1], tint[2], 0.25)
    g.add_color_stop_rgba(1, tint[0], tint[1], tint[2], 0.55)
    ctx.set_source(g)
    ctx.arc(cx, cy, r, 0, 2 * math.pi)
    ctx.fill_preserve()
    ctx.set_source_rgba(*alpha(darker(tint, 0.4), 0.9))
    ctx.set_line_width(1.2)
    ctx.stroke()


def bubble_shine(ctx, cx, cy, r):
    ctx.save()
    ctx.new_path()
    ctx.arc(cx, cy, r - 3, math.pi * 1.1, math.pi * 1.45)
    ctx.set_source_rgba(1, 1, 1, 0.9)
    ctx.set_line_width(2)
    ctx.stroke()
    ctx.restore()


def icon_money(ctx, cx, cy, s):
    smooth_path(ctx, [(cx - 7 * s, cy + 8 * s), (cx - 8 * s, cy), (cx - 3 * s, cy - 6 * s),
                      (cx + 3 * s, cy - 6 * s), (cx + 8 * s, cy), (cx + 7 * s, cy + 8 * s)], tension=0.5)
    fill_lit(ctx, rgb("c8a15a"), 0.35, INK, 1.0)
    line(ctx, [(cx - 3.5 * s, cy - 6 * s), (cx + 3.5 * s, cy - 6 * s)], rgb("8a5a2a"), 2.0 * s)
    ball(ctx, cx, cy + 2 * s, 4 * s, 4 * s, P["gold"], INK, 0.9)
    ctx.new_path()
    text_path(ctx, "$", 7 * s, cx, cy + 4.6 * s, "center")
    ctx.set_source_rgba(*darker(P["gold"], 0.5)); ctx.fill()


def icon_double(ctx, cx, cy, s):
    slingshot_shape(ctx, cx - 9 * s, cy - 8 * s, 0.6 * s)
    ctx.new_path()
    text_path(ctx, "x2", 9 * s, cx + 4 * s, cy + 8 * s, "left")
    ctx.set_source_rgba(*INK); ctx.set_line_width(2.2 * s); ctx.stroke_preserve()
    ctx.set_source_rgba(*P["gold"]); ctx.fill()


def icon_spray(ctx, cx, cy, s):
    rrect_path(ctx, cx - 4 * s, cy - 3 * s, 8 * s, 12 * s, 2 * s)
    fill_lit(ctx, rgb("3fa34d"), 0.4, INK, 1.0)
    rrect_path(ctx, cx - 2 * s, cy - 6 * s, 4 * s, 3.5 * s, 1)
    fill_lit(ctx, rgb("dddddd"), 0.3, INK, 0.8)
    rrect_path(ctx, cx - 3 * s, cy + 1 * s, 6 * s, 4 * s, 1)
    ctx.set_source_rgba(1, 1, 1, 0.85); ctx.fill()
    for i, (dx, dy) in enumerate(((5, -7), (8, -5), (7, -9))):
        ball(ctx, cx + dx * s, cy + dy * s, 1.6 * s, 1.6 * s, (0.8, 0.95, 0.8, 0.9), None, 0)


def bolt_path(ctx, cx, cy, s):
    poly_path(ctx, [(cx + 2 * s, cy - 9 * s), (cx - 5 * s, cy + 1 * s), (cx - 0.5 * s, cy + 1 * s),
                    (cx - 3 * s, cy + 9 * s), (cx + 5 * s, cy - 2 * s), (cx + 0.5 * s, cy - 2 * s),
                    (cx + 3.5 * s, cy - 9 * s)])


def icon_flash(ctx, cx, cy, s):
    bolt_path(ctx, cx, cy, s)
    fill_lit(ctx, rgb("ffe23a"), 0.4, INK, 1.0)


def icon_broom(ctx, cx, cy, s):
    broom_shape(ctx, cx + 2 * s, cy + 2 * s, 0.5, 0.45 * s)


def icon_catcher(ctx, cx, cy, s):
    ctx.save(); ctx.translate(cx, cy); ctx.scale(s, s)
    smooth_path(ctx, [(-9, -3), (9, -3), (7, 5), (-7, 5)], tension=0.1)
    fill_lit(ctx, rgb("c98a4a"), 0.35, INK, 1.0)
    for i in range(-2, 3):
        line(ctx, [(i * 3.2, -3), (i * 2.6, 5)], rgb("8a5a2a"), 0.7)
    for wx in (-5, 5):
        ball(ctx, wx, 7, 2.6, 2.6, rgb("444444"), INK, 0.8)
    fruit_body(ctx, "apple", -3, -6, 0.45, P["apple"], stalk=False, leaf=False)
    fruit_body(ctx, "orange", 3, -6, 0.45, P["orange"], stalk=False, leaf=False)
    ctx.restore()


def icon_freeze(ctx, cx, cy, s):
    ball(ctx, cx, cy, 8 * s, 8 * s, rgb("bfe6ff"), INK, 1.0, 0.4)
    ctx.arc(cx, cy, 6 * s, 0, 6.3); ctx.set_source_rgba(1, 1, 1, 0.9); ctx.fill()
    line(ctx, [(cx, cy), (cx, cy - 4.5 * s)], INK, 1.2)
    line(ctx, [(cx, cy), (cx + 3.5 * s, cy + 1 * s)], INK, 1.2)
    for i in range(6):
        a = i * math.pi / 3
        line(ctx, [(cx + math.cos(a) * 8 * s, cy + math.sin(a) * 8 * s),
                   (cx + math.cos(a) * 11 * s, cy + math.sin(a) * 11 * s)], rgb("6ec0f0"), 1.4)


BONUS_ICONS = [icon_money, icon_double, icon_spray, icon_flash, icon_broom, icon_catcher, icon_freeze]
BONUS_TINT = [rgb("ffd23a"), rgb("e86a3a"), rgb("4fbf5a"), rgb("ffe23a"), rgb("c98a4a"),
              rgb("e0a050"), rgb("6ec0f0")]


@art("bonus")
def _bonus():
    def cell(ctx, k, r):
        # a small parachute carries every bonus down
        ctx.new_path()
        ctx.arc(16, 11.5, 10.5, math.pi, 2 * math.pi)
        ctx.close_path()
        fill_lit(ctx, BONUS_TINT[k], 0.4, INK, 1.0)
        for x in (6, 11, 16, 21, 26):
            line(ctx, [(x, 11.5), (16, 24)], (0.25, 0.18, 0.1, 0.8), 0.6)
        bubble(ctx, 16, 28.5, 10.5, BONUS_TINT[k])
        BONUS_ICONS[k](ctx, 16, 28.5, 0.8)
        bubble_shine(ctx, 16, 28.5, 10.5)
    return strip(32, 40, 7, 1, cell)


@art("circles")
def _circles():
    order = [icon_catcher, icon_broom, icon_spray, None, icon_double, icon_freeze, icon_flash]
    tints = [BONUS_TINT[5], BONUS_TINT[4], BONUS_TINT[2], rgb("e86a3a"), BONUS_TINT[1], BONUS_TINT[6],
             BONUS_TINT[3]]

    def cell(ctx, k, r):
        ctx.arc(20, 17, 15.5, 0, 2 * math.pi)
        fill_ball(ctx, lighter(tints[k], 0.55), 20, 17, 16, INK, 1.3, 0.3)
        ctx.arc(20, 17, 12.5, 0, 2 * math.pi)
        ctx.set_source_rgba(1, 1, 1, 0.35); ctx.fill()
        if k == 3:
            slingshot_shape(ctx, 11, 7, 0.62)
        else:
            order[k](ctx, 20, 17, 0.95)
    return strip(40, 34, 7, 1, cell)


@art("autocar")
def _autocar():
    def cell(ctx, k, r):
        shadow(ctx, 38, 37, 30, 3, 0.3)
        # cart body: a wicker basket on a little red trolley
        rrect_path(ctx, 8, 20, 56, 11, 3)
        fill_lit(ctx, rgb("d8402e"), 0.35, INK, 1.2)
        smooth_path(ctx, [(14, 6), (66, 6), (60, 22), (18, 22)], tension=0.1)
        fill_lit(ctx, rgb("d9a25a"), 0.35, INK, 1.2)
        for i in range(8):
            x = 18 + i * 6
            line(ctx, [(x, 7), (x - 1 + i * 0.3, 21)], rgb("a06a30"), 0.8)
        line(ctx, [(16, 12), (64, 12)], rgb("a06a30"), 0.8)
        line(ctx, [(17, 17), (62, 17)], rgb("a06a30"), 0.8)
        # handle
        curve(ctx, [(8, 24), (3, 14), (4, 6)], rgb("555555"), 2.2)
        for wx in (18, 54):
            ctx.arc(wx, 33, 6, 0, 2 * math.pi)
            fill_ball(ctx, rgb("3a3a3a"), wx, 33, 6, INK, 1.1, 0.3)
            ctx.arc(wx, 33, 2.2, 0, 2 * math.pi)
            ctx.set_source_rgba(*rgb("bbbbbb")); ctx.fill()
            a = k * math.pi / 3
            for j in range(3):
                aa = a + j * 2 * math.pi / 3
                line(ctx, [(wx, 33), (wx + math.cos(aa) * 5, 33 + math.sin(aa) * 5)], rgb("bbbbbb"), 0.9)
    return strip(70, 40, 3, 1, cell)


@art("smoke")
def _smoke():
    def cell(ctx, k, r):
        t = k / 7.0
        rr = rng("smoke%d" % k)
        a = 0.85 * (1 - t) + 0.1
        for i in range(5):
            ang = i * 2 * math.pi / 5 + t
            d = 3 + 6 * t
            x, y = 13 + math.cos(ang) * d, 13 + math.sin(ang) * d
            rad = 4 + 4 * t + rr.uniform(-0.5, 0.5)
            ball(ctx, x, y, rad, rad, (0.75, 0.95, 0.7, a), None, 0, 0.35)
        ball(ctx, 13, 13, 5 + 3 * t, 5 + 3 * t, (0.85, 1, 0.8, a), None, 0, 0.4)
    return strip(26, 26, 8, 1, cell)

# ====================================================================== effects


def burst(ctx, cx, cy, t, rmax, col, n, seed):
    r = rng(seed)
    for i in range(n):
        a = 2 * math.pi * i / n + r.uniform(-0.2, 0.2)
        d = rmax * (0.25 + 0.75 * t) * r.uniform(0.7, 1.0)
        x, y = cx + math.cos(a) * d, cy + math.sin(a) * d
        s = (1 - t) * 5 + 2
        star_shape(ctx, x, y, s, s * 0.4, 4, a)
        ctx.set_source_rgba(*alpha(col, 1 - 0.6 * t)); ctx.fill()


@art("magicshot")
def _magicshot():
    def cell(ctx, k, row):
        t = (k + row * 5) / 9.0
        glow(ctx, 40, 40, 30 + 8 * math.sin(t * math.pi), rgb("ffe680"), 0.7 * (1 - t * 0.6))
        burst(ctx, 40, 40, t, 34, rgb("fff3a0"), 8, "magic%d" % k)
        burst(ctx, 40, 40, (t * 0.7 + 0.15), 22, rgb("b0f0ff"), 6, "magicb%d" % k)
        star_shape(ctx, 40, 40, 12 - 6 * t, 4 - 2 * t, 4, t * 2)
        ctx.set_source_rgba(1, 1, 1, 1 - 0.5 * t); ctx.fill()
    return strip(80, 80, 5, 2, cell)


@art("shot")
def _shot():
    def cell(ctx, k, row):
        t = (k + row * 5) / 9.0
        cx, cy = 60, 48
        if k < 2 and row == 0:
            star_shape(ctx, cx, cy, 22 + 8 * k, 10 + 3 * k, 8, 0.2 * k)
            fill_lit(ctx, rgb("fff08a"), 0.3, INK, 1.4)
            star_shape(ctx, cx, cy, 12 + 4 * k, 6, 8, 0.2 * k)
            ctx.set_source_rgba(1, 1, 1, 0.9); ctx.fill()
        r = rng("shot%d%d" % (k, row))
        for i in range(9):
            a = 2 * math.pi * i / 9 + r.uniform(-0.3, 0.3)
            d = 10 + 42 * t * r.uniform(0.7, 1.1)
            feather(ctx, cx + math.cos(a) * d * 1.1, cy + math.sin(a) * d * 0.8 + 10 * t * t,
                    a + t * 3, rgb("3a4570") if i % 3 else rgb("f2f2ee"), 6 - 2 * t)
        burst(ctx, cx, cy, t, 40, rgb("ffe23a"), 6, "shotb%d" % k)
    return strip(120, 100, 5, 2, cell)


@art("lightning")
def _lightning():
    def cell(ctx, k, r):
        rr = rng("bolt%d" % (k // 2))
        strength = [0.5, 1.0, 0.9, 0.6, 1.0, 0.7, 0.4, 0.2][k]
        pts = [(70 + rr.uniform(-10, 10), 0)]
        y = 0
        while y < 290:
            y += rr.uniform(18, 34)
            pts.append((pts[-1][0] + rr.uniform(-22, 22), min(y, 298)))
        glow_col = rgb("c8d8ff")
        for lw, a in ((14, 0.15), (7, 0.35)):
            line(ctx, pts, alpha(glow_col, a * strength), lw)
        line(ctx, pts, (1, 1, 0.85, strength), 3)
        # branches
        for i in range(2, len(pts) - 2, 3):
            x, y = pts[i]
            bx = x + rr.choice((-1, 1)) * rr.uniform(18, 40)
            line(ctx, [(x, y), ((x + bx) / 2 + rr.uniform(-5, 5), y + 14), (bx, y + 30)],
                 alpha((1, 1, 0.85, 1), strength * 0.8), 1.6)
    return strip(140, 300, 8, 1, cell)

# ====================================================================== weather


def cloud_shape(ctx, x, y, w, h, seed, col, outline=INK, lw=1.6):
    r = rng(seed)
    n = max(4, int(w / 26))
    balls = []
    for i in range(n):
        bx = x + w * (i + 0.5) / n + r.uniform(-4, 4)
        bh = h * r.uniform(0.35, 0.5)
        balls.append((bx, y + h * 0.62 - bh * r.uniform(0.3, 0.8), bh))
    # squeeze the whole cloud vertically so that it stays inside its box
    top = min(by - bh for _, by, bh in balls)
    bottom = y + h * 0.95
    k = min(1.0, (h - 4) / (bottom - top))

    def ty(v):
        return y + h - 2 - (bottom - v) * k
    ctx.new_path()
    for bx, by, bh in balls:
        ctx.new_sub_path()
        ctx.arc(bx, ty(by), bh * k, 0, 2 * math.pi)
    rrect_path(ctx, x + 4, ty(y + h * 0.45), w - 8, h * 0.5 * k, h * 0.25 * k)
    return balls


def draw_cloud(ctx, x, y, w, h, seed, col, outline=INK, lw=1.6):
    """A cartoon cloud: outlined silhouette, lit top, shaded bottom."""
    ctx.save()
    cloud_shape(ctx, x, y, w, h, seed, col)
    if outline is not None:
        ctx.set_source_rgba(*outline)
        ctx.set_line_width(lw * 2)
        ctx.stroke_preserve()
    g = cairo.LinearGradient(0, y, 0, y + h)
    g.add_color_stop_rgba(0, *lighter(col, 0.4))
    g.add_color_stop_rgba(0.6, *col)
    g.add_color_stop_rgba(1, *darker(col, 0.22))
    ctx.set_source(g)
    ctx.fill()
    ctx.restore()


@art("clouds")
def _clouds():
    c = Canvas(246, 90)
    draw_cloud(c.ctx, 6, 8, 234, 76, "raincloud", rgb("7d8797"))
    return c


@art("rain")
def _rain():
    def cell(ctx, k, r):
        rr = rng("rain")
        for i in range(26):
            x = 14 + (i * 9.1) % 220 + rr.uniform(-2, 2)
            y = (rr.uniform(0, 52) + r * 17) % 52
            for yy in (y - 52, y):
                line(ctx, [(x, yy), (x - 3, yy + 13)], (0.45, 0.6, 0.9, 0.95), 1.8)
    return strip(246, 52, 1, 4, cell)
