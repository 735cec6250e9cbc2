/*
 * Reads the environment afresh on each call and turns the texts into a TestSwitches: strings are
 * kept as they are, flags are on for any non-empty text, and the speed is parsed.
 */
#include "core/TestSwitches.h"

#include <cstdlib>

#ifdef _WIN32
#include <windows.h>
#endif

namespace Kite {

std::string TestSwitches::ReadSwitch(const char* name)
{
#ifdef _WIN32
    // The system's copy, not the C runtime's: a test that sets a switch with
    // SetEnvironmentVariable in this process is seen at once.
    char small[MAX_PATH];
    DWORD n = GetEnvironmentVariableA(name, small, sizeof(small));
    if (n < sizeof(small))
        return std::string(small, n);
    // Here n counts the terminating zero, which the second call writes too and resize then cuts
    // off. If the variable grew or vanished between the calls, the value comes out empty.
    std::string value(n, '\0');
    n = GetEnvironmentVariableA(name, &value[0], static_cast<DWORD>(value.size()));
    value.resize(n < value.size() ? n : 0);
    return value;
#else
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
#endif
}

int TestSwitches::ParseUpdateSpeed(const std::string& text)
{
    if (text.empty())
        return 0;
    char* end = nullptr;
    const long speed = std::strtol(text.c_str(), &end, 10);
    // "5" gives 5; "5x" stops at the x and "11" is above the maximum, so both give 0.
    return *end == '\0' && speed >= 1 && speed <= kMaxUpdateSpeed ? static_cast<int>(speed) : 0;
}

TestSwitches TestSwitches::FromEnvironment()
{
    TestSwitches s;
    s.messageBoxLog = ReadSwitch(kMessageBoxLogVariable);
    s.crashClicks = ReadSwitch(kCrashClicksVariable);
    s.crashTestHost = !ReadSwitch(kCrashTestHostVariable).empty();
    s.crashNoWindow = ReadSwitch(kCrashNoWindowVariable);
    s.updateSpeed = ParseUpdateSpeed(ReadSwitch(kUpdateSpeedVariable));
    s.loopCounters = !ReadSwitch(kLoopCountersVariable).empty();
    return s;
}

}  // namespace Kite
