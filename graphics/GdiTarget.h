#pragma once
// An image whose pixels GDI can draw on (the system font draws text through it): it
// lends a device context on its pixels and takes it back. An image without one is
// not drawn on by GDI at all.
#include <windows.h>

namespace Kite {

class GdiTarget
{
public:
    virtual ~GdiTarget() {}

    // A device context on the image's pixels, or null when there is none (nothing
    // is drawn then and GiveBackDC is not called).
    virtual HDC TakeDC() = 0;
    // Takes back the device context of TakeDC once GDI has drawn; the pixels GDI
    // drew are the image's from then on.
    virtual void GiveBackDC(HDC dc) = 0;
};

}  // namespace Kite
