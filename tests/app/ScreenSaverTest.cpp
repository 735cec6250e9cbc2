// Screen-saver mode's message filter and idle blanking, on an application
// without a display: real windows and posted messages, the system's settings
// and password check replaced by the test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/KiteAppBase.h"
#include "tests/support/TestWindow.h"

using namespace Kite;

namespace {

class SaverApp : public KiteAppBase
{
public:
    SaverApp()
    {
        mIsScreenSaver = true;
        mWindow = TestSupport::MakeTestWindow("saver", WS_POPUP, 0, 0, 640, 480);
        mHWnd = mWindow;
    }
    ~SaverApp() override
    {
        mHWnd = nullptr;
        DestroyWindow(mWindow);
    }
    ScreenSaverPasswordCheck LoadScreenSaverPasswordCheck() override { return sCheck; }

    // Offers the message as the window procedure does: the filter first, then
    // the application's own handling. True when the filter took it.
    bool Offer(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0, HWND window = nullptr)
    {
        LRESULT result = 99;
        HWND target = window ? window : mWindow;
        bool taken = FilterScreenSaverMessage(target, msg, wParam, lParam, result);
        if (taken) {
            EXPECT_EQ(result, 0);
        } else {
            // The rest of the window procedure, without offering it again.
            mIsScreenSaver = false;
            HandleWindowMessage(target, msg, wParam, lParam);
            mIsScreenSaver = true;
        }
        return taken;
    }
    // True when a close was posted to the window (taken off the system queue).
    bool ClosePosted()
    {
        MSG m;
        bool found = false;
        while (PeekMessageA(&m, mWindow, WM_CLOSE, WM_CLOSE, PM_REMOVE))
            found = true;
        return found;
    }
    std::vector<UINT> Queued() const
    {
        std::vector<UINT> out;
        for (const QueuedMessage& m : mQueue)
            out.push_back(m.mMessage);
        return out;
    }

    HWND mWindow;
    static ScreenSaverPasswordCheck sCheck;
};

KiteAppBase::ScreenSaverPasswordCheck SaverApp::sCheck = nullptr;

LPARAM At(int x, int y)
{
    return MAKELPARAM(x, y);
}

}  // namespace

// Three small jitters of the pointer are ignored, the fourth ends the screen
// saver: a close is posted, filtering stops, and the close, queued like any
// other, shuts the program down.
TEST(ScreenSaver, FourthPointerMoveEndsIt)
{
    SaverApp::sCheck = nullptr;
    SaverApp app;
    app.Offer(WM_CREATE);
    EXPECT_TRUE(app.Offer(WM_MOUSEMOVE, 0, At(1, 1)));
    EXPECT_TRUE(app.Offer(WM_MOUSEMOVE, 0, At(1, 1)));  // no move: not counted
    EXPECT_TRUE(app.Offer(WM_MOUSEMOVE, 0, At(2, 1)));
    EXPECT_TRUE(app.Offer(WM_MOUSEMOVE, 0, At(2, 2)));
    EXPECT_FALSE(app.ClosePosted());
    EXPECT_TRUE(app.Queued().empty());
    EXPECT_FALSE(app.Offer(WM_MOUSEMOVE, 0, At(3, 2)));
    EXPECT_TRUE(app.ClosePosted());
    EXPECT_EQ(app.Queued(), std::vector<UINT>{WM_MOUSEMOVE});

    // The posted close is not filtered again: it is queued and shuts down.
    EXPECT_FALSE(app.Offer(WM_CLOSE));
    EXPECT_FALSE(app.ClosePosted());
    EXPECT_EQ(app.Queued(), (std::vector<UINT>{WM_MOUSEMOVE, WM_CLOSE}));
    app.HandleQueuedMessage(false);
    EXPECT_TRUE(app.mShutdown);
}

// Without a password check any ending input closes at once; deactivation ends
// it, activation does not; system commands that would switch away are eaten;
// input to another window is left alone.
TEST(ScreenSaver, EndingInputs)
{
    SaverApp::sCheck = nullptr;
    struct Case
    {
        const char* name;
        UINT msg;
        WPARAM wParam;
        bool ends;
    } cases[] = {
        {"key", WM_KEYDOWN, 'A', true},
        {"system key", WM_SYSKEYDOWN, VK_MENU, true},
        {"left button", WM_LBUTTONDOWN, 0, true},
        {"right button", WM_RBUTTONDOWN, 0, true},
        {"middle button", WM_MBUTTONDOWN, 0, true},
        {"close", WM_CLOSE, 0, true},
        {"deactivated", WM_ACTIVATEAPP, 0, true},
        {"activated", WM_ACTIVATEAPP, 1, false},
        {"window deactivated", WM_ACTIVATE, 0, true},
        {"frame deactivated", WM_NCACTIVATE, 0, true},
        {"key up", WM_KEYUP, 'A', false},
        {"timer", WM_TIMER, 100, false},
    };
    for (const Case& c : cases) {
        SaverApp app;
        app.Offer(WM_CREATE);
        EXPECT_FALSE(app.Offer(c.msg, c.wParam)) << c.name;
        EXPECT_EQ(app.ClosePosted(), c.ends) << c.name;
        EXPECT_EQ(app.mScrEnding, c.ends) << c.name;
    }

    SaverApp app;
    app.Offer(WM_CREATE);
    for (WPARAM command : {SC_CLOSE, SC_NEXTWINDOW, SC_PREVWINDOW, SC_SCREENSAVE})
        EXPECT_TRUE(app.Offer(WM_SYSCOMMAND, command)) << command;
    EXPECT_FALSE(app.Offer(WM_SYSCOMMAND, SC_MINIMIZE));

    HWND other = TestSupport::MakeTestWindow("other", WS_POPUP, 0, 0, 10, 10);
    EXPECT_FALSE(app.Offer(WM_KEYDOWN, 'A', 0, other));
    EXPECT_FALSE(app.ClosePosted());
    EXPECT_FALSE(app.mScrEnding);
    DestroyWindow(other);
}

// Within a second of a monitor-power command, activation, closes and pointer
// moves are the monitor waking up, not the user; a key still ends it.
TEST(ScreenSaver, MonitorWakingUpIsNotInput)
{
    SaverApp::sCheck = nullptr;
    SaverApp app;
    app.Offer(WM_CREATE);
    app.Offer(WM_SYSCOMMAND, SC_MONITORPOWER, 2);
    for (int i = 0; i < 6; i++)
        app.Offer(WM_MOUSEMOVE, 0, At(10 + i, 10));
    app.Offer(WM_ACTIVATEAPP, 0);
    EXPECT_FALSE(app.ClosePosted());
    EXPECT_FALSE(app.mScrEnding);
    app.Offer(WM_KEYDOWN, 'A');
    EXPECT_TRUE(app.ClosePosted());
}

namespace {

SaverApp* gChecked = nullptr;
std::vector<bool> gAnswers;  // the check's answers, in turn
int gChecks = 0;

BOOL WINAPI FakeCheck(HWND window)
{
    EXPECT_EQ(window, gChecked->mWindow);
    EXPECT_TRUE(gChecked->mScrPasswordBoxOpen);
    EXPECT_TRUE(gChecked->mSysPopupOpen);
    // Input meanwhile belongs to the password box: not queued, not filtered.
    gChecked->Offer(WM_KEYDOWN, 'B');
    gChecked->Offer(WM_CLOSE);
    bool answer = gAnswers[gChecks++];
    return answer ? TRUE : FALSE;
}

}  // namespace

// With a password check: a wrong password keeps it running and starts the move
// count again; the right one ends it.
TEST(ScreenSaver, PasswordCheck)
{
    SaverApp::sCheck = &FakeCheck;
    SaverApp app;
    gChecked = &app;
    gAnswers = {false, true};
    gChecks = 0;
    app.mInitialized = true;
    app.Offer(WM_CREATE);
    EXPECT_EQ(app.mScrPasswordCheck, &FakeCheck);

    EXPECT_FALSE(app.Offer(WM_KEYDOWN, 'A'));
    EXPECT_EQ(gChecks, 1);
    EXPECT_FALSE(app.mScrPasswordBoxOpen);
    EXPECT_FALSE(app.mSysPopupOpen);
    EXPECT_FALSE(app.ClosePosted());
    EXPECT_FALSE(app.mScrEnding);
    EXPECT_EQ(app.Queued(), std::vector<UINT>{WM_KEYDOWN});  // only the key that asked
    POINT p;
    GetCursorPos(&p);
    for (int i = 1; i <= 3; i++)
        EXPECT_TRUE(app.Offer(WM_MOUSEMOVE, 0, At(p.x + i, p.y))) << i;  // counted from 0 again

    EXPECT_FALSE(app.Offer(WM_MOUSEMOVE, 0, At(p.x + 4, p.y)));
    EXPECT_EQ(gChecks, 2);
    EXPECT_TRUE(app.ClosePosted());
    EXPECT_TRUE(app.mScrEnding);
    EXPECT_EQ(app.mScrPasswordCheck, nullptr);
    SaverApp::sCheck = nullptr;
    gChecked = nullptr;
}

namespace {

// Idle blanking against a system whose screen-saver settings, last input and
// running state the test sets.
class IdleApp : public KiteAppBase
{
public:
    bool ReadSystemScreenSaver(int& timeoutSeconds, bool& active) override
    {
        mReads++;
        timeoutSeconds = mTimeout;
        active = mActive;
        return true;
    }
    bool ReadSystemLastInput(uint32_t& tick) override
    {
        if (mNoReport)
            return false;
        tick = mLastInput;
        return true;
    }
    int IsSystemScreenSaverRunning() override { return mRunning; }
    uint32_t GetTimeMs() override { return mNow; }

    uint32_t mNow = 100000;  // the loop's clock, where TryUpdate looks again
    bool mNoReport = false;
    int mTimeout = 5;
    bool mActive = true;
    uint32_t mLastInput = 100000;
    int mRunning = 0;
    int mReads = 0;
};

}  // namespace

TEST(IdleBlanking, LimitIsTimeOutLessTwoSecondsAtLeastOne)
{
    struct Case
    {
        int timeout;
        int limit;
    } cases[] = {{300, 298000}, {5, 3000}, {3, 1000}, {2, 1000}, {1, 1000}, {0, 1000}};
    for (const Case& c : cases) {
        IdleApp app;
        app.mTimeout = c.timeout;
        app.CheckIdleBlanking(100000);
        EXPECT_EQ(app.mIdleLimit, c.limit) << c.timeout;
        // Just past the limit with no input: blanked; updates stop.
        app.CheckIdleBlanking(100000 + c.limit);
        EXPECT_FALSE(app.mIdleBlanked) << c.timeout;
        app.CheckIdleBlanking(100000 + c.limit + 1);
        EXPECT_TRUE(app.mIdleBlanked) << c.timeout;
        app.mNow = 100000 + c.limit + 1;
        EXPECT_FALSE(app.TryUpdate());
    }
}

// Blanked after 4 s of no input (limit 3 s), then what the system reports and
// what reaches the window at 104.5 s, and the state at the next check (105 s).
// The window's own input brings the program back at once and for good, also
// where the system's last-input report never moves or cannot be had.
TEST(IdleBlanking, ThePlayersReturnByTheSystemOrTheWindow)
{
    enum Window {
        kNone,
        kKey,
        kClick,
        kMoveElsewhere,
        kMoveInPlace
    };
    struct Case
    {
        const char* name;
        bool systemReports;   // the system answers the last-input query
        uint32_t systemLast;  // what it answers
        int running;          // its saver runs: 1, 0, -1 (cannot say)
        Window window;        // input that reached the window at 104.5 s
        bool backAtOnce;      // blanking ended as the input was dispatched
        bool blankedAfter;    // at the check at 105 s
    } cases[] = {
        {"nothing", true, 100000, 0, kNone, false, true},
        {"system input", true, 104500, 0, kNone, false, false},
        {"system input, its saver runs", true, 104500, 1, kNone, false, true},
        {"system input, saver unknown", true, 104500, -1, kNone, false, false},
        {"system input ahead of the clock", true, 200000, 0, kNone, false, false},
        {"key, system report stands still", true, 100000, 0, kKey, true, false},
        {"click, system report stands still", true, 100000, 0, kClick, true, false},
        {"pointer moved, system report stands still", true, 100000, 0, kMoveElsewhere, true, false},
        {"pointer 'move' in place", true, 100000, 0, kMoveInPlace, false, true},
        {"click, no system report", false, 0, 0, kClick, true, false},
        {"click while the system says its saver runs", true, 100000, 1, kClick, true, false},
    };
    for (const Case& c : cases) {
        IdleApp app;
        app.mLastTimerTick = 100000;
        app.NoteWindowInput(true, 50, 60);  // the pointer rests here
        app.CheckIdleBlanking(100000);
        app.CheckIdleBlanking(104000);
        ASSERT_TRUE(app.mIdleBlanked) << c.name;
        app.mNow = 104000;
        EXPECT_FALSE(app.TryUpdate()) << c.name;

        app.mLastInput = c.systemLast;
        app.mRunning = c.running;
        app.mLastTimerTick = 104500;
        switch (c.window) {
        case kNone:
            break;
        case kKey:
            app.mQueue.Push(QueuedMessage{nullptr, WM_KEYDOWN, VK_SPACE, 0});
            break;
        case kClick:
            app.mQueue.Push(QueuedMessage{nullptr, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 60)});
            break;
        case kMoveElsewhere:
            app.mQueue.Push(QueuedMessage{nullptr, WM_MOUSEMOVE, 0, MAKELPARAM(52, 60)});
            break;
        case kMoveInPlace:
            app.mQueue.Push(QueuedMessage{nullptr, WM_MOUSEMOVE, 0, MAKELPARAM(50, 60)});
            break;
        }
        app.HandleQueuedMessage(false);
        EXPECT_EQ(!app.mIdleBlanked, c.backAtOnce) << c.name;

        if (!c.systemReports)
            app.mNoReport = true;
        app.mNow = 105000;
        app.CheckIdleBlanking(105000);
        EXPECT_EQ(app.mIdleBlanked, c.blankedAfter) << c.name;
        EXPECT_EQ(app.TryUpdate(), !c.blankedAfter) << c.name;
    }
}

// A system that has never seen input (an unattended X server reports 0) has
// not been idle longer than the program has been watching: idle time counts
// from the first check at the earliest.
TEST(IdleBlanking, IdleCountsFromTheFirstCheck)
{
    IdleApp app;
    app.mLastInput = 0;
    app.CheckIdleBlanking(5000000);
    EXPECT_FALSE(app.mIdleBlanked);
    app.CheckIdleBlanking(5003000);
    EXPECT_FALSE(app.mIdleBlanked);
    app.CheckIdleBlanking(5003001);
    EXPECT_TRUE(app.mIdleBlanked);
}

// With the system saver off, no blanking; switching it off ends a blanking at
// the next read of the settings, which happens at most every 10 seconds.
TEST(IdleBlanking, SystemSaverOff)
{
    IdleApp app;
    app.mActive = false;
    app.CheckIdleBlanking(100000);
    app.CheckIdleBlanking(900000);
    EXPECT_FALSE(app.mIdleBlanked);

    IdleApp on;
    on.CheckIdleBlanking(100000);
    on.CheckIdleBlanking(104000);
    ASSERT_TRUE(on.mIdleBlanked);
    EXPECT_EQ(on.mReads, 1);
    on.mActive = false;
    on.CheckIdleBlanking(110000);
    EXPECT_TRUE(on.mIdleBlanked);  // settings not read again yet
    on.CheckIdleBlanking(110001);
    EXPECT_EQ(on.mReads, 2);
    EXPECT_FALSE(on.mIdleBlanked);

    // Full screen and screen-saver mode never blank.
    for (int kind = 0; kind < 2; kind++) {
        IdleApp other;
        other.mIsPhysWindowed = kind == 0 ? false : true;
        other.mIsScreenSaver = kind == 1;
        other.CheckIdleBlanking(100000);
        other.CheckIdleBlanking(900000);
        EXPECT_FALSE(other.mIdleBlanked) << kind;
        EXPECT_EQ(other.mReads, 0) << kind;
    }
}
