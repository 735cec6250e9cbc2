#pragma once
// The pixel buffer of the 3D capability test's render scenes: what a scene
// uploads as a texture, and what the render target reads back as. 32-bit ARGB
// words, row-major, no padding. Everything but the texture upload and the
// drawing is plain pixel work (display/D3DTestImage.cpp); those two need the
// Direct3D device (display/D3DTestImageDraw.cpp).
#include <cstdint>
#include <memory>

struct IDirectDrawSurface7;
struct IDirect3DDevice7;

namespace Kite {

// The squared distance of two colours over their 8-bit red, green and blue
// channels; alpha is ignored. 0 .. 3 * 255 * 255.
int32_t ColorDistanceSquared(uint32_t a, uint32_t b);

// An ARGB pixel as an A4R4G4B4 texel: the top four bits of each channel.
uint16_t ToA4R4G4B4(uint32_t pixel);

// The largest colour distance (squared) at which a read-back pixel still
// counts as the expected colour.
const int32_t kTestColorTolerance = 768;

class D3DTestImage
{
public:
    D3DTestImage() {}
    virtual ~D3DTestImage() {}
    D3DTestImage(const D3DTestImage&) = delete;
    D3DTestImage& operator=(const D3DTestImage&) = delete;

    // Frees the pixels; when both sides are positive, makes width x height
    // words (contents undefined) and takes the size, else stays empty (0 x 0).
    void Create(int32_t width, int32_t height);
    // Releases the pixels: the image is empty.
    void Free();

    int32_t GetWidth() const { return mWidth; }
    int32_t GetHeight() const { return mHeight; }
    // The pixel words, row after row; null when empty.
    uint32_t* GetBits() { return mBits.get(); }
    const uint32_t* GetBits() const { return mBits.get(); }
    // The pixel at (x, y); the caller stays inside the image.
    uint32_t GetPixel(int x, int y) const { return mBits[y * mWidth + x]; }
    void SetPixel(int x, int y, uint32_t color) { mBits[y * mWidth + x] = color; }

    // Sets the rectangle's pixels; the caller keeps it inside the image.
    void FillRect(int x, int y, int width, int height, uint32_t color);
    // Even columns opaque black, odd columns opaque white.
    void FillStripes();

    // Writes the region at (x, y) of width x height into locked texture memory
    // (pitch bytes a row, surfaceHeight rows), to its top-left corner, as
    // A8R8G8B8 words or A4R4G4B4 texels. The region is cut at the image's right
    // and bottom edges; when it was cut, the whole surface is zeroed first.
    void UploadRegion(void* texels, int pitch, int surfaceHeight, int x, int y, int width, int height,
                      bool use4444) const;

    // Locks the texture, uploads the region as A8R8G8B8 (CopyToTexture) or
    // A4R4G4B4 (CopyToTexture4444) and unlocks it. A failed lock or unlock throws
    // the tester's exception with "Lock Texture" / "Texture Unlock".
    void CopyToTexture(IDirectDrawSurface7* texture, int x, int y, int width, int height) const;
    void CopyToTexture4444(IDirectDrawSurface7* texture, int x, int y, int width, int height) const;
    // One textured quad of the region (srcX, srcY, width, height) at (x, y) on the
    // device, through the 64 x 64 texture, with the vertex colour diffuse.
    void DrawPiece(IDirect3DDevice7* device, IDirectDrawSurface7* texture, float x, float y, int srcX, int srcY,
                   int width, int height, uint32_t diffuse) const;
    // The whole image at (x, y) in 64 x 64 pieces.
    void Draw(IDirect3DDevice7* device, IDirectDrawSurface7* texture, int32_t x, int32_t y, uint32_t diffuse) const;

    // Over the width x height block at (0, 0): count = the pixels farther than
    // the tolerance from expected; true when every pixel of the block equals the
    // block's first pixel in all 32 bits.
    bool CheckUniform(uint32_t expected, int32_t& count, int width, int height) const;
    // The pixels of the block at (x, y) farther than the tolerance from the
    // stripe pattern (the block's even columns black, odd columns white).
    int32_t CountStripeErrors(int width, int height, int x, int y) const;

private:
    std::unique_ptr<uint32_t[]> mBits;
    int32_t mWidth = 0;
    int32_t mHeight = 0;
};

}  // namespace Kite
