// The demo file reader: header, product version, marker block and stream. A file that
// reads is written again and must read back the same.
#include "core/DemoFile.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Kite::DemoFile file;
    std::string error;
    if (!Kite::DecodeDemoFile(data, size, "1.1", file, error)) {
        file = Kite::DemoFile();
        if (!Kite::DecodeDemoFile(data, size, std::string(), file, error))
            return 0;
    }
    const std::vector<uint8_t> again = Kite::EncodeDemoFile(file);
    Kite::DemoFile back;
    if (!Kite::DecodeDemoFile(again.data(), again.size(), file.mProductVersion, back, error))
        std::abort();  // what was read cannot be written and read again
    if (back.mSeed != file.mSeed || back.mMarkers.size() != file.mMarkers.size() ||
        back.mTotalUpdates != file.mTotalUpdates)
        std::abort();
    return 0;
}
