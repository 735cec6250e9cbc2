#pragma once
// Vector (SSE2) forms of the packed-pixel kernels of PackedPixel.h for 32-bit 0x00RRGGBB
// words, four pixels at a time. Each gives exactly the scalar kernel's result: the
// scalar kernels are the reference, and the vector paths can be switched off (tests
// draw the same random cases both ways and require identical pixels).
//
// Channels are worked in 16-bit lanes: a product v w with v <= 255 and w <= 256 fits,
// and a sum of two such products wraps at 2^16 exactly as the scalar formulas' 32-bit
// products wrap for the top field.

#include <emmintrin.h>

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
    // d = Σ ((field(d) (256 - sa)) >> 8) + (s & 0xFFFFFF).
    void (*darkenAdd)(uint32_t* d, const uint32_t* s, int n);
    // d = min(d + s, 255) per colour channel, top byte 0.
    void (*addColor)(uint32_t* d, const uint32_t* s, int n);
    // Coloured blit onto 0x00RRGGBB, factors c' and colour alpha ca: alpha 0 leaves d;
    // alpha 255 with ca 255 gives Σ ((field(s) c') >> 8) & M; else
    // Σ ((field(d) k + field(s) c') >> 8) & M, k = 256 - a ca / 255.
    void (*tintOver32)(uint32_t* d, const uint32_t* s, int n, uint32_t fr, uint32_t fg, uint32_t fb, uint32_t ca);
    // The same where the low 24 bits of s are not 0; d left alone where they are.
    void (*addColorSkipBlack)(uint32_t* d, const uint32_t* s, int n);
    // out[i] = in[n - 1 - i] (mirrored rows).
    void (*reverse)(uint32_t* out, const uint32_t* in, int n);
    // darkenAdd where the native word's alpha is not 0; d left alone where it is.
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

inline __m128i Load(const uint32_t* p)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

inline void Store(uint32_t* p, __m128i v)
{
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}

inline __m128i ColorMask()
{
    return _mm_set1_epi32(0x00FFFFFF);
}

// Four pixels in reverse order (for mirrored rows).
inline __m128i Reverse(__m128i v)
{
    return _mm_shuffle_epi32(v, 0x1B);
}

// Four 32-bit weights (each <= 0x7FFF) spread over the channel lanes of pixels 0-1 (lo)
// and 2-3 (hi).
inline void SpreadWeights(__m128i w32, __m128i& lo, __m128i& hi)
{
    const __m128i w16 = _mm_packs_epi32(w32, w32);       // w0 w1 w2 w3 w0 w1 w2 w3
    const __m128i pairs = _mm_unpacklo_epi16(w16, w16);  // w0 w0 w1 w1 w2 w2 w3 w3
    lo = _mm_unpacklo_epi32(pairs, pairs);               // w0 x4, w1 x4
    hi = _mm_unpackhi_epi32(pairs, pairs);               // w2 x4, w3 x4
}

// Per channel (v w) >> 8 with one weight per pixel; the top byte comes out 0.
inline __m128i ScaleByPixel(__m128i px, __m128i w32)
{
    const __m128i zero = _mm_setzero_si128();
    __m128i wlo, whi;
    SpreadWeights(w32, wlo, whi);
    const __m128i lo = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(px, zero), wlo), 8);
    const __m128i hi = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(px, zero), whi), 8);
    return _mm_and_si128(_mm_packus_epi16(lo, hi), ColorMask());
}

// Per channel (v f) >> 8 with one factor per channel (factors: 16-bit lanes b g r 0 b g r 0).
inline __m128i ScaleByChannel(__m128i px, __m128i factors)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i lo = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(px, zero), factors), 8);
    const __m128i hi = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(px, zero), factors), 8);
    return _mm_and_si128(_mm_packus_epi16(lo, hi), ColorMask());
}

// Per channel (d k + n f) >> 8 (sum wrapping at 2^16), k per pixel, f per channel.
inline __m128i MixByPixelAndChannel(__m128i d, __m128i k32, __m128i n, __m128i factors)
{
    const __m128i zero = _mm_setzero_si128();
    __m128i klo, khi;
    SpreadWeights(k32, klo, khi);
    const __m128i lo = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), klo),
                                                    _mm_mullo_epi16(_mm_unpacklo_epi8(n, zero), factors)),
                                      8);
    const __m128i hi = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), khi),
                                                    _mm_mullo_epi16(_mm_unpackhi_epi8(n, zero), factors)),
                                      8);
    return _mm_and_si128(_mm_packus_epi16(lo, hi), ColorMask());
}

// The channel factors (b, g, r) as 16-bit lanes for two pixels.
inline __m128i ChannelFactors(uint32_t r, uint32_t g, uint32_t b)
{
    return _mm_setr_epi16(short(b), short(g), short(r), 0, short(b), short(g), short(r), 0);
}

// 256 - (a x ca) / 255 for the alpha in the top byte of each word: the division is
// exact as (x + 1 + (x >> 8)) >> 8 for x below 2^16.
inline __m128i InverseScaledAlpha(__m128i words, __m128i ca32)
{
    const __m128i a = _mm_srli_epi32(words, 24);
    const __m128i x = _mm_mullo_epi16(a, ca32);
    const __m128i q = _mm_srli_epi32(_mm_add_epi32(_mm_add_epi32(x, _mm_set1_epi32(1)), _mm_srli_epi32(x, 8)), 8);
    return _mm_sub_epi32(_mm_set1_epi32(256), q);
}

// 256 - a for the alpha in the top byte of each word.
inline __m128i InverseAlpha(__m128i words)
{
    return _mm_sub_epi32(_mm_set1_epi32(256), _mm_srli_epi32(words, 24));
}

}  // namespace Vec
}  // namespace Kite

namespace Kite {
namespace Vec {

// Memory images (0xAARRGGBB words).

// All four pixels opaque.
inline bool AllOpaque(__m128i d)
{
    const __m128i a = _mm_srli_epi32(d, 24);
    return _mm_movemask_epi8(_mm_cmpeq_epi32(a, _mm_set1_epi32(255))) == 0xFFFF;
}

// A constant colour s of alpha sa (1 to 254) over four opaque pixels: red and green
// (d (256 - sa) + s sa) >> 8, blue ((d (256 - sa)) >> 8) + ((s sa) >> 8), alpha 255.
struct FillOverOpaque
{
    __m128i inverse, before, after;
    FillOverOpaque(uint32_t s, uint32_t sa)
    {
        const short iw = short(256 - sa);
        inverse = _mm_set1_epi16(iw);
        const short r = short(((s >> 16) & 0xFF) * sa), g = short(((s >> 8) & 0xFF) * sa);
        const short b = short(((s & 0xFF) * sa) >> 8);
        before = _mm_setr_epi16(0, g, r, 0, 0, g, r, 0);
        after = _mm_setr_epi16(b, 0, 0, 0, b, 0, 0, 0);
    }
    __m128i operator()(__m128i d) const
    {
        const __m128i zero = _mm_setzero_si128();
        const __m128i lo = _mm_add_epi16(
            _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), inverse), before), 8), after);
        const __m128i hi = _mm_add_epi16(
            _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), inverse), before), 8), after);
        return _mm_or_si128(_mm_packus_epi16(lo, hi), _mm_set1_epi32(int(0xFF000000)));
    }
};

// Four source pixels over four pixels with a weight w (0 to 255) per pixel: red and green
// (d (256 - w) + s w) >> 8, blue ((d (256 - w)) >> 8) + ((s w) >> 8); the alpha bytes
// become alpha32 (one value 0 to 255 per pixel).
inline __m128i OverWith(__m128i d, __m128i s, __m128i w32, __m128i alpha32)
{
    const __m128i zero = _mm_setzero_si128();
    __m128i wlo, whi, iwlo, iwhi;
    SpreadWeights(w32, wlo, whi);
    SpreadWeights(_mm_sub_epi32(_mm_set1_epi32(256), w32), iwlo, iwhi);
    const __m128i blue = _mm_setr_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
    auto half = [&](__m128i d16, __m128i s16, __m128i iw, __m128i w) {
        const __m128i dp = _mm_mullo_epi16(d16, iw), sp = _mm_mullo_epi16(s16, w);
        const __m128i joint = _mm_srli_epi16(_mm_add_epi16(dp, sp), 8);
        const __m128i split = _mm_add_epi16(_mm_srli_epi16(dp, 8), _mm_srli_epi16(sp, 8));
        return _mm_or_si128(_mm_and_si128(blue, split), _mm_andnot_si128(blue, joint));
    };
    const __m128i lo = half(_mm_unpacklo_epi8(d, zero), _mm_unpacklo_epi8(s, zero), iwlo, wlo);
    const __m128i hi = half(_mm_unpackhi_epi8(d, zero), _mm_unpackhi_epi8(s, zero), iwhi, whi);
    return _mm_or_si128(_mm_and_si128(_mm_packus_epi16(lo, hi), ColorMask()), _mm_slli_epi32(alpha32, 24));
}

// Four source pixels over four opaque pixels with each source pixel's alpha as weight;
// alpha 255.
inline __m128i OverOpaque(__m128i d, __m128i s)
{
    return OverWith(d, s, _mm_srli_epi32(s, 24), _mm_set1_epi32(255));
}

// Per channel min(d + t, 255) on red, green and blue; the destination's alpha kept.
inline __m128i AddKeepAlpha(__m128i d, __m128i t)
{
    return _mm_adds_epu8(d, _mm_and_si128(t, ColorMask()));
}

}  // namespace Vec
}  // namespace Kite
