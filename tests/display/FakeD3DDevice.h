#pragma once
// A Direct3D device for tests that records every call: states, textures and the vertex
// streams of DrawPrimitive, with a result that a test may set to a failure.
#include <vector>

#include "display/D3DDevice.h"

namespace DisplayTestSupport {

struct D3DCall
{
    enum Kind {
        RenderTarget,
        Begin,
        End,
        RenderState,
        StageState,
        Texture,
        Draw
    } kind = Begin;
    DWORD state = 0;  // render state or texture stage state
    DWORD value = 0;
    LPDIRECTDRAWSURFACE7 texture = nullptr;  // Texture: the texture set; Draw: the one in use
    D3DPRIMITIVETYPE primitive = D3DPT_POINTLIST;
    std::vector<Kite::D3DVertex> vertices;
};

class FakeD3DDevice : public Kite::D3DDevice
{
public:
    HRESULT SetRenderTarget(LPDIRECTDRAWSURFACE7) override
    {
        Add(D3DCall::RenderTarget);
        return mRenderTargetResult;
    }
    HRESULT BeginScene() override { return Add(D3DCall::Begin); }
    HRESULT EndScene() override { return Add(D3DCall::End); }
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override
    {
        return Add(D3DCall::RenderState, static_cast<DWORD>(state), value);
    }
    HRESULT SetTextureStageState(DWORD, D3DTEXTURESTAGESTATETYPE state, DWORD value) override
    {
        return Add(D3DCall::StageState, static_cast<DWORD>(state), value);
    }
    HRESULT SetTexture(DWORD, LPDIRECTDRAWSURFACE7 texture) override
    {
        mTexture = texture;
        D3DCall call;
        call.kind = D3DCall::Texture;
        call.texture = texture;
        mCalls.push_back(call);
        return mResult;
    }
    HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, Kite::D3DVertex* vertices, DWORD count) override
    {
        D3DCall call;
        call.kind = D3DCall::Draw;
        call.primitive = type;
        call.texture = mTexture;
        call.vertices.assign(vertices, vertices + count);
        mCalls.push_back(call);
        return mDrawResult;
    }

    // The draws recorded, in order.
    std::vector<D3DCall> Draws() const
    {
        std::vector<D3DCall> out;
        for (const D3DCall& c : mCalls)
            if (c.kind == D3DCall::Draw)
                out.push_back(c);
        return out;
    }
    // The last value given to a render state; -1 when never set.
    long LastRenderState(DWORD state) const
    {
        long value = -1;
        for (const D3DCall& c : mCalls)
            if (c.kind == D3DCall::RenderState && c.state == state)
                value = static_cast<long>(c.value);
        return value;
    }
    int Count(D3DCall::Kind kind) const
    {
        int n = 0;
        for (const D3DCall& c : mCalls)
            n += c.kind == kind;
        return n;
    }

    std::vector<D3DCall> mCalls;
    LPDIRECTDRAWSURFACE7 mTexture = nullptr;
    HRESULT mResult = D3D_OK;
    HRESULT mDrawResult = D3D_OK;
    HRESULT mRenderTargetResult = D3D_OK;

private:
    HRESULT Add(D3DCall::Kind kind, DWORD state = 0, DWORD value = 0)
    {
        D3DCall call;
        call.kind = kind;
        call.state = state;
        call.value = value;
        mCalls.push_back(call);
        return mResult;
    }
};

}  // namespace DisplayTestSupport
