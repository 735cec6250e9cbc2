/*
 * Drives each fruit from bud to gone, hands out the places where it grows on a tree, and works out
 * how full a panel box is drawn. Fruit::Update runs once a tick: it moves and animates the fruit,
 * and on whole seconds counts secondsLeft down. When a stage ends, NextStage must run before
 * SetStageDuration, which looks the time up by the new stage. A tree knows its fruits only by id,
 * so a cell stays taken until RemoveFruit is called with that id. The code shares the global
 * random generator, the easy flag and the redraw flag with the rest of the garden.
 */
#include "game/play/Fruit.h"

#include "core/MTRand.h"
#include "game/play/FieldHost.h"

#include <algorithm>

namespace Garden {

namespace {
// Indexed by STAGE_*, with entry 0 for a fruit that is gone. Easy is not longer throughout: ripe
// lasts 8 seconds instead of 4, but rotten 16 instead of 20.
const int kNormalSeconds[10] = {0, 3, 2, 2, 4, 10, 8, 20, 5, 10};
const int kEasySeconds[10] = {0, 3, 2, 2, 8, 10, 11, 16, 6, 10};
}  // namespace

int FruitStageSeconds(int stage, bool easy)
{
    if (stage < 1 || stage > 9)
        return 0;
    return easy ? kEasySeconds[stage] : kNormalSeconds[stage];
}

int FruitStageValue(int stage)
{
    switch (stage) {
    case STAGE_BUD:
    case STAGE_ROTTEN:
    case STAGE_BUD_GROUND:
    case STAGE_BUD_FALLING:
        return 1;
    case STAGE_SMALL:
        return 3;
    case STAGE_GREEN:
        return 5;
    case STAGE_RIPE:
        return 7;
    case STAGE_DROPPING:
        return 6;
    case STAGE_GROUND:
        return 2;
    default:
        return 0;
    }
}

// ---------------------------------------------------------------- Fruit

void Fruit::Init(int k, int px, int py, int fruitId)
{
    *this = Fruit();
    // The draw once spent re-seeding the C runtime's generator; it is kept so
    // that the sequence of the global generator stays the same.
    (void)Kite::Rand();
    shakePhase = (Kite::Rand() & 1) != 0;
    kind = k;
    x = px;
    y = py;
    id = fruitId;
    stage = STAGE_BUD;
    // Needs the stage set first. surviveFruit has just been cleared, so a caller sets that flag
    // after Init; the time of a bud is the same either way.
    SetStageDuration();
    cell = 0;
}

void Fruit::SetStageDuration()
{
    if (surviveFruit && stage == STAGE_GREEN)
        secondsLeft = 600;
    else if (surviveFruit && stage == STAGE_ROTTEN)
        secondsLeft = 3;
    else
        secondsLeft = FruitStageSeconds(stage, IsEasyLevels());
}

// Apart from the Survive green case the animation cell is left as it was, so a caller that jumps
// to a stage has to see to the cell itself.
void Fruit::SetStage(int s)
{
    if (surviveFruit && s == STAGE_GREEN) {
        stage = STAGE_SMALL;
        NextStage();
    } else
        stage = s;
    SetStageDuration();
}

void Fruit::NextStage()
{
    if (held || stage == STAGE_GONE)
        return;
    switch (stage) {
    case STAGE_BUD:
        stage = STAGE_SMALL;
        cell = 1;
        break;
    case STAGE_SMALL:
        stage = STAGE_GREEN;
        cell = 2;
        break;
    case STAGE_GREEN:
        stage = STAGE_RIPE;
        cell = gold ? 5 : 2;
        break;
    case STAGE_RIPE:
        stage = STAGE_DROPPING;
        cell = 3;
        break;
    case STAGE_DROPPING:
        stage = STAGE_GROUND;
        cell = 3;
        break;
    case STAGE_GROUND:
        stage = STAGE_ROTTEN;
        cell = 4;
        // The flies get their place once, 15 pixels above the fruit, and Update changes only their
        // frame afterwards.
        flyX = x;
        flyY = y - 15;
        flyFrame = 0;
        break;
    case STAGE_ROTTEN:
    case STAGE_BUD_GROUND:
        stage = STAGE_GONE;
        cell = -1;
        break;
    default:  // a falling bud stays one until it lands
        break;
    }
}

// Passing false ends the fruit even if nothing held it, so this cannot be used just to let go of
// one. PickFruit uses it that way right before erasing the record.
void Fruit::SetHeld(bool flag)
{
    held = flag;
    if (!flag)
        stage = STAGE_GONE;
}

void Fruit::KnockDown(int px, int py)
{
    if (gold) {
        gold = false;
        // Cell 5 exists for gold only, so a fruit that loses its gold takes the dropping cell 3.
        if (cell == 5)
            cell = 3;
    }
    if (stage == STAGE_BUD) {
        stage = STAGE_BUD_FALLING;
        cell = 1;
    }
    // Any fruit but a bud keeps its stage while it falls: a ripe one stays ripe until it comes to
    // rest.
    falling = true;
    x = px;
    y = py;
}

void Fruit::Shake(int tick)
{
    // Tested here as well as in Update because Shake can also be called on its own. Two shakes
    // bring the fruit back to where it was.
    if (tick % 15 != 0 || stage != STAGE_RIPE || falling)
        return;
    if (!shakePhase) {
        x += 1;
        y += 1;
    } else {
        x -= 1;
        y -= 1;
    }
    shakePhase = !shakePhase;
    SetRedrawFlag();
}

int Fruit::Update(int tick)
{
    // Falling comes before the clock and returns, so a fruit does not age in the air. A held one
    // skips this and hangs where it is.
    if (falling && !held) {
        SetRedrawFlag();
        y += 1;
        if (stage == STAGE_BUD || stage == STAGE_BUD_FALLING) {
            if (y > 400) {
                falling = false;
                stage = STAGE_BUD_GROUND;
                SetStageDuration();
                return FRUIT_EVENT_BUD_LANDED;
            }
        } else if (y > 395) {
            falling = false;
            stage = STAGE_DROPPING;
            // The fruit now lies at y 396 or lower, which is GROUND_Y, so the next tick's dropping
            // branch turns it straight into stage 6. The landed event is therefore reported one
            // tick after the fall ends.
            secondsLeft = 0;
        }
        return FRUIT_EVENT_NONE;
    }
    if (stage == STAGE_GONE || held) {
        if (held && stage == STAGE_ROTTEN && tick % 15 == 0) {
            flyFrame = (flyFrame + 1) % 4;
            SetRedrawFlag();
        }
        return FRUIT_EVENT_NONE;
    }
    // This stage ends by position, not by time: the branch returns before the countdown, so the
    // seconds set for stage 5 are not used up.
    if (stage == STAGE_DROPPING) {
        SetRedrawFlag();
        if (y < GROUND_Y) {
            y += 1;
            return FRUIT_EVENT_NONE;
        }
        NextStage();
        SetStageDuration();
        return FRUIT_EVENT_LANDED;
    }
    if (tick % 15 == 0) {
        if (stage == STAGE_ROTTEN) {
            flyFrame = (flyFrame + 1) % 3;
            SetRedrawFlag();
        } else if (stage == STAGE_RIPE)
            Shake(tick);
    }
    // Seconds fall on multiples of 60, not on the start of the stage, so the first one may be
    // short. A bud with 3 seconds made at tick 130 counts at 180, 240 and 300 and turns small at
    // 300.
    if (tick % 60 != 0)
        return FRUIT_EVENT_NONE;
    if (secondsLeft > 0) {
        secondsLeft -= 1;
        if (stage == STAGE_BUD && cell < 3) {
            cell += 1;
            SetRedrawFlag();
        }
    }
    // The second that brings the time to 0 also ends the stage; there is no extra second at 0.
    if (secondsLeft > 0)
        return FRUIT_EVENT_NONE;
    NextStage();
    SetStageDuration();
    SetRedrawFlag();
    // The stage here is already the new one. Turning small, turning green and vanishing report no
    // event.
    switch (stage) {
    case STAGE_DROPPING:
        return FRUIT_EVENT_DROPPING;
    case STAGE_GROUND:
        return FRUIT_EVENT_LANDED;
    case STAGE_ROTTEN:
        return FRUIT_EVENT_ROTTED;
    case STAGE_RIPE:
        return FRUIT_EVENT_RIPE;
    default:
        return FRUIT_EVENT_NONE;
    }
}

// ---------------------------------------------------------------- Tree

void Tree::Init(int k, int ix, int iy, int ox, int oy, int cols, int rws)
{
    *this = Tree();
    kind = k;
    imageX = ix;
    imageY = iy;
    originX = ox;
    originY = oy;
    columns = std::min(std::max(cols, 0), TREE_MAX_CELLS);
    rows = std::min(std::max(rws, 0), TREE_MAX_CELLS);
}

bool Tree::BlockCell(int i, int j)
{
    if (i < 0 || j < 0 || i >= columns || j >= rows)
        return false;
    cells[i][j] = -1;
    return true;
}

bool Tree::PickFreeCell(int& x, int& y, int id)
{
    // Init leaves freeCount at 0, so a new tree refuses fruit until RemoveFruit has recounted it;
    // id 0 does that without clearing anything.
    if (freeCount < 1)
        return false;
    int ci = -1, cj = -1;
    // Random tries need room for the +1 steps; a grid one cell wide or high
    // goes straight to the scan.
    if (freeCount >= 4 && columns > 1 && rows > 1) {
        for (int attempt = 0; attempt < 5 && ci < 0; ++attempt) {
            // The remainder stops one short of the last column and row, so the steps to a
            // neighbour stay in the grid: 5 columns give 0 to 3, and column 4 is reached only by
            // the step.
            int i = Kite::Rand() % (columns - 1);
            int j = Kite::Rand() % (rows - 1);
            if (cells[i][j] == 0) {
                ci = i;
                cj = j;
                break;
            }
            if (i + 1 < columns) {
                i += 1;
                if (cells[i][j] == 0) {
                    ci = i;
                    cj = j;
                    break;
                }
            }
            // i has already moved on, so one attempt looks at (i, j), then (i + 1, j), then (i +
            // 1, j + 1).
            if (j + 1 < rows && cells[i][j + 1] == 0) {
                ci = i;
                cj = j + 1;
                break;
            }
        }
    }
    // Skipped when a random try succeeded. The inner break leaves only the row loop; the test of
    // ci ends the outer one.
    for (int i = 0; i < columns && ci < 0; ++i)
        for (int j = 0; j < rows; ++j)
            if (cells[i][j] == 0) {
                ci = i;
                cj = j;
                break;
            }
    // Can happen with freeCount above 0, since that number includes blocked cells.
    if (ci < 0)
        return false;
    // With originX 100, column 3 lies at 100 + 21 * 3 = 163.
    x = originX + TREE_CELL_STEP * ci;
    y = originY + TREE_CELL_STEP * cj;
    cells[ci][cj] = id;
    freeCount -= 1;
    return true;
}

bool Tree::RemoveFruit(int id)
{
    bool cleared = false;
    int held = 0;
    for (int i = 0; i < columns; ++i)
        for (int j = 0; j < rows; ++j) {
            if (id != 0 && cells[i][j] == id) {
                cells[i][j] = 0;
                cleared = true;
            }
            // Tested after the clearing, so a cell just emptied is not counted. Blocked cells are
            // -1 and not counted either, which IsEmpty relies on: a 5 x 4 grid with 6 fruits gives
            // 14 whatever is blocked.
            if (cells[i][j] > 0)
                held += 1;
        }
    freeCount = rows * columns - held;
    return cleared;
}

// ---------------------------------------------------------------- FruitBox

void FruitBox::Set(int k, int pa, int pb, int pc, int pd)
{
    kind = k;
    a = pa;
    b = pb;
    c = pc;
    d = pd;
}

void FruitBox::SetCount(int n, int goal)
{
    count = n;
    UpdateFill(goal);
}

int FruitBox::UpdateFill(int goal)
{
    // The goal test also keeps a goal of 0 away from the division below.
    if (count >= goal || goal <= 0)
        fill = 10;
    else
        fill = count * 10 / goal;
    if (fill == 0 && count > 0)
        fill = 1;
    return fill;
}

}  // namespace Garden
