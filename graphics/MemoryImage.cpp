/*
 * Holds one picture in whichever form suits its use and moves it between them: plain ARGB words, a
 * colour table with index bytes, a premultiplied cache, or a texture read back as the last resort.
 * GetBits is the way back to plain words; Palletize and ReleaseBits go the other way. Code that
 * changes pixels ends in MarkChanged, which drops the caches and leaves a request that
 * UpdateAlphaFlags serves at the next scan. The premultiplied cache has 256 words in palette form
 * and otherwise one per pixel, so each change of form has to drop or convert it.
 */
#include "graphics/MemoryImage.h"

#include "graphics/ImageServices.h"
#include "graphics/MemoryImageSet.h"
#include "graphics/PackedPixel.h"

#include <algorithm>
#include <cstring>

namespace Kite {

namespace {

size_t PixelCount(const Image* image)
{
    // A zero or negative side counts as no pixels instead of wrapping to a huge unsigned number.
    // The sides are widened before the product, so large pictures do not overflow int.
    if (image->mWidth <= 0 || image->mHeight <= 0)
        return 0;
    return static_cast<size_t>(image->mWidth) * static_cast<size_t>(image->mHeight);
}

template <typename T>
T* CopyArray(const T* src, size_t count)
{
    // Null stands for a form the source does not have and must stay null. An empty but present
    // array still gives a non-null copy, so the copy reports the same form as the source.
    if (!src)
        return nullptr;
    T* dst = new T[count];
    if (count)
        std::memcpy(dst, src, count * sizeof(T));
    return dst;
}

// The display's pixel format as the packed-pixel kernels describe it.
PackedFormat FormatOf(const NativeDisplay* d)
{
    PackedFormat f;
    f.red = {d->mRedMask, d->mRedShift, d->mRedBits, nullptr};
    f.green = {d->mGreenMask, d->mGreenShift, d->mGreenBits, nullptr};
    f.blue = {d->mBlueMask, d->mBlueShift, d->mBlueBits, nullptr};
    return f;
}

// Undoes the premultiplying of one channel and widens it to 8 bits. 8-bit blue 0x40 at shift 0
// under alpha 127 gives 0x4000 / 128 = 0x80. A 5-bit field of 31 under alpha 255 gives 248: the
// low bits the format dropped do not come back.
inline uint32_t Unpremultiply(uint32_t word, uint32_t mask, int bits, int shift)
{
    uint32_t a = word >> 24;
    if (bits <= 0)
        return 0;
    return ((((word & mask) << 8) / (a + 1)) & mask) << 8 >> (shift + bits);
}

}  // namespace

// Keeps a sorted copy of the colours beside the table, so each new colour costs a binary search
// while the table stays in order of appearance: pixels A A B A get indices 0 0 1 0. With no pixels
// it succeeds without writing to the table.
bool BuildExactPalette(const uint32_t* pixels, int count, uint8_t* indices, uint32_t* table)
{
    if (count <= 0)
        return true;
    uint32_t sorted[256];
    uint8_t sortedIndex[256];
    int known = 1;
    sorted[0] = pixels[0];
    sortedIndex[0] = 0;
    table[0] = pixels[0];
    indices[0] = 0;
    for (int i = 1; i < count; ++i) {
        uint32_t c = pixels[i];
        if (c == pixels[i - 1]) {  // same colour as the neighbour: same index
            indices[i] = indices[i - 1];
            continue;
        }
        int lo = 0, hi = known;
        while (lo < hi) {
            int mid = (lo + hi) >> 1;
            if (sorted[mid] < c)
                lo = mid + 1;
            else
                hi = mid;
        }
        // The search ends at the first entry not below c, which is either c itself or the place
        // where c must be inserted.
        if (lo < known && sorted[lo] == c) {
            indices[i] = sortedIndex[lo];
            continue;
        }
        // This is the 257th colour. Indices and table are half written by now, so the caller has
        // to discard both.
        if (known == 256)
            return false;
        // Both arrays shift together, so sortedIndex[n] remains the table number of sorted[n].
        std::memmove(sorted + lo + 1, sorted + lo, (known - lo) * sizeof(uint32_t));
        std::memmove(sortedIndex + lo + 1, sortedIndex + lo, (known - lo));
        sorted[lo] = c;
        sortedIndex[lo] = static_cast<uint8_t>(known);
        table[known] = c;
        indices[i] = static_cast<uint8_t>(known);
        ++known;
    }
    for (int i = known; i < 256; ++i)
        table[i] = table[0];
    return true;
}

MemoryImage::MemoryImage()
{
    if (MemoryImageSet* set = GetMemoryImageSet())
        set->Add(this);
}

MemoryImage::MemoryImage(const MemoryImage& other)
    : Image(other), mChangeCount(other.mChangeCount), mD3DFlags(other.mD3DFlags), mForcedMode(other.mForcedMode),
      mHasTrans(other.mHasTrans), mHasAlpha(other.mHasAlpha), mIsVolatile(other.mIsVolatile),
      mPurgeBits(other.mPurgeBits), mWantPal(other.mWantPal), mBitsChanged(other.mBitsChanged)
{
    const size_t count = PixelCount(&other);
    // The source is const to the caller, but rebuilding its pixels stores them in its own mBits
    // for a moment.
    MemoryImage& src = const_cast<MemoryImage&>(other);
    if (other.mBits) {
        mBits = AllocBits();
        if (count)
            std::memcpy(mBits, other.mBits, count * 4);
    } else if (!other.mColorTable) {
        // Held only in a derived form: rebuild, copy, and drop the rebuilt pixels again.
        uint32_t* bits = src.GetBits();
        mBits = AllocBits();
        if (count && bits)
            std::memcpy(mBits, bits, count * 4);
        // The source had no pixel array on entry, so freeing this one puts it back in the form it
        // was in.
        delete[] src.mBits;
        src.mBits = nullptr;
    }
    mColorTable = CopyArray(other.mColorTable, 256);
    mColorIndices = CopyArray(other.mColorIndices, count);
    // The length follows the form of the source: 256 words beside a colour table, one per pixel
    // without it.
    mNativeAlphaData = CopyArray(other.mNativeAlphaData, other.mColorTable ? 256 : count);
    mRLAlphaData = CopyArray(other.mRLAlphaData, count);
    mRLAdditiveData = CopyArray(other.mRLAdditiveData, count);
    if (MemoryImageSet* set = GetMemoryImageSet())
        set->Add(this);
}

MemoryImage::~MemoryImage()
{
    // The image leaves the set and gives up its texture while its fields are still intact; only
    // then are the arrays freed.
    if (MemoryImageSet* set = GetMemoryImageSet())
        set->Remove(this);
    if (auto removeTexture = GetImageServices().mRemoveImageTexture)
        removeTexture(this);
    delete[] mBits;
    FreeCaches();
    delete[] mColorIndices;
    delete[] mColorTable;
}

uint32_t* MemoryImage::AllocBits() const
{
    const size_t count = PixelCount(this);
    uint32_t* bits = new uint32_t[count + 1];
    bits[count] = kGuardWord;
    return bits;
}

void MemoryImage::FreeCaches()
{
    delete[] mNativeAlphaData;
    mNativeAlphaData = nullptr;
    delete[] mRLAlphaData;
    mRLAlphaData = nullptr;
    delete[] mRLAdditiveData;
    mRLAdditiveData = nullptr;
}

void MemoryImage::FreePaletteForm()
{
    delete[] mColorIndices;
    mColorIndices = nullptr;
    delete[] mColorTable;
    mColorTable = nullptr;
}

void MemoryImage::MarkChanged()
{
    mBitsChanged = true;
    ++mChangeCount;
    FreeCaches();
}

void MemoryImage::UpdateAlphaFlags()
{
    // With forced flags the change mark stays set, as the scan is skipped before it is cleared.
    if (!mBitsChanged || mForcedMode)
        return;
    mBitsChanged = false;
    const uint32_t* p = nullptr;
    size_t count = 0;
    if (mBits) {
        p = mBits;
        count = PixelCount(this);
    } else if (mColorTable) {
        p = mColorTable;
        count = 256;
    } else {
        // With neither pixels nor table, as after Create, the picture counts as wholly
        // transparent: some alpha is 0 and none is partial.
        mHasTrans = true;
        mHasAlpha = false;
        return;
    }
    bool hasTrans = false, hasAlpha = false;
    for (size_t i = 0; i < count; ++i) {
        uint32_t a = p[i] >> 24;
        if (a == 0)
            hasTrans = true;
        else if (a != 255)
            hasAlpha = true;
        if (hasTrans && hasAlpha)
            break;
    }
    mHasTrans = hasTrans;
    mHasAlpha = hasAlpha;
}

void MemoryImage::SetForcedMode(bool hasTrans, bool hasAlpha)
{
    mForcedMode = true;
    mHasTrans = hasTrans;
    mHasAlpha = hasAlpha;
}

void MemoryImage::SetVolatile(bool isVolatile)
{
    mIsVolatile = isVolatile;
}

uint32_t* MemoryImage::GetBits()
{
    if (mBits)
        return mBits;
    const size_t count = PixelCount(this);
    mBits = AllocBits();
    if (mColorTable && mColorIndices) {
        for (size_t i = 0; i < count; ++i)
            mBits[i] = mColorTable[mColorIndices[i]];
        FreePaletteForm();
        // This cache was indexed by colour. Without the index bytes it would be read as one word
        // per pixel and overrun after 256.
        delete[] mNativeAlphaData;
        mNativeAlphaData = nullptr;
    } else if (mNativeAlphaData) {
        // The masks must be those the cache was built with. The cache itself stays, since it
        // already has one word per pixel, but colours return with the rounding of the
        // premultiplied form.
        const NativeDisplay* d = CurrentNativeDisplay();
        for (size_t i = 0; i < count; ++i) {
            uint32_t w = mNativeAlphaData[i];
            uint32_t r = Unpremultiply(w, d->mRedMask, d->mRedBits, d->mRedShift);
            uint32_t g = Unpremultiply(w, d->mGreenMask, d->mGreenBits, d->mGreenShift);
            uint32_t b = Unpremultiply(w, d->mBlueMask, d->mBlueBits, d->mBlueShift);
            mBits[i] = (w & 0xFF000000) | ((r & 0xFF) << 16) | ((g & 0xFF) << 8) | (b & 0xFF);
        }
    } else {
        // The zeros are the result when there is no texture or no read-back service. mBits is
        // already set here, so a GetBits call made during the read-back returns at once.
        if (count)
            std::memset(mBits, 0, count * 4);
        auto readBack = GetImageServices().mReadTextureBits;
        if (mTextureData && readBack)
            readBack(this);
    }
    return mBits;
}

// The old pixel array is freed before the copy, so bits must point outside this image.
void MemoryImage::SetBits(const uint32_t* bits, int width, int height)
{
    FreePaletteForm();
    delete[] mBits;
    mBits = nullptr;
    mWidth = std::max(0, width);
    mHeight = std::max(0, height);
    mBits = AllocBits();
    const size_t count = PixelCount(this);
    if (count) {
        if (bits)
            std::memcpy(mBits, bits, count * 4);
        else
            std::memset(mBits, 0, count * 4);
    }
    // MarkChanged comes first because it sets the mark without which the scan returns at once.
    MarkChanged();
    UpdateAlphaFlags();
}

void MemoryImage::Create(int width, int height)
{
    delete[] mBits;
    mBits = nullptr;
    // The palette form belongs to the old size.
    FreePaletteForm();
    mWidth = std::max(0, width);
    mHeight = std::max(0, height);
    mHasTrans = true;
    mHasAlpha = true;
    MarkChanged();
}

void MemoryImage::Clear()
{
    uint32_t* bits = GetBits();
    if (bits) {
        const size_t count = PixelCount(this);
        if (count)
            std::memset(bits, 0, count * 4);
    }
    MarkChanged();
}

void MemoryImage::FreeSoftwareCaches()
{
    // The premultiplied cache may be the only form left, so the pixels are rebuilt from it before
    // it goes. Index bytes are enough to rebuild from later.
    if (!mBits && !mColorIndices)
        GetBits();
    FreeCaches();
}

void MemoryImage::FreeColorCaches()
{
    if (!mBits && !mColorIndices)
        GetBits();
    delete[] mNativeAlphaData;
    mNativeAlphaData = nullptr;
    delete[] mRLAdditiveData;
    mRLAdditiveData = nullptr;
}

void MemoryImage::ReleaseTexture()
{
    if (auto removeTexture = GetImageServices().mRemoveImageTexture)
        removeTexture(this);
}

void MemoryImage::FreeAllDerived()
{
    FreeSoftwareCaches();
    ReleaseTexture();
}

void MemoryImage::ApplyDeferredOptions()
{
    // Palletizing comes first: releasing first could leave only the premultiplied cache, and the
    // palette would then be built from rounded colours. It also lets the 2D release build a cache
    // of 256 words instead of one per pixel.
    if (mWantPal)
        Palletize();
    if (mPurgeBits)
        ReleaseBits();
}

void MemoryImage::ReleaseBits()
{
    mPurgeBits = true;
    if (!Is3DAccelerated()) {
        // With neither pixels nor indices there is nothing left to release. In palette form mBits
        // is null already and the index bytes stay, as the cache is read through them.
        if (mBits || mColorIndices) {
            GetNativeAlpha(CurrentNativeDisplay());
            delete[] mBits;
            mBits = nullptr;
        }
    } else if (mTextureData) {
        delete[] mBits;
        mBits = nullptr;
    }
    if (mTextureData) {
        // A premultiplied cache of the palette form holds one word per colour: spread it over
        // the pixels while the index bytes are still there, so it stays readable without them.
        if (mNativeAlphaData && IsPalettized()) {
            const size_t count = PixelCount(this);
            uint32_t* perPixel = new uint32_t[count ? count : 1];
            for (size_t i = 0; i < count; ++i)
                perPixel[i] = mNativeAlphaData[mColorIndices[i]];
            delete[] mNativeAlphaData;
            mNativeAlphaData = perPixel;
        }
        FreePaletteForm();
    }
}

bool MemoryImage::Palletize()
{
    UpdateAlphaFlags();
    if (mColorTable)
        return true;
    uint32_t* bits = GetBits();
    if (!bits)
        return false;
    const size_t count = PixelCount(this);
    uint8_t* indices = new uint8_t[count ? count : 1];
    uint32_t* table = new uint32_t[256];
    if (!BuildExactPalette(bits, static_cast<int>(count), indices, table)) {
        delete[] indices;
        delete[] table;
        // Clearing the wish keeps ApplyDeferredOptions from trying again on a picture with too
        // many colours.
        mWantPal = false;
        return false;
    }
    // The builder leaves the table untouched for an empty picture, so it is filled with zeros
    // here.
    if (count == 0)
        table[0] = 0;
    if (count <= 1)
        for (int i = 1; i < 256; ++i)
            table[i] = table[0];
    mColorIndices = indices;
    mColorTable = table;
    delete[] mBits;
    mBits = nullptr;
    // The per-pixel cache does not fit the new form. The run-length tables stay, as they go by
    // pixel position and the colours have not changed.
    delete[] mNativeAlphaData;
    mNativeAlphaData = nullptr;
    mWantPal = true;
    return true;
}

uint32_t* MemoryImage::GetNativeAlpha(NativeDisplay* display)
{
    // The display matters only when the cache is missing; an existing one is returned whatever
    // format it was built for.
    if (mNativeAlphaData)
        return mNativeAlphaData;
    if (!display)
        display = CurrentNativeDisplay();
    UpdateAlphaFlags();
    const PackedFormat format = FormatOf(display);
    if (mColorTable) {
        mNativeAlphaData = new uint32_t[256];
        for (int i = 0; i < 256; ++i)
            mNativeAlphaData[i] = Packed::Premultiply(mColorTable[i], format);
    } else {
        const uint32_t* bits = GetBits();
        const size_t count = PixelCount(this);
        mNativeAlphaData = new uint32_t[count ? count : 1];
        for (size_t i = 0; i < count; ++i)
            mNativeAlphaData[i] = Packed::Premultiply(bits[i], format);
    }
    return mNativeAlphaData;
}

namespace {
inline int AlphaClass(uint32_t word)
{
    uint32_t a = word >> 24;
    return a == 0 ? 0 : (a == 255 ? 2 : 1);
}
}  // namespace

uint8_t* MemoryImage::GetRLAlpha()
{
    if (mRLAlphaData)
        return mRLAlphaData;
    UpdateAlphaFlags();
    const size_t count = PixelCount(this);
    mRLAlphaData = new uint8_t[count ? count : 1];
    if (IsPalettized()) {
        const uint32_t* table = mColorTable;
        const uint8_t* idx = mColorIndices;
        BuildRunLengths(mRLAlphaData, mWidth, mHeight, [&](int i) { return AlphaClass(table[idx[i]]); });
    } else {
        // The premultiplied words keep alpha in the top byte and so give the same classes, which
        // spares rebuilding released pixels.
        const uint32_t* words = mNativeAlphaData ? mNativeAlphaData : GetBits();
        BuildRunLengths(mRLAlphaData, mWidth, mHeight, [&](int i) { return AlphaClass(words[i]); });
    }
    return mRLAlphaData;
}

uint8_t* MemoryImage::GetRLAdditive(NativeDisplay* display)
{
    if (mRLAdditiveData)
        return mRLAdditiveData;
    // The cache must come first: building it can bring mBits back, and its layout decides which
    // branch below is right.
    const uint32_t* native = GetNativeAlpha(display);
    const size_t count = PixelCount(this);
    // GetNativeAlpha may have rebuilt bits; the palette form is still in place if it was.
    mRLAdditiveData = new uint8_t[count ? count : 1];
    if (mColorTable && mColorIndices) {
        const uint8_t* idx = mColorIndices;
        BuildRunLengths(mRLAdditiveData, mWidth, mHeight,
                        [&](int i) { return (native[idx[i]] & 0xFFFFFF) != 0 ? 1 : 0; });
    } else {
        BuildRunLengths(mRLAdditiveData, mWidth, mHeight, [&](int i) { return (native[i] & 0xFFFFFF) != 0 ? 1 : 0; });
    }
    return mRLAdditiveData;
}

}  // namespace Kite
