#pragma once
// A whole decoded sound as interleaved PCM, before it goes into a device
// buffer. Platform-free: the decoders fill it, the sound manager copies it.
#include <cstdint>
#include <vector>

namespace Kite {

struct PcmSound
{
    int channels = 1;  // WAV files without a "fmt " chunk play as mono
    int rate = 22050;  // samples per second
    int bits = 16;     // bits per sample: 8 (unsigned) or 16 (signed, little-endian)
    std::vector<uint8_t> data;

    // Bytes of one sample frame: channels × bits / 8, integer division.
    int BlockAlign() const { return channels * bits / 8; }
};

// The longest sound any decoder accepts; a file announcing more is refused
// before anything is allocated. The fuzz build takes a smaller limit: its inputs
// announce the longest sounds all the time, and each would cost a quarter gigabyte.
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
constexpr uint64_t kMaxPcmBytes = 256u * 1024u;
#else
constexpr uint64_t kMaxPcmBytes = 256u * 1024u * 1024u;
#endif

}  // namespace Kite
