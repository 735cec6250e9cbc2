#pragma once
// The system's wave-out master volume (winmm mixer device 0, the wave-out
// source line's volume control), shared by the sound manager and the music
// players.

namespace Kite {

// Reads the volume as 0..1 (raw value / 65535). False, and 0, when there is no
// mixer, line or control.
bool ReadMasterVolume(double& volume);

// Writes trunc(volume × 65535) to both channels; false when the mixer is missing.
bool WriteMasterVolume(double volume);

}  // namespace Kite
