/*
 * Represents one playable voice, made by duplicating a source DirectSound buffer so that it has
 * its own position, volume, pan and pitch. Base and current settings are stored apart and combined
 * whenever either changes. The voice's life is tracked by flags: Play marks it as started, and
 * polling IsReleased retires an auto-release voice once it has finished. With a null source it has
 * no buffer and stays silent, but still keeps its settings and flags.
 */
#include "sound/DSoundInstance.h"

#include <cmath>
#include <cstdlib>

#include "sound/DSoundManager.h"
#include "sound/SoundHost.h"

namespace Kite {

namespace {

// The duplication errors a box is shown for, by their DirectSound names.
const char* DuplicationErrorName(HRESULT result)
{
    switch (result) {
    case DSERR_ALLOCATED:
        return "DSERR_ALLOCATED";
    case DSERR_OUTOFMEMORY:
        return "DSERR_OUTOFMEMORY";
    case DSERR_INVALIDPARAM:
        return "DSERR_INVALIDPARAM";
    case DSERR_INVALIDCALL:
        return "DSERR_INVALIDCALL";
    case DSERR_UNINITIALIZED:
        return "DSERR_UNINITIALIZED";
    default:
        return nullptr;
    }
}

}  // namespace

DSoundInstance::DSoundInstance(DSoundManager* manager, IDirectSoundBuffer* source) : mManager(manager), mSource(source)
{
    if (mSource) {
        IDirectSound* device = mManager->GetDirectSound();
        // A missing device is treated as a failed duplication, so both take the same exit below.
        const HRESULT result = device ? device->DuplicateSoundBuffer(mSource, &mBuffer) : DSERR_UNINITIALIZED;
        if (FAILED(result) || !mBuffer) {
            if (const char* name = DuplicationErrorName(result))
                SoundMessageBox(nullptr, name, "Hey", MB_OK);
            std::exit(0);
        }
        // Pitch changes start from this original rate, so repeated calls to AdjustPitch do not add
        // up.
        mBuffer->GetFrequency(&mDefaultFrequency);
    }
    ApplyVolume();
}

DSoundInstance::~DSoundInstance()
{
    if (mBuffer)
        mBuffer->Release();
}

void DSoundInstance::ApplyVolume()
{
    // The three volumes multiply, so a zero in any of them silences the voice: 0.5 * 0.5 * 1 asks
    // for 0.25.
    if (mBuffer)
        mBuffer->SetVolume(DSoundManager::VolumeToDB(mManager->GetVolume() * mVolume * mBaseVolume));
}

void DSoundInstance::ApplyPan()
{
    // Pans add instead, in DirectSound's hundredths of a decibel.
    if (mBuffer)
        mBuffer->SetPan(mPan + mBasePan);
}

void DSoundInstance::SetBaseVolume(double volume)
{
    mBaseVolume = volume;
    ApplyVolume();
}

void DSoundInstance::SetBasePan(int pan)
{
    mBasePan = pan;
    ApplyPan();
}

void DSoundInstance::SetVolume(double volume)
{
    mVolume = volume;
    ApplyVolume();
}

void DSoundInstance::SetPan(int pan)
{
    mPan = pan;
    ApplyPan();
}

double DSoundInstance::GetVolume()
{
    return mVolume;
}

DWORD DSoundInstance::PitchedFrequency(DWORD base, double steps)
{
    // The factor is the twelfth root of 2, one semitone per step: 12 steps from 22050 give about
    // 44100. The result is held between 100 and 100000, so 24 steps up from 44100 end at 100000.
    double f = base * std::pow(1.0594630943592953, steps);
    if (f < 100)
        f = 100;
    if (f > 100000)
        f = 100000;
    return DWORD(f);
}

void DSoundInstance::AdjustPitch(double steps)
{
    if (mBuffer)
        mBuffer->SetFrequency(PitchedFrequency(mDefaultFrequency, steps));
}

bool DSoundInstance::Play(bool looping, bool autoRelease)
{
    // Stop rewinds the buffer and clears mAutoRelease, so it has to come before that flag is set.
    Stop();
    mHasPlayed = true;
    mAutoRelease = autoRelease;
    if (!mBuffer)
        return false;
    return SUCCEEDED(mBuffer->Play(0, 0, looping ? DSBPLAY_LOOPING : 0));
}

void DSoundInstance::Stop()
{
    if (mBuffer) {
        mBuffer->Stop();
        mBuffer->SetCurrentPosition(0);
        // A voice stopped by hand is no longer released automatically; its owner can play it again
        // or call Release.
        mAutoRelease = false;
    }
}

bool DSoundInstance::IsPlaying()
{
    if (!mHasPlayed || !mBuffer)
        return false;
    DWORD status = 0;
    if (FAILED(mBuffer->GetStatus(&status)))
        return false;
    return (status & DSBSTATUS_PLAYING) != 0;
}

bool DSoundInstance::IsReleased()
{
    // This query also changes state: the first poll after an auto-release sound ends does the
    // release. The mHasPlayed test keeps a voice that has not started from being taken for a
    // finished one.
    if (!mReleased && mAutoRelease && mHasPlayed && !IsPlaying())
        Release();
    return mReleased;
}

void DSoundInstance::Release()
{
    // The voice is silenced and marked, while the DirectSound buffer is kept until the destructor
    // runs.
    Stop();
    mReleased = true;
}

}  // namespace Kite
