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

    // All zero until the display fills them.
    int mReserved = 0;                                     // kept for the display's own use
    uint32_t mRedMask = 0, mGreenMask = 0, mBlueMask = 0;  // each channel's bits in the pixel word
    int mRedBits = 0, mGreenBits = 0, mBlueBits = 0;       // each channel's number of bits
    int mRedShift = 0, mGreenShift = 0, mBlueShift = 0;    // each channel's lowest bit

    // Fills the fields for a 32-bit 8:8:8 pixel word (0x00RRGGBB).
    void Set8888();
};

// Extra description that an image may carry. Its fields come from the resource
// manager's image record (ResourceManager::ImageRes::mExtraInfo, set by whoever adds
// the record; the game adds none), copied into the image it loads when mA is not 0;
// they are copied with the image and freed with it. Their meaning is not known, and
// nothing in the program reads them.
struct ImageExtraInfo
{
    int mA = 0, mB = 0, mC = 0;  // three ints of the record; mA != 0 marks the record as present
    std::vector<int> mList1;     // a list of ints of the record
    std::vector<int> mList2;     // a second list of ints of the record
    int mD = 0;                  // the record's last int
};

// One vertex of a textured triangle: position, texture coordinate (0..1 across the
// source) and a packed ARGB colour (0 = the call's colour).
struct TriVertex
{
    float x = 0, y = 0, u = 0, v = 0;
    uint32_t color = 0;
};

// The drawable picture: a size, a grid of equal animation cells and the drawing
// operations that the drawing context (Graphics) calls on its destination image. The
// base keeps the size and draws nothing: MemoryImage draws into 32-bit pixels, the
// display's DDImage into a surface. Every drawing operation takes destination pixels
// (the context has already added its translation); draw mode 0 is alpha over, 1
// additive (DrawMode in Graphics.h); color is the colour of a fill or line and tints
// the source of a blit (opaque white draws it unchanged). None reports failure: what
// cannot be drawn is left out.
//
// An image is used by one thread at a time: the loading thread while resources load,
// the main thread after that.
class Image
{
public:
    // 0 x 0, one cell (1 row, 1 column), no extra info.
    Image() {}
    // Copies size and grid and deep-copies the extra info.
    Image(const Image& other);
    Image& operator=(const Image&) = delete;
    // Frees the extra info.
    virtual ~Image();

    // ---- Drawing onto this image (base: nothing is drawn unless noted) ----
    // Fills the polygon of count points moved by (tx, ty), clipped to clip when given. False,
    // with nothing drawn, when this image cannot fill polygons itself (only the display's 3D
    // draw surface can): the caller then fills it another way.
    virtual bool FillPolygon(const Point* points, int count, const Rect* clip, const Color& color, int drawMode, int tx,
                             int ty)
    {
        (void)points, (void)count, (void)clip, (void)color, (void)drawMode, (void)tx, (void)ty;
        return false;
    }
    // Fills the rectangle with the colour; the context has clipped it to its clip rectangle.
    virtual void FillRect(const Rect& rect, const Color& color, int drawMode);
    // An outline covering (width + 1) x (height + 1) pixels. Base: four FillRect calls
    // (top and bottom rows, then the left and right columns between them), so every image
    // that fills rectangles draws outlines.
    virtual void DrawRect(const Rect& rect, const Color& color, int drawMode);
    // Sets the rectangle's pixels to transparent black (0).
    virtual void ClearRect(const Rect& rect);
    // A line from (x1, y1) to (x2, y2), both ends included.
    virtual void DrawLine(double x1, double y1, double x2, double y2, const Color& color, int drawMode);
    // Fills count spans; spans holds count triples of (y, x, width). Base: one FillRect of
    // (x, y, width, 1) per span, so every image that fills rectangles fills spans.
    virtual void FillScanLines(const int* spans, int count, const Color& color, int drawMode);
    // Draws srcRect of src with its top-left corner at (x, y); the context has clipped both
    // rectangles. A source this image cannot read (for a MemoryImage: one that is not a
    // MemoryImage) draws nothing.
    virtual void Blt(Image* src, int x, int y, const Rect& srcRect, const Color& color, int drawMode);
    // As Blt at a fractional position (bilinear), clipped to clip.
    virtual void BltFloat(Image* src, float x, float y, const Rect& srcRect, const Rect& clip, const Color& color,
                          int drawMode);
    // srcRect of src turned by angle (radians) about (centerX, centerY), a point relative to
    // the source rectangle's top-left corner, which lands at (x, y) before turning;
    // clipped to clip.
    virtual void BltRotated(Image* src, float x, float y, const Rect& srcRect, const Rect& clip, const Color& color,
                            int drawMode, double angle, float centerX, float centerY);
    // srcRect of src scaled onto destRect, clipped to clip. fast: nearest pixel; else
    // filtered.
    virtual void StretchBlt(Image* src, const Rect& destRect, const Rect& srcRect, const Rect& clip, const Color& color,
                            int drawMode, bool fast);
    // srcRect of src through matrix, centred on (x, y), clipped to clip; blend: bilinear
    // sampling, else nearest pixel.
    virtual void BltTransformed(Image* src, float x, float y, const Matrix3& matrix, const Rect& clip,
                                const Color& color, int drawMode, const Rect& srcRect, bool blend);
    // triCount textured triangles of src, each vertex moved by (tx, ty), clipped to clip;
    // blend as in BltTransformed. A vertex colour of 0 takes the call's colour.
    virtual void BltTriangles(Image* src, const TriVertex (*vertices)[3], int triCount, const Rect& clip,
                              const Color& color, int drawMode, float tx, float ty, bool blend);
    // As Blt, mirrored left to right. Drawn only by the display's surface images; a
    // MemoryImage keeps the empty base.
    virtual void BltMirrored(Image* src, int x, int y, const Rect& srcRect, const Color& color, int drawMode);
    // As StretchBlt, mirrored left to right. Drawn only by the display's surface images.
    virtual void StretchBltMirrored(Image* src, const Rect& destRect, const Rect& srcRect, const Rect& clip,
                                    const Color& color, int drawMode, bool fast);

    // ---- Size and grid ----
    // The size in pixels (0 after construction).
    int GetWidth() const { return mWidth; }
    int GetHeight() const { return mHeight; }
    // Takes rows, columns and a copy of the other image's extra info (null when it has
    // none), freeing this image's old record; the size stays.
    void CopyAttributes(const Image* other);

    int mWidth = 0;   // in pixels; 0 after construction
    int mHeight = 0;  // in pixels
    // The grid of equal animation cells that frame drawing counts in (Graphics::
    // DrawImageFrame): each cell is mWidth / mNumCols by mHeight / mNumRows.
    int mNumRows = 1;
    int mNumCols = 1;
    ImageExtraInfo* mExtraInfo = nullptr;  // owned; null when the image has none
};

}  // namespace Kite
