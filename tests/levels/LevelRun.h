// Plays one level file through the game's own level reader and GameField
// with a scripted player of human speed, and reports how it went.
#pragma once

#include "tests/levels/ScriptedPlayer.h"

#include <string>
#include <vector>

namespace Garden {
class GameField;
}

namespace LevelCheck {

struct LevelResult
{
    bool loaded = false;
    bool won = false;
    int money = 0;
    int goal[4] = {};
    int picked[4] = {};
    int spawned[4] = {};
    int scheduled[4] = {};  // fruit of each kind the timeline brings
    int margin = 0;         // least (picked - goal) over the kinds with a goal
    int crowsHit = 0;
    int crowsAppeared = 0;
    int hedgehogs = 0;
    int clicks = 0;
    int ticks = 0;
    int helps = 0;  // help texts the level asked for
    // Survive only
    int waves = 0;      // waves reached
    int wavesHeld = 0;  // waves passed with every goal still kept
    int wavesInLevel = 0;
    int fruitLeft = 0;      // fruit still on the trees at the end
    bool runEnded = false;  // every tree lost all its fruit
};

struct RunOptions
{
    bool survive = false;
    bool easy = false;
    int level = 1;  // Story level, or Survive garden
    unsigned seed = 1;
    PlayerSpeed speed;
};

// Path of a level file in the repository: "story/level3.xml" and so on,
// under "easy/" for the easy twins.
std::string LevelPath(bool survive, bool easy, int level);
std::string LevelName(bool survive, bool easy, int level);

// The number in attrib1 of the first entry with this name in the file text
// ("TreeNum", "FruitBoxNum", "TimeNum", "LevelTime", "Day"), -1 when missing.
int DeclaredCount(const std::string& fileText, const std::string& entry);
std::string ReadLevelText(bool survive, bool easy, int level);

// Loads the file into the field (reset first) as the play board does.
bool LoadLevel(Garden::GameField& field, const RunOptions& options);

// Loads and plays the level to its end.
LevelResult PlayLevel(const RunOptions& options);

// The rules a level file must keep for the game to work as designed; every
// broken rule is one line of text. The field must hold the loaded level and
// not have run yet.
std::vector<std::string> CheckLevelRules(const Garden::GameField& field, bool survive);

}  // namespace LevelCheck
