// The scripted player's decisions: what a player of human speed clicks next,
// from what it sees of the field (a FieldSnapshot). Used by the level checker,
// which plays the level files through the game field directly, and by the
// player that drives the real game through its window; each brings its own
// clock and its own way of moving the pointer and clicking.
#pragma once

#include "game/play/FieldSnapshot.h"

namespace LevelCheck {

// Story clicks reach fruit and caterpillars below this y.
const int FIELD_TOP = 200;

// How fast the scripted player is. The board runs 100 updates a real second,
// so 34 updates between clicks is just under three clicks a second, and the
// player clicks 25 updates (a quarter of a second) after it saw what it
// aims at, a few pixels off.
struct PlayerSpeed
{
    int clickInterval = 34;
    int reaction = 25;
    int aimError = 12;  // pixels
};

// A target the player has chosen: where the click lands and why.
struct Aim
{
    enum Action {
        NONE,
        PICK,
        SHOOT,
        BONUS,
        CATERPILLAR
    };
    Action action = NONE;
    int x = 0, y = 0;
    int score = 0;
    int kind = 0;  // fruit kind of a pick
};

class ScriptedPlayer
{
public:
    ScriptedPlayer(const PlayerSpeed& speed, bool survive);

    // An aim taken at tick would click no sooner than the click interval
    // after the last click allows.
    bool MayAim(int tick) const;
    // The best target in what the player saw at tick, for a click that lands
    // `reaction` ticks later, with the hand's unsteadiness added (shots up to
    // aimError pixels to either side, other clicks a third of that). Action
    // NONE when nothing is worth a click.
    Aim Choose(const Garden::FieldSnapshot& seen, int tick);
    // The click of aim landed at tick. shotFired: the sling let a stone go;
    // fruitTaken: the fruit aimed at left the tree or the ground.
    void Clicked(const Aim& aim, int tick, bool shotFired, bool fruitTaken);

    int Clicks() const { return mClicks; }
    const PlayerSpeed& Speed() const { return mSpeed; }

private:
    Aim Decide(const Garden::FieldSnapshot& seen, int tick);
    bool SlingReadyAt(const Garden::FieldSnapshot& seen, int tick) const;
    // The player's own unsteadiness, from a generator of its own so that the
    // game's random sequence is the same whatever the player does.
    int Wobble(int range);

    PlayerSpeed mSpeed;
    bool mSurvive;
    int mLastClick = -1000;
    int mLastShot = -1000;
    int mLastKind = 0;  // kind of the last fruit picked ripe
    int mRun = 0;       // ripe fruits of that kind in a row
    int mClicks = 0;
    unsigned mNoise = 12345;
};

}  // namespace LevelCheck
