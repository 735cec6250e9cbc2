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

enum DrawMode {
    DRAWMODE_NORMAL = 0,
    DRAWMODE_ADDITIVE = 1
};

class GraphicsState
{
public:
    Image* mDestImage = nullptr;
    float mTransX = 0.0f;
    float mTransY = 0.0f;
    Rect mClipRect;
    Color mColor = Color(0, 0, 0, 255);
    Font* mFont = nullptr;  // not owned
    int mDrawMode = DRAWMODE_NORMAL;
    bool mColorizeImages = false;
    bool mFastStretch = false;
    bool mWriteColoredString = true;
    bool mSmoothStretch = false;
};

class Graphics : public GraphicsState
{
public:
    // A null image selects the shared empty image (everything is clipped away).
    explicit Graphics(Image* destImage = nullptr);
    // Copies the current state; the saved-state stack starts empty.
    Graphics(const Graphics& other);
    Graphics& operator=(const Graphics& other);
    virtual ~Graphics() {}

    // A heap copy of this context; the caller deletes it.
    Graphics* Create() const;

    void PushState();
    void PopState();

    Font* GetFont() const { return mFont; }
    void SetFont(Font* font) { mFont = font; }
    void SetColor(const Color& color) { mColor = color; }
    const Color& GetColor() const { return mColor; }
    void SetDrawMode(int drawMode) { mDrawMode = drawMode; }
    int GetDrawMode() const { return mDrawMode; }
    void SetColorizeImages(bool on) { mColorizeImages = on; }
    bool GetColorizeImages() const { return mColorizeImages; }
    void SetFastStretch(bool on) { mFastStretch = on; }
    bool GetFastStretch() const { return mFastStretch; }
    void SetSmoothStretch(bool on) { mSmoothStretch = on; }
    bool GetSmoothStretch() const { return mSmoothStretch; }
    void SetWriteColoredString(bool on) { mWriteColoredString = on; }
    Image* GetDestImage() const { return mDestImage; }
    const Rect& GetClipRect() const { return mClipRect; }

    void Translate(int dx, int dy);
    void ClipRect(int x, int y, int w, int h);
    void SetClipRect(int x, int y, int w, int h);

    void FillRect(int x, int y, int w, int h);
    void FillRect(const Rect& r) { FillRect(r.mX, r.mY, r.mWidth, r.mHeight); }
    void DrawRect(int x, int y, int w, int h);
    void DrawRect(const Rect& r) { DrawRect(r.mX, r.mY, r.mWidth, r.mHeight); }
    void DrawString(const std::string& text, int x, int y);

    void DrawImage(Image* image, int x, int y);
    void DrawImagePart(Image* image, int x, int y, const Rect& srcRect);
    void DrawImageStretched(Image* image, int x, int y, int w, int h);
    void DrawImageStretchedPart(Image* image, const Rect& destRect, const Rect& srcRect);
    void DrawImageFrame(Image* image, int x, int y, int frame);
    void DrawImageFrameCell(Image* image, int x, int y, int column, int row);
    void DrawImageBox(const Rect& destRect, Image* image);
    void DrawImageBoxPart(const Rect& srcRect, const Rect& destRect, Image* image);

    // Coloured text: "^RRGGBB^" switches the colour, "^^" writes one caret. justification
    // -1 left, 0 centre, 1 right. Returns the width written.
    int WriteString(const std::string& text, int x, int y, int width = -1, int justification = -1, bool draw = true,
                    int first = 0, int length = -1);
    // Writes the text wrapped at the rectangle's width; returns the height used.
    int WriteWordWrapped(const Rect& rect, const std::string& text, int lineSpacing = -1, int justification = -1,
                         int* maxWidth = nullptr);
    int GetWordWrappedHeight(int width, const std::string& text, int lineSpacing = -1, int* maxWidth = nullptr);

    // The empty image that a context without destination draws onto.
    static Image* SharedEmptyImage();

private:
    int TransX(int x) const { return static_cast<int>(static_cast<double>(x) + static_cast<double>(mTransX)); }
    int TransY(int y) const { return static_cast<int>(static_cast<double>(y) + static_cast<double>(mTransY)); }
    const Color& ImageColor() const;

    std::vector<GraphicsState> mStateStack;
};

}  // namespace Kite
