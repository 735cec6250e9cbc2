#include "display/DrawSurfaceCapture.h"

#include "core/CritSect.h"
#include "display/D3DInterface.h"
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
    // A render target is read only outside a scene: the frame drawn so far is ended
    // (a failure it recorded stays for the next present to act on).
    if (display.m3DEnabled && display.mRenderer)
        display.mRenderer->EndOpenScene();
    // In 3D an image over the draw surface is the renderer's and refuses every lock: for
    // the time of the capture the display names no draw surface, so the capture's image
    // is an ordinary one and may read the surface.
    LPDIRECTDRAWSURFACE surface = display.mWorkSurface;
    display.mWorkSurface = nullptr;
    DDImage capture(&display);
    capture.SetSurface(surface);
    if (uint32_t* bits = capture.GetBits()) {
        picture.width = capture.mWidth;
        picture.height = capture.mHeight;
        picture.pixels.assign(bits, bits + capture.mWidth * capture.mHeight);
        for (uint32_t& p : picture.pixels)
            p |= 0xFF000000u;
    }
    // The capture's reference to the display's surface goes while the lock is held.
    capture.DeleteSurface();
    display.mWorkSurface = surface;
    return !picture.pixels.empty();
}

}  // namespace Kite
