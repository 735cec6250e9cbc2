/*
 * Takes a copy of a field in play, turns it into text and back, and checks that nothing changed on
 * the way; a second test checks which texts the decoder refuses. The round trip compares the
 * decoded copy with the one that was taken. A value Take misread would match on both sides of that
 * comparison, so several copied values are first checked against the live field itself.
 */
#include "PlayTestSupport.h"

#include "game/play/FieldSnapshot.h"
#include "game/play/LevelReader.h"

#include <gtest/gtest.h>

using namespace Garden;

namespace {

// The fields a snapshot keeps, side by side, so that a record that lost or
// swapped a field on its way through the text shows which.
void ExpectSame(const FieldSnapshot& a, const FieldSnapshot& b)
{
    // EXPECT reports a difference and carries on, so one run names each of these values that
    // differs.
    EXPECT_EQ(a.tick, b.tick);
    EXPECT_EQ(a.secondsLeft, b.secondsLeft);
    EXPECT_EQ(a.money, b.money);
    EXPECT_EQ(a.wave, b.wave);
    EXPECT_EQ(a.survive, b.survive);
    EXPECT_EQ(a.frozen, b.frozen);
    EXPECT_EQ(a.slingLoaded, b.slingLoaded);
    EXPECT_EQ(a.levelOver, b.levelOver);
    // Only indexes 1 to 4 are compared; a difference at index 0 would go unnoticed here.
    for (int k = 1; k <= 4; ++k) {
        EXPECT_EQ(a.goal[k], b.goal[k]) << k;
        EXPECT_EQ(a.picked[k], b.picked[k]) << k;
    }
    // The sizes must agree before the loop indexes both lists with the same i. A failed ASSERT
    // leaves ExpectSame at once, so a wrong fruit count also skips the crow, caterpillar, hedgehog
    // and bonus checks below.
    ASSERT_EQ(a.fruits.size(), b.fruits.size());
    for (size_t i = 0; i < a.fruits.size(); ++i) {
        const Fruit &f = a.fruits[i], &g = b.fruits[i];
        EXPECT_TRUE(f.kind == g.kind && f.stage == g.stage && f.x == g.x && f.y == g.y &&
                    f.secondsLeft == g.secondsLeft && f.held == g.held && f.falling == g.falling && f.gold == g.gold &&
                    f.id == g.id)
            << "fruit " << i;
    }
    ASSERT_EQ(a.crows.size(), b.crows.size());
    for (size_t i = 0; i < a.crows.size(); ++i) {
        const Crow &c = a.crows[i], &d = b.crows[i];
        EXPECT_TRUE(c.state == d.state && c.kind == d.kind && c.x == d.x && c.y == d.y && c.stunned == d.stunned &&
                    c.stunCount == d.stunCount && c.scared == d.scared && c.held == d.held && c.holding == d.holding &&
                    c.targetFruit == d.targetFruit && c.approachX == d.approachX && c.approachY == d.approachY)
            << "crow " << i;
    }
    ASSERT_EQ(a.caterpillars.size(), b.caterpillars.size());
    for (size_t i = 0; i < a.caterpillars.size(); ++i) {
        const Caterpillar &c = a.caterpillars[i], &d = b.caterpillars[i];
        EXPECT_TRUE(c.state == d.state && c.x == d.x && c.y == d.y && c.marked == d.marked) << "caterpillar " << i;
    }
    ASSERT_EQ(a.hedgehogs.size(), b.hedgehogs.size());
    for (size_t i = 0; i < a.hedgehogs.size(); ++i) {
        const Hedgehog &h = a.hedgehogs[i], &j = b.hedgehogs[i];
        EXPECT_TRUE(h.state == j.state && h.x == j.x && h.y == j.y && h.carrying == j.carrying && h.scared == j.scared)
            << "hedgehog " << i;
    }
    ASSERT_EQ(a.bonuses.size(), b.bonuses.size());
    for (size_t i = 0; i < a.bonuses.size(); ++i) {
        const BonusItem &p = a.bonuses[i], &q = b.bonuses[i];
        EXPECT_TRUE(p.active == q.active && p.x == q.x && p.y == q.y && p.type == q.type &&
                    p.direction == q.direction && p.lifetime == q.lifetime && p.age == q.age)
            << "bonus " << i;
    }
}

TEST(FieldSnapshot, ALevelInPlayComesBackFromItsText)
{
    // A busy level well into play: fruit in every stage, crows, hedgehogs.
    FakeHost host;
    GameField field(&host);
    // The fixed seed makes the run repeatable; the fruit and crow counts expected below depend on
    // it.
    Kite::SRand(7);
    SetEasyLevels(false);
    ASSERT_TRUE(LoadLevelFile(std::string(KITE_SOURCE_DIR) + "/assets/levels/story/level30.xml", field, &host));
    field.SetLevel(30);
    // 4200 ticks, which is 70 seconds at 60 ticks a second.
    for (int tick = 1; tick <= 60 * 70; ++tick)
        field.Update(tick);
    // Items whose values the level may not reach by itself: negative
    // places, every flag set.
    Crow crow;
    // The hand-made items join after the last Update, so no tick can move or remove them before
    // the snapshot is taken.
    crow.Init(-35, 120, 700, 120, CROW_KAMIKAZE);
    crow.stunned = crow.scared = crow.held = crow.holding = true;
    crow.stunCount = 3;
    crow.targetFruit = 41;
    crow.approachX = -7;
    crow.approachY = 333;
    FieldProbe::Crows(field).push_back(crow);
    BonusItem bonus;
    bonus.Init(600, 5, 2, 9);
    bonus.age = 4;
    FieldProbe::BonusItems(field).push_back(bonus);
    Caterpillar cat;
    cat.SetStart(-3, 390);
    cat.marked = true;
    FieldProbe::Caterpillars(field).push_back(cat);

    const FieldSnapshot seen = FieldSnapshot::Take(field);
    EXPECT_EQ(field.GetFruits().size(), seen.fruits.size());
    EXPECT_GT(seen.fruits.size(), 10u);
    // One crow was pushed by hand, so two or more means that the level itself brought at least
    // one.
    EXPECT_GE(seen.crows.size(), 2u);
    EXPECT_EQ(field.GetCurrentTick(), seen.tick);
    EXPECT_EQ(field.GetMoney(), seen.money);
    EXPECT_EQ(field.GetGoal(2), seen.goal[2]);
    EXPECT_EQ(field.GetStat(StatPicked(3)), seen.picked[3]);

    FieldSnapshot read;
    ASSERT_TRUE(read.Decode(seen.Encode()));
    ExpectSame(seen, read);
}

TEST(FieldSnapshot, TextThatIsNotASnapshotIsRefused)
{
    FieldSnapshot s;
    s.money = 12;
    s.fruits.resize(2);
    // Only the second fruit gets a place, so finding 77 at index 1 again shows that the records
    // keep their order.
    s.fruits[1].x = 77;
    const std::string good = s.Encode();

    FieldSnapshot read;
    EXPECT_TRUE(read.Decode(good));
    EXPECT_EQ(77, read.fruits[1].x);
    EXPECT_TRUE(read.Decode(""));
    // The same object still held money 12 and two fruits from the decode before; these two lines
    // show that a decode replaces the old contents rather than adding to them.
    EXPECT_EQ(0, read.money);
    EXPECT_TRUE(read.fruits.empty());

    const char* const bad[] = {
        "field 1 2 3\n",                     // numbers missing
        "fruit 1 4 10 10 3 0 0\n",           // a fruit cut short
        "crow x 1 2 3 4 5 6 7 8 9 10 11\n",  // not a number
        "weasel 1 2\n",                      // no such record
    };
    // Each bad line follows a complete good text, so only that last line can cause the refusal,
    // and good records before it do not rescue the result.
    for (const char* text : bad)
        EXPECT_FALSE(read.Decode(good + text)) << text;
}

}  // namespace
