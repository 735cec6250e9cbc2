#pragma once
// The one application object of the process: main window and hidden window,
// fixed-rate main loop, queued window input, loading and cursor threads,
// cursors, the display, sound and music, and the widget manager.
//
// One class over several files, one job each; every group of operations and
// fields below is headed by the file that implements it (an operation defined
// elsewhere names its file in its note). First come start-up, the hooks and the
// operations a derived application overrides most, then what the layers below
// ask of their host, then each file's other operations and its fields.
// Everything runs on the main thread (the one that called Initialize) unless
// its note says otherwise.
#include <atomic>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <windows.h>

#include "app/IdleBlanking.h"
#include "app/InputQueue.h"
#include "app/ResourceHost.h"
#include "app/WindowPlaces.h"
#include "core/DemoFile.h"
#include "core/DemoStream.h"
#include "crash/CrashHost.h"
#include "crash/HTTPDemoHook.h"
#include "display/DisplayHost.h"
#include "graphics/FontData.h"
#include "graphics/MemoryImageSet.h"
#include "widgets/ButtonListener.h"
#include "widgets/DialogListener.h"
#include "widgets/WidgetHost.h"

namespace Kite {

class DDInterface;
class DebugOverlays;
class Dialog;
class Font;
class Image;
class MemoryImage;
class Rect;
class MusicInterface;
class ResourceManager;
class SoundManager;
class Widget;
class WidgetManager;

// Process-wide instance handle, set by the program entry before the
// application is created (Initialize takes the module handle when it is not).
extern HINSTANCE gHInstance;
// The one application object (null before it exists and after it is gone).
class KiteAppBase;
extern KiteAppBase* gKiteApp;
// The three system libraries loaded by the application's constructor (null when
// loading failed) and freed by its destructor.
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

class KiteAppBase : public ButtonListener,
                    public DialogListener,
                    public WidgetHost,
                    public FontHost,
                    public DisplayHost,
                    public CrashHost,
                    public ResourceHost,
                    public IdleHost
{
public:
    // The main loop's state, kept across LoopStep calls: PUMP takes window messages
    // and one queued input message, UPDATE runs an update when one is due (else draws
    // or sleeps), UPDATED finishes the update pass, DONE ends the step (the next
    // step starts with PUMP again).
    enum LoopState {
        LOOP_PUMP = 0,
        LOOP_UPDATE = 1,
        LOOP_UPDATED = 2,
        LOOP_DONE = 3
    };
    // Single-stepping (developer keys): TIMED runs updates by the clock; ONE runs
    // one update and draw on the next step, then HELD sleeps a frame each step.
    enum StepMode {
        STEP_TIMED = 0,
        STEP_ONE = 1,
        STEP_HELD = 2
    };

    // ---- app/KiteAppBase.cpp: construction, start-up, run and shutdown ----
    // Sets the defaults, loads the system libraries and makes the widget manager.
    KiteAppBase();
    // Shutdown, settles the stored 3D choice, waits for the loading thread, then
    // frees the owned parts, the windows and the system libraries.
    virtual ~KiteAppBase();
    // Starts the program: checks, windows, display, sound, then InitHook.
    virtual void Initialize(bool startWindowed = false);
    // Runs the program after Initialize; returns once it has shut down.
    virtual void Run();
    // Ends the program: any thread; from another thread it only asks the loop to do it.
    virtual void Shutdown();
    // Restores a desktop mode changed at start-up and ends the process with the code.
    virtual void DoExit(int code);

    // ---- Hooks for the derived application: empty here, each called where its note says ----
    // Hook, main thread, in Initialize before LoadSettings; base: nothing.
    virtual void InitPropertiesHook() {}
    // Hook, main thread, in Initialize: true when it made the folder the working folder itself; base: false.
    virtual bool ChangeDirHook(const char* folder)
    {
        (void)folder;
        return false;
    }
    // Hook, main thread, in Initialize after the cursors, before the main window; base: nothing.
    virtual void PreDisplayHook() {}
    // Hook, main thread, before every start of the display; base: nothing.
    virtual void DisplayReinitHook() {}
    // Hook, main thread, after the display's 3D test during a display start; base: nothing.
    virtual void D3DTestDoneHook() {}
    // Hook, main thread, last step of Initialize; base: nothing.
    virtual void InitHook() {}
    // Hook, loading thread: the loading work itself; base: nothing.
    virtual void LoadingThreadProc() {}
    // Hook, main thread, in the first update after the loading thread finished; base: nothing.
    virtual void LoadingThreadCompleted() {}
    // Hooks, main thread, when the program gains or loses the focus (activation or minimise); base: nothing.
    virtual void GotFocus() {}
    virtual void LostFocus() {}
    // Hook, window procedure, on every key down before queueing: true takes the key; base: false.
    virtual bool DebugKeyDownEx(int key, bool ctrl, bool alt)
    {
        (void)key;
        (void)ctrl;
        (void)alt;
        return false;
    }
    // Hook, window procedure, when a close is queued; base: nothing.
    virtual void CloseRequestHook() {}
    // Hook, main thread, first step of Shutdown; base: nothing.
    virtual void ShutdownHook() {}
    // Hook, main thread, at the end of Run after the loop; base: nothing.
    virtual void PreTerminate() {}

    // ---- app/AppLoop.cpp: main loop and timing ----
    // The outer loop: steps until the program shuts down.
    virtual bool RunMainLoop();
    // One step of the loop's state machine; false when the loop-exit flag is up.
    virtual bool LoopStep(bool* updated = nullptr);
    // Steps until updates ran; false as soon as a step returns false.
    virtual bool StepUntilUpdate();
    // One pass of the timed state machine; false when it would sleep but may not.
    virtual bool TimedStep(bool allowSleep);
    // Runs one update when one may run (not while idle-blanked); true when it ran.
    virtual bool TryUpdate();
    // The update itself: counts it, updates the widgets (not while minimised) and
    // the music; true when a widget reported a change.
    virtual bool UpdateWidgets();
    // The widgets' fractional update, in vertical-sync paced mode only.
    virtual void UpdateFraction(float fraction);
    // Draws the dirty widgets and presents when needed; true when it drew.
    virtual bool DrawFrame();
    // Deletes the widget after the current update pass.
    virtual void SafeDeleteWidget(Widget* widget);

    // ---- app/AppDisplay.cpp: main window, screen modes, presenting ----
    // Makes the main window for the requested mode and starts the display on it.
    virtual void CreateMainWindow();
    // Re-creates the window in the wanted mode: unless forced, nothing but the 3D
    // choice changes when the mode is the requested one.
    virtual void SwitchScreenMode(bool wantWindowed, bool is3D, bool force = false);
    virtual void SwitchScreenMode(bool wantWindowed);
    virtual void SwitchScreenMode();
    // Hands the picture to the display; recovers a lost display.
    virtual void PresentScreen(const RECT* rect = nullptr);

    // ---- app/AppInput.cpp: keys taken before the widgets ----
    // True when Alt with this key is the program's own (no system menu); base: R.
    virtual bool IsAltKeyUsed(WPARAM key);
    // A developer key taken from the queue (developer keys on): true when it was
    // used; base: F2 profiler, F3 overlay (Shift: its kind), F8 video statistics
    // (Shift: 3D switch), F10 single-stepping and speed, F11 screenshot (Shift:
    // image dump), Alt+R tweak values read again.
    virtual bool DebugKeyDown(int key);

    // ---- app/AppCommandLine.cpp: command line ----
    // Takes the process's command line, cuts the program name off and hands the
    // rest on; it marks the command line read in every case.
    virtual void ParseCommandLine();
    // The arguments of a command line: what follows the first blank after the
    // program name (quoted or not). False when there are none, or the program
    // name's quote is not closed.
    static bool CommandLineArguments(const std::string& line, std::string& arguments);
    // Splits the text at blanks outside double quotes into parameters "name" or
    // "name=value" and hands each to HandleCommandLineOption once.
    virtual void ParseCommandLineText(const std::string& text);
    // Acts on one parameter (names are case-sensitive): -play, -record,
    // -demofile=NAME, -recnum=N, -playnum=K, -screensaver, -crash; anything else
    // shows "Invalid Command Line Param: " + name and ends the program. A derived
    // application handles its own options and passes the rest here.
    virtual void HandleCommandLineOption(const std::string& name, const std::string& value);
    // The highest number N of the files prefix + N + ".dmo" in the working folder,
    // 0 when there are none. With deleteOldest, when count - 1 or more numbers are
    // taken, the file with the lowest number is deleted (one file).
    virtual int FindDemoNumber(const std::string& prefix, int count, bool deleteOldest);

    // ---- app/AppRegistry.cpp: registry numbers and the settings ----
    // A number under the key HKEY_LOCAL_MACHINE\SOFTWARE\<mRegKey>; a name with a
    // backslash puts the part before the last backslash in a sub-key.
    // Reads and writes pass through the demo; erasing does not. False without a
    // registry key, for a missing value and for one of another type.
    virtual bool ReadRegistryInteger(const std::string& valueName, int& value);
    virtual bool WriteRegistryInteger(const std::string& valueName, int value);
    virtual bool EraseRegistryValue(const std::string& valueName);
    // Main thread, in Shutdown (once settings were loaded) and at the end of Run:
    // writes the volumes, mute, screen mode, window place, cursors, a clean end
    // and vertical sync to the registry.
    virtual void SaveSettings();
    // Main thread, in Initialize before the windows are made: reads what
    // SaveSettings writes, then marks the run as in progress.
    virtual void LoadSettings();

    // ---- app/AppPopups.cpp: message boxes ----
    // Around a system box: full screen shows the GDI surface; the end resets the
    // timing and redraws everything.
    virtual void BeginPopup();
    virtual void EndPopup();
    // A system message box owned by the main window; its answer (IDOK, IDYES, ...).
    virtual int MsgBox(const std::string& text, const std::string& title = "Message", int flags = MB_OK);
    // A stop box titled "FATAL ERROR" (the caller decides whether the program ends).
    void Popup(const std::string& text) override;

    // ---- app/AppCursors.cpp: the cursor shown ----
    // Shows the cursor of the current number: system, built-in or software (main
    // thread only).
    virtual void ApplyCursor();

    // ---- app/AppThreads.cpp: loading progress ----
    // Loading progress 0..1 from the task counters; 1 once completion was handled.
    virtual double GetLoadingThreadProgress();

    // ---- app/AppServices.cpp: images, sound and volumes, product version, clock ----
    // Loads a picture file (extension and alpha picture found as the image readers do)
    // into a new image of the display; null when loading failed. The caller owns it.
    // With Popup, what the fonts ask of their host (graphics/FontData.h).
    Image* GetImage(const std::string& path) override;
    // A new image of the display holding the rectangle of the image (drawn at its
    // negative corner), with the image's frame grid and extra attributes; the
    // whole image in the second form. The caller owns it.
    virtual Image* CopyImage(Image* image, const Rect& rect);
    virtual Image* CopyImage(Image* image);
    // Draws into video memory (or system memory) from now on: the display
    // changes its draw image and everything is drawn again. Nothing when unchanged.
    virtual void SetDrawInVideoMemory(bool videoMemory);
    // Walks every live memory image: applies its deferred options after a display
    // start; frees its colour caches before one; frees everything derived from
    // its pixels when 3D is switched.
    virtual void ApplyDeferredImageOptions();
    virtual void FreeAllImageColorCaches();
    virtual void FreeAllImageDerivedData();
    // In Initialize: the music interface for the hidden window; base: the music player (silent without sound).
    virtual MusicInterface* CreateMusicInterface(HWND window);
    // Plays a sound effect by id (with a pan); nothing without a sound manager.
    virtual void PlaySample(int id, int pan);
    virtual void PlaySample(int id);
    // Volumes 0..1 as set (a mute does not change them); muted while the mute count is above 0.
    virtual double GetMusicVolume() { return mMusicVolume; }
    virtual double GetSfxVolume() { return mSfxVolume; }
    virtual bool IsMuted() { return mMuteCount > 0; }
    virtual void SetMusicVolume(double volume);
    virtual void SetSfxVolume(double volume);
    // The sound manager's master volume (0 without one); setting it also stores it
    // as the sound volume.
    virtual double GetMasterVolume();
    virtual void SetMasterVolume(double volume);
    // Counted mutes; an automatic one (focus, minimise) is also counted apart.
    virtual void Mute(bool autoMute = false);
    virtual void Unmute(bool autoMute = false);
    // The "ProductVersion" of the file's version resource (US English, Unicode or
    // Windows Latin); empty when it has none.
    virtual std::string GetProductVersion(const std::string& path);

protected:
    // The loop's clock (multimedia time, ms) and sleep; a test may replace them.
    virtual uint32_t GetTimeMs();
    virtual void SleepMs(int ms);

public:
    // ---- What the widget toolkit needs of its host (widgets/WidgetHost.h; app/AppServices.cpp,
    // the cursor in app/AppCursors.cpp) ----
    void SetCursor(int cursorNum) override;
    bool Is3DAccelerated() override;
    // The display's 3D capability test ran and found no failure (supported), and
    // no warning either (recommended); false while no test ran.
    bool Is3DSupported();
    bool Is3DRecommended();
    bool LockScreenImage(Image* image) override;
    void UnlockScreenImage(Image* image) override;
    std::string GetClipboard() override;
    void SetClipboard(const std::string& text) override;
    bool RunLoopStep() override { return LoopStep(nullptr); }
    // In app/AppDialogs.cpp, with the other dialog operations.
    bool KillDialog(int dialogId) override;
    DialogListener* GetDialogListener() override { return this; }
    Font* CreateSystemFont(const std::string& face, int pointSize, int charset, bool bold, bool italic,
                           bool underline) override;

    // ---- What the crash catcher needs of its host (crash/CrashHost.h; app/AppCrash.cpp; the
    // product version is with the services above, the clipboard with the widget toolkit's) ----
    // Called by the crash catcher on the faulting thread (app/AppServices.cpp): silences the music,
    // hides the window, stops input. It waits on no lock another thread may hold: while another thread
    // holds the music player's track table the music is left playing (MusicInterface::TrySetVolume);
    // off the window's thread the window is hidden by a posted request and the cursor applied at the
    // main thread's next step.
    void SEHOccurred() override;
    // The crash report's description of the program (product, version, run time, mode, thread;
    // app/AppServices.cpp).
    std::string DescribeForCrashReport() override;
    // Hook, crash reporter: adds fields to the report; base: nothing.
    void GetCrashReportFields(std::map<std::string, std::string>& fields) override { (void)fields; }
    // Hook, crash reporter: a file to attach to the report; base: none (empty).
    std::string GetCrashUploadFile() override { return std::string(); }
    // Ends the demo for good; a recorded one is closed with the crash mark and saved.
    std::string EndDemoForCrash() override;
    std::string GetCrashProductName() override { return mProdName; }
    std::string GetCrashProductVersion() override { return mProductVersion; }
    bool ReadCrashUploadBytes(const std::string& path, std::string& bytes) override;
    // The registry value "CrashReportHost" under the application's key, else defaultHost.
    // The crash catcher asks only when the build names a report server or a test set
    // VELLAMOR_CRASH_TEST_HOST (crash/SEHCatcher.h); faulting thread.
    std::string GetCrashSubmitHost(const std::string& defaultHost) override;

    // ---- What the resource manager needs of its host (app/ResourceHost.h) ----
    DDInterface* GetResourceDisplay() override { return mDDInterface.get(); }
    SoundManager* GetResourceSoundManager() override { return mSoundManager.get(); }
    FontHost* GetResourceFontHost() override { return this; }

    // ---- What the display needs of its host (display/DisplayHost.h; answered here but for
    // Sync3DVerdictWithDemo) ----
    HMODULE GetDirectDrawLibrary() override { return gDDrawDLL; }
    int GetScreenWidth() override { return mWidth; }
    int GetScreenHeight() override { return mHeight; }
    int GetScreenDepth() override { return mColorDepth; }
    bool UsePageFlip() override { return mPageFlip; }
    bool WaitForVSync() override { return mWaitForVSync; }
    bool SoftVSync() override { return mSoftVSync; }
    bool IsPopupOpen() override { return mPopupOpen || mSysPopupOpen; }
    bool WantsAutomatic3D() override { return mAutoEnable3D; }
    bool Wants3D() override { return mTest3D; }
    uint32_t GetMinVideoMemoryMB() override { return mMinVidMemory3D; }
    uint32_t GetRecommendedVideoMemoryMB() override { return mRecommendedVidMemory3D; }
    std::string GetRegistryKey() override { return mRegKey; }
    bool IsDemoPlayback() override { return IsPlayingDemo(); }
    // The two texts and the flag through SyncStringWithDemo and SyncBoolWithDemo
    // (app/AppDemoSync.cpp).
    void Sync3DVerdictWithDemo(std::string& failText, std::string& warnText, bool& isNew) override;
    void D3DTestDone() override { D3DTestDoneHook(); }
    void VSyncBroken() override { mVSyncBroken = true; }
    bool IsDisplayMinimized() override { return mMinimized; }
    void D3DRuntimeError(const std::string& text) override { WriteRegistryString("Test3D\\RuntimeError", text); }

    // ==== app/KiteAppBase.cpp: start-up and shutdown ====
public:
    std::string mNamePrefix;                      // put before " Hardware Acceleration Confirmation" (destructor's box)
    std::string mProdName = "Product";            // names the single-instance mutex and message; crash description
    std::string mTitle = "KiteApp";               // caption of both windows
    std::string mRegKey;                          // the settings' registry key
    std::string mProductVersion;                  // the executable's version (constructor)
    uint32_t mRunSeed = 0;                        // the tick count that seeded the random generator (Initialize)
    bool mCmdLineParsed = false;                  // Initialize parses the command line only while false
    bool mOnlyAllowOneCopyToRun = true;           // the single-instance check
    HANDLE mMutex = nullptr;                      // the single-instance mutex, held while the program runs
    UINT mNotifyGameMessage = 0;                  // brings the running instance forward (registered message)
    std::atomic<bool> mCrashed{false};            // set by SEHOccurred: no painting, cursor changes or input
    std::atomic<bool> mShutdown{false};           // set once by Shutdown
    std::atomic<bool> mShutdownRequested{false};  // Shutdown was called on another thread
    bool mExitToTop = false;                      // ends the current (possibly nested) loop
    bool mInitialized = false;                    // set at the end of Initialize
    bool mSettingsLoaded = false;                 // Shutdown saves the settings only when set
    bool mLastShutdownWasGraceful = true;         // the previous run ended cleanly
    bool mIsScreenSaver = false;                  // screen-saver mode: no single-instance check, no cursor
    bool mAllowMonitorPowersave = true;           // the monitor may power down once loading is done
    uint32_t mTimeLoaded = 0;                     // tick count at construction
    DWORD mPrimaryThreadId = 0;                   // the thread that called Initialize
    HWND mHWnd = nullptr;                         // the main window
    HWND mInvisHWnd = nullptr;                    // the hidden window (music notifications)
    std::string mDemoFileName = "kiteapp.dmo";    // the demo file to record or play
    std::string mDemoFilePrefix = "kiteapp";      // numbered demo files: prefix + N + ".dmo"

    // Owned parts, freed by the destructor in the order given there.
    std::unique_ptr<DDInterface> mDDInterface;          // the display (CreateMainWindow)
    std::unique_ptr<SoundManager> mSoundManager;        // sound effects (Initialize)
    std::unique_ptr<MusicInterface> mMusicInterface;    // music (Initialize)
    std::unique_ptr<WidgetManager> mWidgetManager;      // the widgets (constructor)
    std::unique_ptr<ResourceManager> mResourceManager;  // named images, sounds and fonts (constructor)
    MemoryImageSet mMemoryImageSet;                     // every live memory image, installed for the process

    // ==== app/AppLoop.cpp: main loop and timing (no system calls but the clock) ====
public:
    // The time owed is dropped and counting starts now; holdOffCatchUp drops what
    // is owed for the next second too.
    void ResetTiming(bool holdOffCatchUp);
    // Deletes the widgets queued at this loop depth or deeper.
    void FlushDeferredDeletes();

protected:
    // Adds the time since the last call to the time owed (at most 200 ms).
    void AccumulateElapsed();
    // After an update in the timed step and in the demo's fast-forward: the
    // whole updates a vertical-sync paced fraction owes (each after the demo
    // commands due), then the widgets' fractional update, flushing deferred
    // deletions after each. countTowardDraw counts those updates toward the
    // forced draw. At a fraction of 1.0 only the fractional update runs.
    void FinishUpdatePass(double fraction, bool countTowardDraw);

public:
    int mFrameTime = 10;                        // ms per update; also the window timer period
    double mUpdateMultiplier = 1.0;             // update speed; 0 or below: no timed updates
    int mSyncRefreshRate = 100;                 // monitor refresh in Hz, from each display start
    LoopState mUpdateAppState = LOOP_PUMP;      // the state machine's state
    StepMode mStepMode = STEP_TIMED;            // single-stepping
    int mUpdateAppDepth = 0;                    // loop nesting depth (modal dialogs step a loop of their own)
    double mAccumulatedTime = 0;                // ms owed to updates
    uint32_t mLastAccumulateTime = 0;           // clock at the last AccumulateElapsed
    double mFractionAccumulator = 0;            // fractional updates owed (vertical-sync pacing)
    int mCatchUpHoldOff = 0;                    // ms during which owed time is dropped
    int mUpdatesSinceDraw = 0;                  // update passes without a draw
    bool mHasPendingDraw = true;                // an update ran since the last draw
    bool mNothingDrawn = false;                 // the last DrawFrame found nothing to draw
    bool mDrawing = false;                      // the widgets are drawing
    bool mForceRedraw = false;                  // the next DrawFrame draws even when nothing is dirty
    uint32_t mLastDrawTime = 0;                 // clock at the last present
    std::atomic<uint32_t> mNextDrawAllowed{0};  // no draw before this time (loading pacing); cursor thread reads it
    bool mPaused = false;                       // no timed updates at all
    bool mVSyncUpdates = false;                 // updates follow the monitor refresh instead of the frame time
    bool mVSyncBroken = false;                  // vertical-sync pacing given up for the run
    int mFastRuns = 0;                          // measurements in a row that ran too fast
    uint32_t mLastMeasureTime = 0;              // clock at the last rate measurement
    int mMeasureUpdates = 0;                    // updates in the current measurement
    bool mWaitForVSync = false;                 // presents wait for the vertical blank
    bool mSoftVSync = true;                     // ... windowed, by sleeping a refresh period instead
    bool mRunning = false;                      // inside Run's main loop
    uint32_t mRunStartTime = 0;                 // clock when Run started the loop
    int mUpdateCount = 0;                       // updates run
    int mDrawCount = 0;                         // frames drawn
    int mSleepCount = 0;                        // sleeps of the no-update path
    int mDrawTime = 0;                          // ms spent drawing
    int mPresentTime = 0;                       // ms spent presenting
    int mPresentCount = 0;                      // presents that succeeded
    int mChangedUpdateCount = 0;                // updates in which a widget changed
    std::atomic<bool> mHasDrawnFrame{false};    // a frame was presented (cursor thread reads it)
    std::vector<std::pair<int, Widget*>> mDeferredDeletes;  // (loop depth, widget) to delete

    // ==== app/AppDisplay.cpp: display start, screen modes, desktop-mode full screen, lost display ====
public:
    // The display start's fallbacks by result (part of CreateMainWindow).
    void HandleDisplayFailure(int result);
    // Switches 3D; restart starts the display again (without 3D when that fails).
    void Set3DAcceleration(bool is3D, bool restart = true);
    // Desktop-mode full screen: changes the desktop to the client size (false
    // when that fails) and puts it back, keeping the other windows in place.
    bool ChangeDesktopMode();
    void RestoreDesktopMode();
    // Computes the outer rectangle of the main window in a window for the given
    // work area (used by CreateMainWindow).
    static RECT ComputeWindowPlacement(const RECT& workArea, int outerWidth, int outerHeight, int preferredX,
                                       int preferredY);
    // The start's mode request for a client size on a screen (Initialize).
    static void ChooseStartMode(bool& windowed, bool& desktopFullScreen, int width, int height, int screenWidth,
                                int screenHeight, bool startWindowed);

protected:
    // Hands the display's draw image to the widgets, or takes it away.
    void AttachScreenImage();
    void DetachScreenImage();
    // Everything is drawn again on the next frame.
    void MarkAllDirty();

public:
    int mPreferredX = -1;  // last normal window position; -1 centres the window
    int mPreferredY = -1;
    int mWidth = 640;  // client size
    int mHeight = 480;
    int mColorDepth = 16;                   // bits per pixel of a full-screen display
    bool mIsWindowed = true;                // the requested mode
    bool mIsPhysWindowed = true;            // the mode of the window that exists
    bool mFullScreenWindow = false;         // full screen by changing the desktop's mode (set before Initialize)
    bool mDesktopModeChanged = false;       // the desktop's mode was changed at start-up
    bool mForceFullscreen = false;          // set by the colour-depth fallback; disables Alt+Enter
    bool mForceWindowed = false;            // set by the exclusive-mode fallback; disables Alt+Enter
    bool mAutoEnable3D = false;             // 3D may be switched on by the capability test
    bool mTest3D = false;                   // the capability test runs
    uint32_t mMinVidMemory3D = 6;           // MB of video memory below which 3D is refused
    uint32_t mRecommendedVidMemory3D = 14;  // MB of video memory from which 3D is recommended
    bool mIs3DChangedThisRun = false;       // 3D was switched during this run
    bool m3DChosen = false;                 // the stored choice decides 3D
    bool mPending3D = false;                // a 3D switch waits for the capability test
    bool mPageFlip = true;                  // full screen flips pages (else blits)
    bool mDisplayLost = false;              // a present failed; every draw retries
    uint32_t mLastRecoveryTime = 0;         // clock at the last display restart
    uint32_t mLastWholePresentTime = 0;     // clock when PresentScreen last asked for a whole copy
    WindowPlaces mDesktopWindows;           // the other windows' places across a desktop mode change

    // ==== app/AppWindow.cpp: window classes and window procedure ====
public:
    // The window procedure of both window classes.
    static LRESULT CALLBACK WindowProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
    // Handles a message of either window: input goes to the queue, the rest here.
    LRESULT HandleWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);

    // The window class names of the main and the hidden window.
    static const char* const kMainWindowClass;
    static const char* const kHiddenWindowClass;
    // The registered window message through which a program outside (a benchmark)
    // reads the loop's counters from the main window: wParam 0 the updates run, 1 the
    // frames drawn, 2 the presents that succeeded, 3 whether the display draws through
    // Direct3D (1) or not (0); any other wParam answers 0. Answered only when the test
    // switch VELLAMOR_LOOP_COUNTERS is set (core/TestSwitches.h); otherwise the message
    // goes to the default procedure, which answers 0. On the main thread between loop
    // steps; costs one comparison per message.
    static const char* const kLoopCountersMessage;
    UINT mLoopCountersMessage = 0;  // its id, registered with the window classes; 0 without the switch

protected:
    void RegisterWindowClasses();
    // Takes every waiting window message from the system queue.
    virtual void PumpWindowMessages();

    // ==== app/AppInput.cpp: input queue and dispatch ====
public:
    // Takes one queued message (all with onlyOne false) to the widgets; a close of
    // either window shuts down. True while messages are left.
    bool HandleQueuedMessage(bool onlyOne);
    // Focus = active and not minimised; a change mutes or unmutes and tells the widgets.
    void UpdateActiveState();

protected:
    // The window procedure's part for input: developer keys, Alt+Enter, the queue.
    LRESULT QueueInputMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
    void DispatchQueuedMessage(const QueuedMessage& m);

public:
    InputQueue mQueue;    // window input waiting for the loop
    int mLastMouseX = 0;  // pointer position in a played demo
    int mLastMouseY = 0;
    bool mMouseIn = false;           // the pointer is in the client area
    bool mActive = true;             // the program is the active one
    bool mMinimized = false;         // the main window is minimised
    bool mHasFocus = true;           // active and not minimised
    uint32_t mLastTimerTick = 0;     // clock at the last window timer tick
    uint32_t mActivityStart = 0;     // clock when the timer ticks resumed after a gap
    bool mCtrlDown = false;          // Ctrl is down (as the window procedure saw it)
    bool mAltDown = false;           // Alt is down (as the window procedure saw it)
    bool mDebugKeysEnabled = false;  // Ctrl+Alt+D: developer keys go to DebugKeyDown
    bool mOverlayOn = false;         // a developer overlay is shown
    int mOverlayKind = 0;            // which overlay

    // ==== app/AppThreads.cpp: loading and cursor threads ====
public:
    // Starts the loading thread once (raising the main thread's priority meanwhile).
    void StartResourceLoading();
    // Starts the thread that follows the pointer with the software cursor.
    void StartCursorTracking();
    // Returns once a started loading thread has finished.
    void WaitForLoadingThread();
    // A loading run was started and its completion not yet handled in an
    // update: its screen or data comes in later by itself. Any thread.
    bool IsLoadingUnderWay() const { return mLoadingThreadStarted && !mLoadingCompletionHandled; }

protected:
    // In an update: hands a finished loading run to LoadingThreadCompleted once.
    void HandleLoadingCompletion();
    static unsigned __stdcall LoadingThreadEntry(void* arg);
    static unsigned __stdcall CursorThreadEntry(void* arg);
    void CursorThreadLoop();

public:
    std::atomic<bool> mAutoStartLoadingThread{true};     // Run starts the loading thread
    std::atomic<bool> mLoadingThreadStarted{false};      // the loading thread was started
    std::atomic<bool> mLoadingThreadRunning{false};      // loading runs: the main thread yields to it
    std::atomic<bool> mLoadingThreadCompleted{false};    // the loading work finished
    std::atomic<bool> mLoadingCompletionHandled{false};  // LoadingThreadCompleted was called
    std::atomic<int> mNumLoadingThreadTasks{0};          // tasks of the loading run (progress)
    std::atomic<int> mCompletedLoadingThreadTasks{0};    // tasks done (progress)
    HANDLE mLoadingThread = nullptr;                     // the loading thread, once started
    std::atomic<bool> mCursorThreadRunning{false};       // the cursor thread runs
    HANDLE mCursorThread = nullptr;                      // the cursor thread, once started

    // ==== app/AppCursors.cpp: cursors ====
public:
    // Any thread: images for the cursor numbers (software cursors), and custom cursors on or off.
    void SetCursorImage(int cursorNum, Image* image);
    void EnableCustomCursors(bool enabled);
    // The built-in hand (0) and dragging (1) cursors.
    HCURSOR GetBuiltInCursor(int which) const { return which == 0 ? mHandCursor : mDraggingCursor; }
    // A cursor request from another thread: applied by the main loop.
    void RequestCursorApply() { mCursorApplyPending = true; }

protected:
    void CreateBuiltInCursors();
    void DeleteBuiltInCursors();

public:
    int mCursorNum = CURSOR_POINTER;               // the cursor number shown
    Image* mCursorImages[NUM_CURSORS] = {};        // software cursor by number (not owned)
    bool mCustomCursorsEnabled = false;            // the software cursors are used
    HCURSOR mOverrideCursor = nullptr;             // a system cursor shown instead of the number's
    HCURSOR mHandCursor = nullptr;                 // built-in, owned
    HCURSOR mDraggingCursor = nullptr;             // built-in, owned
    bool mSysCursor = true;                        // a system cursor is shown (no software cursor)
    std::atomic<bool> mCursorApplyPending{false};  // the loop applies the cursor on its next step

    // ==== app/AppServices.cpp: clock, volumes, samples, clipboard, images and fonts, version ====
public:
    std::string GetString(const std::string& id, const std::string& defaultValue = std::string());
    void SetString(const std::string& id, const std::string& value);

    double mMusicVolume = 0.85;                            // 0..1
    double mSfxVolume = 0.85;                              // 0..1
    bool mDrawInVideoMemory = false;                       // the widgets draw into video memory
    bool mNoSoundNeeded = false;                           // no sound window and a silent music interface
    bool mWantFMod = false;                                // the FMOD music interface
    int mMuteCount = 0;                                    // Mute calls not undone
    int mAutoMuteCount = 0;                                // ... of them automatic
    bool mMuteOnLostFocus = true;                          // mutes while minimised or without focus
    std::atomic<bool> mStopSoundsRequested{false};         // the loop stops every sound on its next step
    std::map<std::string, std::string> mStringProperties;  // texts by id (GetString)

    // ==== app/AppPopups.cpp: message boxes and popups ====
public:
    // Screen-saver mode's stand-in for every box: a line "text hh:mm:ss ticks" in
    // "ScrError.txt" of the working folder, emptied by the first line of the process.
    virtual void LogScreenSaverError(const std::string& text);

    bool mPopupOpen = false;     // BeginPopup .. EndPopup in full screen
    bool mSysPopupOpen = false;  // a system message box is shown

    // ==== app/AppScreenSaver.cpp: screen-saver mode and idle blanking ====
public:
    // The system's password check of a screen saver: true when the password was accepted.
    typedef BOOL(WINAPI* ScreenSaverPasswordCheck)(HWND window);
    // Screen-saver mode: offered every message of both windows before anything
    // else (the first create too, before the window knows the application).
    // True when the message was handled, with its result. Three pointer jitters
    // are ignored; the fourth move, a button, a key, a close or a deactivation
    // ends the screen saver (after the password check where the system keeps
    // one): a close is posted and nothing more is filtered.
    virtual bool FilterScreenSaverMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result);

protected:
    // At the first create: the control panel's password check (consumer
    // family of the system, password switched on); null otherwise.
    virtual ScreenSaverPasswordCheck LoadScreenSaverPasswordCheck();
    // What idle blanking asks of its host (app/IdleBlanking.h): windowed and not
    // a screen saver; the system's saver settings, its last-input report (the
    // program's one place that asks the system for it) and whether its saver
    // runs; the update count; a change is written to the debugger output and an
    // end marks every widget dirty. A test may replace the system's answers.
    bool IdleBlankingApplies() override;
    void ReadSystemScreenSaver(int& timeoutSeconds, bool& active) override;
    bool ReadSystemLastInput(uint32_t& tick) override;
    int IsSystemScreenSaverRunning() override;
    int IdleUpdateCount() override { return mUpdateCount; }
    void IdleBlankingChanged(bool blanked, const std::string& line) override;
    // The ending input of the filter (only for the main window).
    bool EndScreenSaver(HWND hWnd, UINT msg, LRESULT& result);

public:
    bool mScrFirstCreateSeen = false;                      // the first create was seen
    POINT mScrPointer = {0, 0};                            // the pointer's last screen position
    int mScrMoveCount = 0;                                 // pointer moves counted
    ScreenSaverPasswordCheck mScrPasswordCheck = nullptr;  // the password check, or none
    bool mScrPasswordBoxOpen = false;                      // the password box runs: no queueing, no filtering
    bool mScrEnding = false;                               // the screen saver ends: no further filtering
    uint32_t mScrMonitorPowerTick = 0;                     // tick count of the last monitor-power command
    // Idle blanking's state and rules: DrawFrame and, while blanked, TryUpdate
    // poll it; every dispatched message goes to it; nothing updates or draws
    // while it is blanked.
    IdleBlanking mIdleBlanking{*this};

    // ==== app/AppDevTools.cpp: developer tools (screenshots, image dump, overlays, video statistics) ====
public:
    // Writes the display's draw surface as "_screenshots/image<n>.png", n one
    // more than the largest there; nothing without a display or draw surface.
    virtual void SaveScreenshot();
    // Rewrites the folder "_dump": "imagelist.html" listing every live image,
    // largest memory use first, with a PNG copy and a 64 x 64 JPEG thumbnail each.
    virtual void DumpImageList();
    // The "Video Stats" box: 3D mode, video memory and texture memory by format.
    virtual void ShowVideoStats();
    // The texture data the display's 3D side holds for the image (byte count and
    // format code 1, 2, 4 or 8); false when it holds none.
    bool GetImageTexture(MemoryImage* image, int& bytes, int& formatCode);

protected:
    // F3 (stepKind: Shift+F3) switches the overlay; DrawFrame updates it before
    // the widgets draw and puts its images on the draw image after them.
    void SwitchOverlay(bool stepKind);
    void UpdateOverlays();
    void DrawOverlays();

public:
    std::unique_ptr<DebugOverlays> mOverlays;  // the overlay images and counters, made at first use

    // ==== app/AppDialogs.cpp: the in-game dialogs ====
public:
    // A new dialog without pictures (plain box and buttons); a derived application
    // may make its own kind. Not added anywhere yet.
    virtual Dialog* NewDialog(int dialogId, bool isModal, const std::string& header, const std::string& lines,
                              const std::string& footer, int buttonMode);
    // Replaces any open dialog of the id with a new one (NewDialog), added at once.
    virtual Dialog* DoDialog(int dialogId, bool isModal, const std::string& header, const std::string& lines,
                             const std::string& footer, int buttonMode);
    // Takes ownership and shows the dialog under the id, replacing one of that id. A
    // dialog without a width gets half the client width, the height it wants for it,
    // and a place centred across at a fifth of the client height. A modal one takes
    // the input from everything below it (ModalOpen runs after).
    virtual void AddDialog(int dialogId, Dialog* dialog);
    // The same under the dialog's own id.
    virtual void AddDialog(Dialog* dialog);
    // Takes the dialog off the screen (ModalClose runs for a modal one) and deletes it
    // after the current update pass; false when it is not open. A dialog without an
    // answer keeps DIALOG_NO_RESULT.
    virtual bool KillDialog(Dialog* dialog);
    // The open dialog of the id, or null.
    virtual Dialog* GetDialog(int dialogId);
    virtual int GetDialogCount();
    // Hooks, main thread, after a modal dialog was added and before it is removed; base: nothing.
    virtual void ModalOpen() {}
    virtual void ModalClose() {}
    // The dialogs' buttons as the application's own: yes or OK of dialog N comes as
    // button N + 2000, no or cancel as N + 3000 (ButtonPress, then ButtonClicked).
    void DialogButtonPress(int dialogId, int buttonId) override;
    void DialogButtonDepress(int dialogId, int buttonId) override;

    // Dialog id offsets of the two dialog buttons as the application's button ids.
    static constexpr int kDialogYesOffset = 2000;
    static constexpr int kDialogNoOffset = 3000;

protected:
    // Removes and deletes every open dialog at once (the destructor).
    void DeleteAllDialogs();

public:
    std::map<int, Dialog*> mDialogMap;  // open dialogs by id, owned
    std::list<Dialog*> mDialogList;     // the same, in the order they were added

    // ==== app/AppRegistry.cpp: registry values and the settings ====
public:
    // Writes a value of a registry type (REG_SZ, REG_DWORD, REG_BINARY); the key is
    // created when missing. True when the value was stored; in demo playback the
    // recorded outcome.
    virtual bool WriteRegistryValue(const std::string& valueName, DWORD type, const void* data, DWORD length);
    // A text without terminating zero (REG_SZ), a number 0 or 1, a byte block.
    bool WriteRegistryString(const std::string& valueName, const std::string& value);
    bool WriteRegistryBoolean(const std::string& valueName, bool value);
    bool WriteRegistryData(const std::string& valueName, const void* data, DWORD length);
    // Reads a value: type, bytes into data and its length (in: the room in data).
    // False for a missing value and one longer than the room; in demo playback the
    // recorded outcome.
    virtual bool ReadRegistryValue(const std::string& valueName, DWORD& type, void* data, DWORD& length);
    // A text (at most 1023 bytes, up to its first zero byte), a number (non-zero is
    // true), a byte block (length in: the room, out: the bytes read). Each is false,
    // with the output untouched, for a value of another type.
    bool ReadRegistryString(const std::string& valueName, std::string& value);
    bool ReadRegistryBoolean(const std::string& valueName, bool& value);
    bool ReadRegistryData(const std::string& valueName, void* data, DWORD& length);

protected:
    // The system side of a read and a write, without the demo.
    bool ReadRegistryLive(const std::string& valueName, DWORD& type, void* data, DWORD& length);
    bool WriteRegistryLive(const std::string& valueName, DWORD type, const void* data, DWORD length);

    // ==== app/AppDemoSync.cpp: the one place that chooses between live and recorded ====
    // Every read of something from outside the program that can differ between two
    // runs comes through here: recording writes the live result into the demo
    // stream, playback returns the recorded one without asking the system.
public:
    bool IsRecordingDemo() const { return mDemoStream.IsRecording(); }
    bool IsPlayingDemo() const { return mDemoStream.IsPlaying(); }
    // The buffer's content becomes the recorded one in playback; recording writes it.
    void SyncBufferWithDemo(Buffer& buffer);
    // The same for a text of any length, a flag.
    void SyncStringWithDemo(std::string& text);
    void SyncBoolWithDemo(bool& value);
    // Reads a whole file through the demo; bypassDemo reads it live and records
    // nothing (for files that must not enter a replay, such as the demo). False
    // (and recorded so) for a file that is missing, cannot be read (another
    // program holding it for longer than about a second included) or is larger
    // than kMaxWholeFileBytes; the buffer is then left as it was.
    bool LoadFileToBuffer(const std::string& path, Buffer& buffer, bool bypassDemo = false);
    // The largest file read whole through the demo layer and for the crash report's
    // demo: well inside a Buffer, whose size counts bits in an int.
    static constexpr size_t kMaxWholeFileBytes = size_t(128) << 20;
    // An HTTP transfer's result: recording writes it. Playback gives the recorded
    // result of this transfer once it is due (false until then); results of other
    // transfers met on the way are kept for them. HTTPTransfer reaches both
    // through its demo hook (app/AppHttpDemo.cpp).
    void RecordHttpResult(int transferId, int result, const std::string& content);
    bool ReplayHttpResult(int transferId, int& result, std::string& content);
    // The constructor hands HTTPTransfer the hook into this application's demo; the
    // destructor takes it back (app/AppHttpDemo.cpp).
    void InstallHttpDemoHook();
    void RemoveHttpDemoHook();
    // After every start of the display: recording writes the mode and refresh;
    // playback takes them from a due display-start command.
    void SyncDisplayStartWithDemo();

protected:
    // A registry outcome through the demo: playback gives the recorded one (live is
    // not called), otherwise live runs and recording writes its outcome.
    bool SyncRegistryRead(const std::string& valueName, DWORD& type, void* data, DWORD& length);
    bool SyncRegistryWrite(const std::string& valueName, DWORD type, const void* data, DWORD length);
    // In an update: may the loading run's completion be handled now? Recording
    // writes the handling; playback allows it only when the recording handled one
    // more completion than was handled so far.
    bool DemoAllowsLoadingCompletion();
    void NoteLoadingCompletionHandled();
    // Playback: the next command for a synchronised read of this code, after the
    // fillers and display starts in front of it; false (logged) when the stream
    // has another command there or has ended.
    bool TakeDemoCommand(int code, DemoCommand& command);
    // A display start's recorded mode and refresh become the requested ones.
    void ApplyDemoDisplayStart(const DemoCommand& command);
    // Playback: true while the update may not run yet (a recorded loading
    // completion waits for the loading run under way, or a command is due
    // first). A recorded completion with no loading run under way (the replay
    // went astray) is reported and dropped instead of held.
    bool DemoHoldsUpdate();
    // True on the main thread; elsewhere the stream is left alone (logged).
    bool OnDemoThread();
    // A broken stream ends the program with "Invalid demo file.".
    void FailDemo();
    // Logs a replay that went astray (debugger output, and kept in mDemoProblems).
    void ReportDemoProblem(const std::string& text);

public:
    DemoStream mDemoStream;                       // the command stream; its mode says off, recording or playing
    bool mDemoClosedDuringPlayback = false;       // closed in playback: synchronised reads stop reading
    int mDemoCompletionsReplayed = 0;             // loading completions the played recording handled so far
    int mDemoCompletionsHandled = 0;              // ... and those handled in this run
    std::vector<std::string> mDemoProblems;       // what went astray in this replay
    std::vector<DemoCommand> mDemoHttpResults;    // played HTTP results not taken by their transfer yet
    std::unique_ptr<HTTPDemoHook> mHttpDemoHook;  // handed to HTTPTransfer while the application exists

    // ==== app/AppLinks.cpp: web links ====
public:
    // Opens the link with the shell's "open" (shown normally). True at once while
    // the same link is still opening; false when the shell refused it. Whether it
    // really opened decides itself later: the program losing the focus is success
    // (and shuts down when shutdownAfter), staying active for 12 s failure.
    virtual bool OpenURL(const std::string& url, bool shutdownAfter = false);
    virtual void URLOpenFailed(const std::string& url);
    virtual void URLOpenSucceeded(const std::string& url);

protected:
    // The system shell's answer for the link (above 32: it took it); a test may replace it.
    virtual INT_PTR ShellOpen(const std::string& url);
    // From the window timer: decides a link that is still opening by the focus.
    void WatchURLOpening(uint32_t now);
    // The shell's answer through the demo (app/AppDemoSync.cpp).
    bool OpenURLThroughDemo(const std::string& url);

public:
    bool mOpeningURL = false;        // a link is being opened
    bool mShutdownAfterURL = false;  // shut down once it opened
    std::string mOpeningURLText;     // the link being opened
    uint32_t mOpeningURLTime = 0;    // GetTimeMs() when it was opened

    // ==== app/AppDemoInput.cpp: input into and out of the demo stream ====
public:
    // Playback (state 0 of the loop): carries out every command due at this update
    // through the dispatch live input takes.
    void ReplayDueDemoCommands();
    // Playback: the playback keys (speed, jumps, pause, single step, the marker
    // list and jump dialogs, sound off and on); true when the character was one of them.
    bool HandlePlaybackKey(char key);

protected:
    // Recording: writes one queued message as the loop takes it.
    void RecordQueuedMessage(const QueuedMessage& m);
    // Playback: one command carried out.
    void ReplayDemoCommand(const DemoCommand& command);
    // Playback, in the timed step (app/AppLoop.cpp): runs updates without waiting
    // while a jump target lies ahead or the run-to-end key was pressed, drawing
    // once a second, muted; true when the step ends there.
    bool FastForwardDemo(double fraction);

public:
    int mDemoJumpTarget = 0;            // playback: fast-forward until this update
    bool mDemoRunToEnd = false;         // playback: fast-forward to the last command
    bool mDemoSingleStep = false;       // playback: one update and a draw, then pause
    bool mDemoMuted = false;            // muted by the fast-forward
    uint32_t mDemoLastJumpDraw = 0;     // tick count of the last draw while fast-forwarding
    bool mDemoOverdueReported = false;  // a command's update was passed (logged once)

    // ==== app/AppDemoFile.cpp: the demo file ====
public:
    // Playback start: reads mDemoFileName, re-seeds the random generator with the
    // recorded seed and starts the stream; false with the text to show otherwise.
    bool LoadDemoFile(std::string& error);
    // Writes the recording to mDemoFileName ("w+b"); nothing when that fails.
    void SaveDemoFile();

    uint32_t mDemoTotalUpdates = 0;        // playback: the recording's last update count
    std::vector<DemoMarker> mDemoMarkers;  // named places in the recording

    // ==== app/AppDemoDialogs.cpp: the replay's marker list and jump dialogs, its sound switch ====
public:
    // Playback keys L and J: the "Marker List" and "Jump To Time" system dialogs
    // over the main window; a choice there becomes the jump target. The loop's
    // timing restarts afterwards, so the time spent in the dialog is not caught
    // up. The dialog's result (0), or -1 when it could not be made.
    virtual int ShowMarkerList();
    virtual int ShowJumpToTime();
    // Playback key S: music and sound effects off, and back to what they were.
    // A volume that is 0 gets its saved value back (0 before the first switch).
    virtual void ToggleDemoSound();

    double mDemoSoundMusicVolume = 0;  // the volumes the sound switch turned off
    double mDemoSoundSfxVolume = 0;
    bool mDemoSoundOff = false;  // the switch's last press turned the sound off
};

}  // namespace Kite
