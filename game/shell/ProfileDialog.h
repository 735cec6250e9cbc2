// The user manager over the main menu: the player list with "NEW", "DELETE"
// and "OK". NEW asks for a name (at most six players), DELETE asks before it
// deletes the selected player, OK makes the selected player the current one
// and saves the list (a player whose file is missing or damaged is taken off
// the list instead; the file stays). A player file that is there but cannot
// be read is named to the player through the host's message box with Retry
// and Cancel; it is never taken off the list or written over. While nobody
// is listed the dialog asks for a new name, in an entry that cannot be
// cancelled, again and again until a player is added; it says which file
// stopped the last name for as long as that file still stands in the way,
// and its CANCEL, Escape and the menu's Exit sign ask whether to quit the
// game, as the Exit sign does on the menu. The questions and
// messages are the game's message dialogs, opened through the menu's host;
// they answer into this dialog's answer field, which Update acts on. Saves
// go through the host, which tells the player when they fail.
#pragma once

#include "game/shell/players/FileProblem.h"
#include "game/shell/players/ProfileManager.h"
#include "widgets/Dialog.h"
#include "widgets/ListListener.h"

#include <memory>
#include <string>

namespace Kite {
class ListWidget;
class ScrollbarWidget;
}  // namespace Kite

namespace Garden {

class BoardMenu;

class ProfileDialog : public Kite::Dialog, public Kite::ListListener
{
public:
    // The dialog id the application keeps it under.
    static const int kDialogId = 7;
    enum {
        ID_LIST = 1,
        ID_NEW = 8,
        ID_DELETE = 9,
        ID_OK = 10
    };
    // Answers of the dialogs it opens that it acts on.
    enum {
        ANSWER_NONE = 0,
        ANSWER_ADD = 1,
        ANSWER_DELETE = 3,
        ANSWER_QUIT = 100,  // the quit question's OK
        ANSWER_LEAVE = 778  // the forced name entry's CANCEL, Escape or Exit sign
    };

    // owner lends pictures, font, sounds and the popups; profiles is the
    // application's profile manager; both outlive the dialog.
    ProfileDialog(BoardMenu& owner, ProfileManager& profiles, const std::string& header, const std::string& text);
    ~ProfileDialog() override;

    // Always x 180, y 50, 300 x 390: NEW at (210, 320), DELETE at (340, 320),
    // OK at (275, 370); the list at (210, 110), 240 x 200, its scroll bar to its right.
    void Resize(int x, int y, int width, int height) override;
    // Adds the buttons, makes the list (creating "Player" when nobody is
    // listed) and selects its first line.
    void AddedToManager(Kite::WidgetManager* manager) override;
    void RemovedFromManager(Kite::WidgetManager* manager) override;
    // Acts on the answer of the dialog it opened, then clears it.
    void Update() override;
    void ButtonClicked(int id) override;
    // A click on a line selects it (with the click sound).
    void ListClicked(int id, int row, int clickCount) override;

    // The list of players; null until the dialog was added to a manager.
    Kite::ListWidget* GetList() const { return mList.get(); }
    // The NEW, DELETE or OK button by its id; null for any other id.
    Kite::DialogButton* GetButton(int id) const;
    // The selected line, -1 when none.
    int GetSelection() const { return mSelection; }

private:
    int LineCount() const;
    void Select(int index);
    // An "Error" message of that height.
    void ShowError(const std::string& text, int height);
    // The name entry (SimpleDialog's mode), saying in the forced one which
    // file stopped the last name.
    void AskForName(int mode);
    // Looks whether the file that stopped the last name still stands in the
    // way, and sets the forced entry's note to say so (empty once it does
    // not).
    void FollowAddProblem();
    // "Only 6 Users Allowed", with the error sound.
    void RefuseSeventhPlayer();
    // The host's AddPlayer; notes the file that stopped it, if any.
    ProfileManager::AddResult AddPlayer(const std::string& name);
    // While nobody is listed and none of this dialog's questions is open:
    // the name entry that cannot be cancelled.
    void AskForNameWhileNobodyIsListed();
    // The lines again from the manager's list, when a change of the manager's
    // (a list file read at last, a player taken off) made them differ from it.
    void MatchLines();
    // Makes the player current; a missing or damaged file takes the player
    // off the list, one that cannot be read is offered to be read again.
    void SelectLine(const std::string& name);
    void AddNamedUser();
    void DeleteSelectedUser();

    BoardMenu& mOwner;
    ProfileManager& mProfiles;
    int mAnswer = ANSWER_NONE;
    // A question or message of this dialog's is open: its answer is to come.
    bool mAsking = false;
    std::string mNameText;
    // The file that stopped the last player being added, while it still
    // stands in the way; an empty path when none does.
    FileProblem mAddProblem;
    // The forced entry is open, showing mNote; its file is looked at again
    // from update mNoteLookAt on.
    bool mForcedEntryOpen = false;
    std::string mNote;
    int mNoteLookAt = 0;
    int mSelection = -1;
    std::unique_ptr<Kite::ListWidget> mList;
    std::unique_ptr<Kite::ScrollbarWidget> mScrollbar;
    std::unique_ptr<Kite::DialogButton> mNewButton;
    std::unique_ptr<Kite::DialogButton> mDeleteButton;
    std::unique_ptr<Kite::DialogButton> mOkButton;
};

}  // namespace Garden
