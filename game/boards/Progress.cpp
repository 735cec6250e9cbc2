/*
 * Works out how far a win moves the record, for Story levels and for Survive gardens. Both paths
 * add the money first, then pull the stored indexes into range, and only then compare the current
 * index with the highest one to tell a win at the frontier from a replay. Locked gardens cap the
 * Story indexes through StoryCeilings, and StoryContinues reads the record after the win has been
 * applied.
 */
#include "game/boards/Progress.h"

#include "game/boards/BoardHost.h"

#include <algorithm>
#include <cstdint>

namespace Garden {

namespace {

// A zero or negative amount changes nothing. 999900 plus 250 is stored as 999999.
void AddMoney(ProfileRecord& record, int levelMoney)
{
    // Summed wide: a file may hold money near the int32 limit.
    if (levelMoney > 0)
        record.money = std::int32_t(std::min<std::int64_t>(std::int64_t(record.money) + levelMoney, MONEY_LIMIT));
}

}  // namespace

void StoryCeilings(const ProfileRecord& record, int& highestCeiling, int& currentCeiling)
{
    // Lake, Forest, Castle, Mountain, City: the last level index a locked
    // garden lets the record reach.
    static const int kHighest[6] = {6, 13, 21, 27, 35, 43};
    // Ends at 6 when all five are bought, so first - 1 stays within the table. With gardens 1 and
    // 2 bought and 3 locked, first is 3 and the ceilings are 21 and 20.
    int first = 1;
    while (first <= 5 && record.IsGardenBought(first))
        ++first;
    highestCeiling = kHighest[first - 1];
    currentCeiling = highestCeiling - 1;
}

void AdvanceGardenLevel(ProfileRecord& record)
{
    int highestCeiling = 0, currentCeiling = 0;
    StoryCeilings(record, highestCeiling, currentCeiling);
    if (record.storyReached >= highestCeiling)
        return;
    // With garden 1 locked the ceilings are 6 and 5: a record at 5 and 5 becomes 6 reached with
    // the current level still 5.
    record.storyReached += 1;
    if (record.storyLevel < currentCeiling)
        record.storyLevel += 1;
}

ProgressOutcome ApplyStoryWin(ProfileRecord& record, int levelMoney)
{
    ProgressOutcome outcome;
    AddMoney(record, levelMoney);
    // After these two clamps equal indexes mean the frontier, even for a stored pair out of range:
    // 50 reached at level 45 becomes 42 and 42, which completes the game.
    record.storyReached = std::min(record.storyReached, 42);
    if (record.storyLevel > record.storyReached)
        record.storyLevel = record.storyReached;
    if (record.storyLevel == record.storyReached) {
        if (record.storyLevel == 42)
            outcome.gameCompleted = GAME_COMPLETED;
        else
            AdvanceGardenLevel(record);
    } else {
        int highestCeiling = 0, currentCeiling = 0;
        StoryCeilings(record, highestCeiling, currentCeiling);
        record.storyLevel = std::min(record.storyLevel + 1, currentCeiling);
    }
    return outcome;
}

ProgressOutcome ApplySurviveWin(ProfileRecord& record, int levelMoney)
{
    ProgressOutcome outcome;
    AddMoney(record, levelMoney);
    record.surviveReached = std::min(record.surviveReached, 5);
    if (record.surviveGarden > record.surviveReached)
        record.surviveGarden = record.surviveReached;
    // The garden after the current one (current 0 is Granny, so Lake is 1).
    const bool nextBought = record.IsGardenBought(record.surviveGarden + 1);
    if (record.surviveGarden == record.surviveReached) {
        // Tested before nextBought, as no garden follows index 5. In the replay branch below the
        // current garden is under the highest, so adding one cannot pass 5.
        if (record.surviveGarden == 5) {
            outcome.gameCompleted = GAME_COMPLETED;
            outcome.mapMessage = MAP_MESSAGE_NOT_BOUGHT;
        } else if (nextBought) {
            record.surviveGarden = std::min(record.surviveGarden + 1, 5);
            record.surviveReached = std::min(record.surviveReached + 1, 5);
            outcome.mapMessage = MAP_MESSAGE_NEW_GARDEN;
        } else {
            outcome.mapMessage = MAP_MESSAGE_NOT_BOUGHT;
        }
    } else {
        if (nextBought)
            record.surviveGarden += 1;
        outcome.mapMessage = MAP_MESSAGE_REPLAYED;
    }
    return outcome;
}

bool StoryContinues(const ProfileRecord& record)
{
    // The last level of each garden and the garden that follows it.
    static const int kLast[5] = {6, 13, 21, 27, 35};
    // Entry i is followed by garden i + 1: with 13 reached and garden 2 locked the answer is
    // false, whichever level was just played.
    for (int i = 0; i < 5; ++i)
        if (record.storyReached == kLast[i] && !record.IsGardenBought(i + 1))
            return false;
    return true;
}

int SurviveArtLevel(int garden, int highestStoryLevel)
{
    static const int kLow[7] = {0, 1, 7, 14, 22, 28, 36};
    static const int kHigh[7] = {0, 5, 12, 19, 27, 32, 43};
    if (garden < 1 || garden > 6)
        return 1;
    // For garden 3, a highest level of 16 gives 17, 30 is held at 19 and 3 is raised to 14.
    const int level = highestStoryLevel + 1;
    return std::max(kLow[garden], std::min(level, kHigh[garden]));
}

}  // namespace Garden
