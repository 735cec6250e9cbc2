#!/usr/bin/python3
"""Writes every level file of the game from the tables in levels_table.py.

    /usr/bin/python3 tools/levels/make_levels.py [OUTPUT_FOLDER]

The output folder defaults to assets/levels of this repository. The run is
deterministic: the same tables always give the same bytes, so the generated
files are committed and the checker can compare a fresh run against them.

A level file is plain text in the dialect of the game's level reader: two
top-level sections Init and TimeLine, entries named with running numbers
(bare numbers in the timeline), every value in a double-quoted attribute
"attrib1".."attrib7". It is written by hand here because the bare-number tags
are no XML that a general library would produce.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import levels_table as T  # noqa: E402

KIND_NAMES = {1: "apple", 2: "pear", 3: "plum", 4: "orange"}
CELL = 21            # distance between two fruit cells
FRUIT = 20           # a fruit picture is 20 x 20
TREE_WIDTH = 140     # width of a tree picture
TREE_TOP = 160       # trees stand on the grass line (picture 256 high)
GRID_TOP = 200       # first row of fruit: clicks reach fruit below y 200
GRID_FLOOR = 380     # fruit must hang above the auto-catcher's line
TRUNK = {1: (66, 124), 2: (75, 112), 3: (71, 114), 4: (69, 114)}


class Rng:
    """A small linear congruential generator, so that the output never
    depends on the Python version."""

    def __init__(self, seed):
        self.state = (seed * 2654435761 + 12345) & 0xFFFFFFFF

    def next(self):
        self.state = (self.state * 1103515245 + 12345) & 0x7FFFFFFF
        return self.state >> 8

    def below(self, n):
        return self.next() % n if n > 0 else 0

    def shuffle(self, items):
        for i in range(len(items) - 1, 0, -1):
            j = self.below(i + 1)
            items[i], items[j] = items[j], items[i]


# ---------------------------------------------------------------------------
# Trees


def tree_record(layout, x):
    """layout: (kind, columns, rows, shape); the grid hangs centred in the crown."""
    kind, cols, rows, shape = layout
    grid_w = cols * CELL - 1
    ox = x + (TREE_WIDTH - grid_w) // 2
    oy = GRID_TOP
    blocked = []
    last_c, last_r = cols - 1, rows - 1
    if "r" in shape:          # round crown: no fruit in the upper corners
        blocked += [(0, 0), (last_c, 0)]
    if "b" in shape:          # and none in the lower corners
        blocked += [(0, last_r), (last_c, last_r)]
    if "m" in shape:          # a gap in the middle of the top row
        blocked += [(cols // 2, 0)]
    return {"kind": kind, "imageX": x, "imageY": TREE_TOP, "originX": ox,
            "originY": oy, "cols": cols, "rows": rows, "blocked": blocked}


def usable_cells(tree):
    return tree["cols"] * tree["rows"] - len(tree["blocked"])


# ---------------------------------------------------------------------------
# Timelines


def spread(rng, count, first, last, jitter=1):
    """count seconds spread evenly over first..last with a little jitter."""
    if count <= 0:
        return []
    span = last - first
    out = []
    for i in range(count):
        t = first + (span * (2 * i + 1)) // (2 * count)
        if jitter:
            t += rng.below(2 * jitter + 1) - jitter
        out.append(min(max(t, first), last))
    return out


def kind_sequence(rng, counts):
    """The fruit kinds in spawn order: shuffled in small runs, so that runs of
    one kind (combos) and mixed stretches both happen."""
    pool = []
    for kind in sorted(counts):
        pool += [kind] * counts[kind]
    # Shuffle groups of two, which keeps pairs of one kind together.
    groups = [pool[i:i + 2] for i in range(0, len(pool), 2)]
    rng.shuffle(groups)
    return [k for g in groups for k in g]


def story_timeline(lv, easy):
    rng = Rng(lv["number"] * 7 + (1000 if easy else 0))
    t_end = lv["time"]
    events = []  # (second, order, code); order sorts within a second
    events.append((1, 0, 15))
    counts = lv["fruit_easy"] if easy else lv["fruit"]
    kinds = kind_sequence(rng, counts)
    last_spawn = t_end - (12 if easy else 10)
    for t, k in zip(spread(rng, len(kinds), 2, last_spawn, 1), kinds):
        events.append((t, 1, k))
    crows = lv["crows_easy"] if easy else lv["crows"]
    first_crow = lv.get("first_crow", 12)
    last_crow = t_end - 8
    crow_codes = []
    for code, n in zip((7, 8, 9, 10), crows):
        crow_codes += [code] * n
    rng.shuffle(crow_codes)
    # The newest kind of crow comes first, so that its help text goes with it.
    intro = lv.get("crow_intro")
    if intro and intro in crow_codes:
        crow_codes.remove(intro)
        crow_codes.insert(0, intro)
    for t, code in zip(spread(rng, len(crow_codes), first_crow, last_crow, 2), crow_codes):
        events.append((t, 2, code))
    hedges = lv["hedgehogs_easy"] if easy else lv["hedgehogs"]
    for t in spread(rng, hedges, lv.get("first_hedgehog", 25), t_end - 12, 3):
        events.append((t, 3, 6))
    for t in lv.get("rain", []):
        events.append((t, 4, 5))
    helps = dict(lv["help"])
    # A help text that goes with the first crow of its kind pops up with it.
    if intro:
        for t, _, code in sorted(events):
            if code == intro:
                helps[t] = lv["crow_help"]
                break
    if lv.get("hedgehog_help") and hedges:
        first = min(t for t, o, c in events if c == 6)
        helps[first] = lv["hedgehog_help"]
    for t, code in helps.items():
        events.append((t, 9, code))
    events.sort()
    return [(t, c) for t, o, c in events]


def survive_timeline(sv, easy):
    rng = Rng(500 + sv["number"] * 13 + (1000 if easy else 0))
    events = []
    kinds = sorted({t["kind"] for t in sv["trees"]})
    crow_plan = sv["crows_easy"] if easy else sv["crows"]
    for w in range(sv["waves"]):
        start = 1 + w * sv["wave_seconds"]
        events.append((start, 0, 15))
        per_kind = sv["first_batch"] if w == 0 else sv["batch"]
        for k in kinds:
            trees_of_kind = sum(1 for t in sv["trees"] if t["kind"] == k)
            for _ in range(per_kind * trees_of_kind):
                events.append((start, 1, k))
        codes = crow_plan(w)
        rng.shuffle(codes)
        lo = start + 3
        hi = start + sv["wave_seconds"] - 4
        for t, code in zip(spread(rng, len(codes), lo, hi, 1), codes):
            events.append((t, 2, code))
    for t, code in sv["help"]:
        events.append((t, 9, code))
    events.sort()
    return [(t, c) for t, o, c in events]


# ---------------------------------------------------------------------------
# Writing


def attribs(*values):
    return " ".join('attrib%d="%d"' % (i + 1, v) for i, v in enumerate(values))


def level_text(comment, trees, goals, seconds, day, timeline):
    kinds = sorted({t["kind"] for t in trees})
    out = ['<?xml version="1.0"?>', "<!-- %s -->" % comment, "<Init>"]
    out.append("  <TreeNum %s/>" % attribs(len(trees)))
    for n, t in enumerate(trees, 1):
        out.append("  <Tree%d %s/>" % (n, attribs(t["kind"], t["imageX"], t["imageY"],
                                                   t["originX"], t["originY"],
                                                   t["cols"], t["rows"])))
        items = t["blocked"] or [(-1, -1)]
        out.append("  <Tree%dMatrixNum%d %s/>" % (n, n, attribs(len(items))))
        for m, (i, j) in enumerate(items, 1):
            out.append("  <Matrix%dItem%d %s/>" % (n, m, attribs(i, j)))
    out.append("  <FruitBoxNum %s/>" % attribs(len(kinds)))
    for n, k in enumerate(kinds, 1):
        out.append("  <FruitBox%d %s/>" % (n, attribs(k, 0, 0, 0, 0)))
    out.append("  <LevelGoal %s/>" % attribs(*[goals.get(k, 0) for k in (1, 2, 3, 4)]))
    out.append("  <LevelTime %s/>" % attribs(seconds))
    out.append("  <Day %s/>" % attribs(1 if day else 0))
    out.append("</Init>")
    out.append("<TimeLine>")
    out.append("  <TimeNum %s/>" % attribs(len(timeline)))
    for n, (t, code) in enumerate(timeline, 1):
        out.append("  <%d %s/>" % (n, attribs(t, code)))
    out.append("</TimeLine>")
    return "\n".join(out) + "\n"


def check_level(name, trees, goals, seconds, timeline, survive, art, easy=False):
    """The rules the level reader and the field impose; a level that breaks
    one stops the generator."""
    def fail(msg):
        raise SystemExit("%s: %s" % (name, msg))
    per_kind = {}
    for t in trees:
        per_kind[t["kind"]] = per_kind.get(t["kind"], 0) + 1
        if not 2 <= t["cols"] <= 10 or not 2 <= t["rows"] <= 10:
            fail("grid size")
        if t["originY"] < GRID_TOP:
            fail("fruit above y %d" % GRID_TOP)
        if t["originY"] + CELL * (t["rows"] - 1) + FRUIT > GRID_FLOOR:
            fail("fruit below y %d" % GRID_FLOOR)
        if t["imageX"] < 0 or t["imageX"] + TREE_WIDTH > 640:
            fail("tree outside the garden")
        if survive and (t["cols"], t["rows"]) != (5, 5):
            fail("Survive trees are 5 x 5")
        trunk = t["imageX"] + TRUNK[t["kind"]][0]
        for lo, hi in art:
            if lo - 15 < trunk < hi + 15:
                fail("tree trunk over the garden's animal")
    if any(n > 2 for n in per_kind.values()):
        fail("more than two trees of a kind")
    if survive and seconds >= 600:
        fail("Survive level time")
    seen_help = set()
    for n, (t, code) in enumerate(timeline):
        if t < 1 or t > seconds:
            fail("timeline second %d" % t)
        if code == 0 and not survive:
            fail("code 0 in Story")
        if code >= 100:
            if t in seen_help:
                fail("two help texts in second %d" % t)
            seen_help.add(t)
            if n + 1 < len(timeline) and timeline[n + 1][0] == t:
                fail("help code not last in second %d" % t)
        if 1 <= code <= 4 and code not in per_kind:
            fail("fruit kind %d has no tree" % code)
    spawned = {}
    for t, code in timeline:
        if 1 <= code <= 4:
            spawned[code] = spawned.get(code, 0) + 1
    if not survive:
        # A fruit that nobody picks hangs on its tree from the bud until it
        # drops: 11 s (15 s in easy). The trees of a kind must have a cell
        # for every fruit of that kind spawned within such a stretch.
        hang = 15 if easy else 11
        for k in per_kind:
            cells = sum(usable_cells(t) for t in trees if t["kind"] == k)
            times = [t for t, code in timeline if code == k]
            for i, t0 in enumerate(times):
                n = sum(1 for t in times[i:] if t < t0 + hang)
                if n > cells:
                    fail("%d fruits of kind %d within %d s on %d cells" % (n, k, hang, cells))
    for k, g in goals.items():
        if g > 0 and k not in per_kind:
            fail("goal for a kind without a tree")
        if not survive and g > spawned.get(k, 0):
            fail("goal %d of kind %d above the %d spawned" % (g, k, spawned.get(k, 0)))


def story_goals(lv, easy, timeline):
    frac = lv["goal"] - (T.EASY_GOAL_DROP if easy else 0.0)
    spawned = {}
    for t, code in timeline:
        if 1 <= code <= 4:
            spawned[code] = spawned.get(code, 0) + 1
    return {k: int(n * frac) for k, n in spawned.items()}


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", newline="\n", encoding="ascii") as f:
        f.write(text)


def build(out_dir):
    written = []
    story = T.story_levels()
    gardens = T.survive_gardens()
    for item in story + gardens:
        item["trees"] = [tree_record(layout, x) for layout, x in item["trees"]]
    for lv in story:
        for easy in (False, True):
            timeline = story_timeline(lv, easy)
            goals = story_goals(lv, easy, timeline)
            trees = lv["trees"]
            name = "%sstory/level%d.xml" % ("easy/" if easy else "", lv["number"])
            check_level(name, trees, goals, lv["time"], timeline, False, lv["avoid"], easy)
            fruit = ", ".join("%s %d" % (KIND_NAMES[k], goals[k]) for k in sorted(goals))
            comment = "%s garden, Story level %d%s: %s, goal %s" % (
                lv["garden"], lv["number"], " (easy)" if easy else "",
                "by day" if lv["day"] else "at night", fruit)
            text = level_text(comment, trees, goals, lv["time"], lv["day"], timeline)
            write(os.path.join(out_dir, name), text)
            written.append(name)
    for sv in gardens:
        for easy in (False, True):
            timeline = survive_timeline(sv, easy)
            goals = sv["goal_easy"] if easy else sv["goal"]
            name = "%ssurvive/level%d.xml" % ("easy/" if easy else "", sv["number"])
            check_level(name, sv["trees"], goals, sv["time"], timeline, True, [])
            comment = "%s garden, Survive%s: %d waves, keep %s" % (
                sv["garden"], " (easy)" if easy else "", sv["waves"],
                ", ".join("%s %d" % (KIND_NAMES[k], goals[k]) for k in sorted(goals)))
            text = level_text(comment, sv["trees"], goals, sv["time"], sv["day"], timeline)
            write(os.path.join(out_dir, name), text)
            written.append(name)
    return written


def compare(out_dir):
    """Regenerates into a temporary folder and compares it byte for byte with
    out_dir, which must hold exactly the generated files."""
    import filecmp
    import tempfile
    with tempfile.TemporaryDirectory() as tmp:
        written = build(tmp)
        problems = []
        for name in written:
            theirs = os.path.join(out_dir, name)
            if not os.path.isfile(theirs):
                problems.append("missing: " + name)
            elif not filecmp.cmp(os.path.join(tmp, name), theirs, shallow=False):
                problems.append("differs: " + name)
        for root, _, files in os.walk(out_dir):
            for f in files:
                rel = os.path.relpath(os.path.join(root, f), out_dir).replace(os.sep, "/")
                if rel not in written:
                    problems.append("not generated: " + rel)
    for p in problems:
        print(p)
    print("%d level files compared, %d problems" % (len(written), len(problems)))
    return 1 if problems else 0


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    args = sys.argv[1:]
    check = "--check" in args
    args = [a for a in args if a != "--check"]
    out_dir = args[0] if args else os.path.join(here, "..", "..", "assets", "levels")
    if check:
        sys.exit(compare(out_dir))
    written = build(out_dir)
    print("%d level files written to %s" % (len(written), os.path.normpath(out_dir)))


if __name__ == "__main__":
    main()
