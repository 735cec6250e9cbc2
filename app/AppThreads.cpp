// KiteAppBase: the loading thread and the cursor thread.
#include "app/KiteAppBase.h"

#include <process.h>

#include <objbase.h>

#include "core/Common.h"
#include "display/DDInterface.h"

namespace Kite {

// Runs two jobs beside the main loop, loading resources and following the mouse pointer, and
// coordinates them through flags in the application object. StartResourceLoading launches the
// loading work, whose entry point raises mLoadingThreadCompleted when it is done.
// HandleLoadingCompletion later sees that flag and runs the completion hook on its own caller's
// thread. The cursor thread polls the pointer until mShutdown and hands changed positions to the
// display.
unsigned __stdcall KiteAppBase::LoadingThreadEntry(void* arg)
{
    KiteAppBase* app = static_cast<KiteAppBase*>(arg);
    app->LoadingThreadProc();
    OutputDebugStringA(
        StrFormat("Resource Loading Time: %d\r\n", static_cast<int>(GetTickCount() - app->mTimeLoaded)).c_str());
    app->mLoadingThreadCompleted = true;
    return 0;
}

void KiteAppBase::StartResourceLoading()
{
    if (mLoadingThreadStarted)
        return;
    mLoadingThreadRunning = true;
    // This raises the calling thread, not the new one; HandleLoadingCompletion puts its caller
    // back to normal priority.
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_ABOVE_NORMAL);
    mLoadingThreadStarted = true;
    if (mLoadingThread)
        CloseHandle(mLoadingThread);
    mLoadingThread = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, &LoadingThreadEntry, this, 0, nullptr));
    if (!mLoadingThread) {
        // The work runs here instead, so that the loop does not wait forever.
        LoadingThreadEntry(this);
    }
}

// Can be called repeatedly: it does nothing until loading is over and the demo allows it, and
// mLoadingCompletionHandled keeps the hook from running twice.
void KiteAppBase::HandleLoadingCompletion()
{
    if (!mLoadingThreadCompleted || mLoadingCompletionHandled || !DemoAllowsLoadingCompletion())
        return;
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_NORMAL);
    mLoadingCompletionHandled = true;
    mLoadingThreadRunning = false;
    // Noted in the demo before the hook runs: whatever the hook reads through the
    // demo then follows the completion in the stream, as it does in the replay.
    NoteLoadingCompletionHandled();
    LoadingThreadCompleted();
}

// Returns at once when no loading was started. It waits for the loading work only, not for the
// completion hook.
void KiteAppBase::WaitForLoadingThread()
{
    while (mLoadingThreadStarted && !mLoadingThreadCompleted)
        Sleep(20);
}

// With 3 of 12 tasks done this gives 0.25, and 15 of 12 is capped at 1.0. A task count of zero
// gives 0.0 until the completion is handled, which also avoids the division by zero.
double KiteAppBase::GetLoadingThreadProgress()
{
    if (mLoadingCompletionHandled)
        return 1.0;
    if (!mLoadingThreadStarted || mNumLoadingThreadTasks == 0)
        return 0.0;
    double progress = static_cast<double>(mCompletedLoadingThreadTasks) / mNumLoadingThreadTasks;
    return progress > 1.0 ? 1.0 : progress;
}

unsigned __stdcall KiteAppBase::CursorThreadEntry(void* arg)
{
    static_cast<KiteAppBase*>(arg)->CursorThreadLoop();
    return 0;
}

void KiteAppBase::StartCursorTracking()
{
    if (mCursorThreadRunning)
        return;
    mCursorThreadRunning = true;
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_ABOVE_NORMAL);
    if (mCursorThread)
        CloseHandle(mCursorThread);
    mCursorThread = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, &CursorThreadEntry, this, 0, nullptr));
    // Clearing the flag lets a later call try again.
    if (!mCursorThread)
        mCursorThreadRunning = false;
}

void KiteAppBase::CursorThreadLoop()
{
    CoInitialize(nullptr);
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_ABOVE_NORMAL);
    int refX = -1, refY = -1;
    while (!mShutdown) {
        Sleep(10);
        if (mShutdown)
            break;
        POINT p;
        if (IsPlayingDemo()) {
            p.x = mLastMouseX;
            p.y = mLastMouseY;
        } else {
            GetCursorPos(&p);
            ScreenToClient(mHWnd, &p);
        }
        DDInterface* display = mDDInterface.get();
        if (!display)
            continue;
        // After a frame, compare with the place where the display last drew the pointer, so a
        // position already on screen is not drawn again.
        if (mHasDrawnFrame) {
            refX = display->mDrawnPointerX;
            refY = display->mDrawnPointerY;
        }
        if (p.x != refX || p.y != refY) {
            // The unsigned difference read as signed is negative while the allowed time lies
            // ahead: 1000 - 1016 gives -16, and this holds across the clock's wrap.
            const uint32_t sinceDraw = GetTimeMs() - mNextDrawAllowed.load();
            // The reference moves only on success, so a refused position is tried again on a later
            // pass.
            if (display->UpdatePointer(p.x, p.y, static_cast<int32_t>(sinceDraw))) {
                refX = p.x;
                refY = p.y;
            }
        }
    }
    CoUninitialize();
    mCursorThreadRunning = false;
}

}  // namespace Kite
