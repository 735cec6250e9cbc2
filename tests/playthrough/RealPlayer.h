// A scripted player for the real game: starts Vellamor under Wine in a fresh
// folder with a prepared player file, reads what is on the screen from the
// game's test hook (the shared block named by VELLAMOR_FIELD_STATE), and
// plays through the game's own window with posted mouse messages: the intro
// and the menu clicked through, the level chosen on the garden map, the
// level played by the level checker's scripted player at human speed (in
// the game's own updates; the game may run its loop faster than real time).
#pragma once

#include "game/play/FieldSnapshot.h"
#include "game/play/ProfileRecord.h"
#include "tests/levels/ScriptedPlayer.h"
#include "tests/support/GameStateBlock.h"
#include "tests/support/GameWindow.h"

#include <windows.h>

#include <string>

namespace Playthrough {

// What the hook published at one update, with the field decoded.
struct GameView : TestSupport::GameState
{
    Garden::FieldSnapshot snapshot;  // on a board, the field in play
};

struct RunResult
{
    bool started = false;
    bool reachedLevel = false;   // the play board of the wanted level came up
    bool ended = false;          // the level ran to its end
    bool won = false;            // the board's own result
    bool recordWritten = false;  // the player file changed after the level
    Garden::FieldSnapshot last;  // the field at the end of the level
    Garden::ProfileRecord before, after;
    int clicks = 0;             // clicks of the scripted player in the level
    int helps = 0;              // help popups closed
    int pauses = 0;             // times the board was found paused (and resumed)
    int levelTicks = 0;         // field ticks from the first to the last snapshot
    int updates = 0;            // game updates from the start of play to its end
    double seconds = 0;         // wall time of the level, start of play to its end
    double totalSeconds = 0;    // wall time of the whole run
    bool scoreEntered = false;  // the score table holds the player's result of the level
    int scoreLevel = 0;         // the level number of that entry
    std::string afterScreen;    // the screen the game went on to after the level
    int afterLevel = 0;         // the level in play there, if a play board
    std::string failure;        // what went wrong, empty when nothing did
    std::string boxes;          // the message box log
};

struct RunSettings
{
    bool survive = false;
    int level = 1;            // Story level 1..43 or Survive garden 1..6
    int loopSpeed = 4;        // updates per 10 ms of real time
    std::string folder;       // where the game's copy is made (emptied first)
    std::string gameFolder;   // the built game's folder
    std::string pictureBase;  // pictures of the level in play: <base>_<n>.png (empty: none)
    LevelCheck::PlayerSpeed hand;
};

class RealPlayer
{
public:
    explicit RealPlayer(const RunSettings& settings);

    // Prepares the folder and the player file, starts the game, goes
    // through the screens to the level, plays it to its end, waits for the
    // record to be written and closes the game.
    RunResult Run();

private:
    bool ReadView(GameView& view);
    bool WaitForView(GameView& view, int timeoutMs);
    void Move(int x, int y);
    void Click(int x, int y);
    void PrepareFolder();
    bool ReachLevel(RunResult& result);
    bool PlayLevel(RunResult& result);
    bool WaitForRecord(RunResult& result);
    // True while the play board is paused; clicks it on after a moment.
    bool ResumeIfPaused(const GameView& view, RunResult& result);
    // Clicks through what follows a won level (the statistics) until the game
    // goes on: the next Story level in play, the Survive map, or, after the
    // last Story level, a screen of its own.
    bool GoOn(RunResult& result);
    void KeepPicture(const std::string& name);

    RunSettings mSettings;
    // The game: started with its boxes logged and its probe publishing,
    // closed at the end (ended, if still running, when this player goes).
    TestSupport::GameWindow mGame;
    int mPointerX = 320, mPointerY = 240;
    int mPausedSeenAt = -1;  // update at which a pause was seen, -1 none
};

}  // namespace Playthrough
