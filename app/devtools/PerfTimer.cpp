// The performance-counter stopwatch and the time-stamp-counter rate.
#include "app/devtools/PerfTimer.h"

#include <atomic>

#include <windows.h>
#include <x86intrin.h>

namespace Kite {

void PerfTimer::Start()
{
    mRunning = true;
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    mStart = now.QuadPart;
}

void PerfTimer::Stop()
{
    // A second Stop keeps the duration fixed by the first.
    if (!mRunning)
        return;
    UpdateDuration();
    mRunning = false;
}

double PerfTimer::GetDuration()
{
    if (mRunning)
        UpdateDuration();
    return mDuration;
}

void PerfTimer::UpdateDuration()
{
    LARGE_INTEGER now, frequency;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    // Without a rate the last duration stands.
    if (frequency.QuadPart == 0)
        return;
    // 25,000 counts at 10,000,000 per second give 2.5 ms.
    mDuration = static_cast<double>((now.QuadPart - mStart) * 1000) / static_cast<double>(frequency.QuadPart);
}

int64_t GetCPUSpeed()
{
    // Threads that arrive before the first result is stored each measure for themselves, and the
    // last store stands.
    static std::atomic<int64_t> sSpeed{0};
    int64_t cached = sSpeed.load();
    if (cached > 0)
        return cached;

    HANDLE thread = GetCurrentThread();
    const int priority = GetThreadPriority(thread);
    SetThreadPriority(thread, THREAD_PRIORITY_HIGHEST);
    int64_t measured = 0;
    LARGE_INTEGER frequency;
    if (QueryPerformanceFrequency(&frequency) && frequency.QuadPart > 0) {
        LARGE_INTEGER now;
        QueryPerformanceCounter(&now);
        // A hundredth of a second ahead: 100,000 counts at 10,000,000 per second.
        const int64_t target = now.QuadPart + frequency.QuadPart / 100;
        const uint64_t first = __rdtsc();
        do {
            QueryPerformanceCounter(&now);
        } while (now.QuadPart < target);
        const uint64_t second = __rdtsc();
        // Scaled from a hundredth of a second to a whole one: 30,000,000 ticks become
        // 3,000,000,000.
        measured = static_cast<int64_t>(second - first) * 100;
    }
    SetThreadPriority(thread, priority);
    // 0 marks an empty cache and callers divide by the result, so a failed measurement is stored
    // as 1.
    if (measured <= 0)
        measured = 1;
    sSpeed = measured;
    return measured;
}

}  // namespace Kite
