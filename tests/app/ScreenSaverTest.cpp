// Screen-saver mode's message filter, on an application without a display:
// real windows and posted messages, the system's password check replaced by
// the test.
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
