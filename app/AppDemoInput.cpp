// KiteAppBase: window input into the demo stream as the loop takes it from the
// queue, and back out of it in playback through the same dispatch that live input
// takes; the playback keys.
#include "app/KiteAppBase.h"

#include "app/WindowMessages.h"

#include "core/Common.h"
#include "widgets/WidgetManager.h"

namespace Kite {

namespace {

// The button of a mouse message as the stream keeps it (0: no button), and
// whether it went down.
int ButtonOf(UINT msg, bool& down)
{
    // Presses are looked up first and return with down still true; only what is left goes on to
    // the releases. A double click has its own number, 2 or -2, but its release is the plain 1 or
    // -1.
    down = true;
    switch (msg) {
    case WM_LBUTTONDOWN:
        return 1;
    case WM_LBUTTONDBLCLK:
        return 2;
    case WM_RBUTTONDOWN:
        return -1;
    case WM_RBUTTONDBLCLK:
        return -2;
    case WM_MBUTTONDOWN:
    // A middle double click shares the number of a single press, so it replays as a plain press.
    case WM_MBUTTONDBLCLK:
        return 3;
    default:
        break;
    }
    down = false;
    switch (msg) {
    case WM_LBUTTONUP:
        return 1;
    case WM_RBUTTONUP:
        return -1;
    case WM_MBUTTONUP:
        return 3;
    default:
        return 0;
    }
}

// The window message of a recorded button.
UINT ButtonMessage(bool down, int button)
{
    // The reverse of ButtonOf. A number it doesn't know gives 0, and ReplayDemoCommand then drops
    // the command.
    switch (button) {
    case 1:
        return down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
    case 2:
        return down ? WM_LBUTTONDBLCLK : WM_LBUTTONUP;
    case -1:
        return down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
    case -2:
        return down ? WM_RBUTTONDBLCLK : WM_RBUTTONUP;
    case 3:
        return down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
    default:
        return 0;
    }
}

// Packs a point as mouse messages carry it. Going through 16 bits keeps the sign of a negative x
// out of the y half: (-5, 10) becomes 0x000AFFFB.
LPARAM PointParam(int x, int y)
{
    return static_cast<LPARAM>(static_cast<uint32_t>(static_cast<uint16_t>(x)) |
                               (static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16));
}

}  // namespace

// Translates one queued message into a demo command stamped with the current update, the count at
// which ReplayDueDemoCommands carries it out again. Messages without a case here that aren't mouse
// messages leave nothing in the stream.
void KiteAppBase::RecordQueuedMessage(const QueuedMessage& m)
{
    DemoCommand c;
    const int update = mUpdateCount;
    const bool mainWindow = m.mHWnd == mHWnd;
    switch (m.mMessage) {
    case WM_CHAR:
        c.mCode = DEMO_CHAR;
        c.mValue = static_cast<uint8_t>(m.mWParam);
        break;
    case WM_SIZE:
        // Only the main window's size reaches the dispatch.
        if (!mainWindow)
            return;
        c.mCode = DEMO_MINIMIZE;
        // Only minimized or not is kept; every other kind of size change replays as a restore.
        c.mValue = m.mWParam == SIZE_MINIMIZED ? 1 : 0;
        break;
    case WM_CLOSE:
        if (!mainWindow && m.mHWnd != mInvisHWnd)
            return;
        c.mCode = DEMO_CLOSE;
        break;
    case WM_ACTIVATEAPP:
        if (!mainWindow)
            return;
        c.mCode = DEMO_ACTIVATE;
        c.mValue = m.mWParam != 0 ? 1 : 0;
        break;
    case WM_KEYDOWN:
    // System keys are stored as ordinary ones, so the replay sends WM_KEYDOWN for both.
    case WM_SYSKEYDOWN:
        c.mCode = DEMO_KEY_DOWN;
        c.mValue = static_cast<uint8_t>(m.mWParam);
        break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        c.mCode = DEMO_KEY_UP;
        c.mValue = static_cast<uint8_t>(m.mWParam);
        break;
    case WM_MOUSEWHEEL:
        c.mCode = DEMO_WHEEL;
        // Whole notches, signed: a delta of -240 gives -2. Without the cast to short it would read
        // as 65296 and give 544. A delta of less than 120 gives 0.
        c.mValue = static_cast<short>(HIWORD(m.mWParam)) / 120;
        break;
    default:
        if (!IsMouseMessage(m.mMessage))
            return;
        {
            const int x = static_cast<short>(LOWORD(m.mLParam));
            const int y = static_cast<short>(HIWORD(m.mLParam));
            // The position goes in before the button, because the button command has no room for
            // it; the replay takes the point from the stream's last mouse position.
            mDemoStream.WriteMouseMove(update, x, y);
            mLastMouseX = x;
            mLastMouseY = y;
            bool down = false;
            const int button = ButtonOf(m.mMessage, down);
            if (button == 0)
                return;
            c.mShort = true;
            c.mCode = DEMO_MOUSE_BUTTON;
            // For a button, the two coordinate fields carry the direction and the button number
            // instead of a point.
            c.mX = down ? 1 : 0;
            c.mY = button;
        }
        break;
    }
    mDemoStream.WriteCommand(update, c);
}

// Carries out the commands recorded for the current update, in stream order. Those that belong to
// a reader elsewhere are set aside or reported, not dispatched.
void KiteAppBase::ReplayDueDemoCommands()
{
    if (!IsPlayingDemo() || mShutdown)
        return;
    // Shutdown is tested on each pass, since a replayed command can close the application and the
    // rest must then stay unread.
    while (!mShutdown && mUpdateCount == mDemoStream.NextCommandUpdate() && !mDemoStream.AtEnd()) {
        if (!mDemoStream.ReadHeader(mUpdateCount))
            break;
        DemoCommand c;
        if (!mDemoStream.ReadCommand(c)) {
            FailDemo();
            return;
        }
        if (!c.mShort && c.mCode == DEMO_HTTP_RESULT) {
            // Its transfer takes it when it asks next.
            mDemoHttpResults.push_back(c);
            continue;
        }
        // Already read, so skipping it lets the commands behind it go on; left in place it would
        // block them.
        if (!c.mShort && (c.mCode == DEMO_REGISTRY_READ || c.mCode == DEMO_REGISTRY_WRITE || c.mCode == DEMO_FILE ||
                          c.mCode == DEMO_BLOCK)) {
            // Its reader did not run where the recording's did.
            ReportDemoProblem(
                StrFormat("demo out of sync at update %d: the replay met long %d", mUpdateCount, c.mCode));
            continue;
        }
        ReplayDemoCommand(c);
    }
    // The loop above wants an exact match, so a command due at update 120 is no longer picked up
    // there once the count is 121. The flag limits this report to one instead of one per update.
    if (mDemoStream.HasHeader() && mUpdateCount > mDemoStream.NextCommandUpdate() && !mDemoOverdueReported) {
        mDemoOverdueReported = true;
        ReportDemoProblem(StrFormat("demo out of sync at update %d: the next command was due at update %d",
                                    mUpdateCount, mDemoStream.NextCommandUpdate()));
    }
}

// Rebuilds a window message for the main window and sends it through the dispatch, so handlers see
// what live input would give them. Closing, enter and leave, loading completions and display
// starts act on the application directly.
void KiteAppBase::ReplayDemoCommand(const DemoCommand& c)
{
    QueuedMessage m = {mHWnd, 0, 0, 0};
    if (c.mShort) {
        mLastMouseX = mDemoStream.mLastMouseX;
        mLastMouseY = mDemoStream.mLastMouseY;
        if (c.mCode == DEMO_MOUSE_STEP) {
            m.mMessage = WM_MOUSEMOVE;
        } else {
            m.mMessage = ButtonMessage(c.mX != 0, c.mY);
            if (m.mMessage == 0)
                return;
        }
        m.mLParam = PointParam(mLastMouseX, mLastMouseY);
        DispatchQueuedMessage(m);
        return;
    }
    switch (c.mCode) {
    case DEMO_MOUSE_POSITION:
    case DEMO_MOUSE_FAR:
        mLastMouseX = mDemoStream.mLastMouseX;
        mLastMouseY = mDemoStream.mLastMouseY;
        m.mMessage = WM_MOUSEMOVE;
        m.mLParam = PointParam(mLastMouseX, mLastMouseY);
        DispatchQueuedMessage(m);
        break;
    case DEMO_ACTIVATE:
        // Set ahead of the dispatch, so whatever handles the message already finds the new state.
        mActive = c.mValue != 0;
        m.mMessage = WM_ACTIVATEAPP;
        m.mWParam = mActive ? 1 : 0;
        DispatchQueuedMessage(m);
        break;
    case DEMO_MINIMIZE:
        m.mMessage = WM_SIZE;
        m.mWParam = c.mValue != 0 ? SIZE_MINIMIZED : SIZE_RESTORED;
        DispatchQueuedMessage(m);
        break;
    case DEMO_KEY_DOWN:
        m.mMessage = WM_KEYDOWN;
        m.mWParam = static_cast<WPARAM>(c.mValue);
        DispatchQueuedMessage(m);
        break;
    case DEMO_KEY_UP:
        m.mMessage = WM_KEYUP;
        m.mWParam = static_cast<WPARAM>(c.mValue);
        DispatchQueuedMessage(m);
        break;
    case DEMO_CHAR:
        m.mMessage = WM_CHAR;
        m.mWParam = static_cast<WPARAM>(c.mValue);
        DispatchQueuedMessage(m);
        break;
    case DEMO_WHEEL:
        m.mMessage = WM_MOUSEWHEEL;
        // Undoes the division made in recording: -2 notches become -240, which is 0xFF10 in the
        // high word.
        m.mWParam = static_cast<WPARAM>(static_cast<uint32_t>(static_cast<uint16_t>(c.mValue * 120)) << 16);
        DispatchQueuedMessage(m);
        break;
    case DEMO_CLOSE:
        Shutdown();
        break;
    case DEMO_MOUSE_ENTER:
        mMouseIn = true;
        ApplyCursor();
        break;
    case DEMO_MOUSE_LEAVE:
        // The widgets are told at the last known position. The flag has to change before
        // ApplyCursor, which reads it to choose the arrow.
        if (mWidgetManager)
            mWidgetManager->MouseExit(mLastMouseX, mLastMouseY);
        mMouseIn = false;
        ApplyCursor();
        break;
    case DEMO_LOADING_COMPLETED:
        // Only counted here. DemoAllowsLoadingCompletion lets the loading run finish once this
        // count is ahead of the handled one, and DemoHoldsUpdate holds the updates until then.
        mDemoCompletionsReplayed++;
        break;
    case DEMO_DISPLAY_START:
        ApplyDemoDisplayStart(c);
        break;
    default:
        break;
    }
}

// Returns true when the key was a playback command and false when it is left to the caller.
bool KiteAppBase::HandlePlaybackKey(char key)
{
    static const int kJumpBackMs[] = {120000, 90000, 60000, 30000, 10000, 5000};
    switch (key) {
    case '+':
        mUpdateMultiplier *= 1.5;
        return true;
    case '-':
        // The inverse of the '+' step, so one press of each returns to the former speed, give or
        // take rounding.
        mUpdateMultiplier *= 2.0 / 3.0;
        return true;
    case '=':
        mUpdateMultiplier = 1.0;
        return true;
    case '0':
        mDemoJumpTarget = static_cast<int>(mDemoTotalUpdates);
        return true;
    case 'j':
    case 'J':
        ShowJumpToTime();
        return true;
    case 'l':
    case 'L':
        ShowMarkerList();
        return true;
    case 'm':
    case 'M':
        mDemoRunToEnd = true;
        return true;
    case 'n':
    case 'N':
        // A single step is a jump to the very next update, with a flag that marks it as a step.
        mDemoJumpTarget = mUpdateCount + 1;
        mDemoSingleStep = true;
        return true;
    case 'p':
    case 'P':
        mPaused = !mPaused;
        ResetTiming(false);
        return true;
    case 's':
    case 'S':
        ToggleDemoSound();
        return true;
    default:
        break;
    }
    if (key >= '4' && key <= '9') {
        // Keys '4' to '9' jump to a time before the end, from 120 seconds down to 5. With 30000
        // updates of 10 ms, '8' picks 10000 ms, which is 1000 updates, and the target is 29000.
        mDemoJumpTarget = static_cast<int>(mDemoTotalUpdates) - kJumpBackMs[key - '4'] / mFrameTime;
        return true;
    }
    return false;
}

}  // namespace Kite
