#pragma once
// Geometry shared by the rotated and stretching blits of every image kind: the
// destination area of a rotated blit and the clipping of a stretch.

#include "core/Rect.h"

namespace Kite {

// A rectangle in double precision (source areas of stretches, bounds of rotations).
struct AreaD
{
    double mX = 0, mY = 0, mWidth = 0, mHeight = 0;
};

// The bounding box of srcRect (its size, placed at (x, y)) turned by angle radians
// about (centerX, centerY) (relative to the rectangle's top-left corner), intersected
// with clip. A destination pixel (px, py) samples the source at
//   u = (px - x - cx) cos - (py - y - cy) sin + cx,  v = (px - x - cx) sin + (py - y - cy) cos + cy.
// False, and bounds empty, when nothing of it lies inside clip.
bool GetRotatedBltBounds(float x, float y, const Rect& srcRect, const Rect& clip, double angle, AreaD& bounds,
                         float centerX, float centerY);

// Clips destRect to clip and shrinks srcRect in the same proportion. False when nothing
// of the destination is left.
bool ClipStretchRects(const Rect& srcRect, const Rect& clip, const Rect& destRect, AreaD& srcArea, Rect& clipped);

// The same for a stretch that mirrors left to right: the destination's left edge shows
// the source's right edge, so a cut on the left of the destination comes off the right
// of the source.
bool ClipStretchRectsMirrored(const Rect& srcRect, const Rect& clip, const Rect& destRect, AreaD& srcArea,
                              Rect& clipped);

}  // namespace Kite
