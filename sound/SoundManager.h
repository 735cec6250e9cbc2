#pragma once
#include <string>

#include <windows.h>

namespace Kite {

class SoundInstance;

// The sound effects player as the application sees it. Sound ids are 0..255;
// at most 32 channels play at once. Used from the main thread, and for loading
// from the resource-loading thread (loading and playing of one id never overlap).
class SoundManager
{
public:
    virtual ~SoundManager() {}
    // Whether a sound device was opened.
    virtual bool Initialized() = 0;
    // Loads name into the highest free id (255 down); the id, or -1 when none is
    // free or the load fails.
    virtual int LoadSoundAuto(const std::string& fileName) = 0;
    // Loads a sound named without extension ("sound/take") into the id. True when
    // the id now holds it, or when there is no device; false for ids above 255 or
    // when no source loads (the id is then empty).
    virtual bool LoadSound(unsigned int id, const std::string& fileName) = 0;
    // Frees the id's sound; ids above 255 are ignored.
    virtual void ReleaseSound(unsigned int id) = 0;
    // The sound-effect volume 0..1, applied again to every existing channel.
    virtual void SetVolume(double volume) = 0;
    // Per-id volume factor and pan offset for channels created afterwards; false
    // (nothing stored) for ids above 255.
    virtual bool SetBaseVolume(unsigned int id, double volume) = 0;
    virtual bool SetBasePan(unsigned int id, int pan) = 0;
    // A new channel for the id, not yet playing, owned by the manager; none for
    // ids above 255, an id without a sound, or when all 32 channels are busy.
    virtual SoundInstance* GetSoundInstance(unsigned int id) = 0;
    // Frees every id's sound.
    virtual void ReleaseSounds() = 0;
    // Deletes every channel.
    virtual void ReleaseChannels() = 0;
    // The system's wave-out master volume 0..1 (0 when there is no mixer).
    virtual double GetMasterVolume() = 0;
    virtual void SetMasterVolume(double volume) = 0;
    // Does nothing.
    virtual void Flush() = 0;
    // Binds the device to the window again after a screen-mode switch.
    virtual void SetCooperativeWindow(HWND window, bool windowed) = 0;
    // Stops every channel; auto-release channels stay marked, so they are swept.
    virtual void StopAllSounds() = 0;
};

}  // namespace Kite
