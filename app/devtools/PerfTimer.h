#pragma once
// A stopwatch on the high-resolution performance counter, and the cached rate
// of the processor's time-stamp counter. Any thread (a timer is not shared).
#include <cstdint>

namespace Kite {

class PerfTimer
{
public:
    // Starts (or restarts) timing from now.
    void Start();
    // Fixes the duration at now; nothing when the timer does not run.
    void Stop();
    // Milliseconds from Start to Stop, or to now while the timer runs (it keeps
    // running); 0 for a timer that never ran.
    double GetDuration();

    int64_t mStart = 0;    // performance-counter value at Start
    double mDuration = 0;  // milliseconds
    bool mRunning = false;

private:
    void UpdateDuration();
};

// Time-stamp-counter ticks per second, measured once (a 10 ms busy wait at the
// highest thread priority) and cached; at least 1.
int64_t GetCPUSpeed();

}  // namespace Kite
