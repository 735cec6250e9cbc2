#!/usr/bin/python3
"""Reads the output of one or more runs of ../shared/bench/with-pixman.sh around
graphics_bench (pixman, ours, pixman again) and prints each of our rows as time /
pixman's time for the nearest pixman operation, per level column. Each figure, ours and
pixman's, is the best of all its runs, so that the other work of a loaded machine shows
less.
The 16-bit rows also get their time as a multiple of the 32-bit row's, and the surface
opaque copy its time as a multiple of memcpy's."""
import re
import sys

PIXMAN = {
    "Blt opaque": "SRC copy, opaque",
    "Blt sprite runs (fast path)": "OVER sprite sheet onto opaque",
    "Blt sprite sheet (runs)": "OVER sprite sheet onto opaque",
    "Blt mirrored sprite sheet": "OVER sprite sheet onto opaque",
    "Blt alpha-over (slow path)": "OVER alpha 0x80 onto alpha 0x80",
    "Blt alpha 0x80": "OVER alpha 0x80 onto alpha 0x80",
    "Blt colourised": "OVER alpha 0x80 with colour mask",
    "Blt additive": "ADD alpha 0x80 onto opaque",
    "FillRect alpha 128": "OVER solid fill alpha 0x80",
    "StretchBlt nearest 2x": "OVER 2x nearest stretch",
    "StretchBlt filtered 2x": "OVER 2x bilinear stretch",
    "BltRotated 0.3 rad": "OVER 2x bilinear, rotated 0.3 rad",
}

pixman = {}
sections = []  # (title, levels, rows: name -> [(mpx, t/memcpy)])
current = None
for line in sys.stdin:
    line = line.rstrip("\r\n")
    m = re.match(r"\| (.+?) \| (\d+) \| ([\d.]+) \|$", line)
    if m and current is None:
        pixman.setdefault(m.group(1), []).append(float(m.group(2)))
        continue
    if m and current is not None:
        # The older one-column form of the memory-image table.
        cells = [(float(m.group(2)), float(m.group(3)))]
        old = current[2].get(m.group(1))
        current[2][m.group(1)] = cells if old is None or cells[0][0] > old[0][0] else old
        continue
    if line == "memory images (ARGB):":
        current = next((x for x in sections if x[0] == "memory images (ARGB)"), None)
        if current is None:
            current = ["memory images (ARGB)", ["ours"], {}]
            sections.append(current)
        continue
    m = re.match(r"(.+), Mpx/s \(time / memcpy\):$", line)
    if m:
        title = m.group(1)
        current = next((x for x in sections if x[0] == title), None)
        if current is None:
            current = [title, [], {}]
            sections.append(current)
        continue
    if current is not None and line.startswith("| operation | Mpx/s"):
        continue
    if current is not None and line.startswith("| operation |"):
        current[1] = [c.strip() for c in line.strip("|").split("|")[1:]]
        continue
    cells = re.findall(r"(\d+) \(([\d.]+)\)", line)
    if current is not None and cells and line.startswith("| "):
        name = line[2:line.index(" |")]
        new = [(float(a), float(b)) for a, b in cells]
        old = current[2].get(name)
        current[2][name] = new if old is None else [max(o, n) if n[0] > o[0] else o for o, n in zip(old, new)]
        continue
    if current is not None and not line.startswith("|"):
        current = None if not line.strip() or line.startswith("|") else current
        if line.startswith("whole frame") or line.startswith("| pixman"):
            current = None

def best(v):
    return max(v)

by_title = {s[0]: s for s in sections}
for title, levels, rows in sections:
    print(f"\n{title}: time / pixman's time (Mpx/s of ours in brackets)")
    print("| operation | " + " | ".join(levels) + " |")
    print("|---|" + "---:|" * len(levels))
    for name, cells in rows.items():
        ref = PIXMAN.get(name)
        if not ref or ref not in pixman:
            continue
        p = best(pixman[ref])
        print(f"| {name} | " + " | ".join(f"{p / mpx:.2f} ({mpx:.0f})" for mpx, _ in cells) + " |")
    if title.startswith("surface 32"):
        copy = rows.get("Blt opaque")
        if copy:
            print("surface opaque copy, time / memcpy: " + ", ".join(f"{t:.2f}" for _, t in copy))
    if title.startswith("surface 16"):
        base = by_title.get("surface 32-bit")
        if base:
            print(f"\n{title}: time / the 32-bit row's time")
            print("| operation | " + " | ".join(levels) + " |")
            print("|---|" + "---:|" * len(levels))
            for name, cells in rows.items():
                ref = base[2].get(name)
                if ref:
                    print(f"| {name} | " + " | ".join(f"{r[0] / c[0]:.2f}" for c, r in zip(cells, ref)) + " |")
