#pragma once
// The textures of one memory image for the Direct3D renderer: a grid of power-of-two
// texture pieces in row-major order. Only the last column and the last row may differ
// from the standard piece. Created and deleted by D3DInterface, held in the image's
// texture-data field. Main thread only.
#include <vector>

#include <windows.h>
#include <ddraw.h>

#include "core/Matrix.h"
#include "core/Rect.h"
#include "graphics/Image.h"

namespace Kite {

class D3DInterface;
class MemoryImage;

struct TextureDataPiece
{
    LPDIRECTDRAWSURFACE7 mTexture = nullptr;  // owned; null until created
    int mWidth = 0;                           // texture size in texels
    int mHeight = 0;
};

class TextureData
{
public:
    TextureData() = default;
    ~TextureData();
    TextureData(const TextureData&) = delete;
    TextureData& operator=(const TextureData&) = delete;

    // Releases every piece's texture and the palette; the grid is emptied.
    void ReleaseTextures();
    // Lays out the grid for an image of width x height with these 3D flags (no
    // textures are made): standard, last-column, last-row and corner piece sizes,
    // columns, rows, total u and total v.
    void CreateTextureDimensions(int width, int height, int imageFlags);
    // Builds the textures when there are none or the image's size, change counter or 3D
    // flags moved on; then the format is 0 when they could not be made.
    void CheckCreateTextures(D3DInterface& renderer, MemoryImage* image);
    // Chooses the format, (re)makes the pieces when the layout changed and uploads the
    // image into them.
    void CreateTextures(D3DInterface& renderer, MemoryImage* image);
    // The piece holding image pixel (x, y): width and height are cut at the piece's
    // edge; the texture coordinates of the area are relative to that piece's own
    // texture size. Null when (x, y) lies outside the grid.
    LPDIRECTDRAWSURFACE7 GetTexture(int x, int y, int& width, int& height, float& leftU, float& topV, float& rightU,
                                    float& bottomV);
    TextureDataPiece& GetPiece(int column, int row) { return mPieces[row * mColumns + column]; }

    // Drawing (the renderer's scene is open and its states set). colour: 0xAARRGGBB.
    // Source rectangles lie inside the image.
    void Blt(D3DInterface& renderer, float x, float y, const Rect& srcRect, uint32_t color);
    // Each piece's quad goes through the matrix, then (x - 0.5, y - 0.5) is added; with
    // center the source rectangle's centre is the local origin. A quad that leaves the clip
    // rectangle (when given) is clipped and drawn as a fan.
    void BltTransformed(D3DInterface& renderer, const Matrix3& matrix, const Rect& srcRect, uint32_t color,
                        const Rect* clip, float x, float y, bool center);
    // Triangles with u, v from 0 to 1 across the image, moved by (tx, ty); a vertex colour
    // of 0 takes the call's colour.
    void BltTriangles(D3DInterface& renderer, const TriVertex (*triangles)[3], int count, uint32_t color, float tx,
                      float ty);

    std::vector<TextureDataPiece> mPieces;
    IDirectDrawPalette* mPalette = nullptr;  // owned
    int mWidth = 0;                          // the image's size when the pieces were built
    int mHeight = 0;
    int mColumns = 0;
    int mRows = 0;
    int mPieceWidth = 64;  // the standard piece
    int mPieceHeight = 64;
    int mBitsVersion = 0;  // the image's change counter at the last upload
    int mTextureBytes = 0;
    float mTotalU = 0.0f;  // image width / piece width
    float mTotalV = 0.0f;
    int mPixelFormat = 0;  // 0: no usable textures
    int mImageFlags = 0;   // the image's 3D flags when the pieces were built

private:
    void CopyImageToTexture(D3DInterface& renderer, LPDIRECTDRAWSURFACE7 texture, MemoryImage* image, int x, int y);
};

}  // namespace Kite
