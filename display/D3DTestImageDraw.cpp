// The test scenes' pixel buffer on the device: texture upload and textured quads.
#include <cstring>

#include "display/D3DTestImage.h"
#include "display/D3DTester.h"
#include "display/DirectXErrorString.h"

namespace Kite {

namespace {

// The vertex layout D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX1.
struct TestVertex
{
    // The member order must follow the vertex format. XYZRHW positions are already in screen
    // pixels, so Direct3D does not transform them.
    float x, y, z, rhw;
    DWORD diffuse, specular;
    float u, v;
};
const DWORD kTestVertexFormat = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX1;
// Direct3D derives the vertex size from the format: 16 bytes of position, 8 of colours and 8 of
// texture coordinates. Padding would misplace every vertex after the first.
static_assert(sizeof(TestVertex) == 32, "the vertex layout is 32 bytes");

// Builds the same text as D3DTester::CheckDXResult, but the result does not pass through
// mStepResultHook.
void Check(HRESULT result, const char* step)
{
    if (FAILED(result))
        throw D3DTester::TestException(std::string("DXError - ") + step + ": " + GetDirectXErrorString(result));
}

void Upload(const D3DTestImage& image, IDirectDrawSurface7* texture, int x, int y, int width, int height, bool use4444)
{
    DDSURFACEDESC2 desc;
    std::memset(&desc, 0, sizeof(desc));
    desc.dwSize = sizeof(desc);
    // A failed lock throws before lpSurface is used. The null rectangle locks the whole surface,
    // so UploadRegion may clear all dwHeight rows.
    Check(texture->Lock(nullptr, &desc, DDLOCK_WAIT | DDLOCK_WRITEONLY, nullptr), "Lock Texture");
    image.UploadRegion(desc.lpSurface, desc.lPitch, static_cast<int>(desc.dwHeight), x, y, width, height, use4444);
    Check(texture->Unlock(nullptr), "Texture Unlock");
}

}  // namespace

void D3DTestImage::CopyToTexture(IDirectDrawSurface7* texture, int x, int y, int width, int height) const
{
    Upload(*this, texture, x, y, width, height, false);
}

void D3DTestImage::CopyToTexture4444(IDirectDrawSurface7* texture, int x, int y, int width, int height) const
{
    Upload(*this, texture, x, y, width, height, true);
}

void D3DTestImage::DrawPiece(IDirect3DDevice7* device, IDirectDrawSurface7* texture, float x, float y, int srcX,
                             int srcY, int width, int height, uint32_t diffuse) const
{
    // The flag has to agree with the format the texture was created in, as D3DTester::Init
    // arranges, because it decides whether 4 or 2 bytes are written per texel.
    if (gTestUse32BitTextures)
        CopyToTexture(texture, srcX, srcY, width, height);
    else
        CopyToTexture4444(texture, srcX, srcY, width, height);

    // Direct3D 7 has pixel centres at whole coordinates, so the half-pixel move lines texel
    // centres up with them; otherwise filtering could blend neighbouring columns.
    const float x0 = x - 0.5f;
    const float y0 = y - 0.5f;
    const float u = width / 64.0f;
    const float v = height / 64.0f;
    TestVertex vertices[4] = {
        {x0, y0, 0.0f, 1.0f, diffuse, 0, 0.0f, 0.0f},
        {x0, y0 + height, 0.0f, 1.0f, diffuse, 0, 0.0f, v},
        {x0 + width, y0, 0.0f, 1.0f, diffuse, 0, u, 0.0f},
        {x0 + width, y0 + height, 0.0f, 1.0f, diffuse, 0, u, v},
    };
    Check(device->SetTexture(0, texture), "SetTexture theTexture");
    Check(device->DrawPrimitive(D3DPT_TRIANGLESTRIP, kTestVertexFormat, vertices, 4, D3DDP_WAIT), "DrawPrimitive");
    Check(device->SetTexture(0, nullptr), "SetTexture NULL");
}

void D3DTestImage::Draw(IDirect3DDevice7* device, IDirectDrawSurface7* texture, int32_t x, int32_t y,
                        uint32_t diffuse) const
{
    // A 100 x 100 image takes four pieces, starting at 0 and 64 on both axes. The right-hand ones
    // hold 36 image columns and zeroed texels beyond, yet their quads are still 64 wide. One
    // texture is refilled for each piece, so each upload must be followed by its own draw.
    for (int py = 0; py < mHeight; py += 64)
        for (int px = 0; px < mWidth; px += 64)
            DrawPiece(device, texture, static_cast<float>(x + px), static_cast<float>(y + py), px, py, 64, 64, diffuse);
}

}  // namespace Kite
