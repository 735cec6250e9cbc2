// Small timed records of the garden: floating money and combo texts, the
// combo run, the level/wave banner, looping and drifting sky pictures, hit and
// magic effects and the spray clouds. Updated on the field's tick; drawn by
// the field's draw layers.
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
    char run[12] = {};
    int count = 0;  // characters in the run

    void Reset() { *this = ComboTracker(); }
    int AddFruit(int kind, int stage);

private:
    int SameKindTest(int n);
};

// A rising money text (value = amount) or combo text (value = combo code).
struct FloatingText
{
    bool active = false;
    int x = 0, y = 0;
    int value = 0;
    int lifetime = 0;

    void Init(int x, int y, int value, int lifetime);
    void Reset() { *this = FloatingText(); }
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
    bool active = false;
    int x = 0, y = 0;
    int restY = 0;
    int seconds = 0;
    int state = OFF;

    void Show(int seconds);
    void Reset() { *this = Banner(); }
    void Update(int tick);
};

struct LoopAnim
{
    enum {
        OFF = 0,
        STOPPED = 1,
        LOOPING = 3
    };
    int state = OFF;
    int x = -1, y = -1;
    int period = 1;
    int lastFrame = 0;
    int frame = 0;

    void Init(int x, int y, bool loop, int period, int lastFrame);
    void Reset() { *this = LoopAnim(); }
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
    int state = OFF;
    int x = 0, y = 0;
    int leftLimit = 0;
    int frame = 0;

    void Start(int x, int y, int leftLimit);
    void SetParked(bool flag) { state = flag ? PARKED : MOVING; }
    void Reset() { *this = DriftingSprite(); }
    void Update(int tick);
};

// Hit and magic effects: five frames shown twice, 10 ticks each.
struct FrameAnim
{
    bool active = false;
    int x = 0, y = 0;
    int frame = 0;
    int loop = 0;
    int seconds = 0;

    void Start(int seconds);
    void Update(int tick);
};

// Spray clouds (and the unused caterpillar-catcher slot).
struct TimedAnim
{
    int state = 0;  // 0 off
    int x = 0, y = 0;
    bool visible = false;
    int seconds = 0;
    int frame = 0;  // 0..8

    void Start(int state, int seconds);
    void SetVisible(bool flag) { visible = flag; }
    void Reset() { *this = TimedAnim(); }
    void Update(int tick);
};

}  // namespace Garden
