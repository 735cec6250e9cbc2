/*
 * Moves one picture between two forms: ARGB pixels in mBits and a DirectDraw surface in the
 * display's pixel format. BuildSurface and FillSurface go from pixels to surface, GetBits goes
 * back, and CommitBits rewrites an adopted surface in place. GetBits prefers mBits whenever it
 * exists, so whoever changes one form must invalidate the other: MarkChanged after changing
 * pixels, DropMemoryCopies after drawing on the surface. Pixel access to the surface goes through
 * LockSurface and UnlockSurface, which share mLockDesc and a nesting count. The mSurfaceExternal
 * flag switches many operations off, because an adopted surface must outlive changes to the
 * pixels.
 */
#include "display/DDImage.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/CritSect.h"
#include "display/DDInterface.h"
#include "graphics/ImageServices.h"

namespace Kite {

DDImage::DDImage(DDInterface* display) : mDDInterface(display)
{
    std::memset(&mLockDesc, 0, sizeof(mLockDesc));
    if (mDDInterface)
        mDDInterface->AddDDImage(this);
}

DDImage::~DDImage()
{
    ReleaseSurfaceReference();
    if (mDDInterface)
        mDDInterface->RemoveDDImage(this);
}

// Discards the surface without saving its contents; DeleteSurface is the variant that reads them
// back first. One Unlock is enough at any nesting depth, since only the outermost LockSurface
// really locked. Resetting the count turns a later UnlockSurface by a former holder into a no-op.
void DDImage::ReleaseSurfaceReference()
{
    if (mSurface) {
        if (mLockCount > 0)
            mSurface->Unlock(nullptr);
        mLockCount = 0;
        ReleaseCom(mSurface);
    }
    mSurfaceExternal = false;
    mBitsNewer = false;
}

bool DDImage::UsesD3D()
{
    return mDDInterface && mDDInterface->m3DEnabled && mSurface != nullptr && mSurface == mDDInterface->mWorkSurface;
}

// Each channel is shifted down so that only its top bits remain, then moved into its mask, which
// also cuts off the higher channels. With 5-6-5 bits, 0xFFFF8040 gives red 0xF800, green 0x0400
// and blue 0x0008, together 0xFC08.
uint32_t DDImage::ToSurfacePixel(uint32_t c) const
{
    const DDInterface* d = mDDInterface;
    uint32_t red = ((c >> (24 - d->mRedBits)) << d->mRedShift) & d->mRedMask;
    uint32_t green = ((c >> (16 - d->mGreenBits)) << d->mGreenShift) & d->mGreenMask;
    uint32_t blue = ((c >> (8 - d->mBlueBits)) << d->mBlueShift) & d->mBlueMask;
    return red | green | blue;
}

// The final & 0xFF removes the bits of higher channels that the right shift leaves in place. The
// round trip loses precision: with 5-6-5 bits, 0xFC08 comes back as 0xFFF88040, although it was
// made from 0xFFFF8040.
uint32_t DDImage::FromSurfacePixel(uint32_t p) const
{
    const DDInterface* d = mDDInterface;
    uint32_t red = ((p >> d->mRedShift) << (8 - d->mRedBits)) & 0xFF;
    uint32_t green = ((p >> d->mGreenShift) << (8 - d->mGreenBits)) & 0xFF;
    uint32_t blue = ((p >> d->mBlueShift) << (8 - d->mBlueBits)) & 0xFF;
    return 0xFF000000u | (red << 16) | (green << 8) | blue;
}

LPDIRECTDRAWSURFACE DDImage::GetSurface()
{
    if (!mSurface)
        BuildSurface();
    else if (mSurfaceExternal && mBitsNewer)
        CommitBits();  // whoever uses the surface itself (GDI text) sees the drawing so far
    return mSurface;
}

// The lock count is left as it is while GDI has the surface, so GiveBackDC knows whether to lock
// again. On failure the lock is restored here, since GiveBackDC will not follow. Relocking fills
// mLockDesc anew, so pixel addresses taken from it before the call must be fetched again.
HDC DDImage::TakeDC()
{
    LPDIRECTDRAWSURFACE surface = GetSurface();
    if (!surface)
        return nullptr;
    // GDI cannot draw on a locked surface.
    if (mLockCount > 0)
        surface->Unlock(nullptr);
    HDC dc = nullptr;
    if (SUCCEEDED(surface->GetDC(&dc)) && dc)
        return dc;
    if (mLockCount > 0)
        surface->Lock(nullptr, &mLockDesc, DDLOCK_WAIT, nullptr);
    return nullptr;
}

void DDImage::GiveBackDC(HDC dc)
{
    mSurface->ReleaseDC(dc);
    // GDI drew behind the back of mBits; if the old pixels stayed, GetBits would return them
    // instead of the new drawing.
    DropMemoryCopies();
    if (mLockCount > 0)
        mSurface->Lock(nullptr, &mLockDesc, DDLOCK_WAIT, nullptr);
}

bool DDImage::BuildSurface()
{
    if (mSurface)
        return true;
    if (!mDDInterface)
        return false;
    // The flags must be current before the test: a surface has one colour key and no alpha, so
    // partly transparent pictures stay in memory.
    UpdateAlphaFlags();
    if (mHasAlpha)
        return false;
    // Set before anything can fail, so ReleaseBits and ApplyDeferredOptions try again later even
    // when this attempt yields no surface.
    mWantDDSurface = true;
    // FillSurface reads only mBits, so a palettized picture has to be expanded first.
    if (IsPalettized())
        GetBits();

    DDSURFACEDESC2 desc;
    std::memset(&desc, 0, sizeof(desc));
    desc.dwSize = sizeof(desc);
    desc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
    desc.dwWidth = mWidth;
    desc.dwHeight = mHeight;
    desc.ddsCaps.dwCaps = mWantVideoMemory ? DDSCAPS_VIDEOMEMORY : DDSCAPS_SYSTEMMEMORY;

    // Held until the function returns, covering creation, lock, fill and unlock.
    AutoCrit hold(mDDInterface->mDisplayLock);
    LPDIRECTDRAWSURFACE surface = nullptr;
    if (FAILED(mDDInterface->CreateSurface(&desc, &surface)) || !surface)
        return false;
    // Must be assigned before LockSurface, which would otherwise find no surface and call
    // BuildSurface again.
    mSurface = surface;
    mSurfaceExternal = false;
    if (!LockSurface()) {
        // A surface that cannot be filled is never kept as the image's pixels.
        ReleaseCom(mSurface);
        return false;
    }
    bool filled = FillSurface();
    UnlockSurface();
    if (!filled) {
        ReleaseCom(mSurface);
        return false;
    }
    return true;
}

// Fills the locked surface from the ARGB bits, choosing a colour key for
// transparent pixels (see BuildSurface).
bool DDImage::FillSurface()
{
    int bpp = mLockDesc.ddpfPixelFormat.dwRGBBitCount;
    if (bpp != 16 && bpp != 32)
        return false;
    const int count = mWidth * mHeight;
    uint8_t* rows = static_cast<uint8_t*>(mLockDesc.lpSurface);
    const int pitch = mLockDesc.lPitch;
    // Without ARGB pixels there is nothing to copy, so the surface keeps the contents it was
    // created with.
    if (!mBits) {
        if (bpp == 16 && mHasTrans) {
            DDCOLORKEY key = {0, 0};
            mSurface->SetColorKey(DDCKEY_SRCBLT, &key);
        }
        return true;
    }

    if (bpp == 16) {
        std::vector<uint16_t> converted(count);
        uint32_t candidate = 0;
        bool haveCandidate = false;
        // The first pixel that is not opaque proposes the key, in converted form because that is
        // what DirectDraw compares.
        for (int i = 0; i < count; i++) {
            converted[i] = static_cast<uint16_t>(ToSurfacePixel(mBits[i]));
            if (!haveCandidate && (mBits[i] >> 24) < 255) {
                candidate = converted[i];
                haveCandidate = true;
            }
        }
        uint32_t key = candidate;
        // Different ARGB colours can meet in 16 bits: with 5-6-5, transparent 0x00000000 and
        // opaque 0xFF040201 both convert to 0. With key 0 the opaque pixel would vanish in keyed
        // blits, so the lowest value that no visible pixel uses becomes the key.
        if (mHasTrans) {
            bool collision = false;
            for (int i = 0; i < count && !collision; i++)
                collision = (mBits[i] >> 24) == 255 && converted[i] == candidate;
            if (collision) {
                std::vector<bool> used(65536, false);
                for (int i = 0; i < count; i++)
                    if ((mBits[i] >> 24) > 0)
                        used[converted[i]] = true;
                for (uint32_t v = 0; v < 65536; v++)
                    if (!used[v]) {
                        key = v;
                        break;
                    }
            }
        }
        // Rows are addressed by the surface's pitch, which can be larger than the width in bytes.
        // Every pixel that is not opaque receives the key, whatever colour it had.
        for (int y = 0; y < mHeight; y++) {
            uint16_t* row = reinterpret_cast<uint16_t*>(rows + static_cast<size_t>(y) * pitch);
            for (int x = 0; x < mWidth; x++) {
                int i = y * mWidth + x;
                row[x] = (!mHasTrans || (mBits[i] >> 24) == 255) ? converted[i] : static_cast<uint16_t>(key);
            }
        }
        if (mHasTrans) {
            DDCOLORKEY ck = {key, key};
            mSurface->SetColorKey(DDCKEY_SRCBLT, &ck);
        }
        return true;
    }

    // 32 bits a pixel.
    uint32_t key = 0;
    // Same search on the low 24 bits: transparent 0x00FF00FF collides with opaque 0xFFFF00FF, and
    // the scan then starts at 0 for a free colour. The table has 16,777,216 entries, so it is made
    // only after a collision.
    if (mHasTrans) {
        for (int i = 0; i < count; i++)
            if ((mBits[i] >> 24) < 255) {
                key = mBits[i];
                break;
            }
        bool collision = false;
        for (int i = 0; i < count && !collision; i++)
            collision = (mBits[i] >> 24) == 255 && (mBits[i] & 0xFFFFFF) == key;
        if (collision) {
            std::vector<bool> used(1u << 24, false);
            for (int i = 0; i < count; i++)
                if ((mBits[i] >> 24) > 0)
                    used[mBits[i] & 0xFFFFFF] = true;
            for (uint32_t v = 0; v < (1u << 24); v++)
                if (!used[v]) {
                    key = v;
                    break;
                }
        }
    }
    for (int y = 0; y < mHeight; y++) {
        uint32_t* row = reinterpret_cast<uint32_t*>(rows + static_cast<size_t>(y) * pitch);
        for (int x = 0; x < mWidth; x++) {
            uint32_t c = mBits[y * mWidth + x];
            row[x] = (!mHasTrans || (c >> 24) == 255) ? ToSurfacePixel(c) : key;
        }
    }
    if (mHasTrans) {
        DDCOLORKEY ck = {key, key};
        mSurface->SetColorKey(DDCKEY_SRCBLT, &ck);
    }
    return true;
}

void DDImage::DeleteSurface()
{
    if (!mSurface)
        return;
    // The palette form or the texture data also counts as a copy of the picture; only without them
    // is the surface read back, and that must happen before it is released.
    if (!mBits && !IsPalettized() && !mTextureData)
        GetBits();
    ReleaseSurfaceReference();
}

void DDImage::DetachDisplay()
{
    // Has to come before the pointer is cleared, because reading back converts pixels with the
    // display's masks and shifts.
    DeleteSurface();
    mDDInterface = nullptr;
}

// The surface must already hold the finished picture: nothing is read back or committed here.
void DDImage::DropMemoryCopies()
{
    delete[] mBits;
    mBits = nullptr;
    FreePaletteForm();
    FreeCaches();
    mBitsNewer = false;
}

bool DDImage::LockSurface()
{
    if (UsesD3D())
        return false;
    if (mLockCount == 0) {
        std::memset(&mLockDesc, 0, sizeof(mLockDesc));
        mLockDesc.dwSize = sizeof(mLockDesc);
        // BuildSurface takes and ends a lock of its own, so the count is 0 again when the real
        // lock below is taken.
        if (!mSurface)
            BuildSurface();
        LPDIRECTDRAWSURFACE surface = mSurface;
        if (!surface)
            return false;
        if (FAILED(surface->Lock(nullptr, &mLockDesc, DDLOCK_WAIT, nullptr)))
            return false;
    }
    mLockCount++;
    return true;
}

bool DDImage::UnlockSurface()
{
    if (UsesD3D())
        return false;
    if (mLockCount <= 0)
        return true;
    if (--mLockCount == 0 && mSurface)
        mSurface->Unlock(nullptr);
    return true;
}

void DDImage::SetSurface(LPDIRECTDRAWSURFACE surface)
{
    // The new reference is taken before the old one is dropped, so adopting the surface already
    // held cannot destroy it.
    if (surface)
        surface->AddRef();
    ReleaseSurfaceReference();
    mSurface = surface;
    // Set after ReleaseSurfaceReference, which clears the flag.
    mSurfaceExternal = true;
    mVideoMemoryScreen = false;
    if (surface) {
        DDSURFACEDESC desc;
        std::memset(&desc, 0, sizeof(desc));
        desc.dwSize = sizeof(desc);
        desc.dwFlags = DDSD_WIDTH | DDSD_HEIGHT;
        if (SUCCEEDED(surface->GetSurfaceDesc(&desc))) {
            mWidth = desc.dwWidth;
            mHeight = desc.dwHeight;
        }
    }
}

void DDImage::SetVideoMemory(bool wantVideoMemory)
{
    if (wantVideoMemory == mWantVideoMemory)
        return;
    mWantVideoMemory = wantVideoMemory;
    // Read back unconditionally, as DeleteSurface skips this when a palette form or texture
    // exists. The replacement surface is built on next use.
    GetBits();
    DeleteSurface();
}

void DDImage::SetSurfaceColorKey()
{
    BuildSurface();
}

void DDImage::ReleaseBits()
{
    if (mSurfaceExternal)
        return;
    mPurgeBits = true;
    UpdateAlphaFlags();
    if (Kite::Is3DAccelerated()) {
        if (mSurface) {
            GetBits();
            DeleteSurface();
        }
        MemoryImage::ReleaseBits();
        return;
    }
    // An existing surface is accepted without refilling; it matches the pixels because MarkChanged
    // drops it at each change. A picture with partial alpha gets no surface and takes the memory
    // image's release below.
    if (mWantDDSurface && BuildSurface()) {
        delete[] mBits;
        mBits = nullptr;
        FreePaletteForm();
        return;
    }
    MemoryImage::ReleaseBits();
}

void DDImage::FreeAllDerived()
{
    if (mSurfaceExternal)
        return;
    MemoryImage::FreeAllDerived();
    DeleteSurface();
}

void DDImage::ApplyDeferredOptions()
{
    MemoryImage::ApplyDeferredOptions();
    if (mWantDDSurface)
        BuildSurface();
}

void DDImage::MarkChanged()
{
    MemoryImage::MarkChanged();
    if (mSurfaceExternal) {
        // The display's surface stays; the changed bits go into it on commit.
        mBitsNewer = true;
        return;
    }
    // This also ends a lock still held; the next GetSurface or LockSurface builds a fresh surface
    // from the changed pixels.
    ReleaseSurfaceReference();
}

void DDImage::UpdateAlphaFlags()
{
    if (mSurface)
        return;
    MemoryImage::UpdateAlphaFlags();
}

void DDImage::FreeColorCaches()
{
    if (mSurfaceExternal)
        return;
    MemoryImage::FreeColorCaches();
    DeleteSurface();
}

uint32_t* DDImage::GetBits()
{
    if (mBits)
        return mBits;
    if (!mSurface)
        return MemoryImage::GetBits();
    if (mVideoMemoryScreen)
        return nullptr;
    if (!LockSurface())
        return nullptr;
    int bpp = mLockDesc.ddpfPixelFormat.dwRGBBitCount;
    if (bpp != 16 && bpp != 32) {
        UnlockSurface();
        return nullptr;
    }
    // Pixels carrying the source colour key are the transparent ones.
    DDCOLORKEY ck;
    // A surface without a key fails this call and is read as fully opaque. Comparing the low value
    // suffices for surfaces from FillSurface, which sets low and high alike. Keyed pixels become
    // 0, so the colour they had under alpha 0 is not recovered.
    bool keyed = SUCCEEDED(mSurface->GetColorKey(DDCKEY_SRCBLT, &ck));
    uint32_t key = keyed ? ck.dwColorSpaceLowValue : 0;
    uint32_t* bits = AllocBits();
    const uint8_t* rows = static_cast<const uint8_t*>(mLockDesc.lpSurface);
    for (int y = 0; y < mHeight; y++) {
        const uint8_t* row = rows + static_cast<size_t>(y) * mLockDesc.lPitch;
        for (int x = 0; x < mWidth; x++) {
            uint32_t p =
                bpp == 16 ? reinterpret_cast<const uint16_t*>(row)[x] : reinterpret_cast<const uint32_t*>(row)[x];
            bits[y * mWidth + x] = (keyed && p == key) ? 0 : FromSurfacePixel(p);
        }
    }
    UnlockSurface();
    mBits = bits;
    return mBits;
}

bool DDImage::Palletize()
{
    if (!MemoryImage::Palletize())
        return false;
    DeleteSurface();
    return true;
}

bool DDImage::CommitBits()
{
    if (!mSurface || !mSurfaceExternal)
        return false;
    if (!mBitsNewer || !mBits)
        return true;
    if (!LockSurface())
        return false;
    bool ok = WriteBitsToSurface(false);
    UnlockSurface();
    // Cleared only after a successful write, so a failed commit is repeated by the next one.
    if (ok)
        mBitsNewer = false;
    return ok;
}

void DDImage::ForgetBits()
{
    if (!mSurfaceExternal)
        return;
    if (mBitsNewer)
        CommitBits();
    delete[] mBits;
    mBits = nullptr;
    FreeCaches();
}

// Needs a held lock and non-null mBits, both ensured by CommitBits. Unlike FillSurface it sets no
// colour key: transparent pixels are written with their stored colour.
bool DDImage::WriteBitsToSurface(bool)
{
    int bpp = mLockDesc.ddpfPixelFormat.dwRGBBitCount;
    uint8_t* rows = static_cast<uint8_t*>(mLockDesc.lpSurface);
    // The surface may differ in size from the image, so only the common area is copied; the source
    // still advances by the full mWidth.
    int width = std::min<int>(mWidth, mLockDesc.dwWidth);
    int height = std::min<int>(mHeight, mLockDesc.dwHeight);
    if (bpp == 32) {
        DDInterface* d = mDDInterface;
        // With these masks the conversion amounts to dropping alpha, so the per-channel shifts can
        // be skipped.
        bool plain = d->mRedMask == 0xFF0000 && d->mGreenMask == 0xFF00 && d->mBlueMask == 0xFF;
        for (int y = 0; y < height; y++) {
            uint32_t* row = reinterpret_cast<uint32_t*>(rows + static_cast<size_t>(y) * mLockDesc.lPitch);
            const uint32_t* src = mBits + static_cast<size_t>(y) * mWidth;
            if (plain) {
                for (int x = 0; x < width; x++)
                    row[x] = src[x] & 0xFFFFFF;
            } else {
                for (int x = 0; x < width; x++)
                    row[x] = ToSurfacePixel(src[x]);
            }
        }
        return true;
    }
    if (bpp == 16) {
        for (int y = 0; y < height; y++) {
            uint16_t* row = reinterpret_cast<uint16_t*>(rows + static_cast<size_t>(y) * mLockDesc.lPitch);
            const uint32_t* src = mBits + static_cast<size_t>(y) * mWidth;
            for (int x = 0; x < width; x++)
                row[x] = static_cast<uint16_t>(ToSurfacePixel(src[x]));
        }
        return true;
    }
    return false;
}

}  // namespace Kite
