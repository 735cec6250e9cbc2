#pragma once
// Surface memory for blitter tests: a buffer with the masks, shifts and saturation
// tables of a 16-bit 565 or 555 or a 32-bit 0x00RRGGBB display, or of a 16-bit word with
// narrower fields (3-3-2 in its low byte, 4-4-4 in its low 12 bits) that no display
// offers but a pixel format may describe.
#include <cstdint>
#include <memory>
#include <vector>

#include "display/SurfaceView.h"
#include "graphics/MemoryImage.h"

namespace SurfaceTestSupport {

enum class Format {
    R565,
    R555,
    X8888,
    R332,
    R444
};

inline const char* Name(Format f)
{
    switch (f) {
    case Format::R565:
        return "565";
    case Format::R555:
        return "555";
    case Format::X8888:
        return "8888";
    case Format::R332:
        return "332";
    case Format::R444:
        return "444";
    }
    return "?";
}

// Every format, for tests that run in each.
const Format kAllFormats[] = {Format::X8888, Format::R565, Format::R555, Format::R332, Format::R444};

class TestSurface
{
public:
    TestSurface(Format format, int width, int height, uint32_t fill = 0) : mWidth(width), mHeight(height)
    {
        // Red, green and blue field widths and shifts.
        struct Layout
        {
            int bits[3], shifts[3];
        };
        const Layout layout = format == Format::R565   ? Layout{{5, 6, 5}, {11, 5, 0}}
                              : format == Format::R555 ? Layout{{5, 5, 5}, {10, 5, 0}}
                              : format == Format::R332 ? Layout{{3, 3, 2}, {5, 2, 0}}
                              : format == Format::R444 ? Layout{{4, 4, 4}, {8, 4, 0}}
                                                       : Layout{{8, 8, 8}, {16, 8, 0}};
        const int* bits = layout.bits;
        const int* shifts = layout.shifts;
        Kite::PackedChannel* channels[3] = {&mView.red, &mView.green, &mView.blue};
        for (int c = 0; c < 3; ++c) {
            const int max = (1 << bits[c]) - 1;
            for (int i = 0; i <= 2 * max; ++i)
                mSaturate[c].push_back(i < max ? i : max);
            *channels[c] = {uint32_t(max) << shifts[c], shifts[c], bits[c], mSaturate[c].data()};
        }
        mView.bitsPerPixel = format == Format::X8888 ? 32 : 16;
        // A pitch wider than the row, so that row stepping is checked too.
        mView.pitch = (width + 3) * (mView.bitsPerPixel / 8);
        mStore.assign(static_cast<size_t>(mView.pitch) * height / 4 + 1, 0);
        mView.pixels = reinterpret_cast<uint8_t*>(mStore.data());
        mView.width = width;
        mView.height = height;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                Set(x, y, fill);
    }

    TestSurface(const TestSurface& other)
        : mView(other.mView), mWidth(other.mWidth), mHeight(other.mHeight), mStore(other.mStore)
    {
        for (int c = 0; c < 3; ++c)
            mSaturate[c] = other.mSaturate[c];
        mView.pixels = reinterpret_cast<uint8_t*>(mStore.data());
        mView.red.saturate = mSaturate[0].data();
        mView.green.saturate = mSaturate[1].data();
        mView.blue.saturate = mSaturate[2].data();
    }
    TestSurface& operator=(const TestSurface&) = delete;

    uint32_t At(int x, int y) const
    {
        return mView.bitsPerPixel == 16 ? mView.Row<uint16_t>(y)[x] : mView.Row<uint32_t>(y)[x];
    }
    void Set(int x, int y, uint32_t p)
    {
        if (mView.bitsPerPixel == 16)
            mView.Row<uint16_t>(y)[x] = static_cast<uint16_t>(p);
        else
            mView.Row<uint32_t>(y)[x] = p;
    }
    std::vector<uint32_t> Pixels() const
    {
        std::vector<uint32_t> out;
        for (int y = 0; y < mHeight; ++y)
            for (int x = 0; x < mWidth; ++x)
                out.push_back(At(x, y));
        return out;
    }
    // The pixels as opaque ARGB words, each field widened to 8 bits (its top
    // bits repeated below), for saving a picture to look at.
    std::vector<uint32_t> Argb() const
    {
        const Kite::PackedChannel* channels[3] = {&mView.red, &mView.green, &mView.blue};
        std::vector<uint32_t> out;
        for (uint32_t p : Pixels()) {
            uint32_t argb = 0xFF000000u;
            for (int c = 0; c < 3; ++c) {
                const uint32_t max = (1u << channels[c]->bits) - 1;
                const uint32_t v = (p >> channels[c]->shift) & max;
                argb |= (v * 255 / max) << (16 - 8 * c);
            }
            out.push_back(argb);
        }
        return out;
    }
    // The padding between rows is never written.
    bool PaddingUntouched() const
    {
        const int bpp = mView.bitsPerPixel / 8;
        for (int y = 0; y < mHeight; ++y)
            for (int b = mWidth * bpp; b < mView.pitch; ++b)
                if (mView.pixels[static_cast<size_t>(y) * mView.pitch + b] != 0)
                    return false;
        return true;
    }
    // The display format of this surface, for the premultiplied caches of sources.
    Kite::NativeDisplay Display() const
    {
        Kite::NativeDisplay d;
        d.mRedMask = mView.red.mask, d.mGreenMask = mView.green.mask, d.mBlueMask = mView.blue.mask;
        d.mRedBits = mView.red.bits, d.mGreenBits = mView.green.bits, d.mBlueBits = mView.blue.bits;
        d.mRedShift = mView.red.shift, d.mGreenShift = mView.green.shift, d.mBlueShift = mView.blue.shift;
        return d;
    }

    Kite::SurfaceView mView;

private:
    int mWidth, mHeight;
    std::vector<int> mSaturate[3];
    std::vector<uint32_t> mStore;
};

// A memory image with these pixels, width x (size / width).
inline std::unique_ptr<Kite::MemoryImage> MakeSource(const std::vector<uint32_t>& pixels, int width)
{
    std::unique_ptr<Kite::MemoryImage> image(new Kite::MemoryImage);
    image->SetBits(pixels.data(), width, static_cast<int>(pixels.size()) / width);
    return image;
}

// The surface blitters' view of image for display: its premultiplied native pixels,
// its palette indices when it has a palette, and its alpha runs (the additive runs
// with additiveRuns).
inline Kite::NativeSource Native(Kite::MemoryImage* image, Kite::NativeDisplay& display, bool additiveRuns = false)
{
    Kite::NativeSource s;
    s.native = image->GetNativeAlpha(&display);
    s.indices = image->IsPalettized() ? image->mColorIndices : nullptr;
    s.runs = additiveRuns ? image->GetRLAdditive(&display) : image->GetRLAlpha();
    s.width = image->mWidth;
    s.height = image->mHeight;
    return s;
}

}  // namespace SurfaceTestSupport
