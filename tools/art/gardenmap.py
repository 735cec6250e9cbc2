"""The garden map: the map picture, its garden highlights, the level points,
the lock, the easy-mode buttons and the animated sea creatures and boats."""
import math

import numpy as np

import hoverregions
import scenes
import sprites
from artlib import (INK, P, YELLOW_TEXT, Canvas, ball, curve, fill_ball, fill_flat, fill_lit, from_rgba, glow,
                    lighter, line, plain_text, poly_path, registry, rgb, rng, rrect_path, shine, smooth_path,
                    strip)
from pieces import coin, label, parchment

ART, art = registry()
W, H = 640, 480


_MAP_CACHE = {}

MAP_GARDENS = ["granny", "lake", "forest", "castle", "mountain", "city"]
MAP_COLOURS = {1: rgb("a8d870"), 2: rgb("8cc8a0"), 3: rgb("4f9a44"), 4: rgb("b8c890"),
               5: rgb("b0a890"), 6: rgb("c8c0b0")}


def hover_regions():
    """The map screen's hover rectangles (hoverregions.py reads them from its C++ table)."""
    if "regions" not in _MAP_CACHE:
        _MAP_CACHE["regions"] = hoverregions.read()
    return _MAP_CACHE["regions"]


def use_hover_regions(regions):
    """Draws the map from these rectangles instead of the map screen's (the check's self-test)."""
    _MAP_CACHE.clear()
    _MAP_CACHE["regions"] = regions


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


def map_regions():
    """Smoothed garden regions of the map: (label array, land coverage)."""
    if "r" in _MAP_CACHE:
        return _MAP_CACHE["r"]
    lab = hoverregions.label_map(hover_regions(), W, H)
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

# The Story levels' points, where the map screen places them.
STORY_POINTS = hoverregions.read_story_points()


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
