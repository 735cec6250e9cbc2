// A colour of four signed channels, red, green, blue and alpha, each meant to
// hold 0..255 (nothing clamps them).
#pragma once

#include <cstdint>

namespace Kite {

class Color
{
public:
    int mRed;
    int mGreen;
    int mBlue;
    int mAlpha;

    static const Color Black;  // (0, 0, 0, 255)
    static const Color White;  // (255, 255, 255, 255)

    // Opaque black.
    constexpr Color() : mRed(0), mGreen(0), mBlue(0), mAlpha(255) {}
    constexpr Color(int red, int green, int blue) : mRed(red), mGreen(green), mBlue(blue), mAlpha(255) {}
    constexpr Color(int red, int green, int blue, int alpha) : mRed(red), mGreen(green), mBlue(blue), mAlpha(alpha) {}
    // The red, green and blue of another colour with the given alpha.
    // (A plain copy keeps all four channels.)
    constexpr Color(const Color& rgb, int alpha) : mRed(rgb.mRed), mGreen(rgb.mGreen), mBlue(rgb.mBlue), mAlpha(alpha)
    {}
    // From a packed 0xAARRGGBB value; an alpha field of 0 reads as 255, so a
    // packed 0x00RRGGBB is opaque.
    explicit constexpr Color(uint32_t argb)
        : mRed(static_cast<int>((argb >> 16) & 0xFF)), mGreen(static_cast<int>((argb >> 8) & 0xFF)),
          mBlue(static_cast<int>(argb & 0xFF)), mAlpha((argb >> 24) == 0 ? 255 : static_cast<int>(argb >> 24))
    {}

    constexpr Color(const Color&) = default;
    Color& operator=(const Color&) = default;

    constexpr int GetRed() const { return mRed; }
    constexpr int GetGreen() const { return mGreen; }
    constexpr int GetBlue() const { return mBlue; }
    constexpr int GetAlpha() const { return mAlpha; }

    // Packs to 0xAARRGGBB. Channels are shifted into place without masking, so
    // a channel outside 0..255 spills into its neighbours.
    constexpr uint32_t ToInt() const
    {
        return (static_cast<uint32_t>(mAlpha) << 24) | (static_cast<uint32_t>(mRed) << 16) |
               (static_cast<uint32_t>(mGreen) << 8) | static_cast<uint32_t>(mBlue);
    }

    constexpr bool operator==(const Color& other) const
    {
        return mRed == other.mRed && mGreen == other.mGreen && mBlue == other.mBlue && mAlpha == other.mAlpha;
    }
    constexpr bool operator!=(const Color& other) const { return !(*this == other); }
};

}  // namespace Kite
