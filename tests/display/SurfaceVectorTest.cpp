// The vector paths of the surface blitters give exactly the scalar blitters' pixels:
// random sources, destinations, colours and rectangles drawn with the scalar blitters and
// with each instruction-set level in turn (a level this processor lacks is skipped).
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <random>
#include <string>

#include "display/SurfaceBlit.h"
#include "display/SurfaceFill.h"
#include "display/SurfaceTransform.h"
#include "graphics/PixelKernels.h"
#include "tests/display/SurfaceTestSupport.h"
#include "tests/graphics/GraphicsTestUtil.h"

using namespace Kite;
using SurfaceTestSupport::Format;
using SurfaceTestSupport::kAllFormats;
using SurfaceTestSupport::MakeSource;
using SurfaceTestSupport::TestSurface;

namespace {

// The level under test of the running SurfaceVector test.
Vec::Level gLevel = Vec::Level::Sse2;

// Runs draw(surface) with the scalar blitters and at the level under test, on copies of
// the same surface; the scalar surface is copied to *picture when asked for.
template <typename Draw>
void ExpectSameBothWays(const TestSurface& start, Draw draw, const char* what, int round,
                        std::unique_ptr<TestSurface>* picture = nullptr)
{
    TestSurface scalar = start, vector = start;
    Vec::SetLevel(Vec::Level::Scalar);
    draw(scalar);
    Vec::SetLevel(gLevel);
    ASSERT_EQ(Vec::ActiveLevel(), gLevel);
    draw(vector);
    Vec::SetEnabled(true);
    ASSERT_EQ(scalar.Pixels(), vector.Pixels()) << Vec::LevelName(gLevel) << " " << what << " round " << round;
    if (picture)
        picture->reset(new TestSurface(scalar));
}

// Every test runs in each format; the narrow 16-bit ones take the vector paths too.
const int kFormatCount = static_cast<int>(std::size(kAllFormats));

// A surface of random pixels (16-bit ones with the bits outside the fields set at times).
TestSurface RandomSurface(std::mt19937& rng, int w, int h, Format format = Format::X8888)
{
    TestSurface s(format, w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            s.Set(x, y, format == Format::X8888 ? rng() & 0xFFFFFF : rng() & 0xFFFF);
    return s;
}

// A source whose alphas run through every value 0 to 255 (twice, in random order within
// each row) and whose rows hold runs of clear and opaque pixels as sprites do.
std::vector<uint32_t> RandomSource(std::mt19937& rng, int w, int h)
{
    std::vector<uint32_t> px(static_cast<size_t>(w) * h);
    for (size_t i = 0; i < px.size(); ++i) {
        uint32_t a = static_cast<uint32_t>(i % 256);
        const uint32_t kind = rng() % 4;
        if (kind == 0)
            a = 0;
        else if (kind == 1)
            a = 255;
        px[i] = (a << 24) | (rng() & 0xFFFFFF);
    }
    // Longer runs too.
    for (int y = 0; y < h; y += 3)
        for (int x = 0; x < w / 2; ++x)
            px[static_cast<size_t>(y) * w + x] = (y % 2 ? 0xFF000000u : 0u) | (rng() & 0xFFFFFF);
    return px;
}

}  // namespace

class SurfaceVector : public testing::TestWithParam<Vec::Level>
{
protected:
    void SetUp() override
    {
        if (static_cast<int>(GetParam()) > static_cast<int>(Vec::BestLevel()))
            GTEST_SKIP() << "this processor has no " << Vec::LevelName(GetParam());
        gLevel = GetParam();
    }
};

// Fills: every alpha, random destinations and rectangles.
TEST_P(SurfaceVector, FillsMatchTheScalarBlitter)
{
    KiteTest::VectorLevelGuard guard;
    std::mt19937 rng(17);
    for (int a = 0; a < 256 * kFormatCount; ++a) {
        TestSurface start = RandomSurface(rng, 37, 9, kAllFormats[a / 256]);
        const Rect r(rng() % 5, rng() % 3, 1 + rng() % 32, 1 + rng() % 6);
        const BlitColor c = BlitColor::From(Color(rng() & 0xFF, rng() & 0xFF, rng() & 0xFF, a % 256));
        ExpectSameBothWays(
            start, [&](TestSurface& s) { SurfaceFillNormal(s.mView, r, c); }, "fill", a);
    }
}

// Blits, plain and mirrored, normal and additive, uncoloured and coloured: every colour
// alpha against sources holding every pixel alpha covers every alpha pair.
TEST_P(SurfaceVector, BlitsMatchTheScalarBlitter)
{
    KiteTest::VectorLevelGuard guard;
    std::mt19937 rng(1717);
    const int w = 64, h = 8;
    for (int round = 0; round < 256 * 2 * kFormatCount; ++round) {
        auto src = MakeSource(RandomSource(rng, w, h), w);
        TestSurface start = RandomSurface(rng, 80, 12, kAllFormats[round / 512]);
        NativeDisplay display = start.Display();
        NativeSource alpha;
        alpha.native = src->GetNativeAlpha(&display);
        alpha.runs = src->GetRLAlpha();
        alpha.width = w;
        alpha.height = h;
        NativeSource additive = alpha;
        additive.runs = src->GetRLAdditive(&display);
        const int ca = round % 256;
        const bool white = round % 7 == 0;
        const BlitColor c = white ? BlitColor() : BlitColor::From(Color(rng() & 0xFF, rng() & 0xFF, rng() & 0xFF, ca));
        const int sw = 1 + rng() % w, sh = 1 + rng() % h;
        const Rect sr(rng() % (w - sw + 1), rng() % (h - sh + 1), sw, sh);
        const int x = rng() % (80 - sw + 1), y = rng() % (12 - sh + 1);
        const bool mirrored = rng() % 2;
        ExpectSameBothWays(
            start, [&](TestSurface& s) { SurfaceBltAlpha(s.mView, alpha, x, y, sr, c, mirrored); }, "alpha", round);
        ExpectSameBothWays(
            start, [&](TestSurface& s) { SurfaceBltAdditive(s.mView, additive, x, y, sr, c, mirrored); }, "additive",
            round);
        ExpectSameBothWays(
            start, [&](TestSurface& s) { SurfaceBltOpaque(s.mView, alpha, x, y, sr, round % 2); }, "opaque", round);
    }
}

// Nearest stretches, enlarging and reducing, plain and mirrored, in both modes.
TEST_P(SurfaceVector, StretchesMatchTheScalarBlitter)
{
    KiteTest::VectorLevelGuard guard;
    std::mt19937 rng(7);
    const int w = 40, h = 10;
    for (int round = 0; round < 256 * kFormatCount; ++round) {
        auto src = MakeSource(RandomSource(rng, w, h), w);
        TestSurface start = RandomSurface(rng, 90, 16, kAllFormats[round / 256]);
        NativeDisplay display = start.Display();
        NativeSource native;
        native.native = src->GetNativeAlpha(&display);
        native.width = w;
        native.height = h;
        AreaD area;
        area.mX = (rng() % 200) / 10.0;
        area.mY = (rng() % 50) / 10.0;
        area.mWidth = 0.5 + (rng() % 190) / 10.0;
        area.mHeight = 0.5 + (rng() % 45) / 10.0;
        const Rect dest(rng() % 10, rng() % 4, 1 + rng() % 80, 1 + rng() % 12);
        const BlitColor c = round % 5 == 0
                                ? BlitColor()
                                : BlitColor::From(Color(rng() & 0xFF, rng() & 0xFF, rng() & 0xFF, round % 256));
        const int mode = round % 2;
        const bool mirrored = round % 3 == 0;
        ExpectSameBothWays(
            start, [&](TestSurface& s) { SurfaceStretchNearest(s.mView, native, dest, area, c, mode, mirrored); },
            "stretch", round);
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, SurfaceVector,
                         testing::Values(Vec::Level::Sse2, Vec::Level::Ssse3, Vec::Level::Sse41, Vec::Level::Avx2),
                         [](const testing::TestParamInfo<Vec::Level>& info) {
                             std::string name = Vec::LevelName(info.param);
                             name.erase(std::remove(name.begin(), name.end(), '.'), name.end());
                             return name;
                         });

// Rotated blits at random angles, centres and positions, partly outside the surface's
// clip, in each format (the vector span serves the uncoloured normal mode; the others
// must stay as they were).
TEST_P(SurfaceVector, RotatedBlitsMatchTheScalarBlitter)
{
    KiteTest::VectorLevelGuard guard;
    std::mt19937 rng(77);
    const int w = 37, h = 23;
    for (int round = 0; round < 60 * kFormatCount; ++round) {
        const std::vector<uint32_t> px = RandomSource(rng, w, h);
        ArgbSource src;
        src.bits = px.data();
        src.width = w;
        TestSurface start = RandomSurface(rng, 90, 70, kAllFormats[round / 60]);
        const Rect sr(rng() % 5, rng() % 5, 2 + rng() % (w - 6), 2 + rng() % (h - 6));
        const double angle = (rng() % 6283) / 1000.0;
        const float x = float(rng() % 600) / 10.0f - 10.0f, y = float(rng() % 500) / 10.0f - 10.0f;
        const float cx = float(rng() % 300) / 10.0f, cy = float(rng() % 200) / 10.0f;
        AreaD bounds;
        if (!GetRotatedBltBounds(x, y, sr, Rect(0, 0, 90, 70), angle, bounds, cx, cy))
            continue;
        const BlitColor c = round % 4 == 3
                                ? BlitColor::From(Color(rng() & 0xFF, rng() & 0xFF, rng() & 0xFF, rng() & 0xFF))
                                : BlitColor();
        const int mode = round % 5 == 4 ? 1 : 0;
        ExpectSameBothWays(
            start, [&](TestSurface& s) { SurfaceBltRotated(s.mView, src, x, y, sr, bounds, angle, cx, cy, c, mode); },
            "rotated", round);
    }
}

// A source taller than 32,767 rows, turned so that rows on both sides of 32,768 are read,
// in each format. The scalar pictures are saved for viewing as
// surface_tall_rotated_<format>_<case>.png.
TEST_P(SurfaceVector, RotatedBlitsFromATallSourceMatchTheScalarBlitter)
{
    KiteTest::VectorLevelGuard guard;
    std::mt19937 rng(40000);
    const std::vector<uint32_t> px = KiteTest::TallPixels();
    ArgbSource src;
    src.bits = px.data();
    src.width = KiteTest::kTallWidth;
    const Rect sr(0, 0, KiteTest::kTallWidth, KiteTest::kTallHeight);
    for (Format format : kAllFormats)
        for (size_t n = 0; n < std::size(KiteTest::kTallBlits); ++n) {
            const KiteTest::TallBlit& t = KiteTest::kTallBlits[n];
            SCOPED_TRACE(std::string(SurfaceTestSupport::Name(format)) + ", " + t.what);
            AreaD bounds;
            ASSERT_TRUE(
                GetRotatedBltBounds(t.x, t.y, sr, Rect(0, 0, t.destWidth, t.destHeight), t.angle, bounds, t.cx, t.cy));
            const TestSurface start = RandomSurface(rng, t.destWidth, t.destHeight, format);
            std::unique_ptr<TestSurface> drawn;
            ExpectSameBothWays(
                start,
                [&](TestSurface& s) {
                    SurfaceBltRotated(s.mView, src, t.x, t.y, sr, bounds, t.angle, t.cx, t.cy, BlitColor(), 0);
                },
                "tall rotated", 0, &drawn);
            ASSERT_TRUE(drawn);
            EXPECT_NE(drawn->Pixels(), start.Pixels()) << "nothing drawn";
            if (gLevel == Vec::Level::Sse2)
                KiteTest::SaveForViewing(MakeSource(drawn->Argb(), t.destWidth).get(),
                                         std::string("surface_tall_rotated_") + SurfaceTestSupport::Name(format) + "_" +
                                             std::to_string(n) + ".png",
                                         4);
        }
}
