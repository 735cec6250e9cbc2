"""Small audio helpers shared by the sound generator and its check.

Samples are float arrays in -1..1 (mono: shape (n,), stereo: shape (n, 2)).
Files are 16-bit PCM WAV with the plain 44-byte header ("fmt " of 16 bytes,
then "data"), which is what the game's WAV reader expects.
"""
import struct

import numpy as np

RATE = 44100


def db_to_gain(db):
    return 10.0 ** (db / 20.0)


def to_pcm16(x):
    """Float samples -> int16, rounded to nearest, clipped."""
    return np.clip(np.round(np.asarray(x, dtype=np.float64) * 32767.0), -32768, 32767).astype('<i2')


def write_wav(path, x, rate=RATE):
    pcm = to_pcm16(x)
    channels = 1 if pcm.ndim == 1 else pcm.shape[1]
    data = pcm.tobytes()
    header = b'RIFF' + struct.pack('<I', 36 + len(data)) + b'WAVE'
    header += b'fmt ' + struct.pack('<IHHIIHH', 16, 1, channels, rate,
                                     rate * channels * 2, channels * 2, 16)
    header += b'data' + struct.pack('<I', len(data))
    with open(path, 'wb') as f:
        f.write(header)
        f.write(data)


class WavError(Exception):
    pass


def read_wav(path):
    """Reads a PCM WAV file the way the game does (RIFF/WAVE, chunks, format
    tag 1, defaults 1 channel / 22050 Hz / 16 bit when "fmt " is missing).
    Returns (rate, channels, bits, int16 array of shape (frames, channels))."""
    with open(path, 'rb') as f:
        blob = f.read()
    if len(blob) < 12 or blob[0:4] != b'RIFF' or blob[8:12] != b'WAVE':
        raise WavError('not a RIFF/WAVE file')
    channels, rate, bits = 1, 22050, 16
    pos = 12
    while pos + 8 <= len(blob):
        cid = blob[pos:pos + 4]
        size = struct.unpack_from('<I', blob, pos + 4)[0]
        body = pos + 8
        if cid == b'fmt ':
            if size < 16 or body + 16 > len(blob):
                raise WavError('short fmt chunk')
            tag, channels, rate, _bps, _align, bits = struct.unpack_from('<HHIIHH', blob, body)
            if tag != 1:
                raise WavError('format tag %d is not PCM' % tag)
        elif cid == b'data':
            if body + size > len(blob):
                raise WavError('data chunk runs past the end of the file')
            if bits != 16:
                raise WavError('%d-bit samples, expected 16' % bits)
            if channels < 1 or size % (2 * channels):
                raise WavError('data size %d does not fit %d channels' % (size, channels))
            pcm = np.frombuffer(blob, dtype='<i2', count=size // 2, offset=body)
            return rate, channels, bits, pcm.reshape(-1, channels)
        pos = body + size
    raise WavError('no data chunk')


def fade(x, fade_in, fade_out, rate=RATE):
    """Raised-cosine fades (seconds) at both ends; the first and last samples become 0."""
    x = np.array(x, dtype=np.float64)
    n = len(x)
    for length, at_start in ((fade_in, True), (fade_out, False)):
        k = max(2, min(n, int(round(length * rate))))
        ramp = 0.5 - 0.5 * np.cos(np.linspace(0.0, np.pi, k))
        shape = ramp if at_start else ramp[::-1]
        if x.ndim == 2:
            shape = shape[:, None]
        if at_start:
            x[:k] *= shape
        else:
            x[n - k:] *= shape
    return x


def rms_db(x):
    x = np.asarray(x, dtype=np.float64)
    r = np.sqrt(np.mean(x * x)) if x.size else 0.0
    return 20.0 * np.log10(max(r, 1e-12))


def peak_db(x):
    p = float(np.max(np.abs(x))) if np.size(x) else 0.0
    return 20.0 * np.log10(max(p, 1e-12))


def a_weight(freqs):
    """The A-weighting curve (IEC 61672) as a gain, 1 at 1 kHz."""
    f2 = np.asarray(freqs, dtype=np.float64) ** 2
    ra = 12194.0 ** 2 * f2 * f2 / ((f2 + 20.6 ** 2) * np.sqrt((f2 + 107.7 ** 2) * (f2 + 737.9 ** 2)) * (f2 + 12194.0 ** 2))
    return ra / 0.7943


def loudness_db(x, rate, window=0.05):
    """How loud a short sound is at its loudest: the A-weighted mean square
    over the loudest `window` seconds, in dB (mono samples)."""
    x = np.asarray(x, dtype=np.float64)
    size = 1 << int(np.ceil(np.log2(len(x) + 1)))
    y = np.fft.irfft(np.fft.rfft(x, size) * a_weight(np.fft.rfftfreq(size, 1.0 / rate)), size)[:len(x)]
    w = max(1, min(len(y), int(window * rate)))
    energy = np.convolve(y * y, np.ones(w) / w, 'valid')
    return 10.0 * np.log10(max(float(energy.max()), 1e-20))


def a_weighted_rms_db(x, rate=RATE):
    """Loudness of a whole track: the A-weighted RMS of its mono mix, in dB."""
    mono = x.mean(axis=1) if x.ndim == 2 else x
    spectrum = np.fft.rfft(mono) * a_weight(np.fft.rfftfreq(len(mono), 1.0 / rate))
    y = np.fft.irfft(spectrum, len(mono))
    return 10.0 * np.log10(max(np.mean(y * y), 1e-20))
