// The one-button message over the menu or the map: its box, its OK button and the
// answer it writes.
#include "game/shell/OKDialog.h"

#include "game/shell/BoardMenu.h"
#include "game/shell/DialogLook.h"
#include "game/shell/ScreenHost.h"
#include "graphics/ImageFont.h"
#include "widgets/DialogButton.h"
#include "widgets/HostAccess.h"

namespace Garden {

// The box and the place of its button, in screen pixels.
namespace OkBox {
const int kX = 120, kY = 150, kWidth = 400;
const int kButtonX = 260;
const int kButtonAboveBottom = 90;  // the button's y is the height + 90 (the box starts at 150)
}  // namespace OkBox

namespace {

const int kOkButtonId = 1;

}  // namespace

OKDialog::OKDialog(BoardMenu& owner, const std::string& header, const std::string& text, int* answer)
    : Dialog(nullptr, nullptr, 0, true, header, "", "", Kite::BUTTONS_NONE), mOwner(owner), mAnswer(answer)
{
    mDialogLines = text;
    mComponentImage = owner.GetPicture(PIC_DIALOG);
    ApplyDialogLook(*this, owner.GetMenuFont(), 20);
    mOkButton = MakeDialogButton(owner.GetPicture(PIC_DIALOG_BUTTON), kOkButtonId, this, "OK", owner.GetMenuFont());
}

OKDialog::~OKDialog()
{
    if (mOkButton && mOkButton->mParent != nullptr)
        mOkButton->mParent->RemoveWidget(mOkButton.get());
}

void OKDialog::Resize(int, int, int, int height)
{
    Dialog::Resize(OkBox::kX, OkBox::kY, OkBox::kWidth, height);
    PlaceDialogButton(*mOkButton, OkBox::kButtonX, height + OkBox::kButtonAboveBottom);
}

void OKDialog::AddedToManager(Kite::WidgetManager* manager)
{
    Dialog::AddedToManager(manager);
    manager->AddWidget(mOkButton.get());
}

void OKDialog::RemovedFromManager(Kite::WidgetManager* manager)
{
    Dialog::RemovedFromManager(manager);
    manager->RemoveWidget(mOkButton.get());
}

void OKDialog::ButtonClicked(int id)
{
    Dialog::ButtonClicked(id);
    mOwner.GetHost().PlaySample(kDialogClickSound);
    if (id != kOkButtonId)
        return;
    if (mAnswer != nullptr)
        *mAnswer = kAnswerOk;
    if (Kite::WidgetHost* host = Kite::HostOf(this))
        host->KillDialog(mId);
}

}  // namespace Garden
