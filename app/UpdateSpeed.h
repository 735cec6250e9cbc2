#pragma once
// The loop's speed switch for tests that play whole levels faster than real
// time: VELLAMOR_UPDATE_SPEED=N (1 to 10) runs N updates per frame time.
// Never set for a player; the settings read it with the loop's other settings.

namespace Kite {

// The name of the environment variable.
extern const char* const kUpdateSpeedVariable;

// The speed the variable asks for (1 to 10); 0 when it is unset, empty, not
// a whole number or out of range. Any thread.
int UpdateSpeedFromEnvironment();

}  // namespace Kite
