#pragma once
// Software rasteriser of textured, colour-interpolated convex polygons into a raw pixel
// buffer. Memory images use it for their transformed and triangle blits; the display's
// surface images hand it a locked surface.

#include "graphics/Image.h"

#include <cstdint>

namespace Kite {

enum PixelFormatCode {
    kFormat8888 = 0x8888,  // 32-bit ARGB
    kFormat888 = 0x888,    // 32-bit RGB, alpha ignored
    kFormat565 = 0x565,
    kFormat555 = 0x555,
};

// Draw modes of both routines: 0 normal (the alpha-over of the tinted, filtered sample),
// 1 additive (the plain additive blit's rule per pixel, the destination's alpha kept;
// at the identity it adds exactly what MemoryImage::Blt adds); others draw nothing.
// A source that is not a MemoryImage draws nothing. Main thread only (static clip pool).

// Draws srcRect of src through the matrix, centred on (x, y).
void BltTransformedToBuffer(Image* src, float x, float y, const Matrix3& matrix, const Rect& clip, const Color& color,
                            int drawMode, const Rect& srcRect, void* buffer, int pitch, int format, bool blend);

// Draws each triangle, moved by (tx, ty). A vertex colour of 0 takes the call's colour.
void BltTrianglesToBuffer(Image* src, const TriVertex (*vertices)[3], int triCount, const Rect& clip,
                          const Color& color, int drawMode, void* buffer, int pitch, int format, float tx, float ty,
                          bool blend);

}  // namespace Kite
