"""The level statistics panel and the score table."""
import math

import sprites
from artlib import (INK, P, Canvas, alpha, fill_flat, fill_lit, line, registry, rgb, rrect_path, shadow,
                    smooth_path)
from pieces import garden_scene, leaf, parchment, plank

ART, art = registry()
W, H = 640, 480
# ====================================================================== level statistics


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
