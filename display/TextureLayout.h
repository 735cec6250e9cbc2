#pragma once
// The texture side of the Direct3D renderer that needs no device: the device's texture
// size limits, the choice of power-of-two piece sizes for an image, the texture pixel
// format ids and the texel conversions. Platform-free.
#include <cstdint>

namespace Kite {

// Texture pixel format ids (single bits; gSupportedPixelFormats is an OR of them).
enum TextureFormatId : int {
    kTextureNone = 0,
    kTextureA8R8G8B8 = 1,
    kTextureA4R4G4B4 = 2,
    kTextureR5G6B5 = 4,
    kTexturePalette8 = 8
};

// Bits of an image's 3D flags word (MemoryImage::mD3DFlags).
enum TextureImageFlags : int {
    kTextureFlagPowerOfTwo = 0x1,   // standard pieces take the next power of two of the size
    kTextureFlagSmallPieces = 0x2,  // every piece is 64 x 64
    kTextureFlagPrefer4444 = 0x4,   // A4R4G4B4 rather than A8R8G8B8
    kTextureFlagNo565 = 0x8         // never R5G6B5
};

// Texture formats the device offers (set by the renderer's start).
extern uint32_t gSupportedPixelFormats;
// Device texture limits (the renderer's constructor resets them to 64, 64, 64, 64, 1).
extern int32_t gMinTextureWidth;
extern int32_t gMinTextureHeight;
extern int32_t gMaxTextureWidth;
extern int32_t gMaxTextureHeight;
extern int32_t gMaxTextureAspectRatio;

// Puts the five limits back to their defaults (64 x 64 pieces, aspect 1).
void ResetTextureLimits();
// Takes the device's reported limits: a maximum width of 0 means 64 x 64 pieces with
// aspect 1; otherwise maxima are capped at 1024, minima raised to 1 and an aspect of 0
// becomes 65536.
void SetTextureLimits(int minWidth, int minHeight, int maxWidth, int maxHeight, int maxAspect);

// The smallest power of two >= n; 1 for n <= 1.
int NextPowerOfTwo(int n);
// The preferred piece size for an image extent of 0..1023 (a table built once): the next
// power of two when it wastes at most 64 texels, else a smaller power of two that
// divides the extent with a remainder below 64 or with a power-of-two remainder.
// Extents outside the table are clamped into it.
int GoodTextureSize(int extent);

// The texture size for a piece of width x height (both in and out): 64 x 64 with flag
// 0x2; else each side is the device maximum when at least that, the next power of two
// for an edge piece or with flag 0x1, else the GoodTextureSize entry; raised to the
// device minimum, then the shorter side doubled until the aspect limit holds.
void GetBestTextureDimensions(int& width, int& height, bool isEdge, int imageFlags);

// The format an image is uploaded in (the palette form aside): R5G6B5 for an image
// without transparent pixels when offered and not refused by flag 0x8; A4R4G4B4 with
// flag 0x4 when offered, or when A8R8G8B8 is not; else A8R8G8B8.
int ChooseTextureFormat(bool hasAlphaOrTrans, uint32_t supported, int imageFlags);

// Bytes per texel of a format id: 1, 2 or 4 (0 for none).
int TextureBytesPerTexel(int format);
// The texel of an 0xAARRGGBB colour in a format (A8R8G8B8, A4R4G4B4, R5G6B5).
uint32_t TexelFromArgb(int format, uint32_t argb);
// The 0xAARRGGBB colour of a texel: R5G6B5 reads opaque, A4R4G4B4 keeps its alpha.
uint32_t ArgbFromTexel(int format, uint32_t texel);

}  // namespace Kite
