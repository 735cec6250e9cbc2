// Rotated and stretched surface blits, templated on the pixel type P (uint16_t or
// uint32_t); the floating-point set-up runs once per row, the inner loops step in 16.16.

#include "display/SurfaceTransform.h"

#include "display/SurfaceSimd.h"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <vector>

namespace Kite {

namespace {

// Cuts the span [lo, hi] of one axis so that every sample pos + i step has its next
// neighbour inside a source of n pixels; false when the row has no sample left.
bool CutSpan(int64_t pos, int64_t step, int64_t n, int64_t& lo, int64_t& hi)
{
    // Positions are 16.16 and rise along the row. A start already at the last source pixel can
    // only move further out; rejecting it here also covers the case where the division for hi
    // truncates a small negative value to 0.
    if (step >= 1) {
        if ((pos >> 16) >= n - 1)
            return false;
        // With steps of at most 65536, the sample at this index lies above 65536 - step and so is
        // never negative. Position 0 with step 65536 gives 1, so that row starts at source pixel
        // 1.
        const int64_t first = (65536 - pos) / step;
        if (first > 0)
            lo = std::max(lo, first);
        // 0x17FFF is a pixel and a half less one unit, which keeps the last sample at source pixel
        // n - 2 or below. For n 10, pos 0 and step 65536 it gives 557057 / 65536 = 8, whose
        // neighbour 9 still exists.
        hi = std::min(hi, (n * 65536 - pos - 0x17FFF) / step);
    } else if (step <= -1) {
        // Positions fall along the row, so a negative start never comes back into the source.
        if (pos < 0)
            return false;
        // The extra pixel compared with the rising case makes up for the truncating division. For
        // n 10, pos 12 * 65536 and step -65536 it gives -294911 / -65536 = 4, which lands on
        // source pixel 8.
        const int64_t first = (n * 65536 - pos - 0x27FFF) / step;
        if (first >= 0)
            lo = std::max(lo, first);
        // Stops while the position is still at least 0x7FFF. The same example gives index 11,
        // which is source pixel 1.
        hi = std::min(hi, (0x7FFF - pos) / step);
    } else if (pos < 0 || pos >= (n - 1) * 65536) {
        // With a step of 0 the coordinate is constant, so the whole row is either in or out and lo
        // and hi stay as they were.
        return false;
    }
    // lo and hi are only ever narrowed, so calling this once per axis with the same pair leaves
    // the indices valid for both.
    return lo <= hi;
}

// The weighted source sum of a channel brought to the field's width: the channel at
// bit offset 0, 8 or 16 of the ARGB word, and the field's bits.
inline uint32_t Scaled(uint32_t sum, int offset, int bits)
{
    // The weights are on a scale of 256, so a sum has its top bit just below offset + 16. A blue
    // of 200 at weight 255 gives 51000, and for a 5-bit field 51000 >> 11 = 24.
    return sum >> (offset + 16 - bits);
}

// One row span of the rotated blit, indices lo to hi, sampling from (U, V) in steps of
// (du, dv), the positions in 64 bits: in a source rectangle some 32768 pixels wide or
// tall they pass 2^31. Pal reads the taps through index bytes; Mode 0 blends uncoloured,
// 1 blends coloured, 2 adds.
template <typename P, bool Pal, int Mode>
void RotatedSpan(const SurfaceView& v, P* row, int lo, int hi, int64_t U, int64_t V, int64_t du, int64_t dv,
                 const ArgbSource& src, int x0, int y0, const BlitColor& c)
{
    const size_t width = src.width;
    for (int i = lo; i <= hi; ++i) {
        // Worked out from the index rather than accumulated, so a span may start at any lo.
        const int64_t u = U + i * du, w = V + i * dv;
        // x0 and y0 move the position from the source rectangle into the whole image. The taps
        // below also read one pixel right and one row down, which stays inside the rectangle only
        // because CutSpan has limited lo and hi.
        const size_t at = (static_cast<size_t>(y0 + (w >> 16))) * width + x0 + (u >> 16);
        uint32_t p00, p10, p01, p11;
        // For a palettised source, bits is the table the index bytes look up, not the pixels.
        if (Pal) {
            const uint8_t* idx = src.indices + at;
            p00 = src.bits[idx[0]], p10 = src.bits[idx[1]], p01 = src.bits[idx[width]], p11 = src.bits[idx[width + 1]];
        } else {
            const uint32_t* px = src.bits + at;
            p00 = px[0], p10 = px[1], p01 = px[width], p11 = px[width + 1];
        }
        // Forcing the fractions odd keeps them in 1 to 65535. With a fraction of 0 on both axes,
        // 65536 * 65536 would wrap to 0 in 32 bits and the nearest pixel would lose its weight.
        const uint32_t fu = (static_cast<uint32_t>(u) & 0xFFFE) + 1, fv = (static_cast<uint32_t>(w) & 0xFFFE) + 1;
        // Each weight combines the tap's bilinear share with its alpha, so transparent taps add no
        // colour. An opaque tap at fractions 1 and 1 gets 65534 * 255 >> 16 = 254.
        uint32_t w00 = ((((65536 - fu) * (65536 - fv)) >> 16) * (p00 >> 24)) >> 16;
        uint32_t w10 = ((((65536 - fv) * fu) >> 16) * (p10 >> 24)) >> 16;
        uint32_t w01 = ((((65536 - fu) * fv) >> 16) * (p01 >> 24)) >> 16;
        uint32_t w11 = (((fu * fv) >> 16) * (p11 >> 24)) >> 16;
        if (Mode == 1) {
            w00 = (w00 * c.a) >> 8;
            w10 = (w10 * c.a) >> 8;
            w01 = (w01 * c.a) >> 8;
            w11 = (w11 * c.a) >> 8;
        }
        // Channels are summed in their place in the ARGB word, without shifting down first. The
        // weights total at most 254, so even the red sum fits in 32 bits.
        const uint32_t sb = (p00 & 0xFF) * w00 + (p10 & 0xFF) * w10 + (p01 & 0xFF) * w01 + (p11 & 0xFF) * w11;
        const uint32_t sg = (p00 & 0xFF00) * w00 + (p10 & 0xFF00) * w10 + (p01 & 0xFF00) * w01 + (p11 & 0xFF00) * w11;
        const uint32_t sr =
            (p00 & 0xFF0000) * w00 + (p10 & 0xFF0000) * w10 + (p01 & 0xFF0000) * w01 + (p11 & 0xFF0000) * w11;
        const uint32_t d = row[i];
        uint32_t out;
        // Adding does not darken the destination. The amounts are passed at field width, before
        // any shift into position.
        if (Mode == 2) {
            out =
                Packed::AddValues(v, d, (Scaled(sr, 16, v.red.bits) * c.fr) >> 8,
                                  (Scaled(sg, 8, v.green.bits) * c.fg) >> 8, (Scaled(sb, 0, v.blue.bits) * c.fb) >> 8);
        } else {
            // What the source leaves over goes to the destination. Since the weights total at most
            // 254, this is at least 2, even under an opaque source.
            const uint32_t wd = 256 - (w00 + w10 + w01 + w11);
            uint32_t vr, vg, vb;
            if (Mode == 1) {
                // Shifting down by 8 before multiplying keeps the product within 32 bits. A colour
                // channel of 255 multiplies by 256 and so gives the uncoloured value.
                vr = Scaled((sr >> 8) * (c.r + 1), 16, v.red.bits);
                vg = Scaled((sg >> 8) * (c.g + 1), 8, v.green.bits);
                vb = Scaled((sb >> 8) * (c.b + 1), 0, v.blue.bits);
            } else {
                vr = Scaled(sr, 16, v.red.bits);
                vg = Scaled(sg, 8, v.green.bits);
                vb = Scaled(sb, 0, v.blue.bits);
            }
            out = ((vr << v.red.shift) & v.red.mask) + ((vg << v.green.shift) & v.green.mask) +
                  ((vb << v.blue.shift) & v.blue.mask) + Packed::Darken(v, d, wd);
        }
        row[i] = static_cast<P>(out);
    }
}

// Walks the destination rows of bounds and maps each back into the source by the rotation about
// the centre. Along a row the source position moves by (cos, sin), so only the start is worked out
// in floating point.
template <typename P, bool Pal, int Mode>
void Rotated(const SurfaceView& v, const ArgbSource& src, float x, float y, const Rect& sr, const AreaD& bounds,
             double angle, float centerX, float centerY, const BlitColor& c)
{
    const double cs = std::cos(angle), sn = std::sin(angle);
    const int64_t du = static_cast<int64_t>(cs * 65536), dv = static_cast<int64_t>(sn * 65536);
    const int left = static_cast<int>(bounds.mX), top = static_cast<int>(bounds.mY);
    const int64_t last = static_cast<int64_t>(bounds.mWidth - 1.0);
    const double cx = centerX, cy = centerY;
    for (int r = 0; r < bounds.mHeight; ++r) {
        // The pixel's offset from the placed centre. Adding centerX and centerY after the rotation
        // gives coordinates relative to the source rectangle's corner, which is what CutSpan
        // expects.
        const double dx0 = left - cx - x, dy0 = top + r - cy - y;
        const int64_t U = static_cast<int64_t>((dx0 * cs - dy0 * sn + cx) * 65536);
        const int64_t V = static_cast<int64_t>((dx0 * sn + dy0 * cs + cy) * 65536);
        int64_t lo = 0, hi = last;
        // The second cut narrows what the first left. A row that misses the source is skipped, but
        // later rows may still hit it.
        if (!CutSpan(U, du, sr.mWidth, lo, hi) || !CutSpan(V, dv, sr.mHeight, lo, hi))
            continue;
        // After the cut every position lies inside the source rectangle: in 32 bits for a
        // rectangle the vector span can address, which it checks.
        if (Mode == 0 && !Pal) {
            // The vector span counts from its own first pixel, so the start moves on by lo steps
            // and the row pointer by lo pixels.
            const int32_t u0 = static_cast<int32_t>(U + lo * du), v0 = static_cast<int32_t>(V + lo * dv);
            if (SurfaceSimd::RotatedSpan(
                    v, reinterpret_cast<uint8_t*>(v.Row<P>(top + r) + left + lo), static_cast<int>(hi - lo + 1), u0, v0,
                    static_cast<int32_t>(du), static_cast<int32_t>(dv),
                    src.bits + static_cast<size_t>(sr.mY) * src.width + sr.mX, src.width, sr.mHeight))
                continue;
        }
        // The scalar span takes the uncut start and row pointer, because its index runs from lo
        // itself.
        RotatedSpan<P, Pal, Mode>(v, v.Row<P>(top + r) + left, static_cast<int>(lo), static_cast<int>(hi), U, V, du, dv,
                                  src, sr.mX, sr.mY, c);
    }
}

template <typename P>
void Rotated(const SurfaceView& v, const ArgbSource& src, float x, float y, const Rect& sr, const AreaD& bounds,
             double angle, float centerX, float centerY, const BlitColor& c, int drawMode)
{
    // Additive drawing takes mode 2 whether or not the colour is white; white only selects between
    // the two blending modes.
    const int mode = drawMode == 1 ? 2 : c.white ? 0 : 1;
    const bool pal = src.indices != nullptr;
    // The tags carry the choices as types, so palette and mode become template arguments and the
    // tests in the pixel loop are on constants.
    auto run = [&](auto palTag, auto modeTag) {
        Rotated<P, decltype(palTag)::value, decltype(modeTag)::value>(v, src, x, y, sr, bounds, angle, centerX, centerY,
                                                                      c);
    };
    using T = std::true_type;
    using F = std::false_type;
    using M0 = std::integral_constant<int, 0>;
    using M1 = std::integral_constant<int, 1>;
    using M2 = std::integral_constant<int, 2>;
    if (pal)
        mode == 0 ? run(T(), M0()) : mode == 1 ? run(T(), M1()) : run(T(), M2());
    else
        mode == 0 ? run(F(), M0()) : mode == 1 ? run(F(), M1()) : run(F(), M2());
}

template <typename P>
void Stretch(const SurfaceView& v, const NativeSource& src, const Rect& dest, const AreaD& area, const BlitColor& c,
             int drawMode, bool mirrored)
{
    // Source distance per destination pixel in 16.16: 64 source pixels over 128 give 32768, so the
    // columns taken run 0, 0, 1, 1. The divisions rely on the caller having refused an empty
    // destination.
    const int64_t du = static_cast<int64_t>(area.mWidth * 65536 / dest.mWidth);
    const int64_t dv = static_cast<int64_t>(area.mHeight * 65536 / dest.mHeight);
    const int64_t u0 = static_cast<int64_t>(area.mX * 65536);
    int64_t vpos = static_cast<int64_t>(area.mY * 65536);
    // Other 32-bit layouts are refused by the vector path anyway, so the tables are not built for
    // them.
    if ((sizeof(P) == 4 && v.IsXRGB8888()) || sizeof(P) == 2) {
        // The vector path takes the sample positions worked out once.
        std::vector<int> columns(dest.mWidth), rows(dest.mHeight);
        // An area reaching past the source repeats its edge pixel instead of reading outside.
        for (int i = 0; i < dest.mWidth; ++i)
            columns[i] = std::clamp(static_cast<int>((u0 + i * du) >> 16), 0, src.width - 1);
        for (int j = 0; j < dest.mHeight; ++j)
            rows[j] = std::clamp(static_cast<int>((vpos + j * dv) >> 16), 0, src.height - 1);
        // vpos has not been advanced yet, so after a refusal the scalar loop starts from the same
        // first row.
        if (SurfaceSimd::StretchNearest(v, src, dest, columns.data(), rows.data(), c, drawMode, mirrored))
            return;
    }
    // Mirroring reverses only the destination walk: d starts at the right edge and moves left
    // while the source still advances.
    const int step = mirrored ? -1 : 1;
    const uint32_t colorMask = v.ColorMask();
    uint8_t scaled[256];
    // Holds the product of source alpha and colour alpha for every possible source alpha, saving a
    // division per pixel: 128 with a colour alpha of 128 gives 16384 / 255 = 64.
    for (uint32_t a = 0; a < 256; ++a)
        scaled[a] = static_cast<uint8_t>(a * c.a / 255);
    for (int j = 0; j < dest.mHeight; ++j, vpos += dv) {
        const int line = std::clamp(static_cast<int>(vpos >> 16), 0, src.height - 1);
        const size_t base = static_cast<size_t>(line) * src.width;
        P* d = v.Row<P>(dest.mY + j) + (mirrored ? dest.mX + dest.mWidth - 1 : dest.mX);
        int64_t u = u0;
        for (int i = 0; i < dest.mWidth; ++i, u += du, d += step) {
            const size_t at = base + std::clamp(static_cast<int>(u >> 16), 0, src.width - 1);
            // For a palettised source, native is indexed by the pixel's index byte; otherwise it
            // holds one word per pixel.
            const uint32_t n = src.indices ? src.native[src.indices[at]] : src.native[at];
            if (drawMode == 0) {
                if (c.white) {
                    const uint32_t a = n >> 24;
                    // Alpha 0 leaves the destination alone. The colour bits of n are added as they
                    // stand, so without this test any left in a transparent word would show.
                    if (a != 0)
                        *d = static_cast<P>(Packed::Darken(v, *d, 256 - a) + (n & colorMask));
                } else {
                    // The skip tests the product, so a faint pixel under a faint colour can also
                    // round to 0 and be left out.
                    const uint32_t a = scaled[n >> 24];
                    if (a != 0)
                        *d = static_cast<P>(Packed::TintOver(v, *d, n, 256 - a, c));
                }
            } else {
                *d = static_cast<P>(c.white ? Packed::Add(v, *d, n) : Packed::AddTinted(v, *d, n, c));
            }
        }
    }
}

}  // namespace

void SurfaceBltRotated(const SurfaceView& view, const ArgbSource& src, float x, float y, const Rect& srcRect,
                       const AreaD& bounds, double angle, float centerX, float centerY, const BlitColor& color,
                       int drawMode)
{
    // Bilinear sampling needs a right and a lower neighbour, hence at least 2 by 2 source pixels.
    // Draw modes other than 0 and 1 draw nothing.
    if (!src.bits || srcRect.mWidth < 2 || srcRect.mHeight < 2 || bounds.mWidth <= 0 || bounds.mHeight <= 0 ||
        (drawMode != 0 && drawMode != 1))
        return;
    if (view.bitsPerPixel == 16)
        Rotated<uint16_t>(view, src, x, y, srcRect, bounds, angle, centerX, centerY, color, drawMode);
    else if (view.bitsPerPixel == 32)
        Rotated<uint32_t>(view, src, x, y, srcRect, bounds, angle, centerX, centerY, color, drawMode);
}

void SurfaceStretchNearest(const SurfaceView& view, const NativeSource& src, const Rect& dest, const AreaD& srcArea,
                           const BlitColor& color, int drawMode, bool mirrored)
{
    // The size checks protect Stretch: a destination side of 0 would divide by zero, and an empty
    // source would give the clamps an upper bound below 0.
    if (!src.native || dest.mWidth <= 0 || dest.mHeight <= 0 || src.width <= 0 || src.height <= 0 ||
        (drawMode != 0 && drawMode != 1))
        return;
    if (view.bitsPerPixel == 16)
        Stretch<uint16_t>(view, src, dest, srcArea, color, drawMode, mirrored);
    else if (view.bitsPerPixel == 32)
        Stretch<uint32_t>(view, src, dest, srcArea, color, drawMode, mirrored);
}

}  // namespace Kite
