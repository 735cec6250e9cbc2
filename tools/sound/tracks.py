"""The eleven music tracks of the game, one function each.

General MIDI programs used: 4 electric piano, 8 celesta, 9 glockenspiel, 10 music box,
11 vibraphone, 21 accordion, 22 harmonica, 24 nylon guitar, 25 steel guitar,
32 acoustic bass, 35 fretless bass, 43 contrabass, 45 pizzicato strings,
46 harp, 47 timpani, 48 strings, 56 trumpet, 57 trombone, 58 tuba,
60 French horn, 68 oboe, 70 bassoon, 71 clarinet, 73 flute, 105 banjo,
110 fiddle. Channel 9 is the drum kit (program 40 there: brushes).
"""
import numpy as np

from audio import RATE
from music import (Song, build, level, voicing, bass_note, each_chord, pattern, major,
                   KICK, SIDESTICK, SNARE, CLOSED_HAT, CRASH, RIDE, SPLASH,
                   TRIANGLE, TRIANGLE_MUTE, CABASA, MARACAS, HI_WOOD, LO_WOOD, HI_BONGO,
                   LO_BONGO, BRUSH_SLAP, BRUSH_SWIRL)

# Loudness of the tracks, A-weighted (music.level): as far under the effects'
# loudest moments (sfx.LOUDNESS_DB) as the game's default volumes want them
LOOP_RMS = -28.5      # level music, menu, statistics
OVERLAY_RMS = -35.0   # time freeze, broom, rain: they sound over the level music
STINGER_RMS = -27.5


# ---------------------------------------------------------------- accompaniment

def pad(song, part, chords, low, vel, start_bar=0):
    for beat, length, sym in each_chord(song, chords):
        for n in voicing(sym, low):
            song.add(part, start_bar * song.bar + beat, length * 0.98, n, vel)


def offbeat_chords(song, part, chords, low, vel, start_bar=0):
    for beat, length, sym in each_chord(song, chords):
        b = 0.5
        while b < length:
            for n in voicing(sym, low)[:3]:
                song.add(part, start_bar * song.bar + beat + b, 0.3, n, vel)
            b += 1.0


def two_feel_bass(song, part, chords, vel, low=36, start_bar=0):
    for beat, length, sym in each_chord(song, chords):
        b = 0.0
        k = 0
        while b < length:
            song.add(part, start_bar * song.bar + beat + b, 0.9, bass_note(sym, low, fifth=k % 2 == 1), vel)
            b += 1.0
            k += 1


def waltz(song, bass, guitar, chords, start_bar=0):
    for i, (beat, length, sym) in enumerate(each_chord(song, chords)):
        at = start_bar * song.bar + beat
        song.add(bass, at, 0.9, bass_note(sym, 36, fifth=i % 2 == 1), 92)
        for b in (1, 2):
            for n in voicing(sym, 55)[:3]:
                song.add(guitar, at + b, 0.6, n, 62)


def strum(song, part, chords, vel, start_bar=0):
    """Boom-chick: bass string on 1 and 3, the chord on 2 and 4, strummed downwards."""
    for beat, length, sym in each_chord(song, chords):
        at = start_bar * song.bar + beat
        for b in range(int(length)):
            if b % 2 == 0:
                song.add(part, at + b, 0.8, bass_note(sym, 43, fifth=b % 4 == 2), vel)
            else:
                for s, n in enumerate(voicing(sym, 55)[:4]):
                    song.add(part, at + b + 0.02 * s, 0.45, n, vel - 10)


def arpeggio(song, part, chords, low, vel, order=(0, 1, 2, 3, 2, 1, 0, 1), step=0.5, start_bar=0):
    for beat, length, sym in each_chord(song, chords):
        tones = voicing(sym, low)
        tones = tones[:3] + [tones[0] + 12]
        b = 0.0
        k = 0
        while b < length - 1e-9:
            song.add(part, start_bar * song.bar + beat + b, step * 0.9, tones[order[k % len(order)]], vel)
            b += step
            k += 1


# ---------------------------------------------------------------- tracks

MENU_CHORDS = ['C', 'Am', 'F', 'G', 'C', 'Am', 'Dm G', 'C',
               'F', 'G', 'Em', 'Am', 'F', 'G', 'C', 'G7']
MENU_TUNE = ('E5:1 G5:1 C6:1.5 B5:.5 | A5:2 E5:1 C5:1 | F5:1 A5:1 C6:1 A5:1 | G5:3 r:1 | '
             'E5:1 G5:1 C6:1 D6:1 | E6:1.5 D6:.5 C6:1 A5:1 | F5:1 A5:1 D6:1 B5:1 | C6:3 r:1 | '
             'A5:.5 C6:.5 A5:1 F5:1 A5:1 | B5:.5 D6:.5 B5:1 G5:2 | G5:1 B5:1 E6:1 D6:1 | C6:2 A5:2 | '
             'A5:1 C6:1 F6:1.5 E6:.5 | D6:1 B5:1 G5:2 | E6:1 D6:1 C6:1 E5:1 | D5:1 G5:1 F5:1 D5:1 |')


def menu():
    """Friendly, bouncy C major: the flute tune over pizzicato and a light kit;
    the second time round a glockenspiel doubles it, a clarinet sings a third
    below and strings hold the chords."""
    s = Song(120, 4, loop_bars=32, seed=11)
    flute = s.part(0, 73, volume=112, pan=70, reverb=50)
    glock = s.part(1, 9, volume=104, pan=80, reverb=60)
    pizz = s.part(2, 45, volume=92, pan=44, reverb=45)
    bass = s.part(3, 32, volume=105, pan=64, reverb=20)
    strings = s.part(4, 48, volume=84, pan=56, reverb=70)
    clar = s.part(5, 71, volume=92, pan=50, reverb=55)
    drums = s.part(9, 0, volume=110, pan=64, reverb=30)
    s.melody(flute, 0, MENU_TUNE, vel=96)
    s.melody(flute, 16, MENU_TUNE, vel=96)
    s.melody(glock, 16, MENU_TUNE, vel=80)
    s.melody(clar, 16, MENU_TUNE, vel=72, shift=-2, scale=major('C'))
    offbeat_chords(s, pizz, MENU_CHORDS + MENU_CHORDS, 60, 70)
    two_feel_bass(s, bass, MENU_CHORDS + MENU_CHORDS, 96)
    pad(s, strings, MENU_CHORDS, 55, 50, start_bar=16)
    pattern(s, drums, 16, [(0, KICK, 74), (1, SIDESTICK, 58), (3, SIDESTICK, 62)]
            + [(b / 2, CLOSED_HAT, 40 if b % 2 else 52) for b in range(8)])
    pattern(s, drums, 16, [(0, KICK, 80), (2, KICK, 72), (2.5, KICK, 56), (1, SIDESTICK, 64), (3, SIDESTICK, 68)]
            + [(b / 2, CLOSED_HAT, 44 if b % 2 else 58) for b in range(8)], start_bar=16)
    pattern(s, drums, 1, [(0, SPLASH, 60)])
    pattern(s, drums, 1, [(0, SPLASH, 66)], start_bar=16)
    return build(s, LOOP_RMS)


def intro():
    """A short opening flourish (about 4 s): harp run, strings and a bell motif on C."""
    s = Song(120, 4, seed=13)
    harp = s.part(0, 46, volume=127, pan=50, reverb=70)
    strings = s.part(1, 48, volume=88, pan=64, reverb=80)
    flute = s.part(2, 73, volume=105, pan=72, reverb=70)
    glock = s.part(3, 9, volume=110, pan=84, reverb=80)
    low = s.part(4, 43, volume=90, pan=64, reverb=60)
    tymp = s.part(5, 47, volume=90, pan=64, reverb=60)
    for i, n in enumerate((60, 64, 67, 72, 76, 79, 84, 88)):
        s.add(harp, i * 0.125, 2.5, n, 74 + 3 * i)
    for n in (60, 64, 67, 72):
        s.add(strings, 1.0, 5.0, n, 72)
    motif = [(1.0, 0.5, 79), (1.5, 0.5, 84), (2.0, 0.5, 88), (2.5, 0.5, 86), (3.0, 2.5, 84)]
    for at, length, n in motif:
        s.add(flute, at, length, n, 92)
        s.add(glock, at, length, n, 70)
    s.add(low, 3.0, 2.5, 36, 90)
    s.add(tymp, 3.0, 1.0, 48, 92)
    s.add(tymp, 0.0, 0.5, 43, 60)
    return build(s, STINGER_RMS, stinger_length=3.9, fade_out=0.9)


def gameover():
    """The 'sad trombone': four falling notes over C minor, the last with vibrato."""
    s = Song(80, 4, seed=2)
    bone = s.part(0, 57, volume=120, pan=64, reverb=50)
    tuba = s.part(1, 58, volume=100, pan=60, reverb=40)
    strings = s.part(2, 48, volume=70, pan=64, reverb=70)
    for i, n in enumerate((70, 69, 68)):
        s.add(bone, i, 0.9, n, 100 - 6 * i, human=0)
    s.add(bone, 3, 2.6, 67, 92, human=0)
    bone.controls += [(0, 1, 0), (3.25, 1, 100), (5.8, 1, 0)]
    for i, n in enumerate((48, 47, 46)):
        s.add(tuba, i, 0.9, n, 80, human=0)
    s.add(tuba, 3, 2.6, 36, 86, human=0)
    for n in (60, 63, 67):
        s.add(strings, 3, 2.6, n, 58, human=0)
    return build(s, STINGER_RMS, stinger_length=5.6, fade_out=0.8)


def completed():
    """A bright brass fanfare on C with timpani and a closing cymbal."""
    s = Song(120, 4, seed=3)
    tpt = s.part(0, 56, volume=118, pan=58, reverb=50)
    tpt2 = s.part(1, 56, volume=96, pan=74, reverb=50)
    horn = s.part(2, 60, volume=96, pan=64, reverb=60)
    strings = s.part(3, 48, volume=90, pan=64, reverb=70)
    tymp = s.part(4, 47, volume=100, pan=64, reverb=50)
    glock = s.part(5, 9, volume=90, pan=84, reverb=70)
    drums = s.part(9, 0, volume=90, pan=64, reverb=50)
    line = [(0.0, 1 / 3, 67), (1 / 3, 1 / 3, 67), (2 / 3, 1 / 3, 67), (1.0, 1.0, 72), (2.0, 0.5, 67),
            (2.5, 0.5, 72), (3.0, 0.5, 76), (3.5, 2.5, 79)]
    below = {67: 64, 72: 67, 76: 72, 79: 76}      # the next chord tone of C down
    for at, length, n in line:
        s.add(tpt, at, length * 0.9, n, 104)
        s.add(tpt2, at, length * 0.9, below[n], 90)
    for n in (55, 60, 64):
        s.add(horn, 1.0, 1.0, n, 80)
        s.add(horn, 3.5, 2.5, n, 86)
    for n in (48, 60, 64, 67, 72):
        s.add(strings, 3.5, 2.5, n, 80)
    for at in (0.0, 1 / 3, 2 / 3):
        s.add(tymp, at, 0.3, 43, 82)
    s.add(tymp, 1.0, 0.5, 48, 96)
    for k in range(8):
        s.add(tymp, 2.0 + 0.1875 * k, 0.18, 43 if k % 2 else 48, 60 + 4 * k)
    s.add(tymp, 3.5, 1.0, 36 + 12, 110)
    for i, n in enumerate((84, 88, 91, 96)):
        s.add(glock, 3.5 + 0.125 * i, 1.5, n, 80)
    s.add(drums, 3.5, 1.0, CRASH, 100)
    s.add(drums, 1.0, 0.5, SNARE, 70)
    return build(s, STINGER_RMS, stinger_length=5.2, fade_out=1.2)


GRANNY_CHORDS = ['F', 'F', 'C7', 'C7', 'C7', 'C7', 'F', 'F',
                 'F', 'F', 'Bb', 'Bb', 'F', 'C7', 'F', 'C7']
GRANNY_TUNE = ('C5:1 F5:1 A5:1 | A5:2 G5:1 | G5:1 E5:1 C5:1 | G5:3 | '
               'E5:1 G5:1 Bb5:1 | Bb5:2 A5:1 | A5:1 F5:1 C5:1 | F5:3 | '
               'C5:1 F5:1 A5:1 | C6:2 A5:1 | D6:1 C6:1 Bb5:1 | Bb5:2 D5:1 | '
               'C5:1 F5:1 A5:1 | G5:1.5 A5:.5 G5:1 | F5:3 | E5:1 D5:1 Bb4:1 |')


GRANNY_TRIO_CHORDS = ['Bb', 'Bb', 'F7', 'F7', 'F7', 'F7', 'Bb', 'Bb',
                      'Bb', 'Bb7', 'Eb', 'Eb', 'Bb', 'F7', 'Bb', 'C7']
GRANNY_TRIO = ('D5:2 F5:1 | Bb5:2 A5:1 | A5:1 G5:1 F5:1 | Eb5:3 | '
               'C5:1 Eb5:1 A5:1 | A5:2 G5:1 | F5:1 D5:1 Bb4:1 | D5:3 | '
               'D5:1 F5:1 Bb5:1 | D6:2 Ab5:1 | G5:1 Bb5:1 Eb6:1 | Eb6:2 G5:1 | '
               'F5:1 D5:1 F5:1 | Eb5:1 C5:1 A4:1 | Bb4:3 | G4:1 Bb4:1 E5:1 |')


def granny():
    """Granny's garden: a cosy F major waltz, accordion first, then clarinet with
    the accordion a third below, then a gentler trio in B flat on the clarinet
    that turns back home."""
    s = Song(150, 3, loop_bars=48, seed=4)
    acc = s.part(0, 21, volume=127, pan=56, reverb=45)
    clar = s.part(1, 71, volume=100, pan=74, reverb=50)
    bass = s.part(2, 58, volume=96, pan=64, reverb=25)
    guitar = s.part(3, 24, volume=96, pan=44, reverb=40)
    drums = s.part(9, 0, volume=72, pan=70, reverb=40)
    scale = major('F')
    s.melody(acc, 0, GRANNY_TUNE, vel=110)
    s.melody(clar, 16, GRANNY_TUNE, vel=86)
    s.melody(acc, 16, GRANNY_TUNE, vel=76, shift=-2, scale=scale)
    s.melody(clar, 32, GRANNY_TRIO, vel=92)
    pad(s, acc, GRANNY_TRIO_CHORDS, 53, 52, start_bar=32)
    waltz(s, bass, guitar, GRANNY_CHORDS + GRANNY_CHORDS + GRANNY_TRIO_CHORDS)
    pattern(s, drums, 48, [(0, TRIANGLE_MUTE, 72), (1, TRIANGLE_MUTE, 54), (2, TRIANGLE_MUTE, 54)])
    pattern(s, drums, 1, [(0, TRIANGLE, 60)], start_bar=16)
    pattern(s, drums, 1, [(0, TRIANGLE, 60)], start_bar=32)
    return build(s, LOOP_RMS)


HARMONIC_CHORDS = ['G', 'G', 'C', 'G', 'G', 'Em', 'A7', 'D7',
                   'G', 'G7', 'C', 'Cm', 'G', 'D7', 'G', 'D7']
HARMONIC_TUNE = ('D5:.5 E5:.5 G5:1 G5:.5 A5:.5 B5:1 | A5:.5 G5:.5 E5:.5 D5:.5 G5:2 | '
                 'E5:.5 G5:.5 C6:1 B5:.5 A5:.5 G5:1 | B5:1 A5:.5 G5:.5 D5:2 | '
                 'D5:.5 E5:.5 G5:1 G5:.5 A5:.5 B5:1 | B5:.5 D6:.5 E6:1 D6:.5 B5:.5 G5:1 | '
                 'A5:.5 B5:.5 C#6:1 A5:.5 G5:.5 E5:1 | F#5:1 A5:1 D6:1 C6:1 | '
                 'B5:1.5 A5:.5 G5:1 D5:1 | F5:1 G5:.5 A5:.5 B5:2 | '
                 'C6:.5 B5:.5 A5:.5 G5:.5 E5:1 G5:1 | Eb5:1 G5:1 C6:2 | '
                 'B5:.5 A5:.5 G5:.5 E5:.5 D5:1 G5:1 | A5:1 F#5:1 D5:1 C5:1 | '
                 'B4:.5 D5:.5 G5:1 G5:2 | r:1 A4:.5 B4:.5 C5:1 C#5:1 |')


def harmonic():
    """A swinging G major country tune led by the harmonica; the fiddle takes the
    second chorus with the harmonica a third below."""
    s = Song(125, 4, loop_bars=32, swing=True, seed=5)
    harp = s.part(0, 22, volume=127, pan=60, reverb=40)
    fiddle = s.part(1, 110, volume=120, pan=76, reverb=45)
    guitar = s.part(2, 25, volume=98, pan=44, reverb=30)
    bass = s.part(3, 32, volume=90, pan=64, reverb=20)
    banjo = s.part(4, 105, volume=100, pan=88, reverb=30)
    drums = s.part(9, 40, volume=90, pan=64, reverb=30, bank=0)
    scale = major('G')
    s.melody(harp, 0, HARMONIC_TUNE, vel=104)
    s.melody(fiddle, 16, HARMONIC_TUNE, vel=100)
    s.melody(harp, 16, HARMONIC_TUNE, vel=76, shift=-2, scale=scale)
    strum(s, guitar, HARMONIC_CHORDS + HARMONIC_CHORDS, 84)
    two_feel_bass(s, bass, HARMONIC_CHORDS + HARMONIC_CHORDS, 98, low=31)
    arpeggio(s, banjo, HARMONIC_CHORDS, 62, 76, start_bar=16)
    pattern(s, drums, 32, [(0, KICK, 70), (2, KICK, 62), (1, BRUSH_SLAP, 70), (3, BRUSH_SLAP, 74)]
            + [(b / 2, BRUSH_SWIRL, 52 if b % 2 else 40) for b in range(8)])
    return build(s, LOOP_RMS)


FOREST_CHORDS = ['Am', 'Am', 'F', 'G', 'Am', 'Am', 'Dm', 'E',
                 'F', 'G', 'C', 'Am', 'Dm', 'Am', 'F E', 'E7']
FOREST_TUNE = ('A4:1 C5:.5 E5:.5 A5:1.5 G5:.5 | E5:2 r:1 E5:.5 G5:.5 | A5:1 G5:.5 F5:.5 E5:1 C5:1 | '
               'D5:2 B4:1 D5:1 | E5:1 A5:.5 B5:.5 C6:1.5 B5:.5 | A5:2 r:1 C6:.5 B5:.5 | '
               'A5:1 F5:.5 A5:.5 D6:1 C6:1 | B5:2 G#5:2 | A5:1.5 C6:.5 A5:1 F5:1 | '
               'G5:1.5 B5:.5 D6:1 B5:1 | C6:1 E6:1 D6:.5 C6:.5 B5:1 | A5:2 E5:2 | '
               'F5:1 A5:1 D6:1.5 C6:.5 | C6:1 B5:.5 A5:.5 E5:2 | F5:1 A5:1 G#5:1 B5:1 | '
               'B4:1 r:1 E5:.5 D5:.5 B4:1 |')


def forest():
    """A walk in the forest: A minor, oboe over a pizzicato ostinato, bassoon and
    horns, wood blocks and bongos; the flute answers in the second half, with
    a celesta glinting an octave above it."""
    s = Song(100, 4, loop_bars=32, seed=6)
    oboe = s.part(0, 68, volume=116, pan=58, reverb=55)
    flute = s.part(1, 73, volume=104, pan=76, reverb=60)
    pizz = s.part(2, 45, volume=100, pan=40, reverb=50)
    bassoon = s.part(3, 70, volume=84, pan=64, reverb=40)
    horn = s.part(4, 60, volume=66, pan=70, reverb=70)
    celesta = s.part(5, 8, volume=96, pan=88, reverb=70)
    drums = s.part(9, 0, volume=110, pan=64, reverb=45)
    s.melody(oboe, 0, FOREST_TUNE, vel=88)
    s.melody(flute, 16, FOREST_TUNE, vel=90)
    s.melody(celesta, 16, FOREST_TUNE, vel=72, octave=1)
    s.melody(oboe, 16, FOREST_TUNE, vel=66, octave=-1)
    arpeggio(s, pizz, FOREST_CHORDS + FOREST_CHORDS, 57, 74, order=(0, 2, 3, 2, 1, 2, 3, 2))
    for beat, length, sym in each_chord(s, FOREST_CHORDS + FOREST_CHORDS):
        for b in np.arange(0, length, 2.0):
            s.add(bassoon, beat + b, min(2.0, length - b) * 0.9, bass_note(sym, 38, fifth=b > 0), 86)
    pad(s, horn, FOREST_CHORDS, 53, 52, start_bar=16)
    pattern(s, drums, 32, [(0, LO_BONGO, 80), (1.5, HI_BONGO, 64), (2, LO_BONGO, 72), (3, HI_WOOD, 58), (3.5, LO_WOOD, 52)])
    return build(s, LOOP_RMS)


STAT_CHORDS = ['Dmaj7', 'Bm7', 'Gmaj7', 'A7', 'Dmaj7', 'Bm7', 'Em7', 'A7']
STAT_TUNE = ('F#5:1.5 E5:.5 D5:1 A4:1 | B4:1 D5:1 F#5:1.5 E5:.5 | D5:2 B4:1 D5:1 | C#5:1.5 E5:.5 A5:2 | '
             'F#5:1.5 A5:.5 F#5:1 D5:1 | D5:1 B4:1 F#5:2 | G5:1.5 F#5:.5 E5:1 B4:1 | A4:1 C#5:1 E5:1 G5:1 |')


def statistic():
    """A relaxed D major loop for the results: vibraphone over electric piano."""
    s = Song(80, 4, loop_bars=8, seed=7)
    vibes = s.part(0, 11, volume=127, pan=70, reverb=60)
    piano = s.part(1, 4, volume=90, pan=50, reverb=50)
    bass = s.part(2, 35, volume=86, pan=64, reverb=25)
    drums = s.part(9, 0, volume=100, pan=64, reverb=40)
    s.melody(vibes, 0, STAT_TUNE, vel=108)
    for beat, length, sym in each_chord(s, STAT_CHORDS):
        for at, ln in ((0, 1.4), (1.5, 0.4), (2.5, 1.4)):
            for n in voicing(sym, 54):
                s.add(piano, beat + at, ln, n, 52)
        s.add(bass, beat, 1.4, bass_note(sym, 38), 92)
        s.add(bass, beat + 1.5, 0.4, bass_note(sym, 38, fifth=True), 78)
        s.add(bass, beat + 2.5, 1.4, bass_note(sym, 38), 86)
    pattern(s, drums, 8, [(b, RIDE, 52) for b in range(4)] + [(0, KICK, 66), (2.5, KICK, 56), (1, SIDESTICK, 50), (3, SIDESTICK, 54)])
    return build(s, LOOP_RMS)


def clock():
    """Time stands still: tick-tock wood blocks and a music-box figure on the
    notes C D E G A, which sit well over every garden's key."""
    s = Song(120, 4, loop_bars=4, seed=10)
    box = s.part(0, 10, volume=86, pan=70, reverb=70)
    drums = s.part(9, 0, volume=86, pan=64, reverb=30)
    s.melody(box, 0, 'C6:.5 G5:.5 E6:.5 G5:.5 D6:.5 G5:.5 E6:.5 G5:.5 | C6:.5 G5:.5 E6:.5 G5:.5 A6:.5 G5:.5 E6:.5 D6:.5 | '
                     'A5:.5 E5:.5 C6:.5 E5:.5 G5:.5 E5:.5 D6:.5 E5:.5 | A5:.5 E5:.5 C6:.5 E5:.5 D6:.5 C6:.5 A5:.5 G5:.5 |', vel=52)
    pattern(s, drums, 4, [(0, HI_WOOD, 84), (1, LO_WOOD, 74), (2, HI_WOOD, 80), (3, LO_WOOD, 74)])
    return build(s, OVERLAY_RMS)


def broom():
    """The broom at work: brush swishes and shakers with a bouncy pizzicato on
    C D E G A."""
    s = Song(125, 4, loop_bars=4, seed=11)
    pizz = s.part(0, 45, volume=80, pan=56, reverb=40)
    drums = s.part(9, 40, volume=110, pan=64, reverb=30)
    s.melody(pizz, 0, 'C5:.5 E5:.5 G5:.5 E5:.5 A5:.5 G5:.5 E5:.5 D5:.5 | C5:.5 E5:.5 G5:.5 A5:.5 G5:1 r:1 | '
                      'D5:.5 E5:.5 G5:.5 E5:.5 A5:.5 C6:.5 A5:.5 G5:.5 | E5:.5 D5:.5 C5:.5 D5:.5 C5:1 r:1 |', vel=76)
    pattern(s, drums, 4, [(b / 4, MARACAS, 52 if b % 4 == 0 else 34) for b in range(16)]
            + [(0, BRUSH_SWIRL, 84), (1, BRUSH_SLAP, 64), (2, BRUSH_SWIRL, 84), (3, BRUSH_SLAP, 70),
               (0.5, CABASA, 54), (2.5, CABASA, 54)])
    return build(s, OVERLAY_RMS)


def rain(seconds=12.0, seed=12):
    """Rain: periodic filtered noise (so the loop has no seam at all) with
    drops scattered around the circle of the loop, in stereo."""
    rng = np.random.default_rng(seed)
    n = int(seconds * RATE)
    freqs = np.fft.rfftfreq(n, 1.0 / RATE)
    out = np.zeros((n, 2))
    shape = 1.0 / np.sqrt(1.0 + (freqs / 5000.0) ** 4) / np.sqrt(1.0 + (250.0 / np.maximum(freqs, 1.0)) ** 4)
    shape /= np.sqrt(np.maximum(freqs, 200.0) / 200.0)           # towards pink
    common = np.fft.irfft(np.fft.rfft(rng.standard_normal(n)) * shape, n)
    for ch in range(2):
        own = np.fft.irfft(np.fft.rfft(rng.standard_normal(n)) * shape, n)
        out[:, ch] = 0.6 * common + 0.8 * own
    # slow swells of the shower, periodic in the loop
    t = np.arange(n) / RATE
    out *= (1.0 + 0.25 * np.sin(2 * np.pi * 2 * t / seconds) + 0.1 * np.sin(2 * np.pi * 5 * t / seconds + 1.0))[:, None]
    out /= np.sqrt(np.mean(out * out))
    # drops: short falling chirps, wrapped round the loop end
    drop_len = int(0.05 * RATE)
    dt = np.arange(drop_len) / RATE
    for _ in range(int(seconds * 9)):
        at = rng.integers(0, n)
        f = rng.uniform(1800, 4200)
        chirp = np.sin(2 * np.pi * np.cumsum(f * (1.0 - 3.0 * dt)) / RATE) * np.exp(-dt / 0.008) * np.minimum(1.0, dt / 0.001)
        pan = rng.uniform(0.15, 0.85)
        g = rng.uniform(0.6, 2.2)
        idx = (at + np.arange(drop_len)) % n
        out[idx, 0] += g * (1 - pan) * chirp
        out[idx, 1] += g * pan * chirp
    return level(out, OVERLAY_RMS)


# track id -> (file name, function, loops in the game)
TRACKS = [
    (1, 'menu', menu, True),
    (13, 'intro', intro, False),
    (2, 'gameover', gameover, False),
    (3, 'completed', completed, False),
    (4, 'granny', granny, True),
    (5, 'harmonic', harmonic, True),
    (6, 'forest', forest, True),
    (7, 'statistic', statistic, True),
    (10, 'clock', clock, True),
    (11, 'broom', broom, True),
    (12, 'rain', rain, True),
]
