#pragma once
// Shared helpers of the font tests: text files in the working folder, a font host that
// serves pictures from memory or from disk and records the errors it is shown, and
// pixel access.

#include "core/Common.h"
#include "graphics/FontData.h"
#include "graphics/ImageLib.h"
#include "graphics/MemoryImage.h"

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace FontTest {

// Writes the text as it stands (binary: no newline translation).
inline void WriteFile(const std::string& path, const std::string& text)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f) {
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
}

// A memory image of the given size, every pixel set to fill.
inline Kite::MemoryImage* MakeImage(int width, int height, uint32_t fill = 0)
{
    Kite::MemoryImage* image = new Kite::MemoryImage();
    std::vector<uint32_t> bits(static_cast<size_t>(width) * height, fill);
    image->SetBits(bits.data(), width, height);
    return image;
}

inline uint32_t Pixel(Kite::MemoryImage* image, int x, int y)
{
    return image->GetBits()[y * image->GetWidth() + x];
}

// Saves the picture, enlarged zoom times, as a PNG in the working folder for viewing.
inline bool SaveForViewing(Kite::MemoryImage* image, const std::string& name, int zoom = 1)
{
    Kite::ImageLib::Image out;
    if (!out.Allocate(image->GetWidth() * zoom, image->GetHeight() * zoom))
        return false;
    for (int y = 0; y < out.mHeight; ++y)
        for (int x = 0; x < out.mWidth; ++x)
            out.mBits[y * out.mWidth + x] = Pixel(image, x / zoom, y / zoom) | 0xFF000000;
    return Kite::ImageLib::WritePng(name, &out);
}

class TestHost : public Kite::FontHost
{
public:
    ~TestHost() override
    {
        for (auto& entry : mImages)
            delete entry.second;
    }

    // Pictures served by path (each request gets a copy); with mFromDisk, paths not
    // served from memory are read from files.
    void AddImage(const std::string& path, Kite::MemoryImage* image)
    {
        delete mImages[path];
        mImages[path] = image;
    }

    Kite::Image* GetImage(const std::string& path) override
    {
        mLoads.push_back(path);
        auto it = mImages.find(path);
        if (it != mImages.end())
            return new Kite::MemoryImage(*it->second);
        if (!mFromDisk)
            return nullptr;
        std::unique_ptr<Kite::ImageLib::Image> loaded(Kite::ImageLib::LoadImageFile(path));
        if (!loaded)
            return nullptr;
        Kite::MemoryImage* image = new Kite::MemoryImage();
        image->SetBits(loaded->GetBits(), loaded->GetWidth(), loaded->GetHeight());
        return image;
    }

    void Popup(const std::string& text) override { mPopups.push_back(text); }

    bool mFromDisk = false;
    std::map<std::string, Kite::MemoryImage*> mImages;
    std::vector<std::string> mLoads;
    std::vector<std::string> mPopups;
};

}  // namespace FontTest
