/*
 * Moves the pests, the stones and the cloud as small state machines. Init, Start or SetTarget
 * chooses the first state by comparing x with the target; Update then steps position, picture
 * frame and state, mostly on ticks divisible by a fixed number. The crow and the hedgehog report
 * through Update's return value, while the others are followed through their state. Stun, scare
 * and broom hit make Update return early, so the order of its tests decides what each of them
 * pauses.
 */
#include "game/play/Creatures.h"

#include "game/play/FieldHost.h"

namespace Garden {

// ---------------------------------------------------------------- Crow

int Crow::FirstLeftFrame() const
{
    // The result is also the number of right-facing frames, so it has to agree with groupSize in
    // Update.
    switch (kind) {
    case CROW_BLACK:
        return 4;
    case CROW_KAMIKAZE:
        return 2;
    default:
        return 5;
    }
}

CrowBox Crow::Box() const
{
    CrowBox b;
    b.left = x;
    // The widths 63, 77 and 59 appear again in SetTarget, so change both together. Facing moves
    // only the beak, not the box.
    switch (kind) {
    case CROW_BLACK:
        b.top = y + 20;
        b.right = x + 63;
        b.bottom = y + 43;
        b.beakX = FacesRight() ? x + 42 : x;
        b.beakY = y + 24;
        break;
    case CROW_KAMIKAZE:
        b.top = y;
        b.right = x + 77;
        b.bottom = y + 35;
        b.beakX = FacesRight() ? x + 42 : x;
        b.beakY = y + 24;
        break;
    default:  // ordinary and white
        b.top = y + 19;
        b.right = x + 59;
        b.bottom = y + 42;
        b.beakX = FacesRight() ? x + 37 : x + 2;
        b.beakY = y + 23;
        break;
    }
    return b;
}

int Crow::Speed() const
{
    switch (kind) {
    case CROW_BLACK:
        return 2;
    case CROW_KAMIKAZE:
        return 3;
    default:
        return 1;
    }
}

void Crow::Init(int px, int py, int tx, int ty, int k)
{
    *this = Crow();
    x = px;
    y = py;
    targetX = tx;
    targetY = ty;
    kind = k;
    StartFlight();
}

void Crow::StartFlight()
{
    // An x equal to targetX counts as flying right; the next free flight step then ends in GONE.
    if (x > targetX) {
        state = FLYING_LEFT;
        frame = FirstLeftFrame();
    } else {
        state = FLYING_RIGHT;
        frame = 0;
    }
}

int Crow::Update(int tick)
{
    if (state == NONE)
        return CROW_EVENT_NONE;
    // Tested before stun and scare, so a crow outside -80..700 is reported even while one of them
    // holds it. A step that sets GONE still returns its own event; this line reports it a tick
    // later.
    if (state == GONE || x < -80 || x > 700)
        return CROW_EVENT_GONE;

    // The count falls only on ticks divisible by 20, so the length depends on when the hit came:
    // stunned after tick 5 with 2, it has 1 at tick 20 and is free at tick 40.
    if (stunned) {
        if (tick % 20 == 0)
            stunCount -= 1;
        if (stunCount > 0)
            return CROW_EVENT_STILL;
        stunned = false;
        stunCount = 0;
        SetRedrawFlag();
        if (flyAwayAfterStun) {
            // Cleared first, so that a later stun does not send the crow away again.
            flyAwayAfterStun = false;
            FlyAway();
        }
        return CROW_EVENT_STILL;
    }

    if (scared) {
        if (tick % 15 == 0) {
            // Scared frames form two groups of four, 0..3 and 4..7, and a crow stays in its own: 3
            // goes to 0, and 7 goes to 4 + (7 - 3) % 4 = 4.
            frame = frame < 4 ? (frame + 1) % 4 : 4 + (frame - 3) % 4;
            SetRedrawFlag();
        }
        return CROW_EVENT_STILL;
    }

    if (tick % 15 == 0) {
        int left = FirstLeftFrame();
        int groupSize = kind == CROW_BLACK ? 4 : kind == CROW_KAMIKAZE ? 2 : 5;
        // The frame wraps within its direction's group: an ordinary crow at 9 has first 5 and goes
        // to 5 + (9 - 5 + 1) % 5 = 5, and at 4 it goes back to 0.
        int first = frame >= left ? left : 0;
        frame = first + (frame - first + 1) % groupSize;
        SetRedrawFlag();
    }

    // Reported on every tick until a call such as SetHolding or TakeOff changes the state.
    if (state == LANDED_LEFT || state == LANDED_RIGHT)
        return CROW_EVENT_LANDED;
    if (held)
        return CROW_EVENT_NONE;

    SetRedrawFlag();
    // On the way to a fruit the crow steers by approachX and approachY with its own step, not
    // Speed. Once holding is set this block is skipped and targetX counts again, although
    // targetFruit keeps the id.
    if (targetFruit != 0 && !holding) {
        int step = kind == CROW_BLACK ? 2 : 1;
        if (state == FLYING_RIGHT) {
            x += step;
            if (x >= approachX)
                state = LANDED_RIGHT;
        } else if (state == FLYING_LEFT) {
            x -= step;
            if (x <= approachX)
                state = LANDED_LEFT;
        } else if (state == LEAVING_RIGHT || state == LEAVING_LEFT) {
            if (x < targetX)
                x += step;
            else if (x > targetX)
                x -= step;
            if (x == targetX)
                state = GONE;
            return CROW_EVENT_NONE;
        }
        // Height is corrected in the same tick as x; landing depends on x alone.
        if (y < approachY)
            y += 1;
        else if (y > approachY)
            y -= 1;
        return CROW_EVENT_NONE;
    }

    int step = Speed();
    if (state == FLYING_RIGHT || state == LEAVING_RIGHT) {
        x += step;
        if (x >= targetX)
            state = GONE;
    } else if (state == FLYING_LEFT || state == LEAVING_LEFT) {
        x -= step;
        if (x <= targetX)
            state = GONE;
    }
    // The look counter below is only for the other kinds.
    if (kind == CROW_KAMIKAZE)
        return CROW_EVENT_LANDED;
    stepCounter += 1;
    // The test is for equality: Leave sets 10, the next step makes it 11, and the crow stops
    // looking until the counter is set again. TakeOff sets -40, which gives 50 steps without a
    // look.
    if (stepCounter == 10) {
        stepCounter = 0;
        return CROW_EVENT_LOOK;
    }
    return CROW_EVENT_NONE;
}

void Crow::SetTarget(int fx, int fy, int id, int stage, int k, int cell)
{
    // For a fruit at x 300 a black crow flying right gets 300 - 63 = 237, which puts its right
    // edge on 300; in any other state it gets 310.
    if (state != FLYING_RIGHT)
        approachX = fx + 10;
    else
        approachX = fx - (kind == CROW_BLACK ? 63 : kind == CROW_KAMIKAZE ? 77 : 59);
    approachY = fy - 15;
    targetFruit = id;
    carriedStage = stage;
    carriedKind = k;
    carriedCell = cell == 5 ? 2 : cell;
}

void Crow::SetHolding(bool flag)
{
    holding = flag;
    if (!flag)
        targetFruit = 0;
    // Puts a landed crow back into a flying state; otherwise Update would go on reporting LANDED
    // without moving it.
    StartFlight();
}

void Crow::SetCarried(int stage, int cell)
{
    carriedStage = stage;
    carriedCell = cell;
}

void Crow::FlyAway()
{
    // The side comes from the half of the field the crow is in, not from its flight, so it may
    // turn round.
    if (x >= 320) {
        state = LEAVING_RIGHT;
        targetX = 640;
        frame = 0;
    } else {
        state = LEAVING_LEFT;
        targetX = -60;
        frame = FirstLeftFrame();
    }
    targetFruit = 0;
    holding = false;
}

void Crow::Leave()
{
    // The state is kept, so only a crow already in flight gets a new targetX.
    if (state == FLYING_RIGHT)
        targetX = 640;
    else if (state == FLYING_LEFT)
        targetX = -80;
    targetY = 250;
    stepCounter = 10;
    targetFruit = 0;
    holding = false;
}

void Crow::TakeOff()
{
    if (state == LANDED_RIGHT)
        state = FLYING_RIGHT;
    else if (state == LANDED_LEFT)
        state = FLYING_LEFT;
    // Runs after the landed states have become flying ones, so a crow just taking off gets the 50
    // pixels too. Repeated calls add up.
    if (state == FLYING_RIGHT)
        targetX += 50;
    else if (state == FLYING_LEFT)
        targetX -= 50;
    targetY = 245;
    stepCounter = -40;
}

void Crow::SetStunned(bool flag)
{
    stunned = flag;
    if (flag)
        stunCount = 2;
}

void Crow::SetScared(bool flag)
{
    SetRedrawFlag();
    // Update tests the stun first, so a stun left running would hold back the scared frames.
    stunned = false;
    stunCount = 0;
    scared = flag;
    bool left = state == FLYING_LEFT || state == LANDED_LEFT || state == LEAVING_LEFT;
    // Calming needs a new frame as well: an ordinary crow flying left may be on scared frame 4,
    // which in normal flight belongs to the right-facing group.
    if (!left)
        frame = 0;
    else if (flag && kind == CROW_KAMIKAZE)
        frame = 4;  // the scared picture keeps its left-facing frames at 4..7
    else
        frame = FirstLeftFrame();
}

// ---------------------------------------------------------------- Hedgehog

void Hedgehog::Init(int px, int py, int tx, int ty)
{
    *this = Hedgehog();
    x = px;
    y = py;
    targetX = tx;
    targetY = ty;
    if (x > targetX) {
        state = WALKING_LEFT;
        facing = 1;
        frame = 3;
    } else {
        state = WALKING_RIGHT;
        facing = 0;
        frame = 0;
    }
}

bool Hedgehog::IsFacingLeft() const
{
    // NONE and GONE count as left, since they are not among the right-facing states.
    return !(state == WALKING_RIGHT || state == STOPPED_RIGHT || state == LEAVING_RIGHT);
}

int Hedgehog::MouthX() const
{
    return (state == WALKING_LEFT || state == STOPPED_LEFT || state == LEAVING_LEFT) ? x + 16 : x + 10;
}

int Hedgehog::Update(int tick)
{
    if (state == NONE)
        return 0;
    // Returns before the countdown, so a scare freezes a stop, a hit and the wait between stops.
    if (scared) {
        if (tick % 15 == 0) {
            facing = 0;
            // Two groups of three, 0..2 and 3..5; SetScared has chosen the group, and 5 wraps to
            // 3.
            frame = frame < 3 ? (frame + 1) % 3 : 3 + (frame - 2) % 3;
            SetRedrawFlag();
        }
        return 0;
    }
    // Runs below zero during a long walk, which is why the tests use ranges and not equality with
    // 0.
    if (tick % 60 == 0)
        countdown -= 1;
    if (hit) {
        if (countdown > 0)
            return 0;
        // A hedgehog swept while standing walks on instead of finishing its stop, and the 5 keeps
        // Stop from working for that many seconds.
        hit = false;
        countdown = 5;
        if (state == STOPPED_RIGHT)
            state = WALKING_RIGHT;
        else if (state == STOPPED_LEFT)
            state = WALKING_LEFT;
        frame = facing == 0 ? 1 : 4;
        SetRedrawFlag();
        return 0;
    }
    if (state == GONE)
        return 2;
    // The legs move while walking or standing; a leaving hedgehog keeps its frame.
    if (tick % 13 == 0) {
        // A frame outside the state's pair is pulled into it here. SetCarrying relies on this, as
        // it changes the state without setting a frame.
        switch (state) {
        case WALKING_RIGHT:
            frame = frame == 0 ? 1 : 0;
            break;
        case WALKING_LEFT:
            frame = frame == 3 ? 4 : 3;
            break;
        case STOPPED_RIGHT:
            frame = frame == 2 ? 3 : 2;
            break;
        case STOPPED_LEFT:
            frame = frame == 1 ? 2 : 1;
            break;
        }
        SetRedrawFlag();
    }
    if (tick % 3 == 0) {
        switch (state) {
        case WALKING_RIGHT:
        case LEAVING_RIGHT:
            x += 1;
            if (x >= targetX)
                state = GONE;
            SetRedrawFlag();
            break;
        case WALKING_LEFT:
        case LEAVING_LEFT:
            x -= 1;
            if (x <= targetX)
                state = GONE;
            SetRedrawFlag();
            break;
        case STOPPED_RIGHT:
        case STOPPED_LEFT:
            // Stop set 6 for the pause; the 10 set below is the walking time before Stop can work
            // again.
            if (countdown <= 0) {
                if (state == STOPPED_RIGHT) {
                    state = WALKING_RIGHT;
                    frame = 0;
                    facing = 0;
                } else {
                    state = WALKING_LEFT;
                    frame = 3;
                    facing = 1;
                }
                countdown = 10;
                SetRedrawFlag();
            }
            break;
        }
    }
    return 0;
}

void Hedgehog::Stop()
{
    if (countdown >= 1)
        return;
    if (state == WALKING_RIGHT) {
        countdown = 6;
        state = STOPPED_RIGHT;
        frame = 2;
    } else if (state == WALKING_LEFT) {
        countdown = 6;
        state = STOPPED_LEFT;
        frame = 1;
    }
}

void Hedgehog::Leave()
{
    if (x >= 320) {
        state = LEAVING_RIGHT;
        targetX = 640;
        facing = 0;
        frame = 0;
    } else {
        state = LEAVING_LEFT;
        targetX = -60;
        facing = 1;
        frame = 3;
    }
    carriedId = 0;
    carrying = false;
}

void Hedgehog::SetFruit(int sx, int sy, int id, int stage, int k, int cell)
{
    spotX = sx;
    spotY = sy;
    carriedId = id;
    carriedStage = stage;
    carriedKind = k;
    carriedCell = cell;
    carrying = true;
}

void Hedgehog::SetCarrying(bool flag)
{
    carrying = flag;
    if (!flag)
        carriedId = 0;
    // walk on towards the target
    if (x > targetX) {
        state = state == LEAVING_LEFT ? LEAVING_LEFT : WALKING_LEFT;
        facing = 1;
    } else {
        state = state == LEAVING_RIGHT ? LEAVING_RIGHT : WALKING_RIGHT;
        facing = 0;
    }
}

void Hedgehog::Hit()
{
    // The state is kept so that Update knows which way to walk on. The scare has to end, or Update
    // would return before counting the 7 seconds down.
    hit = true;
    countdown = 7;
    scared = false;
    if (IsFacingLeft()) {
        facing = 1;
        frame = 0;
    } else {
        facing = 0;
        frame = 4;
    }
}

void Hedgehog::SetScared(bool flag)
{
    scared = flag;
    // Leaving is not walking: a leaving hedgehog takes the standing frame.
    bool walking = state == WALKING_RIGHT || state == WALKING_LEFT;
    if (flag) {
        facing = 0;
        frame = walking ? 3 : 0;
    } else if (hit) {
        // A scare can fall within a hit; calming brings back the frames Hit uses, and the frozen
        // countdown goes on.
        facing = IsFacingLeft() ? 1 : 0;
        frame = facing ? 0 : 4;
    } else {
        facing = IsFacingLeft() ? 1 : 0;
        frame = facing ? 3 : 0;
    }
    SetRedrawFlag();
}

// ---------------------------------------------------------------- Caterpillar

void Caterpillar::SetStart(int px, int py)
{
    // Call this before SetTarget, which takes the direction from x.
    x = px;
    y = py;
}

void Caterpillar::SetTarget(int tx, int ty)
{
    targetX = tx;
    targetY = ty;
    // With x already at the target it crawls right, so it takes one step past it before climbing.
    state = x > targetX ? CRAWLING_LEFT : CRAWLING_RIGHT;
    frame = state == CRAWLING_LEFT ? 0 : 2;
}

void Caterpillar::Update(int tick)
{
    if (state == NONE || state == ARRIVED || tick % 20 != 0)
        return;
    switch (state) {
    case CRAWLING_RIGHT:
        x += 1;
        frame = frame == 2 ? 3 : 2;
        if (x >= targetX)
            state = CLIMBING_FROM_LEFT;
        break;
    case CRAWLING_LEFT:
        x -= 1;
        frame = frame == 0 ? 1 : 0;
        if (x <= targetX)
            state = CLIMBING_FROM_RIGHT;
        break;
    case CLIMBING_FROM_RIGHT:
    case CLIMBING_FROM_LEFT:
        // Needs a step of its own to arrive: from y 302 to 300 it climbs on two steps and becomes
        // ARRIVED on the third.
        if (y > targetY) {
            y -= 1;
            if (state == CLIMBING_FROM_RIGHT)
                frame = frame == 6 ? 7 : 6;
            else
                frame = frame == 4 ? 5 : 4;
        } else
            state = ARRIVED;
        break;
    }
    SetRedrawFlag();
}

// ---------------------------------------------------------------- SlingStone

void SlingStone::Start(int px, int py, int tx, int ty)
{
    x = px;
    y = py;
    targetX = tx;
    targetY = ty;
    // A target up to 4 pixels to the right still counts as left; x is then not above targetX, so
    // the first Update turns the stone to RISING with no sideways step.
    state = px + 5 > tx ? RISING_LEFT : RISING_RIGHT;
}

void SlingStone::Update(int)
{
    if (state == RISING_LEFT) {
        if (x > targetX)
            x -= 9;
        else
            state = RISING;
    } else if (state == RISING_RIGHT) {
        if (x < targetX)
            x += 9;
        else
            state = RISING;
    }
    // Covers the sideways states too, so the stone rises while it moves across. Passing targetY
    // ends the flight wherever x is.
    if (state >= RISING && state <= RISING_RIGHT) {
        // Steps of 9 overshoot: from y 400 to target 380 it goes 391, 382, 373 and is DONE on the
        // next tick.
        if (y >= targetY)
            y -= 9;
        else
            state = DONE;
        SetRedrawFlag();
    }
}

// ---------------------------------------------------------------- RainCloud

void RainCloud::Start(int tx, int ty)
{
    targetX = tx;
    targetY = ty;
    state = x > targetX ? MOVING_LEFT : MOVING_RIGHT;
}

void RainCloud::Update(int tick)
{
    if (state == NONE || tick % 10 != 0)
        return;
    // The direction is worked out from x on each step, not from the state; y and targetY play no
    // part in the movement.
    if (x > targetX)
        x -= 1;
    else if (x < targetX)
        x += 1;
    if (x == targetX) {
        state = NONE;
        frame = 0;
    } else
        frame = (frame + 1) % 3;
    SetRedrawFlag();
}

}  // namespace Garden
