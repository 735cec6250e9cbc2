// Fills and lines in surface memory. The pixel type P (uint16_t or uint32_t) selects
// the rounding terms, which differ deliberately between the two depths.

#include "display/SurfaceFill.h"

#include "display/SurfaceSimd.h"

#include <algorithm>

namespace Kite {

namespace {

// Picks the rounding at compile time: true for uint16_t pixels, false for uint32_t.
template <typename P>
constexpr bool kSixteen = sizeof(P) == 2;

// The colour term of a normal-mode fill for one channel.
template <typename P>
uint32_t FillColorTerm(const PackedChannel& ch, uint32_t c, uint32_t a)
{
    // Scaling by c + 1 lets a full channel reach the whole field: c 255 gives 256 * mask >> 8,
    // which is mask itself. With mask 0xF800, c 128 gives 0x7CF8, masked to 0x7800.
    if (a == 255)
        return (((c + 1) * ch.mask) >> 8) & ch.mask;
    // The two terms part when c * a ends in exactly half: c 1 and a 128 give (128 + 0x80) >> 8 = 1
    // at 16 bits but (128 + 0x7F) >> 8 = 0 at 32 bits.
    const uint32_t round = kSixteen<P> ? 0x80 : 0x7F;
    return (((((c * a + round) >> 8) + 1) * ch.mask) >> 8) & ch.mask;
}

// The destination term of a normal-mode fill for one channel.
template <typename P>
uint32_t FillDestTerm(const PackedChannel& ch, uint32_t p, uint32_t inverse)
{
    // At 16 bits the added mask keeps a nearly untouched field from dropping a step: for mask
    // 0x1F, field 31 and inverse 255, (7905 + 31) >> 8 stays 31, where 7905 >> 8 would be 30.
    const uint32_t round = kSixteen<P> ? ch.mask : 0;
    return ((ch.Field(p) * inverse + round) >> 8) & ch.mask;
}

template <typename P>
void FillNormal(const SurfaceView& v, const Rect& r, const BlitColor& c)
{
    // Each term is masked to its own field, so plain addition packs them. The word is the same for
    // the whole rectangle and is worked out once.
    const uint32_t word =
        FillColorTerm<P>(v.red, c.r, c.a) + FillColorTerm<P>(v.green, c.g, c.a) + FillColorTerm<P>(v.blue, c.b, c.a);
    // An opaque colour replaces the destination, so no pixel has to be read.
    if (c.a == 255) {
        for (int y = r.mY; y < r.mY + r.mHeight; ++y) {
            P* row = v.Row<P>(y) + r.mX;
            std::fill(row, row + r.mWidth, static_cast<P>(word));
        }
        return;
    }
    // Taken from 256, not 255, so that the later >> 8 gives the field back unchanged at alpha 0.
    // Here it runs from 256 down to 2.
    const uint32_t inverse = 256 - c.a;
    // A false return means nothing was drawn, so the scalar loop below can still blend every pixel
    // exactly once.
    if (SurfaceSimd::FillNormal(v, r, word, inverse))
        return;
    for (int y = r.mY; y < r.mY + r.mHeight; ++y) {
        P* row = v.Row<P>(y) + r.mX;
        for (int x = 0; x < r.mWidth; ++x) {
            const uint32_t p = row[x];
            row[x] = static_cast<P>(FillDestTerm<P>(v.red, p, inverse) + FillDestTerm<P>(v.green, p, inverse) +
                                    FillDestTerm<P>(v.blue, p, inverse) + word);
        }
    }
}

// Additive amount of a channel, brought to the field's width.
uint32_t AddAmount(const PackedChannel& ch, uint32_t c, uint32_t a)
{
    // Alpha is applied at 8 bits and the low bits dropped afterwards: c 200, a 128 and a 5-bit
    // field give 25600 / 255 = 100, then 100 >> 3 = 12. The field may have at most 8 bits, or the
    // shift count turns negative.
    return ((c * a) / 255) >> (8 - ch.bits);
}

template <typename P>
uint32_t AddPixel(const SurfaceView& v, uint32_t p, uint32_t ar, uint32_t ag, uint32_t ab)
{
    return Packed::AddValues(v, p, ar, ag, ab);
}

template <typename P>
void FillAdditive(const SurfaceView& v, const Rect& r, const BlitColor& c)
{
    // The amounts depend only on the colour, so alpha and field width are settled before the loop.
    // They are not yet shifted to the field's position.
    const uint32_t ar = AddAmount(v.red, c.r, c.a), ag = AddAmount(v.green, c.g, c.a), ab = AddAmount(v.blue, c.b, c.a);
    for (int y = r.mY; y < r.mY + r.mHeight; ++y) {
        P* row = v.Row<P>(y) + r.mX;
        for (int x = 0; x < r.mWidth; ++x)
            row[x] = static_cast<P>(AddPixel<P>(v, row[x], ar, ag, ab));
    }
}

// The colour term of a plotted line pixel for one channel.
uint32_t LineColorTerm(const PackedChannel& ch, uint32_t c, uint32_t a)
{
    // Rounds with half the mask instead of the fill's c + 1, so the two terms are not
    // interchangeable: for mask 0x1F and c 255 this gives 30, the fill 31.
    if (a == 255)
        return ((c * ch.mask + ch.mask / 2) >> 8) & ch.mask;
    // Alpha is folded into the channel first, then the result is scaled to the field: c 255 and a
    // 128 give 128, and with mask 0x1F (3968 + 15) >> 8 = 15.
    return (((((c * a + 0x80) >> 8) * ch.mask) + ch.mask / 2) >> 8) & ch.mask;
}

uint32_t LineDestTerm(const PackedChannel& ch, uint32_t p, uint32_t inverse)
{
    return ((ch.Field(p) * inverse + ch.mask / 2) >> 8) & ch.mask;
}

// Shared by both line modes: pixel receives the old surface value and returns the new one.
template <typename P, typename Pixel>
void PlotLine(const SurfaceView& v, double x1, double y1, double x2, double y2, Pixel pixel)
{
    WalkLine(x1, y1, x2, y2, [&](int x, int y) {
        // Endpoints arrive unclipped, so each visited position is tested before its row address is
        // formed. Removing this test would let a line write outside the surface.
        if (x < 0 || y < 0 || x >= v.width || y >= v.height)
            return;
        P* p = v.Row<P>(y) + x;
        *p = static_cast<P>(pixel(*p));
    });
}

template <typename P>
void LineNormal(const SurfaceView& v, double x1, double y1, double x2, double y2, const BlitColor& c)
{
    const uint32_t word =
        LineColorTerm(v.red, c.r, c.a) + LineColorTerm(v.green, c.g, c.a) + LineColorTerm(v.blue, c.b, c.a);
    // The opaque case ignores the old value handed to the callback.
    if (c.a == 255) {
        PlotLine<P>(v, x1, y1, x2, y2, [word](uint32_t) { return word; });
        return;
    }
    const uint32_t inverse = 256 - c.a;
    PlotLine<P>(v, x1, y1, x2, y2, [&](uint32_t p) {
        return LineDestTerm(v.red, p, inverse) + LineDestTerm(v.green, p, inverse) + LineDestTerm(v.blue, p, inverse) +
               word;
    });
}

template <typename P>
void LineAdditive(const SurfaceView& v, double x1, double y1, double x2, double y2, const BlitColor& c)
{
    const uint32_t ar = AddAmount(v.red, c.r, c.a), ag = AddAmount(v.green, c.g, c.a), ab = AddAmount(v.blue, c.b, c.a);
    PlotLine<P>(v, x1, y1, x2, y2, [&](uint32_t p) { return AddPixel<P>(v, p, ar, ag, ab); });
}

}  // namespace

// An empty or negative rectangle draws nothing, and so does a depth other than 16 or 32. No
// clipping happens further down, so a rectangle reaching outside the surface would write outside
// it.
void SurfaceFillNormal(const SurfaceView& view, const Rect& rect, const BlitColor& color)
{
    if (rect.mWidth <= 0 || rect.mHeight <= 0)
        return;
    if (view.bitsPerPixel == 16)
        FillNormal<uint16_t>(view, rect, color);
    else if (view.bitsPerPixel == 32)
        FillNormal<uint32_t>(view, rect, color);
}

void SurfaceFillAdditive(const SurfaceView& view, const Rect& rect, const BlitColor& color)
{
    if (rect.mWidth <= 0 || rect.mHeight <= 0)
        return;
    if (view.bitsPerPixel == 16)
        FillAdditive<uint16_t>(view, rect, color);
    else if (view.bitsPerPixel == 32)
        FillAdditive<uint32_t>(view, rect, color);
}

// Needs no clipping by the caller, unlike the fills, because PlotLine tests each pixel.
void SurfaceLineNormal(const SurfaceView& view, double x1, double y1, double x2, double y2, const BlitColor& color)
{
    if (view.bitsPerPixel == 16)
        LineNormal<uint16_t>(view, x1, y1, x2, y2, color);
    else if (view.bitsPerPixel == 32)
        LineNormal<uint32_t>(view, x1, y1, x2, y2, color);
}

void SurfaceLineAdditive(const SurfaceView& view, double x1, double y1, double x2, double y2, const BlitColor& color)
{
    if (view.bitsPerPixel == 16)
        LineAdditive<uint16_t>(view, x1, y1, x2, y2, color);
    else if (view.bitsPerPixel == 32)
        LineAdditive<uint32_t>(view, x1, y1, x2, y2, color);
}

}  // namespace Kite
