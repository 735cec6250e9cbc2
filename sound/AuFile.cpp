/*
 * Turns an AU image into PCM samples: the header's big-endian fields are read and checked first,
 * then the sample bytes are converted according to the encoding. DecodeAuFile merely loads the
 * bytes and hands them to ParseAu. The result is built in a local sound, so a failed parse leaves
 * the caller's object as it was.
 */
#include "sound/AuFile.h"

#include <cstring>
#include <vector>

#include "sound/WavFile.h"

namespace Kite {

namespace {

uint32_t Be32(const uint8_t* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

}  // namespace

int16_t MuLawToLinear(uint8_t byte)
{
    // Setting the top bit folds both signs onto one range of magnitudes. For example, 0x65 and
    // 0xE5 both give u = 0xE5 and m = (0xF7 - 0xE5) * 4 = 72, which end as -288 and 288.
    const int u = byte | 0x80;
    int m;
    if (u >= 0xF0)
        m = (0xFF - u) * 2;
    else if (u >= 0xE0)
        m = (0xF7 - u) * 4;
    else if (u >= 0xD0)
        m = (0xEB - u) * 8;
    else if (u >= 0xC0)
        m = (0xDD - u) * 16;
    else if (u >= 0xB0)
        m = (0xCE - u) * 32;
    else if (u >= 0xA0)
        m = 0x2FA0 - u * 64;
    else if (u >= 0x90)
        m = 0x5760 - u * 128;
    else if (u >= 0x81)
        m = 0x9EE0 - u * 256;
    else
        m = 255;
    const int sign = byte >= 0x80 ? 1 : -1;
    return int16_t(m * sign * 4);
}

bool ParseAu(const uint8_t* bytes, size_t size, PcmSound& out)
{
    if (size < 24 || std::memcmp(bytes, ".snd", 4) != 0)
        return false;
    const uint32_t dataOffset = Be32(bytes + 4);
    const uint32_t dataSize = Be32(bytes + 8);
    const uint32_t encoding = Be32(bytes + 12);
    const uint32_t rate = Be32(bytes + 16);
    const uint32_t channels = Be32(bytes + 20);
    if (encoding != 1 && encoding != 2)
        return false;
    // The offset is tested first so that the subtraction cannot wrap. A 100-byte image with offset
    // 24 may announce up to 76 sample bytes.
    if (dataOffset > size || dataSize > size - dataOffset)
        return false;
    // These bounds also keep the later casts to int in range.
    if (channels == 0 || channels > 8 || rate == 0 || rate > 1000000)
        return false;

    PcmSound sound;
    sound.channels = int(channels);
    sound.rate = int(rate);
    const uint8_t* in = bytes + dataOffset;
    if (encoding == 1) {
        sound.bits = 16;
        sound.data.resize(size_t(dataSize) * 2);
        for (uint32_t i = 0; i < dataSize; i++) {
            // The unsigned copy lets the sample be split low byte first: -288 is 0xFEE0 and is
            // stored as E0, FE.
            const uint16_t s = uint16_t(MuLawToLinear(in[i]));
            sound.data[2 * i] = uint8_t(s);
            sound.data[2 * i + 1] = uint8_t(s >> 8);
        }
    } else {
        sound.bits = 8;
        sound.data.resize(dataSize);
        // Flipping the top bit moves the zero level to 128: -128 becomes 0, 0 becomes 128 and 127
        // becomes 255.
        for (uint32_t i = 0; i < dataSize; i++)
            sound.data[i] = in[i] ^ 0x80;
    }
    out = std::move(sound);
    return true;
}

bool DecodeAuFile(const std::string& path, PcmSound& out)
{
    std::vector<uint8_t> bytes;
    if (!ReadSoundFile(path, bytes))
        return false;
    return ParseAu(bytes.data(), bytes.size(), out);
}

}  // namespace Kite
