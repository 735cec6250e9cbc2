// The Direct3D renderer's drawing entry points: blits of memory images as textured
// quads, lines, rectangles, polygons and textured triangles in screen space.
#include "display/D3DInterface.h"

#include "display/PolygonClip.h"
#include "display/TextureData.h"
#include "graphics/MemoryImage.h"

namespace Kite {

// Packs the four components into one 32-bit value, alpha on top: alpha 255, red 255, green 128,
// blue 0 give 0xFFFF8000. Each component is masked to 8 bits, not clamped, so 256 would go in as
// 0.
uint32_t D3DColor(const Color& color)
{
    return (static_cast<uint32_t>(color.mAlpha & 0xFF) << 24) | (static_cast<uint32_t>(color.mRed & 0xFF) << 16) |
           (static_cast<uint32_t>(color.mGreen & 0xFF) << 8) | static_cast<uint32_t>(color.mBlue & 0xFF);
}

TextureData* D3DInterface::PrepareTextured(MemoryImage* image, int drawMode, bool linearFilter)
{
    // The order matters: PreDraw comes before the texture work, so a refused frame creates no
    // textures, and it proves that mDevice exists, which the two setters below use unchecked.
    if (!image || !PreDraw() || !CreateImageTexture(image))
        return nullptr;
    SetBlendMode(drawMode);
    SetLinearFilter(linearFilter);
    return static_cast<TextureData*>(image->mTextureData);
}

bool D3DInterface::PreDrawUntextured()
{
    if (!PreDraw())
        return false;
    // Stage 0 may still hold the texture of the last image drawn, which would otherwise colour the
    // plain shape.
    CheckError(mDevice->SetTexture(0, nullptr), "SetTexture NULL");
    return true;
}

void D3DInterface::Blt(MemoryImage* image, float x, float y, const Rect& srcRect, const Color& color, int drawMode,
                       bool linearFilter)
{
    if (TextureData* data = PrepareTextured(image, drawMode, linearFilter))
        data->Blt(*this, x, y, srcRect, D3DColor(color));
}

void D3DInterface::BltMirror(MemoryImage* image, float x, float y, const Rect& srcRect, const Color& color,
                             int drawMode, bool linearFilter)
{
    Transform2D matrix;
    // The steps apply in call order, measured from the source rectangle's corner. With width 10
    // and x = 100, the left edge goes 0, -10, 10, 110 and the right edge 10, 0, 0, 100, so the
    // flipped image still fills 100 to 110.
    matrix.Translate(static_cast<float>(-srcRect.mWidth), 0.0f);
    matrix.Scale(-1.0f, 1.0f);
    matrix.Translate(x, y);
    BltTransformed(image, nullptr, color, drawMode, srcRect, matrix, linearFilter, 0.0f, 0.0f, false);
}

void D3DInterface::BltClipF(MemoryImage* image, float x, float y, const Rect& srcRect, const Rect& clip,
                            const Color& color, int drawMode)
{
    Transform2D matrix;
    matrix.Translate(x, y);
    BltTransformed(image, &clip, color, drawMode, srcRect, matrix, true, 0.0f, 0.0f, false);
}

void D3DInterface::StretchBlt(MemoryImage* image, const Rect& destRect, const Rect& srcRect, const Rect& clip,
                              const Color& color, int drawMode, bool fastStretch, bool mirror)
{
    // An empty source has nothing to stretch, and a zero size would divide by zero in the scales
    // below.
    if (srcRect.mWidth <= 0 || srcRect.mHeight <= 0)
        return;
    float sx = static_cast<float>(destRect.mWidth) / srcRect.mWidth;
    const float sy = static_cast<float>(destRect.mHeight) / srcRect.mHeight;
    Transform2D matrix;
    // Shifting by the source width before the negative scale keeps the result inside destRect: 10
    // pixels stretched to 20 at x = 100 map source edge 0 to 120 and source edge 10 to 100.
    if (mirror) {
        matrix.Translate(static_cast<float>(-srcRect.mWidth), 0.0f);
        sx = -sx;
    }
    matrix.Scale(sx, sy);
    matrix.Translate(static_cast<float>(destRect.mX), static_cast<float>(destRect.mY));
    BltTransformed(image, &clip, color, drawMode, srcRect, matrix, !fastStretch, 0.0f, 0.0f, false);
}

void D3DInterface::BltRotated(MemoryImage* image, float x, float y, const Rect& clip, const Color& color, int drawMode,
                              double angle, float centerX, float centerY, const Rect& srcRect)
{
    Transform2D matrix;
    // The pivot moves to the origin, is turned there and moves back, so it lands on (x + centerX,
    // y + centerY) at every angle.
    matrix.Translate(-centerX, -centerY);
    matrix.RotateRad(static_cast<float>(angle));
    matrix.Translate(x + centerX, y + centerY);
    BltTransformed(image, &clip, color, drawMode, srcRect, matrix, true, 0.0f, 0.0f, false);
}

void D3DInterface::BltTransformed(MemoryImage* image, const Rect* clip, const Color& color, int drawMode,
                                  const Rect& srcRect, const Matrix3& matrix, bool linearFilter, float x, float y,
                                  bool center)
{
    if (TextureData* data = PrepareTextured(image, drawMode, linearFilter))
        data->BltTransformed(*this, matrix, srcRect, D3DColor(color), clip, x, y, center);
}

void D3DInterface::BltTriangles(const TriVertex (*triangles)[3], int count, const Color& color, int drawMode,
                                MemoryImage* image, float tx, float ty, bool linearFilter)
{
    if (TextureData* data = PrepareTextured(image, drawMode, linearFilter))
        data->BltTriangles(*this, triangles, count, D3DColor(color), tx, ty);
}

void D3DInterface::DrawLine(double x1, double y1, double x2, double y2, const Color& color, int drawMode)
{
    if (!PreDrawUntextured())
        return;
    SetBlendMode(drawMode);
    const uint32_t c = D3DColor(color);
    // The strip runs on half a pixel past (x2, y2), so the requested end is an inner vertex and
    // not the open end of the line. From (0, 0) to (10, 0) the vertices are (0, 0), (10, 0) and
    // (10.5, 0.5).
    D3DVertex line[3] = {MakeD3DVertex(static_cast<float>(x1), static_cast<float>(y1), c),
                         MakeD3DVertex(static_cast<float>(x2), static_cast<float>(y2), c),
                         MakeD3DVertex(static_cast<float>(x2 + 0.5), static_cast<float>(y2 + 0.5), c)};
    CheckError(mDevice->DrawPrimitive(D3DPT_LINESTRIP, line, 3), "DrawPrimitive (Line)");
}

void D3DInterface::FillRect(const Rect& rect, const Color& color, int drawMode)
{
    if (!PreDrawUntextured())
        return;
    SetBlendMode(drawMode);
    const uint32_t c = D3DColor(color);
    // Direct3D 7 puts pixel centres on whole coordinates, so edges half a pixel back cover exactly
    // the wanted pixels: mX = 10 with width 5 spans 9.5 to 14.5, pixels 10 to 14.
    const float x0 = rect.mX - 0.5f, y0 = rect.mY - 0.5f;
    const float x1 = x0 + rect.mWidth, y1 = y0 + rect.mHeight;
    D3DVertex quad[4] = {MakeD3DVertex(x0, y0, c), MakeD3DVertex(x0, y1, c), MakeD3DVertex(x1, y0, c),
                         MakeD3DVertex(x1, y1, c)};
    CheckError(mDevice->DrawPrimitive(D3DPT_TRIANGLESTRIP, quad, 4), "DrawPrimitive (Rect)");
}

void D3DInterface::FillPolygon(const Point* points, int count, const Rect* clip, const Color& color, int drawMode,
                               int tx, int ty)
{
    // The count is tested first, so a degenerate polygon does not even open the scene.
    if (count < 3 || !PreDrawUntextured())
        return;
    SetBlendMode(drawMode);
    const uint32_t c = D3DColor(color);
    // The points are drawn as a fan around the first one, so the outline should be convex, or at
    // least wholly visible from points[0].
    VertexClipList list;
    list.Reserve(count);
    for (int i = 0; i < count; i++)
        list.Add(MakeD3DVertex(static_cast<float>(tx + points[i].mX), static_cast<float>(ty + points[i].mY), c));
    if (clip)
        DrawClippedPolygon(*clip, list);
    else
        CheckError(mDevice->DrawPrimitive(D3DPT_TRIANGLEFAN, list.Data(), list.Count()), "DrawPrimitive (FillPoly)");
}

// Changes the caller's list in place. It does not call PreDraw itself, so the scene must be open
// and the blend mode and texture already set.
void D3DInterface::DrawClippedPolygon(const Rect& clip, VertexClipList& list)
{
    ClipToRect(list, clip);
    // Clipping can add corners or remove them all, so the count is read again here; fewer than
    // three leave no area to draw.
    if (list.Count() > 2)
        CheckError(mDevice->DrawPrimitive(D3DPT_TRIANGLEFAN, list.Data(), list.Count()), "DrawPrimitive (Tri) 2");
}

}  // namespace Kite
