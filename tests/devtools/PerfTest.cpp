// The stopwatch, the processor rate and the profiler's records and text.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include <windows.h>

#include "app/devtools/Perf.h"
#include "app/devtools/PerfTimer.h"

using namespace Kite;

TEST(PerfTimer, NeverRunIsZeroAndStopFreezesIt)
{
    PerfTimer timer;
    EXPECT_EQ(timer.GetDuration(), 0.0);
    timer.Stop();
    EXPECT_EQ(timer.GetDuration(), 0.0);
    timer.Start();
    Sleep(5);
    double running = timer.GetDuration();
    EXPECT_GT(running, 0.0);
    EXPECT_TRUE(timer.mRunning);
    timer.Stop();
    double stopped = timer.GetDuration();
    EXPECT_GE(stopped, running);
    Sleep(5);
    EXPECT_EQ(timer.GetDuration(), stopped);
}

TEST(PerfTimer, CpuSpeedIsMeasuredOnce)
{
    int64_t first = GetCPUSpeed();
    EXPECT_GT(first, 0);
    EXPECT_EQ(GetCPUSpeed(), first);
}

TEST(Perf, OnAndOff)
{
    Perf::BeginPerf(false);
    EXPECT_TRUE(Perf::IsPerfOn());
    Perf::EndPerf();
    EXPECT_FALSE(Perf::IsPerfOn());
    EXPECT_TRUE(std::regex_match(Perf::GetResults(), std::regex("Total Time: \\d+\\.\\d\\d\n"))) << Perf::GetResults();

    // Kept off: markers add nothing.
    Perf::BeginPerf(true);
    EXPECT_FALSE(Perf::IsPerfOn());
    {
        PerfSection section("Draw");
    }
    Perf::EndPerf();
    EXPECT_EQ(Perf::GetResults().find("Draw"), std::string::npos);
}

// Events at known counter values: ms = ticks x 1000 / rate. One name without
// regard to case (listed as first started), nested starts counted but only
// the outer pair timed, stray ends ignored, an unmatched end stops the timing.
TEST(Perf, RecordsFromEvents)
{
    const int64_t ms = GetCPUSpeed() / 1000;  // ticks per millisecond
    ASSERT_GT(ms, 0);
    Perf::BeginPerf(false);
    const int64_t t = 1000000;
    // Draw: 10 ms, then 30 ms with a nested draw inside; 3 starts.
    Perf::AddEvent("Draw", t, true);
    Perf::AddEvent("draw", t + 10 * ms, false);
    Perf::AddEvent("DRAW", t + 20 * ms, true);
    Perf::AddEvent("Draw", t + 25 * ms, true);
    Perf::AddEvent("Draw", t + 30 * ms, false);
    Perf::AddEvent("draw", t + 50 * ms, false);
    // An end with no record at all: ignored.
    Perf::AddEvent("Nothing", t + 51 * ms, false);
    // Update: timed once (4 ms), then an extra end sends it below zero and the
    // later pair is not timed.
    Perf::AddEvent("Update", t, true);
    Perf::AddEvent("Update", t + 4 * ms, false);
    Perf::AddEvent("Update", t + 5 * ms, false);
    Perf::AddEvent("Update", t + 6 * ms, true);
    Perf::AddEvent("Update", t + 9 * ms, false);
    Perf::EndPerf();

    std::string text = Perf::GetResults();
    std::smatch m;
    std::regex lines("Total Time: (\\d+\\.\\d\\d)\n"
                     "Draw \\(3 calls, %(\\S+) time\\): 40\\.00 \\(13\\.33 avg, 30\\.00 longest\\)\n"
                     "Update \\(2 calls, %(\\S+) time\\): 4\\.00 \\(2\\.00 avg, 4\\.00 longest\\)\n");
    ASSERT_TRUE(std::regex_match(text, m, lines)) << text;
    // The shares are of the real span between BeginPerf and EndPerf: only
    // their ratio is known.
    EXPECT_NEAR(std::stod(m[2]) / std::stod(m[3]), 10.0, 0.01);
    EXPECT_EQ(Perf::GetResults(), text);  // the records stay after EndPerf

    // The next start drops them.
    Perf::BeginPerf(false);
    Perf::EndPerf();
    EXPECT_EQ(Perf::GetResults().find("Draw"), std::string::npos);
}

// Real markers between BeginPerf and EndPerf count their calls.
TEST(Perf, SectionMarkers)
{
    Perf::BeginPerf(false);
    for (int i = 0; i < 3; i++) {
        PerfSection outer("Frame");
        PerfSection inner("Blit");
    }
    Perf::EndPerf();
    std::string text = Perf::GetResults();
    EXPECT_NE(text.find("\nBlit (3 calls, %"), std::string::npos) << text;
    EXPECT_NE(text.find("\nFrame (3 calls, %"), std::string::npos) << text;
}

// The time EndPerf spends on its events comes after the span it measures: however long
// that takes, the total is the span from BeginPerf to EndPerf, never less than 0 and
// never more than the time that really passed.
TEST(Perf, TheTotalIsTheProfiledSpan)
{
    // Many sections: cheap to queue, dear to sort into records.
    std::vector<std::string> names;
    for (int i = 0; i < 60000; i++)
        names.push_back("Section " + std::to_string(i));
    LARGE_INTEGER frequency, before, after;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&before);
    Perf::BeginPerf(false);
    for (int i = 0; i < 60000; i++) {
        Perf::AddEvent(names[i].c_str(), 2 * i, true);
        Perf::AddEvent(names[i].c_str(), 2 * i + 1, false);
    }
    Perf::EndPerf();
    QueryPerformanceCounter(&after);
    const double wallMs = static_cast<double>(after.QuadPart - before.QuadPart) * 1000.0 / frequency.QuadPart;
    std::smatch m;
    const std::string text = Perf::GetResults();
    ASSERT_TRUE(std::regex_search(text, m, std::regex("^Total Time: (-?\\d+\\.\\d\\d)\n")));
    const double total = std::stod(m[1]);
    EXPECT_GE(total, 0.0);
    // The processor rate is an estimate: allow it a quarter either way.
    EXPECT_LE(total, wallMs * 1.25 + 0.5) << "wall " << wallMs;
}
