#pragma once
// Rectangle fills and lines written straight into surface memory (16 or 32 bits a
// pixel), in the normal (alpha blending) and the additive mode. The callers clip: the
// rectangle lies inside the surface. Lines stop at their endpoints' bounding box and
// never write outside the view's width and height.

#include "core/Rect.h"
#include "display/SurfaceView.h"

namespace Kite {

void SurfaceFillNormal(const SurfaceView& view, const Rect& rect, const BlitColor& color);
void SurfaceFillAdditive(const SurfaceView& view, const Rect& rect, const BlitColor& color);
void SurfaceLineNormal(const SurfaceView& view, double x1, double y1, double x2, double y2, const BlitColor& color);
void SurfaceLineAdditive(const SurfaceView& view, double x1, double y1, double x2, double y2, const BlitColor& color);

// The pixels a line visits, in order, through plot(x, y); shared by both modes.
template <typename Plot>
void WalkLine(double x1, double y1, double x2, double y2, Plot plot);

}  // namespace Kite

#include "display/SurfaceLineWalk.inl"
