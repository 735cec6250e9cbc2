#pragma once
// A channel on a duplicate of a loaded sound's DirectSound buffer, so that many
// channels share one copy of the sound data. Without a source buffer the channel
// is silent: it accepts every call, never plays and reports Play as false.
#include <windows.h>

#include <mmsystem.h>

#include <dsound.h>

#include "sound/SoundInstance.h"

namespace Kite {

class DSoundManager;

class DSoundInstance : public SoundInstance
{
public:
    // Duplicates source through the manager's device. A failed duplication is
    // fatal: a box titled "Hey" names the DirectSound error for the usual
    // codes, then the process ends with exit code 0.
    DSoundInstance(DSoundManager* manager, IDirectSoundBuffer* source);
    ~DSoundInstance() override;

    void Release() override;
    void SetBaseVolume(double volume) override;
    void SetBasePan(int pan) override;
    void AdjustPitch(double steps) override;
    void SetVolume(double volume) override;
    void SetPan(int pan) override;
    bool Play(bool looping, bool autoRelease) override;
    void Stop() override;
    bool IsPlaying() override;
    bool IsReleased() override;
    double GetVolume() override;

    // The manager's stop of every sound keeps the mark that Stop clears.
    bool GetAutoRelease() const { return mAutoRelease; }
    void SetAutoRelease(bool autoRelease) { mAutoRelease = autoRelease; }
    IDirectSoundBuffer* GetBuffer() const { return mBuffer; }

    // The rate AdjustPitch sets: base × 2^(steps/12), held within 100..100000.
    static DWORD PitchedFrequency(DWORD base, double steps);

private:
    void ApplyVolume();
    void ApplyPan();

    DSoundManager* mManager;
    IDirectSoundBuffer* mSource;
    IDirectSoundBuffer* mBuffer = nullptr;
    bool mAutoRelease = false;
    bool mHasPlayed = false;
    bool mReleased = false;
    int mBasePan = 0;
    double mBaseVolume = 1.0;
    int mPan = 0;
    double mVolume = 1.0;
    DWORD mDefaultFrequency = 44100;
};

}  // namespace Kite
