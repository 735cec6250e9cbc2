#!/usr/bin/python3
"""Fails when a source folder includes a header from a folder that is not below it.

Each layout folder is a layer; LAYERS names the folders each one may include from
(besides itself), and what those may include is allowed too. Test folders and tools
are exempt. A folder that the table does not know is an error: give it its place.
HEADER_ONLY names headers that need no library of ours: every layer may include
them, the stand-in libraries too, which link nothing of ours. The check holds them
to that: no source file of the same name beside them, no include of ours in them.

  tools/check-layers.py [ROOT]     check the tree (default: this repository)
  tools/check-layers.py --self-test   check that the checker finds what it must
"""
import os
import re
import sys
import tempfile

# folder: the folders directly below it.
LAYERS = {
    "core": [],
    "graphics": ["core"],
    "widgets": ["graphics"],
    "display": ["graphics"],
    "sound": ["core"],
    "sound/bass": [],
    "sound/fmod": [],
    "crash": ["core"],
    "game/play": ["core"],
    "app/devtools": ["display"],
    "app": ["app/devtools", "widgets", "display", "sound", "crash"],
    "game/boards": ["game/play", "widgets"],
    "game/shell": ["app", "game/boards"],
}
# Headers that every layer may include: they need nothing of ours, linked or included.
HEADER_ONLY = ("core/ByteOrder.h", "sound/StandInCallLog.h")
EXEMPT = ("tests", "tools", "fuzz", "build", ".deps", ".git", "assets", "cmake")
SOURCE_ENDINGS = (".cpp", ".h", ".c", ".inl")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def below(folder):
    """Every folder that folder may include from, itself included."""
    seen = {folder}
    todo = list(LAYERS[folder])
    while todo:
        f = todo.pop()
        if f not in seen:
            seen.add(f)
            todo.extend(LAYERS[f])
    return seen


def layer_of(path):
    """The layer folder of a path relative to the root (the longest known prefix), or None."""
    best = None
    for folder in LAYERS:
        if path == folder or path.startswith(folder + "/"):
            if best is None or len(folder) > len(best):
                best = folder
    return best


def violations(root):
    """(file, line number, included path, reason) for every include that reaches up."""
    found = []
    for dirpath, dirnames, filenames in os.walk(root):
        rel_dir = os.path.relpath(dirpath, root).replace(os.sep, "/")
        if rel_dir == ".":
            dirnames[:] = [d for d in dirnames if d not in EXEMPT and not d.startswith(".")]
            continue
        sources = sorted(f for f in filenames if f.endswith(SOURCE_ENDINGS))
        if not sources:
            continue
        layer = layer_of(rel_dir)
        if layer is None:
            found.append((rel_dir + "/", 0, "", "a source folder that has no place in the layer table"))
            continue
        allowed = below(layer)
        for name in sources:
            rel = rel_dir + "/" + name
            with open(os.path.join(dirpath, name), encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if not m or "/" not in m.group(1):
                        continue  # a system header or one beside the file
                    if m.group(1) in HEADER_ONLY:
                        continue
                    target = layer_of(m.group(1))
                    if target is None:
                        found.append((rel, number, m.group(1), "includes from a folder outside the layers"))
                    elif target not in allowed:
                        found.append((rel, number, m.group(1), "%s is not below %s" % (target, layer)))
    return found + header_only_violations(root)


def header_only_violations(root):
    """(header, line number, included path, reason) for a HEADER_ONLY header that is not one."""
    found = []
    for header in HEADER_ONLY:
        path = os.path.join(root, header)
        if not os.path.exists(path):
            continue
        stem = os.path.splitext(path)[0]
        for ending in (".cpp", ".c"):
            if os.path.exists(stem + ending):
                beside = os.path.basename(stem) + ending
                found.append((header, 0, "", "is listed as header-only but has %s beside it" % beside))
        with open(path, encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                m = INCLUDE.match(line)
                if m:
                    found.append((header, number, m.group(1), "is listed as header-only but includes a header of ours"))
    return found


def self_test():
    """The checker reports an include up (from every kind of source), one sideways and an
    unknown folder; nothing else."""
    files = {
        "core/Ok.h": '#include "core/Other.h"\n#include <windows.h>\n',
        "graphics/Up.cpp": '#include "core/Rect.h"\n#include "app/KiteAppBase.h"\n',
        "graphics/Body.inl": '#include "graphics/Image.h"\n#include "widgets/Widget.h"\n',
        "sound/Up.c": '#include "app/KiteAppBase.h"\n',
        "sound/Notes.txt": '#include "app/KiteAppBase.h"\n',
        "display/Side.cpp": '#include "graphics/Image.h"\n#include "widgets/Widget.h"\n',
        "game/play/Field.cpp": '#include "game/play/Field.h"\n#include "game/shell/GameApp.h"\n',
        "app/App.cpp": '#include "display/DDInterface.h"\n#include "core/Common.h"\n',
        "newfolder/X.cpp": '#include "core/Common.h"\n',
        "tests/app/T.cpp": '#include "game/shell/GameApp.h"\n',
        # A stand-in may include a header-only helper, nothing else of ours.
        "core/ByteOrder.h": "#include <cstdint>\n",
        "core/ByteOrder.cpp": "#include <cstdint>\n",
        "sound/StandInCallLog.h": '#include <mutex>\n#include "core/Common.h"\n',
        "sound/bass/Dll.cpp": '#include "core/ByteOrder.h"\n#include "sound/StandInCallLog.h"\n#include "core/Common.h"\n',
    }
    with tempfile.TemporaryDirectory() as root:
        for path, text in files.items():
            os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
            with open(os.path.join(root, path), "w") as f:
                f.write(text)
        got = sorted((v[0], v[1]) for v in violations(root))
    want = sorted([("graphics/Up.cpp", 2), ("graphics/Body.inl", 2), ("sound/Up.c", 1), ("display/Side.cpp", 2),
                   ("game/play/Field.cpp", 2), ("newfolder/", 0), ("sound/bass/Dll.cpp", 3),
                   ("sound/StandInCallLog.h", 2), ("core/ByteOrder.h", 0)])
    if got != want:
        print("check-layers self-test: found %s, expected %s" % (got, want))
        return 1
    print("check-layers self-test: ok")
    return 0


def main(argv):
    if argv[1:] == ["--self-test"]:
        return self_test()
    root = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    found = violations(root)
    for path, number, included, reason in found:
        print("%s:%d: %s %s" % (path, number, included, reason) if number else "%s %s" % (path, reason))
    if found:
        print("%d include(s) against the layer order (see LAYERS in tools/check-layers.py)" % len(found))
        return 1
    print("layers: every include points down")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
