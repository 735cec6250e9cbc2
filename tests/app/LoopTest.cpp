// The main loop with a fake clock: catch-up, forced draws, hold-off, the
// steps that run no update, deferred deletion and loading progress.
#include <gtest/gtest.h>

#include <vector>

#include "app/KiteAppBase.h"
#include "tests/support/TestWindow.h"
#include "tests/support/Waiting.h"
#include "display/D3DInterface.h"
#include "display/DDInterface.h"
#include "widgets/Widget.h"

using namespace Kite;

namespace {

class ClockApp : public KiteAppBase
{
public:
    uint32_t mNow = 100000;
    std::vector<int> mSleeps;
    int mPumps = 0;
    int mDrawCalls = 0;
    std::vector<int> mUpdatesAtDraw;

    uint32_t GetTimeMs() override { return mNow; }
    void SleepMs(int ms) override
    {
        mSleeps.push_back(ms);
        mNow += ms;
    }
    void PumpWindowMessages() override { mPumps++; }
    bool DrawFrame() override
    {
        mDrawCalls++;
        mUpdatesAtDraw.push_back(mUpdateCount);
        return KiteAppBase::DrawFrame();
    }

    // Loop steps until the first sleep of the no-update path; returns the
    // updates run meanwhile.
    int UpdatesUntilSleep(int maxSteps = 1000)
    {
        size_t sleeps = mSleeps.size();
        int before = mUpdateCount;
        for (int i = 0; i < maxSteps && mSleeps.size() == sleeps; i++)
            LoopStep();
        return mUpdateCount - before;
    }
};

// The system's screen saver active with a 5 s time-out (an idle limit of 3 s),
// and the system's last input as the test sets it.
class IdleClockApp : public ClockApp
{
public:
    uint32_t mLastInput = 0;

    void ReadSystemScreenSaver(int& timeoutSeconds, bool& active) override
    {
        timeoutSeconds = 5;
        active = true;
    }
    bool ReadSystemLastInput(uint32_t& tick) override
    {
        tick = mLastInput;
        return true;
    }
    int IsSystemScreenSaverRunning() override { return 0; }

    void RunFor(uint32_t ms)
    {
        const uint32_t start = mNow;
        while (mNow - start < ms)
            LoopStep();
    }
};

class Doomed : public Widget
{
public:
    explicit Doomed(bool* gone) : mGone(gone) {}
    ~Doomed() override { *mGone = true; }
    bool* mGone;
};

}  // namespace

TEST(Loop, CatchUpAfterALongStallIsCappedAtTwentyUpdates)
{
    ClockApp app;
    app.ResetTiming(false);
    app.UpdatesUntilSleep();  // settle into normal pacing
    app.mNow += 5000;
    EXPECT_EQ(app.UpdatesUntilSleep(), 20);
    // Then normal pacing: a sleep of one frame, one update per frame.
    EXPECT_EQ(app.mSleeps.back(), 10);
    EXPECT_EQ(app.UpdatesUntilSleep(), 1);
}

TEST(Loop, SpeedTwoHalvesTheFrameAndForcesADrawAfterTwentyPasses)
{
    ClockApp app;
    app.mUpdateMultiplier = 2.0;
    app.ResetTiming(false);
    app.UpdatesUntilSleep();
    app.mDrawCalls = 0;
    app.mUpdatesAtDraw.clear();
    int start = app.mUpdateCount;
    app.mNow += 5000;
    // 200 ms owed at 5 ms a frame: 40 updates. Every 20th pass draws
    // instead of updating (19 updates, then the draw).
    EXPECT_EQ(app.UpdatesUntilSleep(), 40);
    ASSERT_GE(app.mUpdatesAtDraw.size(), 3u);
    EXPECT_EQ(app.mUpdatesAtDraw[0] - start, 19);
    EXPECT_EQ(app.mUpdatesAtDraw[1] - start, 38);
    EXPECT_EQ(app.mUpdatesAtDraw[2] - start, 40);
    EXPECT_EQ(app.mSleeps.back(), 5);
    EXPECT_EQ(app.UpdatesUntilSleep(), 1);
}

TEST(Loop, HoldOffDropsTheBacklogForOneSecond)
{
    ClockApp app;
    app.ResetTiming(true);
    app.mNow += 500;
    EXPECT_EQ(app.UpdatesUntilSleep(), 1);
    app.mNow += 400;
    EXPECT_EQ(app.UpdatesUntilSleep(), 1);
    // The hold-off has run out: the backlog is caught up again.
    app.mNow += 300;
    app.UpdatesUntilSleep();
    // 150 ms plus the 10 ms slept at the end of the last call.
    app.mNow += 150;
    EXPECT_EQ(app.UpdatesUntilSleep(), 16);
}

TEST(Loop, StepsThatCannotUpdateEndAndStillPumpMessages)
{
    struct Case
    {
        const char* name;
        bool paused;
        double speed;
        bool idleBlanked;
        int sleep;
    } cases[] = {
        {"paused", true, 1.0, false, 10},
        {"speed 0", false, 0.0, false, 10},
        {"speed below 0", false, -1.0, false, 10},
        {"idle blanked", false, 1.0, true, 1},
    };
    for (const Case& c : cases) {
        IdleClockApp app;
        app.ResetTiming(false);
        app.mPaused = c.paused;
        app.mUpdateMultiplier = c.speed;
        if (c.idleBlanked) {
            // The idle test has just found the user away: 4 s since its first look.
            app.mIdleBlanking.Poll(app.mNow - 4000);
            app.mIdleBlanking.Poll(app.mNow);
            ASSERT_TRUE(app.mIdleBlanking.IsBlanked());
        }
        app.mNow += 50;
        int updates = app.mUpdateCount;
        for (int i = 0; i < 20; i++)
            app.LoopStep();
        EXPECT_EQ(app.mUpdateCount, updates) << c.name;
        // Every second step pumps: the state machine never stays in state 1.
        EXPECT_EQ(app.mPumps, 10) << c.name;
        // Each other step rests (one of them may draw instead).
        ASSERT_GE(app.mSleeps.size(), 9u) << c.name;
        EXPECT_EQ(app.mSleeps[0], c.sleep) << c.name;
    }
}

// Idle for longer than the limit, the loop stops updating and drawing; once
// the user is back it updates again (the idle test keeps running meanwhile).
TEST(Loop, IdleBlankingStopsTheUpdatesUntilInputComes)
{
    IdleClockApp app;
    app.ResetTiming(false);
    app.mLastInput = app.mNow;
    app.RunFor(6000);
    EXPECT_TRUE(app.mIdleBlanking.IsBlanked());
    const int stopped = app.mUpdateCount;
    // Checked once a second: blanked at the first check after 3 s of no input.
    EXPECT_GE(stopped, 300);
    EXPECT_LE(stopped, 500);
    const int presents = app.mDrawCount;
    app.RunFor(3000);
    EXPECT_EQ(app.mUpdateCount, stopped);
    EXPECT_EQ(app.mDrawCount, presents);

    app.mLastInput = app.mNow;
    app.RunFor(2000);
    EXPECT_FALSE(app.mIdleBlanking.IsBlanked());
    EXPECT_GT(app.mUpdateCount, stopped + 50);
}

// A screen switch begun while blanked (a click dispatched before the
// once-a-second check saw the user back) starts a loading run whose
// completion only an update hands on, and the loop draws nothing until then:
// the loop still looks for the user's return, and then finishes the switch.
TEST(Loop, BlankedWithAScreenSwitchUnderWayComesBackOnInput)
{
    for (bool byWindow : {false, true}) {
        IdleClockApp app;
        app.ResetTiming(false);
        app.mLastInput = app.mNow;
        app.RunFor(6000);
        ASSERT_TRUE(app.mIdleBlanking.IsBlanked()) << byWindow;
        app.mLoadingThreadStarted = true;
        app.mLoadingThreadRunning = true;
        app.mLoadingThreadCompleted = true;
        app.RunFor(3000);
        ASSERT_TRUE(app.mIdleBlanking.IsBlanked()) << byWindow;
        const int stopped = app.mUpdateCount;

        if (byWindow) {
            // The system's report stands still; a key reaches the window.
            app.mLastTimerTick = app.mNow;
            app.mQueue.Push(QueuedMessage{nullptr, WM_KEYDOWN, VK_SPACE, 0});
        } else {
            app.mLastInput = app.mNow;
        }
        app.RunFor(2000);
        EXPECT_FALSE(app.mIdleBlanking.IsBlanked()) << byWindow;
        EXPECT_TRUE(app.mLoadingCompletionHandled) << byWindow;
        EXPECT_GT(app.mUpdateCount, stopped + 50) << byWindow;
    }
}

TEST(Loop, NothingDirtyStillPresentsOncePerSecond)
{
    // The millisecond clock counts from the machine's start: also past 2^31
    // ms (about 25 days) and just before it wraps.
    for (uint32_t start : {100000u, 0x90000000u, 0xFFFFFA03u}) {
        ClockApp app;
        app.mNow = start;
        app.ResetTiming(false);
        app.mForceRedraw = false;
        while (app.mUpdateCount < 50)
            app.LoopStep();
        int draws = app.mDrawCount;
        EXPECT_GE(draws, 1) << std::hex << start;
        // 3 s of idle running: many draw attempts, one present a second.
        while (app.mUpdateCount < 350)
            app.LoopStep();
        EXPECT_GT(app.mDrawCalls, 100) << std::hex << start;
        EXPECT_EQ(app.mDrawCount - draws, 3) << std::hex << start;
    }
}

TEST(Loop, DeferredDeletionWaitsForTheLoopThatQueuedIt)
{
    ClockApp app;
    bool outerGone = false, innerGone = false;
    app.mUpdateAppDepth = 1;
    app.SafeDeleteWidget(new Doomed(&outerGone));
    // A modal dialog's nested loop runs one level deeper.
    app.mUpdateAppDepth = 2;
    app.FlushDeferredDeletes();
    EXPECT_FALSE(outerGone);
    app.SafeDeleteWidget(new Doomed(&innerGone));
    app.FlushDeferredDeletes();
    EXPECT_TRUE(innerGone);
    EXPECT_FALSE(outerGone);
    app.mUpdateAppDepth = 1;
    app.FlushDeferredDeletes();
    EXPECT_TRUE(outerGone);
}

TEST(Loop, NestedLoopStepsKeepTheOuterDeletion)
{
    // The same through real loop steps: a widget queued while the loop runs
    // at depth 1 survives the flushes of a nested loop.
    ClockApp app;
    bool gone = false;
    app.ResetTiming(false);
    app.mUpdateAppDepth = 1;  // inside the outer loop's step
    app.SafeDeleteWidget(new Doomed(&gone));
    for (int i = 0; i < 10; i++)
        app.LoopStep();  // runs at depth 2, flushing after each update
    EXPECT_FALSE(gone);
    app.mUpdateAppDepth = 0;
    app.LoopStep();
    app.LoopStep();
    EXPECT_TRUE(gone);
}

TEST(Loop, LoadingProgress)
{
    struct Case
    {
        bool started;
        int total;
        int done;
        bool handled;
        double progress;
    } cases[] = {
        {false, 10, 5, false, 0.0}, {true, 0, 5, false, 0.0},  {true, 10, 5, false, 0.5},
        {true, 10, 15, false, 1.0}, {true, 10, 15, true, 1.0}, {true, 0, 0, true, 1.0},
    };
    for (const Case& c : cases) {
        ClockApp app;
        app.mLoadingThreadStarted = c.started;
        app.mNumLoadingThreadTasks = c.total;
        app.mCompletedLoadingThreadTasks = c.done;
        app.mLoadingCompletionHandled = c.handled;
        EXPECT_DOUBLE_EQ(app.GetLoadingThreadProgress(), c.progress)
            << c.started << " " << c.total << " " << c.done << " " << c.handled;
        app.mLoadingThreadCompleted = true;  // no thread to wait for
    }
}

TEST(Loop, ShutdownFromAnotherThreadOnlyAsks)
{
    ClockApp app;
    app.mPrimaryThreadId = GetCurrentThreadId();
    HANDLE t = CreateThread(
        nullptr, 0,
        [](LPVOID p) -> DWORD {
            static_cast<KiteAppBase*>(p)->Shutdown();
            return 0;
        },
        &app, 0, nullptr);
    TestSupport::WaitForEnd(t);
    CloseHandle(t);
    EXPECT_FALSE(app.mShutdown);
    EXPECT_TRUE(app.mShutdownRequested);
    app.ResetTiming(false);
    app.LoopStep();
    app.LoopStep();
    EXPECT_TRUE(app.mShutdown);
    // The loop's exit flag is up: the next step does nothing.
    EXPECT_FALSE(app.LoopStep());
}

// A present that fails marks the display lost and clears the renderer's trouble flag
// (the exit question about 3D is not asked for a lost display); it is started again at most
// once a second while the window is inactive, on every try while active, and
// never while minimised.
TEST(Loop, LostDisplayRecoveryRate)
{
    struct RecoverApp : ClockApp
    {
        int mRestarts = 0;
        void DisplayReinitHook() override { mRestarts++; }
    };
    HWND window = TestSupport::MakeTestWindow("recovery", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100);
    ASSERT_NE(window, nullptr);
    struct Case
    {
        const char* name;
        bool active;
        bool minimized;
        int restarts;  // after tries at 0, 500, 1001, 1200, 2500 ms
    } cases[] = {
        {"inactive", false, false, 3},
        {"active", true, false, 5},
        {"minimised", true, true, 0},
    };
    for (const Case& c : cases) {
        RecoverApp app;
        app.mHWnd = window;
        app.mMinimized = c.minimized;
        // Trouble the renderer met before is forgotten by the failed present.
        gD3DRenderTargetFailed = true;
        app.mDDInterface.reset(new DDInterface(&app));
        app.mWidth = 0;  // every start fails: no draw surface can be made
        app.mActive = c.active;
        uint32_t start = app.mNow;
        for (uint32_t at : {0u, 500u, 1001u, 1200u, 2500u}) {
            app.mNow = start + at;
            app.PresentScreen(nullptr);
        }
        EXPECT_EQ(app.mRestarts, c.restarts) << c.name;
        EXPECT_TRUE(app.mDisplayLost) << c.name;
        EXPECT_FALSE(gD3DRenderTargetFailed) << c.name;
        EXPECT_FALSE(app.mDDInterface->mReady) << c.name;
        app.mDDInterface.reset();
    }

    // A start that fails for Direct3D is repeated without it; every start of
    // the display gives the monitor refresh.
    struct NoDevice : D3DInterface
    {
        bool Init(DDInterface*) override
        {
            gD3DErrorText = "CreateDevice IID_IDirect3DHALDevice: DDERR_GENERIC";
            return false;
        }
    };
    for (bool is3D : {true, false}) {
        RecoverApp app;
        app.mHWnd = window;
        app.mDDInterface.reset(new DDInterface(&app));
        app.mDDInterface->mRenderer.reset(new NoDevice);
        app.mDDInterface->m3DEnabled = is3D;
        app.mSyncRefreshRate = 0;
        app.PresentScreen(nullptr);
        EXPECT_FALSE(app.mDDInterface->m3DEnabled);
        EXPECT_TRUE(app.mDDInterface->mReady) << app.mDDInterface->mInitErrorText;
        EXPECT_EQ(app.mIs3DChangedThisRun, is3D);
        EXPECT_EQ(app.mSyncRefreshRate, static_cast<int>(app.mDDInterface->mMonitorHz)) << is3D;
        app.PresentScreen(nullptr);
        EXPECT_FALSE(app.mDisplayLost);
        app.mDDInterface.reset();
    }
    // With a device the lost display comes back in 3D.
    {
        RecoverApp app;
        app.mHWnd = window;
        app.mDDInterface.reset(new DDInterface(&app));
        app.mDDInterface->m3DEnabled = true;
        app.PresentScreen(nullptr);
        EXPECT_TRUE(app.mDDInterface->mReady) << app.mDDInterface->mInitErrorText;
        EXPECT_TRUE(app.mDDInterface->m3DEnabled);
        EXPECT_FALSE(app.mIs3DChangedThisRun);
        app.mDDInterface.reset();
    }
    DestroyWindow(window);
}

// A recorded loading completion holds the replay only while a loading run is
// under way: a replay that went astray and never started that run goes on
// (and says so) instead of waiting for good.
TEST(Loop, ARecordedLoadingCompletionHoldsOnlyWhileALoadingRunIsUnderWay)
{
    struct Case
    {
        const char* name;
        bool started;         // a loading run was started in the replay
        bool handledEarlier;  // ... and its completion was handled before the recorded one
        bool held;            // the updates wait at the recorded completion
    } cases[] = {
        {"run under way", true, false, true},
        {"no run started", false, false, false},
        {"run already handled", true, true, false},
    };
    for (const Case& c : cases) {
        DemoStream recorded;
        recorded.StartRecording();
        DemoCommand completed;
        completed.mCode = DEMO_LOADING_COMPLETED;
        recorded.WriteCommand(5, completed);
        DemoCommand filler;
        filler.mCode = DEMO_FILLER;
        recorded.WriteCommand(200, filler);
        const Buffer& b = recorded.GetBuffer();
        const std::vector<uint8_t> bytes(b.GetDataPtr(), b.GetDataPtr() + b.GetDataLen());

        ClockApp app;
        app.mLoadingThreadStarted = c.started;
        app.mLoadingThreadCompleted = c.handledEarlier;
        app.mLoadingCompletionHandled = c.handledEarlier;
        app.mDemoStream.StartPlayback(bytes.data(), static_cast<int>(bytes.size()));
        for (int i = 0; i < 2000 && app.mUpdateCount < 50; i++)
            app.LoopStep();
        if (c.held) {
            EXPECT_EQ(app.mUpdateCount, 5) << c.name;
            EXPECT_TRUE(app.mDemoProblems.empty()) << c.name;
            // The run finishes: its completion is handled at the recorded update and the replay goes on.
            app.mLoadingThreadCompleted = true;
            for (int i = 0; i < 2000 && app.mUpdateCount < 50; i++)
                app.LoopStep();
            EXPECT_TRUE(app.mLoadingCompletionHandled) << c.name;
        } else {
            ASSERT_EQ(app.mDemoProblems.size(), 1u) << c.name;
            EXPECT_NE(app.mDemoProblems[0].find("demo out of sync at update 5"), std::string::npos)
                << app.mDemoProblems[0];
        }
        EXPECT_EQ(app.mUpdateCount, 50) << c.name;
        EXPECT_EQ(app.mDemoCompletionsHandled, 1) << c.name;
        app.mDemoStream.Stop();
        app.mLoadingThreadCompleted = true;  // no thread to wait for
    }
}
