// GameApp: the popups the screens open. The message and question boxes are
// the framework's plain dialogs; screens that have no popup of their own get
// their answer on the next update.
#include "game/shell/GameApp.h"

#include "game/shell/BoardMenu.h"
#include "widgets/Dialog.h"

namespace Garden {

namespace {

// Every game message shares one dialog id: a new one replaces the old.
const int kMessageDialogId = 0;
// Where the game's boxes stand in the 640 x 480 window.
const int kDialogX = 120, kDialogY = 150, kDialogWidth = 400, kQuestionHeight = 160;

// Answers the screens read.
const int kMessageRead = 101;
const int kQuestionOk = 100;
const int kQuestionCancel = 777;
const int kEasyQuestionOpen = 333;
const int kEasyQuestionOk = 330;
const int kEasyQuestionCancel = 0;
const int kOptionsClosed = 777;
const int kStatisticsDone = 100;
const int kExitConfirmed = 101;
const int kExitCancelled = 2;

}  // namespace

void GameApp::OpenAnsweredDialog(const std::string& header, const std::string& text, int height, bool withCancel,
                                 int* target, int okValue, int cancelValue)
{
    // A message's one button is labelled with the footer; a question's two
    // buttons bring their own labels and no footer.
    Kite::Dialog* dialog = withCancel ? NewDialog(kMessageDialogId, true, header, text, "", Kite::BUTTONS_OK_CANCEL)
                                      : NewDialog(kMessageDialogId, true, header, text, "OK", Kite::BUTTONS_FOOTER);
    dialog->Resize(kDialogX, kDialogY, kDialogWidth, height);
    mAnswers[kMessageDialogId] = PendingAnswer{target, okValue, cancelValue};
    AddDialog(kMessageDialogId, dialog);
}

void GameApp::ShowMessage(BoardMenu&, const std::string& header, const std::string& text, int height, int* answer)
{
    OpenAnsweredDialog(header, text, height, false, answer, kMessageRead, kMessageRead);
}

void GameApp::AskQuestion(BoardMenu&, const std::string& header, const std::string& text, int* answer)
{
    OpenAnsweredDialog(header, text, kQuestionHeight, true, answer, kQuestionOk, kQuestionCancel);
}

void GameApp::ButtonClicked(int id)
{
    const bool ok = id >= kDialogYesOffset && id < kDialogNoOffset;
    const bool cancel = id >= kDialogNoOffset && id < kDialogNoOffset + (kDialogNoOffset - kDialogYesOffset);
    const int dialogId = ok ? id - kDialogYesOffset : id - kDialogNoOffset;
    auto found = (ok || cancel) ? mAnswers.find(dialogId) : mAnswers.end();
    if (found == mAnswers.end()) {
        KiteAppBase::ButtonClicked(id);
        return;
    }
    const PendingAnswer answer = found->second;
    mAnswers.erase(found);
    KillDialog(dialogId);
    PlaySample(2);
    if (!answer.target)
        return;
    // The map's easy-mode question is told apart by the value it left.
    if (*answer.target == kEasyQuestionOpen && answer.okValue == kQuestionOk)
        *answer.target = ok ? kEasyQuestionOk : kEasyQuestionCancel;
    else
        *answer.target = ok ? answer.okValue : answer.cancelValue;
}

bool GameApp::UpdateWidgets()
{
    std::vector<std::pair<int*, int>> due;
    due.swap(mDeferredAnswers);
    for (auto& answer : due)
        *answer.first = answer.second;
    return KiteAppBase::UpdateWidgets();
}

void GameApp::OpenUserManager(BoardMenu&)
{
    // No player manager to show: the menu stays as it is.
}

void GameApp::OpenOptions(BoardMenu& owner)
{
    AnswerLater(owner.GetPendingActionTarget(), kOptionsClosed);
}

Kite::Widget* GameApp::CreateScoreTable(BoardMenu&, int*)
{
    return nullptr;
}

Kite::Widget* GameApp::CreateHelpPopup(PlayBoard&, int*, int)
{
    return nullptr;
}

void GameApp::OpenStatistics(PlayBoard&, int* phase)
{
    AnswerLater(phase, kStatisticsDone);
}

void GameApp::OpenExitDialog(const std::string& header, const std::string& text, int* phase, Kite::Image*, Kite::Image*,
                             Kite::Font*)
{
    OpenAnsweredDialog(header, text, kQuestionHeight, true, phase, kExitConfirmed, kExitCancelled);
}

}  // namespace Garden
