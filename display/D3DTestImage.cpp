// The test scenes' pixel buffer: filling, comparing and the texel layout of an
// upload. No device here.
#include "display/D3DTestImage.h"

#include <algorithm>
#include <cstring>

namespace Kite {

// The signed 32-bit differences keep a smaller channel minus a larger one from wrapping. Callers
// compare the sum with kTestColorTolerance, which is squared too: three channels each off by 16
// give 3 * 256 = 768, which still passes because the test is strictly greater.
int32_t ColorDistanceSquared(uint32_t a, uint32_t b)
{
    int32_t dr = static_cast<int32_t>((a >> 16) & 0xFF) - static_cast<int32_t>((b >> 16) & 0xFF);
    int32_t dg = static_cast<int32_t>((a >> 8) & 0xFF) - static_cast<int32_t>((b >> 8) & 0xFF);
    int32_t db = static_cast<int32_t>(a & 0xFF) - static_cast<int32_t>(b & 0xFF);
    return dr * dr + dg * dg + db * db;
}

// The low four bits of each channel are dropped, not rounded: 0xFF804020 becomes 0xF842.
uint16_t ToA4R4G4B4(uint32_t pixel)
{
    return static_cast<uint16_t>(((pixel >> 16) & 0xF000) | ((pixel >> 12) & 0x0F00) | ((pixel >> 8) & 0x00F0) |
                                 ((pixel >> 4) & 0x000F));
}

void D3DTestImage::Create(int32_t width, int32_t height)
{
    Free();
    if (width <= 0 || height <= 0)
        return;
    // The size is set only after the allocation, so a throwing new leaves the image empty at 0 x
    // 0.
    mBits.reset(new uint32_t[static_cast<size_t>(width) * static_cast<size_t>(height)]);
    mWidth = width;
    mHeight = height;
}

void D3DTestImage::Free()
{
    mBits.reset();
    mWidth = 0;
    mHeight = 0;
}

void D3DTestImage::FillRect(int x, int y, int width, int height, uint32_t color)
{
    for (int row = y; row < y + height; row++)
        std::fill(mBits.get() + row * mWidth + x, mBits.get() + row * mWidth + x + width, color);
}

void D3DTestImage::FillStripes()
{
    for (int y = 0; y < mHeight; y++)
        for (int x = 0; x < mWidth; x++)
            mBits[y * mWidth + x] = (x & 1) ? 0xFFFFFFFFu : 0xFF000000u;
}

void D3DTestImage::UploadRegion(void* texels, int pitch, int surfaceHeight, int x, int y, int width, int height,
                                bool use4444) const
{
    int w = std::min(width, mWidth - x);
    int h = std::min(height, mHeight - y);
    // Clearing comes before the early return, so a region wholly past the edge still leaves a
    // zeroed surface. An uncut region writes only its own texels and leaves the others as they
    // were.
    if (w != width || h != height)
        std::memset(texels, 0, static_cast<size_t>(pitch) * static_cast<size_t>(surfaceHeight));
    if (w <= 0 || h <= 0)
        return;
    for (int row = 0; row < h; row++) {
        const uint32_t* src = mBits.get() + (y + row) * mWidth + x;
        // Surface rows step by pitch in bytes, which may exceed the texels' width; the image's own
        // rows have no padding.
        uint8_t* dest = static_cast<uint8_t*>(texels) + static_cast<size_t>(row) * pitch;
        if (use4444) {
            uint16_t* out = reinterpret_cast<uint16_t*>(dest);
            for (int i = 0; i < w; i++)
                out[i] = ToA4R4G4B4(src[i]);
        } else {
            std::memcpy(dest, src, static_cast<size_t>(w) * 4);
        }
    }
}

bool D3DTestImage::CheckUniform(uint32_t expected, int32_t& count, int width, int height) const
{
    count = 0;
    bool uniform = true;
    const uint32_t first = mBits ? mBits[0] : 0;
    for (int y = 0; y < height; y++) {
        for (int x = 0; x < width; x++) {
            uint32_t pixel = GetPixel(x, y);
            if (ColorDistanceSquared(pixel, expected) > kTestColorTolerance)
                count++;
            // This exact comparison is independent of the tolerance: a block one shade off
            // throughout is uniform with a count of 0, while one stray pixel within the tolerance
            // clears only uniform.
            if (pixel != first)
                uniform = false;
        }
    }
    return uniform;
}

int32_t D3DTestImage::CountStripeErrors(int width, int height, int x, int y) const
{
    int32_t errors = 0;
    for (int row = 0; row < height; row++) {
        for (int i = 0; i < width; i++) {
            // Parity follows i, not x + i, so an odd x would see a FillStripes image inverted. The
            // zero alpha here has no effect on the distance.
            uint32_t expected = (i & 1) ? 0xFFFFFFu : 0u;
            if (ColorDistanceSquared(GetPixel(x + i, y + row), expected) > kTestColorTolerance)
                errors++;
        }
    }
    return errors;
}

}  // namespace Kite
