// Fakes and white-box helpers shared by the garden tests.
#pragma once

#include "core/MTRand.h"
#include "game/play/GameField.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace Garden {

// Stands in for the game around the field: the field calls it, it notes each call in order, and a
// test reads the lists afterwards. Nothing is played or shown.
class FakeHost : public FieldHost
{
public:
    std::vector<int> samples;
    std::map<int, bool> playing;
    std::vector<std::string> musicLog;  // "play 11", "stop 10"
    std::vector<int> cursors;
    std::vector<std::string> popups;
    // Set by a test to choose what IsEasyPlayer answers.
    bool easy = false;

    void PlaySample(int id) override { samples.push_back(id); }
    // The track alone is kept; the other two arguments are dropped, so tests cannot check them
    // here.
    void PlayMusic(int track, int, bool) override
    {
        playing[track] = true;
        musicLog.push_back("play " + std::to_string(track));
    }
    // Logged even when the track was not playing, so musicLog shows each request and playing just
    // the latest state.
    void StopMusic(int track) override
    {
        playing[track] = false;
        musicLog.push_back("stop " + std::to_string(track));
    }
    // count comes first because operator[] would add an entry for a track not yet seen.
    bool IsMusicPlaying(int track) override { return playing.count(track) && playing[track]; }
    void SetCursor(int cursor) override { cursors.push_back(cursor); }
    bool IsEasyPlayer() override { return easy; }
    void Popup(const std::string& text) override { popups.push_back(text); }

    // Counts from the start of the test, or from the last time the test cleared samples.
    int CountSample(int id) const { return static_cast<int>(std::count(samples.begin(), samples.end(), id)); }
};

// Reaches the field's inside to set up exact situations.
struct FieldProbe
{
    // The accessors return references to the field's own members, so a write takes effect at once
    // and skips the field's own steps. A reference to one element goes stale when its vector
    // grows, so fetch it again after adding.
    static std::vector<Fruit>& Fruits(GameField& f) { return f.mFruits; }
    static std::vector<Crow>& Crows(GameField& f) { return f.mCrows; }
    static std::vector<Hedgehog>& Hedgehogs(GameField& f) { return f.mHedgehogs; }
    static std::vector<Caterpillar>& Caterpillars(GameField& f) { return f.mCaterpillars; }
    static std::vector<BonusItem>& BonusItems(GameField& f) { return f.mBonusItems; }
    static std::vector<SlingStone>& Stones(GameField& f) { return f.mStones; }
    static Broom& BroomOf(GameField& f) { return f.mBroom; }
    static AutoCater& Catcher(GameField& f) { return f.mAutoCater; }
    static std::vector<FruitBox>& FruitBoxes(GameField& f) { return f.mFruitBoxes; }
    static BonusSlot& DoubleShot(GameField& f) { return f.mDoubleShot; }
    static BonusSlot& Freeze(GameField& f) { return f.mFreeze; }
    static int& Money(GameField& f) { return f.mMoney; }
    // A bare pointer without a length: the caller must keep the index inside the array.
    static int* Stats(GameField& f) { return f.mStats; }
    // From here on some functions run the field's own methods instead of touching its lists, so
    // their side effects happen too; pushing into Fruits skips them.
    static void AddFruit(GameField& f, const Fruit& fruit) { f.AddFruit(fruit); }
    static bool SpawnFruit(GameField& f, int kind) { return f.SpawnFruit(kind); }
    static void SpawnCrow(GameField& f, int kind) { f.SpawnCrow(kind); }
    static void SpawnHedgehog(GameField& f) { f.SpawnHedgehog(); }
    static void SpawnBonus(GameField& f, int x, int y) { f.SpawnBonus(x, y); }
    static void SpawnCaterpillar(GameField& f, const Fruit& fruit) { f.SpawnCaterpillar(fruit); }
    static bool HitBonus(GameField& f, int x, int y) { return f.HitBonus(x, y); }
    static void AddFloatingText(GameField& f, int x, int y, int value) { f.AddFloatingText(x, y, value); }
    static void UpdateFruits(GameField& f, int tick) { f.UpdateFruits(tick); }
    static void LookForFruit(GameField& f, Crow& crow) { f.CrowLooksForFruit(crow); }
    static BonusSlot& Flash(GameField& f) { return f.mFlash; }
    static BonusSlot& Spray(GameField& f) { return f.mSpray; }
    static bool& LightningOn(GameField& f) { return f.mFlashOn; }
    static int& LightningFrame(GameField& f) { return f.mFlashFrame; }
    static std::vector<FloatingText>& MoneyTexts(GameField& f) { return f.mMoneyTexts; }
    static std::vector<FloatingText>& ComboTexts(GameField& f) { return f.mComboTexts; }
    static Banner& BannerOf(GameField& f) { return f.mBanner; }
    static RainCloud& Rain(GameField& f) { return f.mRainCloud; }
    static int& Wave(GameField& f) { return f.mWave; }
    static DriftingSprite& SkyFlyer(GameField& f) { return f.mSkyFlyer; }
};

// A tree of a kind with its grid at (originX, originY), no blocked cells.
inline Tree MakeTree(int kind, int originX, int originY, int columns = 5, int rows = 5, int imageX = 0,
                     int imageY = 160)
{
    Tree tree;
    // Mind the order: Init takes the image position before the grid origin, while MakeTree takes
    // the origin first so that the image can be left to its defaults.
    tree.Init(kind, imageX, imageY, originX, originY, columns, rows);
    tree.RemoveFruit(0);
    return tree;
}

inline FruitBox MakeBox(int kind)
{
    FruitBox box;
    // Tests use the box for its kind, which decides whether a picked fruit is paid and counted;
    // the remaining values stay zero.
    box.Set(kind, 0, 0, 0, 0);
    return box;
}

// A fruit record at a stage, without touching the generator.
inline Fruit MakeFruit(int kind, int stage, int x, int y, int id)
{
    Fruit fruit;
    fruit.kind = kind;
    fruit.x = x;
    fruit.y = y;
    fruit.id = id;
    fruit.stage = stage;
    // Takes no arguments and so works from the fruit's own fields; keep it after the stage is set.
    fruit.SetStageDuration();
    fruit.cell = stage == STAGE_RIPE ? 2 : 1;
    return fruit;
}

// Runs the field over ticks first..last inclusive.
inline void RunTicks(GameField& field, int first, int last)
{
    // RunTicks(field, 1, 101) makes 101 updates, so a test that goes on by hand continues with
    // tick 102. Nothing runs if last is below first.
    for (int t = first; t <= last; ++t)
        field.Update(t);
}

}  // namespace Garden
