// KiteAppBase: the main window and the display start with its fallbacks, screen
// modes and 3D, desktop-mode full screen, presenting and lost-display recovery.
#include "app/KiteAppBase.h"

#include <algorithm>
#include <cstring>

#include "app/MessageBoxRoute.h"
#include "core/Rect.h"
#include "display/D3DInterface.h"
#include "display/D3DTester.h"
#include "display/DDImage.h"
#include "display/DDInterface.h"
#include "graphics/ImageServices.h"
#include "sound/SoundManager.h"
#include "widgets/WidgetManager.h"

namespace Kite {

namespace {

// The main window's timer; it ticks every frame time (WM_TIMER into the input queue).
const UINT kTimerId = 100;

}  // namespace

// Adjusts both flags in place. A windowed 800x600 game on an 800x600 screen goes full screen, but
// startWindowed is applied last and wins even then.
void KiteAppBase::ChooseStartMode(bool& windowed, bool& desktopFullScreen, int width, int height, int screenWidth,
                                  int screenHeight, bool startWindowed)
{
    // A window as large as the screen in either direction would not fit.
    if (windowed && !desktopFullScreen && (width >= screenWidth || height >= screenHeight))
        windowed = false;
    if (startWindowed) {
        desktopFullScreen = false;
        windowed = true;
    }
}

RECT KiteAppBase::ComputeWindowPlacement(const RECT& work, int outerWidth, int outerHeight, int preferredX,
                                         int preferredY)
{
    int x, y;
    // A preferred x of -1 stands for no stored position. The window is then centred across and set
    // above the middle: with a work area of 1280x1000 at the origin and an outer size of 800x600,
    // x is 240 and y is 152 (400 * 0.382, cut to a whole number).
    if (preferredX == -1) {
        x = work.left + (work.right - work.left - outerWidth) / 2;
        y = work.top + static_cast<int>((work.bottom - work.top - outerHeight) * 0.382);
    } else {
        // A stored position is held 4 pixels inside the work area, left and top first, then right
        // and bottom. With the right edge at 1280 and a width of 800, a stored x of 600 would end
        // at 1400 and is pulled back to 476.
        x = std::max(static_cast<int>(preferredX), static_cast<int>(work.left + 4));
        y = std::max(static_cast<int>(preferredY), static_cast<int>(work.top + 4));
        if (x + outerWidth >= work.right - 4)
            x = work.right - 4 - outerWidth;
        if (y + outerHeight >= work.bottom - 4)
            y = work.bottom - 4 - outerHeight;
    }
    RECT rc = {x, y, x + outerWidth, y + outerHeight};
    return rc;
}

// Replaces the main window and starts the display on it. It also runs for each change of screen
// mode, and HandleDisplayFailure may call it again through SwitchScreenMode, so nothing after that
// last call may rely on the window made here.
void KiteAppBase::CreateMainWindow()
{
    if (mHWnd) {
        // DestroyWindow sends messages before it returns. The link to this object and mHWnd are
        // cleared first, so those messages find neither.
        SetWindowLongPtrA(mHWnd, GWLP_USERDATA, 0);
        HWND old = mHWnd;
        mHWnd = nullptr;
        DestroyWindow(old);
        DetachScreenImage();
    }

    // Playback of a demo gets a framed window whatever the mode says. mIsPhysWindowed records what
    // was really made, and that is what Init is given, not mIsWindowed.
    if ((!mIsWindowed || mFullScreenWindow) && !IsPlayingDemo()) {
        mHWnd = CreateWindowExA(WS_EX_TOPMOST, kMainWindowClass, mTitle.c_str(), WS_POPUP | WS_VISIBLE, 0, 0, mWidth,
                                mHeight, nullptr, nullptr, gHInstance, nullptr);
        mIsPhysWindowed = false;
    } else {
        const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
        RECT rc = {0, 0, mWidth, mHeight};
        // The client area has to be exactly mWidth by mHeight, so the caption and borders are
        // added around it to get the outer size.
        AdjustWindowRectEx(&rc, style, FALSE, 0);
        int outerWidth = rc.right - rc.left;
        int outerHeight = rc.bottom - rc.top;
        RECT work;
        SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
        RECT place = ComputeWindowPlacement(work, outerWidth, outerHeight, mPreferredX, mPreferredY);
        if (mPreferredX == -1) {
            // The style has no WS_VISIBLE, so the move from 64, 64 to the computed place is not
            // seen; SwitchScreenMode shows the window later.
            mHWnd = CreateWindowExA(0, kMainWindowClass, mTitle.c_str(), style, 64, 64, outerWidth, outerHeight,
                                    nullptr, nullptr, gHInstance, nullptr);
            if (mHWnd)
                MoveWindow(mHWnd, place.left, place.top, outerWidth, outerHeight, FALSE);
        } else {
            mHWnd = CreateWindowExA(0, kMainWindowClass, mTitle.c_str(), style, place.left, place.top, outerWidth,
                                    outerHeight, nullptr, nullptr, gHInstance, nullptr);
        }
        mIsPhysWindowed = true;
    }
    if (!mHWnd) {
        KiteMessageBox(nullptr, "The main window could not be created.", "FATAL ERROR", MB_OK | MB_ICONSTOP);
        DoExit(1);
        return;
    }
    // Set only now, so messages sent during CreateWindowExA arrive without an application
    // attached.
    SetWindowLongPtrA(mHWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));

    // The display object is made once and outlives its windows. The image set borrows a lock
    // inside it, so the pointer is good only as long as the display lives.
    if (!mDDInterface) {
        mDDInterface.reset(new DDInterface(this));
        mMemoryImageSet.mLock = &mDDInterface->mDisplayLock;
        GetImageServices().mDisplay = mDDInterface.get();
        int is3D = 0;
        // A stored value counts as a choice made, whether it turns 3D on or off. It must be in
        // m3DEnabled before Init below reads the setting.
        if (ReadRegistryInteger("Is3D", is3D)) {
            m3DChosen = true;
            mPending3D = false;
            mAutoEnable3D = false;
            mTest3D = true;
            mDDInterface->m3DEnabled = is3D != 0;
        }
    }

    DisplayReinitHook();
    FreeAllImageColorCaches();
    int result = mDDInterface->Init(mHWnd, mIsPhysWindowed);
    mSyncRefreshRate = mDDInterface->mMonitorHz;
    SyncDisplayStartWithDemo();
    // A stored 3D choice does not outlive a failed capability test.
    if (mDDInterface->mTester && !mDDInterface->mTester->mFailText.empty())
        EraseRegistryValue("Is3D");
    HandleDisplayFailure(result);
}

// Finishes a display start, good or bad. On success it goes straight to the common end; on failure
// it tries another mode or drops 3D, and exits the application when nothing is left to try.
void KiteAppBase::HandleDisplayFailure(int result)
{
    if (result != DDInterface::RESULT_OK) {
        if (mIsWindowed && result == DDInterface::RESULT_INVALID_COLORDEPTH) {
            // Windowed mode has already been forced by a failed full screen start, so going back
            // there would loop between the two modes: the user is told instead.
            if (mForceWindowed) {
                Popup("Please set your desktop color depth to 16 bit.");
                DoExit(1);
                return;
            }
            mForceFullscreen = true;
            SwitchScreenMode(false);
            return;
        }
        if (!mIsWindowed &&
            (result == DDInterface::RESULT_EXCLUSIVE_FAIL || result == DDInterface::RESULT_DISPCHANGE_FAIL)) {
            mForceWindowed = true;
            SwitchScreenMode(true);
        } else if (result == DDInterface::RESULT_3D_FAIL) {
            Set3DAcceleration(false, true);
            return;
        } else {
            // Any other failure with 3D on gets one more try without it before giving up.
            if (mDDInterface->m3DEnabled) {
                Set3DAcceleration(false, true);
                return;
            }
            Popup("Failed to initialize DirectDraw: " + DDInterface::ResultName(result) + " " +
                  mDDInterface->mInitErrorText);
            DoExit(1);
            return;
        }
        // The nested switch above has run its own start; go on only if that one left the display
        // ready.
        if (!mDDInterface->mReady)
            return;
    }

    if (mMinimized) {
        if (mMuteOnLostFocus)
            Unmute(true);
        mMinimized = false;
        UpdateActiveState();
    }
    ApplyDeferredImageOptions();
    AttachScreenImage();
    MarkAllDirty();
    // A timer belongs to its window, so each new window needs its own.
    SetTimer(mHWnd, kTimerId, mFrameTime, nullptr);
}

// Changes the mode by building a new window. If the mode stays and force is not set, only the 3D
// setting is applied, on the present window.
void KiteAppBase::SwitchScreenMode(bool wantWindowed, bool is3D, bool force)
{
    if (mForceFullscreen)
        wantWindowed = false;
    if (wantWindowed == mIsWindowed && !force) {
        Set3DAcceleration(is3D, true);
        return;
    }
    // Only the flag is set here, as CreateMainWindow runs Init itself; a restart now would start
    // the display twice.
    Set3DAcceleration(is3D, false);
    mIsWindowed = wantWindowed;
    CreateMainWindow();
    if (!mHWnd)
        return;
    // A browser coming up for a link keeps the foreground.
    if (mOpeningURL) {
        ShowWindow(mHWnd, SW_SHOWNOACTIVATE);
    } else {
        ShowWindow(mHWnd, SW_SHOWNORMAL);
        SetForegroundWindow(mHWnd);
    }
    // The sound manager still has the handle of the destroyed window.
    if (mSoundManager)
        mSoundManager->SetCooperativeWindow(mHWnd, mIsWindowed);
    ResetTiming(false);
}

void KiteAppBase::SwitchScreenMode(bool wantWindowed)
{
    SwitchScreenMode(wantWindowed, Is3DAccelerated(), false);
}

void KiteAppBase::SwitchScreenMode()
{
    // Force rebuilds the window although neither the mode nor the 3D setting changes.
    SwitchScreenMode(mIsWindowed, Is3DAccelerated(), true);
}

// Does nothing if the setting is already the wanted one. The loop runs twice at most: a failed
// start with 3D on is repeated with it off, and a failure without 3D ends the application.
void KiteAppBase::Set3DAcceleration(bool is3D, bool restart)
{
    if (!mDDInterface || mDDInterface->m3DEnabled == is3D)
        return;
    for (;;) {
        mIs3DChangedThisRun = true;
        mDDInterface->m3DEnabled = is3D;
        // Without a restart the new setting waits for the caller's own Init.
        if (!restart)
            return;
        DisplayReinitHook();
        // The widget manager must let go of the old screen image before Init replaces what it
        // belongs to.
        DetachScreenImage();
        FreeAllImageDerivedData();
        int result = mDDInterface->Init(mHWnd, mIsPhysWindowed);
        mSyncRefreshRate = mDDInterface->mMonitorHz;
        SyncDisplayStartWithDemo();
        if (result == DDInterface::RESULT_OK) {
            ApplyDeferredImageOptions();
            AttachScreenImage();
            MarkAllDirty();
            return;
        }
        if (!is3D) {
            Popup("Failed to initialize DirectDraw: " + DDInterface::ResultName(result) + " " +
                  mDDInterface->mInitErrorText);
            DoExit(1);
            return;
        }
        is3D = false;
    }
}

// Shows the drawn picture, or just rect if one is given. If the display turns out to be lost, the
// same call tries to start it again.
void KiteAppBase::PresentScreen(const RECT* rect)
{
    if (mDrawing || mShutdown || mIdleBlanking.IsBlanked() || !mDDInterface)
        return;
    Rect r;
    // From edges to a size: left 10, top 20, right 110, bottom 70 becomes 100 wide and 50 high.
    if (rect)
        r = Rect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
    // The display copies to the window only what changed, but something may paint over
    // the window without a paint message (another program drawing on the screen): at
    // least once a second the whole picture goes to the window, so on a still screen
    // the draw forced after a second without one puts everything right.
    const uint32_t presentTime = GetTimeMs();
    // The unsigned difference stays right when the millisecond counter wraps: from 0xFFFFFF00 to
    // 0x300 it is 1024, which is due.
    if (presentTime - mLastWholePresentTime >= 1000) {
        mDDInterface->ForgetPresentedPicture();
        mLastWholePresentTime = presentTime;
    }
    if (mDDInterface->Redraw(rect ? &r : nullptr)) {
        if (mDisplayLost) {
            mDisplayLost = false;
            mLastRecoveryTime = 0;
        }
        mPresentCount++;
        return;
    }

    // Whatever the renderer met before, the display is now lost and started again: the
    // question about keeping 3D at exit is not for that.
    gD3DRenderTargetFailed = false;
    mDisplayLost = true;
    WINDOWPLACEMENT placement;
    std::memset(&placement, 0, sizeof(placement));
    placement.length = sizeof(placement);
    bool placed = mHWnd && GetWindowPlacement(mHWnd, &placement);
    const uint32_t now = GetTimeMs();
    // mMinimized follows the queued WM_SIZE and can lag behind, so the window itself is asked as
    // well.
    const bool minimized =
        mMinimized || (placed && placement.showCmd == SW_SHOWMINIMIZED) || (mHWnd && IsIconic(mHWnd));
    // An active application recovers at once. An inactive one in a window tries again only after
    // more than a second, and one in full screen waits until it is active.
    if (minimized || !(mActive || (mIsPhysWindowed && now - mLastRecoveryTime > 1000)))
        return;
    mLastRecoveryTime = now;
    DetachScreenImage();
    DisplayReinitHook();
    FreeAllImageColorCaches();
    int result = mDDInterface->Init(mHWnd, mIsPhysWindowed);
    mSyncRefreshRate = mDDInterface->mMonitorHz;
    SyncDisplayStartWithDemo();
    if (result == DDInterface::RESULT_INVALID_COLORDEPTH && mIsWindowed) {
        if (mActive) {
            SwitchScreenMode(false);
            mForceFullscreen = true;
        }
        return;
    }
    if (result == DDInterface::RESULT_3D_FAIL) {
        Set3DAcceleration(false, true);
        return;
    }
    // mDisplayLost stays set, so a later present tries again.
    if (result != DDInterface::RESULT_OK)
        return;
    ApplyDeferredImageOptions();
    AttachScreenImage();
    MarkAllDirty();
    mLastRecoveryTime = GetTimeMs();
    mDisplayLost = false;
    mPresentCount++;
}

// Gives the desktop the game's size. It returns true without a change if the size and depth
// already fit; mDesktopModeChanged is then left alone, so RestoreDesktopMode has nothing to undo
// on its account.
bool KiteAppBase::ChangeDesktopMode()
{
    // The windows are remembered before the change, as a smaller desktop can move or shrink them.
    mDesktopWindows.RememberAll();
    DEVMODEA current;
    std::memset(&current, 0, sizeof(current));
    current.dmSize = sizeof(current);
    if (!EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &current))
        return false;
    const bool goodDepth = current.dmBitsPerPel == 16 || current.dmBitsPerPel == 32;
    if (static_cast<int>(current.dmPelsWidth) == mWidth && static_cast<int>(current.dmPelsHeight) == mHeight &&
        goodDepth)
        return true;
    DEVMODEA wanted = current;
    wanted.dmPelsWidth = mWidth;
    wanted.dmPelsHeight = mHeight;
    // A depth of 16 or 32 is kept; a 24-bit desktop, for one, is asked for 16.
    if (!goodDepth)
        wanted.dmBitsPerPel = 16;
    // Only the fields named here are applied; the refresh rate copied from the current mode is not
    // among them.
    wanted.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT | DM_BITSPERPEL;
    if (ChangeDisplaySettingsA(&wanted, CDS_FULLSCREEN) != DISP_CHANGE_SUCCESSFUL)
        return false;
    mDesktopModeChanged = true;
    return true;
}

void KiteAppBase::RestoreDesktopMode()
{
    if (!mDesktopModeChanged)
        return;
    mDesktopWindows.RememberAll();
    // A null mode with no flags brings back the one stored in the registry. The windows follow
    // after it, since they need the full desktop to fit.
    ChangeDisplaySettingsA(nullptr, 0);
    mDesktopWindows.RestoreAll();
    mDesktopModeChanged = false;
}

void KiteAppBase::AttachScreenImage()
{
    if (mWidgetManager && mDDInterface)
        mWidgetManager->SetScreenImage(mDDInterface->GetScreenImage());
}

void KiteAppBase::DetachScreenImage()
{
    if (mWidgetManager)
        mWidgetManager->SetScreenImage(nullptr);
}

void KiteAppBase::MarkAllDirty()
{
    if (mWidgetManager)
        mWidgetManager->MarkAllDirty();
    // Set even without a widget manager, so the request for a redraw is not lost.
    mForceRedraw = true;
}

}  // namespace Kite
