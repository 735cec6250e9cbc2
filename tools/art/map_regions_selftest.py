#!/usr/bin/python3
"""Self-test of the map's share of the art check: the map picture and its garden
highlights are drawn from the map screen's own hover table (game/shell/BoardMap.cpp),
so a table that changes without the pictures being drawn again fails the check, and
a table the reader cannot take whole stops the generator.

    /usr/bin/python3 tools/art/map_regions_selftest.py [--assets DIR]
"""
import os
import re
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import check  # noqa: E402
import gardenmap  # noqa: E402
import gen  # noqa: E402
import hoverregions  # noqa: E402

MAP_PICTURES = {"map"} | {"levelselect%d" % g for g in range(1, 7)}
FAILURES = []


def expect(cond, msg):
    if not cond:
        FAILURES.append(msg)


def map_differences(assets, regions):
    """What the art check says of the committed map pictures when they are drawn from REGIONS."""
    gardenmap.use_hover_regions(regions)
    with tempfile.TemporaryDirectory() as tmp:
        gen.generate(tmp, MAP_PICTURES)
        return check.differences(tmp, assets, subset=True)


def refused(source_text, header_text):
    try:
        hoverregions.parse(source_text, header_text)
    except hoverregions.TableError:
        return True
    return False


def main(argv):
    assets = argv[argv.index("--assets") + 1] if "--assets" in argv else os.path.join(hoverregions.ROOT, "assets")
    with open(hoverregions.SOURCE, encoding="utf-8") as f:
        source = f.read()
    with open(hoverregions.HEADER, encoding="utf-8") as f:
        header = f.read()

    # The map screen's own table gives the committed pictures: the comparison itself is sound.
    same = map_differences(assets, hoverregions.parse(source, header))
    expect(not same, "the map screen's table does not give the committed map pictures: %s" % same)

    # The map screen's first Lake rectangle given to the City: the check names the map pictures.
    moved, count = re.subn(r"MAP_LAKE\}", "MAP_CITY}", source, count=1)
    expect(count == 1, "no Lake rectangle in the map screen's table")
    problems = map_differences(assets, hoverregions.parse(moved, header))
    named = " ".join(problems)
    expect("'map.png'" in named and "levelselect2.png" in named and "levelselect6.png" in named,
           "a Lake rectangle given to the City passes the check: %s" % problems)

    # One rectangle 30 px wider: the smallest of the table's changes that the eye would see.
    first = re.search(r"\{(\s*\d+\s*,\s*\d+\s*,\s*\d+\s*,\s*)(\d+)(\s*,[^{}]*MAP_LAKE\})", source)
    wider = source[:first.start(2)] + str(int(first.group(2)) + 30) + source[first.end(2):]
    problems = map_differences(assets, hoverregions.parse(wider, header))
    expect(any("'map.png'" in p for p in problems), "a Lake rectangle 30 px wider passes the check: %s" % problems)

    # Tables the reader cannot take whole are refused, never drawn from in part.
    entry = re.search(r"\{\d+, \d+, \d+, \d+, \d+, \d+, MAP_[A-Z]+\}", source).group(0)
    cases = {
        "an unknown garden name": source.replace(entry, entry.replace("MAP_", "MAP_NOT_", 1), 1),
        "a rectangle of six numbers": source.replace(entry, re.sub(r"^\{\d+, ", "{", entry), 1),
        "a number written as an expression": source.replace(entry, re.sub(r"^\{(\d+)", r"{\1 + 1", entry), 1),
        "text between the rectangles": source.replace(entry, entry + " kExtra,", 1),
        "no table": source.replace("kRegions[]", "kHoverRegions[]"),
        "an empty table": re.sub(r"(kRegions\[\] = \{).*?(\};)", r"\1\2", source, flags=re.S),
    }
    for name, text in cases.items():
        expect(text != source, "self-test case not made: " + name)
        expect(refused(text, header), "a table with %s is read" % name)
    expect(refused(source, "enum MapGarden {};"), "a header without garden names is read")

    # The trail runs through the map screen's Story points: one moved 20 px shows in the map.
    points = hoverregions.parse_story_points(source)
    expect(points == gardenmap.STORY_POINTS, "the map is not drawn through the map screen's Story points")
    gardenmap.STORY_POINTS = [(x + 20, y) if i == 10 else (x, y) for i, (x, y) in enumerate(points)]
    problems = map_differences(assets, hoverregions.parse(source, header))
    gardenmap.STORY_POINTS = points
    expect(any("'map.png'" in p for p in problems), "a Story point moved 20 px passes the check: %s" % problems)
    point = re.search(r"\{\d+, \d+\}", source[source.index("kStoryPoints"):]).group(0)
    for name, text in {
            "a point of three numbers": source.replace(point, point.replace("}", ", 1}"), 1),
            "one point fewer than the table's size": source.replace(point + ",", "", 1),
            "no table": source.replace("kStoryPoints[", "kTrail["),
    }.items():
        expect(text != source, "self-test case not made: Story points with " + name)
        try:
            hoverregions.parse_story_points(text)
            expect(False, "Story points with %s are read" % name)
        except hoverregions.TableError:
            pass

    for msg in FAILURES:
        print("FAIL: " + msg)
    print("map regions self-test: %s" % ("failed" if FAILURES else "passed"))
    return 1 if FAILURES else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
