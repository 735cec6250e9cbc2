#pragma once
// Sun AU sound files (".snd" header, big-endian). Platform-free.
#include <cstddef>
#include <cstdint>
#include <string>

#include "sound/PcmSound.h"

namespace Kite {

// One G.711 mu-law byte as a 16-bit sample (0x00 gives -1020, 0xFF gives 0).
int16_t MuLawToLinear(uint8_t byte);

// Decodes an AU image held in memory. Encoding 1 (mu-law) becomes 16-bit
// samples; encoding 2 (signed 8-bit linear) becomes unsigned 8-bit samples, the
// form 8-bit device buffers take. Any other encoding, a header that is cut
// short, or fewer sample bytes than the header announces fails.
bool ParseAu(const uint8_t* bytes, size_t size, PcmSound& out);

// ParseAu over a file's contents; false when the file cannot be read.
bool DecodeAuFile(const std::string& path, PcmSound& out);

}  // namespace Kite
