// The garden's pests and the player's sling stones: crows, hedgehogs,
// caterpillars, stones and the rain cloud, each a plain record with its own
// state machine, moved on the field's tick.
//
// Contents: Crow (kinds, events, hit box) | Hedgehog | Caterpillar | SlingStone | RainCloud.
// Positions are field pixels (640 x 480, the top-left of the picture); speeds are
// pixels per step; every step happens on the field's tick (60 to a game second), on
// the main thread. The field owns the records in vectors and removes the ones whose
// state says so; the records themselves never touch the field.
#pragma once

namespace Garden {

// Crow kinds (Crow::kind).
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

// A crow's hit box and the beak point where a dropped fruit appears (field pixels).
struct CrowBox
{
    int left, top, right, bottom;
    int beakX, beakY;
};

// A crow: flies across, picks a fruit, lands beside it and carries it off; the kamikaze
// knocks fruit down in flight instead.
struct Crow
{
    // Values of state.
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

    bool held = false;                      // flaps in place (statistics screen decoration)
    int state = NONE;                       // see the enum above
    int kind = 0;                           // CROW_*
    int x = 0, y = 0;                       // top-left of the picture
    int targetX = 0, targetY = 0;           // where it flies when it has no fruit to approach
    bool stunned = false;                   // hit by a stone; stands still while stunCount > 0
    bool scared = false;                    // flaps in place (the flash bonus)
    int carriedStage = 0, carriedKind = 0;  // the fruit it carries or goes for
    int approachX = 0, approachY = 0;       // where it lands beside its fruit
    int targetFruit = 0;                    // id of the fruit it goes for; 0 none
    int frame = 0;                          // picture frame (left-facing frames follow the right ones)
    int carriedCell = 0;                    // the carried fruit's picture cell
    int stepCounter = 0;                    // steps towards the next look for fruit (10 a look)
    bool holding = false;                   // carries a fruit
    int stunCount = 0;                      // stun steps left, one each 20 ticks
    bool flyAwayAfterStun = false;          // flies off when the stun ends
    bool hitCounted = false;                // the kind's hit statistic has counted this crow

    // Clears the record and starts the flight from (x, y) towards (targetX, targetY).
    void Init(int x, int y, int targetX, int targetY, int kind);
    // Faces and flies towards targetX: state FLYING_LEFT with the first left frame when
    // it is to the left, else FLYING_RIGHT. Nothing while x and y are both 0.
    void StartFlight();
    // One tick; returns a CROW_EVENT_* for the field to act on.
    int Update(int tick);
    // Goes for the fruit at (fx, fy) with this id, stage, kind and picture cell (the gold
    // cell 5 is remembered as 2): the landing point is beside the fruit.
    void SetTarget(int fx, int fy, int id, int stage, int kind, int cell);
    // Takes (true) or lets go of (false, also forgetting the target) its fruit, then flies on.
    void SetHolding(bool flag);
    void SetCarried(int stage, int cell);
    // Leaves the field by the nearer side, letting go of its fruit.
    void FlyAway();
    // Gives up its fruit and flies on out of the field in its direction.
    void Leave();
    // A landed crow without a fruit flies on in its direction.
    void TakeOff();
    // true: stunned for 2 steps; false: the stun ends.
    void SetStunned(bool flag);
    void SetFlyAwayAfterStun(bool flag) { flyAwayAfterStun = flag; }
    // Stunned with stun steps left (a stunned crow cannot be hit again).
    bool IsStunned() const { return stunned && stunCount > 0; }
    // Scares (flaps in place) or calms the crow; ends a running stun and picks the first
    // frame of its direction.
    void SetScared(bool flag);
    void ResetStepCounter() { stepCounter = 0; }
    void SetHeld(bool flag) { held = flag; }
    int GetCarriedCell() const { return carriedCell; }

    // Only FLYING_RIGHT uses the right-facing pictures and beak point.
    bool FacesRight() const { return state == FLYING_RIGHT; }
    // The first left-facing frame of the kind: 4 black, 5 ordinary and white, 2 kamikaze.
    int FirstLeftFrame() const;
    // The hit box and beak point of the kind at the crow's position.
    CrowBox Box() const;
    int Speed() const;  // pixels a step when not approaching a fruit
};

// A hedgehog: walks along the ground, stops under the trees and takes fruit lying there.
struct Hedgehog
{
    // Values of state.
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

    bool scared = false;                    // rolls up in place (the flash bonus)
    int state = NONE;                       // see the enum above
    int x = 0, y = 0;                       // position on the ground
    int targetX = 0, targetY = 0;           // where it walks
    int carriedStage = 0, carriedKind = 0;  // the fruit it carries
    int spotX = 0, spotY = 0;               // where the carried fruit lay
    int carriedId = 0;                      // id of the carried fruit; 0 none
    int facing = 0;                         // 0 right, 1 left
    int frame = 0;                          // picture frame
    int carriedCell = 0;                    // the carried fruit's picture cell
    int countdown = 0;                      // seconds: of a stop, of being hit, before it may stop again
    bool carrying = false;                  // holds a fruit
    bool hit = false;                       // swept by the broom: waits out its countdown

    // Clears the record and walks from (x, y) towards targetX.
    void Init(int x, int y, int targetX, int targetY);
    int Update(int tick);  // 2 when gone
    // Stops under a tree for 6 seconds; only when its countdown is below 1.
    void Stop();
    // Leaves the field by the nearer side, dropping its fruit claim.
    void Leave();
    // Takes the fruit that lay at (spotX, spotY).
    void SetFruit(int spotX, int spotY, int id, int stage, int kind, int cell);
    // false: lets go of its fruit; then walks on towards targetX.
    void SetCarrying(bool flag);
    // Swept by the broom: hit for 7 seconds, no longer scared.
    void Hit();
    bool IsHit() const { return hit; }
    void SetScared(bool flag);
    // False in the right-facing states (walking, stopped and leaving right).
    bool IsFacingLeft() const;
    bool IsLeaving() const { return state == LEAVING_LEFT || state == LEAVING_RIGHT; }
    // The point where it holds a fruit: x + 16 facing left, else x + 10; y - 8.
    int MouthX() const;
    int MouthY() const { return y - 8; }
};

// A caterpillar: crawls out of a fallen fruit to a tree and climbs it; one that arrives
// costs money.
struct Caterpillar
{
    // Values of state.
    enum {
        NONE = -1,
        CRAWLING_RIGHT = 0,
        CRAWLING_LEFT = 1,
        CLIMBING_FROM_RIGHT = 2,  // climbing after crawling left
        CLIMBING_FROM_LEFT = 3,   // climbing after crawling right
        ARRIVED = 4
    };

    bool marked = false;           // sprayed
    int state = NONE;              // see the enum above
    int x = 0, y = 0;              // position
    int targetX = 0, targetY = 0;  // the tree's foot (x) and top of the climb (y)
    int frame = 0;                 // picture frame

    void SetStart(int x, int y);
    // Sets the target and crawls towards its x.
    void SetTarget(int x, int y);
    // A step each 20 ticks: crawl to targetX, then climb to targetY, then ARRIVED.
    void Update(int tick);
    // Crawling (the broom sweeps only these).
    bool OnGround() const { return state == CRAWLING_RIGHT || state == CRAWLING_LEFT; }
};

// A stone from the slingshot: rises 9 pixels a tick from the panel to its target.
struct SlingStone
{
    // Values of state.
    enum {
        DONE = 0,
        RISING = 1,
        RISING_LEFT = 2,
        RISING_RIGHT = 3
    };
    int state = DONE;              // see the enum above
    int x = 0, y = 0;              // position
    int targetX = 0, targetY = 0;  // where it goes

    // Shot from (x, y) towards (targetX, targetY).
    void Start(int x, int y, int targetX, int targetY);
    // One tick: sideways to targetX, then up until it passes targetY (then DONE).
    void Update(int tick);
};

// The rain cloud that drifts across the sky, a pixel every 10 ticks.
struct RainCloud
{
    // Values of state.
    enum {
        NONE = -1,
        MOVING_RIGHT = 0,
        MOVING_LEFT = 1
    };
    int state = NONE;              // see the enum above; NONE when not crossing
    int x = 0, y = 0;              // position
    int targetX = 0, targetY = 0;  // where the crossing ends
    int frame = 0;                 // picture frame, cycling 0..2

    void SetPosition(int px, int py)
    {
        x = px;
        y = py;
    }
    // Starts the crossing towards (targetX, targetY).
    void Start(int targetX, int targetY);
    // A pixel towards targetX every 10 ticks; on arrival back to NONE.
    void Update(int tick);
    void SetState(int s) { state = s; }
};

}  // namespace Garden
