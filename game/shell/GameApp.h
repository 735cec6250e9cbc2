// The game's application object: start-up (cursor, first music, the intro),
// the sound and music tables, the player files and score tables it owns, the
// screen machine that moves between the full-window boards, and the services
// the boards reach it through (ScreenHost for the menu and the map, BoardHost
// for the play boards and their field).
//
// One class over several files, one job each: start-up, teardown, the
// per-update work, focus and the error exit in GameApp.cpp; the sound tables
// in GameAppSounds.cpp; the screen machine in GameAppScreens.cpp; the host
// services in GameAppHosts.cpp; the popups the screens open in
// GameAppPopups.cpp; what the player is told of player files that cannot be
// read or written, with the retries, in GameAppFiles.cpp. The test hooks are
// a GameProbe of their own.
// Everything runs on the main thread unless its note says otherwise.
#pragma once

#include "app/KiteAppBase.h"
#include "game/boards/BoardHost.h"
#include "game/shell/OptionsHost.h"
#include "game/shell/players/ProfileManager.h"
#include "game/shell/players/ScoreTable.h"
#include "game/shell/ScreenHost.h"

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Garden {

class BoardIntro;
class BoardLoading;
class BoardMap;
class BoardMenu;
class BoardStat;
class BoardStory;
class BoardTitres;
class BoardSurvive;
class GameProbe;

// Shows text in a stop box titled "Error" (no owner window). With exitAfter a
// second box "Please reinstall or download game again" ("Information", OK)
// follows and the process ends with code 0 without returning: any thread may
// call it, and the first caller's boxes are the only ones shown while the
// others wait for the end.
void ShowErrorAndExit(std::string text, bool exitAfter);

class GameApp : public Kite::KiteAppBase, public ScreenHost, public BoardHost, public OptionsHost
{
public:
    // Product "Vellamor " version "1.1" (title "Vellamor 1.1"), registry key
    // "Kestrovan\Vellamor", default volumes 0.75 music / 0.7 effects, custom
    // cursors asked for, 3D wished for; makes the folder "data".
    GameApp();
    // Waits for a running load, removes and deletes the boards, then the
    // cursor image and the sounds, then the framework's parts.
    ~GameApp() override;

    // The game's start-up, once, before Run: the framework's windowed start,
    // the cursor picture, the first music tracks and the click sound, then the
    // first screen.
    virtual void Init();
    // Full screen unless "ScreenMode" reads 0 while windowed; saves the
    // settings, reads the score tables and puts up the intro.
    void ShowFirstScreen();
    // Loads the score tables, or installs and saves the defaults. A score
    // file that cannot be read is named to the player with Retry and Cancel;
    // after Cancel the defaults are shown and the file is not written before
    // it has been read (GameAppFiles.cpp).
    bool LoadScores();

    // ---- Framework hooks (GameApp.cpp) ----
    // Ends the program through ShowErrorAndExit; any thread; never returns.
    void Popup(const std::string& text) override;
    // The current board hears of the focus; music resumes (not on a play board)
    // or pauses.
    void GotFocus() override;
    void LostFocus() override;
    // The framework's developer keys are off in the game.
    bool DebugKeyDown(int key) override;
    // One update: drops a statistics screen that closed itself, runs the
    // widgets' update, tells the player of a save that failed in it, then the
    // probe.
    bool UpdateWidgets() override;
    // First step of the shutdown, main thread, window still shown: saves
    // that failed are tried again, and while one still fails the player may
    // choose Retry or Cancel (the default) before the program ends
    // (GameAppFiles.cpp).
    void ShutdownHook() override;

    // ---- Sounds and music (GameAppSounds.cpp) ----
    // Loading thread, called by the menu's loader: the 24 sound effects and the
    // remaining music tracks, the first time only. A missing effect raises the
    // shutdown request and ends the program with its error.
    void LoadSounds() override;
    // Main thread, from Init: the menu and intro music and the click sound.
    void LoadStartSounds();

    // ---- Screen machine (GameAppScreens.cpp) ----
    // Screen ids, as the boards write them into mPrevScreen / mNextScreen.
    enum {
        SCREEN_NONE = 0,  // the intro; only ever a previous screen
        SCREEN_MENU = 1,
        SCREEN_STORY_LEVEL = 2,
        SCREEN_SURVIVE_LEVEL = 3,
        SCREEN_MAP_FROM_MENU = 5,
        SCREEN_OPENING_PAGE = 6,
        SCREEN_MAP_AFTER_LEVEL = 7,
        SCREEN_CREDITS_AFTER_STORY = 8
    };
    // Main thread: the prepare step of mNextScreen (boards made, loading board
    // up when one is needed, counters set, loading thread restarted). Ids
    // without a screen do nothing.
    void BeginScreenTransition();
    // Loading thread: loads what mNextScreen needs.
    void LoadingThreadProc() override;
    // Main thread, once the loading thread finished: the enter step of
    // mNextScreen (the menu only when there was a previous screen).
    void LoadingThreadCompleted() override;
    // The menu's enter step; the intro's click calls it directly. It may
    // delete the board whose handler called it.
    void EnterMenu() override;

    // ---- ScreenHost and BoardHost (GameAppHosts.cpp) ----
    void GetRecord(ProfileRecord& out) override;
    void SetRecord(const ProfileRecord& record) override;
    bool SaveCurrentRecord() override;
    bool LoadPlayerList() override;
    ProfileManager::AddResult AddPlayer(const std::string& name) override;
    bool SavePlayerList() override;
    bool DeletePlayer(const std::string& name) override;
    bool WithReadRetry(const std::function<bool()>& op) override;
    void BeginScreenTransition(int previousScreen, int nextScreen) override;
    void SetMapMode(int mode) override { mMapMode = mode; }
    int GetMapMessage() override { return mMapMessage; }
    void SetMapMessage(int code) override { mMapMessage = code; }
    int GetGameCompleted() override { return mMapMode; }
    void SetGameCompleted(int marker) override { mMapMode = marker; }
    bool HasFocus() override { return mHasFocus; }
    int GetUpdateCount() override { return mUpdateCount; }
    using KiteAppBase::PlaySample;
    void PlaySample(int soundId) override;
    void Shutdown() override;
    Kite::Image* GetImage(const std::string& path) override;
    Kite::FontHost* GetFontHost() override { return this; }
    void AddLoadingStep() override { ++mCompletedLoadingThreadTasks; }
    int GetLoadingStepsTotal() override { return mNumLoadingThreadTasks; }
    int GetLoadingStepsDone() override { return mCompletedLoadingThreadTasks; }
    bool IsLoadingCompletionHandled() override { return mLoadingCompletionHandled; }
    void PlayMusic(int track, int offset, bool loop) override;
    void StopMusic(int track) override;
    bool IsMusicPlaying(int track) override;
    void StopAllMusic() override;
    void PauseAllMusic() override;
    void ResumeAllMusic() override;
    void SetCursor(int cursor) override;
    bool IsEasyPlayer() override;
    bool IsCustomCursorOn() override { return mCustomCursors; }
    Kite::Image* GetMenuCursorImage() override { return mCursorImage; }
    void SetCursorImage(int cursorNum, Kite::Image* image) override;
    void ShowErrorAndExit(const std::string& text, bool exitAfter) override;
    Kite::WidgetManager* GetWidgetManager() override { return mWidgetManager.get(); }

    // ---- OptionsHost: what the options dialog changes (GameAppPopups.cpp) ----
    double GetMusicVolumeSetting() override { return GetMusicVolume(); }
    double GetSoundVolumeSetting() override { return GetSfxVolume(); }
    void SetMusicVolumeSetting(double volume) override { SetMusicVolume(volume); }
    void SetSoundVolumeSetting(double volume) override { SetSfxVolume(volume); }
    bool Is3DOn() override { return Is3DAccelerated(); }
    bool IsWindowedOn() override { return mIsWindowed; }
    bool IsWindowedModeUnavailable() override { return mForceFullscreen; }
    // The display's 3D capability verdict (false while no test ran).
    bool Is3DSupported() override { return Kite::KiteAppBase::Is3DSupported(); }
    bool Is3DRecommended() override { return Kite::KiteAppBase::Is3DRecommended(); }
    void SwitchScreen(bool windowed, bool is3D) override { SwitchScreenMode(windowed, is3D, false); }
    bool AreCustomCursorsOn() override { return mCustomCursors; }
    // Stores the option and applies it to the framework's cursors.
    void SetCustomCursors(bool on) override;
    void SaveOptions() override { SaveSettings(); }

    // ---- Popups the screens open (GameAppPopups.cpp) ----
    void ShowMessage(BoardMenu& owner, const std::string& header, const std::string& text, int height,
                     int* answer) override;
    void AskQuestion(BoardMenu& owner, const std::string& header, const std::string& text, int* answer) override;
    void OpenEntryDialog(BoardMenu& owner, const std::string& header, std::string* text, int mode, int* answer,
                         const std::string* note) override;
    void OpenUserManager(BoardMenu& owner) override;
    void OpenOptions(BoardMenu& owner) override;
    Kite::Widget* CreateScoreTable(BoardMenu& owner, int* answer) override;
    Kite::Widget* CreateHelpPopup(PlayBoard& board, int* phase, int helpId) override;
    void OpenStatistics(PlayBoard& board, int* phase) override;
    void OpenExitDialog(const std::string& header, const std::string& text, int* phase, Kite::Image* dialogImage,
                        Kite::Image* buttonImage, Kite::Font* font) override;

    // ---- Registry writes (GameApp.cpp) ----
    // Each written or erased value goes to the probe's digest (GameProbe.h)
    // when there is a probe, then to the registry.
    bool WriteRegistryValue(const std::string& valueName, DWORD type, const void* data, DWORD length) override;
    bool EraseRegistryValue(const std::string& valueName) override;

public:
    bool mSoundsLoaded = false;  // LoadSounds has run
    ProfileManager mProfileManager;
    ScoreTable mScoreTable;
    // The screen switch: written by the boards before BeginScreenTransition.
    int mPrevScreen = SCREEN_NONE;
    int mNextScreen = SCREEN_NONE;
    // Which map shows: 1 Story, 0 Survive, 99 the last Story level (or the
    // last Survive garden) was just won. Also the boards' game-completed marker.
    int mMapMode = 0;
    // What a play board leaves for the map (0, 1, 2 or 333); the map clears it.
    int mMapMessage = 0;
    Kite::Image* mCursorImage = nullptr;  // "images/menu_cursor", owned
    bool mCustomCursors = false;          // the custom-cursor option (equal to the framework's setting)

    // The board that has the screen (not owned) and the boards (owned; null
    // while they do not exist; always out of the widget manager before deleted).
    Kite::Widget* mCurrentBoard = nullptr;
    BoardIntro* mBoardIntro = nullptr;
    BoardMenu* mBoardMenu = nullptr;
    BoardStory* mBoardStory = nullptr;
    BoardSurvive* mBoardSurvive = nullptr;
    BoardLoading* mBoardLoading = nullptr;
    BoardMap* mBoardMap = nullptr;
    // The statistics screen of the last level (owned); deleted at the start
    // of the update after it has taken itself out of the manager, and always
    // before the board it shows.
    BoardStat* mBoardStat = nullptr;
    // The opening page, or the ending page with the credits roll.
    BoardTitres* mBoardTitres = nullptr;

protected:
    // ---- Screen machine steps (GameAppScreens.cpp) ----
    void PrepareMenu();
    // Story (survive false) or Survive: the loading board, a new play board.
    void PreparePlay(bool survive);
    void PrepareMapFromMenu();
    void PrepareMapAfterLevel();
    void EnterPlay(bool survive);
    void EnterMapFromMenu();
    void EnterMapAfterLevel();
    void PrepareOpeningPage();
    void EnterOpeningPage();
    void PrepareCreditsAfterStory();
    void EnterCreditsAfterStory();
    // Sizes a new board to the client area.
    void PlaceBoard(Kite::Widget* board);
    // Adds a board to the widget manager, gives it the focus and makes it current.
    void ShowBoard(Kite::Widget* board);
    void PutUpLoadingBoard();
    void RestartLoadingThread();
    // Takes a board out of the widget manager, deletes it and nulls the
    // pointer. The board may be the one whose input handler started the
    // switch, so it is deleted once the current update pass is over.
    template <class T>
    void DropBoard(T*& board)
    {
        Kite::Widget* widget = board;
        board = nullptr;
        RetireBoard(widget, true);
    }
    // Out of the manager (no longer current), then deleted now or deferred.
    void RetireBoard(Kite::Widget* board, bool deferred);
    // Sleeps 500 ms at a time (six at most) until the loaders counted every
    // step; then both counters go to 0. After six the program ends.
    void WaitForMenuData();
    // The Story or Survive board has the screen (its own code decides on music).
    bool IsPlayBoardCurrent() const;
    // Starts the menu music unless it plays; stopFirst stops every track first.
    void StartMenuMusic(bool stopFirst);
    // The menu board from an earlier menu that stays in the manager under the
    // new one while the new one loads; dropped by EnterMenu.
    BoardMenu* mOldMenu = nullptr;

    // ---- Player files (GameAppFiles.cpp) ----
    // Tells the player, in a message box, of saves of the player files or
    // the score tables that began to fail: once, until saving works again.
    void TellOfFailingSaves();
    // Names the files to the player with why they could not be read and asks
    // Retry or Cancel (the default); true for Retry. False at once for none.
    // cancel says what Cancel does ("Cancel, and Kai is not added"); when it
    // is empty, the box names the player the game goes on with.
    bool AskToReadAgain(const std::vector<FileProblem>& problems, const std::string& cancel);
    // WithReadRetry, its box saying cancel (as AskToReadAgain).
    bool RetryReads(const std::function<bool()>& op, const std::string& cancel);
    // The player has been told that saves of the profiles / the score tables fail.
    bool mToldProfileSaves = false;
    // The player has been told that the start could not go on with the
    // player the list file names first.
    bool mToldPassedOver = false;
    bool mToldScoreSaves = false;

    // The test hooks; null unless a probe switch is set (GameProbe.h).
    std::unique_ptr<GameProbe> mProbe;
    friend class GameProbe;
};

// Loading steps the menu's loader and a level's loader count.
const int kMenuLoadSteps = 16;
const int kLevelLoadSteps = 10;

}  // namespace Garden
