#include "sound/WavFile.h"

#include <cstdio>
#include <cstring>

namespace Kite {

namespace {

uint32_t Le32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint16_t Le16(const uint8_t* p)
{
    return uint16_t(p[0] | p[1] << 8);
}

void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; i++)
        out.push_back(uint8_t(v >> (8 * i)));
}

void Put16(std::vector<uint8_t>& out, uint16_t v)
{
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

void PutId(std::vector<uint8_t>& out, const char* id)
{
    out.insert(out.end(), id, id + 4);
}

}  // namespace

WavStatus ParseWav(const uint8_t* bytes, size_t size, const FileTimeLookup& sourceTime, PcmSound& out)
{
    if (size < 12 || std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0)
        return WavStatus::NotWave;

    PcmSound sound;
    size_t pos = 12;
    while (pos + 8 <= size) {
        const uint8_t* id = bytes + pos;
        const uint32_t chunkSize = Le32(bytes + pos + 4);
        const size_t body = pos + 8;
        const size_t left = size - body;

        if (std::memcmp(id, "fmt ", 4) == 0) {
            if (left < 16)
                return WavStatus::BadFormat;
            if (Le16(bytes + body) != 1)
                return WavStatus::BadFormat;
            sound.channels = Le16(bytes + body + 2);
            sound.rate = int(Le32(bytes + body + 4));
            sound.bits = Le16(bytes + body + 14);
        } else if (std::memcmp(id, "dep ", 4) == 0) {
            if (left < 2)
                return WavStatus::Stale;
            size_t nameLength = Le16(bytes + body);
            if (nameLength > 255)
                nameLength = 255;
            if (left < 2 + nameLength + 8)
                return WavStatus::Stale;
            const std::string name(reinterpret_cast<const char*>(bytes + body + 2), nameLength);
            const uint8_t* stored = bytes + body + 2 + nameLength;
            const uint64_t storedTime = uint64_t(Le32(stored)) | uint64_t(Le32(stored + 4)) << 32;
            if (!sourceTime || sourceTime(name) != storedTime)
                return WavStatus::Stale;
        } else if (std::memcmp(id, "data", 4) == 0) {
            if (chunkSize > left)
                return WavStatus::ShortData;
            sound.data.assign(bytes + body, bytes + body + chunkSize);
            out = std::move(sound);
            return WavStatus::Ok;
        }
        // The next chunk follows right after this one's body; a size that runs
        // past the end finishes the walk.
        if (chunkSize > left)
            break;
        pos = body + chunkSize;
    }
    return WavStatus::NoData;
}

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes)
{
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    bytes.clear();
    uint8_t block[65536];
    size_t got;
    while ((got = std::fread(block, 1, sizeof(block), f)) > 0) {
        bytes.insert(bytes.end(), block, block + got);
        if (bytes.size() > kMaxPcmBytes + 65536) {
            std::fclose(f);
            return false;
        }
    }
    const bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

WavStatus ReadWavFile(const std::string& path, const FileTimeLookup& sourceTime, PcmSound& out)
{
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(path, bytes))
        return WavStatus::Unreadable;
    return ParseWav(bytes.data(), bytes.size(), sourceTime, out);
}

std::vector<uint8_t> BuildCacheWav(int channels, int rate, int bits, const std::string& sourceName, uint64_t sourceTime,
                                   const uint8_t* pcm, size_t pcmSize)
{
    const uint16_t blockAlign = uint16_t(channels * bits / 8);
    const uint16_t n = uint16_t(sourceName.size() > 0xFFFF ? 0xFFFF : sourceName.size());
    std::vector<uint8_t> out;
    out.reserve(62 + n + pcmSize);
    PutId(out, "RIFF");
    Put32(out, uint32_t(54 + n + pcmSize));  // file length 62 + n + d, less 8
    PutId(out, "WAVE");
    PutId(out, "fmt ");
    Put32(out, 16);
    Put16(out, 1);
    Put16(out, uint16_t(channels));
    Put32(out, uint32_t(rate));
    Put32(out, uint32_t(blockAlign) * uint32_t(rate));
    Put16(out, blockAlign);
    Put16(out, uint16_t(bits));
    PutId(out, "dep ");
    Put32(out, uint32_t(n) + 10);
    Put16(out, n);
    out.insert(out.end(), sourceName.begin(), sourceName.begin() + n);
    Put32(out, uint32_t(sourceTime));
    Put32(out, uint32_t(sourceTime >> 32));
    PutId(out, "data");
    Put32(out, uint32_t(pcmSize));
    out.insert(out.end(), pcm, pcm + pcmSize);
    return out;
}

}  // namespace Kite
