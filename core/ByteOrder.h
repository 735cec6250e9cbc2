// Little-endian reads and writes of 16- and 32-bit values in byte arrays: the
// byte order of every file format and stream of this program. Header only and
// platform-free; no alignment is assumed.
#pragma once

#include <cstdint>
#include <vector>

namespace Kite {

// The 16-bit value stored low byte first at p (two readable bytes).
inline std::uint16_t GetLE16(const std::uint8_t* p)
{
    return std::uint16_t(p[0] | p[1] << 8);
}

// The 32-bit value stored low byte first at p (four readable bytes).
inline std::uint32_t GetLE32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

// The same four bytes taken as a two's-complement signed value.
inline std::int32_t GetLE32Signed(const std::uint8_t* p)
{
    return static_cast<std::int32_t>(GetLE32(p));
}

// Stores value low byte first at p (two writable bytes).
inline void PutLE16(std::uint8_t* p, std::uint16_t value)
{
    p[0] = std::uint8_t(value);
    p[1] = std::uint8_t(value >> 8);
}

// Stores value low byte first at p (four writable bytes); a signed value is
// stored in two's complement.
inline void PutLE32(std::uint8_t* p, std::uint32_t value)
{
    p[0] = std::uint8_t(value);
    p[1] = std::uint8_t(value >> 8);
    p[2] = std::uint8_t(value >> 16);
    p[3] = std::uint8_t(value >> 24);
}

// Appends value low byte first to out (two bytes).
inline void AppendLE16(std::vector<std::uint8_t>& out, std::uint16_t value)
{
    out.push_back(std::uint8_t(value));
    out.push_back(std::uint8_t(value >> 8));
}

// Appends value low byte first to out (four bytes).
inline void AppendLE32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(std::uint8_t(value >> (8 * i)));
}

}  // namespace Kite
