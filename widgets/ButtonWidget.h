#pragma once
// The push button. Draws one of four looks (normal, over, down, disabled), each a whole
// image or a rectangle of one sheet, with the over look fading in and out; without
// images it draws a plain bevelled grey button. Reports hover, press, click and hold to
// its ButtonListener.

#include "core/Rect.h"
#include "widgets/Widget.h"

#include <memory>
#include <string>

namespace Kite {

class ButtonListener;
class Font;
class Image;

class ButtonWidget : public Widget
{
public:
    // Colours 0 (label) and 1 (label while over; while pressed in the image looks) start black.
    ButtonWidget(int id, ButtonListener* listener);
    ~ButtonWidget() override;

    // Draws the whole image at (x, y) when srcRect's width is 0, else that rectangle of
    // the button image (the sheet, whatever image is passed).
    virtual void DrawButtonImage(Graphics* g, Image* image, const Rect& srcRect, int x, int y);
    // Keeps a duplicate of font (null clears it); the old one is deleted.
    virtual void SetFont(Font* font);
    // Held down with the pointer over it and not disabled.
    virtual bool IsButtonDown();

    // Hold ticks while pressed and over; the over look's fade in and out.
    void Update() override;
    void Draw(Graphics* g) override;
    void SetDisabled(bool disabled) override;
    void MouseEnter() override;
    void MouseLeave() override;
    void MouseMove(int x, int y) override;
    void MouseDown(int x, int y, int clickCount) override;
    // Sends ButtonClicked when released over the button while the application has the focus.
    void MouseUpAt(int x, int y) override;

    // A look exists when it has an image or a rectangle of width other than 0.
    static bool HasLook(const Image* image, const Rect& rect) { return image != nullptr || rect.mWidth != 0; }
    bool HasOverLook() const { return HasLook(mOverImage, mOverRect); }
    bool HasDisabledLook() const { return HasLook(mDisabledImage, mDisabledRect); }
    Font* GetFont() const { return mFont.get(); }

    int mId;
    std::string mLabel;
    int mLabelJustify = 0;  // 0 centred, 1 right-aligned, other values left-aligned
    std::unique_ptr<Font> mFont;
    // Looks; not owned. The button image is also the sheet the rectangles cut from.
    Image* mButtonImage = nullptr;
    Image* mOverImage = nullptr;
    Image* mDownImage = nullptr;
    Image* mDisabledImage = nullptr;
    Rect mNormalRect;
    Rect mOverRect;
    Rect mDownRect;
    Rect mDisabledRect;
    bool mInverted = false;     // swaps the pressed and released looks
    bool mBtnNoDraw = false;    // draws nothing at all
    bool mFrameNoDraw = false;  // the plain look draws no face and no bevel
    ButtonListener* mButtonListener;
    double mOverAlpha = 0;             // strength of the over look while it fades, 0..1
    double mOverAlphaSpeed = 0;        // fade-out step per update after the pointer left
    double mOverAlphaFadeInSpeed = 0;  // fade-in step per update while the pointer is over

protected:
    // Creates the fallback system font through the application when there is a label
    // and no font (nothing without a manager or when the application gives none).
    void EnsureFont(int pointSize, int charset);
    // Baseline of a label in the given font: (height - ascent / 6 - padding - 1 + ascent) / 2.
    int LabelBaseline(Font* font, int ascentPadding) const;
};

}  // namespace Kite
