"""The dialog box (a nine-cell picture) and the buttons of dialogs and popups."""
from artlib import INK, P, Canvas, ball, darker, lighter, line, registry, rgb, rrect_path, strip
from pieces import button_face

ART, art = registry()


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
