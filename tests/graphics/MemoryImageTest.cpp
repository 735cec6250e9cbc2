/*
 * Exercises how a MemoryImage holds its picture in different forms (32-bit pixels, a palette with
 * indices, a premultiplied cache, a texture) and how it moves between them. MakeImage builds an
 * image from given pixels, a test forces a form with calls such as Palletize or ReleaseBits, then
 * checks the public fields directly. Pixels() comes last in most sequences because reading pixels
 * converts the image back and drops its palette. The installed image set and the ImageServices are
 * process-wide, so tests that change them must restore them before they end.
 */
#include "graphics/MemoryImage.h"
#include "graphics/MemoryImageSet.h"
#include "graphics/ImageServices.h"

#include "core/CritSect.h"
#include "GraphicsTestUtil.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Kite;
using KiteTest::MakeImage;
using KiteTest::Pixels;

TEST(MemoryImage, NewImageIsEmptyWithOneCellAndGuardWord)
{
    MemoryImage img;
    EXPECT_EQ(img.GetWidth(), 0);
    EXPECT_EQ(img.GetHeight(), 0);
    EXPECT_EQ(img.mNumRows, 1);
    EXPECT_EQ(img.mNumCols, 1);
    // Pixel memory is allocated lazily: neither construction nor Create allocates it, GetBits
    // does. A 0 x 0 image still gets one word, the guard, which is why it sits at bits[0].
    EXPECT_EQ(img.mBits, nullptr);
    uint32_t* bits = img.GetBits();
    ASSERT_NE(bits, nullptr);
    EXPECT_EQ(bits[0], 0x4BEEFADEu);

    // Every allocation ends with the guard word.
    img.Create(3, 2);
    EXPECT_EQ(img.mBits, nullptr);
    bits = img.GetBits();
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(bits[i], 0u);
    // 3 x 2 gives six pixels at indices 0 to 5, so the guard word lands at index 6.
    EXPECT_EQ(bits[6], 0x4BEEFADEu);
}

TEST(MemoryImage, PalletizeKeepsEveryPixelUpTo256Colours)
{
    std::vector<uint32_t> px(16 * 16);
    for (int i = 0; i < 256; ++i)
        px[i] = 0x01000000u * (255 - i) + 0x010101u * i + (i & 1);  // 256 distinct, varied alpha
    // Reversing the tail stops the values from falling steadily across the image, while px[0]
    // stays first and so must take index 0.
    std::reverse(px.begin() + 100, px.end());
    std::unique_ptr<MemoryImage> img(MakeImage(16, 16, px));
    ASSERT_TRUE(img->Palletize());
    EXPECT_EQ(img->mBits, nullptr);
    EXPECT_TRUE(img->mWantPal);
    EXPECT_TRUE(img->IsPalettized());
    EXPECT_EQ(img->mColorIndices[0], 0);  // colours numbered by first appearance
    EXPECT_EQ(img->mColorTable[0], px[0]);
    EXPECT_EQ(Pixels(img.get()), px);
    // Reading the pixels above expanded the palette form, so the image is no longer palettized.
    EXPECT_FALSE(img->IsPalettized());
}

TEST(MemoryImage, PalletizeFailsAt257ColoursAndLeavesThePixels)
{
    std::vector<uint32_t> px(257);
    // The values run from 0xFF000000 to 0xFF000300 in steps of 3, all distinct: one colour more
    // than an 8-bit index can address.
    for (int i = 0; i < 257; ++i)
        px[i] = 0xFF000000u | (i * 3);
    std::unique_ptr<MemoryImage> img(MakeImage(257, 1, px));
    uint32_t* before = img->mBits;
    // Set beforehand so the test can see that a failed Palletize clears the request. The pixel
    // buffer must also stay at the same address, with no half-built table or index array left
    // behind.
    img->mWantPal = true;
    EXPECT_FALSE(img->Palletize());
    EXPECT_EQ(img->mBits, before);
    EXPECT_EQ(img->mColorTable, nullptr);
    EXPECT_EQ(img->mColorIndices, nullptr);
    EXPECT_FALSE(img->mWantPal);
    EXPECT_EQ(Pixels(img.get()), px);
}

TEST(MemoryImage, PalettedFlagsIgnoreUnusedTableEntries)
{
    // Two opaque colours: the 254 unused table entries must not make the image transparent.
    std::unique_ptr<MemoryImage> img(MakeImage(2, 1, {0xFF102030, 0xFF405060}));
    ASSERT_TRUE(img->Palletize());
    img->mBitsChanged = true;
    img->UpdateAlphaFlags();
    EXPECT_FALSE(img->mHasTrans);
    EXPECT_FALSE(img->mHasAlpha);
}

TEST(MemoryImage, CreateOnPalettedImageDropsThePalette)
{
    std::unique_ptr<MemoryImage> img(MakeImage(2, 2, {1, 2, 3, 4}));
    ASSERT_TRUE(img->Palletize());
    // The new size needs 64 pixels where the old index array covered 4, so keeping the palette
    // form would read past its end.
    img->Create(8, 8);  // larger than the old index array
    EXPECT_FALSE(img->IsPalettized());
    // Create sets both flags without scanning. A scan of these all-zero pixels would find
    // transparency but no partial alpha, so mHasAlpha is a cautious assumption here.
    EXPECT_TRUE(img->mHasTrans);
    EXPECT_TRUE(img->mHasAlpha);
    EXPECT_EQ(Pixels(img.get()), std::vector<uint32_t>(64, 0u));
}

TEST(MemoryImage, RunLengthAlphaCountsToTheEndOfEachRun)
{
    // 300 opaque pixels in one row.
    std::unique_ptr<MemoryImage> wide(MakeImage(300, 1, 0xFF808080));
    const uint8_t* rl = wide->GetRLAlpha();
    // Each byte holds the number of pixels left in the run, capped at 255. Pixel 0 has 300 left
    // and stores 255; pixel 45 is the first whose true count, 300 - 45 = 255, fits.
    for (int i = 0; i < 45; ++i)
        EXPECT_EQ(rl[i], 255) << i;
    for (int i = 45; i < 300; ++i)
        EXPECT_EQ(rl[i], 300 - i) << i;

    // Classes transparent / opaque / partial; runs stop at every row end.
    std::unique_ptr<MemoryImage> mixed(MakeImage(5, 2,
                                                 {0x00000000, 0x00FFFFFF, 0xFF000000, 0x80000000, 0x80FFFFFF,
                                                  0x80000000, 0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000}));
    rl = mixed->GetRLAlpha();
    // Row 0 is two transparent, one opaque and two partial pixels: 2 1, 1, 2 1. Row 1 starts with
    // another partial pixel, but the count does not carry over the row end, so it gives 1, then 4
    // 3 2 1 for the opaque run.
    EXPECT_EQ(std::vector<int>(rl, rl + 10), (std::vector<int>{2, 1, 1, 2, 1, 1, 4, 3, 2, 1}));

    // One pixel wide: every byte 1.
    std::unique_ptr<MemoryImage> column(MakeImage(1, 4, 0xFF000000));
    rl = column->GetRLAlpha();
    EXPECT_EQ(std::vector<int>(rl, rl + 4), (std::vector<int>{1, 1, 1, 1}));

    // The palette form gives the same table.
    ASSERT_TRUE(mixed->Palletize());
    // Drops the cached table; otherwise GetRLAlpha could return the one built from plain pixels
    // and the palette path would go untested.
    mixed->MarkChanged();
    rl = mixed->GetRLAlpha();
    EXPECT_EQ(std::vector<int>(rl, rl + 10), (std::vector<int>{2, 1, 1, 2, 1, 1, 4, 3, 2, 1}));
}

TEST(MemoryImage, RunLengthAdditiveSplitsOnBlackAfterPremultiplying)
{
    // 0x00FFFFFF premultiplies to black: it adds nothing.
    std::unique_ptr<MemoryImage> img(MakeImage(5, 1, {0xFF000000, 0x00FFFFFF, 0xFF010000, 0x80808080, 0xFF000000}));
    const uint8_t* rl = img->GetRLAdditive(nullptr);
    // Runs split on whether the premultiplied colour is black, not on alpha. The first two pixels
    // are black (2, 1), the next two add colour despite their different alphas (2, 1), and the
    // last is black again (1).
    EXPECT_EQ(std::vector<int>(rl, rl + 5), (std::vector<int>{2, 1, 2, 1, 1}));
}

TEST(MemoryImage, UpdateAlphaFlagsScansUnlessForced)
{
    // Alpha 0 sets only mHasTrans, and alpha 1 to 254 sets only mHasAlpha. The last two cases pin
    // both ends of the partial range, 0xFE and 0x01.
    struct Case
    {
        uint32_t odd;
        bool trans, alpha;
    } cases[] = {{0xFF000000, false, false},
                 {0x80FFFFFF, false, true},
                 {0x00FFFFFF, true, false},
                 {0xFE000000, false, true},
                 {0x01000000, false, true}};
    for (const Case& c : cases) {
        std::vector<uint32_t> px(12, 0xFF123456);
        // One odd pixel in the middle of opaque ones, at column 3 of row 1, so a scan that looks
        // only at the corners or the first row would miss it.
        px[7] = c.odd;
        std::unique_ptr<MemoryImage> img(MakeImage(4, 3, px));
        EXPECT_EQ(img->mHasTrans, c.trans) << std::hex << c.odd;
        EXPECT_EQ(img->mHasAlpha, c.alpha) << std::hex << c.odd;
    }

    std::unique_ptr<MemoryImage> img(MakeImage(2, 2, 0x80FFFFFF));
    // After this the image holds a fully transparent pixel and three partial ones, which would set
    // both flags in a scan. The forced values must win even after MarkChanged.
    img->SetForcedMode(false, false);
    img->GetBits()[0] = 0;
    img->MarkChanged();
    img->UpdateAlphaFlags();
    EXPECT_FALSE(img->mHasTrans);
    EXPECT_FALSE(img->mHasAlpha);

    MemoryImage created;
    created.Create(2, 2);
    EXPECT_TRUE(created.mHasTrans);
    EXPECT_TRUE(created.mHasAlpha);
}

TEST(MemoryImage, NativeAlphaPremultipliesAndReleaseBitsRebuildsFromIt)
{
    std::unique_ptr<MemoryImage> img(MakeImage(4, 1, {0x80FF8040, 0xFF123456, 0x00FFFFFF, 0xFFFFFFFF}));
    const uint32_t* native = img->GetNativeAlpha(nullptr);
    // Colour is scaled by alpha / 255: at alpha 0x80, red 0xFF becomes 0x80, green 0x80 becomes
    // 0x40 and blue 0x40 becomes 0x20. Opaque pixels pass through unchanged.
    EXPECT_EQ(native[0], 0x80804020u);
    EXPECT_EQ(native[1], 0xFF123456u);
    EXPECT_EQ(native[2], 0x00000000u);
    EXPECT_EQ(native[3], 0xFFFFFFFFu);

    img->ReleaseBits();
    EXPECT_EQ(img->mBits, nullptr);
    EXPECT_TRUE(img->mPurgeBits);
    // Dividing the alpha back out is lossy: 0xFF returns as 0xFE, 0x80 as 0x7F, and a fully
    // transparent pixel loses its colour altogether. Only the opaque pixels come back exactly.
    EXPECT_EQ(Pixels(img.get()), (std::vector<uint32_t>{0x80FE7F3F, 0xFF123456, 0x00000000, 0xFFFFFFFF}));
}

TEST(MemoryImage, MarkChangedCountsAndDropsCaches)
{
    std::unique_ptr<MemoryImage> img(MakeImage(3, 3, 0xFF00FF00));
    const int count = img->mChangeCount;
    img->GetNativeAlpha(nullptr);
    img->GetRLAlpha();
    img->GetRLAdditive(nullptr);
    // The alpha run table depends on alpha alone, so it survives when just the colour-based caches
    // are freed.
    img->FreeColorCaches();
    EXPECT_EQ(img->mNativeAlphaData, nullptr);
    EXPECT_EQ(img->mRLAdditiveData, nullptr);
    EXPECT_NE(img->mRLAlphaData, nullptr);
    // Rebuilds the two freed caches so that MarkChanged has all three to drop.
    img->GetNativeAlpha(nullptr);
    img->GetRLAdditive(nullptr);
    img->MarkChanged();
    EXPECT_EQ(img->mChangeCount, count + 1);
    EXPECT_TRUE(img->mBitsChanged);
    EXPECT_EQ(img->mNativeAlphaData, nullptr);
    EXPECT_EQ(img->mRLAlphaData, nullptr);
    EXPECT_EQ(img->mRLAdditiveData, nullptr);
}

TEST(MemoryImage, CopiesKeepPixelsAndForms)
{
    std::unique_ptr<MemoryImage> plain(MakeImage(3, 2, {1, 2, 3, 0xFF000004, 5, 6}));
    plain->mNumCols = 3;
    plain->mExtraInfo = new ImageExtraInfo;
    plain->mExtraInfo->mList1 = {7, 8};
    plain->GetRLAlpha();
    MemoryImage copy(*plain);
    EXPECT_EQ(copy.mNumCols, 3);
    ASSERT_NE(copy.mExtraInfo, nullptr);
    // The extra info is copied deeply: equal contents behind a different pointer, so neither image
    // depends on the other's lifetime.
    EXPECT_NE(copy.mExtraInfo, plain->mExtraInfo);
    EXPECT_EQ(copy.mExtraInfo->mList1, (std::vector<int>{7, 8}));
    EXPECT_NE(copy.mBits, plain->mBits);
    EXPECT_EQ(copy.mBits[6], 0x4BEEFADEu);
    EXPECT_EQ(Pixels(&copy), Pixels(plain.get()));
    ASSERT_NE(copy.mRLAlphaData, nullptr);
    EXPECT_EQ(copy.mRLAlphaData[0], plain->mRLAlphaData[0]);

    ASSERT_TRUE(plain->Palletize());
    MemoryImage palCopy(*plain);
    // A palettized source is copied in palette form, without expanding it to pixels first.
    EXPECT_EQ(palCopy.mBits, nullptr);
    EXPECT_TRUE(palCopy.IsPalettized());
    EXPECT_EQ(Pixels(&palCopy), (std::vector<uint32_t>{1, 2, 3, 0xFF000004, 5, 6}));

    // Held only as the premultiplied cache: the copy rebuilds pixels, the source stays released.
    std::unique_ptr<MemoryImage> released(MakeImage(2, 1, {0xFF112233, 0}));
    // Opaque and all-zero pixels survive premultiplication exactly, so the copy can be compared
    // without allowing for rounding.
    released->ReleaseBits();
    MemoryImage fromNative(*released);
    EXPECT_EQ(released->mBits, nullptr);
    EXPECT_EQ(Pixels(&fromNative), (std::vector<uint32_t>{0xFF112233, 0}));
}

TEST(MemoryImage, ImagesRegisterInTheInstalledSetUnderItsLock)
{
    MemoryImageSet set;
    CritSect lock;
    set.mLock = &lock;
    SetMemoryImageSet(&set);
    {
        // The inner scope destroys the images while the set is still installed, so their removal
        // can be checked afterwards. The copy constructor registers its image as well.
        MemoryImage a;
        std::unique_ptr<MemoryImage> b(MakeImage(1, 1, 0));
        MemoryImage c(*b);
        EXPECT_EQ(set.mImages.size(), 3u);
        EXPECT_EQ(set.mImages.count(&a), 1u);
        EXPECT_EQ(set.mImages.count(&c), 1u);
        b.reset();
        EXPECT_EQ(set.mImages.size(), 2u);
    }
    EXPECT_TRUE(set.mImages.empty());
    // Uninstall before the local set goes out of scope, or images created later would register in
    // a destroyed object.
    SetMemoryImageSet(nullptr);
    MemoryImage unregistered;
    EXPECT_TRUE(set.mImages.empty());
}

TEST(MemoryImage, ClearAndSetBits)
{
    std::unique_ptr<MemoryImage> img(MakeImage(2, 2, 0xFFFFFFFF));
    const int count = img->mChangeCount;
    img->Clear();
    EXPECT_EQ(Pixels(img.get()), std::vector<uint32_t>(4, 0u));
    // Clearing counts as exactly one change, and the flag check below shows that the new zeros are
    // picked up as transparent.
    EXPECT_EQ(img->mChangeCount, count + 1);
    img->UpdateAlphaFlags();
    EXPECT_TRUE(img->mHasTrans);
}

namespace {
// Records what images ask of the application's 3D side.
struct FakeServices
{
    // Static state, because the services are plain function pointers and carry no object to record
    // into.
    static bool is3D;
    static std::vector<MemoryImage*> removed;
    static int readBacks;
    static bool Is3D() { return is3D; }
    static void Remove(MemoryImage* img) { removed.push_back(img); }
    // Writes through mBits, so the image must have allocated its pixels before calling. Only pixel
    // 0 is marked, which is enough to tell a read-back from any other source.
    static bool ReadBack(MemoryImage* img)
    {
        ++readBacks;
        img->mBits[0] = 0xFFABCDEF;
        return true;
    }
};
bool FakeServices::is3D = false;
std::vector<MemoryImage*> FakeServices::removed;
int FakeServices::readBacks = 0;

// Installs the fakes (and optionally a display format) for one test.
struct ServicesScope
{
    // Resets the recorded calls too, since static members keep their values from one test to the
    // next. Declare the scope before the images, so they are destroyed while the fakes are still
    // in place.
    explicit ServicesScope(NativeDisplay* display = nullptr)
    {
        ImageServices& s = GetImageServices();
        s.mIs3DAccelerated = &FakeServices::Is3D;
        s.mRemoveImageTexture = &FakeServices::Remove;
        s.mReadTextureBits = &FakeServices::ReadBack;
        s.mDisplay = display;
        FakeServices::is3D = false;
        FakeServices::removed.clear();
        FakeServices::readBacks = 0;
    }
    // Puts back default services, so no later test calls the fakes or follows a pointer to a
    // display that has gone.
    ~ServicesScope() { GetImageServices() = ImageServices(); }
};
}  // namespace

TEST(MemoryImage, DisplayFormatDecidesThePremultipliedCache)
{
    NativeDisplay rgb565;
    rgb565.mRedMask = 0xF800;
    rgb565.mGreenMask = 0x07E0;
    rgb565.mBlueMask = 0x001F;
    rgb565.mRedBits = rgb565.mBlueBits = 5;
    rgb565.mGreenBits = 6;
    rgb565.mRedShift = 11;
    rgb565.mGreenShift = 5;
    ServicesScope scope(&rgb565);
    std::unique_ptr<MemoryImage> img(MakeImage(3, 1, {0xFFFFFFFF, 0x80FF8040, 0x00FFFFFF}));
    const uint32_t* native = img->GetNativeAlpha(&rgb565);
    // Alpha stays in the top byte and the 16-bit colour fills the low half: white sets all 5 + 6 +
    // 5 bits, giving 0xFFFF.
    EXPECT_EQ(native[0], 0xFF00FFFFu);
    // 0x80FF8040: red 0x80 >> 3 = 16, green 0x40 >> 2 = 16, blue 0x20 >> 3 = 4.
    EXPECT_EQ(native[1], 0x80000000u | (16u << 11) | (16u << 5) | 4u);
    EXPECT_EQ(native[2], 0u);
    img->ReleaseBits();
    // Rebuilt through the display's masks: the low bits are lost.
    EXPECT_EQ(img->GetBits()[0], 0xFFF8FCF8u);
    EXPECT_EQ(img->GetBits()[2], 0u);

    NativeDisplay blank;  // all masks zero: an all-zero cache
    std::unique_ptr<MemoryImage> other(MakeImage(1, 1, 0xFFFFFFFF));
    // Alpha does not go through the masks, so it is kept even when no colour bit can be stored.
    EXPECT_EQ(other->GetNativeAlpha(&blank)[0], 0xFF000000u);
}

TEST(MemoryImage, ThreeDimensionalSideIsAskedThroughTheServices)
{
    ServicesScope scope;
    {
        std::unique_ptr<MemoryImage> img(MakeImage(2, 1, {0xFF000001, 0xFF000002}));
        img->ReleaseTexture();
        EXPECT_EQ(FakeServices::removed, std::vector<MemoryImage*>{img.get()});
        img->FreeAllDerived();
        EXPECT_EQ(FakeServices::removed.size(), 2u);
        // Kept only to compare addresses after the image is gone; it must not be dereferenced.
        MemoryImage* raw = img.get();
        img.reset();
        EXPECT_EQ(FakeServices::removed.back(), raw);  // destruction frees the texture
    }

    // In 3D mode ReleaseBits keeps the pixels unless a texture holds them.
    FakeServices::is3D = true;
    std::unique_ptr<MemoryImage> img(MakeImage(2, 1, {0xFF000001, 0xFF000002}));
    img->ReleaseBits();
    // With no texture attached, these pixels are the only copy, so they must stay, and no
    // premultiplied cache is built in their place.
    EXPECT_NE(img->mBits, nullptr);
    EXPECT_EQ(img->mNativeAlphaData, nullptr);
    int texture = 0;
    // A non-null pointer is what marks the image as having a texture; its target is never read
    // here.
    img->mTextureData = &texture;
    ASSERT_TRUE(img->Palletize());
    // This expands the palette rather than reading the texture, as the single read-back counted at
    // the end shows.
    img->GetBits();  // back to pixels, palette dropped
    ASSERT_TRUE(img->Palletize());
    img->ReleaseBits();
    EXPECT_EQ(img->mBits, nullptr);
    EXPECT_EQ(img->mColorTable, nullptr);  // the texture is the only copy now
    EXPECT_EQ(img->mColorIndices, nullptr);
    EXPECT_EQ(img->GetBits()[0], 0xFFABCDEFu);  // read back from the texture
    EXPECT_EQ(FakeServices::readBacks, 1);
    // The pointer refers to a local that is destroyed before img, so detach it first.
    img->mTextureData = nullptr;
}

TEST(MemoryImage, ReleasingAPalettedImageWithATextureKeepsEveryPixel)
{
    // The palette's premultiplied cache holds one word per colour; once the texture lets the
    // palette form go, the cache must still cover every pixel (copies, run lengths, GetBits).
    ServicesScope scope;  // 2D: released images are drawn from the premultiplied cache
    std::vector<uint32_t> px(40 * 30);
    // The factor scatters the colours so neighbours differ. There are 97 of them, few enough for a
    // palette but far fewer than the 1200 pixels, so a cache sized per colour would be much too
    // short.
    for (size_t i = 0; i < px.size(); ++i)
        px[i] = 0xFF000000u | static_cast<uint32_t>((i * 7919) % 97) * 0x010203u;
    std::unique_ptr<MemoryImage> img(MakeImage(40, 30, px));
    ASSERT_TRUE(img->Palletize());
    int texture = 0;
    img->mTextureData = &texture;
    img->ReleaseBits();
    EXPECT_FALSE(img->IsPalettized());
    EXPECT_EQ(img->mBits, nullptr);
    // Taken while the source holds only its premultiplied cache, so copying must read one word for
    // each pixel, not one per colour.
    MemoryImage copy(*img);
    const uint8_t* runs = img->GetRLAlpha();
    // 40 * 29 = 1160 is the first pixel of row 29, whose run covers the full width.
    EXPECT_EQ(runs[40 * 29], 40);  // the last row is one opaque run
    EXPECT_EQ(Pixels(img.get()), px);
    EXPECT_EQ(Pixels(&copy), px);
    // In 2D mode the pixels are rebuilt from the cache even though a texture is attached.
    EXPECT_EQ(FakeServices::readBacks, 0);
    img->mTextureData = nullptr;
}

TEST(MemoryImage, DeferredOptionsPalettiseThenRelease)
{
    ServicesScope scope;
    std::unique_ptr<MemoryImage> img(MakeImage(2, 2, {0xFF000001, 0xFF000002, 0xFF000001, 0x80000003}));
    img->mWantPal = true;
    img->mPurgeBits = true;
    // The palette must be built before the pixels are released. With no texture attached, the
    // palette form outlives the release.
    img->ApplyDeferredOptions();
    EXPECT_TRUE(img->IsPalettized());
    EXPECT_EQ(img->mBits, nullptr);
    ASSERT_NE(img->mNativeAlphaData, nullptr);  // 256 premultiplied table entries
    // Entries follow first appearance, so index 1 is the second colour; the repeated third pixel
    // adds no entry.
    EXPECT_EQ(img->mNativeAlphaData[1], 0xFF000002u);
    img->FreeSoftwareCaches();
    EXPECT_EQ(img->mNativeAlphaData, nullptr);
    // With the cache gone, the palette is the only source left. It also restores 0x80000003
    // exactly, where halving and rescaling its blue value of 3 would lose precision.
    EXPECT_EQ(Pixels(img.get()), (std::vector<uint32_t>{0xFF000001, 0xFF000002, 0xFF000001, 0x80000003}));
}

TEST(Image, BaseOutlinesAndSpansGoThroughFillRect)
{
    std::unique_ptr<MemoryImage> img(MakeImage(5, 4, 0xFF000000));
    // The qualified call bypasses any override, so the base outline code runs and draws through
    // FillRect.
    img->Image::DrawRect(Rect(1, 0, 3, 2), Color(255, 255, 255), 0);
    const int spans[] = {3, 0, 2, 3, 4, 1};  // (y, x, width) twice
    img->FillScanLines(spans, 2, Color(0, 0, 255), 0);
    const uint32_t k = 0xFF000000, w = 0xFFFFFFFF, b = 0xFF0000FF;
    // Outline (1, 0)..(4, 2): one more than its size each way; spans on row 3.
    EXPECT_EQ(Pixels(img.get()), (std::vector<uint32_t>{k, w, w, w, w, k, w, k, k, w, k, w, w, w, w, b, b, k, k, b}));

    MemoryImage other;
    other.mNumRows = 4;
    other.mNumCols = 2;
    other.mExtraInfo = new ImageExtraInfo;
    other.mExtraInfo->mD = 9;
    // Brings over the cell grid and the extra info, which the checks below read back from the
    // destination.
    img->CopyAttributes(&other);
    EXPECT_EQ(img->mNumRows, 4);
    EXPECT_EQ(img->mNumCols, 2);
    ASSERT_NE(img->mExtraInfo, nullptr);
    EXPECT_EQ(img->mExtraInfo->mD, 9);
}
