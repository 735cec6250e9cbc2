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
// before anything is allocated.
constexpr uint64_t kMaxPcmBytes = 256u * 1024u * 1024u;

}  // namespace Kite
