/*
 * Plays one level twice from the same seed and checks that the field's state matches after every
 * tick. BuildLevel fills the field, then Play steps its clock, clicks on what the field shows and
 * stores one Digest line per tick. Since the clicks are chosen from the field itself, an early
 * difference can spread into everything after it. The generator and the gold roll counter outlive
 * a field, so both are set again before each game.
 */
#include "PlayTestSupport.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace Garden;

namespace {

// Everything a player or a replay could tell apart, as one line.
std::string Digest(const GameField& f)
{
    std::ostringstream s;
    s << f.GetCurrentTick() << ' ' << f.GetElapsed() << ' ' << f.GetSecondsLeft() << ' ' << f.GetMoney() << ' '
      << f.GetRequest() << ' ' << f.IsSlingLoaded() << ' ' << f.IsFrozen() << ' ' << f.GetWave() << '|';
    int stats[STAT_COUNT];
    f.GetStats(stats);
    for (int v : stats)
        s << v << ',';
    s << '|';
    // Records go out in the order their vector holds them, so a change of order alone makes two
    // lines differ.
    for (const Fruit& x : f.GetFruits())
        s << x.id << ':' << x.kind << ':' << x.stage << ':' << x.x << ':' << x.y << ':' << x.secondsLeft << ':'
          << x.cell << ':' << x.gold << ';';
    s << '|';
    for (const Crow& c : f.GetCrows())
        s << c.kind << ':' << c.state << ':' << c.x << ':' << c.y << ':' << c.targetFruit << ':' << c.holding << ';';
    s << '|';
    for (const Hedgehog& h : f.GetHedgehogs())
        s << h.state << ':' << h.x << ':' << h.carriedId << ';';
    s << '|';
    for (const Caterpillar& c : f.GetCaterpillars())
        s << c.state << ':' << c.x << ':' << c.y << ';';
    s << '|';
    for (const BonusItem& b : f.GetBonusItems())
        s << b.type << ':' << b.x << ':' << b.y << ';';
    s << '|';
    for (const SlingStone& st : f.GetStones())
        s << st.x << ':' << st.y << ';';
    s << '|' << f.GetBroom().x << ' ' << f.GetAutoCater().x << ' ' << f.GetRainCloud().x << ' ' << f.GetSkyFlyer().x
      << ' ' << f.GetMoneyTexts().size() << ' ' << f.GetComboTexts().size();
    return s.str();
}

void BuildLevel(GameField& f)
{
    f.SetLevel(30);
    f.SetLevelTime(150);
    f.AddTree(MakeTree(KIND_APPLE, 40, 220, 5, 5, 20, 165));
    f.AddTree(MakeTree(KIND_PEAR, 200, 220, 5, 5, 180, 165));
    f.AddTree(MakeTree(KIND_PLUM, 360, 220, 5, 5, 340, 165));
    f.AddTree(MakeTree(KIND_ORANGE, 500, 220, 5, 5, 480, 165));
    for (int kind = 1; kind <= 4; ++kind) {
        f.AddFruitBox(MakeBox(kind));
        f.SetGoal(kind, 5);
    }
    int second = 1;
    // Waves start at seconds 1, 11, 21 and so on up to 111, and the last event falls at 116,
    // inside the 150 seconds. Each of kinds 1 to 4 gets 12 * 3 = 36 events against a goal of 5.
    for (int wave = 0; wave < 12; ++wave, second += 10) {
        for (int kind = 1; kind <= 4; ++kind)
            for (int n = 0; n < 3; ++n)
                f.AddTimelineEvent(second + n, kind);
        f.AddTimelineEvent(second + 2, 7 + wave % 4);
        f.AddTimelineEvent(second + 4, 6);
        f.AddTimelineEvent(second + 5, 7);
    }
    // Added last although it is due between the second and third waves: events need not be added
    // in order of time.
    f.AddTimelineEvent(20, 5);
}

// A scripted player who clicks on what it sees: ripe fruit, crows, bonuses.
void Play(GameField& f, std::vector<std::string>& digests, int ticks)
{
    for (int tick = 1; tick <= ticks; ++tick) {
        f.Update(tick);
        if (tick % 9 == 0) {
            const std::vector<BonusItem>& bonuses = f.GetBonusItems();
            const std::vector<Crow>& crows = f.GetCrows();
            // A bonus comes first. A crow is clicked only on even ticks, so at 18, 36, 54; at 9,
            // 27, 45 the click goes to a fruit even while crows are about.
            if (!bonuses.empty())
                f.MouseDown(bonuses[0].x + 10, bonuses[0].y + 10, 1);
            else if (!crows.empty() && tick % 2 == 0) {
                f.MouseMove(crows[0].x + 20, crows[0].y + 25);
                f.MouseDown(crows[0].x + 20, crows[0].y + 25, 1);
            } else
                for (const Fruit& fruit : f.GetFruits())
                    if (fruit.stage == STAGE_RIPE || fruit.stage == STAGE_GROUND) {
                        f.MouseDown(fruit.x + 5, fruit.y + 5, 1);
                        // One click per turn; leaving here also means the loop never goes on over
                        // a vector the click may have changed.
                        break;
                    }
        }
        // Cleared before the digest is taken, so a help request never shows in a line.
        if (f.GetRequest() == REQUEST_HELP)
            f.SetRequest(REQUEST_NONE);
        digests.push_back(Digest(f));
    }
}

TEST(ReplayTest, SameSeedAndClicksGiveTheSameFieldTickByTick)
{
    std::vector<std::string> runs[2];
    for (int run = 0; run < 2; ++run) {
        SetEasyLevels(false);
        GameField::SetGoldRollCounter(0);
        Kite::SRand(31337);
        FakeHost host;
        GameField field(&host);
        BuildLevel(field);
        Play(field, runs[run], 150 * 60 + 30);
        // the run did real work
        EXPECT_GT(field.GetMoney(), 200);
        EXPECT_GT(field.GetStat(StatCrowHit(CROW_ORDINARY)) + field.GetStat(StatCrowHit(CROW_BLACK)), 0);
        EXPECT_GT(field.GetElapsed(), 120);  // freezes may hold the clock a little
    }
    ASSERT_EQ(runs[0].size(), runs[1].size());
    for (size_t i = 0; i < runs[0].size(); ++i)
        ASSERT_EQ(runs[0][i], runs[1][i]) << "tick " << i + 1;

    // another seed plays a different game
    std::vector<std::string> other;
    SetEasyLevels(false);
    GameField::SetGoldRollCounter(0);
    Kite::SRand(4242);
    GameField field;
    BuildLevel(field);
    Play(field, other, 60 * 30);
    // Index 1799 is tick 1800, the same tick as other.back(). The tick number opens each line, so
    // comparing unequal ticks would pass for any two games.
    EXPECT_NE(runs[0][60 * 30 - 1], other.back());
}

}  // namespace
