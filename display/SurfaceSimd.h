#pragma once
// Vector paths of the surface blitters for 32-bit 0x00RRGGBB and 16-bit surfaces and
// sources whose native words are per pixel. Each returns false, drawing nothing, when it does
// not handle the case (another format, a palettised source, vectors switched off); the
// caller then runs the scalar blitter, which gives the same pixels.

#include "core/Rect.h"
#include "display/SurfaceView.h"

namespace Kite {
namespace SurfaceSimd {

bool FillNormal(const SurfaceView& view, const Rect& rect, uint32_t colorWord, uint32_t inverse);
bool BltAlpha(const SurfaceView& view, const NativeSource& src, int x, int y, const Rect& srcRect,
              const BlitColor& color, bool mirrored);
bool BltOpaque(const SurfaceView& view, const NativeSource& src, int x, int y, const Rect& srcRect, bool keyed);
bool BltAdditive(const SurfaceView& view, const NativeSource& src, int x, int y, const Rect& srcRect,
                 const BlitColor& color, bool mirrored);
// The nearest-pixel stretch: destination pixel i of row j takes source column
// columns[i] of source row rows[j].
bool StretchNearest(const SurfaceView& view, const NativeSource& src, const Rect& dest, const int* columns,
                    const int* rows, const BlitColor& color, int drawMode, bool mirrored);

// One row span of the rotated blit, normal mode, uncoloured (see RowKernels::rotated32):
// n pixels from row on, sampling src (the source rectangle's top-left pixel, row step
// width, the rectangle height rows tall) at U + i du, V + i dv. False, drawing nothing,
// also for a source the kernels cannot address (Vec::RotatedSourceFits).
bool RotatedSpan(const SurfaceView& view, uint8_t* row, int n, int32_t U, int32_t V, int32_t du, int32_t dv,
                 const uint32_t* src, int width, int height);

}  // namespace SurfaceSimd
}  // namespace Kite
