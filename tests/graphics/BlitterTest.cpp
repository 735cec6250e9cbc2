// Software blitters: expected pixels are worked out by hand from the blending rules.

#include "graphics/MemoryImage.h"

#include "GraphicsTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace Kite;
using KiteTest::MakeImage;
using KiteTest::Pixels;
using KiteTest::Px;

namespace {

const Color kWhite(255, 255, 255, 255);

// A destination pixel with its alpha flags either scanned from the pixels (slow path) or
// forced opaque (fast path).
std::unique_ptr<MemoryImage> Dest(uint32_t px, bool forcedOpaque)
{
    std::unique_ptr<MemoryImage> d(MakeImage(1, 1, px));
    if (forcedOpaque)
        d->SetForcedMode(false, false);
    else
        d->SetForcedMode(true, true);
    return d;
}

}  // namespace

TEST(Blitters, FillRectPacksOrBlends)
{
    struct Case
    {
        Color color;
        uint32_t dst, expected;
    } cases[] = {
        {Color(255, 0, 0, 255), 0xFF00FF00, 0xFFFF0000},
        {Color(255, 0, 0, 128), 0xFFFFFFFF, 0xFFFF7F7F},  // w = 128 over opaque white
        {Color(255, 0, 0, 128), 0x00000000, 0x80FE0000},  // newA = 128, w = 255
        {Color(255, 0, 0, 0), 0x12345678, 0x12345678},    // alpha 0: unchanged
        {Color(0, 0, 255, 64), 0x80FF0000, 0x9F990065},   // newA = 128 + 127*64/255 = 159, w = 102
    };
    for (const Case& c : cases) {
        std::unique_ptr<MemoryImage> img(MakeImage(3, 2, c.dst));
        img->FillRect(Rect(1, 0, 2, 2), c.color, 0);
        EXPECT_EQ(Px(img.get(), 0, 0), c.dst);
        EXPECT_EQ(Px(img.get(), 1, 0), c.expected) << std::hex << c.expected;
        EXPECT_EQ(Px(img.get(), 2, 1), c.expected);
    }
}

TEST(Blitters, ClearRectMakesTransparentBlack)
{
    std::unique_ptr<MemoryImage> img(MakeImage(3, 1, 0xFFFFFFFF));
    img->ClearRect(Rect(1, 0, 1, 1));
    EXPECT_EQ(Pixels(img.get()), (std::vector<uint32_t>{0xFFFFFFFF, 0, 0xFFFFFFFF}));
}

TEST(Blitters, NormalBltBlendsExactly)
{
    struct Case
    {
        const char* name;
        bool fastDest;
        Color color;
        uint32_t src, dst, expected;
    } cases[] = {
        {"alpha 0 leaves the pixel", false, kWhite, 0x00FFFFFF, 0x12345678, 0x12345678},
        {"alpha 0 fast", true, kWhite, 0x00FFFFFF, 0xFF345678, 0xFF345678},
        {"opaque onto fast destination copies", true, kWhite, 0xFF123456, 0xFF000000, 0xFF123456},
        {"partial onto fast destination", true, kWhite, 0x80FFFFFF, 0xFF000000, 0xFF7F7F7F},
        {"partial fast, two floors on blue", true, kWhite, 0x80010101, 0xFF010101, 0xFF010100},
        {"half white onto transparent black", false, kWhite, 0x80FFFFFF, 0x00000000, 0x80FEFEFE},
        {"opaque on the slow path", false, kWhite, 0xFFFFFFFF, 0xFF000000, 0xFFFEFEFE},
        {"0xAB over 0 gives 0xAA", false, kWhite, 0xFF0000AB, 0xFF000000, 0xFF0000AA},
        {"opaque onto half alpha", false, kWhite, 0xFF0000FF, 0x80FF0000, 0xFF0000FE},
        {"half onto half", false, kWhite, 0x80FFFFFF, 0x80000000, 0xBFA9A9A9},
        {"tint darkens even at 255", false, Color(255, 0, 0, 255), 0xFFFFFFFF, 0xFF000000, 0xFFFD0000},
        {"tint alpha", false, Color(255, 255, 255, 128), 0xFFFFFFFF, 0xFF000000, 0xFF7F7F7F},
        {"tint alpha 0 draws nothing", false, Color(255, 255, 255, 0), 0xFFFFFFFF, 0xFF000000, 0xFF000000},
        {"tint on the fast destination still tints", true, Color(0, 255, 0, 255), 0xFFFFFFFF, 0xFF000000, 0xFF00FD00},
    };
    for (const Case& c : cases) {
        std::unique_ptr<MemoryImage> src(MakeImage(1, 1, c.src));
        auto dst = Dest(c.dst, c.fastDest);
        dst->Blt(src.get(), 0, 0, Rect(0, 0, 1, 1), c.color, 0);
        EXPECT_EQ(Px(dst.get(), 0, 0), c.expected) << c.name << std::hex << " got " << Px(dst.get(), 0, 0);
    }
}

TEST(Blitters, FastPathWalksRunsAcrossRowsAndPaletteSources)
{
    // Runs of each class, started part-way into the source row.
    std::vector<uint32_t> px = {0xFF111111, 0xFF222222, 0x00FFFFFF, 0x00FFFFFF, 0x80FFFFFF, 0xFF333333,
                                0x80FFFFFF, 0x80FFFFFF, 0xFF444444, 0x00000000, 0x00000000, 0xFF555555};
    std::unique_ptr<MemoryImage> src(MakeImage(6, 2, px));
    const std::vector<uint32_t> expected = {0xFF222222, 0xFF000000, 0xFF000000, 0xFF7F7F7F, 0xFF333333,
                                            0xFF7F7F7F, 0xFF444444, 0xFF000000, 0xFF000000, 0xFF555555};
    for (bool palette : {false, true}) {
        if (palette) {
            ASSERT_TRUE(src->Palletize());
        }
        std::unique_ptr<MemoryImage> dst(MakeImage(5, 2, 0xFF000000));
        ASSERT_FALSE(dst->mHasAlpha || dst->mHasTrans);
        dst->Blt(src.get(), 0, 0, Rect(1, 0, 5, 2), kWhite, 0);
        EXPECT_EQ(Pixels(dst.get()), expected) << "palette " << palette;
    }
}

TEST(Blitters, AdditiveBltSaturatesAndKeepsDestinationAlpha)
{
    struct Case
    {
        const char* name;
        std::vector<uint32_t> src;  // the source image (its alpha decides HasAlpha); pixel 0 is drawn
        Color color;
        uint32_t dst, expected;
    } cases[] = {
        {"saturates", {0xFF808080}, kWhite, 0xFF909090, 0xFFFFFFFF},
        {"keeps alpha", {0xFF808080}, kWhite, 0x40101010, 0x40909090},
        {"no HasAlpha: alpha-0 pixel adds its colour", {0x00202020, 0xFF000000}, kWhite, 0xFF000000, 0xFF202020},
        {"HasAlpha scales by alpha", {0x80FF0000}, kWhite, 0xFF000000, 0xFF7F0000},
        {"tint without HasAlpha", {0xFFFFFFFF}, Color(255, 128, 0, 255), 0xFF000000, 0xFFFE7F00},
        {"tint with HasAlpha", {0x80FFFFFF}, Color(200, 100, 50, 255), 0x10000000, 0x10633118},
        {"tint alpha scales the colour", {0xFFFFFFFF}, Color(255, 255, 255, 128), 0xFF000000, 0xFF7F7F7F},
    };
    for (const Case& c : cases) {
        std::unique_ptr<MemoryImage> src(MakeImage(static_cast<int>(c.src.size()), 1, c.src));
        std::unique_ptr<MemoryImage> dst(MakeImage(1, 1, c.dst));
        dst->Blt(src.get(), 0, 0, Rect(0, 0, 1, 1), c.color, 1);
        EXPECT_EQ(Px(dst.get(), 0, 0), c.expected) << c.name << std::hex << " got " << Px(dst.get(), 0, 0);
    }
}

TEST(Blitters, OtherDrawModesAndMirroredBlitsDrawNothing)
{
    std::unique_ptr<MemoryImage> src(MakeImage(2, 2, 0xFFFFFFFF));
    std::unique_ptr<MemoryImage> dst(MakeImage(2, 2, 0xFF000000));
    const int count = dst->mChangeCount;
    dst->Blt(src.get(), 0, 0, Rect(0, 0, 2, 2), kWhite, 2);
    EXPECT_EQ(dst->mChangeCount, count + 1);
    dst->BltMirrored(src.get(), 0, 0, Rect(0, 0, 2, 2), kWhite, 0);
    dst->StretchBltMirrored(src.get(), Rect(0, 0, 2, 2), Rect(0, 0, 2, 2), Rect(0, 0, 2, 2), kWhite, 0, true);
    dst->BltRotated(src.get(), 0, 0, Rect(0, 0, 2, 2), Rect(0, 0, 2, 2), kWhite, 2, 0.0, 0, 0);
    // A source that is not a memory image.
    Image plain;
    dst->Blt(&plain, 0, 0, Rect(0, 0, 2, 2), kWhite, 0);
    EXPECT_EQ(Pixels(dst.get()), std::vector<uint32_t>(4, 0xFF000000));
}

TEST(Blitters, BltStaysInsideBothImages)
{
    std::unique_ptr<MemoryImage> src(MakeImage(4, 4, 0xFFFFFFFF));
    std::unique_ptr<MemoryImage> dst(MakeImage(3, 3, 0xFF000000));
    dst->SetForcedMode(false, false);
    dst->Blt(src.get(), 2, 2, Rect(0, 0, 4, 4), kWhite, 0);   // runs off the right and bottom
    dst->Blt(src.get(), -3, 0, Rect(0, 0, 4, 1), kWhite, 0);  // starts left of the image
    dst->Blt(src.get(), 0, 1, Rect(3, 3, 4, 4), kWhite, 0);   // source rectangle past the source
    EXPECT_EQ(Pixels(dst.get()), (std::vector<uint32_t>{0xFFFFFFFF, 0xFF000000, 0xFF000000, 0xFFFFFFFF, 0xFF000000,
                                                        0xFF000000, 0xFF000000, 0xFF000000, 0xFFFFFFFF}));
}

TEST(Blitters, LinesFollowTheirPixelRules)
{
    // Horizontal and vertical lines are fills.
    std::unique_ptr<MemoryImage> img(MakeImage(12, 12, 0xFF000000));
    img->DrawLine(9, 0, 0, 0, Color(255, 255, 255, 255), 0);
    img->DrawLine(11, 2.7, 11, 11, Color(0, 255, 0, 255), 0);
    for (int x = 0; x < 12; ++x)
        EXPECT_EQ(Px(img.get(), x, 0), x < 10 ? 0xFFFFFFFFu : 0xFF000000u) << x;
    for (int y = 0; y < 12; ++y)
        EXPECT_EQ(Px(img.get(), 11, y), y >= 2 ? 0xFF00FF00u : 0xFF000000u) << y;

    // Diagonal lines: one pixel per major coordinate, endpoints included, inside the box.
    struct Seg
    {
        double x1, y1, x2, y2;
    } segs[] = {{0, 0, 9, 4}, {9, 4, 0, 0}, {1, 10, 5, 1}, {10, 1, 2, 9}, {0, 11, 11, 0}};
    for (const Seg& s : segs) {
        std::unique_ptr<MemoryImage> l(MakeImage(12, 12, 0xFF000000));
        l->DrawLine(s.x1, s.y1, s.x2, s.y2, Color(255, 200, 128, 255), 0);
        const int dx = std::abs(int(s.x2) - int(s.x1)), dy = std::abs(int(s.y2) - int(s.y1));
        int count = 0;
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 12; ++x)
                if (Px(l.get(), x, y) != 0xFF000000u) {
                    ++count;
                    EXPECT_EQ(Px(l.get(), x, y), 0xFFFEC77Fu);  // (255c + 127.5) / 256: 254, 199, 127
                    EXPECT_GE(x, std::min(s.x1, s.x2));
                    EXPECT_LE(x, std::max(s.x1, s.x2));
                    EXPECT_GE(y, std::min(s.y1, s.y2));
                    EXPECT_LE(y, std::max(s.y1, s.y2));
                }
        EXPECT_EQ(count, std::max(dx, dy) + 1);
        EXPECT_NE(Px(l.get(), int(s.x1), int(s.y1)), 0xFF000000u);
        EXPECT_NE(Px(l.get(), int(s.x2), int(s.y2)), 0xFF000000u);
    }
}

TEST(Blitters, DiagonalLineBlendsWithARealAlpha)
{
    struct Case
    {
        Color color;
        int mode;
        uint32_t dst, expected;
    } cases[] = {
        {Color(255, 0, 0, 128), 0, 0xFFFFFFFF, 0xFFFE7F7F},
        {Color(255, 0, 0, 128), 0, 0x00000000, 0x807F0000},  // newA = 128
        {Color(100, 50, 25, 255), 1, 0x20101010, 0xFF744229},
        {Color(200, 200, 200, 128), 1, 0xFFF0F0F0, 0xFFFFFFFF},  // c' = 100, saturated
    };
    for (const Case& c : cases) {
        std::unique_ptr<MemoryImage> img(MakeImage(2, 2, c.dst));
        img->DrawLine(0, 0, 1, 1, c.color, c.mode);
        EXPECT_EQ(Px(img.get(), 0, 0), c.expected) << std::hex << Px(img.get(), 0, 0);
        EXPECT_EQ(Px(img.get(), 1, 1), c.expected);
        EXPECT_EQ(Px(img.get(), 1, 0), c.dst);
    }
}

TEST(Blitters, BltFloatSamplesBilinearly)
{
    std::unique_ptr<MemoryImage> src(MakeImage(4, 3, 0xFFFFFFFF));
    std::unique_ptr<MemoryImage> dst(MakeImage(8, 8, 0xFF000000));
    dst->BltFloat(src.get(), 2.0f, 3.0f, Rect(0, 0, 4, 3), Rect(0, 0, 8, 8), kWhite, 0);
    // w00 = 254 at a whole position: 254 * 255 / 256 = 253; the last column and row have no
    // right and lower neighbours and are not drawn.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const bool inside = x >= 2 && x < 5 && y >= 3 && y < 5;
            EXPECT_EQ(Px(dst.get(), x, y), inside ? 0xFFFDFDFDu : 0xFF000000u) << x << "," << y;
        }

    // Half-way between a white and a black column: equal weights.
    std::unique_ptr<MemoryImage> edge(MakeImage(2, 2, {0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF, 0xFF000000}));
    std::unique_ptr<MemoryImage> out(MakeImage(3, 2, 0xFF000000));
    out->BltFloat(edge.get(), -0.5f, 0.0f, Rect(0, 0, 2, 2), Rect(0, 0, 3, 2), kWhite, 0);
    // fx = 0x8001: w00 = ((0x7FFF * 0xFFFF) >> 16) * 255 >> 16 = 127, w10 = 127.
    EXPECT_EQ(Px(out.get(), 0, 0), 0xFF7E7E7Eu);  // sa = 254, colour 127 * 255 / 256
    EXPECT_EQ(Px(out.get(), 1, 0), 0xFF000000u);

    // A tint in normal mode draws nothing; in additive mode the weighted sum is added.
    std::unique_ptr<MemoryImage> tinted(MakeImage(3, 3, 0xFF000000));
    tinted->BltFloat(src.get(), 0, 0, Rect(0, 0, 4, 3), Rect(0, 0, 3, 3), Color(255, 0, 0, 255), 0);
    EXPECT_EQ(Pixels(tinted.get()), std::vector<uint32_t>(9, 0xFF000000));
    tinted->BltFloat(src.get(), 0, 0, Rect(0, 0, 4, 3), Rect(0, 0, 3, 3), kWhite, 1);
    EXPECT_EQ(Px(tinted.get(), 0, 0), 0xFFFDFDFDu);
}

TEST(Blitters, BltRotatedTurnsAboutTheCentre)
{
    // A 4 x 4 source with one red column at x = 1; turned a quarter about its centre.
    std::vector<uint32_t> px(16, 0xFFFFFFFF);
    for (int y = 0; y < 4; ++y)
        px[y * 4 + 1] = 0xFFFF0000;
    std::unique_ptr<MemoryImage> src(MakeImage(4, 4, px));
    std::unique_ptr<MemoryImage> dst(MakeImage(10, 10, 0xFF000000));
    dst->BltRotated(src.get(), 3, 3, Rect(0, 0, 4, 4), Rect(0, 0, 10, 10), kWhite, 0, 1.5707963267948966, 2.0f, 2.0f);
    KiteTest::SaveForViewing(dst.get(), "rotated.png", 16);
    int red = 0, white = 0;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            const uint32_t p = Px(dst.get(), x, y);
            if (p == 0xFF000000u)
                continue;
            EXPECT_TRUE(x >= 3 && x < 7 && y >= 3 && y < 7) << x << "," << y;
            if ((p & 0xFF) < 0x80) {
                ++red;
                // y' = -(x - cx) sin + cy + Y = 7 - x: source column 1 becomes row 6.
                EXPECT_EQ(y, 6) << x;
            } else {
                ++white;
            }
        }
    // Samples sit on whole source positions and need a right and lower neighbour: source
    // columns 1 and 2 (rows 6 and 5), source rows 0..2 (columns 3..5).
    EXPECT_EQ(red, 3);
    EXPECT_EQ(white, 3);
}

TEST(Blitters, FastStretchTakesNearestPixels)
{
    std::unique_ptr<MemoryImage> src(MakeImage(2, 2, {0xFF808080, 0xFF0000FF, 0x00FFFFFF, 0xFFFF0000}));
    std::unique_ptr<MemoryImage> dst(MakeImage(5, 4, 0xFF000000));
    dst->StretchBlt(src.get(), Rect(0, 0, 4, 4), Rect(0, 0, 2, 2), Rect(0, 0, 5, 4), kWhite, 1, true);
    // Alpha-over onto opaque black: w = 255, so 0x80 -> 0x7F, 0xFF -> 0xFE.
    const uint32_t a = 0xFF7F7F7F, b = 0xFF0000FE, c = 0xFF000000, d = 0xFFFE0000, k = 0xFF000000;
    EXPECT_EQ(Pixels(dst.get()), (std::vector<uint32_t>{a, a, b, b, k, a, a, b, b, k, c, c, d, d, k, c, c, d, d, k}));

    // Clipped: only the clip is written, and the source follows the clipped part.
    std::unique_ptr<MemoryImage> clipped(MakeImage(5, 4, 0xFF000000));
    clipped->StretchBlt(src.get(), Rect(0, 0, 4, 4), Rect(0, 0, 2, 2), Rect(1, 1, 2, 2), kWhite, 0, true);
    EXPECT_EQ(Pixels(clipped.get()),
              (std::vector<uint32_t>{k, k, k, k, k, k, a, b, k, k, k, c, d, k, k, k, k, k, k, k}));

    // A tint draws nothing.
    std::unique_ptr<MemoryImage> tinted(MakeImage(4, 4, 0xFF000000));
    tinted->StretchBlt(src.get(), Rect(0, 0, 4, 4), Rect(0, 0, 2, 2), Rect(0, 0, 4, 4), Color(255, 0, 0, 255), 0, true);
    EXPECT_EQ(Pixels(tinted.get()), std::vector<uint32_t>(16, 0xFF000000));
}

TEST(Blitters, FilteredStretchKeepsUniformAreasAndNeverDividesByZero)
{
    struct Case
    {
        int srcW, srcH, dstW, dstH;
    } sizes[] = {{4, 4, 4, 4}, {4, 4, 8, 8}, {8, 8, 4, 4}, {3, 5, 7, 2}, {7, 3, 3, 11}};
    struct Fill
    {
        uint32_t src, dst, expected;
    } fills[] = {
        {0xFF0000FF, 0xFFFF0000, 0xFF0000FE},  // opaque over opaque replaces (w = 255)
        {0x80FFFFFF, 0x00000000, 0x80FEFEFE},
        {0x00FFFFFF, 0x00000000, 0x00000000},  // nothing to blend
        {0x00FFFFFF, 0x80123456, 0x80123456},
    };
    for (const Case& s : sizes)
        for (const Fill& f : fills) {
            std::unique_ptr<MemoryImage> src(MakeImage(s.srcW, s.srcH, f.src));
            std::unique_ptr<MemoryImage> dst(MakeImage(s.dstW + 2, s.dstH + 2, f.dst));
            dst->StretchBlt(src.get(), Rect(1, 1, s.dstW, s.dstH), Rect(0, 0, s.srcW, s.srcH), Rect(0, 0, 100, 100),
                            Color(255, 0, 0, 255), 1, false);
            for (int y = 0; y < s.dstH + 2; ++y)
                for (int x = 0; x < s.dstW + 2; ++x) {
                    const bool inside = x >= 1 && y >= 1 && x <= s.dstW && y <= s.dstH;
                    ASSERT_EQ(Px(dst.get(), x, y), inside ? f.expected : f.dst)
                        << s.srcW << "x" << s.srcH << "->" << s.dstW << "x" << s.dstH << " at " << x << "," << y;
                }
        }
}

TEST(Blitters, FilteredStretchLooksSmooth)
{
    // A checkerboard enlarged 8 times: filtered values lie between the two colours.
    std::vector<uint32_t> px(16);
    for (int i = 0; i < 16; ++i)
        px[i] = ((i + i / 4) & 1) ? 0xFFFFFFFF : 0xFF000080;
    std::unique_ptr<MemoryImage> src(MakeImage(4, 4, px));
    std::unique_ptr<MemoryImage> dst(MakeImage(32, 32, 0xFF000000));
    dst->StretchBlt(src.get(), Rect(0, 0, 32, 32), Rect(0, 0, 4, 4), Rect(0, 0, 32, 32), kWhite, 0, false);
    KiteTest::SaveForViewing(dst.get(), "stretch_filtered.png", 4);
    // The corner keeps its cell's colour (w = 255 onto opaque black: 0x80 -> 0x7F); every
    // pixel lies between the two colours, and the boundary between two cells is a mix.
    EXPECT_EQ(Px(dst.get(), 0, 0), 0xFF00007Fu);
    EXPECT_EQ(Px(dst.get(), 31, 0), 0xFFFEFEFEu);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const uint32_t p = Px(dst.get(), x, y);
            ASSERT_EQ((p >> 16) & 0xFF, (p >> 8) & 0xFF);
            ASSERT_GE(p & 0xFF, 0x7Fu);
        }
    const uint32_t mid = Px(dst.get(), 8, 4);
    EXPECT_GT((mid >> 16) & 0xFF, 0x40u);
    EXPECT_LT((mid >> 16) & 0xFF, 0xC0u);
}

TEST(Blitters, AlphaOverMatchesTheRuleForEveryAlphaPair)
{
    // Row = destination alpha, column = source alpha; colours chosen so no channel is trivial.
    std::vector<uint32_t> px(256 * 256);
    for (uint32_t da = 0; da < 256; ++da)
        for (uint32_t sa = 0; sa < 256; ++sa)
            px[da * 256 + sa] = (da << 24) | 0x30A0F0;
    std::unique_ptr<MemoryImage> img(MakeImage(256, 256, px));
    const uint32_t sr = 0xE0, sg = 0x40, sb = 0x9F;
    for (int sa = 1; sa < 256; ++sa)
        img->FillRect(Rect(sa, 0, 1, 256), Color(sr, sg, sb, sa), 0);
    for (uint32_t da = 0; da < 256; ++da)
        for (uint32_t sa = 1; sa < 256; ++sa) {
            uint32_t expected;
            if (sa == 255) {
                expected = 0xFFE0409F;
            } else {
                const uint32_t newA = da + (255 - da) * sa / 255;
                const uint32_t w = 255 * sa / newA;
                const uint32_t r = (0x30 * (256 - w) + sr * w) / 256;
                const uint32_t g = (0xA0 * (256 - w) + sg * w) / 256;
                const uint32_t b = 0xF0 * (256 - w) / 256 + sb * w / 256;
                expected = (newA << 24) | (r << 16) | (g << 8) | b;
            }
            ASSERT_EQ(Px(img.get(), sa, da), expected) << "da " << da << " sa " << sa;
        }
}

TEST(Blitters, BltFloatSoftEdgesAreNotDarkenedTwice)
{
    // Alpha 128 red at a whole position: w00 = (0xFFFE * 128) >> 16 = 127 = sa. The weighted
    // colour 127 * 255 / 256 has the alpha in it already; divided out it is 255 again, and
    // the alpha-over with sa = 127 onto opaque black gives 255 * 127 / 256 = 126 (as a plain
    // blit of 0x7FFF0000 would), not 126 * 127 / 256 = 62.
    std::unique_ptr<MemoryImage> src(MakeImage(2, 2, 0x80FF0000));
    std::unique_ptr<MemoryImage> dst(MakeImage(1, 1, 0xFF000000));
    dst->BltFloat(src.get(), 0, 0, Rect(0, 0, 2, 2), Rect(0, 0, 1, 1), kWhite, 0);
    EXPECT_EQ(Px(dst.get(), 0, 0), 0xFF7E0000u);
}
