// The PNG reader of the image library. A picture that reads has all of its pixels
// there.
#include "fuzz/FuzzPicture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::ReadPicture("picture.png", &Kite::ImageLib::ReadPng, data, size);
    return 0;
}
