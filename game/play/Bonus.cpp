/*
 * Moves three kinds of timed objects over the play field: an item that bounces off the edges, a
 * broom that sweeps from side to side, and a walker that goes to the nearest of its targets. Each
 * is started with a lifetime and then updated with a tick number, whose remainders set the pace of
 * its steps and take one off the lifetime every 60 ticks. A skipped tick number can therefore lose
 * a step or lengthen a life. Visible changes raise the shared redraw flag.
 */
#include "game/play/Bonus.h"

#include "game/play/FieldHost.h"

#include <cstdlib>

namespace Garden {

// ---------------------------------------------------------------- BonusItem

void BonusItem::Init(int px, int py, int t, int life)
{
    active = true;
    x = px;
    y = py;
    type = t;
    lifetime = life;
    age = 0;
    // Starts towards the farther side; exactly 320 goes left.
    direction = px < 320 ? UP_RIGHT : UP_LEFT;
}

void BonusItem::Update(int tick)
{
    // The item still lives at lifetime 0 and ends below it, so a life of 10 takes eleven multiples
    // of 60. The type is set to -1 on every inactive update.
    if (lifetime < 0)
        active = false;
    if (!active) {
        type = -1;
        return;
    }
    if (tick % 2 == 0) {
        switch (direction) {
        // The x test comes last and wins in a corner: from (1, 1) the step to (-1, -1) gives
        // UP_RIGHT, and the next step, with y still negative, turns it to DOWN_RIGHT.
        case UP_LEFT:
            y -= 2;
            if (y < 0)
                direction = DOWN_LEFT;
            x -= 2;
            if (x < 0)
                direction = UP_RIGHT;
            break;
        case UP_RIGHT:
            y -= 2;
            if (y < 0)
                direction = DOWN_RIGHT;
            x += 2;
            if (x >= 611)
                direction = UP_LEFT;
            break;
        case DOWN_LEFT:
            y += 2;
            if (y >= 390)
                direction = UP_LEFT;
            x -= 2;
            if (x < 0)
                direction = DOWN_RIGHT;
            break;
        case DOWN_RIGHT:
            y += 2;
            if (y >= 390)
                direction = UP_RIGHT;
            x += 2;
            if (x >= 611)
                direction = DOWN_LEFT;
            break;
        case STILL:
            break;
        default:
            active = false;
            break;
        }
        SetRedrawFlag();
    }
    if (tick % 30 == 0)
        age += 1;
    if (tick % 60 == 0)
        lifetime -= 1;
}

// ---------------------------------------------------------------- Broom

void Broom::Start(int px, int py, int tx, int ty, int life)
{
    x = px;
    y = py;
    targetX = tx;
    targetY = ty;
    lifetime = life;
    frame = 0;
    state = px > tx ? MOVING_LEFT : MOVING_RIGHT;
}

// Returns 2 once, on the update that finds the lifetime used up, and 0 otherwise, also when off.
int Broom::Update(int tick)
{
    if (state == OFF)
        return 0;
    if (lifetime < 1) {
        state = OFF;
        SetRedrawFlag();
        return 2;
    }
    if (tick % 15 == 0) {
        frame ^= 1;
        SetRedrawFlag();
    }
    // The target given to Start bounds the first leg only; after that the broom turns at 598 and
    // 1.
    if (tick % 10 == 0) {
        if (state == MOVING_LEFT) {
            x -= 3;
            if (x <= targetX) {
                targetX = 598;
                state = MOVING_RIGHT;
            }
        } else {
            x += 3;
            if (x >= targetX) {
                targetX = 1;
                state = MOVING_LEFT;
            }
        }
        SetRedrawFlag();
    }
    if (tick % 60 == 0)
        lifetime -= 1;
    return 0;
}

// ---------------------------------------------------------------- AutoCater

void AutoCater::Start(int life)
{
    x = POST_X;
    y = 377;
    state = CHOOSING;
    frame = 0;
    targetFruit = 0;
    lifetime = life;
}

// A target being walked to has already left the map, so both places are cleared. Zero in
// targetFruit means none, so an id of 0 cannot serve as a target.
void AutoCater::RemoveTarget(int id)
{
    if (targetFruit == id)
        targetFruit = 0;
    targets.erase(id);
}

void AutoCater::PickNearestTarget()
{
    if (targets.empty()) {
        targetX = POST_X;
        if (x == POST_X)
            state = CHOOSING;
        else
            state = x < POST_X + 1 ? TO_POST_RIGHT : TO_POST_LEFT;
        return;
    }
    auto best = targets.begin();
    int bestDistance = std::abs(best->second - x);
    for (auto it = targets.begin(); it != targets.end(); ++it) {
        // On equal distances the earlier entry stays. From x 300, targets at 280 and 330 give 20
        // against 30, so it walks left to 280.
        int distance = std::abs(it->second - x);
        if (distance < bestDistance) {
            best = it;
            bestDistance = distance;
        }
    }
    targetFruit = best->first;
    targetX = best->second;
    state = x > targetX ? TO_TARGET_LEFT : TO_TARGET_RIGHT;
    targets.erase(best);
}

void AutoCater::StepTowardsTarget()
{
    if (state == TO_TARGET_LEFT || state == TO_POST_LEFT)
        x -= STEP;
    else
        x += STEP;
    frame = (frame + 1) % 3;
    SetRedrawFlag();
}

void AutoCater::Update(int tick)
{
    if (state == OFF)
        return;
    if (lifetime < 1) {
        state = OFF;
        SetRedrawFlag();
        return;
    }
    // Choosing looks for targets on every tick, the other states on every fifth.
    if (state == CHOOSING)
        PickNearestTarget();
    else if (tick % 5 == 0) {
        switch (state) {
        case TO_TARGET_LEFT:
        case TO_TARGET_RIGHT: {
            // Compared by side rather than for equality, because a step of STEP pixels may carry x
            // past the target. Once there it waits until RemoveTarget clears targetFruit.
            bool reached = state == TO_TARGET_LEFT ? x <= targetX : x >= targetX;
            if (reached)
                state = WAITING;
            else if (targetFruit != 0)
                StepTowardsTarget();
            else
                PickNearestTarget();
            break;
        }
        case WAITING:
            if (targetFruit == 0)
                PickNearestTarget();
            break;
        case TO_POST_LEFT:
        case TO_POST_RIGHT: {
            bool reached = state == TO_POST_LEFT ? x <= targetX : x >= targetX;
            // A new target breaks off the walk back to the post.
            if (!targets.empty())
                PickNearestTarget();
            else if (reached)
                state = WAITING;
            else
                StepTowardsTarget();
            break;
        }
        }
    }
    if (tick % 60 == 0)
        lifetime -= 1;
}

}  // namespace Garden
