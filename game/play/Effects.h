// Small timed records of the garden: floating money and combo texts, the
// combo run, the level/wave banner, looping and drifting sky pictures, hit and
// magic effects and the spray clouds. Updated on the field's tick; drawn by
// the field's draw layers.
//
// Contents: combo codes and money | ComboTracker | FloatingText | Banner | LoopAnim |
// DriftingSprite | FrameAnim | TimedAnim.
// Each record is plain data with an Update(tick) that the field calls once per tick
// (60 to a game second) on the main thread; a step that changes the picture raises the
// field's redraw flag. Positions are field pixels.
#pragma once

namespace Garden {

// Combo codes of ComboTracker::AddFruit.
enum {
    COMBO_NONE = 0,
    COMBO_THREE = 1,
    COMBO_FIVE = 2,
    COMBO_TEN = 3,
    COMBO_FOUR_KINDS = 4
};

// The money a combo code pays: 30, 50, 100, 40.
int ComboMoney(int code);

// A run of up to ten ripe fruit kinds.
struct ComboTracker
{
    char run[12] = {};  // the kinds picked in a row, as the characters '1'..'4'
    int count = 0;      // characters in the run

    void Reset() { *this = ComboTracker(); }
    // A fruit of the kind (1..4) was picked at the stage: returns the COMBO_* code it
    // completes, or COMBO_NONE. A fruit that is not ripe ends the run; four different
    // kinds and ten of one kind pay and start a new run; a kind that breaks a same-kind
    // run starts the next run.
    int AddFruit(int kind, int stage);

private:
    // The same-kind rule over the first n characters; see AddFruit.
    int SameKindTest(int n);
};

// A rising money text (value = amount) or combo text (value = combo code).
struct FloatingText
{
    bool active = false;  // shown and moving
    int x = 0, y = 0;     // position; y falls as it rises
    int value = 0;        // amount or combo code
    int lifetime = 0;     // seconds left

    // Shows the text at (x, y) for lifetime seconds.
    void Init(int x, int y, int value, int lifetime);
    void Reset() { *this = FloatingText(); }
    // Rises a pixel every 2 ticks; ends when its lifetime runs out or it leaves the top.
    void Update(int tick);
};

// The "LEVEL n" / "WAVE n" banner that slides down, shows and slides up.
struct Banner
{
    enum {
        OFF = 0,
        SLIDING_DOWN = 1,
        SHOWING = 2,
        SLIDING_UP = 3
    };
    bool active = false;  // shown
    int x = 0, y = 0;     // position; y runs from -52 to restY and back
    int restY = 0;        // where it stops while showing
    int seconds = 0;      // showing time left
    int state = OFF;      // see the enum above

    // Starts the slide down; it shows for the given seconds, then slides up.
    void Show(int seconds);
    void Reset() { *this = Banner(); }
    // A pixel of slide every 2 ticks; counts the showing seconds.
    void Update(int tick);
};

// A picture cycling through its frames in place: the stars at night and the garden's
// ambient picture (house smoke, frog, ...).
struct LoopAnim
{
    enum {
        OFF = 0,
        STOPPED = 1,
        LOOPING = 3
    };
    int state = OFF;     // see the enum above
    int x = -1, y = -1;  // position; -1 until Init
    int period = 1;      // ticks per frame (at least 1)
    int lastFrame = 0;   // frames run 0..lastFrame, then start again
    int frame = 0;       // the frame shown

    // Places the picture; loop false shows frame 0 without moving.
    void Init(int x, int y, bool loop, int period, int lastFrame);
    void Reset() { *this = LoopAnim(); }
    // Next frame every period ticks while looping.
    void Update(int tick);
};

// The sky flyer: the sun by day, the moon at night.
struct DriftingSprite
{
    enum {
        OFF = 0,
        MOVING = 1,
        PARKED = 2
    };
    int state = OFF;    // see the enum above
    int x = 0, y = 0;   // position
    int leftLimit = 0;  // past this x it starts again at 640
    int frame = 0;      // 0 or 1, swapped every 20 ticks

    // Starts drifting left from (x, y).
    void Start(int x, int y, int leftLimit);
    // Parked: animates in place (the time freeze).
    void SetParked(bool flag) { state = flag ? PARKED : MOVING; }
    void Reset() { *this = DriftingSprite(); }
    // Swaps the frame every 20 ticks; moves a pixel left every 120 ticks unless parked.
    void Update(int tick);
};

// Hit and magic effects: five frames shown twice, 10 ticks each.
struct FrameAnim
{
    bool active = false;  // shown
    int x = 0, y = 0;     // position
    int frame = 0;        // 0..4
    int loop = 0;         // times the five frames have run; ends at 2
    int seconds = 0;      // time left; ends the effect at 0 too

    // Shows frame 0; the caller sets the position.
    void Start(int seconds);
    void Update(int tick);
};

// Spray clouds (and the unused caterpillar-catcher slot).
struct TimedAnim
{
    int state = 0;         // 0 off
    int x = 0, y = 0;      // position
    bool visible = false;  // drawn
    int seconds = 0;       // time left; the animation stops at frame 0 once it runs out
    int frame = 0;         // 0..8

    // Starts in the given state for the given seconds, from frame 0.
    void Start(int state, int seconds);
    void SetVisible(bool flag) { visible = flag; }
    // Next frame every 10 ticks; counts the seconds.
    void Update(int tick);
};

}  // namespace Garden
