#pragma once
// The music player over fmod.dll (FMOD mode; the game never selects it).
// Tracks are library songs (modules) loaded by LoadMusic, or samples converted
// once to "cached_" WAV files beside their source and played on the library
// channel whose number is the track number.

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

class FModMusicInterface : public MusicTrackTable<FModMusicInfo>
{
public:
    // Acquires the library (a missing one ends the process); the sound manager
    // in FMOD mode initialises it.
    explicit FModMusicInterface(HWND window);
    ~FModMusicInterface() override;

    bool LoadMusic(int songId, const std::string& fileName) override;
    void PlayMusic(int songId, int offset = 0, bool noLoop = false) override;
    void PauseMusic(int songId) override;
    void ResumeMusic(int songId) override;
    void FadeIn(int songId, int offset = -1, double speed = 0.002, bool noLoop = false) override;
    bool IsPlaying(int songId) override;
    void SetVolume(double volume) override;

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

protected:
    // A module's master volume or a sample channel's volume: the scale × the
    // global volume × the track's volume.
    void ApplyTrackVolume(int songId, const FModMusicInfo& info) override;
    // FMUSIC_StopSong for a module, FSOUND_StopSound on the track's channel for a sample.
    void StopTrack(int songId, const FModMusicInfo& info) override;

private:
    void StartSample(int songId, const FModMusicInfo& info);

    double mGlobalVolume = 1.0;
    int mModuleVolumeScale = 100;
    int mSampleVolumeScale = 100;
    FmodLibrary* mLib;
};

}  // namespace Kite
