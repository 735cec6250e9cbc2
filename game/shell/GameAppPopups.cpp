// GameApp: the popups the screens open: the game's own dialogs and screens,
// each added with the id or place its opener expects.
#include "game/shell/GameApp.h"

#include "display/DDInterface.h"
#include "game/boards/LevelArt.h"
#include "game/boards/PlayBoard.h"
#include "game/shell/BoardH.h"
#include "game/shell/BoardMenu.h"
#include "game/shell/BoardScores.h"
#include "game/shell/BoardStat.h"
#include "game/shell/InGameDialog.h"
#include "game/shell/OKDialog.h"
#include "game/shell/OptionsDialog.h"
#include "game/shell/ProfileDialog.h"
#include "game/shell/SimpleDialog.h"
#include "widgets/WidgetManager.h"

namespace Garden {

namespace {

// Every game message shares one dialog id: a new one replaces the old.
const int kMessageDialogId = 0;
// Where the game's boxes stand in the 640 x 480 window.
const int kDialogX = 120, kDialogY = 150, kDialogWidth = 400, kQuestionHeight = 160;

}  // namespace

// Returns nothing itself: the answer pointer goes to the dialog. The caller picks only the height,
// while position and width are the shared ones. The dialog gets its place before AddDialog
// receives it.
void GameApp::ShowMessage(BoardMenu& owner, const std::string& header, const std::string& text, int height, int* answer)
{
    OKDialog* dialog = new OKDialog(owner, header, text, answer);
    dialog->Resize(kDialogX, kDialogY, kDialogWidth, height);
    AddDialog(kMessageDialogId, dialog);
}

void GameApp::AskQuestion(BoardMenu& owner, const std::string& header, const std::string& text, int* answer)
{
    std::string question = text;
    SimpleDialog* dialog = new SimpleDialog(owner, header, &question, SimpleDialog::MODE_QUESTION, answer);
    dialog->Resize(kDialogX, kDialogY, kDialogWidth, kQuestionHeight);
    AddDialog(kMessageDialogId, dialog);
}

// Hands the caller's own string to the dialog by pointer and lets the caller choose the mode,
// which AskQuestion fixes at MODE_QUESTION. The note is attached before the dialog is added.
void GameApp::OpenEntryDialog(BoardMenu& owner, const std::string& header, std::string* text, int mode, int* answer,
                              const std::string* note)
{
    SimpleDialog* dialog = new SimpleDialog(owner, header, text, mode, answer);
    dialog->FollowNote(note);
    dialog->Resize(kDialogX, kDialogY, kDialogWidth, kQuestionHeight);
    AddDialog(kMessageDialogId, dialog);
}

// Registered under ProfileDialog's own id constant instead of the shared message id; OpenOptions
// does the same with its class.
void GameApp::OpenUserManager(BoardMenu& owner)
{
    ProfileDialog* dialog = new ProfileDialog(owner, mProfileManager, "User Manager", "");
    dialog->Resize(0, 0, 0, 0);
    AddDialog(ProfileDialog::kDialogId, dialog);
}

void GameApp::OpenOptions(BoardMenu& owner)
{
    OptionsDialog* dialog = new OptionsDialog(owner, *this, "", "");
    dialog->Resize(0, 0, 0, 0);
    AddDialog(OptionsDialog::kDialogId, dialog);
}

// mCustomCursors records the choice and EnableCustomCursors applies it, so change both together
// through this method.
void GameApp::SetCustomCursors(bool on)
{
    mCustomCursors = on;
    EnableCustomCursors(on);
}

// The new widget is neither sized, added to the widget manager nor kept in a member here; all of
// that is left to the caller.
Kite::Widget* GameApp::CreateScoreTable(BoardMenu& owner, int* answer)
{
    return new BoardScores(owner, mScoreTable, answer);
}

// Builds the popup with the panel picture and font of the board's own art and sets its text before
// handing it over. As with CreateScoreTable, the caller has to place and add it.
Kite::Widget* GameApp::CreateHelpPopup(PlayBoard& board, int* phase, int helpId)
{
    BoardH* popup = new BoardH(board.GetArt().Get(ART_HELP_PANEL), board.GetArt().GetFont(FONT_HELP), phase, *this);
    popup->SetHelpText(helpId);
    return popup;
}

// Shows the statistics over the play board without touching mCurrentBoard, so IsPlayBoardCurrent
// still answers true while they are up.
void GameApp::OpenStatistics(PlayBoard& board, int* phase)
{
    DropBoard(mBoardStat);
    // The static_casts check nothing at run time: IsSurvive must be true for a BoardSurvive and
    // false for a BoardStory, or the statistics would read the wrong type.
    if (board.IsSurvive())
        mBoardStat = new BoardStat(static_cast<BoardSurvive&>(board), phase, mScoreTable);
    else
        mBoardStat = new BoardStat(static_cast<BoardStory&>(board), phase, mScoreTable);
    mBoardStat->Resize(0, 0, 640, 480);
    mWidgetManager->AddWidget(mBoardStat);
    mWidgetManager->SetFocus(mBoardStat);
}

// Uses the shared message id, so it takes the place of a message or question still open. Pictures
// and font come from the caller, and the dialog gets the phase pointer where the other boxes get
// an answer pointer.
void GameApp::OpenExitDialog(const std::string& header, const std::string& text, int* phase, Kite::Image* dialogImage,
                             Kite::Image* buttonImage, Kite::Font* font)
{
    InGameDialog* dialog = new InGameDialog(header, text, phase, dialogImage, buttonImage, font, *this);
    dialog->Resize(kDialogX, kDialogY, kDialogWidth, kQuestionHeight);
    AddDialog(kMessageDialogId, dialog);
}

}  // namespace Garden
