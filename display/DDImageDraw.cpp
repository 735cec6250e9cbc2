// How each drawing operation of a surface image chooses its way: the Direct3D renderer
// on the display's draw surface in 3D, straight into the surface (blitters or
// DirectDraw) when the surface holds the image exactly, else the memory image's drawing
// into the ARGB bits.

#include "display/DDImage.h"

#include <algorithm>

#include "display/D3DInterface.h"
#include "display/DDInterface.h"
#include "graphics/Rasterizer.h"

namespace Kite {

namespace {

// Mode 0 is the normal blend and mode 1 the additive one. On the surface way, other values draw
// nothing.
bool IsDrawMode(int drawMode)
{
    return drawMode == 0 || drawMode == 1;
}

// Such a colour leaves the source pixels unchanged, which is what a plain DirectDraw copy needs.
bool IsOpaqueWhite(const Color& c)
{
    return c.GetRed() == 255 && c.GetGreen() == 255 && c.GetBlue() == 255 && c.GetAlpha() == 255;
}

// Keeps a blit of srcRect to (x, y) inside both images; false when nothing is left.
bool ClipBlit(const Image* dest, const Image* src, int& x, int& y, Rect& sr)
{
    // A source start left of the image moves the destination by the same amount. With sr.mX = -3,
    // a width of 10 and x = 5, the result is sr.mX = 0, a width of 7 and x = 8.
    if (sr.mX < 0) {
        x -= sr.mX;
        sr.mWidth += sr.mX;
        sr.mX = 0;
    }
    if (sr.mY < 0) {
        y -= sr.mY;
        sr.mHeight += sr.mY;
        sr.mY = 0;
    }
    // The reverse case: columns left of the destination are skipped in the source. With x = -4 and
    // a width of 10, sr.mX grows by 4, the width becomes 6 and x becomes 0.
    if (x < 0) {
        sr.mX -= x;
        sr.mWidth += x;
        x = 0;
    }
    if (y < 0) {
        sr.mY -= y;
        sr.mHeight += y;
        y = 0;
    }
    // Both origins are non-negative by now, so the limits on the right and bottom can be taken in
    // one step. A width or height already below zero stays so and makes the result false.
    sr.mWidth = std::min({sr.mWidth, src->mWidth - sr.mX, dest->mWidth - x});
    sr.mHeight = std::min({sr.mHeight, src->mHeight - sr.mY, dest->mHeight - y});
    return sr.mWidth > 0 && sr.mHeight > 0;
}

// The same for a blit mirrored left to right: the source's left columns land on the
// destination's right.
bool ClipMirroredBlit(const Image* dest, const Image* src, int& x, int& y, Rect& sr)
{
    // Columns missing at the source's left would land at the right end, so the width shrinks and x
    // stays.
    if (sr.mX < 0) {
        sr.mWidth += sr.mX;
        sr.mX = 0;
    }
    // Columns missing at the source's right would land at the left end, so x moves instead. With
    // sr.mX = 6, a width of 10 and a source 12 wide, cut is 4: the width becomes 6 and x grows by
    // 4.
    if (sr.mX + sr.mWidth > src->mWidth) {
        const int cut = sr.mX + sr.mWidth - src->mWidth;
        sr.mWidth -= cut;
        x += cut;
    }
    // What falls off the destination's left is the source's right end, so sr.mX keeps its value.
    if (x < 0) {
        sr.mWidth += x;
        x = 0;
    }
    // What falls off the destination's right is the source's left end. With x = 95, a width of 10
    // and a destination 100 wide, cut is 5: the width becomes 5 and sr.mX grows by 5.
    if (x + sr.mWidth > dest->mWidth) {
        const int cut = x + sr.mWidth - dest->mWidth;
        sr.mWidth -= cut;
        sr.mX += cut;
    }
    // Rows are not mirrored, so from here the clipping is that of ClipBlit().
    if (sr.mY < 0) {
        y -= sr.mY;
        sr.mHeight += sr.mY;
        sr.mY = 0;
    }
    if (y < 0) {
        sr.mY -= y;
        sr.mHeight += y;
        y = 0;
    }
    sr.mHeight = std::min({sr.mHeight, src->mHeight - sr.mY, dest->mHeight - y});
    return sr.mWidth > 0 && sr.mHeight > 0;
}

// Also false for an empty rectangle. BltRotated() uses it to refuse a source part that reaches
// outside its image.
bool WithinImage(const Rect& r, const Image* image)
{
    return r.mX >= 0 && r.mY >= 0 && r.mWidth > 0 && r.mHeight > 0 && r.mX + r.mWidth <= image->mWidth &&
           r.mY + r.mHeight <= image->mHeight;
}

// Reads the display without a null check, so it may be called just where UsesD3D() has answered
// true. The display keeps ownership of the renderer.
D3DInterface* RendererOf(DDInterface* display)
{
    return display->mRenderer.get();
}

}  // namespace

// False means that nothing was drawn and the caller has to fill the polygon another way.
bool DDImage::FillPolygon(const Point* points, int count, const Rect* clip, const Color& color, int drawMode, int tx,
                          int ty)
{
    if (!UsesD3D())
        return false;
    RendererOf(mDDInterface)->FillPolygon(points, count, clip, color, drawMode, tx, ty);
    return true;
}

// The alpha flags are refreshed before IsSurfaceEligible() reads them. If the surface cannot be
// drawn into, control falls through to the memory image with the original rectangle.
void DDImage::FillRect(const Rect& rect, const Color& color, int drawMode)
{
    if (UsesD3D()) {
        RendererOf(mDDInterface)->FillRect(rect, color, drawMode);
        return;
    }
    UpdateAlphaFlags();
    if (IsSurfaceEligible()) {
        if (!IsDrawMode(drawMode))
            return;
        const Rect r = rect.Intersection(Rect(0, 0, mWidth, mHeight));
        if (r.mWidth <= 0 || r.mHeight <= 0)
            return;
        // The memory copies are dropped after the surface has been changed, because they no longer
        // match it. On failure they must survive, as the memory drawing below works on them.
        if (drawMode == 0 ? FillRectNormal(r, color) : FillRectAdditive(r, color)) {
            DropMemoryCopies();
            return;
        }
    }
    MemoryImage::FillRect(rect, color, drawMode);
}

// In 3D the renderer takes the line as it is. Otherwise horizontal and vertical lines become one
// pixel thick rectangles, and just the slanted ones reach the line blitters.
void DDImage::DrawLine(double x1, double y1, double x2, double y2, const Color& color, int drawMode)
{
    if (UsesD3D()) {
        RendererOf(mDDInterface)->DrawLine(x1, y1, x2, y2, color, drawMode);
        return;
    }
    UpdateAlphaFlags();
    if (IsSurfaceEligible()) {
        // Straight lines are fills (which dispatch again).
        if (y1 == y2) {
            // Both ends are included and cut to whole pixels: from 7.6 to 2.3, left is 2, right is
            // 7 and the width is 6. Since y1 equals y2, the height expression gives 1. A line of a
            // single point also ends here, as a 1 by 1 fill.
            const int left = static_cast<int>(std::min(x1, x2)), right = static_cast<int>(std::max(x1, x2));
            FillRect(Rect(left, static_cast<int>(y1), right - left + 1, static_cast<int>(y2 - y1 + 1.0)), color,
                     drawMode);
            return;
        }
        if (x1 == x2) {
            const int top = static_cast<int>(std::min(y1, y2)), bottom = static_cast<int>(std::max(y1, y2));
            FillRect(Rect(static_cast<int>(x1), top, static_cast<int>(x2 - x1 + 1.0), bottom - top + 1), color,
                     drawMode);
            return;
        }
        // Tested after the straight lines, because FillRect() checks the mode itself.
        if (!IsDrawMode(drawMode))
            return;
        if (drawMode == 0 ? DrawLineNormal(x1, y1, x2, y2, color) : DrawLineAdditive(x1, y1, x2, y2, color)) {
            DropMemoryCopies();
            return;
        }
    }
    MemoryImage::DrawLine(x1, y1, x2, y2, color, drawMode);
}

// On the surface way the source must be a MemoryImage and the mode 0 or 1; anything else draws
// nothing there. A surface that cannot be drawn into hands over to the memory image.
void DDImage::Blt(Image* src, int x, int y, const Rect& srcRect, const Color& color, int drawMode)
{
    UpdateAlphaFlags();
    if (UsesD3D()) {
        BltD3D(src, x, y, srcRect, color, drawMode);
        return;
    }
    // In 3D no image is surface eligible, yet the cursor images still have to be composed in their
    // own surfaces; the second test lets them in.
    if (IsSurfaceEligible() || IsCursorArea()) {
        if (!IsDrawMode(drawMode) || !dynamic_cast<MemoryImage*>(src))
            return;
        // A copy, since ClipBlit() changes the rectangle it is given.
        Rect sr = srcRect;
        if (!ClipBlit(this, src, x, y, sr))
            return;
        if (drawMode == 0 ? BltNormal(src, x, y, sr, color) : BltAdditive(src, x, y, sr, color)) {
            DropMemoryCopies();
            return;
        }
    }
    MemoryImage::Blt(src, x, y, srcRect, color, drawMode);
}

// Outside 3D this is BltRotated() with an angle of 0. In 3D the visible part, worked out here,
// selects the renderer's call.
void DDImage::BltFloat(Image* src, float x, float y, const Rect& srcRect, const Rect& clip, const Color& color,
                       int drawMode)
{
    if (UsesD3D()) {
        // Whole: a filtered blit; partly visible: a clipped one; else nothing.
        MemoryImage* image = dynamic_cast<MemoryImage*>(src);
        if (!image)
            return;
        const double w = srcRect.mWidth, h = srcRect.mHeight;
        // With an image 20 wide and a clip from 0 to 100, x = 10.5 gives 10.5 to 30.5, so 20 are
        // visible and the image counts as whole horizontally. At x = 90.5 the right edge stops at
        // 100, 9.5 are visible and the clipped call is used.
        const double left = std::max<double>(clip.mX, x), right = std::min<double>(x + w, clip.mX + clip.mWidth);
        const double top = std::max<double>(clip.mY, y), bottom = std::min<double>(y + h, clip.mY + clip.mHeight);
        double visibleW = right - left, visibleH = bottom - top;
        // A negative extent means that the image lies outside the clip in that direction. Both are
        // zeroed, so that two negative values cannot pass as a visible area.
        if (visibleW < 0 || visibleH < 0)
            visibleW = visibleH = 0;
        if (visibleW == w && visibleH == h)
            RendererOf(mDDInterface)->Blt(image, x, y, srcRect, color, drawMode, true);
        else if (visibleW != 0 && visibleH != 0)
            RendererOf(mDDInterface)->BltClipF(image, x, y, srcRect, clip, color, drawMode);
        return;
    }
    // A rotation by 0 places the image with sub-pixel accuracy.
    BltRotated(src, x, y, srcRect, clip, color, drawMode, 0.0, 0.0f, 0.0f);
}

void DDImage::BltRotated(Image* src, float x, float y, const Rect& srcRect, const Rect& clip, const Color& color,
                         int drawMode, double angle, float centerX, float centerY)
{
    // Stands before the 3D branch, so a screen image in video memory takes no rotated blit at all,
    // nor a BltFloat() that arrives here.
    if (mVideoMemoryScreen)
        return;
    UpdateAlphaFlags();
    if (UsesD3D()) {
        if (MemoryImage* image = dynamic_cast<MemoryImage*>(src))
            RendererOf(mDDInterface)->BltRotated(image, x, y, clip, color, drawMode, angle, centerX, centerY, srcRect);
        return;
    }
    if (IsSurfaceEligible()) {
        if (!IsDrawMode(drawMode))
            return;
        AreaD bounds;
        // bounds must not reach past the image, because the rotating blitter writes within them;
        // the clip alone could be larger than the image.
        const Rect inside = clip.Intersection(Rect(0, 0, mWidth, mHeight));
        if (!GetRotatedBltBounds(x, y, srcRect, inside, angle, bounds, centerX, centerY))
            return;
        MemoryImage* image = dynamic_cast<MemoryImage*>(src);
        // The source part is not clipped here: if it reaches outside the image, nothing is drawn.
        if (!image || !WithinImage(srcRect, image))
            return;
        if (BltRotatedToSurface(image, x, y, srcRect, bounds, color, drawMode, angle, centerX, centerY)) {
            DropMemoryCopies();
            return;
        }
    }
    MemoryImage::BltRotated(src, x, y, srcRect, clip, color, drawMode, angle, centerX, centerY);
}

// Outside 3D there are two ways. The filtered one builds a scaled picture first; the fast one
// tries DirectDraw, then the nearest-pixel blitter, then the memory image.
void DDImage::StretchBlt(Image* src, const Rect& destRect, const Rect& srcRect, const Rect& clip, const Color& color,
                         int drawMode, bool fast)
{
    UpdateAlphaFlags();
    if (UsesD3D()) {
        if (MemoryImage* image = dynamic_cast<MemoryImage*>(src))
            RendererOf(mDDInterface)->StretchBlt(image, destRect, srcRect, clip, color, drawMode, fast, false);
        return;
    }
    // clipped receives the visible destination in whole pixels, and area the part of the source
    // that belongs to it, which may start or end within a pixel.
    AreaD area;
    Rect clipped;
    if (!ClipStretchRects(srcRect, clip.Intersection(Rect(0, 0, mWidth, mHeight)), destRect, area, clipped))
        return;
    MemoryImage* image = dynamic_cast<MemoryImage*>(src);
    if (!fast) {
        if (IsSurfaceEligible()) {
            if (!IsDrawMode(drawMode) || !image)
                return;
            // Filtered into a picture of the clipped size, which is then blitted.
            MemoryImage scaled;
            scaled.SetBits(nullptr, clipped.mWidth, clipped.mHeight);
            // The destination is moved so that clipped's corner becomes (0, 0): with destRect.mX =
            // 20 and clipped.mX = 50 it starts at -30 in the picture. White and mode 0 keep the
            // scaling neutral, so colour and mode are applied once, by the blit that follows.
            scaled.MemoryImage::StretchBlt(
                image, Rect(destRect.mX - clipped.mX, destRect.mY - clipped.mY, destRect.mWidth, destRect.mHeight),
                srcRect, Rect(0, 0, clipped.mWidth, clipped.mHeight), Color::White, 0, false);
            // Blt() drops the memory copies itself if it draws into the surface, so nothing is
            // left to do here.
            Blt(&scaled, clipped.mX, clipped.mY, Rect(0, 0, clipped.mWidth, clipped.mHeight), color, drawMode);
            return;
        }
        MemoryImage::StretchBlt(src, destRect, srcRect, clip, color, drawMode, false);
        return;
    }
    if (!IsDrawMode(drawMode))
        return;
    DDImage* surfaceSrc = dynamic_cast<DDImage*>(src);
    // The DirectDraw test below reads the source's mHasAlpha, which has to be current.
    if (image)
        image->UpdateAlphaFlags();
    // DirectDraw can stretch an untinted source without alpha in normal mode; a transparent colour
    // is allowed, since HardwareBlt() applies the colour key.
    if (surfaceSrc && drawMode == 0 && IsOpaqueWhite(color) && !surfaceSrc->mHasAlpha && surfaceSrc->GetSurface()) {
        // DirectDraw takes whole pixels, so the edges are cut down: an area from 2.5 with a width
        // of 10.2 ends at 12.7 and becomes 2 to 12.
        const RECT from = {static_cast<LONG>(area.mX), static_cast<LONG>(area.mY),
                           static_cast<LONG>(area.mX + area.mWidth), static_cast<LONG>(area.mY + area.mHeight)};
        const RECT to = {clipped.mX, clipped.mY, clipped.mX + clipped.mWidth, clipped.mY + clipped.mHeight};
        if (HardwareBlt(surfaceSrc, to, from)) {
            DropMemoryCopies();
            return;
        }
    }
    if (!image)
        return;
    // Reached also after a failed DirectDraw blit. Unlike that one, it takes colour, additive mode
    // and the fractional area.
    if (StretchToSurface(image, clipped, area, color, drawMode, false)) {
        DropMemoryCopies();
        return;
    }
    MemoryImage::StretchBlt(src, destRect, srcRect, clip, color, drawMode, false);
}

// Outside 3D, fast makes no difference: the nearest-pixel blitter does the work with its mirror
// flag set. The clipping has its own function because a cut on one side of the destination removes
// source columns from the opposite side.
void DDImage::StretchBltMirrored(Image* src, const Rect& destRect, const Rect& srcRect, const Rect& clip,
                                 const Color& color, int drawMode, bool fast)
{
    UpdateAlphaFlags();
    if (UsesD3D()) {
        if (MemoryImage* image = dynamic_cast<MemoryImage*>(src))
            RendererOf(mDDInterface)->StretchBlt(image, destRect, srcRect, clip, color, drawMode, fast, true);
        return;
    }
    AreaD area;
    Rect clipped;
    if (!ClipStretchRectsMirrored(srcRect, clip.Intersection(Rect(0, 0, mWidth, mHeight)), destRect, area, clipped))
        return;
    MemoryImage* image = dynamic_cast<MemoryImage*>(src);
    if (!image || !IsDrawMode(drawMode))
        return;
    if (StretchToSurface(image, clipped, area, color, drawMode, true))
        DropMemoryCopies();
}

// The surface way needs ClipMirroredBlit() here; plain clipping would remove columns from the
// wrong end of the source.
void DDImage::BltMirrored(Image* src, int x, int y, const Rect& srcRect, const Color& color, int drawMode)
{
    UpdateAlphaFlags();
    if (UsesD3D()) {
        if (MemoryImage* image = dynamic_cast<MemoryImage*>(src))
            RendererOf(mDDInterface)
                ->BltMirror(image, static_cast<float>(x), static_cast<float>(y), srcRect, color, drawMode, false);
        return;
    }
    if (!IsDrawMode(drawMode) || !dynamic_cast<MemoryImage*>(src))
        return;
    Rect sr = srcRect;
    if (!ClipMirroredBlit(this, src, x, y, sr))
        return;
    // The copies are kept if the surface could not be drawn into, as they are then still valid.
    if (drawMode == 0 ? BltMirrorNormal(src, x, y, sr, color) : BltMirrorAdditive(src, x, y, sr, color))
        DropMemoryCopies();
}

namespace {

// The raster format code of a locked surface; 0 for 16-bit masks other than 565 and 555.
int FormatCode(const SurfaceView& v)
{
    // At 32 bits the masks are not looked at; at 16 bits they decide between six and five bits of
    // green.
    if (v.bitsPerPixel == 32)
        return kFormat888;
    if (v.red.mask == 0xF800 && v.green.mask == 0x07E0 && v.blue.mask == 0x001F)
        return kFormat565;
    if (v.red.mask == 0x7C00 && v.green.mask == 0x03E0 && v.blue.mask == 0x001F)
        return kFormat555;
    return 0;
}

}  // namespace

// Outside 3D the rasterizer writes straight into the locked surface if its format has a code;
// otherwise the memory image does the drawing.
void DDImage::BltTransformed(Image* src, float x, float y, const Matrix3& matrix, const Rect& clip, const Color& color,
                             int drawMode, const Rect& srcRect, bool blend)
{
    if (UsesD3D()) {
        if (MemoryImage* image = dynamic_cast<MemoryImage*>(src))
            RendererOf(mDDInterface)->BltTransformed(image, &clip, color, drawMode, srcRect, matrix, blend, x, y, true);
        return;
    }
    SurfaceView view;
    // The test for drawing an image onto itself comes first, so that no lock is taken in that
    // case. Once LockForDrawing() succeeds, both outcomes of the format test must pass the unlock
    // below.
    if (src != this && LockForDrawing(view)) {
        const int format = FormatCode(view);
        if (format) {
            // Clipped to the view and not to the image, because the view may be smaller, and the
            // rasterizer writes through a bare pointer and pitch.
            const Rect inside = clip.Intersection(Rect(0, 0, view.width, view.height));
            BltTransformedToBuffer(src, x, y, matrix, inside, color, drawMode, srcRect, view.pixels, view.pitch, format,
                                   blend);
        }
        // Released before the memory image can take over, which happens when format is 0.
        UnlockSurface();
        if (format) {
            // The surface is now the only current copy.
            DropMemoryCopies();
            return;
        }
    }
    MemoryImage::BltTransformed(src, x, y, matrix, clip, color, drawMode, srcRect, blend);
}

// Follows the same steps as BltTransformed(): renderer in 3D, else the locked surface, else the
// memory image.
void DDImage::BltTriangles(Image* src, const TriVertex (*vertices)[3], int triCount, const Rect& clip,
                           const Color& color, int drawMode, float tx, float ty, bool blend)
{
    if (UsesD3D()) {
        if (MemoryImage* image = dynamic_cast<MemoryImage*>(src))
            RendererOf(mDDInterface)->BltTriangles(vertices, triCount, color, drawMode, image, tx, ty, blend);
        return;
    }
    SurfaceView view;
    if (src != this && LockForDrawing(view)) {
        const int format = FormatCode(view);
        if (format) {
            // Triangles may reach outside the surface, so the clip has to be limited to the locked
            // area before the rasterizer uses it.
            const Rect inside = clip.Intersection(Rect(0, 0, view.width, view.height));
            BltTrianglesToBuffer(src, vertices, triCount, inside, color, drawMode, view.pixels, view.pitch, format, tx,
                                 ty, blend);
        }
        UnlockSurface();
        // A format of 0 means that nothing was written, so the memory copies stay and are drawn
        // into below.
        if (format) {
            DropMemoryCopies();
            return;
        }
    }
    MemoryImage::BltTriangles(src, vertices, triCount, clip, color, drawMode, tx, ty, blend);
}

// An opaque, uncoloured normal blit of a surface image that has its surface is copied by
// DirectDraw (with the source's colour key); anything else goes to the renderer.
void DDImage::BltD3D(Image* src, int x, int y, const Rect& srcRect, const Color& color, int drawMode)
{
    MemoryImage* image = dynamic_cast<MemoryImage*>(src);
    if (!image)
        return;
    // The choice below depends on the source's alpha flag, and Blt() has refreshed just the flags
    // of the destination.
    image->UpdateAlphaFlags();
    DDImage* surfaceSrc = dynamic_cast<DDImage*>(src);
    if (surfaceSrc && surfaceSrc != this && surfaceSrc->mSurface && drawMode == 0 && IsOpaqueWhite(color) &&
        !surfaceSrc->mHasAlpha) {
        // DirectDraw rejects rectangles that reach outside a surface, so the blit is clipped
        // first. An empty result needs no call to the renderer either.
        Rect sr = srcRect;
        if (!ClipBlit(this, src, x, y, sr))
            return;
        const RECT to = {x, y, x + sr.mWidth, y + sr.mHeight};
        const RECT from = {sr.mX, sr.mY, sr.mX + sr.mWidth, sr.mY + sr.mHeight};
        // A successful copy ends the work; a failed one leaves it to the renderer.
        if (HardwareBlt(surfaceSrc, to, from))
            return;
    }
    RendererOf(mDDInterface)->Blt(image, static_cast<float>(x), static_cast<float>(y), srcRect, color, drawMode, false);
}

}  // namespace Kite
