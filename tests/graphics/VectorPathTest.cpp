// The vector paths of the memory-image blitters give exactly the scalar pixels: random
// images, colours and rectangles drawn with the scalar rules and with each instruction-set
// level in turn (a level this processor lacks is skipped and says so).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <memory>
#include <random>
#include <vector>

#include "graphics/MemoryImage.h"
#include "graphics/PixelKernels.h"

#include "GraphicsTestUtil.h"

using namespace Kite;

namespace {

std::unique_ptr<MemoryImage> MakeImage(const std::vector<uint32_t>& px, int w)
{
    std::unique_ptr<MemoryImage> image(new MemoryImage);
    image->SetBits(px.data(), w, static_cast<int>(px.size()) / w);
    return image;
}

// Every alpha 0 to 255 appears in each source, with runs of clear and opaque pixels.
std::vector<uint32_t> Source(std::mt19937& rng, int w, int h)
{
    std::vector<uint32_t> px(static_cast<size_t>(w) * h);
    for (size_t i = 0; i < px.size(); ++i) {
        const uint32_t kind = rng() % 4;
        const uint32_t a = kind == 0 ? 0 : kind == 1 ? 255 : static_cast<uint32_t>(i % 256);
        px[i] = (a << 24) | (rng() & 0xFFFFFF);
    }
    for (int y = 0; y < h; y += 2)
        for (int x = 0; x < w / 3; ++x)
            px[static_cast<size_t>(y) * w + x] = 0xFF000000u | (rng() & 0xFFFFFF);
    return px;
}

// Destinations: opaque, or with some pixels of other alphas.
std::vector<uint32_t> RandomDest(std::mt19937& rng, int w, int h, bool opaque)
{
    std::vector<uint32_t> px(static_cast<size_t>(w) * h);
    for (uint32_t& p : px)
        p = (opaque || rng() % 3 ? 0xFF000000u : (rng() & 0xFF) << 24) | (rng() & 0xFFFFFF);
    return px;
}

class VectorPaths : public testing::TestWithParam<Vec::Level>
{
protected:
    void SetUp() override
    {
        if (static_cast<int>(GetParam()) > static_cast<int>(Vec::BestLevel()))
            GTEST_SKIP() << "this processor has no " << Vec::LevelName(GetParam());
    }

    // draw with the scalar rules and with the level under test, on copies of dest; the
    // scalar picture goes to *picture when asked for.
    template <typename Draw>
    void ExpectSame(const std::vector<uint32_t>& dest, int w, bool opaque, Draw draw, int round,
                    std::vector<uint32_t>* picture = nullptr)
    {
        KiteTest::VectorLevelGuard guard;
        auto a = MakeImage(dest, w), b = MakeImage(dest, w);
        if (opaque) {
            a->SetForcedMode(false, false);
            b->SetForcedMode(false, false);
        }
        Vec::SetLevel(Vec::Level::Scalar);
        draw(a.get());
        Vec::SetLevel(GetParam());
        ASSERT_EQ(Vec::ActiveLevel(), GetParam());
        draw(b.get());
        const size_t n = dest.size();
        ASSERT_EQ(std::vector<uint32_t>(a->GetBits(), a->GetBits() + n),
                  std::vector<uint32_t>(b->GetBits(), b->GetBits() + n))
            << Vec::LevelName(GetParam()) << " round " << round;
        if (picture)
            picture->assign(a->GetBits(), a->GetBits() + n);
    }
};

}  // namespace

TEST_P(VectorPaths, FillRectMatchesScalar)
{
    std::mt19937 rng(4242);
    for (int a = 0; a < 256; ++a) {
        const bool opaque = a % 2 == 0;
        const std::vector<uint32_t> dest = RandomDest(rng, 41, 7, opaque);
        const Color c(rng() & 0xFF, rng() & 0xFF, rng() & 0xFF, a);
        const Rect r(rng() % 6, rng() % 3, 1 + rng() % 35, 1 + rng() % 5);
        ExpectSame(
            dest, 41, opaque, [&](MemoryImage* m) { m->FillRect(r, c, 0); }, a);
    }
}

TEST_P(VectorPaths, SpriteAndAdditiveBlitsMatchScalar)
{
    std::mt19937 rng(99);
    for (int round = 0; round < 200; ++round) {
        auto src = MakeImage(Source(rng, 64, 6), 64);
        if (round % 4 == 1)
            src->SetForcedMode(false, false);  // additive without alpha scaling
        const bool opaque = round % 3 != 0;
        const std::vector<uint32_t> dest = RandomDest(rng, 70, 9, opaque);
        const int sw = 1 + rng() % 64, sh = 1 + rng() % 6;
        const Rect sr(rng() % (64 - sw + 1), rng() % (6 - sh + 1), sw, sh);
        const int x = rng() % (70 - sw + 1), y = rng() % (9 - sh + 1);
        ExpectSame(
            dest, 70, opaque, [&](MemoryImage* m) { m->Blt(src.get(), x, y, sr, Color::White, 0); }, round);
        ExpectSame(
            dest, 70, opaque, [&](MemoryImage* m) { m->Blt(src.get(), x, y, sr, Color::White, 1); }, round);
    }
}

// The alpha-over and the tinted alpha-over onto a destination with alpha divide by the
// blended alpha: every destination alpha against every source alpha, and for the tint
// every colour alpha too.
TEST_P(VectorPaths, AlphaOverEveryAlphaPairMatchesScalar)
{
    std::mt19937 rng(5);
    std::vector<uint32_t> src(256 * 256), dest(256 * 256);
    for (uint32_t da = 0; da < 256; ++da)
        for (uint32_t sa = 0; sa < 256; ++sa) {
            src[da * 256 + sa] = (sa << 24) | (rng() & 0xFFFFFF);
            dest[da * 256 + sa] = (da << 24) | (rng() & 0xFFFFFF);
        }
    auto image = MakeImage(src, 256);
    const Rect all(0, 0, 256, 256);
    ExpectSame(
        dest, 256, false, [&](MemoryImage* m) { m->Blt(image.get(), 0, 0, all, Color::White, 0); }, 0);
    for (int ca = 0; ca < 256; ++ca) {
        const Color tint(rng() & 0xFF, rng() & 0xFF, rng() & 0xFF, ca);
        // Rows of every destination alpha, shifted so that each colour alpha meets every
        // source alpha.
        const int row = ca;
        ExpectSame(
            dest, 256, false, [&](MemoryImage* m) { m->Blt(image.get(), 0, row, Rect(0, 0, 256, 256 - row), tint, 0); },
            ca);
    }
    // Opaque destinations take the tinted blend's shortcut.
    ExpectSame(
        RandomDest(rng, 256, 256, true), 256, true,
        [&](MemoryImage* m) { m->Blt(image.get(), 0, 0, all, Color(200, 100, 50, 180), 0); }, 1);
}

// Nearest and filtered stretches, enlarging, reducing and mixed, clipped or not.
TEST_P(VectorPaths, StretchesMatchScalar)
{
    std::mt19937 rng(31);
    for (int round = 0; round < 120; ++round) {
        const int sw = 2 + rng() % 30, sh = 2 + rng() % 12;
        auto src = MakeImage(Source(rng, sw, sh), sw);
        const bool opaque = round % 2 == 0;
        const std::vector<uint32_t> dest = RandomDest(rng, 90, 40, opaque);
        const Rect destRect(int(rng() % 20) - 5, int(rng() % 10) - 3, 1 + rng() % 80, 1 + rng() % 36);
        const Rect srcRect(rng() % (sw / 2), rng() % (sh / 2), 1 + rng() % (sw / 2), 1 + rng() % (sh / 2));
        const Rect clip(rng() % 8, rng() % 5, 60 + rng() % 30, 20 + rng() % 20);
        const bool fast = round % 3 == 0;
        ExpectSame(
            dest, 90, opaque,
            [&](MemoryImage* m) { m->StretchBlt(src.get(), destRect, srcRect, clip, Color::White, 0, fast); }, round);
    }
    // The 2x enlargement of the benchmark, with partial alpha over partial alpha.
    auto src = MakeImage(Source(rng, 33, 17), 33);
    ExpectSame(
        RandomDest(rng, 66, 34, false), 66, false,
        [&](MemoryImage* m) {
            m->StretchBlt(src.get(), Rect(0, 0, 66, 34), Rect(0, 0, 33, 17), Rect(0, 0, 66, 34), Color::White, 0,
                          false);
        },
        0);
}

INSTANTIATE_TEST_SUITE_P(Levels, VectorPaths,
                         testing::Values(Vec::Level::Sse2, Vec::Level::Ssse3, Vec::Level::Sse41, Vec::Level::Avx2),
                         [](const testing::TestParamInfo<Vec::Level>& info) {
                             std::string name = Vec::LevelName(info.param);
                             name.erase(std::remove(name.begin(), name.end(), '.'), name.end());
                             return name;
                         });

// Rotated and float-positioned blits: every alpha class in the source, destinations
// with and without alpha, angles all round, partly clipped.
TEST_P(VectorPaths, RotatedBlitsMatchScalar)
{
    std::mt19937 rng(2024);
    for (int round = 0; round < 150; ++round) {
        const int sw = 3 + rng() % 30, sh = 3 + rng() % 20;
        auto src = MakeImage(Source(rng, sw, sh), sw);
        const bool opaque = round % 2 == 0;
        const std::vector<uint32_t> dest = RandomDest(rng, 70, 50, opaque);
        const Rect sr(rng() % 2, rng() % 2, sw - 2, sh - 2);
        const Rect clip(rng() % 10, rng() % 10, 40 + rng() % 30, 30 + rng() % 20);
        const float x = float(rng() % 500) / 10.0f - 5.0f, y = float(rng() % 400) / 10.0f - 5.0f;
        const double angle = round % 5 == 0 ? 0.0 : (rng() % 6283) / 1000.0;
        const float cx = float(rng() % 200) / 10.0f, cy = float(rng() % 150) / 10.0f;
        ExpectSame(
            dest, 70, opaque,
            [&](MemoryImage* m) { m->BltRotated(src.get(), x, y, sr, clip, Color::White, 0, angle, cx, cy); }, round);
    }
}

// A source taller than 32,767 rows, turned so that rows on both sides of 32,768 are read,
// onto opaque and translucent destinations; the pictures onto opaque ones are saved for
// viewing as tall_rotated_<case>.png.
TEST_P(VectorPaths, RotatedBlitsFromATallSourceMatchScalar)
{
    auto src = MakeImage(KiteTest::TallPixels(), KiteTest::kTallWidth);
    const Rect sr(0, 0, KiteTest::kTallWidth, KiteTest::kTallHeight);
    std::mt19937 rng(40000);
    for (bool opaque : {true, false})
        for (size_t n = 0; n < std::size(KiteTest::kTallBlits); ++n) {
            const KiteTest::TallBlit& t = KiteTest::kTallBlits[n];
            SCOPED_TRACE(t.what);
            const Rect clip(0, 0, t.destWidth, t.destHeight);
            const std::vector<uint32_t> dest = RandomDest(rng, t.destWidth, t.destHeight, opaque);
            std::vector<uint32_t> drawn;
            ExpectSame(
                dest, t.destWidth, opaque,
                [&](MemoryImage* m) {
                    m->BltRotated(src.get(), t.x, t.y, sr, clip, Color::White, 0, t.angle, t.cx, t.cy);
                },
                opaque, &drawn);
            EXPECT_NE(drawn, dest) << "nothing drawn";
            if (opaque)
                KiteTest::SaveForViewing(MakeImage(drawn, t.destWidth).get(),
                                         "tall_rotated_" + std::to_string(n) + ".png", 4);
        }
}

// The same source at angle 0, its last rows in view, at every level: each drawn pixel
// takes its source pixel alone at weight w = (65534 a) >> 16 (254 opaque, 95 for alpha
// 0x60, 0 clear), so onto opaque black each channel becomes (c w) >> 8 with alpha 255;
// the last column and row of the source are not drawn.
TEST(TallSource, AngleZeroDrawsItsLastRowsAtEveryLevel)
{
    using KiteTest::kTallHeight;
    using KiteTest::kTallWidth;
    auto src = MakeImage(KiteTest::TallPixels(), kTallWidth);
    const KiteTest::TallBlit& t = KiteTest::kTallBlits[0];
    ASSERT_EQ(t.angle, 0.0);
    KiteTest::VectorLevelGuard guard;
    for (int level = 0; level <= static_cast<int>(Vec::BestLevel()); ++level) {
        Vec::SetLevel(static_cast<Vec::Level>(level));
        auto dst = MakeImage(std::vector<uint32_t>(size_t(t.destWidth) * t.destHeight, 0xFF000000), t.destWidth);
        dst->BltRotated(src.get(), t.x, t.y, Rect(0, 0, kTallWidth, kTallHeight), Rect(0, 0, t.destWidth, t.destHeight),
                        Color::White, 0, 0.0, 0, 0);
        for (int y = 0; y < t.destHeight; ++y)
            for (int x = 0; x < t.destWidth; ++x) {
                const int sx = x - static_cast<int>(t.x), sy = y - static_cast<int>(t.y);
                uint32_t want = 0xFF000000;
                if (sx >= 0 && sx < kTallWidth - 1 && sy >= 0 && sy < kTallHeight - 1) {
                    const uint32_t w = (65534 * KiteTest::TallAlpha(sx)) >> 16;
                    want |= (((uint32_t(sy >> 8) * w) >> 8) << 16) | (((uint32_t(sy & 0xFF) * w) >> 8) << 8) |
                            ((uint32_t(sx * 16) * w) >> 8);
                }
                ASSERT_EQ(KiteTest::Px(dst.get(), x, y), want)
                    << Vec::LevelName(static_cast<Vec::Level>(level)) << " at " << x << "," << y;
            }
    }
}

namespace {

// A soft-edged disc of the given colour on a clear square: opaque middle, a ring of
// partial alpha, clear corners.
std::unique_ptr<MemoryImage> Disc(int size, uint32_t rgb)
{
    std::vector<uint32_t> px(static_cast<size_t>(size) * size);
    const double r = size / 2.0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const double d = std::hypot(x + 0.5 - r, y + 0.5 - r) / r;
            const uint32_t a = d >= 1.0 ? 0 : d > 0.7 ? static_cast<uint32_t>((1.0 - d) / 0.3 * 255.0) : 255;
            const uint32_t shade = static_cast<uint32_t>(x * 2 + y) & 0x1F;
            px[static_cast<size_t>(y) * size + x] = (a << 24) | ((rgb - shade * 0x010101) & 0xFFFFFF);
        }
    return MakeImage(px, size);
}

// A picture with one blit of each kind: sprites through the run-length path, onto a
// translucent area, tinted, added, stretched nearest and filtered, turned, a fill.
void DrawScene(MemoryImage* dst)
{
    auto disc = Disc(40, 0xD04020);
    auto small = Disc(12, 0x3060E0);
    const Rect all(0, 0, dst->mWidth, dst->mHeight);
    for (int i = 0; i < 6; ++i)
        dst->Blt(disc.get(), 10 + i * 45, 10, Rect(0, 0, 40, 40), Color::White, 0);
    dst->Blt(disc.get(), 20, 60, Rect(0, 0, 40, 40), Color(60, 200, 255, 200), 0);
    dst->Blt(disc.get(), 70, 60, Rect(0, 0, 40, 40), Color::White, 1);
    dst->Blt(disc.get(), 90, 70, Rect(0, 0, 40, 40), Color(255, 255, 255, 140), 1);
    dst->StretchBlt(small.get(), Rect(140, 60, 48, 48), Rect(0, 0, 12, 12), all, Color::White, 0, true);
    dst->StretchBlt(small.get(), Rect(200, 60, 48, 48), Rect(0, 0, 12, 12), all, Color::White, 0, false);
    dst->BltRotated(disc.get(), 260, 60, Rect(0, 0, 40, 40), all, Color::White, 0, 0.5, 20, 20);
    dst->FillRect(Rect(10, 115, 280, 20), Color(40, 80, 200, 128), 0);
}

}  // namespace

// The picture of DrawScene comes out the same at every level (onto an opaque picture, the
// sprite path, and onto one with a translucent band, the alpha-over); both are saved for
// viewing as blits_<level>.png.
TEST_P(VectorPaths, ScenePictureMatchesScalar)
{
    std::vector<uint32_t> bg(320 * 140);
    for (int y = 0; y < 140; ++y)
        for (int x = 0; x < 320; ++x)
            bg[y * 320 + x] = ((y >= 100 && y < 125) ? 0x90000000u : 0xFF000000u) | (uint32_t(60 + y / 2) << 16) |
                              (uint32_t(90 + x / 4) << 8) | 120;
    for (bool opaque : {true, false}) {
        ExpectSame(bg, 320, opaque, DrawScene, opaque);
        if (!opaque) {
            KiteTest::VectorLevelGuard guard;
            for (Vec::Level level : {Vec::Level::Scalar, GetParam()}) {
                Vec::SetLevel(level);
                auto picture = MakeImage(bg, 320);
                DrawScene(picture.get());
                KiteTest::SaveForViewing(picture.get(), std::string("blits_") + Vec::LevelName(level) + ".png", 2);
            }
        }
    }
}
