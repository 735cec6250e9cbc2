#!/usr/bin/python3
"""Makes the players' package as `cmake --build build --target package` does
(cpack with the build's CPackConfig.cmake), checks what it holds, and unzips it
into a clean folder for package_tests, which plays it from there.

The archive must be Vellamor-<version>-win64.zip with one folder of that name
holding exactly the program, its linker map, bass.dll, fmod.dll, README.txt
and every file of assets/ (nothing of CMake's, nothing a run of the game
leaves behind); the program and the libraries carry no debug information, and
the libraries export no test hooks.

usage: check_archive.py CPACK CPACK_CONFIG OBJDUMP ASSETS_DIR VERSION WORK_DIR
"""
import os
import shutil
import subprocess
import sys
import zipfile


def sections(objdump, path):
    out = subprocess.run([objdump, "-h", path], check=True, capture_output=True, text=True).stdout
    names = []
    for line in out.splitlines():
        fields = line.split()
        if len(fields) >= 2 and fields[0].isdigit():
            names.append(fields[1])
    return names


def exports(objdump, path):
    out = subprocess.run([objdump, "-p", path], check=True, capture_output=True, text=True).stdout
    names = []
    in_table = False
    for line in out.splitlines():
        if line.startswith("[Ordinal/Name Pointer] Table"):
            in_table = True
            continue
        if in_table:
            fields = line.split()
            if not fields or not fields[0].startswith("["):
                in_table = False
                continue
            names.append(fields[-1])
    return names


def main():
    cpack, config, objdump, assets, version, work = sys.argv[1:7]
    failures = []
    shutil.rmtree(work, ignore_errors=True)
    out = os.path.join(work, "out")
    os.makedirs(out)
    made = subprocess.run([cpack, "-G", "ZIP", "--config", config, "-B", out], capture_output=True, text=True)
    if made.returncode != 0:
        print(made.stdout + made.stderr)
        print("FAIL: cpack did not make the package")
        return 1

    top = "Vellamor-%s-win64" % version
    archive = os.path.join(out, top + ".zip")
    if not os.path.isfile(archive):
        print("FAIL: no %s; cpack wrote: %s" % (archive, sorted(os.listdir(out))))
        return 1

    wanted = {"Vellamor.exe", "Vellamor.map", "bass.dll", "fmod.dll", "README.txt"}
    for folder, _, files in os.walk(assets):
        for name in files:
            wanted.add(os.path.relpath(os.path.join(folder, name), assets).replace(os.sep, "/"))
    with zipfile.ZipFile(archive) as z:
        held = set()
        for name in z.namelist():
            if name.endswith("/"):
                continue
            if not name.startswith(top + "/"):
                failures.append("outside the package's folder: " + name)
                continue
            held.add(name[len(top) + 1:])
        for name in sorted(wanted - held):
            failures.append("missing from the package: " + name)
        for name in sorted(held - wanted):
            failures.append("not for players: " + name)
        unzipped = os.path.join(work, "unzipped")
        z.extractall(unzipped)
    game = os.path.join(unzipped, top)

    for name in ("Vellamor.exe", "bass.dll", "fmod.dll"):
        path = os.path.join(game, name)
        if not os.path.isfile(path):
            continue
        debug = [s for s in sections(objdump, path) if s.startswith(".debug") or s.startswith(".zdebug")]
        if debug:
            failures.append("%s carries debug information: %s" % (name, " ".join(debug)))
    for name, entry in (("bass.dll", "BASS_Init"), ("fmod.dll", "_FSOUND_Init@12")):
        path = os.path.join(game, name)
        if not os.path.isfile(path):
            continue
        names = exports(objdump, path)
        if entry not in names:
            failures.append("%s does not export %s (exports: %s)" % (name, entry, " ".join(names)))
        hooks = [n for n in names if "StandIn" in n]
        if hooks:
            failures.append("%s exports test hooks: %s" % (name, " ".join(hooks)))

    readme = os.path.join(game, "README.txt")
    if os.path.isfile(readme):
        with open(readme, "rb") as f:
            text = f.read()
        if not text.startswith(("Vellamor %s\r\n" % version).encode()):
            failures.append("README.txt does not open with the name and version: %r" % text[:40])

    for failure in failures:
        print("FAIL: " + failure)
    if failures:
        return 1
    print("%s: %d files, %d bytes; unzipped in %s" % (os.path.basename(archive), len(held),
                                                       os.path.getsize(archive), game))
    return 0


if __name__ == "__main__":
    sys.exit(main())
