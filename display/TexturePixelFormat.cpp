/*
 * Translates between texture format ids and DirectDraw pixel formats by searching one table,
 * kFormats, in both directions, so a format made from a listed id reads back as that id.
 */
#include "display/TexturePixelFormat.h"

#include <cstring>

#include "display/TextureLayout.h"

namespace Kite {

namespace {

struct FormatRow
{
    int id;
    DWORD flags;
    DWORD bits;
    DWORD alpha, red, green, blue;
};

const FormatRow kFormats[] = {
    {kTextureA8R8G8B8, DDPF_RGB | DDPF_ALPHAPIXELS, 32, 0xFF000000, 0x00FF0000, 0x0000FF00, 0x000000FF},
    {kTextureA4R4G4B4, DDPF_RGB | DDPF_ALPHAPIXELS, 16, 0xF000, 0x0F00, 0x00F0, 0x000F},
    {kTextureR5G6B5, DDPF_RGB, 16, 0, 0xF800, 0x07E0, 0x001F},
    {kTexturePalette8, DDPF_PALETTEINDEXED8 | DDPF_RGB, 8, 0, 0, 0, 0},
};

}  // namespace

void MakeTexturePixelFormat(int formatId, DDPIXELFORMAT& format)
{
    std::memset(&format, 0, sizeof(format));
    format.dwSize = sizeof(format);
    for (const FormatRow& row : kFormats) {
        if (row.id != formatId)
            continue;
        format.dwFlags = row.flags;
        format.dwRGBBitCount = row.bits;
        format.dwRGBAlphaBitMask = row.alpha;
        format.dwRBitMask = row.red;
        format.dwGBitMask = row.green;
        format.dwBBitMask = row.blue;
    }
}

int GetTexturePixelFormatId(const DDPIXELFORMAT& format)
{
    for (const FormatRow& row : kFormats) {
        // Flags are compared whole: a 32-bit format without DDPF_ALPHAPIXELS gives 0 even when its
        // colour masks match the first row.
        if (format.dwFlags != row.flags || format.dwRGBBitCount != row.bits)
            continue;
        if (row.id == kTexturePalette8)
            return row.id;
        // The masks are needed because 16-bit layouts can share flags and bit count: a 5-5-5
        // format passes the test above just as R5G6B5 does.
        if (format.dwRGBAlphaBitMask == row.alpha && format.dwRBitMask == row.red && format.dwGBitMask == row.green &&
            format.dwBBitMask == row.blue)
            return row.id;
    }
    return 0;
}

}  // namespace Kite
