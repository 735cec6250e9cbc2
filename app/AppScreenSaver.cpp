// KiteAppBase: screen-saver mode (the first real input ends the program) and
// what idle blanking asks of the system (its rules are app/IdleBlanking.cpp).
#include "app/KiteAppBase.h"

#include "display/DDInterface.h"

namespace Kite {

namespace {

// Decides which window messages end a running screen saver and answers the system queries that
// idle blanking depends on. FilterScreenSaverMessage sets up the pointer position and password
// check at the first window creation, then sends real input to EndScreenSaver. That method asks
// for the password if one applies and posts the close. mScrPasswordBoxOpen and mScrEnding switch
// the filter off during and after this. The system queries report failure through fallback values
// or their return value.
typedef BOOL(WINAPI* LastInputFunc)(PLASTINPUTINFO);

// Looked up at run time and kept, because the oldest Windows versions do not export this function
// and a direct import would stop the program from starting there.
LastInputFunc LastInputQuery()
{
    static LastInputFunc sQuery = []() -> LastInputFunc {
        HMODULE user32 = GetModuleHandleA("user32.dll");
        return user32 ? reinterpret_cast<LastInputFunc>(
                            reinterpret_cast<void*>(GetProcAddress(user32, "GetLastInputInfo")))
                      : nullptr;
    }();
    return sQuery;
}

}  // namespace

// Null means that no password will be asked for; every failed step ends that way.
KiteAppBase::ScreenSaverPasswordCheck KiteAppBase::LoadScreenSaverPasswordCheck()
{
    // Only the consumer family (platform id 1) keeps the password in the
    // control panel; the NT family asks for it itself.
    OSVERSIONINFOA version;
    ZeroMemory(&version, sizeof(version));
    // The system reads the size to tell which structure it was given, so it must be set before the
    // call.
    version.dwOSVersionInfoSize = sizeof(version);
    if (!GetVersionExA(&version) || version.dwPlatformId != VER_PLATFORM_WIN32_WINDOWS)
        return nullptr;
    HKEY key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, "Control Panel\\Desktop", 0, KEY_READ, &key) != ERROR_SUCCESS)
        return nullptr;
    DWORD usePassword = 0;
    DWORD size = sizeof(usePassword);
    DWORD type = 0;
    LONG read =
        RegQueryValueExA(key, "ScreenSaveUsePassword", nullptr, &type, reinterpret_cast<BYTE*>(&usePassword), &size);
    RegCloseKey(key);
    if (read != ERROR_SUCCESS || usePassword == 0)
        return nullptr;
    // The library stays loaded because the returned pointer leads into it.
    HMODULE library = LoadLibraryA("PASSWORD.CPL");
    if (!library)
        return nullptr;
    ScreenSaverPasswordCheck check = reinterpret_cast<ScreenSaverPasswordCheck>(
        reinterpret_cast<void*>(GetProcAddress(library, "VerifyScreenSavePwd")));
    // On this Windows family the call blocks task switching and Ctrl+Alt+Del, which would
    // otherwise get round the password. EndScreenSaver undoes it once the password is accepted.
    if (check)
        SystemParametersInfoA(SPI_SETSCREENSAVERRUNNING, TRUE, nullptr, 0);
    return check;
}

// True means the message is answered with result; false leaves it to the caller.
bool KiteAppBase::FilterScreenSaverMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    if (mScrPasswordBoxOpen || mScrEnding)
        return false;
    switch (msg) {
    case WM_CREATE:
        if (!mScrFirstCreateSeen) {
            mScrFirstCreateSeen = true;
            GetCursorPos(&mScrPointer);
            mScrPasswordCheck = LoadScreenSaverPasswordCheck();
        }
        return false;
    case WM_SYSCOMMAND:
        // The system uses the low four bits of the command internally, so they are masked off
        // before comparing.
        switch (wParam & 0xFFF0) {
        case SC_CLOSE:
        case SC_NEXTWINDOW:
        case SC_PREVWINDOW:
        case SC_SCREENSAVE:
            result = 0;
            return true;
        default:
            return false;
        }
    case WM_MOUSEMOVE: {
        // The move's own position, on the screen: a posted move counts as a real one.
        POINT p = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        ClientToScreen(hWnd, &p);
        // Windows also sends move messages when the pointer has not moved. Three real changes are
        // tolerated as jitter and the fourth ends the saver.
        if (p.x != mScrPointer.x || p.y != mScrPointer.y) {
            mScrMoveCount++;
            mScrPointer = p;
        }
        if (mScrMoveCount < 4) {
            result = 0;
            return true;
        }
        return EndScreenSaver(hWnd, msg, result);
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_CLOSE:
        return EndScreenSaver(hWnd, msg, result);
    case WM_ACTIVATE:
    case WM_ACTIVATEAPP:
    case WM_NCACTIVATE:
        // Zero means activation is being lost; gaining it is no reason to end.
        if (wParam == 0)
            return EndScreenSaver(hWnd, msg, result);
        return false;
    default:
        return false;
    }
}

// Returns false on every path, so the message that led here also gets its usual handling.
bool KiteAppBase::EndScreenSaver(HWND hWnd, UINT msg, LRESULT& result)
{
    (void)result;
    if (hWnd != mHWnd)
        return false;
    // The monitor waking up from a power-saving command moves and activates
    // things without the user: not an ending.
    if (GetTickCount() - mScrMonitorPowerTick < 1000) {
        switch (msg) {
        case WM_ACTIVATE:
        case WM_ACTIVATEAPP:
        case WM_CLOSE:
        case WM_NCACTIVATE:
        case WM_MOUSEMOVE:
            return false;
        default:
            break;
        }
    }
    if (mScrPasswordCheck && mInitialized) {
        if (mDDInterface)
            mDDInterface->FlipToGDISurface();
        mSysPopupOpen = true;
        // Must be set before the check runs, since the password box's own messages may pass
        // through the filter.
        mScrPasswordBoxOpen = true;
        const bool accepted = mScrPasswordCheck(hWnd) != FALSE;
        mScrPasswordBoxOpen = false;
        mSysPopupOpen = false;
        // Time spent in the box must not be made up with a burst of updates.
        ResetTiming(false);
        if (!accepted) {
            // After a refusal the saver carries on from the present pointer position, and four new
            // moves are needed.
            GetCursorPos(&mScrPointer);
            mScrMoveCount = 0;
            return false;
        }
        SystemParametersInfoA(SPI_SETSCREENSAVERRUNNING, FALSE, nullptr, 0);
        mScrPasswordCheck = nullptr;
    }
    // No filtering from here on: the close posted now is queued and shuts down.
    mScrEnding = true;
    PostMessageA(hWnd, WM_CLOSE, 0, 0);
    return false;
}

// Applies only to an ordinary windowed program.
bool KiteAppBase::IdleBlankingApplies()
{
    return !mIsScreenSaver && mIsPhysWindowed;
}

// A failed query reads as a timeout of 0 or as inactive.
void KiteAppBase::ReadSystemScreenSaver(int& timeoutSeconds, bool& active)
{
    UINT timeout = 0;
    BOOL on = FALSE;
    if (!SystemParametersInfoA(SPI_GETSCREENSAVETIMEOUT, 0, &timeout, 0))
        timeout = 0;
    if (!SystemParametersInfoA(SPI_GETSCREENSAVEACTIVE, 0, &on, 0))
        on = FALSE;
    timeoutSeconds = static_cast<int>(timeout);
    active = on != FALSE;
}

// On success, tick is on the GetTickCount clock. False leaves it untouched.
bool KiteAppBase::ReadSystemLastInput(uint32_t& tick)
{
    LastInputFunc query = LastInputQuery();
    if (!query)
        return false;
    LASTINPUTINFO info;
    info.cbSize = sizeof(info);
    if (!query(&info))
        return false;
    tick = info.dwTime;
    return true;
}

// Three answers: 1 running, 0 not running, -1 when the system cannot tell.
int KiteAppBase::IsSystemScreenSaverRunning()
{
    BOOL running = FALSE;
    if (!SystemParametersInfoA(SPI_GETSCREENSAVERRUNNING, 0, &running, 0))
        return -1;
    return running ? 1 : 0;
}

void KiteAppBase::IdleBlankingChanged(bool blanked, const std::string& line)
{
    // Whatever the system's saver drew over the window is painted over.
    if (!blanked)
        MarkAllDirty();
    OutputDebugStringA(line.c_str());
}

}  // namespace Kite
