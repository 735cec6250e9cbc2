#pragma once
// A memory image whose pixels can also live in a DirectDraw surface of the
// display, in the display's pixel format. The two copies are kept in step:
// the surface is built from the ARGB bits when needed, the bits are read back
// from the surface when asked for, and a change of the bits drops the surface.
//
// An adopted surface (SetSurface: the display's draw surface and cursor areas)
// belongs to the display and is never dropped by a change of the bits; the
// bits are written into it again by CommitBits.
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
    bool FillSurface();
    bool WriteBitsToSurface(bool keyed);
};

}  // namespace Kite
