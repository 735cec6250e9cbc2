// The profiler's events, records and results text.
#include "app/devtools/Perf.h"

#include <map>
#include <vector>

#include <x86intrin.h>

#include "app/devtools/PerfTimer.h"
#include "core/Common.h"

namespace Kite {

namespace {

// Compares as the C library's case-insensitive compare does: ASCII letters folded to lower case.
struct NoCaseLess
{
    static int Fold(unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; }
    // The first byte that differs after folding decides, and a shorter text sorts before a longer
    // one that begins with it. Neither of "Draw" and "DRAW" is less than the other, so the map
    // takes them as one key.
    bool operator()(const std::string& a, const std::string& b) const
    {
        size_t n = a.size() < b.size() ? a.size() : b.size();
        for (size_t i = 0; i < n; i++) {
            int x = Fold(static_cast<unsigned char>(a[i]));
            int y = Fold(static_cast<unsigned char>(b[i]));
            if (x != y)
                return x < y;
        }
        return a.size() < b.size();
    }
};

struct PerfRecord
{
    std::string mName;  // the spelling of the first start
    int64_t mStartTime = 0;
    int64_t mDuration = 0;  // ticks
    double mDurationMs = 0;
    double mLongest = 0;  // ticks while profiling, ms after EndPerf
    // Starts not yet matched by an end; a nested section of the same name raises it above 1.
    int mOpenCount = 0;
    int mCallCount = 0;
};

struct PerfEvent
{
    const char* mName;
    int64_t mTime;
    bool mIsStart;
};

struct PerfState
{
    std::map<std::string, PerfRecord, NoCaseLess> mRecords;
    std::vector<PerfEvent> mEvents;
    bool mOn = false;
    int64_t mStartTime = 0;
    int64_t mOverhead = 0;  // ticks EndPerf spent on the events
    double mTotalTime = 0;
};

// A local static is built at the first call, so a section marker that runs while another file's
// globals are constructed finds it ready.
PerfState& State()
{
    static PerfState sState;
    return sState;
}

int64_t Ticks()
{
    return static_cast<int64_t>(__rdtsc());
}

}  // namespace

void Perf::BeginPerf(bool keepOff)
{
    PerfState& s = State();
    s.mRecords.clear();
    s.mEvents.clear();
    s.mOverhead = 0;
    // AddEvent does not test mOn, so recorded events can still be queued while profiling is off.
    if (!keepOff)
        s.mOn = true;
    // Read last, so the clearing above is not part of the span.
    s.mStartTime = Ticks();
}

void Perf::EndPerf()
{
    PerfState& s = State();
    const int64_t stop = Ticks();
    const int64_t t1 = Ticks();
    for (const PerfEvent& e : s.mEvents) {
        const std::string name = e.mName ? e.mName : "";
        if (e.mIsStart) {
            auto it = s.mRecords.find(name);
            if (it == s.mRecords.end()) {
                it = s.mRecords.emplace(name, PerfRecord()).first;
                it->second.mName = name;
            }
            PerfRecord& r = it->second;
            r.mCallCount++;
            // Only the step from 0 to 1 sets the start time. Starts at 100 and 200 and ends at 300
            // and 500 under one name give two calls and one duration of 400.
            if (++r.mOpenCount == 1)
                r.mStartTime = e.mTime;
        } else {
            auto it = s.mRecords.find(name);
            // An end whose name has had no start has no record to close.
            if (it == s.mRecords.end())
                continue;
            PerfRecord& r = it->second;
            // A section still open when the events run out has its call counted but adds no time
            // for the open stretch.
            if (--r.mOpenCount == 0) {
                const int64_t elapsed = e.mTime - r.mStartTime;
                r.mDuration += elapsed;
                if (static_cast<double>(elapsed) > r.mLongest)
                    r.mLongest = static_cast<double>(elapsed);
            }
        }
    }
    s.mEvents.clear();
    s.mOverhead += Ticks() - t1;
    s.mOn = false;

    // The events were taken after the stop time was read: their processing is
    // not part of the profiled span, so the total is the span itself.
    const double cps = static_cast<double>(GetCPUSpeed());
    // GetCPUSpeed gives at least 1, so the division is defined: at 3,000,000,000 ticks per second,
    // 6,000,000 ticks are 2 ms. Its first call waits about 10 ms, which falls after stop was read.
    s.mTotalTime = static_cast<double>(stop - s.mStartTime) * 1000.0 / cps;
    for (auto& entry : s.mRecords) {
        PerfRecord& r = entry.second;
        r.mDurationMs = static_cast<double>(r.mDuration) * 1000.0 / cps;
        r.mLongest = r.mLongest * 1000.0 / cps;
    }
}

std::string Perf::GetResults()
{
    PerfState& s = State();
    std::string text = StrFormat("Total Time: %.2f\n", s.mTotalTime);
    for (const auto& entry : s.mRecords) {
        const PerfRecord& r = entry.second;
        // Sections of different names may overlap, an inner one counting in its outer one too, so
        // the shares can add up to more than 100.
        const double share = s.mTotalTime != 0 ? r.mDurationMs / s.mTotalTime * 100 : 0;
        const double average = r.mCallCount != 0 ? r.mDurationMs / r.mCallCount : 0;
        text += StrFormat("%s (%d calls, %%%.2f time): %.2f (%.2f avg, %.2f longest)\n", r.mName.c_str(), r.mCallCount,
                          share, r.mDurationMs, average, r.mLongest);
    }
    return text;
}

bool Perf::IsPerfOn()
{
    return State().mOn;
}

void Perf::StartSection(const char* name)
{
    if (State().mOn)
        AddEvent(name, Ticks(), true);
}

void Perf::EndSection(const char* name)
{
    if (State().mOn)
        AddEvent(name, Ticks(), false);
}

void Perf::AddEvent(const char* name, int64_t ticks, bool isStart)
{
    State().mEvents.push_back(PerfEvent{name, ticks, isStart});
}

}  // namespace Kite
