// KiteAppBase: the window classes, the window procedure and the message pump.
#include "app/KiteAppBase.h"

#include <cstring>

#include "core/Common.h"
#include "core/TestSwitches.h"
#include "display/DDInterface.h"

namespace Kite {

// Registers a main and a hidden window class that share one window procedure, and sorts the
// messages that reach it. WindowProc finds the application object through the window's user data
// and passes the message to HandleWindowMessage, where a screen saver's filter gets the first say.
// Input, timer, move, size, activation and close messages go on to QueueInputMessage, while
// painting, system commands and session end are dealt with on the spot. PumpWindowMessages drives
// this by dispatching what waits in the thread's queue.
const char* const KiteAppBase::kMainWindowClass = "MainWindow";
const char* const KiteAppBase::kHiddenWindowClass = "InvisWindow";
const char* const KiteAppBase::kLoopCountersMessage = "KiteLoopCounters";

void KiteAppBase::RegisterWindowClasses()
{
    WNDCLASSA wc;
    std::memset(&wc, 0, sizeof(wc));
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = &KiteAppBase::WindowProc;
    wc.hInstance = gHInstance;
    wc.hIcon = LoadIconA(gHInstance, "IDI_MAIN_ICON");
    // With no class cursor the system does not put one back on mouse moves; the WM_SETCURSOR case
    // chooses the cursor instead.
    wc.hCursor = nullptr;
    wc.lpszClassName = kMainWindowClass;
    RegisterClassA(&wc);

    // Cleared again so that the hidden class does not inherit the main one's double-click style
    // and icon.
    std::memset(&wc, 0, sizeof(wc));
    wc.lpfnWndProc = &KiteAppBase::WindowProc;
    wc.hInstance = gHInstance;
    wc.lpszClassName = kHiddenWindowClass;
    RegisterClassA(&wc);
    // Only a benchmark asks for the counters; a player's program does not answer.
    if (TestSwitches::FromEnvironment().loopCounters)
        mLoopCountersMessage = RegisterWindowMessageA(kLoopCountersMessage);
}

LRESULT CALLBACK KiteAppBase::WindowProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    KiteAppBase* app = reinterpret_cast<KiteAppBase*>(GetWindowLongPtrA(hWnd, GWLP_USERDATA));
    if (!app) {
        // The first create comes while the window is being made, before it
        // knows the application: a screen saver still sees it.
        LRESULT result = 0;
        if (gKiteApp && gKiteApp->mIsScreenSaver &&
            gKiteApp->FilterScreenSaverMessage(hWnd, msg, wParam, lParam, result))
            return result;
        return DefWindowProcA(hWnd, msg, wParam, lParam);
    }
    return app->HandleWindowMessage(hWnd, msg, wParam, lParam);
}

LRESULT KiteAppBase::HandleWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (mIsScreenSaver) {
        LRESULT result = 0;
        if (FilterScreenSaverMessage(hWnd, msg, wParam, lParam, result))
            return result;
    }
    switch (msg) {
    case WM_SYSCOMMAND:
        // The system uses the low four bits of wParam itself, so they are masked off before
        // comparing: 0xF142 becomes 0xF140, which is SC_SCREENSAVE.
        if ((wParam & 0xFFF0) == SC_SCREENSAVE) {
            if (!mLoadingCompletionHandled || !mIsPhysWindowed)
                return 0;
        } else if ((wParam & 0xFFF0) == SC_MONITORPOWER) {
            // The time is noted even when the request is then refused by returning 0.
            mScrMonitorPowerTick = GetTickCount();
            if (!mAllowMonitorPowersave || !mLoadingCompletionHandled)
                return 0;
        }
        return DefWindowProcA(hWnd, msg, wParam, lParam);
    case WM_NCLBUTTONDOWN: {
        // The default handling of a title bar or border press can stay in its own loop until the
        // drag ends, so the timing is reset only after it returns.
        LRESULT r = DefWindowProcA(hWnd, msg, wParam, lParam);
        ResetTiming(false);
        return r;
    }
    case WM_SYSCHAR:
        if (IsAltKeyUsed(wParam))
            return 0;
        return DefWindowProcA(hWnd, msg, wParam, lParam);
    case WM_SETCURSOR:
        if (!mCrashed)
            ApplyCursor();
        // A nonzero result ends the cursor handling, so the system sets none of its own.
        return 1;
    case WM_DESTROY:
        OutputDebugStringA(StrFormat("DESTROYED HWND: %p\r\n", static_cast<void*>(hWnd)).c_str());
        return DefWindowProcA(hWnd, msg, wParam, lParam);
    case WM_PAINT:
        if (mInitialized && !mCrashed) {
            PAINTSTRUCT ps;
            // BeginPaint marks the window as painted; without it Windows would keep sending
            // WM_PAINT, even while mRunning is false and nothing is presented.
            BeginPaint(hWnd, &ps);
            // The window lost (part of) its picture: the next present copies all of it.
            if (mDDInterface)
                mDDInterface->ForgetPresentedPicture();
            if (mRunning)
                PresentScreen(nullptr);
            EndPaint(hWnd, &ps);
            return 0;
        }
        return DefWindowProcA(hWnd, msg, wParam, lParam);
    case WM_ERASEBKGND:
        // Claims that the background is erased, so the system does not fill it before a present.
        return 1;
    case WM_QUERYENDSESSION:
    case WM_ENDSESSION:
        Shutdown();
        return DefWindowProcA(hWnd, msg, wParam, lParam);
    case WM_ACTIVATEAPP:
        // During demo playback the real focus leaves mActive alone, though the message is still
        // queued below.
        if (hWnd == mHWnd && !IsPlayingDemo())
            mActive = wParam != 0;
        // Brought to the front, the window may show what other windows left on it.
        if (hWnd == mHWnd && wParam && mDDInterface)
            mDDInterface->ForgetPresentedPicture();
        return QueueInputMessage(hWnd, msg, wParam, lParam);
    case WM_DISPLAYCHANGE:
        if (hWnd == mHWnd && mDDInterface)
            mDDInterface->ForgetPresentedPicture();
        return DefWindowProcA(hWnd, msg, wParam, lParam);
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_TIMER:
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
    case WM_MOUSEWHEEL:
    case WM_MOVE:
    case WM_SIZE:
    case WM_CLOSE:
        return QueueInputMessage(hWnd, msg, wParam, lParam);
    default:
        break;
    }
    // This number is known only at run time, so it cannot be a case label. Zero means there is
    // none, and without that test WM_NULL, whose number is 0, would match.
    if (mNotifyGameMessage != 0 && msg == mNotifyGameMessage && hWnd == mHWnd) {
        if (IsIconic(mHWnd))
            ShowWindow(mHWnd, SW_RESTORE);
        SetForegroundWindow(mHWnd);
        return 0;
    }
    // wParam picks the value to return: 0 updates, 1 draws, 2 presents, 3 whether 3D is on. The
    // number stays zero unless RegisterWindowClasses was asked for the counters.
    if (mLoopCountersMessage != 0 && msg == mLoopCountersMessage) {
        switch (wParam) {
        case 0:
            return mUpdateCount;
        case 1:
            return mDrawCount;
        case 2:
            return mPresentCount;
        case 3:
            return Is3DAccelerated() ? 1 : 0;
        default:
            return 0;
        }
    }
    return DefWindowProcA(hWnd, msg, wParam, lParam);
}

void KiteAppBase::PumpWindowMessages()
{
    MSG msg;
    // The null window takes messages for every window of this thread. mShutdown is tested before
    // each one, so a handler that sets it leaves the rest of the queue undispatched.
    while (!mShutdown && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

}  // namespace Kite
