/*
 * Works out how large a texture each piece of an image gets and how its texels are stored, without
 * touching a device. The limits are globals: SetTextureLimits and ResetTextureLimits write them
 * and GetBestTextureDimensions reads them, so they must be set before sizes are asked for. The
 * format choice and the texel conversions work from their arguments alone.
 */
#include "display/TextureLayout.h"

#include <algorithm>

namespace Kite {

uint32_t gSupportedPixelFormats = 0;
int32_t gMinTextureWidth = 64;
int32_t gMinTextureHeight = 64;
int32_t gMaxTextureWidth = 64;
int32_t gMaxTextureHeight = 64;
int32_t gMaxTextureAspectRatio = 1;

void ResetTextureLimits()
{
    gMinTextureWidth = gMinTextureHeight = 64;
    gMaxTextureWidth = gMaxTextureHeight = 64;
    gMaxTextureAspectRatio = 1;
}

void SetTextureLimits(int minWidth, int minHeight, int maxWidth, int maxHeight, int maxAspect)
{
    // Only the maximum width is tested; when it is 0 the other four arguments are ignored.
    if (maxWidth == 0) {
        ResetTextureLimits();
        return;
    }
    gMinTextureWidth = std::max(minWidth, 1);
    gMinTextureHeight = std::max(minHeight, 1);
    // The cap keeps an extent below the maximum at 1023 or less, the last index of GoodSizeTable.
    gMaxTextureWidth = std::min(maxWidth, 1024);
    gMaxTextureHeight = std::min(maxHeight, 1024);
    gMaxTextureAspectRatio = maxAspect == 0 ? 65536 : maxAspect;
}

int NextPowerOfTwo(int n)
{
    int p = 1;
    while (p < n)
        p <<= 1;
    return p;
}

namespace {

bool IsPowerOfTwo(int n)
{
    return n > 0 && (n & (n - 1)) == 0;
}

struct GoodSizeTable
{
    int size[1024];
    GoodSizeTable()
    {
        for (int i = 0; i < 1024; i++) {
            const int p = NextPowerOfTwo(i);
            if (p - i <= 64) {
                size[i] = p;
                continue;
            }
            int q = p;
            // 300 leaves 300 at 512 and stops at 256 with 44 over; 600 leaves 88 at 512, 256 and
            // 128 and ends at 64 with 24. A remainder by 64 is below 64, so the loop ends there at
            // the latest.
            while (!(i % q < 64 || IsPowerOfTwo(i % q)))
                q /= 2;
            size[i] = q;
        }
    }
};

}  // namespace

int GoodTextureSize(int extent)
{
    static const GoodSizeTable table;  // built once, on first use
    return table.size[std::min(std::max(extent, 0), 1023)];
}

void GetBestTextureDimensions(int& width, int& height, bool isEdge, int imageFlags)
{
    if (imageFlags & kTextureFlagSmallPieces) {
        width = height = 64;
        return;
    }
    const bool power = isEdge || (imageFlags & kTextureFlagPowerOfTwo);
    width = width >= gMaxTextureWidth ? gMaxTextureWidth : (power ? NextPowerOfTwo(width) : GoodTextureSize(width));
    height =
        height >= gMaxTextureHeight ? gMaxTextureHeight : (power ? NextPowerOfTwo(height) : GoodTextureSize(height));
    width = std::max(width, static_cast<int>(gMinTextureWidth));
    height = std::max(height, static_cast<int>(gMinTextureHeight));
    const int64_t aspect = gMaxTextureAspectRatio;
    if (height < width) {
        // With an aspect limit of 4, 1024 x 64 grows to 1024 x 256, where 4 * 256 is no longer
        // below the width.
        while (aspect * height < width)
            height *= 2;
    } else if (width < height) {
        while (aspect * width < height)
            width *= 2;
    }
}

int ChooseTextureFormat(bool hasAlphaOrTrans, uint32_t supported, int imageFlags)
{
    int format = kTextureA8R8G8B8;
    if (!hasAlphaOrTrans && (supported & kTextureR5G6B5) && !(imageFlags & kTextureFlagNo565))
        format = kTextureR5G6B5;
    // The test runs after the R5G6B5 choice, so an opaque image that got R5G6B5 keeps it even with
    // kTextureFlagPrefer4444.
    if (format == kTextureA8R8G8B8 && (supported & kTextureA4R4G4B4) &&
        ((imageFlags & kTextureFlagPrefer4444) || !(supported & kTextureA8R8G8B8)))
        format = kTextureA4R4G4B4;
    return format;
}

int TextureBytesPerTexel(int format)
{
    switch (format) {
    case kTextureA8R8G8B8:
        return 4;
    case kTextureA4R4G4B4:
    case kTextureR5G6B5:
        return 2;
    case kTexturePalette8:
        return 1;
    default:
        return 0;
    }
}

uint32_t TexelFromArgb(int format, uint32_t c)
{
    switch (format) {
    case kTextureA4R4G4B4:
        return ((c >> 16) & 0xF000) | ((c >> 12) & 0x0F00) | ((c >> 8) & 0x00F0) | ((c >> 4) & 0x000F);
    case kTextureR5G6B5:
        return ((c >> 8) & 0xF800) | ((c >> 5) & 0x07E0) | ((c >> 3) & 0x001F);
    default:
        return c;
    }
}

uint32_t ArgbFromTexel(int format, uint32_t t)
{
    switch (format) {
    case kTextureA4R4G4B4:
        // The alpha nibble is written twice so that 0xF reads back as fully opaque 0xFF; the
        // colour nibbles fill only the high half, so 0x8F42 becomes 0x88F04020.
        return ((t & 0xF000) << 16) | ((t & 0xF000) << 12) | ((t & 0x0F00) << 12) | ((t & 0x00F0) << 8) |
               ((t & 0x000F) << 4);
    case kTextureR5G6B5:
        return 0xFF000000u | ((t & 0xF800) << 8) | ((t & 0x07E0) << 5) | ((t & 0x001F) << 3);
    default:
        return t;
    }
}

}  // namespace Kite
