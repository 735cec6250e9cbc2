// GameApp: the game's sound effects and music tracks, each id (SoundIds.h)
// with its file.
#include "game/shell/GameApp.h"

#include "game/play/SoundIds.h"
#include "sound/MusicInterface.h"
#include "sound/SoundManager.h"

namespace Garden {

namespace {

// Pairs sound and music ids with their files and loads them in two stages. LoadStartSounds fetches
// the little the intro needs, and LoadSounds later fetches the rest, once, guarded by
// mSoundsLoaded. Either manager may be null, and its entries are then passed over. A sound effect
// that fails to load sets mShutdownRequested, which the Enter steps of the screens check before
// they show a board.
struct SoundFile
{
    int id;
    const char* name;  // under "sound/", without extension
};

// Loaded by LoadSounds, in this order.
const SoundFile kSounds[] = {
    {SOUND_ERROR, "error"},         {SOUND_CHECKBOX, "checkbox"},  {SOUND_KEY, "key"},
    {SOUND_MONEY_BONUS, "cashreg"}, {SOUND_CROW_HIT, "crow"},      {SOUND_SHOT, "shot"},
    {SOUND_FRUIT_RIPE, "ready"},    {SOUND_FRUIT_DROPPED, "drop"}, {SOUND_FRUIT_ROTTED, "rot"},
    {SOUND_FLASH, "thunder"},       {SOUND_FRUIT_TAKEN, "take"},   {SOUND_BONUS_CAUGHT, "take2"},
    {SOUND_GOLD_RIPE, "gold"},      {SOUND_COMBO, "combo"},        {SOUND_COMBO_FIVE, "combo2"},
    {SOUND_COMBO_TEN, "combo3"},    {SOUND_POINT_BEEP, "nbeep"},   {SOUND_SIREN, "siren"},
    {SOUND_DOUBLE_SHOT, "reload"},  {SOUND_SPRAY, "spray"},        {SOUND_MONEY_LOST, "moneyback"},
    {SOUND_POPUP, "popup"},         {SOUND_HELPER, "magicshot"},   {SOUND_FROG, "frog"},
};

// Unlike a SoundFile name, the path is complete with folder and extension and goes to LoadMusic as
// it stands.
struct MusicFile
{
    int id;
    const char* path;
};

// Loaded by LoadSounds, in this order.
const MusicFile kMusic[] = {
    {MUSIC_FREEZE, "sound/clock.ogg"},
    {MUSIC_BROOM, "sound/broom.ogg"},
    {MUSIC_RAIN, "sound/rain.ogg"},
    {MUSIC_GAME_OVER, "sound/gameover.ogg"},
    {MUSIC_COMPLETED, "sound/completed.ogg"},
    {MUSIC_LEVEL_FIRST, "sound/granny.ogg"},
    {MUSIC_LEVEL_FIRST + 1, "sound/harmonic.ogg"},
    {MUSIC_LEVEL_FIRST + 2, "sound/forest.ogg"},
    {MUSIC_STATISTICS, "sound/statistic.ogg"},
};

// What the intro needs, loaded by the start-up: its music, the menu's and
// the click.
const MusicFile kStartMusic[] = {
    {MUSIC_MENU, "sound/menu.ogg"},
    {MUSIC_INTRO, "sound/intro.ogg"},
};
const SoundFile kStartSound = {SOUND_PANEL_CLICK, "pclick"};

}  // namespace

// No flag guards this one, so each call loads its files again.
void GameApp::LoadStartSounds()
{
    if (mMusicInterface) {
        for (const MusicFile& track : kStartMusic)
            mMusicInterface->LoadMusic(track.id, track.path);
    }
    if (mSoundManager)
        mSoundManager->LoadSound(kStartSound.id, std::string("sound/") + kStartSound.name);
}

void GameApp::LoadSounds()
{
    if (mSoundsLoaded)
        return;
    for (const SoundFile& sound : kSounds) {
        // The folder is put in front of the bare name: "crow" is asked for as "sound/crow".
        // Without a sound manager the test fails at its first half, so no entry counts as an
        // error.
        if (mSoundManager && !mSoundManager->LoadSound(sound.id, std::string("sound/") + sound.name)) {
            // The return below leaves mSoundsLoaded false, so another call would start again from
            // the first sound.
            mShutdownRequested = true;
            Popup(std::string("There was an error loading sounds/") + sound.name);
            return;
        }
    }
    if (mMusicInterface) {
        for (const MusicFile& track : kMusic)
            mMusicInterface->LoadMusic(track.id, track.path);
    }
    mSoundsLoaded = true;
}

}  // namespace Garden
