// The renderer's texture layout without a device: preferred piece sizes, the piece grid
// of an image with its texture coordinates, format choice, texel conversions and the
// DirectDraw pixel formats of the format ids.
#include <gtest/gtest.h>

#include <vector>

#include "display/D3DInterface.h"
#include "display/TextureData.h"
#include "display/TextureLayout.h"
#include "display/TexturePixelFormat.h"

using namespace Kite;

namespace {

struct Size
{
    int w, h;
};

struct GridCase
{
    const char* name;
    // The loop passes minSize and maxSize for width and height alike. A 0 in aspect stands for no
    // reported limit.
    int minSize, maxSize, aspect;  // the device's reported limits
    int width, height, flags;      // the image
    int columns, rows;
    // Holds columns * rows entries, so piece i lies in column i % columns of row i / columns. Only
    // the last column and the last row may differ from the first piece.
    std::vector<Size> pieces;  // row-major
    // The image's extent divided by that of the first piece: 640 texels over a 512 piece give
    // 1.25, so a value above 1 means that more than one piece is needed.
    float totalU, totalV;
};

// The limits are globals of the renderer: each test starts from a fresh renderer's.
class TextureLayout : public ::testing::Test
{
protected:
    void SetUp() override { ResetTextureLimits(); }
    // Puts the limits back so that the last test here does not leave its own to other tests of the
    // same program.
    void TearDown() override { ResetTextureLimits(); }
};

}  // namespace

TEST_F(TextureLayout, PreferredPieceSizes)
{
    // Each row is {extent, size of the standard piece}. The size may be smaller than the extent,
    // as further pieces cover the rest: 640 gives 512 and leaves 128, while 700 gives 128, where
    // five pieces cover 640 and the remaining 60 fit a 64 piece.
    const int table[][2] = {{0, 1},     {1, 1},     {63, 64},   {64, 64},    {65, 128},   {129, 128},
                            {192, 256}, {320, 256}, {321, 64},  {400, 128},  {480, 512},  {577, 64},
                            {640, 512}, {700, 128}, {800, 256}, {960, 1024}, {1023, 1024}};
    for (const auto& row : table)
        EXPECT_EQ(GoodTextureSize(row[0]), row[1]) << "extent " << row[0];
    EXPECT_EQ(NextPowerOfTwo(0), 1);
    EXPECT_EQ(NextPowerOfTwo(1), 1);
    EXPECT_EQ(NextPowerOfTwo(513), 1024);
}

TEST_F(TextureLayout, DeviceLimits)
{
    SetTextureLimits(0, 0, 0, 0, 0);  // no maximum reported: 64 x 64 pieces, aspect 1
    EXPECT_EQ(gMinTextureWidth, 64);
    EXPECT_EQ(gMaxTextureHeight, 64);
    EXPECT_EQ(gMaxTextureAspectRatio, 1);
    SetTextureLimits(0, 0, 16384, 16384, 0);  // what Wine reports, but for the minimum
    // A reported minimum of 0 becomes 1 once a maximum is known; without a maximum, as above, it
    // becomes 64.
    EXPECT_EQ(gMinTextureWidth, 1);
    EXPECT_EQ(gMinTextureHeight, 1);
    EXPECT_EQ(gMaxTextureWidth, 1024);
    EXPECT_EQ(gMaxTextureHeight, 1024);
    // An aspect of 0 becomes a ratio that no piece between 1 and 1024 texels can reach, so it
    // limits nothing.
    EXPECT_EQ(gMaxTextureAspectRatio, 65536);
    // A renderer starts from the defaults.
    D3DInterface renderer;
    // Constructing the renderer overwrites the globals set above, so limits have to be set after
    // it, not before.
    EXPECT_EQ(gMaxTextureWidth, 64);
    EXPECT_EQ(gMinTextureWidth, 64);
    EXPECT_EQ(gMaxTextureAspectRatio, 1);
}

TEST_F(TextureLayout, PieceGrids)
{
    // In the aspect case the height 8 doubles until 256 / 128 is within 2, which makes totalV 8 /
    // 128. In the last case 600 texels under a maximum of 256 take two full pieces and leave 88,
    // which needs a 128 piece.
    const std::vector<GridCase> cases = {
        {"one piece", 1, 1024, 0, 100, 30, 0, 1, 1, {{128, 32}}, 100.0f / 128, 30.0f / 32},
        {"640 x 480", 1, 1024, 0, 640, 480, 0, 2, 1, {{512, 512}, {128, 512}}, 1.25f, 0.9375f},
        {"300 x 700: right column, bottom row and corner",
         1,
         1024,
         0,
         300,
         700,
         0,
         2,
         6,
         {{256, 128},
          {64, 128},
          {256, 128},
          {64, 128},
          {256, 128},
          {64, 128},
          {256, 128},
          {64, 128},
          {256, 128},
          {64, 128},
          {256, 64},
          {64, 64}},
         300.0f / 256,
         700.0f / 128},
        {"no maximum reported: 64 x 64 everywhere", 0, 0, 0, 200, 100, 0, 4, 2, std::vector<Size>(8, Size{64, 64}),
         200.0f / 64, 100.0f / 64},
        {"aspect limit 2 doubles the short side", 1, 1024, 2, 256, 8, 0, 1, 1, {{256, 128}}, 1.0f, 8.0f / 128},
        {"flag 0x1: next power of two",
         1,
         1024,
         0,
         320,
         200,
         kTextureFlagPowerOfTwo,
         1,
         1,
         {{512, 256}},
         320.0f / 512,
         200.0f / 256},
        {"flag 0x2: 64 x 64 pieces", 1, 1024, 0, 130, 70, kTextureFlagSmallPieces, 3, 2,
         std::vector<Size>(6, Size{64, 64}), 130.0f / 64, 70.0f / 64},
        {"wider than the maximum", 1, 256, 0, 600, 16, 0, 3, 1, {{256, 16}, {256, 16}, {128, 16}}, 600.0f / 256, 1.0f},
    };
    for (const GridCase& c : cases) {
        SetTextureLimits(c.minSize, c.minSize, c.maxSize, c.maxSize, c.aspect);
        TextureData data;
        data.CreateTextureDimensions(c.width, c.height, c.flags);
        EXPECT_EQ(data.mColumns, c.columns) << c.name;
        EXPECT_EQ(data.mRows, c.rows) << c.name;
        // Asserted because the loop below indexes mPieces by the expected count.
        ASSERT_EQ(data.mPieces.size(), c.pieces.size()) << c.name;
        for (size_t i = 0; i < c.pieces.size(); i++) {
            EXPECT_EQ(data.mPieces[i].mWidth, c.pieces[i].w) << c.name << " piece " << i;
            EXPECT_EQ(data.mPieces[i].mHeight, c.pieces[i].h) << c.name << " piece " << i;
        }
        EXPECT_FLOAT_EQ(data.mTotalU, c.totalU) << c.name;
        EXPECT_FLOAT_EQ(data.mTotalV, c.totalV) << c.name;
    }
}

// GetTexture finds the piece by the standard piece size, cuts the area at that piece's
// edge and gives coordinates relative to the piece's own texture size.
TEST_F(TextureLayout, TextureCoordinatesOfAnArea)
{
    SetTextureLimits(1, 1, 1024, 1024, 0);
    TextureData data;
    data.CreateTextureDimensions(300, 700, 0);  // pieces 256 x 128; corner 64 x 64
    int w = 100, h = 100;
    float u0, v0, u1, v1;
    // x 290 lies in column 1 at offset 34 and y 650 in row 5 at offset 10. The corner leaves 64 -
    // 34 = 30 and 64 - 10 = 54 texels, which come back in w and h. The cut is at the piece's edge,
    // not the image's: 290 + 30 is 320, past the width of 300.
    data.GetTexture(290, 650, w, h, u0, v0, u1, v1);
    EXPECT_EQ(w, 30);
    EXPECT_EQ(h, 54);
    EXPECT_FLOAT_EQ(u0, 34.0f / 64);
    EXPECT_FLOAT_EQ(u1, 1.0f);
    EXPECT_FLOAT_EQ(v0, 10.0f / 64);
    EXPECT_FLOAT_EQ(v1, 1.0f);

    // Set again because the call above overwrote both.
    w = 20, h = 5;
    data.GetTexture(10, 130, w, h, u0, v0, u1, v1);  // inside the standard piece of row 1
    EXPECT_EQ(w, 20);
    EXPECT_EQ(h, 5);
    EXPECT_FLOAT_EQ(u0, 10.0f / 256);
    EXPECT_FLOAT_EQ(u1, 30.0f / 256);
    EXPECT_FLOAT_EQ(v0, 2.0f / 128);
    EXPECT_FLOAT_EQ(v1, 7.0f / 128);
}

TEST_F(TextureLayout, TexelConversions)
{
    struct Row
    {
        int format;
        uint32_t argb, texel, back;
    };
    // A4R4G4B4 keeps the upper four bits of each channel. On the way back the alpha digit is
    // repeated, so 8 gives 0x88, but the colour digits are only shifted, so F gives 0xF0. R5G6B5
    // packs 0x12, 0x34 and 0x56 as 2, 13 and 10, which is 0x11AA.
    const Row rows[] = {
        {kTextureA4R4G4B4, 0x80FF0000, 0x8F00, 0x88F00000},  // the alpha survives the round trip
        {kTextureA4R4G4B4, 0xFF404040, 0xF444, 0xFF404040},
        {kTextureA4R4G4B4, 0x00000000, 0x0000, 0x00000000},
        {kTextureR5G6B5, 0xFF123456, 0x11AA, 0xFF103450},
        {kTextureR5G6B5, 0x00FFFFFF, 0xFFFF, 0xFFF8FCF8},  // R5G6B5 reads back opaque
        {kTextureA8R8G8B8, 0x12345678, 0x12345678, 0x12345678},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(TexelFromArgb(r.format, r.argb), r.texel) << std::hex << r.argb;
        EXPECT_EQ(ArgbFromTexel(r.format, r.texel), r.back) << std::hex << r.texel;
    }
    EXPECT_EQ(TextureBytesPerTexel(kTextureA8R8G8B8), 4);
    EXPECT_EQ(TextureBytesPerTexel(kTextureR5G6B5), 2);
    EXPECT_EQ(TextureBytesPerTexel(kTexturePalette8), 1);
}

TEST_F(TextureLayout, FormatChoice)
{
    // The format ids double as bits: a set of supported formats is their OR, while the choice is a
    // single id.
    const uint32_t all = kTextureA8R8G8B8 | kTextureA4R4G4B4 | kTextureR5G6B5;
    struct Row
    {
        bool alpha;
        uint32_t supported;
        int flags;
        int want;
    };
    // Without alpha R5G6B5 comes first, and A8R8G8B8 steps in when it is barred or unsupported.
    // With alpha A8R8G8B8 comes first unless the flag prefers A4R4G4B4, and a preference for an
    // unsupported format is passed over.
    const Row rows[] = {
        {false, all, 0, kTextureR5G6B5},
        {false, all, kTextureFlagNo565, kTextureA8R8G8B8},
        {true, all, 0, kTextureA8R8G8B8},
        {true, all, kTextureFlagPrefer4444, kTextureA4R4G4B4},
        {true, kTextureA4R4G4B4 | kTextureR5G6B5, 0, kTextureA4R4G4B4},
        {false, kTextureA8R8G8B8 | kTextureA4R4G4B4, 0, kTextureA8R8G8B8},
        {true, kTextureA8R8G8B8, kTextureFlagPrefer4444, kTextureA8R8G8B8},
    };
    for (const Row& r : rows)
        EXPECT_EQ(ChooseTextureFormat(r.alpha, r.supported, r.flags), r.want)
            << r.alpha << " " << r.supported << " " << r.flags;
}

TEST_F(TextureLayout, PixelFormatsOfTheIds)
{
    for (int id : {kTextureA8R8G8B8, kTextureA4R4G4B4, kTextureR5G6B5, kTexturePalette8}) {
        DDPIXELFORMAT f;
        MakeTexturePixelFormat(id, f);
        EXPECT_EQ(f.dwSize, 32u);
        EXPECT_EQ(GetTexturePixelFormatId(f), id);
    }
    DDPIXELFORMAT f;
    MakeTexturePixelFormat(kTextureA8R8G8B8, f);
    EXPECT_EQ(f.dwFlags, 0x41u);
    EXPECT_EQ(f.dwRGBAlphaBitMask, 0xFF000000u);
    f.dwFlags = DDPF_RGB;  // X8R8G8B8
    f.dwRGBAlphaBitMask = 0;
    // An id of 0 means no match: the same colour masks without alpha must not pass for A8R8G8B8.
    EXPECT_EQ(GetTexturePixelFormatId(f), 0);
    MakeTexturePixelFormat(kTextureR5G6B5, f);
    // Only the red and green masks change; the blue mask and the bit count stay those of R5G6B5,
    // so the match has to compare masks.
    f.dwRBitMask = 0x7C00;  // X1R5G5B5
    f.dwGBitMask = 0x03E0;
    EXPECT_EQ(GetTexturePixelFormatId(f), 0);
    MakeTexturePixelFormat(kTexturePalette8, f);
    EXPECT_EQ(f.dwFlags, 0x60u);
    EXPECT_EQ(f.dwRGBBitCount, 8u);
}
