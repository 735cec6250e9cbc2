#include "graphics/MemoryImage.h"
#include "graphics/Rasterizer.h"

#include "GraphicsTestUtil.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>

using namespace Kite;
using KiteTest::MakeImage;
using KiteTest::Pixels;
using KiteTest::Px;

namespace {

const Color kWhite(255, 255, 255, 255);

Matrix3 Scale(float sx, float sy)
{
    Matrix3 m;
    m.m[0][0] = sx;
    m.m[1][1] = sy;
    return m;
}

}  // namespace

TEST(Rasterizer, IdentityTransformCoversThePlainBlit)
{
    struct Case
    {
        int w, h, x, y;
    } cases[] = {{6, 4, 10, 8}, {2, 2, 1, 1}, {8, 6, 4, 3}};
    for (const Case& c : cases) {
        std::unique_ptr<MemoryImage> src(MakeImage(c.w, c.h, 0xFFFFFFFF));
        std::unique_ptr<MemoryImage> dst(MakeImage(20, 16, 0xFF000000));
        dst->BltTransformed(src.get(), float(c.x), float(c.y), Matrix3(), Rect(0, 0, 20, 16), kWhite, 0,
                            Rect(0, 0, c.w, c.h), false);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 20; ++x) {
                const bool inside = x >= c.x - c.w / 2 && x < c.x + c.w / 2 && y >= c.y - c.h / 2 && y < c.y + c.h / 2;
                // An opaque texel sampled at its centre: w00 = 254, colour 253, tinted by 255: 252,
                // written with alpha 255.
                ASSERT_EQ(Px(dst.get(), x, y), inside ? 0xFFFCFCFCu : 0xFF000000u)
                    << c.w << "x" << c.h << " " << x << "," << y;
            }
    }
}

TEST(Rasterizer, ScaledQuadAndBlendedTexels)
{
    // Scaled by 2 about the position: 8 x 8 pixels from a 4 x 4 source.
    std::unique_ptr<MemoryImage> src(MakeImage(4, 4, 0xFF00FF00));
    std::unique_ptr<MemoryImage> dst(MakeImage(20, 20, 0xFF000000));
    dst->BltTransformed(src.get(), 10, 10, Scale(2, 2), Rect(0, 0, 20, 20), kWhite, 0, Rect(0, 0, 4, 4), false);
    KiteTest::SaveForViewing(dst.get(), "transformed_scaled.png", 8);
    int count = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            if (Px(dst.get(), x, y) != 0xFF000000u) {
                ++count;
                EXPECT_TRUE(x >= 6 && x < 14 && y >= 6 && y < 14) << x << "," << y;
                EXPECT_EQ(Px(dst.get(), x, y) >> 24, 0xFFu);
            }
    EXPECT_EQ(count, 64);

    // Half-transparent texels blend: sample alpha 127, colour 126, tinted 125; onto opaque
    // black: inv = 130, k = 0, channel = 125 * 256 / 256.
    std::unique_ptr<MemoryImage> half(MakeImage(2, 2, 0x80FFFFFF));
    std::unique_ptr<MemoryImage> out(MakeImage(4, 4, 0xFF000000));
    out->BltTransformed(half.get(), 2, 2, Matrix3(), Rect(0, 0, 4, 4), kWhite, 0, Rect(0, 0, 2, 2), false);
    EXPECT_EQ(Px(out.get(), 1, 1), 0xFF7D7D7Du);
    EXPECT_EQ(Px(out.get(), 0, 0), 0xFF000000u);

    // A fully transparent texture draws nothing (sample alpha <= 8).
    std::unique_ptr<MemoryImage> clear(MakeImage(4, 4, 0x00FFFFFF));
    std::unique_ptr<MemoryImage> untouched(MakeImage(8, 8, 0xFF123456));
    untouched->BltTransformed(clear.get(), 4, 4, Matrix3(), Rect(0, 0, 8, 8), kWhite, 0, Rect(0, 0, 4, 4), true);
    EXPECT_EQ(Pixels(untouched.get()), std::vector<uint32_t>(64, 0xFF123456));
}

TEST(Rasterizer, TrianglesTakeTheCallColourUnlessTheyHaveTheirOwn)
{
    std::unique_ptr<MemoryImage> src(MakeImage(8, 8, 0xFFFFFFFF));
    TriVertex tris[2][3] = {{{0, 0, 0, 0, 0}, {8, 0, 1, 0, 0}, {0, 8, 0, 1, 0}},
                            {{10, 0, 0, 0, 0xFF00FF00}, {18, 0, 1, 0, 0xFF00FF00}, {10, 8, 0, 1, 0xFF00FF00}}};
    std::unique_ptr<MemoryImage> dst(MakeImage(20, 10, 0xFF000000));
    dst->BltTriangles(src.get(), tris, 2, Rect(0, 0, 20, 10), Color(255, 0, 0, 255), 0, 0, 0, false);
    KiteTest::SaveForViewing(dst.get(), "triangles.png", 8);
    const uint32_t call = Px(dst.get(), 1, 1), own = Px(dst.get(), 11, 1);
    EXPECT_GT((call >> 16) & 0xFF, 0xF0u);
    EXPECT_EQ(call & 0xFFFF, 0u);
    EXPECT_GT((own >> 8) & 0xFF, 0xF0u);
    EXPECT_EQ(own & 0xFF00FF, 0u);
    EXPECT_EQ(Px(dst.get(), 7, 7), 0xFF000000u);  // outside the first triangle

    // Moved by (tx, ty).
    std::unique_ptr<MemoryImage> moved(MakeImage(20, 10, 0xFF000000));
    moved->BltTriangles(src.get(), tris, 1, Rect(0, 0, 20, 10), kWhite, 0, 5, 1, false);
    EXPECT_EQ(Px(moved.get(), 1, 1), 0xFF000000u);
    EXPECT_NE(Px(moved.get(), 6, 2), 0xFF000000u);
}

TEST(Rasterizer, DegenerateAndClippedPolygonsStayInTheirBounds)
{
    std::unique_ptr<MemoryImage> src(MakeImage(8, 8, 0xFFFFFFFF));
    std::unique_ptr<MemoryImage> dst(MakeImage(16, 16, 0xFF000000));
    TriVertex flat[1][3] = {{{1, 5, 0, 0, 0}, {9, 5, 1, 0, 0}, {14, 5, 1, 1, 0}}};
    TriVertex away[1][3] = {{{30, 30, 0, 0, 0}, {40, 30, 1, 0, 0}, {30, 40, 0, 1, 0}}};
    dst->BltTriangles(src.get(), flat, 1, Rect(0, 0, 16, 16), kWhite, 0, 0, 0, true);
    dst->BltTriangles(src.get(), away, 1, Rect(0, 0, 16, 16), kWhite, 0, 0, 0, true);
    EXPECT_EQ(Pixels(dst.get()), std::vector<uint32_t>(256, 0xFF000000));

    // Random triangles never write outside the clip, and a triangle covering the clip fills
    // it to its last column and row.
    std::mt19937 rng(5);
    const Rect clip(3, 4, 7, 6);
    for (int t = 0; t < 200; ++t) {
        TriVertex tri[1][3];
        for (auto& v : tri[0]) {
            v.x = float(int(rng() % 400) - 100) / 10.0f;
            v.y = float(int(rng() % 400) - 100) / 10.0f;
            v.u = float(rng() % 100) / 100.0f;
            v.v = float(rng() % 100) / 100.0f;
        }
        dst->BltTriangles(src.get(), tri, 1, clip, kWhite, 0, 0, 0, t % 2 == 0);
    }
    TriVertex cover[1][3] = {{{-50, -50, 0.5f, 0.5f, 0}, {80, -50, 0.5f, 0.5f, 0}, {-50, 80, 0.5f, 0.5f, 0}}};
    dst->BltTriangles(src.get(), cover, 1, clip, kWhite, 0, 0, 0, false);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            ASSERT_EQ(Px(dst.get(), x, y) != 0xFF000000u, clip.Contains(x, y)) << x << "," << y;
}

TEST(Rasterizer, SixteenBitBuffers)
{
    std::unique_ptr<MemoryImage> src(MakeImage(2, 2, 0xFFFFFFFF));
    struct Case
    {
        int format;
        uint16_t expected;
    } cases[] = {{kFormat565, 0xFFFF}, {kFormat555, 0x7FFF}};
    for (const Case& c : cases) {
        std::vector<uint16_t> buf(4 * 4, 0);
        BltTransformedToBuffer(src.get(), 2, 2, Matrix3(), Rect(0, 0, 4, 4), kWhite, 0, Rect(0, 0, 2, 2), buf.data(), 8,
                               c.format, false);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                EXPECT_EQ(buf[y * 4 + x], (x >= 1 && x < 3 && y >= 1 && y < 3) ? c.expected : 0)
                    << std::hex << c.format;
    }
}
