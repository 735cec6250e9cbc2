// Software blitters of memory images: integer-only drawing into the ARGB pixels.

#include "graphics/ImageServices.h"
#include "graphics/MemoryImage.h"
#include "graphics/PixelBlend.h"
#include "graphics/PixelKernels.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace Kite {

namespace {

// Tells whether a colour leaves the source as it is, which lets the blits below skip the tint
// arithmetic.
inline bool IsOpaqueWhite(const Color& c)
{
    return c.GetRed() == 255 && c.GetGreen() == 255 && c.GetBlue() == 255 && c.GetAlpha() == 255;
}

inline uint32_t Channel(int v)
{
    // Keeps the low 8 bits and does not clamp: 256 becomes 0 and -1 becomes 255.
    return static_cast<uint32_t>(v) & 0xFF;
}

inline uint32_t Pack(const Color& c)
{
    return (Channel(c.GetAlpha()) << 24) | (Channel(c.GetRed()) << 16) | (Channel(c.GetGreen()) << 8) |
           Channel(c.GetBlue());
}

// A source row read straight from ARGB bits.
struct BitsRow
{
    const uint32_t* p;
    uint32_t operator[](int x) const { return p[x]; }
};

// A source row read through the palette form.
struct PalRow
{
    const uint32_t* table;
    const uint8_t* idx;
    uint32_t operator[](int x) const { return table[idx[x]]; }
};

// The translucent fill over opaque pixels in SSE2, four pixels at a time, with exactly
// the scalar rule's result.

// All four pixels opaque.
inline bool AllOpaque(__m128i d)
{
    const __m128i a = _mm_srli_epi32(d, 24);
    // The compare gives four bytes of ones for each pixel whose alpha is 255, so 0xFFFF, one bit
    // for each of the 16 bytes, means that all four matched.
    return _mm_movemask_epi8(_mm_cmpeq_epi32(a, _mm_set1_epi32(255))) == 0xFFFF;
}

// A constant colour s of alpha sa (1 to 254) over four opaque pixels: red and green
// (d (256 - sa) + s sa) >> 8, blue ((d (256 - sa)) >> 8) + ((s sa) >> 8), alpha 255.
struct FillOverOpaque
{
    __m128i inverse, before, after;
    // Prepares the terms that do not depend on the destination. Lanes run blue, green, red, alpha,
    // as the bytes lie in memory. Red and green enter before the shift and blue after it, as in
    // the scalar rule. A product such as 255 * 254 = 64770 turns negative as a short, but its 16
    // bits are unchanged and the later shift is unsigned.
    FillOverOpaque(uint32_t s, uint32_t sa)
    {
        const short iw = short(256 - sa);
        inverse = _mm_set1_epi16(iw);
        const short r = short(((s >> 16) & 0xFF) * sa), g = short(((s >> 8) & 0xFF) * sa);
        const short b = short(((s & 0xFF) * sa) >> 8);
        before = _mm_setr_epi16(0, g, r, 0, 0, g, r, 0);
        after = _mm_setr_epi16(b, 0, 0, 0, b, 0, 0, 0);
    }
    // Widens the bytes to 16 bits, two pixels to a half. No lane overflows, because the weights
    // add up to 256 and 255 * 256 = 65280 still fits. The alpha lane holds a leftover value that
    // the final OR replaces with 255.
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

// Hands out rows of plain ARGB bits. The width is that of the whole image and serves as the pitch,
// so x counts from the image's left edge and not from the blitted rectangle.
struct BitsSource
{
    const uint32_t* bits;
    int width;
    BitsRow Row(int y) const { return BitsRow{bits + static_cast<size_t>(y) * width}; }
};

// The same interface over index bytes, so the templates below are written once for both forms.
struct PalSource
{
    const uint32_t* table;
    const uint8_t* idx;
    int width;
    PalRow Row(int y) const { return PalRow{table, idx + static_cast<size_t>(y) * width}; }
};

// Calls fn(source) with the right source reader for the image.
template <typename Fn>
void WithSource(MemoryImage* src, Fn fn)
{
    // A palettized source is read through its table on purpose: GetBits would turn it into plain
    // pixels and free the palette form. Without pixels fn is not called at all.
    if (src->IsPalettized()) {
        fn(PalSource{src->mColorTable, src->mColorIndices, src->mWidth});
    } else {
        const uint32_t* bits = src->GetBits();
        if (bits)
            fn(BitsSource{bits, src->mWidth});
    }
}

// Keeps a blit of (w x h) from (sx, sy) to (dx, dy) inside both images.
bool ClipBlit(const MemoryImage* dst, const MemoryImage* src, int& dx, int& dy, int& sx, int& sy, int& w, int& h)
{
    // The part cut off the source moves the target by the same amount, so the remaining pixels
    // keep their places: sx = -3, dx = 5, w = 10 becomes sx = 0, dx = 8, w = 7.
    if (sx < 0) {
        dx -= sx;
        w += sx;
        sx = 0;
    }
    if (sy < 0) {
        dy -= sy;
        h += sy;
        sy = 0;
    }
    // The same for the target's left edge. sx can only grow here, so the source limit set above
    // still holds.
    if (dx < 0) {
        sx -= dx;
        w += dx;
        dx = 0;
    }
    if (dy < 0) {
        sy -= dy;
        h += dy;
        dy = 0;
    }
    // The far edges come last, when both starts are final. A width made negative by the steps
    // above stays negative and is refused by the test below.
    w = std::min({w, src->mWidth - sx, dst->mWidth - dx});
    h = std::min({h, src->mHeight - sy, dst->mHeight - dy});
    return w > 0 && h > 0;
}

Rect ClipToImage(const Rect& r, const Image* image)
{
    // Callers test the resulting width and height themselves, as a rectangle outside the image
    // leaves nothing to draw.
    return r.Intersection(Rect(0, 0, image->mWidth, image->mHeight));
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Rectangles

void MemoryImage::FillRect(const Rect& rect, const Color& color, int)
{
    uint32_t* bits = GetBits();
    const Rect r = ClipToImage(rect, this);
    const uint32_t s = Pack(color);
    const uint32_t sa = s >> 24;
    // Alpha 0 changes no pixel, so the loops are skipped, though the call still counts as a change
    // at the end.
    if (bits && r.mWidth > 0 && r.mHeight > 0 && sa != 0) {
        uint32_t* row = bits + static_cast<size_t>(r.mY) * mWidth + r.mX;
        // An opaque colour replaces what lies below, so no destination pixel needs to be read.
        if (sa == 255) {
            for (int y = 0; y < r.mHeight; ++y, row += mWidth)
                std::fill(row, row + r.mWidth, s);
        } else {
            // Over an opaque pixel the weight is sa itself: precompute the source terms.
            const uint32_t iw = 256 - sa;
            // Red and green share one word, 16 bits apart, and are multiplied together. The
            // weights iw + sa add up to 256, so each field reaches at most 255 * 256 = 0xFF00 and
            // cannot carry into the other. Red 255 at sa = 128 over opaque black gives 32640 >> 8
            // = 127.
            const uint32_t srg = ((s & 0xFF0000) | ((s >> 8) & 0xFF)) * sa;
            const uint32_t sb = ((s & 0xFF) * sa) >> 8;
            auto one = [&](uint32_t d) {
                // The precomputed terms hold only over an opaque pixel; any other alpha below goes
                // through the general blend.
                if ((d >> 24) != 255)
                    return Blend::OverWeighted(d, s, sa);
                const uint32_t drg = (d & 0xFF0000) | ((d >> 8) & 0xFF);
                const uint32_t rg = ((drg * iw + srg) >> 8) & 0xFF00FF;
                return 0xFF000000 | (rg & 0xFF0000) | ((rg & 0xFF) << 8) | ((((d & 0xFF) * iw) >> 8) + sb);
            };
            const bool vec = Vec::Enabled();
            const FillOverOpaque over(s, sa);
            for (int y = 0; y < r.mHeight; ++y, row += mWidth) {
                int x = 0;
                if (vec) {
                    // Groups of four opaque pixels at a time; others pixel by pixel.
                    for (; x + 4 <= r.mWidth; x += 4) {
                        // The load is unaligned because the rectangle may start at any pixel of
                        // the row.
                        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
                        if (AllOpaque(d)) {
                            _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), over(d));
                        } else {
                            for (int k = 0; k < 4; ++k)
                                row[x + k] = one(row[x + k]);
                        }
                    }
                }
                // Finishes what the groups of four leave over, or the whole row when the vector
                // path is off: a width of 10 gives two groups and two single pixels.
                for (; x < r.mWidth; ++x)
                    row[x] = one(row[x]);
            }
        }
    }
    MarkChanged();
}

void MemoryImage::ClearRect(const Rect& rect)
{
    uint32_t* bits = GetBits();
    const Rect r = ClipToImage(rect, this);
    if (bits && r.mWidth > 0 && r.mHeight > 0) {
        // mX and mY are not negative after clipping, so the row pointer starts inside the array.
        uint32_t* row = bits + static_cast<size_t>(r.mY) * mWidth + r.mX;
        for (int y = 0; y < r.mHeight; ++y, row += mWidth)
            std::memset(row, 0, r.mWidth * 4);
    }
    MarkChanged();
}

// ---------------------------------------------------------------------------------------
// Lines

void MemoryImage::DrawLine(double x1, double y1, double x2, double y2, const Color& color, int drawMode)
{
    // Level and upright lines become rectangles one pixel thick with both ends included: x from
    // 2.7 to 5.1 covers columns 2 to 5, a width of 5 - 2 + 1 = 4. FillRect clips them and marks
    // the change, so there is nothing left to do here.
    if (y1 == y2) {
        int a = static_cast<int>(std::min(x1, x2)), b = static_cast<int>(std::max(x1, x2));
        FillRect(Rect(a, static_cast<int>(y1), b - a + 1, 1), color, drawMode);
        return;
    }
    if (x1 == x2) {
        int a = static_cast<int>(std::min(y1, y2)), b = static_cast<int>(std::max(y1, y2));
        FillRect(Rect(static_cast<int>(x1), a, 1, b - a + 1), color, drawMode);
        return;
    }
    uint32_t* bits = GetBits();
    // An unknown draw mode draws nothing but is still reported as a change.
    if (!bits || (drawMode != 0 && drawMode != 1)) {
        MarkChanged();
        return;
    }

    const uint32_t cr = Channel(color.GetRed()), cg = Channel(color.GetGreen()), cb = Channel(color.GetBlue());
    const uint32_t ca = Channel(color.GetAlpha());
    const uint8_t* sat = SaturationTable();
    // (v + 127.5) / 256 rounded down is (2v + 255) / 512.
    auto half = [](uint32_t v) { return (2 * v + 255) >> 9; };
    uint32_t pr = 0, pg = 0, pb = 0;  // premultiplied (normal, a < 255) or reduced (additive)
    uint32_t opaqueWord = 0;
    if (drawMode == 0) {
        if (ca == 255) {
            opaqueWord = 0xFF000000 | (half(255 * cr) << 16) | (half(255 * cg) << 8) | half(255 * cb);
        } else {
            // The colour is reduced by its alpha once per line, so a plotted pixel only has to
            // scale the destination and add. The rounding in half goes to the nearest value with
            // exact halves going down: 384 gives 1 and 385 gives 2.
            pr = half(255 * ((cr * ca + 128) >> 8));
            pg = half(255 * ((cg * ca + 128) >> 8));
            pb = half(255 * ((cb * ca + 128) >> 8));
        }
    } else {
        // Additive drawing scales the colour by its own alpha first: 200 at alpha 128 adds 25600 /
        // 255 = 100.
        pr = cr * ca / 255;
        pg = cg * ca / 255;
        pb = cb * ca / 255;
    }
    const uint32_t inv = 256 - ca;
    auto plot = [&](int x, int y) {
        // The line is not clipped beforehand. Its end points may lie outside the image, so this
        // test is what keeps each write inside the array.
        if (x < 0 || y < 0 || x >= mWidth || y >= mHeight)
            return;
        uint32_t& p = bits[static_cast<size_t>(y) * mWidth + x];
        const uint32_t d = p;
        if (drawMode == 1) {
            // The added channels come from the blend, while alpha is set to 255 whatever the pixel
            // had before.
            p = 0xFF000000 | (Blend::Add(d, pr, pg, pb, sat) & 0xFFFFFF);
        } else if (ca == 255) {
            p = opaqueWord;
        } else {
            const uint32_t da = d >> 24;
            // Alpha closes part of the gap to 255: 0 with ca = 128 becomes 128, and 255 stays 255.
            const uint32_t newA = da + (255 - da) * ca / 255;
            const uint32_t r = half(((d >> 16) & 0xFF) * inv) + pr;
            const uint32_t g = half(((d >> 8) & 0xFF) * inv) + pg;
            const uint32_t b = half((d & 0xFF) * inv) + pb;
            // Each sum is held to 255 so that it cannot spill into the channel above it.
            p = (newA << 24) | (std::min(r, 255u) << 16) | (std::min(g, 255u) << 8) | std::min(b, 255u);
        }
    };

    const int tx1 = static_cast<int>(x1), ty1 = static_cast<int>(y1);
    const int tx2 = static_cast<int>(x2), ty2 = static_cast<int>(y2);
    // The axis with the longer way is walked one pixel at a time, so the line has no gaps. The
    // test uses the truncated end points, and an exact diagonal takes y.
    const bool majorX = std::abs(tx2 - tx1) > std::abs(ty2 - ty1);
    // Work in (major, minor) coordinates from the endpoint with the smaller major value.
    double sMaj, eMaj, sMin, eMin;
    if (majorX) {
        if (x1 <= x2) {
            sMaj = x1;
            sMin = y1;
            eMaj = x2;
            eMin = y2;
        } else {
            sMaj = x2;
            sMin = y2;
            eMaj = x1;
            eMin = y1;
        }
    } else {
        if (y1 <= y2) {
            sMaj = y1;
            sMin = x1;
            eMaj = y2;
            eMin = x2;
        } else {
            sMaj = y2;
            sMin = x2;
            eMaj = y1;
            eMin = x1;
        }
    }
    const int maj0 = static_cast<int>(sMaj), maj1 = static_cast<int>(eMaj);
    const int min0 = static_cast<int>(sMin), min1 = static_cast<int>(eMin);
    // Truncation can bring both ends onto the same pixel. dMaj is then 0, the loop does not run
    // and one pixel is drawn.
    const int dMaj = std::abs(maj1 - maj0), dMin = std::abs(min1 - min0);
    const int step = min1 >= min0 ? 1 : -1;
    const int minLo = std::min(min0, min1), minHi = std::max(min0, min1);
    // Integer error term: while it is above 0 the minor coordinate moves too. The first part
    // accounts for a start that lies inside a pixel. From (0, 0) to (4, 2), dMaj = 4 and dMin = 2
    // give 0 at the start, and the pixels are (0,0) (1,0) (2,1) (3,1) (4,2).
    int err = static_cast<int>((sMaj - maj0) * 2 * dMin) + 2 * dMin - dMaj;
    int mn = min0;
    // Puts the two coordinates back into x, y order, so the loop does not need to know which axis
    // it walks.
    auto put = [&](int ma, int mi) { majorX ? plot(ma, mi) : plot(mi, ma); };
    put(maj0, mn);
    for (int ma = maj0 + 1; ma <= maj1; ++ma) {
        if (err > 0) {
            // The fractional start can ask for one minor step more than the end points span. The
            // line ends there instead of leaving its bounding box.
            if (mn + step < minLo || mn + step > minHi)
                break;
            mn += step;
            err += 2 * (dMin - dMaj);
        } else {
            err += 2 * dMin;
        }
        put(ma, mn);
    }
    MarkChanged();
}

// ---------------------------------------------------------------------------------------
// Blt

namespace {

// Draws whole runs of equal alpha class over a destination that must be opaque. The run table has
// one byte per source pixel and the same pitch as the source, and must match its present pixels.
// Each byte tells how far the run goes on from that very pixel, so a blit may start in the middle
// of one: ten opaque pixels hold 10, 9, 8 and so on, and starting at the fifth reads 6.
template <typename Source>
void BltFast(uint32_t* dstRow, int dstPitch, const Source& src, const uint8_t* rl, int srcPitch, int sx, int sy, int w,
             int h)
{
    for (int j = 0; j < h; ++j, dstRow += dstPitch) {
        const auto srow = src.Row(sy + j);
        const uint8_t* rrow = rl + static_cast<size_t>(sy + j) * srcPitch + sx;
        const int rowBase = sx;
        int i = 0;
        while (i < w) {
            int run = rrow[i];
            // A run may reach past the right edge of the blit. It is never 0, as the table counts
            // the pixel itself, so the loop moves on.
            if (run > w - i)
                run = w - i;
            // The first pixel speaks for its whole run: all are opaque, all partial or all
            // transparent. Transparent runs are stepped over without a write.
            const uint32_t first = srow[rowBase + i];
            const uint32_t a = first >> 24;
            if (a == 255) {
                uint32_t* d = dstRow + i;
                for (int k = 0; k < run; ++k)
                    d[k] = srow[rowBase + i + k];
            } else if (a != 0) {
                uint32_t* d = dstRow + i;
                for (int k = 0; k < run; ++k)
                    d[k] = Blend::OverOpaque(d[k], srow[rowBase + i + k]);
            }
            i += run;
        }
    }
}

// Opaque runs from plain bits are straight memory copies.
template <>
void BltFast<BitsSource>(uint32_t* dstRow, int dstPitch, const BitsSource& src, const uint8_t* rl, int srcPitch, int sx,
                         int sy, int w, int h)
{
    const Vec::RowKernels* k = Vec::ActiveKernels();
    // An image drawn onto itself keeps the run-by-run copy, which moves overlapping rows.
    const uintptr_t dstBegin = reinterpret_cast<uintptr_t>(dstRow),
                    dstEnd = reinterpret_cast<uintptr_t>(dstRow + static_cast<size_t>(h) * dstPitch);
    // The range runs from the start of the source array to the end of its last used row, so it may
    // report an overlap where no drawn pixel is shared; that costs only the faster path. The
    // addresses are compared as integers because the two arrays are separate objects.
    const uintptr_t srcBegin = reinterpret_cast<uintptr_t>(src.bits),
                    srcEnd = reinterpret_cast<uintptr_t>(src.bits + static_cast<size_t>(sy + h) * srcPitch);
    const bool overlap = dstBegin < srcEnd && srcBegin < dstEnd;
    if (k && !overlap) {
        // Pixel by pixel, each of its class: the same as run by run, without a call per run.
        for (int j = 0; j < h; ++j, dstRow += dstPitch)
            k->spriteOver(dstRow, src.bits + static_cast<size_t>(sy + j) * srcPitch + sx, w);
        return;
    }
    for (int j = 0; j < h; ++j, dstRow += dstPitch) {
        const uint32_t* s = src.bits + static_cast<size_t>(sy + j) * srcPitch + sx;
        const uint8_t* r = rl + static_cast<size_t>(sy + j) * srcPitch + sx;
        int i = 0;
        while (i < w) {
            int run = r[i];
            // Long runs come in pieces, since a table byte holds at most 255, and the last piece
            // is cut to the width of the blit.
            if (run > w - i)
                run = w - i;
            const uint32_t a = s[i] >> 24;
            if (a == 255) {
                std::memmove(dstRow + i, s + i, run * 4);  // memmove: an image may be drawn onto itself
            } else if (a != 0) {
                uint32_t* d = dstRow + i;
                const uint32_t* sp = s + i;
                if (k) {
                    k->overOpaque(d, sp, run);
                } else {
                    for (int q = 0; q < run; ++q)
                        d[q] = Blend::OverOpaque(d[q], sp[q]);
                }
            }
            i += run;
        }
    }
}

// Additive rows from plain ARGB bits, uncoloured: per channel min(d + t, 255) with t the
// source channel, or (channel x alpha) >> 8 when scaleByAlpha; false when the saturation
// table is not the plain clamp or the vector paths are off.
bool AddRowsVector(uint32_t* dstRow, int dstPitch, const uint32_t* bits, int srcPitch, int sx, int sy, int w, int h,
                   bool scaleByAlpha, const uint8_t* sat)
{
    const Vec::RowKernels* k = Vec::ActiveKernels();
    // The kernel gets no table, so it can stand in only for a table that clamps plainly. Five
    // entries are probed, among them 256, the first sum that has to come out as 255. The refusal
    // comes before any write, so the caller can still draw the same rows pixel by pixel.
    if (!k || sat[0] != 0 || sat[200] != 200 || sat[255] != 255 || sat[256] != 255 || sat[511] != 255)
        return false;
    for (int j = 0; j < h; ++j, dstRow += dstPitch)
        k->add(dstRow, bits + static_cast<size_t>(sy + j) * srcPitch + sx, w, scaleByAlpha);
    return true;
}

// Applies a row kernel to each row of plain ARGB source rows.
template <typename Fn>
void ForEachRow(uint32_t* dstRow, int dstPitch, const uint32_t* bits, int srcPitch, int sx, int sy, int w, int h, Fn fn)
{
    for (int j = 0; j < h; ++j, dstRow += dstPitch)
        fn(dstRow, bits + static_cast<size_t>(sy + j) * srcPitch + sx, w);
}

// Blends in place, one pixel after another: fn gets the destination word first and the source word
// second, and its result replaces the destination. Clipping must be done before, as nothing is
// checked here.
template <typename Source, typename PixelFn>
void ForEachPixel(uint32_t* dstRow, int dstPitch, const Source& src, int sx, int sy, int w, int h, PixelFn fn)
{
    for (int j = 0; j < h; ++j, dstRow += dstPitch) {
        const auto srow = src.Row(sy + j);
        for (int i = 0; i < w; ++i)
            dstRow[i] = fn(dstRow[i], srow[sx + i]);
    }
}

}  // namespace

void MemoryImage::Blt(Image* srcImage, int x, int y, const Rect& srcRect, const Color& color, int drawMode)
{
    // A source of another kind draws nothing, and the image does not count as changed.
    MemoryImage* src = dynamic_cast<MemoryImage*>(srcImage);
    if (!src)
        return;
    // This comes before the source is looked at: when an image is drawn onto itself, its palette
    // form is gone by then and both sides use the same ARGB array.
    uint32_t* bits = GetBits();
    int sx = srcRect.mX, sy = srcRect.mY, w = srcRect.mWidth, h = srcRect.mHeight;
    if (!bits || (drawMode != 0 && drawMode != 1) || !ClipBlit(this, src, x, y, sx, sy, w, h)) {
        MarkChanged();
        return;
    }
    uint32_t* dstRow = bits + static_cast<size_t>(y) * mWidth + x;
    const bool white = IsOpaqueWhite(color);
    const uint32_t cr = Channel(color.GetRed()), cg = Channel(color.GetGreen()), cb = Channel(color.GetBlue());
    const uint32_t ca = Channel(color.GetAlpha());
    // The row kernels read a group of pixels before writing it: not for an image drawn
    // onto itself.
    const Vec::RowKernels* k = src == this ? nullptr : Vec::ActiveKernels();

    if (drawMode == 0) {
        // The run-length path needs an untinted source and a destination whose flags say that it
        // has no transparent or partly transparent pixel, because its blend does not work out a
        // new destination alpha.
        if (white && !mHasAlpha && !mHasTrans) {
            const uint8_t* rl = src->GetRLAlpha();
            WithSource(src, [&](const auto& s) { BltFast(dstRow, mWidth, s, rl, src->mWidth, sx, sy, w, h); });
        } else if (!white && k && !src->IsPalettized() && src->GetBits()) {
            // The tint kernel reads plain words only, so palettized sources, and images drawn onto
            // themselves, take the table-driven loop below instead.
            ForEachRow(dstRow, mWidth, src->GetBits(), src->mWidth, sx, sy, w, h,
                       [&](uint32_t* d, const uint32_t* s, int n) { k->overTinted(d, s, n, cr, cg, cb, ca); });
        } else if (!white) {
            uint8_t tintedAlpha[256];  // source alpha x ca / 255, once per call
            // There are only 256 possible alphas, so the division is done here and not for each
            // pixel: alpha 100 with ca = 128 gives 12800 / 255 = 50.
            for (uint32_t a = 0; a < 256; ++a)
                tintedAlpha[a] = static_cast<uint8_t>(a * ca / 255);
            WithSource(src, [&](const auto& s) {
                ForEachPixel(dstRow, mWidth, s, sx, sy, w, h, [&](uint32_t d, uint32_t p) {
                    return Blend::OverTintedAlpha(d, p, tintedAlpha[p >> 24], cr, cg, cb);
                });
            });
        } else if (k && !src->IsPalettized() && src->GetBits()) {
            ForEachRow(dstRow, mWidth, src->GetBits(), src->mWidth, sx, sy, w, h, k->over);
        } else {
            WithSource(src, [&](const auto& s) {
                ForEachPixel(dstRow, mWidth, s, sx, sy, w, h, [](uint32_t d, uint32_t p) { return Blend::Over(d, p); });
            });
        }
    } else {
        const uint8_t* sat = SaturationTable();
        // The source's flag picks the formula below, so a pending scan has to be finished first.
        src->UpdateAlphaFlags();
        const bool srcAlpha = src->mHasAlpha;
        // The vector path is tried inside the condition itself. When it refuses, it has drawn
        // nothing, and the next branches take over the whole blit.
        if (white && !src->IsPalettized() && src->GetBits() &&
            AddRowsVector(dstRow, mWidth, src->GetBits(), src->mWidth, sx, sy, w, h, srcAlpha, sat)) {
            // done by the vector path
        } else if (white && !srcAlpha) {
            // No source pixel is partly transparent, so the channels are added as they stand.
            WithSource(src, [&](const auto& s) {
                ForEachPixel(dstRow, mWidth, s, sx, sy, w, h, [sat](uint32_t d, uint32_t p) {
                    return Blend::Add(d, (p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF, sat);
                });
            });
        } else if (white) {
            WithSource(src, [&](const auto& s) {
                ForEachPixel(dstRow, mWidth, s, sx, sy, w, h, [sat](uint32_t d, uint32_t p) {
                    const uint32_t a = p >> 24;
                    // Partial alpha scales what is added: a channel of 200 at alpha 128 adds 25600
                    // >> 8 = 100.
                    return Blend::Add(d, (((p >> 16) & 0xFF) * a) >> 8, (((p >> 8) & 0xFF) * a) >> 8,
                                      ((p & 0xFF) * a) >> 8, sat);
                });
            });
        } else {
            // The tint takes in the colour's own alpha here, so the pixel loops multiply by one
            // factor per channel.
            const uint32_t r2 = cr * ca / 255, g2 = cg * ca / 255, b2 = cb * ca / 255;
            if (!srcAlpha) {
                WithSource(src, [&](const auto& s) {
                    ForEachPixel(dstRow, mWidth, s, sx, sy, w, h, [=](uint32_t d, uint32_t p) {
                        return Blend::Add(d, (((p >> 16) & 0xFF) * r2) >> 8, (((p >> 8) & 0xFF) * g2) >> 8,
                                          ((p & 0xFF) * b2) >> 8, sat);
                    });
                });
            } else {
                WithSource(src, [&](const auto& s) {
                    ForEachPixel(dstRow, mWidth, s, sx, sy, w, h, [=](uint32_t d, uint32_t p) {
                        const uint32_t a = p >> 24;
                        // Red and green are shifted once after the full product, which fits 32
                        // bits as 255 * 255 * 255 is below 2^24. Blue is shifted twice and can
                        // come out one lower: with all three factors 200, red gives 8000000 >> 16
                        // = 122 and blue gives (156 * 200) >> 8 = 121.
                        return Blend::Add(d, (((p >> 16) & 0xFF) * r2 * a) >> 16, (((p >> 8) & 0xFF) * g2 * a) >> 16,
                                          ((((p & 0xFF) * b2) >> 8) * a) >> 8, sat);
                    });
                });
            }
        }
    }
    MarkChanged();
}

// ---------------------------------------------------------------------------------------
// BltFloat / BltRotated: 16.16 bilinear, alpha-weighted

void MemoryImage::BltFloat(Image* src, float x, float y, const Rect& srcRect, const Rect& clip, const Color& color,
                           int drawMode)
{
    // A turn by 0 makes the steps below exactly one source pixel across and none down. The
    // fraction of x and y survives as the same bilinear weights for the whole blit.
    BltRotated(src, x, y, srcRect, clip, color, drawMode, 0.0, 0.0f, 0.0f);
}

void MemoryImage::BltRotated(Image* srcImage, float x, float y, const Rect& srcRect, const Rect& clip,
                             const Color& color, int drawMode, double angle, float centerX, float centerY)
{
    MemoryImage* src = dynamic_cast<MemoryImage*>(srcImage);
    if (!src)
        return;
    const bool white = IsOpaqueWhite(color);
    uint32_t* bits = GetBits();
    // The source rectangle, kept inside the source image.
    const Rect sr = ClipToImage(srcRect, src);
    // Normal mode draws only with opaque white, and the source needs two pixels each way, because
    // each sample reads a cell of 2 x 2 neighbours.
    if (!bits || (drawMode == 0 && !white) || (drawMode != 0 && drawMode != 1) || sr.mWidth < 2 || sr.mHeight < 2) {
        MarkChanged();
        return;
    }
    const double c = std::cos(angle), s = std::sin(angle);
    const double cx = centerX, cy = centerY;
    // Bounds of the turned source rectangle.
    double minX = 1e30, minY = 1e30, maxX = -1e30, maxY = -1e30;
    // The corners only bound the destination pixels to visit. Whether a pixel is drawn is decided
    // by its own source position, so bounds that are too wide cost time but paint nothing extra.
    const double cornerX[4] = {0.0, double(srcRect.mWidth), double(srcRect.mWidth), 0.0};
    const double cornerY[4] = {0.0, 0.0, double(srcRect.mHeight), double(srcRect.mHeight)};
    for (int k = 0; k < 4; ++k) {
        // This is the forward turn, source to destination, about the centre (cx, cy); the pixel
        // loop uses its inverse.
        const double px = (cornerX[k] - cx) * c + (cornerY[k] - cy) * s + cx + x;
        const double py = (cornerY[k] - cy) * c - (cornerX[k] - cx) * s + cy + y;
        minX = std::min(minX, px);
        maxX = std::max(maxX, px);
        minY = std::min(minY, py);
        maxY = std::max(maxY, py);
    }
    const int bx0 = static_cast<int>(std::floor(minX)), by0 = static_cast<int>(std::floor(minY));
    const int bx1 = static_cast<int>(std::ceil(maxX)), by1 = static_cast<int>(std::ceil(maxY));
    // Rounding outwards keeps pixels that are only partly covered; the clip and the image bounds
    // then cut the area.
    const Rect area = ClipToImage(Rect(bx0, by0, bx1 - bx0, by1 - by0).Intersection(clip), this);
    if (area.mWidth <= 0 || area.mHeight <= 0) {
        MarkChanged();
        return;
    }

    // Source position (relative to the source rectangle) of destination pixel (px, py):
    // u = (px - x - cx) cos - (py - y - cy) sin + cx, v = (px - x - cx) sin + (py - y - cy) cos + cy.
    const int64_t du = static_cast<int64_t>(std::llround(c * 65536.0));
    // One destination pixel to the right moves the source position by (du, dv) in 16.16: (65536,
    // 0) without a turn and (0, 65536) for a quarter turn.
    const int64_t dv = static_cast<int64_t>(std::llround(s * 65536.0));
    const int64_t limU = static_cast<int64_t>(sr.mWidth - 1) << 16;  // cell + 1 must stay inside
    // For a height of 8 the limit is 7 << 16, so the last usable cell is 6 and reads rows 6 and 7.
    const int64_t limV = static_cast<int64_t>(sr.mHeight - 1) << 16;
    const uint8_t* sat = SaturationTable();
    const uint32_t ca = Channel(color.GetAlpha());
    const uint32_t tr = Channel(color.GetRed()) * ca / 255, tg = Channel(color.GetGreen()) * ca / 255,
                   tb = Channel(color.GetBlue()) * ca / 255;
    const int offX = sr.mX, offY = sr.mY;
    const int srcPitch = src->mWidth;

    // The uncoloured normal mode from plain bits takes the row kernels on the part of each
    // row that samples inside the source (one stretch: u and v move linearly).
    const Vec::RowKernels* k =
        drawMode == 0 && !src->IsPalettized() && src != this && Vec::RotatedSourceFits(src->mWidth, sr.mHeight)
            ? Vec::ActiveKernels()
            : nullptr;
    WithSource(src, [&](const auto& source) {
        for (int py = area.mY; py < area.mY + area.mHeight; ++py) {
            const double ox = area.mX - x - cx, oy = py - y - cy;
            // Each row starts afresh from the exact position, so the rounding error in du and dv
            // grows only along one row and not down the picture. Adding a half before floor rounds
            // to nearest for negative positions as well.
            int64_t u = static_cast<int64_t>(std::floor((ox * c - oy * s + cx) * 65536.0 + 0.5));
            int64_t v = static_cast<int64_t>(std::floor((ox * s + oy * c + cy) * 65536.0 + 0.5));
            uint32_t* d = bits + static_cast<size_t>(py) * mWidth + area.mX;
            if (k) {
                // The kernel does no bounds test of its own here: only the stretch from the first
                // to the last inside pixel is handed to it. When no pixel is inside, first passes
                // last and the row is left alone.
                auto inside = [&](int i) {
                    const int64_t uu = u + i * du, vv = v + i * dv;
                    return uu >= 0 && vv >= 0 && uu < limU && vv < limV;
                };
                int first = 0, last = area.mWidth - 1;
                while (first <= last && !inside(first))
                    ++first;
                while (last >= first && !inside(last))
                    --last;
                if (first <= last)
                    k->rotatedOver(d + first, last - first + 1, static_cast<int32_t>(u + first * du),
                                   static_cast<int32_t>(v + first * dv), static_cast<int32_t>(du),
                                   static_cast<int32_t>(dv),
                                   src->GetBits() + static_cast<size_t>(offY) * srcPitch + offX, srcPitch);
                continue;
            }
            for (int i = 0; i < area.mWidth; ++i, u += du, v += dv, ++d) {
                // A position outside skips only this pixel; the loop still steps u, v and d, so
                // the later ones stay in line.
                if (u < 0 || v < 0 || u >= limU || v >= limV)
                    continue;
                const int col = static_cast<int>(u >> 16), row = static_cast<int>(v >> 16);
                // The fraction is forced odd, from 1 to 0xFFFF, so neither it nor its complement
                // is ever 0. u = 0x28000 means cell 2 with fx = 0x8001.
                const uint32_t fx = (static_cast<uint32_t>(u) & 0xFFFE) + 1;
                const uint32_t fy = (static_cast<uint32_t>(v) & 0xFFFE) + 1;
                const auto r0 = source.Row(offY + row);
                const auto r1 = source.Row(offY + row + 1);
                const uint32_t p00 = r0[offX + col], p10 = r0[offX + col + 1];
                const uint32_t p01 = r1[offX + col], p11 = r1[offX + col + 1];
                // Each weight is the neighbour's share of the cell times its alpha. In the middle
                // of a cell the share is about 16383, and with alpha 255 the weight is 4177665 >>
                // 16 = 63. The product of the two 16-bit factors is taken in 64 bits before it is
                // cut down.
                const uint32_t w00 = ((uint32_t((uint64_t(0x10000 - fx) * (0x10000 - fy)) >> 16)) * (p00 >> 24)) >> 16;
                const uint32_t w10 = ((uint32_t((uint64_t(fx) * (0x10000 - fy)) >> 16)) * (p10 >> 24)) >> 16;
                const uint32_t w01 = ((uint32_t((uint64_t(0x10000 - fx) * fy) >> 16)) * (p01 >> 24)) >> 16;
                const uint32_t w11 = ((uint32_t((uint64_t(fx) * fy) >> 16)) * (p11 >> 24)) >> 16;
                const uint32_t sa = w00 + w10 + w01 + w11;
                // All four neighbours are transparent here, or too faint to count. Leaving now
                // also keeps the division by sa below away from 0.
                if (sa == 0)
                    continue;
                // Colours are summed with weights that contain alpha, so a transparent neighbour
                // adds nothing and its hidden colour cannot tint the edge.
                const uint32_t rs = ((p00 >> 16) & 0xFF) * w00 + ((p10 >> 16) & 0xFF) * w10 +
                                    ((p01 >> 16) & 0xFF) * w01 + ((p11 >> 16) & 0xFF) * w11;
                const uint32_t gs = ((p00 >> 8) & 0xFF) * w00 + ((p10 >> 8) & 0xFF) * w10 + ((p01 >> 8) & 0xFF) * w01 +
                                    ((p11 >> 8) & 0xFF) * w11;
                const uint32_t bs = (p00 & 0xFF) * w00 + (p10 & 0xFF) * w10 + (p01 & 0xFF) * w01 + (p11 & 0xFF) * w11;
                const uint32_t r = rs >> 8, g = gs >> 8, b = bs >> 8;
                if (drawMode == 0) {
                    // Four truncated weights lose a little each, so a wholly opaque cell does not
                    // reach 255: in its middle the sum is 4 * 63 = 252. From 251 up the sample
                    // therefore counts as opaque and replaces the pixel; otherwise solid pictures
                    // would let the background show through.
                    if (sa >= 251) {
                        *d = 0xFF000000 | (std::min(r, 255u) << 16) | (std::min(g, 255u) << 8) | std::min(b, 255u);
                    } else {
                        // The sums are weighted by alpha already: divide the alpha out again before the
                        // alpha-over, or soft edges would come out darkened twice.
                        const uint32_t ur = std::min(rs / sa, 255u), ug = std::min(gs / sa, 255u),
                                       ub = std::min(bs / sa, 255u);
                        *d = Blend::OverWeighted(*d, (sa << 24) | (ur << 16) | (ug << 8) | ub, sa);
                    }
                } else if (white) {
                    *d = Blend::Add(*d, std::min(r, 255u), std::min(g, 255u), std::min(b, 255u), sat);
                } else {
                    *d = Blend::Add(*d, std::min(r * tr >> 8, 255u), std::min(g * tg >> 8, 255u),
                                    std::min(b * tb >> 8, 255u), sat);
                }
            }
        }
    });
    MarkChanged();
}

// ---------------------------------------------------------------------------------------
// StretchBlt

namespace {

// A source rectangle in fractional pixels, since a clipped destination edge seldom falls on a
// whole source pixel.
struct SourceArea
{
    double x, y, w, h;
};

// Clips the destination and maps the clipped part back onto the source.
bool StretchClip(const Rect& dest, const Rect& srcRect, const Rect& clip, Rect& clipped, SourceArea& area)
{
    clipped = dest.Intersection(clip);
    // The destination size is tested here because the next step divides by it.
    if (clipped.mWidth <= 0 || clipped.mHeight <= 0 || dest.mWidth <= 0 || dest.mHeight <= 0)
        return false;
    // Source pixels per destination pixel. Stretching 5 source pixels over 10 gives 0.5; if the
    // clip cuts the first 4, the area starts at 2 and is 5 + (6 - 10) * 0.5 = 3 wide.
    const double kx = double(srcRect.mWidth) / dest.mWidth, ky = double(srcRect.mHeight) / dest.mHeight;
    area.x = srcRect.mX + (clipped.mX - dest.mX) * kx;
    area.y = srcRect.mY + (clipped.mY - dest.mY) * ky;
    area.w = srcRect.mWidth + (clipped.mWidth - dest.mWidth) * kx;
    area.h = srcRect.mHeight + (clipped.mHeight - dest.mHeight) * ky;
    return true;
}

// The taps of a separable resample: destination sample i takes count[i] source samples
// from first[i] on, with 16.16 weights (summing to 0x10000) from weights[offset[i]] on.
struct Taps
{
    std::vector<int> first, count, offset;
    std::vector<uint32_t> weights;
};

// Builds the taps that turn source samples lo..hi-1 (positions start .. start + len) into n
// destination samples: linear interpolation with 8-bit weights when enlarging, a box filter
// over the covered length when reducing.
void BuildTaps(double start, double len, int n, int lo, int hi, Taps& t)
{
    t.first.assign(n, 0);
    t.count.assign(n, 0);
    t.offset.assign(n, 0);
    t.weights.clear();
    // Source samples per destination sample: up to 1.0 enlarges or copies, above that reduces.
    const double scale = len / n;
    for (int i = 0; i < n; ++i) {
        t.offset[i] = static_cast<int>(t.weights.size());
        if (scale <= 1.0) {
            // Sample centres are matched, hence the two halves. Turning 2 samples into 4 gives
            // scale 0.5; destination 1 lies at 0.75 - 0.5 = 0.25, so f = 64 and it takes 192/256
            // of sample 0 and 64/256 of sample 1.
            const double p = start + (i + 0.5) * scale - 0.5;
            const int j = static_cast<int>(std::floor(p));
            const int f = std::clamp(static_cast<int>((p - j) * 256.0), 0, 256);
            const int j0 = std::clamp(j, lo, hi - 1), j1 = std::clamp(j + 1, lo, hi - 1);
            // At the borders both neighbours clamp to the same sample, which then gets the full
            // weight. In the example destination 0 lies at -0.25 and takes sample 0 alone.
            if (j0 == j1 || f == 0 || f == 256) {
                t.first[i] = f == 256 ? j1 : j0;
                t.count[i] = 1;
                t.weights.push_back(0x10000);
            } else {
                t.first[i] = j0;
                t.count[i] = 2;
                t.weights.push_back(uint32_t(256 - f) << 8);
                t.weights.push_back(uint32_t(f) << 8);
            }
        } else {
            // Each destination sample averages the stretch a..b of the source. Turning 3 samples
            // into 2 gives 0..1.5 for the first: weights 43690 and 21845 add up to 65535, and the
            // missing 1 goes to the larger, making it 43691.
            const double a = start + i * scale, b = a + scale;
            int j0 = std::max(lo, static_cast<int>(std::floor(a)));
            int j1 = std::min(hi - 1, static_cast<int>(std::ceil(b)) - 1);
            // When the limits leave no sample in the stretch, the nearest valid one is taken.
            // Should its computed share be 0, the correction below still gives it the full weight.
            if (j1 < j0)
                j1 = j0 = std::clamp(j0, lo, hi - 1);
            t.first[i] = j0;
            t.count[i] = j1 - j0 + 1;
            uint32_t sum = 0;
            size_t largest = t.weights.size();
            for (int j = j0; j <= j1; ++j) {
                const double cover = std::min(b, double(j + 1)) - std::max(a, double(j));
                // A sample outside the stretch has negative cover, which must not reach the
                // conversion to unsigned.
                const uint32_t w = cover > 0 ? static_cast<uint32_t>(cover / scale * 65536.0) : 0;
                t.weights.push_back(w);
                sum += w;
                if (w > t.weights[largest])
                    largest = t.weights.size() - 1;
            }
            // The remainder of the rounding goes to the largest share, so the weights sum exactly.
            t.weights[largest] += 0x10000 - sum;
        }
    }
}

// Taps of an enlarging resample as the row kernels take them: source samples first and
// second with weights 256 - f and f (one tap: second = first, f = 0).
struct LerpTaps
{
    std::vector<int> first, second, f;
    // Works only for taps of one or two samples, as the enlarging branch makes them. The second
    // weight was stored as f << 8, so shifting it back recovers f exactly.
    void From(const Taps& t)
    {
        const size_t n = t.first.size();
        first.resize(n);
        second.resize(n);
        f.resize(n);
        for (size_t i = 0; i < n; ++i) {
            first[i] = t.first[i];
            second[i] = t.count[i] == 2 ? t.first[i] + 1 : t.first[i];
            f[i] = t.count[i] == 2 ? static_cast<int>(t.weights[t.offset[i] + 1] >> 8) : 0;
        }
    }
};

// The filtered stretch when both directions enlarge (every tap a pair of 8-bit weights):
// the same integers as the two passes below, with each resampled source row made once
// and kept while the destination rows between it and the next one use it.
void StretchEnlargeVector(const Vec::RowKernels& k, uint32_t* dst, int dstPitch, const uint32_t* bits, int srcPitch,
                          const Taps& hTaps, const Taps& vTaps, int cw, int ch)
{
    // Thread-locals are reached through a call on this platform: once per blit.
    static thread_local LerpTaps acrossTaps, downTaps;
    static thread_local std::vector<uint16_t> rowStore[2];
    LerpTaps& across = acrossTaps;
    LerpTaps& down = downTaps;
    std::vector<uint16_t>* rows = rowStore;
    across.From(hTaps);
    down.From(vTaps);
    // No buffer is filled yet. The marks start anew with each blit, because the buffers outlive
    // the call and still hold rows of an earlier picture.
    int held[2] = {-1, -1};
    for (int slot = 0; slot < 2; ++slot)
        rows[slot].resize(static_cast<size_t>(cw) * 4);
    // The buffer holding source row y, made now if needed; keep is the other row in use.
    auto rowOf = [&](int y, int keep) -> const uint16_t* {
        for (int slot = 0; slot < 2; ++slot)
            if (held[slot] == y)
                return rows[slot].data();
        // Overwrites the slot that does not hold the row to keep. For rows 0 and 1, row 0 goes to
        // slot 0 and row 1 to slot 1; when the pair moves on to 1 and 2, row 1 is found and row 2
        // replaces row 0. With a single tap both calls ask for the same row and the second finds
        // it.
        const int slot = held[0] == keep ? 1 : 0;
        held[slot] = y;
        k.lerpAcross(rows[slot].data(), bits + static_cast<size_t>(y) * srcPitch, across.first.data(),
                     across.second.data(), across.f.data(), cw);
        return rows[slot].data();
    };
    // Source rows move steadily downwards, so two buffers are enough and neighbouring destination
    // rows mostly find theirs ready.
    for (int j = 0; j < ch; ++j, dst += dstPitch) {
        const int y0 = down.first[j], y1 = down.second[j];
        const uint16_t* a = rowOf(y0, y1);
        const uint16_t* b = rowOf(y1, y0);
        k.lerpDownOver(dst, a, b, static_cast<uint32_t>(down.f[j]), cw);
    }
}

}  // namespace

void MemoryImage::StretchBlt(Image* srcImage, const Rect& destRect, const Rect& srcRect, const Rect& clip,
                             const Color& color, int, bool fast)
{
    MemoryImage* src = dynamic_cast<MemoryImage*>(srcImage);
    if (!src)
        return;
    uint32_t* bits = GetBits();
    Rect clipped;
    SourceArea area;
    // Empty rectangles are refused before StretchClip and before the clamps below, which need a
    // source of at least one pixel.
    if (!bits || srcRect.mWidth <= 0 || srcRect.mHeight <= 0 || src->mWidth <= 0 || src->mHeight <= 0 ||
        !StretchClip(destRect, srcRect, ClipToImage(clip, this), clipped, area)) {
        MarkChanged();
        return;
    }
    if (fast) {
        if (!IsOpaqueWhite(color)) {
            MarkChanged();
            return;
        }
        const double stepX = double(srcRect.mWidth) / destRect.mWidth,
                     stepY = double(srcRect.mHeight) / destRect.mHeight;
        // The source column for each destination pixel is worked out once and used for every row:
        // 2 columns stretched to 4 give 0, 0, 1, 1. The clamp covers a source rectangle that
        // reaches past the image.
        std::vector<int> cols(clipped.mWidth);
        for (int i = 0; i < clipped.mWidth; ++i)
            cols[i] = std::clamp(static_cast<int>(area.x + i * stepX), 0, src->mWidth - 1);
        const Vec::RowKernels* k = src->IsPalettized() || src == this ? nullptr : Vec::ActiveKernels();
        // Destination rows that take the same source row share one gathered copy of it.
        static thread_local std::vector<uint32_t> stretchedRow;
        std::vector<uint32_t>& stretchedVector = stretchedRow;  // one thread-local lookup
        stretchedVector.resize(clipped.mWidth);
        uint32_t* stretched = stretchedVector.data();
        // No row has been gathered yet; -1 cannot equal a clamped source row. The buffer survives
        // between calls, so this mark must not.
        int gathered = -1;
        WithSource(src, [&](const auto& s) {
            for (int j = 0; j < clipped.mHeight; ++j) {
                const int sy = std::clamp(static_cast<int>(area.y + j * stepY), 0, src->mHeight - 1);
                uint32_t* d = bits + static_cast<size_t>(clipped.mY + j) * mWidth + clipped.mX;
                if (k) {
                    if (sy != gathered)
                        k->gather(stretched, src->GetBits() + static_cast<size_t>(sy) * src->mWidth, cols.data(),
                                  clipped.mWidth);
                    gathered = sy;
                    k->over(d, stretched, clipped.mWidth);
                    continue;
                }
                const auto srow = s.Row(sy);
                for (int i = 0; i < clipped.mWidth; ++i)
                    d[i] = Blend::Over(d[i], srow[cols[i]]);
            }
        });
        MarkChanged();
        return;
    }

    // Filtered: the source area widened to whole pixels and kept inside the source.
    const int x0 = std::max(0, static_cast<int>(std::floor(area.x)));
    const int y0 = std::max(0, static_cast<int>(std::floor(area.y)));
    const int x1 = std::min(src->mWidth, static_cast<int>(std::ceil(area.x + area.w)));
    const int y1 = std::min(src->mHeight, static_cast<int>(std::ceil(area.y + area.h)));
    // Reached when the area lies wholly outside the source image.
    if (x1 <= x0 || y1 <= y0) {
        MarkChanged();
        return;
    }
    const int cw = clipped.mWidth, ch = clipped.mHeight;
    // Scratch space is kept between calls: a large fresh allocation per draw costs page faults.
    static thread_local Taps hTaps, vTaps;
    static thread_local std::vector<uint32_t> tmp;
    static thread_local std::vector<uint32_t> acc;
    // Both tables are rebuilt in full for each call; only their memory is reused.
    BuildTaps(area.x, area.w, cw, x0, x1, hTaps);
    BuildTaps(area.y, area.h, ch, y0, y1, vTaps);
    const Vec::RowKernels* k = src == this ? nullptr : Vec::ActiveKernels();
    // The kernels blend exactly two neighbours, so both directions must enlarge: a reducing tap
    // can take three samples or more. These are the same ratios by which BuildTaps chooses its
    // branch.
    if (k && !src->IsPalettized() && src->GetBits() && area.w / cw <= 1.0 && area.h / ch <= 1.0) {
        StretchEnlargeVector(*k, bits + static_cast<size_t>(clipped.mY) * mWidth + clipped.mX, mWidth, src->GetBits(),
                             src->mWidth, hTaps, vTaps, cw, ch);
        MarkChanged();
        return;
    }
    // Pass 1: each used source row resampled across into cw samples (a r g b, 8 fractional
    // bits, so that pass 2 stays within 32 bits: 0xFF00 x 0x10000 < 2^32).
    const int rows = y1 - y0;
    const size_t rowLen = static_cast<size_t>(cw) * 4;
    tmp.resize(static_cast<size_t>(rows) * rowLen);
    // This pass reads the source completely before pass 2 writes its first pixel, so an image
    // stretched onto itself is sampled from its old contents.
    WithSource(src, [&](const auto& s) {
        for (int r = 0; r < rows; ++r) {
            const auto srow = s.Row(y0 + r);
            uint32_t* out = &tmp[static_cast<size_t>(r) * rowLen];
            for (int i = 0; i < cw; ++i, out += 4) {
                const uint32_t* w = &hTaps.weights[hTaps.offset[i]];
                // The weights of one tap add up to 0x10000, so each sum stays at or below 255 *
                // 0x10000.
                const int first = hTaps.first[i], n = hTaps.count[i];
                uint32_t a = 0, rr = 0, g = 0, b = 0;
                for (int k = 0; k < n; ++k) {
                    const uint32_t p = srow[first + k], wk = w[k];
                    a += (p >> 24) * wk;
                    rr += ((p >> 16) & 0xFF) * wk;
                    g += ((p >> 8) & 0xFF) * wk;
                    b += (p & 0xFF) * wk;
                }
                out[0] = a >> 8;
                out[1] = rr >> 8;
                out[2] = g >> 8;
                out[3] = b >> 8;
            }
        }
    });
    // Pass 2: down the columns a whole row at a time, then the alpha-over onto the
    // destination.
    acc.resize(rowLen);
    for (int j = 0; j < ch; ++j) {
        // The sums must start at 0 for each destination row, as the buffer still holds the
        // previous one.
        std::fill(acc.begin(), acc.end(), 0);
        const uint32_t* w = &vTaps.weights[vTaps.offset[j]];
        for (int k = 0; k < vTaps.count[j]; ++k) {
            // Row 0 of tmp is source row y0, so tap rows are shifted back by y0: first = 5 with y0
            // = 3 begins at row 2.
            const uint32_t* in = &tmp[static_cast<size_t>(vTaps.first[j] - y0 + k) * rowLen];
            const uint32_t wk = w[k];
            uint32_t* a = acc.data();
            for (size_t q = 0; q < rowLen; ++q)
                a[q] += in[q] * wk;
        }
        uint32_t* d = bits + static_cast<size_t>(clipped.mY + j) * mWidth + clipped.mX;
        const uint32_t* a = acc.data();
        for (int i = 0; i < cw; ++i, a += 4) {
            // 24 fractional bits here: the top byte of each is the channel.
            const uint32_t sa = a[0] >> 24;
            if (sa == 0)
                continue;  // nothing to blend (and no division by zero)
            const uint32_t dd = d[i];
            const uint32_t da = dd >> 24;
            uint32_t newA, wt;
            // Gives the new alpha and the weight of the source colour, which depends on the alpha
            // already there. That weight and iw make 256 together, so no channel can pass 255.
            Blend::OverAlpha(da, sa, newA, wt);
            const uint32_t iw = 256 - wt;
            const uint32_t r = ((((dd >> 16) & 0xFF) * iw) >> 8) + (((a[1] >> 24) * wt) >> 8);
            const uint32_t g = ((((dd >> 8) & 0xFF) * iw) >> 8) + (((a[2] >> 24) * wt) >> 8);
            const uint32_t b = (((dd & 0xFF) * iw) >> 8) + (((a[3] >> 24) * wt) >> 8);
            d[i] = (newA << 24) | (r << 16) | (g << 8) | b;
        }
    }
    MarkChanged();
}

}  // namespace Kite
