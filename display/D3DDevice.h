#pragma once
// The calls the Direct3D renderer makes on its device while it draws, behind a small
// interface: D3DDevice7 forwards them to the HAL device; tests put a recording fake in
// its place and read the vertex streams back. Main thread only.
#include <windows.h>
#include <ddraw.h>
#include <d3d.h>

#include "display/D3DVertex.h"

namespace Kite {

class D3DDevice
{
public:
    virtual ~D3DDevice() {}

    virtual HRESULT SetRenderTarget(LPDIRECTDRAWSURFACE7 target) = 0;
    virtual HRESULT BeginScene() = 0;
    virtual HRESULT EndScene() = 0;
    virtual HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) = 0;
    virtual HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE state, DWORD value) = 0;
    // texture null: no texture on that stage.
    virtual HRESULT SetTexture(DWORD stage, LPDIRECTDRAWSURFACE7 texture) = 0;
    // count vertices in the kD3DVertexFormat layout, flags 0.
    virtual HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, D3DVertex* vertices, DWORD count) = 0;
};

// The real device; it borrows the interface (the renderer owns and releases it).
class D3DDevice7 : public D3DDevice
{
public:
    explicit D3DDevice7(IDirect3DDevice7* device) : mDevice(device) {}

    HRESULT SetRenderTarget(LPDIRECTDRAWSURFACE7 target) override { return mDevice->SetRenderTarget(target, 0); }
    HRESULT BeginScene() override { return mDevice->BeginScene(); }
    HRESULT EndScene() override { return mDevice->EndScene(); }
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override
    {
        return mDevice->SetRenderState(state, value);
    }
    HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE state, DWORD value) override
    {
        return mDevice->SetTextureStageState(stage, state, value);
    }
    HRESULT SetTexture(DWORD stage, LPDIRECTDRAWSURFACE7 texture) override
    {
        return mDevice->SetTexture(stage, texture);
    }
    HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, D3DVertex* vertices, DWORD count) override
    {
        return mDevice->DrawPrimitive(type, kD3DVertexFormat, vertices, count, 0);
    }

private:
    IDirect3DDevice7* mDevice;
};

}  // namespace Kite
