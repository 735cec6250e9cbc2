// Which way each drawing operation of a surface image takes (surface blitters,
// DirectDraw, or the memory image), on a real DirectDraw display (32-bit desktop).
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "display/DDImage.h"
#include "display/DDInterface.h"
#include "tests/display/FakeDisplayHost.h"
#include "tests/support/TestWindow.h"

using namespace Kite;
using DisplayTestSupport::FakeDisplayHost;

namespace {

class SurfaceDispatchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mWindow = TestSupport::MakeTestWindow("dispatch test", WS_POPUP | WS_VISIBLE, 20, 20, 640, 480);
        ASSERT_NE(mWindow, nullptr);
        mDisplay.reset(new DDInterface(&mHost));
        ASSERT_EQ(mDisplay->Init(mWindow, true), DDInterface::RESULT_OK) << mDisplay->mInitErrorText;
        ASSERT_EQ(mDisplay->mReserved, 32) << "these tests expect a 32-bit desktop";
    }
    void TearDown() override
    {
        mImages.clear();
        mDisplay.reset();
        if (mWindow)
            DestroyWindow(mWindow);
    }

    // A surface image of width x height pixels, all of the given value.
    DDImage* Make(int width, int height, uint32_t pixel)
    {
        std::vector<uint32_t> pixels(static_cast<size_t>(width) * height, pixel);
        return Make(pixels, width);
    }
    DDImage* Make(const std::vector<uint32_t>& pixels, int width)
    {
        mImages.emplace_back(new DDImage(mDisplay.get()));
        mImages.back()->SetBits(pixels.data(), width, static_cast<int>(pixels.size()) / width);
        return mImages.back().get();
    }
    // Surface only: built, then the memory copies dropped.
    DDImage* MakeSurfaceOnly(const std::vector<uint32_t>& pixels, int width)
    {
        DDImage* image = Make(pixels, width);
        EXPECT_NE(image->GetSurface(), nullptr);
        image->DropMemoryCopies();
        return image;
    }
    static uint32_t Pixel(DDImage* image, int x, int y) { return image->GetBits()[y * image->mWidth + x]; }
    // Every channel within one step.
    static bool Near(uint32_t a, uint32_t b)
    {
        for (int shift = 0; shift < 32; shift += 8)
            if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 1)
                return false;
        return true;
    }

    FakeDisplayHost mHost;
    HWND mWindow = nullptr;
    std::unique_ptr<DDInterface> mDisplay;
    std::vector<std::unique_ptr<DDImage>> mImages;
};

}  // namespace

// A horizontal line becomes a fill: (10.7, 5.2) - (3.2, 5.2) fills x 3 to 10 of row 5 with
// the fill's full white (a line pixel would be 0xFEFEFE), through the surface.
TEST_F(SurfaceDispatchTest, StraightLinesBecomeFills)
{
    DDImage* image = Make(16, 8, 0xFF000000);
    image->DrawLine(10.7, 5.2, 3.2, 5.2, Color::White, 0);
    EXPECT_EQ(image->mBits, nullptr) << "drawn into the surface";
    for (int x = 0; x < 16; ++x)
        EXPECT_EQ(Pixel(image, x, 5), x >= 3 && x <= 10 ? 0xFFFFFFFFu : 0xFF000000u) << x;
    EXPECT_EQ(Pixel(image, 5, 4), 0xFF000000u);
    // Vertical: x 2, rows 1 to 6.
    DDImage* tall = Make(4, 8, 0xFF000000);
    tall->DrawLine(2.9, 6.5, 2.9, 1.1, Color::White, 0);
    for (int y = 0; y < 8; ++y)
        EXPECT_EQ(Pixel(tall, 2, y), y >= 1 && y <= 6 ? 0xFFFFFFFFu : 0xFF000000u) << y;
    // A slanted line goes to the line blitter.
    DDImage* slant = Make(12, 6, 0xFF000000);
    slant->DrawLine(0, 0, 10, 3, Color::White, 0);
    EXPECT_EQ(slant->mBits, nullptr);
    EXPECT_EQ(Pixel(slant, 10, 3), 0xFFFEFEFEu);
}

// An image with a transparent pixel is drawn in memory (its surface would lose the
// transparency); an opaque one in its surface.
TEST_F(SurfaceDispatchTest, FillsChooseSurfaceOrMemory)
{
    DDImage* keyed = Make({0xFF000000, 0x00000000, 0xFF000000, 0xFF000000}, 2);
    ASSERT_NE(keyed->GetSurface(), nullptr);
    keyed->FillRect(Rect(0, 0, 1, 2), Color(255, 0, 0, 128), 0);
    EXPECT_EQ(keyed->mSurface, nullptr) << "the memory drawing drops the surface";
    ASSERT_NE(keyed->mBits, nullptr);
    EXPECT_EQ(keyed->mBits[1], 0u);

    DDImage* opaque = Make(2, 2, 0xFF0000FF);
    opaque->FillRect(Rect(0, 0, 1, 2), Color(255, 0, 0, 128), 0);
    EXPECT_NE(opaque->mSurface, nullptr);
    EXPECT_EQ(opaque->mBits, nullptr);
    // 8888 translucent fill: red ((255 x 128 + 0x7F) >> 8) + 1 = 128, 128 x 0xFF >> 8 = 0x7F;
    // blue (0xFF x 128) >> 8 = 0x7F.
    EXPECT_EQ(Pixel(opaque, 0, 1), 0xFF7F007Fu);
    EXPECT_EQ(Pixel(opaque, 1, 1), 0xFF0000FFu);
    // Other draw modes draw nothing on the surface.
    DDImage* other = Make(2, 2, 0xFF0000FF);
    other->FillRect(Rect(0, 0, 2, 2), Color::White, 2);
    EXPECT_EQ(Pixel(other, 0, 0), 0xFF0000FFu);
    // Without a display there is no surface: drawn in memory.
    DDImage lone(nullptr);
    std::vector<uint32_t> black(4, 0xFF000000);
    lone.SetBits(black.data(), 2, 2);
    lone.FillRect(Rect(0, 0, 2, 2), Color::White, 0);
    EXPECT_EQ(lone.GetBits()[3], 0xFFFFFFFFu);
}

// Blits: a partly transparent memory source is blended into an opaque destination's
// surface; a surface source without partial alpha is copied by DirectDraw (its memory
// copies are not rebuilt), unless the blit is coloured.
TEST_F(SurfaceDispatchTest, BlitRoutes)
{
    DDImage* dest = Make(4, 2, 0xFF0000FF);
    MemoryImage sprite;
    const std::vector<uint32_t> px = {0x80FF0000, 0x00000000};
    sprite.SetBits(px.data(), 2, 1);
    dest->Blt(&sprite, 1, 0, Rect(0, 0, 2, 1), Color::White, 0);
    EXPECT_EQ(dest->mBits, nullptr);
    EXPECT_EQ(Pixel(dest, 1, 0), 0xFF80007Fu);
    EXPECT_EQ(Pixel(dest, 2, 0), 0xFF0000FFu);

    DDImage* source = MakeSurfaceOnly({0xFF00FF00, 0x00000000, 0xFF00FF00, 0xFF00FF00}, 2);
    DDImage* target = Make(4, 4, 0xFF000000);
    target->Blt(source, 1, 1, Rect(0, 0, 2, 2), Color::White, 0);
    EXPECT_EQ(source->mBits, nullptr) << "DirectDraw read the source's surface";
    EXPECT_EQ(Pixel(target, 1, 1), 0xFF00FF00u);
    EXPECT_EQ(Pixel(target, 2, 1), 0xFF000000u) << "the colour key keeps transparent pixels out";
    EXPECT_EQ(Pixel(target, 2, 2), 0xFF00FF00u);

    target->Blt(source, 0, 0, Rect(0, 0, 1, 1), Color(255, 0, 0, 255), 0);
    EXPECT_NE(source->mNativeAlphaData, nullptr) << "coloured: drawn by the blitters from the cache";
    EXPECT_EQ(Pixel(target, 0, 0), 0xFF000000u) << "green tinted red is black";

    // Additive onto the surface.
    DDImage* glow = Make(1, 1, 0xFF101010);
    MemoryImage add;
    const std::vector<uint32_t> one = {0xFF202020};
    add.SetBits(one.data(), 1, 1);
    glow->Blt(&add, 0, 0, Rect(0, 0, 1, 1), Color::White, 1);
    EXPECT_EQ(glow->mBits, nullptr);
    EXPECT_EQ(Pixel(glow, 0, 0), 0xFF303030u);
}

// Mirrored blits take the surface even onto an image with transparent pixels.
TEST_F(SurfaceDispatchTest, MirroredBlitsAlwaysTakeTheSurface)
{
    DDImage* dest = Make({0xFF000000, 0x00000000, 0xFF000000, 0xFF000000}, 4);
    MemoryImage src;
    const std::vector<uint32_t> px = {0xFF0000FF, 0xFF00FF00, 0xFFFF0000};
    src.SetBits(px.data(), 3, 1);
    dest->BltMirrored(&src, 1, 0, Rect(0, 0, 3, 1), Color::White, 0);
    EXPECT_NE(dest->mSurface, nullptr);
    EXPECT_EQ(dest->mBits, nullptr);
    EXPECT_EQ(Pixel(dest, 3, 0), 0xFF0000FFu);
    EXPECT_EQ(Pixel(dest, 2, 0), 0xFF00FF00u);
    EXPECT_EQ(Pixel(dest, 1, 0), 0xFFFF0000u);
    // Clipped on the left: the source's right end is cut off.
    DDImage* clipped = Make(4, 1, 0xFF000000);
    clipped->BltMirrored(&src, -1, 0, Rect(0, 0, 3, 1), Color::White, 0);
    EXPECT_EQ(Pixel(clipped, 1, 0), 0xFF0000FFu);
    EXPECT_EQ(Pixel(clipped, 0, 0), 0xFF00FF00u);
    EXPECT_EQ(Pixel(clipped, 2, 0), 0xFF000000u);
}

// A fast stretch of a surface image, uncoloured and normal, is a DirectDraw stretch
// whatever the destination; coloured, it is the nearest-pixel stretch from the cache.
TEST_F(SurfaceDispatchTest, FastStretchRoutes)
{
    DDImage* source = MakeSurfaceOnly({0xFF112233, 0xFF445566}, 2);
    DDImage* dest = Make(6, 2, 0xFF000000);
    dest->StretchBlt(source, Rect(1, 0, 4, 2), Rect(0, 0, 2, 1), Rect(0, 0, 6, 2), Color::White, 0, true);
    EXPECT_EQ(source->mBits, nullptr) << "DirectDraw stretched the source's surface";
    EXPECT_EQ(dest->mBits, nullptr);
    const uint32_t want[6] = {0xFF000000, 0xFF112233, 0xFF112233, 0xFF445566, 0xFF445566, 0xFF000000};
    for (int x = 0; x < 6; ++x)
        EXPECT_EQ(Pixel(dest, x, 1), want[x]) << x;

    DDImage* tinted = Make(6, 2, 0xFF000000);
    tinted->StretchBlt(source, Rect(1, 0, 4, 2), Rect(0, 0, 2, 1), Rect(0, 0, 6, 2), Color(255, 255, 255, 254), 0,
                       true);
    EXPECT_NE(source->mNativeAlphaData, nullptr);
    EXPECT_EQ(tinted->mBits, nullptr);
    EXPECT_NE(Pixel(tinted, 1, 0), 0xFF000000u);
    EXPECT_EQ(Pixel(tinted, 0, 0), 0xFF000000u);

    // Mirrored stretch (whatever the flag) writes each row from the right.
    DDImage* mirrored = Make(6, 1, 0xFF000000);
    MemoryImage pair;
    const std::vector<uint32_t> px = {0xFF112233, 0xFF445566};
    pair.SetBits(px.data(), 2, 1);
    mirrored->StretchBltMirrored(&pair, Rect(1, 0, 4, 1), Rect(0, 0, 2, 1), Rect(0, 0, 6, 1), Color::White, 0, false);
    const uint32_t back[6] = {0xFF000000, 0xFF445566, 0xFF445566, 0xFF112233, 0xFF112233, 0xFF000000};
    for (int x = 0; x < 6; ++x)
        EXPECT_EQ(Pixel(mirrored, x, 0), back[x]) << x;
}

// The filtered stretch goes through a temporary image and the blit; float blits are
// rotations by 0.
TEST_F(SurfaceDispatchTest, FilteredStretchAndFloatBlit)
{
    MemoryImage flat;
    const std::vector<uint32_t> px(4, 0xFF336699);
    flat.SetBits(px.data(), 2, 2);
    DDImage* dest = Make(8, 8, 0xFF000000);
    dest->StretchBlt(&flat, Rect(2, 2, 4, 4), Rect(0, 0, 2, 2), Rect(0, 0, 8, 8), Color::White, 0, false);
    EXPECT_EQ(dest->mBits, nullptr);
    EXPECT_TRUE(Near(Pixel(dest, 3, 3), 0xFF336699u)) << std::hex << Pixel(dest, 3, 3);
    EXPECT_EQ(Pixel(dest, 1, 1), 0xFF000000u);
    EXPECT_EQ(Pixel(dest, 6, 6), 0xFF000000u);

    MemoryImage big;
    const std::vector<uint32_t> white(16, 0xFFFFFFFF);
    big.SetBits(white.data(), 4, 4);
    DDImage* target = Make(8, 8, 0xFF000000);
    target->BltFloat(&big, 2.0f, 2.0f, Rect(0, 0, 4, 4), Rect(0, 0, 8, 8), Color::White, 0);
    EXPECT_EQ(target->mBits, nullptr);
    // (0xFF x 254) >> 8 = 0xFD in each channel; the first column stays undrawn.
    EXPECT_EQ(Pixel(target, 3, 2), 0xFFFDFDFDu);
    EXPECT_EQ(Pixel(target, 2, 2), 0xFF000000u);
}

// Transformed blits draw into the surface and then drop the memory copies, so that the
// bits read afterwards show the drawing.
TEST_F(SurfaceDispatchTest, TransformedBlitsDropTheMemoryCopies)
{
    DDImage* dest = Make(8, 8, 0xFF000000);
    ASSERT_NE(dest->GetBits(), nullptr);
    MemoryImage src;
    const std::vector<uint32_t> px(16, 0xFFFFFFFF);
    src.SetBits(px.data(), 4, 4);
    dest->BltTransformed(&src, 4, 4, Matrix3(), Rect(0, 0, 8, 8), Color::White, 0, Rect(0, 0, 4, 4), false);
    EXPECT_EQ(dest->mBits, nullptr);
    EXPECT_GE(Pixel(dest, 4, 4) & 0xFF, 0xF0u) << "the rasteriser's filtering leaves it nearly white";
    EXPECT_EQ(Pixel(dest, 0, 0), 0xFF000000u);
}
