// Starting a level on the board: the level file, the field's set-up and the
// garden's pictures from the player's record.
#include "core/Common.h"
#include "core/MTRand.h"
#include "game/boards/BoardHost.h"
#include "game/boards/PlayBoard.h"
#include "game/boards/Progress.h"
#include "game/play/LevelReader.h"
#include "game/play/ProfileRecord.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace Garden {

namespace {

// Number is the one-based file number: Story, easy, 7 gives "levels/easy/story/level7.xml".
std::string LevelPath(bool survive, bool easy, int number)
{
    return Kite::StrFormat("levels/%s%s/level%i.xml", easy ? "easy/" : "", survive ? "survive" : "story", number);
}

}  // namespace

// Expects a field that has just been reset, and fills it from the level file. On failure it
// reports through the host and returns false, leaving mode, level and cursor option unset.
bool PlayBoard::LoadLevel(int level)
{
    ProfileRecord record;
    if (mHost)
        mHost->GetRecord(record);
    const bool easy = record.easyMode != 0;
    SetEasyLevels(easy);
    if (!LoadLevelFile(LevelPath(mSurvive, easy, level), mField, mHost)) {
        if (mHost)
            mHost->ShowErrorAndExit("Failed to load game level.", true);
        return false;
    }
    mField.SetSurviveMode(mSurvive);
    mField.SetLevel(level);
    // Reset clears the field's cursor option: hand it over again.
    mField.SetCustomCursor(mHost && mHost->IsCustomCursorOn());
    return true;
}

// Runs five loads in order and stops at the first that fails. The level must be loaded already,
// because the field's day flag picks the sky.
bool PlayBoard::LoadGarden(int artLevel, bool countSteps)
{
    // The load runs while the argument is evaluated, so a step is counted only after its load has
    // succeeded.
    auto step = [&](bool ok) {
        if (ok && countSteps && mHost)
            mHost->AddLoadingStep();
        return ok;
    };
    if (!step(mField.IsDay() ? mArt.LoadDaySky() : mArt.LoadNightSky()))
        return false;
    if (!step(mArt.LoadAmbientAnim(artLevel, true)))
        return false;
    if (!step(mArt.LoadGardenBackground(mHost, artLevel, true)))
        return false;
    if (!step(mArt.LoadGardenLayers(mHost, artLevel)))
        return false;
    if (!step(mArt.ComposeGarden(mHost, artLevel, true)))
        return false;
    // The field gets its pictures only once all five loads have succeeded.
    mField.SetLevelArt(mArt.MakeFieldArt());
    return true;
}

// The record counts levels from zero and the files from one, so recordLevel 0 loads level1.xml.
// Returns false as soon as one stage fails.
bool PlayBoard::StartLevel(int recordLevel)
{
    if (!mSurvive)
        sStoryExitDialog = false;
    const int level = recordLevel + 1;
    mField.Reset();
    if (!LoadLevel(level))
        return false;
    if (!mArt.LoadCommon(mHost, level, !mSurvive)) {
        if (mHost)
            mHost->ShowErrorAndExit(mSurvive ? "Failed to initializa game level." : "Failed to initialize game level.",
                                    true);
        return false;
    }
    if (mHost)
        mHost->AddLoadingStep();
    // Story uses its own level's pictures; in Survive the choice also depends on how far the
    // player has got in Story.
    int artLevel = level;
    if (mSurvive) {
        ProfileRecord record;
        if (mHost)
            mHost->GetRecord(record);
        artLevel = SurviveArtLevel(level, record.storyReached);
    }
    if (!LoadGarden(artLevel, true))
        return false;
    // Holds the calling thread for the set time; 0 skips the wait.
    if (mLoadPauseMs > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(mLoadPauseMs));
    PointerCursor();
    return true;
}

// Goes on to the level in the player's record without calling LoadCommon, so it relies on
// StartLevel having loaded the common pictures before. No loading steps are reported.
bool PlayBoard::StartNextLevel()
{
    ProfileRecord record;
    if (mHost)
        mHost->GetRecord(record);
    // The cap keeps the number at 43: a storyLevel of 42 gives 43, and so does 43.
    const int level = std::min(record.storyLevel + 1, 43);
    mField.Reset();
    ResetState();
    if (!LoadLevel(level))
        return false;
    if (!LoadGarden(level, false))
        return false;
    // Play begins only after both loads have succeeded.
    mPhase = PHASE_PLAY;
    if (mHost) {
        mHost->StopAllMusic();
        mHost->PlayMusic(MUSIC_LEVEL_FIRST + Kite::Rand() % MUSIC_LEVEL_COUNT, 0, true);
    }
    return true;
}

}  // namespace Garden
