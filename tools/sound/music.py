"""The game's music: each track is composed here as MIDI (mido), rendered with
fluidsynth through the General MIDI sound font and encoded to Ogg Vorbis by
oggenc with a fixed stream serial number.

Looping tracks are rendered three times in a row and the middle pass is kept:
its start already holds the reverb and the ringing notes of the pass before, so
the end of the file runs straight into its own beginning. Tempos are chosen so
that a beat is a whole number of samples and of MIDI microseconds, and a loop a
whole number of the synthesiser's 64-sample blocks and milliseconds.
"""
import os
import subprocess
import tempfile

import mido
import numpy as np

from audio import RATE, a_weighted_rms_db, db_to_gain, fade, write_wav

SOUND_FONT = '/usr/share/sounds/sf2/FluidR3_GM.sf2'
TICKS = 480
NOTE_NAMES = {'C': 0, 'D': 2, 'E': 4, 'F': 5, 'G': 7, 'A': 9, 'B': 11}


def note_number(name):
    """'C4' -> 60, 'F#5' -> 78, 'Bb3' -> 58."""
    pitch = NOTE_NAMES[name[0]]
    rest = name[1:]
    while rest and rest[0] in '#b':
        pitch += 1 if rest[0] == '#' else -1
        rest = rest[1:]
    return pitch + 12 * (int(rest) + 1)


CHORD_SHAPES = {
    '': (0, 4, 7), 'm': (0, 3, 7), '7': (0, 4, 7, 10), 'maj7': (0, 4, 7, 11),
    'm7': (0, 3, 7, 10), 'dim': (0, 3, 6), 'sus4': (0, 5, 7),
}


def chord(symbol):
    """'Am' -> (root pitch class, intervals)."""
    root = NOTE_NAMES[symbol[0]]
    rest = symbol[1:]
    if rest[:1] in ('#', 'b'):
        root += 1 if rest[0] == '#' else -1
        rest = rest[1:]
    return root % 12, CHORD_SHAPES[rest]


def voicing(symbol, low):
    """Chord tones placed upwards from the first root at or above `low`."""
    root, shape = chord(symbol)
    base = low + (root - low) % 12
    return [base + i for i in shape]


def bass_note(symbol, low=36, fifth=False):
    root, shape = chord(symbol)
    n = low + (root - low) % 12
    return n + 7 if fifth else n


class Part:
    def __init__(self, channel, program, volume=100, pan=64, reverb=40, bank=0):
        self.channel, self.program, self.volume, self.pan, self.reverb, self.bank = \
            channel, program, volume, pan, reverb, bank
        self.notes = []      # (start beat, length beats, pitch, velocity)
        self.controls = []   # (beat, controller, value)


class Song:
    """A piece of music in beats. `loop_beats` is the length of one pass of a
    looping track; stingers leave it None and keep their natural ending."""

    def __init__(self, bpm, beats_per_bar, loop_bars=None, swing=False, seed=1):
        assert 6000 % bpm == 0, 'beat must be a whole number of samples and microseconds'
        self.bpm, self.bar = bpm, beats_per_bar
        self.loop_beats = loop_bars * beats_per_bar if loop_bars else None
        self.swing = swing
        self.parts = []
        self.rng = np.random.default_rng(seed)

    def part(self, *args, **kw):
        p = Part(*args, **kw)
        self.parts.append(p)
        return p

    def beat_samples(self):
        return RATE * 60 // self.bpm

    def swung(self, beat):
        if not self.swing:
            return beat
        whole = np.floor(beat)
        frac = beat - whole
        if abs(frac - 0.5) < 1e-9:
            return whole + 2.0 / 3.0
        return beat

    def add(self, part, beat, length, pitch, vel, human=6):
        start, end = self.swung(beat), self.swung(beat + length)
        vel = int(np.clip(vel + self.rng.integers(-human, human + 1), 1, 127)) if human else vel
        part.notes.append((start, end - start, int(pitch), vel))

    def melody(self, part, start_bar, text, vel=90, shift=0, scale=None, octave=0):
        """Notes written as 'E5:1 G5:.5 r:.5 | ...'; '|' checks the bar length.
        `shift` moves every note by that many steps of `scale` (pitch classes),
        for a harmony line; `octave` moves it by octaves."""
        beat = start_bar * self.bar
        bar_start = beat
        for token in text.split():
            if token == '|':
                assert abs(beat - bar_start - self.bar) < 1e-9, 'bar of %g beats near %r' % (beat - bar_start, text[:40])
                bar_start = beat
                continue
            name, length = token.split(':')
            length = float(length)
            if name != 'r':
                pitch = note_number(name)
                if shift:
                    pitch = diatonic(pitch, shift, scale)
                if pitch is not None:
                    self.add(part, beat, length * 0.95, pitch + 12 * octave, vel)
            beat += length
        return beat

    def midi(self, passes, tail_beats):
        mid = mido.MidiFile(ticks_per_beat=TICKS)
        head = mido.MidiTrack()
        head.append(mido.MetaMessage('set_tempo', tempo=60000000 // self.bpm, time=0))
        total = (self.loop_beats or 0) * passes + tail_beats
        if not self.loop_beats:
            total = max(n[0] + n[1] for p in self.parts for n in p.notes) + tail_beats
        head.append(mido.MetaMessage('end_of_track', time=int(round(total * TICKS))))
        mid.tracks.append(head)
        for p in self.parts:
            events = []
            ch = p.channel
            setup = [('control_change', dict(control=0, value=p.bank)),
                     ('program_change', dict(program=p.program)),
                     ('control_change', dict(control=7, value=p.volume)),
                     ('control_change', dict(control=10, value=p.pan)),
                     ('control_change', dict(control=91, value=p.reverb)),
                     ('control_change', dict(control=93, value=0))]
            for kind, args in setup:
                events.append((0, -1, mido.Message(kind, channel=ch, **args)))
            for k in range(passes if self.loop_beats else 1):
                offset = k * (self.loop_beats or 0)
                for beat, ctrl, value in p.controls:
                    events.append((tick(offset + beat), 0, mido.Message('control_change', channel=ch, control=ctrl, value=value)))
                for start, length, pitch, vel in p.notes:
                    on, off = tick(offset + start), tick(offset + start + length)
                    events.append((on, 1, mido.Message('note_on', channel=ch, note=pitch, velocity=vel)))
                    events.append((max(off, on + 1), 0, mido.Message('note_off', channel=ch, note=pitch, velocity=0)))
            events.sort(key=lambda e: (e[0], e[1], e[2].type, getattr(e[2], 'note', 0)))
            track = mido.MidiTrack()
            now = 0
            for t, _, msg in events:
                track.append(msg.copy(time=t - now))
                now = t
            mid.tracks.append(track)
        return mid


def tick(beat):
    return int(round(beat * TICKS))


def diatonic(pitch, steps, scale):
    """Moves a pitch by scale steps (scale: pitch classes); None for a note outside the scale."""
    pcs = sorted(scale)
    octave, pc = divmod(pitch, 12)
    if pc not in pcs:           # a chromatic note gets no harmony: the line rests
        return None
    i = pcs.index(pc) + steps
    o, j = divmod(i, len(pcs))
    return (octave + o) * 12 + pcs[j]


def major(key):
    root = NOTE_NAMES[key[0]] + (1 if key[1:] == '#' else -1 if key[1:] == 'b' else 0)
    return [(root + i) % 12 for i in (0, 2, 4, 5, 7, 9, 11)]


def bars_of(chords):
    """'C Am | F G7' style lists -> per bar a list of chord symbols."""
    return [bar.split() for bar in chords]


def each_chord(song, chords):
    """(start beat, length, symbol) for every chord of a chart (one entry per bar,
    several symbols in a bar split it evenly)."""
    out = []
    for b, bar in enumerate(bars_of(chords)):
        step = song.bar / len(bar)
        for i, sym in enumerate(bar):
            out.append((b * song.bar + i * step, step, sym))
    return out


# ---------------------------------------------------------------- rendering

def render_midi(mid, gain=0.35):
    if not os.path.isfile(SOUND_FONT):
        raise SystemExit('%s is missing: install the Debian package fluid-soundfont-gm' % SOUND_FONT)
    with tempfile.TemporaryDirectory() as tmp:
        mpath = os.path.join(tmp, 'song.mid')
        rpath = os.path.join(tmp, 'song.raw')
        mid.save(mpath)
        subprocess.run(['fluidsynth', '-ni', '-q', '-C', '0', '-R', '1', '-g', str(gain),
                        '-r', str(RATE), '-O', 'float', '-T', 'raw',
                        '-o', 'synth.polyphony=1024', '-o', 'synth.cpu-cores=1',
                        '-F', rpath, SOUND_FONT, mpath],
                       check=True, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL)
        return np.fromfile(rpath, dtype='<f4').astype(np.float64).reshape(-1, 2)


def loop_from_passes(audio, loop_samples):
    """The middle of three passes: it starts with the tail of the first."""
    return audio[loop_samples:2 * loop_samples].copy()


def level(x, loudness_db, peak_limit_db=-1.0):
    """Scales a track to the given A-weighted loudness, or less if it would
    peak above the limit."""
    gain = db_to_gain(loudness_db - a_weighted_rms_db(x))
    peak = np.max(np.abs(x)) * gain
    if peak > db_to_gain(peak_limit_db):
        gain *= db_to_gain(peak_limit_db) / peak
    return x * gain


def finish_stinger(x, length, fade_out):
    """Cuts a once-only track to `length` seconds with a fade to silence."""
    n = min(len(x), int(round(length * RATE)))
    return fade(x[:n], 0.003, fade_out)


def build(song, rms_db, stinger_length=None, fade_out=0.4):
    if song.loop_beats:
        mid = song.midi(passes=3, tail_beats=song.bar)
        audio = render_midi(mid)
        loop_samples = song.loop_beats * song.beat_samples()
        x = loop_from_passes(audio, loop_samples)
    else:
        audio = render_midi(song.midi(passes=1, tail_beats=8))
        x = finish_stinger(audio, stinger_length, fade_out)
    return level(x, rms_db)


def encode_ogg(x, path, serial, quality):
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, 'track.wav')
        write_wav(wav, x)
        subprocess.run(['oggenc', '-Q', '-q', str(quality), '-s', str(serial),
                        '--discard-comments', '-o', path, wav],
                       check=True, stdin=subprocess.DEVNULL)


# ---------------------------------------------------------------- drums

KICK, SIDESTICK, SNARE, CLOSED_HAT, PEDAL_HAT, OPEN_HAT, CRASH, RIDE = 36, 37, 38, 42, 44, 46, 49, 51
TAMBOURINE, SPLASH, TRIANGLE_MUTE, TRIANGLE, CABASA, MARACAS = 54, 55, 80, 81, 69, 70
HI_WOOD, LO_WOOD, CLAVES, HI_BONGO, LO_BONGO = 76, 77, 75, 60, 61
BRUSH_SLAP, BRUSH_SWIRL = 39, 40


def pattern(song, part, bars, hits, start_bar=0):
    """hits: [(beat within bar, pitch, velocity)] repeated over `bars` bars."""
    for b in range(start_bar, start_bar + bars):
        for beat, pitch, vel in hits:
            song.add(part, b * song.bar + beat, 0.25, pitch, vel)
