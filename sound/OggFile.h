#pragma once
// Ogg Vorbis sound files, decoded whole through the integer Vorbis decoder.
// Platform-free.
#include <string>

#include "sound/PcmSound.h"

namespace Kite {

// Decodes the whole file into 16-bit samples with the stream's channels and
// rate. Fails when the file cannot be opened, is not Ogg Vorbis, announces no
// length or more than kMaxPcmBytes, or ends before the announced length.
bool DecodeOggFile(const std::string& path, PcmSound& out);

}  // namespace Kite
