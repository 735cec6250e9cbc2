/*
 * Turns the environment variable into a checked speed.
 */
#include "app/UpdateSpeed.h"

#include <cstdlib>

namespace Kite {

const char* const kUpdateSpeedVariable = "VELLAMOR_UPDATE_SPEED";

int UpdateSpeedFromEnvironment()
{
    const char* text = std::getenv(kUpdateSpeedVariable);
    if (!text || !*text)
        return 0;
    char* end = nullptr;
    const long speed = std::strtol(text, &end, 10);
    // The whole text must parse: "4" gives 4, "4x", "0" and "11" give 0.
    return *end == '\0' && speed >= 1 && speed <= 10 ? static_cast<int>(speed) : 0;
}

}  // namespace Kite
