#pragma once
// The music player: numbered tracks loaded from files, played, paused, faded.
// This base is the silent player: every operation does nothing and those with
// a result return false. The application calls Update once per update (every
// 10 ms) to carry fades on. Volumes are 0..1; an offset of -1 gives no start
// position; fade speeds are volume units per update. Main thread, except
// LoadMusic, which the resource-loading thread calls too.
#include <string>

#include <windows.h>

namespace Kite {

class MusicInterface
{
public:
    MusicInterface() {}
    virtual ~MusicInterface() {}

    // Loads a file under a track number; false when it cannot be opened.
    virtual bool LoadMusic(int songId, const std::string& fileName);
    // Starts the track from offset at its maximum volume; noLoop plays it once.
    virtual void PlayMusic(int songId, int offset = 0, bool noLoop = false);
    // Stops the track and sets its volume to 0.
    virtual void StopMusic(int songId);
    virtual void PauseMusic(int songId);
    virtual void ResumeMusic(int songId);
    virtual void StopAllMusic();
    virtual void UnloadMusic(int songId);
    virtual void UnloadAllMusic();
    virtual void PauseAllMusic();
    virtual void ResumeAllMusic();
    // Starts the track at its current volume, rising by speed per update to its maximum.
    virtual void FadeIn(int songId, int offset = -1, double speed = 0.002, bool noLoop = false);
    // Lowers the track by speed per update; stopSong stops it once silent.
    virtual void FadeOut(int songId, bool stopSong = true, double speed = 0.004);
    virtual void FadeOutAll(bool stopSong = true, double speed = 0.004);
    // Sets the track's volume (not limited by its maximum).
    virtual void SetSongVolume(int songId, double volume);
    // Sets the track's maximum volume, lowering its volume to it when above.
    virtual void SetSongMaxVolume(int songId, double maxVolume);
    virtual bool IsPlaying(int songId);
    // The global music volume.
    virtual void SetVolume(double volume);
    virtual void SetMusicAmplify(int songId, double amp);
    // One fade step for every fading track.
    virtual void Update();
};

// The music player for the application: the silent player when sound is off,
// the fmod player in FMOD mode, otherwise the bass player. The window is the
// one the library binds to; the player returned is the caller's.
MusicInterface* CreateMusicPlayer(HWND window, bool soundOff, bool fmodMode);

}  // namespace Kite
