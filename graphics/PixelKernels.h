#pragma once
// The vector row kernels of the blitters and the instruction-set level they run at. Each
// level (SSE2, SSSE3, SSE4.1, AVX2) has its table of row kernels (RowKernels), compiled
// for that level in a file of its own (BlitKernels<Level>.cpp over BlitKernels.inl); the
// blitters take the table of the active level: the best this processor runs, unless a cap
// lowers it. Every kernel gives exactly the pixels of the scalar rules (PixelBlend.h,
// PackedPixel.h), which stay the reference: tests draw the same cases at every level and
// with the vector paths off, and require identical pixels.

#include <cstdint>

namespace Kite {
namespace Vec {

// Instruction-set levels of the vector paths, each a superset of the one before. SSE2
// is part of x86-64; the others run only where the processor reports them.
enum class Level {
    Scalar,
    Sse2,
    Ssse3,
    Sse41,
    Avx2
};

// The best level this processor runs (checked once, any thread).
Level BestLevel();
// The level the blitters use: the best level, capped by SetLevel (default: no cap).
Level ActiveLevel();
// Caps the level (Scalar switches every vector path off). Tests and benchmarks use it to
// run each path in turn; the blitters read it at the start of each call.
void SetLevel(Level cap);
// Short name of a level, for test and benchmark output ("scalar", "sse2", ...).
const char* LevelName(Level level);

// Whether the vector paths run (ActiveLevel above Scalar); SetEnabled(false) caps at
// Scalar, SetEnabled(true) lifts the cap.
bool Enabled();
void SetEnabled(bool on);

// A 16-bit display format: shift, width in bits and largest value of the red, green and
// blue fields, and the three masks together. The kernels take fields of 1 to 6 bits that
// lie apart inside the 16 bits (their sums of two weighted values stay below 2^15).
struct Format16
{
    int shift[3] = {11, 5, 0};
    int bits[3] = {5, 6, 5};
    int max[3] = {31, 63, 31};
    uint32_t colorMask = 0xFFFF;
};

// Row kernels of the vector paths for one level: each gives exactly the scalar rule's
// pixels (PixelBlend.h, PackedPixel.h) for any count n, the vector body over groups of
// 4 or 8 pixels and the scalar rule for the rest.
struct RowKernels
{
    Level level;
    // Memory images (0xAARRGGBB). The alpha-over of s onto d for any destination alpha.
    void (*over)(uint32_t* d, const uint32_t* s, int n);
    // The same with the source pixel of column i at row[columns[i]] (nearest stretch).
    void (*overGather)(uint32_t* d, const uint32_t* row, const int* columns, int n);
    // Partial pixels onto opaque ones: weight sa, alpha 255.
    void (*overOpaque)(uint32_t* d, const uint32_t* s, int n);
    // The run-length fast path pixel by pixel: alpha 0 leaves d, 255 copies, the rest as
    // overOpaque.
    void (*spriteOver)(uint32_t* d, const uint32_t* s, int n);
    // out[i] = row[columns[i]].
    void (*gather)(uint32_t* out, const uint32_t* row, const int* columns, int n);
    // The tinted alpha-over with colour (cr, cg, cb, ca), any destination alpha.
    void (*overTinted)(uint32_t* d, const uint32_t* s, int n, uint32_t cr, uint32_t cg, uint32_t cb, uint32_t ca);
    // Additive onto d with the plain clamp, alpha kept: t = s, or (s x sa) >> 8.
    void (*add)(uint32_t* d, const uint32_t* s, int n, bool scaleByAlpha);
    // Filtered enlarging stretch, across: out gets 4 16-bit channels per column i,
    // row[first[i]] (256 - f[i]) + row[second[i]] f[i], 4 n values in an order of the
    // kernel's own that only lerpDownOver of the same table reads.
    void (*lerpAcross)(uint16_t* out, const uint32_t* row, const int* first, const int* second, const int* f, int n);
    // Filtered enlarging stretch, down and onto d: channel (a (256 - g) + b g) >> 16 of two
    // rows made by lerpAcross, then the alpha-over with every channel's two terms rounded
    // down each.
    void (*lerpDownOver)(uint32_t* d, const uint16_t* a, const uint16_t* b, uint32_t g, int n);
    // 32-bit 0x00RRGGBB surfaces from native words: d = s & 0xFFFFFF.
    void (*copyColor)(uint32_t* d, const uint32_t* s, int n);
    // Coloured blit onto 0x00RRGGBB, factors c' and colour alpha ca: alpha 0 leaves d;
    // alpha 255 with ca 255 gives Σ ((field(s) c') >> 8) & M; else
    // Σ ((field(d) k + field(s) c') >> 8) & M, k = 256 - a ca / 255.
    void (*tintOver32)(uint32_t* d, const uint32_t* s, int n, uint32_t fr, uint32_t fg, uint32_t fb, uint32_t ca);
    // d = min(d + s, 255) per colour channel, top byte 0, where the low 24 bits of s
    // are not 0; d left alone where they are.
    void (*addColorSkipBlack)(uint32_t* d, const uint32_t* s, int n);
    // out[i] = in[n - 1 - i] (mirrored rows).
    void (*reverse)(uint32_t* out, const uint32_t* in, int n);
    // d = Σ ((field(d) (256 - sa)) >> 8) + (s & 0xFFFFFF) where the native word's alpha
    // is not 0; d left alone where it is.
    void (*spriteDarken)(uint32_t* d, const uint32_t* s, int n);
    // 16-bit surfaces from native words (f the format). d = s & colour mask, or with keyed
    // only where the native word's alpha is not 0.
    void (*copy16)(uint16_t* d, const uint32_t* s, int n, const Format16& f, bool keyed);
    // Alpha 0: d left alone; else Σ ((field(d) (256 - a)) >> 8) & M + (s & colour mask).
    void (*sprite16)(uint16_t* d, const uint32_t* s, int n, const Format16& f);
    // Coloured, factors c' and colour alpha ca: alpha 0 leaves d; alpha 255 with ca 255
    // gives Σ ((field(s) c') >> 8) & M; else Σ ((field(d) k + field(s) c') >> 8) & M,
    // k = 256 - a ca / 255.
    void (*tintOver16)(uint16_t* d, const uint32_t* s, int n, const Format16& f, uint32_t fr, uint32_t fg, uint32_t fb,
                       uint32_t ca);
    // Additive with the plain clamp: a native word whose low 24 bits are 0 leaves d;
    // else per field min(value(d) + value(s), max).
    void (*add16)(uint16_t* d, const uint32_t* s, int n, const Format16& f);
    // Rectangle fill row: Σ ((field(d) inverse + M) >> 8) & M + word.
    void (*fill16)(uint16_t* d, int n, const Format16& f, uint32_t word, uint32_t inverse);
    // One row span of the rotated surface blit, normal mode, uncoloured: pixel i samples
    // the ARGB source at u = U + i du, v = V + i dv (16.16, every sample and its right and
    // lower neighbour inside the source; src is the source rectangle's top-left pixel,
    // width the row step; RotatedSourceFits must hold), bilinear with alpha-weighted
    // taps, onto 0x00RRGGBB (rotated32) or a 16-bit format (rotated16).
    void (*rotated32)(uint32_t* d, int n, int32_t U, int32_t V, int32_t du, int32_t dv, const uint32_t* src, int width);
    // The same sampling onto a memory image, uncoloured normal mode: a sample of summed
    // weight sa 0 leaves d, 251 or more writes the weighted colour / 256 with alpha 255,
    // else the colour divided by sa goes over d with the alpha-over at alpha sa.
    void (*rotatedOver)(uint32_t* d, int n, int32_t U, int32_t V, int32_t du, int32_t dv, const uint32_t* src,
                        int width);
    void (*rotated16)(uint16_t* d, int n, int32_t U, int32_t V, int32_t du, int32_t dv, const uint32_t* src, int width,
                      const Format16& f);
};

// Whether the rotated kernels can address a source of this row step whose source
// rectangle is this many rows tall: they multiply a row number by the row step as signed
// 16-bit values and hold 16.16 positions in 32 bits, so both stay below 32768. Where they
// cannot, the blitters take the scalar path.
inline bool RotatedSourceFits(int rowStep, int rows)
{
    return rowStep < 32768 && rows < 32768;
}

// The kernels of the active level, or null when it is Scalar.
const RowKernels* ActiveKernels();
// The kernels of one level (null for Scalar or a level this processor lacks).
const RowKernels* KernelsFor(Level level);

}  // namespace Vec
}  // namespace Kite
