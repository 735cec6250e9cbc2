// The application object in this process, without a started window: the
// input queue rules, window placement, the display fallbacks, cursors and the
// crash description.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/KiteAppBase.h"
#include "display/DDImage.h"
#include "display/DDInterface.h"
#include "tests/support/TestWindow.h"
#include "widgets/WidgetManager.h"

using namespace Kite;

namespace {

// Feeds window messages and settings straight into an application object and checks what it
// decides, with no main window ever made. ProbeApp stands between: the steps that would open a
// window, show a box or end the process are replaced by lists, so a test can read which were taken
// and in what order. Messages go in through HandleWindowMessage, wait in mQueue and are acted on
// when HandleQueuedMessage takes them out. The later tests call single decisions directly:
// placement, start mode, display fallback, cursors, strings, muting and the volumes around a
// replay.
class ProbeApp : public KiteAppBase
{
public:
    std::vector<bool> mWindowsMade;  // the windowed state of each CreateMainWindow
    std::vector<std::string> mPopups;
    std::vector<int> mExits;
    int mCloseHooks = 0;

    // Notes mIsWindowed at the moment of the call, so the list shows whether the mode was changed
    // before the window was asked for.
    void CreateMainWindow() override { mWindowsMade.push_back(mIsWindowed); }
    void Popup(const std::string& text) override { mPopups.push_back(text); }
    // Returns to the caller instead of ending the process, so whatever follows the call in the
    // application still runs.
    void DoExit(int code) override { mExits.push_back(code); }
    void CloseRequestHook() override { mCloseHooks++; }
    using KiteAppBase::CreateBuiltInCursors;

    // Passes a null window, which is enough for the queue rules; a test that must see what happens
    // to the window itself calls HandleWindowMessage with a real one.
    LRESULT Send(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0)
    {
        return HandleWindowMessage(nullptr, msg, wParam, lParam);
    }
    // Copies the message numbers in arrival order and leaves the queue as it was, so a test can
    // look more than once.
    std::vector<UINT> Queued() const
    {
        std::vector<UINT> out;
        for (const QueuedMessage& m : mQueue)
            out.push_back(m.mMessage);
        return out;
    }
};

}  // namespace

TEST(Queue, TimerDedupeAndNothingBehindAClose)
{
    ProbeApp app;
    // A timer directly behind a queued timer is dropped, but one behind another message is kept:
    // these five sends leave three entries.
    app.Send(WM_TIMER, 100);
    app.Send(WM_TIMER, 100);
    app.Send(WM_KEYDOWN, 'A');
    app.Send(WM_TIMER, 100);
    app.Send(WM_TIMER, 100);
    EXPECT_EQ(app.Queued(), (std::vector<UINT>{WM_TIMER, WM_KEYDOWN, WM_TIMER}));

    EXPECT_EQ(app.Send(WM_CLOSE), 0);
    EXPECT_EQ(app.mCloseHooks, 1);
    // Once a close is waiting, later input is refused, and so is a second close; the queue stays
    // at four entries.
    app.Send(WM_KEYDOWN, 'B');
    app.Send(WM_CHAR, 'b');
    app.Send(WM_CLOSE);
    EXPECT_EQ(app.Queued(), (std::vector<UINT>{WM_TIMER, WM_KEYDOWN, WM_TIMER, WM_CLOSE}));
}

TEST(Queue, AltEnterSwitchesTheModeInsteadOfQueueing)
{
    ProbeApp app;
    app.mIsWindowed = true;
    // Bit 29 of lParam is the context code Windows sets when Alt is held during the key press.
    EXPECT_EQ(app.Send(WM_SYSKEYDOWN, VK_RETURN, 1 << 29), 0);
    EXPECT_TRUE(app.Queued().empty());
    ASSERT_EQ(app.mWindowsMade.size(), 1u);
    // The mode was windowed before the key, so false here shows that it was flipped before
    // CreateMainWindow ran.
    EXPECT_FALSE(app.mWindowsMade[0]);

    // Either forced mode turns Alt+Enter into an ordinary queued key.
    for (int forced = 0; forced < 2; forced++) {
        ProbeApp locked;
        // The first round forces a window and the second forces full screen, so either flag has to
        // block the switch by itself.
        locked.mForceWindowed = forced == 0;
        locked.mForceFullscreen = forced == 1;
        locked.Send(WM_SYSKEYDOWN, VK_RETURN, 1 << 29);
        EXPECT_EQ(locked.Queued(), std::vector<UINT>{WM_SYSKEYDOWN}) << forced;
        EXPECT_TRUE(locked.mWindowsMade.empty()) << forced;
    }
}

TEST(Queue, AltRIsSwallowedAsASystemCharacter)
{
    ProbeApp app;
    EXPECT_EQ(app.Send(WM_SYSCHAR, 'r'), 0);
    EXPECT_EQ(app.Send(WM_SYSCHAR, 'R'), 0);
    EXPECT_TRUE(app.IsAltKeyUsed('r'));
    EXPECT_FALSE(app.IsAltKeyUsed('x'));
    EXPECT_TRUE(app.Queued().empty());
}

TEST(Queue, NothingIsQueuedWhileASystemBoxIsOpen)
{
    ProbeApp app;
    app.mSysPopupOpen = true;
    app.Send(WM_KEYDOWN, 'A');
    app.Send(WM_CLOSE);
    EXPECT_TRUE(app.Queued().empty());

    // A close meanwhile is dropped: the window must not go without a shutdown.
    HWND window = TestSupport::MakeTestWindow("box open", WS_POPUP, 0, 0, 10, 10);
    ASSERT_NE(window, nullptr);
    // A real window is needed for this check: the default handling of WM_CLOSE destroys the
    // window, so returning 0 without passing the message on is what keeps it alive.
    EXPECT_EQ(app.HandleWindowMessage(window, WM_CLOSE, 0, 0), 0);
    EXPECT_TRUE(IsWindow(window));
    EXPECT_FALSE(app.mShutdown);
    DestroyWindow(window);
}

TEST(Queue, ACloseTakenFromTheQueueShutsDown)
{
    ProbeApp app;
    app.Send(WM_CHAR, 'x');
    app.Send(WM_CLOSE);
    // Messages leave in arrival order, one per call. The character gives true; the close gives
    // false and sets mShutdown, which stays unset while the close is still waiting behind the
    // character.
    EXPECT_TRUE(app.HandleQueuedMessage(true));
    EXPECT_FALSE(app.mShutdown);
    EXPECT_FALSE(app.HandleQueuedMessage(true));
    EXPECT_TRUE(app.mShutdown);
}

// Ctrl+Alt+D switches the developer keys on; only then does F10 single-step
// instead of reaching the widgets. A key offered to DebugKeyDownEx and taken
// there is not queued at all.
TEST(Queue, CtrlAltDTogglesTheDeveloperKeys)
{
    struct KeyApp : ProbeApp
    {
        // Takes Ctrl+F12 and refuses it with Alt held, so the test can tell a key taken here from
        // one that goes on to the queue.
        bool DebugKeyDownEx(int key, bool ctrl, bool alt) override { return key == VK_F12 && ctrl && !alt; }
    } app;
    app.mRunning = true;
    // Handles every key before sending the next one, so the modifier keys are already known as
    // held when D or F12 arrives. For a key that was not queued, the second call finds an empty
    // queue.
    auto press = [&](UINT msg, WPARAM key) {
        app.Send(msg, key);
        app.HandleQueuedMessage(false);
    };
    press(WM_KEYDOWN, VK_F10);
    EXPECT_EQ(app.mStepMode, 0);
    // Released so that the IsKeyDown check after the second F10 cannot be answered by this first
    // press.
    press(WM_KEYUP, VK_F10);

    press(WM_KEYDOWN, VK_CONTROL);
    press(WM_SYSKEYDOWN, VK_MENU);
    press(WM_SYSKEYDOWN, 'D');
    EXPECT_TRUE(app.mDebugKeysEnabled);
    press(WM_SYSKEYUP, 'D');
    // Alt has to be up before F12, because the override above refuses the key while Alt is held.
    press(WM_KEYUP, VK_MENU);
    press(WM_KEYDOWN, VK_F12);  // Ctrl still down: taken by DebugKeyDownEx
    EXPECT_TRUE(app.Queued().empty());
    EXPECT_FALSE(app.mWidgetManager->IsKeyDown(VK_F12));
    press(WM_KEYUP, VK_CONTROL);
    press(WM_KEYDOWN, VK_F10);
    EXPECT_EQ(app.mStepMode, 1);
    EXPECT_FALSE(app.mWidgetManager->IsKeyDown(VK_F10));

    press(WM_KEYDOWN, VK_CONTROL);
    press(WM_SYSKEYDOWN, VK_MENU);
    press(WM_SYSKEYDOWN, 'D');
    EXPECT_FALSE(app.mDebugKeysEnabled);
}

TEST(Window, PlacementInTheWorkArea)
{
    RECT work = {0, 0, 1024, 768};
    struct Case
    {
        // -1 means no preference: centred across at (1024 - 646) / 2 = 189, and 38.2% of the free
        // height down, 263 * 0.382, cut to 100. A given position is held 4 pixels inside the work
        // area, so x stays within 4 to 374 and y within 4 to 259; 0, 0 is a real position and
        // becomes 4, 4.
        int preferredX, preferredY;
        int x, y;
    } cases[] = {
        {-1, -1, (1024 - 646) / 2, static_cast<int>((768 - 505) * 0.382)},
        {100, 50, 100, 50},
        {0, 0, 4, 4},
        {500, 300, 1024 - 4 - 646, 768 - 4 - 505},
    };
    for (const Case& c : cases) {
        RECT rc = KiteAppBase::ComputeWindowPlacement(work, 646, 505, c.preferredX, c.preferredY);
        EXPECT_EQ(rc.left, c.x) << c.preferredX;
        EXPECT_EQ(rc.top, c.y) << c.preferredX;
        EXPECT_EQ(rc.right - rc.left, 646);
        EXPECT_EQ(rc.bottom - rc.top, 505);
    }
}

TEST(Window, StartModeForTheScreenSize)
{
    struct Case
    {
        // A 640x480 window needs a screen larger in both directions: 800x480 is wide enough but
        // not higher, so it goes full screen. The desktop flag skips that test, and startWindowed
        // overrides everything, giving a window and clearing the desktop flag.
        bool windowed, desktop;
        int screenWidth, screenHeight;
        bool startWindowed;
        bool expectWindowed, expectDesktop;
    } cases[] = {
        {true, false, 1024, 768, false, true, false},   {true, false, 640, 480, false, false, false},
        {true, false, 800, 480, false, false, false},   {true, false, 640, 480, true, true, false},
        {false, false, 1024, 768, false, false, false}, {false, false, 1024, 768, true, true, false},
        {true, true, 640, 480, false, true, true},      {true, true, 640, 480, true, true, false},
    };
    for (const Case& c : cases) {
        // ChooseStartMode writes its answer back into these two, so they are copies and the row
        // keeps its inputs for the failure text.
        bool windowed = c.windowed, desktop = c.desktop;
        KiteAppBase::ChooseStartMode(windowed, desktop, 640, 480, c.screenWidth, c.screenHeight, c.startWindowed);
        EXPECT_EQ(windowed, c.expectWindowed) << c.windowed << c.desktop << c.screenWidth << c.startWindowed;
        EXPECT_EQ(desktop, c.expectDesktop) << c.windowed << c.desktop << c.screenWidth << c.startWindowed;
    }
}

TEST(Window, DisplayStartFallbacks)
{
    struct Case
    {
        const char* name;
        bool windowed;
        bool forcedWindowed;
        // Result 6 moves from a window to full screen unless a window is forced; 4 and 5 move from
        // full screen to a window; 2 and 3 show the error and exit with code 1.
        int result;
        int windowsMade;    // re-created windows
        bool madeWindowed;  // windowed state of that window
        const char* popup;  // start of the text shown, or null
        int exitCode;       // -1: no exit
    } cases[] = {
        {"window, depth", true, false, 6, 1, false, nullptr, -1},
        {"forced window, depth", true, true, 6, 0, false, "Please set your desktop color depth to 16 bit.", 1},
        {"full screen, exclusive", false, false, 4, 1, true, nullptr, -1},
        {"full screen, mode", false, false, 5, 1, true, nullptr, -1},
        {"window, surface", true, false, 3, 0, false, "Failed to initialize DirectDraw: RESULT_SURFACE_FAIL step: x",
         1},
        {"window, create", true, false, 2, 0, false, "Failed to initialize DirectDraw: RESULT_DD_CREATE_FAIL step: x",
         1},
    };
    for (const Case& c : cases) {
        ProbeApp app;
        // The error text is read from the display object, so one must exist before the failure is
        // handled, even though it was never started.
        app.mDDInterface.reset(new DDInterface(&app));
        app.mDDInterface->mInitErrorText = "step: x";
        app.mIsWindowed = c.windowed;
        app.mForceWindowed = c.forcedWindowed;
        app.HandleDisplayFailure(c.result);
        // Stops the test on a wrong count, since the next check reads the first entry.
        ASSERT_EQ(static_cast<int>(app.mWindowsMade.size()), c.windowsMade) << c.name;
        if (c.windowsMade) {
            EXPECT_EQ(app.mWindowsMade[0], c.madeWindowed) << c.name;
        }
        if (c.popup) {
            ASSERT_EQ(app.mPopups.size(), 1u) << c.name;
            EXPECT_EQ(app.mPopups[0], c.popup) << c.name;
        } else {
            EXPECT_TRUE(app.mPopups.empty()) << c.name;
        }
        if (c.exitCode >= 0) {
            EXPECT_EQ(app.mExits, std::vector<int>{c.exitCode}) << c.name;
        } else {
            EXPECT_TRUE(app.mExits.empty()) << c.name;
        }
        // A fallback also forces the mode it chose. Alt+Enter then becomes an ordinary key, as
        // tested above, and cannot lead back to the mode that failed.
        EXPECT_EQ(app.mForceFullscreen, c.result == 6 && !c.forcedWindowed) << c.name;
        EXPECT_EQ(app.mForceWindowed, c.forcedWindowed || c.result == 4 || c.result == 5) << c.name;
    }
}

TEST(Cursor, BuiltInCursorsHaveTheirHotSpots)
{
    ProbeApp app;
    app.CreateBuiltInCursors();
    struct Case
    {
        // Number 0 is the cursor shown for CURSOR_HAND and 1 the one for CURSOR_DRAGGING.
        int which;
        DWORD x, y;
    } cases[] = {{0, 11, 4}, {1, 15, 10}};
    for (const Case& c : cases) {
        HCURSOR cursor = app.GetBuiltInCursor(c.which);
        ASSERT_NE(cursor, nullptr);
        ICONINFO info;
        ASSERT_TRUE(GetIconInfo(cursor, &info));
        EXPECT_FALSE(info.fIcon);
        EXPECT_EQ(info.xHotspot, c.x);
        EXPECT_EQ(info.yHotspot, c.y);
        // GetIconInfo creates new bitmaps that the caller has to delete; the colour one is null
        // for a black and white cursor.
        if (info.hbmMask)
            DeleteObject(info.hbmMask);
        if (info.hbmColor)
            DeleteObject(info.hbmColor);
    }
}

TEST(Cursor, TheCursorShownForEachNumber)
{
    ProbeApp app;
    app.mPrimaryThreadId = GetCurrentThreadId();
    // Has to come before the table below, which reads the built-in handles while it is being
    // filled.
    app.CreateBuiltInCursors();
    app.mDDInterface.reset(new DDInterface(&app));
    app.mMouseIn = true;
    DDImage* image = new DDImage(app.mDDInterface.get());
    app.SetCursorImage(CURSOR_HAND, image);
    app.SetCursorImage(6, image);  // not a cursor number: ignored
    for (int i = 0; i < NUM_CURSORS; i++)
        EXPECT_EQ(app.mCursorImages[i], i == CURSOR_HAND ? image : nullptr) << i;

    struct Case
    {
        int number;
        // With custom cursors on, a number that has an image hides the system cursor and hands the
        // image to the display. CURSOR_DRAGGING has no image here, so it keeps its built-in cursor
        // even then.
        bool custom;
        HCURSOR system;
        Image* software;
    } cases[] = {
        {CURSOR_POINTER, false, LoadCursor(nullptr, IDC_ARROW), nullptr},
        {CURSOR_HAND, false, app.GetBuiltInCursor(0), nullptr},
        {CURSOR_DRAGGING, false, app.GetBuiltInCursor(1), nullptr},
        {CURSOR_TEXT, false, LoadCursor(nullptr, IDC_IBEAM), nullptr},
        {CURSOR_CIRCLE_SLASH, false, LoadCursor(nullptr, IDC_NO), nullptr},
        {CURSOR_NONE, false, nullptr, nullptr},
        {CURSOR_HAND, true, nullptr, image},
        {CURSOR_DRAGGING, true, app.GetBuiltInCursor(1), nullptr},
    };
    for (const Case& c : cases) {
        app.EnableCustomCursors(c.custom);
        app.SetCursor(c.number);
        EXPECT_EQ(GetCursor(), c.system) << c.number << " " << c.custom;
        EXPECT_EQ(app.mDDInterface->mPointerImage, c.software) << c.number << " " << c.custom;
        // True for CURSOR_NONE as well: the flag says that no image is drawn, not that a cursor
        // can be seen.
        EXPECT_EQ(app.mSysCursor, c.software == nullptr);
    }
    // The test owns the image, so the application must let go of it before the delete; the display
    // object it was made with goes last.
    app.SetCursorImage(CURSOR_HAND, nullptr);
    delete image;
    app.mDDInterface.reset();
}

TEST(App, DefaultsAndCrashDescription)
{
    ProbeApp app;
    EXPECT_EQ(gKiteApp, &app);
    EXPECT_EQ(app.mWidth, 640);
    EXPECT_EQ(app.mHeight, 480);
    EXPECT_EQ(app.mFrameTime, 10);
    EXPECT_TRUE(app.mIsWindowed);
    EXPECT_EQ(app.mDemoFileName, "kiteapp.dmo");
    EXPECT_NE(app.mWidgetManager, nullptr);
    EXPECT_EQ(app.GetString("DIALOG_BUTTON_OK"), "OK");
    // The second argument is returned for an unknown name and loses to a value once one is set.
    EXPECT_EQ(app.GetString("NOPE", "fallback"), "fallback");
    app.SetString("NOPE", "set");
    EXPECT_EQ(app.GetString("NOPE", "fallback"), "set");

    app.mProdName = "Vellamor ";
    app.mProductVersion = "1.1";
    app.mPrimaryThreadId = 0x1A2B;
    // 3600 + 120 + 5 seconds back, in milliseconds, which has to read as 01:02:05. The unsigned
    // subtraction stays right when the tick counter wraps.
    app.mTimeLoaded = GetTickCount() - (3600 + 2 * 60 + 5) * 1000;
    EXPECT_EQ(
        app.DescribeForCrashReport(),
        "Product: Vellamor \r\nVersion: 1.1\r\nTime Loaded: 01:02:05\r\nFullscreen: No\r\nPrimary ThreadId: 1A2B\r\n");
    app.mIsWindowed = false;
    EXPECT_NE(app.DescribeForCrashReport().find("Fullscreen: Yes\r\n"), std::string::npos);
}

TEST(App, MuteCountsAndHandsOverZeroVolumes)
{
    ProbeApp app;
    app.Mute(true);
    // Automatic and ordinary mutes share one total: it is now 2, with 1 of them automatic.
    // Unmute(true) brings it to 1, still muted, and Unmute(false) to 0.
    app.Mute(false);
    EXPECT_TRUE(app.IsMuted());
    EXPECT_EQ(app.mAutoMuteCount, 1);
    app.Unmute(true);
    EXPECT_TRUE(app.IsMuted());
    app.Unmute(false);
    EXPECT_FALSE(app.IsMuted());
    app.Unmute(false);  // never below 0
    EXPECT_EQ(app.mMuteCount, 0);
}

// The replay's sound switch (key S or s) turns both volumes off and puts them
// back; a volume that was already off comes back from the saved value, 0 before
// the first switch.
TEST(App, ReplaySoundSwitch)
{
    ProbeApp app;
    app.SetMusicVolume(0.6);
    app.SetSfxVolume(0);
    EXPECT_TRUE(app.HandlePlaybackKey('S'));
    EXPECT_EQ(app.GetMusicVolume(), 0);
    EXPECT_EQ(app.GetSfxVolume(), 0);
    EXPECT_TRUE(app.HandlePlaybackKey('s'));
    EXPECT_EQ(app.GetMusicVolume(), 0.6);
    EXPECT_EQ(app.GetSfxVolume(), 0);
    // The sound is on again at this point, so the next switch off saves 0.3 over the earlier 0.
    app.SetSfxVolume(0.3);
    app.ToggleDemoSound();
    app.ToggleDemoSound();
    EXPECT_EQ(app.GetMusicVolume(), 0.6);
    EXPECT_EQ(app.GetSfxVolume(), 0.3);
}

TEST(App, PlaybackShutdownKeepsTheReplayedVolumesUnlessTheSoundSwitchHasThemOff)
{
    // The replayed run ends with the volumes the recorded one ended with.
    ProbeApp replay;
    // Playback with nothing to replay: the test needs the state that Shutdown looks at, not
    // recorded input.
    replay.mDemoStream.StartPlayback(nullptr, 0);
    replay.SetMusicVolume(0.6);
    replay.SetSfxVolume(0.3);
    replay.Shutdown();
    EXPECT_EQ(replay.GetMusicVolume(), 0.6);
    EXPECT_EQ(replay.GetSfxVolume(), 0.3);

    // The sound switched off with S comes back before the settings are saved.
    ProbeApp switched;
    switched.mDemoStream.StartPlayback(nullptr, 0);
    switched.SetMusicVolume(0.6);
    switched.SetSfxVolume(0.3);
    EXPECT_TRUE(switched.HandlePlaybackKey('s'));
    EXPECT_EQ(switched.GetMusicVolume(), 0);
    switched.Shutdown();
    EXPECT_EQ(switched.GetMusicVolume(), 0.6);
    EXPECT_EQ(switched.GetSfxVolume(), 0.3);

    // Switched off and on again: nothing more to put back.
    ProbeApp twice;
    twice.mDemoStream.StartPlayback(nullptr, 0);
    twice.SetMusicVolume(0.6);
    twice.SetSfxVolume(0.3);
    twice.HandlePlaybackKey('s');
    twice.HandlePlaybackKey('s');
    // Changed after the sound came back on. Shutdown must leave 0.2 alone, where a restore that
    // ignored the switch would bring back 0.6.
    twice.SetMusicVolume(0.2);
    twice.Shutdown();
    EXPECT_EQ(twice.GetMusicVolume(), 0.2);
    EXPECT_EQ(twice.GetSfxVolume(), 0.3);
}
