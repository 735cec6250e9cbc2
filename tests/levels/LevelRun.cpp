#include "tests/levels/LevelRun.h"

#include "core/MTRand.h"
#include "game/play/FieldHost.h"
#include "game/play/GameField.h"
#include "game/play/LevelReader.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>

using namespace Garden;

namespace LevelCheck {

namespace {

// A silent host: no sound, music or cursor; only the player's easy byte.
class QuietHost : public FieldHost
{
public:
    explicit QuietHost(bool easy) : mEasy(easy) {}
    void PlaySample(int) override {}
    void PlayMusic(int, int, bool) override {}
    void StopMusic(int) override {}
    bool IsMusicPlaying(int) override { return false; }
    void SetCursor(int) override {}
    bool IsEasyPlayer() override { return mEasy; }
    void Popup(const std::string& text) override { std::printf("popup: %s\n", text.c_str()); }

private:
    bool mEasy;
};

const int FIELD_TOP = 200;  // Story clicks reach fruit and caterpillars below this
const int STONE_START = 405;
const int STONE_SPEED = 9;

// Ticks until a fruit leaves its stage, counted the way the field counts
// down (one second less on every multiple of 60).
int TicksLeftInStage(const Fruit& f, int tick)
{
    return (f.secondsLeft - 1) * GameField::TICKS_PER_SECOND +
           (GameField::TICKS_PER_SECOND - tick % GameField::TICKS_PER_SECOND);
}

// What a player expects a crow to do: fly on at its speed, or approach its
// fruit and sit there. Gives the middle of its hit box after `ahead` ticks.
void PredictCrow(const Crow& c, int ahead, int& px, int& py)
{
    CrowBox b = c.Box();
    int x = c.x, y = c.y;
    if (c.IsStunned() || c.scared || c.state == Crow::LANDED_LEFT || c.state == Crow::LANDED_RIGHT) {
        // stays where it is
    } else if (c.targetFruit != 0 && !c.holding && (c.state == Crow::FLYING_LEFT || c.state == Crow::FLYING_RIGHT)) {
        int step = c.kind == CROW_BLACK ? 2 : 1;
        int dx = c.approachX - x;
        int move = std::min(std::abs(dx), step * ahead);
        x += dx >= 0 ? move : -move;
        int dy = c.approachY - y;
        int ymove = std::min(std::abs(dy), ahead);
        y += dy >= 0 ? ymove : -ymove;
    } else {
        int speed = (c.state == Crow::LEAVING_LEFT || c.state == Crow::LEAVING_RIGHT) ? (c.kind == CROW_BLACK ? 2 : 1)
                                                                                      : c.Speed();
        bool right = c.state == Crow::FLYING_RIGHT || c.state == Crow::LEAVING_RIGHT;
        x += (right ? speed : -speed) * ahead;
    }
    px = x + (b.right - b.left - 5) / 2;
    py = y + (b.top - c.y + b.bottom - c.y) / 2;
}

class ScriptedPlayer
{
public:
    ScriptedPlayer(GameField& field, const PlayerSpeed& speed, bool survive)
        : mField(field), mSpeed(speed), mSurvive(survive)
    {}

    // Called before every field update.
    void Step(int tick);
    int Clicks() const { return mClicks; }

private:
    enum Action {
        NONE,
        PICK,
        SHOOT,
        BONUS,
        CATERPILLAR
    };

    struct Plan
    {
        Action action = NONE;
        int x = 0, y = 0;
        int score = 0;
        int kind = 0;
    };

    Plan Decide(int tick);
    // The player's own unsteadiness, from a generator of its own so that the
    // game's random sequence is the same whatever the player does.
    int Wobble(int range)
    {
        mNoise = mNoise * 1103515245u + 12345u;
        return static_cast<int>((mNoise >> 16) % (2 * range + 1)) - range;
    }
    bool SlingReadyAt(int tick) const;

    GameField& mField;
    PlayerSpeed mSpeed;
    bool mSurvive;
    Plan mPlan;
    int mClickTick = -1;  // when the planned click happens
    int mLastClick = -1000;
    int mLastShot = -1000;
    int mLastKind = 0;  // kind of the last fruit picked ripe
    int mRun = 0;       // ripe fruits of that kind in a row
    int mClicks = 0;
    unsigned mNoise = 12345;
};

bool ScriptedPlayer::SlingReadyAt(int tick) const
{
    if (mField.IsSlingLoaded())
        return true;
    return tick - mLastShot >= 45;
}

ScriptedPlayer::Plan ScriptedPlayer::Decide(int tick)
{
    Plan best;
    const int at = tick + mSpeed.reaction;  // when the click will land
    auto offer = [&](Action a, int x, int y, int score, int kind) {
        if (score > best.score && y < GameField::PANEL_Y && x >= 0 && x < 640) {
            best.action = a;
            best.x = x;
            best.y = y;
            best.score = score;
            best.kind = kind;
        }
    };

    // Bonus items: catchable once a step of 30 ticks old; the player follows
    // the item's flight.
    for (const BonusItem& item : mField.GetBonusItems()) {
        if (!item.active || item.type < 0 || item.lifetime < 1)
            continue;
        BonusItem ahead = item;
        for (int t = tick + 1; t <= at; ++t)
            ahead.Update(t);
        if (ahead.type < 0 || (ahead.age < 1 && !mField.IsFrozen()))
            continue;
        offer(BONUS, ahead.x + 16, ahead.y + 20, 140, 0);
    }

    // Crows: shoot those that go for fruit, carry fruit or knock it down
    // first, then any other crow in sight.
    bool ready = SlingReadyAt(at);
    if (ready) {
        for (const Crow& c : mField.GetCrows()) {
            if (c.state < 0 || c.state == Crow::GONE || c.IsStunned() || c.scared || c.held)
                continue;
            // A crow is in sight as soon as a part of it shows.
            if (c.x < -40 || c.x > 630)
                continue;
            bool threat = c.holding || c.targetFruit != 0 || c.kind == CROW_KAMIKAZE || c.state == Crow::LANDED_LEFT ||
                          c.state == Crow::LANDED_RIGHT;
            if (!threat && (c.state == Crow::LEAVING_LEFT || c.state == Crow::LEAVING_RIGHT))
                continue;
            int cx, cy;
            PredictCrow(c, mSpeed.reaction, cx, cy);
            int travel = (STONE_START - cy) / STONE_SPEED + 1;
            int hx, hy;
            PredictCrow(c, mSpeed.reaction + travel, hx, hy);
            if (hx < 5 || hx > 630)
                continue;
            int score = threat ? 130 : 60;
            if (c.targetFruit != 0 && !c.holding)
                score += std::max(0, 20 - std::abs(c.approachX - c.x) / 10);  // about to land
            if (c.kind == CROW_WHITE)
                score += 20;  // a white crow always drops a bonus
            // In Story the pointer must be over the crow when the click lands;
            // aim between where it will be and where the stone meets it.
            int aimX = mSurvive ? hx : (cx + hx) / 2;
            if (!mSurvive && (aimX < cx - 25 || aimX > cx + 60))
                continue;
            offer(SHOOT, aimX, cy, score, 0);
        }
    }

    if (mSurvive)
        return best;

    // Fruit and caterpillars (Story).
    int secondsLeft = mField.GetSecondsLeft();
    int shortOf[5] = {};
    for (int k = 1; k <= 4; ++k)
        shortOf[k] = std::max(0, mField.GetGoal(k) - mField.GetStat(StatPicked(k)));
    for (const Fruit& f : mField.GetFruits()) {
        if (f.held || f.falling || f.stage == STAGE_GONE)
            continue;
        int cx = f.x + 10, cy = f.y + 10;
        if (cy <= FIELD_TOP)
            continue;
        int left = TicksLeftInStage(f, tick);
        if (f.stage == STAGE_RIPE) {
            if (left <= mSpeed.reaction + 3)
                continue;
            int score = 100 - left / 30;
            if (left < 100)
                score += 35;
            if (f.kind == mLastKind && mRun > 0)
                score += 15;
            if (f.gold)
                score += 10;
            offer(PICK, cx, cy, score, f.kind);
        } else if (f.stage == STAGE_GROUND && left > mSpeed.reaction + 3) {
            int score = shortOf[f.kind] > 0 ? 55 : 35;
            if (!mField.GetHedgehogs().empty())
                score += 20;
            offer(PICK, cx, cy, score, f.kind);
        } else if ((f.stage == STAGE_SMALL || f.stage == STAGE_GREEN) && shortOf[f.kind] > 0) {
            // Short of the goal near the end: take green fruit too.
            int ripeIn = left + (f.stage == STAGE_SMALL ? 2 * 60 : 0);
            if (secondsLeft * 60 < ripeIn + 120)
                offer(PICK, cx, cy, 90, f.kind);
        }
    }
    for (const Caterpillar& cat : mField.GetCaterpillars()) {
        if (cat.state < 0 || cat.state == Caterpillar::ARRIVED || cat.marked)
            continue;
        int cy = cat.y + 5;
        if (cy <= FIELD_TOP + 2)
            continue;
        int score = cat.OnGround() ? 45 : 50 + (cy < 330 ? 10 : 0);
        offer(CATERPILLAR, cat.x + 5, cy, score, 0);
    }
    return best;
}

void ScriptedPlayer::Step(int tick)
{
    if (mClickTick >= 0) {
        // The pointer is on its way to the target.
        mField.MouseMove(mPlan.x, mPlan.y);
        if (tick < mClickTick)
            return;
        bool loaded = mField.IsSlingLoaded();
        size_t fruitsBefore = mField.GetFruits().size();
        mField.MouseDown(mPlan.x, mPlan.y, 1);
        ++mClicks;
        mLastClick = tick;
        if (loaded && !mField.IsSlingLoaded())
            mLastShot = tick;
        if (mPlan.action == PICK && mField.GetFruits().size() < fruitsBefore) {
            if (mPlan.kind == mLastKind)
                ++mRun;
            else {
                mLastKind = mPlan.kind;
                mRun = 1;
            }
        }
        mClickTick = -1;
        return;
    }
    // The next click can land no sooner than the click interval allows.
    if (tick + mSpeed.reaction < mLastClick + mSpeed.clickInterval)
        return;
    Plan plan = Decide(tick);
    if (plan.action == NONE)
        return;
    // A hand is not exact: shots land up to aimError pixels to either side,
    // clicks on fruit and bonuses up to a third of that.
    int wobble = plan.action == SHOOT ? mSpeed.aimError : mSpeed.aimError / 3;
    plan.x += Wobble(wobble);
    plan.y += Wobble(wobble / 2);
    mPlan = plan;
    mClickTick = tick + mSpeed.reaction;
    mField.MouseMove(plan.x, plan.y);
}

}  // namespace

std::string LevelName(bool survive, bool easy, int level)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s%s/level%d.xml", easy ? "easy/" : "", survive ? "survive" : "story", level);
    return buf;
}

std::string LevelPath(bool survive, bool easy, int level)
{
    return std::string(KITE_SOURCE_DIR) + "/assets/levels/" + LevelName(survive, easy, level);
}

std::string ReadLevelText(bool survive, bool easy, int level)
{
    std::string text;
    FILE* f = std::fopen(LevelPath(survive, easy, level).c_str(), "rb");
    if (!f)
        return text;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        text.append(buf, n);
    std::fclose(f);
    return text;
}

int DeclaredCount(const std::string& text, const std::string& entry)
{
    std::string key = "<" + entry + " attrib1=\"";
    size_t at = text.find(key);
    if (at == std::string::npos)
        return -1;
    return std::atoi(text.c_str() + at + key.size());
}

bool LoadLevel(GameField& field, const RunOptions& o)
{
    field.Reset();
    SetEasyLevels(o.easy);
    if (!LoadLevelFile(LevelPath(o.survive, o.easy, o.level), field, nullptr))
        return false;
    field.SetLevel(o.level);
    field.SetSurviveMode(o.survive);
    return true;
}

std::vector<std::string> CheckLevelRules(const GameField& field, bool survive)
{
    std::vector<std::string> broken;
    auto fail = [&](const char* fmt, int a = 0, int b = 0) {
        char buf[160];
        std::snprintf(buf, sizeof buf, fmt, a, b);
        broken.push_back(buf);
    };
    const int seconds = field.GetSecondsLeft();
    if (seconds <= 0)
        fail("no level time");
    if (survive && seconds >= 600)
        fail("Survive level time %d s: its fruit would drop at 600 s", seconds);
    if (field.GetTrees().empty())
        fail("no tree");

    std::map<int, int> treesOfKind;
    for (const Tree& t : field.GetTrees()) {
        treesOfKind[t.kind] += 1;
        if (t.kind < 1 || t.kind > 4)
            fail("tree of kind %d", t.kind);
        if (t.columns < 2 || t.columns > 10 || t.rows < 2 || t.rows > 10)
            fail("tree grid %d x %d", t.columns, t.rows);
        if (t.originY < FIELD_TOP)
            fail("fruit cells start at y %d, above y %d", t.originY, FIELD_TOP);
        int bottom = t.originY + TREE_CELL_STEP * (t.rows - 1) + FRUIT_SIZE;
        if (bottom > 380)
            fail("fruit cells reach down to y %d, below y 380", bottom);
        if (t.originX < 0 || t.originX + TREE_CELL_STEP * (t.columns - 1) + FRUIT_SIZE > 640)
            fail("fruit cells outside the garden at x %d", t.originX);
        if (survive && (t.columns != 5 || t.rows != 5))
            fail("Survive tree of %d x %d cells", t.columns, t.rows);
        int usable = 0;
        for (int i = 0; i < t.columns; ++i)
            for (int j = 0; j < t.rows; ++j)
                usable += t.Cell(i, j) == 0 ? 1 : 0;
        if (usable < 4)
            fail("tree with only %d usable cells", usable);
    }
    for (auto& kv : treesOfKind)
        if (kv.second > 2)
            fail("%d trees of kind %d: that kind never grows", kv.second, kv.first);

    std::set<int> boxes;
    for (const FruitBox& b : field.GetFruitBoxes())
        boxes.insert(b.kind);
    for (auto& kv : treesOfKind)
        if (!boxes.count(kv.first))
            fail("kind %d grows without a fruit box", kv.first);

    const std::vector<TimelineEvent>& tl = field.GetTimeline();
    int spawned[5] = {};
    int firstWave[5] = {};  // fruit brought before the second banner
    int banners = 0;
    bool banner = false;
    for (size_t i = 0; i < tl.size(); ++i) {
        const TimelineEvent& e = tl[i];
        if (e.second < 1 || e.second > seconds)
            fail("timeline second %d outside 1..%d", e.second, seconds);
        if (i > 0 && e.second < tl[i - 1].second)
            fail("timeline out of order at second %d", e.second);
        if (e.code == 0 && !survive)
            fail("code 0 in a Story level (second %d)", e.second);
        if (e.code >= 1 && e.code <= 4) {
            spawned[e.code] += 1;
            if (banners < 2)
                firstWave[e.code] += 1;
            if (!treesOfKind.count(e.code))
                fail("fruit of kind %d without a tree (second %d)", e.code, e.second);
        }
        if (e.code == 15) {
            banner = true;
            ++banners;
        }
        if (e.code >= 100) {
            bool storyId = (e.code >= 100 && e.code <= 107) || (e.code >= 109 && e.code <= 119);
            bool surviveId = e.code == 200 || e.code == 201;
            if (survive ? !surviveId : !storyId)
                fail("help id %d does not belong to this mode (second %d)", e.code, e.second);
            if (i + 1 < tl.size() && tl[i + 1].second == e.second)
                fail("help %d is not the last entry of second %d", e.code, e.second);
        }
    }
    if (!banner)
        fail("no banner (code 15)");
    for (int k = 1; k <= 4; ++k) {
        int goal = field.GetGoal(k);
        if (goal > 0 && !treesOfKind.count(k))
            fail("goal for kind %d, which has no tree", k);
        if (!survive && goal > spawned[k])
            fail("goal of kind %d above the %d spawned", k, spawned[k]);
        if (survive && goal > firstWave[k])
            fail("goal of kind %d above the %d of the first wave", k, firstWave[k]);
    }
    return broken;
}

LevelResult PlayLevel(const RunOptions& o)
{
    LevelResult r;
    QuietHost host(o.easy);
    GameField field(&host);
    Kite::SRand(o.seed);
    GameField::SetGoldRollCounter(0);
    if (!LoadLevel(field, o))
        return r;
    r.loaded = true;
    for (const TimelineEvent& e : field.GetTimeline()) {
        if (e.code >= 1 && e.code <= 4)
            r.scheduled[e.code - 1] += 1;
        if (e.code == 6)
            r.hedgehogs += 1;
        if (e.code == 15)
            r.wavesInLevel += 1;
    }
    for (int k = 1; k <= 4; ++k)
        r.goal[k - 1] = field.GetGoal(k);

    ScriptedPlayer player(field, o.speed, o.survive);
    bool held = false;  // Survive: a goal has been lost once
    int tick = 0;
    const int limit = 700 * GameField::TICKS_PER_SECOND * 2;
    while (tick < limit) {
        ++tick;
        int request = field.GetRequest();
        if (request == REQUEST_HELP) {
            // The player reads the help text and closes it; the field stands
            // still meanwhile, as under the board's popup.
            r.helps += 1;
            field.SetRequest(REQUEST_NONE);
        } else if (request == REQUEST_SURVIVE_OVER) {
            r.runEnded = true;
            break;
        } else if (request != REQUEST_NONE)
            field.SetRequest(REQUEST_NONE);
        player.Step(tick);
        field.Update(tick);
        if (o.survive && !held) {
            // The goals hold until a kind first falls below its goal.
            for (int k = 1; k <= 4; ++k)
                if (r.goal[k - 1] > 0 && field.GetFruitsOfKind(k) < r.goal[k - 1])
                    held = true;
            if (held)
                r.wavesHeld = std::max(0, field.GetWave() - 1);
        }
        if (field.GetSecondsLeft() <= 0 || field.IsSurviveOver())
            break;
    }
    if (o.survive && !held)
        r.wavesHeld = field.GetWave();
    r.ticks = tick;
    r.won = field.IsLevelWon();
    r.money = field.GetMoney();
    r.clicks = player.Clicks();
    r.waves = field.GetWave();
    int stats[STAT_COUNT];
    field.GetStats(stats);
    r.margin = 1 << 30;
    for (int k = 1; k <= 4; ++k) {
        r.picked[k - 1] = stats[StatPicked(k)];
        r.spawned[k - 1] = stats[StatSpawned(k)];
        if (r.goal[k - 1] > 0)
            r.margin = std::min(r.margin, r.picked[k - 1] - r.goal[k - 1]);
        r.fruitLeft += o.survive ? field.GetFruitsOfKind(k) : 0;
    }
    if (r.margin == (1 << 30))
        r.margin = 0;
    for (int kind = 0; kind < 4; ++kind) {
        r.crowsHit += stats[StatCrowHit(kind)];
        r.crowsAppeared += stats[StatCrowAppeared(kind)];
    }
    return r;
}

}  // namespace LevelCheck
