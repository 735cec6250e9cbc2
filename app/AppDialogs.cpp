// KiteAppBase: the in-game dialogs, kept by id, placed, made modal, and answered
// through the application's own button events.
#include "app/KiteAppBase.h"

#include "widgets/Dialog.h"
#include "widgets/WidgetManager.h"

namespace Kite {

Dialog* KiteAppBase::NewDialog(int dialogId, bool isModal, const std::string& header, const std::string& lines,
                               const std::string& footer, int buttonMode)
{
    return new Dialog(nullptr, nullptr, dialogId, isModal, header, lines, footer, buttonMode);
}

// An open dialog with the same id is closed before the new one is built. The returned pointer
// stays owned by the application and must not be used after KillDialog or DeleteAllDialogs.
Dialog* KiteAppBase::DoDialog(int dialogId, bool isModal, const std::string& header, const std::string& lines,
                              const std::string& footer, int buttonMode)
{
    KillDialog(dialogId);
    Dialog* dialog = NewDialog(dialogId, isModal, header, lines, footer, buttonMode);
    AddDialog(dialogId, dialog);
    return dialog;
}

void KiteAppBase::AddDialog(int dialogId, Dialog* dialog)
{
    if (GetDialog(dialogId) == dialog)
        return;  // open already: replacing it by itself would delete it
    // A different dialog under this id gives way, so the map and the list never hold two for one
    // id.
    KillDialog(dialogId);
    // A width of 0 means that nobody has placed the dialog. It gets half the screen's width,
    // centred, with its top a fifth of the way down: on 800x600 that is x 200, y 120 and width
    // 400. A dialog with a width keeps its place.
    if (dialog->mWidth == 0) {
        // Not in the manager yet: its missing fonts come from here.
        const int width = mWidth / 2;
        dialog->EnsureFonts(this);
        dialog->Resize((mWidth - width) / 2, mHeight / 5, width, dialog->GetPreferredHeight(width));
    }
    mDialogMap[dialogId] = dialog;
    mDialogList.push_back(dialog);
    mWidgetManager->AddWidget(dialog);
    if (dialog->IsModal()) {
        mWidgetManager->PushModal(dialog);
        ModalOpen();
    }
}

void KiteAppBase::AddDialog(Dialog* dialog)
{
    AddDialog(dialog->mId, dialog);
}

// Returns false if no dialog has this id. The map and the list forget the dialog before the
// manager and ModalClose are called, so GetDialog no longer finds it from there.
bool KiteAppBase::KillDialog(int dialogId)
{
    auto it = mDialogMap.find(dialogId);
    if (it == mDialogMap.end())
        return false;
    Dialog* dialog = it->second;
    mDialogMap.erase(it);
    mDialogList.remove(dialog);
    mWidgetManager->RemoveWidget(dialog);
    if (dialog->IsModal()) {
        ModalClose();
        mWidgetManager->PopModal(dialog);
    }
    SafeDeleteWidget(dialog);
    return true;
}

bool KiteAppBase::KillDialog(Dialog* dialog)
{
    // The id alone is not enough: a dialog that was never added, or was replaced, must not close
    // the one now open under its id.
    return dialog != nullptr && GetDialog(dialog->mId) == dialog && KillDialog(dialog->mId);
}

Dialog* KiteAppBase::GetDialog(int dialogId)
{
    auto it = mDialogMap.find(dialogId);
    return it != mDialogMap.end() ? it->second : nullptr;
}

int KiteAppBase::GetDialogCount()
{
    return static_cast<int>(mDialogList.size());
}

// Turns the dialog's yes and no into application button ids by adding an offset to the dialog's
// id. Other buttons are ignored here.
void KiteAppBase::DialogButtonPress(int dialogId, int buttonId)
{
    if (buttonId == DIALOG_ID_YES)
        ButtonPress(dialogId + kDialogYesOffset);
    else if (buttonId == DIALOG_ID_NO)
        ButtonPress(dialogId + kDialogNoOffset);
}

// The same mapping for the release, which reports a click.
void KiteAppBase::DialogButtonDepress(int dialogId, int buttonId)
{
    if (buttonId == DIALOG_ID_YES)
        ButtonClicked(dialogId + kDialogYesOffset);
    else if (buttonId == DIALOG_ID_NO)
        ButtonClicked(dialogId + kDialogNoOffset);
}

void KiteAppBase::DeleteAllDialogs()
{
    // The last added first, so that each modal record popped is the top one.
    while (!mDialogList.empty()) {
        Dialog* dialog = mDialogList.back();
        mDialogList.pop_back();
        // The widget manager may be gone already; the dialogs are deleted all the same. Unlike
        // KillDialog, this path calls no ModalClose.
        if (mWidgetManager) {
            mWidgetManager->RemoveWidget(dialog);
            mWidgetManager->PopModal(dialog);
        }
        delete dialog;
    }
    mDialogMap.clear();
}

}  // namespace Kite
