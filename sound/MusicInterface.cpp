/*
 * Gives the music operations empty default bodies and picks the player to create. Because the base
 * class can be instantiated, callers get a working object even without sound and need no null
 * check, and a player overrides just the operations it supports.
 */
#include "sound/MusicInterface.h"

#include "sound/BassMusicInterface.h"
#include "sound/FModMusicInterface.h"

namespace Kite {

bool MusicInterface::LoadMusic(int, const std::string&)
{
    return false;
}
void MusicInterface::PlayMusic(int, int, bool)
{}
void MusicInterface::StopMusic(int)
{}
void MusicInterface::StopAllMusic()
{}
void MusicInterface::UnloadMusic(int)
{}
void MusicInterface::UnloadAllMusic()
{}
void MusicInterface::PauseAllMusic()
{}
void MusicInterface::ResumeAllMusic()
{}
void MusicInterface::PauseMusic(int)
{}
void MusicInterface::ResumeMusic(int)
{}
void MusicInterface::FadeIn(int, int, double, bool)
{}
void MusicInterface::FadeOut(int, bool, double)
{}
void MusicInterface::FadeOutAll(bool, double)
{}
void MusicInterface::SetSongVolume(int, double)
{}
void MusicInterface::SetSongMaxVolume(int, double)
{}
bool MusicInterface::IsPlaying(int)
{
    return false;
}
void MusicInterface::SetVolume(double)
{}
bool MusicInterface::TrySetVolume(double volume)
{
    // A virtual call, so a player that overrides SetVolume alone still has its volume set through
    // here.
    SetVolume(volume);
    return true;
}
void MusicInterface::SetMusicAmplify(int, double)
{}
void MusicInterface::Update()
{}

MusicInterface* CreateMusicPlayer(HWND window, bool soundOff, bool fmodMode)
{
    // Tested first, so sound off wins even when fmodMode is set too.
    if (soundOff)
        return new MusicInterface();
    if (fmodMode)
        return new FModMusicInterface(window);
    return new BassMusicInterface(window);
}

}  // namespace Kite
