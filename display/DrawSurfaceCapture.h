// Reading the finished picture back from the display's draw surface: the
// developer screenshot and the game's test pictures take the screen this way.
#pragma once

#include <cstdint>
#include <vector>

namespace Kite {

class DDInterface;

struct CapturedPicture
{
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;  // width x height, row after row, ARGB with alpha 0xFF
};

// Main thread. Under the display's lock (nothing draws into the surface or
// presents it meanwhile) the screen image's pending pixels go to the draw
// surface, which is then copied into picture with every pixel made opaque.
// False, and an empty picture, when the display has no draw surface or the
// surface cannot be locked.
bool CaptureDrawSurface(DDInterface& display, CapturedPicture& picture);

}  // namespace Kite
