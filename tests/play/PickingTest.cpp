/*
 * Drives the picking side of a game field with hand-placed fruit, crows and clicks, and checks the
 * money, texts, sounds and requests that follow. Combos are first tested on a bare tracker; the
 * other tests share a fixture that builds a field on a fake host. A typical test puts objects
 * straight into the field's lists, sends a MouseDown and reads the outcome through getters. Where
 * time matters, as for hover, sling reload and text lifetime, the test calls Update itself with
 * rising tick numbers.
 */
#include "PlayTestSupport.h"

#include <gtest/gtest.h>

using namespace Garden;

namespace {

// AddFruit answers 0 for a plain pick, 1, 2 and 3 at the third, fifth and tenth ripe fruit of one
// kind, and 4 at the fourth different kind. The tenth and the four-kinds pick empty the run, while
// the third and fifth let it grow on.
TEST(ComboTest, Sequences)
{
    struct Case
    {
        std::vector<std::pair<int, int>> picks;  // kind, stage
        std::vector<int> codes;
        // Kinds still in the run at the end, one digit per fruit: picks 1, 1, 2 leave "2", as the
        // new kind breaks the pair and starts a run of its own.
        std::string runAfter;
    };
    const int R = STAGE_RIPE;
    // A bud or green pick clears the run and does not join it: ripe, ripe, green, ripe of kind 1
    // leaves "1". A kind that repeats in a mixed run also starts over, so 1, 2, 3, 3 leaves "3".
    const Case cases[] = {
        {{{1, R}, {1, R}, {1, R}}, {0, 0, 1}, "111"},
        {{{1, R}, {1, R}, {1, R}, {1, R}, {1, R}}, {0, 0, 1, 0, 2}, "11111"},
        {{{1, R}, {1, R}, {1, R}, {1, R}, {1, R}, {1, R}, {1, R}, {1, R}, {1, R}, {1, R}},
         {0, 0, 1, 0, 2, 0, 0, 0, 0, 3},
         ""},
        {{{1, R}, {2, R}, {3, R}, {4, R}}, {0, 0, 0, 4}, ""},
        {{{4, R}, {2, R}, {1, R}, {3, R}}, {0, 0, 0, 4}, ""},
        {{{1, R}, {2, R}, {3, R}, {3, R}}, {0, 0, 0, 0}, "3"},
        {{{1, R}, {1, R}, {2, R}}, {0, 0, 0}, "2"},
        {{{1, R}, {2, R}, {1, R}}, {0, 0, 0}, "1"},
        {{{1, R}, {1, R}, {1, STAGE_GREEN}, {1, R}}, {0, 0, 0, 0}, "1"},
        {{{1, R}, {2, R}, {3, STAGE_BUD}, {4, R}}, {0, 0, 0, 0}, "4"},
        {{{2, R}, {2, R}, {2, R}, {2, R}, {3, R}}, {0, 0, 1, 0, 0}, "3"},
    };
    for (const Case& c : cases) {
        // The run carries over from pick to pick, so each case needs a fresh tracker.
        ComboTracker combo;
        std::vector<int> codes;
        for (auto pick : c.picks)
            codes.push_back(combo.AddFruit(pick.first, pick.second));
        EXPECT_EQ(c.codes, codes) << c.runAfter;
        // Built from pointer and length, so exactly count characters are compared and no closing
        // zero is needed.
        EXPECT_EQ(c.runAfter, std::string(combo.run, combo.count));
        EXPECT_EQ(static_cast<int>(c.runAfter.size()), combo.count);
    }
}

class PickingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The fixed seed makes random draws repeat from run to run. The easy setting and the gold
        // roll counter do not belong to one field object, so without these calls a value left by
        // an earlier test would carry over.
        Kite::SRand(4321);
        SetEasyLevels(false);
        GameField::SetGoldRollCounter(0);
        field.Reset();
        field.SetLevel(3);
        field.SetLevelTime(200);
        FieldArt art;
        // A fifth of the strip's width makes the hit box, 120 / 5 = 24, while the height of 20
        // counts in full. The click coordinates in the tests rest on both numbers.
        art.fruitStripWidth = 120;  // 24-pixel hit box
        art.fruitStripHeight = 20;
        field.SetLevelArt(art);
    }

    // Puts a fruit at (x, y) on its own and returns its id.
    int Place(int kind, int stage, int x, int y)
    {
        // Ids start at 1 and keep rising across field.Reset(), so no two fruits placed in one test
        // share an id.
        int id = ++nextId;
        FieldProbe::Fruits(field).push_back(MakeFruit(kind, stage, x, y, id));
        return id;
    }

    // Must stay declared before field: members are destroyed in reverse order, so the host
    // outlives the field that calls it.
    FakeHost host;
    GameField field{&host};
    int nextId = 0;
};

TEST_F(PickingTest, MoneyForPicksAndCombos)
{
    field.AddFruitBox(MakeBox(KIND_APPLE));
    std::vector<int> money;
    for (int i = 0; i < 3; ++i) {
        Place(KIND_APPLE, STAGE_RIPE, 100, 300);
        field.MouseDown(105, 305, 1);
        money.push_back(field.GetMoney());
    }
    // A combo pays in place of the fruit's own 14, not on top of it: 14, 28, then 28 + 30 = 58.
    EXPECT_EQ((std::vector<int>{14, 28, 58}), money);
    // ASSERT, since the next line reads element 0 and must not run on an empty list.
    ASSERT_EQ(1u, field.GetComboTexts().size());
    EXPECT_EQ(COMBO_THREE, field.GetComboTexts()[0].value);
    EXPECT_EQ(2u, field.GetMoneyTexts().size()) << "no money text on the combo pick";
    EXPECT_EQ(1, host.CountSample(SOUND_COMBO));
    EXPECT_EQ(3, host.CountSample(SOUND_FRUIT_TAKEN));
    EXPECT_EQ(3, field.GetStat(StatPicked(KIND_APPLE)));
    EXPECT_EQ(3, field.GetFruitBoxes()[0].count);

    // pears have no box: nothing paid, but the combo and the counter go on
    for (int i = 0; i < 3; ++i) {
        Place(KIND_PEAR, STAGE_RIPE, 100, 300);
        field.MouseDown(105, 305, 1);
    }
    EXPECT_EQ(58, field.GetMoney());
    EXPECT_EQ(3, field.GetStat(StatPicked(KIND_PEAR)));
    // The first pear ends the apple run and opens a new one, so the third pear makes a second
    // combo text although it pays nothing.
    EXPECT_EQ(2u, field.GetComboTexts().size());
}

// Just one case is ripe and its neighbours are not, so no combo can form and each difference in
// money is the stage's own price.
TEST_F(PickingTest, StageMoneyAndPickedCounter)
{
    struct Case
    {
        int stage, money;
        bool counts;
        int boxAdds;
    };
    const Case cases[] = {{STAGE_BUD, 2, false, 0},    {STAGE_SMALL, 6, true, 1},     {STAGE_GREEN, 10, true, 1},
                          {STAGE_RIPE, 14, true, 1},   {STAGE_DROPPING, 12, true, 1}, {STAGE_GROUND, 4, true, 1},
                          {STAGE_ROTTEN, 1, false, 0}, {STAGE_BUD_GROUND, 2, true, 1}};
    field.SetLevel(20);  // no bud hint
    field.SetGoal(KIND_PLUM, 10);
    field.AddFruitBox(MakeBox(KIND_PLUM));
    for (const Case& c : cases) {
        int money = field.GetMoney();
        int picked = field.GetStat(StatPicked(KIND_PLUM));
        // Copied before the click, so that the old count and fill remain to compare with.
        const FruitBox before = field.GetFruitBoxes()[0];
        Place(KIND_PLUM, c.stage, 200, 300);
        field.MouseDown(200, 300, -1);  // a right click picks in Story
        EXPECT_EQ(c.money, field.GetMoney() - money) << c.stage;
        EXPECT_EQ(c.counts ? 1 : 0, field.GetStat(StatPicked(KIND_PLUM)) - picked) << c.stage;
        ASSERT_FALSE(field.GetMoneyTexts().empty());
        EXPECT_EQ(c.money, field.GetMoneyTexts().back().value);
        EXPECT_TRUE(field.GetFruits().empty());
        EXPECT_EQ(c.boxAdds, field.GetFruitBoxes()[0].count - before.count) << c.stage;
        if (c.boxAdds == 0) {
            EXPECT_EQ(before.fill, field.GetFruitBoxes()[0].fill) << c.stage;
        }
    }
}

TEST_F(PickingTest, FruitHitBoxAndClickOrder)
{
    Place(KIND_APPLE, STAGE_RIPE, 100, 300);
    struct Case
    {
        int x, y;
        bool picked;
    };
    // the box is x..x+24 and y..y+20, both ends included
    const Case cases[] = {{99, 310, false},  {100, 300, true},  {124, 320, true},
                          {125, 310, false}, {110, 321, false}, {110, 299, false}};
    // A hit empties the field and the fruit is put back; a miss leaves it standing. Each case so
    // starts with exactly one fruit.
    for (const Case& c : cases) {
        field.MouseDown(c.x, c.y, 1);
        EXPECT_EQ(c.picked, field.GetFruits().empty()) << c.x << "," << c.y;
        if (field.GetFruits().empty())
            Place(KIND_APPLE, STAGE_RIPE, 100, 300);
    }

    // fruit and caterpillars need y > 200
    FieldProbe::Fruits(field).clear();
    // This fruit covers y 185 to 205, so both clicks lie inside its box and the height limit alone
    // decides: 200 misses, 201 picks.
    Place(KIND_APPLE, STAGE_RIPE, 100, 185);
    field.MouseDown(105, 200, 1);
    EXPECT_EQ(1u, field.GetFruits().size());
    field.MouseDown(105, 201, 1);
    EXPECT_TRUE(field.GetFruits().empty());

    // only the first fruit under the point goes
    Place(KIND_APPLE, STAGE_RIPE, 100, 300);
    // The boxes overlap at (110, 310): the apple covers 100..124 by 300..320, the pear 105..129 by
    // 305..325. The apple stands earlier in the list and goes.
    int second = Place(KIND_PEAR, STAGE_RIPE, 105, 305);
    field.MouseDown(110, 310, 1);
    ASSERT_EQ(1u, field.GetFruits().size());
    EXPECT_EQ(second, field.GetFruits()[0].id);
}

TEST_F(PickingTest, CaterpillarsGoBeforeFruit)
{
    // The click at (105, 305) falls inside a, touches the last corner of b (95 + 10, 295 + 10) and
    // misses far, which starts at x 111. Unlike fruit, every caterpillar under the point is taken
    // by one click.
    Caterpillar a, b, far;
    a.state = b.state = far.state = Caterpillar::CRAWLING_LEFT;
    a.x = 100;
    a.y = 300;
    b.x = 95;
    b.y = 295;
    far.x = 111;
    far.y = 300;
    for (const Caterpillar& c : {a, b, far})
        FieldProbe::Caterpillars(field).push_back(c);
    Place(KIND_APPLE, STAGE_RIPE, 100, 300);
    field.MouseDown(105, 305, 1);
    ASSERT_EQ(1u, field.GetCaterpillars().size());
    EXPECT_EQ(111, field.GetCaterpillars()[0].x);
    EXPECT_EQ(2, host.CountSample(SOUND_MONEY_LOST));
    EXPECT_EQ(2, field.GetMoney()) << "+1 each; the apple earns nothing without a box";
    EXPECT_TRUE(field.GetFruits().empty()) << "the click goes on to the fruit";
    ASSERT_EQ(2u, field.GetMoneyTexts().size());
    // Texts follow the list order of the caterpillars and stand at their positions, not at the
    // click.
    EXPECT_EQ(100, field.GetMoneyTexts()[0].x);
    EXPECT_EQ(95, field.GetMoneyTexts()[1].x);

    // bounds: x..x+10 and y..y+10 inclusive
    struct Case
    {
        int x, y;
        bool removed;
    };
    const Case cases[] = {{111, 300, true}, {121, 310, true}, {122, 305, false}, {115, 299, false}, {110, 305, false}};
    for (const Case& c : cases) {
        // Puts one caterpillar back for each case, whether or not the last click removed it.
        FieldProbe::Caterpillars(field).assign(1, far);
        field.MouseDown(c.x, c.y, 1);
        EXPECT_EQ(c.removed, field.GetCaterpillars().empty()) << c.x << "," << c.y;
    }
}

TEST_F(PickingTest, BonusComesBeforeFruit)
{
    BonusItem item;
    item.Init(90, 290, BONUS_MONEY, 15);
    item.age = 1;
    FieldProbe::BonusItems(field).push_back(item);
    Place(KIND_APPLE, STAGE_RIPE, 100, 300);
    // The point lies inside both the bonus and the apple, so the fruit left behind shows which was
    // tested first.
    field.MouseDown(105, 305, 1);
    EXPECT_TRUE(field.GetBonusItems().empty());
    EXPECT_EQ(1u, field.GetFruits().size()) << "a caught bonus ends the click";
    EXPECT_EQ(30, field.GetMoney());
}

TEST_F(PickingTest, PanelClicks)
{
    struct Case
    {
        int x, y, click;
        bool survive;
        int request;
    };
    // Request 2 comes from x 565 and up with y 421..449, and request 1 from y 451 down to the
    // screen's lower part. The rows 420 and 450 between them give nothing. In Survive a right
    // click is ignored here as well.
    const Case cases[] = {
        {600, 420, 1, false, 0}, {600, 450, 1, false, 0}, {565, 421, 1, false, 2},  {565, 449, 1, false, 2},
        {564, 430, 1, false, 0}, {600, 451, 1, false, 1}, {639, 479, -1, false, 1}, {600, 430, -1, true, 0},
        {600, 430, 1, true, 2},  {600, 470, 2, true, 1},
    };
    for (const Case& c : cases) {
        // Clears the fruit and the request of the case before; otherwise a 2 left there would
        // spoil the next case that expects 0.
        field.Reset();
        field.SetSurviveMode(c.survive);
        field.SetLevelTime(100);
        Place(KIND_APPLE, STAGE_RIPE, c.x - 5, c.y - 5);  // never picked on the panel
        field.MouseDown(c.x, c.y, c.click);
        EXPECT_EQ(c.request, field.GetRequest()) << c.x << "," << c.y << " " << c.click;
        EXPECT_EQ(1u, field.GetFruits().size());
        // Holds for the Survive cases too: a panel click does not shoot.
        EXPECT_TRUE(field.GetStones().empty());
    }
}

TEST_F(PickingTest, StoryShotOverACrowStillPicks)
{
    Crow crow;
    crow.Init(80, 280, 640, 280, CROW_ORDINARY);
    FieldProbe::Crows(field).push_back(crow);
    Place(KIND_APPLE, STAGE_RIPE, 100, 300);
    field.MouseMove(105, 305);
    // MouseMove alone is not enough: the crow under the pointer is found during Update, so this
    // tick must run before the click.
    field.Update(1);  // hover test
    ASSERT_TRUE(field.IsCrowUnderPointer());
    field.MouseDown(105, 305, 1);
    ASSERT_EQ(1u, field.GetStones().size());
    EXPECT_EQ(105, field.GetStones()[0].x);
    // The stone starts 100 pixels below the click, 305 + 100 = 405, at the same x.
    EXPECT_EQ(405, field.GetStones()[0].y);
    EXPECT_TRUE(field.GetFruits().empty());
    EXPECT_FALSE(field.IsSlingLoaded());
    EXPECT_EQ(1, host.CountSample(SOUND_SHOT));

    // no crow under the pointer: no shot in Story
    field.Reset();
    field.SetLevelTime(100);
    field.MouseDown(300, 300, 1);
    EXPECT_TRUE(field.GetStones().empty());
}

TEST_F(PickingTest, SurviveClicksShootAndRightClicksDoNothing)
{
    field.Reset();
    field.SetSurviveMode(true);
    field.SetLevel(1);
    field.SetLevelTime(100);
    Place(KIND_APPLE, STAGE_RIPE, 100, 300);
    field.MouseDown(105, 305, -1);
    EXPECT_TRUE(field.GetStones().empty());
    field.MouseDown(105, 305, 1);
    EXPECT_EQ(1u, field.GetStones().size());
    EXPECT_EQ(1u, field.GetFruits().size()) << "Survive clicks never pick";
    field.MouseDown(105, 305, 1);
    EXPECT_EQ(1u, field.GetStones().size()) << "sling not loaded yet";
}

TEST_F(PickingTest, SlingReloadSingleAndDouble)
{
    field.Reset();
    field.SetSurviveMode(true);
    field.SetLevel(1);
    field.SetLevelTime(500);
    // single: shot at tick 101 reloads on the first multiple of 10 at t >= 35
    RunTicks(field, 1, 101);
    field.MouseDown(300, 300, 1);
    EXPECT_FALSE(field.IsSlingLoaded());
    // The shot came after tick 101, so 35 ticks have passed at 136 and the next multiple of 10 is
    // 140. The loop adds one after each update, which makes tick - 1 the last tick run.
    int tick = 102;
    while (!field.IsSlingLoaded())
        field.Update(tick++);
    EXPECT_EQ(140, tick - 1);

    // double shot: two stones at once, the third waits 35 ticks after the last
    FieldProbe::DoubleShot(field) = BonusSlot{15, true};
    field.MouseDown(300, 300, 1);
    EXPECT_TRUE(field.IsSlingLoaded());
    field.Update(tick++);
    field.MouseDown(310, 300, 1);
    EXPECT_FALSE(field.IsSlingLoaded());
    // The last update before the second shot was tick 141. Adding 35 gives 176, so the reload
    // falls on 180, 39 ticks later and inside the 35..44 range checked below.
    int lastShot = tick - 1;
    EXPECT_EQ(2u, field.GetStones().size());
    while (!field.IsSlingLoaded())
        field.Update(tick++);
    EXPECT_GE(tick - 1 - lastShot, 35);
    EXPECT_LT(tick - 1 - lastShot, 45);
    EXPECT_EQ(0, (tick - 1) % 10);
}

TEST_F(PickingTest, FloatingTextLifetime)
{
    FieldProbe::AddFloatingText(field, 50, 100, 5);
    ASSERT_EQ(1u, field.GetMoneyTexts().size());
    // made at tick 30: lives past the boundaries at 60 and 120
    int tick = 31;
    // The cap of 1000 ends the loop if the text stays; the upper bound after it then fails.
    while (!field.GetMoneyTexts().empty() && tick < 1000) {
        const FloatingText& text = field.GetMoneyTexts()[0];
        // Copied as a number because Update may erase the text and leave the reference dangling.
        // The text rises one pixel on even ticks and rests on odd ones.
        int y = text.y;
        field.Update(tick);
        if (!field.GetMoneyTexts().empty() && field.GetMoneyTexts()[0].active) {
            EXPECT_EQ(tick % 2 == 0 ? y - 1 : y, field.GetMoneyTexts()[0].y) << tick;
        }
        ++tick;
    }
    // tick is one past the last update here, so the text vanished in update 121, 122 or 123.
    EXPECT_GT(tick, 121);
    EXPECT_LE(tick, 124);
}

TEST_F(PickingTest, FifthBudPickAsksForHelp)
{
    for (int level : {13, 14}) {
        field.Reset();
        field.SetLevel(level);
        field.SetLevelTime(100);
        field.AddFruitBox(MakeBox(KIND_APPLE));
        for (int i = 0; i < 5; ++i) {
            // Checked before each pick, so the request may not appear until the fifth bud.
            EXPECT_EQ(0, field.GetRequest());
            Place(KIND_APPLE, STAGE_BUD, 100, 300);
            field.MouseDown(100, 300, 1);
        }
        if (level == 13) {
            EXPECT_EQ(REQUEST_HELP, field.GetRequest());
            EXPECT_EQ(100, field.GetHelpId());
            // The count starts over once help has been asked for.
            EXPECT_EQ(0, field.GetBudPicks());
        } else {
            EXPECT_EQ(0, field.GetRequest());
        }
        // Buds never go into the fruit box, nor refresh its fill.
        EXPECT_EQ(0, field.GetFruitBoxes()[0].count);
        EXPECT_EQ(0, field.GetFruitBoxes()[0].fill);
        // Five buds at 2 each; the second level gives 10 again because Reset also clears the
        // money.
        EXPECT_EQ(10, field.GetMoney());
    }
}

TEST_F(PickingTest, GoldFruitPickedRipeDropsABonus)
{
    Place(KIND_APPLE, STAGE_RIPE, 100, 300);
    FieldProbe::Fruits(field)[0].gold = true;
    Place(KIND_APPLE, STAGE_GREEN, 200, 300);
    FieldProbe::Fruits(field)[1].gold = true;
    // The green fruit is clicked first, while the bonus list is still empty, so a bonus wrongly
    // dropped by it would show.
    field.MouseDown(200, 300, 1);
    EXPECT_TRUE(field.GetBonusItems().empty());
    field.MouseDown(100, 300, 1);
    ASSERT_EQ(1u, field.GetBonusItems().size());
    EXPECT_EQ(100, field.GetBonusItems()[0].x);
    EXPECT_EQ(300, field.GetBonusItems()[0].y);
}

TEST_F(PickingTest, GoldRollsNeedSevenAndSurviveLevels)
{
    // The 10 by 10 grid has 100 cells, more than the 80 spawns this test can ask for.
    field.AddTree(MakeTree(KIND_APPLE, 0, 200, 10, 10));
    field.SetLevel(1);
    for (int i = 0; i < 20; ++i)
        FieldProbe::SpawnFruit(field, KIND_APPLE);
    EXPECT_EQ(0, GameField::GetGoldRollCounter()) << "no rolls in level 1";
    for (const Fruit& f : field.GetFruits())
        EXPECT_FALSE(f.gold);

    field.SetLevel(2);
    // Stays -1 if 60 spawns bring no gold, and the check for at least 7 then fails.
    int firstGold = -1;
    for (int i = 1; i <= 60 && firstGold < 0; ++i) {
        FieldProbe::SpawnFruit(field, KIND_APPLE);
        if (field.GetFruits().back().gold)
            firstGold = i;
        else if (i < 7) {
            // Each spawn without gold adds one to the counter, and a gold fruit sets it back to 0.
            EXPECT_EQ(i, GameField::GetGoldRollCounter());
        }
    }
    EXPECT_GE(firstGold, 7);
    EXPECT_EQ(0, GameField::GetGoldRollCounter());

    // the counter is kept across a reset
    GameField::SetGoldRollCounter(6);
    field.Reset();
    EXPECT_EQ(6, GameField::GetGoldRollCounter());
}

}  // namespace

TEST_F(PickingTest, ComboPayoutsForFiveTenAndFourKinds)
{
    for (int kind = 1; kind <= 4; ++kind)
        field.AddFruitBox(MakeBox(kind));
    struct Pick
    {
        int kind;
        int money;  // after the pick
        int sound;  // the combo's sound, 0 for none
    };
    // Ripe fruit pays 14; a run of one kind pays +30 at its 3rd, +50 at its
    // 5th and +100 at its 10th fruit; four different kinds +40 at the 4th.
    const Pick picks[] = {
        {1, 14, 0},
        {1, 28, 0},
        {1, 58, SOUND_COMBO},
        {1, 72, 0},
        {1, 122, SOUND_COMBO_FIVE},
        {1, 136, 0},
        {1, 150, 0},
        {1, 164, 0},
        {1, 178, 0},
        {1, 278, SOUND_COMBO_TEN},
        // the ten emptied the run
        {2, 292, 0},
        {1, 306, 0},
        {4, 320, 0},
        {3, 360, SOUND_COMBO},
    };
    // The combo price replaces the 14 each time: 28 + 30 = 58, 72 + 50 = 122, 178 + 100 = 278 and
    // 320 + 40 = 360.
    for (const Pick& pick : picks) {
        // Emptied so that the counts below cover this pick alone.
        host.samples.clear();
        Place(pick.kind, STAGE_RIPE, 100, 300);
        field.MouseDown(105, 305, 1);
        EXPECT_EQ(pick.money, field.GetMoney()) << "after " << pick.money;
        const int comboSounds =
            host.CountSample(SOUND_COMBO) + host.CountSample(SOUND_COMBO_FIVE) + host.CountSample(SOUND_COMBO_TEN);
        EXPECT_EQ(pick.sound ? 1 : 0, comboSounds) << "after " << pick.money;
        if (pick.sound) {
            EXPECT_EQ(1, host.CountSample(pick.sound)) << "after " << pick.money;
        }
    }
    // No Update runs in this test, so no combo text has aged away and the list holds all four in
    // order.
    std::vector<int> codes;
    for (const FloatingText& text : field.GetComboTexts())
        codes.push_back(text.value);
    EXPECT_EQ((std::vector<int>{COMBO_THREE, COMBO_FIVE, COMBO_TEN, COMBO_FOUR_KINDS}), codes);
}
