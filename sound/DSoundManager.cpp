#include "sound/DSoundManager.h"

namespace Kite {

DSoundManager::DSoundManager(HWND window, bool fmodMode)
    : mWindow(window), mFmodMode(fmodMode), mVolume(1.0), mMasterVolume(1.0)
{
    for (unsigned int i = 0; i < kMaxSoundId; i++) {
        mBaseVolumes[i] = 1.0;
        mBasePans[i] = 0;
    }
}

DSoundManager::~DSoundManager()
{}

// No device: nothing is ready to play.
bool DSoundManager::Initialized()
{
    return false;
}

// Without a device a load succeeds: the id is taken, nothing is decoded.
bool DSoundManager::LoadSound(unsigned int id, const std::string& fileName)
{
    if (id >= kMaxSoundId)
        return false;
    mFileNames[id] = fileName;
    return true;
}

void DSoundManager::ReleaseSound(unsigned int id)
{
    if (id < kMaxSoundId)
        mFileNames[id].clear();
}

void DSoundManager::SetVolume(double volume)
{
    mVolume = volume;
}

bool DSoundManager::SetBaseVolume(unsigned int id, double volume)
{
    if (id >= kMaxSoundId)
        return false;
    mBaseVolumes[id] = volume;
    return true;
}

bool DSoundManager::SetBasePan(unsigned int id, int pan)
{
    if (id >= kMaxSoundId)
        return false;
    mBasePans[id] = pan;
    return true;
}

SoundInstance* DSoundManager::GetSoundInstance(unsigned int)
{
    return nullptr;
}

void DSoundManager::ReleaseSounds()
{
    for (auto& name : mFileNames)
        name.clear();
}

void DSoundManager::ReleaseChannels()
{}
double DSoundManager::GetMasterVolume()
{
    return mMasterVolume;
}
void DSoundManager::SetMasterVolume(double volume)
{
    mMasterVolume = volume;
}
void DSoundManager::Flush()
{}

void DSoundManager::SetCooperativeWindow(HWND window, bool)
{
    mWindow = window;
}

void DSoundManager::StopAllSounds()
{}

}  // namespace Kite
