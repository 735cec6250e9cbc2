#pragma once
// The music player over fmod.dll (FMOD mode; the game never selects it).
// Tracks are library songs (modules) loaded by LoadMusic, or samples converted
// once to "cached_" WAV files beside their source and played on the library
// channel whose number is the track number.
#include <map>

#include "sound/FmodLibrary.h"
#include "sound/MusicInterface.h"

namespace Kite {

// One loaded track: the library's sample or song and the track's volume and fade.
struct FModMusicInfo : MusicTrackVolume
{
    FmodLibrary::FSample sample = nullptr;  // set for a sample track
    FmodLibrary::FModule module = nullptr;  // set for a module track
    bool looping = false;                   // samples only
};

class FModMusicInterface : public MusicInterface
{
public:
    // Acquires the library (a missing one ends the process); the sound manager
    // in FMOD mode initialises it.
    explicit FModMusicInterface(HWND window);
    ~FModMusicInterface() override;

    bool LoadMusic(int songId, const std::string& fileName) override;
    void PlayMusic(int songId, int offset = 0, bool noLoop = false) override;
    void StopMusic(int songId) override;
    void PauseMusic(int songId) override;
    void ResumeMusic(int songId) override;
    void StopAllMusic() override;
    void FadeIn(int songId, int offset = -1, double speed = 0.002, bool noLoop = false) override;
    void FadeOut(int songId, bool stopSong = true, double speed = 0.004) override;
    void FadeOutAll(bool stopSong = true, double speed = 0.004) override;
    void SetSongVolume(int songId, double volume) override;
    bool IsPlaying(int songId) override;
    void SetVolume(double volume) override;
    void Update() override;

    // A two-part sample: the intro followed by the loop, looping over the loop
    // part. Names are given without extension. False when either part does not load.
    virtual bool LoadSampleLooped(int songId, const std::string& introName, const std::string& loopName, bool looping);
    // A sample named without extension (see ConvertSample); false when it does not load.
    virtual bool LoadSample(int songId, const std::string& fileName, bool looping);

    // The converted path of a sample name: its folder + "cached_" + its file name + ".wav".
    static std::string CachedSamplePath(const std::string& name);
    // Loads the converted WAV when there is one; otherwise name + ".ogg", writing
    // the converted WAV from it. None when neither loads.
    FmodLibrary::FSample ConvertSample(const std::string& name);

    const FModMusicInfo* GetTrack(int songId) const;

private:
    FModMusicInfo* Find(int songId);
    void ApplyVolume(int songId, const FModMusicInfo& info);
    void StartSample(int songId, const FModMusicInfo& info);
    void Stop(int songId, const FModMusicInfo& info);

    std::map<int, FModMusicInfo> mTracks;
    double mGlobalVolume = 1.0;
    int mModuleVolumeScale = 100;
    int mSampleVolumeScale = 100;
    FmodLibrary* mLib;
};

}  // namespace Kite
