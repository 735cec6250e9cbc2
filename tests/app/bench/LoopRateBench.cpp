// Runs the framework test program idle for a while and prints what its main loop
// costs: updates per second (100 wanted), the processor time it takes (per cent of
// one core), and its draws, presents and sleeps; then how a 2 s stall is caught up
// (200 ms of updates at once, the rest at the normal pace). Run by hand (tools/bench/loop-rate.sh),
// not by the test command: the figures depend on the machine and its load.
//
//   loop_rate_bench [SECONDS]     measure over SECONDS (default 10) after update 100
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <windows.h>

#include "AppProcess.h"

using namespace FrameworkTest;

namespace {

unsigned long long Ticks(const FILETIME& f)
{
    return (static_cast<unsigned long long>(f.dwHighDateTime) << 32) | f.dwLowDateTime;
}

// The processor time of the process so far, in ms.
double CpuMs(HANDLE process)
{
    FILETIME created, exited, kernel, user;
    if (!GetProcessTimes(process, &created, &exited, &kernel, &user))
        return 0;
    return (Ticks(kernel) + Ticks(user)) / 10000.0;
}

}  // namespace

int main(int argc, char** argv)
{
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    const int first = 100;
    const int last = first + seconds * 100;
    AppProcess app("looprate");
    // Runs on for a second after the last measured update, then quits by itself.
    if (!app.Start("--quit-after " + std::to_string((last + 100) * 10))) {
        std::printf("the framework test program did not start: %s\n", AppExePath().c_str());
        return 1;
    }
    if (!app.WaitForLine("tick " + std::to_string(first) + " ")) {
        std::printf("no update %d within 20 s\n", first);
        return 1;
    }
    const double cpu0 = CpuMs(app.mProcess);
    const DWORD wall0 = GetTickCount();
    if (!app.WaitForLine("tick " + std::to_string(last) + " ", seconds * 3000 + 10000)) {
        std::printf("no update %d within %d s\n", last, seconds * 3 + 10);
        return 1;
    }
    const double cpu1 = CpuMs(app.mProcess);
    const DWORD wall1 = GetTickCount();
    if (app.WaitForExit() != 0) {
        std::printf("the program did not end cleanly\n");
        return 1;
    }

    std::vector<std::string> lines = app.Lines();
    const unsigned long t0 = TickTime(lines, first);
    const unsigned long t1 = TickTime(lines, last);
    const int stats = FindLine(lines, "stats ");
    if (t1 <= t0 || stats < 0) {
        std::printf("the program's log lacks its tick or stats lines\n");
        return 1;
    }
    const double perSecond = 1000.0 * (last - first) / (t1 - t0);
    const double cpuShare = 100.0 * (cpu1 - cpu0) / (wall1 - wall0);
    const std::string& s = lines[stats];
    std::printf("updates per second  %.2f  (updates %d..%d in %lu ms)\n", perSecond, first, last, t1 - t0);
    std::printf("cpu                 %.1f %% of one core  (%.0f ms in %lu ms)\n", cpuShare, cpu1 - cpu0,
                static_cast<unsigned long>(wall1 - wall0));
    std::printf("whole run           updates %lld, draws %lld, presents %lld (%lld ms), sleeps %lld\n",
                Field(s, "updates"), Field(s, "draws"), Field(s, "presents"), Field(s, "presentms"),
                Field(s, "sleeps"));

    // A 2 s stall inside update 50: of the 50 updates owed before update 100, 20 run
    // at once and 30 at the normal pace, so update 100 comes about 300 ms after the
    // stall and update 200 one second after that.
    AppProcess stall("stall");
    if (!stall.Start("--stall 2000 --quit-after 2500") || stall.WaitForExit(30000) != 0) {
        std::printf("the stall run did not end cleanly\n");
        return 1;
    }
    lines = stall.Lines();
    const int end = FindLine(lines, "stall end ");
    const unsigned long t100 = TickTime(lines, 100);
    const unsigned long t200 = TickTime(lines, 200);
    if (end < 0 || t100 == 0 || t200 == 0) {
        std::printf("the stall run's log lacks its lines\n");
        return 1;
    }
    const unsigned long stallEnd = std::strtoul(lines[end].c_str() + 10, nullptr, 10);
    std::printf("after a 2 s stall  update 100 at +%ld ms (300 wanted), updates 100..200 in %lu ms (1000 wanted)\n",
                static_cast<long>(t100 - stallEnd), t200 - t100);
    return 0;
}
