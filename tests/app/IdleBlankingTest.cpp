// Idle blanking's rules over a fake clock and a system whose screen-saver
// settings, last-input report and running saver the test sets: when a
// blanking starts and ends, what counts as the user's input, the lines it
// writes; at a clock far from its wrap and across the wrap of the 32-bit
// millisecond count (every 49.7 days).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/IdleBlanking.h"

using namespace Kite;

namespace {

class FakeIdleSystem : public IdleHost
{
public:
    bool IdleBlankingApplies() override { return mApplies; }
    void ReadSystemScreenSaver(int& timeoutSeconds, bool& active) override
    {
        mReads++;
        timeoutSeconds = mTimeout;
        active = mActive;
    }
    bool ReadSystemLastInput(uint32_t& tick) override
    {
        if (mNoReport)
            return false;
        tick = mLastInput;
        return true;
    }
    int IsSystemScreenSaverRunning() override { return mRunning; }
    int IdleUpdateCount() override { return mUpdates; }
    void IdleBlankingChanged(bool blanked, const std::string& line) override
    {
        EXPECT_NE(blanked, mBlanked) << line;
        mBlanked = blanked;
        mLines.push_back(line);
    }

    bool mApplies = true;
    int mTimeout = 5;  // an idle limit of 3 s
    bool mActive = true;
    bool mNoReport = false;
    uint32_t mLastInput = 0;
    int mRunning = 0;
    int mUpdates = 0;
    int mReads = 0;
    bool mBlanked = false;  // as the host was told
    std::vector<std::string> mLines;
};

// Where a test's clock starts, and why there.
struct IdleClockStart
{
    const char* name;
    uint32_t start;
};

// 2^32 less the milliseconds given: that far before the clock wraps to 0.
constexpr uint32_t BeforeWrap(uint32_t ms)
{
    return 0u - ms;
}

}  // namespace

// The limit is the system's time-out less two seconds, at least one; a
// blanking starts at the first check past it with no input, also when the
// limit runs out after the clock wrapped.
TEST(IdleBlanking, LimitIsTimeOutLessTwoSecondsAtLeastOne)
{
    const IdleClockStart starts[] = {{"far from the wrap", 100000}, {"the wrap within the limit", BeforeWrap(1000)}};
    struct Case
    {
        int timeout;
        int limit;
    } cases[] = {{300, 298000}, {5, 3000}, {3, 1000}, {2, 1000}, {1, 1000}, {0, 1000}};
    for (const IdleClockStart& s : starts) {
        for (const Case& c : cases) {
            FakeIdleSystem system;
            system.mTimeout = c.timeout;
            system.mLastInput = s.start;
            IdleBlanking idle(system);
            idle.Check(s.start);
            EXPECT_EQ(idle.LimitMs(), c.limit) << s.name << ", " << c.timeout;
            // Just past the limit with no input: blanked.
            idle.Check(s.start + c.limit);
            EXPECT_FALSE(idle.IsBlanked()) << s.name << ", " << c.timeout;
            idle.Check(s.start + c.limit + 1);
            EXPECT_TRUE(idle.IsBlanked()) << s.name << ", " << c.timeout;
        }
    }
}

// Blanked after 4 s of no input (limit 3 s), then what the system reports and
// what reaches the window 4.5 s after the start, and the state at the next
// check (5 s). The window's own input brings the program back at once and for
// good, also where the system's last-input report never moves or cannot be
// had. The same rows with the clock's wrap between the steps: the system's
// report and the window's input compare by how long ago they were, not by
// their numbers.
TEST(IdleBlanking, ThePlayersReturnByTheSystemOrTheWindow)
{
    const IdleClockStart starts[] = {
        {"far from the wrap", 100000},
        {"blanked just after the wrap", BeforeWrap(2000)},
        {"input just before the wrap, check after it", BeforeWrap(4700)},
        {"check just before the wrap, report after it", BeforeWrap(5200)},
    };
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
        bool systemReports;  // the system answers the last-input query
        int systemLast;      // what it answers, ms after the start
        int running;         // its saver runs: 1, 0, -1 (cannot say)
        Window window;       // input that reached the window at 4.5 s
        bool backAtOnce;     // blanking ended as the input was dispatched
        bool blankedAfter;   // at the check at 5 s
    } cases[] = {
        {"nothing", true, 0, 0, kNone, false, true},
        {"system input", true, 4500, 0, kNone, false, false},
        {"system input, its saver runs", true, 4500, 1, kNone, false, true},
        {"system input, saver unknown", true, 4500, -1, kNone, false, false},
        {"system input a little ahead of the clock", true, 5500, 0, kNone, false, false},
        {"system input far ahead of the clock", true, 100000, 0, kNone, false, false},
        {"key, system report stands still", true, 0, 0, kKey, true, false},
        {"click, system report stands still", true, 0, 0, kClick, true, false},
        {"pointer moved, system report stands still", true, 0, 0, kMoveElsewhere, true, false},
        {"pointer 'move' in place", true, 0, 0, kMoveInPlace, false, true},
        {"click, no system report", false, 0, 0, kClick, true, false},
        {"click while the system says its saver runs", true, 0, 1, kClick, true, false},
    };
    for (const IdleClockStart& s : starts) {
        for (const Case& c : cases) {
            const std::string name = std::string(s.name) + ": " + c.name;
            const uint32_t t0 = s.start;
            FakeIdleSystem system;
            system.mLastInput = t0;
            IdleBlanking idle(system);
            idle.NoteWindowMessage(WM_MOUSEMOVE, 0, MAKELPARAM(50, 60), t0);  // the pointer rests here
            idle.Check(t0);
            idle.Check(t0 + 4000);
            EXPECT_TRUE(idle.IsBlanked()) << name;
            if (!idle.IsBlanked())
                continue;

            system.mLastInput = t0 + c.systemLast;
            system.mRunning = c.running;
            switch (c.window) {
            case kNone:
                break;
            case kKey:
                idle.NoteWindowMessage(WM_KEYDOWN, VK_SPACE, 0, t0 + 4500);
                break;
            case kClick:
                idle.NoteWindowMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 60), t0 + 4500);
                break;
            case kMoveElsewhere:
                idle.NoteWindowMessage(WM_MOUSEMOVE, 0, MAKELPARAM(52, 60), t0 + 4500);
                break;
            case kMoveInPlace:
                idle.NoteWindowMessage(WM_MOUSEMOVE, 0, MAKELPARAM(50, 60), t0 + 4500);
                break;
            }
            EXPECT_EQ(!idle.IsBlanked(), c.backAtOnce) << name;

            system.mNoReport = !c.systemReports;
            idle.Check(t0 + 5000);
            EXPECT_EQ(idle.IsBlanked(), c.blankedAfter) << name;
            EXPECT_EQ(system.mBlanked, c.blankedAfter) << name;
        }
    }
}

// What reaches the window while blanked: the user's input ends the blanking,
// the window's own traffic does not.
TEST(IdleBlanking, WhatOfTheWindowsMessagesIsInput)
{
    struct Case
    {
        const char* name;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        bool input;
    } cases[] = {
        {"key down", WM_KEYDOWN, 'A', 0, true},
        {"key up", WM_KEYUP, 'A', 0, true},
        {"system key down", WM_SYSKEYDOWN, VK_MENU, 0, true},
        {"system key up", WM_SYSKEYUP, VK_MENU, 0, true},
        {"character", WM_CHAR, 'a', 0, true},
        {"wheel", WM_MOUSEWHEEL, MAKEWPARAM(0, 120), MAKELPARAM(300, 200), true},
        {"left down", WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 60), true},
        {"left up", WM_LBUTTONUP, 0, MAKELPARAM(50, 60), true},
        {"left double", WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(50, 60), true},
        {"right down", WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(50, 60), true},
        {"right up", WM_RBUTTONUP, 0, MAKELPARAM(50, 60), true},
        {"right double", WM_RBUTTONDBLCLK, MK_RBUTTON, MAKELPARAM(50, 60), true},
        {"middle down", WM_MBUTTONDOWN, MK_MBUTTON, MAKELPARAM(50, 60), true},
        {"middle up", WM_MBUTTONUP, 0, MAKELPARAM(50, 60), true},
        {"middle double", WM_MBUTTONDBLCLK, MK_MBUTTON, MAKELPARAM(50, 60), true},
        {"pointer moved", WM_MOUSEMOVE, 0, MAKELPARAM(50, 61), true},
        {"pointer 'move' in place", WM_MOUSEMOVE, 0, MAKELPARAM(50, 60), false},
        {"timer", WM_TIMER, 1, 0, false},
        {"window moved", WM_MOVE, 0, MAKELPARAM(10, 10), false},
        {"window sized", WM_SIZE, SIZE_RESTORED, MAKELPARAM(640, 480), false},
        {"activated", WM_ACTIVATEAPP, 1, 0, false},
        {"close", WM_CLOSE, 0, 0, false},
    };
    for (const Case& c : cases) {
        FakeIdleSystem system;
        system.mLastInput = 100000;
        IdleBlanking idle(system);
        idle.NoteWindowMessage(WM_MOUSEMOVE, 0, MAKELPARAM(50, 60), 100000);
        idle.Check(100000);
        idle.Check(104000);
        ASSERT_TRUE(idle.IsBlanked()) << c.name;
        idle.NoteWindowMessage(c.message, c.wParam, c.lParam, 104500);
        EXPECT_EQ(idle.IsBlanked(), !c.input) << c.name;
        // Input counts from its own time: 3 s after it, not yet idle again.
        idle.Check(107500);
        EXPECT_EQ(idle.IsBlanked(), !c.input) << c.name;
    }
}

// A system that has never seen input (an unattended X server reports 0) has
// not been idle longer than the program has been watching: idle time counts
// from the first check at the earliest. Also when the clock has passed 2^31
// ms (24.9 days), where the report of 0 is further away than half the clock's
// range.
TEST(IdleBlanking, IdleCountsFromTheFirstCheck)
{
    for (uint32_t start : {5000000u, 0xC0000000u}) {
        FakeIdleSystem system;
        system.mLastInput = 0;
        IdleBlanking idle(system);
        idle.Check(start);
        EXPECT_FALSE(idle.IsBlanked()) << start;
        idle.Check(start + 3000);
        EXPECT_FALSE(idle.IsBlanked()) << start;
        idle.Check(start + 3001);
        EXPECT_TRUE(idle.IsBlanked()) << start;
    }
}

// With the system saver off, no blanking; switching it off ends a blanking at
// the next read of the settings, which happens at most every 10 seconds.
// Programs that do not blank (full screen, screen-saver mode) never ask.
TEST(IdleBlanking, SystemSaverOff)
{
    FakeIdleSystem off;
    off.mActive = false;
    IdleBlanking idleOff(off);
    idleOff.Check(100000);
    idleOff.Check(900000);
    EXPECT_FALSE(idleOff.IsBlanked());

    FakeIdleSystem on;
    on.mLastInput = 100000;
    IdleBlanking idle(on);
    idle.Check(100000);
    idle.Check(104000);
    ASSERT_TRUE(idle.IsBlanked());
    EXPECT_EQ(on.mReads, 1);
    on.mActive = false;
    idle.Check(110000);
    EXPECT_TRUE(idle.IsBlanked());  // settings not read again yet
    idle.Check(110001);
    EXPECT_EQ(on.mReads, 2);
    EXPECT_FALSE(idle.IsBlanked());

    FakeIdleSystem other;
    other.mApplies = false;
    IdleBlanking idleOther(other);
    idleOther.Check(100000);
    idleOther.Check(900000);
    EXPECT_FALSE(idleOther.IsBlanked());
    EXPECT_EQ(other.mReads, 0);
}

// The poll checks once a second at most, counted from the last poll that
// checked.
TEST(IdleBlanking, PollChecksOnceASecond)
{
    FakeIdleSystem system;
    system.mLastInput = 100000;
    IdleBlanking idle(system);
    idle.Poll(100000);
    EXPECT_EQ(system.mReads, 1);
    idle.Poll(103500);
    EXPECT_TRUE(idle.IsBlanked());
    system.mLastInput = 103900;
    idle.Poll(104499);
    EXPECT_TRUE(idle.IsBlanked());  // 999 ms after the last check: not looked
    idle.Poll(104500);
    EXPECT_FALSE(idle.IsBlanked());
}

// Each start and end is one debugger line saying why, with the update count;
// the host hears of every change once.
TEST(IdleBlanking, TheLinesSayWhyAndWhen)
{
    FakeIdleSystem system;
    system.mLastInput = 100000;
    IdleBlanking idle(system);
    idle.Check(100000);
    system.mUpdates = 7;
    idle.Check(104000);
    system.mUpdates = 8;
    idle.NoteWindowMessage(WM_KEYDOWN, 'A', 0, 104500);
    idle.NoteWindowMessage(WM_KEYUP, 'A', 0, 104510);  // not blanked: no line
    idle.Check(108000);
    system.mLastInput = 108500;
    idle.Check(109000);
    idle.Check(112000);
    system.mActive = false;
    system.mUpdates = 9;
    idle.Check(122001);
    const std::vector<std::string> expected = {
        "Idle blanking starts: the system's screen saver is due (update 7)\r\n",
        "Idle blanking ends: input reached the window (update 8)\r\n",
        "Idle blanking starts: the system's screen saver is due (update 8)\r\n",
        "Idle blanking ends: the system reports input (update 8)\r\n",
        "Idle blanking starts: the system's screen saver is due (update 8)\r\n",
        "Idle blanking ends: the system's screen saver is off (update 9)\r\n",
    };
    EXPECT_EQ(system.mLines, expected);
}
