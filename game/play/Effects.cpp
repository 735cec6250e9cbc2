/*
 * Recognises runs of caught fruit that earn a combo and drives the short-lived pictures and texts
 * over the field. ComboTracker keeps the kinds of the latest ripe fruit as characters and returns
 * a code, which ComboMoney turns into an amount. The animations are separate records: a start call
 * sets them up, and Update steps them on ticks divisible by fixed numbers until time, position or
 * frame count ends them. Seconds are counted on ticks divisible by 60, so the first one may be
 * short.
 */
#include "game/play/Effects.h"

#include "game/play/FieldHost.h"
#include "game/play/Fruit.h"

#include <cstring>

namespace Garden {

int ComboMoney(int code)
{
    switch (code) {
    case COMBO_THREE:
        return 30;
    case COMBO_FIVE:
        return 50;
    case COMBO_TEN:
        return 100;
    case COMBO_FOUR_KINDS:
        return 40;
    default:
        return 0;
    }
}

// ---------------------------------------------------------------- ComboTracker

namespace {
// The first n characters are all different kinds 1..4.
bool AllDifferentKinds(const char* run, int n)
{
    // Kinds index the array directly, so slot 0 stays unused and the range test has to come before
    // seen[k].
    bool seen[5] = {};
    for (int i = 0; i < n; ++i) {
        int k = run[i] - '0';
        if (k < 1 || k > 4 || seen[k])
            return false;
        seen[k] = true;
    }
    return true;
}
}  // namespace

int ComboTracker::AddFruit(int kind, int stage)
{
    // A fruit at any other stage breaks the run and is not stored itself.
    if (stage != STAGE_RIPE) {
        Reset();
        return COMBO_NONE;
    }
    if (count >= 10)  // never left this long; keep the buffer safe anyway
        Reset();
    run[count++] = static_cast<char>('0' + kind);
    if (count <= 2)
        return COMBO_NONE;
    // Three different kinds may still become four, so they skip SameKindTest, which would cut the
    // run: 1, 2, 3 stays, and a 4 then completes it, while another 1 leaves only that 1.
    if (count == 3 && AllDifferentKinds(run, 3))
        return COMBO_NONE;
    if (count == 4 && AllDifferentKinds(run, 4)) {
        Reset();
        return COMBO_FOUR_KINDS;
    }
    return SameKindTest(count);
}

int ComboTracker::SameKindTest(int n)
{
    for (int i = 1; i < n; ++i)
        if (run[i] != run[0]) {
            // Copied before Reset so that the newest fruit can start the next run: 1, 2, 2 leaves
            // a single 2.
            char last = run[n - 1];
            Reset();
            run[0] = last;
            count = 1;
            return COMBO_NONE;
        }
    switch (n) {
    // Three and five do not reset, so a run of one kind goes on and reports at 3, 5 and 10; only
    // ten starts afresh.
    case 3:
        return COMBO_THREE;
    case 5:
        return COMBO_FIVE;
    case 10:
        Reset();
        return COMBO_TEN;
    default:
        return COMBO_NONE;
    }
}

// ---------------------------------------------------------------- FloatingText

void FloatingText::Init(int px, int py, int v, int life)
{
    active = true;
    x = px;
    y = py;
    value = v;
    lifetime = life;
}

void FloatingText::Update(int tick)
{
    if (!active)
        return;
    // Ends below 0, not at 0: a lifetime of 2 takes three ticks divisible by 60 to reach -1, and
    // the text goes on the tick after. Leaving the top edge ends it sooner.
    if (lifetime < 0) {
        active = false;
        SetRedrawFlag();
        return;
    }
    if (tick % 2 == 0) {
        y -= 1;
        if (y < 0)
            active = false;
        SetRedrawFlag();
    }
    if (tick % 60 == 0)
        lifetime -= 1;
}

// ---------------------------------------------------------------- Banner

void Banner::Show(int secs)
{
    active = true;
    y = -52;
    restY = 0;
    seconds = secs;
    state = SLIDING_DOWN;
}

void Banner::Update(int tick)
{
    if (state == OFF)
        return;
    // Seconds count only while the banner rests, not during the slide of 52 steps. A tick
    // divisible by 60 is also even, so the first step up follows in the same tick.
    if (state == SHOWING && tick % 60 == 0) {
        seconds -= 1;
        if (seconds <= 0)
            state = SLIDING_UP;
    }
    if (tick % 2 != 0)
        return;
    if (state == SLIDING_DOWN) {
        y += 1;
        if (y >= restY)
            state = SHOWING;
        SetRedrawFlag();
    } else if (state == SLIDING_UP) {
        y -= 1;
        if (y < -51) {
            state = OFF;
            active = false;
        }
        SetRedrawFlag();
    }
}

// ---------------------------------------------------------------- LoopAnim

void LoopAnim::Init(int px, int py, bool loop, int p, int last)
{
    x = px;
    y = py;
    state = loop ? LOOPING : STOPPED;
    // At least 1, because Update takes the tick modulo the period.
    period = p > 0 ? p : 1;
    lastFrame = last;
    frame = 0;
}

void LoopAnim::Update(int tick)
{
    if (state != LOOPING || tick % period != 0)
        return;
    // The last frame is shown too: lastFrame 3 gives four frames, 0..3.
    frame = frame >= lastFrame ? 0 : frame + 1;
    SetRedrawFlag();
}

// ---------------------------------------------------------------- DriftingSprite

void DriftingSprite::Start(int px, int py, int limit)
{
    x = px;
    y = py;
    leftLimit = limit;
    state = MOVING;
}

void DriftingSprite::Update(int tick)
{
    if (state == OFF)
        return;
    // The two frames go on alternating while PARKED; only the drift below stops.
    if (tick % 20 == 0) {
        frame ^= 1;
        SetRedrawFlag();
    }
    if (tick % 120 == 0 && state != PARKED) {
        if (x > leftLimit)
            x -= 1;
        else
            x = 640;
        SetRedrawFlag();
    }
}

// ---------------------------------------------------------------- FrameAnim

void FrameAnim::Start(int secs)
{
    active = true;
    frame = 0;
    loop = 0;
    seconds = secs;
}

void FrameAnim::Update(int tick)
{
    if (!active)
        return;
    // Whichever comes first ends it: the seconds, or two rounds of five frames, about 100 ticks.
    // Started with 1 second it is cut off before the second round is over.
    if (seconds < 1) {
        active = false;
        SetRedrawFlag();
        return;
    }
    if (tick % 10 == 0) {
        frame += 1;
        if (frame > 4) {
            frame = 0;
            loop += 1;
            if (loop >= 2)
                active = false;
        }
        SetRedrawFlag();
    }
    if (tick % 60 == 0)
        seconds -= 1;
}

// ---------------------------------------------------------------- TimedAnim

void TimedAnim::Start(int s, int secs)
{
    state = s;
    seconds = secs;
    frame = 0;
}

void TimedAnim::Update(int tick)
{
    if (state == 0)
        return;
    // Waits for frame 0, so a round of nine frames that has begun is played out after the time is
    // up.
    if (seconds < 1 && frame == 0) {
        state = 0;
        SetRedrawFlag();
        return;
    }
    if (tick % 10 == 0) {
        frame += 1;
        if (frame > 8) {
            frame = 0;
            // The first full round hides the picture, but the state stays set and frames go on
            // until the time is up. Start does not set visible again.
            visible = false;
        }
        SetRedrawFlag();
    }
    if (tick % 60 == 0)
        seconds -= 1;
}

}  // namespace Garden
