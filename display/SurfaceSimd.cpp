// Vector paths of the surface blitters. Whole rows go through the row kernels of the
// active level (PixelKernels.h); what they do not cover (32-bit fills and keyed copies,
// coloured additive runs, the nearest stretches other than the forward uncoloured blend)
// is done here in SSE2, four pixels at a time, runs walked as in the scalar blitters and
// the rest of a run with the scalar rules.

#include "display/SurfaceSimd.h"

#include "graphics/PackedPixel.h"
#include "graphics/PixelKernels.h"

#include <emmintrin.h>

#include <vector>

namespace Kite {
namespace SurfaceSimd {

namespace {

// SSE2 forms of the packed-pixel rules of PackedPixel.h for four 0x00RRGGBB words, each
// giving exactly the scalar rule's pixels. Channels are worked in 16-bit lanes: a product
// v w with v <= 255 and w <= 256 fits, and a sum of two such products wraps at 2^16
// exactly as the scalar formulas' 32-bit products wrap for the top field.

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

bool Handles(const SurfaceView& v)
{
    return Vec::Enabled() && v.bitsPerPixel == 32 && v.IsXRGB8888();
}

// The row kernels of the active level for a 16-bit surface whose fields they take (see
// Vec::Format16: contiguous masks of 1 to 6 bits inside the 16, apart from each other),
// with f filled in; null otherwise.
const Vec::RowKernels* Handles16(const SurfaceView& v, Vec::Format16& f)
{
    if (v.bitsPerPixel != 16)
        return nullptr;
    const PackedChannel* channels[3] = {&v.red, &v.green, &v.blue};
    uint32_t taken = 0;
    for (int c = 0; c < 3; ++c) {
        const PackedChannel& ch = *channels[c];
        if (ch.bits < 1 || ch.bits > 6 || ch.shift < 0 || ch.shift + ch.bits > 16 ||
            ch.mask != ((1u << ch.bits) - 1) << ch.shift || (ch.mask & taken) != 0)
            return nullptr;
        taken |= ch.mask;
        f.shift[c] = ch.shift;
        f.bits[c] = ch.bits;
        f.max[c] = (1 << ch.bits) - 1;
    }
    f.colorMask = v.ColorMask();
    return Vec::ActiveKernels();
}

// The saturation tables are the plain clamp min(i, max).
bool PlainSaturation16(const SurfaceView& v)
{
    for (const PackedChannel* ch : {&v.red, &v.green, &v.blue}) {
        const int max = (1 << ch->bits) - 1;
        if (!ch->saturate || ch->saturate[max] != max || ch->saturate[max + 1] != max || ch->saturate[2 * max] != max ||
            ch->saturate[max / 2] != max / 2)
            return false;
    }
    return true;
}

// out[i] = in[n - 1 - i].
void Reverse(uint16_t* out, const uint16_t* in, int n)
{
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + n - 8 - i));
        v = _mm_shuffle_epi32(_mm_shufflehi_epi16(_mm_shufflelo_epi16(v, 0x1B), 0x1B), 0x4E);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), v);
    }
    for (; i < n; ++i)
        out[i] = in[n - 1 - i];
}

inline void ReverseRow(uint32_t* out, const uint32_t* in, int n)
{
    Vec::ActiveKernels()->reverse(out, in, n);
}

inline void ReverseRow(uint16_t* out, const uint16_t* in, int n)
{
    Reverse(out, in, n);
}

// Runs fn(destination row, source row) for each row of a blit; a mirrored blit hands fn
// the destination row reversed in a scratch row (and puts it back), so that the forward
// row kernels serve it.
template <typename P, typename Fn>
void Rows(const SurfaceView& v, const NativeSource& src, int x, int y, const Rect& sr, bool mirrored, Fn fn)
{
    // A thread-local is reached through a call on this platform: once per blit.
    static thread_local std::vector<P> scratchRow;
    std::vector<P>& scratchVector = scratchRow;
    if (mirrored)
        scratchVector.resize(sr.mWidth);
    P* scratch = scratchVector.data();
    for (int j = 0; j < sr.mHeight; ++j) {
        P* d = v.Row<P>(y + j) + x;
        const uint32_t* s = src.native + static_cast<size_t>(sr.mY + j) * src.width + sr.mX;
        if (mirrored) {
            ReverseRow(scratch, d, sr.mWidth);
            fn(scratch, s);
            ReverseRow(d, scratch, sr.mWidth);
        } else {
            fn(d, s);
        }
    }
}

// Rows of a 16-bit blit with the row kernels and the format; false when the vector paths
// do not take it.
template <typename Fn>
bool Rows16(const SurfaceView& v, const NativeSource& src, int x, int y, const Rect& sr, bool mirrored, Fn fn)
{
    Vec::Format16 f;
    const Vec::RowKernels* k = src.indices ? nullptr : Handles16(v, f);
    if (!k)
        return false;
    Rows<uint16_t>(v, src, x, y, sr, mirrored, [&](uint16_t* d, const uint32_t* s) { fn(*k, f, d, s); });
    return true;
}

// Applies op to n pixels: source words s[0..n) onto d[0], d[step], ... (step 1 or -1).
template <typename Op>
inline void Span(uint32_t* d, int step, const uint32_t* s, int n, const Op& op)
{
    int k = 0;
    if (step > 0) {
        for (; k + 4 <= n; k += 4)
            Store(d + k, op.Four(Load(d + k), Load(s + k)));
    } else {
        for (; k + 4 <= n; k += 4) {
            uint32_t* p = d - k - 3;
            Store(p, Reverse(op.Four(Reverse(Load(p)), Load(s + k))));
        }
    }
    for (; k < n; ++k)
        d[k * step] = op.One(d[k * step], s[k]);
}

// Σ ((field(d) (256 - a)) >> 8) & M + native.
struct Blend
{
    const PackedFormat& f;
    __m128i Four(__m128i d, __m128i s) const
    {
        return _mm_add_epi32(ScaleByPixel(d, InverseAlpha(s)), _mm_and_si128(s, ColorMask()));
    }
    uint32_t One(uint32_t d, uint32_t s) const { return Packed::Darken(f, d, 256 - (s >> 24)) + (s & 0xFFFFFF); }
};

// Σ ((field(d) k + field(n) c') >> 8) & M with k = 256 - (a x colour alpha) / 255.
struct TintOver
{
    const PackedFormat& f;
    const BlitColor& c;
    __m128i factors, colorAlpha;
    __m128i Four(__m128i d, __m128i s) const
    {
        return MixByPixelAndChannel(d, InverseScaledAlpha(s, colorAlpha), s, factors);
    }
    uint32_t One(uint32_t d, uint32_t s) const { return Packed::TintOver(f, d, s, 256 - (s >> 24) * c.a / 255, c); }
};

// Saturating add: the tables are min(i, 255) for 8-bit fields.
struct Add
{
    const PackedFormat& f;
    __m128i Four(__m128i d, __m128i s) const { return _mm_and_si128(_mm_adds_epu8(d, s), ColorMask()); }
    uint32_t One(uint32_t d, uint32_t s) const { return Packed::Add(f, d, s); }
};

struct AddTinted
{
    const PackedFormat& f;
    const BlitColor& c;
    __m128i factors;
    __m128i Four(__m128i d, __m128i s) const
    {
        return _mm_and_si128(_mm_adds_epu8(d, ScaleByChannel(s, factors)), ColorMask());
    }
    uint32_t One(uint32_t d, uint32_t s) const { return Packed::AddTinted(f, d, s, c); }
};

// The saturation tables are the plain clamp the vector add does.
bool PlainSaturation(const SurfaceView& v)
{
    for (const PackedChannel* ch : {&v.red, &v.green, &v.blue})
        if (!ch->saturate || ch->saturate[255] != 255 || ch->saturate[256] != 255 || ch->saturate[510] != 255 ||
            ch->saturate[100] != 100)
            return false;
    return true;
}

}  // namespace

bool FillNormal(const SurfaceView& v, const Rect& r, uint32_t word, uint32_t inverse)
{
    Vec::Format16 f;
    if (const Vec::RowKernels* k = Handles16(v, f)) {
        for (int y = r.mY; y < r.mY + r.mHeight; ++y)
            k->fill16(v.Row<uint16_t>(y) + r.mX, r.mWidth, f, word, inverse);
        return true;
    }
    if (!Handles(v))
        return false;
    const __m128i w = _mm_set1_epi32(int(inverse));
    const __m128i add = _mm_set1_epi32(int(word));
    for (int y = r.mY; y < r.mY + r.mHeight; ++y) {
        uint32_t* row = v.Row<uint32_t>(y) + r.mX;
        int x = 0;
        for (; x + 4 <= r.mWidth; x += 4)
            Store(row + x, _mm_add_epi32(ScaleByPixel(Load(row + x), w), add));
        for (; x < r.mWidth; ++x)
            row[x] = Packed::Darken(v, row[x], inverse) + word;
    }
    return true;
}

bool BltAlpha(const SurfaceView& v, const NativeSource& src, int x, int y, const Rect& sr, const BlitColor& c,
              bool mirrored)
{
    // Pixel by pixel, each of its alpha class: the same pixels as run by run.
    if (v.bitsPerPixel == 16)
        return Rows16(v, src, x, y, sr, mirrored,
                      [&](const Vec::RowKernels& k, const Vec::Format16& f, uint16_t* d, const uint32_t* s) {
                          if (c.white)
                              k.sprite16(d, s, sr.mWidth, f);
                          else
                              k.tintOver16(d, s, sr.mWidth, f, c.fr, c.fg, c.fb, c.a);
                      });
    if (!Handles(v) || src.indices)
        return false;
    const Vec::RowKernels* rows = Vec::ActiveKernels();
    if (c.white)
        Rows<uint32_t>(v, src, x, y, sr, mirrored,
                       [&](uint32_t* d, const uint32_t* s) { rows->spriteDarken(d, s, sr.mWidth); });
    else
        Rows<uint32_t>(v, src, x, y, sr, mirrored, [&](uint32_t* d, const uint32_t* s) {
            rows->tintOver32(d, s, sr.mWidth, c.fr, c.fg, c.fb, c.a);
        });
    return true;
}

bool BltOpaque(const SurfaceView& v, const NativeSource& src, int x, int y, const Rect& sr, bool keyed)
{
    if (v.bitsPerPixel == 16)
        return Rows16(v, src, x, y, sr, false,
                      [&](const Vec::RowKernels& k, const Vec::Format16& f, uint16_t* d, const uint32_t* s) {
                          k.copy16(d, s, sr.mWidth, f, keyed);
                      });
    if (!Handles(v) || src.indices)
        return false;
    const __m128i zero = _mm_setzero_si128();
    const Vec::RowKernels* k = keyed ? nullptr : Vec::ActiveKernels();
    for (int j = 0; j < sr.mHeight; ++j) {
        const uint32_t* s = src.native + static_cast<size_t>(sr.mY + j) * src.width + sr.mX;
        uint32_t* d = v.Row<uint32_t>(y + j) + x;
        if (k) {
            k->copyColor(d, s, sr.mWidth);
            continue;
        }
        int i = 0;
        for (; i + 4 <= sr.mWidth; i += 4) {
            const __m128i n = Load(s + i);
            __m128i out = _mm_and_si128(n, ColorMask());
            if (keyed) {
                const __m128i clear = _mm_cmpeq_epi32(_mm_srli_epi32(n, 24), zero);
                out = _mm_or_si128(_mm_and_si128(clear, Load(d + i)), _mm_andnot_si128(clear, out));
            }
            Store(d + i, out);
        }
        for (; i < sr.mWidth; ++i)
            if (!keyed || (s[i] >> 24) != 0)
                d[i] = s[i] & 0xFFFFFF;
    }
    return true;
}

bool BltAdditive(const SurfaceView& v, const NativeSource& src, int x, int y, const Rect& sr, const BlitColor& c,
                 bool mirrored)
{
    if (v.bitsPerPixel == 16) {
        if (!c.white || !PlainSaturation16(v))
            return false;
        return Rows16(v, src, x, y, sr, mirrored,
                      [&](const Vec::RowKernels& k, const Vec::Format16& f, uint16_t* d, const uint32_t* s) {
                          k.add16(d, s, sr.mWidth, f);
                      });
    }
    if (!Handles(v) || src.indices || !PlainSaturation(v))
        return false;
    if (c.white) {
        // Pixel by pixel, black ones left alone: the same as run by run.
        const Vec::RowKernels* k = Vec::ActiveKernels();
        Rows<uint32_t>(v, src, x, y, sr, mirrored,
                       [&](uint32_t* d, const uint32_t* s) { k->addColorSkipBlack(d, s, sr.mWidth); });
        return true;
    }
    // Coloured: run by run, each run that is not black four pixels at a time.
    const int step = mirrored ? -1 : 1;
    const int w = sr.mWidth;
    const AddTinted tinted{v, c, ChannelFactors(c.fr, c.fg, c.fb)};
    for (int j = 0; j < sr.mHeight; ++j) {
        const size_t offset = static_cast<size_t>(sr.mY + j) * src.width + sr.mX;
        const uint32_t* s = src.native + offset;
        const uint8_t* runs = src.runs + offset;
        uint32_t* dest = v.Row<uint32_t>(y + j) + (mirrored ? x + w - 1 : x);
        int i = 0;
        while (i < w) {
            int run = runs[i];
            if (run > w - i)
                run = w - i;
            if ((s[i] & 0xFFFFFF) != 0)
                Span(dest + i * step, step, s + i, run, tinted);
            i += run;
        }
    }
    return true;
}

namespace {

// Gathers four source words and applies op; lanes where keep(source words) is set keep
// the destination (pixels the scalar stretch leaves alone).
template <typename Op, typename Keep>
void StretchRows(const SurfaceView& v, const NativeSource& src, const Rect& dest, const int* columns, const int* rows,
                 bool mirrored, const Op& op, Keep keep)
{
    const int step = mirrored ? -1 : 1;
    const int n = dest.mWidth;
    for (int j = 0; j < dest.mHeight; ++j) {
        const uint32_t* s = src.native + static_cast<size_t>(rows[j]) * src.width;
        uint32_t* d = v.Row<uint32_t>(dest.mY + j) + (mirrored ? dest.mX + n - 1 : dest.mX);
        int i = 0;
        for (; i + 4 <= n; i += 4) {
            const __m128i words = _mm_setr_epi32(int(s[columns[i]]), int(s[columns[i + 1]]), int(s[columns[i + 2]]),
                                                 int(s[columns[i + 3]]));
            uint32_t* p = mirrored ? d - i - 3 : d + i;
            __m128i old = Load(p);
            if (mirrored)
                old = Reverse(old);
            const __m128i kept = keep(words);
            __m128i out = _mm_or_si128(_mm_and_si128(kept, old), _mm_andnot_si128(kept, op.Four(old, words)));
            Store(p, mirrored ? Reverse(out) : out);
        }
        for (; i < n; ++i) {
            const uint32_t w = s[columns[i]];
            uint32_t& out = d[i * step];
            if (!_mm_cvtsi128_si32(keep(_mm_set1_epi32(int(w)))))
                out = op.One(out, w);
        }
    }
}

}  // namespace

bool StretchNearest(const SurfaceView& v, const NativeSource& src, const Rect& dest, const int* columns,
                    const int* rows, const BlitColor& c, int drawMode, bool mirrored)
{
    // Forward, uncoloured, normal mode: each source row gathered once for the destination
    // rows that take it, then blended as a blit (alpha 0 leaves the pixel).
    if (!mirrored && c.white && drawMode == 0 && !src.indices && Vec::Enabled()) {
        Vec::Format16 f;
        const Vec::RowKernels* k16 = Handles16(v, f);
        const Vec::RowKernels* k32 = Handles(v) ? Vec::ActiveKernels() : nullptr;
        if (k16 || k32) {
            static thread_local std::vector<uint32_t> stretchedRow;
            std::vector<uint32_t>& stretchedVector = stretchedRow;  // one thread-local lookup
            stretchedVector.resize(dest.mWidth);
            uint32_t* stretched = stretchedVector.data();
            int gathered = -1;
            for (int j = 0; j < dest.mHeight; ++j) {
                const Vec::RowKernels& k = k16 ? *k16 : *k32;
                if (rows[j] != gathered)
                    k.gather(stretched, src.native + static_cast<size_t>(rows[j]) * src.width, columns, dest.mWidth);
                gathered = rows[j];
                if (k16)
                    k16->sprite16(v.Row<uint16_t>(dest.mY + j) + dest.mX, stretched, dest.mWidth, f);
                else
                    k32->spriteDarken(v.Row<uint32_t>(dest.mY + j) + dest.mX, stretched, dest.mWidth);
            }
            return true;
        }
    }
    if (!Handles(v) || src.indices || (drawMode == 1 && !PlainSaturation(v)))
        return false;
    const __m128i zero = _mm_setzero_si128();
    if (drawMode == 1) {
        auto never = [zero](__m128i) { return zero; };
        if (c.white)
            StretchRows(v, src, dest, columns, rows, mirrored, Add{v}, never);
        else
            StretchRows(v, src, dest, columns, rows, mirrored, AddTinted{v, c, ChannelFactors(c.fr, c.fg, c.fb)},
                        never);
    } else if (c.white) {
        StretchRows(v, src, dest, columns, rows, mirrored, Blend{v},
                    [zero](__m128i w) { return _mm_cmpeq_epi32(_mm_srli_epi32(w, 24), zero); });
    } else {
        const __m128i colorAlpha = _mm_set1_epi32(int(c.a));
        const TintOver over{v, c, ChannelFactors(c.fr, c.fg, c.fb), colorAlpha};
        StretchRows(v, src, dest, columns, rows, mirrored, over, [colorAlpha](__m128i w) {
            return _mm_cmpeq_epi32(InverseScaledAlpha(w, colorAlpha), _mm_set1_epi32(256));
        });
    }
    return true;
}

bool RotatedSpan(const SurfaceView& v, uint8_t* row, int n, int32_t U, int32_t V, int32_t du, int32_t dv,
                 const uint32_t* src, int width, int height)
{
    if (!Vec::RotatedSourceFits(width, height))
        return false;
    Vec::Format16 f;
    if (const Vec::RowKernels* k = Handles16(v, f)) {
        k->rotated16(reinterpret_cast<uint16_t*>(row), n, U, V, du, dv, src, width, f);
        return true;
    }
    if (!Handles(v))
        return false;
    Vec::ActiveKernels()->rotated32(reinterpret_cast<uint32_t*>(row), n, U, V, du, dv, src, width);
    return true;
}

}  // namespace SurfaceSimd
}  // namespace Kite
