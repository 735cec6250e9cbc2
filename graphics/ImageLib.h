#pragma once
// Image files: readers for TGA, JPEG, PNG and GIF into plain ARGB pixel arrays, and PNG and
// JPEG writers. Readers return a new image that the caller deletes, or null.

#include <cstdint>
#include <string>

namespace Kite {
namespace ImageLib {

class Image
{
public:
    Image() {}
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;
    virtual ~Image() { delete[] mBits; }

    int GetWidth() const { return mWidth; }
    int GetHeight() const { return mHeight; }
    uint32_t* GetBits() { return mBits; }

    // Allocates width x height pixels set to 0; false (and no pixels) for a bad size.
    bool Allocate(int width, int height);

    int mWidth = 0;
    int mHeight = 0;
    uint32_t* mBits = nullptr;  // 0xAARRGGBB, row-major, top row first
};

// The largest picture the readers accept, in pixels. The fuzz build takes a smaller
// limit: its inputs announce the largest sizes all the time, and each such picture
// would cost a quarter of a gigabyte.
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
const int64_t kMaxPixels = int64_t(1) << 16;
#else
const int64_t kMaxPixels = int64_t(1) << 26;
#endif

// Tries the readers by extension (none: .tga, .jpg, .png, .gif in that order). With
// lookForAlpha, "dir/_name" (then path + "_") supplies the alpha from its blue channel.
Image* LoadImageFile(const std::string& path, bool lookForAlpha = true);

Image* ReadTga(const std::string& path);
Image* ReadJpeg(const std::string& path);
Image* ReadPng(const std::string& path);
Image* ReadGif(const std::string& path);

bool WritePng(const std::string& path, Image* image);
bool WriteJpeg(const std::string& path, Image* image);

}  // namespace ImageLib
}  // namespace Kite
