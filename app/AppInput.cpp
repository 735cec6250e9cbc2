// KiteAppBase: window input through the queue to the widgets, focus, developer keys.
#include "app/KiteAppBase.h"

#include <mmsystem.h>

#include "app/MessageBoxRoute.h"
#include "app/devtools/ModVal.h"
#include "app/devtools/Perf.h"
#include "core/Common.h"
#include "widgets/WidgetManager.h"

namespace Kite {

namespace {

// The tweak values' boxes have no owner, as they come between frames.
int TweakBox(const char* text, const char* title, unsigned flags)
{
    return KiteMessageBox(nullptr, text, title, flags);
}

const char kMenuCommandSound[] = "c:\\windows\\media\\Windows XP Menu Command.wav";

}  // namespace

// The first stop of a window message. Developer keys, the mode switch and the close request act
// here at once; the rest is queued, and HandleQueuedMessage passes it to the widgets later.
LRESULT KiteAppBase::QueueInputMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (mSysPopupOpen || mScrPasswordBoxOpen) {
        // The default answer to a close destroys the window, which would leave
        // the application running without it: a close meanwhile is dropped.
        if (msg == WM_CLOSE)
            return 0;
        return DefWindowProcA(hWnd, msg, wParam, lParam);
    }

    if (msg == WM_KEYDOWN || msg == WM_SYSKEYDOWN) {
        // Ctrl and Alt are tracked here because the widget manager learns of a key only when the
        // queue is worked off, too late for the test below.
        if (wParam == VK_CONTROL)
            mCtrlDown = true;
        if (wParam == VK_MENU)
            mAltDown = true;
        // A key taken here never enters the queue, so neither the widgets nor a recorded demo see
        // it.
        if (DebugKeyDownEx(static_cast<int>(wParam), mCtrlDown, mAltDown))
            return 0;
        // In playback HandleQueuedMessage drops live input, so the developer keys, and the
        // characters below, must be handled before queueing.
        if (IsPlayingDemo())
            DebugKeyDown(static_cast<int>(wParam));
    } else if (msg == WM_CHAR && IsPlayingDemo()) {
        HandlePlaybackKey(static_cast<char>(wParam));
    } else if (msg == WM_KEYUP || msg == WM_SYSKEYUP) {
        if (wParam == VK_CONTROL)
            mCtrlDown = false;
        if (wParam == VK_MENU)
            mAltDown = false;
    }

    const bool appended = mQueue.Push(QueuedMessage{hWnd, msg, wParam, lParam});

    if (msg == WM_SYSKEYDOWN) {
        if (wParam == VK_RETURN && !mForceFullscreen && !mForceWindowed) {
            // Alt+Enter was queued above and is taken out again so that the widgets do not get it.
            // If Push appended nothing, the last entry is some other message and must stay.
            if (appended)
                mQueue.DropLast();
            SwitchScreenMode(!mIsWindowed);
            // The releases may go to the old window or get lost in the switch, which would leave
            // Alt and Enter held down for the widgets.
            if (mWidgetManager)
                mWidgetManager->ClearKeysDown();
            return 0;
        }
        // Alt+F4 needs the default handling, which turns it into WM_CLOSE. Other system keys end
        // here and do not reach the window menu.
        if (wParam == VK_F4)
            return DefWindowProcA(hWnd, msg, wParam, lParam);
        return 0;
    }
    // The default handling would destroy the window at once. The queued copy leads to Shutdown
    // when HandleQueuedMessage reaches it.
    if (msg == WM_CLOSE) {
        CloseRequestHook();
        return 0;
    }
    return DefWindowProcA(hWnd, msg, wParam, lParam);
}

// Works off the queue, or a single message with onlyOne, and returns whether any are left. Each
// message is recorded before it acts.
bool KiteAppBase::HandleQueuedMessage(bool onlyOne)
{
    QueuedMessage m;
    while (mQueue.Pop(m)) {
        if (IsRecordingDemo() && !mShutdown)
            RecordQueuedMessage(m);
        // In playback the live input is dropped: the demo stream brings its own.
        if (!IsPlayingDemo())
            DispatchQueuedMessage(m);
        // A close counts in playback too, though the message itself was not dispatched; it is
        // noted separately there.
        if (m.mMessage == WM_CLOSE && (m.mHWnd == mHWnd || m.mHWnd == mInvisHWnd)) {
            if (IsPlayingDemo())
                mDemoClosedDuringPlayback = true;
            Shutdown();
        }
        if (onlyOne)
            break;
    }
    return !mQueue.IsEmpty();
}

void KiteAppBase::DispatchQueuedMessage(const QueuedMessage& m)
{
    WidgetManager* wm = mWidgetManager.get();
    if (!wm)
        return;
    const UINT msg = m.mMessage;
    // Idle blanking decides what of it is the user's input, before the input acts.
    mIdleBlanking.NoteWindowMessage(msg, m.mWParam, m.mLParam, mLastTimerTick);
    switch (msg) {
    case WM_CHAR:
        wm->KeyChar(static_cast<char>(m.mWParam));
        return;
    case WM_MOVE:
        // Only the place of a normal, framed window is worth keeping: a full screen, minimized or
        // maximized one would spoil it. CreateMainWindow opens the next window there.
        if (m.mHWnd == mHWnd && mIsPhysWindowed) {
            WINDOWPLACEMENT placement;
            placement.length = sizeof(placement);
            if (GetWindowPlacement(mHWnd, &placement) && placement.showCmd == SW_SHOWNORMAL) {
                mPreferredX = placement.rcNormalPosition.left;
                mPreferredY = placement.rcNormalPosition.top;
            }
        }
        return;
    case WM_SIZE:
        if (m.mHWnd == mHWnd && !mShutdown) {
            bool minimized = m.mWParam == SIZE_MINIMIZED;
            // Repeated WM_SIZE messages with the same state must not mute or unmute again.
            if (minimized != mMinimized) {
                mMinimized = minimized;
                if (minimized) {
                    if (mMuteOnLostFocus)
                        Mute(true);
                } else {
                    if (mMuteOnLostFocus)
                        Unmute(true);
                    MarkAllDirty();
                }
            }
            UpdateActiveState();
        }
        return;
    case WM_ACTIVATEAPP:
        if (m.mHWnd == mHWnd && !mCrashed && !mShutdown) {
            UpdateActiveState();
            if (mActive && !mIsPhysWindowed)
                MarkAllDirty();
            // The browser taking the focus is the sign that the link opened.
            if (mOpeningURL && !mActive)
                URLOpenSucceeded(mOpeningURLText);
        }
        return;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
        int key = static_cast<int>(m.mWParam);
        // Ctrl+Alt+D switches the developer keys on or off. The D itself still goes on below like
        // any other key.
        if (key == 'D' && wm->IsKeyDown(VK_CONTROL) && wm->IsKeyDown(VK_MENU)) {
            PlaySoundA(kMenuCommandSound, nullptr, SND_ASYNC | SND_FILENAME);
            mDebugKeysEnabled = !mDebugKeysEnabled;
        }
        // A key that DebugKeyDown does not take goes to the widgets as usual.
        if (!mDebugKeysEnabled || !DebugKeyDown(key))
            wm->KeyDown(key);
        return;
    }
    case WM_KEYUP:
    case WM_SYSKEYUP:
        wm->KeyUp(static_cast<int>(m.mWParam));
        return;
    case WM_TIMER: {
        if (mCrashed || !mRunning)
            return;
        uint32_t now = GetTimeMs();
        // After a gap of more than 500 ms between ticks, mActivityStart begins anew.
        if (now - mLastTimerTick > 500)
            mActivityStart = now;
        mLastTimerTick = now;
        WatchURLOpening(now);
        POINT p;
        GetCursorPos(&p);
        bool inWindow = false;
        // Another window lying over this one counts as outside, even if the cursor is within the
        // client area.
        if (WindowFromPoint(p) == mHWnd) {
            ScreenToClient(mHWnd, &p);
            RECT client;
            GetClientRect(mHWnd, &client);
            // The caption and borders also belong to the window, so the client area is tested on
            // its own.
            inWindow = p.x >= client.left && p.x < client.right && p.y >= client.top && p.y < client.bottom;
        } else {
            // MouseExit below needs client coordinates from outside as well.
            ScreenToClient(mHWnd, &p);
        }
        if (inWindow != mMouseIn) {
            // Entering and leaving are worked out from the live cursor, which no recorded message
            // carries, so the demo gets a command for them.
            if (IsRecordingDemo()) {
                DemoCommand c;
                c.mCode = inWindow ? DEMO_MOUSE_ENTER : DEMO_MOUSE_LEAVE;
                mDemoStream.WriteCommand(mUpdateCount, c);
            }
            if (!inWindow)
                wm->MouseExit(p.x, p.y);
            mMouseIn = inWindow;
            ApplyCursor();
        }
        return;
    }
    case WM_MOUSEWHEEL:
        // The distance is signed and a notch is 120: -240 gives -2, while a part of a notch such
        // as 60 gives 0.
        wm->MouseWheel(static_cast<short>(HIWORD(m.mWParam)) / 120);
        return;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK: {
        if (mCrashed)
            return;
        // With the mouse captured the position can lie left of or above the client area; the cast
        // keeps the sign, so 0xFFFB is -5 and not 65531.
        int x = static_cast<short>(LOWORD(m.mLParam));
        int y = static_cast<short>(HIWORD(m.mLParam));
        // The position is brought up to date before a press or release is handled.
        wm->MouseMove(x, y);
        // A mouse message can come before the timer tick that would notice the entry.
        if (!mMouseIn) {
            if (IsRecordingDemo()) {
                DemoCommand c;
                c.mCode = DEMO_MOUSE_ENTER;
                mDemoStream.WriteCommand(mUpdateCount, c);
            }
            mMouseIn = true;
            ApplyCursor();
        }
        // Buttons are coded as numbers: 1 left, 2 left double, -1 right, -2 right double, 3
        // middle. A middle double click counts as a plain press, and 0 means none.
        int downButton = 0;
        int upButton = 0;
        switch (msg) {
        case WM_LBUTTONDOWN:
            downButton = 1;
            break;
        case WM_LBUTTONDBLCLK:
            downButton = 2;
            break;
        case WM_RBUTTONDOWN:
            downButton = -1;
            break;
        case WM_RBUTTONDBLCLK:
            downButton = -2;
            break;
        case WM_MBUTTONDOWN:
        case WM_MBUTTONDBLCLK:
            downButton = 3;
            break;
        case WM_LBUTTONUP:
            upButton = 1;
            break;
        case WM_RBUTTONUP:
            upButton = -1;
            break;
        case WM_MBUTTONUP:
            upButton = 3;
            break;
        default:
            break;
        }
        if (downButton != 0) {
            // With the capture the release arrives even outside the window. It is given up only
            // when the last button is up, so a drag with two buttons goes on after the first
            // release.
            SetCapture(mHWnd);
            wm->MouseDown(x, y, downButton);
        } else if (upButton != 0) {
            wm->MouseUp(x, y, upButton);
            if (wm->mDownButtons == 0)
                ReleaseCapture();
        }
        return;
    }
    default:
        return;
    }
}

// Focus means active and not minimized. Only a change acts, so the callers may call this as often
// as they like, and GotFocus and LostFocus alternate.
void KiteAppBase::UpdateActiveState()
{
    bool focus = mActive && !mMinimized;
    if (focus == mHasFocus)
        return;
    mHasFocus = focus;
    if (focus) {
        if (mMuteOnLostFocus)
            Unmute(true);
        if (mWidgetManager)
            mWidgetManager->AppGotFocus();
        GotFocus();
    } else {
        if (mMuteOnLostFocus)
            Mute(true);
        if (mWidgetManager)
            mWidgetManager->AppLostFocus();
        LostFocus();
        ReleaseCapture();
        if (mWidgetManager)
            mWidgetManager->ReleaseMouseCapture();
    }
}

bool KiteAppBase::IsAltKeyUsed(WPARAM key)
{
    return key == 'r' || key == 'R';
}

// Returns true if the key was a developer key, which keeps it from the widgets. The modifiers come
// from the widget manager's key state, not from mCtrlDown and mAltDown.
bool KiteAppBase::DebugKeyDown(int key)
{
    bool shift = mWidgetManager && mWidgetManager->IsKeyDown(VK_SHIFT);
    bool ctrl = mWidgetManager && mWidgetManager->IsKeyDown(VK_CONTROL);
    bool alt = mWidgetManager && mWidgetManager->IsKeyDown(VK_MENU);
    if (key == 'R' && alt) {
        if (ReparseModValues(&TweakBox))
            PlaySoundA(kMenuCommandSound, nullptr, SND_ASYNC | SND_FILENAME);
        else if (mWidgetManager)
            mWidgetManager->ClearKeysDown();  // a box ate the key releases
        return true;
    }
    if (key == VK_F10) {
        if (shift) {
            mStepMode = STEP_TIMED;
            ResetTiming(false);
        } else if (ctrl) {
            // Switches between quarter and normal speed. Any other multiplier, such as 2.0, first
            // becomes 0.25 and then 1.0, so it does not come back. The comparison is exact because
            // 0.25 has an exact binary form.
            mUpdateMultiplier = mUpdateMultiplier == 0.25 ? 1.0 : 0.25;
        } else {
            mStepMode = STEP_ONE;
        }
        return true;
    }
    if (key == VK_F8) {
        if (shift) {
            Set3DAcceleration(!Is3DAccelerated(), true);
            // Asked again, not assumed: Set3DAcceleration may have fallen back to 3D off.
            MsgBox(StrFormat("3D-Mode: %s", Is3DAccelerated() ? "ON" : "OFF"), "Mode Switch");
        } else {
            ShowVideoStats();
        }
        return true;
    }
    if (key == VK_F3) {
        SwitchOverlay(shift);
        return true;
    }
    if (key == VK_F11) {
        if (shift)
            DumpImageList();
        else
            SaveScreenshot();
        return true;
    }
    if (key == VK_F2) {
        // The first press starts the measurement with fresh timing; the second ends it and shows
        // the results.
        if (!Perf::IsPerfOn()) {
            ResetTiming(false);
            Perf::BeginPerf(false);
        } else {
            Perf::EndPerf();
            MsgBox(Perf::GetResults(), "Perf Results");
        }
        return true;
    }
    return false;
}

}  // namespace Kite
