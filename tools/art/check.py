#!/usr/bin/python3
"""Checks the committed pictures and fonts under assets/images.

1. Regenerates everything into a temporary folder and compares byte for byte.
2. Checks every picture against the table of what the code expects
   (inventory.py): size, cell grid, kind (opaque, transparent sky, cursor size...).
3. Reads the three font descriptors with the descriptor language's rules and
   checks every printable character (width, rectangle inside the glyph image).
4. Reads images/branding.xml as the intro does.

    /usr/bin/python3 tools/art/check.py [--assets DIR] [--sheet FILE]
"""
import os
import sys
import tempfile
import xml.etree.ElementTree as ET

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import numpy as np  # noqa: E402
from PIL import Image  # noqa: E402

import inventory  # noqa: E402

FAILURES = []
PASSED = [0]


def check(cond, msg):
    if cond:
        PASSED[0] += 1
    else:
        FAILURES.append(msg)
    return cond

# ---------------------------------------------------------------- descriptor language


def read_commands(text):
    """Splits a descriptor file into command texts (comments dropped, ';' ends a command)."""
    cmds, cur = [], []
    in_s = in_d = esc = False
    for raw in text.replace("\r", "").split("\n"):
        stripped = raw.lstrip(" \t")
        if stripped.startswith("#") and not (in_s or in_d):
            continue
        for ch in stripped:
            if esc:
                cur.append("\\" + ch)
                esc = False
                continue
            if ch == "\\" and (in_s or in_d):
                esc = True
                continue
            if ch == "'" and not in_d:
                in_s = not in_s
            elif ch == '"' and not in_s:
                in_d = not in_d
            elif ch == ";" and not (in_s or in_d):
                cmds.append("".join(cur))
                cur = []
                continue
            cur.append(ch)
        cur.append("\n")
    if "".join(cur).strip():
        cmds.append("".join(cur))
    return [c for c in cmds if c.strip()]


def tokenize(text):
    """A command text as nested lists of raw tokens."""
    stack = [[]]
    tok = None
    quote = None
    i = 0
    escaped = False

    def end():
        nonlocal tok
        if tok is not None:
            stack[-1].append(tok)
            tok = None
    while i < len(text):
        ch = text[i]
        i += 1
        if escaped:
            tok = (tok or "") + ch
            escaped = False
            continue
        if ch == "\\":
            escaped = True
            continue
        if quote:
            tok += ch
            if ch == quote:
                quote = None
            continue
        if ch in "'\"":
            if tok is None:
                tok = ""
            tok += ch
            quote = ch
        elif ch in " \t\n,":
            end()
        elif ch == "(":
            if tok is not None:
                raise ValueError("Unexpected List Start")
            stack.append([])
        elif ch == ")":
            end()
            lst = stack.pop()
            stack[-1].append(lst)
        else:
            tok = (tok or "") + ch
    end()
    if quote or len(stack) != 1:
        raise ValueError("unbalanced")
    return stack[0]


def unquote(tok):
    if not tok or tok[0] not in "'\"":
        return tok
    q = tok[0]
    out = []
    prev = ""
    for ch in tok[1:]:
        if ch != q or prev == q:
            out.append(ch)
        prev = ch
    return "".join(out)


def is_immediate(tok):
    return isinstance(tok, str) and tok[:1] in "0123456789-+'\""


def load_font(path):
    """Returns (layer dict, errors) for a one-layer font descriptor."""
    errs = []
    layer = {}
    with open(path, encoding="ascii") as f:
        text = f.read()
    for cmd in read_commands(text):
        try:
            lst = tokenize(cmd)
        except ValueError as e:
            errs.append("%s: %s" % (e, cmd[:40]))
            continue
        name = lst[0].lower()
        args = lst[1:]

        def chars(x):
            if not isinstance(x, list) or not all(is_immediate(t) for t in x):
                raise ValueError("character list must hold quoted characters")
            out = [unquote(t) for t in x]
            for s in out:
                if len(s) != 1:
                    raise ValueError("not one character: %r" % s)
            return out

        def ints(x):
            return [int(t, 0) for t in x]
        try:
            if name == "setdefaultpointsize":
                layer["point"] = int(args[0], 0)
            elif name == "createlayer":
                layer["name"] = args[0]
            elif name == "layersetimage":
                layer["image"] = os.path.join(os.path.dirname(path), unquote(args[1]))
            elif name == "layersetascent":
                layer["ascent"] = int(args[1], 0)
            elif name in ("layersetascentpadding", "layersetlinespacingoffset"):
                int(args[1], 0)
            elif name == "layersetcharoffsets":
                cs, offs = chars(args[1]), args[2]
                if len(cs) != len(offs) or "rects" in layer:
                    raise ValueError("offsets: size mismatch or after the image map")
                layer["offsets"] = dict(zip(cs, [ints(o) for o in offs]))
            elif name == "layersetimagemap":
                cs, rects = chars(args[1]), args[2]
                if len(cs) != len(rects) or "image" not in layer:
                    raise ValueError("image map: size mismatch or image not set")
                layer["rects"] = dict(zip(cs, [ints(r) for r in rects]))
            elif name == "layersetcharwidths":
                cs, ws = chars(args[1]), ints(args[2])
                if len(cs) != len(ws):
                    raise ValueError("widths: size mismatch")
                layer["widths"] = dict(zip(cs, ws))
            else:
                raise ValueError("Unknown Command " + name)
        except (ValueError, IndexError) as e:
            errs.append("%s in %s" % (e, cmd.strip()[:50]))
    return layer, errs


def check_font(assets, rel):
    path = os.path.join(assets, rel)
    if not check(os.path.isfile(path), "missing font " + rel):
        return
    layer, errs = load_font(path)
    check(not errs, "%s: %s" % (rel, "; ".join(errs)))
    for key in ("point", "name", "image", "ascent", "rects", "widths"):
        check(key in layer, "%s: no %s" % (rel, key))
    if "image" not in layer or not check(os.path.isfile(layer["image"]), rel + ": glyph image missing"):
        return
    img = Image.open(layer["image"])
    check(img.mode == "RGBA", rel + ": glyph image not RGBA")
    arr = np.asarray(img.convert("RGBA"))
    h, w = arr.shape[:2]
    vis = arr[:, :, 3] > 0
    check(bool(np.all(arr[vis][:, :3] == 255)), rel + ": glyphs are not white")
    widths = layer.get("widths", {})
    rects = layer.get("rects", {})
    bad = [chr(c) for c in range(32, 127) if widths.get(chr(c), 0) <= 0]
    check(not bad, "%s: characters without a width: %r" % (rel, "".join(bad)))
    for ch, (x, y, rw, rh) in rects.items():
        inside = x >= 0 and y >= 0 and rw >= 0 and rh >= 0 and x + rw <= w and y + rh <= h
        check(inside, "%s: rectangle of %r outside the image" % (rel, ch))
        if inside and ch != " ":
            check(arr[y:y + rh, x:x + rw, 3].max() > 0, "%s: glyph %r is empty" % (rel, ch))
    missing = [chr(c) for c in range(33, 127) if chr(c) not in rects]
    check(not missing, "%s: characters without a glyph: %r" % (rel, "".join(missing)))
    if "ascent" in layer:
        check(0 < layer["ascent"] < h, rel + ": ascent outside the glyph height")

# ---------------------------------------------------------------- pictures


def check_picture(assets, path, w, h, rows, cols, kind):
    f = os.path.join(assets, path + ".png")
    if not check(os.path.isfile(f), "missing " + path):
        return
    img = Image.open(f)
    check(img.size == (w, h), "%s: size %dx%d, expected %dx%d" % (path, img.size[0], img.size[1], w, h))
    if kind == "palette":
        check(img.mode == "P", path + ": not a palette picture")
    else:
        check(img.mode == "RGBA", path + ": not RGBA")
    a = np.asarray(img.convert("RGBA"))[:, :, 3]
    if img.size != (w, h):
        return
    check(w % cols == 0 and h % rows == 0, "%s: %dx%d does not split into %dx%d cells" % (path, w, h, rows, cols))
    cw, ch = w // cols, h // rows
    empty = [(r, c) for r in range(rows) for c in range(cols)
             if a[r * ch:(r + 1) * ch, c * cw:(c + 1) * cw].max() == 0]
    if kind != "empty":
        check(not empty, "%s: empty cells %r" % (path, empty))
    if kind in ("opaque", "palette"):
        check(bool((a == 255).all()), path + ": not fully opaque")
    elif kind == "empty":
        check(bool((a == 0).all()), path + ": not fully transparent")
    elif kind == "garden":
        check(bool((a[416:, :] == 255).all()), path + ": ground below y 416 not opaque")
        check((a[:300] == 0).mean() > 0.1, path + ": no transparent sky")
    elif kind == "layer":
        check((a == 0).mean() > 0.5, path + ": a layer should be mostly transparent")
    elif kind == "cursor":
        check(w <= 64 and h <= 64, path + ": cursor larger than 64x64")
        check(a[h // 2 - 2:h // 2 + 3, w // 2 - 2:w // 2 + 3].max() > 0, path + ": nothing at the hot spot")


def alpha_at(assets, path, x, y):
    return np.asarray(Image.open(os.path.join(assets, path + ".png")).convert("RGBA"))[y, x, 3]


def check_anchors(assets):
    """Places that the play code draws onto must have something underneath."""
    for tree, (x, y) in inventory.TRUNK_POINTS.items():
        check(alpha_at(assets, "images/" + tree, x, y) == 255, "%s: no trunk at (%d, %d)" % (tree, x, y))
    # ambient animations sit on scenery of their garden: chimney, frog's stone, bunny's knoll, tower
    for path, x, y in (("images/granny", 417, 74), ("images/lake", 524, 378), ("images/forest", 193, 372),
                       ("images/city", 204, 60)):
        check(alpha_at(assets, path, x, y) == 255, "%s: nothing under its animation at (%d, %d)" % (path, x, y))


def check_statistics_layout(assets):
    """Every cell of the statistics screen's crows, at the screen's fixed places,
    stays clear of the count column and of the money lines below."""
    for path, x, y, cols in inventory.STAT_CROWS:
        a = np.asarray(Image.open(os.path.join(assets, path + ".png")).convert("RGBA"))[:, :, 3]
        cw = a.shape[1] // cols
        for k in range(cols):
            ys, xs = np.nonzero(a[:, k * cw:(k + 1) * cw] > 16)
            if not check(len(xs) > 0, "%s: cell %d is empty" % (path, k)):
                continue
            right, bottom = x + xs.max(), y + ys.max()
            check(right < inventory.STAT_COUNT_X - 4,
                  "%s: cell %d reaches x %d on the statistics screen, into its count at x %d" %
                  (path, k, right, inventory.STAT_COUNT_X))
            check(bottom < inventory.STAT_MONEY_TOP,
                  "%s: cell %d reaches y %d on the statistics screen, into the money lines" % (path, k, bottom))


def text_ink(assets, font_rel, text):
    """Where a text's letters show when written at pen x 0 on baseline y 0, as the
    image font places glyphs: (left, top, right, bottom), the pixel columns and rows
    with coverage, inclusive."""
    layer, _ = load_font(os.path.join(assets, font_rel))
    a = np.asarray(Image.open(layer["image"]).convert("RGBA"))[:, :, 3]
    pen, box = 0, None
    for ch in text:
        if ch in layer["rects"]:
            rx, ry, rw, rh = layer["rects"][ch]
            ox, oy = layer.get("offsets", {}).get(ch, (0, 0))
            ys, xs = np.nonzero(a[ry:ry + rh, rx:rx + rw] > 0)
            if len(xs):
                x0, y0 = pen + ox, oy - layer["ascent"]
                glyph = (x0 + xs.min(), y0 + ys.min(), x0 + xs.max(), y0 + ys.max())
                box = glyph if box is None else (min(box[0], glyph[0]), min(box[1], glyph[1]),
                                                 max(box[2], glyph[2]), max(box[3], glyph[3]))
        pen += layer["widths"][ch]
    return box


def check_options_boxes(assets):
    """Each check box of the options dialog reads as its label's: the visible box
    lies whole inside its half (the click area), ends a few pixels left of the
    label's first letter and is centred on the label's letters."""
    path = "images/light"
    a = np.asarray(Image.open(os.path.join(assets, path + ".png")).convert("RGBA"))[:, :, 3]
    half, h = a.shape[1] // 2, a.shape[0]
    for k, state in enumerate(("unchecked", "checked")):
        ys, xs = np.nonzero(a[:, k * half:(k + 1) * half] > 16)
        if not check(len(xs) > 0, "%s: the %s half is empty" % (path, state)):
            continue
        left, top, right, bottom = xs.min(), ys.min(), xs.max(), ys.max()
        check(left > 0 and top > 0 and right < half - 1 and bottom < h - 1,
              "%s: the %s box (x %d..%d, y %d..%d) is cut by its %dx%d half" % (path, state, left, right, top,
                                                                                 bottom, half, h))
        for text, bx, by in inventory.OPTIONS_BOXES:
            ink = text_ink(assets, inventory.OPTIONS_FONT, text)
            label_x, baseline = bx + half + inventory.OPTIONS_LABEL_DX, by + inventory.OPTIONS_LABEL_BASELINE
            letters_left, letters_top, letters_bottom = label_x + ink[0], baseline + ink[1], baseline + ink[3]
            gap = letters_left - (bx + right) - 1
            check(2 <= gap <= 12, "%s: the %s box ends %d pixels before \"%s\" (2..12 expected)" %
                  (path, state, gap, text))
            # centres of the rows covered, in pixel edges: rows t..b span t to b + 1
            box_mid = by + (top + bottom + 1) / 2.0
            letters_mid = (letters_top + letters_bottom + 1) / 2.0
            check(abs(box_mid - letters_mid) <= 1.0 and by + top <= letters_top and by + bottom >= letters_bottom,
                  "%s: the %s box (y %d..%d on screen) is not centred on \"%s\" (letters y %d..%d)" %
                  (path, state, by + top, by + bottom, text, letters_top, letters_bottom))


def check_branding(assets):
    f = os.path.join(assets, "images/branding.xml")
    if not check(os.path.isfile(f), "missing images/branding.xml"):
        return
    root = ET.parse(f).getroot()
    check(root.tag == "Branding", "branding.xml: top element is not Branding")
    d = root.find("Data1")
    check(d is not None and d.get("value", "").lstrip("-").isdigit(), "branding.xml: no Data1 value")
    if d is not None and d.get("value", "").isdigit():
        check(0 <= int(d.get("value")) <= 2, "branding.xml: value outside 0..2")

# ---------------------------------------------------------------- regeneration


def tree_files(root):
    out = {}
    for dp, _, fs in os.walk(root):
        for f in fs:
            p = os.path.join(dp, f)
            out[os.path.relpath(p, root)] = p
    return out


def differences(generated, assets, subset=False):
    """What differs between a generated tree and ASSETS (both holding images/): a list of
    texts, empty when every file is the same byte for byte. SUBSET: the generated tree
    holds only some pictures, and only those are compared."""
    new = tree_files(os.path.join(generated, "images"))
    old = tree_files(os.path.join(assets, "images"))
    problems = []
    if not subset:
        if set(new) - set(old):
            problems.append("not committed: %s" % sorted(set(new) - set(old)))
        if set(old) - set(new):
            problems.append("not made by the generator: %s" % sorted(set(old) - set(new)))
    differ = []
    for rel in sorted(set(new) & set(old)):
        with open(new[rel], "rb") as a, open(old[rel], "rb") as b:
            if a.read() != b.read():
                differ.append(rel)
    if differ:
        problems.append("regenerated files differ from the committed ones: %s" % differ)
        if any(os.path.basename(rel).startswith(("map.", "levelselect")) for rel in differ):
            problems.append("the map's pictures are drawn from the hover regions in game/shell/BoardMap.cpp: "
                            "after changing those, run tools/art/gen.py and commit the pictures with them")
    return problems


def check_regeneration(assets):
    import gen
    with tempfile.TemporaryDirectory() as tmp:
        gen.generate(tmp)
        problems = differences(tmp, assets)
        check(not problems, "; ".join(problems))
        # a second run must give the same bytes too (no time stamps, fixed seeds)
        tmp2 = os.path.join(tmp, "again")
        gen.generate(tmp2)
        new = tree_files(os.path.join(tmp, "images"))
        again = tree_files(os.path.join(tmp2, "images"))
        same = all(open(again[r], "rb").read() == open(new[r], "rb").read() for r in new if r in again)
        check(same and set(again) == set(new), "two runs of the generator differ")


def main(argv):
    assets = os.path.join(os.path.dirname(os.path.dirname(HERE)), "assets")
    sheet = None
    if "--assets" in argv:
        assets = argv[argv.index("--assets") + 1]
    if "--sheet" in argv:
        sheet = argv[argv.index("--sheet") + 1]
    for entry in inventory.E:
        check_picture(assets, *entry)
    paths = [e[0] for e in inventory.E]
    check(len(paths) == len(set(p.lower() for p in paths)), "duplicate picture paths")
    for rel in inventory.FONTS:
        check_font(assets, rel)
    check_branding(assets)
    if not FAILURES:
        check_anchors(assets)
        check_statistics_layout(assets)
        check_options_boxes(assets)
    check_regeneration(assets)
    if sheet:
        import gen
        gen.contact_sheet(assets, sheet)
        print("contact sheet: " + sheet)
    for msg in FAILURES:
        print("FAIL: " + msg)
    print("art: %d passed, %d failed" % (PASSED[0], len(FAILURES)))
    return 1 if FAILURES else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
