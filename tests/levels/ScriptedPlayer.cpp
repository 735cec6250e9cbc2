#include "tests/levels/ScriptedPlayer.h"

#include "game/play/GameField.h"

#include <algorithm>
#include <cstdlib>

using namespace Garden;

namespace LevelCheck {

namespace {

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

}  // namespace

ScriptedPlayer::ScriptedPlayer(const PlayerSpeed& speed, bool survive) : mSpeed(speed), mSurvive(survive)
{}

int ScriptedPlayer::Wobble(int range)
{
    mNoise = mNoise * 1103515245u + 12345u;
    return static_cast<int>((mNoise >> 16) % (2 * range + 1)) - range;
}

bool ScriptedPlayer::SlingReadyAt(const FieldSnapshot& seen, int tick) const
{
    if (seen.slingLoaded)
        return true;
    return tick - mLastShot >= 45;
}

bool ScriptedPlayer::MayAim(int tick) const
{
    return tick + mSpeed.reaction >= mLastClick + mSpeed.clickInterval;
}

Aim ScriptedPlayer::Choose(const FieldSnapshot& seen, int tick)
{
    Aim aim = Decide(seen, tick);
    if (aim.action == Aim::NONE)
        return aim;
    // A hand is not exact: shots land up to aimError pixels to either side,
    // clicks on fruit and bonuses up to a third of that.
    int wobble = aim.action == Aim::SHOOT ? mSpeed.aimError : mSpeed.aimError / 3;
    aim.x += Wobble(wobble);
    aim.y += Wobble(wobble / 2);
    return aim;
}

void ScriptedPlayer::Clicked(const Aim& aim, int tick, bool shotFired, bool fruitTaken)
{
    ++mClicks;
    mLastClick = tick;
    if (shotFired)
        mLastShot = tick;
    if (aim.action == Aim::PICK && fruitTaken) {
        if (aim.kind == mLastKind)
            ++mRun;
        else {
            mLastKind = aim.kind;
            mRun = 1;
        }
    }
}

Aim ScriptedPlayer::Decide(const FieldSnapshot& seen, int tick)
{
    Aim best;
    const int at = tick + mSpeed.reaction;  // when the click will land
    auto offer = [&](Aim::Action a, int x, int y, int score, int kind) {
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
    for (const BonusItem& item : seen.bonuses) {
        if (!item.active || item.type < 0 || item.lifetime < 1)
            continue;
        BonusItem ahead = item;
        for (int t = tick + 1; t <= at; ++t)
            ahead.Update(t);
        if (ahead.type < 0 || (ahead.age < 1 && !seen.frozen))
            continue;
        offer(Aim::BONUS, ahead.x + 16, ahead.y + 20, 140, 0);
    }

    // Crows: shoot those that go for fruit, carry fruit or knock it down
    // first, then any other crow in sight.
    bool ready = SlingReadyAt(seen, at);
    if (ready) {
        for (const Crow& c : seen.crows) {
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
            offer(Aim::SHOOT, aimX, cy, score, 0);
        }
    }

    if (mSurvive)
        return best;

    // Fruit and caterpillars (Story).
    int secondsLeft = seen.secondsLeft;
    int shortOf[5] = {};
    for (int k = 1; k <= 4; ++k)
        shortOf[k] = std::max(0, seen.goal[k] - seen.picked[k]);
    for (const Fruit& f : seen.fruits) {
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
            offer(Aim::PICK, cx, cy, score, f.kind);
        } else if (f.stage == STAGE_GROUND && left > mSpeed.reaction + 3) {
            int score = shortOf[f.kind] > 0 ? 55 : 35;
            if (!seen.hedgehogs.empty())
                score += 20;
            offer(Aim::PICK, cx, cy, score, f.kind);
        } else if ((f.stage == STAGE_SMALL || f.stage == STAGE_GREEN) && shortOf[f.kind] > 0) {
            // Short of the goal near the end: take green fruit too.
            int ripeIn = left + (f.stage == STAGE_SMALL ? 2 * 60 : 0);
            if (secondsLeft * 60 < ripeIn + 120)
                offer(Aim::PICK, cx, cy, 90, f.kind);
        }
    }
    for (const Caterpillar& cat : seen.caterpillars) {
        if (cat.state < 0 || cat.state == Caterpillar::ARRIVED || cat.marked)
            continue;
        int cy = cat.y + 5;
        if (cy <= FIELD_TOP + 2)
            continue;
        int score = cat.OnGround() ? 45 : 50 + (cy < 330 ? 10 : 0);
        offer(Aim::CATERPILLAR, cat.x + 5, cy, score, 0);
    }
    return best;
}

}  // namespace LevelCheck
