// KiteAppBase: the main loop and its timing. Only the clock and sleep seams
// (GetTimeMs, SleepMs) reach the system, so the rules run on a fake clock.
#include "app/KiteAppBase.h"

#include <algorithm>
#include <cmath>

#include "core/Rect.h"
#include "display/DDInterface.h"
#include "sound/MusicInterface.h"
#include "sound/SoundManager.h"
#include "widgets/Widget.h"
#include "widgets/WidgetManager.h"

namespace Kite {

// Drives the program as a small state machine: pump messages, run an update when enough time has
// built up, draw, then rest. LoopStep moves mUpdateAppState from LOOP_PUMP to LOOP_UPDATE, and
// TimedStep takes it through LOOP_UPDATED to LOOP_DONE, after which pumping starts again.
// mAccumulatedTime, in milliseconds, is the shared budget: AccumulateElapsed fills it and finished
// updates spend it. TryUpdate decides whether an update may run, and DrawFrame presents the
// result.
bool KiteAppBase::RunMainLoop()
{
    if (mShutdown)
        return false;
    while (!mShutdown) {
        if (mExitToTop)
            mExitToTop = false;
        StepUntilUpdate();
    }
    return true;
}

// Held and single steps leave updated false, so the wait continues through them; mExitToTop is
// what ends it early.
bool KiteAppBase::StepUntilUpdate()
{
    bool updated = false;
    while (!updated) {
        if (!LoopStep(&updated))
            return false;
    }
    return true;
}

bool KiteAppBase::LoopStep(bool* updated)
{
    if (updated)
        *updated = false;
    if (mExitToTop)
        return false;
    if (mUpdateAppState == LOOP_DONE)
        mUpdateAppState = LOOP_PUMP;
    // A nested loop raises the depth, which keeps FlushDeferredDeletes from freeing widgets queued
    // by an outer step.
    mUpdateAppDepth++;

    if (mUpdateAppState == LOOP_PUMP) {
        PumpWindowMessages();
        ReplayDueDemoCommands();
        // While this returns true the state stays at LOOP_PUMP, so queued messages go ahead of
        // updates.
        if (!HandleQueuedMessage(true))
            mUpdateAppState = LOOP_UPDATE;
    } else if (mStepMode == STEP_TIMED) {
        int before = mUpdateCount;
        TimedStep(true);
        if (updated && mUpdateCount != before)
            *updated = true;
    } else if (mStepMode == STEP_HELD) {
        SleepMs(mFrameTime);
        mUpdateAppState = LOOP_DONE;
    } else {
        // Set before the update, so that a mode chosen during the update is not overwritten.
        mStepMode = STEP_HELD;
        TryUpdate();
        UpdateFraction(1.0f);
        DrawFrame();
    }

    mUpdateAppDepth--;
    return true;
}

void KiteAppBase::AccumulateElapsed()
{
    uint32_t now = GetTimeMs();
    if (mLastAccumulateTime != 0) {
        // Unsigned subtraction stays right when the clock wraps.
        uint32_t d = now - mLastAccumulateTime;
        // The cap limits catching up: with 10 ms frames, a 5 second stall leaves 200 ms, or 20
        // updates.
        mAccumulatedTime = std::min(mAccumulatedTime + d, 200.0);
        if (mCatchUpHoldOff > 0) {
            mCatchUpHoldOff -= static_cast<int>(d);
            if (mCatchUpHoldOff < 1)
                mCatchUpHoldOff = 0;
        }
    }
    mLastAccumulateTime = now;
}

// Call after a stretch that should not be caught up. With holdOffCatchUp, TimedStep also discards
// leftover time after each update for the next second.
void KiteAppBase::ResetTiming(bool holdOffCatchUp)
{
    mLastAccumulateTime = GetTimeMs();
    mAccumulatedTime = 0;
    if (holdOffCatchUp)
        mCatchUpHoldOff = 1000;
}

// With allowSleep false, returns false wherever this method itself would sleep, leaving the rest
// to the caller.
bool KiteAppBase::TimedStep(bool allowSleep)
{
    if (mShutdownRequested && !mShutdown)
        Shutdown();
    if (mStopSoundsRequested.exchange(false) && mSoundManager)
        mSoundManager->StopAllSounds();
    if (mCursorApplyPending.exchange(false))
        ApplyCursor();

    // Under vsync pacing the wait inside the present sets the rhythm. If the last draw showed
    // nothing there was no such wait, so the timer takes over.
    const bool vsyncPacing = !IsPlayingDemo() && mVSyncUpdates && !mNothingDrawn && !mVSyncBroken &&
                             (!mIsPhysWindowed || (mWaitForVSync && !mSoftVSync));
    double frameTime;
    double fraction;
    if (mVSyncUpdates) {
        // At 60 Hz with 10 ms frames, a pass lasts 16.67 ms and fraction is 1.67 updates;
        // FinishUpdatePass runs the part above one.
        frameTime = (1000.0 / mSyncRefreshRate) / mUpdateMultiplier;
        fraction = 1000.0 / (static_cast<double>(mFrameTime) * mSyncRefreshRate);
    } else {
        frameTime = mFrameTime / mUpdateMultiplier;
        fraction = 1.0;
    }

    if (IsPlayingDemo() && FastForwardDemo(fraction))
        return true;

    // The negated test catches zero as well as negative multipliers, so the quotient formed above
    // with a zero is never used.
    if (mPaused || !(mUpdateMultiplier > 0)) {
        // No timed updates: the step still ends, so that messages are pumped.
        mUpdateAppState = LOOP_DONE;
        if (!allowSleep)
            return false;
        SleepMs(mFrameTime);
        FlushDeferredDeletes();
        return true;
    }

    const uint32_t t0 = GetTimeMs();
    int slept = 0;
    // Under vsync pacing, time is added only in DrawFrame, after the present.
    if (!vsyncPacing)
        AccumulateElapsed();

    bool noUpdate = false;
    if (mUpdateAppState == LOOP_UPDATE) {
        mUpdatesSinceDraw++;
        const bool loadingDone = !IsLoadingUnderWay();
        bool runUpdate;
        // Forces a chance to draw when updates cannot keep up: at multiplier 1.0 the tenth pass
        // without one is refused. With a frame already pending, vsync pacing updates again only
        // when behind, at 60 Hz from 12 ms (16.67 * 0.75, truncated).
        if (mUpdatesSinceDraw >= static_cast<int>(std::ceil(mUpdateMultiplier * 10)) && loadingDone)
            runUpdate = false;
        else if (vsyncPacing)
            runUpdate = !mHasPendingDraw || std::trunc(frameTime * 0.75) <= mAccumulatedTime;
        else
            runUpdate = mAccumulatedTime >= frameTime;

        if (runUpdate) {
            if (!IsPlayingDemo() && mUpdateMultiplier == 1.0) {
                mMeasureUpdates++;
                // Checks the speed about once per 1000 ms worth of updates, 100 of them at 10 ms.
                // Three runs in a row under 801 ms mean the present is not waiting, and vsync
                // pacing is given up.
                if (mMeasureUpdates >= (mFrameTime + 999) / mFrameTime) {
                    if (t0 - mLastMeasureTime < 801) {
                        if (++mFastRuns >= 3)
                            mVSyncBroken = true;
                    } else {
                        mFastRuns = 0;
                    }
                    mLastMeasureTime = t0;
                    mMeasureUpdates = 0;
                }
            }
            if (TryUpdate()) {
                mUpdateAppState = LOOP_UPDATED;
                mHasPendingDraw = true;
            } else {
                // An update was due but may not run now: end the step after a
                // short rest so that messages are pumped again. A draw stays
                // pending: while idle-blanked, the draw's once-a-second idle
                // test is what ends the blanking.
                mHasPendingDraw = true;
                mUpdateAppState = LOOP_DONE;
                if (!allowSleep)
                    return false;
                SleepMs(1);
                slept += 1;
            }
        } else {
            noUpdate = true;
        }
    } else if (mUpdateAppState == LOOP_UPDATED) {
        mUpdateAppState = LOOP_DONE;
        FinishUpdatePass(fraction, true);
        // Subtracting keeps the remainder for the next pass. The extra 0.2 ms under vsync stops
        // whole-millisecond rounding from piling up until it triggers a surplus update: 17 - 16.67
        // - 0.2 leaves 0.13.
        mAccumulatedTime -= frameTime;
        if (vsyncPacing) {
            mAccumulatedTime -= 0.2;
            if (mAccumulatedTime < 0)
                mAccumulatedTime = 0;
        }
        if (mCatchUpHoldOff > 0)
            mAccumulatedTime = 0;
    } else {
        noUpdate = true;
    }

    if (noUpdate) {
        mUpdateAppState = LOOP_DONE;
        mUpdatesSinceDraw = 0;
        if (mHasPendingDraw) {
            DrawFrame();
        } else {
            // Truncation wakes early rather than late: 11.67 ms left gives a sleep of 11.
            int rest = static_cast<int>(frameTime - mAccumulatedTime);
            if (rest > 0) {
                if (!allowSleep)
                    return false;
                mSleepCount++;
                SleepMs(rest);
                slept += rest;
            }
        }
    }

    if (mLoadingThreadRunning) {
        uint32_t t1 = GetTimeMs();
        // Leaves the loading thread twice the time this step was busy, less what was already
        // slept: 10 ms busy and 4 slept gives 16. A negative rest means enough was slept.
        int rest = 2 * static_cast<int>(t1 - t0 - slept) - slept;
        if (rest > 250)
            rest = 250;
        if (rest >= 0) {
            if (!allowSleep)
                return false;
            SleepMs(rest);
        }
    }

    FlushDeferredDeletes();
    return true;
}

// Returns true when the step is used up, false when normal timing may go on. Updates run back to
// back without waiting for the clock, and sound stays muted until the target is reached.
bool KiteAppBase::FastForwardDemo(double fraction)
{
    // Nothing left to run to once the stream's last command was reached.
    if (mDemoStream.AtEnd() && mUpdateCount >= mDemoStream.NextCommandUpdate()) {
        mDemoRunToEnd = false;
        mDemoJumpTarget = 0;
    }
    while (mUpdateCount < mDemoJumpTarget || mDemoRunToEnd) {
        if (!mDemoMuted && !mDemoSingleStep) {
            mDemoMuted = true;
            Mute(true);
        }
        // The step ends here either way; the next one replays the due commands.
        mUpdateAppState = LOOP_DONE;
        ResetTiming(false);
        const int before = mUpdateCount;
        if (TryUpdate())
            FinishUpdatePass(fraction, false);
        // No update ran, so looping on would spin; the message pump must get its turn first.
        if (mUpdateCount == before)
            return true;
        const uint32_t now = GetTickCount();
        // Shows progress about once a second during a long jump.
        if (now - mDemoLastJumpDraw > 999 || mDemoSingleStep) {
            mDemoSingleStep = false;
            mDemoLastJumpDraw = now;
            DrawFrame();
            return true;
        }
    }
    if (mDemoMuted) {
        mDemoMuted = false;
        if (mSoundManager)
            mSoundManager->StopAllSounds();
        Unmute(true);
    }
    return false;
}

// Runs the whole updates owed beyond the first. With fraction 1.67 the accumulator goes to 0.67,
// then 1.33, so the second pass runs one extra and keeps 0.33.
void KiteAppBase::FinishUpdatePass(double fraction, bool countTowardDraw)
{
    mFractionAccumulator += fraction - 1.0;
    FlushDeferredDeletes();
    while (mFractionAccumulator >= 1.0) {
        ReplayDueDemoCommands();
        if (countTowardDraw)
            mUpdatesSinceDraw++;
        // Leaving before the subtraction keeps the refused update owed to a later pass.
        if (!TryUpdate())
            break;
        FlushDeferredDeletes();
        mFractionAccumulator -= 1.0;
    }
    UpdateFraction(static_cast<float>(fraction));
    FlushDeferredDeletes();
}

// Returns whether an update ran, not whether anything changed on screen.
bool KiteAppBase::TryUpdate()
{
    if (mIdleBlanking.IsBlanked()) {
        mIdleBlanking.Poll(GetTimeMs());
        if (mIdleBlanking.IsBlanked())
            return false;
    }
    HandleLoadingCompletion();
    if (DemoHoldsUpdate())
        return false;
    UpdateWidgets();
    return true;
}

bool KiteAppBase::UpdateWidgets()
{
    // Counted even while minimized, since demo commands are placed by update number.
    mUpdateCount++;
    bool changed = false;
    if (!mMinimized && mWidgetManager) {
        changed = mWidgetManager->UpdateFrame();
        if (changed)
            mChangedUpdateCount++;
    }
    if (mMusicInterface)
        mMusicInterface->Update();
    return changed;
}

void KiteAppBase::UpdateFraction(float fraction)
{
    if (!mVSyncUpdates || mMinimized || !mWidgetManager)
        return;
    mWidgetManager->UpdateFrameF(fraction);
}

bool KiteAppBase::DrawFrame()
{
    // Each early return clears the pending flag, or TimedStep would retry the draw instead of
    // resting.
    if (mDisplayLost) {
        PresentScreen(nullptr);
        mHasPendingDraw = false;
        mNothingDrawn = true;
        return false;
    }
    UpdateOverlays();
    const uint32_t start = GetTimeMs();
    mIdleBlanking.Poll(start);
    if (mIdleBlanking.IsBlanked()) {
        mHasPendingDraw = false;
        mNothingDrawn = true;
        return false;
    }

    mDrawing = true;
    bool dirty = mWidgetManager && mDDInterface && mDDInterface->GetScreenImage() && mWidgetManager->DrawScreen();
    mDrawing = false;

    // The next-draw time counts once a frame was drawn. The clock wraps, so times
    // are compared by signed difference.
    const uint32_t now = GetTimeMs();
    // An unchanged screen is still presented once a second. A skipped frame leaves mForceRedraw
    // set for the next try.
    if ((!dirty && now - mLastDrawTime < 1000 && !mForceRedraw) ||
        (mHasDrawnFrame && static_cast<int32_t>(now - mNextDrawAllowed.load()) < 0)) {
        mHasPendingDraw = false;
        mNothingDrawn = true;
        return false;
    }
    mNothingDrawn = false;
    mDrawCount++;
    mDrawTime += static_cast<int>(now - start);
    DrawOverlays();

    if (mWaitForVSync && mIsPhysWindowed && mSoftVSync && mDDInterface) {
        // Sleeps off the remainder of the frame period: 10 ms into a 16 ms period leaves 6.
        uint32_t since = GetTimeMs() - mLastDrawTime;
        if (since < mDDInterface->mFramePeriodMs)
            SleepMs(static_cast<int>(mDDInterface->mFramePeriodMs - since));
    }

    const uint32_t presentStart = GetTimeMs();
    mLastDrawTime = presentStart;
    PresentScreen(nullptr);
    // Must follow the present, so that the time spent waiting in it counts toward the next update.
    AccumulateElapsed();
    const uint32_t presentEnd = GetTimeMs();
    mPresentTime += static_cast<int>(presentEnd - presentStart);
    mHasDrawnFrame = true;

    // While loading, draws are spaced out to leave time for the loader: a 5 ms frame counts as 15,
    // plus 35 makes 50 ms between draws. A slot already past is moved up to now.
    if (mLoadingThreadStarted && !mLoadingThreadCompleted) {
        uint32_t d = presentEnd - start;
        if (d < 16)
            d = 15;
        uint32_t next = mNextDrawAllowed + d + 35;
        if (static_cast<int32_t>(next - presentEnd) <= 0)
            next = presentEnd;
        mNextDrawAllowed = next;
    } else {
        mNextDrawAllowed = presentEnd;
    }
    mHasPendingDraw = false;
    mForceRedraw = false;
    return true;
}

// Takes over the widget, which may still be in use further up the call stack. Null is ignored.
void KiteAppBase::SafeDeleteWidget(Widget* widget)
{
    if (widget)
        mDeferredDeletes.push_back(std::make_pair(mUpdateAppDepth, widget));
}

void KiteAppBase::FlushDeferredDeletes()
{
    // Deleting may queue further widgets: take the due entries out first.
    std::vector<Widget*> due;
    for (auto it = mDeferredDeletes.begin(); it != mDeferredDeletes.end();) {
        // An entry queued at depth 1 survives flushes of a nested loop at depth 2; one queued at
        // depth 2 goes there.
        if (it->first >= mUpdateAppDepth) {
            due.push_back(it->second);
            it = mDeferredDeletes.erase(it);
        } else {
            ++it;
        }
    }
    for (Widget* widget : due)
        delete widget;
}

}  // namespace Kite
