// KiteAppBase: construction, start-up (Initialize), Run, shutdown and destruction.
#include "app/KiteAppBase.h"

#include <cstdlib>
#include <vector>

#include <mmsystem.h>

#include "app/Exit3DChoice.h"
#include "app/MessageBoxRoute.h"
#include "app/ResourceManager.h"
#include "app/devtools/DebugOverlay.h"
#include "core/Common.h"
#include "core/MTRand.h"
#include "crash/SEHCatcher.h"
#include "display/D3DInterface.h"
#include "display/DDInterface.h"
#include "graphics/ImageServices.h"
#include "sound/DSoundManager.h"
#include "sound/MusicInterface.h"
#include "sound/SoundHost.h"
#include "widgets/WidgetManager.h"

namespace Kite {

HINSTANCE gHInstance = nullptr;
KiteAppBase* gKiteApp = nullptr;
HMODULE gDDrawDLL = nullptr;
HMODULE gDSoundDLL = nullptr;
HMODULE gVersionDLL = nullptr;

namespace {

const char kDirectXText[] = "This application requires DirectX to run.  You can get DirectX at "
                            "https://www.microsoft.com/en-us/download/details.aspx?id=35";

void DebugOut(const std::string& text)
{
    OutputDebugStringA(text.c_str());
}

// The image services take plain function pointers, so these three find the application through
// gKiteApp and answer false or do nothing while it is null.
bool AppIs3D()
{
    return gKiteApp && gKiteApp->Is3DAccelerated();
}

void AppRemoveImageTexture(MemoryImage* image)
{
    if (gKiteApp && gKiteApp->mDDInterface)
        gKiteApp->mDDInterface->RemoveImageTexture(image);
}

bool AppReadTextureBits(MemoryImage* image)
{
    return gKiteApp && gKiteApp->mDDInterface && gKiteApp->mDDInterface->ReadTextureBits(image);
}

}  // namespace

KiteAppBase::KiteAppBase()
{
    gKiteApp = this;
    SEHCatcher::SetHost(this);
    mTimeLoaded = GetTickCount();
    // A library that fails to load is not reported here; Initialize tests the DirectDraw and
    // DirectSound handles and ends the program when one is null.
    gVersionDLL = LoadLibraryA("version.dll");
    gDDrawDLL = LoadLibraryA("ddraw.dll");
    gDSoundDLL = LoadLibraryA("dsound.dll");
    SetSoundMessageBox(KiteMessageBox);  // the sound code's fatal boxes go through ours

    mStringProperties["DIALOG_BUTTON_OK"] = "OK";
    mStringProperties["DIALOG_BUTTON_CANCEL"] = "CANCEL";
    mStringProperties["UPDATE_CHECK_TITLE"] = "Update Check";
    mStringProperties["UPDATE_CHECK_BODY"] = "Checking if there are any updates available for this product ...";
    mStringProperties["UP_TO_DATE_TITLE"] = "Up to Date";
    mStringProperties["UP_TO_DATE_BODY"] = "There are no updates available for this product at this time.";
    mStringProperties["NEW_VERSION_TITLE"] = "New Version";
    mStringProperties["NEW_VERSION_BODY"] =
        "There is an update available for this product.  Would you like to visit the web site to download it?";

    char path[MAX_PATH + 1];
    // A result equal to the buffer size means the path was cut off; the version then stays empty,
    // as it does when the call fails with 0.
    DWORD n = GetModuleFileNameA(nullptr, path, sizeof(path));
    if (n > 0 && n < sizeof(path))
        mProductVersion = GetProductVersion(path);

    SetMemoryImageSet(&mMemoryImageSet);
    ImageServices& services = GetImageServices();
    services.mIs3DAccelerated = &AppIs3D;
    services.mRemoveImageTexture = &AppRemoveImageTexture;
    services.mReadTextureBits = &AppReadTextureBits;

    mWidgetManager.reset(new WidgetManager(this));
    mResourceManager.reset(new ResourceManager(this));
    InstallHttpDemoHook();
}

// Virtual calls made from here reach this class's own versions, so a derived ShutdownHook runs
// only if Shutdown was called before destruction began.
KiteAppBase::~KiteAppBase()
{
    Shutdown();

    // Settle the stored 3D choice.
    if (mDDInterface) {
        Exit3DFacts facts;
        facts.mChangedThisRun = mIs3DChangedThisRun;
        int stored = 0;
        // The stored value is read only when 3D was switched in this run, and the recommendation
        // is asked for only when nothing was stored. Both need the display, which is released
        // further down.
        facts.mHaveStored = mIs3DChangedThisRun && ReadRegistryInteger("Is3D", stored);
        facts.mRecommended = mIs3DChangedThisRun && !facts.mHaveStored && Is3DRecommended();
        facts.mEnabled = mDDInterface->m3DEnabled;
        facts.mLastSurfaceOpFailed = gD3DRenderTargetFailed;
        facts.mScreenSaver = mIsScreenSaver;
        const std::string title = mNamePrefix + " Hardware Acceleration Confirmation";
        Exit3DOutcome outcome = SettleExit3DChoice(facts, [&](const char* text) {
            return KiteMessageBox(nullptr, text, title.c_str(), MB_YESNO | MB_ICONQUESTION) == IDYES;
        });
        mDDInterface->m3DEnabled = outcome.mEnabled;
        if (outcome.mStore)
            WriteRegistryInteger("Is3D", outcome.mStoredValue ? 1 : 0);
    }

    // The loading thread may still be running when Run returned at once
    // (shut down during start-up): it must finish before its objects go.
    WaitForLoadingThread();

    if (mInvisHWnd) {
        // DestroyWindow sends its last messages before it returns; clearing the pointer first
        // keeps them from finding this half-destroyed object through the window.
        SetWindowLongPtrA(mInvisHWnd, GWLP_USERDATA, 0);
        DestroyWindow(mInvisHWnd);
        mInvisHWnd = nullptr;
    }
    // The open dialogs and the widgets waiting for deletion go before the manager.
    DeleteAllDialogs();
    // The flush takes entries queued at the current depth or deeper, so depth 0 makes it take
    // every one, including a widget queued inside a nested dialog loop at depth 2.
    mUpdateAppDepth = 0;
    FlushDeferredDeletes();
    // The owned parts go in this order: the widgets first (they draw with the
    // display's images), the resource manager's and the overlays' images, then the
    // display with its surfaces (the image set stops using its lock first), then
    // music and sound; the main window after them.
    mWidgetManager.reset();
    mResourceManager.reset();
    mOverlays.reset();
    mMemoryImageSet.mLock = nullptr;
    GetImageServices().mDisplay = nullptr;
    mDDInterface.reset();
    mMusicInterface.reset();
    mSoundManager.reset();
    if (mHWnd) {
        SetWindowLongPtrA(mHWnd, GWLP_USERDATA, 0);
        DestroyWindow(mHWnd);
        mHWnd = nullptr;
    }
    DeleteBuiltInCursors();
    // Saved this late so that the registry accesses of the 3D choice above, which pass through the
    // demo, are still in the recording.
    if (IsRecordingDemo())
        SaveDemoFile();
    if (mMutex) {
        CloseHandle(mMutex);
        mMutex = nullptr;
    }
    if (mLoadingThread) {
        CloseHandle(mLoadingThread);
        mLoadingThread = nullptr;
    }
    if (mCursorThread) {
        CloseHandle(mCursorThread);
        mCursorThread = nullptr;
    }
    // The libraries go after the display and the sound manager, whose objects run code inside
    // them.
    if (gDDrawDLL) {
        FreeLibrary(gDDrawDLL);
        gDDrawDLL = nullptr;
    }
    if (gDSoundDLL) {
        FreeLibrary(gDSoundDLL);
        gDSoundDLL = nullptr;
    }
    if (gVersionDLL) {
        FreeLibrary(gVersionDLL);
        gVersionDLL = nullptr;
    }
    ImageServices& services = GetImageServices();
    services.mIs3DAccelerated = nullptr;
    services.mRemoveImageTexture = nullptr;
    services.mReadTextureBits = nullptr;
    // This and the tests below clear a process-wide pointer only while it still refers to this
    // object, so one installed by another owner stays.
    if (GetMemoryImageSet() == &mMemoryImageSet)
        SetMemoryImageSet(nullptr);
    if (SEHCatcher::GetHost() == this)
        SEHCatcher::SetHost(nullptr);
    RemoveHttpDemoHook();
    if (gKiteApp == this)
        gKiteApp = nullptr;
}

void KiteAppBase::Initialize(bool startWindowed)
{
    // Set before anything else because Shutdown compares against it; while it is 0, Shutdown runs
    // in full on whatever thread calls it.
    mPrimaryThreadId = GetCurrentThreadId();
    if (mShutdown)
        return;

    if (!gDDrawDLL || !gDSoundDLL) {
        KiteMessageBox(nullptr, kDirectXText, "You need DirectX", MB_OK | MB_ICONSTOP);
        // DoExit is virtual, so each early exit also returns: start-up must not go on if an
        // override comes back.
        DoExit(0);
        return;
    }

    // Parsing comes before the checks below because options such as screen-saver mode and demo
    // playback decide which of them apply.
    if (!mCmdLineParsed)
        ParseCommandLine();

    if (mIsScreenSaver)
        mOnlyAllowOneCopyToRun = false;
    if (mOnlyAllowOneCopyToRun) {
        mNotifyGameMessage = RegisterWindowMessageA(("Notify" + mProdName).c_str());
        mMutex = CreateMutexA(nullptr, TRUE, (mProdName + "Mutex").c_str());
        // CreateMutexA returns a valid handle even when the mutex exists already, so only the
        // error code tells the two cases apart; it must be read before another system call
        // replaces it. If no mutex could be made, the program starts anyway.
        if (mMutex && GetLastError() == ERROR_ALREADY_EXISTS) {
            if (mNotifyGameMessage)
                PostMessageA(HWND_BROADCAST, mNotifyGameMessage, 0, 0);
            DoExit(0);
            return;
        }
    }

    if (!gHInstance)
        gHInstance = GetModuleHandleA(nullptr);

    // The working folder becomes the executable's folder.
    std::vector<char> path(32768);
    DWORD length = GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
    // A length equal to the buffer size means a truncated path, which would name the wrong folder.
    if (length == 0 || length >= path.size()) {
        KiteMessageBox(nullptr, "The program's own path could not be read.", "FATAL ERROR", MB_OK | MB_ICONSTOP);
        DoExit(1);
        return;
    }
    std::string exePath(path.data(), length);
    // For "C:\Games\Kite\kite.exe" the cut is at 13 and the folder is "C:\Games\Kite". Without a
    // separator the folder is empty and the working folder stays as it is.
    size_t cut = exePath.find_last_of("\\/");
    std::string folder = cut == std::string::npos ? std::string() : exePath.substr(0, cut);
    if (!folder.empty() && !ChangeDirHook(folder.c_str()))
        SetCurrentDirectoryA(folder.c_str());

    mRunSeed = GetTickCount();
    SRand(mRunSeed);

    // Playback must be running before LoadSettings, whose registry reads then return the recorded
    // values. Loading also replaces the random seed set just above with the recorded one.
    if (IsPlayingDemo()) {
        std::string error;
        if (!LoadDemoFile(error)) {
            mDemoStream.Stop();
            Popup(error);
            DoExit(0);
            return;
        }
    }

    // Runs before the settings are read so that a derived application can still set what they
    // depend on, such as mRegKey.
    InitPropertiesHook();
    srand(GetTickCount());
    LoadSettings();

    RegisterWindowClasses();
    mInvisHWnd =
        CreateWindowExA(0, kHiddenWindowClass, mTitle.c_str(), 0, 0, 0, 0, 0, nullptr, nullptr, gHInstance, nullptr);
    // The window is created without a pointer to the application, so messages sent during its
    // creation cannot find this object through the window's user data.
    if (mInvisHWnd)
        SetWindowLongPtrA(mInvisHWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));

    CreateBuiltInCursors();
    PreDisplayHook();
    // Taken after PreDisplayHook, so a client size changed there still reaches the widgets.
    mWidgetManager->SetScreenSize(mWidth, mHeight);

    ChooseStartMode(mIsWindowed, mFullScreenWindow, mWidth, mHeight, GetSystemMetrics(SM_CXSCREEN),
                    GetSystemMetrics(SM_CYSCREEN), startWindowed);
    // The desktop mode has to change before the main window is made for it.
    if (mFullScreenWindow && !ChangeDesktopMode()) {
        // The desktop keeps its mode: full screen goes through the display.
        mFullScreenWindow = false;
        mIsWindowed = false;
    }

    CreateMainWindow();
    // Making the window also starts the display, and a failure there can shut the program down;
    // mInitialized then stays false and InitHook does not run.
    if (mShutdown)
        return;

    // A sound manager that already exists, for instance one made by a derived application in an
    // earlier hook, is kept.
    if (!mSoundManager)
        mSoundManager.reset(new DSoundManager(mNoSoundNeeded ? nullptr : mHWnd, mWantFMod));
    // The settings were loaded before the sound manager existed, so the volume is set again now;
    // the music volume follows once its interface is made.
    SetSfxVolume(mSfxVolume);
    mMusicInterface.reset(CreateMusicInterface(mInvisHWnd));
    SetMusicVolume(mMusicVolume);

    if (mIsScreenSaver)
        SetCursor(CURSOR_NONE);

    InitHook();
    mInitialized = true;
}

// The first call on the main thread does the work and later ones return at once, so Run's loop and
// the destructor may both lead here. The flag is set before ShutdownHook, which keeps a call from
// inside the hook from recursing.
void KiteAppBase::Shutdown()
{
    if (mPrimaryThreadId != 0 && GetCurrentThreadId() != mPrimaryThreadId) {
        mShutdownRequested = true;
        return;
    }
    if (mShutdown)
        return;
    mExitToTop = true;
    mShutdown = true;
    ShutdownHook();

    // The user's volumes come back when the demo's sound switch has them off;
    // otherwise the replayed volumes stay, as the recorded run had them.
    if (IsPlayingDemo() && mDemoSoundOff)
        ToggleDemoSound();
    // The cursor thread has to be gone before the display mode and the window change under it.
    while (mCursorThreadRunning)
        Sleep(10);
    if (mMusicInterface)
        mMusicInterface->StopAllMusic();
    if (!mIsPhysWindowed && mDDInterface)
        mDDInterface->RestoreDisplayMode();
    if (mHWnd)
        ShowWindow(mHWnd, SW_HIDE);
    RestoreDesktopMode();
    // Without this test, a shutdown before LoadSettings would overwrite the stored settings with
    // the defaults.
    if (mSettingsLoaded)
        SaveSettings();
}

void KiteAppBase::Run()
{
    if (mShutdown) {
        // Shut down during start-up: loading may already run against the
        // application's parts, which go once Run has returned.
        WaitForLoadingThread();
        return;
    }
    StartCursorTracking();
    if (mAutoStartLoadingThread)
        StartResourceLoading();
    ShowWindow(mHWnd, SW_SHOWNORMAL);
    SetFocus(mHWnd);
    // Asks for a 1 ms system timer so that short sleeps are accurate; it must be matched by
    // timeEndPeriod with the same value.
    timeBeginPeriod(1);
    mRunStartTime = GetTimeMs();
    mLastTimerTick = mRunStartTime;
    mRunning = true;
    RunMainLoop();

    mUpdateAppDepth = 0;
    FlushDeferredDeletes();
    mRunning = false;
    WaitForLoadingThread();

    // The unsigned difference stays right when the millisecond clock wraps: from 0xFFFFFF00 to
    // 0x100 gives 0x200, or 512 ms.
    uint32_t seconds = GetTimeMs() - mRunStartTime;
    DebugOut(StrFormat("Seconds       = %g\r\n", seconds / 1000.0));
    DebugOut(StrFormat("Sleep Count   = %d\r\n", mSleepCount));
    DebugOut(StrFormat("Update Count  = %d\r\n", mUpdateCount));
    DebugOut(StrFormat("Draw Count    = %d\r\n", mDrawCount));
    DebugOut(StrFormat("Draw Time     = %d\r\n", mDrawTime));
    DebugOut(StrFormat("Screen Blt    = %d\r\n", mPresentTime));
    // The average covers drawing and presenting time only, not the whole run: 300 frames in 2500 +
    // 500 ms give 100. The test avoids a division by zero when nothing was timed.
    if (mDrawTime + mPresentTime > 0)
        DebugOut(StrFormat("Avg FPS       = %d\r\n", mDrawCount * 1000 / (mDrawTime + mPresentTime)));
    timeEndPeriod(1);
    PreTerminate();
    // Saves once more after Shutdown's own save, so changes made since then, in PreTerminate for
    // example, are kept.
    SaveSettings();
}

void KiteAppBase::DoExit(int code)
{
    // ExitProcess does not unwind the stack, so the desktop mode is put back here and not left to
    // a destructor.
    RestoreDesktopMode();
    ExitProcess(code);
}

}  // namespace Kite
