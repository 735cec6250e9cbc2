// The field's state, reset, clock, goals and statistics, timeline and
// spawners.
#include "game/play/GameField.h"

#include "core/MTRand.h"

namespace Garden {

namespace {
bool gRedrawFlag = false;
bool gEasyLevels = false;
// Lives outside the object, so the whole-object assignment in Reset cannot clear it.
int gGoldRollCounter = 0;

// Guards each kind - 1 index into the four-element per-kind arrays; kind 0 would otherwise read
// element -1.
bool ValidKind(int kind)
{
    return kind >= 1 && kind <= 4;
}
}  // namespace

void SetRedrawFlag()
{
    gRedrawFlag = true;
}
bool IsRedrawFlagSet()
{
    return gRedrawFlag;
}
void ClearRedrawFlag()
{
    gRedrawFlag = false;
}
void SetEasyLevels(bool easy)
{
    gEasyLevels = easy;
}
bool IsEasyLevels()
{
    return gEasyLevels;
}

// Fruit counters interleave in pairs: kind 3 has picked at 4 and spawned at 5, so kinds 1..4 fill
// 0..7, below the crow counters. There is no range check here, and kind 0 would give -2, so
// callers must pass a valid kind.
int StatPicked(int kind)
{
    return 2 * (kind - 1);
}
int StatSpawned(int kind)
{
    return 2 * (kind - 1) + 1;
}

int StatCrowHit(int crowKind)
{
    static const int kIndex[4] = {8, 12, 10, 14};  // kinds 0, 1, 2, 3
    // The mask keeps the index inside the table for any kind; 4 would wrap round to kind 0.
    return kIndex[crowKind & 3];
}

int StatCrowAppeared(int crowKind)
{
    return StatCrowHit(crowKind) + 1;
}

int GameField::GetGoldRollCounter()
{
    return gGoldRollCounter;
}
void GameField::SetGoldRollCounter(int value)
{
    gGoldRollCounter = value;
}

// The host is stored before Reset runs, because Reset saves mHost and puts it back.
GameField::GameField(FieldHost* host) : mHost(host)
{
    Reset();
}

void GameField::Reset()
{
    // The assignment below overwrites every member, so the host and the art are copied out first
    // and restored after it.
    FieldHost* host = mHost;
    FieldArt art = mArt;
    *this = GameField(NoReset());
    mHost = host;
    mArt = art;
    // Only the three picture sizes carry over to the next level; the table and the ambient flag
    // belong to the old garden and wait for SetLevelArt.
    mArt.table = nullptr;
    mArt.hasAmbient = false;

    mStarsAnim.Init(15, 10, true, 100, 2);
    mAmbientAnim.Reset();
    // This takes one draw from the global generator, so an extra Reset shifts every later random
    // choice of a seeded game.
    mSkyFlyer.Start(100 + Kite::Rand() % 400, 1, -133);
    mRainCloud.state = RainCloud::NONE;
    mCloudLayerA.x = 0;
    // One garden width to the right of layer A. Both layers move in step and wrap alike, so they
    // stay 640 apart and together cover the sky.
    mCloudLayerB.x = 640;
    mCloudPeriod = 12;
    mFlashPeriod = 6;
}

void GameField::SetSurviveMode(bool flag)
{
    mSurvive = flag;
    // Passing false does not put the catcher pair back; Reset does.
    if (flag) {
        mCatcherMode = 1;
        mCatcherStage = 2;
    }
}

// Reads mLevel and mSurvive to choose the garden, so both must be set before this call.
void GameField::SetLevelArt(const FieldArt& art)
{
    mArt = art;
    // In Survive the level number is already the garden number. In Story it is mapped by bands:
    // level 14 is above 13 and at most 21, so it gives garden 3.
    int garden = mLevel;
    if (!mSurvive)
        garden = mLevel <= 6 ? 1 : mLevel <= 13 ? 2 : mLevel <= 21 ? 3 : mLevel <= 27 ? 4 : mLevel <= 35 ? 5 : 6;
    if (!art.hasAmbient)
        return;
    switch (garden) {
    case 1:
        mAmbientAnim.Init(397, 9, true, 35, 3);
        break;
    case 2:
        mAmbientAnim.Init(504, 331, true, 150, 1);
        break;
    case 3:
        mAmbientAnim.Init(173, 323, true, 150, 1);
        break;
    case 6:
        mAmbientAnim.Init(174, 4, true, 70, 3);
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------- host

void GameField::Sample(int id)
{
    if (mHost)
        mHost->PlaySample(id);
}

void GameField::StopMusicIfPlaying(int track)
{
    if (mHost && mHost->IsMusicPlaying(track))
        mHost->StopMusic(track);
}

void GameField::RestartMusic(int track)
{
    StopMusicIfPlaying(track);
    if (mHost)
        mHost->PlayMusic(track, 0, true);
}

bool GameField::IsEasyPlayer()
{
    return mHost && mHost->IsEasyPlayer();
}

// ---------------------------------------------------------------- money

void GameField::AddMoney(int amount)
{
    mMoney += amount;
}

// The text shows the full amount asked for, even when less was there: taking 50 from 30 leaves 0
// and shows -50.
void GameField::TakeMoney(int amount, int textX, int textY)
{
    mMoney -= amount;
    if (mMoney < 0)
        mMoney = 0;
    AddFloatingText(textX, textY, -amount);
}

void GameField::AddFloatingText(int x, int y, int value)
{
    FloatingText text;
    text.Init(x, y, value, 1);
    mMoneyTexts.push_back(text);
    SetRedrawFlag();
}

void GameField::AddComboText(int x, int y, int code)
{
    FloatingText text;
    text.Init(x, y, code, 1);
    mComboTexts.push_back(text);
    SetRedrawFlag();
}

// Linear search by id. The index holds only until mFruits is next changed or reordered, so keep
// the id and look it up again.
int GameField::FruitIndex(int id) const
{
    for (size_t i = 0; i < mFruits.size(); ++i)
        if (mFruits[i].id == id)
            return static_cast<int>(i);
    return -1;
}

// ---------------------------------------------------------------- goals

void GameField::SetGoal(int kind, int count)
{
    if (ValidKind(kind))
        mGoal[kind - 1] = count;
}

int GameField::GetGoal(int kind) const
{
    return ValidKind(kind) ? mGoal[kind - 1] : -1;
}

int GameField::GetFruitsOfKind(int kind) const
{
    return ValidKind(kind) ? mFruitsOfKind[kind - 1] : 0;
}

int GameField::GetTreesOfKind(int kind) const
{
    return ValidKind(kind) ? mTreesOfKind[kind - 1] : 0;
}

// Starts from true and lets any unmet goal clear it, so a level with no goals counts as complete.
// It reads the picked counters in mStats directly, without the Survive substitution that GetStats
// makes.
void GameField::CheckGoals()
{
    mLevelComplete = true;
    for (int kind = 1; kind <= 4; ++kind)
        if (mGoal[kind - 1] >= 1 && mStats[StatPicked(kind)] < mGoal[kind - 1])
            mLevelComplete = false;
}

bool GameField::IsLevelWon()
{
    CheckGoals();
    return mLevelComplete;
}

void GameField::GetStats(int out[STAT_COUNT]) const
{
    for (int i = 0; i < STAT_COUNT; ++i)
        out[i] = mStats[i];
    // Only the caller's copy is changed; mStats keeps the real picked counts.
    if (mSurvive)
        for (int kind = 1; kind <= 4; ++kind)
            out[StatPicked(kind)] = mFruitsOfKind[kind - 1];
}

void GameField::AddTree(const Tree& tree)
{
    // A tree of another kind is still stored and counted in mTreeCount, but it has no per-kind
    // counter.
    if (ValidKind(tree.kind))
        mTreesOfKind[tree.kind - 1] += 1;
    mTrees.push_back(tree);
    mTreeCount += 1;
}

void GameField::AddFruitBox(const FruitBox& box)
{
    mFruitBoxes.push_back(box);
    mFruitBoxCount += 1;
}

// ---------------------------------------------------------------- clock

void GameField::Update(int tick)
{
    // Returns before mCurrentTick is stored, so that field keeps the last tick of real play.
    if (mSecondsLeft <= 0 || mLevelOver) {
        mBanner.Update(tick);
        return;
    }
    mCurrentTick = tick;

    // This branch returns before the clock below, so during a freeze neither mSecondsLeft nor
    // mElapsed moves and timeline events wait.
    if (mFreeze.on) {
        UpdateFrozen(tick);
        if (tick % TICKS_PER_SECOND == 0) {
            mFreeze.seconds -= 1;
            // Testing below 0 rather than at 0 makes up for a partly used first second: a freeze
            // of 5 ends on the sixth one-second step, so it lasts at least 5 full seconds.
            if (mFreeze.seconds < 0) {
                mFreeze.on = false;
                mFreeze.seconds = 0;
                StopMusicIfPlaying(MUSIC_FREEZE);
                // A broom still running when the freeze ends gets its own track started again.
                if (mBroom.IsRunning() && mHost)
                    mHost->PlayMusic(MUSIC_BROOM, 0, true);
                SetRedrawFlag();
            }
        }
        return;
    }

    if (mAmbientAnim.state != LoopAnim::OFF)
        mAmbientAnim.Update(tick);
    if (!mDay)
        mStarsAnim.Update(tick);
    mBanner.Update(tick);

    UpdateFruits(tick);
    UpdateCaterpillars(tick);

    for (TimedAnim& cloud : mSprayClouds)
        cloud.Update(tick);

    if (mBroom.Update(tick) == 2)
        StopMusicIfPlaying(MUSIC_BROOM);

    mAutoCater.Update(tick);

    if (mCatcherMode == 1 && mCatcherStage == 1) {
        if (mCatcherAnim.state != 0)
            mCatcherAnim.Update(tick);
        else {
            mCatcherStage = -1;
            mCatcherMode = 0;
        }
    }

    UpdateCrows(tick);
    UpdateHedgehogs(tick);
    UpdateStones();
    UpdateEffects(tick);
    UpdateTexts(tick);

    // After an erase the next item slides into slot i, so i advances only when nothing was
    // removed.
    for (size_t i = 0; i < mBonusItems.size();) {
        if (mBonusItems[i].type == -1) {
            mBonusItems.erase(mBonusItems.begin() + i);
            SetRedrawFlag();
            continue;
        }
        mBonusItems[i].Update(tick);
        ++i;
    }

    UpdateSky(tick);

    // Survive fires its second 1 events on the first update instead of waiting for a one-second
    // step. mSecondsLeft is not touched here, so the level loses no playing time.
    if (mSurvive && mElapsed == 0) {
        mElapsed = 1;
        RunTimeline();
    }

    ReloadSlingshot(tick);

    if (tick % TICKS_PER_SECOND != 0)
        return;
    TickBonuses();
    mElapsed += 1;
    // The clock moves before the timeline runs, so events see the reduced value, and the events of
    // the final second still fire before the level is marked over.
    mSecondsLeft -= 1;
    RunTimeline();
    if (mSecondsLeft <= 0)
        mLevelOver = true;
    SetRedrawFlag();
}

// The player can still shoot during a freeze: the sling, stones, crow pass and texts go on, while
// effects, sky and bonus items are not stepped.
void GameField::UpdateFrozen(int tick)
{
    ReloadSlingshot(tick);
    UpdateStones();
    for (Fruit& fruit : mFruits)
        fruit.Shake(tick);
    UpdateFrozenCrows(tick);
    UpdateTexts(tick);
}

void GameField::UpdateStones()
{
    for (size_t i = 0; i < mStones.size();) {
        if (mStones[i].state == SlingStone::DONE) {
            mStones.erase(mStones.begin() + i);
            SetRedrawFlag();
            continue;
        }
        // Update stores the tick before either the normal or the frozen path gets here, so
        // mCurrentTick is the present tick in both.
        mStones[i].Update(mCurrentTick);
        ++i;
    }
}

void GameField::UpdateEffects(int tick)
{
    for (std::vector<FrameAnim>* list : {&mMagicEffects, &mHitEffects})
        for (size_t i = 0; i < list->size();) {
            if (!(*list)[i].active) {
                list->erase(list->begin() + i);
                continue;
            }
            (*list)[i].Update(tick);
            ++i;
        }
}

void GameField::UpdateTexts(int tick)
{
    for (std::vector<FloatingText>* list : {&mMoneyTexts, &mComboTexts})
        for (size_t i = 0; i < list->size();) {
            if (!(*list)[i].active) {
                list->erase(list->begin() + i);
                SetRedrawFlag();
                continue;
            }
            (*list)[i].Update(tick);
            ++i;
        }
}

void GameField::UpdateSky(int tick)
{
    // Runs on each unfrozen update without a cloud, so the rain track stops on the first pass
    // after the cloud is gone; the playing check makes later calls harmless.
    if (mRainCloud.state == RainCloud::NONE)
        StopMusicIfPlaying(MUSIC_RAIN);
    else
        mRainCloud.Update(tick);

    // The test for a positive period also prevents a modulo by zero. At 12 ticks a step the layers
    // move 5 pixels a second.
    if (mCloudPeriod > 0 && tick % mCloudPeriod == 0) {
        for (CloudLayer* layer : {&mCloudLayerA, &mCloudLayerB}) {
            layer->x -= 1;
            // The step from -639 to -640 wraps to 640, so a full round is 1280 steps.
            if (layer->x < -639)
                layer->x = 640;
        }
        SetRedrawFlag();
    }

    mSkyFlyer.Update(tick);

    if (mFlashOn && mFlashPeriod > 0 && tick % mFlashPeriod == 0) {
        mFlashFrame += 1;
        // Frames 0..7 are shown; the eighth step switches the lightning off and rewinds it for the
        // next flash.
        if (mFlashFrame > 7) {
            mFlashOn = false;
            mFlashFrame = 0;
        }
        SetRedrawFlag();
    }
}

// ---------------------------------------------------------------- timeline

void GameField::AddTimelineEvent(int second, int code)
{
    mTimeline.push_back(TimelineEvent{second, code});
}

// Matches the second exactly, so mElapsed must move in steps of one: a pair whose second is jumped
// over would not fire. The whole list is scanned, so it need not be sorted, and pairs of the same
// second fire in the order they were added.
void GameField::RunTimeline()
{
    for (size_t i = 0; i < mTimeline.size();) {
        if (mTimeline[i].second != mElapsed) {
            ++i;
            continue;
        }
        // The code is copied out first because the erase removes the entry it is read from.
        int code = mTimeline[i].code;
        mTimeline.erase(mTimeline.begin() + i);
        if (code >= 100) {
            // Help ends the visit: later pairs of this second stay unfired.
            mHelpId = code;
            mRequest = REQUEST_HELP;
            return;
        }
        FireEvent(code);
    }
}

void GameField::FireEvent(int code)
{
    switch (code) {
    case 0:
        // This does not stop RunTimeline, so later pairs of the same second still fire; the next
        // Update is the first to be held back.
        mLevelOver = true;
        CheckGoals();
        break;
    case 1:
    case 2:
    case 3:
    case 4:
        SpawnFruit(code);
        break;
    case 5:
        mRainCloud.SetPosition(640, 35);
        mRainCloud.Start(-246, 35);
        RestartMusic(MUSIC_RAIN);
        break;
    case 6:
        SpawnHedgehog();
        break;
    case 7:
    case 8:
    case 9:
        // Codes 7, 8 and 9 become crow kinds 0, 1 and 2.
        SpawnCrow(code - 7);
        break;
    case 10:
        SpawnCrow(CROW_KAMIKAZE);
        Sample(SOUND_SIREN);
        break;
    case 15:
        if (mSurvive) {
            // The first wave pays nothing because mWave is still 0. Each later wave event pays 100
            // for the wave before it, so three events give 200.
            if (mWave > 0)
                AddMoney(100);
            mWave += 1;
            mBanner.Show(7);
        } else
            mBanner.Show(mSecondsLeft + 1);
        break;
    case 16:
        Sample(SOUND_FRUIT_RIPE);
        break;
    default:  // 11..14 and unknown codes do nothing
        break;
    }
}

// ---------------------------------------------------------------- spawners

bool GameField::SpawnFruit(int kind)
{
    int chosen = -1;
    if (ValidKind(kind) && mTreesOfKind[kind - 1] >= 3)
        return false;
    if (ValidKind(kind) && mTreesOfKind[kind - 1] == 2) {
        for (size_t i = 0; i < mTrees.size(); ++i)
            if (mTrees[i].kind == kind && (chosen < 0 || mTrees[i].freeCount >= mTrees[chosen].freeCount))
                chosen = static_cast<int>(i);
    } else {
        for (size_t i = 0; i < mTrees.size() && chosen < 0; ++i)
            if (mTrees[i].kind == kind)
                chosen = static_cast<int>(i);
    }
    if (chosen < 0)
        return false;

    mFruitIdCounter += 1;
    int x = 0, y = 0;
    if (!mTrees[chosen].PickFreeCell(x, y, mFruitIdCounter)) {
        mFruitIdCounter -= 1;
        return true;
    }
    Fruit fruit;
    fruit.Init(kind, x, y, mFruitIdCounter);
    if (!mSurvive)
        fruit.SetGold(RollGoldFruit(kind));
    if (ValidKind(kind)) {
        mFruitsOfKind[kind - 1] += 1;
        mStats[StatSpawned(kind)] += 1;
    }
    AddFruit(fruit);
    return true;
}

void GameField::SpawnCrow(int kind)
{
    mStats[StatCrowAppeared(kind)] += 1;
    int y = kind == CROW_KAMIKAZE ? (Kite::Rand() % 3 + 11) * 20 : (Kite::Rand() % 6 + 8) * 25;
    Crow crow;
    if (Kite::Rand() & 1)
        crow.Init(-50, y, 640, y, kind);
    else
        crow.Init(640, y, -50, y, kind);
    mCrows.push_back(crow);
    SetRedrawFlag();
}

void GameField::SpawnHedgehog()
{
    Hedgehog hedgehog;
    if (Kite::Rand() & 1)
        hedgehog.Init(-50, 373, 640, 373);
    else
        hedgehog.Init(640, 373, -50, 373);
    mHedgehogs.push_back(hedgehog);
    SetRedrawFlag();
}

void GameField::SpawnCaterpillar(const Fruit& fruit)
{
    // Caterpillars climb a tree; with no tree there is nowhere to go.
    if (mTreeCount <= 0 || mTrees.empty())
        return;
    Caterpillar caterpillar;
    bool started = ValidKind(fruit.kind);
    if (started)
        caterpillar.SetStart(fruit.x, 405);
    const Tree& tree = mTrees[Kite::Rand() % static_cast<int>(mTrees.size())];
    static const int kTrunk[4][2] = {{66, 124}, {75, 112}, {71, 114}, {69, 114}};
    if (started && ValidKind(tree.kind))
        caterpillar.SetTarget(tree.imageX + kTrunk[tree.kind - 1][0], tree.imageY + kTrunk[tree.kind - 1][1]);
    mCaterpillars.push_back(caterpillar);
    SetRedrawFlag();
}

void GameField::SpawnBonus(int x, int y)
{
    int type = -1;
    int modulus = 0;
    if (mSurvive) {
        switch (mLevel) {
        case 1:
            type = 0;
            break;
        case 2:
            modulus = 3;
            break;
        case 3:
            modulus = 5;
            break;
        case 4:
            modulus = 6;
            break;
        case 5:
        case 6:
            modulus = 7;
            break;
        default:
            return;
        }
    } else if (mLevel <= 6)
        type = 0;
    else if (mLevel <= 11)
        type = Kite::Rand() & 1;
    else if (mLevel <= 13)
        modulus = 3;
    else if (mLevel <= 16)
        type = Kite::Rand() & 3;
    else if (mLevel <= 21)
        modulus = 5;
    else if (mLevel <= 27)
        modulus = 6;
    else
        modulus = 7;

    if (modulus > 0) {
        type = Kite::Rand() % modulus;
        if (modulus >= 6 && mCaterpillars.empty())
            while (type == BONUS_SPRAY)
                type = Kite::Rand() % modulus;
    }
    BonusItem item;
    item.Init(x, y, type, 15);
    mBonusItems.push_back(item);
    SetRedrawFlag();
}

}  // namespace Garden
