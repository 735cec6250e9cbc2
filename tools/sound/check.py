#!/usr/bin/python3
"""Checks the game's sound files under assets/sound/.

    check.py [--dir DIR]            every expected file is there, reads, and sounds right
    check.py --self-test            the checks themselves catch broken files
    check.py --regenerate [--dir D] the generator, run again, gives the same sound

What is checked:
- the 25 effects the game loads ("sound/<name>", read as WAV): RIFF/WAVE with a
  PCM "fmt " chunk and a "data" chunk (the game's reader's rules), 16-bit,
  44.1 or 22.05 kHz, mono or stereo, a sensible length, about equally loud
  (the interface's clicks softer), no click at either end, no two the same, and some fit their names by measure
  (a click is short, thunder is long and low, a siren sweeps, combo jingles
  rise and grow with the combo);
- the 11 music tracks ("sound/<name>.ogg"): a well-formed Ogg stream (page
  CRCs, sequence numbers, one logical stream, begin and end marks), a Vorbis
  identification header with 44.1 kHz stereo, a full decode (oggdec) to the
  length the stream announces; looping tracks join at the loop point without a
  jump, once-only tracks end in silence; levels and no clipping;
- a busy moment of a level (burst.txt: shots, crow hits, a combo, a bonus,
  fruit dropping), mixed as the sound manager plays the effects at full
  sound-effect volume, stays at or below full scale;
- at the game's default volumes (music 0.75, effects 0.7) the effects stand
  above the level music by a margin, neither drowned nor drowning it;
- the whole set stays under 12 MB.
The game's own integer Vorbis decoder is not used here; the sound subsystem's
tests decode these files through it.
"""
import argparse
import hashlib
import os
import struct
import subprocess
import sys
import tempfile

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from audio import read_wav, WavError, write_wav, loudness_db, a_weighted_rms_db, RATE  # noqa: E402

REPO = os.path.dirname(os.path.dirname(HERE))

# The sound ids the game loads and their files ("sound/<name>" + .wav).
EFFECTS = {
    1: 'error', 2: 'pclick', 3: 'checkbox', 4: 'key', 5: 'cashreg', 6: 'crow', 7: 'shot',
    8: 'ready', 9: 'drop', 10: 'rot', 12: 'thunder', 13: 'take', 14: 'take2', 15: 'gold',
    16: 'combo', 17: 'nbeep', 19: 'siren', 20: 'reload', 21: 'spray', 22: 'moneyback',
    23: 'popup', 24: 'magicshot', 26: 'combo2', 27: 'combo3', 28: 'frog',
}
# Music track ids, files and whether the game loops them.
TRACKS = {
    1: ('menu', True), 13: ('intro', False), 2: ('gameover', False), 3: ('completed', False),
    4: ('granny', True), 5: ('harmonic', True), 6: ('forest', True), 7: ('statistic', True),
    10: ('clock', True), 11: ('broom', True), 12: ('rain', True),
}

SIZE_BUDGET = 12 * 1024 * 1024
FS = 32768.0
BURST = os.path.join(HERE, 'burst.txt')
# The game's default volumes (used when the registry holds none).
MUSIC_VOLUME = 0.75
EFFECT_VOLUME = 0.7
# The music the effects sound over, and how far above its level the effects'
# loudest moments may stand at the default volumes (dB).
LEVEL_MUSIC = ('menu', 'granny', 'harmonic', 'forest', 'statistic')
EFFECTS_OVER_MUSIC_DB = (4.0, 12.0)


class Problems:
    def __init__(self):
        self.items = []

    def add(self, name, text):
        self.items.append('%s: %s' % (name, text))

    def __bool__(self):
        return bool(self.items)


# ---------------------------------------------------------------- effects

def check_effect(path, name, problems):
    """Returns a feature vector for the distinctness check, or None."""
    try:
        rate, channels, bits, pcm = read_wav(path)
    except (OSError, WavError) as e:
        problems.add(name, 'does not read as a PCM WAV file (%s)' % e)
        return None
    if rate not in (44100, 22050):
        problems.add(name, 'rate %d Hz, expected 44100 or 22050' % rate)
    if channels not in (1, 2):
        problems.add(name, '%d channels, expected 1 or 2' % channels)
    x = pcm.astype(np.float64) / FS
    seconds = len(x) / rate
    if not 0.02 <= seconds <= 4.0:
        problems.add(name, 'lasts %.3f s, expected 0.02 to 4 s' % seconds)
        return None
    peak = np.max(np.abs(x))
    peak_db = 20 * np.log10(max(peak, 1e-9))
    if not -22.0 <= peak_db <= -0.9:
        problems.add(name, 'peak %.1f dBFS, expected -22 to -0.9 dBFS' % peak_db)
        return None
    # no click: both ends start and finish at silence and ramp
    head = np.max(np.abs(x[:max(1, int(0.001 * rate))]))
    tail = np.max(np.abs(x[-max(1, int(0.005 * rate)):]))
    if np.max(np.abs(x[:max(1, int(0.0001 * rate))])) > 0.02:
        problems.add(name, 'does not start from silence (click at the start)')
    if np.max(np.abs(x[-max(1, int(0.001 * rate)):])) > 0.02:
        problems.add(name, 'does not fade to silence (click at the end)')
    if head > 0.6 * peak:
        problems.add(name, 'jumps to %.0f%% of its peak within 1 ms (click at the start)' % (100 * head / peak))
    if tail > 0.4 * peak:
        problems.add(name, 'still at %.0f%% of its peak in its last 5 ms (click at the end)' % (100 * tail / peak))
    mono = x.mean(axis=1)
    check_character(name, mono, rate, problems)
    size = fft_size(len(mono))
    spectrum = np.abs(np.fft.rfft(mono, size)) ** 2
    freqs = np.fft.rfftfreq(size, 1.0 / rate)
    edges = [0, 200, 400, 800, 1600, 3200, 6400, 12800, rate / 2]
    bands = np.array([spectrum[(freqs >= a) & (freqs < b)].sum() for a, b in zip(edges, edges[1:])])
    bands = bands / max(bands.sum(), 1e-12)
    return np.concatenate([[np.log2(seconds), loudness_db(mono, rate)], np.sqrt(bands) * 2.0])


def fft_size(n, least=1 << 15):
    """A power of two that holds n samples (and at least `least`)."""
    return max(least, 1 << int(np.ceil(np.log2(max(n, 1)))))


def dominant_hz(x, rate, lo=80.0, hi=8000.0):
    size = fft_size(len(x))
    spectrum = np.abs(np.fft.rfft(x * np.hanning(len(x)), size))
    freqs = np.fft.rfftfreq(size, 1.0 / rate)
    band = (freqs >= lo) & (freqs <= hi)
    return freqs[band][np.argmax(spectrum[band])]


def character(x, rate):
    """What an effect is like: its length, where its energy lies, its pitch
    at the start and at the end, and its pitch every 50 ms."""
    size = fft_size(len(x))
    spectrum = np.abs(np.fft.rfft(x, size)) ** 2
    freqs = np.fft.rfftfreq(size, 1.0 / rate)
    total = max(spectrum.sum(), 1e-20)
    q = len(x) // 4
    step = int(0.05 * rate)
    track = [dominant_hz(x[i:i + step], rate, 200, 4000) for i in range(0, len(x) - step, step)]
    return dict(seconds=len(x) / rate, low=spectrum[freqs < 500].sum() / total, high=spectrum[freqs > 4000].sum() / total,
                start_hz=dominant_hz(x[:q], rate), end_hz=dominant_hz(x[-q:], rate), track=np.array(track or [0.0]))


# What some effects must be like to fit their names; (test, what it means).
CHARACTER = {
    'pclick': [(lambda c: c['seconds'] <= 0.1, 'a click is short')],
    'checkbox': [(lambda c: c['seconds'] <= 0.15, 'a tick is short')],
    'key': [(lambda c: c['seconds'] <= 0.15, 'a key tap is short')],
    'nbeep': [(lambda c: c['seconds'] <= 0.25, 'a beep is short'),
              (lambda c: abs(c['end_hz'] / c['start_hz'] - 1) < 0.05, 'a beep holds one pitch')],
    'thunder': [(lambda c: c['seconds'] >= 1.5, 'thunder rolls on'),
                (lambda c: c['low'] >= 0.6, 'thunder is mostly low rumble')],
    'drop': [(lambda c: c['low'] >= 0.4, 'a drop is a dull thud')],
    'spray': [(lambda c: c['high'] >= 0.6, 'a spray is a high hiss')],
    'siren': [(lambda c: c['seconds'] >= 1.0, 'a siren wails on'),
              (lambda c: c['track'].max() >= 1.5 * c['track'].min(), 'a siren sweeps up and down')],
    'combo': [(lambda c: c['end_hz'] >= 1.4 * c['start_hz'], 'a combo jingle rises')],
    'combo2': [(lambda c: c['end_hz'] >= 1.4 * c['start_hz'], 'a combo jingle rises')],
    'combo3': [(lambda c: c['end_hz'] >= 1.4 * c['start_hz'], 'a combo jingle rises')],
    'magicshot': [(lambda c: c['end_hz'] >= 1.4 * c['start_hz'], 'the magic sweep rises')],
    'moneyback': [(lambda c: c['end_hz'] <= 0.8 * c['start_hz'], 'money lost falls')],
}


def check_character(name, x, rate, problems):
    c = character(x, rate)
    for test, meaning in CHARACTER.get(name, []):
        if not test(c):
            problems.add(name, 'does not fit its name: %s' % meaning)
    return c


def check_combo_sizes(lengths, problems):
    """The bigger the combo, the longer its jingle."""
    names = ('combo', 'combo2', 'combo3')
    if all(n in lengths for n in names):
        if not lengths['combo'] < lengths['combo2'] < lengths['combo3']:
            problems.add('combo', 'the three combo jingles do not grow with the combo')


# The interface's own small clicks and taps may be softer than the rest.
SOFT = ('pclick', 'checkbox', 'key')


def check_loudness(levels, problems):
    """Effects sound about equally loud at their loudest moment (A-weighted):
    within 4 dB of the middle of the set; soft ones up to 10 dB below it."""
    if not levels:
        return
    middle = np.median([v for n, v in levels.items() if n not in SOFT] or list(levels.values()))
    for name, v in sorted(levels.items()):
        low = middle - (10.0 if name in SOFT else 4.0)
        if not low <= v <= middle + 4.0:
            problems.add(name, 'loudness %.1f dB where the set sits at %.1f dB' % (v, middle))


def check_distinct(features, problems):
    names = sorted(features)
    for i, a in enumerate(names):
        for b in names[i + 1:]:
            d = np.linalg.norm(features[a][[0] + list(range(2, len(features[a])))]
                               - features[b][[0] + list(range(2, len(features[b])))])
            if d < 0.15:
                problems.add(a, 'sounds almost the same as %s (distance %.3f)' % (b, d))


# ---------------------------------------------------------------- the mix

def volume_to_db(v):
    """The sound manager's volume to DirectSound attenuation (hundredths of a
    decibel): the whole of a channel's volume product goes through it."""
    a = int((np.log10(9.0 * v + 1.0) - 1.0) * 2333.0)
    return -10000 if a < -2000 else a


def read_burst(path=BURST):
    """[(ms, sound id, file name)] of the busy moment."""
    starts = []
    with open(path) as f:
        for line in f:
            fields = line.split('#', 1)[0].split()
            if fields:
                starts.append((int(fields[0]), int(fields[1]), fields[2]))
    return starts


def burst_timing(starts, k):
    """Timing k of the burst: start i moved by ((17 k + 29 i) mod 61) - 30 ms."""
    if k == 0:
        return [ms for ms, _sid, _name in starts]
    return [max(0, ms + (17 * k + 29 * i) % 61 - 30) for i, (ms, _sid, _name) in enumerate(starts)]


def burst_peak(folder, starts, volume, timings=16):
    """Mixes the burst from the effect files as the game plays them (pan 0,
    channel and base volume 1, the sound-effect volume given): each channel's
    samples scaled by its attenuation, summed. Returns (peak of full scale,
    timing that reached it, samples above full scale over all timings)."""
    gain = 10.0 ** (volume_to_db(volume) / 2000.0)
    sounds = {}
    for _ms, sid, name in starts:
        rate, _channels, _bits, pcm = read_wav(os.path.join(folder, name + '.wav'))
        sounds[sid] = (rate, pcm.astype(np.float64))
    best, best_k, over = 0.0, 0, 0
    for k in range(timings):
        times = burst_timing(starts, k)
        ends = [t * sounds[sid][0] // 1000 + len(sounds[sid][1]) for t, (_ms, sid, _n) in zip(times, starts)]
        mix = np.zeros((max(ends), 2))
        for t, (_ms, sid, _name) in zip(times, starts):
            rate, pcm = sounds[sid]
            at = t * rate // 1000
            mix[at:at + len(pcm)] += pcm[:, [0, -1]] * gain
        level = np.abs(mix) / FS
        over += int(np.sum(level > 1.0))
        if level.max() > best:
            best, best_k = float(level.max()), k
    return best, best_k, over


def check_burst(folder, problems, starts=None):
    """The busy moment stays at or below full scale at full sound volume.
    Returns its peak (None when an effect is missing or unreadable)."""
    starts = read_burst() if starts is None else starts
    try:
        peak, k, over = burst_peak(folder, starts, 1.0)
    except (OSError, WavError) as e:
        problems.add('burst', 'cannot mix (%s)' % e)
        return None
    if peak > 1.0:
        problems.add('burst', 'peaks at %.2f times full scale at full sound volume (timing %d, %d samples over)'
                     % (peak, k, over))
    return peak


def check_balance(effect_levels, music_levels, problems):
    """At the default volumes the effects' loudest moments (the median of the
    set, without the interface's soft clicks) stand above the level music by
    EFFECTS_OVER_MUSIC_DB. Levels are in dB at full volume."""
    loud = [v for n, v in effect_levels.items() if n not in SOFT]
    if not loud or not music_levels:
        return None
    effects = np.median(loud) + volume_to_db(EFFECT_VOLUME) / 100.0
    music = np.mean(list(music_levels.values())) + 20.0 * np.log10(MUSIC_VOLUME)
    lo, hi = EFFECTS_OVER_MUSIC_DB
    if not lo <= effects - music <= hi:
        problems.add('balance', 'effects %.1f dB above the level music at the default volumes, expected %.0f to %.0f'
                     % (effects - music, lo, hi))
    return effects - music


# ---------------------------------------------------------------- Ogg

def _crc_table():
    table = []
    for i in range(256):
        r = i << 24
        for _ in range(8):
            r = ((r << 1) ^ 0x04C11DB7) if r & 0x80000000 else (r << 1)
        table.append(r & 0xFFFFFFFF)
    return table


CRC_TABLE = _crc_table()


def ogg_crc(data):
    crc = 0
    for b in data:
        crc = ((crc << 8) & 0xFFFFFFFF) ^ CRC_TABLE[((crc >> 24) & 0xFF) ^ b]
    return crc


def read_ogg_pages(blob):
    """Yields (header type, granule, serial, sequence, packets data) per page;
    raises ValueError on a malformed page."""
    pos = 0
    while pos < len(blob):
        if blob[pos:pos + 4] != b'OggS':
            raise ValueError('no page capture pattern at byte %d' % pos)
        if len(blob) < pos + 27:
            raise ValueError('truncated page header at byte %d' % pos)
        version, htype, granule, serial, seq, crc, nseg = struct.unpack_from('<BBqIIIB', blob, pos + 4)
        if version != 0:
            raise ValueError('page version %d' % version)
        lacing = blob[pos + 27:pos + 27 + nseg]
        body = sum(lacing)
        end = pos + 27 + nseg + body
        if len(lacing) != nseg or end > len(blob):
            raise ValueError('truncated page at byte %d' % pos)
        page = bytearray(blob[pos:end])
        page[22:26] = b'\0\0\0\0'
        if ogg_crc(page) != crc:
            raise ValueError('page %d has a bad CRC' % seq)
        yield htype, granule, serial, seq, bytes(lacing), blob[pos + 27 + nseg:end]
        pos = end


def ogg_info(path):
    """Walks the stream and returns (channels, rate, total samples)."""
    with open(path, 'rb') as f:
        blob = f.read()
    pages = list(read_ogg_pages(blob))
    if not pages:
        raise ValueError('empty file')
    serials = {p[2] for p in pages}
    if len(serials) != 1:
        raise ValueError('%d logical streams, expected 1' % len(serials))
    for i, p in enumerate(pages):
        if p[3] != i:
            raise ValueError('page sequence %d where %d was due' % (p[3], i))
    if not pages[0][0] & 0x02:
        raise ValueError('first page lacks the beginning-of-stream mark')
    if not pages[-1][0] & 0x04:
        raise ValueError('last page lacks the end-of-stream mark')
    first = pages[0][5]
    if len(first) < 30 or first[0:7] != b'\x01vorbis':
        raise ValueError('first packet is not a Vorbis identification header')
    vversion, channels, rate = struct.unpack_from('<IBI', first, 7)
    if vversion != 0 or channels == 0 or rate == 0 or first[29] & 1 != 1:
        raise ValueError('bad Vorbis identification header')
    second = pages[1][5] if len(pages) > 1 else b''
    if second[0:7] != b'\x03vorbis':
        raise ValueError('second packet is not a Vorbis comment header')
    return channels, rate, pages[-1][1]


def decode_ogg(path, tmp):
    out = os.path.join(tmp, os.path.basename(path) + '.wav')
    subprocess.run(['oggdec', '-Q', '-o', out, path], check=True, stdin=subprocess.DEVNULL)
    rate, channels, _bits, pcm = read_wav(out)
    os.remove(out)
    return rate, channels, pcm.astype(np.float64) / FS


def seam_problems(x):
    """Why the end of x does not run smoothly into its start, or None.
    The step across the seam (and its curvature) must be no larger than
    what the track itself does from one sample to the next at its most
    abrupt 0.1 percent."""
    d1 = np.abs(np.diff(x, axis=0))
    d2 = np.abs(np.diff(x, 2, axis=0))
    for ch in range(x.shape[1]):
        step = abs(x[0, ch] - x[-1, ch])
        bend = abs(x[0, ch] - 2 * x[-1, ch] + x[-2, ch])
        lim1 = np.percentile(d1[:, ch], 99.9)
        lim2 = np.percentile(d2[:, ch], 99.9)
        if step > lim1 or bend > lim2:
            return ('jumps at the loop point (channel %d: step %.4f, limit %.4f; curvature %.4f, limit %.4f)'
                    % (ch, step, lim1, bend, lim2))
    return None


def check_track(path, name, loops, problems, tmp, levels=None):
    levels = {} if levels is None else levels
    try:
        channels, rate, total = ogg_info(path)
    except (OSError, ValueError) as e:
        problems.add(name, 'not a sound Ogg Vorbis stream (%s)' % e)
        return
    if (channels, rate) != (2, 44100):
        problems.add(name, '%d channels at %d Hz, expected stereo 44100 Hz' % (channels, rate))
    try:
        drate, dchannels, x = decode_ogg(path, tmp)
    except (subprocess.CalledProcessError, OSError, WavError) as e:
        problems.add(name, 'does not decode (%s)' % e)
        return
    if (drate, dchannels) != (rate, channels) or len(x) != total:
        problems.add(name, 'decodes to %d frames of %d channels at %d Hz, the stream announces %d frames'
                     % (len(x), dchannels, drate, total))
        return
    seconds = len(x) / rate
    rms_db = 10 * np.log10(max(np.mean(x * x), 1e-20))
    levels[name] = a_weighted_rms_db(x, rate)
    clipped = int(np.sum(np.abs(x) >= 32767 / FS))
    if clipped > 0:
        problems.add(name, '%d clipped samples' % clipped)
    if not -40.0 <= rms_db <= -18.0:
        problems.add(name, 'level %.1f dBFS RMS, expected -40 to -18' % rms_db)
    if loops:
        if seconds < 4.0:
            problems.add(name, 'a %.2f s loop is too short' % seconds)
        why = seam_problems(x)
        if why:
            problems.add(name, why)
    else:
        if not 1.0 <= seconds <= 20.0:
            problems.add(name, 'lasts %.2f s, expected 1 to 20 s' % seconds)
        tail = x[-int(0.05 * rate):]
        tail_db = 10 * np.log10(max(np.mean(tail * tail), 1e-20))
        if np.max(np.abs(x[-1])) > 0.002 or tail_db > -45.0:
            problems.add(name, 'does not end in silence (last 50 ms at %.1f dBFS)' % tail_db)
        if np.max(np.abs(x[0])) > 0.002:
            problems.add(name, 'does not start from silence')


# ---------------------------------------------------------------- the set

def check_dir(folder):
    problems = Problems()
    features = {}
    digests = {}
    total = 0
    with tempfile.TemporaryDirectory() as tmp:
        for sid, name in sorted(EFFECTS.items()):
            path = os.path.join(folder, name + '.wav')
            if not os.path.isfile(path):
                problems.add(name, 'sound %d: %s is missing' % (sid, path))
                continue
            total += os.path.getsize(path)
            with open(path, 'rb') as f:
                digest = hashlib.sha256(f.read()).hexdigest()
            if digest in digests:
                problems.add(name, 'is the same file as %s' % digests[digest])
            digests[digest] = name
            feat = check_effect(path, name, problems)
            if feat is not None:
                features[name] = feat
        check_distinct(features, problems)
        check_combo_sizes({n: np.exp2(f[0]) for n, f in features.items()}, problems)
        check_loudness({n: f[1] for n, f in features.items()}, problems)
        peak = check_burst(folder, problems)
        if peak is not None:
            print('effects burst: peak %.3f of full scale at full sound volume' % peak)
        levels = {}
        for tid, (name, loops) in sorted(TRACKS.items()):
            path = os.path.join(folder, name + '.ogg')
            if not os.path.isfile(path):
                problems.add(name, 'track %d: %s is missing' % (tid, path))
                continue
            total += os.path.getsize(path)
            check_track(path, name, loops, problems, tmp, levels)
        over = check_balance({n: f[1] for n, f in features.items()},
                             {n: v for n, v in levels.items() if n in LEVEL_MUSIC}, problems)
        if over is not None:
            print('effects %.1f dB above the level music at the default volumes' % over)
    if total > SIZE_BUDGET:
        problems.add('set', '%.1f MB, over the %.0f MB budget' % (total / 1048576.0, SIZE_BUDGET / 1048576.0))
    return problems, total


# ---------------------------------------------------------------- self-test

def self_test():
    """Builds good and broken files and makes sure the checks tell them apart."""
    failures = []
    done = []
    rng = np.random.default_rng(7)

    def expect(label, problems, should_fail, needle=None):
        text = '; '.join(problems.items)
        failed = bool(problems) and (needle is None or needle in text)
        done.append(label)
        if failed != should_fail:
            failures.append('%s: expected %s, got [%s]' % (label, 'a failure' if should_fail else 'no failure', text))

    with tempfile.TemporaryDirectory() as tmp:
        t = np.arange(int(0.3 * RATE)) / RATE
        tone = 0.6 * np.sin(2 * np.pi * 440 * t) * np.exp(-t / 0.3)
        ramp = np.minimum(1.0, t / 0.002) * np.minimum(1.0, (t[-1] - t) / 0.01)
        cases = [
            ('good effect', tone * ramp, False, None),
            ('effect cut off while loud', tone * np.minimum(1.0, t / 0.002), True, 'click at the end'),
            ('effect starting at full level', tone * np.minimum(1.0, (t[-1] - t) / 0.01), True, 'click'),
            ('effect far too quiet', 0.01 * tone * ramp, True, 'peak'),
        ]
        for label, x, bad, needle in cases:
            path = os.path.join(tmp, 'fx.wav')
            write_wav(path, x)
            p = Problems()
            check_effect(path, 'fx', p)
            expect(label, p, bad, needle)

        path = os.path.join(tmp, 'fx.wav')
        write_wav(path, tone * ramp)
        with open(path, 'r+b') as f:
            f.seek(20)
            f.write(struct.pack('<H', 3))          # IEEE float tag
        p = Problems()
        check_effect(path, 'fx', p)
        expect('WAV with a non-PCM format tag', p, True, 'PCM')

        # a steady tone passed off as a siren, a falling one as a combo jingle
        t2 = np.arange(int(1.2 * RATE)) / RATE
        steady = 0.5 * np.sin(2 * np.pi * 700 * t2)
        p = Problems()
        check_character('siren', steady, RATE, p)
        expect('siren without a sweep', p, True, 'sweeps')
        falling = 0.5 * np.sin(2 * np.pi * np.cumsum(1200 - 700 * t2 / t2[-1]) / RATE)
        p = Problems()
        check_character('combo', falling, RATE, p)
        expect('falling combo jingle', p, True, 'rises')
        p = Problems()
        check_character('moneyback', falling, RATE, p)
        expect('falling money-lost sound', p, False)
        p = Problems()
        check_combo_sizes({'combo': 0.5, 'combo2': 0.9, 'combo3': 0.7}, p)
        expect('combo jingles out of order', p, True, 'grow')

        p = Problems()
        check_loudness({'crow': -13.0, 'frog': -12.0, 'gold': -14.0, 'drop': -22.0, 'pclick': -20.0}, p)
        expect('one effect far softer than the rest', p, True, 'drop: loudness')
        p = Problems()
        check_loudness({'crow': -13.0, 'frog': -12.0, 'gold': -14.0, 'pclick': -20.0}, p)
        expect('a soft click among equally loud effects', p, False)

        # the sound manager's volume curve, at the values the sound manager's own tests use
        for v, db in ((1.0, 0), (0.7, -318), (0.5, -605), (0.1, -1682), (0.044, -1994), (0.043, -10000), (0.0, -10000)):
            done.append('volume %.3f' % v)
            if volume_to_db(v) != db:
                failures.append('volume %.3f: attenuation %d, expected %d' % (v, volume_to_db(v), db))

        # a burst of effects: loud ones overlapping pass full scale, soft ones do not
        starts = [(0, 7, 'shot'), (20, 6, 'crow'), (40, 7, 'shot'), (40, 9, 'drop')]
        for label, amp, bad in (('loud effects overlapping', 0.45, True), ('soft effects overlapping', 0.2, False)):
            folder = os.path.join(tmp, 'burst-%d' % bad)
            os.makedirs(folder)
            for name in ('shot', 'crow', 'drop'):
                write_wav(os.path.join(folder, name + '.wav'), amp * np.sin(2 * np.pi * 220 * t) * ramp)
            p = Problems()
            check_burst(folder, p, starts)
            expect(label, p, bad, 'full scale')
        p = Problems()
        check_burst(os.path.join(tmp, 'nothing-here'), p, starts)
        expect('burst without its effects', p, True, 'cannot mix')

        # effects against the music at the default volumes
        for label, music, bad in (('music drowning the effects', -16.0, True), ('music under the effects', -24.0, False),
                                  ('music far under the effects', -40.0, True)):
            p = Problems()
            check_balance({'crow': -13.0, 'shot': -13.0, 'pclick': -18.0}, {'granny': music}, p)
            expect(label, p, bad, 'level music')

        p = Problems()
        a = np.array([0.0, 5.0, 1.0, 2.0, 3.0])
        check_distinct({'a': a, 'b': a + 0.01, 'c': a + 1.0}, p)
        expect('two effects alike', p, True, 'almost the same as b')

        # loops: a whole number of cycles joins; a cut mid-cycle does not
        def music(seconds, cycles_hz):
            n = int(seconds * RATE)
            tt = np.arange(n) / RATE
            x = sum(0.07 * np.sin(2 * np.pi * f * tt) for f in cycles_hz)
            x = x + 0.002 * rng.standard_normal(n)
            return np.stack([x, x], axis=1)

        def encode(x, name):
            wav = os.path.join(tmp, name + '.wav')
            ogg = os.path.join(tmp, name + '.ogg')
            write_wav(wav, x)
            subprocess.run(['oggenc', '-Q', '-q', '4', '-s', '1', '-o', ogg, wav], check=True)
            return ogg

        good = encode(music(6.0, (110.0, 220.0, 330.0)), 'good')
        p = Problems()
        check_track(good, 'good', True, p, tmp)
        expect('loop with a whole number of cycles', p, False)

        cut = encode(music(6.0, (110.25, 220.5, 331.7)), 'cut')
        p = Problems()
        check_track(cut, 'cut', True, p, tmp)
        expect('loop cut mid-cycle', p, True, 'loop point')

        p = Problems()
        check_track(cut, 'cut', False, p, tmp)
        expect('once-only track ending loud', p, True, 'silence')

        with open(good, 'rb') as f:
            blob = bytearray(f.read())
        blob[len(blob) // 2] ^= 0x40
        broken = os.path.join(tmp, 'broken.ogg')
        with open(broken, 'wb') as f:
            f.write(blob)
        p = Problems()
        check_track(broken, 'broken', True, p, tmp)
        expect('Ogg file with a flipped bit', p, True, 'CRC')

        mono = encode(music(6.0, (110.0,))[:, :1], 'mono')
        p = Problems()
        check_track(mono, 'mono', True, p, tmp)
        expect('mono track', p, True, 'expected stereo')

        p, _ = check_dir(os.path.join(tmp, 'nothing-here'))
        expect('empty folder', p, True, 'frog: sound 28')

    for f in failures:
        print('FAIL', f)
    print('self-test: %d passed, %d failed' % (len(done) - len(failures), len(failures)))
    return 1 if failures else 0


# ---------------------------------------------------------------- reproducibility

def regenerate(folder, jobs):
    """Runs the generator into a scratch folder and compares with `folder`.
    Effects must match to one step of 16 bits; tracks must decode to the same
    sound (they are byte-identical on one machine; a different processor may
    round a last bit otherwise, and the encoder then takes other choices)."""
    problems = Problems()
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, 'sound')
        subprocess.run([sys.executable, os.path.join(HERE, 'generate.py'), '--out', out, '--jobs', str(jobs)],
                       check=True, stdout=subprocess.DEVNULL)
        identical = 0
        for name in sorted(EFFECTS.values()):
            a, b = os.path.join(folder, name + '.wav'), os.path.join(out, name + '.wav')
            if open(a, 'rb').read() == open(b, 'rb').read():
                identical += 1
                continue
            try:
                pa, pb = read_wav(a)[3], read_wav(b)[3]
            except (OSError, WavError) as e:
                problems.add(name, 'cannot compare (%s)' % e)
                continue
            if pa.shape != pb.shape or np.max(np.abs(pa.astype(int) - pb.astype(int))) > 1:
                problems.add(name, 'the generator now makes a different sound')
        for name, _loops in sorted(TRACKS.values()):
            a, b = os.path.join(folder, name + '.ogg'), os.path.join(out, name + '.ogg')
            if open(a, 'rb').read() == open(b, 'rb').read():
                identical += 1
                continue
            try:
                xa, xb = decode_ogg(a, tmp)[2], decode_ogg(b, tmp)[2]
            except (subprocess.CalledProcessError, OSError, WavError) as e:
                problems.add(name, 'cannot compare (%s)' % e)
                continue
            if xa.shape != xb.shape:
                problems.add(name, 'the generator now makes a track of another length')
                continue
            noise = np.mean((xa - xb) ** 2)
            snr = 10 * np.log10(np.mean(xa * xa) / max(noise, 1e-20))
            if snr < 30.0:
                problems.add(name, 'the generator now makes a different track (%.1f dB apart)' % snr)
        print('%d of %d files byte-identical' % (identical, len(EFFECTS) + len(TRACKS)))
    return problems


def main(argv=None):
    ap = argparse.ArgumentParser(description='Checks the sound files of the game.')
    ap.add_argument('--dir', default=os.path.join(REPO, 'assets', 'sound'))
    ap.add_argument('--self-test', action='store_true')
    ap.add_argument('--regenerate', action='store_true')
    ap.add_argument('--jobs', type=int, default=os.cpu_count() or 1)
    opts = ap.parse_args(argv)
    if opts.self_test:
        return self_test()
    if opts.regenerate:
        problems = regenerate(opts.dir, opts.jobs)
        checked = len(EFFECTS) + len(TRACKS)
    else:
        problems, total = check_dir(opts.dir)
        checked = len(EFFECTS) + len(TRACKS)
        print('%d effects and %d tracks, %.2f MB' % (len(EFFECTS), len(TRACKS), total / 1048576.0))
    for item in problems.items:
        print('FAIL', item)
    bad = len({i.split(':')[0] for i in problems.items})
    print('sound files: %d passed, %d failed' % (checked - min(bad, checked), bad))
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main())
