// The garden's pests and the player's sling stones: crows, hedgehogs,
// caterpillars, stones and the rain cloud, each a plain record with its own
// state machine, moved on the field's tick.
#pragma once

namespace Garden {

enum {
    CROW_ORDINARY = 0,
    CROW_BLACK = 1,
    CROW_WHITE = 2,
    CROW_KAMIKAZE = 3
};

// What Crow::Update reports.
enum {
    CROW_EVENT_NONE = 0,
    CROW_EVENT_LANDED = 1,  // landed beside its fruit, or a kamikaze moved
    CROW_EVENT_GONE = 2,
    CROW_EVENT_LOOK = 3,  // time to look for fruit
    CROW_EVENT_STILL = 4  // stunned or scared
};

struct CrowBox
{
    int left, top, right, bottom;
    int beakX, beakY;
};

struct Crow
{
    enum {
        NONE = -1,
        FLYING_RIGHT = 0,
        FLYING_LEFT = 1,
        LANDED_LEFT = 2,
        LANDED_RIGHT = 3,
        GONE = 4,
        LEAVING_LEFT = 5,
        LEAVING_RIGHT = 6
    };

    bool held = false;  // flaps in place (statistics screen decoration)
    int state = NONE;
    int kind = 0;
    int x = 0, y = 0;
    int targetX = 0, targetY = 0;
    bool stunned = false;
    bool scared = false;
    int carriedStage = 0, carriedKind = 0;
    int approachX = 0, approachY = 0;
    int targetFruit = 0;
    int frame = 0;
    int carriedCell = 0;
    int stepCounter = 0;
    bool holding = false;
    int stunCount = 0;
    bool flyAwayAfterStun = false;
    bool hitCounted = false;  // the kind's hit statistic has counted this crow

    void Init(int x, int y, int targetX, int targetY, int kind);
    void StartFlight();
    int Update(int tick);
    void SetTarget(int fx, int fy, int id, int stage, int kind, int cell);
    void SetHolding(bool flag);
    void SetCarried(int stage, int cell);
    void FlyAway();
    void Leave();
    void TakeOff();
    void SetStunned(bool flag);
    void SetFlyAwayAfterStun(bool flag) { flyAwayAfterStun = flag; }
    bool IsStunned() const { return stunned && stunCount > 0; }
    void SetScared(bool flag);
    void ResetStepCounter() { stepCounter = 0; }
    void SetHeld(bool flag) { held = flag; }
    int GetCarriedCell() const { return carriedCell; }

    bool FacesRight() const { return state == FLYING_RIGHT; }
    int FirstLeftFrame() const;
    CrowBox Box() const;
    int Speed() const;  // pixels a step when not approaching a fruit
};

struct Hedgehog
{
    enum {
        NONE = -1,
        WALKING_RIGHT = 0,
        WALKING_LEFT = 1,
        STOPPED_LEFT = 2,
        STOPPED_RIGHT = 3,
        GONE = 4,
        LEAVING_LEFT = 5,
        LEAVING_RIGHT = 6
    };

    bool scared = false;
    int state = NONE;
    int x = 0, y = 0;
    int targetX = 0, targetY = 0;
    int carriedStage = 0, carriedKind = 0;
    int spotX = 0, spotY = 0;
    int carriedId = 0;
    int facing = 0;  // 0 right, 1 left
    int frame = 0;
    int carriedCell = 0;
    int countdown = 0;  // seconds
    bool carrying = false;
    bool hit = false;

    void Init(int x, int y, int targetX, int targetY);
    int Update(int tick);  // 2 when gone
    void Stop();
    void Leave();
    void SetFruit(int spotX, int spotY, int id, int stage, int kind, int cell);
    void SetCarrying(bool flag);
    void Hit();
    bool IsHit() const { return hit; }
    void SetScared(bool flag);
    bool IsFacingLeft() const;
    bool IsLeaving() const { return state == LEAVING_LEFT || state == LEAVING_RIGHT; }
    int MouthX() const;
    int MouthY() const { return y - 8; }
};

struct Caterpillar
{
    enum {
        NONE = -1,
        CRAWLING_RIGHT = 0,
        CRAWLING_LEFT = 1,
        CLIMBING_FROM_RIGHT = 2,  // climbing after crawling left
        CLIMBING_FROM_LEFT = 3,   // climbing after crawling right
        ARRIVED = 4
    };

    bool marked = false;  // sprayed
    int state = NONE;
    int x = 0, y = 0;
    int targetX = 0, targetY = 0;
    int frame = 0;

    void SetStart(int x, int y);
    void SetTarget(int x, int y);
    void Update(int tick);
    bool OnGround() const { return state == CRAWLING_RIGHT || state == CRAWLING_LEFT; }
};

struct SlingStone
{
    enum {
        DONE = 0,
        RISING = 1,
        RISING_LEFT = 2,
        RISING_RIGHT = 3
    };
    int state = DONE;
    int x = 0, y = 0;
    int targetX = 0, targetY = 0;

    void Start(int x, int y, int targetX, int targetY);
    void Update(int tick);
};

struct RainCloud
{
    enum {
        NONE = -1,
        MOVING_RIGHT = 0,
        MOVING_LEFT = 1
    };
    int state = NONE;
    int x = 0, y = 0;
    int targetX = 0, targetY = 0;
    int frame = 0;

    void SetPosition(int px, int py)
    {
        x = px;
        y = py;
    }
    void Start(int targetX, int targetY);
    void Update(int tick);
    void SetState(int s) { state = s; }
};

}  // namespace Garden
