/*
 * Turns a blit's placement into the region it touches, working in doubles so that fractional edges
 * survive. A rotation carries the source's corners into the destination and boxes them, while both
 * stretches share one helper that a flag tells which side's cut moves the source's left edge. No
 * state is kept between calls: results go out through the reference parameters.
 */
#include "graphics/BlitGeometry.h"

#include <algorithm>
#include <cmath>

namespace Kite {

bool GetRotatedBltBounds(float x, float y, const Rect& srcRect, const Rect& clip, double angle, AreaD& bounds,
                         float centerX, float centerY)
{
    bounds = AreaD();
    const double c = std::cos(angle), s = std::sin(angle);
    const double cx = centerX, cy = centerY;
    const double cornerX[4] = {0.0, double(srcRect.mWidth), double(srcRect.mWidth), 0.0};
    const double cornerY[4] = {0.0, 0.0, double(srcRect.mHeight), double(srcRect.mHeight)};
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (int k = 0; k < 4; ++k) {
        // The inverse of the sampling rule above.
        const double px = (cornerX[k] - cx) * c + (cornerY[k] - cy) * s + cx + x;
        const double py = (cornerY[k] - cy) * c - (cornerX[k] - cx) * s + cy + y;
        // Corner 0 seeds the extremes; starting from the zeros would stretch the box to the
        // origin.
        minX = k ? std::min(minX, px) : px;
        maxX = k ? std::max(maxX, px) : px;
        minY = k ? std::min(minY, py) : py;
        maxY = k ? std::max(maxY, py) : py;
    }
    const double left = std::max(minX, double(clip.mX)), right = std::min(maxX, double(clip.mX) + clip.mWidth);
    const double top = std::max(minY, double(clip.mY)), bottom = std::min(maxY, double(clip.mY) + clip.mHeight);
    // A box that only touches the clip's edge has no area and counts as outside.
    if (right <= left || bottom <= top)
        return false;
    bounds.mX = left;
    bounds.mY = top;
    bounds.mWidth = right - left;
    bounds.mHeight = bottom - top;
    return true;
}

namespace {

bool ClipStretch(const Rect& srcRect, const Rect& clip, const Rect& destRect, bool mirrored, AreaD& srcArea,
                 Rect& clipped)
{
    srcArea = AreaD();
    clipped = destRect.Intersection(clip);
    // The destination's size is checked before it divides below.
    if (clipped.mWidth <= 0 || clipped.mHeight <= 0 || destRect.mWidth <= 0 || destRect.mHeight <= 0)
        return false;
    // Source pixels per destination pixel.
    const double kx = double(srcRect.mWidth) / destRect.mWidth, ky = double(srcRect.mHeight) / destRect.mHeight;
    const int cutLeft = clipped.mX - destRect.mX;
    const int cutRight = (destRect.mX + destRect.mWidth) - (clipped.mX + clipped.mWidth);
    // Source 0..100 shown on 0..50 and clipped to 10..50 has kx 2 and cuts 10 and 0: the area
    // starts at 20, mirrored at 0, and is 80 wide both ways.
    srcArea.mX = srcRect.mX + (mirrored ? cutRight : cutLeft) * kx;
    srcArea.mY = srcRect.mY + (clipped.mY - destRect.mY) * ky;
    srcArea.mWidth = clipped.mWidth * kx;
    srcArea.mHeight = clipped.mHeight * ky;
    // An empty source also gives false, though clipped is already filled in.
    return srcArea.mWidth > 0 && srcArea.mHeight > 0;
}

}  // namespace

bool ClipStretchRects(const Rect& srcRect, const Rect& clip, const Rect& destRect, AreaD& srcArea, Rect& clipped)
{
    return ClipStretch(srcRect, clip, destRect, false, srcArea, clipped);
}

bool ClipStretchRectsMirrored(const Rect& srcRect, const Rect& clip, const Rect& destRect, AreaD& srcArea,
                              Rect& clipped)
{
    return ClipStretch(srcRect, clip, destRect, true, srcArea, clipped);
}

}  // namespace Kite
