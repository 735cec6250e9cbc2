// Fruit and its stage machine, the trees that carry it and the fruit boxes of
// the side panel. Plain records held by value inside the GameField.
#pragma once

namespace Garden {

// Fruit kinds; a tree carries one kind, a fruit box counts one.
enum {
    KIND_APPLE = 1,
    KIND_PEAR = 2,
    KIND_PLUM = 3,
    KIND_ORANGE = 4
};

// Fruit stages, in the order a fruit normally passes them (1 to 7, then 0).
enum {
    STAGE_GONE = 0,        // the field removes the record
    STAGE_BUD = 1,         // on the tree; the cell grows 0..3, one step a second
    STAGE_SMALL = 2,       // small green fruit
    STAGE_GREEN = 3,       // green fruit
    STAGE_RIPE = 4,        // ripe: shakes, and pays most when picked
    STAGE_DROPPING = 5,    // overripe, dropping from the tree (or resting after a fall)
    STAGE_GROUND = 6,      // lying on the ground
    STAGE_ROTTEN = 7,      // rotten, with fruit flies
    STAGE_BUD_GROUND = 8,  // a fallen bud on the ground
    STAGE_BUD_FALLING = 9  // a bud knocked off its tree, falling
};

// What Fruit::Update reports.
enum {
    FRUIT_EVENT_NONE = 0,
    FRUIT_EVENT_LANDED = 1,     // stage 6 began
    FRUIT_EVENT_DROPPING = 2,   // stage 5 began
    FRUIT_EVENT_ROTTED = 3,     // stage 7 began
    FRUIT_EVENT_RIPE = 4,       // stage 4 began
    FRUIT_EVENT_BUD_LANDED = 5  // a falling bud reached the ground (stage 8 began)
};

// Seconds a fruit spends in a stage (easy table when easy is set); 0 for
// stages without a time (0, and anything outside 1..9).
int FruitStageSeconds(int stage, bool easy);
// Money worth of a fruit at a stage: a ripe pick pays twice this. 0 for stage 0 and
// anything outside 1..9.
int FruitStageValue(int stage);

// Width of one fruit picture, used by every "fruit.x + 20" window.
const int FRUIT_SIZE = 20;
// A fruit dropping from its tree stops at this y.
const int GROUND_Y = 396;

// One fruit, from bud to gone. Copied by value; the field keeps them in drawing order.
// Durations come from the global easy flag (IsEasyLevels) and change the global redraw
// flag (SetRedrawFlag) when the picture changes.
struct Fruit
{
    int kind = 0;               // KIND_*
    int stage = 0;              // STAGE_*
    int x = 0, y = 0;           // top-left of the fruit's picture
    int secondsLeft = 0;        // seconds left in the stage
    int cell = 0;               // animation cell of the kind's picture strip; -1 once gone
    bool shakePhase = false;    // which way the next shake of a ripe fruit goes
    bool held = false;          // something holds it: it neither ripens nor moves
    int flyFrame = 0;           // fruit-fly animation frame (rotten fruit)
    int flyX = 0, flyY = 0;     // where the fruit flies are drawn
    int id = 0;                 // the fruit's id, also written into its tree cell
    bool falling = false;       // knocked or dropped: falls one pixel a tick
    bool surviveFruit = false;  // belongs to a Survive level (other green and rotten times)
    bool knocked = false;       // a kamikaze crow knocked it down
    bool gold = false;          // gold fruit: its own ripe cell, a bonus when picked ripe

    // A fresh bud at (x, y): stage 1 with its time, cell 0, not held, the rest cleared.
    // Takes two draws of the global generator (the second picks the shake phase).
    void Init(int kind, int x, int y, int id);
    // Clears every field.
    void Reset() { *this = Fruit(); }
    // One tick of the stage machine at tick (the field's tick counter; the stage clock
    // counts on multiples of 60). A falling fruit falls a pixel; a bud that passes y 400
    // lands as stage 8, any other fruit that passes y 395 rests as stage 5 with 0 seconds.
    // A held or gone fruit only moves its flies (held and rotten). Stage 5 drops a pixel a
    // tick to GROUND_Y, then becomes stage 6. Otherwise a ripe fruit shakes, a rotten
    // one's flies move, and each second counts down; at 0 the next stage begins. Returns
    // the FRUIT_EVENT_* of the stage that began on this tick, else FRUIT_EVENT_NONE.
    int Update(int tick);

    // Sets the stage and its time; a Survive fruit asked for stage 3 passes through stage
    // 2 and NextStage so that its cell matches.
    void SetStage(int stage);
    // The next stage of 1 -> 2 -> ... -> 7 -> 0 and 8 -> 0 with its cell (stage 4: the gold
    // cell for a gold fruit); rotting places the flies over the fruit. A falling bud
    // (stage 9) stays one. Nothing for a held fruit or stage 0. Does not set the time.
    void NextStage();
    // secondsLeft from the stage table (Survive: 600 in stage 3, 3 in stage 7).
    void SetStageDuration();
    // Holds the fruit; releasing it also sets stage 0 (the fruit is gone).
    void SetHeld(bool flag);
    // Knocked off its tree to (x, y): it falls from there. Gold is lost; a bud becomes a
    // falling bud (stage 9).
    void KnockDown(int x, int y);
    // Every 15 ticks a ripe fruit that is not falling moves one pixel down-right or back
    // up-left, in turn. Also run while time is frozen.
    void Shake(int tick);
    // Plain setters of cell, surviveFruit, knocked and gold.
    void SetCell(int c) { cell = c; }
    void SetSurviveFruit(bool flag) { surviveFruit = flag; }
    void SetKnocked(bool flag) { knocked = flag; }
    void SetGold(bool flag) { gold = flag; }
};

// The largest tree grid, each way.
const int TREE_MAX_CELLS = 10;
// Pixels between neighbouring cells of a tree's grid.
const int TREE_CELL_STEP = 21;

// A fruit tree and its grid of cells where fruit grows; cell (i, j) lies at
// (originX + 21 i, originY + 21 j).
struct Tree
{
    // [column][row]: 0 free, -1 blocked, else the id of the fruit in it.
    int cells[TREE_MAX_CELLS][TREE_MAX_CELLS] = {};
    int imageX = 0, imageY = 0;    // where the tree picture is drawn
    int originX = 0, originY = 0;  // the first cell
    int rows = 0, columns = 0;     // grid size along y and x, 0..10
    // rows x columns less the cells holding a fruit (blocked cells count free).
    int freeCount = 0;
    int kind = 0;  // the KIND_* that grows on it

    // Clears the record and sets the fields. Columns and rows are held to 0..10, so a
    // bad level file cannot reach outside the grid. freeCount stays 0 until RemoveFruit.
    void Init(int kind, int imageX, int imageY, int originX, int originY, int columns, int rows);
    // Clears every cell and field.
    void Reset() { *this = Tree(); }
    // Blocks cell (i, j) for good; false, with nothing changed, outside the grid.
    // freeCount is not changed.
    bool BlockCell(int i, int j);
    // Puts fruit id into a free cell and returns its place in (x, y): up to five random
    // tries when four or more cells are free and the grid is at least 2 x 2, else (or
    // after them) the first free cell column by column. False, with x and y untouched,
    // when no cell is free.
    bool PickFreeCell(int& x, int& y, int id);
    // Clears every cell holding id (id 0 clears nothing) and recounts freeCount; true
    // when a cell was cleared.
    bool RemoveFruit(int id);
    // True when no cell holds a fruit.
    bool IsEmpty() const { return freeCount == rows * columns; }
    // The cell at column i, row j (unchecked).
    int Cell(int i, int j) const { return cells[i][j]; }
};

// One fruit box of the panel: how many fruits of a kind were collected against the
// level's goal for that kind.
struct FruitBox
{
    int a = -1, b = -1, c = -1, d = -1;  // stored from the level file, unused
    int kind = 0;                        // KIND_*
    int count = 0;                       // fruits collected
    int fill = 0;                        // 0..10: how full the box is drawn

    // Back to no kind, count and fill 0, the four numbers -1.
    void Reset() { *this = FruitBox(); }
    // Kind and the four level-file numbers; count and fill stay.
    void Set(int kind, int a, int b, int c, int d);
    // Counts n more fruits; the fill is not refreshed.
    void Add(int n) { count += n; }
    // Sets the count and refreshes the fill against goal.
    void SetCount(int n, int goal);
    // fill = 10 at or above goal (and for a goal of 0 or less), else count * 10 / goal,
    // at least 1 once a fruit is in. Returns the fill.
    int UpdateFill(int goal);
};

}  // namespace Garden
