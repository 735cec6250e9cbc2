// Fruit and its stage machine, the trees that carry it and the fruit boxes of
// the side panel. Plain records held by value inside the GameField.
#pragma once

namespace Garden {

enum {
    KIND_APPLE = 1,
    KIND_PEAR = 2,
    KIND_PLUM = 3,
    KIND_ORANGE = 4
};

enum {
    STAGE_GONE = 0,
    STAGE_BUD = 1,
    STAGE_SMALL = 2,
    STAGE_GREEN = 3,
    STAGE_RIPE = 4,
    STAGE_DROPPING = 5,
    STAGE_GROUND = 6,
    STAGE_ROTTEN = 7,
    STAGE_BUD_GROUND = 8,
    STAGE_BUD_FALLING = 9
};

// What Fruit::Update reports.
enum {
    FRUIT_EVENT_NONE = 0,
    FRUIT_EVENT_LANDED = 1,    // stage 6 began
    FRUIT_EVENT_DROPPING = 2,  // stage 5 began
    FRUIT_EVENT_ROTTED = 3,    // stage 7 began
    FRUIT_EVENT_RIPE = 4,      // stage 4 began
    FRUIT_EVENT_BUD_LANDED = 5
};

// Seconds a fruit spends in a stage (easy table when easy is set); 0 for
// stages without a time.
int FruitStageSeconds(int stage, bool easy);
// Money worth of a fruit at a stage: a ripe pick pays twice this.
int FruitStageValue(int stage);

// Width of one fruit picture, used by every "fruit.x + 20" window.
const int FRUIT_SIZE = 20;
// A fruit dropping from its tree stops at this y.
const int GROUND_Y = 396;

struct Fruit
{
    int kind = 0;
    int stage = 0;
    int x = 0, y = 0;
    int secondsLeft = 0;
    int cell = 0;
    bool shakePhase = false;
    bool held = false;
    int flyFrame = 0;
    int flyX = 0, flyY = 0;
    int id = 0;
    bool falling = false;
    bool surviveFruit = false;
    bool knocked = false;
    bool gold = false;

    // A fresh bud at (x, y). Takes two draws of the global generator.
    void Init(int kind, int x, int y, int id);
    void Reset() { *this = Fruit(); }
    int Update(int tick);

    void SetStage(int stage);
    void NextStage();
    void SetStageDuration();
    void SetHeld(bool flag);
    void KnockDown(int x, int y);
    void Shake(int tick);
    void SetCell(int c) { cell = c; }
    void SetSurviveFruit(bool flag) { surviveFruit = flag; }
    void SetKnocked(bool flag) { knocked = flag; }
    void SetGold(bool flag) { gold = flag; }
};

const int TREE_MAX_CELLS = 10;
const int TREE_CELL_STEP = 21;

struct Tree
{
    // [column][row]: 0 free, -1 blocked, else the id of the fruit in it.
    int cells[TREE_MAX_CELLS][TREE_MAX_CELLS] = {};
    int imageX = 0, imageY = 0;
    int originX = 0, originY = 0;
    int rows = 0, columns = 0;
    // rows x columns less the cells holding a fruit (blocked cells count free).
    int freeCount = 0;
    int kind = 0;

    // Columns and rows are held to 0..10, so a bad level file cannot reach
    // outside the grid.
    void Init(int kind, int imageX, int imageY, int originX, int originY, int columns, int rows);
    void Reset() { *this = Tree(); }
    bool BlockCell(int i, int j);
    bool PickFreeCell(int& x, int& y, int id);
    bool RemoveFruit(int id);
    // True when no cell holds a fruit.
    bool IsEmpty() const { return freeCount == rows * columns; }
    int Cell(int i, int j) const { return cells[i][j]; }
};

struct FruitBox
{
    int a = -1, b = -1, c = -1, d = -1;  // stored from the level file, unused
    int kind = 0;
    int count = 0;
    int fill = 0;  // 0..10

    void Reset() { *this = FruitBox(); }
    void Set(int kind, int a, int b, int c, int d);
    void Add(int n) { count += n; }
    void SetCount(int n, int goal);
    int UpdateFill(int goal);
};

}  // namespace Garden
