/*
 * Loads level files into a game field, checks their contents against the field's limits, and plays
 * them through with a simulated mouse. Playing and checking both begin with LoadLevel, which must
 * succeed before either is useful. In a run, each pass of the loop answers the field's pending
 * request, lets the simulated hand move or click, and then updates the field, so a click acts on
 * the state left by the previous update. The random seed, the gold counter and the easy setting
 * live outside the field and are set again for each run, while scores are gathered from the field
 * once the loop ends.
 */
#include "tests/levels/LevelRun.h"

#include "core/MTRand.h"
#include "game/play/FieldHost.h"
#include "game/play/GameField.h"
#include "game/play/LevelReader.h"
#include "tests/levels/ScriptedPlayer.h"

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

// Moves the pointer and clicks for the scripted player, straight on the field,
// one step before every field update.
class FieldHand
{
public:
    FieldHand(GameField& field, const PlayerSpeed& speed, bool survive) : mField(field), mPlayer(speed, survive) {}

    void Step(int tick);
    int Clicks() const { return mPlayer.Clicks(); }

private:
    GameField& mField;
    ScriptedPlayer mPlayer;
    FieldSnapshot mSeen;
    // Meaningful only while mClickTick is zero or more; the target stays fixed from the choice to
    // the click, even if the field changes meanwhile.
    Aim mAim;
    int mClickTick = -1;  // when the aimed click happens
};

// Works as a two-state machine: with no click pending it may choose a target, otherwise it waits
// for the click's tick. With a reaction of 40, a target chosen at tick 100 is clicked at tick 140,
// and the next choice comes at tick 141 at the earliest.
void FieldHand::Step(int tick)
{
    if (mClickTick >= 0) {
        // The pointer is on its way to the target.
        mField.MouseMove(mAim.x, mAim.y);
        if (tick < mClickTick)
            return;
        // Both values are taken before MouseDown because the click's effect is judged by
        // comparison: a sling that was loaded and no longer is, or a fruit list that got shorter.
        bool loaded = mField.IsSlingLoaded();
        size_t fruitsBefore = mField.GetFruits().size();
        mField.MouseDown(mAim.x, mAim.y, 1);
        mPlayer.Clicked(mAim, tick, loaded && !mField.IsSlingLoaded(), mField.GetFruits().size() < fruitsBefore);
        mClickTick = -1;
        return;
    }
    if (!mPlayer.MayAim(tick))
        return;
    mSeen.Fill(mField);
    Aim aim = mPlayer.Choose(mSeen, tick);
    // Nothing worth clicking leaves no click pending, so the player can be asked again on the next
    // step.
    if (aim.action == Aim::NONE)
        return;
    mAim = aim;
    mClickTick = tick + mPlayer.Speed().reaction;
    mField.MouseMove(aim.x, aim.y);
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

// Returns the raw bytes of the file. A file that cannot be opened gives the same empty string as
// an empty one, and DeclaredCount then answers -1 for every entry.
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
    // The match is purely textual: one space after the entry name, then attrib1 as the first
    // attribute. Ending the name with that space keeps "Day" from matching a longer name that
    // starts the same way.
    std::string key = "<" + entry + " attrib1=\"";
    size_t at = text.find(key);
    if (at == std::string::npos)
        return -1;
    // Conversion stops at the closing quote, so <TreeNum attrib1="3"> gives 3; text that is not a
    // number gives 0, not -1.
    return std::atoi(text.c_str() + at + key.size());
}

bool LoadLevel(GameField& field, const RunOptions& o)
{
    field.Reset();
    // This setting is not tied to the field passed in, so it stays in force after the call until
    // the next load changes it.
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
    // The two numbers are optional: a format that uses fewer simply ignores the rest. Messages are
    // cut at 159 characters.
    auto fail = [&](const char* fmt, int a = 0, int b = 0) {
        char buf[160];
        std::snprintf(buf, sizeof buf, fmt, a, b);
        broken.push_back(buf);
    };
    // Equals the full level time only because the field has not been updated yet; the timeline
    // check below relies on that as its upper bound.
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
        // The last row starts rows - 1 steps below the first and is one fruit high, so five rows
        // span four steps plus one fruit.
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
    // Indexed directly by kind 1 to 4; slot 0 stays unused.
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
            // Fruit before the first banner counts too. For the codes 15, 1, 1, 15, 1 the first
            // wave holds 2 fruit of kind 1 while spawned holds 3, so a goal of 3 passes in Story
            // but is reported in Survive.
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
            // Looking at the next entry alone is enough when the timeline is in order, since
            // entries of one second are then neighbours.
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
    // Declared before the field that receives its address, so it is destroyed after it.
    QuietHost host(o.easy);
    GameField field(&host);
    Kite::SRand(o.seed);
    // The counter is shared by all fields; without this reset and the seed above, a result could
    // depend on the levels played earlier in the same process.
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

    FieldHand player(field, o.speed, o.survive);
    bool held = false;  // Survive: a goal has been lost once
    int tick = 0;
    // A backstop of 1400 seconds' worth of ticks, so a level that never reports its end cannot
    // hang the run.
    const int limit = 700 * GameField::TICKS_PER_SECOND * 2;
    while (tick < limit) {
        ++tick;
        int request = field.GetRequest();
        if (request == REQUEST_HELP) {
            // The player reads the help text and closes it; the field stands
            // still meanwhile, as under the board's popup.
            r.helps += 1;
            // Clearing the request lets the next one be seen, and keeps the same help from being
            // counted again on the next pass.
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
            // The wave in which a goal is first lost does not count: a loss in wave 5 gives 4, and
            // one before any wave gives 0 instead of -1. This is set once, so later recovery
            // changes nothing.
            if (held)
                r.wavesHeld = std::max(0, field.GetWave() - 1);
        }
        if (field.GetSecondsLeft() <= 0 || field.IsSurviveOver())
            break;
    }
    // No goal was ever lost, so the last wave reached counts as well.
    if (o.survive && !held)
        r.wavesHeld = field.GetWave();
    r.ticks = tick;
    r.won = field.IsLevelWon();
    r.money = field.GetMoney();
    r.clicks = player.Clicks();
    r.waves = field.GetWave();
    int stats[STAT_COUNT];
    field.GetStats(stats);
    // Starts above any real margin so that the first kind with a goal replaces it. Goals of 20 and
    // 10 with 26 and 13 picked give 6 and 3, so the margin is 3; with no goals at all it becomes 0
    // below.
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
    // Crow kinds count from 0 here, unlike the fruit kinds above, which count from 1.
    for (int kind = 0; kind < 4; ++kind) {
        r.crowsHit += stats[StatCrowHit(kind)];
        r.crowsAppeared += stats[StatCrowAppeared(kind)];
    }
    return r;
}

}  // namespace LevelCheck
