/*
 * Draws small images through the transformed-quad and triangle-list blits and compares the pixels
 * with worked values or with the plain blit. Each test builds source and destination in memory,
 * draws with a chosen clip, colour and draw mode, then reads the destination back. Solid sources
 * let an expected pixel follow from the blend arithmetic alone, so a mismatch points at coverage.
 * One additive test uses seeded random pixels instead and takes the plain additive blit as its
 * reference. Draw mode 0 is the normal blend and 1 the additive one.
 */
#include "graphics/MemoryImage.h"
#include "graphics/Rasterizer.h"

#include "GraphicsTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace Kite;
using KiteTest::MakeImage;
using KiteTest::Pixels;
using KiteTest::Px;

namespace {

const Color kOpaqueWhite(255, 255, 255, 255);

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
    // The even sizes make w / 2 exact, so the quad's edges fall on whole pixels. The last two
    // cases reach column 0 and row 0: 8 x 6 at (4, 3) covers columns 0 to 7 and rows 0 to 5.
    struct Case
    {
        int w, h, x, y;
    } cases[] = {{6, 4, 10, 8}, {2, 2, 1, 1}, {8, 6, 4, 3}};
    for (const Case& c : cases) {
        std::unique_ptr<MemoryImage> src(MakeImage(c.w, c.h, 0xFFFFFFFF));
        std::unique_ptr<MemoryImage> dst(MakeImage(20, 16, 0xFF000000));
        // The position is the centre of the quad, not its corner: 6 x 4 at (10, 8) covers columns
        // 7 to 12 and rows 6 to 9.
        dst->BltTransformed(src.get(), float(c.x), float(c.y), Matrix3(), Rect(0, 0, 20, 16), kOpaqueWhite, 0,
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
    dst->BltTransformed(src.get(), 10, 10, Scale(2, 2), Rect(0, 0, 20, 20), kOpaqueWhite, 0, Rect(0, 0, 4, 4), false);
    KiteTest::SaveForViewing(dst.get(), "transformed_scaled.png", 8);
    // Count and bounds check work together: 64 changed pixels, none outside columns and rows 6 to
    // 13, mean that the 8 x 8 square has no gap and no spill.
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
    out->BltTransformed(half.get(), 2, 2, Matrix3(), Rect(0, 0, 4, 4), kOpaqueWhite, 0, Rect(0, 0, 2, 2), false);
    EXPECT_EQ(Px(out.get(), 1, 1), 0xFF7D7D7Du);
    EXPECT_EQ(Px(out.get(), 0, 0), 0xFF000000u);

    // A fully transparent texture draws nothing (sample alpha <= 8).
    std::unique_ptr<MemoryImage> clear(MakeImage(4, 4, 0x00FFFFFF));
    std::unique_ptr<MemoryImage> untouched(MakeImage(8, 8, 0xFF123456));
    untouched->BltTransformed(clear.get(), 4, 4, Matrix3(), Rect(0, 0, 8, 8), kOpaqueWhite, 0, Rect(0, 0, 4, 4), true);
    EXPECT_EQ(Pixels(untouched.get()), std::vector<uint32_t>(64, 0xFF123456));
}

TEST(Rasterizer, TrianglesTakeTheCallColourUnlessTheyHaveTheirOwn)
{
    std::unique_ptr<MemoryImage> src(MakeImage(8, 8, 0xFFFFFFFF));
    // A vertex is x, y, u, v and a colour, where colour 0 leaves the triangle to the colour of the
    // call. The second triangle is the first moved 10 columns right, with opaque green of its own.
    TriVertex tris[2][3] = {{{0, 0, 0, 0, 0}, {8, 0, 1, 0, 0}, {0, 8, 0, 1, 0}},
                            {{10, 0, 0, 0, 0xFF00FF00}, {18, 0, 1, 0, 0xFF00FF00}, {10, 8, 0, 1, 0xFF00FF00}}};
    std::unique_ptr<MemoryImage> dst(MakeImage(20, 10, 0xFF000000));
    dst->BltTriangles(src.get(), tris, 2, Rect(0, 0, 20, 10), Color(255, 0, 0, 255), 0, 0, 0, false);
    KiteTest::SaveForViewing(dst.get(), "triangles.png", 8);
    // Both pixels are the same spot within their triangles. The main channel gets a threshold,
    // since sampling and tinting may cost a few levels, but the others must be exactly 0, which
    // shows that the call's red does not mix into the green.
    const uint32_t call = Px(dst.get(), 1, 1), own = Px(dst.get(), 11, 1);
    EXPECT_GT((call >> 16) & 0xFF, 0xF0u);
    EXPECT_EQ(call & 0xFFFF, 0u);
    EXPECT_GT((own >> 8) & 0xFF, 0xF0u);
    EXPECT_EQ(own & 0xFF00FF, 0u);
    EXPECT_EQ(Px(dst.get(), 7, 7), 0xFF000000u);  // outside the first triangle

    // Moved by (tx, ty).
    std::unique_ptr<MemoryImage> moved(MakeImage(20, 10, 0xFF000000));
    // A count of 1 draws only the first triangle. The offset (5, 1) takes its pixel (1, 1) to (6,
    // 2), so the former must now stay empty.
    moved->BltTriangles(src.get(), tris, 1, Rect(0, 0, 20, 10), kOpaqueWhite, 0, 5, 1, false);
    EXPECT_EQ(Px(moved.get(), 1, 1), 0xFF000000u);
    EXPECT_NE(Px(moved.get(), 6, 2), 0xFF000000u);
}

TEST(Rasterizer, DegenerateAndClippedPolygonsStayInTheirBounds)
{
    std::unique_ptr<MemoryImage> src(MakeImage(8, 8, 0xFFFFFFFF));
    std::unique_ptr<MemoryImage> dst(MakeImage(16, 16, 0xFF000000));
    // The first triangle has all corners on y = 5 and so no height; the second starts at 30,
    // beyond the 16 x 16 image.
    TriVertex flat[1][3] = {{{1, 5, 0, 0, 0}, {9, 5, 1, 0, 0}, {14, 5, 1, 1, 0}}};
    TriVertex away[1][3] = {{{30, 30, 0, 0, 0}, {40, 30, 1, 0, 0}, {30, 40, 0, 1, 0}}};
    dst->BltTriangles(src.get(), flat, 1, Rect(0, 0, 16, 16), kOpaqueWhite, 0, 0, 0, true);
    dst->BltTriangles(src.get(), away, 1, Rect(0, 0, 16, 16), kOpaqueWhite, 0, 0, 0, true);
    EXPECT_EQ(Pixels(dst.get()), std::vector<uint32_t>(256, 0xFF000000));

    // Random triangles never write outside the clip, and a triangle covering the clip fills
    // it to its last column and row.
    std::mt19937 rng(5);
    const Rect clip(3, 4, 7, 6);
    // The image is not cleared between triangles, so a stray write by any of the 200 survives
    // until the final comparison. The last argument alternates to cover both of its values.
    for (int t = 0; t < 200; ++t) {
        TriVertex tri[1][3];
        for (auto& v : tri[0]) {
            // Coordinates run from -10.0 to 29.9, so corners fall inside the image and beyond each
            // side. The cast to int comes before the subtraction because the generator is
            // unsigned: 50 - 100 would otherwise wrap to a huge number.
            v.x = float(int(rng() % 400) - 100) / 10.0f;
            v.y = float(int(rng() % 400) - 100) / 10.0f;
            v.u = float(rng() % 100) / 100.0f;
            v.v = float(rng() % 100) / 100.0f;
        }
        dst->BltTriangles(src.get(), tri, 1, clip, kOpaqueWhite, 0, 0, 0, t % 2 == 0);
    }
    // The slanted edge lies on x + y = 30, and the far corner of the clip, (10, 10), gives 20, so
    // the whole clip is inside the triangle.
    TriVertex cover[1][3] = {{{-50, -50, 0.5f, 0.5f, 0}, {80, -50, 0.5f, 0.5f, 0}, {-50, 80, 0.5f, 0.5f, 0}}};
    dst->BltTriangles(src.get(), cover, 1, clip, kOpaqueWhite, 0, 0, 0, false);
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
        // White sets all 16 bits in 565; in 555 three 5-bit channels leave the top bit clear,
        // hence 0x7FFF.
        uint16_t expected;
    } cases[] = {{kFormat565, 0xFFFF}, {kFormat555, 0x7FFF}};
    for (const Case& c : cases) {
        std::vector<uint16_t> buf(4 * 4, 0);
        BltTransformedToBuffer(src.get(), 2, 2, Matrix3(), Rect(0, 0, 4, 4), kOpaqueWhite, 0, Rect(0, 0, 2, 2),
                               buf.data(), 8, c.format, false);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                EXPECT_EQ(buf[y * 4 + x], (x >= 1 && x < 3 && y >= 1 && y < 3) ? c.expected : 0)
                    << std::hex << c.format;
    }
}

namespace {

// w x h pixels from the generator, alpha flags scanned.
template <typename Gen>
MemoryImage* MakeFrom(int w, int h, Gen gen)
{
    // gen is called row by row, left to right, so one that draws from a seeded engine gives the
    // same picture on each run. The caller owns the returned image.
    std::vector<uint32_t> px(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            px[static_cast<size_t>(y) * w + x] = gen(x, y);
    return MakeImage(w, h, px);
}

Matrix3 Rotation(double radians)
{
    Matrix3 m;
    m.m[0][0] = static_cast<float>(std::cos(radians));
    m.m[0][1] = static_cast<float>(-std::sin(radians));
    m.m[1][0] = static_cast<float>(std::sin(radians));
    m.m[1][1] = static_cast<float>(std::cos(radians));
    return m;
}

}  // namespace

// Additive drawing through the rasteriser at the identity adds exactly what the plain
// additive blit adds, for every kind of source and blit colour: the quad centred on
// (x + w/2, y + h/2) samples each texel at its centre.
TEST(Rasterizer, AdditiveAtTheIdentityEqualsThePlainAdditiveBlit)
{
    std::mt19937 rng(28);
    // Makes a pixel generator with random colour bits: (0, 0xFF000000) gives opaque pixels,
    // (0xFF000000, 0) random alpha. The masks are captured by value because the returned lambda
    // outlives this call; rng is shared by reference, so each source continues the same sequence.
    auto random = [&rng](uint32_t alphaMask, uint32_t alphaOr) {
        return [&rng, alphaMask, alphaOr](int, int) { return (uint32_t(rng()) & (alphaMask | 0xFFFFFF)) | alphaOr; };
    };
    struct Source
    {
        const char* name;
        std::function<MemoryImage*()> make;
    } sources[] = {
        {"opaque", [&] { return MakeFrom(10, 8, random(0, 0xFF000000)); }},
        {"partial alpha", [&] { return MakeFrom(10, 8, random(0xFF000000, 0)); }},
        // Alpha 0 and 255 only: no HasAlpha, so the transparent pixels add their colour.
        {"transparent holes",
         [&] {
             return MakeFrom(10, 8, [&rng](int x, int y) {
                 // Pixels whose x + y is divisible by 3 get alpha 0 but keep a random colour,
                 // which the additive blit must still add.
                 return (uint32_t(rng()) & 0xFFFFFF) | ((x + y) % 3 ? 0xFF000000u : 0u);
             });
         }},
        {"palette",
         [&] {
             const uint32_t colours[4] = {0xFF2060A0, 0x80FF8040, 0x00FFFFFF, 0xC010F020};
             MemoryImage* img = MakeFrom(10, 8, [&](int x, int y) { return colours[(x * 3 + y) % 4]; });
             img->Palletize();
             return img;
         }},
    };
    const Color colours[] = {kOpaqueWhite, Color(200, 100, 50, 255), Color(255, 255, 255, 128),
                             Color(90, 180, 255, 200)};
    const Rect srcRects[] = {Rect(0, 0, 10, 8), Rect(1, 2, 7, 5)};
    for (const Source& s : sources) {
        std::unique_ptr<MemoryImage> src(s.make());
        for (const Color& colour : colours)
            for (const Rect& sr : srcRects) {
                SCOPED_TRACE(std::string(s.name) + " colour " + std::to_string(colour.GetRed()) + "," +
                             std::to_string(colour.GetAlpha()) + " rect " + std::to_string(sr.mWidth));
                // A fresh engine with a fixed seed gives each combination the same destination.
                // The mask holds the colour channels to 127, which leaves at least 128 levels
                // before a sum saturates and hides a difference.
                std::mt19937 drng(7);
                std::unique_ptr<MemoryImage> plain(
                    MakeFrom(24, 20, [&drng](int, int) { return uint32_t(drng()) & 0xFF7F7F7F; }));
                std::unique_ptr<MemoryImage> turned(MakeImage(24, 20, Pixels(plain.get())));
                const std::vector<uint32_t> before = Pixels(plain.get());
                const int x = 5, y = 6;
                plain->Blt(src.get(), x, y, sr, colour, 1);
                // Dividing by 2.0f keeps the half: the 7 x 5 rectangle at (5, 6) has its centre at
                // (8.5, 8.5). Integer division would put the quad half a pixel off the plain blit.
                turned->BltTransformed(src.get(), x + sr.mWidth / 2.0f, y + sr.mHeight / 2.0f, Matrix3(),
                                       Rect(0, 0, 24, 20), colour, 1, sr, false);
                // Without this check, two blits that both draw nothing would pass.
                ASSERT_NE(Pixels(plain.get()), before);
                for (int py = 0; py < 20; ++py)
                    for (int px = 0; px < 24; ++px)
                        ASSERT_EQ(Px(turned.get(), px, py), Px(plain.get(), px, py)) << px << "," << py;
            }
    }

    // The triangle list draws additively too, and other draw modes draw nothing.
    std::unique_ptr<MemoryImage> src(MakeImage(8, 8, 0xFF404040));
    TriVertex tri[1][3] = {{{0, 0, 0, 0, 0}, {8, 0, 1, 0, 0}, {0, 8, 0, 1, 0}}};
    std::unique_ptr<MemoryImage> dst(MakeImage(8, 8, 0x80303030));
    // Mode 2 is tried first because the mode 1 draw below changes the same image.
    dst->BltTriangles(src.get(), tri, 1, Rect(0, 0, 8, 8), kOpaqueWhite, 2, 0, 0, false);
    EXPECT_EQ(Pixels(dst.get()), std::vector<uint32_t>(64, 0x80303030));
    dst->BltTriangles(src.get(), tri, 1, Rect(0, 0, 8, 8), kOpaqueWhite, 1, 0, 0, false);
    // 0x30 + 0x40 = 0x70 in each colour channel, while the destination's alpha 0x80 stays.
    EXPECT_EQ(Px(dst.get(), 1, 1), 0x80707070u);
    EXPECT_EQ(Px(dst.get(), 7, 7), 0x80303030u);
}

// A glowing bar turned by 30 degrees and added twice onto a dark scene: it only brightens,
// keeps the destination's alpha, stays inside its turned rectangle and saturates in the
// middle.
TEST(Rasterizer, AdditiveRotatedGlow)
{
    std::unique_ptr<MemoryImage> glow(MakeFrom(40, 12, [](int x, int y) {
        // The distance is taken along whichever axis is relatively further out, so alpha falls off
        // in nested rectangles: at (0, 5) d is 0.975 and alpha 12. The left half has full red and
        // the right half full blue, which the last two checks rely on.
        const double d = std::max(std::fabs(x - 19.5) / 20.0, std::fabs(y - 5.5) / 6.0);
        const uint32_t a = d >= 1 ? 0 : static_cast<uint32_t>(255 * (1 - d * d));
        return (a << 24) | (x < 20 ? 0xFFA040u : 0x40C0FFu);
    }));
    std::unique_ptr<MemoryImage> scene(MakeFrom(
        64, 64, [](int x, int y) { return 0xFF000000u | (uint32_t((x * 2) & 0x3F) << 8) | uint32_t((y * 2) & 0x3F); }));
    const std::vector<uint32_t> before = Pixels(scene.get());
    const double angle = 3.14159265358979 / 6;
    for (int i = 0; i < 2; ++i)
        scene->BltTransformed(glow.get(), 32, 32, Rotation(angle), Rect(0, 0, 64, 64), kOpaqueWhite, 1,
                              Rect(0, 0, 40, 12), false);
    KiteTest::SaveForViewing(scene.get(), "additive_rotated.png", 4);
    int changed = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const uint32_t d = before[y * 64 + x], p = Px(scene.get(), x, y);
            EXPECT_EQ(p >> 24, 0xFFu);
            for (int shift = 0; shift < 24; shift += 8)
                ASSERT_GE((p >> shift) & 0xFF, (d >> shift) & 0xFF) << x << "," << y;
            if (p != d) {
                ++changed;
                // Inside the turned bar (half sizes 20 and 6), give or take the filter's pixel.
                const double dx = x + 0.5 - 32, dy = y + 0.5 - 32;
                // Undoes the rotation by projecting the offset from the centre on the bar's long
                // and short axes, so the limits below are its half sizes plus 1.
                const double along = dx * std::cos(angle) + dy * std::sin(angle);
                const double across = -dx * std::sin(angle) + dy * std::cos(angle);
                EXPECT_LT(std::fabs(along), 21.0) << x << "," << y;
                EXPECT_LT(std::fabs(across), 7.0) << x << "," << y;
            }
        }
    EXPECT_GT(changed, 400);  // the bar covers 480 pixels
    // (30, 31) lies just left of the middle, on the red half, and (33, 32) just right of it, on
    // the blue half. Two passes at nearly full alpha exceed 255 there and must clamp, not wrap.
    EXPECT_EQ((Px(scene.get(), 30, 31) >> 16) & 0xFF, 0xFFu);
    EXPECT_EQ(Px(scene.get(), 33, 32) & 0xFF, 0xFFu);
}
