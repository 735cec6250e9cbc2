// Measures of screen pictures that the game's window tests and the game's cost
// benchmark use to tell screens apart: the share of pixels that are near black,
// near white, or clearly changed between two pictures.
#pragma once

#include "graphics/ImageLib.h"

#include <cstdint>
#include <cstdlib>

namespace TestSupport {

// Share (0..1) of the picture's pixels for which test(pixel) holds.
template <typename Test>
double Share(Kite::ImageLib::Image* image, Test test)
{
    const uint32_t* p = image->GetBits();
    const int n = image->mWidth * image->mHeight;
    int count = 0;
    for (int i = 0; i < n; ++i)
        if (test(p[i]))
            ++count;
    return n > 0 ? double(count) / n : 0.0;
}

// Share of pixels that are near black.
inline double BlackShare(Kite::ImageLib::Image* image)
{
    return Share(image, [](uint32_t p) { return (p & 0xE0E0E0) == 0; });
}

// Share of pixels that are near white.
inline double WhiteShare(Kite::ImageLib::Image* image)
{
    return Share(image, [](uint32_t p) { return (p & 0xF0F0F0) == 0xF0F0F0; });
}

// Share of pixels that differ clearly (more than 60 summed over the channels)
// between two pictures; 1 when either is missing or their sizes differ.
inline double ChangedShare(Kite::ImageLib::Image* a, Kite::ImageLib::Image* b)
{
    if (!a || !b || a->mWidth != b->mWidth || a->mHeight != b->mHeight)
        return 1.0;
    const uint32_t* pa = a->GetBits();
    const uint32_t* pb = b->GetBits();
    const int n = a->mWidth * a->mHeight;
    int changed = 0;
    for (int i = 0; i < n; ++i) {
        int diff = 0;
        for (int shift = 0; shift < 24; shift += 8)
            diff += std::abs(int((pa[i] >> shift) & 0xFF) - int((pb[i] >> shift) & 0xFF));
        if (diff > 60)
            ++changed;
    }
    return n > 0 ? double(changed) / n : 0.0;
}

}  // namespace TestSupport
