// The question a play board asks before leaving a level: its box, its OK and
// CANCEL buttons and the answer written into the board's phase.
#include "game/shell/InGameDialog.h"

#include "game/play/FieldHost.h"
#include "game/shell/DialogLook.h"
#include "widgets/DialogButton.h"
#include "widgets/HostAccess.h"

namespace Garden {

// The box and the places of its buttons, in screen pixels.
namespace InGameBox {
// The box covers x 120 to 520 and y 150 to 330. The button places are screen positions, not
// offsets from the box, because the buttons join the widget manager beside the dialog; a new kX or
// kY alone would leave them behind.
const int kX = 120, kY = 150, kWidth = 400, kHeight = 180;
const int kOkX = 200, kCancelX = 330, kButtonsY = 265;
}  // namespace InGameBox

// The base class is asked for no buttons (BUTTONS_NONE); both are made here and report to this
// dialog through ButtonClicked. The phase is kept as a pointer and written only at the click, so
// the integer must still exist then.
InGameDialog::InGameDialog(const std::string& header, const std::string& text, int* phase, Kite::Image* boxImage,
                           Kite::Image* buttonImage, Kite::Font* font, FieldHost& sounds)
    : Dialog(boxImage, buttonImage, 0, true, header, "", "", Kite::BUTTONS_NONE), mPhase(phase), mSounds(sounds)
{
    mDialogLines = text;
    ApplyDialogLook(*this, font, 25);
    mCancelButton = MakeDialogButton(buttonImage, ID_CANCEL, this, "CANCEL", font);
    mOkButton = MakeDialogButton(buttonImage, ID_OK, this, "OK", font);
}

InGameDialog::~InGameDialog()
{
    // The unique_ptr members free the buttons right after this body. A button that still has a
    // parent is taken out first, or the parent would keep a dangling pointer.
    for (Kite::DialogButton* button : {mOkButton.get(), mCancelButton.get()})
        if (button != nullptr && button->mParent != nullptr)
            button->mParent->RemoveWidget(button);
}

void InGameDialog::Resize(int, int, int, int)
{
    Dialog::Resize(InGameBox::kX, InGameBox::kY, InGameBox::kWidth, InGameBox::kHeight);
    PlaceDialogButton(*mOkButton, InGameBox::kOkX, InGameBox::kButtonsY);
    PlaceDialogButton(*mCancelButton, InGameBox::kCancelX, InGameBox::kButtonsY);
}

void InGameDialog::AddedToManager(Kite::WidgetManager* manager)
{
    Dialog::AddedToManager(manager);
    manager->AddWidget(mCancelButton.get());
    manager->AddWidget(mOkButton.get());
}

void InGameDialog::RemovedFromManager(Kite::WidgetManager* manager)
{
    Dialog::RemovedFromManager(manager);
    manager->RemoveWidget(mCancelButton.get());
    manager->RemoveWidget(mOkButton.get());
}

void InGameDialog::ButtonClicked(int id)
{
    Dialog::ButtonClicked(id);
    // The click sounds for any id, even one that the last branch below turns away.
    mSounds.PlaySample(kDialogClickSound);
    if (id == ID_OK) {
        if (mPhase != nullptr)
            *mPhase = ANSWER_LEAVE;
    } else if (id == ID_CANCEL) {
        if (mPhase != nullptr)
            *mPhase = ANSWER_RESUME;
    } else {
        return;
    }
    // A null phase loses only the answer; the dialog still closes.
    if (Kite::WidgetHost* host = Kite::HostOf(this))
        host->KillDialog(mId);
}

}  // namespace Garden
