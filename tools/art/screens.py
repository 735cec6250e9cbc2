"""Everything around the play: panel, dialogs and buttons, the intro, loading
pictures, main menu, garden map, credits, statistics and score table."""
import math

import cairo
import numpy as np

import scenes
import sprites
from artlib import (INK, P, YELLOW_TEXT, Canvas, alpha, ball, curve, darker, ellipse_path,
                    fill_ball, fill_flat, fill_lit, from_rgba, glow, lighter, line, mix, plain_text,
                    poly_path, rgb, rng, rrect_path, shadow, shine, smooth_path, strip, text_path,
                    title_text, vgrad, lit_source)

ART = {}
W, H = 640, 480


def art(name):
    def deco(fn):
        ART[name] = fn
        return fn
    return deco

# ====================================================================== pieces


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

# ====================================================================== panel


@art("menu_ingame")
def _menu_ingame():
    c = Canvas(640, 60)
    ctx = c.ctx
    vgrad(ctx, 0, 0, 640, 60, [(0, rgb("e0ad6c")), (1, rgb("a86e3a"))])
    r = rng("panelgrain")
    for i in range(18):
        y = 3 + i * 3.2 + r.uniform(-1, 1)
        curve(ctx, [(0, y), (200, y + r.uniform(-2, 2)), (420, y + r.uniform(-2, 2)), (640, y)],
              (0.45, 0.28, 0.12, 0.22), 0.9)
    line(ctx, [(0, 1), (640, 1)], INK, 2)
    line(ctx, [(0, 3), (640, 3)], (1, 0.95, 0.8, 0.6), 1)
    # time and money box
    parchment(ctx, 4, 6, 90, 50, 6, 1.4)
    clock(ctx, 19, 18, 9)
    coin(ctx, 19, 44, 8)
    # goals box with the four fruit
    parchment(ctx, 104, 6, 144, 50, 6, 1.4)
    for kind, (x, y) in (("apple", (116, 6)), ("pear", (116, 34)), ("plum", (196, 6)), ("orange", (196, 34))):
        ctx.save(); ctx.translate(x, y)
        sprites.fruit_cell(ctx, kind, 2)
        ctx.restore()
    line(ctx, [(176, 10), (176, 52)], alpha(INK, 0.4), 1)
    # bonus icon tray
    rrect_path(ctx, 254, 3, 280, 38, 8)
    ctx.set_source_rgba(0.3, 0.18, 0.08, 0.55); ctx.fill_preserve()
    ctx.set_source_rgba(*INK); ctx.set_line_width(1.4); ctx.stroke()
    line(ctx, [(262, 39.5), (526, 39.5)], (1, 0.95, 0.8, 0.5), 1)
    for i in range(7):
        leaf(ctx, 268 + i * 38, 50, -0.2 + 0.4 * (i % 2), 1.0)
    # PAUSE and MENU buttons (x 565..639, y 1..29 and 31..59)
    for y0, txt in ((2, "PAUSE"), (31, "MENU")):
        plank(ctx, 566, y0, 72, 27, rgb("3f7d2c"), 6, 1.4, seed=txt)
        label(ctx, txt, 12.5, 602, y0 + 18.5)
    return c

# ====================================================================== popups


@art("help_panel")
def _help_panel():
    c = Canvas(596, 200)
    ctx = c.ctx
    shadow(ctx, 305, 190, 290, 10, 0.35)
    parchment(ctx, 6, 42, 580, 150, 10, 2)
    for x in (6, 586):
        rrect_path(ctx, x - 6, 36, 12, 162, 6)
        fill_lit(ctx, P["wood"], 0.35, INK, 1.6)
    # header sign with a bulb of light
    plank(ctx, 198, 8, 200, 40, rgb("3f7d2c"), 10, 1.8, seed="helphead")
    label(ctx, "GOOD TO KNOW", 15, 298, 34)
    for i, a in enumerate((-0.6, 0.5)):
        leaf(ctx, 192 if i == 0 else 404, 28, math.pi + a if i == 0 else a, 1.4)
    plain_text(ctx, "click to go on", 11, 570, 182, rgb("8a6a40"), "right", bold=False)
    sprites.fruit_body(ctx, "apple", 40, 66, 1.0, P["apple"])
    return c


@art("stat_low")
def _stat_low():
    c = Canvas(500, 340)
    ctx = c.ctx
    shadow(ctx, 260, 334, 240, 8, 0.4)
    plank(ctx, 4, 4, 490, 326, rgb("8a5430"), 18, 2.2, nails=False, seed="statlow")
    rrect_path(ctx, 22, 58, 454, 256, 12)
    ctx.set_source_rgba(*rgb("2f5a2a")); ctx.fill_preserve()
    ctx.set_source_rgba(*INK); ctx.set_line_width(1.6); ctx.stroke()
    parchment(ctx, 84, 92, 374, 148, 8, 1.6)
    line(ctx, [(232, 100), (232, 232)], alpha(INK, 0.3), 1)
    # a ribbon with leaves on top
    for i in range(9):
        leaf(ctx, 60 + i * 45, 40 + (i % 2) * 4, -0.4 + 0.8 * (i % 2), 1.6, P["leaf"] if i % 2 else P["leaf_dark"])
    for x, kind in ((40, "apple"), (250, "orange"), (460, "pear")):
        sprites.fruit_body(ctx, kind, x, 26, 1.2, sprites.FRUIT[kind])
    return c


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


@art("stat_button")
def _stat_button():
    c = Canvas(110, 33)
    button_face(c.ctx, 110, 33, rgb("3f7d2c"), 0)
    return c


@art("stat_button_over")
def _stat_button_over():
    c = Canvas(110, 33)
    button_face(c.ctx, 110, 33, rgb("3f7d2c"), 1)
    return c


@art("button_1")
def _button_1():
    c = Canvas(110, 33)
    button_face(c.ctx, 110, 33, rgb("7a4a26"), 0)
    return c


@art("button_1over")
def _button_1over():
    c = Canvas(110, 33)
    button_face(c.ctx, 110, 33, rgb("7a4a26"), 1)
    return c


@art("dlg_button")
def _dlg_button():
    return strip(110, 33, 3, 1, lambda ctx, k, r: button_face(ctx, 110, 33, rgb("7a4a26"), k, vertical=True))


@art("dlg")
def _dlg():
    """Nine-cell dialog box: 50 x 40 corners; edges and centre repeat evenly."""
    c = Canvas(150, 120)
    ctx = c.ctx
    felt = rgb("2f5a2a")
    # soft shadow strips on the right and bottom
    ctx.rectangle(144, 8, 6, 112); ctx.set_source_rgba(0, 0, 0, 0.25); ctx.fill()
    ctx.rectangle(8, 114, 136, 6); ctx.set_source_rgba(0, 0, 0, 0.25); ctx.fill()
    # wooden frame band
    rrect_path(ctx, 1, 1, 142, 112, 14)
    ctx.set_source_rgba(*P["wood"]); ctx.fill()
    for y0, y1, col in ((1, 6, lighter(P["wood"], 0.35)), (108, 113, darker(P["wood"], 0.3))):
        ctx.save(); rrect_path(ctx, 1, 1, 142, 112, 14); ctx.clip()
        ctx.rectangle(0, y0, 150, y1 - y0); ctx.set_source_rgba(*col); ctx.fill()
        ctx.restore()
    ctx.save(); rrect_path(ctx, 1, 1, 142, 112, 14); ctx.clip()
    ctx.rectangle(0, 0, 6, 120); ctx.set_source_rgba(*lighter(P["wood"], 0.2)); ctx.fill()
    ctx.rectangle(138, 0, 6, 120); ctx.set_source_rgba(*darker(P["wood"], 0.2)); ctx.fill()
    ctx.restore()
    rrect_path(ctx, 1, 1, 142, 112, 14)
    ctx.set_source_rgba(*INK); ctx.set_line_width(2); ctx.stroke()
    # felt
    rrect_path(ctx, 11, 11, 122, 92, 8)
    ctx.set_source_rgba(*felt); ctx.fill_preserve()
    ctx.set_source_rgba(*INK); ctx.set_line_width(1.6); ctx.stroke()
    line(ctx, [(19, 12.5), (125, 12.5)], (0, 0, 0, 0.35), 2)
    line(ctx, [(12.5, 19), (12.5, 95)], (0, 0, 0, 0.35), 2)
    # corner nails
    for x, y in ((7, 7), (137, 7), (7, 107), (137, 107)):
        ball(ctx, x, y, 2, 2, rgb("c8c8c8"), INK, 0.7)
    return c

# ====================================================================== big lettering


@art("gameover")
def _gameover():
    c = Canvas(418, 112)
    ctx = c.ctx
    title_text(ctx, "GAME OVER", 62, 209, 84, rgb("e8453a"), lw=5, shadow_off=4)
    for x, ang in ((16, 0.4), (402, -0.4)):
        ctx.save(); ctx.translate(x, 80); ctx.rotate(ang)
        sprites.fruit_cell(ctx, "apple", 4) if False else None
        ctx.restore()
    for x in (14, 384):
        ctx.save(); ctx.translate(x, 84); ctx.scale(1.1, 1.1)
        sprites.fruit_cell(ctx, "apple", 4)
        ctx.restore()
    return c


@art("levelcompleted")
def _levelcompleted():
    c = Canvas(438, 188)
    ctx = c.ctx
    glow(ctx, 219, 94, 120, rgb("fff3a0"), 0.45)
    title_text(ctx, "LEVEL", 58, 219, 74, rgb("ffd23a"), lw=5, shadow_off=4)
    title_text(ctx, "COMPLETED!", 56, 219, 146, rgb("7cd24a"), lw=5, shadow_off=4)
    for x, y, s in ((40, 40, 12), (400, 36, 14), (24, 150, 9), (414, 160, 10), (90, 12, 7), (350, 10, 8)):
        sprites.star_shape(ctx, x, y, s, s * 0.45, 5)
        fill_lit(ctx, P["gold"], 0.35, INK, 1.3)
    for i, kind in enumerate(("apple", "pear", "plum", "orange")):
        ctx.save(); ctx.translate(150 + i * 36, 160); ctx.scale(1.3, 1.3)
        sprites.fruit_cell(ctx, kind, 2)
        ctx.restore()
    return c


@art("curtain")
def _curtain():
    c = Canvas(127, 480)
    ctx = c.ctx
    base = rgb("b0242a")
    g = cairo.LinearGradient(0, 0, 127, 0)
    for i in range(9):
        t = i / 8.0
        v = 0.5 + 0.5 * math.cos(2 * math.pi * 2 * t)
        g.add_color_stop_rgba(t, *mix(darker(base, 0.45), lighter(base, 0.25), v))
    ctx.set_source(g)
    ctx.rectangle(0, 0, 127, 480)
    ctx.fill()
    # valance with a gold fringe
    vgrad(ctx, 0, 0, 127, 34, [(0, rgb("8a1a20")), (1, rgb("6e141a"))])
    ctx.rectangle(0, 34, 127, 5); ctx.set_source_rgba(*P["gold"]); ctx.fill()
    for i in range(16):
        x = 4 + i * 8
        line(ctx, [(x, 38), (x, 46)], rgb("e0a82a"), 2.2)
    line(ctx, [(0, 34), (127, 34)], INK, 1.2)
    for y in (0.5, 479.5):
        line(ctx, [(0, y), (127, y)], darker(base, 0.5), 1)
    return c


@art("side")
def _side():
    c = Canvas(200, 52)
    ctx = c.ctx
    for x in (40, 160):
        line(ctx, [(x, 0), (x, 20)], rgb("8a6a40"), 2.2)
    shadow(ctx, 108, 50, 90, 3, 0.3)
    plank(ctx, 16, 16, 168, 34, rgb("3f7d2c"), 10, 1.8, seed="side")
    for x in (40, 160):
        ball(ctx, x, 20, 2.4, 2.4, rgb("c8c8c8"), INK, 0.8)
    sprites.fruit_body(ctx, "apple", 162, 34, 0.8, P["apple"])
    return c

# ====================================================================== cursors


@art("cursor")
def _cursor():
    c = Canvas(48, 48)
    ctx = c.ctx
    for lw, col in ((4.2, INK), (2.2, rgb("ff4a3a"))):
        ctx.arc(24, 24, 13, 0, 2 * math.pi)
        ctx.set_source_rgba(*col); ctx.set_line_width(lw); ctx.stroke()
        for a in range(4):
            ang = a * math.pi / 2
            line(ctx, [(24 + math.cos(ang) * 6, 24 + math.sin(ang) * 6),
                       (24 + math.cos(ang) * 21, 24 + math.sin(ang) * 21)], col, lw)
    ball(ctx, 24, 24, 1.8, 1.8, rgb("ff4a3a"), INK, 0.8)
    return c


def glove(ctx, cx, cy, open_hand=True):
    """A white cartoon glove, fingers up, centred on (cx, cy)."""
    col = rgb("fffaf0")
    ctx.save(); ctx.translate(cx, cy)
    for i, (x, l) in enumerate(((-7, 9), (-2.3, 12), (2.3, 11.5), (7, 9))):
        rrect_path(ctx, x - 2.6, -6 - l, 5.2, l + 6, 2.6)
        fill_lit(ctx, col, 0.25, INK, 1.4)
    ctx.save(); ctx.translate(-9, 2); ctx.rotate(-0.7)
    rrect_path(ctx, -2.6, -9, 5.2, 12, 2.6)
    fill_lit(ctx, col, 0.25, INK, 1.4)
    ctx.restore()
    rrect_path(ctx, -10, -8, 20, 18, 7)
    fill_lit(ctx, col, 0.25, INK, 1.4)
    rrect_path(ctx, -9, 8, 18, 6, 2)
    fill_lit(ctx, rgb("e8455a"), 0.3, INK, 1.2)
    for x in (-2.3, 2.3):
        line(ctx, [(x, -4), (x, 1)], alpha(INK, 0.5), 0.8)
    ctx.restore()


@art("cursor2")
def _cursor2():
    c = Canvas(48, 48)
    glove(c.ctx, 24, 26)
    return c


@art("menu_cursor")
def _menu_cursor():
    c = Canvas(40, 40)
    ctx = c.ctx
    # the arrow's tip is the centre of the picture, where the pointer is
    poly_path(ctx, [(20, 20), (20, 37), (24.5, 32.5), (28, 39.5), (31, 38), (27.8, 31.2), (34, 31)])
    fill_lit(ctx, rgb("ffd23a"), 0.4, INK, 1.6)
    leaf(ctx, 27, 34, 0.9, 0.6)
    return c

# ====================================================================== intro


def kestrel(ctx, cx, cy, s):
    ctx.save(); ctx.translate(cx, cy); ctx.scale(s, s)
    smooth_path(ctx, [(-30, -6), (-8, -14), (0, -22), (8, -14), (34, -4), (10, -6), (6, 12), (0, 20),
                      (-6, 12), (-10, -6)], tension=0.3)
    fill_lit(ctx, rgb("b8662e"), 0.35, INK, 1.8)
    ball(ctx, 0, -20, 6, 6, rgb("c8763a"), INK, 1.5)
    poly_path(ctx, [(4, -21), (10, -18), (4, -16)])
    fill_lit(ctx, rgb("f2b12c"), 0.3, INK, 1.0)
    ball(ctx, 1.5, -21.5, 1.2, 1.2, INK, None, 0)
    ctx.restore()


@art("kestrovan")
def _kestrovan():
    c = Canvas(340, 120)
    ctx = c.ctx
    ctx.arc(60, 60, 48, 0, 2 * math.pi)
    fill_ball(ctx, rgb("f4d68a"), 60, 60, 48, INK, 2.5, 0.3)
    ctx.arc(60, 60, 40, 0, 2 * math.pi)
    ctx.set_source_rgba(*rgb("3f7d2c")); ctx.set_line_width(3); ctx.stroke()
    kestrel(ctx, 60, 64, 1.5)
    title_text(ctx, "KESTROVAN", 29, 226, 66, rgb("3f7d2c"), lw=3, shadow_off=2)
    plain_text(ctx, "GAMES", 16, 226, 92, rgb("b8662e"), "center")
    return c


def branding_logo(name, col, seed):
    c = Canvas(640, 480)
    ctx = c.ctx
    ctx.arc(320, 200, 90, 0, 2 * math.pi)
    fill_ball(ctx, col, 320, 200, 90, INK, 3, 0.35)
    sprites.fruit_body(ctx, "apple" if seed == 1 else "pear", 320, 200, 6.0,
                       sprites.FRUIT["apple" if seed == 1 else "pear"])
    title_text(ctx, name, 40, 320, 350, col, lw=3)
    return c


@art("branding")
def _branding():
    return branding_logo("ORCHARD FRIENDS", rgb("e8553a"), 1)


@art("branding2")
def _branding2():
    return branding_logo("GREEN THUMB CLUB", rgb("4f9c46"), 2)


def garden_scene(name="granny", layers=(1, 2, 3, 4), night=False, trees=True):
    """A composed garden picture (sky, garden, trees) as a Canvas, used by the menu pictures."""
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


@art("logo")
def _logo():
    c = garden_scene("granny", (1, 4))
    ctx = c.ctx
    tilda(ctx, 170, 404, 1.25, wave=True)
    ctx.save(); ctx.translate(548, 170); ctx.scale(1.4, 1.4)
    sprites.crow(ctx, "blue", 0.2)
    ctx.restore()
    glow(ctx, 320, 90, 240, rgb("fff6d0"), 0.5)
    title_text(ctx, "VELLAMOR", 76, 320, 118, rgb("ffb62e"), lw=6, shadow_off=5)
    plain_text(ctx, "Tilda's Garden Rescue", 20, 322, 152, INK, "center")
    plain_text(ctx, "Tilda's Garden Rescue", 20, 320, 150, rgb("fffaf0"), "center")
    # a dark band that holds the loading bar and its words
    rrect_path(ctx, 196, 420, 250, 54, 14)
    ctx.set_source_rgba(0.18, 0.1, 0.04, 0.55); ctx.fill()
    return c


def bar(full):
    c = Canvas(230, 38)
    ctx = c.ctx
    plank(ctx, 1, 1, 228, 36, rgb("8a5430"), 14, 1.8, nails=False, seed="bar")
    rrect_path(ctx, 8, 8, 214, 22, 10)
    if full:
        g = cairo.LinearGradient(0, 8, 0, 30)
        g.add_color_stop_rgba(0, *rgb("8ad84a"))
        g.add_color_stop_rgba(0.5, *rgb("3f9c2c"))
        g.add_color_stop_rgba(1, *rgb("2a6a1e"))
        ctx.set_source(g)
        ctx.fill_preserve()
        ctx.set_source_rgba(*INK); ctx.set_line_width(1.4); ctx.stroke()
        for i in range(10):
            leaf(ctx, 14 + i * 21, 26, -0.5, 0.9, rgb("a8e070"))
        line(ctx, [(16, 11.5), (214, 11.5)], (1, 1, 1, 0.45), 2)
    else:
        ctx.set_source_rgba(*rgb("3a2414")); ctx.fill_preserve()
        ctx.set_source_rgba(*INK); ctx.set_line_width(1.4); ctx.stroke()
        line(ctx, [(16, 27), (214, 27)], (1, 1, 1, 0.12), 2)
    return c


@art("introload_empty")
def _introload_empty():
    return bar(False)


@art("introload_full")
def _introload_full():
    return bar(True)


def load_picture(k):
    c = Canvas(306, 134)
    ctx = c.ctx
    rrect_path(ctx, 3, 3, 300, 128, 16)
    fill_lit(ctx, rgb("8ecdf0"), 0.3, INK, 2.2)
    ctx.save(); rrect_path(ctx, 3, 3, 300, 128, 16); ctx.clip()
    scenes.hills(ctx, 118, 20, P["grass"], "load%d" % k, 4, 1.6)
    ctx.restore()
    rrect_path(ctx, 3, 3, 300, 128, 16)
    ctx.set_source_rgba(*INK); ctx.set_line_width(2.2); ctx.stroke()
    title_text(ctx, "LOADING", 30, 200, 44, rgb("ffd23a"), lw=3, shadow_off=2)
    if k == 1:
        for i, kind in enumerate(("apple", "pear", "plum", "orange", "apple")):
            ctx.save(); ctx.translate(140 + i * 24, 66); ctx.scale(1.6, 1.6)
            sprites.fruit_cell(ctx, kind, 2)
            ctx.restore()
        ctx.save(); ctx.translate(20, 14); ctx.scale(0.42, 0.42)
        c2 = sprites.tree("apple")
        ctx.set_source_surface(c2.surface, 0, 0); ctx.paint()
        ctx.restore()
    elif k == 2:
        ctx.save(); ctx.translate(20, 20); ctx.scale(2.0, 2.0)
        sprites.crow(ctx, "blue", 0.3)
        ctx.restore()
        sprites.slingshot_shape(ctx, 190, 64, 1.8)
    else:
        ctx.save(); ctx.translate(30, 40); ctx.scale(2.1, 2.1)
        sprites.hedgehog(ctx, 1)
        ctx.restore()
        ctx.save(); ctx.translate(56, 28); ctx.scale(1.7, 1.7)
        sprites.fruit_cell(ctx, "apple", 2)
        ctx.restore()
        ctx.save(); ctx.translate(170, 92); ctx.scale(3, 3)
        sprites.cater_draw(ctx, 1)
        ctx.restore()
    return c


def dimmed(c):
    """The empty form of a loading picture: the same picture, dark and grey."""
    arr = c.rgba().copy()
    grey = (arr[:, :, 0].astype(np.float32) * 0.3 + arr[:, :, 1] * 0.59 + arr[:, :, 2] * 0.11)
    v = (grey * 0.35 + 18).clip(0, 255).astype(np.uint8)
    for i in range(3):
        arr[:, :, i] = v
    return arr


for _k in (1, 2, 4):
    ART["load_%d" % _k] = (lambda kk: (lambda: load_picture(kk)))(_k)
    ART["load_%dx" % _k] = (lambda kk: (lambda: dimmed(load_picture(kk))))(_k)


@art("black")
def _black():
    c = Canvas(640, 480)
    c.ctx.set_source_rgba(0, 0, 0, 1)
    c.ctx.paint()
    return c

# ====================================================================== main menu


MENU_LABELS = {2: "EXIT", 3: "STORY", 4: "SURVIVE", 5: "OPTIONS", 6: "CREDITS", 7: "SCORES"}
MENU_OVER_OFFSET = {2: (5, 15), 3: (7, 17), 4: (14, 11), 5: (18, 15), 6: (5, 9), 7: (14, 8)}
MENU_SIZES = {2: (80, 44), 3: (100, 44), 4: (106, 44), 5: (104, 36), 6: (110, 40), 7: (100, 40)}


def menu_plank(ctx, x, y, w, h, txt, hot):
    col = rgb("c07a3e") if not hot else rgb("dc9a52")
    poly_path(ctx, [(x + 3, y + 4), (x + w - 10, y + 2), (x + w - 1, y + h / 2), (x + w - 10, y + h - 2),
                    (x + 3, y + h - 4)]) if txt != "EXIT" else rrect_path(ctx, x + 2, y + 2, w - 4, h - 4, 8)
    fill_lit(ctx, col, 0.3, INK, 1.8)
    ball(ctx, x + 9, y + h / 2, 1.8, 1.8, rgb("a0a0a0"), INK, 0.7)
    size = 17 if len(txt) <= 6 else 15.5
    label(ctx, txt, size, x + w / 2 - (0 if txt == "EXIT" else 3), y + h / 2 + size * 0.36,
          YELLOW_TEXT if hot else rgb("fff4dc"))


for _i in MENU_LABELS:
    def _mk(i):
        def normal():
            w, h = MENU_SIZES[i]
            c = Canvas(w, h)
            menu_plank(c.ctx, 0, 0, w, h, MENU_LABELS[i], False)
            return c

        def over():
            from inventory import MENU_BUTTONS
            ow, oh = MENU_BUTTONS[i][1]
            w, h = MENU_SIZES[i]
            dx, dy = MENU_OVER_OFFSET[i]
            c = Canvas(ow, oh)
            ctx = c.ctx
            g = cairo.RadialGradient(dx + w / 2, dy + h / 2, 4, dx + w / 2, dy + h / 2, max(ow, oh) * 0.55)
            g.add_color_stop_rgba(0, 1, 0.95, 0.5, 0.8)
            g.add_color_stop_rgba(1, 1, 0.95, 0.5, 0)
            ctx.set_source(g); ctx.paint()
            menu_plank(ctx, dx, dy, w, h, MENU_LABELS[i], True)
            leaf(ctx, dx + 2, dy + 4, -2.4, 1.3)
            leaf(ctx, dx + 4, dy + h - 2, 2.6, 1.1, P["leaf_dark"])
            return c
        ART["button%d" % i] = normal
        ART["buttonover%d" % i] = over
    _mk(_i)


def profile_sign(hot):
    c = Canvas(222, 78)
    ctx = c.ctx
    for x in (60, 190):
        line(ctx, [(x, 0), (x, 14)], rgb("8a6a40"), 2.2)
    plank(ctx, 40, 12, 178, 52, rgb("6e4424") if not hot else rgb("8a5630"), 12, 1.8, nails=False, seed="profile")
    if hot:
        rrect_path(ctx, 43, 15, 172, 46, 10)
        ctx.set_source_rgba(1, 0.95, 0.4, 0.9); ctx.set_line_width(2); ctx.stroke()
    plain_text(ctx, "PLAYER", 9, 52, 26, rgb("e8c890"))
    # portrait of Tilda in a round frame
    ctx.arc(26, 40, 24, 0, 2 * math.pi)
    fill_ball(ctx, rgb("bfe6ff"), 26, 40, 24, INK, 2, 0.3)
    ctx.save()
    ctx.arc(26, 40, 22.5, 0, 2 * math.pi); ctx.clip()
    tilda(ctx, 26, 140, 0.75)
    ctx.restore()
    ctx.arc(26, 40, 24, 0, 2 * math.pi)
    ctx.set_source_rgba(*rgb("c07a3e")); ctx.set_line_width(3); ctx.stroke()
    return c


@art("profileicon")
def _profileicon():
    return profile_sign(False)


@art("profileiconover")
def _profileiconover():
    return profile_sign(True)


@art("menu")
def _menu():
    c = Canvas(640, 480)
    ctx = c.ctx
    scenes.hills(ctx, 300, 40, rgb("a7d36a"), "menu_far", 5, 1.2, rgb("5e8a3a"))
    scenes.hills(ctx, 340, 30, rgb("86c452"), "menu_near", 4, 1.4)
    scenes.lawn(ctx, 380, None, "menulawn")
    scenes.fence(ctx, 0, 230, 392, 30)
    scenes.fence(ctx, 390, 640, 392, 30)
    # trees on the right, bushes and flowers
    for t, x, y in (("orangetree", 470, 170), ("plumtree", 560, 180)):
        ctx.set_source_surface(sprites.ART[t]().surface, x, y); ctx.paint()
    scenes.bush(ctx, 420, 420, 80, 40, rgb("4f9c36"), "mb1")
    for i in range(8):
        scenes.tulip(ctx, 24 + i * 14, 470 - (i % 2) * 4, [rgb("e8455a"), rgb("ffd23a"), rgb("f48ab0")][i % 3], 1.1)
    # the signpost that carries the menu planks
    rrect_path(ctx, 300, 146, 14, 300, 4)
    fill_lit(ctx, P["wood"], 0.35, INK, 1.8)
    poly_path(ctx, [(294, 146), (307, 132), (320, 146)])
    fill_lit(ctx, P["wood_dark"], 0.3, INK, 1.6)
    shadow(ctx, 330, 446, 40, 6, 0.35)
    # Tilda waving, her basket beside her
    tilda(ctx, 140, 420, 1.45, wave=True)
    # a crow lurking on the fence post
    ctx.save(); ctx.translate(392, 342); ctx.scale(-1.0, 1.0); ctx.translate(-60, 0)
    sprites.crow(ctx, "blue", 0.9)
    ctx.restore()
    # the hedgehog at the exit
    ctx.save(); ctx.translate(470, 410); ctx.scale(1.2, 1.2)
    sprites.hedgehog(ctx, 0)
    ctx.restore()
    # title
    title_text(ctx, "VELLAMOR", 44, 330, 120, rgb("ffb62e"), lw=4, shadow_off=3)
    return c

# ====================================================================== options pieces


@art("light")
def _light():
    c = Canvas(56, 28)
    ctx = c.ctx
    for k in (0, 1):
        x = k * 28
        rrect_path(ctx, x + 3, 3, 22, 22, 5)
        fill_lit(ctx, rgb("fffaf0") if k == 0 else rgb("e8f8d8"), 0.2, INK, 1.6)
        if k:
            poly_path(ctx, [(x + 7, 14), (x + 12, 20), (x + 24, 4), (x + 12, 15)])
            fill_lit(ctx, rgb("3fae3a"), 0.3, INK, 1.2)
    return c


@art("slider")
def _slider():
    c = Canvas(90, 18)
    ctx = c.ctx
    # caps are the outer thirds; the middle third repeats
    ctx.rectangle(0, 0, 90, 18)
    ctx.save()
    ctx.new_path()
    rrect_path(ctx, 2, 4, 86, 10, 5)
    ctx.set_source_rgba(*rgb("3a2414")); ctx.fill()
    ctx.restore()
    ctx.new_path()
    for y, col in ((4.5, INK), (13.5, INK)):
        line(ctx, [(7, y), (83, y)], col, 1.2)
    ctx.new_path()
    ctx.arc(7, 9, 4.5, math.pi / 2, 1.5 * math.pi)
    ctx.set_source_rgba(*INK); ctx.set_line_width(1.2); ctx.stroke()
    ctx.arc(83, 9, 4.5, -math.pi / 2, math.pi / 2)
    ctx.stroke()
    line(ctx, [(8, 11.5), (82, 11.5)], (1, 1, 1, 0.18), 1.5)
    return c


@art("sliderthumb")
def _sliderthumb():
    c = Canvas(22, 30)
    ctx = c.ctx
    sprites.fruit_body(ctx, "apple", 11, 17, 1.15, P["apple"])
    return c

# ====================================================================== garden map

MAP_GARDENS = ["granny", "lake", "forest", "castle", "mountain", "city"]
MAP_COLOURS = {1: rgb("a8d870"), 2: rgb("8cc8a0"), 3: rgb("4f9a44"), 4: rgb("b8c890"),
               5: rgb("b0a890"), 6: rgb("c8c0b0")}


def hovered_garden(x, y):
    """The garden under a map point, exactly as the map screen tells it."""
    if 43 <= y <= 152:
        if 440 <= x <= 571 and y >= 60:
            return 5
        if 185 <= x <= 440 and y >= 86:
            return 4
        if 219 <= x <= 340 and y >= 45:
            return 4
        if 107 <= x <= 184 and y >= 135:
            return 3
    elif 153 <= y <= 266:
        if 405 <= x <= 635:
            return 5
        if 381 <= x <= 426 and y <= 175:
            return 4
        if 204 <= x <= 318 and y <= 175:
            return 4
        if 319 <= x <= 380 and y <= 175:
            return 6
        if 204 <= x <= 448 and y >= 175:
            return 6
        if 16 <= x <= 203:
            return 3
    elif 267 <= y <= 465:
        if 160 <= x <= 380 and 310 <= y <= 370:
            return 2
        if 343 <= x <= 433 and 370 <= y <= 424:
            return 2
        if 54 <= x <= 196 and 264 <= y <= 311:
            return 3
        if 98 <= x <= 196 and 311 <= y <= 343:
            return 3
        if 224 <= x <= 408 and 264 <= y <= 315:
            return 6
        if 494 <= x <= 555 and 264 <= y <= 284:
            return 5
        if 174 <= x <= 305 and 282 <= y <= 310:
            return 2
        if 186 <= x <= 240 and 265 <= y <= 282:
            return 2
        if 115 <= x <= 275 and y >= 370:
            return 1
    return 0


def blur(a, r):
    """Box blur applied three times (close to a Gaussian)."""
    out = a.astype(np.float32)
    for _ in range(3):
        k = 2 * r + 1
        p = np.pad(out, ((r, r), (0, 0)), mode="edge")
        cs = np.cumsum(p, axis=0)
        cs = np.vstack([np.zeros((1, cs.shape[1]), np.float32), cs])
        out = (cs[k:] - cs[:-k]) / k
        p = np.pad(out, ((0, 0), (r, r)), mode="edge")
        cs = np.cumsum(p, axis=1)
        cs = np.hstack([np.zeros((cs.shape[0], 1), np.float32), cs])
        out = (cs[:, k:] - cs[:, :-k]) / k
    return out


_MAP_CACHE = {}


def map_regions():
    """Smoothed garden regions of the map: (label array, land coverage)."""
    if "r" in _MAP_CACHE:
        return _MAP_CACHE["r"]
    lab = np.zeros((H, W), np.int8)
    for y in range(H):
        for x in range(W):
            lab[y, x] = hovered_garden(x, y)
    masks = np.stack([blur(lab == g, 8) for g in range(7)])
    land = blur(lab > 0, 10)
    smooth = np.argmax(masks[1:], axis=0) + 1
    smooth[land < 0.5] = 0
    _MAP_CACHE["r"] = (smooth, land)
    return smooth, land


def region_outline_rgba(lab, g, col, fill_a, x0, y0, w, h, width=2.5):
    """RGBA picture of garden g's region, cut at (x0, y0, w, h): tinted fill and a glowing rim."""
    m = (lab == g).astype(np.float32)
    soft = blur(m, max(1, int(width / 2)))
    edge = np.clip(1.0 - np.abs(soft - 0.5) * 2.6, 0, 1)
    inside = np.clip(soft * 1.6 - 0.3, 0, 1)
    a = np.clip(inside * fill_a + edge, 0, 1)
    glow_ = blur(edge, 3) * 0.8
    a = np.maximum(a, glow_ * (1 - inside))
    arr = np.zeros((h, w, 4), np.uint8)
    sub = a[y0:y0 + h, x0:x0 + w]
    e = edge[y0:y0 + h, x0:x0 + w]
    for i in range(3):
        c_fill = col[i] * 255
        arr[:, :, i] = np.clip(c_fill * (1 - e) + 255 * e, 0, 255).astype(np.uint8)
    arr[:, :, 3] = (np.clip(sub, 0, 1) * 255).astype(np.uint8)
    return arr


LEVELSELECT_AT = {1: (118, 367), 2: (155, 264), 3: (16, 138), 4: (177, 46), 5: (423, 61), 6: (197, 154)}

STORY_POINTS = [(120, 400), (160, 414), (194, 415), (210, 433), (225, 400), (208, 377),
                (397, 392), (360, 365), (330, 330), (285, 319), (238, 335), (190, 324), (206, 298),
                (137, 293), (85, 273), (49, 235), (56, 184), (103, 168), (114, 216), (159, 231), (177, 176),
                (203, 138), (239, 109), (265, 137), (308, 111), (357, 130), (414, 116),
                (467, 113), (520, 105), (544, 144), (580, 201), (554, 241), (496, 233), (506, 186), (460, 172),
                (420, 213), (378, 247), (325, 268), (268, 245), (240, 208), (300, 184), (360, 190), (335, 237)]


def map_picture():
    lab, land = map_regions()
    # sea
    yy, xx = np.mgrid[0:H, 0:W]
    sea = np.zeros((H, W, 4), np.uint8)
    t = (yy / H)
    sea[:, :, 0] = (60 + 30 * t).astype(np.uint8)
    sea[:, :, 1] = (150 + 20 * t).astype(np.uint8)
    sea[:, :, 2] = (210 - 10 * t).astype(np.uint8)
    sea[:, :, 3] = 255
    img = sea.astype(np.float32)
    # shallow water ring around the land
    shallow = np.clip(blur(land > 0.5, 9) * 2.0, 0, 1)[:, :, None]
    img[:, :, :3] = img[:, :, :3] * (1 - 0.5 * shallow) + np.array([140, 210, 225]) * 0.5 * shallow
    # land colours with light from the upper left
    shade = blur(lab > 0, 10)
    light = np.clip(1.0 + (np.roll(shade, 3, axis=0) - shade) * 2.5 + (np.roll(shade, 3, axis=1) - shade) * 2.5,
                    0.75, 1.2)
    for g in range(1, 7):
        m = lab == g
        col = np.array(MAP_COLOURS[g][:3]) * 255
        for i in range(3):
            img[:, :, i][m] = col[i] * light[m]
    # sand rim along the coast
    coast = (lab > 0) & (blur(lab == 0, 2) > 0.05)
    img[coast, 0], img[coast, 1], img[coast, 2] = 236, 214, 160
    # borders between gardens and the coastline: dark ink
    edge = np.zeros((H, W), bool)
    edge[:, 1:] |= lab[:, 1:] != lab[:, :-1]
    edge[1:, :] |= lab[1:, :] != lab[:-1, :]
    e = np.clip(blur(edge, 1) * 2.2, 0, 1)[:, :, None]
    ink = np.array(INK[:3]) * 255
    img[:, :, :3] = img[:, :, :3] * (1 - e) + ink * e
    img = np.clip(img, 0, 255).astype(np.uint8)
    c = from_rgba(img)
    ctx = c.ctx
    r = rng("map")
    # sea waves
    for i in range(70):
        x, y = r.uniform(0, W), r.uniform(0, H)
        if lab[int(y), int(x)] == 0 and land[int(y), int(x)] < 0.05:
            curve(ctx, [(x, y), (x + 4, y - 2), (x + 8, y)], (1, 1, 1, 0.6), 1.1)
    # miniatures, clipped to their gardens
    def clip_to(g):
        ys, xs = np.nonzero(lab == g)
        return xs.min(), ys.min(), xs.max(), ys.max()

    # Lake: the water itself
    ctx.save()
    smooth_path(ctx, [(200, 322), (300, 316), (372, 330), (410, 372), (420, 410), (372, 414), (330, 372),
                      (250, 362), (196, 348)], tension=0.5)
    fill_lit(ctx, P["water"], 0.3, INK, 1.4)
    for i in range(10):
        x, y = r.uniform(230, 400), r.uniform(330, 400)
        if 326 < y:
            line(ctx, [(x, y), (x + 7, y)], (1, 1, 1, 0.6), 1)
    ctx.restore()
    # Forest: pines
    for i in range(40):
        x, y = r.uniform(20, 200), r.uniform(145, 335)
        if lab[int(y), int(x)] == 3 and lab[min(H - 1, int(y) + 8), int(x)] == 3:
            scenes.pine(ctx, x, y + 8, r.uniform(16, 24), rgb("2f7a3a"), 1.0)
    # Castle
    for x, w, h in ((285, 16, 44), (340, 16, 44), (312, 22, 58)):
        scenes.tower(ctx, x, 92, w, h, rgb("d8d0c0"), rgb("4a6fc0"), 1.2)
    rrect_path(ctx, 285, 62, 56, 30, 1)
    fill_lit(ctx, rgb("d8d0c0"), 0.3, INK, 1.2)
    # Mountains
    scenes_mts = [(450, 104, 40), (500, 90, 60), (560, 100, 48), (600, 160, 36), (470, 160, 30)]
    for x, base, hgt in scenes_mts:
        poly_path(ctx, [(x - hgt * 0.8, base), (x, base - hgt), (x + hgt * 0.8, base)])
        fill_lit(ctx, rgb("8a8fb0"), 0.35, INK, 1.2)
        poly_path(ctx, [(x - hgt * 0.25, base - hgt * 0.7), (x, base - hgt), (x + hgt * 0.25, base - hgt * 0.7)])
        fill_flat(ctx, (1, 1, 1, 1), INK, 1.0)
    # City
    for i, (x, base, w, h) in enumerate(((236, 226, 14, 30), (252, 226, 16, 42), (270, 226, 14, 24),
                                         (330, 196, 14, 30), (346, 196, 16, 44), (364, 196, 12, 26),
                                         (388, 250, 16, 38), (244, 296, 14, 28), (262, 296, 16, 36),
                                         (300, 262, 14, 30))):
        scenes.building(ctx, x, base, w, h, [rgb("c8b89a"), rgb("8aa0b8"), rgb("b8a48a"), rgb("a898b8")][i % 4],
                        "mapb%d" % i, lw=1.0)
    # Granny's cottage and trees
    rrect_path(ctx, 236, 420, 26, 20, 1)
    fill_lit(ctx, P["wall"], 0.3, INK, 1.2)
    poly_path(ctx, [(232, 421), (249, 406), (266, 421)])
    fill_lit(ctx, P["roof"], 0.3, INK, 1.2)
    for x, y in ((140, 440), (160, 450), (262, 452)):
        scenes.round_tree(ctx, x, y, 22, rgb("5aa83a"), "mapt%d" % x, 1.0)
    # the dotted trail through the levels
    ctx.set_dash([2.5, 3.5])
    ctx.set_line_width(2)
    ctx.set_source_rgba(0.45, 0.25, 0.1, 0.8)
    pts = [(x + 10, y + 10) for x, y in STORY_POINTS]
    smooth_path(ctx, pts, close=False)
    ctx.stroke()
    ctx.set_dash([])
    # labels: the title ribbon, the money tag, the garden name scroll
    rrect_path(ctx, 236, 2, 150, 32, 10)
    fill_lit(ctx, rgb("fff4d0"), 0.2, INK, 1.6)
    parchment(ctx, 500, 12, 132, 32, 8)
    coin(ctx, 524, 28, 9)
    parchment(ctx, 434, 312, 200, 66, 10)
    # compass rose
    cx, cy = 50, 60
    ctx.arc(cx, cy, 22, 0, 2 * math.pi)
    fill_ball(ctx, rgb("fff4d0"), cx, cy, 22, INK, 1.4, 0.2)
    for a in range(4):
        ang = a * math.pi / 2
        poly_path(ctx, [(cx + math.cos(ang) * 20, cy + math.sin(ang) * 20),
                        (cx + math.cos(ang + 0.6) * 6, cy + math.sin(ang + 0.6) * 6),
                        (cx + math.cos(ang - 0.6) * 6, cy + math.sin(ang - 0.6) * 6)])
        fill_lit(ctx, rgb("d8402e") if a == 3 else rgb("6e4424"), 0.3, INK, 0.9)
    plain_text(ctx, "N", 10, cx, cy - 24, INK, "center")
    # a frame around the map
    ctx.rectangle(2, 2, W - 4, H - 4)
    ctx.set_source_rgba(*rgb("6e4424")); ctx.set_line_width(4); ctx.stroke()
    return c


@art("map")
def _map():
    return map_picture()


def _levelselect(i):
    from inventory import LEVELSELECT
    lab, _ = map_regions()
    w, h = LEVELSELECT[i]
    x0, y0 = LEVELSELECT_AT[i]
    return region_outline_rgba(lab, i, rgb("ffe640"), 0.42, x0, y0, w, h, 4.0)


for _i in range(1, 7):
    ART["levelselect%d" % _i] = (lambda ii: (lambda: _levelselect(ii)))(_i)


@art("emptypoint")
def _emptypoint():
    c = Canvas(20, 20)
    ball(c.ctx, 10, 10, 7.5, 7.5, rgb("a8a49a"), INK, 1.4, 0.35)
    return c


@art("fillpoint")
def _fillpoint():
    c = Canvas(20, 20)
    ball(c.ctx, 10, 10, 7.5, 7.5, rgb("4fbf4a"), INK, 1.4, 0.45)
    shine(c.ctx, 7.5, 7, 2.2, 1.4, 0.7)
    return c


@art("curpoint")
def _curpoint():
    c = Canvas(24, 24)
    ctx = c.ctx
    glow(ctx, 12, 12, 12, rgb("fff27a"), 0.9)
    sprites.star_shape(ctx, 12, 12.5, 10, 4.5, 5)
    fill_lit(ctx, rgb("ffd23a"), 0.4, INK, 1.3)
    return c


@art("lock")
def _lock():
    c = Canvas(32, 40)
    ctx = c.ctx
    ctx.new_path()
    ctx.arc(16, 17, 8.5, math.pi, 2 * math.pi)
    ctx.set_source_rgba(*INK); ctx.set_line_width(6); ctx.stroke()
    ctx.arc(16, 17, 8.5, math.pi, 2 * math.pi)
    ctx.set_source_rgba(*rgb("b8b8c0")); ctx.set_line_width(3.4); ctx.stroke()
    rrect_path(ctx, 3, 17, 26, 20, 4)
    fill_lit(ctx, rgb("e8b830"), 0.4, INK, 1.6)
    ball(ctx, 16, 25, 3, 3, INK, None, 0)
    poly_path(ctx, [(14.5, 26), (17.5, 26), (18.5, 32), (13.5, 32)])
    fill_flat(ctx, INK)
    return c


def easy_button(on, hot):
    c = Canvas(108, 22)
    ctx = c.ctx
    col = rgb("7a4a26")
    if hot:
        col = lighter(col, 0.18)
    rrect_path(ctx, 1, 1, 106, 20, 8)
    fill_lit(ctx, col, 0.35, INK, 1.4)
    if hot:
        rrect_path(ctx, 3, 3, 102, 16, 6)
        ctx.set_source_rgba(1, 0.95, 0.4, 0.9); ctx.set_line_width(1.2); ctx.stroke()
    ball(ctx, 13, 11, 5.5, 5.5, rgb("7cf04a") if on else rgb("6a6a60"), INK, 1.1, 0.5)
    if on:
        glow(ctx, 13, 11, 9, rgb("b0ff80"), 0.5)
    label(ctx, "EASY MODE", 11.5, 62, 15.5, YELLOW_TEXT if on else rgb("fff4dc"))
    return c


ART["easy"] = lambda: easy_button(False, False)
ART["easy_over"] = lambda: easy_button(False, True)
ART["easy_enable"] = lambda: easy_button(True, False)
ART["easy_enable_over"] = lambda: easy_button(True, True)


@art("octi")
def _octi():
    def cell(ctx, k, r):
        cx, cy = 30, 24
        for i in range(5):
            a = math.pi * (0.1 + 0.2 * i)
            wave = (3 if (i + k) % 2 else -3)
            curve(ctx, [(cx + math.cos(a) * 8, cy + 8), (cx + math.cos(a) * 18 + wave, cy + 16),
                        (cx + math.cos(a) * 24 - wave, cy + 10 - (6 if i in (0, 4) and k else 0))], INK, 5.4)
            curve(ctx, [(cx + math.cos(a) * 8, cy + 8), (cx + math.cos(a) * 18 + wave, cy + 16),
                        (cx + math.cos(a) * 24 - wave, cy + 10 - (6 if i in (0, 4) and k else 0))],
                  rgb("e0609a"), 3.2)
        ball(ctx, cx, cy - 2, 13, 14, rgb("e0609a"), INK, 1.4)
        for ex in (-5, 5):
            ball(ctx, cx + ex, cy - 2, 3, 3.5, (1, 1, 1, 1), INK, 0.8)
            ball(ctx, cx + ex + 0.6, cy - 1.5, 1.4, 1.6, INK, None, 0)
        curve(ctx, [(cx - 4, cy + 6), (cx, cy + 8), (cx + 4, cy + 6)], INK, 1.1)
        for i in range(3):
            curve(ctx, [(8 + i * 18, 46), (13 + i * 18, 44), (18 + i * 18, 46)], (1, 1, 1, 0.8), 1.2)
    return strip(60, 50, 2, 1, cell)


def boat(ctx, k, steamer):
    bob = [0, -1.5, 0, 1.5][k]
    cx, y = 30, 32 + bob
    if steamer:
        rrect_path(ctx, 22, y - 24, 8, 14, 1)
        fill_lit(ctx, rgb("d8402e"), 0.3, INK, 1.1)
        for i in range(2):
            ball(ctx, 24 + i * 6 + k * 1.5, y - 28 - i * 5, 3 + i, 2.5 + i, (0.9, 0.9, 0.95, 0.8), None, 0)
        rrect_path(ctx, 14, y - 12, 28, 10, 2)
        fill_lit(ctx, rgb("fffaf0"), 0.3, INK, 1.1)
        for wx in (18, 26, 34):
            ctx.arc(wx, y - 7, 2, 0, 6.3); ctx.set_source_rgba(*rgb("4a8ac0")); ctx.fill()
    else:
        line(ctx, [(cx, y - 2), (cx, y - 30)], INK, 1.6)
        poly_path(ctx, [(cx + 1, y - 29), (cx + 1, y - 6), (cx + 20, y - 6)])
        fill_lit(ctx, rgb("fffaf0"), 0.2, INK, 1.1)
        poly_path(ctx, [(cx - 1, y - 24), (cx - 1, y - 6), (cx - 14, y - 6)])
        fill_lit(ctx, rgb("f4e4c0"), 0.2, INK, 1.1)
        flag = 3 if k % 2 else -1
        poly_path(ctx, [(cx, y - 30), (cx + 8, y - 28 + flag * 0.3), (cx, y - 26)])
        fill_flat(ctx, rgb("d8402e"))
    smooth_path(ctx, [(6, y - 4), (54, y - 4), (46, y + 6), (14, y + 6)], tension=0.1)
    fill_lit(ctx, rgb("a8583a") if not steamer else rgb("3a5a8a"), 0.3, INK, 1.4)
    for i in range(3):
        curve(ctx, [(4 + i * 18 + k, 42), (9 + i * 18 + k, 40), (14 + i * 18 + k, 42)], (1, 1, 1, 0.8), 1.2)


@art("ship")
def _ship():
    return strip(60, 44, 4, 1, lambda ctx, k, r: boat(ctx, k, False))


@art("ship2")
def _ship2():
    return strip(60, 44, 4, 1, lambda ctx, k, r: boat(ctx, k, True))

# ====================================================================== credits


@art("painttable")
def _painttable():
    c = Canvas(290, 420)
    ctx = c.ctx
    wood = P["wood"]
    shadow(ctx, 160, 414, 120, 6, 0.35)
    for pts in (((60, 420), (120, 10)), ((230, 420), (170, 10)), ((145, 420), (145, 20))):
        line(ctx, list(pts), INK, 10)
        line(ctx, list(pts), wood, 7)
    # the board the picture sits on: picture at (35, 43), 220 x 300
    rrect_path(ctx, 22, 30, 246, 326, 6)
    fill_lit(ctx, rgb("8a5430"), 0.3, INK, 2)
    rrect_path(ctx, 32, 40, 226, 306, 2)
    ctx.set_source_rgba(*rgb("fffaf0")); ctx.fill()
    plank(ctx, 14, 354, 262, 16, wood, 4, 1.6, seed="easel")
    # palette and brushes on the ledge
    ellipse_path(ctx, 240, 352, 22, 10, -0.2)
    fill_lit(ctx, rgb("e8c890"), 0.3, INK, 1.3)
    for i, col in enumerate((rgb("e8453a"), rgb("ffd23a"), rgb("3f9c2c"), rgb("3a6fd0"))):
        ball(ctx, 228 + i * 8, 349 + (i % 2) * 3, 2.6, 2.2, col, None, 0)
    return c


def cred_picture(k):
    c = Canvas(220, 300)
    ctx = c.ctx
    skies = [rgb("bfe6ff"), rgb("ffe0b0"), rgb("c8e8ff"), rgb("e0f0c8"), rgb("f8e0f0"), rgb("d0e0ff"),
             rgb("20305a")]
    vgrad(ctx, 0, 0, 220, 300, [(0, skies[k]), (1, lighter(skies[k], 0.4))])
    if k != 6:
        scenes.hills(ctx, 240, 30, P["grass"], "cred%d" % k, 3, 1.6)
    if k == 0:
        tilda(ctx, 110, 280, 1.5, wave=True)
    elif k == 1:
        granny_figure(ctx, 110, 280, 1.5)
    elif k == 2:
        ctx.save(); ctx.translate(20, 70); ctx.scale(3.0, 3.0)
        sprites.crow(ctx, "blue", 0.2)
        ctx.restore()
    elif k == 3:
        ctx.save(); ctx.translate(30, 130); ctx.scale(4.0, 4.0)
        sprites.hedgehog(ctx, 2)
        ctx.restore()
        ctx.save(); ctx.translate(80, 92); ctx.scale(2.4, 2.4)
        sprites.fruit_cell(ctx, "apple", 2)
        ctx.restore()
    elif k == 4:
        ctx.save(); ctx.translate(40, 90); ctx.scale(7, 7)
        sprites.fruit_cell(ctx, "pear", 2)
        ctx.restore()
        ctx.save(); ctx.translate(60, 200); ctx.scale(6, 6)
        sprites.cater_draw(ctx, 1)
        ctx.restore()
    elif k == 5:
        ctx.save(); ctx.translate(-10, 20); ctx.scale(1.6, 1.6)
        c2 = sprites.tree("orange")
        ctx.set_source_surface(c2.surface, 0, 0); ctx.paint()
        ctx.restore()
    else:
        r = rng("credstars")
        for i in range(40):
            ctx.arc(r.uniform(0, 220), r.uniform(0, 200), r.uniform(0.6, 1.6), 0, 6.3)
            ctx.set_source_rgba(1, 1, 0.9, 0.9); ctx.fill()
        ctx.save(); ctx.translate(40, 20)
        scenes.moon(ctx, 0)
        ctx.restore()
        scenes.hills(ctx, 250, 30, rgb("2f5a3a"), "credn", 3, 1.6)
        ctx.save(); ctx.translate(60, 170); ctx.scale(2.2, 2.2)
        sprites.hedgehog(ctx, 0)
        ctx.restore()
    return c


for _k in range(7):
    ART["cred%d" % (_k + 1)] = (lambda kk: (lambda: cred_picture(kk)))(_k)


def story_page(ending):
    c = garden_scene("granny" if not ending else "city", (1, 2, 3, 4) if not ending else (1, 2, 4, 5))
    ctx = c.ctx
    if not ending:
        granny_figure(ctx, 560, 404, 1.3)
        tilda(ctx, 470, 404, 1.3)
    else:
        tilda(ctx, 460, 404, 1.4, wave=True)
        granny_figure(ctx, 560, 404, 1.3)
        for x, y, s in ((380, 60, 14), (600, 40, 10), (330, 160, 8)):
            sprites.star_shape(ctx, x, y, s, s * 0.45, 5)
            fill_lit(ctx, P["gold"], 0.35, INK, 1.3)
    parchment(ctx, 24, 40, 330, 300, 14, 2.2)
    if not ending:
        title_text(ctx, "Granny needs help!", 26, 189, 84, rgb("e8553a"), lw=2.5, shadow_off=2)
        lines = ["Tilda is visiting Granny, and the", "orchard is ripe at last. But the",
                 "crows are hungry, the hedgehogs", "are sneaky and the caterpillars", "are everywhere!", "",
                 "Pick the ripe fruit, shoot the", "crows away with your slingshot,", "and earn enough money to save",
                 "all six gardens of the valley."]
    else:
        title_text(ctx, "Hooray, Tilda!", 28, 189, 84, rgb("3f9c2c"), lw=2.5, shadow_off=2)
        lines = ["Every garden of the valley is in", "bloom again: Granny's cottage,",
                 "the lake, the forest, the castle,", "the mountains and the city.", "",
                 "The crows have found a new home", "far away, and the hedgehogs got",
                 "their own apple tree.", "", "Thank you for playing!"]
    for i, s in enumerate(lines):
        plain_text(ctx, s, 14, 44, 120 + i * 21, INK, bold=False)
    if not ending:
        plank(ctx, 452, 417, 122, 56, rgb("3f7d2c"), 12, 2, seed="playbox")
        label(ctx, "PLAY", 26, 513, 455)
    # no transparency: the page covers the whole screen
    arr = c.rgba()
    arr[:, :, 3] = 255
    return arr


@art("start")
def _start():
    return story_page(False)


@art("end")
def _end():
    return story_page(True)


@art("play")
def _play():
    c = Canvas(108, 52)
    ctx = c.ctx
    rrect_path(ctx, 1, 1, 106, 50, 12)
    ctx.set_source_rgba(1, 0.95, 0.4, 0.35); ctx.fill_preserve()
    ctx.set_source_rgba(1, 0.95, 0.4, 1); ctx.set_line_width(3); ctx.stroke()
    label(ctx, "PLAY", 26, 45, 37, YELLOW_TEXT)
    return c

# ====================================================================== score table


@art("stat")
def _stat():
    c = garden_scene("castle", (2, 3, 5), night=True, trees=False)
    ctx = c.ctx
    ctx.rectangle(0, 0, W, H)
    ctx.set_source_rgba(0, 0, 0.05, 0.35); ctx.fill()
    shadow(ctx, 330, 402, 250, 10, 0.5)
    plank(ctx, 70, 60, 500, 340, rgb("6e4424"), 20, 2.4, nails=False, seed="stat")
    rrect_path(ctx, 90, 124, 460, 220, 10)
    ctx.set_source_rgba(*rgb("2f3a2a")); ctx.fill_preserve()
    ctx.set_source_rgba(*INK); ctx.set_line_width(1.6); ctx.stroke()
    for i in range(5):
        y = 164 + 40 * i
        rrect_path(ctx, 100, y - 18, 440, 26, 6)
        ctx.set_source_rgba(1, 1, 1, 0.06 if i % 2 else 0.11); ctx.fill()
    # trophy
    x, y = 320, 60
    smooth_path(ctx, [(x - 22, y - 40), (x + 22, y - 40), (x + 16, y - 14), (x + 5, y - 6), (x + 6, y + 4),
                      (x + 16, y + 10), (x - 16, y + 10), (x - 6, y + 4), (x - 5, y - 6), (x - 16, y - 14)],
                tension=0.2)
    fill_lit(ctx, P["gold"], 0.45, INK, 1.8)
    for sx in (-1, 1):
        ctx.new_path()
        ctx.arc(x + sx * 22, y - 30, 8, -math.pi / 2 if sx > 0 else math.pi / 2,
                math.pi / 2 if sx > 0 else 1.5 * math.pi)
        ctx.set_source_rgba(*INK); ctx.set_line_width(4.5); ctx.stroke()
        ctx.arc(x + sx * 22, y - 30, 8, -math.pi / 2 if sx > 0 else math.pi / 2,
                math.pi / 2 if sx > 0 else 1.5 * math.pi)
        ctx.set_source_rgba(*P["gold"]); ctx.set_line_width(2.5); ctx.stroke()
    sprites.star_shape(ctx, x, y - 26, 8, 3.5, 5)
    fill_flat(ctx, rgb("fff3a0"))
    arr = c.rgba()
    arr[:, :, 3] = 255
    return arr
