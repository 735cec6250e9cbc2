/*
 * Turns WAV images into PcmSound values and builds the byte images of WAV files. Reading runs from
 * ReadWavFile through ReadSoundFile, which loads the whole file, to ParseWav, which walks the
 * chunks in memory. BuildCacheWav and BuildPlainWavHeader share PutRiffAndFormat for their first
 * 36 bytes. The "dep " chunk that BuildCacheWav writes is what ParseWav later checks through the
 * caller's time lookup, so a cache file is refused once its source has changed.
 */
#include "sound/WavFile.h"

#include <cstring>
#include <utility>

#include "core/ByteOrder.h"
#include "core/FileRead.h"

namespace Kite {

namespace {

// Takes exactly four characters and no closing zero, so id must be at least four long; "fmt " and
// "dep " need their space.
void PutId(std::vector<uint8_t>& out, const char* id)
{
    out.insert(out.end(), id, id + 4);
}

// "RIFF" with the file's length less 8, "WAVE", then the "fmt " chunk of plain PCM.
void PutRiffAndFormat(std::vector<uint8_t>& out, uint32_t fileLength, int channels, int rate, int bits)
{
    // Bytes in one frame: 2 channels of 16 bits give 4, and at 22050 Hz the byte rate below is
    // 88200.
    const uint16_t blockAlign = uint16_t(channels * bits / 8);
    PutId(out, "RIFF");
    AppendLE32(out, fileLength - 8);
    PutId(out, "WAVE");
    PutId(out, "fmt ");
    AppendLE32(out, 16);
    AppendLE16(out, 1);
    AppendLE16(out, uint16_t(channels));
    AppendLE32(out, uint32_t(rate));
    AppendLE32(out, uint32_t(blockAlign) * uint32_t(rate));
    AppendLE16(out, blockAlign);
    AppendLE16(out, uint16_t(bits));
}

}  // namespace

WavStatus ParseWav(const uint8_t* bytes, size_t size, const FileTimeLookup& sourceTime, PcmSound& out)
{
    if (size < 12 || std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0)
        return WavStatus::NotWave;

    // Filled on the side and moved to out only on Ok, so a failed read leaves the caller's sound
    // as it was.
    PcmSound sound;
    size_t pos = 12;
    while (pos + 8 <= size) {
        const uint8_t* id = bytes + pos;
        const uint32_t chunkSize = GetLE32(bytes + pos + 4);
        const size_t body = pos + 8;
        // The loop condition keeps body at or below size, so this cannot wrap. Later checks
        // compare against left rather than adding file-given sizes to a position.
        const size_t left = size - body;

        if (std::memcmp(id, "fmt ", 4) == 0) {
            if (left < 16)
                return WavStatus::BadFormat;
            if (GetLE16(bytes + body) != 1)
                return WavStatus::BadFormat;
            sound.channels = GetLE16(bytes + body + 2);
            sound.rate = int(GetLE32(bytes + body + 4));
            sound.bits = GetLE16(bytes + body + 14);
        } else if (std::memcmp(id, "dep ", 4) == 0) {
            if (left < 2)
                return WavStatus::Stale;
            size_t nameLength = GetLE16(bytes + body);
            if (nameLength > 255)
                nameLength = 255;
            if (left < 2 + nameLength + 8)
                return WavStatus::Stale;
            const std::string name(reinterpret_cast<const char*>(bytes + body + 2), nameLength);
            const uint8_t* stored = bytes + body + 2 + nameLength;
            const uint64_t storedTime = uint64_t(GetLE32(stored)) | uint64_t(GetLE32(stored + 4)) << 32;
            // Calling an empty std::function throws, so it is tested first.
            if (!sourceTime || sourceTime(name) != storedTime)
                return WavStatus::Stale;
        } else if (std::memcmp(id, "data", 4) == 0) {
            if (chunkSize > left)
                return WavStatus::ShortData;
            // A size of 0 passes and gives an Ok sound with no samples.
            sound.data.assign(bytes + body, bytes + body + chunkSize);
            out = std::move(sound);
            return WavStatus::Ok;
        }
        // The next chunk follows right after this one's body; a size that runs
        // past the end finishes the walk.
        if (chunkSize > left)
            break;
        // With chunkSize at most left, pos never passes size. A "fmt " chunk at 12 with size 16
        // has its body at 20 and the next chunk at 36.
        pos = body + chunkSize;
    }
    return WavStatus::NoData;
}

bool ReadSoundFile(const std::string& path, std::vector<uint8_t>& bytes)
{
    bytes.clear();
    FileReadResult read = ReadFileCapped(path, kMaxSoundFileBytes);
    if (!read.IsRead() || read.truncated)
        return false;
    bytes = std::move(read.bytes);
    return true;
}

WavStatus ReadWavFile(const std::string& path, const FileTimeLookup& sourceTime, PcmSound& out)
{
    std::vector<uint8_t> bytes;
    if (!ReadSoundFile(path, bytes))
        return WavStatus::Unreadable;
    return ParseWav(bytes.data(), bytes.size(), sourceTime, out);
}

std::vector<uint8_t> BuildCacheWav(int channels, int rate, int bits, const std::string& sourceName, uint64_t sourceTime,
                                   const uint8_t* pcm, size_t pcmSize)
{
    const uint16_t n = uint16_t(sourceName.size() > 0xFFFF ? 0xFFFF : sourceName.size());
    std::vector<uint8_t> out;
    // 62 is 12 for RIFF and WAVE, 24 for "fmt ", 18 for "dep " without its name and 8 for the
    // "data" header. A 10-byte name and 1000 bytes of PCM make 1072.
    out.reserve(62 + n + pcmSize);
    PutRiffAndFormat(out, uint32_t(62 + n + pcmSize), channels, rate, bits);
    PutId(out, "dep ");
    AppendLE32(out, uint32_t(n) + 10);
    AppendLE16(out, n);
    out.insert(out.end(), sourceName.begin(), sourceName.begin() + n);
    AppendLE32(out, uint32_t(sourceTime));
    AppendLE32(out, uint32_t(sourceTime >> 32));
    PutId(out, "data");
    AppendLE32(out, uint32_t(pcmSize));
    out.insert(out.end(), pcm, pcm + pcmSize);
    return out;
}

std::vector<uint8_t> BuildPlainWavHeader(int channels, int rate, int bits, uint32_t dataSize)
{
    std::vector<uint8_t> out;
    out.reserve(44);
    PutRiffAndFormat(out, 44 + dataSize, channels, rate, bits);
    PutId(out, "data");
    AppendLE32(out, dataSize);
    return out;
}

}  // namespace Kite
