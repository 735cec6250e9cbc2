#pragma once
// The music player: numbered tracks loaded from files, played, paused, faded.
// This base is the silent player: every operation does nothing and those with
// a result return false (TrySetVolume, which waits for nothing, true). The
// application calls Update once per update (every 10 ms) to carry fades on.
// Volumes are 0..1; an offset of -1 gives no start position; fade speeds are
// volume units per update. Main thread, except LoadMusic, which the
// resource-loading thread calls too (the players' track table is locked for
// it: MusicTrackTable), and TrySetVolume, which the crash host calls on
// whatever thread faulted. Every operation on a track number that is not
// loaded does nothing (IsPlaying answers false).
// The fmod player leaves UnloadMusic, UnloadAllMusic, PauseAllMusic,
// ResumeAllMusic, SetSongMaxVolume and SetMusicAmplify to this base.
#include <map>
#include <mutex>
#include <string>

#include <windows.h>

namespace Kite {

// A track's volume and fade as both library players keep them, with the one
// form of their fades. A fade is a property of the track: Update moves the
// volume by the delta until it reaches the maximum or falls below 0.
struct MusicTrackVolume
{
    double volume = 0.0;         // now: 0 after loading and stopping; SetSongVolume may set it above the maximum
    double fadeDelta = 0.0;      // added at each fade step; 0: no fade
    double maxVolume = 1.0;      // where playing starts and a fade in stops
    bool stopWhenFaded = false;  // a fade out that falls below 0 stops the track

    // What one fade step did.
    enum FadeStep {
        FADE_NONE,     // no fade runs: nothing changed
        FADE_MOVED,    // the volume changed (a fade that reached the maximum or 0 ended)
        FADE_SILENCED  // a fade out ended at 0 and the track is to stop
    };

    // Playing from the start: the maximum volume, no fade.
    void StartAtMaximum()
    {
        volume = maxVolume;
        fadeDelta = 0;
    }
    // A fade out by speed per step, whatever the volume now: a track already
    // silent (or one whose fade in began in this update) is faded out too, so
    // that the next step leaves it at 0 and stops it when stopSong is set.
    void StartFadeOut(bool stopSong, double speed)
    {
        fadeDelta = -speed;
        stopWhenFaded = stopSong;
    }
    // One fade step: volume += delta; above the maximum it is held there and
    // the fade ends; below 0 it is held at 0, the fade ends and, with
    // stopWhenFaded, the step says FADE_SILENCED. The caller applies the
    // volume after any step but FADE_NONE and stops the track on FADE_SILENCED.
    FadeStep StepFade()
    {
        if (fadeDelta == 0)
            return FADE_NONE;
        volume += fadeDelta;
        if (volume > maxVolume) {
            volume = maxVolume;
            fadeDelta = 0;
        } else if (volume < 0) {
            volume = 0;
            fadeDelta = 0;
            if (stopWhenFaded)
                return FADE_SILENCED;
        }
        return FADE_MOVED;
    }
};

class MusicInterface
{
public:
    MusicInterface() {}
    // Frees the player's library state; tracks are not unloaded one by one.
    virtual ~MusicInterface() {}

    // Loads a file under a track number; false when it cannot be opened (the
    // silent player: always). A number already loaded keeps its first file.
    virtual bool LoadMusic(int songId, const std::string& fileName);
    // Starts the track from offset at its maximum volume, ending any fade;
    // noLoop plays it once.
    virtual void PlayMusic(int songId, int offset = 0, bool noLoop = false);
    // Stops the track and sets its volume to 0.
    virtual void StopMusic(int songId);
    // Pauses the track where it is; ResumeMusic goes on from there.
    virtual void PauseMusic(int songId);
    virtual void ResumeMusic(int songId);
    // StopMusic for every loaded track.
    virtual void StopAllMusic();
    // Stops the track and frees it; its number is free again.
    virtual void UnloadMusic(int songId);
    // UnloadMusic for every loaded track.
    virtual void UnloadAllMusic();
    // PauseMusic and ResumeMusic for every loaded track (the application's
    // focus and minimising).
    virtual void PauseAllMusic();
    virtual void ResumeAllMusic();
    // Starts the track at its current volume (a stopped one rises from 0),
    // rising by speed per update to its maximum.
    virtual void FadeIn(int songId, int offset = -1, double speed = 0.002, bool noLoop = false);
    // Lowers the track by speed per update, whatever its volume now
    // (MusicTrackVolume::StartFadeOut); stopSong stops it once silent.
    virtual void FadeOut(int songId, bool stopSong = true, double speed = 0.004);
    // FadeOut for every loaded track.
    virtual void FadeOutAll(bool stopSong = true, double speed = 0.004);
    // Sets the track's volume (not limited by its maximum).
    virtual void SetSongVolume(int songId, double volume);
    // Sets the track's maximum volume, lowering its volume to it when above.
    virtual void SetSongMaxVolume(int songId, double maxVolume);
    // Whether the library reports the track as playing (not paused, not stopped).
    virtual bool IsPlaying(int songId);
    // The global music volume, 0..1, on top of every track's own.
    virtual void SetVolume(double volume);
    // SetVolume for a thread that must wait for no other (the crash host, on
    // the thread that faulted): when a lock the player needs is held by
    // another thread, nothing changes and the answer is false; otherwise the
    // volume is set and the answer is true. Any thread.
    virtual bool TrySetVolume(double volume);
    // A tracker module's amplification (amp × 100 for the library).
    virtual void SetMusicAmplify(int songId, double amp);
    // One fade step for every fading track, in track order
    // (MusicTrackVolume::StepFade).
    virtual void Update();
};

// What both library players share: their table of loaded tracks by number, and
// stopping and fading over it. Info is the player's track record (a
// MusicTrackVolume with the library's handles); the player tells how a track's
// volume reaches its library and how a track stops there.
template <class Info>
class MusicTrackTable : public MusicInterface
{
public:
    // The track's record, or null when it is not loaded (for tests: the
    // record is read after the table is let go).
    const Info* GetTrack(int songId) const
    {
        const auto hold = HoldTable();
        auto it = mTracks.find(songId);
        return it == mTracks.end() ? nullptr : &it->second;
    }

    // Volume 0, then the library stops the track.
    void StopMusic(int songId) override
    {
        const auto hold = HoldTable();
        if (Info* info = Find(songId))
            Stop(songId, *info);
    }
    void StopAllMusic() override
    {
        const auto hold = HoldTable();
        for (auto& track : mTracks)
            Stop(track.first, track.second);
    }
    void FadeOut(int songId, bool stopSong = true, double speed = 0.004) override
    {
        const auto hold = HoldTable();
        if (Info* info = Find(songId))
            info->StartFadeOut(stopSong, speed);
    }
    void FadeOutAll(bool stopSong = true, double speed = 0.004) override
    {
        const auto hold = HoldTable();
        for (auto& track : mTracks)
            track.second.StartFadeOut(stopSong, speed);
    }
    void SetSongVolume(int songId, double volume) override
    {
        const auto hold = HoldTable();
        if (Info* info = Find(songId)) {
            info->volume = volume;
            ApplyTrackVolume(songId, *info);
        }
    }
    // SetVolume when the table is free or this thread holds it already (any
    // thread). While another thread holds it, false: nothing changes and no
    // library is entered, in both players alike (the bass player's global
    // volume needs no track, but the holder may be inside the library and
    // waiting there).
    bool TrySetVolume(double volume) override
    {
        std::unique_lock<std::recursive_mutex> hold(mTableLock, std::try_to_lock);
        if (!hold.owns_lock())
            return false;
        SetVolume(volume);
        return true;
    }
    // A fade out that falls silent with the stop mark stops the track first;
    // every step's volume then goes to the library.
    void Update() override
    {
        const auto hold = HoldTable();
        for (auto& track : mTracks) {
            const MusicTrackVolume::FadeStep step = track.second.StepFade();
            if (step == MusicTrackVolume::FADE_SILENCED)
                StopTrack(track.first, track.second);
            if (step != MusicTrackVolume::FADE_NONE)
                ApplyTrackVolume(track.first, track.second);
        }
    }

protected:
    // Hands the track's volume (with any global volume of the player) to the library.
    virtual void ApplyTrackVolume(int songId, const Info& info) = 0;
    // The library stops the track; its record is left as it is.
    virtual void StopTrack(int songId, const Info& info) = 0;

    // Holds the track table until the result goes: every operation that reads
    // or changes it holds it, as LoadMusic runs in the loading thread while
    // the main thread plays and fades. The same thread may hold it again.
    std::lock_guard<std::recursive_mutex> HoldTable() const
    {
        return std::lock_guard<std::recursive_mutex>(mTableLock);
    }

    // Enters a loaded track under its number, holding the table (a number
    // already loaded keeps its first record). Any thread.
    void AddTrack(int songId, const Info& info)
    {
        const auto hold = HoldTable();
        mTracks.insert(std::make_pair(songId, info));
    }

    // The track's record, or null when it is not loaded (the caller holds the table).
    Info* Find(int songId)
    {
        auto it = mTracks.find(songId);
        return it == mTracks.end() ? nullptr : &it->second;
    }

    std::map<int, Info> mTracks;  // by track number, in track order (HoldTable)

private:
    mutable std::recursive_mutex mTableLock;  // guards mTracks
    void Stop(int songId, Info& info)
    {
        info.volume = 0;
        StopTrack(songId, info);
    }
};

// The music player for the application: the silent player when sound is off,
// the fmod player in FMOD mode, otherwise the bass player. The window is the
// one the library binds to; the player returned is the caller's.
MusicInterface* CreateMusicPlayer(HWND window, bool soundOff, bool fmodMode);

}  // namespace Kite
