// The surface blitters of surface images: the common frame (source, lock, format) around
// the blitters of SurfaceFill, SurfaceBlit and SurfaceTransform, and the DirectDraw blit.

#include "display/DDImage.h"

#include <cstring>

#include "display/DDInterface.h"
#include "display/SurfaceBlit.h"
#include "display/SurfaceFill.h"
#include "display/SurfaceTransform.h"

namespace Kite {

// True when drawing may go straight into the surface: the image has neither alpha nor a
// transparent colour, and the display is not in 3D. The answer is as fresh as the two flags, so
// callers run UpdateAlphaFlags() first. An image without a display passes here and is refused
// later by LockForDrawing().
bool DDImage::IsSurfaceEligible() const
{
    return !mHasAlpha && !mHasTrans && !(mDDInterface && mDDInterface->m3DEnabled);
}

// Blt() uses this to let the two cursor images take the surface way even when IsSurfaceEligible()
// says no, for instance while the display is in 3D.
bool DDImage::IsCursorArea() const
{
    return mDDInterface && (this == mDDInterface->mUnderPointerImage || this == mDDInterface->mPointerComposeImage);
}

// On true the surface stays locked and the caller must call UnlockSurface(); on false nothing is
// left locked by this call. The view points into the locked pixels, so it must not be used after
// the unlock.
bool DDImage::LockForDrawing(SurfaceView& view)
{
    if (mVideoMemoryScreen || !mDDInterface || !GetSurface() || !LockSurface())
        return false;
    const int bpp = mLockDesc.ddpfPixelFormat.dwRGBBitCount;
    const DDInterface* d = mDDInterface;
    // The view carries pointers into the saturation tables, which are empty until the display has
    // read its pixel format, and just two pixel sizes are accepted. The lock is already held here,
    // hence the unlock before leaving.
    if ((bpp != 16 && bpp != 32) || d->mRedSaturate.empty() || d->mGreenSaturate.empty() || d->mBlueSaturate.empty()) {
        UnlockSurface();
        return false;
    }
    view = SurfaceView();
    view.pixels = static_cast<uint8_t*>(mLockDesc.lpSurface);
    view.pitch = mLockDesc.lPitch;
    view.bitsPerPixel = bpp;
    // The smaller of image and locked surface, so that a blitter bounded by the view stays inside
    // both.
    view.width = std::min<int>(mWidth, mLockDesc.dwWidth);
    view.height = std::min<int>(mHeight, mLockDesc.dwHeight);
    // The masks come from the locked surface, but shifts, widths and tables come from the display,
    // which derived them from the primary surface.
    view.red = {mLockDesc.ddpfPixelFormat.dwRBitMask, d->mRedShift, d->mRedBits, d->mRedSaturate.data()};
    view.green = {mLockDesc.ddpfPixelFormat.dwGBitMask, d->mGreenShift, d->mGreenBits, d->mGreenSaturate.data()};
    view.blue = {mLockDesc.ddpfPixelFormat.dwBBitMask, d->mBlueShift, d->mBlueBits, d->mBlueSaturate.data()};
    return true;
}

// Runs fn between lock and unlock. False means fn did not run and no pixel changed, so the caller
// can still draw another way.
template <typename Fn>
bool DDImage::WithSurface(Fn fn)
{
    SurfaceView view;
    if (!LockForDrawing(view))
        return false;
    fn(view);
    UnlockSurface();
    return true;
}

// Returns null for a null source or one that is not a MemoryImage. The flags are refreshed here
// because the choice of blitter below depends on mHasAlpha and mHasTrans.
MemoryImage* DDImage::PrepareSource(Image* src)
{
    MemoryImage* image = dynamic_cast<MemoryImage*>(src);
    if (image)
        image->UpdateAlphaFlags();
    return image;
}

namespace {

// Gathers the source in the display's pixel format. Null indices mean that the source has no
// palette; runs is null for the blitters that work without run data.
NativeSource NativeOf(MemoryImage* src, NativeDisplay* display, const uint8_t* runs)
{
    NativeSource s;
    s.native = src->GetNativeAlpha(display);
    s.indices = src->IsPalettized() ? src->mColorIndices : nullptr;
    s.runs = runs;
    s.width = src->mWidth;
    s.height = src->mHeight;
    return s;
}

// For a palettized source, bits is the colour table and indices selects from it; otherwise bits
// holds the pixels themselves.
ArgbSource ArgbOf(MemoryImage* src)
{
    ArgbSource s;
    if (src->IsPalettized()) {
        s.bits = src->mColorTable;
        s.indices = src->mColorIndices;
    } else {
        s.bits = src->GetBits();
    }
    s.width = src->mWidth;
    return s;
}

}  // namespace

// Like the other fill and line wrappers, this reports false if the surface could not be locked,
// and the caller then draws into the memory image.
bool DDImage::FillRectNormal(const Rect& rect, const Color& color)
{
    return WithSurface([&](const SurfaceView& v) { SurfaceFillNormal(v, rect, BlitColor::From(color)); });
}

bool DDImage::FillRectAdditive(const Rect& rect, const Color& color)
{
    return WithSurface([&](const SurfaceView& v) { SurfaceFillAdditive(v, rect, BlitColor::From(color)); });
}

bool DDImage::DrawLineNormal(double x1, double y1, double x2, double y2, const Color& color)
{
    return WithSurface([&](const SurfaceView& v) { SurfaceLineNormal(v, x1, y1, x2, y2, BlitColor::From(color)); });
}

bool DDImage::DrawLineAdditive(double x1, double y1, double x2, double y2, const Color& color)
{
    return WithSurface([&](const SurfaceView& v) { SurfaceLineAdditive(v, x1, y1, x2, y2, BlitColor::From(color)); });
}

// Copies, or stretches when the rectangles differ in size, through DirectDraw. False means that a
// surface was missing or the blit failed; a lock held on entry is taken again in either outcome of
// the blit.
bool DDImage::HardwareBlt(DDImage* src, const RECT& dest, const RECT& srcRect)
{
    LPDIRECTDRAWSURFACE target = GetSurface();
    LPDIRECTDRAWSURFACE source = src->GetSurface();
    if (!target || !source)
        return false;
    // DirectDraw cannot blit into a surface that this image holds locked.
    if (mLockCount > 0)
        target->Unlock(nullptr);
    DDBLTFX fx;
    std::memset(&fx, 0, sizeof(fx));
    fx.dwSize = sizeof(fx);
    // With DDBLT_KEYSRC, source pixels matching the source surface's colour key are left out.
    // DDBLT_WAIT makes the call wait while the blitter is busy.
    const DWORD flags = DDBLT_WAIT | (src->mHasTrans ? DDBLT_KEYSRC : 0);
    RECT d = dest, s = srcRect;
    const HRESULT result = target->Blt(&d, source, &s, flags, &fx);
    // mLockCount was not touched, so the lock has to be restored to match it. mLockDesc is filled
    // again because the pixel address may differ after a new lock.
    if (mLockCount > 0)
        target->Lock(nullptr, &mLockDesc, DDLOCK_WAIT, nullptr);
    return SUCCEEDED(result);
}

// Tries the ways from most to least specialised: volatile ARGB, DirectDraw, opaque or colour-keyed
// native pixels, then alpha runs. Blt() has already clipped x, y and srcRect to both images.
bool DDImage::BltNormal(Image* srcImage, int x, int y, const Rect& srcRect, const Color& color)
{
    MemoryImage* src = PrepareSource(srcImage);
    if (!src)
        return false;
    const BlitColor c = BlitColor::From(color);
    DDImage* surfaceSrc = dynamic_cast<DDImage*>(src);
    const bool srcHasSurface = surfaceSrc && surfaceSrc->mSurface;
    // A source redrawn often is blended from its ARGB pixels: no cache to rebuild.
    if (src->mIsVolatile && !srcHasSurface && !mVideoMemoryScreen && c.white) {
        const ArgbSource argb = ArgbOf(src);
        return WithSurface([&](const SurfaceView& v) { SurfaceBltVolatile(v, argb, x, y, srcRect); });
    }
    // DirectDraw neither tints nor blends alpha here, hence the first two tests. The last one
    // keeps a source that wants video memory from being copied this way into an image that does
    // not; such a pair goes on to the software blitters.
    if (!src->mHasAlpha && c.white && srcHasSurface && (mWantVideoMemory || !surfaceSrc->mWantVideoMemory)) {
        // Right and bottom are exclusive: x = 10 with a width of 5 gives 10 to 15.
        const RECT dest = {x, y, x + srcRect.mWidth, y + srcRect.mHeight};
        const RECT from = {srcRect.mX, srcRect.mY, srcRect.mX + srcRect.mWidth, srcRect.mY + srcRect.mHeight};
        return HardwareBlt(surfaceSrc, dest, from);
    }
    // LockForDrawing() would refuse this image anyway; leaving now avoids preparing native pixels
    // for nothing.
    if (mVideoMemoryScreen)
        return false;
    if (!src->mHasAlpha && c.white) {
        const NativeSource native = NativeOf(src, mDDInterface, nullptr);
        const bool keyed = src->mHasTrans;
        return WithSurface([&](const SurfaceView& v) { SurfaceBltOpaque(v, native, x, y, srcRect, keyed); });
    }
    // What remains has alpha or a tint.
    const uint8_t* runs = src->GetRLAlpha();
    const NativeSource native = NativeOf(src, mDDInterface, runs);
    return WithSurface([&](const SurfaceView& v) { SurfaceBltAlpha(v, native, x, y, srcRect, c, false); });
}

// Has no opaque or DirectDraw shortcut: opaque sources also go through the alpha blitter, whose
// last argument turns on mirroring.
bool DDImage::BltMirrorNormal(Image* srcImage, int x, int y, const Rect& srcRect, const Color& color)
{
    MemoryImage* src = PrepareSource(srcImage);
    if (!src || mVideoMemoryScreen)
        return false;
    const BlitColor c = BlitColor::From(color);
    const uint8_t* runs = src->GetRLAlpha();
    const NativeSource native = NativeOf(src, mDDInterface, runs);
    return WithSurface([&](const SurfaceView& v) { SurfaceBltAlpha(v, native, x, y, srcRect, c, true); });
}

// Additive run data is requested for this display, unlike the alpha runs of BltNormal(), and white
// gets no separate path.
bool DDImage::BltAdditive(Image* srcImage, int x, int y, const Rect& srcRect, const Color& color)
{
    MemoryImage* src = PrepareSource(srcImage);
    if (!src || mVideoMemoryScreen)
        return false;
    const BlitColor c = BlitColor::From(color);
    const uint8_t* runs = src->GetRLAdditive(mDDInterface);
    const NativeSource native = NativeOf(src, mDDInterface, runs);
    return WithSurface([&](const SurfaceView& v) { SurfaceBltAdditive(v, native, x, y, srcRect, c, false); });
}

bool DDImage::BltMirrorAdditive(Image* srcImage, int x, int y, const Rect& srcRect, const Color& color)
{
    MemoryImage* src = PrepareSource(srcImage);
    if (!src || mVideoMemoryScreen)
        return false;
    const BlitColor c = BlitColor::From(color);
    const uint8_t* runs = src->GetRLAdditive(mDDInterface);
    const NativeSource native = NativeOf(src, mDDInterface, runs);
    return WithSurface([&](const SurfaceView& v) { SurfaceBltAdditive(v, native, x, y, srcRect, c, true); });
}

// Works from ARGB pixels instead of native ones. The caller has checked that srcRect lies within
// the source and has computed bounds from the visible part of the destination.
bool DDImage::BltRotatedToSurface(MemoryImage* src, float x, float y, const Rect& srcRect, const AreaD& bounds,
                                  const Color& color, int drawMode, double angle, float centerX, float centerY)
{
    if (!PrepareSource(src) || mVideoMemoryScreen)
        return false;
    const ArgbSource argb = ArgbOf(src);
    return WithSurface([&](const SurfaceView& v) {
        SurfaceBltRotated(v, argb, x, y, srcRect, bounds, angle, centerX, centerY, BlitColor::From(color), drawMode);
    });
}

// dest is already clipped, and srcArea is the matching, possibly fractional, part of the source.
// No run data is passed, since this way samples single pixels.
bool DDImage::StretchToSurface(MemoryImage* src, const Rect& dest, const AreaD& srcArea, const Color& color,
                               int drawMode, bool mirrored)
{
    if (!PrepareSource(src) || mVideoMemoryScreen)
        return false;
    const NativeSource native = NativeOf(src, mDDInterface, nullptr);
    return WithSurface([&](const SurfaceView& v) {
        SurfaceStretchNearest(v, native, dest, srcArea, BlitColor::From(color), drawMode, mirrored);
    });
}

}  // namespace Kite
