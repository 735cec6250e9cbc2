#pragma once
// What the display needs of its owner. The application implements it and hands it
// to its DDInterface; tests give the display a small fake. The display asks on the
// thread that starts and presents it (the owner's main thread).
#include <cstdint>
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

    // The 3D capability test (display/D3DTester.h). It runs only when the owner
    // wishes 3D on its own (automatic: a clean verdict switches 3D on) or wishes
    // 3D (a choice already set in the display's 3D flag). Base: neither.
    virtual bool WantsAutomatic3D() { return false; }
    virtual bool Wants3D() { return false; }
    // Video memory in MB below which 3D fails, and below which it only warns.
    virtual uint32_t GetMinVideoMemoryMB() { return 6; }
    virtual uint32_t GetRecommendedVideoMemoryMB() { return 14; }
    // The owner's registry key under HKEY_LOCAL_MACHINE\SOFTWARE (such as
    // "Kestrovan\Vellamor"); the test keeps its verdict in its "Test3D" sub-key.
    // Empty: nothing is kept.
    virtual std::string GetRegistryKey() { return std::string(); }
    // A demo plays: the test runs nothing and takes its verdict from the demo.
    virtual bool IsDemoPlayback() { return false; }
    // Passes the verdict (failure text, warning text, fresh flag, in this order)
    // through the demo: recording writes it, playback replaces it.
    virtual void Sync3DVerdictWithDemo(std::string&, std::string&, bool&) {}

    // Notifications. The 3D capability test ran during a start and its verdict
    // is fresh (not taken from the registry).
    virtual void D3DTestDone() = 0;
    // The monitor refresh is outside 60..100 Hz: updates cannot be paced by it.
    virtual void VSyncBroken() = 0;
    // The 3D renderer met a failure ("step: ERROR_NAME"), the first of a burst: the owner
    // keeps it as the registry value "Test3D\RuntimeError".
    virtual void D3DRuntimeError(const std::string& text) { (void)text; }
};

}  // namespace Kite
