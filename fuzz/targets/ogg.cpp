// The Ogg Vorbis sound decoder (through the Tremor library), as the sound manager
// reads a .ogg effect from a file.
#include "fuzz/FuzzSupport.h"
#include "sound/OggFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = Fuzz::WriteScratch("sound.ogg", data, size);
    Kite::PcmSound sound;
    Kite::DecodeOggFile(path, sound);
    Fuzz::RemoveScratch("sound.ogg");
    return 0;
}
