/*
 * Puts crows, stones, fruits, hedgehogs and caterpillars straight into a GameField and steps it to
 * check how they meet. A stone stuns a crow, pays money and frees what the crow carried; crows and
 * hedgehogs take fruit at a cost; a fallen fruit can send a caterpillar towards a tree. Most tests
 * build the state just before such a meeting through FieldProbe, run a few updates and read the
 * result from the field. A few step a single Crow or Hedgehog with no field at all. Because
 * creatures, fruits and stones are handled in separate passes of one update, several tests depend
 * on the order of those passes.
 */
#include "PlayTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace Garden;

namespace {

class CreatureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Kite::SRand(2024);
        SetEasyLevels(false);
        field.Reset();
        field.SetLevel(5);
        // The level time has to be set after Reset, which leaves it at 0. A field with no time
        // left counts as over and would not move its creatures.
        field.SetLevelTime(500);
    }

    // The target has the same y as the start, so the crow flies level, and targetX decides its
    // direction. The reference points into the field's own list, so finish with it before the list
    // changes.
    Crow& AddCrow(int kind, int x, int y, int targetX)
    {
        Crow crow;
        crow.Init(x, y, targetX, y, kind);
        FieldProbe::Crows(field).push_back(crow);
        return FieldProbe::Crows(field).back();
    }

    // The stone is aimed at y 150 with its own x, so it flies straight up and only its y changes.
    void AddStone(int x, int y)
    {
        SlingStone stone;
        stone.Start(x, y, x, 150);
        FieldProbe::Stones(field).push_back(stone);
    }

    FakeHost host;
    GameField field{&host};
};

TEST_F(CreatureTest, StoneHitBoxUsesTheCrowsY)
{
    struct Case
    {
        int kind, dx, dy;
        bool hit;
    };
    // The offsets probe the edges of the box, measured from the crow's position. For an ordinary
    // crow dx 0 to 54 and dy 0 to 42 hit, while -1, 55 and 43 miss. The white crow shares the far
    // corner of the ordinary one; the black crow reaches to 58 and 43, the kamikaze to 72 and 35.
    const Case cases[] = {
        {CROW_ORDINARY, 0, 5, true},    {CROW_ORDINARY, 0, 0, true},    {CROW_ORDINARY, 0, -1, false},
        {CROW_ORDINARY, -1, 10, false}, {CROW_ORDINARY, 54, 42, true},  {CROW_ORDINARY, 55, 10, false},
        {CROW_ORDINARY, 10, 43, false}, {CROW_BLACK, 58, 43, true},     {CROW_BLACK, 59, 20, false},
        {CROW_KAMIKAZE, 72, 35, true},  {CROW_KAMIKAZE, 10, 36, false}, {CROW_WHITE, 54, 42, true},
    };
    for (const Case& c : cases) {
        field.Reset();
        field.SetLevelTime(100);
        Crow& crow = AddCrow(c.kind, 200, 250, 640);
        crow.SetHeld(true);  // flaps in place, so the box stays put
        AddStone(200 + c.dx, 250 + c.dy);
        field.Update(1);
        EXPECT_EQ(c.hit, field.GetCrows()[0].IsStunned()) << c.kind << " " << c.dx << "," << c.dy;
        // A stone that hits is used up in the same update, and one that misses stays in flight.
        EXPECT_EQ(c.hit ? 0u : 1u, field.GetStones().size());
    }
}

TEST_F(CreatureTest, HitMoneyStatsEffectsAndBonus)
{
    struct Case
    {
        int kind, money, effectDy;
    };
    const Case cases[] = {
        {CROW_ORDINARY, 5, -30}, {CROW_BLACK, 10, -30}, {CROW_WHITE, 5, -30}, {CROW_KAMIKAZE, 20, -45}};
    for (const Case& c : cases) {
        field.Reset();
        // Reset does not touch the host, so without this the hit sounds of earlier cases would add
        // to the count.
        host.samples.clear();
        field.SetLevelTime(100);
        Crow& crow = AddCrow(c.kind, 200, 250, 640);
        crow.SetHeld(true);
        // The offset of 10 and 10 lies inside the box of every crow kind, so one stone position
        // serves all four cases.
        AddStone(210, 260);
        field.Update(1);
        EXPECT_EQ(c.money, field.GetMoney()) << c.kind;
        ASSERT_EQ(1u, field.GetMoneyTexts().size());
        EXPECT_EQ(c.money, field.GetMoneyTexts()[0].value);
        EXPECT_EQ(1, field.GetStat(StatCrowHit(c.kind)));
        ASSERT_EQ(1u, field.GetHitEffects().size());
        // The effect starts 30 left of the crow for each kind, 200 - 30 = 170. Only its height
        // differs: the kamikaze's sits 45 above the crow and the others' 30.
        EXPECT_EQ(170, field.GetHitEffects()[0].x);
        EXPECT_EQ(250 + c.effectDy, field.GetHitEffects()[0].y);
        EXPECT_EQ(5, field.GetHitEffects()[0].seconds);
        if (c.kind == CROW_WHITE) {
            EXPECT_EQ(1u, field.GetBonusItems().size());
        }
        EXPECT_EQ(1, host.CountSample(SOUND_CROW_HIT));
    }
}

TEST_F(CreatureTest, AFinishedStoneStillHitsUntilTheStonePassRemovesIt)
{
    Crow& crow = AddCrow(CROW_ORDINARY, 200, 250, 640);
    crow.SetHeld(true);
    AddStone(210, 260);
    // The state is forced by hand to get a stone that is finished but still in the list. The crow
    // pass comes before the stone pass, so such a stone can still hit during the update that would
    // remove it.
    FieldProbe::Stones(field).back().state = SlingStone::DONE;
    field.Update(1);
    EXPECT_TRUE(field.GetCrows()[0].IsStunned());
    EXPECT_EQ(1, field.GetStat(StatCrowHit(CROW_ORDINARY)));
    EXPECT_TRUE(field.GetStones().empty());

    // Away from any crow, the stone pass removes it in the same update.
    AddStone(500, 300);
    FieldProbe::Stones(field).back().state = SlingStone::DONE;
    field.Update(2);
    EXPECT_TRUE(field.GetStones().empty());
}

TEST_F(CreatureTest, StunnedCrowLetsTheSecondStonePass)
{
    Crow& crow = AddCrow(CROW_BLACK, 200, 250, 640);
    crow.SetHeld(true);
    AddStone(210, 260);
    field.Update(1);
    ASSERT_TRUE(field.GetCrows()[0].IsStunned());
    // The second stone starts exactly where the first one hit. A stunned crow is passed over, so
    // the money stays at 10 and the stone keeps flying up, to a y below 260.
    AddStone(210, 260);
    field.Update(2);
    EXPECT_EQ(1, field.GetStat(StatCrowHit(CROW_BLACK)));
    EXPECT_EQ(10, field.GetMoney());
    ASSERT_EQ(1u, field.GetStones().size());
    EXPECT_LT(field.GetStones()[0].y, 260) << "it flew on";
    // the stun wears off and the crow flies away
    int tick = 3;
    while (field.GetCrows()[0].IsStunned() && tick < 200)
        field.Update(tick++);
    // The loop leaves tick one past the last update, so 41 means that the stun from tick 1 is over
    // by tick 40 at the latest.
    EXPECT_LE(tick, 41);
    // The crow needs one more update after the stun to choose its way out. Either side is accepted
    // here.
    field.Update(tick);
    EXPECT_TRUE(field.GetCrows()[0].state == Crow::LEAVING_LEFT || field.GetCrows()[0].state == Crow::LEAVING_RIGHT);
}

TEST_F(CreatureTest, ACrowHitAgainAfterItsStunPaysButCountsOnce)
{
    Crow& crow = AddCrow(CROW_WHITE, 200, 250, 640);
    crow.SetHeld(true);
    AddStone(210, 260);
    field.Update(1);
    int tick = 2;
    while (field.GetCrows()[0].IsStunned() && tick < 200)
        field.Update(tick++);
    // The second stone would pass through a crow that is still stunned, so the test stops here if
    // the loop ran into its limit.
    ASSERT_FALSE(field.GetCrows()[0].IsStunned());
    AddStone(210, 260);
    field.Update(tick);
    ASSERT_TRUE(field.GetCrows()[0].IsStunned()) << "the second stone hit";
    // Two hits at 5 each make 10. Money and bonus follow each hit, whereas the counter records the
    // crow once, however often it is struck.
    EXPECT_EQ(10, field.GetMoney());
    EXPECT_EQ(2u, field.GetBonusItems().size()) << "a white crow drops a bonus on every hit";
    EXPECT_EQ(1, field.GetStat(StatCrowHit(CROW_WHITE)));
}

TEST_F(CreatureTest, FrozenCrowsStandStillButCanBeShot)
{
    // The freeze is switched on directly, without picking up a bonus. All ticks in this test stay
    // below 60, so no second boundary comes to shorten it.
    FieldProbe::Freeze(field) = BonusSlot{5, true};
    AddCrow(CROW_BLACK, 200, 250, 640);
    AddCrow(CROW_ORDINARY, 400, 250, -50);
    RunTicks(field, 1, 50);
    EXPECT_EQ(200, field.GetCrows()[0].x);
    EXPECT_EQ(400, field.GetCrows()[1].x);
    AddStone(210, 270);
    field.Update(51);
    EXPECT_TRUE(field.GetCrows()[0].IsStunned());
    EXPECT_EQ(1, field.GetStat(StatCrowHit(CROW_BLACK)));
    EXPECT_EQ(10, field.GetMoney());
    // no crow update runs while frozen, so the stun does not wear off and a
    // second stone hits again, paying but not counting
    AddStone(210, 270);
    field.Update(52);
    EXPECT_EQ(1, field.GetStat(StatCrowHit(CROW_BLACK)));
    EXPECT_EQ(20, field.GetMoney());
    EXPECT_TRUE(field.GetStones().empty());
}

TEST_F(CreatureTest, CrowCarryingFruitDropsItWhenHit)
{
    FieldProbe::Money(field) = 0;
    Crow& crow = AddCrow(CROW_BLACK, 200, 250, -50);
    // Builds a crow that already carries a fruit, without flying it to one. SetTarget fills in the
    // fruit's data with cell 5, and targetFruit is written again after SetHolding so that it is 77
    // whatever that call left there.
    crow.SetTarget(250, 280, 77, STAGE_RIPE, KIND_PEAR, 5);
    crow.SetHolding(true);
    crow.targetFruit = 77;
    crow.SetHeld(true);
    AddStone(210, 280);
    field.Update(1);
    EXPECT_EQ(10, field.GetMoney());
    ASSERT_EQ(1u, field.GetFruits().size());
    const Fruit& fruit = field.GetFruits()[0];
    // The dropped fruit keeps the id it had before it was carried off. The catcher's target list
    // uses the same id, so the two can be matched while the fruit falls.
    EXPECT_EQ(77, fruit.id);
    EXPECT_EQ(KIND_PEAR, fruit.kind);
    EXPECT_EQ(2, fruit.cell) << "a gold picture is carried as the plain one";
    EXPECT_TRUE(fruit.falling);
    EXPECT_EQ(200, fruit.x);  // the beak of a left-facing black crow
    EXPECT_EQ(1u, field.GetAutoCater().targets.count(77));
    EXPECT_FALSE(field.GetCrows()[0].holding);
}

TEST_F(CreatureTest, CrowLandsTakesTheFruitAndCarriesItOff)
{
    field.AddTree(MakeTree(KIND_APPLE, 300, 250, 2, 2));
    ASSERT_TRUE(FieldProbe::SpawnFruit(field, KIND_APPLE));
    Fruit& fruit = FieldProbe::Fruits(field)[0];
    fruit.SetStage(STAGE_RIPE);
    // A hundred seconds in the ripe stage are far more than the landing takes, so the fruit does
    // not leave the tree on its own first.
    fruit.secondsLeft = 100;
    // The values are copied because the reference to the fruit dangles once the crow has taken it
    // out of the list.
    int fx = fruit.x, fy = fruit.y, id = fruit.id;
    FieldProbe::Money(field) = 20;
    Crow& crow = AddCrow(CROW_ORDINARY, fx + 40, fy - 15, -50);
    crow.SetTarget(fx, fy, id, STAGE_RIPE, KIND_APPLE, 2);
    EXPECT_EQ(fx + 10, crow.approachX);
    int tick = 1;
    while (!field.GetCrows()[0].holding && tick < 200)
        field.Update(tick++);
    ASSERT_TRUE(field.GetCrows()[0].holding);
    EXPECT_TRUE(field.GetFruits().empty());
    // The fruit costs 5 at the moment it is taken, 20 - 5 = 15, and not when the crow leaves the
    // screen. Its cell is free again at once, so all 2 * 2 = 4 cells are counted.
    EXPECT_EQ(15, field.GetMoney());
    EXPECT_EQ(1, host.CountSample(SOUND_MONEY_LOST));
    EXPECT_EQ(4, field.GetTrees()[0].freeCount);
    // Accepts either 0 or the fruit's own id in targetFruit; any other id fails.
    EXPECT_EQ(id, field.GetCrows()[0].targetFruit == 0 ? id : field.GetCrows()[0].targetFruit);
    while (!field.GetCrows().empty() && tick < 2000)
        field.Update(tick++);
    EXPECT_TRUE(field.GetCrows().empty()) << "it left the screen";
    EXPECT_TRUE(field.GetFruits().empty()) << "and took the fruit for good";
}

TEST_F(CreatureTest, CrowTakingAFallingFruitFreesTheCatcher)
{
    // A fruit dropped by a shot crow falls towards a running catcher; a second
    // crow that was after the same fruit catches it in the air.
    const int fx = 300, fy = 260, id = 9;
    Fruit fruit = MakeFruit(KIND_APPLE, STAGE_GREEN, fx, fy, id);
    // The fruit is made to fall before either hunter moves, and both are then given its id. The
    // crow starts 12 to the right and 15 above, close enough to reach it in the air before the
    // catcher does.
    fruit.KnockDown(fx, fy);
    FieldProbe::Fruits(field).push_back(fruit);
    FieldProbe::Catcher(field).Start(40);
    FieldProbe::Catcher(field).AddTarget(id, fx - 5);
    Crow& crow = AddCrow(CROW_ORDINARY, fx + 12, fy - 15, -50);
    crow.SetTarget(fx, fy, id, STAGE_GREEN, KIND_APPLE, 2);

    int tick = 1;
    while (!field.GetCrows()[0].holding && tick < 50)
        field.Update(tick++);
    ASSERT_TRUE(field.GetCrows()[0].holding);
    EXPECT_TRUE(field.GetFruits().empty());
    // Taking the fruit must clear both the entry in the catcher's target list and its current
    // target. An id left in either would keep it after a fruit that no longer exists.
    EXPECT_EQ(0u, field.GetAutoCater().targets.count(id)) << "the fruit is gone";
    EXPECT_EQ(0, field.GetAutoCater().targetFruit);

    // so the catcher does not wait for it, but goes back to its post
    while (tick < 400)
        field.Update(tick++);
    EXPECT_EQ(AutoCater::CHOOSING, field.GetAutoCater().state);
    EXPECT_EQ(270, field.GetAutoCater().x);
}

TEST_F(CreatureTest, LookForFruitWindows)
{
    struct Case
    {
        int state, fruitX, stage;
        bool targeted;
    };
    // The crow is at x 300. Flying left it accepts fruit beyond 300 - 100 = 200, even at 600
    // behind it. Flying right it needs a fruit strictly between 300 + 50 and 300 + 200, so 351 and
    // 499 count but 350 and 500 do not. Buds and fruit on the ground are ignored in any position.
    const Case cases[] = {
        {Crow::FLYING_LEFT, 201, STAGE_RIPE, true},    {Crow::FLYING_LEFT, 200, STAGE_RIPE, false},
        {Crow::FLYING_LEFT, 600, STAGE_SMALL, true},   {Crow::FLYING_LEFT, 250, STAGE_BUD, false},
        {Crow::FLYING_LEFT, 250, STAGE_GROUND, false}, {Crow::FLYING_RIGHT, 351, STAGE_GREEN, true},
        {Crow::FLYING_RIGHT, 350, STAGE_RIPE, false},  {Crow::FLYING_RIGHT, 499, STAGE_RIPE, true},
        {Crow::FLYING_RIGHT, 500, STAGE_RIPE, false},  {Crow::FLYING_RIGHT, 250, STAGE_RIPE, false},
    };
    for (const Case& c : cases) {
        field.Reset();
        FieldProbe::Fruits(field).push_back(MakeFruit(KIND_APPLE, c.stage, c.fruitX, 260, 9));
        Crow crow;
        crow.Init(300, 250, c.state == Crow::FLYING_LEFT ? -50 : 640, 250, CROW_ORDINARY);
        // The crow is not part of the field, so only the search runs and nothing moves it first. A
        // targetFruit of 0 means that it found nothing.
        FieldProbe::LookForFruit(field, crow);
        EXPECT_EQ(c.targeted ? 9 : 0, crow.targetFruit) << c.state << " " << c.fruitX << " " << c.stage;
    }
}

TEST_F(CreatureTest, KamikazeKnocksFruitAndACaterpillarComesOut)
{
    field.AddTree(MakeTree(KIND_PLUM, 300, 240, 1, 1, 250, 170));
    ASSERT_TRUE(FieldProbe::SpawnFruit(field, KIND_PLUM));
    FieldProbe::Fruits(field)[0].SetStage(STAGE_RIPE);
    FieldProbe::Fruits(field)[0].secondsLeft = 100;
    // The second fruit also makes the reordering visible: the plum starts at index 0 and has to be
    // last after the knock.
    FieldProbe::Fruits(field).push_back(MakeFruit(KIND_APPLE, STAGE_GREEN, 20, 100, 50));  // out of the way
    FieldProbe::Money(field) = 3;
    AddCrow(CROW_KAMIKAZE, 400, 240, -50);
    int tick = 1;
    // The money text serves as the sign that the knock has happened, since it appears together
    // with the loss.
    while (field.GetMoneyTexts().empty() && tick < 200)
        field.Update(tick++);
    ASSERT_EQ(2u, field.GetFruits().size());
    const Fruit& knocked = field.GetFruits().back();
    EXPECT_EQ(KIND_PLUM, knocked.kind) << "moved to the end of the vector";
    EXPECT_TRUE(knocked.knocked);
    EXPECT_TRUE(knocked.falling);
    // Money stops at 0 when the loss is larger than what is there: 3 - 5 gives 0, while the text
    // still shows the full -5.
    EXPECT_EQ(0, field.GetMoney());
    EXPECT_EQ(-5, field.GetMoneyTexts()[0].value);
    EXPECT_EQ(1, field.GetTrees()[0].freeCount);
    // The knocked plum has to fall first, and the caterpillar appears once it lies on the ground.
    // The fruit itself stays in the list.
    while (field.GetCaterpillars().empty() && tick < 1000)
        field.Update(tick++);
    ASSERT_EQ(1u, field.GetCaterpillars().size());
    EXPECT_EQ(STAGE_GROUND, field.GetFruits().back().stage);
    const Caterpillar& cat = field.GetCaterpillars()[0];
    EXPECT_EQ(405, cat.y);
    EXPECT_EQ(250 + 71, cat.targetX);  // plum trunk
    EXPECT_EQ(170 + 114, cat.targetY);
    EXPECT_EQ(1, host.CountSample(SOUND_FRUIT_DROPPED));
}

TEST_F(CreatureTest, HedgehogCarriesFallenFruitAway)
{
    FieldProbe::Money(field) = 12;
    FieldProbe::Fruits(field).push_back(MakeFruit(KIND_APPLE, STAGE_GROUND, 100, GROUND_Y, 31));
    struct Case
    {
        int hedgehogX;
        bool takes;
    };
    // The fruit lies at x 100 and is taken when it is 0 to 13 to the right of the hedgehog. So 87
    // and 100 are the outermost positions that work, and 86 and 101 just miss.
    const Case cases[] = {{86, false}, {87, true}, {100, true}, {101, false}};
    for (const Case& c : cases) {
        Hedgehog h;
        h.Init(c.hedgehogX, 373, 640, 373);
        h.countdown = 100;  // do not stop under trees
        FieldProbe::Hedgehogs(field).assign(1, h);
        // Only the fruit pass runs, so the hedgehog is tested exactly where it was placed and not
        // one step further on.
        FieldProbe::UpdateFruits(field, 1);
        EXPECT_EQ(c.takes, field.GetFruits().empty()) << c.hedgehogX;
        if (c.takes) {
            const Hedgehog& taker = field.GetHedgehogs()[0];
            EXPECT_TRUE(taker.carrying);
            EXPECT_EQ(31, taker.carriedId);
            EXPECT_TRUE(taker.IsLeaving());
            EXPECT_EQ(7, field.GetMoney());
            EXPECT_EQ(-5, field.GetMoneyTexts().back().value);
            // The fruit and the money are restored for the next case, because a successful one
            // uses them up. The money texts pile up instead, which is why the check above reads
            // the last one.
            FieldProbe::Fruits(field).push_back(MakeFruit(KIND_APPLE, STAGE_GROUND, 100, GROUND_Y, 31));
            FieldProbe::Money(field) = 12;
        }
    }
}

TEST(HedgehogFrames, LegsMoveWhileWalkingOrStandingAndTheFlashStandsALeaverStill)
{
    struct Row
    {
        int state, frame, afterStep, scaredFrame;
    };
    // A walking or standing hedgehog moves on by one frame in the step, and a leaving one keeps
    // its frame. The scare then sets frame 3 for a walker and frame 0 for the rest, whatever frame
    // was showing.
    const Row rows[] = {
        {Hedgehog::WALKING_RIGHT, 0, 1, 3}, {Hedgehog::WALKING_LEFT, 3, 4, 3},  {Hedgehog::STOPPED_RIGHT, 2, 3, 0},
        {Hedgehog::STOPPED_LEFT, 1, 2, 0},  {Hedgehog::LEAVING_RIGHT, 0, 0, 0}, {Hedgehog::LEAVING_LEFT, 3, 3, 0},
    };
    for (const Row& row : rows) {
        Hedgehog h;
        h.Init(300, 380, 640, 380);
        h.state = row.state;
        h.frame = row.frame;
        h.countdown = 5;
        // Tick 13 isolates the leg animation: it is a multiple of 13 but not of 3, the interval at
        // which the hedgehog walks.
        h.Update(13);  // a 13-tick step (and not a 3-tick one)
        EXPECT_EQ(row.afterStep, h.frame) << "state " << row.state;
        h.SetScared(true);
        EXPECT_EQ(row.scaredFrame, h.frame) << "state " << row.state;
        EXPECT_EQ(0, h.facing);
    }
}

TEST_F(CreatureTest, HedgehogStopsUnderTreesAtMostEveryTenSeconds)
{
    FieldArt art;
    // The stopping point is the middle of the tree picture, the trunk's x plus half of this width:
    // 400 + 70 = 470 and 380 + 70 = 450.
    art.treeWidth = 140;
    field.SetLevelArt(art);
    field.AddTree(MakeTree(KIND_APPLE, 0, 200, 2, 2, 400, 170));  // middle 470
    field.AddTree(MakeTree(KIND_APPLE, 0, 200, 2, 2, 380, 170));  // middle 450
    Hedgehog h;
    h.Init(500, 373, -50, 373);
    FieldProbe::Hedgehogs(field).push_back(h);
    int tick = 1;
    std::vector<int> stops;
    int previous = Hedgehog::WALKING_LEFT;
    for (; tick < 60 * 40 && !field.GetHedgehogs().empty(); ++tick) {
        field.Update(tick);
        // The hedgehog may have left during this update, and indexing an empty list below would be
        // undefined.
        if (field.GetHedgehogs().empty())
            break;
        int state = field.GetHedgehogs()[0].state;
        // Only the change into the stopped state is recorded, so a long stop counts once and not
        // on every tick.
        if (state == Hedgehog::STOPPED_LEFT && previous != state)
            stops.push_back(field.GetHedgehogs()[0].x);
        previous = state;
    }
    // The second middle is 20 pixels further on. At 3 ticks a pixel that is 60 ticks, one second
    // after it starts walking again, so the pause between stops is still running.
    ASSERT_EQ(1u, stops.size()) << "the second tree comes within 10 s of walking on";
    EXPECT_EQ(470, stops[0]);
}

TEST_F(CreatureTest, AHedgehogThatWalkedOffIsRemoved)
{
    struct Case
    {
        const char* what;
        int x, targetX;
        bool leavesWithFruit;
    };
    const Case cases[] = {
        {"walking right", 610, 640, false},
        {"walking left", 10, -50, false},
        {"leaving left with a fruit", 40, -60, true},
    };
    for (const Case& c : cases) {
        field.Reset();
        // Reset has cleared the level and its time, so each case sets them again; with no time the
        // hedgehog would not walk.
        field.SetLevel(5);
        field.SetLevelTime(500);
        Hedgehog h;
        h.Init(c.x, 373, c.targetX, 373);
        h.countdown = 100;  // no tree here, and no stop either
        if (c.leavesWithFruit) {
            // As the fruit pass has it take a fruit: leave, then carry.
            h.Leave();
            h.SetFruit(c.x, GROUND_Y, 31, STAGE_GROUND, KIND_APPLE, 2);
        }
        FieldProbe::Hedgehogs(field).assign(1, h);
        // One pixel every 3 ticks: it stands at its target after 3 * distance
        // ticks and is gone from the field on the next step.
        const int steps = 3 * std::abs(c.targetX - c.x);
        int tick = 1;
        // For the walk from 610 to 640 this runs ticks 1 to 89, one short of the 90 it needs, so
        // the hedgehog must still be there. The second loop then allows four more ticks for it to
        // arrive and be removed.
        for (; tick < steps; ++tick)
            field.Update(tick);
        ASSERT_EQ(1u, field.GetHedgehogs().size()) << c.what;
        for (; tick <= steps + 3 && !field.GetHedgehogs().empty(); ++tick)
            field.Update(tick);
        // The text after the check is evaluated only when the check fails, which means that a
        // hedgehog is there to be indexed.
        EXPECT_TRUE(field.GetHedgehogs().empty()) << c.what << ": still there at x " << field.GetHedgehogs()[0].x;
    }
}

TEST_F(CreatureTest, CaterpillarReachingItsTreeCostsThree)
{
    FieldProbe::Money(field) = 1;
    Caterpillar cat;
    cat.SetStart(100, 405);
    cat.SetTarget(102, 403);
    FieldProbe::Caterpillars(field).push_back(cat);
    std::vector<std::pair<int, int>> steps;
    int tick = 1;
    while (!field.GetCaterpillars().empty() && tick < 1000) {
        field.Update(tick);
        // A crawl step falls on every 20th tick, so one sample is taken for each. The path goes
        // along x first and then y.
        if (!field.GetCaterpillars().empty() && tick % 20 == 0)
            steps.emplace_back(field.GetCaterpillars()[0].x, field.GetCaterpillars()[0].y);
        ++tick;
    }
    // The target is reached at tick 80 and the caterpillar is still there at tick 100, which is
    // why the last position appears twice.
    std::vector<std::pair<int, int>> expected = {{101, 405}, {102, 405}, {102, 404}, {102, 403}, {102, 403}};
    EXPECT_EQ(expected, steps);
    // As with fruit, the loss stops at 0: 1 - 3 leaves nothing, and the text shows the full -3.
    EXPECT_EQ(0, field.GetMoney());
    EXPECT_EQ(-3, field.GetMoneyTexts().back().value);
    EXPECT_EQ(1, host.CountSample(SOUND_MONEY_LOST));
}

TEST_F(CreatureTest, NoTreeNoCaterpillar)
{
    Fruit fruit = MakeFruit(KIND_APPLE, STAGE_GROUND, 100, GROUND_Y, 1);
    // A caterpillar needs a trunk to head for. With no tree on the field the call does nothing and
    // the fruit is left alone.
    FieldProbe::SpawnCaterpillar(field, fruit);
    EXPECT_TRUE(field.GetCaterpillars().empty());
    field.AddTree(MakeTree(KIND_ORANGE, 0, 200, 2, 2, 300, 160));
    FieldProbe::SpawnCaterpillar(field, fruit);
    ASSERT_EQ(1u, field.GetCaterpillars().size());
    // The target is the trunk point of the orange tree, 300 + 69 and 160 + 114. The x offset
    // depends on the kind, as the plum tree in the kamikaze test uses 71, while 114 is the same in
    // both. The fruit lies at x 100, so the way there is to the right.
    EXPECT_EQ(369, field.GetCaterpillars()[0].targetX);
    EXPECT_EQ(274, field.GetCaterpillars()[0].targetY);
    EXPECT_EQ(Caterpillar::CRAWLING_RIGHT, field.GetCaterpillars()[0].state);
}

TEST_F(CreatureTest, CrowSpeeds)
{
    struct Case
    {
        int kind, step;
    };
    for (const Case& c : {Case{CROW_ORDINARY, 1}, Case{CROW_BLACK, 2}, Case{CROW_WHITE, 1}, Case{CROW_KAMIKAZE, 3}}) {
        Crow crow;
        crow.Init(100, 250, 640, 250, c.kind);
        crow.Update(1);
        // One update moves the crow by its full cruising step. The kamikaze is fastest with 3, but
        // it drops to 1 in the approach below, where the black crow alone keeps its 2.
        EXPECT_EQ(100 + c.step, crow.x) << c.kind;
        // approaching a fruit: black 2, everyone else 1
        crow.SetTarget(400, 300, 5, STAGE_RIPE, KIND_APPLE, 2);
        int x = crow.x, y = crow.y;
        crow.Update(2);
        EXPECT_EQ(x + (c.kind == CROW_BLACK ? 2 : 1), crow.x) << c.kind;
        // The target lies 50 below, and the descent is 1 for each kind, even for the black crow
        // with its faster approach.
        EXPECT_EQ(y + 1, crow.y);
    }
}

}  // namespace
