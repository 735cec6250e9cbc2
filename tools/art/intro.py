"""The intro and the loading screens: the maker's sign, the branding pages, the
title picture, the loading bar and the loading pictures."""
import math

import cairo
import numpy as np

import scenes
import sprites
from artlib import (INK, P, Canvas, ball, fill_ball, fill_lit, glow, line, plain_text, poly_path, registry,
                    rgb, rrect_path, smooth_path, title_text)
from pieces import garden_scene, leaf, plank, tilda

ART, art = registry()


# ====================================================================== maker, branding, title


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

# ====================================================================== loading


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
