#pragma once
// The drawable picture base, the display's pixel format and the vertex record of the
// triangle blits.

#include "core/Color.h"
#include "core/Rect.h"
#include "core/Matrix.h"

#include <cstdint>
#include <vector>

namespace Kite {

// Pixel format of the display's native pixel word. Filled by the display; the
// premultiplied cache of a memory image is built in this format.
class NativeDisplay
{
public:
    virtual ~NativeDisplay() {}

    int mReserved = 0;  // kept for the display's own use
    uint32_t mRedMask = 0, mGreenMask = 0, mBlueMask = 0;
    int mRedBits = 0, mGreenBits = 0, mBlueBits = 0;
    int mRedShift = 0, mGreenShift = 0, mBlueShift = 0;

    // Fills the fields for a 32-bit 8:8:8 pixel word (0x00RRGGBB).
    void Set8888();
};

// Extra description of an image filled by the resource manager.
struct ImageExtraInfo
{
    int mA = 0, mB = 0, mC = 0;
    std::vector<int> mList1;
    std::vector<int> mList2;
    int mD = 0;
};

// One vertex of a textured triangle: position, texture coordinate (0..1 across the
// source) and a packed ARGB colour (0 = the call's colour).
struct TriVertex
{
    float x = 0, y = 0, u = 0, v = 0;
    uint32_t color = 0;
};

class Image
{
public:
    Image() {}
    Image(const Image& other);
    Image& operator=(const Image&) = delete;
    virtual ~Image();

    // Fills the polygon of count points moved by (tx, ty), clipped to clip when given. False,
    // with nothing drawn, when this image cannot fill polygons itself (only the display's 3D
    // draw surface can): the caller then fills it another way.
    virtual bool FillPolygon(const Point* points, int count, const Rect* clip, const Color& color, int drawMode, int tx,
                             int ty)
    {
        (void)points, (void)count, (void)clip, (void)color, (void)drawMode, (void)tx, (void)ty;
        return false;
    }
    virtual void FillRect(const Rect& rect, const Color& color, int drawMode);
    virtual void DrawRect(const Rect& rect, const Color& color, int drawMode);
    virtual void ClearRect(const Rect& rect);
    virtual void DrawLine(double x1, double y1, double x2, double y2, const Color& color, int drawMode);
    // spans: count triples of (y, x, width)
    virtual void FillScanLines(const int* spans, int count, const Color& color, int drawMode);
    virtual void Blt(Image* src, int x, int y, const Rect& srcRect, const Color& color, int drawMode);
    virtual void BltFloat(Image* src, float x, float y, const Rect& srcRect, const Rect& clip, const Color& color,
                          int drawMode);
    virtual void BltRotated(Image* src, float x, float y, const Rect& srcRect, const Rect& clip, const Color& color,
                            int drawMode, double angle, float centerX, float centerY);
    virtual void StretchBlt(Image* src, const Rect& destRect, const Rect& srcRect, const Rect& clip, const Color& color,
                            int drawMode, bool fast);
    virtual void BltTransformed(Image* src, float x, float y, const Matrix3& matrix, const Rect& clip,
                                const Color& color, int drawMode, const Rect& srcRect, bool blend);
    virtual void BltTriangles(Image* src, const TriVertex (*vertices)[3], int triCount, const Rect& clip,
                              const Color& color, int drawMode, float tx, float ty, bool blend);
    virtual void BltMirrored(Image* src, int x, int y, const Rect& srcRect, const Color& color, int drawMode);
    virtual void StretchBltMirrored(Image* src, const Rect& destRect, const Rect& srcRect, const Rect& clip,
                                    const Color& color, int drawMode, bool fast);

    int GetWidth() const { return mWidth; }
    int GetHeight() const { return mHeight; }
    // Takes rows, columns and a copy of the other image's extra info.
    void CopyAttributes(const Image* other);

    int mWidth = 0;
    int mHeight = 0;
    int mNumRows = 1;
    int mNumCols = 1;
    ImageExtraInfo* mExtraInfo = nullptr;
};

}  // namespace Kite
