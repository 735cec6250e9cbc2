#pragma once
// A memory image whose pixels can also live in a DirectDraw surface of the
// display, in the display's pixel format. The two copies are kept in step:
// the surface is built from the ARGB bits when needed, the bits are read back
// from the surface when asked for, and a change of the bits drops the surface.
//
// An adopted surface (SetSurface: the display's draw surface and cursor areas)
// belongs to the display and is never dropped by a change of the bits; the
// bits are written into it again by CommitBits.
#include "display/SurfaceView.h"
#include "graphics/BlitGeometry.h"
#include "graphics/GdiTarget.h"
#include "graphics/MemoryImage.h"

#include <windows.h>
#include <ddraw.h>

namespace Kite {

class DDInterface;

class DDImage : public MemoryImage, public GdiTarget
{
public:
    // Contents: construction | memory-image overrides | drawing | surface blitters |
    // the surface (build, lock, adopt, drop) | adopted surfaces | GDI | fields.
    // Threads: images are built on the loading thread and drawn on the main thread;
    // surfaces are created and filled under the display's lock, everything else runs on
    // the thread that owns the image at the time.

    // A picture of 0 x 0 with no surface, registered with the display (null display: it
    // stays a memory image for good).
    explicit DDImage(DDInterface* display);
    // Releases the surface without reading it back and leaves the display's set.
    ~DDImage() override;

    // ---- Memory-image operations, as the surface changes them ----
    // Frees the ARGB pixels once another form holds them. Adopted surfaces: nothing. In
    // 3D: the surface is read back and dropped, then the memory image's release. In 2D,
    // when the image wants a surface (mWantDDSurface) and one can be built: the surface
    // becomes the only copy (pixels and palette form freed, caches kept).
    void ReleaseBits() override;
    // Frees the caches, the texture and the surface (read back first when it is the only
    // copy). Adopted surfaces: nothing.
    void FreeAllDerived() override;
    // The memory image's deferred palette form and release, then the surface when the
    // image wants one.
    void ApplyDeferredOptions() override;
    // After every change of the ARGB pixels: counts it and drops the caches; drops the
    // surface without reading it back, except an adopted one, which the changed pixels
    // reach at the next CommitBits.
    void MarkChanged() override;
    // Rescans the pixels for mHasTrans and mHasAlpha after a change; nothing while a
    // surface exists (its pixels are the ones that were scanned) or when forced.
    void UpdateAlphaFlags() override;
    // Drops the colour caches and the surface (the display's format changed). Adopted
    // surfaces: nothing.
    void FreeColorCaches() override;
    // The ARGB pixels: when only the surface holds them, read back from it (alpha 255,
    // transparent where the colour key is). Null for the video-memory screen and when
    // the surface cannot be locked.
    uint32_t* GetBits() override;
    // The memory image's palette form; true when it was made (the surface is then dropped).
    bool Palletize() override;

    // ---- Drawing ----
    // Each operation takes one of three ways: the Direct3D renderer when this
    // image is the display's draw surface in 3D (UsesD3D); the surface blitters (or a
    // DirectDraw blit) straight into the surface when the surface holds this image
    // exactly (no transparent or partly transparent pixel) and the display draws in 2D,
    // after which the surface is the only copy of the pixels; else the memory image's
    // own drawing into the ARGB bits, which drops the surface. Mirrored blits and
    // stretches always take the surface. When no surface can be had (no display, a
    // failed lock), drawing falls back to the memory image. Draw modes other than 0
    // (normal) and 1 (additive) draw nothing on the surface. Main thread.
    bool FillPolygon(const Point* points, int count, const Rect* clip, const Color& color, int drawMode, int tx,
                     int ty) override;
    void FillRect(const Rect& rect, const Color& color, int drawMode) override;
    void DrawLine(double x1, double y1, double x2, double y2, const Color& color, int drawMode) override;
    void Blt(Image* src, int x, int y, const Rect& srcRect, const Color& color, int drawMode) override;
    void BltFloat(Image* src, float x, float y, const Rect& srcRect, const Rect& clip, const Color& color,
                  int drawMode) override;
    void BltRotated(Image* src, float x, float y, const Rect& srcRect, const Rect& clip, const Color& color,
                    int drawMode, double angle, float centerX, float centerY) override;
    void StretchBlt(Image* src, const Rect& destRect, const Rect& srcRect, const Rect& clip, const Color& color,
                    int drawMode, bool fast) override;
    void BltTransformed(Image* src, float x, float y, const Matrix3& matrix, const Rect& clip, const Color& color,
                        int drawMode, const Rect& srcRect, bool blend) override;
    void BltTriangles(Image* src, const TriVertex (*vertices)[3], int triCount, const Rect& clip, const Color& color,
                      int drawMode, float tx, float ty, bool blend) override;
    void BltMirrored(Image* src, int x, int y, const Rect& srcRect, const Color& color, int drawMode) override;
    void StretchBltMirrored(Image* src, const Rect& destRect, const Rect& srcRect, const Rect& clip, const Color& color,
                            int drawMode, bool fast) override;

    // ---- Surface blitters ----
    // Each locks the surface (building it when needed) and draws
    // into it; false, with nothing drawn, when the surface cannot be locked, the source
    // is no memory image or this image wraps the video-memory screen (BltNormal still
    // reaches that through DirectDraw). The arguments lie inside both images: the
    // callers clip. They leave the memory copies alone (the dispatch drops them).
    virtual bool FillRectNormal(const Rect& rect, const Color& color);
    virtual bool FillRectAdditive(const Rect& rect, const Color& color);
    virtual bool BltNormal(Image* src, int x, int y, const Rect& srcRect, const Color& color);
    virtual bool BltAdditive(Image* src, int x, int y, const Rect& srcRect, const Color& color);
    virtual bool DrawLineNormal(double x1, double y1, double x2, double y2, const Color& color);
    virtual bool DrawLineAdditive(double x1, double y1, double x2, double y2, const Color& color);
    virtual bool BltMirrorNormal(Image* src, int x, int y, const Rect& srcRect, const Color& color);
    virtual bool BltMirrorAdditive(Image* src, int x, int y, const Rect& srcRect, const Color& color);
    // Rotated blit over bounds (GetRotatedBltBounds, inside this image) and nearest-pixel
    // stretches of a memory image's source area onto dest (inside this image).
    bool BltRotatedToSurface(MemoryImage* src, float x, float y, const Rect& srcRect, const AreaD& bounds,
                             const Color& color, int drawMode, double angle, float centerX, float centerY);
    bool StretchToSurface(MemoryImage* src, const Rect& dest, const AreaD& srcArea, const Color& color, int drawMode,
                          bool mirrored);

    // The image may be drawn into its surface: neither transparent nor partly transparent
    // pixels, and the display draws in 2D. Reads the flags as they are.
    bool IsSurfaceEligible() const;
    // One of the display's two cursor-area images.
    bool IsCursorArea() const;
    // Locks the surface (committing newer bits of an adopted one first) and describes it;
    // false when it cannot be locked. Pair with UnlockSurface.
    bool LockForDrawing(SurfaceView& view);

    // ---- The surface ----
    // Builds the surface in video memory (true) or system memory (false) from now on; a
    // change reads the pixels back and drops the current surface. Nothing when unchanged.
    virtual void SetVideoMemory(bool wantVideoMemory);
    // Makes sure the surface (and its colour key) exists; nothing calls it.
    virtual void SetSurfaceColorKey();
    // Locks the whole surface into mLockDesc (building the surface when missing). Nests:
    // only the outermost call locks. False, with the count unchanged, when the image
    // UsesD3D, has no surface and can build none, or DirectDraw refuses the lock.
    virtual bool LockSurface();
    // Ends one LockSurface; the last one unlocks. False only when the image UsesD3D.
    virtual bool UnlockSurface();
    // Adopts a surface of the display (its draw surface, a cursor area) or of a screenshot:
    // adds a reference, takes its size, marks it adopted (mSurfaceExternal). Fresh images only.
    virtual void SetSurface(LPDIRECTDRAWSURFACE surface);

    // True when the display draws in 3D and this image wraps its draw surface: drawing
    // goes to the Direct3D renderer, and the surface can be neither locked nor read back.
    bool UsesD3D();
    // The surface, built from the pixels on first use (an adopted one gets newer pixels
    // committed first, so that GDI or DirectDraw sees them); null when none can be built.
    LPDIRECTDRAWSURFACE GetSurface();
    // Creates the surface in the display's format and fills it from the pixels: pixels of
    // alpha 0 get a colour key used by no visible pixel (mHasTrans), opaque pictures none.
    // False, and no surface, for a picture with partial alpha (mHasAlpha), without a
    // display, or when creating, locking or filling fails. True when a surface exists.
    bool BuildSurface();
    // Drops the surface; when it is the only copy of the picture, reads it back first.
    void DeleteSurface();
    // Frees the ARGB pixels, the palette form and the caches: after drawing into the
    // surface, it is the one copy of the picture.
    void DropMemoryCopies();
    // The display goes while this image lives on: the pixels stay in memory
    // and the image no longer reaches the display.
    void DetachDisplay();

    // ---- Adopted surfaces ----
    // Writes pixels changed since the last commit into the surface; true when the surface
    // holds the pixels afterwards (false without an adopted surface or a lock).
    bool CommitBits();
    // Drops the pixels (committing newer ones first) so that the next GetBits reads the
    // surface as it is now.
    void ForgetBits();

    // ---- GDI ----
    // GDI drawing on the surface (built when needed): a locked surface is unlocked
    // while GDI holds its device context and locked again after. Once given back the
    // surface holds the only current copy of the pixels.
    HDC TakeDC() override;
    void GiveBackDC(HDC dc) override;

    // An ARGB pixel in the display's format (alpha dropped; each channel's top bits
    // shifted into its mask), and a surface pixel back to ARGB (alpha 255, the low bits
    // of narrow channels 0).
    uint32_t ToSurfacePixel(uint32_t argb) const;
    uint32_t FromSurfacePixel(uint32_t pixel) const;

    // ---- Fields ----
    // The display that makes the surface and gives its format and lock; not owned. Null
    // without a display, or after the display went (DetachDisplay).
    DDInterface* mDDInterface;
    // The surface (one reference held), or null: a memory image only, for now.
    LPDIRECTDRAWSURFACE mSurface = nullptr;
    // The surface was adopted through SetSurface and belongs to the display or a
    // screenshot: releasing or changing the pixels never drops it.
    bool mSurfaceExternal = false;
    // The display's screen image over its video-memory back surface: never read back and
    // never drawn into by the software blitters (DirectDraw blits still reach it).
    bool mVideoMemoryScreen = false;
    // Surfaces of this image are built in video memory, else in system memory.
    bool mWantVideoMemory = false;
    // The image keeps its picture in a surface: set by BuildSurface and the loaders; in 2D
    // ReleaseBits then leaves the surface as the only copy.
    bool mWantDDSurface = false;
    bool mBitsNewer = false;  // adopted surface: the bits changed since CommitBits
    // Depth of nested LockSurface calls; the surface is locked while above 0.
    int mLockCount = 0;
    // The outermost lock's description (pitch, pixel address, bits and masks); valid only
    // while mLockCount is above 0.
    DDSURFACEDESC mLockDesc;

private:
    void ReleaseSurfaceReference();
    // DirectDraw copies srcRect of the source's surface to dest (stretching when the
    // sizes differ), with the source's colour key when it has transparent pixels; a lock
    // held by this image is given up around the blit. False when DirectDraw refuses.
    bool HardwareBlt(DDImage* src, const RECT& dest, const RECT& srcRect);
    // Blt on the display's draw surface in 3D.
    void BltD3D(Image* src, int x, int y, const Rect& srcRect, const Color& color, int drawMode);
    // The blitters' common frame: a memory-image source with its flags up to date and a
    // locked surface.
    MemoryImage* PrepareSource(Image* src);
    template <typename Fn>
    bool WithSurface(Fn fn);
    bool FillSurface();
    bool WriteBitsToSurface(bool keyed);
};

}  // namespace Kite
