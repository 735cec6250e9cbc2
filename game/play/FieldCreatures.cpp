// The field's passes over crows, hedgehogs and caterpillars.
#include "game/play/GameField.h"

#include "core/MTRand.h"

namespace Garden {

// Must run before the HoverCrow calls of the same pass: it clears the flag and sets the default
// cursor, which a hovered crow then overrides. Cursors are changed only above y 421, with a custom
// cursor and a host present.
void GameField::PointerOverCrows()
{
    mCrowUnderPointer = 0;
    if (mCustomCursor && mPointerY < 421 && mHost)
        mHost->SetCursor(mSurvive ? CURSOR_AIM : CURSOR_PLAY);
}

// The crow's box is widened by 20 pixels on each side, so the pointer counts as over it slightly
// before touching. Survive needs no cursor change here, since PointerOverCrows has already set the
// aiming one.
bool GameField::HoverCrow(const Crow& crow)
{
    CrowBox box = crow.Box();
    if (mPointerX >= crow.x - 20 && mPointerX <= box.right + 20 && mPointerY >= crow.y - 20 &&
        mPointerY <= box.bottom + 20) {
        mCrowUnderPointer = 1;
        if (!mSurvive && mCustomCursor && mPointerY < 421 && mHost)
            mHost->SetCursor(CURSOR_AIM);
        return true;
    }
    return false;
}

// CrowLanded erased the field's record when the crow took the fruit, so it is rebuilt here from
// the crow's carried data under the same id. It starts falling at the beak and is announced to the
// catcher. The push can move the fruit vector's storage, so a caller must not keep a reference
// into mFruits across this call.
void GameField::CrowDropsFruit(Crow& crow)
{
    CrowBox box = crow.Box();
    Fruit fruit;
    fruit.kind = crow.carriedKind;
    fruit.id = crow.targetFruit;
    fruit.x = box.beakX;
    fruit.y = box.beakY;
    fruit.stage = crow.carriedStage;
    fruit.SetSurviveFruit(mSurvive);
    fruit.SetStageDuration();
    fruit.cell = crow.carriedCell;
    fruit.KnockDown(box.beakX, box.beakY);
    mAutoCater.AddTarget(fruit.id, fruit.x - 5);
    mFruits.push_back(fruit);
    crow.SetHolding(false);
    int amount = crow.kind == CROW_BLACK ? 10 : 5;
    AddMoney(amount);
    AddFloatingText(crow.x, crow.y, amount);
}

bool GameField::StoneHitsCrow(Crow& crow, bool frozen)
{
    CrowBox box = crow.Box();
    for (size_t s = 0; s < mStones.size(); ++s) {
        // A stone that has just finished still counts until the stone pass,
        // which runs after the crows, takes it away.
        const SlingStone& stone = mStones[s];
        // The stone must lie inside the box over its full 5 pixels of width: with a crow from x
        // 100 to 150, stone.x may be 100 to 145.
        if (!(stone.x >= crow.x && stone.x + 5 <= box.right && crow.y <= stone.y && stone.y <= box.bottom))
            continue;

        Sample(SOUND_CROW_HIT);
        // Empty-beaked crows pay 10 for black, 20 for kamikaze and 5 for the rest. A crow with
        // fruit is paid by CrowDropsFruit instead, never by both.
        if (!crow.holding) {
            int amount = crow.kind == CROW_BLACK ? 10 : crow.kind == CROW_KAMIKAZE ? 20 : 5;
            AddMoney(amount);
            AddFloatingText(crow.x, crow.y, amount);
        } else
            CrowDropsFruit(crow);

        // This has to be asked before SetStunned below. A hit on a crow that is still stunned pays
        // money but adds no statistic and brings no bonus.
        if (!crow.IsStunned()) {
            // A crow hit again once its stun has worn off pays again, but
            // counts once among the crows hit, so that the statistics never
            // show more crows hit than appeared.
            if (!crow.hitCounted)
                mStats[StatCrowHit(crow.kind)] += 1;
            crow.hitCounted = true;
            // A white crow brings a bonus at each hit that gets here; other kinds do so one time
            // in 5 during the freeze and one in 10 otherwise.
            if (crow.kind == CROW_WHITE)
                SpawnBonus(crow.x, crow.y);
            else if (frozen ? Kite::Rand() % 5 == 2 : Kite::Rand() % 10 == 5)
                SpawnBonus(crow.x, crow.y);
        }

        FrameAnim effect;
        effect.x = crow.x - 30;
        effect.y = crow.kind == CROW_KAMIKAZE ? crow.y - 45 : crow.y - 30;
        effect.Start(5);
        mHitEffects.push_back(effect);

        crow.SetStunned(true);
        crow.SetFlyAwayAfterStun(true);
        // The stone is used up, so it cannot hit a second crow; the return follows because the
        // stone reference is no longer valid.
        mStones.erase(mStones.begin() + s);
        SetRedrawFlag();
        return true;
    }
    return false;
}

// Looks up the crow's target by id and takes it only if it is not held and the crow really reaches
// it. In every other case, including a target that has vanished, took stays false and the crow
// takes off empty.
void GameField::CrowLanded(Crow& crow)
{
    CrowBox box = crow.Box();
    bool took = false;
    for (size_t f = 0; f < mFruits.size(); ++f) {
        Fruit& fruit = mFruits[f];
        if (fruit.id != crow.targetFruit)
            continue;
        if (fruit.held)
            break;
        // A crow landed to the right needs the fruit's left edge within its box, one landed to the
        // left the fruit's right edge.
        bool across = crow.state == Crow::LANDED_RIGHT
                          ? (fruit.x > crow.x && fruit.x <= box.right)
                          : (fruit.x + FRUIT_SIZE > crow.x && box.right > fruit.x + FRUIT_SIZE);
        bool level = box.top == fruit.y || (fruit.y < box.top && box.top < fruit.y + FRUIT_SIZE) ||
                     (box.top < fruit.y && fruit.y < box.bottom);
        if (!(crow.state == Crow::LANDED_RIGHT || crow.state == Crow::LANDED_LEFT) || !across || !level)
            break;

        crow.SetHolding(true);
        // A ripe gold fruit becomes ordinary before its stage and cell are copied to the crow, so
        // if the crow later drops it, it comes back without gold.
        if (fruit.gold && fruit.stage == STAGE_RIPE) {
            fruit.gold = false;
            fruit.cell = 2;
        }
        crow.SetCarried(fruit.stage, fruit.cell);
        TakeMoney(5, fruit.x, fruit.y);
        Sample(SOUND_MONEY_LOST);
        // In Survive the picked counter counts the fruit on the trees: only a
        // fruit taken off a tree lowers it, not one caught in the air.
        bool offTree = IsOnTree(fruit.kind, fruit.id);
        // offTree is read before this call because the call takes the id out of the tree; asked
        // afterwards, IsOnTree would no longer find it.
        OnFruitTaken(fruit.kind, fruit.id);
        // A fruit caught in the air was the catcher's target: it is gone now,
        // and the catcher must not wait for it.
        mAutoCater.RemoveTarget(fruit.id);
        if (mSurvive && offTree && fruit.kind >= 1 && fruit.kind <= 4 && mStats[StatPicked(fruit.kind)] > 0)
            mStats[StatPicked(fruit.kind)] -= 1;
        mFruits.erase(mFruits.begin() + f);
        took = true;
        SetRedrawFlag();
        break;
    }
    if (!took) {
        crow.SetHolding(false);
        crow.TakeOff();
    }
}

// Knocks down at most one fruit per call, the first in vector order that is neither held nor
// already knocked. The knocked flag keeps the same fruit from costing money twice.
void GameField::KamikazeKnocks(Crow& crow)
{
    CrowBox box = crow.Box();
    bool right = crow.state == Crow::FLYING_RIGHT || crow.state == Crow::LEAVING_RIGHT;
    for (size_t f = 0; f < mFruits.size(); ++f) {
        Fruit& fruit = mFruits[f];
        if (fruit.knocked || fruit.held)
            continue;
        // Flying right, the crow's front edge must be 10 to 30 pixels past the fruit's left edge:
        // for a fruit at x 200, from 210 to 230. Flying left, the crow's x must lie strictly
        // inside the fruit.
        bool across = right ? (fruit.x + 10 <= box.right && box.right <= fruit.x + 30)
                            : (fruit.x < crow.x && crow.x < fruit.x + FRUIT_SIZE);
        bool level = box.top == fruit.y || (fruit.y < box.top && box.top < fruit.y + 10) ||
                     (box.top < fruit.y && fruit.y < box.top + 10);
        if (!across || !level)
            continue;

        TakeMoney(5, fruit.x, fruit.y);
        Sample(SOUND_MONEY_LOST);
        mAutoCater.AddTarget(fruit.id, fruit.x - 5);
        bool offTree = IsOnTree(fruit.kind, fruit.id);
        OnFruitTaken(fruit.kind, fruit.id);
        // Other crows heading for this fruit are sent away, since it is about to leave its place.
        CrowsDropTarget(fruit.id);
        if (mSurvive && offTree && fruit.kind >= 1 && fruit.kind <= 4 && mStats[StatPicked(fruit.kind)] > 0)
            mStats[StatPicked(fruit.kind)] -= 1;
        fruit.KnockDown(fruit.x, fruit.y);
        fruit.SetKnocked(true);
        // The fruit is copied, erased and pushed to the end. The reference is stale after the
        // erase, so the function uses it no further and returns.
        Fruit moved = fruit;
        mFruits.erase(mFruits.begin() + f);
        mFruits.push_back(moved);
        crow.ResetStepCounter();
        SetRedrawFlag();
        return;
    }
}

// Takes the first fruit in vector order that is in view, not the nearest, and only from small to
// ripe. Flying right from x 100, the view covers fruit.x 151 to 299.
void GameField::CrowLooksForFruit(Crow& crow)
{
    for (const Fruit& fruit : mFruits) {
        if (fruit.stage < STAGE_SMALL || fruit.stage > STAGE_RIPE)
            continue;
        bool inView = crow.state == Crow::FLYING_LEFT ? fruit.x > crow.x - 100
                                                      : (crow.x + 50 < fruit.x && fruit.x < crow.x + 200);
        if (inView) {
            crow.SetTarget(fruit.x, fruit.y, fruit.id, fruit.stage, fruit.kind, fruit.cell);
            return;
        }
    }
}

// For each crow the order is hover, move, stone, then event. A stone hit replaces the event, so a
// crow struck on the tick it lands takes nothing. Erasing leaves the index in place for the crow
// that moves up.
void GameField::UpdateCrows(int tick)
{
    PointerOverCrows();
    for (size_t i = 0; i < mCrows.size();) {
        Crow& crow = mCrows[i];
        if (crow.state == Crow::NONE) {
            mCrows.erase(mCrows.begin() + i);
            continue;
        }
        HoverCrow(crow);
        int event = crow.Update(tick);
        if (event != CROW_EVENT_STILL && StoneHitsCrow(crow, false)) {
            ++i;
            continue;
        }
        bool thief = crow.kind != CROW_KAMIKAZE;
        if (event == CROW_EVENT_LANDED && thief)
            CrowLanded(crow);
        else if (event == CROW_EVENT_LANDED)
            KamikazeKnocks(crow);
        else if (event == CROW_EVENT_GONE) {
            // If a record with the carried id is still in the field, it goes together with the
            // crow.
            if (crow.holding) {
                int f = FruitIndex(crow.targetFruit);
                if (f >= 0)
                    mFruits.erase(mFruits.begin() + f);
            }
            mCrows.erase(mCrows.begin() + i);
            SetRedrawFlag();
            continue;
        } else if (event == CROW_EVENT_LOOK && thief && !crow.holding &&
                   (crow.state == Crow::FLYING_LEFT || crow.state == Crow::FLYING_RIGHT))
            CrowLooksForFruit(crow);
        ++i;
    }
}

// The freeze version never calls Crow::Update, so no crow moves, lands or looks for fruit. Stones
// still hit, with the better bonus chance that the true argument selects.
void GameField::UpdateFrozenCrows(int)
{
    PointerOverCrows();
    for (size_t i = 0; i < mCrows.size();) {
        if (mCrows[i].state == Crow::NONE) {
            mCrows.erase(mCrows.begin() + i);
            continue;
        }
        HoverCrow(mCrows[i]);
        StoneHitsCrow(mCrows[i], true);
        ++i;
    }
}

// Holding crows are skipped because their targetFruit names the fruit they carry. Nothing is
// erased here, so the function can be called from inside a loop over the crows.
void GameField::CrowsDropTarget(int id)
{
    for (Crow& crow : mCrows)
        if (crow.targetFruit == id && !crow.holding)
            crow.Leave();
}

void GameField::UpdateHedgehogs(int tick)
{
    for (size_t i = 0; i < mHedgehogs.size();) {
        Hedgehog& hedgehog = mHedgehogs[i];
        if (hedgehog.state == Hedgehog::NONE || hedgehog.Update(tick) == 2) {
            mHedgehogs.erase(mHedgehogs.begin() + i);
            SetRedrawFlag();
            continue;
        }
        // The index moves on before the checks below, so each of their continue statements goes to
        // the next hedgehog without skipping one.
        ++i;
        if (hedgehog.IsHit())
            continue;
        if (mBroom.IsRunning()) {
            // True when either end of the broom's 40 pixels lies within the hedgehog's 40: for a
            // hedgehog at x 200, the broom's x may be 160 to 240.
            bool touches = (mBroom.x >= hedgehog.x && mBroom.x <= hedgehog.x + 40) ||
                           (mBroom.x + 40 >= hedgehog.x && mBroom.x + 40 <= hedgehog.x + 40);
            if (touches) {
                // Carrying is checked for the 2 coins before SetCarrying clears it.
                if (hedgehog.carrying) {
                    AddMoney(2);
                    AddFloatingText(hedgehog.MouthX(), hedgehog.MouthY(), 2);
                }
                hedgehog.SetCarrying(false);
                hedgehog.Leave();
                hedgehog.Hit();
                SetRedrawFlag();
                continue;
            }
        }
        if (hedgehog.scared)
            continue;
        int w = mArt.treeWidth;
        for (const Tree& tree : mTrees) {
            bool under = false;
            // Walking left, the hedgehog stops only at exactly the tree's middle; walking right,
            // its front edge must be in the right half. With imageX 100 and w 80 that is x 140
            // going left and x 100 to 139 going right.
            if (hedgehog.state == Hedgehog::WALKING_LEFT)
                under = hedgehog.x == tree.imageX + w / 2;
            else if (hedgehog.state == Hedgehog::WALKING_RIGHT)
                under = hedgehog.x >= tree.imageX && tree.imageX + w / 2 <= hedgehog.x + 40 &&
                        hedgehog.x + 40 < tree.imageX + w;
            if (under) {
                hedgehog.Stop();
                break;
            }
        }
    }
}

// Each caterpillar meets one branch per call, in this order: off, arrived, swept, caught, moved.
// An arrived one therefore costs 3 even if the broom stands over it, and one that arrives during
// Update is charged at the next call.
void GameField::UpdateCaterpillars(int tick)
{
    for (size_t i = 0; i < mCaterpillars.size();) {
        Caterpillar& cat = mCaterpillars[i];
        bool remove = false;
        if (cat.state == Caterpillar::NONE)
            remove = true;
        else if (cat.state == Caterpillar::ARRIVED) {
            TakeMoney(3, cat.x, cat.y);
            Sample(SOUND_MONEY_LOST);
            remove = true;
        } else if (mBroom.IsRunning() && cat.OnGround() && cat.x >= mBroom.x && cat.x + 10 <= mBroom.SweepPoint()) {
            AddMoney(1);
            AddFloatingText(cat.x, cat.y, 1);
            remove = true;
        } else if (mCatcherStage == 1 && mCatcherAnim.state != 0 && mCatcherAnim.x - 10 <= cat.x &&
                   cat.x + 10 <= mCatcherAnim.x + 24 && mCatcherAnim.y - 10 <= cat.y && cat.y <= mCatcherAnim.y + 20) {
            // The catcher animation pays the same single coin as the broom; its test leaves a 10
            // pixel margin to the left and above.
            AddMoney(1);
            AddFloatingText(cat.x, cat.y, 1);
            remove = true;
        } else
            cat.Update(tick);
        if (remove) {
            mCaterpillars.erase(mCaterpillars.begin() + i);
            SetRedrawFlag();
            continue;
        }
        ++i;
    }
}

}  // namespace Garden
