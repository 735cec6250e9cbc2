// Rotated and nearest-pixel stretched surface blits on memory buffers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "display/SurfaceBlit.h"
#include "display/SurfaceTransform.h"
#include "graphics/PixelKernels.h"
#include "tests/display/SurfaceTestSupport.h"
#include "tests/graphics/GraphicsTestUtil.h"

using namespace Kite;
using SurfaceTestSupport::Format;
using SurfaceTestSupport::MakeSource;
using SurfaceTestSupport::Name;
using SurfaceTestSupport::Native;
using SurfaceTestSupport::TestSurface;

namespace {

ArgbSource Argb(MemoryImage* image)
{
    ArgbSource s;
    s.bits = image->GetBits();
    s.width = image->mWidth;
    return s;
}

// Rotates srcRect of image by angle about its (cx, cy) to (x, y), clipped to the surface.
void Rotate(TestSurface& s, MemoryImage* image, float x, float y, double angle, float cx, float cy, int mode = 0,
            const Color& color = Color::White)
{
    const Rect srcRect(0, 0, image->mWidth, image->mHeight);
    AreaD bounds;
    ASSERT_TRUE(GetRotatedBltBounds(x, y, srcRect, Rect(0, 0, s.mView.width, s.mView.height), angle, bounds, cx, cy));
    SurfaceBltRotated(s.mView, Argb(image), x, y, srcRect, bounds, angle, cx, cy, BlitColor::From(color), mode);
}

}  // namespace

// Angle 0 at an integer position: each drawn pixel takes 254/256 of its source pixel and
// 2/256 of the destination; the first and last column and the last row stay undrawn.
TEST(SurfaceRotate, AngleZeroGivesAlmostTheSource)
{
    std::vector<uint32_t> pixels(5 * 4, 0xFF808080);
    auto src = MakeSource(pixels, 5);
    for (Format f : {Format::X8888, Format::R565}) {
        TestSurface s(f, 12, 10, f == Format::X8888 ? 0xFFFFFF : 0xFFFF);
        Rotate(s, src.get(), 3, 2, 0.0, 0, 0);
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 12; ++x) {
                const bool drawn = x >= 4 && x <= 6 && y >= 2 && y <= 4;
                uint32_t want = f == Format::X8888 ? 0xFFFFFF : 0xFFFF;
                if (drawn) {
                    // 8888: (0x80 x 254) >> 8 = 127, plus the destination's (0xFF0000 x 2) >> 8
                    // masked = 1 step: 0x80. 565: red (0x80 x 254 x 0x10000 >> 19) = 15 plus
                    // (0xF800 x 2 >> 8) & 0xF800 = 0; green 31 + 0, blue 15 + 0.
                    want = f == Format::X8888 ? 0x808080 : (15u << 11) | (31u << 5) | 15u;
                }
                ASSERT_EQ(s.At(x, y), want) << Name(f) << " at " << x << "," << y;
            }
    }
}

// 90 degrees: du = 0, dv = 65536, so each destination row reads a single source column.
TEST(SurfaceRotate, QuarterTurnReadsColumns)
{
    std::vector<uint32_t> pixels;
    const uint32_t columns[6] = {0xFF000020, 0xFF000040, 0xFF000060, 0xFF000080, 0xFF0000A0, 0xFF0000C0};
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x)
            pixels.push_back(columns[x]);
    auto src = MakeSource(pixels, 6);
    TestSurface s(Format::X8888, 30, 30);
    Rotate(s, src.get(), 10, 10, std::acos(0.0), 3, 3);
    int rowsDrawn = 0;
    for (int y = 0; y < 30; ++y) {
        std::vector<uint32_t> drawn;
        for (int x = 0; x < 30; ++x)
            if (s.At(x, y))
                drawn.push_back(s.At(x, y));
        if (drawn.empty())
            continue;
        ++rowsDrawn;
        EXPECT_GE(drawn.size(), 3u) << y;
        // u = cx - (y - 10 - cy): row y reads column 16 - y, at 254/256 (within 1).
        const int column = 16 - y;
        ASSERT_GE(column, 0);
        ASSERT_LT(column, 6);
        const int want = ((columns[column] & 0xFF) * 254) >> 8;
        for (uint32_t p : drawn)
            EXPECT_LE(std::abs(int(p) - want), 1) << "row " << y;
    }
    EXPECT_GE(rowsDrawn, 4);
}

// A source 40,000 rows tall at angle 0, its last rows on the surface, normal and additive,
// at every level: each drawn pixel takes its source pixel alone at weight
// w = (65534 a) >> 16 (254 opaque, 95 for alpha 0x60, 0 clear), so onto black each field
// becomes v = (c w) >> (16 - bits), or (v x 255) >> 8 when added (white's factor is 255);
// the first and last column and the last row of the source are not drawn.
TEST(SurfaceRotate, TallSourceAtAngleZeroDrawsItsLastRows)
{
    using KiteTest::kTallHeight;
    using KiteTest::kTallWidth;
    const std::vector<uint32_t> px = KiteTest::TallPixels();
    ArgbSource src;
    src.bits = px.data();
    src.width = kTallWidth;
    const Rect sr(0, 0, kTallWidth, kTallHeight);
    const KiteTest::TallBlit& t = KiteTest::kTallBlits[0];
    ASSERT_EQ(t.angle, 0.0);
    AreaD bounds;
    ASSERT_TRUE(GetRotatedBltBounds(t.x, t.y, sr, Rect(0, 0, t.destWidth, t.destHeight), 0.0, bounds, 0, 0));
    KiteTest::VectorLevelGuard guard;
    for (Format f : SurfaceTestSupport::kAllFormats)
        for (int mode = 0; mode < 2; ++mode)
            for (int level = 0; level <= static_cast<int>(Vec::BestLevel()); ++level) {
                Vec::SetLevel(static_cast<Vec::Level>(level));
                TestSurface s(f, t.destWidth, t.destHeight);
                SurfaceBltRotated(s.mView, src, t.x, t.y, sr, bounds, 0.0, 0, 0, BlitColor(), mode);
                const PackedChannel* fields[3] = {&s.mView.red, &s.mView.green, &s.mView.blue};
                for (int y = 0; y < t.destHeight; ++y)
                    for (int x = 0; x < t.destWidth; ++x) {
                        const int sx = x - static_cast<int>(t.x), sy = y - static_cast<int>(t.y);
                        uint32_t want = 0;
                        if (sx >= 1 && sx < kTallWidth - 1 && sy >= 0 && sy < kTallHeight - 1) {
                            const uint32_t w = (65534 * KiteTest::TallAlpha(sx)) >> 16;
                            const uint32_t channel[3] = {uint32_t(sy >> 8), uint32_t(sy & 0xFF), uint32_t(sx * 16)};
                            for (int c = 0; c < 3; ++c) {
                                uint32_t v = (channel[c] * w) >> (16 - fields[c]->bits);
                                if (mode == 1)
                                    v = (v * 255) >> 8;
                                want |= v << fields[c]->shift;
                            }
                        }
                        ASSERT_EQ(s.At(x, y), want)
                            << Name(f) << " mode " << mode << " level "
                            << Vec::LevelName(static_cast<Vec::Level>(level)) << " at " << x << "," << y;
                    }
            }
}

// Coloured and additive rotation of an opaque source at angle 0 (within 1 per channel).
TEST(SurfaceRotate, ColouredAndAdditive)
{
    auto src = MakeSource(std::vector<uint32_t>(16, 0xFFFFFFFF), 4);
    // Coloured (255, 0, 0, 255): weights x 255 >> 8 = 253; red (255 x 253 >> 8) x 256 >> 8 = 252.
    TestSurface s(Format::X8888, 8, 8);
    Rotate(s, src.get(), 2, 2, 0.0, 0, 0, 0, Color(255, 0, 0, 255));
    EXPECT_LE(std::abs(int(s.At(3, 2) >> 16) - 252), 1);
    EXPECT_EQ(s.At(3, 2) & 0xFFFF, 0u);
    // Additive white at half alpha adds (254 x 127) >> 8 = 126 onto 0x10 in each channel.
    TestSurface a(Format::X8888, 8, 8, 0x101010);
    Rotate(a, src.get(), 2, 2, 0.0, 0, 0, 1, Color(255, 255, 255, 128));
    for (int shift : {0, 8, 16})
        EXPECT_LE(std::abs(int((a.At(3, 2) >> shift) & 0xFF) - (0x10 + 126)), 1) << shift;
    EXPECT_EQ(a.At(0, 0), 0x101010u);
}

// Nearest stretches: a 2x stretch repeats each source pixel twice per row; mirrored at
// scale 1 it equals a mirrored blit.
TEST(SurfaceStretch, NearestRepeatsPixels)
{
    auto src = MakeSource({0xFF112233, 0xFF445566}, 2);
    for (Format f : {Format::X8888, Format::R565, Format::R555}) {
        TestSurface s(f, 6, 3);
        NativeDisplay d = s.Display();
        AreaD area;
        area.mWidth = 2;
        area.mHeight = 1;
        SurfaceStretchNearest(s.mView, Native(src.get(), d), Rect(1, 1, 4, 2), area, BlitColor(), 0, false);
        const uint32_t a = src->GetNativeAlpha(&d)[0] & s.mView.ColorMask();
        const uint32_t b = src->GetNativeAlpha(&d)[1] & s.mView.ColorMask();
        for (int y = 1; y <= 2; ++y) {
            EXPECT_EQ(s.At(1, y), a) << Name(f);
            EXPECT_EQ(s.At(2, y), a) << Name(f);
            EXPECT_EQ(s.At(3, y), b) << Name(f);
            EXPECT_EQ(s.At(4, y), b) << Name(f);
            EXPECT_EQ(s.At(0, y), 0u);
            EXPECT_EQ(s.At(5, y), 0u);
        }
        // Mirrored: the row reads b b a a.
        TestSurface m(f, 6, 3);
        SurfaceStretchNearest(m.mView, Native(src.get(), d), Rect(1, 1, 4, 2), area, BlitColor(), 0, true);
        EXPECT_EQ(m.At(1, 1), b);
        EXPECT_EQ(m.At(2, 1), b);
        EXPECT_EQ(m.At(3, 1), a);
        EXPECT_EQ(m.At(4, 1), a);
    }
}

TEST(SurfaceStretch, MirroredAtScaleOneEqualsMirroredBlit)
{
    std::vector<uint32_t> pixels;
    for (int i = 0; i < 7 * 5; ++i)
        pixels.push_back(i % 4 == 0 ? 0 : (uint32_t(40 + i * 6) << 24) | (uint32_t(i * 0x030507) & 0xFFFFFF));
    pixels[3] = 0xFF7F3F1F;
    for (Format f : {Format::X8888, Format::R565}) {
        for (int mode = 0; mode < 2; ++mode) {
            for (const Color& color : {Color::White, Color(90, 180, 250, 200)}) {
                auto src = MakeSource(pixels, 7);
                TestSurface a(f, 12, 8, 0x2345), b(f, 12, 8, 0x2345);
                NativeDisplay d = a.Display();
                AreaD area;
                area.mX = 1;
                area.mWidth = 5;
                area.mHeight = 5;
                SurfaceStretchNearest(a.mView, Native(src.get(), d), Rect(3, 2, 5, 5), area, BlitColor::From(color),
                                      mode, true);
                NativeSource n = Native(src.get(), d);
                if (mode == 1) {
                    n.runs = src->GetRLAdditive(&d);
                    SurfaceBltAdditive(b.mView, n, 3, 2, Rect(1, 0, 5, 5), BlitColor::From(color), true);
                } else {
                    SurfaceBltAlpha(b.mView, n, 3, 2, Rect(1, 0, 5, 5), BlitColor::From(color), true);
                }
                EXPECT_EQ(a.Pixels(), b.Pixels()) << Name(f) << " mode " << mode;
            }
        }
    }
}
