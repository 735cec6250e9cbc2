#pragma once
// Blits of memory images straight into surface memory (16 or 32 bits a pixel). The
// callers clip: the destination area (x, y, source width and height) lies inside the
// surface and the source rectangle inside the source. A mirrored blit writes the first
// source column of each row at x + width - 1 and goes left from there.

#include "core/Rect.h"
#include "display/SurfaceView.h"

namespace Kite {

// Normal mode from the native words, walked in runs of the source's RLAlpha table:
// opaque runs are copied (uncoloured) and clear runs skipped; the rest is blended with
// each pixel's own alpha, coloured or not.
void SurfaceBltAlpha(const SurfaceView& view, const NativeSource& src, int x, int y, const Rect& srcRect,
                     const BlitColor& color, bool mirrored);

// Uncoloured copy of a source without partial alpha: every native word, or with keyed
// set only those whose alpha is not 0.
void SurfaceBltOpaque(const SurfaceView& view, const NativeSource& src, int x, int y, const Rect& srcRect, bool keyed);

// Uncoloured blend straight from the ARGB pixels, for sources redrawn too often to keep
// a native cache.
void SurfaceBltVolatile(const SurfaceView& view, const ArgbSource& src, int x, int y, const Rect& srcRect);

// Additive mode from the native words, in runs of the source's RLAdditive table: black
// runs are skipped, the rest added channel by channel through the saturation tables.
void SurfaceBltAdditive(const SurfaceView& view, const NativeSource& src, int x, int y, const Rect& srcRect,
                        const BlitColor& color, bool mirrored);

}  // namespace Kite
