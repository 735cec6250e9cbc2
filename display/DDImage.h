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
    explicit DDImage(DDInterface* display);
    ~DDImage() override;

    void ReleaseBits() override;
    void FreeAllDerived() override;
    void ApplyDeferredOptions() override;
    void MarkChanged() override;
    void UpdateAlphaFlags() override;
    void FreeColorCaches() override;
    void Create(int width, int height) override;
    uint32_t* GetBits() override;
    bool Palletize() override;

    // Drawing. Each operation takes one of three ways: the Direct3D renderer when this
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

    // The surface blitters: each locks the surface (building it when needed) and draws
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

    virtual void SetVideoMemory(bool wantVideoMemory);
    virtual void SetSurfaceColorKey();
    virtual bool LockSurface();
    virtual bool UnlockSurface();
    virtual void SetSurface(LPDIRECTDRAWSURFACE surface);

    // True when the display draws in 3D and this image wraps its draw surface.
    bool UsesD3D();
    LPDIRECTDRAWSURFACE GetSurface();
    bool BuildSurface();
    void DeleteSurface();
    void DropMemoryCopies();
    // The display goes while this image lives on: the pixels stay in memory
    // and the image no longer reaches the display.
    void DetachDisplay();

    // Adopted surfaces: writes bits changed since the last commit into the
    // surface; true when the surface holds the bits afterwards.
    bool CommitBits();
    // Adopted surfaces: drops the bits so that the next GetBits reads the
    // surface as it is now.
    void ForgetBits();

    // GDI drawing on the surface (built when needed): a locked surface is unlocked
    // while GDI holds its device context and locked again after. Once given back the
    // surface holds the only current copy of the pixels.
    HDC TakeDC() override;
    void GiveBackDC(HDC dc) override;

    // Pixel conversions in the display's format (see the .cpp).
    uint32_t ToSurfacePixel(uint32_t argb) const;
    uint32_t FromSurfacePixel(uint32_t pixel) const;

    DDInterface* mDDInterface;
    LPDIRECTDRAWSURFACE mSurface = nullptr;
    bool mSurfaceExternal = false;
    bool mVideoMemoryScreen = false;
    bool mWantVideoMemory = false;
    bool mWantDDSurface = false;
    bool mBitsNewer = false;  // adopted surface: the bits changed since CommitBits
    int mLockCount = 0;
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
