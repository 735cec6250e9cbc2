// Every picture in assets/images loads through the game's own image reader, asked for
// the way the game asks (path without extension), with the size its PNG header gives.
// The logo and credits pictures are palette files and must come out opaque; the empty
// garden canvas must come out fully transparent.

#include "graphics/ImageLib.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace {

// Width and height from a PNG file's header.
bool PngSize(const std::string& path, int& width, int& height)
{
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    unsigned char h[24];
    const bool ok = std::fread(h, 1, 24, f) == 24 && h[1] == 'P' && h[2] == 'N' && h[3] == 'G';
    std::fclose(f);
    if (ok) {
        width = (h[16] << 24) | (h[17] << 16) | (h[18] << 8) | h[19];
        height = (h[20] << 24) | (h[21] << 16) | (h[22] << 8) | h[23];
    }
    return ok;
}

TEST(ShippedPictures, LoadThroughTheGameReader)
{
    const std::string dir = std::string(KITE_SOURCE_DIR) + "/assets/images";
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        const std::string file = entry.path().filename().string();
        if (entry.path().extension() != ".png")
            continue;
        const std::string name = file.substr(0, file.size() - 4);
        SCOPED_TRACE(name);
        int width = 0, height = 0;
        ASSERT_TRUE(PngSize(dir + "/" + file, width, height));
        std::unique_ptr<Kite::ImageLib::Image> image(Kite::ImageLib::LoadImageFile(dir + "/" + name));
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->GetWidth(), width);
        EXPECT_EQ(image->GetHeight(), height);
        const uint32_t* bits = image->GetBits();
        const size_t n = static_cast<size_t>(width) * height;
        if (name == "logo" || name.rfind("cred", 0) == 0) {
            size_t opaque = 0;
            for (size_t i = 0; i < n; ++i)
                opaque += (bits[i] >> 24) == 0xFF;
            EXPECT_EQ(opaque, n);
        }
        if (name == "empty") {
            size_t clear = 0;
            for (size_t i = 0; i < n; ++i)
                clear += (bits[i] >> 24) == 0;
            EXPECT_EQ(clear, n);
        }
        ++count;
    }
    EXPECT_GT(count, 150);
}

}  // namespace
