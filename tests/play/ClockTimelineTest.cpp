/*
 * Steps a GameField tick by tick and checks its level clock, its timeline of second and code
 * pairs, and its goals and counters. The clock moves on ticks divisible by 60, and the pairs due
 * at that second then spawn creatures, start rain, show a banner, ask for help or end the level.
 * FakeHost stands in for sound and music, so the tests can read what was played. FieldProbe
 * reaches past the public calls to place items or trigger a spawn directly. Random choices come
 * from Kite::Rand, so seeding it lets a test repeat a draw.
 */
#include "PlayTestSupport.h"

#include <gtest/gtest.h>

using namespace Garden;

namespace {

class ClockTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The seed, the easy-levels switch and the gold roll counter live outside the field, so
        // they would carry over from one test to the next. They are set before Reset because Reset
        // itself draws from the generator.
        Kite::SRand(1234);
        SetEasyLevels(false);
        GameField::SetGoldRollCounter(0);
        field.Reset();
    }

    // The host is declared before the field because the field is given its address; members are
    // destroyed in reverse order, so the host also outlives the field.
    FakeHost host;
    GameField field{&host};
};

TEST_F(ClockTest, ResetValues)
{
    // Works out the expected flyer position from the first draw after seed 99, which gives a value
    // from 100 to 499. Seeding again rewinds the generator, so nothing between that second call
    // and Reset may draw a number, or flyerX would no longer match.
    Kite::SRand(99);
    int flyerX = 100 + Kite::Rand() % 400;
    Kite::SRand(99);
    // Everything set from here to the Reset differs from the value expected afterwards, so a field
    // that Reset forgot to clear would show up.
    field.SetLevelTime(50);
    field.SetGoal(2, 4);
    field.AddTree(MakeTree(KIND_APPLE, 0, 200));
    field.SetRequest(REQUEST_PAUSE);
    field.SetDay(false);
    field.Reset();
    EXPECT_TRUE(field.IsDay());
    EXPECT_TRUE(field.IsSlingLoaded());
    EXPECT_EQ(0, field.GetSecondsLeft());
    EXPECT_EQ(0, field.GetGoal(2));
    EXPECT_EQ(0, field.GetRequest());
    EXPECT_TRUE(field.GetTrees().empty());
    EXPECT_EQ(0, field.GetTreesOfKind(KIND_APPLE));
    EXPECT_EQ(LoopAnim::LOOPING, field.GetStarsAnim().state);
    EXPECT_EQ(15, field.GetStarsAnim().x);
    EXPECT_EQ(10, field.GetStarsAnim().y);
    EXPECT_EQ(100, field.GetStarsAnim().period);
    EXPECT_EQ(2, field.GetStarsAnim().lastFrame);
    EXPECT_EQ(flyerX, field.GetSkyFlyer().x);
    EXPECT_EQ(1, field.GetSkyFlyer().y);
    EXPECT_EQ(-133, field.GetSkyFlyer().leftLimit);
    EXPECT_EQ(0, field.GetCloudLayerA().x);
    EXPECT_EQ(640, field.GetCloudLayerB().x);
    EXPECT_EQ(RainCloud::NONE, field.GetRainCloud().state);
    EXPECT_EQ(LoopAnim::OFF, field.GetAmbientAnim().state);
}

// Each mode leaves pairs in the timeline that would spawn something if the clock still ran. The
// level is over in both, so later ticks must change neither the clock nor the fruits, crows,
// clouds or money.
TEST_F(ClockTest, OverLevelOnlyMovesTheBanner)
{
    // time 0 from the start, and a level ended by code 0
    for (int mode = 0; mode < 2; ++mode) {
        field.Reset();
        field.AddTree(MakeTree(KIND_APPLE, 0, 200));
        field.AddTimelineEvent(1, 1);
        field.AddTimelineEvent(2, 7);
        if (mode == 1) {
            field.SetLevelTime(30);
            field.AddTimelineEvent(1, 0);
            field.AddTimelineEvent(1, 15);  // banner still shows
            RunTicks(field, 1, 60);
            ASSERT_TRUE(field.IsSurviveOver());
        }
        // The snapshot is taken after the mode 1 run, because second 1 has already passed there
        // and its pairs have had their effect. Mode 0 is measured from a fresh field.
        int elapsed = field.GetElapsed();
        size_t fruits = field.GetFruits().size();
        int cloudX = field.GetCloudLayerA().x;
        // Ticks 61 to 660 contain ten second boundaries, 120 to 660, which is more than enough for
        // both waiting pairs to come due.
        RunTicks(field, 61, 660);
        EXPECT_EQ(elapsed, field.GetElapsed());
        EXPECT_EQ(fruits, field.GetFruits().size());
        EXPECT_TRUE(field.GetCrows().empty());
        EXPECT_EQ(cloudX, field.GetCloudLayerA().x);
        EXPECT_EQ(0, field.GetMoney());
    }
    // the banner did move while the field stood still
    EXPECT_NE(Banner::SLIDING_DOWN, field.GetBanner().state);
}

TEST_F(ClockTest, StoryCodeZeroReportsLevelOverAndChecksGoals)
{
    field.SetLevelTime(100);
    field.SetGoal(KIND_APPLE, 1);
    // Second 3 falls on tick 180, so 100 - 3 = 97 seconds are left when code 0 ends the level. No
    // apple was picked towards the goal of 1, which makes the level over but not won.
    field.AddTimelineEvent(3, 0);
    RunTicks(field, 1, 180);
    EXPECT_TRUE(field.IsSurviveOver());
    EXPECT_TRUE(field.IsLevelOver());
    EXPECT_EQ(97, field.GetSecondsLeft());
    EXPECT_FALSE(field.IsLevelWon());
}

TEST_F(ClockTest, OneSecondStepOrderAndLastSecond)
{
    field.SetLevelTime(3);
    field.AddTree(MakeTree(KIND_APPLE, 0, 200));
    field.AddTimelineEvent(3, 1);  // second == LevelTime fires on the last step
    field.AddTimelineEvent(4, 1);  // never
    // The boundary is the tick divisible by 60: after tick 59 the clock still reads 0 elapsed and
    // 3 left, and tick 60 alone moves it to 1 and 2.
    RunTicks(field, 1, 59);
    EXPECT_EQ(0, field.GetElapsed());
    EXPECT_EQ(3, field.GetSecondsLeft());
    field.Update(60);
    EXPECT_EQ(1, field.GetElapsed());
    EXPECT_EQ(2, field.GetSecondsLeft());
    RunTicks(field, 61, 180);
    EXPECT_EQ(3, field.GetElapsed());
    EXPECT_EQ(0, field.GetSecondsLeft());
    EXPECT_TRUE(field.IsSurviveOver());
    // The one fruit proves that the pair for second 3 fired although the same step ended the
    // level. The pair for second 4 is what remains in the timeline.
    EXPECT_EQ(1u, field.GetFruits().size());
    EXPECT_EQ(1u, field.GetTimeline().size());
}

// Survive mode handles second 1 already on tick 1, while story mode waits for tick 60. Both must
// end up with exactly one fruit, so survive may not fire the pair again at tick 60.
TEST_F(ClockTest, FirstTimelineSecondInStoryAndSurvive)
{
    for (bool survive : {false, true}) {
        field.Reset();
        field.SetSurviveMode(survive);
        field.SetLevel(1);
        field.SetLevelTime(60);
        field.AddTree(MakeTree(KIND_APPLE, 0, 200));
        field.AddTimelineEvent(0, 7);  // second 0 never fires
        field.AddTimelineEvent(1, 1);
        field.Update(1);
        EXPECT_EQ(survive ? 1u : 0u, field.GetFruits().size()) << survive;
        RunTicks(field, 2, 59);
        EXPECT_EQ(survive ? 1u : 0u, field.GetFruits().size()) << survive;
        field.Update(60);
        EXPECT_EQ(1u, field.GetFruits().size()) << survive;
        RunTicks(field, 61, 600);
        EXPECT_TRUE(field.GetCrows().empty());
        // The pair left over is the one for second 0. It would have brought a crow, and ten
        // seconds of running have not consumed it. The size is asserted first because the next
        // line indexes the timeline.
        ASSERT_EQ(1u, field.GetTimeline().size());
        EXPECT_EQ(0, field.GetTimeline()[0].second);
    }
}

// A freeze stops the level clock, the broom and the broom's music, and plays its own music
// meanwhile. When it ends, the broom music comes back and the timeline goes on from where it
// stood, with no second skipped.
TEST_F(ClockTest, FreezeHoldsTheClockAndEndsOnTheSixthSecond)
{
    host.playing[MUSIC_BROOM] = true;
    field.SetLevelTime(100);
    field.SetLevel(30);
    field.AddTree(MakeTree(KIND_APPLE, 0, 200));
    field.AddTimelineEvent(2, 1);
    FieldProbe::BroomOf(field).Start(300, 365, 598, 365, 34);
    BonusItem item;
    item.Init(100, 100, BONUS_FREEZE, 15);
    item.age = 1;
    FieldProbe::BonusItems(field).push_back(item);
    // Stops in the middle of a second before the click at (110, 110) picks up the item placed at
    // (100, 100). The first boundary the freeze meets is therefore tick 60, after only half a
    // second.
    field.Update(30);
    field.MouseDown(110, 110, 1);
    ASSERT_TRUE(field.IsFrozen());
    EXPECT_FALSE(host.playing[MUSIC_BROOM]);
    EXPECT_TRUE(host.playing[MUSIC_FREEZE]);
    int broomX = field.GetBroom().x;
    int tick = 31;
    int boundaries = 0;
    // The loop meets the boundaries 60, 120, 180, 240, 300 and 360, and the freeze ends on the
    // last one. The checks also run after that final update, so the ending boundary must not move
    // the level clock either. The limit of 1200 ticks keeps a freeze that never ends from hanging
    // the test.
    while (field.IsFrozen() && tick < 60 * 20) {
        field.Update(tick);
        if (tick % 60 == 0)
            ++boundaries;
        EXPECT_EQ(100, field.GetSecondsLeft());
        EXPECT_EQ(0, field.GetElapsed());
        ++tick;
    }
    EXPECT_EQ(6, boundaries);
    EXPECT_EQ(broomX, field.GetBroom().x);
    EXPECT_TRUE(field.GetFruits().empty());  // the pair for second 2 waited
    EXPECT_FALSE(host.playing[MUSIC_FREEZE]);
    EXPECT_TRUE(host.playing[MUSIC_BROOM]);
    // The run starts at tick 361 and goes to 481, crossing 420 and 480. That gives two elapsed
    // seconds, and the delayed pair for second 2 fires on the latter.
    RunTicks(field, tick, tick + 120);
    EXPECT_EQ(2, field.GetElapsed());
    EXPECT_EQ(1u, field.GetFruits().size());
}

TEST_F(ClockTest, GoalsAndStats)
{
    // A second SetGoal for the same kind replaces the first, so kind 3 ends at 5 rather than 7 or
    // 12. Kinds 0 and 5 lie outside the range 1 to 4: setting them has no effect and reading them
    // gives -1.
    field.SetGoal(3, 7);
    field.SetGoal(4, 2);
    field.SetGoal(3, 5);
    field.SetGoal(0, 9);
    field.SetGoal(5, 9);
    EXPECT_EQ(5, field.GetGoal(3));
    EXPECT_EQ(2, field.GetGoal(4));
    EXPECT_EQ(-1, field.GetGoal(0));
    EXPECT_EQ(-1, field.GetGoal(5));
    EXPECT_FALSE(field.IsLevelWon());

    GameField empty;
    EXPECT_TRUE(empty.IsLevelWon()) << "all goals 0";

    // Each counter gets a different value, 100 plus its index, so a later read shows which slot it
    // came from.
    int* stats = FieldProbe::Stats(field);
    for (int i = 0; i < STAT_COUNT; ++i)
        stats[i] = 100 + i;
    // Every goal has to be met: kind 3 has its 5, but kind 4 has 1 of 2 and holds the win back
    // until its counter becomes 2.
    stats[StatPicked(3)] = 5;
    stats[StatPicked(4)] = 1;
    EXPECT_FALSE(field.IsLevelWon());
    stats[StatPicked(4)] = 2;
    EXPECT_TRUE(field.IsLevelWon());

    int out[STAT_COUNT];
    field.GetStats(out);
    EXPECT_EQ(100, out[0]);
    // In survive mode slots 0, 2, 4 and 6 no longer give the stored counters: slot 0 held 100 and
    // now reads 0, and slot 2 reads 1 after a single pear was spawned. Slot 3 still comes from its
    // counter.
    field.SetSurviveMode(true);
    field.AddTree(MakeTree(KIND_PEAR, 0, 200));
    FieldProbe::SpawnFruit(field, KIND_PEAR);
    field.GetStats(out);
    EXPECT_EQ(0, out[0]);
    EXPECT_EQ(1, out[2]);
    EXPECT_EQ(0, out[4]);
    EXPECT_EQ(0, out[6]);
    EXPECT_EQ(104, out[3]);  // the spawned counter rose from 103
    // crow counters in the order kind 0, 2, 1, 3
    EXPECT_EQ(8, StatCrowHit(CROW_ORDINARY));
    EXPECT_EQ(10, StatCrowHit(CROW_WHITE));
    EXPECT_EQ(12, StatCrowHit(CROW_BLACK));
    EXPECT_EQ(14, StatCrowHit(CROW_KAMIKAZE));
    EXPECT_EQ(15, StatCrowAppeared(CROW_KAMIKAZE));
}

// ---------------------------------------------------------------- timeline

class TimelineTest : public ClockTest
{};

TEST_F(TimelineTest, PairsOfOneSecondAndHelpEndsTheVisit)
{
    field.SetLevelTime(60);
    field.SetLevel(3);
    field.AddTree(MakeTree(KIND_APPLE, 0, 200));
    field.AddTimelineEvent(1, 1);
    field.AddTimelineEvent(1, 7);
    // The order within second 2 matters. Code 104 raises the help request and ends the handling of
    // that second, so the fruit pair added after it is not reached.
    field.AddTimelineEvent(2, 104);
    field.AddTimelineEvent(2, 1);
    field.AddTimelineEvent(3, 16);
    RunTicks(field, 1, 60);
    EXPECT_EQ(1u, field.GetFruits().size());
    EXPECT_EQ(1u, field.GetCrows().size());
    // The request does not stop the clock in this run: second 3 still fires and plays its sound.
    // The skipped pair stays in the timeline, but its second has passed and it is not made up for.
    RunTicks(field, 61, 180);
    EXPECT_EQ(REQUEST_HELP, field.GetRequest());
    EXPECT_EQ(104, field.GetHelpId());
    EXPECT_EQ(1u, field.GetFruits().size()) << "the fruit after the help never fires";
    ASSERT_EQ(1u, field.GetTimeline().size());
    EXPECT_EQ(2, field.GetTimeline()[0].second);
    EXPECT_EQ(1, host.CountSample(SOUND_FRUIT_RIPE));
}

TEST_F(TimelineTest, EveryCode)
{
    struct Case
    {
        int code;
        size_t fruits, crows, hedgehogs;
        int crowKind, sound;
        bool rain;
    };
    // A crowKind of -1 goes with rows that expect no crow, and a sound of 0 means that no sound is
    // checked. Code 4 asks for an orange, for which there is no tree here, so it spawns nothing.
    // Codes 11, 14 and 99 leave no visible trace, yet their pairs are still removed.
    const Case cases[] = {
        {1, 1, 0, 0, -1, 0, false},
        {2, 1, 0, 0, -1, 0, false},
        {3, 1, 0, 0, -1, 0, false},
        {4, 0, 0, 0, -1, 0, false},
        {5, 0, 0, 0, -1, 0, true},
        {6, 0, 0, 1, -1, 0, false},
        {7, 0, 1, 0, CROW_ORDINARY, 0, false},
        {8, 0, 1, 0, CROW_BLACK, 0, false},
        {9, 0, 1, 0, CROW_WHITE, 0, false},
        {10, 0, 1, 0, CROW_KAMIKAZE, SOUND_SIREN, false},
        {11, 0, 0, 0, -1, 0, false},
        {14, 0, 0, 0, -1, 0, false},
        {16, 0, 0, 0, -1, SOUND_FRUIT_RIPE, false},
        {99, 0, 0, 0, -1, 0, false},
    };
    for (const Case& c : cases) {
        field.Reset();
        // The samples belong to the host and survive a field Reset, so they are cleared for each
        // code to keep the expected count at 1.
        host.samples.clear();
        field.SetLevelTime(30);
        for (int kind = 1; kind <= 3; ++kind)  // no orange tree
            field.AddTree(MakeTree(kind, 100 * kind, 220));
        field.AddTimelineEvent(1, c.code);
        // One call is enough to reach second 1, because the clock looks at the tick number passed
        // in and not at how many updates have run.
        field.Update(60);
        EXPECT_EQ(c.fruits, field.GetFruits().size()) << c.code;
        EXPECT_EQ(c.crows, field.GetCrows().size()) << c.code;
        EXPECT_EQ(c.hedgehogs, field.GetHedgehogs().size()) << c.code;
        if (c.crows) {
            EXPECT_EQ(c.crowKind, field.GetCrows()[0].kind) << c.code;
        }
        if (c.fruits) {
            EXPECT_EQ(c.code, field.GetFruits()[0].kind);
        }
        EXPECT_EQ(c.rain, field.GetRainCloud().state != RainCloud::NONE) << c.code;
        if (c.sound) {
            EXPECT_EQ(1, host.CountSample(c.sound)) << c.code;
        }
        EXPECT_EQ(0, field.GetRequest());
        EXPECT_FALSE(field.IsSurviveOver());
        EXPECT_TRUE(field.GetTimeline().empty());
    }
}

TEST_F(TimelineTest, TreeChoiceByKind)
{
    // three pear trees: no pears ever
    for (int i = 0; i < 3; ++i)
        field.AddTree(MakeTree(KIND_PEAR, 100 * i, 200));
    // False means that no tree can serve the kind. A tree that is merely full gives true instead,
    // as the one-cell orange tree below shows, so the answer does not tell whether a fruit
    // appeared.
    EXPECT_FALSE(FieldProbe::SpawnFruit(field, KIND_PEAR));
    EXPECT_FALSE(FieldProbe::SpawnFruit(field, KIND_PLUM));  // no plum tree
    EXPECT_TRUE(field.GetFruits().empty());

    // two apple trees: the one with more free cells, the later on a tie
    Tree first = MakeTree(KIND_APPLE, 0, 200, 5, 1);
    // Both trees have five cells in one row, at x 0 and 300. Neighbouring cells are 21 apart,
    // which is why the second fruit on each tree is expected at 21 and 321.
    Tree second = MakeTree(KIND_APPLE, 300, 200, 5, 1);
    field.AddTree(first);
    field.AddTree(second);
    std::vector<int> xs;
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(FieldProbe::SpawnFruit(field, KIND_APPLE));
        xs.push_back(field.GetFruits().back().x);
    }
    // 5/5 -> second, 5/4 -> first, 4/4 -> second, 4/3 -> first
    EXPECT_EQ((std::vector<int>{300, 0, 321, 21}), xs);
    EXPECT_EQ(4, field.GetFruitsOfKind(KIND_APPLE));
    EXPECT_EQ(4, field.GetStat(StatSpawned(KIND_APPLE)));

    // a full one-cell tree answers true and spawns nothing
    GameField small;
    small.AddTree(MakeTree(KIND_ORANGE, 0, 200, 1, 1));
    EXPECT_TRUE(FieldProbe::SpawnFruit(small, KIND_ORANGE));
    EXPECT_TRUE(FieldProbe::SpawnFruit(small, KIND_ORANGE));
    EXPECT_EQ(1u, small.GetFruits().size());
    EXPECT_EQ(1, small.GetFruits()[0].id);
}

TEST_F(TimelineTest, WaveAndLevelBanner)
{
    field.SetLevelTime(40);
    field.SetLevel(5);
    field.AddTimelineEvent(1, 15);
    RunTicks(field, 1, 60);
    EXPECT_EQ(Banner::SLIDING_DOWN, field.GetBanner().state);
    // In story mode code 15 shows the banner for the time that remains and pays nothing.
    EXPECT_EQ(40, field.GetBanner().seconds);  // 39 left + 1
    EXPECT_EQ(0, field.GetMoney());

    field.Reset();
    field.SetSurviveMode(true);
    field.SetLevel(2);
    field.SetLevelTime(100);
    field.AddTimelineEvent(1, 15);
    field.AddTimelineEvent(10, 15);
    field.AddTimelineEvent(20, 15);
    // Survive mode reaches second 1 on the first tick, so wave 1 starts at once. It pays nothing;
    // the 200 at the end comes from the waves at seconds 10 and 20.
    field.Update(1);
    EXPECT_EQ(1, field.GetWave());
    EXPECT_EQ(0, field.GetMoney());
    EXPECT_EQ(7, field.GetBanner().seconds);
    RunTicks(field, 2, 60 * 20);
    EXPECT_EQ(3, field.GetWave());
    EXPECT_EQ(200, field.GetMoney());
}

TEST_F(TimelineTest, CrowsAndHedgehogsComeFromTheirBands)
{
    std::set<int> kamikazeY, otherY, hedgehogY;
    int fromLeft = 0, fromRight = 0;
    for (uint32_t seed = 1; seed <= 60; ++seed) {
        Kite::SRand(seed);
        GameField f;
        FieldProbe::SpawnCrow(f, CROW_KAMIKAZE);
        // The remainder covers kinds 0 to 2 and leaves out the kamikaze, whose heights are
        // collected in a set of their own. It also keeps the kamikaze counter of this fresh field
        // at 1.
        FieldProbe::SpawnCrow(f, static_cast<int>(seed % 3));
        FieldProbe::SpawnHedgehog(f);
        kamikazeY.insert(f.GetCrows()[0].y);
        otherY.insert(f.GetCrows()[1].y);
        for (const Crow& crow : f.GetCrows()) {
            if (crow.x == -50) {
                EXPECT_EQ(640, crow.targetX);
                EXPECT_EQ(Crow::FLYING_RIGHT, crow.state);
                ++fromLeft;
            } else {
                EXPECT_EQ(640, crow.x);
                EXPECT_EQ(-50, crow.targetX);
                EXPECT_EQ(Crow::FLYING_LEFT, crow.state);
                ++fromRight;
            }
        }
        EXPECT_EQ(373, f.GetHedgehogs()[0].y);
        EXPECT_EQ(1, f.GetStat(StatCrowAppeared(CROW_KAMIKAZE)));
    }
    // Comparing whole sets checks two things: no height outside the band occurs, and 60 seeds are
    // enough to draw every height in it.
    EXPECT_EQ((std::set<int>{220, 240, 260}), kamikazeY);
    EXPECT_EQ((std::set<int>{200, 225, 250, 275, 300, 325}), otherY);
    EXPECT_GT(fromLeft, 10);
    EXPECT_GT(fromRight, 10);

    // the side follows the parity of the draw
    Kite::SRand(5);
    // The second draw after the seed decides the side, so one is thrown away first. Building the
    // field and spawning the crow must together use exactly one draw before that choice, or this
    // check breaks.
    Kite::Rand();
    bool odd = Kite::Rand() & 1;
    Kite::SRand(5);
    GameField f;
    FieldProbe::SpawnCrow(f, CROW_ORDINARY);
    EXPECT_EQ(odd ? -50 : 640, f.GetCrows()[0].x);
}

TEST_F(TimelineTest, RainCloudCrossingAndItsMusic)
{
    field.SetLevelTime(400);
    field.AddTimelineEvent(1, 5);
    RunTicks(field, 1, 60);
    EXPECT_EQ(RainCloud::MOVING_LEFT, field.GetRainCloud().state);
    EXPECT_EQ(640, field.GetRainCloud().x);
    EXPECT_TRUE(host.playing[MUSIC_RAIN]);
    int tick = 61;
    while (field.GetRainCloud().state != RainCloud::NONE && tick < 20000)
        field.Update(tick++);
    // The cloud goes from 640 to -246, which is 886 pixels at 10 ticks each, or 8860 ticks after
    // tick 60. The loop has already advanced tick past the last update, hence the - 1. The level
    // time of 400 seconds is long enough to keep the field running throughout.
    EXPECT_EQ(60 + 8860, tick - 1);
    EXPECT_EQ(-246, field.GetRainCloud().x);
    // The music is checked one update after the cloud has gone, which gives the field a tick to
    // stop it.
    field.Update(tick);
    EXPECT_FALSE(host.playing[MUSIC_RAIN]);
}

TEST_F(TimelineTest, BonusTypesByLevelAndGarden)
{
    struct Case
    {
        bool survive;
        int level;
        int maxType;  // -1: no bonus at all
    };
    // Most story rows come in pairs around a step: level 6 allows type 0 and level 7 type 1, level
    // 13 stops at 2 and level 14 at 3. Survive mode has levels 1 to 6, and outside them, at 0 and
    // 7, no bonus comes.
    const Case cases[] = {{false, 1, 0},  {false, 6, 0},  {false, 7, 1},  {false, 11, 1}, {false, 12, 2},
                          {false, 13, 2}, {false, 14, 3}, {false, 16, 3}, {false, 17, 4}, {false, 21, 4},
                          {false, 22, 5}, {false, 27, 5}, {false, 28, 6}, {false, 43, 6}, {true, 1, 0},
                          {true, 2, 2},   {true, 3, 4},   {true, 4, 5},   {true, 5, 6},   {true, 6, 6},
                          {true, 7, -1},  {true, 0, -1}};
    for (const Case& c : cases) {
        GameField f;
        f.SetSurviveMode(c.survive);
        f.SetLevel(c.level);
        Caterpillar cat;
        cat.state = Caterpillar::CRAWLING_LEFT;
        FieldProbe::Caterpillars(f).push_back(cat);  // so the spray can come
        std::set<int> types;
        for (int i = 0; i < 300; ++i)
            FieldProbe::SpawnBonus(f, 100, 100);
        for (const BonusItem& item : f.GetBonusItems())
            types.insert(item.type);
        if (c.maxType < 0) {
            EXPECT_TRUE(types.empty()) << c.level;
            // The set is empty here, so the reads through begin and rbegin below would be
            // undefined.
            continue;
        }
        ASSERT_FALSE(types.empty());
        EXPECT_EQ(0, *types.begin()) << c.survive << " " << c.level;
        EXPECT_EQ(c.maxType, *types.rbegin()) << c.survive << " " << c.level;
        // With 0 as the lowest type and maxType as the highest, a size of maxType + 1 means that
        // no type between them is missing. The 300 spawns make it very likely that each one turns
        // up.
        EXPECT_EQ(static_cast<size_t>(c.maxType + 1), types.size()) << c.survive << " " << c.level;
        EXPECT_EQ(15, f.GetBonusItems()[0].lifetime);
    }
}

TEST_F(TimelineTest, NoSprayWithoutCaterpillars)
{
    // Levels 25 and 30 lie where the previous test expects types up to 5 and up to 6. The field
    // has no caterpillar this time, so the spray must stay out of the draw.
    for (int level : {25, 30}) {
        GameField f;
        f.SetLevel(level);
        for (int i = 0; i < 300; ++i)
            FieldProbe::SpawnBonus(f, 100, 100);
        for (const BonusItem& item : f.GetBonusItems())
            EXPECT_NE(BONUS_SPRAY, item.type) << level;
    }
}

}  // namespace
