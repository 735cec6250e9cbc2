// Bonus items floating over the garden and the helpers some of them start:
// the broom and the auto-catcher.
#pragma once

#include <map>

namespace Garden {

enum {
    BONUS_MONEY = 0,
    BONUS_DOUBLE_SHOT = 1,
    BONUS_SPRAY = 2,
    BONUS_FLASH = 3,
    BONUS_BROOM = 4,
    BONUS_AUTO_CATCHER = 5,
    BONUS_FREEZE = 6
};

struct BonusItem
{
    enum {
        UP_LEFT = 0,
        UP_RIGHT = 1,
        DOWN_LEFT = 2,
        DOWN_RIGHT = 3,
        STILL = 4
    };
    bool active = false;
    int x = 0, y = 0;
    int type = -1;  // -1: finished, the field removes it
    int direction = UP_LEFT;
    int lifetime = 0;  // seconds
    int age = 0;       // steps of 30 ticks

    void Init(int x, int y, int type, int lifetime);
    void Reset() { *this = BonusItem(); }
    void Update(int tick);
};

struct Broom
{
    enum {
        OFF = 0,
        MOVING_LEFT = 1,
        MOVING_RIGHT = 2
    };
    int state = OFF;
    int x = 0, y = 0;
    int targetX = 0, targetY = 0;
    int frame = 0;
    int lifetime = 0;

    void Start(int x, int y, int targetX, int targetY, int lifetime);
    // 2 on the step in which the broom ends, else 0.
    int Update(int tick);
    void SetLifetime(int seconds) { lifetime = seconds; }
    int SweepPoint() const { return state == MOVING_RIGHT ? x + 32 : x + 42; }
    bool IsRunning() const { return state != OFF; }
    void Reset() { *this = Broom(); }
};

// Walks under falling fruit and catches it.
struct AutoCater
{
    enum {
        OFF = 0,
        TO_TARGET_LEFT = 1,
        TO_TARGET_RIGHT = 2,
        CHOOSING = 3,
        WAITING = 4,
        TO_POST_LEFT = 5,
        TO_POST_RIGHT = 6
    };
    static const int POST_X = 270;
    static const int STEP = 6;

    int state = OFF;
    int x = -1, y = -1;
    int targetX = -1;
    int targetFruit = 0;
    int frame = 0;
    int lifetime = -1;
    std::map<int, int> targets;  // fruit id -> x where it lands

    void Start(int lifetime);
    void Update(int tick);
    void AddTarget(int id, int tx) { targets.emplace(id, tx); }
    void RemoveTarget(int id);
    void PickNearestTarget();
    void SetLifetime(int seconds) { lifetime = seconds; }
    int CatchPoint() const { return x + 55; }
    bool IsRunning() const { return state != OFF; }
    void Reset() { *this = AutoCater(); }

private:
    void StepTowardsTarget();
};

}  // namespace Garden
