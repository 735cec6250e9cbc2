#pragma once
// The one application object of the process: main window and hidden window,
// fixed-rate main loop, queued window input, loading and cursor threads,
// cursors, the display, sound and music, and the widget manager.
#include <atomic>
#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <windows.h>

#include "graphics/FontData.h"
#include "graphics/MemoryImageSet.h"
#include "widgets/ButtonListener.h"
#include "widgets/DialogListener.h"
#include "widgets/WidgetHost.h"

namespace Kite {

class DDInterface;
class Font;
class Image;
class MusicInterface;
class SoundManager;
class Widget;
class WidgetManager;

// Process-wide instance handle, set by the program entry before the
// application is created (Initialize takes the module handle when it is not).
extern HINSTANCE gHInstance;
// The one application object (null before it exists and after it is gone).
class KiteAppBase;
extern KiteAppBase* gKiteApp;
// The three system libraries loaded by the application's constructor.
extern HMODULE gDDrawDLL;
extern HMODULE gDSoundDLL;
extern HMODULE gVersionDLL;

// Cursor numbers.
enum {
    CURSOR_POINTER = 0,
    CURSOR_HAND = 1,
    CURSOR_DRAGGING = 2,
    CURSOR_TEXT = 3,
    CURSOR_CIRCLE_SLASH = 4,
    CURSOR_NONE = 5,
    NUM_CURSORS = 6
};

// One window message waiting for the main loop.
struct QueuedMessage
{
    HWND mHWnd;
    UINT mMessage;
    WPARAM mWParam;
    LPARAM mLParam;
};

class KiteAppBase : public ButtonListener, public DialogListener, public WidgetHost, public FontHost
{
public:
    KiteAppBase();
    virtual ~KiteAppBase();

    // ---- Main loop and timing ----
    virtual bool TimedStep(bool allowSleep);
    virtual bool UpdateWidgets();
    virtual bool TryUpdate();
    virtual void UpdateFraction(float fraction);

    // ---- Window and display ----
    virtual void CreateMainWindow();
    // Registry access; the settings layer provides them (without it nothing is
    // stored and nothing is found).
    virtual bool ReadRegistryInteger(const std::string& valueName, int& value);
    virtual bool WriteRegistryInteger(const std::string& valueName, int value);
    virtual bool EraseRegistryValue(const std::string& valueName);
    virtual void ApplyCursor();
    virtual void ApplyDeferredImageOptions();
    virtual void FreeAllImageColorCaches();
    virtual void FreeAllImageDerivedData();

    // ---- Hooks and services ----
    virtual void LoadingThreadCompleted() {}
    virtual MusicInterface* CreateMusicInterface(HWND window);
    virtual void InitHook() {}
    virtual void ShutdownHook() {}
    virtual void PreTerminate() {}
    virtual void LoadingThreadProc() {}
    virtual void SaveSettings() {}
    virtual void LoadSettings() {}
    virtual void PreDisplayHook() {}
    virtual void InitPropertiesHook() {}
    virtual void BeginPopup();
    virtual void EndPopup();
    virtual int MsgBox(const std::string& text, const std::string& title = "Message", int flags = MB_OK);
    void Popup(const std::string& text) override;
    // Loads a picture file (extension and alpha picture found as the image readers do)
    // into a new image of the display; null when loading failed. The caller owns it.
    Image* GetImage(const std::string& path) override;
    virtual void SafeDeleteWidget(Widget* widget);
    virtual std::string GetProductVersion(const std::string& path);
    virtual void SEHOccurred();
    virtual std::string DescribeForCrashReport();
    virtual void GetCrashReportFields(std::map<std::string, std::string>& fields) { (void)fields; }
    virtual void Shutdown();
    virtual void ParseCommandLine();
    virtual void Run();
    virtual void Initialize(bool startWindowed = false);
    virtual void DisplayReinitHook() {}
    virtual bool ChangeDirHook(const char* folder)
    {
        (void)folder;
        return false;
    }
    virtual void PlaySample(int id, int pan);
    virtual void PlaySample(int id);
    virtual double GetMusicVolume() { return mMusicVolume; }
    virtual double GetSfxVolume() { return mSfxVolume; }
    virtual bool IsMuted() { return mMuteCount > 0; }
    virtual void SetMusicVolume(double volume);
    virtual void SetSfxVolume(double volume);
    virtual void Mute(bool autoMute = false);
    virtual void Unmute(bool autoMute = false);
    virtual double GetLoadingThreadProgress();
    virtual void SwitchScreenMode(bool wantWindowed, bool is3D, bool force = false);
    virtual void SwitchScreenMode(bool wantWindowed);
    virtual void SwitchScreenMode();
    virtual void GotFocus() {}
    virtual void LostFocus() {}
    virtual bool IsAltKeyUsed(WPARAM key);
    virtual bool DebugKeyDown(int key);
    virtual bool DebugKeyDownEx(int key, bool ctrl, bool alt)
    {
        (void)key;
        (void)ctrl;
        (void)alt;
        return false;
    }
    virtual void CloseRequestHook() {}
    virtual void D3DTestDoneHook() {}
    virtual std::string GetCrashUploadFile() { return std::string(); }
    virtual bool DrawFrame();
    virtual void PresentScreen(const RECT* rect = nullptr);
    virtual bool RunMainLoop();
    virtual bool LoopStep(bool* updated = nullptr);
    virtual bool StepUntilUpdate();

    // ---- What the widget toolkit needs of its host ----
    void SetCursor(int cursorNum) override;
    bool Is3DAccelerated() override;
    bool LockScreenImage(Image* image) override;
    void UnlockScreenImage(Image* image) override;
    std::string GetClipboard() override;
    void SetClipboard(const std::string& text) override;
    bool RunLoopStep() override { return LoopStep(nullptr); }
    bool KillDialog(int dialogId) override;
    DialogListener* GetDialogListener() override { return this; }
    Font* CreateSystemFont(const std::string& face, int pointSize, int charset, bool bold, bool italic,
                           bool underline) override;

    // ---- Non-virtual operations ----
    virtual void DoExit(int code);
    void Set3DAcceleration(bool is3D, bool restart = true);
    void StartResourceLoading();
    void StartCursorTracking();
    void WaitForLoadingThread();
    int GetCursor() const { return mCursorNum; }
    void SetCursorImage(int cursorNum, Image* image);
    void EnableCustomCursors(bool enabled);
    void ResetTiming(bool holdOffCatchUp);
    void FlushDeferredDeletes();
    bool HandleQueuedMessage(bool onlyOne);
    void UpdateActiveState();
    std::string GetString(const std::string& id, const std::string& defaultValue = std::string());
    void SetString(const std::string& id, const std::string& value);
    HCURSOR GetBuiltInCursor(int which) const { return which == 0 ? mHandCursor : mDraggingCursor; }
    // The window procedure of both window classes.
    static LRESULT CALLBACK WindowProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT HandleWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
    // Computes the outer rectangle of the main window in a window for the given
    // work area (used by CreateMainWindow).
    static RECT ComputeWindowPlacement(const RECT& workArea, int outerWidth, int outerHeight, int preferredX,
                                       int preferredY);
    // The start's mode request for a client size on a screen (Initialize).
    static void ChooseStartMode(bool& windowed, bool& desktopFullScreen, int width, int height, int screenWidth,
                                int screenHeight, bool startWindowed);
    // A cursor request from another thread: applied by the main loop.
    void RequestCursorApply() { mCursorApplyPending = true; }

protected:
    // Clock and sleep used by the loop; a test build may replace them.
    virtual uint32_t GetTimeMs();
    virtual void SleepMs(int ms);
    // Takes every waiting window message from the system queue.
    virtual void PumpWindowMessages();
    void AccumulateElapsed();
    void RegisterWindowClasses();
    void CreateBuiltInCursors();
    void DeleteBuiltInCursors();
    void AttachScreenImage();
    void DetachScreenImage();
    void MarkAllDirty();

public:
    // The display start's fallbacks by result (part of CreateMainWindow).
    void HandleDisplayFailure(int result);
    // Desktop-mode full screen: changes the desktop to the client size (false
    // when that fails) and puts it back, keeping the other windows in place.
    bool ChangeDesktopMode();
    void RestoreDesktopMode();
    static void RememberWindowRects();
    static void RestoreWindowRects();

protected:
    LRESULT QueueInputMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
    void DispatchQueuedMessage(const QueuedMessage& m);
    static unsigned __stdcall LoadingThreadEntry(void* arg);
    static unsigned __stdcall CursorThreadEntry(void* arg);
    void CursorThreadLoop();

public:
    // ---- Identity ----
    std::string mNamePrefix;
    std::string mProdName = "Product";
    std::string mTitle = "KiteApp";
    std::string mRegKey;
    std::string mProductVersion;
    uint32_t mRunSeed = 0;

    // ---- Window and display settings ----
    int mPreferredX = -1;
    int mPreferredY = -1;
    int mWidth = 640;
    int mHeight = 480;
    int mColorDepth = 16;
    bool mIsWindowed = true;           // the requested mode
    bool mIsPhysWindowed = true;       // the mode of the window that exists
    bool mFullScreenWindow = false;    // desktop-mode full screen (nothing sets it)
    bool mDesktopModeChanged = false;  // the desktop's mode was changed at start-up
    bool mForceFullscreen = false;
    bool mForceWindowed = false;
    bool mAutoEnable3D = false;
    bool mTest3D = false;
    uint32_t mMinVidMemory3D = 6;
    uint32_t mRecommendedVidMemory3D = 14;
    bool mIs3DChangedThisRun = false;
    bool m3DChosen = false;
    bool mPending3D = false;
    bool mPageFlip = true;
    bool mPopupOpen = false;     // BeginPopup .. EndPopup
    bool mSysPopupOpen = false;  // a system message box is shown

    // ---- Sound ----
    double mMusicVolume = 0.85;
    double mSfxVolume = 0.85;
    double mSavedMusicVolume = 0;
    double mSavedSfxVolume = 0;
    bool mNoSoundNeeded = false;
    bool mWantFMod = false;
    int mMuteCount = 0;
    int mAutoMuteCount = 0;
    bool mMuteOnLostFocus = true;
    std::atomic<bool> mStopSoundsRequested{false};

    // ---- Start-up and life ----
    bool mCmdLineParsed = false;
    bool mOnlyAllowOneCopyToRun = true;
    HANDLE mMutex = nullptr;
    UINT mNotifyGameMessage = 0;
    bool mCrashed = false;
    std::atomic<bool> mShutdown{false};
    std::atomic<bool> mShutdownRequested{false};
    bool mExitToTop = false;  // the loop-exit flag
    bool mInitialized = false;
    bool mSettingsLoaded = false;
    bool mLastShutdownWasGraceful = true;
    bool mIsScreenSaver = false;
    bool mAllowMonitorPowersave = true;
    bool mIdleBlanked = false;  // idle screen-saver state
    uint32_t mTimeLoaded = 0;
    DWORD mPrimaryThreadId = 0;
    HWND mHWnd = nullptr;
    HWND mInvisHWnd = nullptr;
    std::string mDemoFileName = "kiteapp.dmo";
    bool mRecordingDemo = false;
    bool mPlayingDemo = false;

    // ---- Owned parts ----
    DDInterface* mDDInterface = nullptr;
    SoundManager* mSoundManager = nullptr;
    MusicInterface* mMusicInterface = nullptr;
    WidgetManager* mWidgetManager = nullptr;
    MemoryImageSet mMemoryImageSet;

    // ---- Main loop ----
    int mFrameTime = 10;
    double mUpdateMultiplier = 1.0;  // update speed
    int mSyncRefreshRate = 100;      // monitor refresh in Hz
    int mUpdateAppState = 0;         // loop state 0..3
    int mStepMode = 0;
    int mUpdateAppDepth = 0;  // loop depth
    double mAccumulatedTime = 0;
    uint32_t mLastAccumulateTime = 0;
    double mFractionAccumulator = 0;
    int mCatchUpHoldOff = 0;
    int mUpdatesSinceDraw = 0;
    bool mHasPendingDraw = true;
    bool mNothingDrawn = false;
    bool mDrawing = false;
    bool mForceRedraw = false;
    uint32_t mLastDrawTime = 0;
    std::atomic<uint32_t> mNextDrawAllowed{0};
    bool mPaused = false;
    bool mVSyncUpdates = false;
    bool mVSyncBroken = false;
    int mFastRuns = 0;
    uint32_t mLastMeasureTime = 0;
    int mMeasureUpdates = 0;
    bool mWaitForVSync = false;
    bool mSoftVSync = true;
    bool mRunning = false;
    bool mDisplayLost = false;
    uint32_t mLastRecoveryTime = 0;
    uint32_t mLastSecondCheck = 0;
    uint32_t mRunStartTime = 0;
    int mUpdateCount = 0;
    int mDrawCount = 0;
    int mSleepCount = 0;
    int mDrawTime = 0;
    int mPresentTime = 0;
    int mPresentCount = 0;
    int mChangedUpdateCount = 0;
    std::atomic<bool> mHasDrawnFrame{false};
    std::vector<std::pair<int, Widget*>> mDeferredDeletes;

    // ---- Input queue and focus ----
    std::list<QueuedMessage> mQueue;
    int mLastMouseX = 0;
    int mLastMouseY = 0;
    bool mMouseIn = false;
    bool mActive = true;
    bool mMinimized = false;
    bool mHasFocus = true;
    uint32_t mLastTimerTick = 0;
    uint32_t mActivityStart = 0;
    uint32_t mLastInputTime = 0;
    bool mCtrlDown = false;
    bool mAltDown = false;
    bool mDebugKeysEnabled = false;
    bool mOverlayOn = false;
    int mOverlayKind = 0;

    // ---- Loading thread ----
    std::atomic<bool> mAutoStartLoadingThread{true};
    std::atomic<bool> mLoadingThreadStarted{false};
    std::atomic<bool> mLoadingThreadRunning{false};
    std::atomic<bool> mLoadingThreadCompleted{false};  // finished
    std::atomic<bool> mLoadingCompletionHandled{false};
    std::atomic<int> mNumLoadingThreadTasks{0};
    std::atomic<int> mCompletedLoadingThreadTasks{0};
    HANDLE mLoadingThread = nullptr;

    // ---- Cursors ----
    int mCursorNum = CURSOR_POINTER;
    Image* mCursorImages[NUM_CURSORS] = {};
    bool mCustomCursorsEnabled = false;
    HCURSOR mOverrideCursor = nullptr;
    HCURSOR mHandCursor = nullptr;
    HCURSOR mDraggingCursor = nullptr;
    bool mSysCursor = true;
    std::atomic<bool> mCursorThreadRunning{false};
    std::atomic<bool> mCursorApplyPending{false};
    HANDLE mCursorThread = nullptr;

    // ---- Properties ----
    std::map<std::string, std::string> mStringProperties;
};

}  // namespace Kite
