#pragma once
// The demo file: a little-endian header and the command stream's bytes.
//   magic 0x42BEEF78 (4), format version (4), run seed (4), length L of the
//   product version (2) and its L bytes, then from version 2 on the size M of the
//   marker block (4) and the block (a Buffer: count 32, then per marker its name
//   as a Buffer string and its update as 32 bits), the recording's total update
//   count (4), and the stream up to its last used byte.
// Reading and writing need no file system: the application moves the bytes.
#include <cstdint>
#include <string>
#include <vector>

namespace Kite {

struct DemoMarker
{
    std::string mName;
    int mUpdate = 0;
};

struct DemoFile
{
    static const uint32_t kMagic = 0x42BEEF78;
    // The version written; 0 and 1 mean a file without marker block; up to 2 the
    // stream holds the HTTP result's content with a 16-bit length
    // (DemoStream::kWholeHttpContentVersion).
    static const uint32_t kVersion = 3;
    // The reader takes at most this many bytes of the product version.
    static const int kMaxProductVersion = 255;

    uint32_t mVersion = kVersion;
    uint32_t mSeed = 0;
    std::string mProductVersion;
    std::vector<DemoMarker> mMarkers;
    uint32_t mTotalUpdates = 0;
    std::vector<uint8_t> mStream;
};

// The file's bytes (always written as version kVersion, with a marker block).
std::vector<uint8_t> EncodeDemoFile(const DemoFile& file);

// Reads the file's bytes. On failure returns false with the text shown to the
// user: "Invalid demo file." for a bad magic, marker block or an empty stream;
// "This demo file appears to be for '<version read>'" when the product version
// differs from productVersion. The seed is set in out as soon as it was read.
bool DecodeDemoFile(const uint8_t* data, size_t size, const std::string& productVersion, DemoFile& out,
                    std::string& error);

}  // namespace Kite
