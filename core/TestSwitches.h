// The framework's run-time test switches: environment variables that a player
// never sets and that tests and benchmarks set to drive or watch a program
// from outside. This is the one place that names them and the one reader of
// the environment; the game's probe (game/shell/GameProbe.h) reads its own
// switches through ReadSwitch too. Unset and empty are off.
//
// VELLAMOR_MSGBOX_LOG=FILE: no message box is shown (app/MessageBoxRoute.h,
// the crash catcher's retry box): "[title] text" is appended to FILE and the
// box's default answer taken; the crash windows log themselves there too.
// VELLAMOR_CRASH_CLICKS=A|B|...: the crash windows answer themselves from this
// list (crash/SEHCatcher.h).
// VELLAMOR_CRASH_TEST_HOST=anything: lets the application name a report server
// in a build that has none (the crash tests' own servers).
// VELLAMOR_CRASH_NO_WINDOW=A|B|...: the crash windows of these classes cannot be
// made, as where no desktop is there to hold them (crash/SEHCatcher.h).
// VELLAMOR_UPDATE_SPEED=N (1 to 10): the loop runs N updates per frame time.
// VELLAMOR_LOOP_COUNTERS=anything: the main window answers the registered
// message "KiteLoopCounters" with the loop's counters (for the cost benchmark).
//
// Each read asks the process environment as it is at that moment (what
// SetEnvironmentVariable and _putenv set); safe on any thread.
#pragma once

#include <string>

namespace Kite {

struct TestSwitches
{
    static constexpr const char* kMessageBoxLogVariable = "VELLAMOR_MSGBOX_LOG";
    static constexpr const char* kCrashClicksVariable = "VELLAMOR_CRASH_CLICKS";
    static constexpr const char* kCrashTestHostVariable = "VELLAMOR_CRASH_TEST_HOST";
    static constexpr const char* kCrashNoWindowVariable = "VELLAMOR_CRASH_NO_WINDOW";
    static constexpr const char* kUpdateSpeedVariable = "VELLAMOR_UPDATE_SPEED";
    static constexpr const char* kLoopCountersVariable = "VELLAMOR_LOOP_COUNTERS";

    // The highest speed VELLAMOR_UPDATE_SPEED may ask for.
    static constexpr int kMaxUpdateSpeed = 10;

    std::string messageBoxLog;   // empty: message boxes are shown
    std::string crashClicks;     // empty: the crash windows wait for a person (unless messageBoxLog is set)
    bool crashTestHost = false;  // a build without a report server may send to the application's
    std::string crashNoWindow;   // '|'-separated window classes of the crash windows that cannot be made
    int updateSpeed = 0;         // 1 to 10; 0 when unset or not a whole number in that range
    bool loopCounters = false;   // the main window answers "KiteLoopCounters"

    // Every switch as the process has it now.
    static TestSwitches FromEnvironment();
    // The value of one environment variable now; empty when it is unset.
    static std::string ReadSwitch(const char* name);
    // The speed a VELLAMOR_UPDATE_SPEED text asks for: a whole decimal number
    // from 1 to kMaxUpdateSpeed, else 0.
    static int ParseUpdateSpeed(const std::string& text);
};

}  // namespace Kite
