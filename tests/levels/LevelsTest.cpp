// The level checker: every level file goes through the game's own level
// reader into the game's own GameField and is played by a scripted player of
// human speed. Prints a table per level and per garden.
#include "tests/levels/LevelRun.h"

#include "game/play/GameField.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <algorithm>
#include <map>

using namespace LevelCheck;

namespace {

const int STORY_LEVELS = 43;
const int SURVIVE_GARDENS = 6;
const int GARDEN_FIRST_LEVEL[7] = {1, 7, 14, 22, 28, 36, 44};
const char* const GARDEN_NAMES[6] = {"Granny", "Lake", "Forest", "Castle", "Mountain", "City"};
// Price of the garden that follows each garden (normal, easy); City is last.
const int NEXT_PRICE[6][2] = {{6500, 4000}, {10000, 8000}, {14000, 12000}, {18000, 14000}, {25000, 18000}, {0, 0}};
// Seeds of the runs: the first gives the tables, all must be won.
const unsigned SEEDS[] = {1, 2, 3};

int GardenOf(int level)
{
    int g = 0;
    while (g < 5 && level >= GARDEN_FIRST_LEVEL[g + 1])
        ++g;
    return g;
}

const LevelResult& StoryRun(bool easy, int level, unsigned seed)
{
    static std::map<std::tuple<bool, int, unsigned>, LevelResult> cache;
    auto key = std::make_tuple(easy, level, seed);
    auto it = cache.find(key);
    if (it == cache.end()) {
        RunOptions o;
        o.easy = easy;
        o.level = level;
        o.seed = seed;
        it = cache.emplace(key, PlayLevel(o)).first;
    }
    return it->second;
}

const LevelResult& SurviveRun(bool easy, int garden, unsigned seed)
{
    static std::map<std::tuple<bool, int, unsigned>, LevelResult> cache;
    auto key = std::make_tuple(easy, garden, seed);
    auto it = cache.find(key);
    if (it == cache.end()) {
        RunOptions o;
        o.survive = true;
        o.easy = easy;
        o.level = garden;
        o.seed = seed;
        it = cache.emplace(key, PlayLevel(o)).first;
    }
    return it->second;
}

void PrintStoryTable(bool easy)
{
    std::printf("\nStory levels (%s), scripted player, seed %u\n", easy ? "easy" : "normal", SEEDS[0]);
    std::printf("level garden    time won money margin goal/picked/spawned per kind (A P L O)                    crows "
                "hit/seen hedgehogs clicks/s\n");
    for (int level = 1; level <= STORY_LEVELS; ++level) {
        const LevelResult& r = StoryRun(easy, level, SEEDS[0]);
        char kinds[160] = "";
        int len = 0;
        for (int k = 0; k < 4; ++k)
            len +=
                std::snprintf(kinds + len, sizeof kinds - len, "%3d/%3d/%3d  ", r.goal[k], r.picked[k], r.spawned[k]);
        double seconds = r.ticks / 100.0;
        std::printf("%5d %-9s %4d %3s %5d %6d %s %6d/%-4d %9d %8.2f\n", level, GARDEN_NAMES[GardenOf(level)],
                    r.ticks / 60, r.won ? "yes" : "NO", r.money, r.margin, kinds, r.crowsHit, r.crowsAppeared,
                    r.hedgehogs, seconds > 0 ? r.clicks / seconds : 0.0);
    }
}

}  // namespace

TEST(LevelFiles, EveryFileKeepsTheRulesOfTheField)
{
    for (int survive = 0; survive <= 1; ++survive)
        for (int easy = 0; easy <= 1; ++easy)
            for (int level = 1; level <= (survive ? SURVIVE_GARDENS : STORY_LEVELS); ++level) {
                Garden::GameField field;
                RunOptions o;
                o.survive = survive != 0;
                o.easy = easy != 0;
                o.level = level;
                std::string name = LevelName(o.survive, o.easy, level);
                ASSERT_TRUE(LoadLevel(field, o)) << name;
                for (const std::string& rule : CheckLevelRules(field, o.survive))
                    ADD_FAILURE() << name << ": " << rule;
                // The reader took the whole file: a syntax error would stop it
                // silently part way.
                std::string text = ReadLevelText(o.survive, o.easy, level);
                EXPECT_EQ(field.GetTreeCount(), DeclaredCount(text, "TreeNum")) << name;
                EXPECT_EQ(field.GetFruitBoxCount(), DeclaredCount(text, "FruitBoxNum")) << name;
                EXPECT_EQ(static_cast<int>(field.GetTimeline().size()), DeclaredCount(text, "TimeNum")) << name;
                EXPECT_EQ(field.GetSecondsLeft(), DeclaredCount(text, "LevelTime")) << name;
                EXPECT_EQ(field.IsDay() ? 1 : 0, DeclaredCount(text, "Day")) << name;
            }
}

TEST(LevelFiles, RuleCheckCatchesABrokenLevel)
{
    // The same checks on a field that breaks them, so that a check that
    // never fires cannot pass unnoticed.
    Garden::GameField field;
    Garden::Tree tree;
    for (int i = 0; i < 3; ++i) {
        tree.Init(2, 10 + 150 * i, 160, 20 + 150 * i, 150, 3, 12);
        tree.RemoveFruit(0);
        field.AddTree(tree);
    }
    field.SetGoal(2, 50);
    field.SetLevelTime(100);
    field.AddTimelineEvent(1, 101);
    field.AddTimelineEvent(1, 15);
    field.AddTimelineEvent(5, 0);
    field.AddTimelineEvent(6, 3);
    std::vector<std::string> broken = CheckLevelRules(field, false);
    std::string all;
    for (const std::string& s : broken)
        all += s + "\n";
    EXPECT_NE(all.find("above y 200"), std::string::npos) << all;
    EXPECT_NE(all.find("3 trees of kind 2"), std::string::npos) << all;
    EXPECT_NE(all.find("without a fruit box"), std::string::npos) << all;
    EXPECT_NE(all.find("not the last entry"), std::string::npos) << all;
    EXPECT_NE(all.find("code 0"), std::string::npos) << all;
    EXPECT_NE(all.find("kind 3 without a tree"), std::string::npos) << all;
    EXPECT_NE(all.find("goal of kind 2 above"), std::string::npos) << all;
    EXPECT_EQ(all.find("Survive tree"), std::string::npos) << all;

    // As a Survive level: its trees must be 5 x 5, and code 0 is allowed.
    broken = CheckLevelRules(field, true);
    all.clear();
    for (const std::string& s : broken)
        all += s + "\n";
    EXPECT_NE(all.find("Survive tree of 3 x"), std::string::npos) << all;
    EXPECT_NE(all.find("goal of kind 2 above the 0 of the first wave"), std::string::npos) << all;
    EXPECT_EQ(all.find("code 0"), std::string::npos) << all;
    EXPECT_NE(all.find("help id 101 does not belong"), std::string::npos) << all;
}

TEST(StoryLevels, EveryLevelIsWonByAPlayerOfHumanSpeed)
{
    for (int easy = 0; easy <= 1; ++easy) {
        PrintStoryTable(easy != 0);
        for (int level = 1; level <= STORY_LEVELS; ++level)
            for (unsigned seed : SEEDS) {
                const LevelResult& r = StoryRun(easy != 0, level, seed);
                std::string name = LevelName(false, easy != 0, level);
                ASSERT_TRUE(r.loaded) << name;
                EXPECT_TRUE(r.won) << name << " lost with seed " << seed << " (margin " << r.margin << ")";
                // Every fruit the timeline brings finds a free cell.
                for (int k = 0; k < 4; ++k)
                    EXPECT_EQ(r.spawned[k], r.scheduled[k]) << name << " kind " << k + 1 << " seed " << seed;
                // The player really is of human speed: at most three clicks a
                // second of real time (100 updates).
                EXPECT_LE(r.clicks * 100, 3 * r.ticks) << name;
                // The statistics screen shows crows hit "of" those that appeared.
                EXPECT_LE(r.crowsHit, r.crowsAppeared) << name << " seed " << seed;
            }
    }
}

TEST(StoryLevels, OnePassThroughAGardenPaysForTheNextOne)
{
    std::printf("\nMoney of one pass through a garden's Story levels against the next garden's price\n");
    std::printf("garden    levels  normal   price  share    easy   price  share\n");
    for (int g = 0; g < 6; ++g) {
        int money[2] = {0, 0};
        for (int easy = 0; easy <= 1; ++easy)
            for (int level = GARDEN_FIRST_LEVEL[g]; level < GARDEN_FIRST_LEVEL[g + 1]; ++level)
                money[easy] += StoryRun(easy != 0, level, SEEDS[0]).money;
        if (NEXT_PRICE[g][0] == 0) {
            std::printf("%-9s %2d-%2d  %6d       -      -  %6d       -      -\n", GARDEN_NAMES[g],
                        GARDEN_FIRST_LEVEL[g], GARDEN_FIRST_LEVEL[g + 1] - 1, money[0], money[1]);
            continue;
        }
        double share[2];
        for (int e = 0; e < 2; ++e)
            share[e] = 100.0 * money[e] / NEXT_PRICE[g][e];
        std::printf("%-9s %2d-%2d  %6d  %6d  %4.0f%%  %6d  %6d  %4.0f%%\n", GARDEN_NAMES[g], GARDEN_FIRST_LEVEL[g],
                    GARDEN_FIRST_LEVEL[g + 1] - 1, money[0], NEXT_PRICE[g][0], share[0], money[1], NEXT_PRICE[g][1],
                    share[1]);
        // A fair pass earns most of the price; a few replays make up the rest.
        for (int e = 0; e < 2; ++e) {
            EXPECT_GE(share[e], 70.0) << GARDEN_NAMES[g] << (e ? " easy" : " normal");
            EXPECT_LE(share[e], 130.0) << GARDEN_NAMES[g] << (e ? " easy" : " normal");
        }
    }
}

TEST(SurviveGardens, LastAReasonableNumberOfWaves)
{
    for (int easy = 0; easy <= 1; ++easy) {
        std::printf("\nSurvive gardens (%s), scripted player, seed %u\n", easy ? "easy" : "normal", SEEDS[0]);
        std::printf("garden    waves held won money  left/goal per kind (A P L O)      crows hit/seen  clicks/s\n");
        for (int g = 1; g <= SURVIVE_GARDENS; ++g) {
            for (unsigned seed : SEEDS) {
                const LevelResult& r = SurviveRun(easy != 0, g, seed);
                std::string name = LevelName(true, easy != 0, g);
                ASSERT_TRUE(r.loaded) << name;
                if (seed == SEEDS[0]) {
                    char kinds[96] = "";
                    int len = 0;
                    for (int k = 0; k < 4; ++k)
                        len += std::snprintf(kinds + len, sizeof kinds - len, "%3d/%-3d  ", r.picked[k], r.goal[k]);
                    std::printf("%-9s %5d %4d %3s %5d  %s %6d/%-6d %8.2f\n", GARDEN_NAMES[g - 1], r.wavesInLevel,
                                r.wavesHeld, r.won ? "yes" : "no", r.money, kinds, r.crowsHit, r.crowsAppeared,
                                r.ticks ? r.clicks * 100.0 / r.ticks : 0.0);
                }
                // The run reaches its last wave, and the player keeps every
                // goal through at least two thirds of the waves.
                EXPECT_EQ(r.waves, r.wavesInLevel) << name << " seed " << seed;
                EXPECT_GE(r.wavesHeld * 3, r.wavesInLevel * 2) << name << " seed " << seed;
                EXPECT_LE(r.clicks * 100, 3 * r.ticks) << name;
                EXPECT_LE(r.crowsHit, r.crowsAppeared) << name << " seed " << seed;
            }
        }
    }
}

namespace {

// The first Story level in which the field can drop each bonus type (the
// field's bonus table by level).
int FirstLevelOfBonus(int type)
{
    static const int first[7] = {1, 7, 12, 14, 17, 22, 28};
    return first[type];
}

// The help text that explains each thing a level can bring.
const int HELP_FOR_CODE[11] = {0,
                               0,
                               0,
                               0,
                               0,
                               0,
                               /*hedgehog*/ 119,
                               /*crow*/ 109,
                               /*black*/ 112,
                               /*white*/ 110,
                               /*kamikaze*/ 118};
const int HELP_FOR_BONUS[7] = {107, 111, 113, 114, 115, 116, 117};

}  // namespace

TEST(StoryLevels, EachHelpTextComesOnceWithWhatItExplains)
{
    for (int easy = 0; easy <= 1; ++easy) {
        std::map<int, int> helpLevel;    // help id -> level that shows it
        std::map<int, int> helpSecond;   // help id -> second
        std::map<int, int> firstLevel;   // timeline code -> first level with it
        std::map<int, int> firstSecond;  // timeline code -> its first second there
        for (int level = 1; level <= STORY_LEVELS; ++level) {
            Garden::GameField field;
            RunOptions o;
            o.easy = easy != 0;
            o.level = level;
            ASSERT_TRUE(LoadLevel(field, o));
            for (const Garden::TimelineEvent& e : field.GetTimeline()) {
                if (e.code >= 100) {
                    EXPECT_EQ(helpLevel.count(e.code), 0u) << "help " << e.code << " again in level " << level;
                    helpLevel.emplace(e.code, level);
                    helpSecond.emplace(e.code, e.second);
                } else if (!firstLevel.count(e.code)) {
                    firstLevel[e.code] = level;
                    firstSecond[e.code] = e.second;
                }
            }
            // Every help text of the level pops up when it is played.
            int helps = 0;
            for (const Garden::TimelineEvent& e : field.GetTimeline())
                helps += e.code >= 100 ? 1 : 0;
            EXPECT_EQ(StoryRun(easy != 0, level, SEEDS[0]).helps, helps) << LevelName(false, easy != 0, level);
        }
        const char* mode = easy ? "easy" : "normal";
        // The first level opens with the two texts on gathering and goals.
        EXPECT_EQ(helpLevel[101], 1) << mode;
        EXPECT_EQ(helpSecond[101], 1) << mode;
        EXPECT_EQ(helpLevel[105], 1) << mode;
        // Each creature's text comes with the first of its kind, in the same
        // second.
        for (int code = 6; code <= 10; ++code) {
            ASSERT_TRUE(firstLevel.count(code)) << mode << ": no level brings code " << code;
            EXPECT_EQ(helpLevel[HELP_FOR_CODE[code]], firstLevel[code]) << mode << " code " << code;
            EXPECT_EQ(helpSecond[HELP_FOR_CODE[code]], firstSecond[code]) << mode << " code " << code;
        }
        // Each bonus's text comes in the first level that can drop it (the
        // money bonus shares its text with the combos, before the crows).
        for (int type = 1; type <= 6; ++type)
            EXPECT_EQ(helpLevel[HELP_FOR_BONUS[type]], FirstLevelOfBonus(type)) << mode << " bonus " << type;
        EXPECT_LT(helpLevel[107], firstLevel[7]) << mode;
        // Gold fruit grows from level 2 on; its text is there.
        EXPECT_EQ(helpLevel[106], 2) << mode;
        // Every Story text is used; 100 comes from the field itself (bud
        // picks) and 108 has no text.
        for (int id = 101; id <= 119; ++id) {
            if (id == 108)
                continue;
            EXPECT_TRUE(helpLevel.count(id)) << mode << ": help " << id << " never shown";
        }
        EXPECT_FALSE(helpLevel.count(100)) << mode;
        EXPECT_FALSE(helpLevel.count(108)) << mode;
    }
}

TEST(SurviveGardens, FirstGardenExplainsTheMode)
{
    for (int easy = 0; easy <= 1; ++easy) {
        std::map<int, int> helpGarden;
        for (int g = 1; g <= SURVIVE_GARDENS; ++g) {
            Garden::GameField field;
            RunOptions o;
            o.survive = true;
            o.easy = easy != 0;
            o.level = g;
            ASSERT_TRUE(LoadLevel(field, o));
            int helps = 0;
            for (const Garden::TimelineEvent& e : field.GetTimeline())
                if (e.code >= 100) {
                    helpGarden.emplace(e.code, g);
                    ++helps;
                }
            EXPECT_EQ(SurviveRun(easy != 0, g, SEEDS[0]).helps, helps) << LevelName(true, easy != 0, g);
        }
        EXPECT_EQ(helpGarden[200], 1);
        EXPECT_EQ(helpGarden[201], 1);
    }
}

TEST(StoryLevels, ACasualPlayerGetsThroughTheGentleStart)
{
    // Slower and less exact than the player above: two clicks a second, 0.4 s
    // to react, shots up to 20 pixels off.
    PlayerSpeed casual;
    casual.clickInterval = 50;
    casual.reaction = 40;
    casual.aimError = 20;
    std::printf("\nA casual player: levels won per garden (seed %u)\n", SEEDS[0]);
    std::printf("garden    levels  won normal/easy  least margin normal/easy  fruit picked normal/easy\n");
    for (int g = 0; g < 6; ++g) {
        int won[2] = {0, 0};
        int least[2] = {1 << 30, 1 << 30};
        int picked[2] = {0, 0}, spawned[2] = {0, 0};
        for (int easy = 0; easy <= 1; ++easy)
            for (int level = GARDEN_FIRST_LEVEL[g]; level < GARDEN_FIRST_LEVEL[g + 1]; ++level) {
                RunOptions o;
                o.easy = easy != 0;
                o.level = level;
                o.seed = SEEDS[0];
                o.speed = casual;
                LevelResult r = PlayLevel(o);
                won[easy] += r.won ? 1 : 0;
                least[easy] = std::min(least[easy], r.margin);
                for (int k = 0; k < 4; ++k) {
                    picked[easy] += r.picked[k];
                    spawned[easy] += r.spawned[k];
                }
                // Granny's garden is won by anyone; every easy level too.
                if (g == 0 || easy) {
                    EXPECT_TRUE(r.won) << LevelName(false, easy != 0, level) << " margin " << r.margin;
                }
            }
        int n = GARDEN_FIRST_LEVEL[g + 1] - GARDEN_FIRST_LEVEL[g];
        std::printf("%-9s %6d  %6d/%-4d       %8d/%-4d           %5.0f%%/%.0f%%\n", GARDEN_NAMES[g], n, won[0], won[1],
                    least[0], least[1], 100.0 * picked[0] / spawned[0], 100.0 * picked[1] / spawned[1]);
    }
}
