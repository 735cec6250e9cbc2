"""The game's sound effects, synthesised with numpy.

Each effect is a function returning mono float samples at RATE; `render_all`
shapes them (fades so that nothing clicks at either end) and scales
them to one common loudness. Every random choice comes from a generator seeded
with the effect's own fixed seed, so the output is the same on every run.
"""
import numpy as np

from audio import RATE, fade, db_to_gain, loudness_db

# Levels leave 7 dB of headroom: in a busy moment of a level several effects
# overlap (the check's burst.txt), and their sum must stay under full scale at
# full sound-effect volume.
LOUDNESS_DB = -20.0     # every effect's loudest moment, A-weighted (see loudness_db) ...
SOFT_DB = -5.0          # ... less this for the interface's small clicks and taps
SOFT = ('pclick', 'checkbox', 'key')
PEAK_LIMIT_DB = -8.0    # ... unless that would peak above this
FADE_IN = 0.002         # seconds
FADE_OUT = 0.012


def seconds(n):
    return int(round(n * RATE))


def timeline(dur):
    return np.arange(seconds(dur)) / RATE


def midi_hz(note):
    return 440.0 * 2.0 ** ((note - 69) / 12.0)


def osc(freq, dur=None, shape='sine', harmonics=8):
    """Oscillator with a constant or per-sample frequency (Hz)."""
    if np.isscalar(freq):
        freq = np.full(seconds(dur), float(freq))
    phase = 2.0 * np.pi * np.cumsum(freq) / RATE
    if shape == 'sine':
        return np.sin(phase)
    out = np.zeros_like(phase)
    nyq = RATE / 2.0
    for k in range(1, harmonics + 1):
        if shape == 'square' and k % 2 == 0:
            continue
        amp = 1.0 / k
        if shape == 'triangle':
            if k % 2 == 0:
                continue
            amp = (1.0 / (k * k)) * (-1) ** ((k - 1) // 2)
        # drop partials above Nyquist so nothing aliases
        out += amp * np.sin(k * phase) * (k * freq < nyq)
    return out


def decay(dur, tau, attack=0.0):
    t = timeline(dur)
    env = np.exp(-t / tau)
    if attack > 0:
        env *= np.minimum(1.0, t / attack)
    return env


def place(buf, x, at):
    """Adds x into buf at `at` seconds, with tiny fades so that a part cut
    off before it has died away does not click."""
    x = fade(x, 0.0005, 0.008)
    i = seconds(at)
    n = min(len(x), len(buf) - i)
    if n > 0:
        buf[i:i + n] += x[:n]
    return buf


def spectral_filter(x, gain_of_hz):
    """Zero-phase filtering through the FFT; gain_of_hz maps a frequency array to gains."""
    n = len(x)
    size = 1 << int(np.ceil(np.log2(n + RATE // 10)))
    spectrum = np.fft.rfft(x, size)
    freqs = np.fft.rfftfreq(size, 1.0 / RATE)
    return np.fft.irfft(spectrum * gain_of_hz(freqs), size)[:n]


def lowpass(x, cutoff, order=2):
    return spectral_filter(x, lambda f: 1.0 / np.sqrt(1.0 + (f / cutoff) ** (2 * order)))


def highpass(x, cutoff, order=2):
    return spectral_filter(x, lambda f: 1.0 / np.sqrt(1.0 + (cutoff / np.maximum(f, 1e-3)) ** (2 * order)))


def bandpass(x, centre, width):
    return spectral_filter(x, lambda f: np.exp(-0.5 * ((f - centre) / width) ** 2))


def formants(x, peaks):
    """Sum of gaussian resonances: peaks = [(centre Hz, width Hz, gain)]."""
    return spectral_filter(x, lambda f: sum(g * np.exp(-0.5 * ((f - c) / w) ** 2) for c, w, g in peaks))


def svf_bandpass(x, centre_hz, q=2.0):
    """State-variable band-pass with a per-sample centre frequency."""
    centre = np.broadcast_to(np.asarray(centre_hz, dtype=np.float64), x.shape)
    coef = 2.0 * np.sin(np.pi * np.minimum(centre, RATE / 6.0) / RATE)
    damp = 1.0 / q
    low = band = 0.0
    out = np.empty_like(x)
    for i in range(len(x)):
        f = coef[i]
        low += f * band
        high = x[i] - low - damp * band
        band += f * high
        out[i] = band
    return out


def bell(freq, dur, tau=0.4, partials=((1.0, 1.0), (2.0, 0.5), (2.76, 0.35), (5.4, 0.15), (8.93, 0.08))):
    t = timeline(dur)
    out = np.zeros_like(t)
    for ratio, amp in partials:
        f = freq * ratio
        if f < RATE / 2.2:
            out += amp * np.sin(2 * np.pi * f * t) * np.exp(-t * ratio ** 0.6 / tau)
    return out


def marimba(freq, dur, tau=0.18):
    t = timeline(dur)
    return (np.sin(2 * np.pi * freq * t) * np.exp(-t / tau)
            + 0.35 * np.sin(2 * np.pi * 4.0 * freq * t) * np.exp(-t / (tau * 0.25))
            + 0.12 * np.sin(2 * np.pi * 9.9 * freq * t) * np.exp(-t / (tau * 0.1))) * np.minimum(1.0, t / 0.001)


def pluck(freq, dur, tau=0.25, bright=6):
    """A bright synth pluck: band-limited saw with a falling filter."""
    t = timeline(dur)
    out = np.zeros_like(t)
    for k in range(1, bright * 3):
        if k * freq > RATE / 2.2:
            break
        out += np.sin(2 * np.pi * k * freq * t) / k * np.exp(-t * k / (tau * bright))
    return out * np.exp(-t / tau) * np.minimum(1.0, t / 0.002)


# ---------------------------------------------------------------- effects

def error(rng):
    """Two buzzy falling tones: something was refused."""
    buf = np.zeros(seconds(0.42))
    for at, note in ((0.0, 58), (0.19, 54)):
        tone = osc(midi_hz(note), 0.17, 'square', 12) * decay(0.17, 0.25, 0.004)
        tone += 0.4 * osc(midi_hz(note) * 1.01, 0.17, 'square', 12) * decay(0.17, 0.25, 0.004)
        place(buf, lowpass(tone, 1800), at)
    return buf


def pclick(rng):
    """A soft, short button click."""
    t = timeline(0.035)
    body = np.sin(2 * np.pi * 1700 * t) * np.exp(-t / 0.004) + 0.6 * np.sin(2 * np.pi * 620 * t) * np.exp(-t / 0.009)
    snap = lowpass(rng.standard_normal(len(t)), 5000) * np.exp(-t / 0.0015) * 0.5
    return body + snap


def checkbox(rng):
    """A two-part tick of a check box."""
    buf = np.zeros(seconds(0.1))
    for at, f, g in ((0.0, 1400, 1.0), (0.045, 2300, 0.8)):
        t = timeline(0.04)
        tick = g * (np.sin(2 * np.pi * f * t) * np.exp(-t / 0.005)
                    + 0.5 * bandpass(rng.standard_normal(len(t)), f * 1.8, 900) * np.exp(-t / 0.002))
        place(buf, tick, at)
    return buf


def key(rng):
    """A light typewriter-like key tap."""
    buf = np.zeros(seconds(0.075))
    t = timeline(0.05)
    clack = bandpass(rng.standard_normal(len(t)), 3200, 1400) * np.exp(-t / 0.003)
    body = 0.8 * np.sin(2 * np.pi * 950 * t) * np.exp(-t / 0.012)
    place(buf, clack + body, 0.0)
    place(buf, 0.35 * bandpass(rng.standard_normal(len(t)), 2400, 900) * np.exp(-t / 0.002), 0.028)
    return buf


def cashreg(rng):
    """A cash register: two clacks of the drawer, the bell and a jingle of coins."""
    buf = np.zeros(seconds(1.1))
    t = timeline(0.06)
    for at in (0.0, 0.055):
        place(buf, 0.7 * bandpass(rng.standard_normal(len(t)), 1500, 700) * np.exp(-t / 0.008), at)
    t = timeline(0.12)
    place(buf, 0.35 * lowpass(rng.standard_normal(len(t)), 400) * np.exp(-t / 0.05), 0.07)
    ring = bell(2093.0, 0.95, tau=0.35, partials=((1.0, 1.0), (2.4, 0.5), (3.0, 0.4), (4.5, 0.2)))
    ring += 0.7 * bell(2637.0, 0.95, tau=0.3, partials=((1.0, 1.0), (2.4, 0.4)))
    place(buf, 0.8 * ring, 0.13)
    for i in range(7):
        f = rng.uniform(4200, 7200)
        place(buf, 0.18 * bell(f, 0.12, tau=0.03, partials=((1.0, 1.0), (1.5, 0.4))), 0.18 + 0.055 * i + rng.uniform(0, 0.03))
    return buf


def crow(rng):
    """A crow's two harsh caws."""
    buf = np.zeros(seconds(0.72))
    for at, f0, dur in ((0.0, 560, 0.27), (0.36, 520, 0.3)):
        n = seconds(dur)
        t = np.arange(n) / RATE
        jitter = lowpass(rng.standard_normal(n), 40) * 0.3
        f = f0 * (1.0 - 0.25 * t / dur) * (1.0 + 0.04 * jitter)
        src = osc(f, shape='saw', harmonics=30)
        src *= 1.0 + 0.5 * np.sin(2 * np.pi * 68 * t)          # rasp
        src += 0.25 * rng.standard_normal(n)                    # breath noise
        voiced = formants(src, [(1100, 220, 1.0), (1650, 260, 0.8), (2700, 400, 0.35)])
        env = np.minimum(1.0, t / 0.02) * np.exp(-t / (dur * 0.9)) * np.minimum(1.0, (dur - t) / 0.06)
        place(buf, voiced * env, at)
    return buf


def shot(rng):
    """The slingshot lets go: a rubber twang falling in pitch and a whoosh."""
    n = seconds(0.26)
    t = np.arange(n) / RATE
    f = 220 + 650 * np.exp(-t / 0.03)
    twang = (np.sin(2 * np.pi * np.cumsum(f) / RATE) + 0.4 * np.sin(4 * np.pi * np.cumsum(f) / RATE)) * np.exp(-t / 0.06)
    whoosh = svf_bandpass(rng.standard_normal(n), 900 + 3000 * np.exp(-t / 0.06), q=1.5) * np.exp(-t / 0.08)
    whoosh /= np.max(np.abs(whoosh)) + 1e-9
    snap = highpass(rng.standard_normal(n), 2000) * np.exp(-t / 0.003)
    return 0.8 * twang + 0.6 * whoosh + 0.1 * snap


def ready(rng):
    """A rising two-note marimba plink: fruit is ripe."""
    buf = np.zeros(seconds(0.42))
    place(buf, marimba(midi_hz(79), 0.3), 0.0)
    place(buf, marimba(midi_hz(84), 0.33), 0.085)
    return buf


def drop(rng):
    """A fruit landing in the grass: a soft thock with a small bounce."""
    buf = np.zeros(seconds(0.42))
    for at, g in ((0.0, 1.0), (0.16, 0.35)):
        n = seconds(0.22)
        t = np.arange(n) / RATE
        thud = np.sin(2 * np.pi * np.cumsum(110 + 150 * np.exp(-t / 0.03)) / RATE) * np.exp(-t / 0.045)
        bonk = np.sin(2 * np.pi * 380 * t) * np.exp(-t / 0.06)
        rustle = lowpass(rng.standard_normal(n), 2500) * np.exp(-t / 0.02) * 0.35
        place(buf, g * (0.35 * thud + bonk + rustle), at)
    return buf


def rot(rng):
    """A squelchy, wobbling fall: fruit has gone bad."""
    n = seconds(0.65)
    t = np.arange(n) / RATE
    f = (380 * np.exp(-t / 0.35) + 90) * (1.0 + 0.12 * np.sin(2 * np.pi * 9 * t))
    tone = lowpass(osc(f, shape='saw', harmonics=20), 900)
    bubbles = svf_bandpass(lowpass(rng.standard_normal(n), 1500), 250 + 400 * np.abs(np.sin(2 * np.pi * 7 * t)), q=4)
    bubbles *= 0.5 / (np.max(np.abs(bubbles)) + 1e-9)
    env = np.minimum(1.0, t / 0.03) * np.exp(-t / 0.3)
    return (tone + bubbles) * env


def thunder(rng):
    """A crack followed by rolling rumbles."""
    n = seconds(2.9)
    t = np.arange(n) / RATE
    crack = highpass(rng.standard_normal(n), 900) * np.exp(-t / 0.04)
    brown = np.cumsum(rng.standard_normal(n))
    brown -= lowpass(brown, 15)                  # keep it from wandering
    rumble = lowpass(brown, 280, order=3)
    rumble /= np.max(np.abs(rumble)) + 1e-9
    swell = np.zeros(n)
    for at, tau in ((0.05, 0.5), (0.45, 0.7), (1.1, 0.6)):
        ta = np.maximum(0.0, t - at)
        swell += (t >= at) * np.minimum(1.0, ta / 0.08) * np.exp(-ta / tau) * rng.uniform(0.6, 1.0)
    crack = lowpass(crack, 4000) / (np.max(np.abs(crack)) + 1e-9)
    return 0.35 * crack + rumble * swell


def take(rng):
    """A crisp pop of a fruit picked off the branch."""
    n = seconds(0.14)
    t = np.arange(n) / RATE
    pop = np.sin(2 * np.pi * np.cumsum(650 + 700 * (1 - np.exp(-t / 0.015))) / RATE) * np.exp(-t / 0.04)
    snap = bandpass(rng.standard_normal(n), 3500, 1500) * np.exp(-t / 0.0025) * 0.6
    return pop + snap


def take2(rng):
    """A quick two-note bell chime: a bonus caught."""
    buf = np.zeros(seconds(0.55))
    place(buf, bell(midi_hz(88), 0.4, tau=0.18), 0.0)
    place(buf, bell(midi_hz(95), 0.45, tau=0.2), 0.07)
    return buf


def gold(rng):
    """A shimmering arpeggio of bells: golden fruit."""
    buf = np.zeros(seconds(1.15))
    for i, note in enumerate((84, 88, 91, 96, 100)):
        b = bell(midi_hz(note), 1.0, tau=0.35) + 0.5 * bell(midi_hz(note) * 1.004, 1.0, tau=0.35)
        place(buf, b * (0.9 - 0.08 * i), 0.045 * i)
    t = timeline(1.15)
    buf *= 1.0 + 0.15 * np.sin(2 * np.pi * 6 * t)   # shimmer
    return buf


def jingle(notes, step, tail, chord=None):
    total = step * len(notes) + tail
    buf = np.zeros(seconds(total))
    for i, note in enumerate(notes):
        place(buf, pluck(midi_hz(note), 0.35, tau=0.15) + 0.4 * marimba(midi_hz(note + 12), 0.35), step * i)
    if chord:
        ring = sum(bell(midi_hz(n), tail, tau=0.3) + 0.6 * pluck(midi_hz(n), tail, tau=0.35) for n in chord)
        place(buf, ring / len(chord) * 1.6, step * len(notes))
    return buf


def combo(rng):
    """Three rising notes."""
    return jingle((72, 76, 79), 0.085, 0.3)


def combo2(rng):
    """Five rising notes."""
    return jingle((72, 76, 79, 84, 88), 0.075, 0.4)


def combo3(rng):
    """Eight rising notes and a ringing chord."""
    return jingle((72, 74, 76, 79, 81, 84, 86, 88), 0.065, 0.65, chord=(84, 88, 91, 96))


def nbeep(rng):
    """A clean short beep of a map point."""
    t = timeline(0.12)
    return (np.sin(2 * np.pi * 1046.5 * t) + 0.15 * np.sin(2 * np.pi * 2093 * t)) * np.minimum(1.0, t / 0.004) * np.exp(-t / 0.08)


def siren(rng):
    """A wailing siren, up and down twice."""
    n = seconds(1.5)
    t = np.arange(n) / RATE
    sweep = 0.5 - 0.5 * np.cos(2 * np.pi * t / 0.72)
    f = 620 + 620 * sweep
    tone = osc(f, shape='triangle', harmonics=9) + 0.3 * osc(f * 2, shape='sine')
    return tone * (1.0 + 0.1 * np.sin(2 * np.pi * 30 * t))


def reload(rng):
    """The slingshot stretched (a quickening creak) and set (click-clack)."""
    buf = np.zeros(seconds(0.42))
    n = seconds(0.26)
    t = np.arange(n) / RATE
    # rubber stretching: a creak of clicks getting faster and higher
    rate = 60 + 140 * t / 0.26
    pulses = (np.diff(np.floor(np.cumsum(rate) / RATE), prepend=0.0) > 0).astype(np.float64)
    creak = svf_bandpass(pulses * 4 + 0.05 * rng.standard_normal(n), 900 + 1400 * t / 0.26, q=6)
    place(buf, creak * np.minimum(1.0, t / 0.03), 0.0)
    t2 = timeline(0.05)
    for at, f in ((0.28, 2600), (0.33, 1800)):
        place(buf, 0.6 * bandpass(rng.standard_normal(len(t2)), f, 700) * np.exp(-t2 / 0.004)
              + 0.4 * np.sin(2 * np.pi * f / 2 * t2) * np.exp(-t2 / 0.01), at)
    return buf


def spray(rng):
    """A spray can: a sputter then a steady hiss."""
    n = seconds(0.85)
    t = np.arange(n) / RATE
    hiss = highpass(rng.standard_normal(n), 3200, order=3)
    hiss = lowpass(hiss, 11000)
    sputter = 1.0 - 0.6 * (np.sin(2 * np.pi * 28 * t) > 0.3) * (t < 0.12)
    env = np.minimum(1.0, t / 0.02) * np.where(t < 0.55, 1.0, np.exp(-(t - 0.55) / 0.09))
    return hiss * sputter * env


def moneyback(rng):
    """Three falling muted notes: money gone."""
    buf = np.zeros(seconds(0.8))
    for i, (note, dur) in enumerate(((76, 0.16), (72, 0.16), (67, 0.42))):
        n = seconds(dur)
        t = np.arange(n) / RATE
        bend = 1.0 - (0.06 if i == 2 else 0.0) * t / dur
        f = midi_hz(note) * bend
        wah = lowpass(osc(f, shape='square', harmonics=15), 1400)
        env = np.minimum(1.0, t / 0.01) * np.minimum(1.0, (dur - t) / 0.03)
        place(buf, wah * env * (1.0 + 0.2 * np.sin(2 * np.pi * 7 * t)), 0.17 * i)
    return buf


def popup(rng):
    """A round bubble blooping up."""
    n = seconds(0.22)
    t = np.arange(n) / RATE
    f = 260 + 520 * (1 - np.exp(-t / 0.04))
    bubble = np.sin(2 * np.pi * np.cumsum(f) / RATE) * np.minimum(1.0, t / 0.006) * np.exp(-t / 0.06)
    return bubble + 0.25 * np.sin(2 * np.pi * np.cumsum(2 * f) / RATE) * np.exp(-t / 0.03)


def magicshot(rng):
    """A rising magic sweep with sparkles."""
    n = seconds(1.05)
    t = np.arange(n) / RATE
    f = 500 * 2.0 ** (2.2 * np.minimum(t, 0.65) / 0.65)
    glide = sum(np.sin(2 * np.pi * np.cumsum(f * d) / RATE) for d in (1.0, 1.007, 0.994)) / 3
    glide *= np.minimum(1.0, t / 0.05) * np.exp(-t / 0.4)
    buf = glide * (1.0 + 0.3 * np.sin(2 * np.pi * 11 * t))
    for _ in range(16):
        at = rng.uniform(0.05, 0.8)
        place(buf, 0.3 * bell(rng.uniform(2500, 7000), 0.15, tau=0.04), at)
    return buf


def frog(rng):
    """A frog's two-part croak."""
    buf = np.zeros(seconds(0.5))
    for at, f0, dur in ((0.0, 170, 0.13), (0.19, 205, 0.15)):
        n = seconds(dur)
        t = np.arange(n) / RATE
        pulses = np.sin(2 * np.pi * 38 * t) ** 4        # croak pulses
        voice = osc(f0 * (1 + 0.15 * t / dur), shape='saw', harmonics=25) * (0.5 + pulses)
        croak = formants(voice, [(550, 150, 1.0), (1250, 250, 0.6)])
        env = np.minimum(1.0, t / 0.015) * np.minimum(1.0, (dur - t) / 0.03)
        place(buf, croak * env, at)
    return buf


# id -> (file name, function, seed); the file name is the game's "sound/<name>"
EFFECTS = [
    (1, 'error', error), (2, 'pclick', pclick), (3, 'checkbox', checkbox), (4, 'key', key),
    (5, 'cashreg', cashreg), (6, 'crow', crow), (7, 'shot', shot), (8, 'ready', ready),
    (9, 'drop', drop), (10, 'rot', rot), (12, 'thunder', thunder), (13, 'take', take),
    (14, 'take2', take2), (15, 'gold', gold), (16, 'combo', combo), (17, 'nbeep', nbeep),
    (19, 'siren', siren), (20, 'reload', reload), (21, 'spray', spray), (22, 'moneyback', moneyback),
    (23, 'popup', popup), (24, 'magicshot', magicshot), (26, 'combo2', combo2),
    (27, 'combo3', combo3), (28, 'frog', frog),
]


def render(sound_id, func, name=''):
    rng = np.random.default_rng(1000 + sound_id)
    x = np.asarray(func(rng), dtype=np.float64)
    x = highpass(x, 25.0)
    x = fade(x, FADE_IN, FADE_OUT)
    target = LOUDNESS_DB + (SOFT_DB if name in SOFT else 0.0)
    gain = min(db_to_gain(PEAK_LIMIT_DB) / np.max(np.abs(x)), db_to_gain(target - loudness_db(x, RATE)))
    return x * gain


def render_all():
    """[(name, samples)] for every effect."""
    return [(name, render(sid, func, name)) for sid, name, func in EFFECTS]
