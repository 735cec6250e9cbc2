#!/usr/bin/python3
"""Makes the game's sound effects (WAV) and music tracks (Ogg Vorbis).

    /usr/bin/python3 tools/sound/generate.py [--out DIR] [--only NAME ...]

Writes into assets/sound/ of the repository unless --out is given. Needs the
Debian packages python3-numpy, python3-mido, fluidsynth, fluid-soundfont-gm
and vorbis-tools. Every random choice is seeded, fluidsynth renders to float
samples without chorus, and oggenc gets a fixed stream serial number, so the
same sources give the same files.
"""
import argparse
import os
import sys
from concurrent.futures import ProcessPoolExecutor

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import sfx      # noqa: E402
import tracks   # noqa: E402
from audio import write_wav  # noqa: E402
from music import encode_ogg  # noqa: E402

REPO = os.path.dirname(os.path.dirname(HERE))
OGG_QUALITY = 4


def make_track(args):
    index, name, out = args
    _tid, _name, func, _loops = tracks.TRACKS[index]
    path = os.path.join(out, name + '.ogg')
    encode_ogg(func(), path, serial=0x56454C00 + index, quality=OGG_QUALITY)
    return path


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    ap.add_argument('--out', default=os.path.join(REPO, 'assets', 'sound'))
    ap.add_argument('--only', nargs='*', help='file names without extension')
    ap.add_argument('--jobs', type=int, default=os.cpu_count() or 1)
    opts = ap.parse_args(argv)
    os.makedirs(opts.out, exist_ok=True)
    wanted = set(opts.only) if opts.only else None

    for sid, name, func in sfx.EFFECTS:
        if wanted is None or name in wanted:
            write_wav(os.path.join(opts.out, name + '.wav'), sfx.render(sid, func, name))
            print('sound/%s.wav' % name)

    jobs = [(i, t[1], opts.out) for i, t in enumerate(tracks.TRACKS) if wanted is None or t[1] in wanted]
    with ProcessPoolExecutor(max_workers=max(1, opts.jobs)) as pool:
        for path in pool.map(make_track, jobs):
            print('sound/%s' % os.path.basename(path))
    return 0


if __name__ == '__main__':
    sys.exit(main())
