/*
 * Checks the life of a single fruit, the grid of cells in a tree, the fill of a fruit box, and the
 * money and sounds that a field adds when fruit ripens or rots. Fruit is driven by calling Update
 * with rising tick numbers: stage times count down on whole seconds, every 60th tick, while a
 * falling fruit moves on every tick, so expected times mix both clocks. Tree tests hand out cells
 * by fruit id until none is left. The random seed and the easy setting are shared by the whole
 * program, so both fixtures set them before each test.
 */
#include "PlayTestSupport.h"

#include <gtest/gtest.h>

using namespace Garden;

namespace {

class FruitTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Kite::SRand(77);
        SetEasyLevels(false);
    }
    // LifeThroughEveryStage ends with the easy tables switched on; without this the setting would
    // leak into tests of other fixtures.
    void TearDown() override { SetEasyLevels(false); }
};

// Runs one fruit from a fresh bud and records the tick at which each stage
// began, over whole seconds (ticks 60, 120, ...).
std::map<int, int> StageStarts(Fruit fruit, int lastTick, std::vector<int>* events = nullptr)
{
    // The fruit was passed by value, so the caller's own fruit stays as it was. A stage that is
    // never reached has no entry, and looking it up with [] gives 0, which fails against any later
    // tick the tests expect.
    std::map<int, int> starts;
    starts[fruit.stage] = 0;
    for (int t = 1; t <= lastTick && fruit.stage != STAGE_GONE; ++t) {
        int before = fruit.stage;
        int event = fruit.Update(t);
        // An event of 0 means that nothing happened on this tick and is not recorded.
        if (events && event)
            events->push_back(event);
        if (fruit.stage != before)
            starts[fruit.stage] = t;
    }
    return starts;
}

TEST_F(FruitTest, StageTablesNormalEasyAndSurvive)
{
    // Seconds by stage number. A fruit ripens after 3 + 2 + 2 = 7 seconds in both tables; ripe
    // fruit then hangs for 4 seconds normally and 8 on easy.
    const int normal[10] = {0, 3, 2, 2, 4, 10, 8, 20, 5, 10};
    const int easy[10] = {0, 3, 2, 2, 8, 10, 11, 16, 6, 10};
    for (int stage = 0; stage <= 9; ++stage) {
        EXPECT_EQ(normal[stage], FruitStageSeconds(stage, false)) << stage;
        EXPECT_EQ(easy[stage], FruitStageSeconds(stage, true)) << stage;
    }
    EXPECT_EQ(0, FruitStageSeconds(10, false));

    Fruit survive;
    // The survive flag has to be set before SetStage, because the stage's seconds are fixed on
    // entering it: 600 for green and 3 for rotten, against 2 and 20 in the normal table.
    survive.SetSurviveFruit(true);
    survive.SetStage(STAGE_GREEN);
    EXPECT_EQ(STAGE_GREEN, survive.stage);
    EXPECT_EQ(2, survive.cell);  // passes through stage 2 to get its picture
    EXPECT_EQ(600, survive.secondsLeft);
    survive.SetStage(STAGE_ROTTEN);
    EXPECT_EQ(3, survive.secondsLeft);
}

TEST_F(FruitTest, StageValues)
{
    const int value[10] = {0, 1, 3, 5, 7, 6, 2, 1, 1, 1};
    for (int stage = 0; stage <= 9; ++stage)
        EXPECT_EQ(value[stage], FruitStageValue(stage)) << stage;
    EXPECT_EQ(0, FruitStageValue(-1));
    EXPECT_EQ(0, FruitStageValue(12));
}

// The whole life of a fruit on a tree at y 300, normal and easy.
TEST_F(FruitTest, LifeThroughEveryStage)
{
    // The seconds are sums from the stage table: ripe at 7, then dropping at 7 + 4 = 11 normally
    // and 7 + 8 = 15 on easy.
    struct Case
    {
        bool easy;
        int ripe, drop, rotten, gone;  // seconds after the start (ticks / 60)
    };
    // drop at y 300 takes 96 ticks to reach 396; the landing comes one tick
    // after that, then the ground time, then the rotten time.
    const Case cases[] = {{false, 7, 11, 0, 0}, {true, 7, 15, 0, 0}};
    for (const Case& c : cases) {
        // This must come before the fruit runs, since the stage times are taken from the table in
        // force.
        SetEasyLevels(c.easy);
        Fruit fruit;
        fruit.Init(KIND_APPLE, 100, 300, 1);
        EXPECT_EQ(STAGE_BUD, fruit.stage);
        EXPECT_EQ(0, fruit.cell);
        std::vector<int> events;
        std::map<int, int> starts = StageStarts(fruit, 60 * 80, &events);
        EXPECT_EQ(60 * 3, starts[STAGE_SMALL]);
        EXPECT_EQ(60 * 5, starts[STAGE_GREEN]);
        EXPECT_EQ(60 * c.ripe, starts[STAGE_RIPE]) << "ripe after exactly 7 boundaries";
        EXPECT_EQ(60 * c.drop, starts[STAGE_DROPPING]);
        // Normal case: 660 + 96 + 1 = 757. Easy case: 900 + 96 + 1 = 997.
        int landed = 60 * c.drop + (GROUND_Y - 300) + 1;
        EXPECT_EQ(landed, starts[STAGE_GROUND]);
        int groundSeconds = FruitStageSeconds(STAGE_GROUND, c.easy);
        // the ground time counts on whole seconds from the landing
        int rotten = (landed / 60 + groundSeconds) * 60;
        // The division drops the started second. Normal: 757 / 60 = 12, plus 8 on the ground is
        // 20, so tick 1200. Easy: 997 / 60 = 16, plus 11 is 27, so tick 1620.
        EXPECT_EQ(rotten, starts[STAGE_ROTTEN]);
        EXPECT_EQ(rotten + 60 * FruitStageSeconds(STAGE_ROTTEN, c.easy), starts[STAGE_GONE]);
        // Becoming small, becoming green and vanishing raise no event, so a whole life yields just
        // these four, in this order.
        std::vector<int> expected = {FRUIT_EVENT_RIPE, FRUIT_EVENT_DROPPING, FRUIT_EVENT_LANDED, FRUIT_EVENT_ROTTED};
        EXPECT_EQ(expected, events);
    }
}

TEST_F(FruitTest, SurviveFruitLife)
{
    Fruit fruit;
    fruit.Init(KIND_APPLE, 100, 390, 1);
    // Flag first, then stage: entering green with the flag set gives the fruit its 600 seconds.
    // The limit of 700 seconds leaves room for the end at 615.
    fruit.SetSurviveFruit(true);
    fruit.SetStage(STAGE_GREEN);
    std::map<int, int> starts = StageStarts(fruit, 60 * 700);
    EXPECT_EQ(60 * 600, starts[STAGE_RIPE]);
    EXPECT_EQ(60 * 604, starts[STAGE_DROPPING]);
    EXPECT_EQ(60 * 604 + 7, starts[STAGE_GROUND]);  // 390 -> 396, then one tick
    EXPECT_EQ(60 * 612, starts[STAGE_ROTTEN]);
    EXPECT_EQ(60 * 615, starts[STAGE_GONE]);  // rotten for 3 s only
}

TEST_F(FruitTest, BudCellGrowsOncePerSecond)
{
    Fruit fruit;
    fruit.Init(KIND_PEAR, 0, 250, 1);
    std::vector<int> cells;
    for (int t = 1; t <= 180; ++t) {
        fruit.Update(t);
        if (t % 60 == 0)
            cells.push_back(fruit.cell);
    }
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ((std::vector<int>{1, 2, 1}), cells);  // grows, grows, then stage 2 takes cell 1
    EXPECT_EQ(STAGE_SMALL, fruit.stage);
}

TEST_F(FruitTest, KnockedFruitRestsAtGroundThenLandsNextTick)
{
    Fruit fruit = MakeFruit(KIND_PLUM, STAGE_RIPE, 50, 380, 9);
    fruit.gold = true;
    fruit.cell = 5;
    // Knocking a fruit down strips its gold and resets its picture to cell 3, whatever was set
    // before.
    fruit.KnockDown(50, 380);
    EXPECT_FALSE(fruit.gold);
    EXPECT_EQ(3, fruit.cell);
    int t = 1;
    int event = 0;
    // The bound of 100 ends the test even if the fruit never comes to rest. The loop's ++t still
    // runs after the resting tick, so t is already the next tick when Update is called below.
    for (; t < 100 && fruit.falling; ++t)
        event = fruit.Update(t);
    // Reaching the ground raises no event by itself; the fruit lies at GROUND_Y, still in the
    // dropping stage, until the next Update lands it.
    EXPECT_EQ(0, event);
    EXPECT_EQ(STAGE_DROPPING, fruit.stage);
    EXPECT_EQ(GROUND_Y, fruit.y);
    EXPECT_EQ(0, fruit.secondsLeft);
    EXPECT_EQ(FRUIT_EVENT_LANDED, fruit.Update(t));
    EXPECT_EQ(STAGE_GROUND, fruit.stage);
}

TEST_F(FruitTest, KnockedBudLandsAsGroundBudAndVanishes)
{
    Fruit fruit;
    fruit.Init(KIND_ORANGE, 10, 390, 4);
    fruit.KnockDown(10, 390);
    // A bud gets a falling stage of its own and comes to rest at y 401, 5 below GROUND_Y.
    EXPECT_EQ(STAGE_BUD_FALLING, fruit.stage);
    std::vector<int> events;
    std::map<int, int> starts = StageStarts(fruit, 60 * 20, &events);
    EXPECT_EQ(11, starts[STAGE_BUD_GROUND]);  // y 401 after 11 ticks
    EXPECT_EQ(FRUIT_EVENT_BUD_LANDED, events.front());
    EXPECT_EQ(60 * 5, starts[STAGE_GONE]);  // 5 s on the ground, counted on whole seconds
}

TEST_F(FruitTest, RipeFruitShakesEveryFifteenTicks)
{
    Fruit fruit = MakeFruit(KIND_APPLE, STAGE_RIPE, 100, 200, 1);
    // A known phase makes the first shake go outward, by 1 in x and y; the next one goes back, so
    // shaking does not make the fruit drift.
    fruit.shakePhase = false;
    fruit.Shake(14);
    EXPECT_EQ(100, fruit.x);
    fruit.Shake(15);
    EXPECT_EQ(101, fruit.x);
    EXPECT_EQ(201, fruit.y);
    fruit.Shake(30);
    EXPECT_EQ(100, fruit.x);
    EXPECT_EQ(200, fruit.y);
    Fruit green = MakeFruit(KIND_APPLE, STAGE_GREEN, 100, 200, 1);
    green.Shake(15);
    EXPECT_EQ(100, green.x);
}

// ---------------------------------------------------------------- trees

TEST_F(FruitTest, TreeGridIsClampedToTenByTen)
{
    struct Case
    {
        int columns, rows, wantColumns, wantRows;
    };
    // Sizes above 10 are cut to 10 and negative ones raised to 0; a grid of 0 columns has no free
    // cells, so the first pick must fail.
    const Case cases[] = {{5, 4, 5, 4}, {11, 3, 10, 3}, {200, 200, 10, 10}, {-3, 2, 0, 2}, {0, 0, 0, 0}};
    for (const Case& c : cases) {
        Tree tree = MakeTree(KIND_APPLE, 0, 200, c.columns, c.rows);
        EXPECT_EQ(c.wantColumns, tree.columns);
        EXPECT_EQ(c.wantRows, tree.rows);
        EXPECT_EQ(c.wantColumns * c.wantRows, tree.freeCount);
        // Index 10 lies outside even the largest grid, so blocking there must report failure
        // whatever the tree's size.
        EXPECT_FALSE(tree.BlockCell(10, 0));
        EXPECT_FALSE(tree.BlockCell(0, 10));
        // Fill the whole tree: every cell once, then no more.
        int x, y, n = 0;
        while (tree.PickFreeCell(x, y, 100 + n))
            ++n;
        EXPECT_EQ(c.wantColumns * c.wantRows, n);
    }
}

TEST_F(FruitTest, FewFreeCellsTakeTheFirstInColumnOrder)
{
    Tree tree = MakeTree(KIND_APPLE, 100, 200, 2, 2);
    EXPECT_EQ(4, tree.freeCount);
    // take one by id so that 3 are left, then the scan decides
    tree.cells[0][0] = 50;
    // Writing into cells directly bypasses the count, so it is lowered by hand; with 4 still in it
    // the random tries could run before the scan.
    tree.freeCount = 3;
    int x, y;
    ASSERT_TRUE(tree.PickFreeCell(x, y, 7));
    EXPECT_EQ(100, x);
    // Cells lie 21 apart: cell (0, 1) is at y 200 + 21 = 221, and the next free one, (1, 0), at x
    // 100 + 21 = 121.
    EXPECT_EQ(221, y);  // (0, 1): column by column, row by row
    EXPECT_EQ(7, tree.Cell(0, 1));
    ASSERT_TRUE(tree.PickFreeCell(x, y, 8));
    EXPECT_EQ(121, x);
    EXPECT_EQ(200, y);
}

TEST_F(FruitTest, OneCellTreesAndOneWideTrees)
{
    Tree single = MakeTree(KIND_PEAR, 10, 250, 1, 1);
    int x, y;
    ASSERT_TRUE(single.PickFreeCell(x, y, 1));
    EXPECT_EQ(10, x);
    EXPECT_EQ(250, y);
    EXPECT_FALSE(single.PickFreeCell(x, y, 2));

    // one column, five rows: four or more free cells would take a modulo by
    // zero in the random tries; the scan fills it from the top.
    Tree narrow = MakeTree(KIND_PEAR, 10, 250, 1, 5);
    for (int j = 0; j < 5; ++j) {
        ASSERT_TRUE(narrow.PickFreeCell(x, y, 10 + j));
        EXPECT_EQ(250 + 21 * j, y);
    }
    EXPECT_FALSE(narrow.PickFreeCell(x, y, 99));
}

TEST_F(FruitTest, RandomTriesNeverLandOnBlockedCells)
{
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        Kite::SRand(seed);
        Tree tree = MakeTree(KIND_APPLE, 0, 200, 4, 4);
        tree.BlockCell(1, 1);
        tree.BlockCell(2, 2);
        int x, y, n = 0;
        while (tree.PickFreeCell(x, y, 1 + n)) {
            EXPECT_EQ(0, x % 21);
            ++n;
        }
        // 16 cells less 2 blocked leaves 14. The count started at 16 and blocking did not lower
        // it, so it ends at 2 although nothing can be picked: a full tree is known by PickFreeCell
        // failing, not by freeCount being 0.
        EXPECT_EQ(14, n);
        EXPECT_EQ(-1, tree.Cell(1, 1));
        EXPECT_EQ(-1, tree.Cell(2, 2));
        EXPECT_EQ(2, tree.freeCount);  // blocked cells still count as free
    }
}

TEST_F(FruitTest, RemoveFruitClearsAndRecounts)
{
    Tree tree = MakeTree(KIND_APPLE, 0, 200, 3, 3);
    int x, y;
    tree.PickFreeCell(x, y, 5);
    tree.PickFreeCell(x, y, 6);
    EXPECT_EQ(7, tree.freeCount);
    // Id 0 is refused although seven cells are free, so it cannot be used to clear an unused cell.
    EXPECT_FALSE(tree.RemoveFruit(0));
    EXPECT_FALSE(tree.RemoveFruit(42));
    EXPECT_TRUE(tree.RemoveFruit(5));
    EXPECT_EQ(8, tree.freeCount);
    EXPECT_FALSE(tree.IsEmpty());
    EXPECT_TRUE(tree.RemoveFruit(6));
    EXPECT_TRUE(tree.IsEmpty());
}

TEST_F(FruitTest, FruitBoxFill)
{
    struct Case
    {
        int count, goal, fill;
    };
    // The fill is in tenths of the goal: 3 of 10 gives 3. It stops at 10 for 15 of 10, 1 of 20
    // still shows 1 although it is only half a tenth, and a goal of 0 counts as full.
    const Case cases[] = {{3, 10, 3}, {1, 20, 1}, {0, 20, 0}, {10, 10, 10}, {15, 10, 10}, {0, 0, 10}, {7, 0, 10}};
    for (const Case& c : cases) {
        FruitBox box = MakeBox(KIND_APPLE);
        box.SetCount(c.count, c.goal);
        EXPECT_EQ(c.fill, box.fill) << c.count << "/" << c.goal;
    }
}

}  // namespace

class FruitSoundTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Kite::SRand(77);
        SetEasyLevels(false);
        field.Reset();
        field.SetLevel(3);
        field.SetLevelTime(500);
    }

    // Runs the fruit pass second by second until the first fruit reaches the stage.
    void RunUntilStage(int stage)
    {
        // Survive fruit stays green for ten minutes.
        for (int t = 1; t <= 60 * 700 && FieldProbe::Fruits(field)[0].stage != stage; ++t)
            FieldProbe::UpdateFruits(field, t);
        // The loop stops at the stage or after 42000 ticks, and this tells the two apart. It reads
        // the first fruit, so a test must add one before calling. A failed ASSERT leaves only this
        // helper, and the test itself goes on.
        ASSERT_EQ(stage, FieldProbe::Fruits(field)[0].stage);
    }

    // The host is declared before the field that keeps company with its address, so it is built
    // first and destroyed last.
    FakeHost host;
    GameField field{&host};
};

TEST_F(FruitSoundTest, RottingCostsThreeButNeverBelowZero)
{
    for (int money : {10, 2}) {
        field.Reset();
        // Samples from the first round would otherwise count in the second and make it 2.
        host.samples.clear();
        FieldProbe::Money(field) = money;
        FieldProbe::AddFruit(field, MakeFruit(KIND_PLUM, STAGE_GROUND, 200, GROUND_Y, 1));
        RunUntilStage(STAGE_ROTTEN);
        // 10 - 3 = 7, while 2 - 3 is held at 0; the floating text shows -3 in both cases, not the
        // amount really lost.
        EXPECT_EQ(money == 10 ? 7 : 0, field.GetMoney());
        ASSERT_FALSE(field.GetMoneyTexts().empty());
        EXPECT_EQ(-3, field.GetMoneyTexts().back().value);
        EXPECT_EQ(1, host.CountSample(SOUND_FRUIT_ROTTED));
    }
}

TEST_F(FruitSoundTest, RipeningSoundsStoryOnly)
{
    struct Row
    {
        bool survive, gold;
        int sound;  // 0: none
    };
    const Row rows[] = {{false, false, SOUND_FRUIT_RIPE}, {false, true, SOUND_GOLD_RIPE}, {true, false, 0}};
    for (const Row& row : rows) {
        field.Reset();
        field.SetSurviveMode(row.survive);
        host.samples.clear();
        Fruit fruit = MakeFruit(KIND_APPLE, STAGE_GREEN, 200, 250, 1);
        fruit.SetGold(row.gold);
        FieldProbe::AddFruit(field, fruit);
        RunUntilStage(STAGE_RIPE);
        // The sum over both sounds catches a second, wrong sound as well as a missing one; the
        // check below then tells which of the two was played.
        EXPECT_EQ(row.sound ? 1 : 0, host.CountSample(SOUND_FRUIT_RIPE) + host.CountSample(SOUND_GOLD_RIPE));
        if (row.sound) {
            EXPECT_EQ(1, host.CountSample(row.sound));
        }
    }
}
