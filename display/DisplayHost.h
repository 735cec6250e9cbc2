#pragma once
// What the display needs of its owner. The application implements it and hands it
// to its DDInterface; tests give the display a small fake. The display asks on the
// thread that starts and presents it (the owner's main thread).
#include <string>

#include <windows.h>

namespace Kite {

class DisplayHost
{
public:
    virtual ~DisplayHost() {}

    // The DirectDraw library the owner loaded, read once when the display is made;
    // null: every start fails to create DirectDraw.
    virtual HMODULE GetDirectDrawLibrary() = 0;
    // The screen a start asks for: the client size and, full screen, the bits per pixel.
    virtual int GetScreenWidth() = 0;
    virtual int GetScreenHeight() = 0;
    virtual int GetScreenDepth() = 0;
    // Full screen: presents flip pages (true) or blit onto the front surface (false).
    virtual bool UsePageFlip() = 0;
    // Windowed: presents wait for the vertical blank when WaitForVSync is on and
    // SoftVSync (the owner sleeps a refresh period itself) is off.
    virtual bool WaitForVSync() = 0;
    virtual bool SoftVSync() = 0;
    // A popup or a system message box is open: full screen blits instead of
    // flipping, so that the box stays on the visible page.
    virtual bool IsPopupOpen() = 0;
    // The owner's window is minimised: the 3D renderer draws nothing meanwhile.
    virtual bool IsDisplayMinimized() { return false; }

    // Notifications. The 3D capability test ran during a start.
    virtual void D3DTestDone() = 0;
    // The monitor refresh is outside 60..100 Hz: updates cannot be paced by it.
    virtual void VSyncBroken() = 0;
    // The 3D renderer met a failure ("step: ERROR_NAME"), the first of a burst: the owner
    // keeps it as the registry value "Test3D\RuntimeError".
    virtual void D3DRuntimeError(const std::string& text) { (void)text; }
};

}  // namespace Kite
