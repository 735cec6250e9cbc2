// The screen on which one level is played: a full-screen widget that owns the
// level's GameField and its LevelArt. Once per update it drives the field on
// its own update count, serves the field's requests (exit question, pause,
// help, end of a Survive run), runs the level's end (the result picture fades
// in over 255 ticks, the curtains close over 320), has the player's progress
// written and asks the shell for the next screen.
//
// One class serves both modes; BoardStory and BoardSurvive pick the mode.
// Where they differ: the Story exit-question flag is shared by every Story
// board, Survive's is the board's own; a Survive run also ends on the field's
// level-over and on its end-of-run request; a Survive board resumes with the
// pointer cursor, pauses on focus loss even under a help popup and passes
// drags to the field after the run has ended; a Story board moves on to its
// next level on the same board, a Survive board always leaves.
//
// Everything runs on the main thread except StartLevel (loading thread, while
// the board is not shown yet).
#pragma once

#include "game/boards/LevelArt.h"
#include "game/play/GameField.h"
#include "widgets/Widget.h"

namespace Garden {

class BoardHost;

// Board phases. Popups and dialogs answer by writing into the board's phase.
enum {
    PHASE_PLAY = 0,
    PHASE_IDLE = 1,    // a popup, dialog, statistics screen or screen switch has control
    PHASE_RESUME = 2,  // help popup closed or exit question cancelled
    PHASE_PAUSED = 3,
    PHASE_LEAVE = 4,       // back to the map, or on to the credits
    PHASE_LEVEL_OVER = 5,  // curtains, then the statistics screen
    PHASE_NEXT_LEVEL = 6,  // Story: the next level on the same board
    PHASE_STATS_CLOSED = 100,
    PHASE_EXIT_CONFIRMED = 101
};

// Virtual-key codes that pause.
enum {
    KEY_PAUSE_SPACE = 32,
    KEY_PAUSE_ENTER = 13,
    KEY_PAUSE_ESCAPE = 27
};

class PlayBoard : public Kite::Widget
{
public:
    static constexpr int END_FADE_TICKS = 255;
    static constexpr int LEFT_CURTAIN_START = -381;
    static constexpr int RIGHT_CURTAIN_START = 640;
    // Clicks at or below this y are on the panel.
    static constexpr int PANEL_TOP = 421;
    // Loading steps StartLevel reports to the host: one per loader.
    static constexpr int LOADING_STEPS = 6;

    PlayBoard(BoardHost* host, bool survive);
    // Resets the field and releases the art (cursor pictures first).
    ~PlayBoard() override;

    // Phase 0, end counter 0, flags clear, curtains open.
    void ResetState();

    // Loading thread: plays Story level recordLevel + 1 or Survive garden
    // recordLevel + 1 from the record's easy flag. False when a garden picture
    // could not be loaded (the start stops there); a level file or common
    // picture that cannot be loaded ends the program through the host.
    bool StartLevel(int recordLevel);
    // Story, main thread: the record's next level on this board, with new level music.
    bool StartNextLevel();
    // Story, after the statistics of a level: phase 6 (next level) or 4 (leave).
    void OnLevelWon();
    // Shows the help popup for a help id (replacing one that is up).
    void ShowHelp(int helpId);

    void Update() override;
    void Draw(Kite::Graphics* g) override;
    void GotFocus() override;
    void LostFocus() override;
    void KeyDown(int keyCode) override;
    void MouseMove(int x, int y) override;
    void MouseDown(int x, int y, int clickCount) override;
    void MouseDrag(int x, int y) override;

    bool IsSurvive() const { return mSurvive; }
    GameField& GetField() { return mField; }
    const GameField& GetField() const { return mField; }
    LevelArt& GetArt() { return mArt; }
    BoardHost* GetHost() const { return mHost; }
    // The phase int that popups write into.
    int* GetPhasePointer() { return &mPhase; }
    int GetPhase() const { return mPhase; }
    int GetEndCounter() const { return mEndCounter; }
    int GetLeftCurtainX() const { return mLeftCurtainX; }
    int GetRightCurtainX() const { return mRightCurtainX; }
    bool IsLevelEnded() const { return mLevelEnded; }
    // The result of the level taken when it ended; used for every later decision.
    bool IsLevelWon() const { return mLevelWon; }
    bool AreStatisticsShown() const { return mStatisticsShown; }
    bool IsExitDialogUp() const;
    Kite::Widget* GetHelpPopup() const { return mHelpPopup; }
    // The pause at the end of StartLevel (300 ms; tests set 0).
    void SetLoadPause(int ms) { mLoadPauseMs = ms; }

    // The process-wide exit-question flag of Story boards.
    static bool sStoryExitDialog;

private:
    // BoardUpdate.cpp
    void UpdatePlay();
    void ServeExitRequest();
    void Pause();
    bool ServeHelpRequest();
    void LevelEndFirstTick();
    void UpdateLevelOver();
    void WriteProgress();
    void Resume();
    void StatisticsClosed();
    void Leave();
    void ExitConfirmed();
    void SetExitDialog(bool up);
    // The pointer cursor when custom cursors are on.
    void PointerCursor();
    void DeleteHelpPopup();
    // BoardStart.cpp
    bool LoadLevel(int level);
    // Sky, ambient animation, background, layers, composition, then the
    // field's art; false at the first loader that fails.
    bool LoadGarden(int artLevel, bool countSteps);
    // BoardDraw.cpp
    void DrawPaused(Kite::Graphics* g);

    BoardHost* mHost;
    bool mSurvive;
    GameField mField;
    LevelArt mArt;
    int mPhase = PHASE_PLAY;
    Kite::Widget* mHelpPopup = nullptr;  // owned
    int mEndCounter = 0;
    int mLeftCurtainX = LEFT_CURTAIN_START;
    int mRightCurtainX = RIGHT_CURTAIN_START;
    bool mLevelEnded = false;
    bool mLevelWon = false;
    bool mStatisticsShown = false;
    bool mExitDialog = false;  // Survive's own flag
    int mLoadPauseMs = 300;
};

class BoardStory : public PlayBoard
{
public:
    explicit BoardStory(BoardHost* host) : PlayBoard(host, false) {}
};

class BoardSurvive : public PlayBoard
{
public:
    explicit BoardSurvive(BoardHost* host) : PlayBoard(host, true) {}
};

}  // namespace Garden
