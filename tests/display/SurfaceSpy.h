#pragma once
// A DirectDraw surface that passes every call on to a real one, counts its locks and
// can play a lost surface. A test puts it in the display's place of a surface
// (Replace) to see what a present does with that surface, or to make the surface lost
// as a display change does. Surfaces handed to it as arguments (a blit's source) are
// given to the real surface as the real ones, so spies may stand in for any surface.
#include <set>

#include <windows.h>
#include <ddraw.h>

namespace DisplayTestSupport {

class SurfaceSpy : public IDirectDrawSurface
{
public:
    // Puts a spy in place of slot's surface; the spy takes over slot's reference, and
    // the test holds one more (give it back with Release) so that the spy can be asked
    // after the display let go of it.
    static SurfaceSpy* Replace(LPDIRECTDRAWSURFACE& slot)
    {
        SurfaceSpy* spy = new SurfaceSpy(slot);
        slot = spy;
        spy->AddRef();
        return spy;
    }

    // The real surface behind a spy; any other surface as it is.
    static IDirectDrawSurface* Real(IDirectDrawSurface* surface)
    {
        return Spies().count(surface) ? static_cast<SurfaceSpy*>(surface)->mReal : surface;
    }

    STDMETHOD_(HRESULT, QueryInterface)(REFIID riid, void** object) override
    {
        return mReal->QueryInterface(riid, object);
    }
    STDMETHOD_(ULONG, AddRef)() override { return ++mRefs; }
    STDMETHOD_(ULONG, Release)() override
    {
        const ULONG left = --mRefs;
        if (left == 0)
            delete this;
        return left;
    }
    STDMETHOD(AddAttachedSurface)(LPDIRECTDRAWSURFACE surface) override
    {
        return mReal->AddAttachedSurface(Real(surface));
    }
    STDMETHOD(AddOverlayDirtyRect)(LPRECT rect) override { return mReal->AddOverlayDirtyRect(rect); }
    STDMETHOD(Blt)(LPRECT dest, LPDIRECTDRAWSURFACE src, LPRECT srcRect, DWORD flags, LPDDBLTFX fx) override
    {
        mBlits++;
        if (mLost)
            return DDERR_SURFACELOST;
        return mReal->Blt(dest, Real(src), srcRect, flags, fx);
    }
    STDMETHOD(BltBatch)(LPDDBLTBATCH batch, DWORD count, DWORD flags) override
    {
        return mReal->BltBatch(batch, count, flags);
    }
    STDMETHOD(BltFast)(DWORD x, DWORD y, LPDIRECTDRAWSURFACE src, LPRECT srcRect, DWORD trans) override
    {
        mBlits++;
        if (mLost)
            return DDERR_SURFACELOST;
        return mReal->BltFast(x, y, Real(src), srcRect, trans);
    }
    STDMETHOD(DeleteAttachedSurface)(DWORD flags, LPDIRECTDRAWSURFACE surface) override
    {
        return mReal->DeleteAttachedSurface(flags, Real(surface));
    }
    STDMETHOD(EnumAttachedSurfaces)(LPVOID context, LPDDENUMSURFACESCALLBACK callback) override
    {
        return mReal->EnumAttachedSurfaces(context, callback);
    }
    STDMETHOD(EnumOverlayZOrders)(DWORD flags, LPVOID context, LPDDENUMSURFACESCALLBACK callback) override
    {
        return mReal->EnumOverlayZOrders(flags, context, callback);
    }
    STDMETHOD(Flip)(LPDIRECTDRAWSURFACE target, DWORD flags) override
    {
        if (mLost)
            return DDERR_SURFACELOST;
        return mReal->Flip(Real(target), flags);
    }
    STDMETHOD(GetAttachedSurface)(LPDDSCAPS caps, LPDIRECTDRAWSURFACE* surface) override
    {
        return mReal->GetAttachedSurface(caps, surface);
    }
    STDMETHOD(GetBltStatus)(DWORD flags) override { return mReal->GetBltStatus(flags); }
    STDMETHOD(GetCaps)(LPDDSCAPS caps) override { return mReal->GetCaps(caps); }
    STDMETHOD(GetClipper)(LPDIRECTDRAWCLIPPER* clipper) override { return mReal->GetClipper(clipper); }
    STDMETHOD(GetColorKey)(DWORD flags, LPDDCOLORKEY key) override { return mReal->GetColorKey(flags, key); }
    STDMETHOD(GetDC)(HDC* dc) override
    {
        if (mLost)
            return DDERR_SURFACELOST;
        return mReal->GetDC(dc);
    }
    STDMETHOD(GetFlipStatus)(DWORD flags) override { return mReal->GetFlipStatus(flags); }
    STDMETHOD(GetOverlayPosition)(LPLONG x, LPLONG y) override { return mReal->GetOverlayPosition(x, y); }
    STDMETHOD(GetPalette)(LPDIRECTDRAWPALETTE* palette) override { return mReal->GetPalette(palette); }
    STDMETHOD(GetPixelFormat)(LPDDPIXELFORMAT format) override { return mReal->GetPixelFormat(format); }
    STDMETHOD(GetSurfaceDesc)(LPDDSURFACEDESC desc) override { return mReal->GetSurfaceDesc(desc); }
    STDMETHOD(Initialize)(LPDIRECTDRAW directDraw, LPDDSURFACEDESC desc) override
    {
        return mReal->Initialize(directDraw, desc);
    }
    STDMETHOD(IsLost)() override
    {
        mLossChecks++;
        return mLost ? DDERR_SURFACELOST : mReal->IsLost();
    }
    STDMETHOD(Lock)(LPRECT rect, LPDDSURFACEDESC desc, DWORD flags, HANDLE event) override
    {
        mLocks++;
        if (mLost)
            return DDERR_SURFACELOST;
        return mReal->Lock(rect, desc, flags, event);
    }
    STDMETHOD(ReleaseDC)(HDC dc) override { return mReal->ReleaseDC(dc); }
    STDMETHOD(Restore)() override
    {
        mLost = false;
        return mReal->Restore();
    }
    STDMETHOD(SetClipper)(LPDIRECTDRAWCLIPPER clipper) override { return mReal->SetClipper(clipper); }
    STDMETHOD(SetColorKey)(DWORD flags, LPDDCOLORKEY key) override { return mReal->SetColorKey(flags, key); }
    STDMETHOD(SetOverlayPosition)(LONG x, LONG y) override { return mReal->SetOverlayPosition(x, y); }
    STDMETHOD(SetPalette)(LPDIRECTDRAWPALETTE palette) override { return mReal->SetPalette(palette); }
    STDMETHOD(Unlock)(LPVOID data) override { return mReal->Unlock(data); }
    STDMETHOD(UpdateOverlay)
    (LPRECT srcRect, LPDIRECTDRAWSURFACE dest, LPRECT destRect, DWORD flags, LPDDOVERLAYFX fx) override
    {
        return mReal->UpdateOverlay(srcRect, Real(dest), destRect, flags, fx);
    }
    STDMETHOD(UpdateOverlayDisplay)(DWORD flags) override { return mReal->UpdateOverlayDisplay(flags); }
    STDMETHOD(UpdateOverlayZOrder)(DWORD flags, LPDIRECTDRAWSURFACE reference) override
    {
        return mReal->UpdateOverlayZOrder(flags, Real(reference));
    }

    IDirectDrawSurface* mReal;  // the surface every call goes to; one reference held
    ULONG mRefs = 1;
    // The surface plays lost: IsLost, Lock, GetDC, blits and flips answer
    // DDERR_SURFACELOST (Restore ends it).
    bool mLost = false;
    int mLocks = 0;       // Lock calls
    int mBlits = 0;       // Blt and BltFast calls onto this surface
    int mLossChecks = 0;  // IsLost calls

private:
    explicit SurfaceSpy(IDirectDrawSurface* real) : mReal(real) { Spies().insert(this); }
    virtual ~SurfaceSpy()
    {
        Spies().erase(this);
        mReal->Release();
    }
    static std::set<IDirectDrawSurface*>& Spies()
    {
        static std::set<IDirectDrawSurface*> spies;
        return spies;
    }
};

}  // namespace DisplayTestSupport
