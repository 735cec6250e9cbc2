// The field's fruit: adding, taking off trees, gold rolls and the per-tick
// fruit pass.
#include "game/play/GameField.h"

#include "core/MTRand.h"

namespace Garden {

// Returns the first match, or null if no box has the kind. The pointer refers into mFruitBoxes and
// is good only while that vector is not changed.
FruitBox* GameField::FirstBoxOfKind(int kind)
{
    for (FruitBox& box : mFruitBoxes)
        if (box.kind == kind)
            return &box;
    return nullptr;
}

// In Survive the new fruit raises the picked counter and its box at once, and its stage is forced
// to green whatever the caller set. A kind outside 1 to 4 is still added, but not counted.
void GameField::AddFruit(Fruit fruit)
{
    if (mSurvive) {
        if (fruit.kind >= 1 && fruit.kind <= 4) {
            mStats[StatPicked(fruit.kind)] += 1;
            if (FruitBox* box = FirstBoxOfKind(fruit.kind)) {
                box->Add(1);
                box->UpdateFill(GetGoal(fruit.kind));
            }
        }
        fruit.SetSurviveFruit(true);
        fruit.SetStage(STAGE_GREEN);
    } else
        fruit.SetSurviveFruit(false);
    mFruits.push_back(fruit);
    SetRedrawFlag();
}

// Takes the id out of the tree's grid and leaves the record in mFruits to the caller. Outside
// Survive the result tells whether a tree held it. In Survive it is false either way, so code that
// needs to know asks IsOnTree beforehand.
bool GameField::OnFruitTaken(int kind, int id)
{
    if (!mSurvive) {
        for (Tree& tree : mTrees)
            if (tree.kind == kind && tree.RemoveFruit(id))
                return true;
        return false;
    }
    bool removed = false;
    for (Tree& tree : mTrees)
        if (tree.kind == kind && tree.RemoveFruit(id)) {
            removed = true;
            if (kind >= 1 && kind <= 4) {
                mFruitsOfKind[kind - 1] -= 1;
                if (FruitBox* box = FirstBoxOfKind(kind))
                    box->SetCount(mFruitsOfKind[kind - 1], GetGoal(kind));
            }
        }
    // Emptiness is checked only after a real removal, so a call for a fruit that hangs on no tree
    // cannot end the run.
    if (removed) {
        // The run ends when no tree holds a fruit any more, whatever the
        // size of its grid.
        bool allEmpty = true;
        for (const Tree& tree : mTrees)
            if (!tree.IsEmpty())
                allEmpty = false;
        if (allEmpty)
            mRequest = REQUEST_SURVIVE_OVER;
    }
    return false;
}

bool GameField::IsOnTree(int kind, int id) const
{
    // Id 0 is refused at once, so a cell that holds 0 never counts as a match.
    if (id == 0)
        return false;
    for (const Tree& tree : mTrees)
        if (tree.kind == kind)
            for (int i = 0; i < tree.columns; ++i)
                for (int j = 0; j < tree.rows; ++j)
                    if (tree.cells[i][j] == id)
                        return true;
    return false;
}

// After a success the counter is 0, so six calls are refused outright and the seventh is the first
// with a one in 3 chance. A failed roll keeps the counter, and each later call rolls again. In
// Survive or below level 2 the counter does not move.
bool GameField::RollGoldFruit(int)
{
    if (mSurvive || mLevel < 2)
        return false;
    int counter = GetGoldRollCounter() + 1;
    SetGoldRollCounter(counter);
    if (counter < 7)
        return false;
    if (Kite::Rand() % 3 != 2)
        return false;
    SetGoldRollCounter(0);
    return true;
}

void GameField::UpdateFruits(int tick)
{
    // Each record is visited once: a fruit that starts to drop moves to the
    // end of the vector (drawn on top) and is not met again this tick.
    size_t end = mFruits.size();
    // With 5 fruits, one dropping at index 1 goes to index 4 while end falls to 4, so the loop
    // stops before it. The index stays, as the next fruit has moved up.
    for (size_t i = 0; i < end && i < mFruits.size();) {
        Fruit& fruit = mFruits[i];
        int event = fruit.Update(tick);
        switch (event) {
        case FRUIT_EVENT_LANDED:
            CrowsDropTarget(fruit.id);
            SpawnCaterpillar(fruit);
            mAutoCater.RemoveTarget(fruit.id);
            Sample(SOUND_FRUIT_DROPPED);
            break;
        case FRUIT_EVENT_DROPPING: {
            OnFruitTaken(fruit.kind, fruit.id);
            mAutoCater.AddTarget(fruit.id, fruit.x - 5);
            // The copy is needed because the erase makes the fruit reference stale. The tree and
            // the catcher are told first, while it is still valid.
            Fruit moved = fruit;
            mFruits.erase(mFruits.begin() + i);
            mFruits.push_back(moved);
            end -= 1;
            continue;
        }
        case FRUIT_EVENT_ROTTED:
            TakeMoney(3, fruit.x, fruit.y);
            Sample(SOUND_FRUIT_ROTTED);
            break;
        case FRUIT_EVENT_RIPE:
            if (!mSurvive)
                Sample(fruit.gold ? SOUND_GOLD_RIPE : SOUND_FRUIT_RIPE);
            break;
        case FRUIT_EVENT_BUD_LANDED: {
            // The caterpillar is spawned from a copy raised by 5 pixels, leaving the bud's own
            // position as it is.
            Fruit above = fruit;
            above.y -= 5;
            SpawnCaterpillar(above);
            mAutoCater.RemoveTarget(fruit.id);
            CrowsDropTarget(fruit.id);
            Sample(SOUND_FRUIT_DROPPED);
            break;
        }
        default:
            break;
        }

        // A held fruit is left alone by hedgehogs, broom and catcher.
        if (!fruit.held) {
            if (fruit.stage == STAGE_GROUND)
                for (Hedgehog& hedgehog : mHedgehogs) {
                    if (hedgehog.hit || hedgehog.IsLeaving() || hedgehog.state == Hedgehog::NONE ||
                        hedgehog.state == Hedgehog::GONE)
                        continue;
                    // The fruit must fit wholly between the hedgehog's x and x + 33.
                    if (fruit.x >= hedgehog.x && fruit.x + FRUIT_SIZE <= hedgehog.x + 33) {
                        // Leave first: it clears the claim that SetFruit then sets.
                        hedgehog.Leave();
                        TakeMoney(5, hedgehog.MouthX(), hedgehog.MouthY());
                        Sample(SOUND_MONEY_LOST);
                        hedgehog.SetFruit(fruit.x, fruit.y, fruit.id, fruit.stage, fruit.kind, fruit.cell);
                        // The stage only marks the fruit here; the erase waits until the end of
                        // the pass. The broom wants a rotten fruit and the catcher refuses a gone
                        // one, so neither can claim it as well.
                        fruit.stage = STAGE_GONE;
                        SetRedrawFlag();
                        break;
                    }
                }
            if (mBroom.IsRunning() && fruit.stage == STAGE_ROTTEN && fruit.x >= mBroom.x &&
                fruit.x + FRUIT_SIZE <= mBroom.SweepPoint()) {
                AddMoney(1);
                AddFloatingText(fruit.x, fruit.y, 1);
                fruit.stage = STAGE_GONE;
            }
            // The catcher reaches fruit between y 380 and 390, with 5 pixels of slack on both
            // sides. In Survive the fruit must also be falling.
            if (mAutoCater.IsRunning() && fruit.stage != STAGE_GONE && (!mSurvive || fruit.falling) && fruit.y >= 380 &&
                fruit.y <= 390 && fruit.x >= mAutoCater.x - 5 && fruit.x + FRUIT_SIZE <= mAutoCater.CatchPoint() + 5) {
                Sample(SOUND_FRUIT_TAKEN);
                mAutoCater.RemoveTarget(fruit.id);
                // The value is read before the stage is overwritten with STAGE_GONE below.
                int value = FruitStageValue(fruit.stage);
                AddMoney(value);
                AddFloatingText(fruit.x, fruit.y, value);
                // Rotten fruit and buds bring their value but do not count as picked. Survive is
                // left out because its counter follows the fruit on the trees.
                if (!mSurvive && fruit.stage != STAGE_ROTTEN && fruit.stage != STAGE_BUD && fruit.kind >= 1 &&
                    fruit.kind <= 4) {
                    mStats[StatPicked(fruit.kind)] += 1;
                    // Every box of the kind is filled, where AddFruit fills only the first.
                    for (FruitBox& box : mFruitBoxes)
                        if (box.kind == fruit.kind) {
                            box.Add(1);
                            box.UpdateFill(GetGoal(fruit.kind));
                        }
                }
                fruit.stage = STAGE_GONE;
            }
        }

        if (fruit.stage == STAGE_GONE) {
            mFruits.erase(mFruits.begin() + i);
            end -= 1;
            SetRedrawFlag();
            continue;
        }
        ++i;
    }
}

}  // namespace Garden
