// Surface blits, templated on the pixel type P (uint16_t or uint32_t) and on how the
// source's native words are read (per pixel or through index bytes).

#include "display/SurfaceBlit.h"

#include "display/SurfaceSimd.h"
#include "graphics/PackedPixel.h"

namespace Kite {

namespace {

// Reads native words of one source row: per pixel, or per index byte.
struct DirectRow
{
    const uint32_t* words;
    uint32_t operator[](int i) const { return words[i]; }
};

struct PaletteRow
{
    const uint32_t* table;
    const uint8_t* indices;
    uint32_t operator[](int i) const { return table[indices[i]]; }
};

// Calls fn(row reader, run bytes) for each source row, with the destination row pointer
// at the row's first written pixel.
template <typename P, typename Fn>
void ForEachRow(const SurfaceView& v, const NativeSource& src, int x, int y, const Rect& sr, bool mirrored, Fn fn)
{
    for (int j = 0; j < sr.mHeight; ++j) {
        const size_t offset = static_cast<size_t>(sr.mY + j) * src.width + sr.mX;
        // Mirroring moves only the start of the row: with x = 10 and a width of 4 it begins at 13,
        // and the caller's step of -1 brings source column 3 to 10.
        P* dest = v.Row<P>(y + j) + (mirrored ? x + sr.mWidth - 1 : x);
        const uint8_t* runs = src.runs ? src.runs + offset : nullptr;
        // The reader is picked once per row and fn is compiled for both types, so the pixel loops
        // carry no palette test.
        if (src.indices)
            fn(PaletteRow{src.native, src.indices + offset}, runs, dest);
        else
            fn(DirectRow{src.native + offset}, runs, dest);
    }
}

// The alpha of a run's first pixel decides for the whole run: 0 skips it, 255 writes it without
// reading the destination (unless the colour has alpha of its own), and anything else blends it. A
// run that starts clear or opaque must therefore be so throughout, while a blended run may mix
// alphas.
template <typename P>
void BltAlpha(const SurfaceView& v, const NativeSource& src, int x, int y, const Rect& sr, const BlitColor& c,
              bool mirrored)
{
    const int step = mirrored ? -1 : 1;
    const int w = sr.mWidth;
    const uint32_t colorMask = v.ColorMask();
    // a x colour alpha / 255 for every a, once per call.
    uint8_t scaled[256];
    for (uint32_t a = 0; a < 256; ++a)
        scaled[a] = static_cast<uint8_t>(a * c.a / 255);
    ForEachRow<P>(v, src, x, y, sr, mirrored, [&](const auto& row, const uint8_t* runs, P* dest) {
        int i = 0;
        while (i < w) {
            int run = runs[i];
            // Entry i is the length counted from column i, so the rectangle may start inside a
            // run. Its right edge may cut one too: a run of 12 with 5 columns left becomes 5.
            // Entries must be at least 1, or i would not advance and the loop would not end.
            if (run > w - i)
                run = w - i;
            const uint32_t first = row[i] >> 24;
            if (first != 0) {
                P* d = dest + i * step;
                // This branch does not look at c.a, so a colour flagged white must have full alpha
                // as well.
                if (c.white) {
                    if (first == 255) {
                        for (int k = 0; k < run; ++k)
                            d[k * step] = static_cast<P>(row[i + k] & colorMask);
                    } else {
                        for (int k = 0; k < run; ++k) {
                            const uint32_t n = row[i + k];
                            // The source colour is added unscaled, so native words must hold
                            // colour already multiplied by their alpha. For alpha 64 Darken gets
                            // 256 - 64 = 192.
                            d[k * step] =
                                static_cast<P>(Packed::Darken(v, d[k * step], 256 - (n >> 24)) + (n & colorMask));
                        }
                    }
                } else if (first == 255 && c.a == 255) {
                    for (int k = 0; k < run; ++k)
                        d[k * step] = static_cast<P>(Packed::Tint(v, row[i + k], c));
                } else {
                    for (int k = 0; k < run; ++k) {
                        const uint32_t n = row[i + k];
                        // Pixel alpha 200 under colour alpha 128 scales to 25600 / 255 = 100, so
                        // TintOver gets 156.
                        d[k * step] = static_cast<P>(Packed::TintOver(v, d[k * step], n, 256 - scaled[n >> 24], c));
                    }
                }
            }
            i += run;
        }
    });
}

template <typename P>
void BltOpaque(const SurfaceView& v, const NativeSource& src, int x, int y, const Rect& sr, bool keyed)
{
    const uint32_t colorMask = v.ColorMask();
    ForEachRow<P>(v, src, x, y, sr, false, [&](const auto& row, const uint8_t*, P* dest) {
        for (int i = 0; i < sr.mWidth; ++i) {
            const uint32_t n = row[i];
            if (!keyed || (n >> 24) != 0)
                dest[i] = static_cast<P>(n & colorMask);
        }
    });
}

// Does not use ForEachRow, which hands out native words: here ARGB values are blended one by one.
// With indices set, bits is the colour table and not the picture.
template <typename P>
void BltVolatile(const SurfaceView& v, const ArgbSource& src, int x, int y, const Rect& sr)
{
    for (int j = 0; j < sr.mHeight; ++j) {
        const size_t offset = static_cast<size_t>(sr.mY + j) * src.width + sr.mX;
        P* dest = v.Row<P>(y + j) + x;
        for (int i = 0; i < sr.mWidth; ++i) {
            const uint32_t s = src.indices ? src.bits[src.indices[offset + i]] : src.bits[offset + i];
            dest[i] = static_cast<P>(Packed::BlendArgb<sizeof(P) == 2>(v, dest[i], s));
        }
    }
}

template <typename P>
void BltAdditive(const SurfaceView& v, const NativeSource& src, int x, int y, const Rect& sr, const BlitColor& c,
                 bool mirrored)
{
    const int step = mirrored ? -1 : 1;
    const int w = sr.mWidth;
    ForEachRow<P>(v, src, x, y, sr, mirrored, [&](const auto& row, const uint8_t* runs, P* dest) {
        int i = 0;
        while (i < w) {
            int run = runs[i];
            if (run > w - i)
                run = w - i;
            // Only the colour bits count here, not alpha. Adding black changes nothing, so a run
            // that starts black is dropped whole and must be black throughout.
            if ((row[i] & 0xFFFFFF) != 0) {
                P* d = dest + i * step;
                if (c.white) {
                    for (int k = 0; k < run; ++k)
                        d[k * step] = static_cast<P>(Packed::Add(v, d[k * step], row[i + k]));
                } else {
                    for (int k = 0; k < run; ++k)
                        d[k * step] = static_cast<P>(Packed::AddTinted(v, d[k * step], row[i + k], c));
                }
            }
            i += run;
        }
    });
}

}  // namespace

void SurfaceBltAlpha(const SurfaceView& view, const NativeSource& src, int x, int y, const Rect& srcRect,
                     const BlitColor& color, bool mirrored)
{
    if (srcRect.mWidth <= 0 || srcRect.mHeight <= 0 || !src.native || !src.runs)
        return;
    // True ends the blit here. On false the surface must still be untouched, since the loops below
    // go over the whole area and would blend pixels a second time. They draw nothing at depths
    // other than 16 and 32.
    if (SurfaceSimd::BltAlpha(view, src, x, y, srcRect, color, mirrored))
        return;
    if (view.bitsPerPixel == 16)
        BltAlpha<uint16_t>(view, src, x, y, srcRect, color, mirrored);
    else if (view.bitsPerPixel == 32)
        BltAlpha<uint32_t>(view, src, x, y, srcRect, color, mirrored);
}

void SurfaceBltOpaque(const SurfaceView& view, const NativeSource& src, int x, int y, const Rect& srcRect, bool keyed)
{
    // The run table is not required, because BltOpaque decides pixel by pixel and ignores it.
    if (srcRect.mWidth <= 0 || srcRect.mHeight <= 0 || !src.native)
        return;
    if (SurfaceSimd::BltOpaque(view, src, x, y, srcRect, keyed))
        return;
    if (view.bitsPerPixel == 16)
        BltOpaque<uint16_t>(view, src, x, y, srcRect, keyed);
    else if (view.bitsPerPixel == 32)
        BltOpaque<uint32_t>(view, src, x, y, srcRect, keyed);
}

void SurfaceBltVolatile(const SurfaceView& view, const ArgbSource& src, int x, int y, const Rect& srcRect)
{
    if (srcRect.mWidth <= 0 || srcRect.mHeight <= 0 || !src.bits)
        return;
    // No vector version is tried first, so the scalar loop serves both depths.
    if (view.bitsPerPixel == 16)
        BltVolatile<uint16_t>(view, src, x, y, srcRect);
    else if (view.bitsPerPixel == 32)
        BltVolatile<uint32_t>(view, src, x, y, srcRect);
}

void SurfaceBltAdditive(const SurfaceView& view, const NativeSource& src, int x, int y, const Rect& srcRect,
                        const BlitColor& color, bool mirrored)
{
    if (srcRect.mWidth <= 0 || srcRect.mHeight <= 0 || !src.native || !src.runs)
        return;
    // As with the alpha blit, false must come before any write, or the source would be added
    // twice.
    if (SurfaceSimd::BltAdditive(view, src, x, y, srcRect, color, mirrored))
        return;
    if (view.bitsPerPixel == 16)
        BltAdditive<uint16_t>(view, src, x, y, srcRect, color, mirrored);
    else if (view.bitsPerPixel == 32)
        BltAdditive<uint32_t>(view, src, x, y, srcRect, color, mirrored);
}

}  // namespace Kite
