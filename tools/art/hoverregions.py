"""The garden map's hover regions and Story trail, read from the map screen's
own C++ tables.

The map screen (game/shell/BoardMap.cpp, `kRegions`) decides which garden the
pointer is over; the map picture and the garden highlights are drawn from the
same rectangles, so the table stands in one place only. Likewise the map's
dotted trail runs through the Story level points the screen places
(`kStoryPoints`). The readers are strict: a table they cannot read whole stops
the generator instead of drawing a map from part of it.
"""
import os
import re

import numpy as np

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SOURCE = os.path.join(ROOT, "game", "shell", "BoardMap.cpp")
HEADER = os.path.join(ROOT, "game", "shell", "BoardMap.h")

_TABLE = re.compile(r"const Region kRegions\[\] = \{(.*?)\};", re.S)
_ENTRY = re.compile(r"\{([^{}]*)\}")
_POINTS = re.compile(r"const Place kStoryPoints\[(\d+)\] = \{(.*?)\};", re.S)
_GARDEN = re.compile(r"\b(MAP_[A-Z_]+)\s*=\s*(\d+)")


class TableError(Exception):
    pass


def garden_numbers(header_text):
    """The `MapGarden` names of the map's header with their numbers."""
    names = dict((name, int(value)) for name, value in _GARDEN.findall(header_text))
    if not names:
        raise TableError("no MAP_ garden names in the map's header")
    return names


def _entries(body, numbers, what):
    """The `{...}` entries of a table's body (comments dropped), each split into
    its fields: the first `numbers` must be plain numbers, the count of fields
    is `numbers` or one more. Text between the entries is refused."""
    body = re.sub(r"//[^\n]*", "", body)
    entries = []
    for entry in _ENTRY.findall(body):
        fields = [f.strip() for f in entry.split(",")]
        if len(fields) not in (numbers, numbers + 1) or not all(re.fullmatch(r"\d+", f) for f in fields[:numbers]):
            raise TableError("%s not understood: {%s}" % (what, entry))
        entries.append(fields)
    rest = _ENTRY.sub("", body).replace(",", "").strip()
    if rest:
        raise TableError("text between the %ss not understood: %r" % (what, rest[:40]))
    return entries


def parse(source_text, header_text):
    """The rectangles in table order: (band top, band bottom, left, right, top, bottom, garden number)."""
    table = _TABLE.search(source_text)
    if not table:
        raise TableError("no `const Region kRegions[] = {...};` in the map's source")
    gardens = garden_numbers(header_text)
    regions = []
    for fields in _entries(table.group(1), 6, "hover region"):
        if len(fields) != 7:
            raise TableError("hover region not understood: {%s}" % ", ".join(fields))
        if fields[6] not in gardens:
            raise TableError("unknown garden %s in {%s}" % (fields[6], ", ".join(fields)))
        regions.append(tuple(int(f) for f in fields[:6]) + (gardens[fields[6]],))
    if not regions:
        raise TableError("the hover region table is empty")
    return regions


def parse_story_points(source_text):
    """The Story map's level points in level order: (x, y) of each."""
    table = _POINTS.search(source_text)
    if not table:
        raise TableError("no `const Place kStoryPoints[N] = {...};` in the map's source")
    points = []
    for fields in _entries(table.group(2), 2, "Story point"):
        if len(fields) != 2:
            raise TableError("Story point not understood: {%s}" % ", ".join(fields))
        points.append((int(fields[0]), int(fields[1])))
    if len(points) != int(table.group(1)):
        raise TableError("%d Story points for a table of %s" % (len(points), table.group(1)))
    return points


def read_story_points(source=SOURCE):
    with open(source, encoding="utf-8") as f:
        return parse_story_points(f.read())


def read(source=SOURCE, header=HEADER):
    with open(source, encoding="utf-8") as f:
        source_text = f.read()
    with open(header, encoding="utf-8") as f:
        header_text = f.read()
    return parse(source_text, header_text)


def label_map(regions, width, height):
    """Garden number under every pixel (0 for none), as the map screen tells it:
    the first rectangle in table order that holds the point, both ends included."""
    yy, xx = np.mgrid[0:height, 0:width]
    lab = np.zeros((height, width), np.int8)
    taken = np.zeros((height, width), bool)
    for band_top, band_bottom, left, right, top, bottom, garden in regions:
        inside = ((yy >= band_top) & (yy <= band_bottom) & (xx >= left) & (xx <= right) & (yy >= top) &
                  (yy <= bottom) & ~taken)
        lab[inside] = garden
        taken |= inside
    return lab
