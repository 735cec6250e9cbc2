#pragma once
// Helpers shared by the graphics tests: images filled with known pixels, a look at
// them as PNG files in the test's working folder, and a guard for the vector level.

#include "graphics/ImageLib.h"
#include "graphics/MemoryImage.h"
#include "graphics/PixelKernels.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace KiteTest {

// Lifts any cap on the vector level (Vec::SetLevel) when it goes out of scope, so a
// test that runs the blitters at each level in turn leaves the best level to the tests
// after it, even when a failed assertion ends it early.
struct VectorLevelGuard
{
    ~VectorLevelGuard() { Kite::Vec::SetEnabled(true); }
};

// An image of w x h pixels, all `fill`, with the alpha flags scanned from its pixels.
inline Kite::MemoryImage* MakeImage(int w, int h, uint32_t fill)
{
    std::vector<uint32_t> px(static_cast<size_t>(w) * h, fill);
    auto* img = new Kite::MemoryImage;
    img->SetBits(px.data(), w, h);
    return img;
}

inline Kite::MemoryImage* MakeImage(int w, int h, const std::vector<uint32_t>& px)
{
    auto* img = new Kite::MemoryImage;
    img->SetBits(px.data(), w, h);
    return img;
}

inline uint32_t Px(Kite::MemoryImage* img, int x, int y)
{
    return img->GetBits()[y * img->GetWidth() + x];
}

inline std::vector<uint32_t> Pixels(Kite::MemoryImage* img)
{
    const uint32_t* b = img->GetBits();
    return std::vector<uint32_t>(b, b + static_cast<size_t>(img->GetWidth()) * img->GetHeight());
}

// Saves the image (scaled up by `zoom`) as a PNG through the project's own writer.
inline bool SaveForViewing(Kite::MemoryImage* img, const std::string& name, int zoom = 1)
{
    Kite::ImageLib::Image out;
    if (!out.Allocate(img->GetWidth() * zoom, img->GetHeight() * zoom))
        return false;
    for (int y = 0; y < out.mHeight; ++y)
        for (int x = 0; x < out.mWidth; ++x)
            out.mBits[y * out.mWidth + x] = Px(img, x / zoom, y / zoom);
    return Kite::ImageLib::WritePng(name, &out);
}

// A source 16 pixels wide and 40,000 rows tall: past row 32,767 a row number no longer
// fits 16 signed bits, nor a 16.16 position 32. Red and green tell the row, blue the
// column; columns 0 mod 5 are clear, 1 mod 5 partial (alpha 0x60), the rest opaque.
const int kTallWidth = 16, kTallHeight = 40000;

inline uint32_t TallAlpha(int x)
{
    return x % 5 == 0 ? 0 : x % 5 == 1 ? 0x60 : 0xFF;
}

inline std::vector<uint32_t> TallPixels()
{
    std::vector<uint32_t> px(static_cast<size_t>(kTallWidth) * kTallHeight);
    for (int y = 0; y < kTallHeight; ++y)
        for (int x = 0; x < kTallWidth; ++x)
            px[static_cast<size_t>(y) * kTallWidth + x] =
                (TallAlpha(x) << 24) | (uint32_t(y >> 8) << 16) | (uint32_t(y & 0xFF) << 8) | uint32_t(x * 16);
    return px;
}

// Rotated blits of the whole tall source (angle, centre in the source, position) onto a
// destination of the given size, each reading rows on both sides of 32,768.
struct TallBlit
{
    const char* what;
    double angle;
    float cx, cy, x, y;
    int destWidth, destHeight;
};

inline const TallBlit kTallBlits[] = {
    // Source rows 39,980 to 39,999 on destination rows 0 to 19, columns 8 on.
    {"angle 0, the last rows", 0.0, 0, 0, 8, -39980, 32, 24},
    // Turned about source point (8, 32768), which lands at (32, 32).
    {"0.3 rad about row 32768", 0.3, 8, 32768, 24, 32 - 32768, 64, 64},
    // A quarter turn lays the column along a destination row: source rows 32,668 to
    // 32,867 across it.
    {"a quarter turn across row 32768", 1.5707963267948966, 0, 0, -32668, 20, 200, 24},
};

inline std::vector<uint8_t> ReadFileBytes(const std::string& path)
{
    std::vector<uint8_t> data;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        int c;
        while ((c = std::fgetc(f)) != EOF)
            data.push_back(static_cast<uint8_t>(c));
        std::fclose(f);
    }
    return data;
}

inline bool WriteFileBytes(const std::string& path, const std::vector<uint8_t>& data)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool ok = data.empty() || std::fwrite(data.data(), 1, data.size(), f) == data.size();
    return std::fclose(f) == 0 && ok;
}

}  // namespace KiteTest
