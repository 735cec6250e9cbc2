/*
 * Gives dialogs and their buttons a common look. MakeDialogButton sets pictures, label, font and
 * colours but no size, so each button still needs PlaceDialogButton.
 */
#include "game/shell/DialogLook.h"

#include "core/Color.h"
#include "graphics/Image.h"
#include "widgets/Dialog.h"
#include "widgets/DialogButton.h"

namespace Garden {

namespace {

const Kite::Color kDialogText(248, 255, 68);

}  // namespace

void ApplyDialogLook(Kite::Dialog& dialog, Kite::Font* font, int spaceAfterHeader)
{
    dialog.mContentInsets = Kite::Insets(23, 30, 23, 20);
    dialog.mSpaceAfterHeader = spaceAfterHeader;
    // With a null font the dialog keeps the fonts it already has.
    if (font != nullptr) {
        dialog.SetHeaderFont(font);
        dialog.SetLinesFont(font);
        dialog.SetButtonFont(font);
    }
    dialog.SetColor(0, kDialogText);
    dialog.SetColor(1, kDialogText);
}

std::unique_ptr<Kite::DialogButton> MakeDialogButton(Kite::Image* strip, int id, Kite::ButtonListener* listener,
                                                     const std::string& label, Kite::Font* font)
{
    std::unique_ptr<Kite::DialogButton> button(new Kite::DialogButton(strip, id, listener));
    button->mLabel = label;
    if (strip != nullptr) {
        // Whole-number division: a strip 331 wide gives cells of 110 at 0, 110 and 220, and the
        // last column is never drawn.
        const int cell = strip->GetWidth() / 3;
        const int height = strip->GetHeight();
        // All three looks share one picture; the rectangles below choose the cell.
        button->mButtonImage = strip;
        button->mOverImage = strip;
        button->mDownImage = strip;
        button->mNormalRect = Kite::Rect(0, 0, cell, height);
        button->mOverRect = Kite::Rect(cell, 0, cell, height);
        button->mDownRect = Kite::Rect(2 * cell, 0, cell, height);
    }
    if (font != nullptr)
        button->SetFont(font);
    button->SetColor(0, kDialogText);
    button->SetColor(1, kDialogText);
    return button;
}

void PlaceDialogButton(Kite::DialogButton& button, int x, int y)
{
    // Only the height follows the picture; the width is fixed, whatever the cell measures.
    const int height = button.mComponentImage != nullptr ? button.mComponentImage->GetHeight() : 24;
    button.Resize(x, y, kDialogButtonWidth, height);
}

}  // namespace Garden
