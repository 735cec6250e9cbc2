/*
 * Gives the picture base empty drawing operations for derived images to override, and builds
 * outlines and spans from the virtual FillRect, so those two draw whatever the derived fill draws.
 */
#include "graphics/Image.h"

namespace Kite {

void NativeDisplay::Set8888()
{
    // Each mask is 0xFF moved left by its shift, so the three sets must agree: pixel 0x123456
    // gives red (0x123456 & 0xFF0000) >> 16 = 0x12.
    mRedMask = 0xFF0000;
    mGreenMask = 0xFF00;
    mBlueMask = 0xFF;
    mRedBits = mGreenBits = mBlueBits = 8;
    mRedShift = 16;
    mGreenShift = 8;
    mBlueShift = 0;
}

Image::Image(const Image& other)
    : mWidth(other.mWidth), mHeight(other.mHeight), mNumRows(other.mNumRows), mNumCols(other.mNumCols)
{
    // The destructor deletes the record, so each image needs its own copy; without one the pointer
    // keeps its null default.
    if (other.mExtraInfo)
        mExtraInfo = new ImageExtraInfo(*other.mExtraInfo);
}

Image::~Image()
{
    delete mExtraInfo;
}

void Image::CopyAttributes(const Image* other)
{
    mNumRows = other->mNumRows;
    mNumCols = other->mNumCols;
    delete mExtraInfo;
    mExtraInfo = other->mExtraInfo ? new ImageExtraInfo(*other->mExtraInfo) : nullptr;
}

void Image::FillRect(const Rect&, const Color&, int)
{}

void Image::DrawRect(const Rect& r, const Color& color, int drawMode)
{
    // The columns skip the corner rows, so no corner is blended twice. For (10, 20, 3, 2) the rows
    // are 4 wide at y 20 and 22, and the columns 1 high at x 10 and 13.
    FillRect(Rect(r.mX, r.mY, r.mWidth + 1, 1), color, drawMode);
    FillRect(Rect(r.mX, r.mY + r.mHeight, r.mWidth + 1, 1), color, drawMode);
    FillRect(Rect(r.mX, r.mY + 1, 1, r.mHeight - 1), color, drawMode);
    FillRect(Rect(r.mX + r.mWidth, r.mY + 1, 1, r.mHeight - 1), color, drawMode);
}

void Image::ClearRect(const Rect&)
{}
void Image::DrawLine(double, double, double, double, const Color&, int)
{}

void Image::FillScanLines(const int* spans, int count, const Color& color, int drawMode)
{
    // The triple (5, 2, 7) fills Rect(2, 5, 7, 1).
    for (int i = 0; i < count; ++i)
        FillRect(Rect(spans[i * 3 + 1], spans[i * 3], spans[i * 3 + 2], 1), color, drawMode);
}

void Image::Blt(Image*, int, int, const Rect&, const Color&, int)
{}
void Image::BltFloat(Image*, float, float, const Rect&, const Rect&, const Color&, int)
{}
void Image::BltRotated(Image*, float, float, const Rect&, const Rect&, const Color&, int, double, float, float)
{}
void Image::StretchBlt(Image*, const Rect&, const Rect&, const Rect&, const Color&, int, bool)
{}
void Image::BltTransformed(Image*, float, float, const Matrix3&, const Rect&, const Color&, int, const Rect&, bool)
{}
void Image::BltTriangles(Image*, const TriVertex (*)[3], int, const Rect&, const Color&, int, float, float, bool)
{}
void Image::BltMirrored(Image*, int, int, const Rect&, const Color&, int)
{}
void Image::StretchBltMirrored(Image*, const Rect&, const Rect&, const Rect&, const Color&, int, bool)
{}

}  // namespace Kite
