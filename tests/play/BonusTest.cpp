/*
 * Plants bonus items, fruit and creatures straight into a GameField through FieldProbe, catches
 * items with a click, and checks what the catch pays, which effect it starts and how that effect
 * runs out. The getters show the state of the field, while FakeHost records the sounds and the
 * music that plays. Time is just the tick number handed to Update, and effects lose a second on
 * multiples of 60, so a test that goes on after an update has to carry on from the next tick. Some
 * tests also drive a BonusItem, Broom or AutoCater alone, without the field.
 */
#include "PlayTestSupport.h"

#include <gtest/gtest.h>

using namespace Garden;

namespace {

class BonusTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Kite::SRand(555);
        SetEasyLevels(false);
        field.Reset();
        field.SetLevel(30);
        field.SetLevelTime(500);
    }

    // A catchable item of a type at (100, 100).
    void Drop(int type)
    {
        BonusItem item;
        item.Init(100, 100, type, 15);
        // A fresh item cannot be caught at age 0, so it is aged by hand and a click can follow
        // without any update. The clicks at (110, 110) fall inside its box, which reaches 32
        // pixels right and 40 down from (100, 100).
        item.age = 1;
        FieldProbe::BonusItems(field).push_back(item);
    }

    // The field keeps a pointer to the host, so the host must be declared first: it is then built
    // before the field and destroyed after it.
    FakeHost host;
    GameField field{&host};
};

TEST_F(BonusTest, AnItemExpiredInTheLastUpdateIsStillCaughtForNothing)
{
    BonusItem item;
    item.Init(100, 300, BONUS_MONEY, 15);
    item.age = 1;
    // Type -1 is what an item's own Update leaves once its lifetime has run out. Such an item can
    // still be in the list when a click arrives; the catch then removes it and plays the sound,
    // but pays nothing and starts no effect.
    item.type = -1;
    FieldProbe::BonusItems(field).push_back(item);
    field.AddFruitBox(MakeBox(KIND_APPLE));
    // The apple lies under the same click as the item, so its staying in the field shows that a
    // catch uses up the click.
    FieldProbe::AddFruit(field, MakeFruit(KIND_APPLE, STAGE_RIPE, 105, 305, 7));
    field.MouseDown(110, 310, 1);
    EXPECT_EQ(std::vector<int>{SOUND_BONUS_CAUGHT}, host.samples);
    EXPECT_TRUE(field.GetBonusItems().empty());
    EXPECT_EQ(0, field.GetMoney());
    EXPECT_TRUE(field.GetMagicEffects().empty());
    EXPECT_EQ(1u, field.GetFruits().size()) << "the click ends with the catch";
}

TEST_F(BonusTest, ItemsMoveDiagonallyAndBounce)
{
    BonusItem left, right;
    // The start side decides the first direction: 319 is in the left half of the 640 wide field
    // and flies right, 320 flies left.
    left.Init(319, 100, BONUS_MONEY, 15);
    right.Init(320, 100, BONUS_MONEY, 15);
    EXPECT_EQ(BonusItem::UP_RIGHT, left.direction);
    EXPECT_EQ(BonusItem::UP_LEFT, right.direction);
    // Items move on even ticks only, 2 pixels each way: tick 1 leaves x at 319, tick 2 takes it to
    // 321 and y from 100 to 98.
    left.Update(1);
    EXPECT_EQ(319, left.x);
    left.Update(2);
    EXPECT_EQ(321, left.x);
    EXPECT_EQ(98, left.y);

    struct Case
    {
        int x, y, direction, wantDirection;
    };
    // Each row but the last starts within one step of an edge and flies towards it. Only the part
    // of the direction that meets the edge turns: at (1, 100) UP_LEFT becomes UP_RIGHT and still
    // goes up. The last row is in the open and keeps its course.
    const Case cases[] = {
        {100, 1, BonusItem::UP_LEFT, BonusItem::DOWN_LEFT},
        {1, 100, BonusItem::UP_LEFT, BonusItem::UP_RIGHT},
        {100, 1, BonusItem::UP_RIGHT, BonusItem::DOWN_RIGHT},
        {609, 100, BonusItem::UP_RIGHT, BonusItem::UP_LEFT},
        {100, 388, BonusItem::DOWN_LEFT, BonusItem::UP_LEFT},
        {1, 100, BonusItem::DOWN_LEFT, BonusItem::DOWN_RIGHT},
        {100, 388, BonusItem::DOWN_RIGHT, BonusItem::UP_RIGHT},
        {609, 100, BonusItem::DOWN_RIGHT, BonusItem::DOWN_LEFT},
        {100, 100, BonusItem::DOWN_RIGHT, BonusItem::DOWN_RIGHT},
    };
    for (const Case& c : cases) {
        BonusItem item;
        item.Init(c.x, c.y, BONUS_MONEY, 15);
        item.direction = c.direction;
        item.Update(2);
        EXPECT_EQ(c.wantDirection, item.direction) << c.x << "," << c.y << " " << c.direction;
    }

    // lifetime and removal
    BonusItem item;
    // In 120 ticks the lifetime drops twice, from 1 to -1, and the age rises once every 30 ticks,
    // to 4. The item keeps its type until the following update, which is why tick 121 is run
    // separately.
    item.Init(100, 100, BONUS_BROOM, 1);
    for (int t = 1; t <= 120; ++t)
        item.Update(t);
    EXPECT_EQ(-1, item.lifetime);
    EXPECT_EQ(4, item.age);
    item.Update(121);
    EXPECT_EQ(-1, item.type);
}

TEST_F(BonusTest, CatchNeedsOneAgeStepUnlessFrozen)
{
    field.Update(1);
    FieldProbe::SpawnBonus(field, 100, 100);
    BonusItem& item = FieldProbe::BonusItems(field)[0];
    int x = item.x + 5, y = item.y + 5;
    EXPECT_FALSE(FieldProbe::HitBonus(field, x, y));
    int tick = 2;
    while (field.GetBonusItems()[0].age < 1)
        field.Update(tick++);
    // The loop leaves tick one past the last update, so tick - 1 is the tick at which the item
    // came of age.
    EXPECT_LE(tick - 1, 30);
    // The item has drifted while it aged, so the box is measured from its present place. Both
    // limits are inclusive: 32 across and 40 down still hit, 33 or 41 miss.
    const BonusItem& moved = field.GetBonusItems()[0];
    EXPECT_FALSE(FieldProbe::HitBonus(field, moved.x + 33, moved.y));
    EXPECT_FALSE(FieldProbe::HitBonus(field, moved.x, moved.y + 41));
    EXPECT_TRUE(FieldProbe::HitBonus(field, moved.x + 32, moved.y + 40));

    FieldProbe::SpawnBonus(field, 200, 200);
    // With a freeze on, the item just spawned is caught at age 0, without waiting for its first
    // age step.
    FieldProbe::Freeze(field) = BonusSlot{5, true};
    EXPECT_TRUE(FieldProbe::HitBonus(field, 210, 210));
}

TEST_F(BonusTest, MoneyAndEffectOfEveryType)
{
    struct Case
    {
        int type;
        bool easy;
        int money, sound;
    };
    // The easy rows show where the host's easy setting counts: the money bonus pays 50 instead of
    // 30, while the auto catcher still pays 5 but runs 60 instead of 40.
    const Case cases[] = {
        {BONUS_MONEY, false, 30, SOUND_MONEY_BONUS},
        {BONUS_MONEY, true, 50, SOUND_MONEY_BONUS},
        {BONUS_DOUBLE_SHOT, false, 5, SOUND_DOUBLE_SHOT},
        {BONUS_SPRAY, false, 5, SOUND_SPRAY},
        {BONUS_FLASH, false, 5, SOUND_FLASH},
        {BONUS_BROOM, false, 5, SOUND_HELPER},
        {BONUS_AUTO_CATCHER, false, 5, SOUND_HELPER},
        {BONUS_AUTO_CATCHER, true, 5, SOUND_HELPER},
        {BONUS_FREEZE, false, 5, SOUND_BONUS_CAUGHT},
    };
    for (const Case& c : cases) {
        // Money, items and running effects must not carry over from the previous row, since the
        // sums below are totals and a running effect can change what a catch does.
        field.Reset();
        field.SetLevelTime(100);
        host.samples.clear();
        host.easy = c.easy;
        Drop(c.type);
        field.MouseDown(110, 110, 1);
        EXPECT_EQ(c.money, field.GetMoney()) << c.type;
        ASSERT_EQ(1u, field.GetMoneyTexts().size());
        EXPECT_EQ(c.money, field.GetMoneyTexts()[0].value);
        EXPECT_EQ(1, host.CountSample(SOUND_BONUS_CAUGHT) - (c.sound == SOUND_BONUS_CAUGHT ? 0 : 0));
        // A freeze has no sound of its own; its row names the catch sound, so here it counts that
        // same single sample again.
        EXPECT_EQ(1, host.CountSample(c.sound)) << c.type;
        EXPECT_TRUE(field.GetBonusItems().empty());
        switch (c.type) {
        case BONUS_DOUBLE_SHOT:
            EXPECT_TRUE(field.GetDoubleShot().on);
            EXPECT_EQ(15, field.GetDoubleShot().seconds);
            break;
        case BONUS_SPRAY:
            EXPECT_EQ(2, field.GetSpray().seconds);
            break;
        case BONUS_FLASH:
            EXPECT_EQ(2, field.GetFlash().seconds);
            EXPECT_TRUE(field.IsLightningOn());
            break;
        case BONUS_BROOM:
            EXPECT_EQ(34, field.GetBroom().lifetime);
            EXPECT_EQ(300, field.GetBroom().x);
            EXPECT_EQ(1u, field.GetMagicEffects().size());
            EXPECT_EQ(290, field.GetMagicEffects()[0].x);
            break;
        case BONUS_AUTO_CATCHER:
            EXPECT_EQ(c.easy ? 60 : 40, field.GetAutoCater().lifetime);
            EXPECT_EQ(AutoCater::CHOOSING, field.GetAutoCater().state);
            EXPECT_EQ(260, field.GetMagicEffects()[0].x);
            EXPECT_EQ(350, field.GetMagicEffects()[0].y);
            break;
        case BONUS_FREEZE:
            EXPECT_TRUE(field.IsFrozen());
            EXPECT_EQ(5, field.GetFreeze().seconds);
            break;
        }
    }
}

TEST_F(BonusTest, DoubleShotLastsFifteenSeconds)
{
    Drop(BONUS_DOUBLE_SHOT);
    // Puts the field's clock at 30 before the catch, and the loop goes on from 31. The 15
    // boundaries are then ticks 60 to 900, so the first second is a short one. The limit of 3000
    // ends the loop if the effect never stops.
    field.Update(30);
    field.MouseDown(110, 110, 1);
    int tick = 31;
    int boundaries = 0;
    while (field.GetDoubleShot().on && tick < 3000) {
        field.Update(tick);
        boundaries += tick % 60 == 0;
        ++tick;
    }
    EXPECT_EQ(15, boundaries);
}

TEST_F(BonusTest, FlashPaysWhatItShowsAndScares)
{
    Crow plain;
    plain.Init(100, 250, 640, 250, CROW_ORDINARY);
    Crow thief;
    thief.Init(400, 250, -50, 250, CROW_BLACK);
    // The ids 42 and 43 given to the thief's and the carrier's fruit are how the two dropped
    // fruits are recognised after the flash.
    thief.SetTarget(380, 270, 42, STAGE_RIPE, KIND_APPLE, 2);
    thief.SetHolding(true);
    thief.targetFruit = 42;
    Hedgehog walker, carrier;
    walker.Init(-50, 373, 640, 373);
    carrier.Init(300, 373, 640, 373);
    carrier.SetFruit(300, 396, 43, STAGE_GROUND, KIND_PEAR, 3);
    FieldProbe::Crows(field) = {plain, thief};
    FieldProbe::Hedgehogs(field) = {walker, carrier};
    Drop(BONUS_FLASH);
    field.MouseDown(110, 110, 1);

    int shown = 0;
    for (const FloatingText& text : field.GetMoneyTexts())
        shown += text.value;
    EXPECT_EQ(shown, field.GetMoney()) << "every floating text is money paid";
    // The first 5 is for catching the item, as for the other effect bonuses; the remaining 25 is
    // for the two crows and two hedgehogs, 30 in all.
    EXPECT_EQ(5 + 5 + 10 + 5 + 5, field.GetMoney());
    // Both loads come back to the field in different ways: the crow's apple starts to fall, while
    // the hedgehog's pear is at once on the ground at the hedgehog's x.
    ASSERT_EQ(2u, field.GetFruits().size());
    EXPECT_EQ(42, field.GetFruits()[0].id);
    EXPECT_TRUE(field.GetFruits()[0].falling);
    EXPECT_EQ(43, field.GetFruits()[1].id);
    EXPECT_EQ(STAGE_GROUND, field.GetFruits()[1].stage);
    EXPECT_EQ(300, field.GetFruits()[1].x);
    EXPECT_EQ(GROUND_Y, field.GetFruits()[1].y);
    for (const Crow& crow : field.GetCrows())
        EXPECT_TRUE(crow.scared);
    for (const Hedgehog& h : field.GetHedgehogs())
        EXPECT_TRUE(h.scared);

    // a second flash while one runs: the sound only
    int money = field.GetMoney();
    // No update has run since the first catch, so that flash is still on. This catch does not even
    // pay the usual 5.
    Drop(BONUS_FLASH);
    field.MouseDown(110, 110, 1);
    EXPECT_EQ(money, field.GetMoney());
    EXPECT_EQ(2, host.CountSample(SOUND_FLASH));

    // scared creatures stand still, then the flash ends and they go
    int x = field.GetCrows()[0].x;
    // Ticks 1 to 59 hold no multiple of 60, so the flash keeps its 2 seconds; they are used up at
    // 60 and 120, and only then do the creatures leave.
    RunTicks(field, 1, 59);
    EXPECT_EQ(x, field.GetCrows()[0].x);
    RunTicks(field, 60, 120);
    EXPECT_FALSE(field.GetFlash().on);
    for (const Crow& crow : field.GetCrows()) {
        EXPECT_FALSE(crow.scared);
        EXPECT_TRUE(crow.state == Crow::LEAVING_LEFT || crow.state == Crow::LEAVING_RIGHT);
    }
    for (const Hedgehog& h : field.GetHedgehogs()) {
        EXPECT_FALSE(h.scared);
        EXPECT_TRUE(h.IsLeaving());
    }
}

TEST_F(BonusTest, SprayRemovesMarkedCaterpillarsOnly)
{
    field.AddTree(MakeTree(KIND_APPLE, 300, 250, 2, 2, 300, 160));
    Caterpillar cat;
    cat.SetStart(100, 405);
    cat.SetTarget(366, 284);
    FieldProbe::Caterpillars(field).push_back(cat);
    Drop(BONUS_SPRAY);
    field.Update(30);
    field.MouseDown(110, 110, 1);
    EXPECT_TRUE(field.GetCaterpillars()[0].marked);
    EXPECT_EQ(1u, field.GetSprayClouds().size());
    int money = field.GetMoney();
    // The field holds a copy, so this local caterpillar was never marked by the catch and stands
    // for one that arrives while the spray is still on.
    FieldProbe::Caterpillars(field).push_back(cat);  // appears after the catch
    RunTicks(field, 31, 59);
    EXPECT_EQ(2u, field.GetCaterpillars().size());
    field.Update(60);  // spray seconds 2 -> 1: the marked one goes
    ASSERT_EQ(1u, field.GetCaterpillars().size());
    EXPECT_FALSE(field.GetCaterpillars()[0].marked);
    EXPECT_TRUE(field.GetSpray().on);
    RunTicks(field, 61, 120);
    EXPECT_FALSE(field.GetSpray().on);
    EXPECT_TRUE(field.GetSprayClouds().empty());
    EXPECT_EQ(1u, field.GetCaterpillars().size());
    EXPECT_EQ(money, field.GetMoney()) << "sprayed caterpillars pay nothing";
}

TEST_F(BonusTest, BroomMovesBouncesAndKeepsItsPlaceWhenCaughtAgain)
{
    Broom broom;
    broom.Start(300, 365, 1, 365, 34);
    EXPECT_EQ(Broom::MOVING_LEFT, broom.state);
    // The broom moves 3 pixels at a time and not on every fifth tick: 5 leaves it at 300, 10
    // brings it to 297.
    broom.Update(5);
    EXPECT_EQ(300, broom.x);
    broom.Update(10);
    EXPECT_EQ(297, broom.x);
    EXPECT_EQ(297 + 42, broom.SweepPoint());
    // The step from 3 to 0 passes the target at 1, so the broom turns and aims for 598. The sweep
    // point changes with the direction: x + 42 going left, x + 32 going right.
    broom.x = 3;
    broom.Update(20);
    EXPECT_EQ(Broom::MOVING_RIGHT, broom.state);
    EXPECT_EQ(598, broom.targetX);
    EXPECT_EQ(0 + 32, broom.SweepPoint());
    broom.x = 596;
    broom.Update(30);
    EXPECT_EQ(Broom::MOVING_LEFT, broom.state);
    EXPECT_EQ(1, broom.targetX);

    host.playing[MUSIC_BROOM] = false;
    Drop(BONUS_BROOM);
    field.MouseDown(110, 110, 1);
    EXPECT_TRUE(host.playing[MUSIC_BROOM]);
    RunTicks(field, 1, 100);
    Broom before = field.GetBroom();
    Drop(BONUS_BROOM);
    field.MouseDown(110, 110, 1);
    EXPECT_EQ(before.x, field.GetBroom().x);
    EXPECT_EQ(before.state, field.GetBroom().state);
    // The second catch raises the lifetime above the 34 of a first one, without moving or turning
    // the broom.
    EXPECT_EQ(42, field.GetBroom().lifetime);

    // it runs its 42 seconds, then the broom music stops
    int tick = 101;
    int boundaries = 0;
    // Going on from tick 101, the 42 boundaries are 120 to 2580, well inside the limit of 3600
    // ticks.
    while (field.GetBroom().IsRunning() && tick < 60 * 60) {
        field.Update(tick);
        boundaries += tick % 60 == 0;
        ++tick;
    }
    EXPECT_EQ(42, boundaries);
    EXPECT_FALSE(host.playing[MUSIC_BROOM]);
}

TEST_F(BonusTest, BroomSweepsRottenFruitCaterpillarsAndHedgehogs)
{
    FieldProbe::BroomOf(field).Start(100, 365, 598, 365, 34);  // moving right, sweep point 132
    // The right edge, x + 20, is held against the sweep point 132: apple 1 reaches 125 and is
    // swept, apple 2 reaches 133 and stays. Apple 3 lies where apple 1 does but is not rotten.
    FieldProbe::Fruits(field) = {MakeFruit(KIND_APPLE, STAGE_ROTTEN, 105, GROUND_Y, 1),
                                 MakeFruit(KIND_APPLE, STAGE_ROTTEN, 113, GROUND_Y, 2),
                                 MakeFruit(KIND_APPLE, STAGE_GROUND, 105, GROUND_Y, 3)};
    Caterpillar cat;
    cat.SetStart(110, 405);
    cat.SetTarget(300, 280);
    FieldProbe::Caterpillars(field).push_back(cat);
    Hedgehog h;
    h.Init(80, 373, 640, 373);
    h.SetFruit(0, 396, 9, STAGE_GROUND, KIND_APPLE, 3);
    h.countdown = 50;
    FieldProbe::Hedgehogs(field).push_back(h);
    field.Update(1);
    ASSERT_EQ(2u, field.GetFruits().size());
    EXPECT_EQ(2, field.GetFruits()[0].id);  // 113 + 20 > 132
    EXPECT_TRUE(field.GetCaterpillars().empty());
    EXPECT_EQ(1 + 1 + 2, field.GetMoney());
    EXPECT_TRUE(field.GetHedgehogs()[0].IsHit());
    EXPECT_FALSE(field.GetHedgehogs()[0].carrying);
}

TEST_F(BonusTest, AutoCatcherWalksHomeAndCatchesFallingFruit)
{
    AutoCater catcher;
    catcher.Start(40);
    catcher.x = 300;
    int tick = 1;
    std::vector<int> xs;
    // Both conditions are needed, because Start already leaves the catcher in CHOOSING, here away
    // from its home at 270.
    while (catcher.state != AutoCater::CHOOSING || catcher.x != 270) {
        catcher.Update(tick);
        if (tick % 5 == 0)
            xs.push_back(catcher.x);
        if (++tick > 200)
            break;
    }
    EXPECT_EQ(270, catcher.x);
    EXPECT_EQ(AutoCater::CHOOSING, catcher.state);
    // One sample every 5 ticks: five steps of 6 pixels bring it from 300 to 270, and two more
    // samples pass before it is ready to choose again.
    EXPECT_EQ((std::vector<int>{294, 288, 282, 276, 270, 270, 270}), xs);  // reach, wait, settle

    // the nearest target wins; the first in id order on a tie
    catcher.AddTarget(5, 300);
    catcher.AddTarget(3, 240);
    catcher.AddTarget(9, 100);
    catcher.AddTarget(3, 500);  // keeps its first x
    catcher.PickNearestTarget();
    EXPECT_EQ(3, catcher.targetFruit);
    EXPECT_EQ(240, catcher.targetX);
    EXPECT_EQ(AutoCater::TO_TARGET_LEFT, catcher.state);

    // in the field: a knocked apple above x 200 is caught at y 380..390
    FieldProbe::Catcher(field).Start(40);
    Fruit apple = MakeFruit(KIND_APPLE, STAGE_RIPE, 200, 300, 7);
    apple.KnockDown(200, 300);
    FieldProbe::Fruits(field).push_back(apple);
    FieldProbe::Catcher(field).AddTarget(7, 195);
    field.AddFruitBox(MakeBox(KIND_APPLE));
    tick = 1;
    while (!field.GetFruits().empty() && tick < 200)
        field.Update(tick++);
    EXPECT_TRUE(field.GetFruits().empty());
    // Fruit caught this way counts like a pick: it pays the ripe value although it was knocked
    // down, and goes into the statistics and the box.
    EXPECT_EQ(FruitStageValue(STAGE_RIPE), field.GetMoney());
    EXPECT_EQ(1, field.GetStat(StatPicked(KIND_APPLE)));
    EXPECT_EQ(1, field.GetFruitBoxes()[0].count);
    EXPECT_EQ(1, host.CountSample(SOUND_FRUIT_TAKEN));
}

}  // namespace
