#pragma once
// Helpers shared by the graphics tests: images filled with known pixels and a look at
// them as PNG files in the test's working folder.

#include "graphics/ImageLib.h"
#include "graphics/MemoryImage.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace KiteTest {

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
