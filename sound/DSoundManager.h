#pragma once
// The application's sound manager. This build runs it without an output
// device: sounds are accepted and remembered by id, and no sound instance is
// handed out, so every play request is silently skipped.
#include "sound/SoundManager.h"

namespace Kite {

class DSoundManager : public SoundManager
{
public:
    static const unsigned int kMaxSoundId = 256;

    DSoundManager(HWND window, bool fmodMode);
    ~DSoundManager() override;

    bool Initialized() override;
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

    // Read-backs of the stored state.
    HWND GetWindow() const { return mWindow; }
    double GetVolume() const { return mVolume; }
    bool HasSound(unsigned int id) const { return id < kMaxSoundId && !mFileNames[id].empty(); }

private:
    HWND mWindow;
    bool mFmodMode;
    double mVolume;
    double mMasterVolume;
    std::string mFileNames[kMaxSoundId];
    double mBaseVolumes[kMaxSoundId];
    int mBasePans[kMaxSoundId];
};

}  // namespace Kite
