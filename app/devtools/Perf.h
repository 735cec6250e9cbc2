#pragma once
// The profiler: named, nestable timing sections between BeginPerf and EndPerf,
// reported as a text. Main thread only.
//
// While profiling is on, a section marker only appends an event (the name
// pointer, the time-stamp counter, start or end); EndPerf turns the events into
// one record per name (names compared without regard to ASCII case, listed
// under the spelling of their first start). Names are read at EndPerf, so they
// must live until then (string literals do).
#include <cstdint>
#include <string>

namespace Kite {

class Perf
{
public:
    // Drops the records and queued events and starts the clock; profiling is
    // on unless keepOff is set.
    static void BeginPerf(bool keepOff = false);
    // Stops the clock, turns the events into records (only the outermost pair
    // of nested sections of one name is timed; every start is counted) and
    // switches profiling off. The records stay until the next BeginPerf.
    static void EndPerf();
    // "Total Time: <ms>\n", then one line per record in name order:
    // "<name> (<calls> calls, %<share> time): <ms> (<avg> avg, <longest> longest)\n".
    static std::string GetResults();
    static bool IsPerfOn();

    // Section markers: nothing while profiling is off.
    static void StartSection(const char* name);
    static void EndSection(const char* name);
    // Appends an event with a given time-stamp-counter value (markers use the
    // counter itself); for replaying recorded timings.
    static void AddEvent(const char* name, int64_t ticks, bool isStart);
};

// Times a block as one section: StartSection on construction, EndSection on destruction.
class PerfSection
{
public:
    explicit PerfSection(const char* name) : mName(name) { Perf::StartSection(name); }
    ~PerfSection() { Perf::EndSection(mName); }
    PerfSection(const PerfSection&) = delete;
    PerfSection& operator=(const PerfSection&) = delete;

private:
    const char* mName;
};

}  // namespace Kite
