"""The play's own pictures around the garden: the panel, the popups over the
play (help, game over, level completed), the curtain, the side sign and the
play cursors."""
import math

import cairo

import sprites
from artlib import (INK, P, Canvas, alpha, ball, curve, darker, fill_lit, glow, lighter, line, mix,
                    plain_text, registry, rgb, rng, rrect_path, shadow, title_text, vgrad)
from pieces import clock, coin, label, leaf, parchment, plank

ART, art = registry()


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


# ====================================================================== big lettering


@art("gameover")
def _gameover():
    c = Canvas(418, 112)
    ctx = c.ctx
    title_text(ctx, "GAME OVER", 62, 209, 84, rgb("e8453a"), lw=5, shadow_off=4)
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
