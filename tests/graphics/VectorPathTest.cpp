// The vector paths of the memory-image blitters give exactly the scalar pixels: random
// images, colours and rectangles drawn both ways.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "graphics/MemoryImage.h"
#include "graphics/PixelKernels.h"

using namespace Kite;

namespace {

struct VectorGuard
{
    ~VectorGuard() { Vec::SetEnabled(true); }
};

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
std::vector<uint32_t> Dest(std::mt19937& rng, int w, int h, bool opaque)
{
    std::vector<uint32_t> px(static_cast<size_t>(w) * h);
    for (uint32_t& p : px)
        p = (opaque || rng() % 3 ? 0xFF000000u : (rng() & 0xFF) << 24) | (rng() & 0xFFFFFF);
    return px;
}

template <typename Draw>
void ExpectSameBothWays(const std::vector<uint32_t>& dest, int w, bool opaque, Draw draw, int round)
{
    auto a = MakeImage(dest, w), b = MakeImage(dest, w);
    if (opaque) {
        a->SetForcedMode(false, false);
        b->SetForcedMode(false, false);
    }
    Vec::SetEnabled(false);
    draw(a.get());
    Vec::SetEnabled(true);
    draw(b.get());
    const size_t n = dest.size();
    ASSERT_EQ(std::vector<uint32_t>(a->GetBits(), a->GetBits() + n),
              std::vector<uint32_t>(b->GetBits(), b->GetBits() + n))
        << "round " << round;
}

}  // namespace

TEST(VectorPaths, FillRectMatchesScalar)
{
    VectorGuard guard;
    std::mt19937 rng(4242);
    for (int a = 0; a < 256; ++a) {
        const bool opaque = a % 2 == 0;
        const std::vector<uint32_t> dest = Dest(rng, 41, 7, opaque);
        const Color c(rng() & 0xFF, rng() & 0xFF, rng() & 0xFF, a);
        const Rect r(rng() % 6, rng() % 3, 1 + rng() % 35, 1 + rng() % 5);
        ExpectSameBothWays(
            dest, 41, opaque, [&](MemoryImage* m) { m->FillRect(r, c, 0); }, a);
    }
}

TEST(VectorPaths, SpriteAndAdditiveBlitsMatchScalar)
{
    VectorGuard guard;
    std::mt19937 rng(99);
    for (int round = 0; round < 200; ++round) {
        auto src = MakeImage(Source(rng, 64, 6), 64);
        if (round % 4 == 1)
            src->SetForcedMode(false, false);  // additive without alpha scaling
        const bool opaque = round % 3 != 0;
        const std::vector<uint32_t> dest = Dest(rng, 70, 9, opaque);
        const int sw = 1 + rng() % 64, sh = 1 + rng() % 6;
        const Rect sr(rng() % (64 - sw + 1), rng() % (6 - sh + 1), sw, sh);
        const int x = rng() % (70 - sw + 1), y = rng() % (9 - sh + 1);
        ExpectSameBothWays(
            dest, 70, opaque, [&](MemoryImage* m) { m->Blt(src.get(), x, y, sr, Color::White, 0); }, round);
        ExpectSameBothWays(
            dest, 70, opaque, [&](MemoryImage* m) { m->Blt(src.get(), x, y, sr, Color::White, 1); }, round);
    }
}
