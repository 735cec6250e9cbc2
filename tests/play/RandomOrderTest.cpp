// The order in which the garden takes numbers from the global generator,
// pinned for the first three seconds of a level with three trees. The
// expected fruit cells, shake phases, gold flag, crow and hedgehog were
// worked out by hand from the spawning rules, starting from the first 25
// numbers the generator gives for seed 2026 (listed below); the last check
// shows that nothing else drew a number on the way.
#include "PlayTestSupport.h"

#include <gtest/gtest.h>

using namespace Garden;

namespace {

// Kite::Rand() after SRand(2026).
const int kDraws[25] = {346868684,  1819711038, 464098189,  54712274,   1423983857, 1546131285, 435019153,
                        1952102754, 577803860,  1424429911, 1776171422, 907776750,  1012307500, 1873560255,
                        1762223247, 639399079,  38207184,   2010249551, 1567067950, 457908109,  198140307,
                        1786954325, 1438250724, 1726053901, 339223970};

}  // namespace

TEST(RandomOrder, TheGeneratorGivesTheListedNumbers)
{
    Kite::SRand(2026);
    for (int draw : kDraws)
        EXPECT_EQ(draw, Kite::Rand());
}

TEST(RandomOrder, FirstSecondsOfALevelWithThreeTrees)
{
    FakeHost host;
    GameField field(&host);
    SetEasyLevels(false);
    field.SetLevel(3);
    field.SetLevelTime(100);
    field.AddTree(MakeTree(KIND_APPLE, 100, 200, 5, 4));
    field.AddTree(MakeTree(KIND_PEAR, 300, 200, 4, 4));
    field.AddTree(MakeTree(KIND_PLUM, 500, 200, 3, 3));
    const int timeline[][2] = {{1, 1}, {1, 2}, {1, 3}, {2, 1}, {2, 7}, {3, 6}, {3, 3}};
    for (const auto& pair : timeline)
        field.AddTimelineEvent(pair[0], pair[1]);
    GameField::SetGoldRollCounter(6);  // the next roll is the seventh

    Kite::SRand(2026);
    RunTicks(field, 1, 180);

    // Second 1. Apple: cell (d0 % 4, d1 % 3) = (0, 0); d2 spent; shake d3 & 1 = 0;
    // the seventh roll draws d4 % 3 = 2: gold, and the counter restarts.
    // Pear: cell (d5 % 3, d6 % 3) = (0, 1); d7 spent; shake d8 & 1 = 0; roll 1, no draw.
    // Plum: cell (d9 % 2, d10 % 2) = (1, 0); d11 spent; shake d12 & 1 = 0.
    // Second 2. Apple: cell (d13 % 4, d14 % 3) = (3, 0); d15 spent; shake d16 & 1 = 0.
    // Crow: y = (d17 % 6 + 8) * 25 = 325; d18 even: from the right.
    // Second 3. Hedgehog: d19 odd: from the left. Plum: cell (d20 % 2, d21 % 2) =
    // (1, 1); d22 spent; shake d23 & 1 = 1.
    struct Expected
    {
        int kind, x, y;
        bool shake, gold;
    };
    const Expected fruits[] = {
        {KIND_APPLE, 100, 200, false, true},  {KIND_PEAR, 300, 221, false, false}, {KIND_PLUM, 521, 200, false, false},
        {KIND_APPLE, 163, 200, false, false}, {KIND_PLUM, 521, 221, true, false},
    };
    ASSERT_EQ(5u, field.GetFruits().size());
    for (size_t i = 0; i < 5; ++i) {
        const Fruit& fruit = field.GetFruits()[i];
        EXPECT_EQ(static_cast<int>(i) + 1, fruit.id);
        EXPECT_EQ(fruits[i].kind, fruit.kind) << i;
        EXPECT_EQ(fruits[i].x, fruit.x) << i;
        EXPECT_EQ(fruits[i].y, fruit.y) << i;
        EXPECT_EQ(fruits[i].shake, fruit.shakePhase) << i;
        EXPECT_EQ(fruits[i].gold, fruit.gold) << i;
    }
    EXPECT_EQ(4, GameField::GetGoldRollCounter());

    ASSERT_EQ(1u, field.GetCrows().size());
    EXPECT_EQ(325, field.GetCrows()[0].y);
    EXPECT_EQ(-50, field.GetCrows()[0].targetX);
    ASSERT_EQ(1u, field.GetHedgehogs().size());
    EXPECT_EQ(-50, field.GetHedgehogs()[0].x);
    EXPECT_EQ(640, field.GetHedgehogs()[0].targetX);

    EXPECT_EQ(kDraws[24], Kite::Rand()) << "no other draw was taken";
    GameField::SetGoldRollCounter(0);
}
