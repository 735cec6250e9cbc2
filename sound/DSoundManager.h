#pragma once
// The sound manager over DirectSound. Each loaded id holds one static buffer
// with the whole decoded sound; each channel plays a duplicate of it. Loading
// tries the sound cache ("cached\" + name + ".wav"), then name + ".wav", then
// (FMOD mode) ".mp3", ".ogg" and ".au", writing the cache after a decode.
// Without a window, or when no device opens, the manager is silent: loads
// succeed without reading anything and channels accept every call.
#include <cstdint>
#include <memory>
#include <string>

#include <windows.h>

#include <mmsystem.h>

#include <dsound.h>

#include "sound/SoundManager.h"

namespace Kite {

class DSoundInstance;
struct FmodLibrary;
struct PcmSound;

class DSoundManager : public SoundManager
{
public:
    static const unsigned int kMaxSoundId = 256;
    static const int kMaxChannels = 32;

    // window: the main window, or none for a silent manager. fmodMode keeps the
    // fmod library initialised for MP3 decoding.
    DSoundManager(HWND window, bool fmodMode);
    ~DSoundManager() override;

    bool Initialized() override;
    int LoadSoundAuto(const std::string& fileName) override;
    bool LoadSound(unsigned int id, const std::string& fileName) override;
    void ReleaseSound(unsigned int id) override;
    void SetVolume(double volume) override;
    bool SetBaseVolume(unsigned int id, double volume) override;
    bool SetBasePan(unsigned int id, int pan) override;
    SoundInstance* GetSoundInstance(unsigned int id) override;
    void ReleaseSounds() override;
    void ReleaseChannels() override;
    double GetMasterVolume() override;
    void SetMasterVolume(double volume) override;
    void Flush() override;
    void SetCooperativeWindow(HWND window, bool windowed) override;
    void StopAllSounds() override;

    // Linear volume to DirectSound attenuation (hundredths of a decibel):
    // trunc((log10(9v + 1) - 1) × 2333), and -10000 (silence) below -2000.
    static int VolumeToDB(double volume);

    // The loaders: each creates the id's buffer from one file and records its
    // size. True when the buffer now holds the sound; a loader that fails leaves
    // the id empty.
    bool ReadWavFile(unsigned int id, const std::string& path);
    bool LoadOggFile(unsigned int id, const std::string& path);
    bool LoadAuFile(unsigned int id, const std::string& path);
    bool LoadMp3File(unsigned int id, const std::string& path);  // false outside FMOD mode
    // Writes the id's sound as a cache file naming sourcePath and its file time.
    // Nothing is written for an empty cache path, an id above 255 or an empty id.
    bool WriteCacheWav(unsigned int id, const std::string& cachePath, const std::string& sourcePath);
    // The file's last-write time (Windows file time); false and 0 when the file
    // cannot be opened for reading.
    static bool GetFileWriteTime(const std::string& path, uint64_t& fileTime);
    // The cache path of a sound name, or "" for a name that is not relative
    // (2 characters or fewer, starting with '\' or '/', or a drive "x:").
    static std::string CachePath(const std::string& name);

    // State read by the channels and by tests.
    IDirectSound* GetDirectSound() const { return mDirectSound; }
    double GetVolume() const { return mVolume; }
    bool HasSound(unsigned int id) const { return id < kMaxSoundId && mBuffers[id] != nullptr; }
    uint32_t GetSoundSize(unsigned int id) const { return id < kMaxSoundId ? mSizes[id] : 0; }

private:
    // Puts decoded PCM into a new buffer for the id; on failure the id is empty.
    bool StorePcm(unsigned int id, const PcmSound& sound);
    // A free slot (sweeping finished channels at most once per second), or -1.
    int FindFreeChannel();
    void ReleaseFinishedChannels();

    IDirectSoundBuffer* mBuffers[kMaxSoundId] = {};
    IDirectSoundBuffer* mPrimaryBuffer = nullptr;
    uint32_t mSizes[kMaxSoundId] = {};
    double mBaseVolumes[kMaxSoundId];
    int mBasePans[kMaxSoundId];
    std::unique_ptr<DSoundInstance> mChannels[kMaxChannels];
    double mVolume = 1.0;
    uint32_t mLastSweep = 0;
    IDirectSound* mDirectSound = nullptr;
    bool mFmodMode;
    HMODULE mDSoundLibrary = nullptr;  // our own reference to dsound.dll while a device exists
    FmodLibrary* mFmod = nullptr;      // FMOD mode with a device: kept initialised for MP3 decoding
};

}  // namespace Kite
