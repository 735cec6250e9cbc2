/*
 * Builds small WAV and AU images in memory and moves byte vectors to and from disk. The Put
 * helpers append to a vector: a WAV grows from a format body through chunks to the RIFF wrapper,
 * and an AU image is made in one call. WAV numbers are little-endian and AU numbers big-endian, so
 * the two must not share number writers. The At readers check no bounds.
 */
#pragma once
// Small sound files made by the tests: WAV chunk images, AU images, and file
// helpers for the test's working folder.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace SoundFiles {

inline void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; i++)
        out.push_back(uint8_t(v >> (8 * i)));
}

inline void Put16(std::vector<uint8_t>& out, uint16_t v)
{
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

// Highest byte first: 24 becomes 00 00 00 18 in hex.
inline void PutBe32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 3; i >= 0; i--)
        out.push_back(uint8_t(v >> (8 * i)));
}

inline void PutText(std::vector<uint8_t>& out, const std::string& text)
{
    out.insert(out.end(), text.begin(), text.end());
}

// One chunk: id, size, body (no pad byte).
inline void PutChunk(std::vector<uint8_t>& out, const char* id, const std::vector<uint8_t>& body)
{
    // Exactly four characters are taken, so a short id needs its padding space, as in "fmt ".
    PutText(out, std::string(id, 4));
    Put32(out, uint32_t(body.size()));
    out.insert(out.end(), body.begin(), body.end());
}

inline std::vector<uint8_t> FmtBody(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits)
{
    std::vector<uint8_t> body;
    Put16(body, tag);
    Put16(body, channels);
    Put32(body, rate);
    // Bytes per second, then bytes per frame: 22050 Hz mono at 16 bits gives 44100 and 2.
    Put32(body, rate * channels * bits / 8);
    Put16(body, uint16_t(channels * bits / 8));
    Put16(body, bits);
    return body;
}

// "RIFF" size "WAVE" around the given chunks.
inline std::vector<uint8_t> Riff(const std::vector<uint8_t>& chunks)
{
    std::vector<uint8_t> out;
    PutText(out, "RIFF");
    // The size counts "WAVE" and the chunks, but not the eight bytes before them.
    Put32(out, uint32_t(chunks.size() + 4));
    PutText(out, "WAVE");
    out.insert(out.end(), chunks.begin(), chunks.end());
    return out;
}

// An AU image: header of 24 bytes, then the sample bytes.
inline std::vector<uint8_t> Au(uint32_t encoding, uint32_t rate, uint32_t channels, const std::vector<uint8_t>& data)
{
    std::vector<uint8_t> out;
    PutText(out, ".snd");
    PutBe32(out, 24);
    PutBe32(out, uint32_t(data.size()));
    PutBe32(out, encoding);
    PutBe32(out, rate);
    PutBe32(out, channels);
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

inline bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    // The close comes first in the return so that it also runs after a short write; buffered bytes
    // may fail only there.
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

// A file that cannot be opened gives an empty vector, just like an empty file.
inline std::vector<uint8_t> ReadFile(const std::string& path)
{
    std::vector<uint8_t> bytes;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        // An int keeps EOF apart from the byte 0xFF.
        int c;
        while ((c = std::fgetc(f)) != EOF)
            bytes.push_back(uint8_t(c));
        std::fclose(f);
    }
    return bytes;
}

inline uint32_t Le32At(const std::vector<uint8_t>& b, size_t at)
{
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

inline uint16_t Le16At(const std::vector<uint8_t>& b, size_t at)
{
    return uint16_t(b[at] | b[at + 1] << 8);
}

inline std::string TextAt(const std::vector<uint8_t>& b, size_t at, size_t n)
{
    return std::string(b.begin() + at, b.begin() + at + n);
}

}  // namespace SoundFiles
