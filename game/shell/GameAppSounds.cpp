// GameApp: the game's sound effects and music tracks.
#include "game/shell/GameApp.h"

#include "sound/MusicInterface.h"
#include "sound/SoundManager.h"

namespace Garden {

namespace {

struct SoundFile
{
    int id;
    const char* name;  // under "sound/", without extension
};

// In load order. Sound 2 ("pclick") comes with the start-up; ids 0, 11, 18
// and 25 hold nothing.
const SoundFile kSounds[] = {
    {1, "error"},   {3, "checkbox"}, {4, "key"},        {5, "cashreg"},  {6, "crow"},       {7, "shot"},
    {8, "ready"},   {9, "drop"},     {10, "rot"},       {12, "thunder"}, {13, "take"},      {14, "take2"},
    {15, "gold"},   {16, "combo"},   {26, "combo2"},    {27, "combo3"},  {17, "nbeep"},     {19, "siren"},
    {20, "reload"}, {21, "spray"},   {22, "moneyback"}, {23, "popup"},   {24, "magicshot"}, {28, "frog"},
};

// Tracks 1 (menu) and 13 (intro) come with the start-up.
const SoundFile kMusic[] = {
    {10, "sound/clock.ogg"},   {11, "sound/broom.ogg"},    {12, "sound/rain.ogg"},
    {2, "sound/gameover.ogg"}, {3, "sound/completed.ogg"}, {4, "sound/granny.ogg"},
    {5, "sound/harmonic.ogg"}, {6, "sound/forest.ogg"},    {7, "sound/statistic.ogg"},
};

}  // namespace

void GameApp::LoadSounds()
{
    if (mSoundsLoaded)
        return;
    for (const SoundFile& sound : kSounds) {
        if (mSoundManager && !mSoundManager->LoadSound(sound.id, std::string("sound/") + sound.name)) {
            mShutdownRequested = true;
            Popup(std::string("There was an error loading sounds/") + sound.name);
            return;
        }
    }
    if (mMusicInterface) {
        for (const SoundFile& track : kMusic)
            mMusicInterface->LoadMusic(track.id, track.name);
    }
    mSoundsLoaded = true;
}

}  // namespace Garden
