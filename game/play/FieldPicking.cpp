// The player's hand: panel clicks, shots, caterpillars and fruit picks, and
// the slingshot's reload.
#include "game/play/GameField.h"

namespace Garden {

void GameField::MouseMove(int x, int y)
{
    mPointerX = x;
    mPointerY = y;
    SetRedrawFlag();
}

void GameField::PanelClick(int x, int y)
{
    if (x <= 564)
        return;
    if (y >= 421 && y <= 449)
        mRequest = REQUEST_PAUSE;
    else if (y >= 451)
        mRequest = REQUEST_EXIT_DIALOG;
}

void GameField::FireShot(int x)
{
    Sample(SOUND_SHOT);
    SlingStone stone;
    stone.Start(x, 405, x, 150);
    mStones.push_back(stone);
    mLastShotTick = mCurrentTick;
    mShotsSinceReload += 1;
    if (!mDoubleShot.on || mShotsSinceReload >= 2)
        mSlingLoaded = false;
    SetRedrawFlag();
}

// A negative clickCount only records the pointer in Survive; Story does not look at it. In Survive
// a press goes to the panel, a bonus item or the sling and never reaches the caterpillars or fruit
// below.
void GameField::MouseDown(int x, int y, int clickCount)
{
    mPointerX = x;
    mPointerY = y;

    if (mSurvive) {
        if (y >= PANEL_Y) {
            if (clickCount >= 0)
                PanelClick(x, y);
            return;
        }
        if (clickCount < 0)
            return;
        if (HitBonus(x, y))
            return;
        if (mSlingLoaded)
            FireShot(x);
        return;
    }

    // The shot does not end a Story click: the same press can still reach the panel, a bonus item,
    // a caterpillar or a fruit.
    if (mCrowUnderPointer == 1 && mSlingLoaded)
        FireShot(x);
    if (y >= PANEL_Y) {
        PanelClick(x, y);
        return;
    }
    if (mLevel >= 11 && mLevel <= 13 && x > 507 && x < 539 && y > 333 && y < 377)
        Sample(SOUND_FROG);
    if (HitBonus(x, y))
        return;
    if (y <= 200)
        return;

    // The index moves on only when nothing was erased, because erase shifts the next record into
    // slot i. One click can take several overlapping caterpillars and then still pick a fruit.
    for (size_t i = 0; i < mCaterpillars.size();) {
        const Caterpillar& cat = mCaterpillars[i];
        if (cat.x <= x && x <= cat.x + 10 && cat.y <= y && y <= cat.y + 10) {
            AddMoney(1);
            AddFloatingText(cat.x, cat.y, 1);
            Sample(SOUND_MONEY_LOST);
            mCaterpillars.erase(mCaterpillars.begin() + i);
            continue;
        }
        ++i;
    }

    int boxWidth = mArt.fruitStripWidth / 5;
    int boxHeight = mArt.fruitStripHeight;
    for (size_t i = 0; i < mFruits.size(); ++i) {
        const Fruit& fruit = mFruits[i];
        if (fruit.stage != STAGE_GONE && fruit.x <= x && x <= fruit.x + boxWidth && fruit.y <= y &&
            y <= fruit.y + boxHeight) {
            // The first match in list order wins. The return is needed because PickFruit erases
            // from the list being walked.
            PickFruit(i, x, y);
            return;
        }
    }
}

void GameField::PickFruit(size_t index, int x, int y)
{
    // Kind, stage and gold are read from this copy, so they stay as they were at the click. The
    // index is used again at the end, so nothing called in between may insert into or erase from
    // mFruits.
    Fruit fruit = mFruits[index];
    OnFruitTaken(fruit.kind, fruit.id);
    mAutoCater.RemoveTarget(fruit.id);

    int code = mCombo.AddFruit(fruit.kind, fruit.stage);
    if (code != COMBO_NONE) {
        AddComboText(x, y, code);
        Sample(code == COMBO_FIVE ? SOUND_COMBO_FIVE : code == COMBO_TEN ? SOUND_COMBO_TEN : SOUND_COMBO);
    }

    bool validKind = fruit.kind >= 1 && fruit.kind <= 4;
    if (validKind && fruit.stage != STAGE_ROTTEN && fruit.stage != STAGE_BUD)
        mStats[StatPicked(fruit.kind)] += 1;

    // Without a box of this kind the pick pays nothing, yet it still counts for the combo and the
    // fruit still goes.
    if (FruitBox* box = FirstBoxOfKind(fruit.kind)) {
        // A rotten fruit pays a flat 1 and stays out of the box, unless it completes a combo: then
        // it takes the other branch and is added.
        if (fruit.stage == STAGE_ROTTEN && code == COMBO_NONE) {
            AddMoney(1);
            AddFloatingText(x, y, 1);
        } else {
            // A bud is not a fruit for the box: early Story levels count it
            // towards the bud hint, and elsewhere it adds nothing.
            if (fruit.stage == STAGE_BUD) {
                // The increment comes last in the condition, so picks in Survive or from level 14
                // on leave the counter alone. The fifth bud asks for help page 100 and starts the
                // count again.
                if (!mSurvive && mLevel < 14 && ++mBudPicks >= 5) {
                    mHelpId = 100;
                    mRequest = REQUEST_HELP;
                    mBudPicks = 0;
                }
            } else {
                box->Add(1);
                box->UpdateFill(GetGoal(fruit.kind));
            }
            if (code == COMBO_NONE) {
                // A ripe fruit pays 2 * 7 = 14. Combo money replaces this amount and is not added
                // to it.
                int amount = 2 * FruitStageValue(fruit.stage);
                AddMoney(amount);
                AddFloatingText(x, y, amount);
            } else
                AddMoney(ComboMoney(code));
        }
    }

    if (fruit.gold && fruit.stage == STAGE_RIPE)
        SpawnBonus(x, y);

    mFruits[index].SetHeld(false);
    mFruits.erase(mFruits.begin() + index);
    Sample(SOUND_FRUIT_TAKEN);
    SetRedrawFlag();
}

void GameField::ReloadSlingshot(int tick)
{
    // Testing only every tenth tick stretches the 35-tick wait to between 35 and 44: after a shot
    // at tick 103, tick 130 gives 27 and tick 140 gives 37, which reloads.
    if (tick % 10 != 0 || mShotsSinceReload <= 0)
        return;
    int t = tick - mLastShotTick;
    bool reload = false;
    // With double shot on, an empty sling after a single shot is loaded at once. The count stays
    // 1, so one more shot brings it to 2 and starts the wait.
    if (!mDoubleShot.on)
        reload = !mSlingLoaded && t >= 35;
    else if (!mSlingLoaded && mShotsSinceReload == 1)
        mSlingLoaded = true;
    else if (mShotsSinceReload >= 2) {
        if (t >= 35)
            reload = true;
        else
            mSlingLoaded = false;
    }
    if (reload) {
        mShotsSinceReload = 0;
        mLastShotTick = 0;
        mSlingLoaded = true;
        SetRedrawFlag();
    }
}

}  // namespace Garden
