#pragma once
// The drawing context: translation, clipping, colour, font and draw mode over a
// destination image, with a stack of saved states.

#include "core/Color.h"
#include "core/Rect.h"

#include <string>
#include <vector>

namespace Kite {

class Font;
class Image;

// How a drawing call combines with the destination.
enum DrawMode {
    DRAWMODE_NORMAL = 0,   // alpha over
    DRAWMODE_ADDITIVE = 1  // the source colour, scaled by its alpha, is added and saturates
};

// The state a context carries and saves with PushState. Plain data: copying a state is
// cheap, so widgets get translated copies of their parent's context.
class GraphicsState
{
public:
    Image* mDestImage = nullptr;         // drawn onto; never null in a Graphics (the shared empty image)
    float mTransX = 0.0f;                // added to every x before drawing (truncated toward zero)
    float mTransY = 0.0f;                // added to every y before drawing
    Rect mClipRect;                      // in destination pixels, after translation; empty clips all
    Color mColor = Color(0, 0, 0, 255);  // fills, lines, text; tints images when colorizing
    Font* mFont = nullptr;               // used by the text calls; not owned
    int mDrawMode = DRAWMODE_NORMAL;     // DrawMode of every call
    bool mColorizeImages = false;        // false: images drawn with opaque white (unchanged)
    bool mFastStretch = false;           // stretched images use the nearest-pixel routine
    bool mWriteColoredString = true;     // WriteString honours the ^RRGGBB^ and ^^ escapes
    bool mSmoothStretch = false;         // stored and copied; no drawing reads it
};

// The drawing context through which widgets, fonts and game objects draw onto an image.
// Every call translates the caller's coordinates, clips them and calls one operation of
// the destination image. No call reports failure: a context with an empty clip draws
// nothing but still measures text. One thread at a time uses a context.
//
// Contents: construction and saved states | accessors | translation and clipping |
// shapes | images | text.
class Graphics : public GraphicsState
{
public:
    // ---- Construction and saved states ----
    // A null image selects the shared empty image (everything is clipped away). The clip
    // starts as the whole image, the colour opaque black, no font, normal draw mode.
    explicit Graphics(Image* destImage = nullptr);
    // Copies the current state; the saved-state stack starts empty.
    Graphics(const Graphics& other);
    // Takes the other's current state; this context's saved-state stack is kept.
    Graphics& operator=(const Graphics& other);
    virtual ~Graphics() {}

    // A heap copy of this context; the caller deletes it.
    Graphics* Create() const;

    // Saves a copy of the current state on the stack.
    void PushState();
    // Restores and removes the last saved state; nothing when the stack is empty.
    void PopState();

    // ---- Accessors of the state (plain gets and sets) ----
    Font* GetFont() const { return mFont; }
    void SetFont(Font* font) { mFont = font; }
    void SetColor(const Color& color) { mColor = color; }
    const Color& GetColor() const { return mColor; }
    void SetDrawMode(int drawMode) { mDrawMode = drawMode; }
    int GetDrawMode() const { return mDrawMode; }
    void SetColorizeImages(bool on) { mColorizeImages = on; }
    bool GetColorizeImages() const { return mColorizeImages; }
    void SetFastStretch(bool on) { mFastStretch = on; }
    void SetSmoothStretch(bool on) { mSmoothStretch = on; }
    void SetWriteColoredString(bool on) { mWriteColoredString = on; }
    Image* GetDestImage() const { return mDestImage; }
    const Rect& GetClipRect() const { return mClipRect; }

    // ---- Translation and clipping ----
    // Moves the origin by (dx, dy).
    void Translate(int dx, int dy);
    // Narrows the clip to its overlap with the translated rectangle; no overlap leaves an
    // empty clip, so nothing more is drawn on this context.
    void ClipRect(int x, int y, int w, int h);

    // ---- Shapes (in the current colour and draw mode; nothing when its alpha is 0) ----
    void FillRect(int x, int y, int w, int h);
    void FillRect(const Rect& r) { FillRect(r.mX, r.mY, r.mWidth, r.mHeight); }
    // An outline covering (w + 1) x (h + 1) pixels.
    void DrawRect(int x, int y, int w, int h);
    void DrawRect(const Rect& r) { DrawRect(r.mX, r.mY, r.mWidth, r.mHeight); }

    // ---- Images (drawn with opaque white unless colorizing, in the current draw mode) ----
    // The whole image with its top-left corner at (x, y), clipped.
    void DrawImage(Image* image, int x, int y);
    // Part of the image at (x, y); nothing when srcRect leaves the image.
    void DrawImagePart(Image* image, int x, int y, const Rect& srcRect);
    // The whole image stretched to w x h (the image clips itself).
    void DrawImageStretched(Image* image, int x, int y, int w, int h);
    // srcRect of the image stretched onto destRect (destRect is translated).
    void DrawImageStretchedPart(Image* image, const Rect& destRect, const Rect& srcRect);
    // Frame number `frame` of the image's grid, counted row by row.
    void DrawImageFrame(Image* image, int x, int y, int frame);
    // The grid cell (column, row); nothing when either is outside the grid.
    void DrawImageFrameCell(Image* image, int x, int y, int column, int row);
    // The image as a nine-cell box filling destRect: corners once, edges and centre tiled.
    void DrawImageBox(const Rect& destRect, Image* image);
    // The same with srcRect of the image as the nine cells.
    void DrawImageBoxPart(const Rect& srcRect, const Rect& destRect, Image* image);

    // ---- Text (needs a font; without one nothing is drawn and widths are 0) ----
    // The font's DrawString at (x, y) in the current colour, clipped.
    void DrawString(const std::string& text, int x, int y);
    // Coloured text: "^RRGGBB^" switches the colour (the new colour stays in the context),
    // "^^" writes one caret; an escape cut short by the end stops the text there.
    // justification -1 left, 0 centre, 1 right within width; draw false only measures;
    // first and length choose a part of the text (length -1: to the end). Returns the
    // width written, in pixels.
    int WriteString(const std::string& text, int x, int y, int width = -1, int justification = -1, bool draw = true,
                    int first = 0, int length = -1);
    // Writes the text wrapped at the rectangle's width (its height is not used), breaking
    // at spaces and newlines and inside a word too long for a line; lineSpacing -1 is the
    // font's. Restores the colour afterwards. Returns the height used; the widest line goes
    // to maxWidth when given.
    int WriteWordWrapped(const Rect& rect, const std::string& text, int lineSpacing = -1, int justification = -1,
                         int* maxWidth = nullptr);
    // The height WriteWordWrapped would use for this width, without drawing anything.
    int GetWordWrappedHeight(int width, const std::string& text, int lineSpacing = -1, int* maxWidth = nullptr);

    // The empty image that a context without destination draws onto; lives for the run.
    static Image* SharedEmptyImage();

private:
    // Caller coordinate plus translation, computed in double and truncated toward zero.
    int TransX(int x) const { return static_cast<int>(static_cast<double>(x) + static_cast<double>(mTransX)); }
    int TransY(int y) const { return static_cast<int>(static_cast<double>(y) + static_cast<double>(mTransY)); }
    // The colour images are drawn with: the context's when colorizing, else opaque white.
    const Color& ImageColor() const;

    std::vector<GraphicsState> mStateStack;  // saved states, newest last; not copied
};

}  // namespace Kite
