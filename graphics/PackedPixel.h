#pragma once
// Pixel arithmetic on packed pixel words of a display format (16-bit 565 / 555 or
// 32-bit 0x00RRGGBB, described by masks, shifts and field widths), shared by the
// premultiplied caches of memory images and the blitters that write such words. Every
// multiplication is unsigned 32-bit, every division rounds down.

#include "core/Color.h"

#include <cstdint>

namespace Kite {

// One colour field of a packed pixel word.
struct PackedChannel
{
    uint32_t mask = 0;
    int shift = 0;
    int bits = 0;
    // 2 * max + 1 entries, entry i = min(i, max), max = (1 << bits) - 1 (additive mode).
    const int* saturate = nullptr;

    uint32_t Field(uint32_t p) const { return p & mask; }
    uint32_t Value(uint32_t p) const { return (p & mask) >> shift; }
};

struct PackedFormat
{
    PackedChannel red, green, blue;

    // The three colour masks together.
    uint32_t ColorMask() const { return red.mask | green.mask | blue.mask; }
    // 0x00RRGGBB in 32 bits: the format the vector paths handle.
    bool IsXRGB8888() const { return red.mask == 0xFF0000 && green.mask == 0xFF00 && blue.mask == 0xFF; }
};

// The drawing colour. A blit is uncoloured when it is opaque white; the colour factors
// are r' = r a / 255, g' = g a / 255, b' = b a / 255.
struct BlitColor
{
    uint32_t r = 255, g = 255, b = 255, a = 255;
    uint32_t fr = 255, fg = 255, fb = 255;
    bool white = true;

    static BlitColor From(const Color& color)
    {
        BlitColor c;
        c.r = static_cast<uint32_t>(color.GetRed()) & 0xFF;
        c.g = static_cast<uint32_t>(color.GetGreen()) & 0xFF;
        c.b = static_cast<uint32_t>(color.GetBlue()) & 0xFF;
        c.a = static_cast<uint32_t>(color.GetAlpha()) & 0xFF;
        c.white = c.r == 255 && c.g == 255 && c.b == 255 && c.a == 255;
        c.fr = c.r * c.a / 255;
        c.fg = c.g * c.a / 255;
        c.fb = c.b * c.a / 255;
        return c;
    }
};

namespace Packed {

// An ARGB word premultiplied by its alpha into the format; the alpha stays in the top
// byte: channel (c (a + 1)) >> 8, brought to the field's width.
inline uint32_t Premultiply(uint32_t p, const PackedFormat& f)
{
    const uint32_t m = (p >> 24) + 1;
    const uint32_t blue = ((((p & 0xFF) * m) >> 8) >> (8 - f.blue.bits) << f.blue.shift) & f.blue.mask;
    const uint32_t green = ((((p & 0xFF00) * m) >> 8) >> (16 - f.green.bits) << f.green.shift) & f.green.mask;
    const uint32_t red = ((((p & 0xFF0000) * m) >> 8) >> (24 - f.red.bits) << f.red.shift) & f.red.mask;
    return red | green | blue | (p & 0xFF000000);
}

// Σ ((field(d) inverse) >> 8) & M: the destination's share under a source of weight
// 256 - inverse.
inline uint32_t Darken(const PackedFormat& f, uint32_t d, uint32_t inverse)
{
    return (((f.red.Field(d) * inverse) >> 8) & f.red.mask) + (((f.green.Field(d) * inverse) >> 8) & f.green.mask) +
           (((f.blue.Field(d) * inverse) >> 8) & f.blue.mask);
}

// Σ ((field(n) c') >> 8) & M: a native word scaled by the colour factors.
inline uint32_t Tint(const PackedFormat& f, uint32_t n, const BlitColor& c)
{
    return (((f.red.Field(n) * c.fr) >> 8) & f.red.mask) + (((f.green.Field(n) * c.fg) >> 8) & f.green.mask) +
           (((f.blue.Field(n) * c.fb) >> 8) & f.blue.mask);
}

// Σ ((field(d) k + field(n) c') >> 8) & M: a coloured native word over the destination
// with destination weight k.
inline uint32_t TintOver(const PackedFormat& f, uint32_t d, uint32_t n, uint32_t k, const BlitColor& c)
{
    return (((f.red.Field(d) * k + f.red.Field(n) * c.fr) >> 8) & f.red.mask) +
           (((f.green.Field(d) * k + f.green.Field(n) * c.fg) >> 8) & f.green.mask) +
           (((f.blue.Field(d) * k + f.blue.Field(n) * c.fb) >> 8) & f.blue.mask);
}

// Per channel table[value(d) + add] << shift.
inline uint32_t AddValues(const PackedFormat& f, uint32_t d, uint32_t ar, uint32_t ag, uint32_t ab)
{
    return (uint32_t(f.red.saturate[f.red.Value(d) + ar]) << f.red.shift) |
           (uint32_t(f.green.saturate[f.green.Value(d) + ag]) << f.green.shift) |
           (uint32_t(f.blue.saturate[f.blue.Value(d) + ab]) << f.blue.shift);
}

// A native word added onto the destination, uncoloured.
inline uint32_t Add(const PackedFormat& f, uint32_t d, uint32_t n)
{
    return AddValues(f, d, f.red.Value(n), f.green.Value(n), f.blue.Value(n));
}

// A native word scaled by the colour factors, (value c') >> 8, added onto the destination.
inline uint32_t AddTinted(const PackedFormat& f, uint32_t d, uint32_t n, const BlitColor& c)
{
    return AddValues(f, d, (f.red.Value(n) * c.fr) >> 8, (f.green.Value(n) * c.fg) >> 8, (f.blue.Value(n) * c.fb) >> 8);
}

// An ARGB pixel s blended with its own alpha a straight onto the destination:
// ((field(d) (256 - a) + M / 2 + S) >> 8) & M, S = (c a M) >> 8 in 16 bits and
// ((c a) >> 8) M in 32 bits, c the source's 8-bit channel.
template <bool Sixteen>
inline uint32_t BlendArgbChannel(const PackedChannel& ch, uint32_t d, uint32_t c, uint32_t a)
{
    const uint32_t s = Sixteen ? (c * a * ch.mask) >> 8 : ((c * a) >> 8) * ch.mask;
    return ((ch.Field(d) * (256 - a) + ch.mask / 2 + s) >> 8) & ch.mask;
}

template <bool Sixteen>
inline uint32_t BlendArgb(const PackedFormat& f, uint32_t d, uint32_t s)
{
    const uint32_t a = s >> 24;
    return BlendArgbChannel<Sixteen>(f.red, d, (s >> 16) & 0xFF, a) +
           BlendArgbChannel<Sixteen>(f.green, d, (s >> 8) & 0xFF, a) +
           BlendArgbChannel<Sixteen>(f.blue, d, s & 0xFF, a);
}

}  // namespace Packed
}  // namespace Kite
