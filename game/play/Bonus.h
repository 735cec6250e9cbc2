// Bonus items floating over the garden and the helpers some of them start:
// the broom and the auto-catcher.
#pragma once

#include <map>

namespace Garden {

// Bonus types; a caught item of the type starts its effect (GameField's FieldBonus.cpp).
enum {
    BONUS_MONEY = 0,         // money at once
    BONUS_DOUBLE_SHOT = 1,   // two shots between reloads for a while
    BONUS_SPRAY = 2,         // sprays the caterpillars there are
    BONUS_FLASH = 3,         // lightning scares the crows and hedgehogs
    BONUS_BROOM = 4,         // a broom sweeps the ground (Broom)
    BONUS_AUTO_CATCHER = 5,  // a helper catches falling fruit (AutoCater)
    BONUS_FREEZE = 6         // time stands still for a while
};

// A bonus item floating over the garden, bouncing off the edges until its lifetime
// runs out. Items are dropped with a lifetime of 15 seconds.
struct BonusItem
{
    // Directions of travel, two pixels a step on each axis; STILL stands.
    enum {
        UP_LEFT = 0,
        UP_RIGHT = 1,
        DOWN_LEFT = 2,
        DOWN_RIGHT = 3,
        STILL = 4
    };
    bool active = false;      // floating; cleared when its lifetime runs out
    int x = 0, y = 0;         // top-left; a click within x..x + 32, y..y + 40 catches it
    int type = -1;            // BONUS_*; -1: finished, the field removes it
    int direction = UP_LEFT;  // one of the directions above
    int lifetime = 0;         // seconds
    int age = 0;              // steps of 30 ticks; catchable from 1 on (at once while time is frozen)

    // Active at (x, y) with the type and lifetime, age 0, heading up and towards the
    // middle (up-right when x < 320, else up-left).
    void Init(int x, int y, int type, int lifetime);
    // Inactive, type -1, every other field 0.
    void Reset() { *this = BonusItem(); }
    // One tick: on even ticks moves two pixels on each axis and bounces off the top
    // (y < 0), the bottom (y >= 390), the left (x < 0) and the right (x >= 611); every 30
    // ticks ages, every 60 ticks loses a second. Once the lifetime is below 0 (or the
    // direction is none of the five) it turns inactive and marks itself finished (type -1).
    void Update(int tick);
};

// The broom bonus: sweeps back and forth along the ground between x 1 and 598 until
// its lifetime runs out.
struct Broom
{
    enum {
        OFF = 0,
        MOVING_LEFT = 1,
        MOVING_RIGHT = 2
    };
    int state = OFF;               // OFF or the direction it moves
    int x = 0, y = 0;              // top-left of its picture
    int targetX = 0, targetY = 0;  // where it turns
    int frame = 0;                 // picture frame, 0 or 1
    int lifetime = 0;              // seconds left

    // Starts at (x, y) towards targetX (moving left when x > targetX) for lifetime seconds.
    void Start(int x, int y, int targetX, int targetY, int lifetime);
    // One tick: nothing when off; once the lifetime is below 1 it goes off. Every 15 ticks
    // the frame flips, every 10 ticks it moves three pixels and turns at its target (the
    // next target is 598 moving right, 1 moving left), every 60 ticks it loses a second.
    // 2 on the step in which the broom ends, else 0.
    int Update(int tick);
    // A new lifetime; position and direction stay.
    void SetLifetime(int seconds) { lifetime = seconds; }
    // The x up to which rotten fruit, caterpillars and hedgehogs are swept.
    int SweepPoint() const { return state == MOVING_RIGHT ? x + 32 : x + 42; }
    // Not off.
    bool IsRunning() const { return state != OFF; }
    // Off, every field 0.
    void Reset() { *this = Broom(); }
};

// The auto-catcher bonus: walks under falling fruit and catches it (the catch itself is
// the field's fruit pass), going back to its post at x 270 when there is none.
struct AutoCater
{
    enum {
        OFF = 0,
        TO_TARGET_LEFT = 1,   // walking left to a fruit's landing x
        TO_TARGET_RIGHT = 2,  // walking right to a fruit's landing x
        CHOOSING = 3,         // picks a target on the next tick
        WAITING = 4,          // standing at its target until the fruit is dealt with
        TO_POST_LEFT = 5,     // walking left to its post
        TO_POST_RIGHT = 6     // walking right to its post
    };
    static const int POST_X = 270;  // where it starts and rests
    static const int STEP = 6;      // pixels a step (every 5 ticks)

    int state = OFF;
    int x = -1, y = -1;          // top-left of its picture
    int targetX = -1;            // the x it walks to
    int targetFruit = 0;         // the fruit id it walks to; 0 none
    int frame = 0;               // walking frame 0..2
    int lifetime = -1;           // seconds left
    std::map<int, int> targets;  // fruit id -> x where it lands

    // At its post (270, 377), choosing, for lifetime seconds.
    void Start(int lifetime);
    // One tick: nothing when off; once the lifetime is below 1 it goes off. Chooses on
    // every tick while choosing; otherwise every 5 ticks it walks a step towards its
    // target or post, waits there, or chooses again once its fruit is gone (and, walking
    // to its post, as soon as a target appears). Every 60 ticks it loses a second.
    void Update(int tick);
    // Adds a fruit that is falling towards x tx; an id already known keeps its first x.
    void AddTarget(int id, int tx) { targets.emplace(id, tx); }
    // Forgets the fruit (landed, caught, picked or knocked); when it was the target,
    // targetFruit becomes 0.
    void RemoveTarget(int id);
    // Takes the target nearest to x off the map (the lowest id wins a tie) and walks to
    // it. With none: back to the post, or choosing when already there.
    void PickNearestTarget();
    // A new lifetime; position and targets stay.
    void SetLifetime(int seconds) { lifetime = seconds; }
    // The right end of the window in which falling fruit is caught.
    int CatchPoint() const { return x + 55; }
    // Not off.
    bool IsRunning() const { return state != OFF; }
    // Off, every field -1 or 0, no targets.
    void Reset() { *this = AutoCater(); }

private:
    // Six pixels in the direction of its state; the next walking frame.
    void StepTowardsTarget();
};

}  // namespace Garden
