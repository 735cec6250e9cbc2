#pragma once
// The music player over bass.dll (loaded at run time; see BassLibrary.h).
// Files ending in .wav, .ogg or .mp3 (any case) are streams, anything else a
// tracker module. Fades are carried on by Update, one step per call.
#include "sound/MusicInterface.h"

namespace Kite {

struct BassLibrary;

// One loaded track: the library's handle and the track's volume and fade.
struct BassMusicInfo : MusicTrackVolume
{
    DWORD moduleHandle = 0;  // a tracker module, 0 for a stream
    DWORD streamHandle = 0;  // a stream, 0 for a module

    // The handle the channel calls take: the module's, else the stream's.
    DWORD Handle() const { return moduleHandle ? moduleHandle : streamHandle; }
};

class BassMusicInterface : public MusicTrackTable<BassMusicInfo>
{
public:
    // Acquires the library (a missing one ends the process) and starts it on the
    // window, keeping the system's wave-out volume as it was.
    explicit BassMusicInterface(HWND window);
    ~BassMusicInterface() override;

    bool LoadMusic(int songId, const std::string& fileName) override;
    void PlayMusic(int songId, int offset = 0, bool noLoop = false) override;
    void PauseMusic(int songId) override;
    void ResumeMusic(int songId) override;
    void UnloadMusic(int songId) override;
    void UnloadAllMusic() override;
    void PauseAllMusic() override;
    void ResumeAllMusic() override;
    void FadeIn(int songId, int offset = -1, double speed = 0.002, bool noLoop = false) override;
    void SetSongMaxVolume(int songId, double maxVolume) override;
    bool IsPlaying(int songId) override;
    void SetVolume(double volume) override;
    void SetMusicAmplify(int songId, double amp) override;

    // Whether the library has the 2.x interface.
    bool IsVersion2() const;

protected:
    // BASS_ChannelSetAttributes with the volume in percent, frequency and pan left.
    void ApplyTrackVolume(int songId, const BassMusicInfo& info) override;
    // BASS_ChannelStop.
    void StopTrack(int songId, const BassMusicInfo& info) override;

private:
    void Start(const BassMusicInfo& info, int offset, bool noLoop, bool fadeIn);
    void Free(const BassMusicInfo& info);

    int mVolumeScaleV1 = 40;
    BassLibrary* mLib;
};

}  // namespace Kite
