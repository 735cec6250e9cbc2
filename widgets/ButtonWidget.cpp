/*
 * Turns the hover and press flags inherited from Widget into drawing, fades and listener calls.
 * Enter, leave, press and release request any repaint before they notify the listener. Update
 * sends the hold ticks and moves mOverAlpha one step per call, starting from the value that
 * MouseEnter or MouseLeave left in it. Draw only reads this state to choose a look, apart from
 * creating a missing font on first need.
 */
#include "widgets/ButtonWidget.h"

#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "widgets/ButtonListener.h"
#include "widgets/HostAccess.h"
#include "widgets/WidgetManager.h"

#include <algorithm>

namespace Kite {

namespace {

const int kButtonColors[][3] = {{0, 0, 0}, {0, 0, 0}};

// Greys of the plain look: the face, and the line just inside the black edges.
const Color kFace(212, 212, 212);
const Color kShade(132, 132, 132);

}  // namespace

ButtonWidget::ButtonWidget(int id, ButtonListener* listener) : mId(id), mButtonListener(listener)
{
    mHasAlpha = true;
    SetColorsRGB(kButtonColors, 2);
}

// Defined here because deleting mFont needs the complete Font type, which the header only forward
// declares.
ButtonWidget::~ButtonWidget()
{}

void ButtonWidget::DrawButtonImage(Graphics* g, Image* image, const Rect& srcRect, int x, int y)
{
    if (srcRect.mWidth == 0)
        g->DrawImage(image, x, y);
    else
        g->DrawImagePart(mButtonImage, x, y, srcRect);
}

// Duplicate runs before reset deletes the old font, so passing the button's own font works too.
void ButtonWidget::SetFont(Font* font)
{
    mFont.reset(font != nullptr ? font->Duplicate() : nullptr);
}

bool ButtonWidget::IsButtonDown()
{
    return mIsDown && mIsOver && !mDisabled;
}

void ButtonWidget::Update()
{
    Widget::Update();
    // Sent before the fade code, whose early returns would otherwise skip it.
    if (mIsDown && mIsOver && mButtonListener != nullptr)
        mButtonListener->ButtonDownTick(mId);
    // Held with the pointer dragged off: the fade stays frozen until the button is released or the
    // pointer returns.
    if (mIsDown && !mIsOver)
        return;
    if (!mIsOver) {
        if (mOverAlpha > 0) {
            if (mOverAlphaSpeed > 0) {
                mOverAlpha -= mOverAlphaSpeed;
                // A step that lands on 0 or above ends here; one that overshoots falls through to
                // be set to 0. With a speed of 0.4 the values run 1, 0.6, 0.2, then 0 instead of
                // -0.2.
                if (mOverAlpha >= 0) {
                    MarkDirty();
                    return;
                }
            }
            mOverAlpha = 0;
            MarkDirty();
        }
        return;
    }
    // The cap keeps the alpha in Draw within 255: steps of 0.4 give 0.4, 0.8, 1.
    if (mOverAlphaFadeInSpeed > 0 && mOverAlpha < 1) {
        mOverAlpha = std::min(1.0, mOverAlpha + mOverAlphaFadeInSpeed);
        MarkDirty();
    }
}

void ButtonWidget::EnsureFont(int pointSize, int charset)
{
    WidgetHost* host = HostOf(this);
    if (mFont || mLabel.empty() || host == nullptr)
        return;
    mFont.reset(host->CreateSystemFont("SansSerif", pointSize, charset, false, false, false));
}

// Integer arithmetic: height 30, ascent 12 and no padding give (30 - 2 - 0 - 1 + 12) / 2 = 19.
int ButtonWidget::LabelBaseline(Font* font, int ascentPadding) const
{
    const int ascent = font->GetAscent();
    return (mHeight - ascent / 6 - ascentPadding - 1 + ascent) / 2;
}

void ButtonWidget::Draw(Graphics* g)
{
    if (mBtnNoDraw)
        return;
    EnsureFont(10, 0);

    bool pressed = IsButtonDown();
    // Inversion comes after IsButtonDown, so an inverted button that is disabled draws as pressed.
    if (mInverted)
        pressed = !pressed;

    Font* font = mFont.get();
    int labelX = 0;
    int labelY = 0;
    if (font != nullptr) {
        const int labelWidth = font->StringWidth(mLabel);
        // For a button 100 wide and a label 40 wide, centring gives x = 30 and right alignment x =
        // 60.
        if (mLabelJustify == 0)
            labelX = (mWidth - labelWidth) / 2;
        else if (mLabelJustify == 1)
            labelX = mWidth - labelWidth;
        labelY = LabelBaseline(font, 0);
    }
    g->SetFont(font);

    const bool hasNormal = HasLook(mButtonImage, mNormalRect);
    // An over or disabled image alone does not leave the plain look; a button or down image is
    // needed.
    if (mButtonImage == nullptr && mDownImage == nullptr) {
        // The plain look: a grey face with a bevel that is raised or sunk.
        if (!mFrameNoDraw) {
            g->SetColor(kFace);
            g->FillRect(0, 0, mWidth, mHeight);
        }
        const Color& light = pressed ? Color::Black : Color::White;
        const Color& dark = pressed ? Color::White : Color::Black;
        if (!mFrameNoDraw) {
            g->SetColor(light);
            g->FillRect(0, 0, mWidth - 1, 1);
            g->FillRect(0, 0, 1, mHeight - 1);
            // The second pair of lines runs the full width and height and so owns the corners that
            // the first pair stops short of.
            g->SetColor(dark);
            g->FillRect(0, mHeight - 1, mWidth, 1);
            g->FillRect(mWidth - 1, 0, 1, mHeight);
            g->SetColor(kShade);
            // The grey line lies inside whichever edges are black: top and left when sunk, bottom
            // and right when raised.
            if (pressed) {
                g->FillRect(1, 1, mWidth - 3, 1);
                g->FillRect(1, 1, 1, mHeight - 3);
            } else {
                g->FillRect(1, mHeight - 2, mWidth - 2, 1);
                g->FillRect(mWidth - 2, 1, 1, mHeight - 2);
            }
        }
        if (pressed) {
            g->SetColor(Color::Black);
            g->DrawString(mLabel, labelX + 1, labelY + 1);
        } else {
            g->SetColor(mIsOver ? GetColor(1) : GetColor(0));
            g->DrawString(mLabel, labelX, labelY);
        }
        return;
    }

    if (!pressed) {
        // The disabled look comes first, so a fade still in progress does not show through it.
        if (mDisabled && HasDisabledLook()) {
            DrawButtonImage(g, mDisabledImage, mDisabledRect, 0, 0);
        } else if (mOverAlpha > 0 && HasOverLook()) {
            // The over look is blended on top of the normal one, so the normal look has to be
            // painted first. mOverAlpha 0.5 becomes alpha 127.
            if (hasNormal)
                DrawButtonImage(g, mButtonImage, mNormalRect, 0, 0);
            g->SetColorizeImages(true);
            g->SetColor(Color(255, 255, 255, static_cast<int>(mOverAlpha * 255)));
            DrawButtonImage(g, mOverImage, mOverRect, 0, 0);
            g->SetColorizeImages(false);
        } else if ((mIsOver || mIsDown) && HasOverLook()) {
            // Reached with mOverAlpha at 0: the over look at full strength, also while the button
            // is held with the pointer off it.
            DrawButtonImage(g, mOverImage, mOverRect, 0, 0);
        } else if (hasNormal) {
            DrawButtonImage(g, mButtonImage, mNormalRect, 0, 0);
        }
        g->SetColor(mIsOver ? GetColor(1) : GetColor(0));
        g->DrawString(mLabel, labelX, labelY);
        return;
    }

    // Without a down look the over or normal one is shifted by a pixel to suggest the press.
    // mButtonImage is set in both fallbacks, since the plain look has already returned when both
    // it and mDownImage are null.
    if (HasLook(mDownImage, mDownRect))
        DrawButtonImage(g, mDownImage, mDownRect, 0, 0);
    else if (HasOverLook())
        DrawButtonImage(g, mOverImage, mOverRect, 1, 1);
    else
        DrawButtonImage(g, mButtonImage, mNormalRect, 1, 1);
    g->SetColor(GetColor(1));
    g->DrawString(mLabel, labelX + 1, labelY + 1);
}

void ButtonWidget::SetDisabled(bool disabled)
{
    Widget::SetDisabled(disabled);
    if (HasDisabledLook())
        MarkDirty();
}

void ButtonWidget::MouseEnter()
{
    // Without a fade-in, a leftover fade-out value would keep Draw blending at that strength; 0
    // selects the full over look. With a fade-in the value is kept and rises from there.
    if (mOverAlphaFadeInSpeed == 0 && mOverAlpha > 0)
        mOverAlpha = 0;
    // Repaints only if hovering can change the picture; a held button switches between pressed and
    // released.
    if (mIsDown || HasOverLook() || GetColor(0) != GetColor(1))
        MarkDirty();
    if (mButtonListener != nullptr)
        mButtonListener->ButtonMouseEnter(mId);
}

void ButtonWidget::MouseLeave()
{
    // A fade-in cut short at 0.6 fades out from 0.6; only a value of 0 is raised to 1.
    if (mOverAlphaSpeed == 0 && mOverAlpha > 0)
        mOverAlpha = 0;
    else if (mOverAlphaSpeed > 0 && mOverAlpha == 0)
        mOverAlpha = 1;  // the fade-out starts from the full over look
    if (mIsDown || HasOverLook() || GetColor(0) != GetColor(1))
        MarkDirty();
    if (mButtonListener != nullptr)
        mButtonListener->ButtonMouseLeave(mId);
}

void ButtonWidget::MouseMove(int x, int y)
{
    if (mButtonListener != nullptr)
        mButtonListener->ButtonMouseMove(mId, x, y);
}

void ButtonWidget::MouseDown(int x, int y, int clickCount)
{
    Widget::MouseDown(x, y, clickCount);
    MarkDirty();
    if (mButtonListener != nullptr)
        mButtonListener->ButtonPressClicks(mId, clickCount);
}

void ButtonWidget::MouseUpAt(int x, int y)
{
    (void)x;
    (void)y;
    // Dirty first: a click may close the screen that owns the button.
    MarkDirty();
    // The notification is the last step, and no member is touched after it returns.
    if (mIsOver && mWidgetManager != nullptr && mWidgetManager->mHasFocus && mButtonListener != nullptr)
        mButtonListener->ButtonClicked(mId);
}

}  // namespace Kite
