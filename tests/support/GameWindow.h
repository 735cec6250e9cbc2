// The real game driven through its window by a test, as a player drives it:
// started from a folder of its own with its message boxes going to a log and
// its probe publishing what it shows (GameStateBlock.h), clicked with posted
// mouse messages, closed. Every step that changes the screen waits for the
// screen it expects: named by the game itself, shown for kStoodUpdates
// updates (a second of the game's own time, so drawn), and standing still in a
// drawn window (SettledWindow.h). Waits are long enough for a loaded machine
// and measure nothing. The tests that play the game through its screens start
// it here (the replays, the package and the benchmark start it as a plain
// program, TestProcess.h). A test that fails while the game is started keeps
// its last publication and box log with the rest of its evidence
// (Evidence.h). Every operation runs on the test's thread.
#pragma once

#include "tests/support/GameStateBlock.h"
#include "tests/support/PictureShares.h"
#include "tests/support/SettledWindow.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestProcess.h"
#include "tests/support/Waiting.h"
#include "tests/support/WindowCapture.h"

#include "graphics/ImageLib.h"

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace TestSupport {

class GameWindow
{
public:
    // A condition on what the game publishes, beyond its screen and dialogs.
    using Also = std::function<bool(const GameState&)>;

    // Updates a screen must have been shown before it counts as there: a
    // second of the game's own time (its loop runs 100 updates a second, or
    // VELLAMOR_UPDATE_SPEED times that). The loop draws at least once every
    // ten of those updates, so by then the screen has been drawn many times.
    static constexpr int kStoodUpdates = 100;

    // The game in folder (folder\Vellamor.exe); tag tells apart the state
    // blocks and box logs of one test program.
    GameWindow(const std::string& folder, const std::string& tag)
        : mFolder(folder), mBoxLog(WorkFolder() + "\\" + tag + "_boxes.log"), mBlock(tag)
    {
        mProcess.mEvidenceFiles = {mBoxLog};
        mProcess.mLastState = [this] { return mBlock.TextOrNothing(); };
    }

    // Starts the game with args, its boxes going to Boxes() (none shown), its
    // probe publishing into this object's block, and env on top of this
    // process's environment ("NAME=value"); what an earlier start published
    // is forgotten first. False when the game could not be started or the
    // block not made.
    bool Start(const std::string& args = std::string(), std::vector<std::string> env = std::vector<std::string>())
    {
        DeleteFileA(mBoxLog.c_str());
        if (!mBlock.Made())
            return false;
        env.push_back("VELLAMOR_MSGBOX_LOG=" + mBoxLog);
        env.push_back(mBlock.Switch());
        mBlock.Forget();
        mWindow = nullptr;
        return mProcess.Start("\"" + mFolder + "\\Vellamor.exe\" " + args, mFolder, env);
    }

    // The main window as it is now (a change of screen mode makes a new one);
    // null while there is none.
    HWND Window()
    {
        if (!mWindow || !IsWindow(mWindow))
            mWindow = mProcess.FindWindowOf("MainWindow");
        return mWindow;
    }

    // Waits for the main window; null when none came or the game ended first.
    HWND WaitForWindow()
    {
        mWindow = mProcess.WaitForWindowOf("MainWindow");
        return mWindow;
    }

    // The game's last publication; false before its first.
    bool State(GameState& state) const { return mBlock.Read(state); }

    // Waits until the game has run `updates` more updates than it had run
    // now: what was posted to its window before has been handled (the loop
    // handles every queued message before its next update). False when the
    // game published nothing or ended first.
    bool WaitForUpdates(int updates)
    {
        GameState now;
        if (!WaitUntil([&] { return State(now) || !mProcess.Running(); }) || !State(now))
            return false;
        const int target = now.update + updates;
        GameState later;
        return WaitUntil([&] { return (State(later) && later.update >= target) || !mProcess.Running(); }) &&
               later.update >= target;
    }

    // Waits until the game shows screen with `dialogs` dialogs over it (-1:
    // any number) and also(state) holds (when given), has shown it for
    // kStoodUpdates updates, and its window shows a drawn picture that stands
    // still; that picture becomes Last(). False when that did not come (the
    // game ended, or the time is up): Describe() tells what the game showed.
    bool WaitForScreen(const std::string& screen, int dialogs = 0, Also also = nullptr)
    {
        int since = -1;
        GameState s;
        const bool stood = WaitUntil([&] {
            if (!mProcess.Running())
                return true;
            if (!State(s))
                return false;
            if (!Matches(s, screen, dialogs, also)) {
                since = -1;
                return false;
            }
            if (since < 0)
                since = s.update;
            return s.update - since >= kStoodUpdates;
        });
        if (!stood || !mProcess.Running())
            return false;
        mLast = WaitForSettledPicture(
            [this] { return Window(); },
            [&](Kite::ImageLib::Image*) { return State(s) && Matches(s, screen, dialogs, also); });
        return mLast != nullptr;
    }

    // Waits through the intro's first phase, the logos fading in and out on
    // white (they never stand still), until the title picture with its bar is
    // up, drawn and standing still: that picture becomes Last(). logoSeen
    // tells whether the logos were seen on the way; logo gets one of them,
    // taken once it is well into its fade (150 updates after the white came),
    // when it is not null. False when the title did not come.
    bool WaitThroughLogosForTitle(bool& logoSeen, std::unique_ptr<Kite::ImageLib::Image>* logo = nullptr)
    {
        logoSeen = false;
        WaitUntil(
            [&] {
                std::unique_ptr<Kite::ImageLib::Image> now = Capture(Window());
                logoSeen = now && WhiteShare(now.get()) > 0.9;
                GameState s;
                return logoSeen || !mProcess.Running() || (State(s) && s.update > 1000);
            },
            kPatienceMs, 50);
        if (logoSeen && logo && WaitForUpdates(150))
            *logo = Capture(Window());
        mLast = WaitForSettledPicture([this] { return Window(); },
                                      [&](Kite::ImageLib::Image* p) {
                                          GameState s;
                                          return WhiteShare(p) < 0.5 && State(s) && s.screen == Boards::kIntro;
                                      });
        return mLast != nullptr;
    }

    // A player's click at (x, y) of the window: the window comes to the front
    // (a real click activates it; the game's screens act only while it is
    // active), the pointer moves there, the left button goes down and up.
    void Click(int x, int y)
    {
        HWND window = Window();
        if (!window)
            return;
        if (GetForegroundWindow() != window)
            SetForegroundWindow(window);
        const LPARAM at = MAKELPARAM(x, y);
        PostMessageA(window, WM_MOUSEMOVE, 0, at);
        PostMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
        PostMessageA(window, WM_LBUTTONUP, 0, at);
    }

    // Clicks (x, y) once and waits for the screen it leads to (WaitForScreen).
    bool ClickTo(int x, int y, const std::string& screen, int dialogs = 0, Also also = nullptr)
    {
        Click(x, y);
        return WaitForScreen(screen, dialogs, also);
    }

    // Clicks (x, y) again and again, a second of the game's time apart, until
    // the game shows the screen (as a player clicks a place that does not
    // answer yet: the title's bar before the menu has loaded, a help panel
    // before it may close), then waits for the screen (WaitForScreen).
    bool ClickUntil(int x, int y, const std::string& screen, int dialogs = 0, Also also = nullptr)
    {
        GameState s;
        const bool reached = WaitUntil(
            [&] {
                if (!mProcess.Running() || (State(s) && Matches(s, screen, dialogs, also)))
                    return true;
                Click(x, y);
                WaitForUpdates(kStoodUpdates);
                return State(s) && Matches(s, screen, dialogs, also);
            },
            kPatienceMs, 0);
        return reached && WaitForScreen(screen, dialogs, also);
    }

    // After a click on the options dialog over the menu (a check box, which
    // may run the 3D test in the click's step): waits until the game has
    // handled it, and a message the click brought up over the options is kept
    // as <keep>.png (Keep) and answered with its OK. False when the game did
    // not go on or the message would not close.
    bool AnswerOptionsMessage(const std::string& keep)
    {
        const int okX = 300, okY = 402;  // the OK of a message over the options
        if (!WaitForUpdates(10))
            return false;
        GameState s;
        if (!State(s))
            return false;
        if (s.dialogs != 2)
            return true;
        if (!WaitForScreen(Boards::kMenu, 2))
            return false;
        Keep(keep);
        return ClickTo(okX, okY, Boards::kMenu, 1);
    }

    // The picture of the last screen waited for (null before the first).
    Kite::ImageLib::Image* Last() const { return mLast.get(); }

    // Saves Last() as <name>.png in the test's working folder, to be looked at.
    void Keep(const std::string& name) const
    {
        if (mLast)
            Kite::ImageLib::WritePng(WorkFolder() + "\\" + name + ".png", mLast.get());
    }

    // What the game's message boxes said ("[title] text" lines; "" for none).
    std::string Boxes() const { return ReadText(mBoxLog); }

    // What the game showed last and what its boxes said, for a failure's message.
    std::string Describe() const
    {
        GameState s;
        std::string text = State(s) ? "the game showed \"" + s.screen + "\" with " + std::to_string(s.dialogs) +
                                          " dialog(s) at update " + std::to_string(s.update)
                                    : std::string("the game published nothing");
        if (!mProcess.Running())
            text += ", and has ended";
        const std::string boxes = Boxes();
        return boxes.empty() ? text : text + "; its boxes: " + boxes;
    }

    // Posts a close to the window and waits for the game's end: its exit code,
    // or -1 when it did not end.
    int Close()
    {
        if (HWND window = Window())
            PostMessageA(window, WM_CLOSE, 0, 0);
        return mProcess.WaitForExit();
    }

    // The game's process.
    TestProcess& Process() { return mProcess; }

private:
    // Whether the publication s shows screen with `dialogs` dialogs over it
    // (-1: any number) and also(s) holds (when given).
    static bool Matches(const GameState& s, const std::string& screen, int dialogs, const Also& also)
    {
        return s.screen == screen && (dialogs < 0 || s.dialogs == dialogs) && (!also || also(s));
    }

    std::string mFolder;
    std::string mBoxLog;
    GameStateBlock mBlock;
    TestProcess mProcess;
    HWND mWindow = nullptr;
    std::unique_ptr<Kite::ImageLib::Image> mLast;
};

}  // namespace TestSupport
