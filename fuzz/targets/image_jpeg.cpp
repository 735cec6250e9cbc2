// The JPEG reader of the image library. A picture that reads has all of its pixels
// there.
#include "fuzz/FuzzSupport.h"
#include "graphics/ImageLib.h"

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = Fuzz::WriteScratch("picture.jpeg", data, size);
    std::unique_ptr<Kite::ImageLib::Image> image(Kite::ImageLib::ReadJpeg(path));
    Fuzz::RemoveScratch("picture.jpeg");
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
    return 0;
}
