"""The credits and the story pages: the easel, the seven credits pictures, the
opening and ending pages, the PLAY highlight and the black background."""
import scenes
import sprites
from artlib import (INK, P, YELLOW_TEXT, Canvas, ball, ellipse_path, fill_lit, lighter, line, plain_text,
                    registry, rgb, rng, rrect_path, shadow, title_text, vgrad)
from pieces import garden_scene, granny_figure, label, parchment, plank, tilda

ART, art = registry()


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


@art("black")
def _black():
    c = Canvas(640, 480)
    c.ctx.set_source_rgba(0, 0, 0, 1)
    c.ctx.paint()
    return c
