// One level of garden play: trees and fruit, creatures, bonuses, the
// timeline, the clock, money and statistics. The play board owns one field,
// fills it through the level reader, calls Update once per board update with
// its tick counter (60 ticks to a game second), forwards the mouse to
// MouseDown/MouseMove and reads back the request word, the level-end flags and
// the statistics. Update and MouseDown are the only ways play advances; the
// field is a pure function of its level, the player's easy byte, the seeded
// global generator and that input.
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
int StatPicked(int kind);
int StatSpawned(int kind);
int StatCrowHit(int crowKind);
int StatCrowAppeared(int crowKind);

struct BonusSlot
{
    int seconds = 0;
    bool on = false;
};

struct CloudLayer
{
    int x = 0, y = 0;
};

struct TimelineEvent
{
    int second;
    int code;
};

class GameField
{
public:
    static const int TICKS_PER_SECOND = 60;
    static const int PANEL_Y = 420;

    explicit GameField(FieldHost* host = nullptr);

    void Reset();
    void SetHost(FieldHost* host) { mHost = host; }
    void SetLevelArt(const FieldArt& art);

    void Update(int tick);
    void MouseDown(int x, int y, int clickCount);
    void MouseMove(int x, int y);

    // Request word and help id.
    int GetRequest() const { return mRequest; }
    void SetRequest(int request) { mRequest = request; }
    int GetHelpId() const { return mHelpId; }

    // Level set-up (the board and the level reader).
    void SetLevel(int level) { mLevel = level; }
    int GetLevel() const { return mLevel; }
    void SetLevelTime(int seconds) { mSecondsLeft = seconds; }
    int GetSecondsLeft() const { return mSecondsLeft; }
    void SetSurviveMode(bool flag);
    bool IsSurviveMode() const { return mSurvive; }
    // Level over (time out, or timeline code 0), in both modes.
    bool IsSurviveOver() const { return mLevelOver; }
    bool IsLevelOver() const { return mLevelOver || mSecondsLeft <= 0; }
    void SetCustomCursor(bool flag) { mCustomCursor = flag; }
    void SetDay(bool day) { mDay = day; }
    bool IsDay() const { return mDay; }

    void SetGoal(int kind, int count);
    int GetGoal(int kind) const;
    void CheckGoals();
    bool IsLevelWon();
    void GetStats(int out[STAT_COUNT]) const;
    int GetStat(int index) const { return mStats[index]; }

    void AddTree(const Tree& tree);
    void AddFruitBox(const FruitBox& box);
    void AddTimelineEvent(int second, int code);

    // Read-only view of the play state.
    int GetMoney() const { return mMoney; }
    int GetElapsed() const { return mElapsed; }
    int GetCurrentTick() const { return mCurrentTick; }
    int GetWave() const { return mWave; }
    int GetFruitsOfKind(int kind) const;
    int GetTreesOfKind(int kind) const;
    int GetTreeCount() const { return mTreeCount; }
    int GetFruitBoxCount() const { return mFruitBoxCount; }
    bool IsSlingLoaded() const { return mSlingLoaded; }
    int GetShotsSinceReload() const { return mShotsSinceReload; }
    bool IsCrowUnderPointer() const { return mCrowUnderPointer != 0; }
    int GetPointerX() const { return mPointerX; }
    int GetPointerY() const { return mPointerY; }
    const BonusSlot& GetDoubleShot() const { return mDoubleShot; }
    const BonusSlot& GetFreeze() const { return mFreeze; }
    const BonusSlot& GetFlash() const { return mFlash; }
    const BonusSlot& GetSpray() const { return mSpray; }
    bool IsFrozen() const { return mFreeze.on; }
    const Broom& GetBroom() const { return mBroom; }
    const AutoCater& GetAutoCater() const { return mAutoCater; }
    const RainCloud& GetRainCloud() const { return mRainCloud; }
    const Banner& GetBanner() const { return mBanner; }
    const ComboTracker& GetCombo() const { return mCombo; }
    const DriftingSprite& GetSkyFlyer() const { return mSkyFlyer; }
    const LoopAnim& GetStarsAnim() const { return mStarsAnim; }
    const LoopAnim& GetAmbientAnim() const { return mAmbientAnim; }
    const CloudLayer& GetCloudLayerA() const { return mCloudLayerA; }
    const CloudLayer& GetCloudLayerB() const { return mCloudLayerB; }
    bool IsLightningOn() const { return mFlashOn; }
    int GetLightningFrame() const { return mFlashFrame; }
    int GetBudPicks() const { return mBudPicks; }
    const FieldArt& GetArt() const { return mArt; }

    const std::vector<Tree>& GetTrees() const { return mTrees; }
    const std::vector<Fruit>& GetFruits() const { return mFruits; }
    const std::vector<FruitBox>& GetFruitBoxes() const { return mFruitBoxes; }
    const std::vector<Caterpillar>& GetCaterpillars() const { return mCaterpillars; }
    const std::vector<Crow>& GetCrows() const { return mCrows; }
    const std::vector<SlingStone>& GetStones() const { return mStones; }
    const std::vector<Hedgehog>& GetHedgehogs() const { return mHedgehogs; }
    const std::vector<FloatingText>& GetMoneyTexts() const { return mMoneyTexts; }
    const std::vector<FloatingText>& GetComboTexts() const { return mComboTexts; }
    const std::vector<BonusItem>& GetBonusItems() const { return mBonusItems; }
    const std::vector<TimedAnim>& GetSprayClouds() const { return mSprayClouds; }
    const std::vector<FrameAnim>& GetHitEffects() const { return mHitEffects; }
    const std::vector<FrameAnim>& GetMagicEffects() const { return mMagicEffects; }
    const std::vector<TimelineEvent>& GetTimeline() const { return mTimeline; }

    // The gold-fruit roll counter is process-wide and survives levels.
    static int GetGoldRollCounter();
    static void SetGoldRollCounter(int value);

private:
    friend struct FieldProbe;  // white-box access for tests

    // Start values come from the member initialisers; Reset copies them in.
    struct NoReset
    {};
    explicit GameField(NoReset) {}

    // Timeline and spawners.
    void RunTimeline();
    bool SpawnFruit(int kind);
    void SpawnCrow(int kind);
    void SpawnHedgehog();
    void SpawnCaterpillar(const Fruit& fruit);
    void SpawnBonus(int x, int y);

    // Picking, money and texts.
    void AddFloatingText(int x, int y, int value);
    void AddComboText(int x, int y, int code);
    bool HitBonus(int x, int y);

    // Sound, music and cursor through the host (silent without one).
    void Sample(int id);
    void StopMusicIfPlaying(int track);
    void RestartMusic(int track);
    bool IsEasyPlayer();

    void AddMoney(int amount);
    void TakeMoney(int amount, int textX, int textY);
    int FruitIndex(int id) const;

    // Clock.
    void UpdateFrozen(int tick);
    void UpdateStones();
    void UpdateTexts(int tick);
    void UpdateEffects(int tick);
    void UpdateSky(int tick);
    void FireEvent(int code);

    // Picking.
    void PanelClick(int x, int y);
    void FireShot(int x);
    void PickFruit(size_t index, int x, int y);

    // Fruit.
    void AddFruit(Fruit fruit);
    bool OnFruitTaken(int kind, int id);
    // A tree of the kind still holds the fruit with this id.
    bool IsOnTree(int kind, int id) const;
    bool RollGoldFruit(int kind);
    void UpdateFruits(int tick);
    FruitBox* FirstBoxOfKind(int kind);

    // Creatures.
    void UpdateCrows(int tick);
    void UpdateFrozenCrows(int tick);
    void PointerOverCrows();
    bool HoverCrow(const Crow& crow);
    bool StoneHitsCrow(Crow& crow, bool frozen);
    void CrowDropsFruit(Crow& crow);
    void CrowLanded(Crow& crow);
    void KamikazeKnocks(Crow& crow);
    void CrowLooksForFruit(Crow& crow);
    void UpdateHedgehogs(int tick);
    void UpdateCaterpillars(int tick);
    void ReloadSlingshot(int tick);
    void CrowsDropTarget(int id);

    // Bonuses.
    void CatchBonus(const BonusItem& item, int x, int y);
    void TickBonuses();
    void StartSpray();
    void RemoveSprayedCaterpillars();
    void StartFlash();
    void EndFlash();
    void StartMagicEffect(int x, int y);

    FieldHost* mHost = nullptr;
    FieldArt mArt;

    bool mDay = true;
    int mHelpId = 0;
    int mStats[STAT_COUNT] = {};
    Banner mBanner;
    ComboTracker mCombo;
    bool mCustomCursor = false;
    int mCrowUnderPointer = 0;
    bool mSurvive = false;
    int mShotsSinceReload = 0;
    int mLastShotTick = 0;
    bool mSlingLoaded = true;
    BonusSlot mDoubleShot, mFreeze, mFlash, mSpray;
    bool mLevelComplete = false;
    int mRequest = REQUEST_NONE;
    bool mLevelOver = false;
    int mLevel = 0;
    int mWave = 0;
    int mTreesOfKind[4] = {};
    int mTreeCount = 0;
    int mFruitBoxCount = 0;
    int mSecondsLeft = 0;
    int mGoal[4] = {};
    int mFruitsOfKind[4] = {};
    int mElapsed = 0;
    int mCurrentTick = 0;
    int mMoney = 0;
    int mCatcherMode = 0, mCatcherStage = 0;
    int mFruitIdCounter = 0;
    int mBudPicks = 0;
    Broom mBroom;
    AutoCater mAutoCater;
    TimedAnim mCatcherAnim;
    RainCloud mRainCloud;
    CloudLayer mCloudLayerA;
    int mCloudPeriod = 12;
    CloudLayer mCloudLayerB;
    DriftingSprite mSkyFlyer;
    int mFlashPeriod = 6, mFlashFrame = 0;
    bool mFlashOn = false;
    int mPointerX = 0, mPointerY = 0;

    std::vector<Tree> mTrees;
    std::vector<Fruit> mFruits;  // drawing order
    std::vector<FruitBox> mFruitBoxes;
    std::vector<Caterpillar> mCaterpillars;
    std::vector<Crow> mCrows;
    std::vector<SlingStone> mStones;
    std::vector<Hedgehog> mHedgehogs;
    std::vector<FloatingText> mMoneyTexts, mComboTexts;
    std::vector<BonusItem> mBonusItems;
    std::vector<TimedAnim> mSprayClouds;
    std::vector<FrameAnim> mHitEffects, mMagicEffects;
    std::vector<TimelineEvent> mTimeline;
    LoopAnim mAmbientAnim, mStarsAnim;
};

}  // namespace Garden
