// The surface blitters on memory buffers in each display format: expected pixels are
// worked out by hand from the blending rules (see the comments), not from the code.
#include <gtest/gtest.h>

#include "display/SurfaceBlit.h"
#include "display/SurfaceFill.h"
#include "display/SurfaceTransform.h"
#include "tests/display/SurfaceTestSupport.h"

using namespace Kite;
using SurfaceTestSupport::Format;
using SurfaceTestSupport::MakeSource;
using SurfaceTestSupport::Name;
using SurfaceTestSupport::Native;
using SurfaceTestSupport::TestSurface;

namespace {

const Format kFormats[] = {Format::R565, Format::R555, Format::X8888};

BlitColor Col(int r, int g, int b, int a = 255)
{
    return BlitColor::From(Color(r, g, b, a));
}

}  // namespace

// Fills: opaque fills use (c + 1) M >> 8, translucent ones the depth's rounding terms.
TEST(SurfaceFill, NormalFillsPerFormat)
{
    struct Case
    {
        Format format;
        uint32_t dest;
        BlitColor color;
        uint32_t want;
    } cases[] = {
        // Opaque white fills every field.
        {Format::R565, 0x1234, Col(255, 255, 255), 0xFFFF},
        {Format::R555, 0x1234, Col(255, 255, 255), 0x7FFF},
        {Format::X8888, 0x123456, Col(255, 255, 255), 0xFFFFFF},
        // (255, 0, 128): red full; green (1 x 0x7E0) >> 8 = 7, masked 0; blue 129 x 31 >> 8 = 15.
        {Format::R565, 0, Col(255, 0, 128), 0xF80F},
        // 8888: green 0xFF >> 8 masked 0; blue 129 x 255 >> 8 = 128.
        {Format::X8888, 0, Col(255, 0, 128), 0xFF0080},
        // White at alpha 128 on black: 565 ((255 x 128 + 0x80) >> 8) + 1 = 129 of each mask
        // >> 8: red 0x7800, green 0x3E0, blue 0xF.
        {Format::R565, 0x0000, Col(255, 255, 255, 128), 0x7BEF},
        // ... on white: the destination term (0xF800 x 128 + 0xF800) >> 8 gives the same again.
        {Format::R565, 0xFFFF, Col(255, 255, 255, 128), 0xF7DE},
        // 8888 on black: (255 x 128 + 0x7F) >> 8 = 127, + 1 = 128; 128 x 0xFF >> 8 = 0x7F.
        {Format::X8888, 0x000000, Col(255, 255, 255, 128), 0x7F7F7F},
        // 8888 on white: destination 0xFF0000 x 128 >> 8 = 0x7F8000, masked 0x7F0000, + 0x7F.
        {Format::X8888, 0xFFFFFF, Col(255, 255, 255, 128), 0xFEFEFE},
    };
    for (const Case& c : cases) {
        TestSurface s(c.format, 6, 5, c.dest);
        SurfaceFillNormal(s.mView, Rect(1, 1, 4, 3), c.color);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 6; ++x) {
                const bool inside = x >= 1 && x < 5 && y >= 1 && y < 4;
                ASSERT_EQ(s.At(x, y), inside ? c.want : c.dest) << Name(c.format) << " at " << x << "," << y;
            }
        EXPECT_TRUE(s.PaddingUntouched());
    }
}

// Additive: ((c a) / 255) >> (8 - bits) added through the saturation tables.
TEST(SurfaceFill, AdditiveFillsSaturate)
{
    struct Case
    {
        Format format;
        uint32_t dest;
        BlitColor color;
        uint32_t want;
    } cases[] = {
        {Format::R565, 0x1234, Col(255, 255, 255), 0xFFFF},
        {Format::R555, 0x0421, Col(255, 255, 255), 0x7FFF},
        {Format::X8888, 0x010203, Col(255, 255, 255), 0xFFFFFF},
        // (100, 50, 0) at 128: adds 50, 25, 0; green 0xF0 + 25 saturates.
        {Format::X8888, 0x10F0F0, Col(100, 50, 0, 128), 0x42FFF0},
        // 565: adds 50 >> 3 = 6 red, 25 >> 2 = 6 green: (3, 62, 10) becomes (9, 63, 10).
        {Format::R565, (3u << 11) | (62u << 5) | 10u, Col(100, 50, 0, 128), 0x4FEA},
    };
    for (const Case& c : cases) {
        TestSurface s(c.format, 3, 2, c.dest);
        SurfaceFillAdditive(s.mView, Rect(0, 0, 3, 2), c.color);
        for (uint32_t p : s.Pixels())
            ASSERT_EQ(p, c.want) << Name(c.format);
    }
}

// A line pixel uses (c M + M / 2) >> 8: opaque white ends one step below full white.
TEST(SurfaceLine, OpaqueWhiteLineColour)
{
    struct Case
    {
        Format format;
        uint32_t want;
    } cases[] = {{Format::R565, 0xF7DE}, {Format::R555, 0x7BDE}, {Format::X8888, 0xFEFEFE}};
    for (const Case& c : cases) {
        TestSurface s(c.format, 12, 5);
        SurfaceLineNormal(s.mView, 0, 0, 10, 3, Col(255, 255, 255));
        EXPECT_EQ(s.At(0, 0), c.want) << Name(c.format);
        EXPECT_EQ(s.At(10, 3), c.want) << Name(c.format);
    }
}

// The walk: one pixel per major step, the minor coordinate moving when the error is
// positive, stopping when a move would leave the endpoints' bounding box. Worked by hand
// from straight = 2d, diagonal = 2(d - D), error = 2d - D.
TEST(SurfaceLine, WalkVisitsTheWorkedPixels)
{
    struct Case
    {
        double x1, y1, x2, y2;
        std::vector<std::pair<int, int>> pixels;
    } cases[] = {
        {0, 0, 10, 3, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 2}, {7, 2}, {8, 2}, {9, 3}, {10, 3}}},
        // The same line given backwards is walked from its left end.
        {10, 3, 0, 0, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 2}, {7, 2}, {8, 2}, {9, 3}, {10, 3}}},
        // Steep: y is the major axis.
        {0, 0, 2, 5, {{0, 0}, {0, 1}, {1, 2}, {1, 3}, {2, 4}, {2, 5}}},
        // Steep with x falling: walked from the top, x stepping -1.
        {0, 5, 2, 0, {{2, 0}, {2, 1}, {1, 2}, {1, 3}, {0, 4}, {0, 5}}},
        // A move to row 1 would leave the box (rows 0 to 0.9): the walk ends at x = 3.
        {0, 0, 4, 0.9, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}},
    };
    for (const Case& c : cases) {
        std::vector<std::pair<int, int>> got;
        WalkLine(c.x1, c.y1, c.x2, c.y2, [&](int x, int y) { got.push_back({x, y}); });
        EXPECT_EQ(got, c.pixels) << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2;
    }
    // Through the blitter: exactly these pixels change, in both modes.
    for (Format f : kFormats) {
        for (int mode = 0; mode < 2; ++mode) {
            TestSurface s(f, 12, 6);
            if (mode == 0)
                SurfaceLineNormal(s.mView, 0, 0, 10, 3, Col(255, 255, 255));
            else
                SurfaceLineAdditive(s.mView, 0, 0, 10, 3, Col(255, 255, 255));
            int changed = 0;
            for (int y = 0; y < 6; ++y)
                for (int x = 0; x < 12; ++x)
                    if (s.At(x, y) != 0) {
                        ++changed;
                        EXPECT_LE(y, 3);
                    }
            EXPECT_EQ(changed, 11) << Name(f) << " mode " << mode;
        }
    }
}

// Translucent line: ((field(d) (256 - a) + M / 2) >> 8) & M + ((((c a + 0x80) >> 8) M + M / 2) >> 8) & M.
TEST(SurfaceLine, TranslucentAndAdditiveLinePixels)
{
    // 8888, white at 128 over 0x00FF00: colour term (255 x 128 + 0x80) >> 8 = 128, then
    // (128 x 0xFF + 0x7F) >> 8 = 127 per channel; green's destination term
    // (0xFF00 x 128 + 0x7F80) >> 8 = 0x7FFF, masked 0x7F00: 0x7F + 0x7F = 0xFE.
    TestSurface s(Format::X8888, 4, 4, 0x00FF00);
    SurfaceLineNormal(s.mView, 0, 0, 3, 1, Col(255, 255, 255, 128));
    EXPECT_EQ(s.At(0, 0), 0x7FFE7Fu);
    // Additive red at 255: saturates red, keeps the rest.
    TestSurface a(Format::R565, 4, 4, 0x0841);
    SurfaceLineAdditive(a.mView, 0, 0, 3, 1, Col(255, 0, 0));
    EXPECT_EQ(a.At(0, 0), 0xF841u);
}

// Blits: opaque source pixels are copied as their native words, clear ones skipped,
// partial ones blended with the destination weight 256 - a.
TEST(SurfaceBlit, UncolouredRoutesCopyNativeWords)
{
    // 0xFF123456 in 565: red 0x12 >> 3 = 2, green 0x34 >> 2 = 13, blue 0x56 >> 3 = 10.
    auto src = MakeSource({0xFF123456, 0x00FFFFFF, 0xFF123456, 0x00000000}, 2);
    for (bool alphaRoute : {false, true}) {
        TestSurface s(Format::R565, 4, 4, 0x5555);
        NativeDisplay d = s.Display();
        if (alphaRoute)
            SurfaceBltAlpha(s.mView, Native(src.get(), d), 1, 1, Rect(0, 0, 2, 2), Col(255, 255, 255), false);
        else
            SurfaceBltOpaque(s.mView, Native(src.get(), d), 1, 1, Rect(0, 0, 2, 2), true);
        EXPECT_EQ(s.At(1, 1), 0x11AAu);
        EXPECT_EQ(s.At(2, 1), 0x5555u);
        EXPECT_EQ(s.At(1, 2), 0x11AAu);
        EXPECT_EQ(s.At(2, 2), 0x5555u);
        EXPECT_EQ(s.At(0, 0), 0x5555u);
        EXPECT_EQ(s.At(3, 3), 0x5555u);
    }
}

TEST(SurfaceBlit, PartialAndColouredPixels)
{
    struct Case
    {
        const char* what;
        uint32_t src, dest;
        BlitColor color;
        uint32_t want;
    } cases[] = {
        // Red at alpha 128 (native 255 x 129 >> 8 = 0x80) over blue: 0xFF x 128 >> 8 = 0x7F.
        {"partial", 0x80FF0000, 0x0000FF, Col(255, 255, 255), 0x80007F},
        // Opaque, coloured (255, 128, 0): red 0x800000 x 255 >> 8 masked 0x7F0000, green 0x4000 x 128 >> 8.
        {"tinted", 0xFF804020, 0x0000FF, Col(255, 128, 0), 0x7F2000},
        // White at alpha 128 is coloured: k = 256 - 255 x 128 / 255 = 128, factors 128;
        // blue (0xFF x 128 + 0x80 x 128) >> 8 = 191.
        {"faded", 0xFF808080, 0x0000FF, Col(255, 255, 255, 128), 0x4040BF},
        // Clear pixels are skipped whatever the colour.
        {"clear", 0x00FFFFFF, 0x123456, Col(10, 20, 30, 40), 0x123456},
    };
    for (const Case& c : cases) {
        for (bool mirrored : {false, true}) {
            auto src = MakeSource({c.src}, 1);
            TestSurface s(Format::X8888, 3, 1, c.dest);
            NativeDisplay d = s.Display();
            SurfaceBltAlpha(s.mView, Native(src.get(), d), 1, 0, Rect(0, 0, 1, 1), c.color, mirrored);
            EXPECT_EQ(s.At(1, 0), c.want) << c.what;
            EXPECT_EQ(s.At(0, 0), c.dest) << c.what;
            EXPECT_EQ(s.At(2, 0), c.dest) << c.what;
        }
    }
}

// A 3-wide source mirrored at x = 10: column 0 at x = 12, column 2 at x = 10; runs are
// read left to right and cut to the blitted part of the row.
TEST(SurfaceBlit, MirroredBlitsReverseEachRow)
{
    auto src = MakeSource({0xFF0000FF, 0xFF00FF00, 0xFFFF0000, 0xFF0000FF, 0xFF00FF00, 0xFFFF0000}, 3);
    TestSurface s(Format::X8888, 14, 3);
    NativeDisplay d = s.Display();
    SurfaceBltAlpha(s.mView, Native(src.get(), d), 10, 1, Rect(0, 0, 3, 2), Col(255, 255, 255), true);
    for (int y = 1; y <= 2; ++y) {
        EXPECT_EQ(s.At(12, y), 0x0000FFu);
        EXPECT_EQ(s.At(11, y), 0x00FF00u);
        EXPECT_EQ(s.At(10, y), 0xFF0000u);
    }
    EXPECT_EQ(s.At(9, 1), 0u);
    EXPECT_EQ(s.At(13, 1), 0u);
    // Additive, mirrored, part of a row: columns 1 and 2 land at x = 5 and x = 4.
    TestSurface a(Format::X8888, 8, 1, 0x010101);
    SurfaceBltAdditive(a.mView, Native(src.get(), d, true), 4, 0, Rect(1, 0, 2, 1), Col(255, 255, 255), true);
    EXPECT_EQ(a.At(5, 0), 0x01FF01u);
    EXPECT_EQ(a.At(4, 0), 0xFF0101u);
    EXPECT_EQ(a.At(3, 0), 0x010101u);
    EXPECT_EQ(a.At(6, 0), 0x010101u);
}

// Additive blits add the native value, or (value x factor) >> 8 when coloured.
TEST(SurfaceBlit, AdditivePixels)
{
    struct Case
    {
        Format format;
        uint32_t dest;
        BlitColor color;
        uint32_t want;
    } cases[] = {
        {Format::X8888, 0x102030, Col(255, 255, 255), 0x506070},
        {Format::X8888, 0xF0F0F0, Col(255, 255, 255), 0xFFFFFF},
        // Factors (128, 0, 128): 0x40 x 128 >> 8 = 0x20.
        {Format::X8888, 0x102030, Col(255, 0, 255, 128), 0x302050},
        // 565: the source is (8, 16, 8); (30, 60, 2) becomes (31, 63, 10).
        {Format::R565, (30u << 11) | (60u << 5) | 2u, Col(255, 255, 255), 0xFFEA},
    };
    for (const Case& c : cases) {
        auto src = MakeSource({0xFF404040, 0xFF000000}, 2);
        TestSurface s(c.format, 2, 1, c.dest);
        NativeDisplay d = s.Display();
        SurfaceBltAdditive(s.mView, Native(src.get(), d, true), 0, 0, Rect(0, 0, 2, 1), c.color, false);
        EXPECT_EQ(s.At(0, 0), c.want) << Name(c.format);
        EXPECT_EQ(s.At(1, 0), c.dest) << "a black run is skipped";
    }
}

// The volatile route blends from the ARGB pixels: ((field(d) (256 - a) + M / 2 + S) >> 8) & M.
TEST(SurfaceBlit, VolatileBlendFromArgb)
{
    // 8888, red at 128 over blue: S = ((255 x 128) >> 8) x 0xFF0000 = 127 x 0xFF0000, so red
    // (0x7F8000 + 0x7E810000) >> 8 masked 0x7F0000; blue (0xFF x 128 + 0x7F) >> 8 = 0x7F.
    const uint32_t pixels[] = {0x80FF0000, 0x00FFFFFF};
    ArgbSource src;
    src.bits = pixels;
    src.width = 2;
    TestSurface s(Format::X8888, 2, 1, 0x0000FF);
    SurfaceBltVolatile(s.mView, src, 0, 0, Rect(0, 0, 2, 1));
    EXPECT_EQ(s.At(0, 0), 0x7F007Fu);
    EXPECT_EQ(s.At(1, 0), 0x0000FFu);
    // 565, white at 255 over black: S = (255 x 255 x M) >> 8, so ((M / 2 + S) >> 8) & M gives
    // red 0xF000, green 0x7C0, blue 0x1E.
    const uint32_t white[] = {0xFFFFFFFF};
    src.bits = white;
    src.width = 1;
    TestSurface t(Format::R565, 1, 1, 0);
    SurfaceBltVolatile(t.mView, src, 0, 0, Rect(0, 0, 1, 1));
    EXPECT_EQ(t.At(0, 0), 0xF7DEu);
}

// A palettised source draws exactly as its ARGB form does.
TEST(SurfaceBlit, PalettisedSourcesMatchTheirPixels)
{
    std::vector<uint32_t> pixels;
    for (int i = 0; i < 48; ++i)
        pixels.push_back(i % 5 == 0 ? 0 : (uint32_t((i * 37) % 256) << 24) | ((i % 3) * 0x402010u) | 0x0F0F0F);
    for (Format f : kFormats) {
        for (int mode = 0; mode < 2; ++mode) {
            auto plain = MakeSource(pixels, 8);
            auto pal = MakeSource(pixels, 8);
            ASSERT_TRUE(pal->Palletize());
            TestSurface a(f, 10, 8, 0x3333), b(f, 10, 8, 0x3333);
            NativeDisplay d = a.Display();
            const BlitColor c = Col(200, 100, 50, 180);
            if (mode == 0) {
                SurfaceBltAlpha(a.mView, Native(plain.get(), d), 1, 1, Rect(0, 0, 8, 6), c, false);
                SurfaceBltAlpha(b.mView, Native(pal.get(), d), 1, 1, Rect(0, 0, 8, 6), c, false);
            } else {
                SurfaceBltAdditive(a.mView, Native(plain.get(), d, true), 1, 1, Rect(0, 0, 8, 6), c, false);
                SurfaceBltAdditive(b.mView, Native(pal.get(), d, true), 1, 1, Rect(0, 0, 8, 6), c, false);
            }
            EXPECT_EQ(a.Pixels(), b.Pixels()) << Name(f) << " mode " << mode;
        }
    }
}
