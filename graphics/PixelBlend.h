#pragma once
// Integer pixel arithmetic shared by the software blitters. Pixels are 0xAARRGGBB;
// every division rounds down.

#include <cstdint>

namespace Kite {
namespace Blend {

// The two divisions of the alpha-over, for every destination and source alpha:
// newA = da + (255 - da) sa / 255 and w = 255 sa / newA (0 where sa = 0).
struct OverTable
{
    uint8_t newA[256][256];
    uint8_t weight[256][256];
    OverTable()
    {
        for (uint32_t da = 0; da < 256; ++da)
            for (uint32_t sa = 0; sa < 256; ++sa) {
                const uint32_t a = da + (255 - da) * sa / 255;
                newA[da][sa] = static_cast<uint8_t>(a);
                weight[da][sa] = static_cast<uint8_t>(a ? 255 * sa / a : 0);
            }
    }
};

inline const OverTable& GetOverTable()
{
    static const OverTable table;
    return table;
}

// newA and w of the alpha-over; an opaque destination needs no table.
inline void OverAlpha(uint32_t da, uint32_t sa, uint32_t& newA, uint32_t& w)
{
    if (da == 255) {
        newA = 255;
        w = sa;
    } else {
        const OverTable& t = GetOverTable();
        newA = t.newA[da][sa];
        w = t.weight[da][sa];
    }
}

// Alpha-over of s onto d for a source alpha sa > 0: newA = da + (255 - da) sa / 255,
// w = 255 sa / newA; red and green (d (256 - w) + s w) / 256, blue d (256 - w) / 256 +
// s w / 256 (two floors); the alpha becomes newA.
inline uint32_t OverWeighted(uint32_t d, uint32_t s, uint32_t sa)
{
    uint32_t newA, w;
    OverAlpha(d >> 24, sa, newA, w);
    const uint32_t iw = 256 - w;
    // red and green share one multiply each side: lanes 00RR00GG
    const uint32_t drg = (d & 0xFF0000) | ((d >> 8) & 0xFF);
    const uint32_t srg = (s & 0xFF0000) | ((s >> 8) & 0xFF);
    const uint32_t rg = ((drg * iw + srg * w) >> 8) & 0xFF00FF;
    const uint32_t b = (((d & 0xFF) * iw) >> 8) + (((s & 0xFF) * w) >> 8);
    return (newA << 24) | (rg & 0xFF0000) | ((rg & 0xFF) << 8) | b;
}

inline uint32_t Over(uint32_t d, uint32_t s)
{
    const uint32_t sa = s >> 24;
    return sa == 0 ? d : OverWeighted(d, s, sa);
}

// Partial pixel onto an opaque destination (the run-length fast path): weight sa,
// result alpha 255.
inline uint32_t OverOpaque(uint32_t d, uint32_t s)
{
    const uint32_t sa = s >> 24;
    const uint32_t iw = 256 - sa;
    const uint32_t drg = (d & 0xFF0000) | ((d >> 8) & 0xFF);
    const uint32_t srg = (s & 0xFF0000) | ((s >> 8) & 0xFF);
    const uint32_t rg = ((drg * iw + srg * sa) >> 8) & 0xFF00FF;
    const uint32_t b = (((d & 0xFF) * iw) >> 8) + (((s & 0xFF) * sa) >> 8);
    return 0xFF000000 | (rg & 0xFF0000) | ((rg & 0xFF) << 8) | b;
}

// Tinted alpha-over with colour (cr, cg, cb, ca) != opaque white, for the tinted source
// alpha sa = source alpha x ca / 255.
inline uint32_t OverTintedAlpha(uint32_t d, uint32_t s, uint32_t sa, uint32_t cr, uint32_t cg, uint32_t cb)
{
    if (sa == 0)
        return d;
    uint32_t newA, w;
    OverAlpha(d >> 24, sa, newA, w);
    const uint32_t iw = 256 - w;
    const uint32_t r = (((s >> 16) & 0xFF) * w * cr + ((d >> 16) & 0xFF) * iw * 256) >> 16;
    const uint32_t g = (((((s >> 8) & 0xFF) * w * cg) >> 8) + ((d >> 8) & 0xFF) * iw) >> 8;
    const uint32_t b = (((s & 0xFF) * w * cb) >> 16) + (((d & 0xFF) * iw) >> 8);
    return (newA << 24) | (r << 16) | (g << 8) | b;
}

// Additive: per channel sat[d + t], destination alpha kept.
inline uint32_t Add(uint32_t d, uint32_t tr, uint32_t tg, uint32_t tb, const uint8_t* sat)
{
    return (d & 0xFF000000) | (uint32_t(sat[((d >> 16) & 0xFF) + tr]) << 16) |
           (uint32_t(sat[((d >> 8) & 0xFF) + tg]) << 8) | uint32_t(sat[(d & 0xFF) + tb]);
}

}  // namespace Blend
}  // namespace Kite
