#pragma once
// The music player. This base is the silent player: it loads nothing and
// plays nothing; music back ends derive from it.
#include <string>

#include <windows.h>

namespace Kite {

class MusicInterface
{
public:
    MusicInterface() {}
    virtual ~MusicInterface() {}

    virtual bool LoadMusic(int songId, const std::string& fileName);
    virtual void PlayMusic(int songId, int offset = 0, bool noLoop = false);
    virtual void StopMusic(int songId);
    virtual void StopAllMusic();
    virtual void UnloadMusic(int songId);
    virtual void UnloadAllMusic();
    virtual void PauseAllMusic();
    virtual void ResumeAllMusic();
    virtual void PauseMusic(int songId);
    virtual void ResumeMusic(int songId);
    virtual void FadeIn(int songId, int offset = -1, double speed = 0.002, bool noLoop = false);
    virtual void FadeOut(int songId, bool stopSong = true, double speed = 0.004);
    virtual void FadeOutAll(bool stopSong = true, double speed = 0.004);
    virtual void SetSongVolume(int songId, double volume);
    virtual bool IsPlaying(int songId);
    virtual void SetVolume(double volume);
    virtual void SetMusicAmplify(int songId, double amp);
    virtual void Update();
};

// The music player for the application: the silent player when sound is off,
// otherwise the back end for the library in use (FMOD mode or the default one).
// Music back ends given the window live in this folder; the player returned is
// the caller's.
MusicInterface* CreateMusicPlayer(HWND window, bool soundOff, bool fmodMode);

}  // namespace Kite
