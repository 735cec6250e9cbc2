#pragma once
#include <string>

#include <windows.h>

namespace Kite {

class SoundInstance;

// The sound effects player as the application sees it. Sound ids are 0..255.
class SoundManager
{
public:
    virtual ~SoundManager() {}
    virtual bool Initialized() = 0;
    virtual bool LoadSound(unsigned int id, const std::string& fileName) = 0;
    virtual void ReleaseSound(unsigned int id) = 0;
    virtual void SetVolume(double volume) = 0;
    virtual bool SetBaseVolume(unsigned int id, double volume) = 0;
    virtual bool SetBasePan(unsigned int id, int pan) = 0;
    virtual SoundInstance* GetSoundInstance(unsigned int id) = 0;
    virtual void ReleaseSounds() = 0;
    virtual void ReleaseChannels() = 0;
    virtual double GetMasterVolume() = 0;
    virtual void SetMasterVolume(double volume) = 0;
    virtual void Flush() = 0;
    virtual void SetCooperativeWindow(HWND window, bool windowed) = 0;
    virtual void StopAllSounds() = 0;
};

}  // namespace Kite
