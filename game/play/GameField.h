// One level of garden play: trees and fruit, creatures, bonuses, the
// timeline, the clock, money and statistics. The play board owns one field,
// fills it through the level reader, calls Update once per board update with
// its tick counter (60 ticks to a game second), forwards the mouse to
// MouseDown/MouseMove and reads back the request word, the level-end flags and
// the statistics. Update and MouseDown are the only ways play advances; the
// field is a pure function of its level, the player's easy byte, the seeded
// global generator and that input.
//
// Contents: level art | requests | statistics | small records | GameField: construction
// and reset, update and input, requests, level set-up, goals and statistics, level
// filling, the read-only view, the gold counter; private: the steps of each pass, grouped
// by the file that defines them, and the fields. Everything runs on the main thread (the
// board's update, input and draw).
#pragma once

#include "game/play/Bonus.h"
#include "game/play/Creatures.h"
#include "game/play/Effects.h"
#include "game/play/FieldHost.h"
#include "game/play/Fruit.h"

#include <utility>
#include <vector>

namespace Garden {

class LevelArt;

// What the field needs to know of the garden's pictures. The board fills it
// from its image table and hands it over with SetLevelArt.
struct FieldArt
{
    LevelArt* table = nullptr;
    // The garden's ambient picture is there (house smoke, frog, ...).
    bool hasAmbient = false;
    // Size of the fruit strip "images/appleanim": its width / 5 by its height
    // makes the fruit's hit box. The defaults are our pictures' sizes (six
    // 20-pixel cells, so the box is 24 pixels wide).
    int fruitStripWidth = 120;
    int fruitStripHeight = 20;
    // Width of "images/appletree", used for every tree where hedgehogs stop.
    int treeWidth = 140;
};

// Requests the field raises for its board.
enum {
    REQUEST_NONE = 0,
    REQUEST_EXIT_DIALOG = 1,
    REQUEST_PAUSE = 2,
    REQUEST_HELP = 3,
    REQUEST_SURVIVE_OVER = 4
};

// Indexes of the 16 statistics counters.
enum {
    STAT_APPLES_PICKED = 0,  // picked of kind k: 2 * (k - 1); spawned: + 1
    STAT_CROW_HIT = 8,       // crow kind 0; kind 2 at 10, kind 1 at 12, kind 3 at 14
    STAT_COUNT = 16
};
// The counter index of a fruit kind 1..4 (picked / spawned) and of a crow kind 0..3
// (hit / appeared).
int StatPicked(int kind);
int StatSpawned(int kind);
int StatCrowHit(int crowKind);
int StatCrowAppeared(int crowKind);

// A timed bonus (double shot, time freeze, flash, spray).
struct BonusSlot
{
    int seconds = 0;  // seconds left, counted down on the one-second step
    bool on = false;  // in force
};

// A scrolling cloud layer of the sky.
struct CloudLayer
{
    int x = 0, y = 0;
};

// One timeline entry of the level file: fires code at the elapsed second.
struct TimelineEvent
{
    int second;
    int code;
};

class GameField
{
public:
    static const int TICKS_PER_SECOND = 60;
    static const int PANEL_Y = 420;  // the panel below the garden starts at this y

    // ---- Construction and reset ----
    // An empty field (Reset's start values); host: sound, music and cursor (null: silent).
    explicit GameField(FieldHost* host = nullptr);

    // Puts every field to its start value and empties every vector, for the next level.
    // Draws from the global generator (the sky flyer's place).
    void Reset();
    // Keeps the garden's art facts and starts the garden's ambient animation.
    void SetLevelArt(const FieldArt& art);

    // ---- Update and input ----
    // One step of play at the board's tick (60 to a second): the frozen step during a
    // time freeze, else every record, then on each 60th tick the bonus timers, the
    // clock and the timeline. Once the time is out or the level is over only the banner
    // moves.
    void Update(int tick);
    // A click at (x, y): the panel, a bonus, a fruit, a caterpillar or a shot.
    void MouseDown(int x, int y, int clickCount);
    // The pointer moved (kept for the hover and cursor tests).
    void MouseMove(int x, int y);

    // ---- Requests ----
    // The REQUEST_* word for the board; the board writes REQUEST_NONE back after acting.
    int GetRequest() const { return mRequest; }
    void SetRequest(int request) { mRequest = request; }
    // The help text id that goes with REQUEST_HELP.
    int GetHelpId() const { return mHelpId; }

    // ---- Level set-up (the board and the level reader) ----
    void SetLevel(int level) { mLevel = level; }
    int GetLevel() const { return mLevel; }
    void SetLevelTime(int seconds) { mSecondsLeft = seconds; }
    int GetSecondsLeft() const { return mSecondsLeft; }
    // Survive mode on or off (on also parks the caterpillar-catcher slot).
    void SetSurviveMode(bool flag);
    bool IsSurviveMode() const { return mSurvive; }
    // Level over (time out, or timeline code 0), in both modes.
    bool IsSurviveOver() const { return mLevelOver; }
    bool IsLevelOver() const { return mLevelOver || mSecondsLeft <= 0; }
    // The player's custom-cursor option: the field then picks the cursor over the garden.
    void SetCustomCursor(bool flag) { mCustomCursor = flag; }
    // Day or night picture (the level's Day element).
    void SetDay(bool day) { mDay = day; }
    bool IsDay() const { return mDay; }

    // ---- Goals and statistics ----
    // The goal of fruit kind 1..4 (0: none); other kinds are ignored by the setter and
    // answered -1 by the getter.
    void SetGoal(int kind, int count);
    int GetGoal(int kind) const;
    // Complete when every kind with a goal has at least that many picked.
    void CheckGoals();
    // Runs the goal check and returns its result. Asked at the level's end; the board
    // keeps the answer it got then.
    bool IsLevelWon();
    // Copies the 16 counters; in Survive the picked counters come from the fruit grown.
    void GetStats(int out[STAT_COUNT]) const;
    // One counter as kept (no Survive substitution); index 0..STAT_COUNT-1, unchecked.
    int GetStat(int index) const { return mStats[index]; }

    // ---- Level filling (the level reader) ----
    void AddTree(const Tree& tree);
    void AddFruitBox(const FruitBox& box);
    void AddTimelineEvent(int second, int code);

    // ---- Read-only view of the play state (drawing, boards, tests) ----
    // Until the level is filled and updated each answers its Reset value. Positions are
    // field pixels (the garden 640 wide, the panel from y PANEL_Y down); times are game
    // seconds unless said.

    // GetMoney: the level's money, 0 after Reset and never taken below 0. GetElapsed:
    // game seconds since the level began, 0 until the first one-second step (a Survive
    // level's first update makes it 1). GetCurrentTick: the tick of the latest update
    // that moved the field, 0 before it; it stays once the level is over. GetWave: the
    // Survive wave number, 0 before the first wave and always in Story.
    int GetMoney() const { return mMoney; }
    int GetElapsed() const { return mElapsed; }
    int GetCurrentTick() const { return mCurrentTick; }
    int GetWave() const { return mWave; }
    // GetFruitsOfKind: fruit spawned of kind 1..4, in Survive less those its trees lost
    // (0 for other kinds). GetTreesOfKind: trees of kind 1..4 (0 for other kinds).
    // GetTreeCount and GetFruitBoxCount: the trees and fruit boxes the level reader
    // added (0 after Reset).
    int GetFruitsOfKind(int kind) const;
    int GetTreesOfKind(int kind) const;
    int GetTreeCount() const { return mTreeCount; }
    int GetFruitBoxCount() const { return mFruitBoxCount; }
    // IsSlingLoaded: the sling can fire (true after Reset). GetShotsSinceReload: stones
    // fired since the sling last reloaded, 0, 1 or 2. IsCrowUnderPointer: the pointer
    // was within 20 pixels of a crow at the latest crow pass. GetPointerX: the x last
    // given to MouseDown or MouseMove (0 before either).
    bool IsSlingLoaded() const { return mSlingLoaded; }
    int GetShotsSinceReload() const { return mShotsSinceReload; }
    bool IsCrowUnderPointer() const { return mCrowUnderPointer != 0; }
    int GetPointerX() const { return mPointerX; }
    // The four timed bonuses, each its seconds left and whether it is in force (off at
    // 0 after Reset): GetDoubleShot, GetFreeze, GetFlash, GetSpray. IsFrozen: the time
    // freeze is on, so an update runs only the frozen step.
    const BonusSlot& GetDoubleShot() const { return mDoubleShot; }
    const BonusSlot& GetFreeze() const { return mFreeze; }
    const BonusSlot& GetFlash() const { return mFlash; }
    const BonusSlot& GetSpray() const { return mSpray; }
    bool IsFrozen() const { return mFreeze.on; }
    // GetBroom and GetAutoCater: the broom and auto-catcher bonuses, state OFF while
    // not running. GetRainCloud: the rain cloud, state RainCloud::NONE (-1) while none
    // crosses the sky. GetBanner: the "LEVEL n" / "WAVE n" banner, inactive and OFF
    // while not shown.
    const Broom& GetBroom() const { return mBroom; }
    const AutoCater& GetAutoCater() const { return mAutoCater; }
    const RainCloud& GetRainCloud() const { return mRainCloud; }
    const Banner& GetBanner() const { return mBanner; }
    // GetSkyFlyer: the sun by day or the moon at night, drifting left from Reset on.
    // GetStarsAnim: the night stars at (15, 10), frames 0..2, moving only at night.
    // GetAmbientAnim: the garden's ambient picture, OFF before SetLevelArt and when the
    // garden has none (gardens 4 and 5) or the table lacks it. GetCloudLayerA and
    // GetCloudLayerB: the two cloud layers, whose x runs down from 640 to -639 and
    // starts again (A from 0, B from 640 after Reset).
    const DriftingSprite& GetSkyFlyer() const { return mSkyFlyer; }
    const LoopAnim& GetStarsAnim() const { return mStarsAnim; }
    const LoopAnim& GetAmbientAnim() const { return mAmbientAnim; }
    const CloudLayer& GetCloudLayerA() const { return mCloudLayerA; }
    const CloudLayer& GetCloudLayerB() const { return mCloudLayerB; }
    // IsLightningOn: the flash bonus's lightning shows. GetLightningFrame: its frame,
    // 0..7 (0 while it does not show).
    bool IsLightningOn() const { return mFlashOn; }
    int GetLightningFrame() const { return mFlashFrame; }
    // Story bud picks towards the hint, 0..4: the fifth asks for help and starts again
    // at 0; only levels below 14 count them.
    int GetBudPicks() const { return mBudPicks; }
    // The art facts given by SetLevelArt; after Reset no table and no ambient picture,
    // the sizes kept.
    const FieldArt& GetArt() const { return mArt; }

    // The level's records, all empty after Reset. The pass over each removes the
    // finished ones in place, keeping the order of the rest, so a record that finished
    // during an update (a stone at DONE, an inactive text or effect, a bonus item of
    // type -1) is still here until the next one. GetTrees: the trees in level-file
    // order. GetFruits: the fruit in drawing order (a fruit that begins to fall moves to
    // the end). GetFruitBoxes: the fruit boxes in level-file order. GetCaterpillars,
    // GetCrows, GetStones, GetHedgehogs: the creatures and sling stones in the order
    // they appeared.
    const std::vector<Tree>& GetTrees() const { return mTrees; }
    const std::vector<Fruit>& GetFruits() const { return mFruits; }
    const std::vector<FruitBox>& GetFruitBoxes() const { return mFruitBoxes; }
    const std::vector<Caterpillar>& GetCaterpillars() const { return mCaterpillars; }
    const std::vector<Crow>& GetCrows() const { return mCrows; }
    const std::vector<SlingStone>& GetStones() const { return mStones; }
    const std::vector<Hedgehog>& GetHedgehogs() const { return mHedgehogs; }
    // GetMoneyTexts: the rising money texts (value the amount, below 0 for a loss).
    // GetComboTexts: the rising combo texts (value the COMBO_* code, 1..4).
    // GetBonusItems: the bonus items floating to be caught. GetSprayClouds: the spray
    // bonus's clouds, emptied when the spray ends. GetHitEffects and GetMagicEffects:
    // the stone-hit and bonus-catch effects. GetTimeline: the timeline pairs not yet
    // fired, in level-file order.
    const std::vector<FloatingText>& GetMoneyTexts() const { return mMoneyTexts; }
    const std::vector<FloatingText>& GetComboTexts() const { return mComboTexts; }
    const std::vector<BonusItem>& GetBonusItems() const { return mBonusItems; }
    const std::vector<TimedAnim>& GetSprayClouds() const { return mSprayClouds; }
    const std::vector<FrameAnim>& GetHitEffects() const { return mHitEffects; }
    const std::vector<FrameAnim>& GetMagicEffects() const { return mMagicEffects; }
    const std::vector<TimelineEvent>& GetTimeline() const { return mTimeline; }

    // ---- The gold counter ----
    // The gold-fruit roll counter is process-wide and survives levels.
    static int GetGoldRollCounter();
    static void SetGoldRollCounter(int value);

private:
    friend struct FieldProbe;  // white-box access for tests

    // Start values come from the member initialisers; Reset copies them in.
    // The tag constructor builds that start state without resetting again.
    struct NoReset
    {};
    explicit GameField(NoReset) {}

    // GameField.cpp: the timeline and the spawners.
    void RunTimeline();
    bool SpawnFruit(int kind);
    void SpawnCrow(int kind);
    void SpawnHedgehog();
    void SpawnCaterpillar(const Fruit& fruit);
    void SpawnBonus(int x, int y);

    // GameField.cpp: money and its floating texts.
    void AddFloatingText(int x, int y, int value);
    void AddComboText(int x, int y, int code);
    void AddMoney(int amount);
    // Takes money (never below 0) and shows the loss as a text at (textX, textY).
    void TakeMoney(int amount, int textX, int textY);

    // GameField.cpp: sound, music and cursor through the host (silent without one).
    void Sample(int id);
    void StopMusicIfPlaying(int track);
    void RestartMusic(int track);
    bool IsEasyPlayer();

    // GameField.cpp: the clock and the passes over stones, texts, effects and sky.
    void UpdateFrozen(int tick);
    void UpdateStones();
    void UpdateTexts(int tick);
    void UpdateEffects(int tick);
    void UpdateSky(int tick);
    void FireEvent(int code);
    // Index in mFruits of the fruit with this id; -1 when there is none.
    int FruitIndex(int id) const;

    // FieldPicking.cpp: the player's hand and the slingshot.
    void PanelClick(int x, int y);
    void FireShot(int x);
    void PickFruit(size_t index, int x, int y);
    void ReloadSlingshot(int tick);

    // FieldFruit.cpp: fruit.
    void AddFruit(Fruit fruit);
    bool OnFruitTaken(int kind, int id);
    // A tree of the kind still holds the fruit with this id.
    bool IsOnTree(int kind, int id) const;
    bool RollGoldFruit(int kind);
    void UpdateFruits(int tick);
    FruitBox* FirstBoxOfKind(int kind);

    // FieldCreatures.cpp: crows, hedgehogs and caterpillars.
    void UpdateCrows(int tick);
    void UpdateFrozenCrows(int tick);
    void PointerOverCrows();
    bool HoverCrow(const Crow& crow);
    bool StoneHitsCrow(Crow& crow, bool frozen);
    void CrowDropsFruit(Crow& crow);
    void CrowLanded(Crow& crow);
    void KamikazeKnocks(Crow& crow);
    void CrowLooksForFruit(Crow& crow);
    void CrowsDropTarget(int id);
    void UpdateHedgehogs(int tick);
    void UpdateCaterpillars(int tick);

    // FieldBonus.cpp: catching bonus items and their effects.
    bool HitBonus(int x, int y);
    void CatchBonus(const BonusItem& item, int x, int y);
    void TickBonuses();
    void StartSpray();
    void RemoveSprayedCaterpillars();
    void StartFlash();
    void EndFlash();
    void StartMagicEffect(int x, int y);

    // ---- Fields (start values: the initialisers; Reset puts them back) ----
    FieldHost* mHost = nullptr;  // sound, music, cursor, easy flag; null: silent
    FieldArt mArt;               // the garden's art facts (SetLevelArt)

    bool mDay = true;                                // day picture; false: night (stars shown)
    int mHelpId = 0;                                 // help text id that goes with REQUEST_HELP
    int mStats[STAT_COUNT] = {};                     // the statistics counters (STAT_*)
    Banner mBanner;                                  // "LEVEL n" / "WAVE n"
    ComboTracker mCombo;                             // the run of ripe fruit picked
    bool mCustomCursor = false;                      // the field chooses the cursor over the garden
    int mCrowUnderPointer = 0;                       // 1 while the pointer is within 20 px of a crow's box
    bool mSurvive = false;                           // Survive mode
    int mShotsSinceReload = 0;                       // stones fired since the sling last reloaded
    int mLastShotTick = 0;                           // tick of the last shot (reload waits 35 ticks after it)
    bool mSlingLoaded = true;                        // the sling can fire
    BonusSlot mDoubleShot, mFreeze, mFlash, mSpray;  // the timed bonuses
    bool mLevelComplete = false;                     // result of the last goal check
    int mRequest = REQUEST_NONE;                     // see GetRequest
    bool mLevelOver = false;                         // the level has ended: nothing but the banner moves
    int mLevel = 0;                                  // Story level number, or Survive garden 1..6
    int mWave = 0;                                   // Survive wave number
    int mTreesOfKind[4] = {};                        // trees per fruit kind 1..4
    int mTreeCount = 0;                              // trees added
    int mFruitBoxCount = 0;                          // fruit boxes added
    int mSecondsLeft = 0;                            // the level's remaining time
    int mGoal[4] = {};                               // goal per fruit kind 1..4 (0 none)
    int mFruitsOfKind[4] = {};                       // fruit spawned per kind (Survive: less those lost)
    int mElapsed = 0;                                // game seconds since the level began
    int mCurrentTick = 0;                            // the tick of the latest update
    int mMoney = 0;                                  // the level's money; never taken below 0
    // The caterpillar-catcher animation slot: runs only with mode 1 and stage 1, which
    // nothing sets; Survive parks it at mode 1, stage 2.
    int mCatcherMode = 0, mCatcherStage = 0;
    int mFruitIdCounter = 0;                // last fruit id handed out (ids start at 1)
    int mBudPicks = 0;                      // Story bud picks towards the hint
    Broom mBroom;                           // the broom bonus sweeping the ground
    AutoCater mAutoCater;                   // the auto-catcher bonus
    TimedAnim mCatcherAnim;                 // see mCatcherMode
    RainCloud mRainCloud;                   // the rain cloud crossing the sky
    CloudLayer mCloudLayerA;                // first scrolling cloud layer (starts at x 0)
    int mCloudPeriod = 12;                  // ticks per cloud step
    CloudLayer mCloudLayerB;                // second scrolling cloud layer (starts at x 640)
    DriftingSprite mSkyFlyer;               // the sun by day, the moon at night
    int mFlashPeriod = 6, mFlashFrame = 0;  // the sky's lightning during the flash bonus
    bool mFlashOn = false;                  // the lightning picture shows
    int mPointerX = 0, mPointerY = 0;       // last pointer position given to the field

    // The level's records, owned by value. Passes remove finished records in place,
    // keeping the order of the rest.
    std::vector<Tree> mTrees;           // in level-file order
    std::vector<Fruit> mFruits;         // drawing order
    std::vector<FruitBox> mFruitBoxes;  // where picked fruit goes, one per kind
    std::vector<Caterpillar> mCaterpillars;
    std::vector<Crow> mCrows;
    std::vector<SlingStone> mStones;
    std::vector<Hedgehog> mHedgehogs;
    std::vector<FloatingText> mMoneyTexts, mComboTexts;  // rising "+n" and combo texts
    std::vector<BonusItem> mBonusItems;                  // bonuses falling to be caught
    std::vector<TimedAnim> mSprayClouds;                 // the spray bonus's clouds
    std::vector<FrameAnim> mHitEffects, mMagicEffects;   // stone hits; bonus catches
    std::vector<TimelineEvent> mTimeline;                // sorted as the level file gives it
    LoopAnim mAmbientAnim, mStarsAnim;                   // garden ambient picture; night stars
};

}  // namespace Garden
