// The WAV reader (the game's sounds and the decoded-sound cache files with their
// source time chunk).
#include "sound/WavFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const Kite::FileTimeLookup sourceTime = [](const std::string& name) { return uint64_t(name.size()) * 1000u; };
    Kite::PcmSound sound;
    Kite::ParseWav(data, size, sourceTime, sound);
    Kite::PcmSound noLookup;
    Kite::ParseWav(data, size, Kite::FileTimeLookup(), noLookup);
    return 0;
}
