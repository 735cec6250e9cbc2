#pragma once
// The one vertex of the Direct3D renderer's drawing and clipping: a screen-space
// position, a diffuse colour and one texture coordinate pair (32 bytes, laid out as the
// flexible vertex format kD3DVertexFormat expects). No platform headers.
#include <cstdint>

namespace Kite {

// D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX1.
const uint32_t kD3DVertexFormat = 0x1C4;

struct D3DVertex
{
    float x;
    float y;
    float z;
    float rhw;
    uint32_t diffuse;   // 0xAARRGGBB
    uint32_t specular;  // always 0
    float u;            // texture coordinates within one texture piece
    float v;
};

static_assert(sizeof(D3DVertex) == 32, "D3DVertex must match the 32-byte vertex format");

// A vertex at (x, y) with z 0, rhw 1 and no specular colour.
inline D3DVertex MakeD3DVertex(float x, float y, uint32_t diffuse, float u = 0.0f, float v = 0.0f)
{
    D3DVertex vertex = {x, y, 0.0f, 1.0f, diffuse, 0, u, v};
    return vertex;
}

}  // namespace Kite
