/*
 * Checks survive mode, where the goal count follows the fruit still hanging on the trees and the
 * run is over once none is left, and then a few rules of the cursor, the fruit pass and the crow's
 * frames. The tests don't wait for the timeline: they put fruit and crows into the field through
 * FieldProbe and call Update until the event has happened. Loops that wait for an event have a
 * tick limit, so a missing event fails a check instead of hanging. A field is set up as Reset,
 * survive mode, level and time, then trees and fruit.
 */
#include "PlayTestSupport.h"

#include <gtest/gtest.h>

using namespace Garden;

namespace {

class SurviveTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Kite::SRand(808);
        SetEasyLevels(false);
        GameField::SetGoldRollCounter(0);  // process-wide: other tests move it
        field.Reset();
        field.SetSurviveMode(true);
        field.SetLevel(2);
        field.SetLevelTime(300);
    }

    // Declared before the field, which is given its address: members are built in this order and
    // destroyed in reverse, so the host outlives the field.
    FakeHost host;
    GameField field{&host};
};

TEST_F(SurviveTest, FruitStartsGreenAndCountsWhileOnTheTree)
{
    field.AddTree(MakeTree(KIND_PEAR, 100, 250, 4, 4));
    field.AddFruitBox(MakeBox(KIND_PEAR));
    field.SetGoal(KIND_PEAR, 4);
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(FieldProbe::SpawnFruit(field, KIND_PEAR));
    // This reference is last read when the crow is placed, before the first Update; a knocked
    // fruit may change its place in the vector, and the name would then mean another fruit.
    const Fruit& fruit = field.GetFruits()[0];
    EXPECT_EQ(STAGE_GREEN, fruit.stage);
    EXPECT_EQ(600, fruit.secondsLeft);
    EXPECT_TRUE(fruit.surviveFruit);
    EXPECT_FALSE(fruit.gold);
    EXPECT_EQ(2, field.GetStat(StatPicked(KIND_PEAR)));
    EXPECT_EQ(2, field.GetFruitBoxes()[0].count);
    // The fill agrees with tenths of the goal, rounded down: 2 of 4 gives 5 here, and 1 of 4 gives
    // 2 after the knock.
    EXPECT_EQ(5, field.GetFruitBoxes()[0].fill);
    // Still at the 0 that SetUp gave it after two spawns: fruit of a survive run takes no gold
    // roll.
    EXPECT_EQ(0, GameField::GetGoldRollCounter());

    // a kamikaze knocks one: the tree and every counter lose it
    Crow crow;
    crow.Init(fruit.x + 30, fruit.y, -50, fruit.y, CROW_KAMIKAZE);
    FieldProbe::Crows(field).push_back(crow);
    int tick = 1;
    while (field.GetFruitsOfKind(KIND_PEAR) == 2 && tick < 100)
        field.Update(tick++);
    EXPECT_EQ(1, field.GetFruitsOfKind(KIND_PEAR));
    EXPECT_EQ(1, field.GetStat(StatPicked(KIND_PEAR)));
    EXPECT_EQ(1, field.GetFruitBoxes()[0].count);
    EXPECT_EQ(2, field.GetFruitBoxes()[0].fill);  // 1 of 4
    // One pear still hangs on the tree, so the run goes on.
    EXPECT_EQ(0, field.GetRequest());
}

TEST_F(SurviveTest, RunEndsWhenNoTreeHoldsFruitWhateverItsSize)
{
    struct Case
    {
        int columns, rows;
    };
    for (const Case& c : {Case{4, 4}, Case{5, 5}, Case{6, 5}}) {
        // Also clears the end request left by the case before; without it the first check for 0
        // below would fail.
        field.Reset();
        field.SetSurviveMode(true);
        field.SetLevel(1);
        field.SetLevelTime(300);
        field.AddTree(MakeTree(KIND_APPLE, 100, 250, c.columns, c.rows));
        field.AddTree(MakeTree(KIND_PLUM, 300, 250, 2, 2));
        FieldProbe::SpawnFruit(field, KIND_APPLE);
        FieldProbe::SpawnFruit(field, KIND_APPLE);
        FieldProbe::SpawnFruit(field, KIND_PLUM);
        // crows take them one by one
        std::vector<Fruit> fruits = field.GetFruits();
        for (size_t i = 0; i < fruits.size(); ++i) {
            EXPECT_EQ(0, field.GetRequest()) << c.columns << "x" << c.rows << " " << i;
            Crow crow;
            crow.Init(fruits[i].x + 10, fruits[i].y - 15, -50, 0, CROW_ORDINARY);
            crow.SetTarget(fruits[i].x, fruits[i].y, fruits[i].id, fruits[i].stage, fruits[i].kind, fruits[i].cell);
            // Set by hand to skip the flight: the crow already sits at its fruit, so a single
            // Update makes it take hold.
            crow.state = Crow::LANDED_LEFT;
            // Replaces the crow of the previous round, so index 0 below is the new one.
            FieldProbe::Crows(field).assign(1, crow);
            field.Update(static_cast<int>(i) + 1);
            ASSERT_TRUE(field.GetCrows()[0].holding);
        }
        EXPECT_EQ(REQUEST_SURVIVE_OVER, field.GetRequest()) << c.columns << "x" << c.rows;
        int stats[STAT_COUNT];
        field.GetStats(stats);
        EXPECT_EQ(0, stats[StatPicked(KIND_APPLE)]);
        // The spawned count is a total and keeps its 2, while the picked count went back to 0 with
        // the thefts.
        EXPECT_EQ(2, stats[StatSpawned(KIND_APPLE)]);
    }
}

TEST_F(SurviveTest, OnlyFruitOffATreeLowersTheGoalCount)
{
    // One plum grows on the tree; a second one, dropped by a shot crow, is
    // already falling. A crow catching it in the air or a kamikaze knocking
    // it takes nothing off the tree: the run still has its one plum.
    for (int kind : {CROW_ORDINARY, CROW_KAMIKAZE}) {
        field.Reset();
        field.SetSurviveMode(true);
        field.SetLevel(2);
        field.SetLevelTime(300);
        // With a goal of 1 and one plum on the tree there is nothing to spare: a count lowered by
        // mistake would be 0 and the level no longer won.
        field.SetGoal(KIND_PLUM, 1);
        field.AddTree(MakeTree(KIND_PLUM, 100, 250, 3, 3));
        ASSERT_TRUE(FieldProbe::SpawnFruit(field, KIND_PLUM));
        const int fx = 400, fy = 260, id = 50;
        Fruit falling = MakeFruit(KIND_PLUM, STAGE_GREEN, fx, fy, id);
        falling.SetSurviveFruit(true);
        falling.KnockDown(fx, fy);
        // Put straight into the list, not spawned, so no counter has included it. It stands after
        // the tree's plum, which is why back() finds it below.
        FieldProbe::Fruits(field).push_back(falling);
        Crow crow;
        if (kind == CROW_KAMIKAZE)
            crow.Init(fx + 22, fy, -50, fy, CROW_KAMIKAZE);
        else {
            crow.Init(fx + 12, fy - 15, -50, fy - 15, CROW_ORDINARY);
            crow.SetTarget(fx, fy, id, STAGE_GREEN, KIND_PLUM, 2);
        }
        FieldProbe::Crows(field).assign(1, crow);

        int tick = 1;
        auto done = [&] {
            const std::vector<Fruit>& fruits = field.GetFruits();
            // A crow that catches the plum takes it out of the list, leaving the tree's one; a
            // kamikaze leaves it there, so its flag is read instead.
            return kind == CROW_KAMIKAZE ? fruits.back().knocked : fruits.size() == 1;
        };
        while (!done() && tick < 50)
            field.Update(tick++);
        ASSERT_TRUE(done()) << kind;
        EXPECT_EQ(1, field.GetFruitsOfKind(KIND_PLUM)) << kind;
        EXPECT_EQ(1, field.GetStat(StatPicked(KIND_PLUM))) << kind;
        EXPECT_TRUE(field.IsLevelWon()) << kind;
    }
}

TEST_F(SurviveTest, CursorOverTheField)
{
    field.SetCustomCursor(true);
    field.MouseMove(300, 300);
    field.Update(1);
    EXPECT_EQ((std::vector<int>{CURSOR_AIM}), host.cursors);

    GameField story(&host);
    story.SetLevelTime(100);
    story.SetCustomCursor(true);
    Crow crow;
    crow.Init(280, 280, 640, 280, CROW_ORDINARY);
    crow.SetHeld(true);
    FieldProbe::Crows(story).push_back(crow);
    // Both fields report to the same host; without this the survive field's cursor would stand
    // first in the list.
    host.cursors.clear();
    story.MouseMove(100, 300);
    story.Update(1);
    story.MouseMove(270, 300);  // within 20 pixels of the box
    story.Update(2);
    story.MouseMove(100, 430);  // the panel
    story.Update(3);
    EXPECT_EQ((std::vector<int>{CURSOR_PLAY, CURSOR_PLAY, CURSOR_AIM}), host.cursors);
}

// A fruit that starts to drop moves to the end of the vector; it must not be
// met a second time in the same pass.
TEST(FruitPassTest, EachFruitIsUpdatedOncePerTick)
{
    // A plain TEST doesn't run the fixture's SetUp, so the setting is made here.
    SetEasyLevels(false);
    GameField field;
    field.SetLevelTime(100);
    for (int i = 0; i < 3; ++i) {
        Fruit fruit = MakeFruit(KIND_APPLE, STAGE_RIPE, 100 + 30 * i, 250, i + 1);
        // Tick 60 ends a second: fruits 1 and 2 go from 1 to 0 and start to drop, while fruit 3
        // goes from 50 to 49 and keeps hanging. The order therefore changes from 1, 2, 3 to 3, 1,
        // 2.
        fruit.secondsLeft = i < 2 ? 1 : 50;
        FieldProbe::Fruits(field).push_back(fruit);
    }
    FieldProbe::UpdateFruits(field, 60);
    const std::vector<Fruit>& fruits = field.GetFruits();
    ASSERT_EQ(3u, fruits.size());
    EXPECT_EQ(3, fruits[0].id);
    EXPECT_EQ(1, fruits[1].id);
    EXPECT_EQ(2, fruits[2].id);
    // all three shook down a pixel on tick 60; a second visit would drop the
    // two moved ones another pixel
    for (const Fruit& fruit : fruits)
        EXPECT_EQ(251, fruit.y) << fruit.id;
    EXPECT_EQ(49, fruits[0].secondsLeft);
    // The two dropped fruits, and not the third, became targets.
    EXPECT_EQ(2u, field.GetAutoCater().targets.size());
    FieldProbe::UpdateFruits(field, 61);
    // The reference still names the field's own vector, so it shows the positions after the second
    // pass.
    EXPECT_EQ(252, fruits[1].y);
    EXPECT_EQ(252, fruits[2].y);
}

TEST(CrowFrameTest, ScaredKamikazeKeepsItsGroups)
{
    Crow right, left;
    right.Init(100, 240, 640, 240, CROW_KAMIKAZE);
    left.Init(500, 240, -50, 240, CROW_KAMIKAZE);
    EXPECT_EQ(2, left.frame);
    right.SetScared(true);
    left.SetScared(true);
    std::vector<int> r, l;
    // Six steps are enough to see each group of four wrap. The crow flying right stays within
    // frames 0 to 3; the one flying left, at 2 after Init, has moved to 4 to 7 by its first step
    // once scared.
    for (int t = 15; t <= 90; t += 15) {
        EXPECT_EQ(CROW_EVENT_STILL, right.Update(t));
        left.Update(t);
        r.push_back(right.frame);
        l.push_back(left.frame);
    }
    EXPECT_EQ((std::vector<int>{1, 2, 3, 0, 1, 2}), r);
    EXPECT_EQ((std::vector<int>{5, 6, 7, 4, 5, 6}), l);
    EXPECT_EQ(100, right.x);
}

}  // namespace
