#pragma once
// Rotated (bilinear) and stretched (nearest pixel) blits of memory images straight into
// surface memory, 16 or 32 bits a pixel. Sources are stepped in 16.16 fixed point.

#include "core/Rect.h"
#include "display/SurfaceView.h"
#include "graphics/BlitGeometry.h"

namespace Kite {

// srcRect of the source's ARGB pixels turned by angle about (centerX, centerY) and placed
// at (x, y), over bounds (from GetRotatedBltBounds, inside the surface). Each row is cut
// so that every sample has a right and a lower neighbour inside srcRect; rows that
// cannot be sampled are skipped. drawMode 0 blends, 1 adds.
void SurfaceBltRotated(const SurfaceView& view, const ArgbSource& src, float x, float y, const Rect& srcRect,
                       const AreaD& bounds, double angle, float centerX, float centerY, const BlitColor& color,
                       int drawMode);

// The source area (whole-image coordinates) stretched onto dest (inside the surface),
// each destination pixel taking its nearest native word; mirrored writes each row from
// its right end. drawMode 0 blends, 1 adds.
void SurfaceStretchNearest(const SurfaceView& view, const NativeSource& src, const Rect& dest, const AreaD& srcArea,
                           const BlitColor& color, int drawMode, bool mirrored);

}  // namespace Kite
