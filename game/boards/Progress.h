// How a won level moves the player's record on, and what a Story board does
// after the statistics of a won level. Plain rules over the record; the board
// reads the record, applies one of these and hands it back to be saved.
// Nothing here touches a window.
#pragma once

#include "game/play/ProfileRecord.h"

namespace Garden {

const int MONEY_LIMIT = 999999;

// What a progress update asks of the game shell besides the record; -1 leaves
// the value as it is.
struct ProgressOutcome
{
    int gameCompleted = -1;  // GAME_COMPLETED when the whole game was won
    int mapMessage = -1;     // a MAP_MESSAGE_* code
};

// The ceilings a Story record may reach while the first garden that is not
// bought (Lake .. City) stays locked: the highest and the current level index.
void StoryCeilings(const ProfileRecord& record, int& highestCeiling, int& currentCeiling);

// At the frontier: one level further within the bought gardens. When the
// highest level stands at its ceiling nothing changes; else it grows by one,
// and the current level too while it is below its own ceiling.
void AdvanceGardenLevel(ProfileRecord& record);

// A won Story level: money (held at MONEY_LIMIT, whatever the record held
// before), then the levels.
ProgressOutcome ApplyStoryWin(ProfileRecord& record, int levelMoney);

// A won Survive garden: money, then the gardens, with the map message.
ProgressOutcome ApplySurviveWin(ProfileRecord& record, int levelMoney);

// After the statistics of a won Story level: true when the board goes on to
// the next level at once, false when the next level lies in a garden that is
// not bought (the board leaves to the map).
bool StoryContinues(const ProfileRecord& record);

// The Story level whose decorations a Survive garden 1..6 shows, from the
// record's highest Story level: the first level after it, held inside the
// garden's levels (Granny at most 5, Lake 7..12, Forest 14..19, Castle
// 22..27, Mountain 28..32, City 36..43; any other garden 1).
int SurviveArtLevel(int garden, int highestStoryLevel);

}  // namespace Garden
