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
// end-of-run request; a Survive board resumes with the pointer cursor, pauses
// on focus loss even under a help popup and passes drags to the field after
// the run has ended; a Story board moves on to its next level on the same
// board, a Survive board always leaves.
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
    PHASE_PLAY = 0,             // the field runs
    PHASE_IDLE = 1,             // a popup, dialog, statistics screen or screen switch has control
    PHASE_RESUME = 2,           // help popup closed or exit question cancelled
    PHASE_PAUSED = 3,           // the paused screen; a click resumes
    PHASE_LEAVE = 4,            // back to the map, or on to the credits
    PHASE_LEVEL_OVER = 5,       // curtains, then the statistics screen
    PHASE_NEXT_LEVEL = 6,       // Story: the next level on the same board
    PHASE_STATS_CLOSED = 100,   // the statistics screen's button: leave or next level
    PHASE_EXIT_CONFIRMED = 101  // the exit question's OK: back to the map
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
    // Contents: constants | life and level start | widget overrides | state for the
    // shell, the popups and the tests | private: the phase machine (PlayBoard.cpp), the
    // level start (BoardStart.cpp), the paused screen (BoardDraw.cpp), fields. The input
    // overrides are in BoardInput.cpp.

    // Ticks the result picture takes to fade in after the level ended (its alpha is the
    // end counter); the level-over phase starts on the tick after.
    static constexpr int END_FADE_TICKS = 255;
    // Start x of the left and right rows of curtains. In the level-over phase they move
    // one pixel a tick for 320 ticks and stop at -61 and 320.
    static constexpr int LEFT_CURTAIN_START = -381;
    static constexpr int RIGHT_CURTAIN_START = 640;
    // Clicks at or below this y are on the panel.
    static constexpr int PANEL_TOP = 421;
    // Loading steps StartLevel reports to the host: one per loader.
    static constexpr int LOADING_STEPS = 6;

    // ---- Life and level start ----
    // A 640 x 480 board in phase 0 with an empty field (built with host) and no art yet;
    // survive picks the mode for good. host may be null (no sound, record or screens).
    PlayBoard(BoardHost* host, bool survive);
    // Takes the help popup out of the manager and deletes it, resets the field and
    // releases the art (cursor pictures first).
    ~PlayBoard() override;

    // Phase 0, end counter 0, level ended / won / statistics shown clear, the exit-question
    // flag clear (a Story board's is the shared one), curtains open.
    void ResetState();

    // Loading thread, before the board is shown: plays Story level recordLevel + 1 or
    // Survive garden recordLevel + 1, with the easy level files when the record's easy
    // byte is set, and reports a loading step to the host after each of its
    // LOADING_STEPS loaders. A Survive garden shows the decorations the player has earned
    // in that garden's Story levels. False at the first failure: a level file or common
    // picture that cannot be loaded has also ended the program through the host; a
    // garden picture that cannot be loaded leaves the field without its art.
    bool StartLevel(int recordLevel);
    // Story, main thread (phase 6): resets the board and plays the record's current level
    // + 1 (at most 43) on this board with new level music; the common pictures of the
    // first start stay. False, with the music unchanged, when the level file or a garden
    // picture could not be loaded.
    bool StartNextLevel();
    // After the statistics of a Story level: phase 4 (leave to the map) when the level
    // was lost, when there is no host, or when the record's highest level is the last
    // of a garden whose next garden is not bought; else phase 6 (next level on this board).
    void OnLevelWon();
    // Replaces the help popup that is up with one for helpId, full screen on top of the
    // manager (without the focus), and sets phase 1 with the popup sound. When the host
    // has no popup for it, the help request is dropped and play goes on.
    void ShowHelp(int helpId);

    // ---- Widget overrides (main thread, called by the widget manager) ----
    // The phase machine, once per application update: play (serve the field's request
    // or run the field and watch for the level's end), resume, paused, level over
    // (curtains, then the progress write and the statistics), and the one-tick leaving
    // steps. Phase 1 does nothing.
    void Update() override;
    // The paused screen ("PAUSED" on black) in phase 3 unless the exit question (or, in
    // Survive, a help popup) is up; else the field, then the result picture fading in
    // once the level ended, then the curtains once the statistics are due.
    void Draw(Kite::Graphics* g) override;
    // Marks the board dirty; phase 1 while a help popup is up.
    void GotFocus() override;
    // Pauses the music and turns the board paused (phase 3) with the pointer cursor;
    // a Story board under its help popup stays idle instead.
    void LostFocus() override;
    // Space, Enter and Esc pause (phase 3, click sound, music paused); nothing in phase 1
    // or 3 or once the statistics are due. Other keys do nothing.
    void KeyDown(int keyCode) override;
    // Hands the pointer to the field in every phase but 1; over the panel in phase 0 the
    // pointer cursor shows.
    void MouseMove(int x, int y) override;
    // In phase 3 a click resumes play and goes no further. Otherwise the click reaches
    // the field unless the phase is 1, the statistics are due or the level has ended.
    void MouseDown(int x, int y, int clickCount) override;
    // As MouseMove, but nothing in phase 1 or 3, nor after a Story level ended (Survive
    // drags still reach the field then).
    void MouseDrag(int x, int y) override;

    // ---- State for the shell, the popups and the tests ----
    // A Survive board (else Story).
    bool IsSurvive() const { return mSurvive; }
    // The level's field and art, owned by the board.
    GameField& GetField() { return mField; }
    const GameField& GetField() const { return mField; }
    LevelArt& GetArt() { return mArt; }
    // The host given at construction (may be null).
    BoardHost* GetHost() const { return mHost; }
    // The phase int that popups write into.
    int* GetPhasePointer() { return &mPhase; }
    // The PHASE_* value.
    int GetPhase() const { return mPhase; }
    // Ticks since the level ended, 0..END_FADE_TICKS.
    int GetEndCounter() const { return mEndCounter; }
    // x of the left and the right row of curtains.
    int GetLeftCurtainX() const { return mLeftCurtainX; }
    int GetRightCurtainX() const { return mRightCurtainX; }
    // Story: the time has run out (or the field's level is over); Survive: the run has ended.
    bool IsLevelEnded() const { return mLevelEnded; }
    // The result of the level taken when it ended; used for every later decision.
    bool IsLevelWon() const { return mLevelWon; }
    // Set when the level-over phase begins (curtains, then statistics); clear after
    // ResetState.
    bool AreStatisticsShown() const { return mStatisticsShown; }
    // The "Exit to Menu" question is up (Story: on any Story board).
    bool IsExitDialogUp() const;
    // The help popup on screen (owned by the board), or null.
    Kite::Widget* GetHelpPopup() const { return mHelpPopup; }
    // The pause at the end of StartLevel (300 ms; tests set 0).
    void SetLoadPause(int ms) { mLoadPauseMs = ms; }

    // The process-wide exit-question flag of Story boards.
    static bool sStoryExitDialog;

private:
    // PlayBoard.cpp: the phase machine.
    void UpdatePlay();
    void ServeExitRequest();
    void Pause();
    // Shows the help popup when the level (Survive: the garden) is played for the first
    // time; false leaves the request pending and play goes on.
    bool ServeHelpRequest();
    // The level's end, once: the result, the result music and the pointer cursor.
    void LevelEndFirstTick();
    void UpdateLevelOver();
    // Applies a won level to the player's record and saves it.
    void WriteProgress();
    void Resume();
    void StatisticsClosed();
    void Leave();
    void ExitConfirmed();
    void SetExitDialog(bool up);
    // The pointer cursor when custom cursors are on.
    void PointerCursor();
    void DeleteHelpPopup();
    // BoardStart.cpp: the level start.
    bool LoadLevel(int level);
    // Sky, ambient animation, background, layers, composition, then the
    // field's art; false at the first loader that fails.
    bool LoadGarden(int artLevel, bool countSteps);
    // BoardDraw.cpp: the paused screen.
    void DrawPaused(Kite::Graphics* g);

    BoardHost* mHost;                    // not owned; may be null
    bool mSurvive;                       // Survive board (BoardSurvive); else Story
    GameField mField;                    // the level's play state
    LevelArt mArt;                       // the garden's pictures and fonts
    int mPhase = PHASE_PLAY;             // PHASE_*; popups write into it
    Kite::Widget* mHelpPopup = nullptr;  // owned
    int mEndCounter = 0;                 // ticks since the level ended, 0..END_FADE_TICKS
    int mLeftCurtainX = LEFT_CURTAIN_START;
    int mRightCurtainX = RIGHT_CURTAIN_START;
    bool mLevelEnded = false;       // see IsLevelEnded
    bool mLevelWon = false;         // see IsLevelWon
    bool mStatisticsShown = false;  // see AreStatisticsShown
    bool mExitDialog = false;       // Survive's own flag
    int mLoadPauseMs = 300;         // see SetLoadPause
};

// A Story level's board (screen 2).
class BoardStory : public PlayBoard
{
public:
    explicit BoardStory(BoardHost* host) : PlayBoard(host, false) {}
};

// A Survive garden's board (screen 3).
class BoardSurvive : public PlayBoard
{
public:
    explicit BoardSurvive(BoardHost* host) : PlayBoard(host, true) {}
};

}  // namespace Garden
