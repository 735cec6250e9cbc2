/*
 * Draws a dialog's button as a component image stretched into a box, with the label centred over
 * it. Painting falls back to ButtonWidget when there is no image. The press offset is applied to
 * the shared context while the button is held and taken off again at the end.
 */
#include "widgets/DialogButton.h"

#include "graphics/Font.h"
#include "graphics/Graphics.h"

namespace Kite {

namespace {

const int kDialogButtonColors[][3] = {{255, 255, 255}, {255, 255, 255}};

}  // namespace

DialogButton::DialogButton(Image* componentImage, int id, ButtonListener* listener)
    : ButtonWidget(id, listener), mComponentImage(componentImage)
{
    mDoFinger = true;
    SetColorsRGB(kDialogButtonColors, 2);
}

DialogButton::~DialogButton()
{}

void DialogButton::Draw(Graphics* g)
{
    if (mComponentImage == nullptr) {
        ButtonWidget::Draw(g);
        return;
    }
    EnsureFont(12, 1);

    const bool pressed = IsButtonDown();
    const Rect box(0, 0, mWidth, mHeight);
    // A normal rectangle of zero width selects the whole image, which moves with the press offset.
    // Otherwise the box is drawn before the translation, so it stays put and just the label
    // shifts.
    if (mNormalRect.mWidth == 0) {
        if (pressed)
            g->Translate(mTranslateX, mTranslateY);
        g->DrawImageBox(box, mComponentImage);
    } else {
        const Rect& src = pressed ? mDownRect : (mIsOver ? mOverRect : mNormalRect);
        g->DrawImageBoxPart(src, box, mComponentImage);
        if (pressed)
            g->Translate(mTranslateX, mTranslateY);
    }

    g->SetColorizeImages(true);
    g->SetColor(mIsOver ? GetColor(1) : GetColor(0));
    Font* font = mFont.get();
    if (font != nullptr) {
        g->SetFont(font);
        // A 40-pixel label in a 100-pixel button starts at 30, before the text offset.
        const int x = (mWidth - font->StringWidth(mLabel)) / 2 + mTextOffsetX;
        const int y = LabelBaseline(font, font->GetAscentPadding()) + mTextOffsetY;
        g->DrawString(mLabel, x, y);
    }
    g->SetColorizeImages(false);
    // Back by the same offset, so that a changed press offset leaves the context as it was.
    if (pressed)
        g->Translate(-mTranslateX, -mTranslateY);
}

}  // namespace Kite
