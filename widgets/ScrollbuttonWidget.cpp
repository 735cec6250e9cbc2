/*
 * Paints the button in layers: the face, then a raised bevel or a pressed outline, then the arrow
 * on top. The down, over and disabled flags are only read here; they come from the base class.
 */
#include "widgets/ScrollbuttonWidget.h"

#include "graphics/Graphics.h"

namespace Kite {

ScrollbuttonWidget::ScrollbuttonWidget(int id, ButtonListener* listener, int arrowType)
    : ButtonWidget(id, listener), mType(arrowType)
{}

ScrollbuttonWidget::~ScrollbuttonWidget()
{}

void ScrollbuttonWidget::Draw(Graphics* g)
{
    g->SetColor(kScrollFace);
    g->FillRect(0, 0, mWidth, mHeight);

    int offset = 0;
    // The pressed look needs the pointer still over the button. The offset of 1 then shifts the
    // arrow right and down with it.
    if (mIsDown && mIsOver && !mDisabled) {
        g->SetColor(kScrollShade);
        g->DrawRect(0, 0, mWidth - 1, mHeight - 1);
        offset = 1;
    } else {
        g->SetColor(Color::White);
        g->FillRect(1, 1, mWidth - 2, 1);
        g->FillRect(1, 1, 1, mHeight - 2);
        g->SetColor(Color::Black);
        g->FillRect(0, mHeight - 1, mWidth, 1);
        g->FillRect(mWidth - 1, 0, 1, mHeight);
        g->SetColor(kScrollShade);
        g->FillRect(1, mHeight - 2, mWidth - 2, 1);
        g->FillRect(mWidth - 2, 1, 1, mHeight - 2);
    }

    g->SetColor(mDisabled ? kScrollShade : Color::Black);
    // Four rows of lengths 1, 3, 5 and 7, the tip first.
    if (!mHorizontal && mType != 3 && mType != 4) {
        const bool up = mId == 0 || mType == 1;
        for (int i = 0; i < 4; i++) {
            // At height 16 the up arrow fills rows 6 to 9 with its tip at 6; the down arrow uses
            // the same rows from 9 upwards.
            const int y = up ? (mHeight - 4) / 2 + i + offset : (mHeight - 4) / 2 - i + offset + 3;
            g->FillRect(mWidth / 2 - i + offset - 1, y, 2 * i + 1, 1);
        }
    } else {
        const bool left = mId == 0 || mType == 3;
        for (int i = 0; i < 4; i++) {
            // The same arithmetic along x, with columns in place of rows.
            const int x = left ? (mWidth - 4) / 2 + i + offset : (mWidth - 4) / 2 - i + offset + 3;
            g->FillRect(x, mHeight / 2 - i + offset - 1, 1, 2 * i + 1);
        }
    }
}

}  // namespace Kite
