"""Pieces that the pictures around the play share: wooden planks and sign
lettering, parchment, leaves, coins, the clock, the rounded button face, Tilda
and Granny, and a garden composed as the play shows it."""
import math

import cairo

import scenes
import sprites
from artlib import (INK, P, YELLOW_TEXT, alpha, ball, curve, darker, ellipse_path, fill_lit, from_rgba,
                    lighter, line, lit_source, rgb, rng, rrect_path, shadow, shine, smooth_path, text_path)

# ====================================================================== signs and boards


def plank(ctx, x, y, w, h, col, r=6, lw=1.6, grain=True, nails=True, seed="plank"):
    rrect_path(ctx, x, y, w, h, r)
    fill_lit(ctx, col, 0.3, INK, lw, keep=False)
    if grain:
        rr = rng(seed)
        ctx.save()
        rrect_path(ctx, x + 2, y + 2, w - 4, h - 4, r)
        ctx.clip()
        for i in range(max(2, int(h / 7))):
            yy = y + 4 + i * (h - 8) / max(1, int(h / 7) - 1) + rr.uniform(-1.5, 1.5)
            curve(ctx, [(x + 3, yy), (x + w * 0.35, yy + rr.uniform(-1.5, 1.5)),
                        (x + w * 0.7, yy + rr.uniform(-1.5, 1.5)), (x + w - 3, yy)],
                  alpha(darker(col, 0.3), 0.45), 0.9)
        ctx.restore()
    # bevel: lit top edge, dark bottom edge
    line(ctx, [(x + r, y + 2.2), (x + w - r, y + 2.2)], alpha(lighter(col, 0.5), 0.8), 1.2)
    line(ctx, [(x + r, y + h - 2.2), (x + w - r, y + h - 2.2)], alpha(darker(col, 0.4), 0.8), 1.2)
    if nails:
        for nx in (x + 6, x + w - 6):
            ball(ctx, nx, y + h / 2, 1.6, 1.6, rgb("9a9a9a"), INK, 0.6)


def label(ctx, s, size, x, y, col=YELLOW_TEXT, anchor="center"):
    """Painted sign lettering: dark outline, coloured face."""
    ctx.save()
    ctx.new_path()
    text_path(ctx, s, size, x + 1, y + 1.2, anchor)
    ctx.set_source_rgba(0, 0, 0, 0.45); ctx.fill()
    ctx.new_path()
    text_path(ctx, s, size, x, y, anchor)
    ctx.set_source_rgba(*INK); ctx.set_line_width(max(1.6, size * 0.14)); ctx.stroke_preserve()
    ctx.set_source_rgba(*col); ctx.fill()
    ctx.restore()


def parchment(ctx, x, y, w, h, r=8, lw=1.6):
    rrect_path(ctx, x, y, w, h, r)
    g = cairo.RadialGradient(x + w * 0.35, y + h * 0.3, 10, x + w / 2, y + h / 2, max(w, h) * 0.7)
    g.add_color_stop_rgba(0, *lighter(P["parch"], 0.3))
    g.add_color_stop_rgba(0.7, *P["parch"])
    g.add_color_stop_rgba(1, *P["parch_dark"])
    ctx.set_source(g)
    ctx.fill_preserve()
    ctx.set_source_rgba(*INK); ctx.set_line_width(lw); ctx.stroke()


def leaf(ctx, x, y, ang, s, col=None):
    col = col or P["leaf"]
    ctx.save(); ctx.translate(x, y); ctx.rotate(ang)
    smooth_path(ctx, [(0, 0), (5 * s, -3 * s), (11 * s, 0), (5 * s, 3 * s)], tension=0.5)
    fill_lit(ctx, col, 0.35, INK, 0.9)
    line(ctx, [(1 * s, 0), (9 * s, 0)], darker(col, 0.35), 0.6)
    ctx.restore()


def coin(ctx, cx, cy, r):
    ball(ctx, cx, cy, r, r, P["gold"], INK, 1.1, 0.5)
    ctx.arc(cx, cy, r * 0.7, 0, 2 * math.pi)
    ctx.set_source_rgba(*darker(P["gold"], 0.25)); ctx.set_line_width(0.9); ctx.stroke()
    ctx.new_path()
    text_path(ctx, "$", r * 1.2, cx, cy + r * 0.42, "center")
    ctx.set_source_rgba(*darker(P["gold"], 0.45)); ctx.fill()


def clock(ctx, cx, cy, r):
    ball(ctx, cx, cy, r, r, rgb("e8553a"), INK, 1.1)
    ball(ctx, cx, cy, r * 0.75, r * 0.75, rgb("fffaf0"), INK, 0.8, 0.1)
    line(ctx, [(cx, cy), (cx, cy - r * 0.55)], INK, 1.2)
    line(ctx, [(cx, cy), (cx + r * 0.4, cy + r * 0.15)], INK, 1.2)
    for sx in (-1, 1):
        ball(ctx, cx + sx * r * 0.7, cy - r * 0.9, r * 0.3, r * 0.3, rgb("e8553a"), INK, 0.8)

# ====================================================================== figures


def tilda(ctx, x, y, s=1.0, wave=False):
    """Tilda, the gardener girl, standing with her feet at (x, y), 150*s tall."""
    ctx.save()
    ctx.translate(x, y)
    ctx.scale(s, s)
    shadow(ctx, 16, 0, 40, 6, 0.3)
    skin = rgb("f7c9a0")
    # legs and shoes
    for lx in (-9, 7):
        rrect_path(ctx, lx, -30, 6, 26, 3)
        fill_lit(ctx, skin, 0.3, INK, 1.3)
        ellipse_path(ctx, lx + 4, -3, 7, 4)
        fill_lit(ctx, rgb("8a3a2a"), 0.3, INK, 1.3)
    # dress and apron
    smooth_path(ctx, [(-14, -92), (14, -92), (22, -62), (30, -28), (-30, -28), (-22, -62)], tension=0.2)
    fill_lit(ctx, rgb("4f9c46"), 0.3, INK, 1.8)
    smooth_path(ctx, [(-12, -72), (12, -72), (17, -34), (-17, -34)], tension=0.15)
    fill_lit(ctx, rgb("fffaf0"), 0.15, INK, 1.3)
    ellipse_path(ctx, 0, -46, 7, 5)
    ctx.set_source_rgba(*rgb("e8d8c0")); ctx.fill()
    # arms: one holds the basket, the other waves
    curve(ctx, [(-15, -88), (-28, -66), (-24, -54)], INK, 8.6)
    curve(ctx, [(-15, -88), (-28, -66), (-24, -54)], skin, 6)
    if wave:
        curve(ctx, [(15, -88), (32, -104), (38, -126)], INK, 8.6)
        curve(ctx, [(15, -88), (32, -104), (38, -126)], skin, 6)
        ball(ctx, 38, -128, 5, 5, skin, INK, 1.3)
    else:
        curve(ctx, [(15, -88), (28, -70), (24, -56)], INK, 8.6)
        curve(ctx, [(15, -88), (28, -70), (24, -56)], skin, 6)
    # basket with fruit
    smooth_path(ctx, [(-42, -62), (-6, -62), (-11, -36), (-37, -36)], tension=0.1)
    fill_lit(ctx, rgb("d9a25a"), 0.35, INK, 1.4)
    for i in range(5):
        line(ctx, [(-38 + i * 7, -61), (-35 + i * 6, -37)], rgb("a06a30"), 0.8)
    curve(ctx, [(-40, -62), (-24, -84), (-8, -62)], rgb("a06a30"), 2)
    for fx, kind in ((-34, "apple"), (-24, "orange"), (-14, "pear")):
        sprites.fruit_body(ctx, kind, fx, -66, 0.7, sprites.FRUIT[kind], stalk=False, leaf=False)
    # head
    ball(ctx, 0, -112, 19, 19, skin, INK, 1.8, 0.3)
    # hair and braids
    for sx in (-1, 1):
        curve(ctx, [(sx * 16, -116), (sx * 22, -98), (sx * 20, -84)], INK, 8.5)
        curve(ctx, [(sx * 16, -116), (sx * 22, -98), (sx * 20, -84)], rgb("c0602a"), 6)
        ball(ctx, sx * 20, -82, 3, 3, rgb("e8455a"), INK, 0.9)
    smooth_path(ctx, [(-19, -114), (-14, -128), (0, -131), (14, -128), (19, -114), (8, -120), (-6, -118)],
                tension=0.4)
    fill_lit(ctx, rgb("c0602a"), 0.3, INK, 1.4)
    # face
    for ex in (-7, 7):
        ball(ctx, ex, -111, 2.3, 3, INK, None, 0)
        shine(ctx, ex - 0.6, -112.4, 0.8, 0.8, 0.9)
    curve(ctx, [(-6, -102), (0, -98), (6, -102)], INK, 1.6)
    for ex in (-12, 12):
        ellipse_path(ctx, ex, -104, 4, 2.5)
        ctx.set_source_rgba(1, 0.45, 0.4, 0.45); ctx.fill()
    for fx, fy in ((-4, -107), (3, -106), (-1, -108)):
        ctx.arc(fx, fy, 0.6, 0, 6.3); ctx.set_source_rgba(0.7, 0.4, 0.2, 0.7); ctx.fill()
    # straw hat
    ellipse_path(ctx, 0, -128, 32, 8)
    fill_lit(ctx, rgb("f0c860"), 0.35, INK, 1.6)
    smooth_path(ctx, [(-16, -128), (-14, -142), (0, -147), (14, -142), (16, -128)], tension=0.4)
    fill_lit(ctx, rgb("f0c860"), 0.35, INK, 1.6)
    rrect_path(ctx, -16, -134, 32, 5, 2)
    fill_lit(ctx, rgb("e8455a"), 0.3, INK, 1.0)
    flower_small(ctx, 12, -134, rgb("ffffff"))
    ctx.restore()


def flower_small(ctx, x, y, col):
    for i in range(5):
        a = i * 2 * math.pi / 5
        ball(ctx, x + math.cos(a) * 2.6, y + math.sin(a) * 2.6, 2.2, 2.2, col, INK, 0.6, 0.2)
    ball(ctx, x, y, 1.5, 1.5, rgb("ffd23a"), None, 0)


def granny_figure(ctx, x, y, s=1.0):
    ctx.save(); ctx.translate(x, y); ctx.scale(s, s)
    shadow(ctx, 16, 0, 40, 6, 0.3)
    skin = rgb("f4c8a4")
    smooth_path(ctx, [(-16, -92), (16, -92), (28, -4), (-28, -4)], tension=0.2)
    fill_lit(ctx, rgb("8a5ab0"), 0.3, INK, 1.8)
    smooth_path(ctx, [(-18, -94), (18, -94), (24, -70), (0, -60), (-24, -70)], tension=0.3)
    fill_lit(ctx, rgb("e87a8a"), 0.3, INK, 1.5)
    ball(ctx, 0, -110, 18, 18, skin, INK, 1.8, 0.3)
    smooth_path(ctx, [(-18, -112), (-14, -126), (0, -130), (14, -126), (18, -112), (6, -122), (-6, -122)],
                tension=0.4)
    fill_lit(ctx, rgb("e8e8ec"), 0.25, INK, 1.4)
    ball(ctx, 0, -133, 8, 7, rgb("e8e8ec"), INK, 1.4, 0.25)
    for ex in (-7, 7):
        ctx.arc(ex, -110, 5, 0, 6.3)
        ctx.set_source_rgba(*INK); ctx.set_line_width(1.3); ctx.stroke()
        ball(ctx, ex, -110, 1.6, 1.8, INK, None, 0)
    line(ctx, [(-2, -110), (2, -110)], INK, 1.2)
    curve(ctx, [(-6, -100), (0, -96), (6, -100)], INK, 1.5)
    ctx.restore()

# ====================================================================== buttons


def button_face(ctx, w, h, col, state, text=None, vertical=False):
    """A rounded wooden button; state 0 normal, 1 highlighted, 2 pressed.

    With vertical the face shades from top to bottom only, so the picture can be
    stretched sideways (as a nine-cell box) without a seam."""
    if state == 1:
        col = lighter(col, 0.18)
    if state == 2:
        col = darker(col, 0.15)
    rrect_path(ctx, 1, 1, w - 2, h - 2, 8)
    strength = 0.35 if state != 2 else -0.2
    if vertical:
        ctx.set_source(lit_source(ctx, col, 0, 1, 0, h - 1, strength))
        ctx.fill_preserve()
        ctx.set_source_rgba(*INK); ctx.set_line_width(1.6); ctx.stroke()
    else:
        fill_lit(ctx, col, strength, INK, 1.6)
    if state == 1:
        rrect_path(ctx, 3, 3, w - 6, h - 6, 6)
        ctx.set_source_rgba(1, 0.95, 0.4, 0.9); ctx.set_line_width(1.6); ctx.stroke()
    elif state == 0:
        line(ctx, [(8, 3.5), (w - 8, 3.5)], alpha(lighter(col, 0.5), 0.8), 1.2)
    else:
        line(ctx, [(8, 3.5), (w - 8, 3.5)], alpha(darker(col, 0.5), 0.8), 1.2)
    if text:
        label(ctx, text, 14, w / 2, h / 2 + 5)

# ====================================================================== a garden as the play shows it


def garden_scene(name="granny", layers=(1, 2, 3, 4), night=False, trees=True):
    """A composed garden picture (sky, garden, trees) as a Canvas: the title, story pages and score table."""
    sky = scenes.ART["background_night" if night else "background_menu"]().rgba()
    c = from_rgba(sky)
    ctx = c.ctx
    for fn, x, y in ((scenes.ART["month" if night else "sun"], 470, 20),):
        pic = fn()
        ctx.save(); ctx.rectangle(x, y, 133, 100); ctx.clip()
        ctx.set_source_surface(pic.surface, x, y); ctx.paint(); ctx.restore()
    ctx.set_source_surface(scenes.ART["skynight" if night else "sky"]().surface, 0, 30)
    ctx.paint()
    ctx.set_source_surface(scenes.ART[name]().surface, 0, 0)
    ctx.paint()
    for i in layers:
        ctx.set_source_surface(scenes.ART["%s_%d" % (name, i)]().surface, 0, 0)
        ctx.paint()
    if trees:
        for t, x in (("appletree", 20), ("peartree", 480)):
            ctx.set_source_surface(sprites.ART[t]().surface, x, 160)
            ctx.paint()
    return c
