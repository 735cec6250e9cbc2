#pragma once
// WAV files: the reader for sound files and the sound cache, and the writer of
// the cache's own layout. Platform-free; file times come in through a callback.
//
// Cache file layout (little-endian, chunks follow without pad bytes):
//   "RIFF", file length - 8, "WAVE",
//   "fmt ", 16, tag 1, channels, rate, block align × rate, block align, bits,
//   "dep ", n + 10, u16 n, the source name (n bytes, no zero), 8-byte file time,
//   "data", d, d bytes of PCM.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "sound/PcmSound.h"

namespace Kite {

// The current last-write time (Windows file time) of a named source file, 0 when
// it cannot be opened.
using FileTimeLookup = std::function<uint64_t(const std::string& path)>;

// Why a WAV read failed, for callers that care (the manager only asks for ok).
enum class WavStatus {
    Ok,
    NotWave,     // no "RIFF" ... "WAVE" header
    BadFormat,   // "fmt " with a format tag other than 1, or cut short
    Stale,       // a "dep " chunk whose stored time differs from the source's
    ShortData,   // a "data" chunk whose bytes are not all there
    NoData,      // the file ended without a "data" chunk
    Unreadable,  // the file could not be opened
};

// Reads a WAV image held in memory. Chunks are walked in order: "fmt " sets the
// format (defaults 1 channel, 22050 Hz, 16 bits), "dep " compares its stored time
// with sourceTime(name) (name cut to 255 bytes), "data" takes the sound and ends
// the walk; other chunks are skipped by their size. No pad bytes are skipped, so
// the cache's odd-sized "dep " chunk reads back. sourceTime may be empty only for
// files without a "dep " chunk (one found then counts as stale).
WavStatus ParseWav(const uint8_t* bytes, size_t size, const FileTimeLookup& sourceTime, PcmSound& out);

// ParseWav over a file's contents; Unreadable when the file cannot be read.
WavStatus ReadWavFile(const std::string& path, const FileTimeLookup& sourceTime, PcmSound& out);

// The cache file image of a sound decoded from sourceName (the name as passed
// to the decoder, extension included), whose source had the given file time.
std::vector<uint8_t> BuildCacheWav(int channels, int rate, int bits, const std::string& sourceName, uint64_t sourceTime,
                                   const uint8_t* pcm, size_t pcmSize);

// The 44-byte header of a plain PCM WAV file ("RIFF", "WAVE", "fmt ", then
// "data" with its size) that dataSize bytes of PCM follow.
std::vector<uint8_t> BuildPlainWavHeader(int channels, int rate, int bits, uint32_t dataSize);

// The largest sound file read: the largest PCM the decoders take and room for
// the headers around it.
constexpr uint64_t kMaxSoundFileBytes = kMaxPcmBytes + 65536;

// Reads a whole sound file into bytes; false when it is missing, cannot be
// read (another program holding it past the retries included) or is larger
// than kMaxSoundFileBytes.
bool ReadSoundFile(const std::string& path, std::vector<uint8_t>& bytes);

}  // namespace Kite
