// The Sun/NeXT .au reader (mu-law and linear sounds).
#include "sound/AuFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Kite::PcmSound sound;
    Kite::ParseAu(data, size, sound);
    return 0;
}
