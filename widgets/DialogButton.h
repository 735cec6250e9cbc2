#pragma once
// The button of a dialog: a nine-cell box cut from a component image (or from the sheet
// rectangles of the looks), pushed in by the press offset while held, with a centred label.

#include "widgets/ButtonWidget.h"

namespace Kite {

class DialogButton : public ButtonWidget
{
public:
    // The component image is not owned; without one the button draws as a ButtonWidget.
    // Shows the hand cursor; colours 0 and 1 start white.
    DialogButton(Image* componentImage, int id, ButtonListener* listener);
    ~DialogButton() override;

    void Draw(Graphics* g) override;

    Image* mComponentImage;
    int mTranslateX = 1;  // press offset
    int mTranslateY = 1;
    int mTextOffsetX = 0;  // label offset
    int mTextOffsetY = 0;
};

}  // namespace Kite
