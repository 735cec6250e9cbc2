#pragma once

namespace Kite {

// One playing (or ready to play) sound.
class SoundInstance
{
public:
    virtual ~SoundInstance() {}
    virtual void Release() = 0;
    virtual void SetBaseVolume(double volume) = 0;
    virtual void SetBasePan(int pan) = 0;
    virtual void SetVolume(double volume) = 0;
    virtual void SetPan(int pan) = 0;
    virtual bool Play(bool looping, bool autoRelease) = 0;
    virtual void Stop() = 0;
    virtual bool IsPlaying() = 0;
};

}  // namespace Kite
