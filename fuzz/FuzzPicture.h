#pragma once
// Shared by the picture reader targets: the input goes through the reader as a file
// of the given name, and a picture that reads has all of its pixels there.
#include "fuzz/FuzzSupport.h"
#include "graphics/ImageLib.h"

#include <memory>

namespace Fuzz {

// Reads the bytes as the file ScratchDir() + name with reader (one of ImageLib's
// Read* functions) and touches the picture's first row and last pixel.
inline void ReadPicture(const char* name, Kite::ImageLib::Image* (*reader)(const std::string&), const uint8_t* data,
                        size_t size)
{
    const std::string path = WriteScratch(name, data, size);
    std::unique_ptr<Kite::ImageLib::Image> image(reader(path));
    RemoveScratch(name);
    if (image) {
        // The first row and the last pixel: a short pixel array shows at either end
        // (a full walk over the largest pictures accepted would take seconds).
        uint32_t sum = 0;
        const size_t width = size_t(image->GetWidth()), count = width * size_t(image->GetHeight());
        for (size_t i = 0; i < width; ++i)
            sum += image->GetBits()[i];
        sum += image->GetBits()[count - 1];
        (void)sum;
    }
}

}  // namespace Fuzz
