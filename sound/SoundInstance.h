#pragma once

namespace Kite {

// One channel: a playing (or ready to play) copy of a loaded sound. The sound
// manager creates and owns it; callers set volume, pan and pitch and play it.
// Main thread only.
class SoundInstance
{
public:
    virtual ~SoundInstance() {}
    // Stops the channel and marks it released; the manager deletes it later.
    virtual void Release() = 0;
    // Per-sound volume factor, multiplied into the channel's volume.
    virtual void SetBaseVolume(double volume) = 0;
    // Per-sound pan offset, added to the channel's pan.
    virtual void SetBasePan(int pan) = 0;
    // Playback rate steps semitones away from the sound's own rate (absolute,
    // not added to earlier calls), held within 100..100000 Hz.
    virtual void AdjustPitch(double steps) = 0;
    // Linear volume 0..1, multiplied with the base volume and the manager's.
    virtual void SetVolume(double volume) = 0;
    // Pan in device units (-10000 left .. 10000 right), base pan added, not clamped.
    virtual void SetPan(int pan) = 0;
    // Plays from the start (stopping first). With autoRelease the channel frees
    // its slot by itself once finished. True when the device accepted the play;
    // a silent channel returns false.
    virtual bool Play(bool looping, bool autoRelease) = 0;
    // Stops, rewinds and clears the auto-release mark.
    virtual void Stop() = 0;
    // True only after a Play, while the device reports the sound playing.
    virtual bool IsPlaying() = 0;
    // The released mark; a finished auto-release channel is released first.
    virtual bool IsReleased() = 0;
    // The volume last set (not the base volume, not the manager's).
    virtual double GetVolume() = 0;
};

}  // namespace Kite
