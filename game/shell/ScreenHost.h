// What the screens that are not play boards (the intro, the loading screen, the
// main menu, the garden map, the credits) need of the game application: the
// player's record and list, screen switching with the values the map reads,
// the application's clock and focus, sounds and music, the loading thread's
// pictures, fonts and progress, and the popups the menu and the map open.
//
// The game application implements ScreenHost; tests use a fake. Names and
// signatures that the play boards' host has too mean the same there.
//
// Everything runs on the main thread except what the loaders use, which runs
// in the loading thread: GetRecord, GetMapMessage, GetImage,
// GetFontHost, AddLoadingStep, Popup and LoadSounds.
#pragma once

#include "game/play/SoundIds.h"
#include "game/shell/players/FileProblem.h"
#include "game/shell/players/ProfileManager.h"

#include <functional>
#include <string>
#include <vector>

namespace Kite {
class FontHost;
class Image;
class Widget;
}  // namespace Kite

namespace Garden {

struct ProfileRecord;
class BoardMenu;

// Screen ids of the screen switch.
namespace Screens {
enum {
    None = 0,  // the intro's: it has no id of its own
    Menu = 1,
    Story = 2,
    Survive = 3,
    MapFromMenu = 5,
    OpeningPage = 6,
    MapAfterLevel = 7,
    CreditsAfterStory = 8
};
}  // namespace Screens

// The map mode: which map the garden map shows.
namespace MapModes {
enum {
    Survive = 0,
    Story = 1,
    StoryWon = 99  // the last Story level has just been won
};
}  // namespace MapModes

// The menu's and the map's names for the sounds they play (the ids are
// game/play/SoundIds.h's).
namespace Sounds {
enum {
    Error = SOUND_ERROR,
    Click = SOUND_PANEL_CLICK,
    CashRegister = SOUND_MONEY_BONUS,
    PointBeep = SOUND_POINT_BEEP,
    PopUp = SOUND_POPUP
};
}  // namespace Sounds

class ScreenHost
{
public:
    virtual ~ScreenHost() {}

    // ---- The player's record and the player list ----
    // The player hears of every player file that cannot be read or written in
    // the game's own message box (the application's MsgBox), never through
    // the profile manager, which touches no window.
    //
    // Copies the current player's record into out.
    virtual void GetRecord(ProfileRecord& out) = 0;
    // Replaces the current player's record in memory.
    virtual void SetRecord(const ProfileRecord& record) = 0;
    // Writes the current player's record to the player's file. False when it
    // could not be written: the record stays in memory and is tried again at
    // the next save and at exit, and the player has been told (once until a
    // save works again); the caller need not act.
    virtual bool SaveCurrentRecord() = 0;
    // Reads the player list and the first player's record; false when there
    // was none. A file that is there but cannot be read is named to the
    // player with Retry (read everything again) and Cancel (go on with the
    // player named there; nothing is written over it). When the start cannot
    // go on with the player the list names first (their file gone or
    // damaged), the player is told so, once, with whom the game goes on.
    virtual bool LoadPlayerList() = 0;
    // Adds a player and makes them current: the one way a player is added,
    // for the menu and the user manager alike. A file of that name or the
    // list that cannot be read is named to the player with Retry and Cancel,
    // the box saying that Cancel leaves the player unadded; a file that
    // could not be written is told, with why, and that the player was not
    // added. Returns AddUser's last answer; refusals of the name itself
    // (BadName, Listed, Full) are the caller's to tell.
    virtual ProfileManager::AddResult AddPlayer(const std::string& name) = 0;
    // Writes the player list; false when it could not be written (told and
    // tried again, as SaveCurrentRecord).
    virtual bool SavePlayerList() = 0;
    // Deletes a listed player's file and takes the name off the list. A list
    // file not read yet that cannot be read is named with Retry and Cancel,
    // the box saying that Cancel leaves the player undeleted. False when
    // nothing was deleted: ProfileManager::DeleteProblem says which file and
    // why, and GetNames whether the player is still listed.
    virtual bool DeletePlayer(const std::string& name) = 0;
    // Runs op, a call of the profile manager's that answers whether it is
    // done; while it is not and leaves files it could not read
    // (ProfileManager::ReadProblems), names each to the player in the game's
    // message box with why, and asks Retry (run op again) or Cancel (the
    // default; the line names the player the game goes on with). Failing
    // saves are told after each run. Returns op's last answer. For the user
    // manager, the one place where the player is asked to read again.
    virtual bool WithReadRetry(const std::function<bool()>& op) = 0;

    // ---- Screens and the values the map reads ----
    // Stores previous and next screen ids (Screens::*) and starts the switch.
    // The switch may delete the calling board only after this returns.
    virtual void BeginScreenTransition(int previousScreen, int nextScreen) = 0;
    // MapModes::*: which map the next map shows.
    virtual void SetMapMode(int mode) = 0;
    // The code a play board leaves for the map (0, 1, 2 or 333); the map reads
    // it when it is set up and clears it when it is shown.
    virtual int GetMapMessage() = 0;
    virtual void SetMapMessage(int code) = 0;

    // ---- The application ----
    // The window is active and not minimised; screens stand still otherwise.
    virtual bool HasFocus() = 0;
    // The application's update count (+1 per fixed update).
    virtual int GetUpdateCount() = 0;
    // Plays a sound once with pan 0; nothing when it is not loaded.
    virtual void PlaySample(int soundId) = 0;
    // Plays a music track from offset (tracks: game/play/SoundIds.h), looping
    // or once; the other tracks play on.
    virtual void PlayMusic(int track, int offset, bool loop) = 0;
    // Ends the program after the current loop step.
    virtual void Shutdown() = 0;

    // ---- Loading (loading thread) ----
    // Loads a picture (path without extension); a new image owned by the caller, or null.
    virtual Kite::Image* GetImage(const std::string& path) = 0;
    // The host that image fonts load their layer pictures through.
    virtual Kite::FontHost* GetFontHost() = 0;
    // One more loading step is done (moves the loading bar).
    virtual void AddLoadingStep() = 0;
    // The game's error popup; in the game it ends the program and does not return.
    virtual void Popup(const std::string& text) = 0;
    // Loads the game's sound effects and music tracks; only the first call of a run loads.
    virtual void LoadSounds() = 0;

    // ---- The loading run, as the intro and the loading screen show it (main thread) ----
    // The steps the current loading run counts, and those done so far (done
    // may pass the total; the loaders raise it from the loading thread).
    virtual int GetLoadingStepsTotal() = 0;
    virtual int GetLoadingStepsDone() = 0;
    // The end of the loading run was handled on the main thread: a recorded run
    // and its replay agree on the update of that, not on the loaders' count.
    virtual bool IsLoadingCompletionHandled() = 0;
    // The menu's enter step, which the intro's click takes directly (the intro
    // has no screen id). It deletes the intro: the calling board must not be
    // touched after it returns.
    virtual void EnterMenu() = 0;

    // ---- Popups ----
    // Answers arrive through the answer integer, written by the popup's own
    // input; a stand-in that asks in a system box may write it before the call
    // returns, so the screens settle their own state before they call. The
    // menu board is the popups' owner: they draw with its pictures and font.
    //
    // A message with an OK button at x 120, y 150, 400 wide and height high;
    // OK writes 101 into *answer.
    virtual void ShowMessage(BoardMenu& owner, const std::string& header, const std::string& text, int height,
                             int* answer) = 0;
    // A question with OK and CANCEL: OK writes 100, CANCEL 777; when *answer
    // holds 333 at the click, OK writes 330 and CANCEL 0.
    virtual void AskQuestion(BoardMenu& owner, const std::string& header, const std::string& text, int* answer) = 0;
    // A name entry or a question with OK and CANCEL (SimpleDialog modes: 0
    // name, 1 text, 2 delete question, 3 name that cannot be cancelled, 4
    // question). In the question modes *text is the question; in the entry
    // modes it is the first text and receives the name, so it must outlive the
    // dialog. note (mode 3 only; may be null) says under the header why no
    // player could be added: the opener keeps it and may change it while the
    // dialog is open, which the dialog follows, so it must outlive the
    // dialog. The answer codes are SimpleDialog's.
    virtual void OpenEntryDialog(BoardMenu& owner, const std::string& header, std::string* text, int mode, int* answer,
                                 const std::string* note) = 0;
    // The user manager over the menu (dialog id 7).
    virtual void OpenUserManager(BoardMenu& owner) = 0;
    // The options dialog over the menu (dialog id 6); it writes 777 into the
    // menu's pending action when it closes.
    virtual void OpenOptions(BoardMenu& owner) = 0;
    // A new score-table screen, owned by the caller, not yet added anywhere; it
    // writes 1 into *answer when it wants to be closed. Null when there is none.
    virtual Kite::Widget* CreateScoreTable(BoardMenu& owner, int* answer) = 0;
};

}  // namespace Garden
