#pragma once
// What the surface blitters work on: locked surface memory in the display's 16- or
// 32-bit pixel format, a source's premultiplied native words, and the drawing colour.
// Plain data, so that the blitters can be run on any buffer (tests use memory buffers
// with the masks of each format).

#include "graphics/PackedPixel.h"

#include <cstddef>
#include <cstdint>

namespace Kite {

struct SurfaceView : PackedFormat
{
    uint8_t* pixels = nullptr;  // pixel (0, 0)
    int pitch = 0;              // bytes from one row to the next
    int bitsPerPixel = 0;       // 16 or 32
    int width = 0, height = 0;  // for the line blitter's bounds check only

    template <typename P>
    P* Row(int y) const
    {
        return reinterpret_cast<P*>(pixels + static_cast<ptrdiff_t>(y) * pitch);
    }
};

// The premultiplied native words of a source (MemoryImage::GetNativeAlpha), per pixel,
// or per colour-table entry read through index bytes, and one of its run-length tables.
struct NativeSource
{
    const uint32_t* native = nullptr;
    const uint8_t* indices = nullptr;  // palettised: one index byte per pixel
    const uint8_t* runs = nullptr;     // RLAlpha or RLAdditive, one byte per pixel
    int width = 0;                     // the source image's width (row step)
    int height = 0;
};

// ARGB pixels of a source (the rotated blit reads them), per pixel or through a palette.
struct ArgbSource
{
    const uint32_t* bits = nullptr;    // per pixel, or the 256-entry colour table
    const uint8_t* indices = nullptr;  // palettised: one index byte per pixel
    int width = 0;
};

}  // namespace Kite
