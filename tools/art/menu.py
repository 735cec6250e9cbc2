"""The main menu: its picture, the button planks and their highlights, the
player sign, the menu cursor and the pieces of the options dialog."""
import math

import cairo

import inventory
import scenes
import sprites
from artlib import (INK, P, YELLOW_TEXT, Canvas, ball, fill_ball, fill_lit, line, plain_text, poly_path,
                    registry, rgb, rrect_path, shadow, title_text)
from pieces import label, leaf, plank, tilda

ART, art = registry()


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

# ====================================================================== the menu's cursor


@art("menu_cursor")
def _menu_cursor():
    c = Canvas(40, 40)
    ctx = c.ctx
    # the arrow's tip is the centre of the picture, where the pointer is
    poly_path(ctx, [(20, 20), (20, 37), (24.5, 32.5), (28, 39.5), (31, 38), (27.8, 31.2), (34, 31)])
    fill_lit(ctx, rgb("ffd23a"), 0.4, INK, 1.6)
    leaf(ctx, 27, 34, 0.9, 0.6)
    return c

# ====================================================================== options pieces


# The options dialog's check box: the unchecked box in the left half, the checked
# one in the right. Each half is a box's click area, and the dialog writes the
# box's label in the menu font 8 pixels past the half's right edge with its
# baseline 38 pixels below the half's top (the picture's size and that baseline
# are inventory.py's, which has them from the dialog). The menu font's capitals
# and ascenders fill the 12 rows above the baseline (y 26..37 of the half), so
# the box stands at the right of its half and low in it, centred on those letters.
LIGHT_W, LIGHT_H = inventory.size("images/light")
LIGHT_HALF_W = LIGHT_W // 2
LIGHT_BOX = 22
LIGHT_LABEL_BASELINE, LIGHT_LETTERS = inventory.OPTIONS_LABEL_BASELINE, 12


@art("light")
def _light():
    c = Canvas(LIGHT_W, LIGHT_H)
    ctx = c.ctx
    top = LIGHT_LABEL_BASELINE - LIGHT_LETTERS / 2 - LIGHT_BOX / 2
    for k in (0, 1):
        x = k * LIGHT_HALF_W + LIGHT_HALF_W - 2 - LIGHT_BOX
        rrect_path(ctx, x, top, LIGHT_BOX, LIGHT_BOX, 5)
        fill_lit(ctx, rgb("fffaf0") if k == 0 else rgb("e8f8d8"), 0.2, INK, 1.6)
        if k:
            poly_path(ctx, [(x + 4, top + 11), (x + 9, top + 17), (x + 21, top + 1), (x + 9, top + 12)])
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
