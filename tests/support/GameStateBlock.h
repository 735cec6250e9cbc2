// What the real game shows, read by a test from the game's probe: the shared
// block (game/shell/FieldStateBlock.h) that the game writes after every update
// while VELLAMOR_FIELD_STATE names it. The test makes the block before it
// starts the game and hands the game its name; then it reads, at any moment,
// the update count, the screen, the dialogs over it and, on a play board, the
// board's state and the field.
#pragma once

#include "game/boards/PlayBoard.h"
#include "game/shell/FieldStateBlock.h"
#include "game/shell/GameProbe.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>

namespace TestSupport {

// The boards that have the screen, by the names the block gives them: the
// class of the board (the game's screen switch numbers its screens apart,
// Garden::Screens in game/shell/ScreenHost.h).
namespace Boards {
constexpr const char* kIntro = "BoardIntro";           // the logos and the title with its loading bar
constexpr const char* kMenu = "BoardMenu";             // the main menu
constexpr const char* kLoading = "BoardLoading";       // the loading screen before a level or after it
constexpr const char* kMap = "BoardMap";               // the garden map, of the Story or of Survive
constexpr const char* kPages = "BoardTitres";          // the Story's opening page, or its ending page and credits
constexpr const char* kStoryLevel = "BoardStory";      // a Story level's play board
constexpr const char* kSurviveLevel = "BoardSurvive";  // a Survive garden's play board
}  // namespace Boards

// One publication of the game.
struct GameState
{
    int update = -1;       // the game's update count
    std::string screen;    // one of Boards, "none" before the first board
    int dialogs = 0;       // dialogs open over the screen
    bool loading = false;  // a screen switch is loading: its screen comes up by itself when done
    bool onBoard = false;  // a play board has the screen: the fields below are set
    // The play board's line, "board PHASE ENDED WON STATISTICS HELP EXIT LEVEL":
    int phase = Garden::PHASE_PLAY;  // the board's phase, Garden::PHASE_* (game/boards/PlayBoard.h)
    bool ended = false;              // the level has ended (won or lost)
    bool won = false;                // ... and was won
    bool statistics = false;         // the level's statistics screen is up
    bool help = false;               // a help popup is up
    bool exitDialog = false;         // the exit question is up
    int level = 0;                   // the level in play (1-based file number)
    std::string field;               // on a board, the field's snapshot (Garden::FieldSnapshot::Decode reads it)
};

class GameStateBlock
{
public:
    // Makes a new block under a name of this process, the tag and a count of
    // the blocks made so far (so that a game left over from an earlier block
    // never writes into this one).
    explicit GameStateBlock(const std::string& tag)
    {
        static int sMade = 0;
        char name[128];
        std::snprintf(name, sizeof name, "Local\\VellamorFieldState%lu_%s_%d", GetCurrentProcessId(), tag.c_str(),
                      ++sMade);
        mName = name;
        mMapping = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(Garden::FieldStateBlock),
                                      mName.c_str());
        if (mMapping)
            mBlock = static_cast<Garden::FieldStateBlock*>(
                MapViewOfFile(mMapping, FILE_MAP_ALL_ACCESS, 0, 0, sizeof(Garden::FieldStateBlock)));
    }
    ~GameStateBlock()
    {
        if (mBlock)
            UnmapViewOfFile(mBlock);
        if (mMapping)
            CloseHandle(mMapping);
    }
    GameStateBlock(const GameStateBlock&) = delete;
    GameStateBlock& operator=(const GameStateBlock&) = delete;

    // Forgets the last publication (Read is false until the next one), so that a
    // game started again into this block is never taken for the one before it.
    // Only while no game writes into the block.
    void Forget()
    {
        if (mBlock)
            mBlock->sequence.store(0);
    }

    // Whether the block was made (false: the system refused the mapping).
    bool Made() const { return mBlock != nullptr; }

    // The setting that switches the game's probe on for this block, for the
    // game's environment ("VELLAMOR_FIELD_STATE=<name>", TestProcess::Start).
    std::string Switch() const { return std::string(Garden::ProbeSwitches::kFieldStateVariable) + "=" + mName; }

    // The text of the game's last publication as the game wrote it; false
    // before the first one, without a block, or when every read of many met
    // the game writing.
    bool Text(std::string& text) const
    {
        if (!mBlock)
            return false;
        std::string copy;
        for (int attempt = 0; attempt < 50 && copy.empty(); ++attempt) {
            const std::uint32_t before = mBlock->sequence.load();
            if (before == 0)
                return false;
            if (before & 1) {
                Sleep(0);
                continue;
            }
            const std::uint32_t length = std::min(mBlock->length, Garden::FieldStateBlock::kTextSize);
            copy.assign(mBlock->text, length);
            if (mBlock->sequence.load() != before)
                copy.clear();
        }
        if (copy.empty())
            return false;
        text = copy;
        return true;
    }

    // Text, or a line that says nothing was published: what a failed test
    // keeps as the game's last state (Evidence.h).
    std::string TextOrNothing() const
    {
        std::string text;
        return Text(text) ? text : std::string("(nothing published)\n");
    }

    // The game's last publication; false when Text has none, or it lacks its
    // update count or screen, or its board line is cut short.
    bool Read(GameState& state) const
    {
        std::string text;
        if (!Text(text))
            return false;
        GameState s;
        std::istringstream lines(text);
        std::string line;
        while (std::getline(lines, line)) {
            std::istringstream in(line);
            std::string name;
            in >> name;
            if (name == "update")
                in >> s.update;
            else if (name == "screen")
                in >> s.screen;
            else if (name == "dialogs")
                in >> s.dialogs;
            else if (name == "loading")
                in >> s.loading;
            else if (name == "board") {
                s.onBoard = true;
                if (!(in >> s.phase >> s.ended >> s.won >> s.statistics >> s.help >> s.exitDialog >> s.level))
                    return false;
            } else
                s.field += line + '\n';
        }
        if (s.update < 0 || s.screen.empty())
            return false;
        state = s;
        return true;
    }

private:
    std::string mName;
    HANDLE mMapping = nullptr;
    Garden::FieldStateBlock* mBlock = nullptr;
};

}  // namespace TestSupport
