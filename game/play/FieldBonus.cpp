// Catching bonus items and running their effects.
#include "game/play/GameField.h"

#include "core/MTRand.h"

namespace Garden {

// Boxes are tested in vector order and the first match ends the search, so one click catches one
// item even where two overlap. The box is 32 by 40 with both edges included: an item at x 100 is
// caught from 100 to 132. An item of age 0 can be caught only while the freeze runs. True tells
// the caller that the click was used up.
bool GameField::HitBonus(int x, int y)
{
    for (size_t i = 0; i < mBonusItems.size(); ++i) {
        // An item that expired in the last update (type -1) is still there to
        // be caught until the item pass removes it: the catch then does nothing.
        const BonusItem& item = mBonusItems[i];
        if (item.x <= x && x <= item.x + 32 && item.y <= y && y <= item.y + 40 && (item.age >= 1 || mFreeze.on)) {
            // The copy must come before the erase: item refers into the vector, and after the
            // erase that place holds the next element or nothing.
            BonusItem caught = item;
            mBonusItems.erase(mBonusItems.begin() + i);
            Sample(SOUND_BONUS_CAUGHT);
            CatchBonus(caught, x, y);
            SetRedrawFlag();
            return true;
        }
    }
    return false;
}

void GameField::StartMagicEffect(int x, int y)
{
    FrameAnim effect;
    effect.x = x;
    effect.y = y;
    effect.Start(5);
    mMagicEffects.push_back(effect);
}

// The timed slots are set, not added to: a second double shot caught with 9 seconds left gives 15,
// not 24. TickBonuses counts them down. The point passed in only places the money text; the
// helpers' magic effects use the helper's own position.
void GameField::CatchBonus(const BonusItem& item, int x, int y)
{
    switch (item.type) {
    case BONUS_MONEY: {
        int amount = IsEasyPlayer() ? 50 : 30;
        AddMoney(amount);
        AddFloatingText(x, y, amount);
        Sample(SOUND_MONEY_BONUS);
        break;
    }
    case BONUS_DOUBLE_SHOT:
        Sample(SOUND_DOUBLE_SHOT);
        AddMoney(5);
        AddFloatingText(x, y, 5);
        mDoubleShot.on = true;
        mDoubleShot.seconds = 15;
        break;
    case BONUS_SPRAY:
        Sample(SOUND_SPRAY);
        AddMoney(5);
        AddFloatingText(x, y, 5);
        mSpray.on = true;
        mSpray.seconds = 2;
        StartSpray();
        break;
    case BONUS_FLASH:
        Sample(SOUND_FLASH);
        // A flash caught during a flash plays its sound and does nothing more. Without this test
        // StartFlash would run again and pay once more for each crow and hedgehog present.
        if (!mFlash.on) {
            AddMoney(5);
            AddFloatingText(x, y, 5);
            mFlash.on = true;
            mFlash.seconds = 2;
            StartFlash();
        }
        break;
    case BONUS_BROOM:
        RestartMusic(MUSIC_BROOM);
        AddMoney(5);
        AddFloatingText(x, y, 5);
        Sample(SOUND_HELPER);
        // A running broom stays where it is and only has its lifetime set to 42. Otherwise it
        // starts at x 300, and the low random bit picks 598 or 1 as the third argument. The magic
        // effect comes after this because it reads the broom's position.
        if (mBroom.IsRunning())
            mBroom.SetLifetime(42);
        else
            mBroom.Start(300, 365, (Kite::Rand() & 1) ? 598 : 1, 365, 34);
        StartMagicEffect(mBroom.x - 10, mBroom.y - 15);
        break;
    case BONUS_AUTO_CATCHER: {
        AddMoney(5);
        AddFloatingText(x, y, 5);
        Sample(SOUND_HELPER);
        int seconds = IsEasyPlayer() ? 60 : 40;
        if (mAutoCater.IsRunning())
            mAutoCater.SetLifetime(seconds);
        else
            mAutoCater.Start(seconds);
        StartMagicEffect(mAutoCater.x - 10, mAutoCater.y - 27);
        break;
    }
    case BONUS_FREEZE:
        AddMoney(5);
        AddFloatingText(x, y, 5);
        mFreeze.on = true;
        mFreeze.seconds = 5;
        StopMusicIfPlaying(MUSIC_BROOM);
        RestartMusic(MUSIC_FREEZE);
        break;
    default:
        break;
    }
}

// Each call takes one second off every slot that is on, so a slot set to 15 goes off at the
// fifteenth call.
void GameField::TickBonuses()
{
    if (mDoubleShot.on) {
        mDoubleShot.seconds -= 1;
        if (mDoubleShot.seconds < 1)
            mDoubleShot.on = false;
    }
    if (mFreeze.on) {
        mFreeze.seconds -= 1;
        if (mFreeze.seconds < 1)
            mFreeze.on = false;
    }
    if (mFlash.on) {
        mFlash.seconds -= 1;
        if (mFlash.seconds < 1) {
            mFlash.on = false;
            EndFlash();
        }
    }
    if (mSpray.on) {
        mSpray.seconds -= 1;
        // Spray starts at 2: the first call brings it to 1 and removes the marked caterpillars,
        // the second brings it to 0, sweeps once more and clears the clouds.
        if (mSpray.seconds == 1)
            RemoveSprayedCaterpillars();
        if (mSpray.seconds < 1) {
            mSpray.on = false;
            RemoveSprayedCaterpillars();
            mSprayClouds.clear();
            SetRedrawFlag();
        }
    }
}

// The mark alone decides, so a caterpillar that appeared after StartSpray and has no mark
// survives. After an erase the index stays, since the next element has moved into its place.
void GameField::RemoveSprayedCaterpillars()
{
    for (size_t i = 0; i < mCaterpillars.size();) {
        if (mCaterpillars[i].marked) {
            mCaterpillars.erase(mCaterpillars.begin() + i);
            SetRedrawFlag();
            continue;
        }
        ++i;
    }
}

void GameField::StartSpray()
{
    for (Caterpillar& cat : mCaterpillars) {
        if (cat.state == Caterpillar::NONE)
            continue;
        TimedAnim cloud;
        cloud.x = cat.x;
        cloud.y = cat.y;
        // The cloud gets 3 seconds against the slot's 2; TickBonuses clears the whole cloud list
        // when the slot ends.
        cloud.Start(1, 3);
        cloud.SetVisible(true);
        mSprayClouds.push_back(cloud);
        cat.marked = true;
    }
    SetRedrawFlag();
}

void GameField::StartFlash()
{
    mFlashOn = true;
    mFlashFrame = 0;
    for (Crow& crow : mCrows) {
        if (crow.state == Crow::NONE)
            continue;
        // A crow with fruit is paid inside CrowDropsFruit, 10 for a black one and 5 for others, so
        // the payment of 5 here is for empty-beaked crows only.
        if (crow.holding)
            CrowDropsFruit(crow);
        else {
            AddMoney(5);
            AddFloatingText(crow.x, crow.y, 5);
        }
        crow.SetScared(true);
    }
    for (Hedgehog& hedgehog : mHedgehogs) {
        if (hedgehog.state == Hedgehog::NONE)
            continue;
        AddMoney(5);
        AddFloatingText(hedgehog.MouthX(), hedgehog.MouthY(), 5);
        if (hedgehog.carrying) {
            // The carried fruit returns as a new record with its old kind and id. It is pushed
            // directly because AddFruit would, in Survive, count it again and make it green.
            Fruit fruit;
            fruit.kind = hedgehog.carriedKind;
            fruit.id = hedgehog.carriedId;
            fruit.x = hedgehog.x;
            fruit.y = GROUND_Y;
            fruit.SetSurviveFruit(mSurvive);
            fruit.SetStage(STAGE_GROUND);
            fruit.cell = 3;
            mFruits.push_back(fruit);
            hedgehog.carrying = false;
            hedgehog.carriedId = 0;
        }
        hedgehog.SetScared(true);
    }
    SetRedrawFlag();
}

// Only creatures still marked as scared are sent off; the mark is cleared before each is told to
// go.
void GameField::EndFlash()
{
    for (Crow& crow : mCrows)
        if (crow.state != Crow::NONE && crow.scared) {
            crow.SetScared(false);
            crow.FlyAway();
        }
    for (Hedgehog& hedgehog : mHedgehogs)
        if (hedgehog.scared) {
            hedgehog.SetScared(false);
            hedgehog.Leave();
        }
    SetRedrawFlag();
}

}  // namespace Garden
