#!/usr/bin/python3
"""Fails when a source folder includes a header from a folder that is not below it,
or when a layer's library links other libraries of ours than the table says.

Each layout folder is a layer; LAYERS names the folders each one may include from
(besides itself), and what those may include is allowed too. Test folders and tools
are exempt. A folder that the table does not know is an error: give it its place.
HEADER_ONLY names headers that need no library of ours: every layer may include
them, the stand-in libraries too, which link nothing of ours. The check holds them
to that: no source file of the same name beside them, no include of ours in them.

The link lists in the layers' CMakeLists.txt (kite_library's LIBS and any
target_link_libraries) name, of our libraries, exactly those of the folders
directly below in LAYERS: the rest comes through them (the links are PUBLIC).
A layer's library is the one its folder's kite_library makes; a folder without
one (the stand-in DLLs) links nothing of ours unless the table says otherwise.

  tools/check-layers.py [ROOT]     check the tree (default: this repository)
  tools/check-layers.py --self-test   check that the checker finds what it must
"""
import os
import re
import sys
import tempfile

# folder: the folders directly below it (its library links theirs and no other of ours).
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
    "game/shell/players": ["game/play"],
    "game/shell": ["app", "game/boards", "game/shell/players"],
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
    return found + header_only_violations(root) + link_violations(root)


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


CMAKE_CALL = re.compile(r"\b(kite_library|target_link_libraries)\s*\(([^()]*)\)")
LINK_KEYWORDS = ("PUBLIC", "PRIVATE", "INTERFACE", "LINK_PUBLIC", "LINK_PRIVATE", "LINK_INTERFACE_LIBRARIES")


def cmake_without_comments(text):
    """The CMake text with every line comment blanked (the line count kept)."""
    return re.sub(r"#[^\n]*", lambda m: " " * len(m.group(0)), text)


def link_calls(text):
    """(line number, command, target, link items) for every kite_library and
    target_link_libraries call of a CMakeLists.txt."""
    text = cmake_without_comments(text)
    calls = []
    for m in CMAKE_CALL.finditer(text):
        words = m.group(2).split()
        if not words:
            continue
        number = text.count("\n", 0, m.start()) + 1
        target, rest = words[0], words[1:]
        if m.group(1) == "kite_library":
            items = []
            if "LIBS" in rest:
                for word in rest[rest.index("LIBS") + 1:]:
                    if word in ("EXCLUDE", "LIBS"):
                        break
                    items.append(word)
        else:
            items = [w for w in rest if w not in LINK_KEYWORDS]
        calls.append((number, m.group(1), target, items))
    return calls


def read_cmake(root, folder):
    path = os.path.join(root, folder, "CMakeLists.txt")
    if not os.path.exists(path):
        return None
    with open(path, encoding="utf-8", errors="replace") as f:
        return link_calls(f.read())


def link_violations(root):
    """(CMakeLists.txt, line number, library, reason) for every link list of a layer
    that names another library of ours than the folders directly below it."""
    calls = {folder: read_cmake(root, folder) for folder in LAYERS}
    library = {}
    for folder, found in calls.items():
        for _, command, target, _ in found or []:
            if command == "kite_library":
                library[folder] = target
    ours = {name: folder for folder, name in library.items()}
    problems = []
    for folder, found in sorted(calls.items()):
        if found is None:
            continue  # no CMakeLists.txt: the folder holds no library of its own
        cmake = folder + "/CMakeLists.txt"
        want = {}
        for below_it in LAYERS[folder]:
            if below_it in library:
                want[library[below_it]] = below_it
            else:
                problems.append((cmake, 1, below_it, "stands on %s, which makes no kite_library" % below_it))
        linked = set()
        for number, _, target, items in found:
            for item in items:
                if "${" in item or "$<" in item:
                    problems.append((cmake, number, item, "a link item the layer check cannot read"))
                    continue
                if item not in ours or ours[item] == folder:
                    continue  # a system or third-party library, or this folder's own
                linked.add(item)
                if item not in want:
                    if ours[item] in below(folder):
                        reason = "comes through the folders below %s: link only those (%s)" % (
                            folder, ", ".join(sorted(want)) or "none")
                    else:
                        reason = "is the library of %s, which is not below %s" % (ours[item], folder)
                    problems.append((cmake, number, item, reason))
        line = found[0][0] if found else 1
        for name in sorted(set(want) - linked):
            problems.append((cmake, line, name, "is not linked, though %s stands on %s" % (folder, want[name])))
    return problems


def self_test():
    """The checker reports an include up (from every kind of source), one sideways, an
    unknown folder, a false header-only header, and every link list that disagrees
    with the table; nothing else."""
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
        # Link lists: each layer's library names those of the folders directly below, and no other of ours.
        "core/CMakeLists.txt": "kite_library(kite_core)\n",
        "graphics/CMakeLists.txt": "# stands on kite_core only\nkite_library(kite_graphics LIBS kite_core Deps::png)\n",
        "widgets/CMakeLists.txt": "kite_library(kite_widgets LIBS kite_graphics\n  kite_core)\n",
        "display/CMakeLists.txt": "kite_library(kite_display LIBS kite_core dxguid)  # kite_graphics\n",
        "sound/CMakeLists.txt": "kite_library(kite_sound LIBS kite_core winmm)\ntarget_link_libraries(kite_sound PRIVATE kite_app)\n",
        "crash/CMakeLists.txt": "kite_library(kite_crash LIBS kite_core ${EXTRA})\n",
        "app/devtools/CMakeLists.txt": "kite_library(kite_devtools LIBS kite_display user32)\n",
        "app/CMakeLists.txt": "kite_library(kite_app LIBS kite_devtools kite_widgets kite_display kite_sound kite_crash\n"
                              "             user32 gdi32)\n",
        "game/play/CMakeLists.txt": "kite_library(game_play LIBS kite_core)\n",
        "game/shell/players/CMakeLists.txt": "kite_library(game_players LIBS game_play)\n",
        "game/shell/CMakeLists.txt": "kite_library(game_shell EXCLUDE WinMain.cpp LIBS game_boards game_players kite_app)\n"
                                     "add_executable(Vellamor WIN32 WinMain.cpp)\n"
                                     "target_link_libraries(Vellamor PRIVATE game_shell)\n",
        "sound/fmod/CMakeLists.txt": "function(fmod_dll target)\n"
                                     "  target_link_libraries(${target} PRIVATE Deps::tremor kite_core)\nendfunction()\n",
        "tests/core/CMakeLists.txt": "kite_test(core_tests LIBS kite_core kite_graphics game_shell)\n",
    }
    with tempfile.TemporaryDirectory() as root:
        for path, text in files.items():
            os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
            with open(os.path.join(root, path), "w") as f:
                f.write(text)
        got = sorted(v[:3] for v in violations(root))
    want = sorted([("graphics/Up.cpp", 2, "app/KiteAppBase.h"), ("graphics/Body.inl", 2, "widgets/Widget.h"),
                   ("sound/Up.c", 1, "app/KiteAppBase.h"), ("display/Side.cpp", 2, "widgets/Widget.h"),
                   ("game/play/Field.cpp", 2, "game/shell/GameApp.h"), ("newfolder/", 0, ""),
                   ("sound/bass/Dll.cpp", 3, "core/Common.h"), ("sound/StandInCallLog.h", 2, "core/Common.h"),
                   ("core/ByteOrder.h", 0, ""),
                   # kite_core again beside kite_graphics; kite_graphics missing, kite_core in its place;
                   # an upward link; a list it cannot read; game/boards makes no library; a stand-in linking ours
                   ("widgets/CMakeLists.txt", 1, "kite_core"), ("display/CMakeLists.txt", 1, "kite_core"),
                   ("display/CMakeLists.txt", 1, "kite_graphics"), ("sound/CMakeLists.txt", 2, "kite_app"),
                   ("crash/CMakeLists.txt", 1, "${EXTRA}"), ("game/shell/CMakeLists.txt", 1, "game/boards"),
                   ("sound/fmod/CMakeLists.txt", 2, "kite_core")])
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
        print("%d include(s) or link(s) against the layer order (see LAYERS in tools/check-layers.py)" % len(found))
        return 1
    print("layers: every include points down, every library links the layers directly below it")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
