#include "display/DrawSurfaceCapture.h"

#include "core/CritSect.h"
#include "display/DDImage.h"
#include "display/DDInterface.h"

namespace Kite {

bool CaptureDrawSurface(DDInterface& display, CapturedPicture& picture)
{
    picture = CapturedPicture();
    if (!display.mWorkSurface)
        return false;
    AutoCrit hold(display.mDisplayLock);
    if (DDImage* screen = display.GetScreenImage())
        screen->CommitBits();
    DDImage capture(&display);
    capture.SetSurface(display.mWorkSurface);
    if (uint32_t* bits = capture.GetBits()) {
        picture.width = capture.mWidth;
        picture.height = capture.mHeight;
        picture.pixels.assign(bits, bits + capture.mWidth * capture.mHeight);
        for (uint32_t& p : picture.pixels)
            p |= 0xFF000000u;
    }
    // The capture's reference to the display's surface goes while the lock is held.
    capture.DeleteSurface();
    return !picture.pixels.empty();
}

}  // namespace Kite
